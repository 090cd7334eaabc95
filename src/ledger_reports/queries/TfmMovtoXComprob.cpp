/*
 * Shows vouchers through linked datasets: the current source limits the headers, and the current
 * header limits the lines in the grid. In the closing period the first link is left out, and a
 * filter alone picks the headers. The constructor builds the controls and the calculated fields,
 * then FormCreate sets filters and links, opens the tables and connects the signals, so it must
 * run before anything is read. Searches, typed codes, the navigator and the closing choice all
 * work by moving the header's current row. documentChanged then brings the number edit and the
 * marker strip in line with that row.
 */
#include "ledger_reports/queries/TfmMovtoXComprob.h"

#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/data/DataUtils.h"
#include "frame/posting/PostingContext.h"
#include "ledger_reports/queries/TrptMovXComprv.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DBNumEdit.h"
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
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

namespace {

// The fields that together identify one voucher, in the semicolon form that setMasterFields takes.
// The lines are linked by all of them, since a number alone can recur under another source or
// prefix; tbReportClick hands the same three to the report.
const QString kVoucherKey = QStringLiteral("FNTEDCT;PREFDCT;CBTEDCT");

// A read-only text of the header; amounts in the session's value format.
QLineEdit* headerText(QWidget* parent, const QString& field, data::DataSource* source, bool amount)
{
    // Generic because both edit classes need the same set-up though they are separate types. The
    // object name is the field name after "dbt", so the field SUDBDCT gives dbtSUDBDCT. NoFocus
    // keeps the header out of the tab order.
    auto bind = [&](auto* text) {
        text->setObjectName(QStringLiteral("dbt") + field);
        text->setDataSource(source);
        text->setDataField(field);
        text->setControlReadOnly(true);
        text->setFocusPolicy(Qt::NoFocus);
        return text;
    };
    if (amount)
        return bind(new ui::DBNumEdit(parent));
    return bind(new ui::DBEdit(parent));
}

} // namespace

