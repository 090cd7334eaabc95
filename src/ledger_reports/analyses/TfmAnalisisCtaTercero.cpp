/*
 * Lets the user pick an account, a third party and a period, lists the matching ledger lines in a
 * read-only grid and prints them. The constructor builds the widgets without filling them; Create
 * then loads the combos from the master tables and the session parameters, so it has to succeed
 * before the window is of use. Consultar turns the period's name into two dates, keeps them in
 * m_from and m_to and reopens the grid's query. Imprimir sends the combos' current codes with
 * those kept dates, which stay null until a query has set them.
 */
#include "ledger_reports/analyses/TfmAnalisisCtaTercero.h"

#include "frame/core/HourglassCursor.h"
#include "frame/core/Parametros.h"
#include "frame/core/GlobalConstants.h"
#include "frame/data/TdmGlobal.h"
#include "frame/posting/QueryPeriod.h"
#include "ledger_reports/analyses/TrptAnalisisCtaTercero.h"
#include "ledger_reports/rules/AccountAnalyses.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBGrid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSqlQuery>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

namespace {

// The codes of a master with their names, an empty choice first.
void fillMasterCodes(QComboBox* box, const QString& sql, const QVariantList& values, const QString& table)
{
    box->clear();
    box->addItem(QString(), QString());
    // Runs the lambda per row; the SQL must return the code first and the name second.
    dmGlobal->AdsLocal()->store()->executeRows(
        sql, values,
        [box](const QSqlQuery& q) {
            // The code is the visible text and the name travels as item data, which
            // btnConsultarClick reads back with currentData() for the labels.
            box->addItem(q.value(0).toString().trimmed(), q.value(1).toString().trimmed());
        },
        table);
    box->setCurrentIndex(0);
}

// Fills the calculated "Documento" from three fields that the grid's statement must therefore
// return: "01", "A" and "123" give "01-A-123".
void partyVoucherOfLine(data::Dataset& line)
{
    line.fieldByName(QStringLiteral("Documento"))
        ->setValue(QString(line.fieldByName(QStringLiteral("FNTEMVK"))->asString() + u'-' +
                           line.fieldByName(QStringLiteral("PREFMVK"))->asString() + u'-' +
                           line.fieldByName(QStringLiteral("CBTEMVK"))->asString()));
}

} // namespace

TfmAnalisisCtaTercero::TfmAnalisisCtaTercero(QWidget* owner) : TfmOLM(owner)
{
    setObjectName(QStringLiteral("fmAnalisisCtaTercero"));
    setWindowTitle(QString::fromUtf8("Análisis Cuenta/Tercero"));
    qryMovimientos = makeQuery(QStringLiteral("qryMovimientos"));
    // The 12 characters include the two hyphens, which leaves 10 for the three parts.
    qryMovimientos->addCalculatedField(QStringLiteral("Documento"), data::FieldType::Character, 12);
    qryMovimientos->onCalcFields = partyVoucherOfLine;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tlbAnalisis"));
    layout->addWidget(bar);
    btnImprimir = addToolButton(bar, "btnImprimir", QStringLiteral("Imprimir Reporte"), [this] { btnImprimirClick(); });
    btnConsultar = addToolButton(bar, "btnConsultar", QStringLiteral("Consultar"), [this] { btnConsultarClick(); });
    btnCerrar = addToolButton(bar, "btnCerrar", QStringLiteral("Cerrar"), [this] { closeForm(); });

    auto* grid = new QGridLayout;
    cmbCuenta = new QComboBox(this);
    cmbCuenta->setObjectName(QStringLiteral("cmbCuenta"));
    lblNombreCuenta = new QLabel(QStringLiteral("Todas las cuentas"), this);
    lblNombreCuenta->setObjectName(QStringLiteral("lblNombreCuenta"));
    cmbTercero = new QComboBox(this);
    cmbTercero->setObjectName(QStringLiteral("cmbTercero"));
    lblNombreTercero = new QLabel(QStringLiteral("Todos  los terceros"), this);
    lblNombreTercero->setObjectName(QStringLiteral("lblNombreTercero"));
    cmbPeriodo = new QComboBox(this);
    cmbPeriodo->setObjectName(QStringLiteral("cmbPeriodo"));
    grid->addWidget(new QLabel(QStringLiteral("Cuenta :"), this), 0, 0);
    grid->addWidget(cmbCuenta, 0, 1);
    grid->addWidget(lblNombreCuenta, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Terceros :"), this), 1, 0);
    grid->addWidget(cmbTercero, 1, 1);
    grid->addWidget(lblNombreTercero, 1, 2);
    grid->addWidget(new QLabel(QString::fromUtf8("Período :"), this), 2, 0);
    grid->addWidget(cmbPeriodo, 2, 1);
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);

    grdMovimientos = new ui::DBGrid(this);
    grdMovimientos->setObjectName(QStringLiteral("grdMovimientos"));
    grdMovimientos->setReadOnly(true);
    grdMovimientos->setDataSource(makeSource(qryMovimientos, QStringLiteral("dtsMovimientos")));
    // Field, title and width of the columns, in screen order. The titles hold accented UTF-8 text,
    // hence fromUtf8 below; the field names are plain ASCII.
    const struct
    {
        const char* field;
        const char* title;
        int width;
    } columns[] = {{"CDGOCTA", "Cuenta", 90},          {"Documento", "Documento", 110},
                   {"FECHMVK", "Fecha", 80},           {"DESCMVK", "Descripción", 200},
                   {"VRDBMVK", "Débitos", 100},        {"VRCRMVK", "Créditos", 100},
                   {"NITBMVK", "Tercero", 100},        {"BENEMVK", "Nombre Tercero", 200}};
    for (const auto& c : columns)
        grdMovimientos->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.title), c.width, true);
    layout->addWidget(grdMovimientos, 1);

    setTabOrder(cmbCuenta, cmbTercero);
    setTabOrder(cmbTercero, cmbPeriodo);
    setTabOrder(cmbPeriodo, grdMovimientos);
}

