/*
 * Builds a query window that shows rows without changing them, and holds the period and balances
 * its descendants work with. The constructor makes the table, its source and the controls.
 * FormCreate then opens tblConsulta, so a descendant must have named the table by then, and fills
 * the period list. Choosing a period stores its number and dates, which a descendant reads when it
 * runs its query. Searching and locating a code go through searchCode and locateCode, which do
 * nothing here until overridden.
 */
#include "frame/forms/TfmMaestroConsultaSimple.h"

#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/data/DataUtils.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/posting/PostingContext.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/GridColumn.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

namespace {

QLabel* queryLabel(const QString& name, const QString& caption, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    return label;
}

// Shows one column as plain information: read-only, and without focus, so Enter and Tab pass it
// by. No data source is set here, so whoever supplies the rows has to connect it.
ui::DBEdit* queryText(const QString& name, const QString& field, QWidget* parent)
{
    auto* text = new ui::DBEdit(parent);
    text->setObjectName(name);
    text->setDataField(field);
    text->setControlReadOnly(true);
    text->setFocusPolicy(Qt::NoFocus);
    return text;
}

} // namespace

TfmMaestroConsultaSimple::TfmMaestroConsultaSimple(QWidget* owner) : TfmReadOnlyForm(owner)
{
    setObjectName(QStringLiteral("fmMaestroConsultaSimple"));
    tblConsulta = makeTable(QStringLiteral("tblConsulta"));
    tblConsulta->setReadOnly(true);
    DtsConsulta = makeSource(tblConsulta, QStringLiteral("DtsConsulta"));
    // With auto-edit off, typing in a linked control does not put the table into editing; this
    // backs up the read-only setting above.
    DtsConsulta->setAutoEdit(false);
    auto* layout = new QVBoxLayout(this);

    // The selection: code, period, kind of query and the tool bar.
    pnlOpciones = new QFrame(this);
    pnlOpciones->setObjectName(QStringLiteral("pnlOpciones"));
    auto* options = new QHBoxLayout(pnlOpciones);
    lblCodigo = queryLabel(QStringLiteral("lblCodigo"), QStringLiteral("Código"), pnlOpciones);
    options->addWidget(lblCodigo);
    // codeSearch also fills bbSrchFnte, so the button's tool tip can be set only after this call.
    edtCodCta = codeSearch(
        options, pnlOpciones, QStringLiteral("edtCodCta"), 20, 160, bbSrchFnte, [this] { searchCode(); },
        QStringLiteral("bbSrchFnte"));
    bbSrchFnte->setToolTip(QStringLiteral("Buscar Código"));
    Label8 = queryLabel(QStringLiteral("Label8"), QStringLiteral("Período"), pnlOpciones);
    cmbMeses = new QComboBox(pnlOpciones);
    cmbMeses->setObjectName(QStringLiteral("cmbMeses"));
    rgrOpcionConsulta = new QGroupBox(QStringLiteral("Auxiliar"), pnlOpciones);
    rgrOpcionConsulta->setObjectName(QStringLiteral("rgrOpcionConsulta"));
    // The layout belongs to the group box and no pointer to it is kept; a descendant reaches it
    // through rgrOpcionConsulta->layout().
    new QVBoxLayout(rgrOpcionConsulta);
    ToolBar1 = new QToolBar(pnlOpciones);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    dvnNavegador = browseNavigator(ToolBar1, QStringLiteral("dvnNavegador"), DtsConsulta);
    tbReport = new QToolButton(ToolBar1);
    tbReport->setObjectName(QStringLiteral("tbReport"));
    tbReport->setText(QStringLiteral("Reporte"));
    tbReport->setToolTip(QStringLiteral("Ver Reporte"));
    ToolBar1->addWidget(tbReport);
    tbExit = exitButton(ToolBar1, QStringLiteral("tbExit"));
    tbExit->setToolTip(QStringLiteral("Salir"));
    for (QWidget* w : std::initializer_list<QWidget*>{Label8, cmbMeses, rgrOpcionConsulta})
        options->addWidget(w);
    // The stretch takes the spare width and keeps the tool bar at the right end.
    options->addStretch(1);
    options->addWidget(ToolBar1);
    layout->addWidget(pnlOpciones);

    // Who is being queried: code and name, and the account's levels.
    pnlCliente = new QFrame(this);
    pnlCliente->setObjectName(QStringLiteral("pnlCliente"));
    auto* who = new QGridLayout(pnlCliente);
    Label6 = queryLabel(QStringLiteral("Label6"), QStringLiteral("Código y Nombre"), pnlCliente);
    lblNombre = queryLabel(QStringLiteral("lblNombre"), QString(), pnlCliente);
    dbtCodigo = queryText(QStringLiteral("dbtCodigo"), QStringLiteral("CDGOCLI"), pnlCliente);
    dbtNombre = queryText(QStringLiteral("dbtNombre"), QStringLiteral("NOMBCLI"), pnlCliente);
    Label7 = queryLabel(QStringLiteral("Label7"), QStringLiteral("De la Cuenta"), pnlCliente);
    who->addWidget(lblNombre, 0, 0);
    who->addWidget(Label6, 0, 1);
    who->addWidget(dbtCodigo, 0, 2);
    who->addWidget(dbtNombre, 0, 3, 1, 2);
    who->addWidget(Label7, 1, 0);
    const char* const accountFields[] = {"CdgoMayor", "CdgoGral", "CDGOCTA", "CtaMayor", "CtaGral", "NOMBCTA"};
    for (int i = 0; i < 6; ++i) {
        const QString field = QString::fromLatin1(accountFields[i]);
        // The object name is "dbt" plus the field name, as in "dbtNOMBCTA", so renaming a field in
        // the list renames its control too.
        accountTexts << queryText(QStringLiteral("dbt") + field, field, pnlCliente);
        // Three texts per row, starting at row 1, column 1: CdgoMayor (i = 0) goes to row 1,
        // column 1, and CtaGral (i = 4) to row 2, column 2, right under CdgoGral. Column 0 is left
        // to the label.
        who->addWidget(accountTexts.last(), 1 + i / 3, 1 + i % 3);
    }
    layout->addWidget(pnlCliente);

    // The balances over the query's rows.
    pnlContenido = new QFrame(this);
    pnlContenido->setObjectName(QStringLiteral("pnlContenido"));
    auto* content = new QVBoxLayout(pnlContenido);
    // balanceRow fills in the two labels that showBalances and clearBalances write to, so neither
    // may be called before this line has run.
    content->addWidget(balanceRow(pnlContenido, QString(), lblSaldoAnterior, lblSaldoActual));
    DBGrid1 = readOnlyGrid(pnlContenido, QStringLiteral("DBGrid1"), DtsConsulta);
    content->addWidget(DBGrid1, 1);
    layout->addWidget(pnlContenido, 1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    layout->addWidget(StatusBar1);

    // activated is sent for the user's own choice and not for changes made by code, so filling and
    // resetting the list in FormCreate does not select a period.
    connect(cmbMeses, &QComboBox::activated, this, [this] { runCommand([this] { cmbMesesChange(); }); });
    resize(900, 520);
}

bool TfmMaestroConsultaSimple::FormCreate()
{
    try {
        // A table that will not open ends the creation here with false; the period columns and the
        // list are then left as they were.
        OpenTableOrAbort(*tblConsulta);
    } catch (const SilentAbort&) {
        return false;
    }
    m_columns = SessionQueryColumns(SessionPostingContext());
    // Cleared first, so that a second call does not list the periods twice.
    cmbMeses->clear();
    cmbMeses->addItems(QueryPeriodNames(gParams.FirstMonth));
    // A combo box selects its first item by itself when filled; -1 undoes that, in step with
    // m_selectedPeriod, which stays -1 until a period is chosen.
    cmbMeses->setCurrentIndex(-1);
    return true;
}

void TfmMaestroConsultaSimple::cmbMesesChange()
{
    // The period is recognised by the text shown, combined with the session's year. A text that
    // matches no period leaves the previous number and dates in force.
    const std::optional<QueryPeriod> period = QueryPeriodOf(cmbMeses->currentText(), gParams.Year.toInt());
    if (!period)
        return;
    m_selectedPeriod = period->period;
    FDateFrom = period->from;
    FDateTo = period->to;
}

QString TfmMaestroConsultaSimple::Busqueda(data::DataSource* source, data::Table* table, const QString& caption,
                                           const QStringList& fields, const QStringList& titles)
{
    if (!table->active())
        OpenTableOrAbort(*table);
    // A search accepted over an empty table also answers one blank, since there is no row to read
    // a code from. The caller must pass at least one field, as the first one gives the answer.
    if (SearchDialog().SearchTable(source, table, fields, titles, caption) != TfmSrchDlg::mrOk || table->isEmpty())
        return QStringLiteral(" ");
    return table->fieldByName(fields.value(0))->asString();
}

void TfmMaestroConsultaSimple::showBalances(double opening, double closing)
{
    lblSaldoAnterior->setText(valueText(opening));
    lblSaldoActual->setText(valueText(closing));
}

void TfmMaestroConsultaSimple::clearBalances()
{
    lblSaldoAnterior->clear();
    lblSaldoActual->clear();
}

bool TfmMaestroConsultaSimple::FormKeyDown(QKeyEvent* event)
{
    // The code edit gets the key first, for the search and the locating; a key it does not use
    // goes on to the base form.
    if (codeEditKeyDown(
            event, edtCodCta, [this] { searchCode(); }, [this] { return locateCode(); }))
        return true;
    return TfmReadOnlyForm::FormKeyDown(event);
}

QWidget* TfmMaestroConsultaSimple::firstControl() const
{
    return edtCodCta;
}

void TfmMaestroConsultaSimple::showEvent(QShowEvent* event)
{
    TfmReadOnlyForm::showEvent(event);
    // Shown again (restored), the keyboard stays where it was left.
    QWidget* kept = focusWidget();
    // On the first showing m_shown is still false, so a control that Qt focused by itself is not
    // taken for the place where the user left the keyboard.
    if (m_shown && kept && kept != this && isAncestorOf(kept))
        return;
    m_shown = true;
    QWidget* first = firstControl();
    // Visibility is judged relative to this form. A first control that is hidden or disabled gives
    // way to the first one able to take the keyboard.
    if (first && first->isVisibleTo(this) && first->isEnabled()) {
        first->setFocus(Qt::OtherFocusReason);
        // A code already shown is typed over.
        if (auto* edit = qobject_cast<QLineEdit*>(first))
            edit->selectAll();
    } else
        focusFirstControl(this);
}

void TfmMaestroConsultaSimple::SetGrilla(const QStringList& fields, const QList<int>& widths,
                                         const QStringList& captions)
{
    QList<ui::GridColumn> columns;
    // The captions decide how many columns there are. A shorter fields or widths list does not
    // fail, because value(i) gives an empty name or 0: with three captions and two widths, the
    // third column gets width 0.
    for (qsizetype i = 0; i < captions.size(); ++i) {
        ui::GridColumn column;
        column.fieldName = fields.value(i);
        column.title = captions[i];
        // A column named without a caption stays untitled.
        column.untitled = captions[i].isEmpty();
        column.width = widths.value(i);
        column.readOnly = true;
        columns << column;
    }
    // The whole set is replaced, so a descendant can call this again when the kind of query
    // changes.
    DBGrid1->setColumns(columns);
}

} // namespace zav