TfmMovtoXComprob::TfmMovtoXComprob(QWidget* owner) : TfmMaestroConsultaSimple(owner)
{
    setObjectName(QStringLiteral("fmMovtoXComprob"));
    setWindowTitle(QStringLiteral("Movimientos"));

    tblFuente = makeTable(QStringLiteral("tblFuente"), QStringLiteral("TBLPARFT"), QStringLiteral("CDGOFTE"));
    tblFuente->setReadOnly(true);
    dtsFuente = makeSource(tblFuente, QStringLiteral("dtsFuente"));
    dtsFuente->setAutoEdit(false);
    tblDocumento = makeTable(QStringLiteral("tblDocumento"), QStringLiteral("TBLKONDC"), QStringLiteral("CMPBNTE"));
    tblDocumento->setReadOnly(true);
    // Debit less credit, worked out per row and not stored: 150.00 against 120.00 gives 30.00, and
    // the reverse gives -30.00.
    tblDocumento->addCalculatedField(QStringLiteral("Diferencia"), data::FieldType::Double, 0, 2);
    tblDocumento->onCalcFields = [](data::Dataset& row) {
        row.fieldByName(QStringLiteral("Diferencia"))
            ->setValue(row.fieldByName(QStringLiteral("SUDBDCT"))->asFloat() -
                       row.fieldByName(QStringLiteral("SUCRDCT"))->asFloat());
    };
    // Fields are made anew whenever the master link opens the table again.
    tblDocumento->afterOpen = [](data::Dataset& set) {
        showAmounts(set, {QStringLiteral("SUDBDCT"), QStringLiteral("SUCRDCT"), QStringLiteral("Diferencia")});
    };
    dtsDocumento = makeSource(tblDocumento, QStringLiteral("dtsDocumento"));
    dtsDocumento->setAutoEdit(false);

    // The voucher's lines are the query's rows.
    tblConsulta->setTableName(QStringLiteral("TBLKONTR"));
    // Set here because the base's FormCreate opens this table, so its name, index and calculated
    // field must be in place by then.
    tblConsulta->setIndexName(QStringLiteral("CMPBNTE"));
    tblConsulta->addCalculatedField(QStringLiteral("VlrTransac"), data::FieldType::Double, 0, 2);
    // One signed amount stands for the debit and credit columns: a debit of 80 shows as 80, a
    // credit of 80 as -80.
    tblConsulta->onCalcFields = [](data::Dataset& row) {
        row.fieldByName(QStringLiteral("VlrTransac"))
            ->setValue(row.fieldByName(QStringLiteral("VRDBMVK"))->asFloat() -
                       row.fieldByName(QStringLiteral("VRCRMVK"))->asFloat());
    };

    // The second list holds the unit quantities, kept apart from the money amount. As a handler of
    // afterOpen it runs at each opening, so the set-up is not lost when the table is opened again.
    tblConsulta->afterOpen = [](data::Dataset& set) {
        showAmounts(set, {QStringLiteral("VlrTransac")}, {QStringLiteral("CANEMVI"), QStringLiteral("CANSMVI")});
    };

    // "Fuente" before the voucher's number ("Documento").
    auto* selection = static_cast<QHBoxLayout*>(pnlOpciones->layout());
    auto* sourceLabel = new QLabel(QStringLiteral("Fuente"), pnlOpciones);
    sourceLabel->setObjectName(QStringLiteral("lblFuente"));
    selection->insertWidget(0, sourceLabel);
    auto* sourceRow = new QHBoxLayout;
    edtFuente = codeSearch(
        sourceRow, pnlOpciones, QStringLiteral("edtFuente"), 2, 40, bbFuente, [this] { searchSource(); },
        QStringLiteral("bbFuente"));
    selection->insertLayout(1, sourceRow);
    // The source edit is created after the base's number edit, so by default Tab would reach it
    // last although it stands first on the screen.
    setTabOrder(edtFuente, edtCodCta);
    lblCodigo->setText(QStringLiteral("Documento"));
    edtCodCta->setMaxLength(10);
    RgrFteCierre = new QGroupBox(QStringLiteral("Fuente"), pnlOpciones);
    RgrFteCierre->setObjectName(QStringLiteral("RgrFteCierre"));
    auto* closing = new QHBoxLayout(RgrFteCierre);
    rbFuente55 = new QRadioButton(QStringLiteral("55"), RgrFteCierre);
    rbFuente55->setObjectName(QStringLiteral("rbFuente55"));
    rbFuenteCC = new QRadioButton(QStringLiteral("CC"), RgrFteCierre);
    rbFuenteCC->setObjectName(QStringLiteral("rbFuenteCC"));
    // Checked before the signals are connected, so this first choice runs no command. It must
    // agree with the Closing55 filter that FormCreate starts with.
    rbFuente55->setChecked(true);
    closing->addWidget(rbFuente55);
    closing->addWidget(rbFuenteCC);
    selection->insertWidget(selection->indexOf(rgrOpcionConsulta), RgrFteCierre);
    RgrFteCierre->hide();
    for (QRadioButton* rb : {rbFuente55, rbFuenteCC})
        connect(rb, &QRadioButton::toggled, this, [this, rb](bool on) {
            // Changing the choice toggles both buttons, one off and one on. Acting only on the one
            // switched on queries the headers once per change.
            if (on)
                runCommand([this, rb] {
                    chooseClosingSource(rb == rbFuenteCC ? ClosingVoucherSource::ClosingCC
                                                         : ClosingVoucherSource::Closing55);
                });
        });
    // The period is the session's: nothing to choose, no kinds of query.
    for (QWidget* w : std::initializer_list<QWidget*>{Label8, cmbMeses, rgrOpcionConsulta, pnlCliente})
        w->hide();
    lblSaldoAnterior->parentWidget()->hide();

    // The voucher's header and its totals, over the lines.
    pnlEncabezado = new QFrame(this);
    pnlEncabezado->setObjectName(QStringLiteral("pnlEncabezado"));
    auto* header = new QGridLayout(pnlEncabezado);
    const struct
    {
        const char* caption;
        const char* field;
        // Each caption takes its own column and its text the next one, so captions stand in even
        // columns. The description spans 7 columns, 1 to 7, and so ends level with the user's
        // text.
        int row, column, span;
    } texts[] = {
        {"Fuente", "FNTEDCT", 0, 0, 1},   {"Documento", "CBTEDCT", 0, 2, 1},     {"Fecha", "FECHDCT", 0, 4, 1},
        {"Usuario", "USERDCT", 0, 6, 1},  {"Descripción", "DESCDCT", 1, 0, 7},   {"Debito:", "SUDBDCT", 2, 0, 1},
        {"Credito:", "SUCRDCT", 2, 2, 1}, {"Diferencia", "Diferencia", 2, 4, 1},
    };
    for (const auto& t : texts) {
        auto* caption = new QLabel(QString::fromUtf8(t.caption), pnlEncabezado);
        caption->setObjectName(QStringLiteral("lbl") + QLatin1String(t.field));
        header->addWidget(caption, t.row, t.column);
        // Row 2 holds the totals and the difference, so the row number decides which texts are
        // amounts. A text field moved to that row would get a numeric edit.
        header->addWidget(headerText(pnlEncabezado, QString::fromLatin1(t.field), dtsDocumento, t.row == 2), t.row,
                          t.column + 1, 1, t.span);
    }
    // Inserting at the content panel's own index puts the header just above it. The casts here and
    // below are unchecked: they rely on the base laying out both the window and pnlContenido as
    // vertical boxes.
    static_cast<QVBoxLayout*>(layout())->insertWidget(layout()->indexOf(pnlContenido), pnlEncabezado);
    shpDiferencia = new QFrame(pnlContenido);
    shpDiferencia->setObjectName(QStringLiteral("shpDiferencia"));
    shpDiferencia->setFixedHeight(4);
    shpDiferencia->setStyleSheet(QStringLiteral("background-color: red;"));
    static_cast<QVBoxLayout*>(pnlContenido->layout())
        ->insertWidget(pnlContenido->layout()->indexOf(DBGrid1), shpDiferencia);
    shpDiferencia->hide();

    connect(tbReport, &QToolButton::clicked, this, [this] { runCommand([this] { tbReportClick(); }); });
}