// Returns false, after showing the message, when a master cannot be read; the period combo is then
// still empty.
bool TfmAnalisisCtaTercero::Create()
{
    try {
        // Lives inside the try block, so it is destroyed before the handler opens its error
        // dialog.
        HourglassCursor hourglass;
        fillMasterCodes(cmbCuenta,
                        QStringLiteral("SELECT CDGOCTA, NOMBCTA FROM TBLKONCB WHERE PAGTCTA = ? ORDER BY CDGOCTA"),
                        {true}, QStringLiteral("TBLKONCB"));
        fillMasterCodes(cmbTercero, QStringLiteral("SELECT NITBTCR, BENETCR FROM TBLKONTC ORDER BY NITBTCR"), {},
                        QStringLiteral("TBLKONTC"));
    } catch (const data::DataError& e) {
        Dialogs::error(e.message());
        return false;
    }
    // addItems appends and nothing clears this combo first, so a second call of Create would list
    // the periods twice.
    cmbPeriodo->addItems(QueryPeriodNames(gParams.FirstMonth));
    const int month = gParams.Month.toInt();
    // Months 1 to 13 map to entries 0 to 12, so month 3 looks up entry 2. Text that is no number
    // gives 0 and, like other values out of range, searches for an empty name.
    const int at = cmbPeriodo->findText(month >= 1 && month <= 13 ? MonthNames.at(month - 1) : QString());
    // findText returns -1 for a name not in the list; the first period is chosen then.
    cmbPeriodo->setCurrentIndex(at >= 0 ? at : 0);
    return true;
}

// A window can be shown more than once; m_shown limits the focus change to the first time, so
// later shows leave the keyboard where it was.
void TfmAnalisisCtaTercero::showEvent(QShowEvent* event)
{
    TfmOLM::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        cmbCuenta->setFocus();
    }
}

// Takes the choices from the combos, updates the name labels and reloads the grid; an empty code
// stands for all accounts or all third parties.
void TfmAnalisisCtaTercero::btnConsultarClick()
{
    const QString account = cmbCuenta->currentText().trimmed();
    const QString party = cmbTercero->currentText().trimmed();
    lblNombreCuenta->setText(account.isEmpty() ? QStringLiteral("TODAS LAS CUENTAS")
                                               : cmbCuenta->currentData().toString());
    lblNombreTercero->setText(party.isEmpty() ? QStringLiteral("Todos  los terceros")
                                              : cmbTercero->currentData().toString());
    // Without a valid period the method stops here: m_from, m_to and the grid keep the previous
    // query's values, though the labels already show the new choices.
    const std::optional<QueryPeriod> period = QueryPeriodOf(cmbPeriodo->currentText(), gParams.Year.toInt());
    if (!period)
        return;
    // Kept as members because btnImprimirClick takes its dates from here and not from cmbPeriodo.
    m_from = period->from;
    m_to = period->to;
    HourglassCursor hourglass;
    // The old result is closed before its statement is replaced, and open() then runs the new one.
    qryMovimientos->close();
    qryMovimientos->setStatement(AccountThirdPartyGridStatement(account, party, m_from, m_to));
    qryMovimientos->open();
}

TfrmPreview* TfmAnalisisCtaTercero::btnImprimirClick()
{
    return TrptAnalisisCtaTercero::RunAnalysis(cmbCuenta->currentText(), cmbTercero->currentText(), m_from, m_to);
}

QSize TfmAnalisisCtaTercero::sizeHint() const
{
    return QSize(900, 560);
}

} // namespace zav
