/*
 * Builds a voucher report for one document or for a range of numbers, narrows it to the rows asked
 * for and hands it to PreviewCommand. Each public print supplies a title and a builder; the
 * builder makes the layout, sets its filter or range, opens the datasets, and gives back a null
 * report after telling the user that nothing matched. The narrowing comes before the datasets
 * open, so the test for emptiness speaks for the requested documents. The prints of one voucher
 * share printOneVoucher, while each range print has a builder of its own.
 */
#include "ledger/vouchers/VoucherPrints.h"

#include "frame/core/Parametros.h"
#include "frame/posting/DocumentNumbering.h"
#include "frame/prints/PreviewCommand.h"
#include "frame/prints/TfrmPreview.h"
#include "ledger/vouchers/TRptNotaContabMnvRango.h"
#include "ledger/vouchers/TrptNotaContab.h"
#include "ledger/vouchers/TrptNotaContabMnv.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/ReportLabel.h"

#include <exception>
#include <memory>

namespace zav {

namespace {

// The placeholder names must stay the same as those openVoucher binds: fuente, prefijo and numero.
const QString kKeyFilter = QStringLiteral("FNTEDCT = :fuente AND PREFDCT = :prefijo AND CBTEDCT = :numero");

// Document numbers are stored six digits long, zero-filled on the left.
QString documentNumber(const QString& number)
{
    // Blanks go first so that they don't count as digits: " 45 " becomes "000045". The equal
    // length also lets the range filter compare numbers as text, where "9" would sort after "10"
    // but "000009" sorts before "000010".
    return NormaliseManualNumber(number.trimmed());
}

QString documentKey(const QString& source, const QString& prefix, const QString& number)
{
    // Source "NC", prefix "A" and number "45" give "NC-A 000045", so the message names the number
    // that was searched, not the one typed.
    return source.trimmed() + QLatin1Char('-') + prefix.trimmed() + QLatin1Char(' ') + documentNumber(number);
}

void noDocuments(const QString& source, const QString& first, const QString& last)
{
    Dialogs::info(QStringLiteral("No hay documentos de la fuente ") + source.trimmed() +
                  QStringLiteral(" con números entre ") + documentNumber(first) + QStringLiteral(" y ") +
                  documentNumber(last));
}

const QString kPrintFailure = QStringLiteral("Error al imprimir el comprobante");

// The standard layout: its own title hidden, the source's name as the
// voucher's title.
std::unique_ptr<TrptNotaContab> standardReport(data::Connection& companyYear, const QString& source)
{
    auto report = std::make_unique<TrptNotaContab>(&companyYear);
    report->qrlTitulo->setCaption(QString::fromLatin1(kVoucherStandardTitle));
    report->qrlTitulo->setEnabled(false);
    report->SetVoucherTitle(VoucherSourceName(companyYear, source));
    return report;
}

template <class Form> std::unique_ptr<Form> preprintedReport(data::Connection& companyYear)
{
    auto report = std::make_unique<Form>(&companyYear);
    report->qrlTitulo->setCaption(QString::fromLatin1(kVoucherPreprintedTitle));
    return report;
}

// Opens the report on the one voucher of that key; false, after telling the
// user, when there is no such voucher.
template <typename VoucherReport>
bool openVoucher(VoucherReport& report, const QString& source, const QString& prefix, const QString& number)
{
    // The three values get the same trimming and zero-filling as documentKey uses, so the key
    // searched and the key named in the message agree.
    report.tblReport->setFilter(kKeyFilter, {{QStringLiteral("fuente"), source.trimmed()},
                                             {QStringLiteral("prefijo"), prefix.trimmed()},
                                             {QStringLiteral("numero"), documentNumber(number)}});
    report.tblReport->setFiltered(true);
    report.OpenDatasets();
    if (!report.tblReport->isEmpty())
        return true;
    Dialogs::info(QStringLiteral("No existe el documento ") + documentKey(source, prefix, number));
    return false;
}

// The one voucher of that key in the layout make() builds.
template <class Make>
TfrmPreview* printOneVoucher(const char* title, Make make, const QString& source, const QString& prefix,
                             const QString& number)
{
    return PreviewCommand(QString::fromLatin1(title), kPrintFailure, [&] {
        auto report = make();
        // Resetting the pointer, instead of returning nullptr, leaves the lambda with one return
        // statement, so its return type can be deduced from what make() builds.
        if (!openVoucher(*report, source, prefix, number))
            report.reset();
        return report;
    });
}

} // namespace

QString VoucherSourceName(data::Connection& companyYear, const QString& source)
{
    try {
        data::Query q(&companyYear);
        q.setSql(QStringLiteral("SELECT DESCFTE FROM TBLPARFT WHERE CDGOFTE = :fuente"));
        q.bind(QStringLiteral("fuente"), source.trimmed());
        q.open();
        // An unknown source gives no row, and the field is read only when there is one.
        return q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("DESCFTE"))->asString().trimmed();
    } catch (const std::exception&) {
        // Without the sources table the voucher keeps its default title.
        return QString();
    }
}

