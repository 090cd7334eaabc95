/*
 * Prints a list of invoices as one preview by laying each with its own report object and appending
 * the resulting pages to a single page list. The two public functions differ only in the layout
 * they build and the title they use; each passes gathered a callback that turns a key into pages.
 * An invoice that cannot be loaded comes back as an empty page list and is left out without
 * stopping the others.
 */
#include "sales/prints/InvoiceRangePrint.h"

#include "frame/data/ParametrosFact.h"
#include "frame/prints/PreviewCommand.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/PageList.h"
#include "platform/report/Report.h"
#include "sales/prints/TrptFactStd.h"

#include <functional>

namespace zav::InvoiceRangePrint {

namespace {

// Each invoice's pages, laid by render(key) (empty when it is not stored),
// in one preview titled title.
TfrmPreview* gathered(const QString& title, const QList<InvoiceRangeKey>& invoices,
                      const std::function<report::PageList(const InvoiceRangeKey&)>& render)
{
    return RunPreviewCommand(QString(), QStringLiteral("Error al imprimir la factura"), [&]() -> TfrmPreview* {
        report::PageList all;
        bool first = true;
        for (const InvoiceRangeKey& key : invoices) {
            const report::PageList pages = render(key);
            // Skipped before the page setup is taken, so a missing first invoice cannot decide the
            // paper for the rest.
            if (pages.isEmpty())
                continue;
            if (first) {
                // The first invoice with pages sets the page setup for the whole preview. This
                // suits one layout per run; mixing layouts of different paper would need more.
                all.setPageSetup(pages.pageSetup());
                first = false;
            }
            for (int i = 0; i < pages.pageCount(); ++i)
                all.append(pages.page(i));
        }
        // Tested before the preview window is created, so an empty range shows a message and opens
        // no window.
        if (all.isEmpty()) {
            Dialogs::info(QStringLiteral("No hay facturas para imprimir"));
            return nullptr;
        }
        all.setTitle(title);
        auto* preview = new TfrmPreview(nullptr);
        preview->FReportTitle = title;
        preview->showPreview();
        preview->setPages(all);
        return preview;
    });
}

} // namespace

QString StandardTitle()
{
    return TrptFactStd::Title();
}

QString StandardLead()
{
    return QStringLiteral("Valor en venta de los siguientes articulos :");
}

TfrmPreview* PrintStandard(data::Connection* companyYear, const QList<InvoiceRangeKey>& invoices,
                           const ParametrosFact& texts)
{
    return gathered(StandardTitle(), invoices, [&](const InvoiceRangeKey& key) {
        // A new report for each key keeps one invoice's labels and data from carrying over into
        // the next.
        TrptFactStd report(companyYear);
        report.SetTexts(texts.HeaderLeft, texts.HeaderRight, texts.Footer, StandardLead());
        // A failed load returns an empty list, the signal gathered uses to pass over the key.
        if (!report.LoadInvoice(key.source, key.prefix, key.number))
            return report::PageList();
        return report.RenderPages();
    });
}

TfrmPreview* PrintPreprinted(data::Connection* companyYear, TrptFacMva::Model model,
                             const QList<InvoiceRangeKey>& invoices)
{
    return gathered(TrptFacMva::TitleOf(model), invoices, [&](const InvoiceRangeKey& key) {
        const auto report = TrptFacMva::Make(model, companyYear);
        if (!report->LoadInvoice(key.source, key.prefix, key.number))
            return report::PageList();
        return report->Reporte().render();
    });
}

} // namespace zav::InvoiceRangePrint
