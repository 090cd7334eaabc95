/*
 * Prints ledger vouchers in two layouts, standard and preprinted, each for one voucher or for a
 * range of numbers. Every entry point first looks for an open preview of its title, then builds
 * the report inside guarded, narrows it, opens its datasets and stops with a message when nothing
 * is found. Otherwise previewAndKeep shows the report and ties its life to the preview. A null
 * result can mean an already open preview, no documents or a failure, so callers cannot tell these
 * apart.
 */
#include "ledger/VoucherPrints.h"

#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/posting/DocumentNumbering.h"
#include "frame/prints/TfrmPreview.h"
#include "ledger/TRptNotaContabMnvRango.h"
#include "ledger/TrptNotaContab.h"
#include "ledger/TrptNotaContabMnv.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/ReportLabel.h"

#include <exception>
#include <functional>
#include <memory>

namespace zav {

namespace {

// Source, prefix and number together name the voucher; the number alone could match documents of
// another source or prefix.
const QString kKeyFilter = QStringLiteral("FNTEDCT = :fuente AND PREFDCT = :prefijo AND CBTEDCT = :numero");

// Document numbers are stored six digits long, zero-filled on the left.
QString documentNumber(const QString& number)
{
    // The filters compare numbers as text, which works only at equal length: "000009" sorts before
    // "000010", while "9" would sort after "10". Anything compared with CBTEDCT has to pass
    // through here first.
    return NormaliseManualNumber(number.trimmed());
}

// Builds the name shown to the user: source "CE", prefix "A" and number "42" give "CE-A 000042".
// An empty prefix leaves the hyphen, as in "CE- 000042".
QString documentKey(const QString& source, const QString& prefix, const QString& number)
{
    return source.trimmed() + QLatin1Char('-') + prefix.trimmed() + QLatin1Char(' ') + documentNumber(number);
}

// Shows the limits in their zero-filled form, so the user sees the numbers that were really
// searched.
void noDocuments(const QString& source, const QString& first, const QString& last)
{
    Dialogs::info(QStringLiteral("No hay documentos de la fuente ") + source.trimmed() +
                  QStringLiteral(" con números entre ") + documentNumber(first) + QStringLiteral(" y ") +
                  documentNumber(last));
}

// The report lives as long as its preview: the preview's text print runs
// the report's twin again, and a re-run needs the report's datasets.
template <class Form> TfrmPreview* previewAndKeep(std::unique_ptr<Form> form)
{
    // When no preview comes back, the unique_ptr still owns the form and destroys it on return.
    TfrmPreview* preview = form->ReportePreview();
    if (!preview)
        return nullptr;
    // Ownership passes from the unique_ptr to the preview, whose destruction then deletes the
    // form. Without release the form would be deleted twice; without setParent it would never be.
    form.release()->setParent(preview);
    return preview;
}

// A table that would not open has been reported already (SilentAbort); any
// other failure is reported here. Nothing is written, so nothing is undone.
TfrmPreview* guarded(const std::function<TfrmPreview*()>& body)
{
    // The body's own objects, a half-built report among them, are destroyed before a handler runs.
    // SilentAbort is caught first, so that the general handler cannot show a second message for
    // it.
    try {
        return body();
    } catch (const SilentAbort&) {
    } catch (const std::exception& e) {
        Dialogs::error(QStringLiteral("Error al imprimir el comprobante\n") + QString::fromUtf8(e.what()));
    }
    return nullptr;
}

// Opens the report on the one voucher of that key; false, after telling the
// user, when there is no such voucher.
template <typename VoucherReport>
bool openVoucher(VoucherReport& report, const QString& source, const QString& prefix, const QString& number)
{
    // The values are bound and not pasted into the filter text, so a quote in a prefix cannot
    // break it. Source and prefix are trimmed, the number is zero-filled.
    report.tblReport->setFilter(kKeyFilter, {{QStringLiteral("fuente"), source.trimmed()},
                                             {QStringLiteral("prefijo"), prefix.trimmed()},
                                             {QStringLiteral("numero"), documentNumber(number)}});
    report.tblReport->setFiltered(true);
    // Opened only after the filter is on, so that the emptiness test below speaks of the one
    // voucher and not of the whole table.
    report.OpenDatasets();
    if (!report.tblReport->isEmpty())
        return true;
    Dialogs::info(QStringLiteral("No existe el documento ") + documentKey(source, prefix, number));
    return false;
}

} // namespace

QString VoucherSourceName(data::Connection& companyYear, const QString& source)
{
    try {
        data::Query q(&companyYear);
        q.setSql(QStringLiteral("SELECT DESCFTE FROM TBLPARFT WHERE CDGOFTE = :fuente"));
        q.bind(QStringLiteral("fuente"), source.trimmed());
        q.open();
        // An unknown source gives an empty name, the same result as a failed query, so printing
        // goes on in both cases.
        return q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("DESCFTE"))->asString().trimmed();
    } catch (const std::exception&) {
        // Without the sources table the voucher keeps its default title.
        return QString();
    }
}