TfrmPreview* PrintVoucherStandard(data::Connection& companyYear, const QString& source, const QString& prefix,
                                  const QString& number)
{
    return printOneVoucher(
        kVoucherStandardTitle, [&] { return standardReport(companyYear, source); }, source, prefix, number);
}

TfrmPreview* PrintVoucherPreprinted(data::Connection& companyYear, const QString& source, const QString& prefix,
                                    const QString& number)
{
    return printOneVoucher(
        kVoucherPreprintedTitle, [&] { return preprintedReport<TrptNotaContabMnv>(companyYear); }, source, prefix,
        number);
}

TfrmPreview* PrintVoucherRange(data::Connection& companyYear, const QString& source, const QString& first,
                               const QString& last)
{
    // The return type is written out because the lambda returns both nullptr and a report, from
    // which no common type could be deduced.
    return PreviewCommand(
        QString::fromLatin1(kVoucherStandardTitle), kPrintFailure, [&]() -> std::unique_ptr<TrptNotaContab> {
            auto report = standardReport(companyYear, source);
            // The session's period and the source, as the voucher window lists
            // them, narrowed to the numbers asked; every value bound.
            report->tblReport->setFilter(QStringLiteral("FECHDCT >= :inicio AND FECHDCT <= :fin AND FNTEDCT = :fuente"
                                                        " AND CBTEDCT >= :primero AND CBTEDCT <= :ultimo"),
                                         {{QStringLiteral("inicio"), gParams.PeriodStart},
                                          {QStringLiteral("fin"), gParams.PeriodEnd},
                                          {QStringLiteral("fuente"), source.trimmed()},
                                          {QStringLiteral("primero"), documentNumber(first)},
                                          {QStringLiteral("ultimo"), documentNumber(last)}});
            report->tblReport->setFiltered(true);
            // Only the range print switches this on; the print of a single voucher leaves it
            // alone.
            report->UseDetailKey(true);
            report->OpenDatasets();
            // Emptiness is settled before the page-break question, so the user isn't asked about a
            // print that won't happen.
            if (report->tblReport->isEmpty()) {
                noDocuments(source, first, last);
                return nullptr;
            }
            report->SetPageBreakPerDocument(
                Dialogs::confirm(QString::fromUtf8("Hacer un salto de página después de cada documento ?"),
                                 QStringLiteral("Confirmar")));
            return report;
        });
}

TfrmPreview* PrintVoucherRangePreprinted(data::Connection& companyYear, const QString& source, const QString& first,
                                         const QString& last)
{
    return PreviewCommand(QString::fromLatin1(kVoucherPreprintedTitle), kPrintFailure,
                          [&]() -> std::unique_ptr<TRptNotaContabMnvRango> {
                              auto report = preprintedReport<TRptNotaContabMnvRango>(companyYear);
                              // The range takes the source and the two numbers but no dates, which
                              // is why this print, unlike PrintVoucherRange, isn't held to the
                              // session's period.
                              report->SetRange(source.trimmed(), documentNumber(first), documentNumber(last));
                              report->OpenDatasets();
                              // This layout is tested through qryReport, where the standard one is
                              // tested through tblReport.
                              if (report->qryReport->isEmpty()) {
                                  noDocuments(source, first, last);
                                  return nullptr;
                              }
                              return report;
                          });
}

} // namespace zav