bool TfmMovtoXComprob::FormCreate()
{
    const PostingContext context = SessionPostingContext();
    // The month is compared as text; "13" is the closing period. The flag is taken once, here, and
    // decides the master link, the visible choice and whether chooseClosingSource acts.
    m_closingPeriod = context.month == QLatin1String("13");
    try {
        OpenTableOrAbort(*tblFuente);
        // The closing vouchers are of the whole year, whatever the source.
        if (!m_closingPeriod) {
            // Linked before the headers are opened, so that they open already limited to the
            // current source.
            tblDocumento->setMasterSource(dtsFuente);
            tblDocumento->setMasterFields(QStringLiteral("CDGOFTE"));
        }
        // The filter also has to precede the opening. Outside the closing period the argument is
        // still required, and the session's context tells the rule which case applies.
        filterDocuments(ClosingVoucherSource::Closing55);
        OpenTableOrAbort(*tblDocumento);
    } catch (const SilentAbort&) {
        return false;
    }
    // The lines can follow only headers that are already open, and the link must exist before the
    // base's FormCreate opens the lines.
    tblConsulta->setMasterSource(dtsDocumento);
    tblConsulta->setMasterFields(kVoucherKey);
    if (!TfmMaestroConsultaSimple::FormCreate())
        return false;
    // Three parallel lists of 13 entries, matched by position: a column added to one must be added
    // at the same place in the others. The last, HORGMVK, has width 0 and no caption.
    SetGrilla({QStringLiteral("CDGOCTA"), QStringLiteral("CDGOINT"), QStringLiteral("DESCMVK"),
               QStringLiteral("VlrTransac"), QStringLiteral("NITBMVK"), QStringLiteral("BODEMVI"),
               QStringLiteral("BODDMVI"), QStringLiteral("CANEMVI"), QStringLiteral("CANSMVI"),
               QStringLiteral("BENEMVK"), QStringLiteral("CDGOCCTO"), QStringLiteral("CDGOANA"),
               QStringLiteral("HORGMVK")},
              {80, 80, 220, 110, 90, 30, 30, 70, 70, 140, 70, 70, 0},
              {QStringLiteral("Cuenta"), QStringLiteral("Cl-Ar-Prv"), QStringLiteral("Descripción"),
               QStringLiteral("Valor Transacción"), QStringLiteral("Nit"), QStringLiteral("BE"), QStringLiteral("BS"),
               QStringLiteral("Uds. E"), QStringLiteral("Uds. S"), QStringLiteral("Beneficiario"),
               QStringLiteral("C. de Costo"), QStringLiteral("Cod. Análisis"), QString()});
    // The navigator steps from voucher to voucher, not through the lines.
    dvnNavegador->setDataSource(dtsDocumento);
    RgrFteCierre->setVisible(m_closingPeriod);
    // Connected after the tables are open, so the rows current at that moment are not announced
    // here. That is why the source edit is filled and documentChanged called by hand below.
    connect(dtsFuente, &data::DataSource::dataChanged, this, [this] {
        edtFuente->setText(
            tblFuente->isEmpty() ? QString() : tblFuente->fieldByName(QStringLiteral("CDGOFTE"))->asString().trimmed());
    });
    connect(dtsDocumento, &data::DataSource::dataChanged, this, [this] { documentChanged(); });
    edtFuente->setText(tblFuente->isEmpty() ? QString()
                                            : tblFuente->fieldByName(QStringLiteral("CDGOFTE"))->asString().trimmed());
    documentChanged();
    return true;
}

bool TfmMovtoXComprob::Create()
{
    return FormCreate();
}