TfrmPreview* PrintVoucherStandard(data::Connection& companyYear, const QString& source, const QString& prefix,
                                  const QString& number)
{
    // The single and the range print share this title. While a preview of one is open, asking for
    // the other brings that preview forward and prints nothing new.
    const QString title = QString::fromLatin1(kVoucherStandardTitle);
    if (ActivatePreviewIfOpen(title))
        return nullptr;
    return guarded([&]() -> TfrmPreview* {
        auto report = std::make_unique<TrptNotaContab>(&companyYear);
        report->qrlTitulo->setCaption(title);
        // The label is switched off but still carries the same title that ActivatePreviewIfOpen is
        // asked for above.
        report->qrlTitulo->setEnabled(false);
        report->SetVoucherTitle(VoucherSourceName(companyYear, source));
        if (!openVoucher(*report, source, prefix, number))
            return nullptr;
        return previewAndKeep(std::move(report));
    });
}

TfrmPreview* PrintVoucherPreprinted(data::Connection& companyYear, const QString& source, const QString& prefix,
                                    const QString& number)
{
    const QString title = QString::fromLatin1(kVoucherPreprintedTitle);
    if (ActivatePreviewIfOpen(title))
        return nullptr;
    return guarded([&]() -> TfrmPreview* {
        auto report = std::make_unique<TrptNotaContabMnv>(&companyYear);
        report->qrlTitulo->setCaption(title);
        // openVoucher has already told the user by the time it returns false; leaving here
        // destroys the unused report.
        if (!openVoucher(*report, source, prefix, number))
            return nullptr;
        return previewAndKeep(std::move(report));
    });
}

TfrmPreview* PrintVoucherRange(data::Connection& companyYear, const QString& source, const QString& first,
                               const QString& last)
{
    const QString title = QString::fromLatin1(kVoucherStandardTitle);
    if (ActivatePreviewIfOpen(title))
        return nullptr;
    return guarded([&]() -> TfrmPreview* {
        auto report = std::make_unique<TrptNotaContab>(&companyYear);
        report->qrlTitulo->setCaption(title);
        report->qrlTitulo->setEnabled(false);
        report->SetVoucherTitle(VoucherSourceName(companyYear, source));
        // The session's period and the source, as the voucher window lists
        // them, narrowed to the numbers asked; every value bound.
        report->tblReport->setFilter(QStringLiteral("FECHDCT >= :inicio AND FECHDCT <= :fin AND FNTEDCT = :fuente"
                                                    " AND CBTEDCT >= :primero AND CBTEDCT <= :ultimo"),
                                     {{QStringLiteral("inicio"), gParams.PeriodStart},
                                      {QStringLiteral("fin"), gParams.PeriodEnd},
                                      {QStringLiteral("fuente"), source.trimmed()},
                                      {QStringLiteral("primero"), documentNumber(first)},
                                      {QStringLiteral("ultimo"), documentNumber(last)}});
        // Both ends count: 5 to 12 becomes "000005" to "000012" with both included. A first number
        // above the last matches nothing and ends in the message below. The prefix is not
        // filtered, so vouchers of every prefix in the range are printed.
        report->tblReport->setFiltered(true);
        report->UseDetailKey(true);
        report->OpenDatasets();
        if (report->tblReport->isEmpty()) {
            noDocuments(source, first, last);
            return nullptr;
        }
        // Asked after the emptiness test, so nobody answers for a range without documents, and
        // before the preview, which needs the answer for its pages.
        report->SetPageBreakPerDocument(Dialogs::confirm(
            QString::fromUtf8("Hacer un salto de página después de cada documento ?"), QStringLiteral("Confirmar")));
        return previewAndKeep(std::move(report));
    });
}

TfrmPreview* PrintVoucherRangePreprinted(data::Connection& companyYear, const QString& source, const QString& first,
                                         const QString& last)
{
    const QString title = QString::fromLatin1(kVoucherPreprintedTitle);
    if (ActivatePreviewIfOpen(title))
        return nullptr;
    return guarded([&]() -> TfrmPreview* {
        auto report = std::make_unique<TRptNotaContabMnvRango>(&companyYear);
        report->qrlTitulo->setCaption(title);
        // This report gets its limits through SetRange and reads them from qryReport, where the
        // standard one filters tblReport. They must be set before OpenDatasets. The session's
        // period is not passed here.
        report->SetRange(source.trimmed(), documentNumber(first), documentNumber(last));
        report->OpenDatasets();
        if (report->qryReport->isEmpty()) {
            noDocuments(source, first, last);
            return nullptr;
        }
        return previewAndKeep(std::move(report));
    });
}

} // namespace zav
