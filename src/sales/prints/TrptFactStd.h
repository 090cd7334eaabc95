#pragma once
// The standard invoice print, "FACTURAS A CLIENTES": one invoice on plain
// paper with the header texts of the invoicing parameters, the buyer and
// ship-to blocks, the order, dispatch, representative and zone data, the
// lines, the additional concepts, the totals, the payment and dispatch
// conditions, the observations and the total in words; the text twin prints
// the same blocks on a character grid. A foreign-currency invoice shows its
// prices and totals in the foreign currency.
//
// PrintMode: 0 previews, 1 prints the paper directly, 3 prints the text twin
// directly; Copies of each.
#include "sales/prints/DocumentPrint.h"

#include <QStringList>
#include <memory>

namespace zav::data {
class Connection;
}

namespace zav::report {
class MemoryDataSource;
class PageList;
}

namespace zav::InvoicePrint {
struct Invoice;
}

namespace zav {

struct ParametrosFact;

class TrptFactStd : public DocumentPrint
{
    Q_OBJECT
public:
    explicit TrptFactStd(data::Connection* companyYear, QObject* owner = nullptr);
    ~TrptFactStd() override;

    static QString Title() { return QStringLiteral("FACTURAS A CLIENTES"); }

    // The header and footer texts of the invoicing parameters and the text
    // above the lines; before LoadInvoice.
    void SetTexts(const QStringList& headerLeft, const QStringList& headerRight, const QStringList& footer,
                  const QString& lead);
    // Reads the invoice and lays it out; false when it is not stored.
    bool LoadInvoice(const QString& source, const QString& prefix, const QString& number);

    int PrintMode = 0;
    int Copies = 1;

    // By PrintMode: the preview (returned), or the paper or the text twin
    // printed at once (nullptr).
    TfrmPreview* ReportePreview() override;

    // The invoice printed the way the mode says; nullptr unless a preview
    // was made. A missing invoice or a failure is told here.
    static TfrmPreview* Print(const QString& source, const QString& prefix, const QString& number,
                              const ParametrosFact& texts, const QString& lead, int printMode = 0, int copies = 1);

    report::MemoryDataSource& Lines() { return *m_lines; }

    // The invoice's pages as the preview would make them, without a preview
    // (a range of invoices gathers them in one preview).
    report::PageList RenderPages();

private:
    // The invoice on paper and on its twin.
    void lay(const InvoicePrint::Invoice& invoice);
    TfrmPreview* printAtOnce(bool text);

    data::Connection* m_companyYear = nullptr;
    QStringList m_headerLeft;
    QStringList m_headerRight;
    QStringList m_footer;
    QString m_lead;
    std::unique_ptr<report::MemoryDataSource> m_lines;
    std::unique_ptr<report::MemoryDataSource> m_itemsFooter;
    std::unique_ptr<report::MemoryDataSource> m_concepts;
};

} // namespace zav
