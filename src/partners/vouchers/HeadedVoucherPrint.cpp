/*
 * Takes the key of the header's current row, then hands PreviewCommand a function that builds a
 * TrptNotaEstandar, narrows it to that voucher and opens it. The order inside is fixed: titles and
 * heading fields first, then the filter, then the opening of the datasets, and last the test for
 * an empty result. Returning no report is how that function gives up the preview.
 */
#include "partners/vouchers/HeadedVoucherPrint.h"

#include "frame/data/TdmGlobal.h"
#include "frame/prints/PreviewCommand.h"
#include "ledger/vouchers/TrptNotaEstandar.h"
#include "ledger/vouchers/VoucherPrints.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/ReportLabel.h"

namespace zav {

void PrintHeadedVoucher(const QString& title, data::Table& header, const VoucherHeading& heading)
{
    // The tests run from left to right, so dmGlobal is checked before it is used. A row being
    // edited, unlike one being inserted, passes, and what prints is its stored version.
    if (!header.active() || header.isEmpty() || header.state() == data::DatasetState::Insert || !dmGlobal ||
        !dmGlobal->AdsLocal())
        return;
    data::Connection& companyYear = *dmGlobal->AdsLocal();
    const QString source = header.fieldByName(QStringLiteral("FNTEDCT"))->asString().trimmed();
    const QString prefix = header.fieldByName(QStringLiteral("PREFDCT"))->asString().trimmed();
    const QString number = header.fieldByName(QStringLiteral("CBTEDCT"))->asString().trimmed();
    // The function captures the local strings and the heading by reference, so it is usable only
    // while this call is running and must not be kept for later.
    PreviewCommand(title, QStringLiteral("Error al imprimir el comprobante"),
                   [&]() -> std::unique_ptr<TrptNotaEstandar> {
                       auto report = std::make_unique<TrptNotaEstandar>(&companyYear);
                       report->qrlTitulo->setCaption(title);
                       report->qrlTitulo->setEnabled(false);
                       report->SetVoucherTitle(VoucherSourceName(companyYear, source));
                       report->SetHeading(heading.caption);
                       report->SetFirstLineFields(heading.codeField, heading.nameField);
                       // Tests whether a choice was given, not its value: an explicit false also
                       // reaches ShowBeneficiary, while an unset one leaves the layout alone.
                       if (heading.beneficiary)
                           report->ShowBeneficiary(*heading.beneficiary);
                       // Set before OpenDatasets, so the report opens on this one voucher. The
                       // values travel as parameters, so quotes in them need no escaping.
                       report->tblReport->setFilter(
                           QStringLiteral("FNTEDCT = :fuente AND PREFDCT = :prefijo AND CBTEDCT = :numero"),
                           {{QStringLiteral("fuente"), source},
                            {QStringLiteral("prefijo"), prefix},
                            {QStringLiteral("numero"), number}});
                       report->tblReport->setFiltered(true);
                       report->OpenDatasets();
                       // Can be known only once the datasets are open. The message joins the key
                       // as in "NC-01 000123".
                       if (report->tblReport->isEmpty()) {
                           Dialogs::info(QStringLiteral("No existe el documento ") + source + QLatin1Char('-') +
                                         prefix + QLatin1Char(' ') + number);
                           return nullptr;
                       }
                       return report;
                   });
}

} // namespace zav
