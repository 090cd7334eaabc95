/*
 * Shows one customer's figures in labels drawn from three places: the ageing of the open
 * documents, yearly fields of the customer row, and the sales worked out for the session's period.
 * The constructor only lays the labels out; OpenPaneData fills them and ClosePaneData blanks them.
 * The labels hold plain text and do not follow the customer row, so OpenPaneData has to run again
 * for each customer, with tblClientes already on the right row. The last purchase and payment are
 * bound edits on dtsClientes and need no such step.
 */
#include "partners/customers/TFrmEstadoDeCuenta.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "frame/posting/OpenDocumentColumns.h"
#include "partners/rules/CustomerAnalysis.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/FieldDisplay.h"

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <tuple>

namespace zav {

namespace {

// Makes a read-only edit on a field of the source and leaves its placing to the caller, where
// addCustomerEdit of the base would put it in the header.
ui::DBEdit* customerField(QWidget* parent, const QString& objectName, data::DataSource* source, const QString& field)
{
    auto* edit = ui::bind<ui::DBEdit>(source, field, objectName, parent);
    edit->setControlReadOnly(true);
    return edit;
}

} // namespace

TFrmEstadoDeCuenta::TFrmEstadoDeCuenta(QWidget* owner)
    : TFrmCustomerPane(owner, QStringLiteral("FrmEstadoDeCuenta"), QStringLiteral("Estados de Cuenta"), QSize(562, 454))
{
    // The pair comes as start, then end; the order of the names in the tie decides which label
    // gets which date.
    std::tie(lblDesde, lblHasta) = addPeriodLabels();

    auto* ageing = new QGroupBox(QStringLiteral("Cartera"), this);
    ageing->setObjectName(QStringLiteral("gbxCartera"));
    auto* ageingGrid = new QGridLayout(ageing);
    ageingGrid->addWidget(new QLabel(QStringLiteral("Total de Cartera"), ageing), 0, 0);
    lblTotalCartera = amountLabel(ageing, QStringLiteral("lblTotalCartera"));
    ageingGrid->addWidget(lblTotalCartera, 0, 1);
    // Object names in the order of AgeingBucket, since the loop below uses one index for the
    // bucket, its caption, its name and its place in lblAgeing. A new bucket needs its name here
    // at the same position.
    static const char* const names[kAgeingBucketCount] = {"lblPorVencer", "lbl15Dias", "lbl30Dias", "lbl60Dias",
                                                          "lblMas60Dias"};
    // Row 0 of the grid holds the total, so bucket i goes to row i + 1: index 1, lbl15Dias, lands
    // on row 2.
    for (int i = 0; i < kAgeingBucketCount; ++i) {
        ageingGrid->addWidget(new QLabel(QString::fromLatin1(AgeingCaption(AgeingBucket(i))), ageing), i + 1, 0);
        lblAgeing[i] = amountLabel(ageing, QString::fromLatin1(names[i]));
        ageingGrid->addWidget(lblAgeing[i], i + 1, 1);
    }
    body()->addWidget(ageing);

    auto* last = new QWidget(this);
    auto* lastGrid = new QGridLayout(last);
    lastGrid->setContentsMargins(0, 0, 0, 0);
    lastGrid->addWidget(new QLabel(QStringLiteral("Ultima Compra"), last), 0, 0);
    lastGrid->addWidget(customerField(last, QStringLiteral("dbeUltCompra"), dtsClientes, QStringLiteral("UCMPMCL")), 0,
                        1);
    lastGrid->addWidget(customerField(last, QStringLiteral("dbeVlrCompra"), dtsClientes, QStringLiteral("UCMVMCL")), 0,
                        2);
    lastGrid->addWidget(new QLabel(QStringLiteral("Ultimo Pago"), last), 1, 0);
    lastGrid->addWidget(customerField(last, QStringLiteral("dbeUltPago"), dtsClientes, QStringLiteral("UPGOMCL")), 1,
                        1);
    lastGrid->addWidget(customerField(last, QStringLiteral("dbeVlrPago"), dtsClientes, QStringLiteral("UPGVMCL")), 1,
                        2);
    body()->addWidget(last);

    auto* sales = new QGroupBox(QStringLiteral("Ventas"), this);
    sales->setObjectName(QStringLiteral("gbxVentas"));
    auto* salesGrid = new QGridLayout(sales);
    salesGrid->addWidget(new QLabel(QStringLiteral("Facturas"), sales), 0, 1);
    salesGrid->addWidget(new QLabel(QStringLiteral("Ventas"), sales), 0, 2);
    salesGrid->addWidget(new QLabel(QStringLiteral("Costo"), sales), 0, 3);
    // Rows 0 to 2 are the years and row 3 is the period. lblAnio has only three places, so the
    // period's title is a fixed text that no member keeps. The suffix follows the same split: row
    // 0 makes lblFacturas1, row 3 makes lblFacturasMes. The headings take grid row 0, hence row +
    // 1.
    for (int row = 0; row < 4; ++row) {
        QLabel* title = new QLabel(sales);
        if (row < 3) {
            title->setObjectName(QStringLiteral("lblAnio%1").arg(row + 1));
            lblAnio[row] = title;
        } else {
            title->setText(QStringLiteral("Periodo"));
        }
        salesGrid->addWidget(title, row + 1, 0);
        const QString suffix = row < 3 ? QString::number(row + 1) : QStringLiteral("Mes");
        lblFacturas[row] = amountLabel(sales, QStringLiteral("lblFacturas") + suffix);
        lblVentas[row] = amountLabel(sales, QStringLiteral("lblVentas") + suffix);
        lblCosto[row] = amountLabel(sales, QStringLiteral("lblCosto") + suffix);
        salesGrid->addWidget(lblFacturas[row], row + 1, 1);
        salesGrid->addWidget(lblVentas[row], row + 1, 2);
        salesGrid->addWidget(lblCosto[row], row + 1, 3);
    }
    body()->addWidget(sales);
    body()->addStretch(1);
}

void TFrmEstadoDeCuenta::OpenPaneData()
{
    // An invalid date turns into an empty text, so a session without a period leaves these labels
    // blank.
    const QString pattern = ui::FieldDisplay::datePattern();
    lblDesde->setText(gParams.PeriodStart.toString(pattern));
    lblHasta->setText(gParams.PeriodEnd.toString(pattern));

    data::Connection& local = *dmGlobal->AdsLocal();
    // Only the reference day is taken from this period; the balance column is chosen separately
    // just below.
    const CustomerPanePeriod period = CustomerPanePeriodOf(gParams, QDate::currentDate());
    // The statement reads the balance after the period's first month.
    const QString balanceColumn =
        BalanceColumnForMonth(gParams.PeriodStart.isValid() ? gParams.PeriodStart.month() : 12);
    // A period starting in March ages on the column of month 3; without a valid start, month 12 is
    // used. The total and the ranges are all read from this one result, so they describe the same
    // documents on the same day.
    const AgeingTotals totals = AgeCustomerDocuments(local, customerCode(), balanceColumn, period.referenceDay);
    lblTotalCartera->setText(valueText(totals.total()));
    for (int i = 0; i < kAgeingBucketCount; ++i)
        lblAgeing[i]->setText(valueText(totals.amounts[i]));

    // Without a valid period start the years count back from today's.
    const int year = gParams.PeriodStart.isValid() ? gParams.PeriodStart.year() : QDate::currentDate().year();
    // The field number and the year rise together: for 2024, row 0 shows 2022 from NFA1MCL,
    // VTA1MCL and COS1MCL, and row 2 shows 2024 from NFA3MCL, VTA3MCL and COS3MCL. Changing the
    // row order means changing both the year sum and the field number.
    for (int row = 0; row < 3; ++row) {
        const QString n = QString::number(row + 1);
        lblAnio[row]->setText(QString::number(year - 2 + row));
        lblFacturas[row]->setText(
            valueText(tblClientes->fieldByName(QStringLiteral("NFA") + n + QStringLiteral("MCL"))->asFloat()));
        lblVentas[row]->setText(
            valueText(tblClientes->fieldByName(QStringLiteral("VTA") + n + QStringLiteral("MCL"))->asFloat()));
        lblCosto[row]->setText(
            valueText(tblClientes->fieldByName(QStringLiteral("COS") + n + QStringLiteral("MCL"))->asFloat()));
    }
    // The period's row is not kept on the customer row; it is computed from the session's two
    // dates, which go in as they are, without the fallback used for the year above.
    const CustomerPeriodSales month =
        CustomerSalesInPeriod(local, customerCode(), gParams.PeriodStart, gParams.PeriodEnd);
    lblFacturas[3]->setText(valueText(month.invoices));
    lblVentas[3]->setText(quantityText(month.sales));
    lblCosto[3]->setText(valueText(month.cost));
}

// Blanks what OpenPaneData filled and nothing else: the captions stay, and the bound edits are
// left to the customer row.
void TFrmEstadoDeCuenta::ClosePaneData()
{
    for (QLabel* label : {lblDesde, lblHasta, lblTotalCartera})
        label->clear();
    for (QLabel* label : lblAgeing)
        label->clear();
    for (int row = 0; row < 4; ++row) {
        // lblAnio ends at index 2, so the period's row must not touch it.
        if (row < 3)
            lblAnio[row]->clear();
        lblFacturas[row]->clear();
        lblVentas[row]->clear();
        lblCosto[row]->clear();
    }
}

} // namespace zav
