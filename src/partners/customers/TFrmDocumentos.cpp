/*
 * Lists the customer's rows of TBLCLIFC in a grid, tied to the customer row through dtsClientes
 * and narrowed by due date to the range in the two date entries. The constructor sets up the
 * table, its calculated fields and the 48 columns once; OpenPaneData then runs for a customer, and
 * ClosePaneData empties the pane again. The calculated fields read m_referenceDay, so it has to be
 * set before the table opens. The two balances are worked out apart from the grid's table, so a
 * change of dates refilters the rows but leaves the balances as they are.
 */
#include "partners/customers/TFrmDocumentos.h"

#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/posting/OpenDocumentColumns.h"
#include "partners/rules/CustomerAnalysis.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBGrid.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zav {

namespace {

// Band titles of the month columns, indexed by month less one.
const char* const kMonthNames[12] = {"ENERO", "FEBRERO", "MARZO",      "ABRIL",   "MAYO",      "JUNIO",
                                     "JULIO", "AGOSTO",  "SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};

// Indexed by month less one, so a date must be valid before its month is used here: QDate gives
// month 0 for an invalid date, which would read before the array.
const char* const kMonthShort[12] = {"ene", "feb", "mar", "abr", "may", "jun",
                                     "jul", "ago", "sep", "oct", "nov", "dic"};

// A column under its band: the band's title above the column's.
ui::GridColumn banded(const QString& band, const QString& field, const QString& title)
{
    // Both titles travel as one string split by a line break: band ENERO and title DEBITO give
    // ENERO, a new line, then DEBITO.
    return MasterFormKit::Column(field, band + QLatin1Char('\n') + title);
}

} // namespace

TFrmDocumentos::TFrmDocumentos(QWidget* owner)
    : TFrmCustomerPane(owner, QStringLiteral("frmDocumentos"), QStringLiteral("Documentos"), QSize(561, 356))
{
    const PeriodPanel panel = addPeriodPanel();
    dtpDesde = panel.from;
    dtpHasta = panel.to;
    lblSaldoAnterior = panel.previousBalance;
    lblSaldoActual = panel.currentBalance;

    tblDocumentos = makeTable(QStringLiteral("tblDocumentos"), QStringLiteral("TBLCLIFC"), QStringLiteral("CDGOCLI"));
    tblDocumentos->setReadOnly(true);
    tblDocumentos->setMasterSource(dtsClientes);
    tblDocumentos->setMasterFields(QStringLiteral("CDGOCLI"));
    // Eleven characters hold the text exactly: 05/mar/2024 is 2 + 1 + 3 + 1 + 4.
    tblDocumentos->addCalculatedField(QStringLiteral("Vencimiento"), data::FieldType::Character, 11);
    tblDocumentos->addCalculatedField(QStringLiteral("DiasVencidos"), data::FieldType::Integer);
    // Runs for a row whenever its calculated fields are needed, and takes m_referenceDay as it
    // stands at that moment. A row without a due date gets an empty Vencimiento.
    tblDocumentos->onCalcFields = [this](data::Dataset& document) {
        const QDate due = document.fieldByName(QStringLiteral("VCTOMFC"))->asDate();
        // "dd/mmm/yyyy" with the Spanish month, whatever the system's
        // language.
        document.fieldByName(QStringLiteral("Vencimiento"))
            ->setValue(due.isValid() ? QStringLiteral("%1/%2/%3")
                                           .arg(due.day(), 2, 10, QLatin1Char('0'))
                                           .arg(QString::fromLatin1(kMonthShort[due.month() - 1]))
                                           .arg(due.year())
                                     : QString());
        document.fieldByName(QStringLiteral("DiasVencidos"))->setValue(CommercialDaysOverdue(due, m_referenceDay));
    };
    dtsDocumentos = makeSource(tblDocumentos, QStringLiteral("dtsDocumentos"));
    dbgDocumentos = addGrid(QStringLiteral("dbgDocumentos"), dtsDocumentos);

    const QString document = QStringLiteral("DOCUMENTO");
    const QString data = QStringLiteral("DATOS DEL DOCUMENTO");
    QList<ui::GridColumn> columns{banded(document, QStringLiteral("TIDOMFC"), QStringLiteral("TD")),
                                  banded(document, QStringLiteral("PREFMFC"), QStringLiteral("PREFIJO")),
                                  banded(document, QStringLiteral("NUDOMFC"), QStringLiteral("DOCUMENTO")),
                                  banded(document, QStringLiteral("Vencimiento"), QStringLiteral("VENCIMIENTO")),
                                  banded(data, QStringLiteral("REFEMFC"), QStringLiteral("REFERENCIA")),
                                  banded(data, QStringLiteral("DiasVencidos"), QStringLiteral("DIAS VENCIDOS")),
                                  banded(data, QStringLiteral("ORFTMFC"), QStringLiteral("FT ORIGEN")),
                                  banded(data, QStringLiteral("ORDCMFC"), QStringLiteral("DOC ORIGEN")),
                                  banded(data, QStringLiteral("ORFCMFC"), QStringLiteral("FECHA ORIGEN")),
                                  banded(data, QStringLiteral("ABOGMFC"), QStringLiteral("ABG")),
                                  banded(data, QStringLiteral("DESCMFC"), QStringLiteral("DESCRIPCION")),
                                  banded(data, QStringLiteral("CODKMFC"), QStringLiteral("CUENTA"))};
    // Three columns a month in calendar order, 36 after the 12 fixed ones. The field names come
    // from HistoryColumnsForMonth, which OpenPaneData also uses to choose the fields it formats,
    // so the two loops must cover the same months.
    for (int m = 1; m <= 12; ++m) {
        const QString band = QString::fromLatin1(kMonthNames[m - 1]);
        const HistoryMonthColumns month = HistoryColumnsForMonth(m);
        columns << banded(band, month.opening, QStringLiteral("SALDO INI"))
                << banded(band, month.debit, QStringLiteral("DEBITO"))
                << banded(band, month.credit, QStringLiteral("CREDITO"));
    }
    dbgDocumentos->setColumns(columns);

    // editingFinished comes when an entry loses the focus or Enter is pressed, not at each
    // keystroke, so a half-typed date does not refilter the table.
    connect(dtpDesde, &QDateEdit::editingFinished, this, &TFrmDocumentos::ApplyDateFilter);
    connect(dtpHasta, &QDateEdit::editingFinished, this, &TFrmDocumentos::ApplyDateFilter);
}

// Both ends count: with 1 March to 31 March, a document due on the 31st is listed. If "Desde" is
// later than "Hasta", no row can match. OpenPaneData calls this too, while preparing the table.
void TFrmDocumentos::ApplyDateFilter()
{
    // The dates go in as values, never as text of the filter.
    tblDocumentos->setFilter(
        QStringLiteral("VCTOMFC >= :desde AND VCTOMFC <= :hasta"),
        {{QStringLiteral("desde"), dtpDesde->date()}, {QStringLiteral("hasta"), dtpHasta->date()}});
    tblDocumentos->setFiltered(true);
}

void TFrmDocumentos::OpenPaneData()
{
    data::Connection& local = *dmGlobal->AdsLocal();
    const CustomerPanePeriod period = CustomerPanePeriodOf(gParams, QDate::currentDate());
    // Set ahead of the open, because DiasVencidos is counted from this day as soon as rows are
    // read; a later assignment would leave the first rows counted from the previous value.
    m_referenceDay = period.referenceDay;
    ApplyDateFilter();
    OpenTableOrAbort(*tblDocumentos);
    QStringList money;
    for (int m = 1; m <= 12; ++m) {
        const HistoryMonthColumns month = HistoryColumnsForMonth(m);
        money << month.opening << month.debit << month.credit;
    }
    showAmounts(*tblDocumentos, money);
    // The balance before the period comes from one history column of the customer, named by the
    // period; the current one is the sum of the ageing on the period's current column. Neither
    // looks at the date entries.
    lblSaldoAnterior->setText(valueText(CustomerHistoryBalance(local, customerCode(), period.openingColumn)));
    lblSaldoActual->setText(
        valueText(AgeCustomerDocuments(local, customerCode(), period.currentColumn, period.referenceDay).total()));
}

// The date entries are not reset here, so the next OpenPaneData filters on whatever dates they
// hold then.
void TFrmDocumentos::ClosePaneData()
{
    tblDocumentos->close();
    lblSaldoAnterior->clear();
    lblSaldoActual->clear();
}

} // namespace zav