// Sets the condition only and reads nothing. FormCreate calls it before opening the headers; on an
// open table the caller must refresh, as chooseClosingSource does.
void TfmMovtoXComprob::filterDocuments(ClosingVoucherSource closing)
{
    const VoucherHeaderFilter filter = VoucherHeaderFilterFor(SessionPostingContext(), closing);
    tblDocumento->setFilter(filter.expression, filter.params);
    tblDocumento->setFiltered(true);
}

// Does nothing outside the closing period. Otherwise the new filter takes effect with the refresh,
// and the first voucher becomes current, since the former one belongs to the other source.
void TfmMovtoXComprob::chooseClosingSource(ClosingVoucherSource source)
{
    if (!m_closingPeriod)
        return;
    filterDocuments(source);
    tblDocumento->refresh();
    tblDocumento->first();
    documentChanged();
}

bool TfmMovtoXComprob::differenceMarked() const
{
    // isHidden tells the strip's own state. isVisible would also be false while the window or a
    // panel around it is not shown.
    return !shpDiferencia->isHidden();
}

// Works with closed or empty headers too: the number is cleared and the strip hidden, and no field
// is read. The totals are compared with the session's value decimals.
void TfmMovtoXComprob::documentChanged()
{
    const bool any = tblDocumento->active() && !tblDocumento->isEmpty();
    edtCodCta->setText(any ? tblDocumento->fieldByName(QStringLiteral("CBTEDCT"))->asString().trimmed() : QString());
    shpDiferencia->setVisible(any &&
                              ShowsDifferenceMarker(tblDocumento->fieldByName(QStringLiteral("SUDBDCT"))->asFloat(),
                                                    tblDocumento->fieldByName(QStringLiteral("SUCRDCT"))->asFloat(),
                                                    gParams.ValueDecimals));
}

void TfmMovtoXComprob::searchSource()
{
    const QString code = Busqueda(dtsFuente, tblFuente, QStringLiteral("Seleccione Fuente"),
                                  {QStringLiteral("CDGOFTE"), QStringLiteral("DESCFTE")},
                                  {QStringLiteral("Código"), QStringLiteral("Descripción")});
    // A cancelled search answers one blank, which trims to nothing, so the text in the edit stays
    // as it was.
    if (!code.trimmed().isEmpty())
        edtFuente->setText(code.trimmed());
}

bool TfmMovtoXComprob::locateSource()
{
    // Finding the code moves the source's current row, and outside the closing period the headers
    // follow through the master link.
    return FindOrWarn(*tblFuente, QStringLiteral("CDGOFTE"), QStringLiteral("Fuente no Existe"),
                      edtFuente->text().trimmed());
}

// The answer of the search is not needed, because the accepted row stays current in the headers.
// After a cancel, the edit goes back to the current voucher's number, dropping whatever was typed.
void TfmMovtoXComprob::searchCode()
{
    Busqueda(dtsDocumento, tblDocumento, QStringLiteral("Seleccione Documento"),
             {QStringLiteral("CBTEDCT"), QStringLiteral("FECHDCT"), QStringLiteral("DESCDCT")},
             {QStringLiteral("Documento"), QStringLiteral("Fecha"), QStringLiteral("Descripción")});
    documentChanged();
}

bool TfmMovtoXComprob::locateCode()
{
    // Among the headers of the current source and period.
    if (!FindOrWarn(*tblDocumento, QStringLiteral("CBTEDCT"), QStringLiteral("Documento no Existe"),
                    edtCodCta->text().trimmed()))
        return false;
    // Reached only when the number was found; otherwise the typed text stays in the edit to be
    // corrected.
    documentChanged();
    return true;
}

QWidget* TfmMovtoXComprob::firstControl() const
{
    return edtFuente;
}

bool TfmMovtoXComprob::FormKeyDown(QKeyEvent* event)
{
    // The source edit gets the key first; what it does not handle goes on to the base.
    if (codeEditKeyDown(
            event, edtFuente, [this] { searchSource(); }, [this] { return locateSource(); }))
        return true;
    return TfmMaestroConsultaSimple::FormKeyDown(event);
}

TfrmPreview* TfmMovtoXComprob::tbReportClick()
{
    if (!tblDocumento->active() || tblDocumento->isEmpty())
        return nullptr;
    const auto key = [this](const char* field) {
        return tblDocumento->fieldByName(QString::fromLatin1(field))->asString();
    };
    // The report receives the key as texts, not the dataset, and its ownership passes to Run.
    return GroupedReport::Run(
        std::make_unique<TrptMovXComprv>(key("FNTEDCT"), key("PREFDCT"), key("CBTEDCT"), SessionPostingContext()),
        QStringLiteral("Error al imprimir el reporte"));
}

} // namespace zav
