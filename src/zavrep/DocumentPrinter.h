#pragma once
// Printing of one document (or a range) of the company-year: its header row
// and its lines read from the session's tables, laid out with a stored format
// or the library's standard layout, and sent to the printer. Where prints go
// to a spool folder (ZAVRINO_SPOOL_DIR) they become PDF files there.
#include "zavrep/FormatLayout.h"

#include <QList>
#include <QStringList>
#include <QVariantMap>

namespace zav::report {
class PageList;
}

namespace zavrep {

class DocumentPrinter
{
public:
    struct Document
    {
        QString title;
        QVariantMap header;
        QList<QVariantMap> lines;
    };

    // The vouchers of a source from number first to number last (TBLKONDC
    // with their TBLKONTR lines). Throws std::runtime_error with a Spanish
    // reason when the tables are not there or nothing is found.
    static QList<Document> vouchers(const QString& workPath, const QString& title, const QString& source,
                                    const QString& prefix, const QString& first, const QString& last);
    // The title of a source's accounting vouchers: the source's name in
    // TBLPARFT, "COMPROBANTE DE CONTABILIDAD" when it has none.
    static QString voucherTitle(const QString& workPath, const QString& source);
    // The drawn cheques of a bank numbered first to last (TBLKONCG), each
    // with its value in words (LETRAS). Numbers compare as numbers, so
    // "0001234" finds cheque 1234.
    static QList<Document> cheques(const QString& workPath, const QString& bank, const QString& first,
                                   const QString& last);
    // The cheques of that bank a voucher draws; empty when it draws none.
    static QList<Document> voucherCheques(const QString& workPath, const QString& source, const QString& prefix,
                                          const QString& number, const QString& bank);
    // A purchase order (TBLOCPCB with its TBLOCPIT lines) with its
    // supplier's name and identification, each line's value less its
    // discount, the order's total, and its currency named as the year names
    // it (ZavEjerc of the installation; the code itself when the year is not
    // there). Throws std::runtime_error when the order is not found.
    static Document purchaseOrder(const QString& workPath, const QString& installPath, const QString& company,
                                  const QString& year, const QString& order, const QString& currency);
    // A sales invoice (TBLFACCB with its TBLFACIT lines) with its customer's
    // name and identification, each line's value, the invoice's net and
    // total; grouped: one line per item, its quantities and values summed.
    // Throws std::runtime_error when the invoice is not found.
    static Document invoice(const QString& workPath, const QString& source, const QString& prefix,
                            const QString& number, bool grouped);
    // The invoices of a source numbered first to last, of every prefix, in
    // key order, each as invoice() reads it. Numbers compare as the stored
    // texts. Throws std::runtime_error when the range holds none.
    static QList<Document> invoices(const QString& workPath, const QString& source, const QString& first,
                                    const QString& last);
    // A remission (TBLREMCB with its TBLREMIT lines) with its customer's
    // name and identification, its net, total and weight. Throws
    // std::runtime_error when the remission is not found.
    static Document remission(const QString& workPath, const QString& source, const QString& prefix,
                              const QString& number);
    // A customer order (TBLPDCCB with its TBLPDCIT lines) with its
    // customer's name and identification, each line's value (gross less
    // discount plus VAT) and the order's total. Throws std::runtime_error
    // when the order is not found.
    static Document customerOrder(const QString& workPath, const QString& number);
    // A transport guide (TBLGUIACB) with its carrier's name and its
    // dispatches (TBLDESPCB by GUIA) as lines. Throws std::runtime_error when
    // the guide is not found.
    static Document guide(const QString& workPath, const QString& number);
    // The guides stamped on a carrier's invoices from key first to key last
    // (source, prefix and number, compared column by column): one document
    // per invoice that carries a guide, with its customer and consignee.
    // Throws std::runtime_error when the range holds none.
    static QList<Document> invoiceGuides(const QString& workPath, const QString& carrier, const QString& first,
                                         const QString& last);
    // A cheque's value in capital words with its cents.
    static QString amountInWords(double value);

    // The library's "Estandar" layout of a document kind.
    static FormatLayout standardVoucher(const QString& companyName);
    static FormatLayout standardCheque();
    static FormatLayout standardPurchaseOrder(const QString& companyName);
    static FormatLayout standardInvoice(const QString& companyName);
    static FormatLayout standardRemission(const QString& companyName);
    static FormatLayout standardCustomerOrder(const QString& companyName);
    static FormatLayout standardGuide(const QString& companyName);

    // moneyFormat: the company's format for the amounts (empty: plain
    // numbers with two decimals).
    static zav::report::PageList pages(const QList<Document>& documents, const FormatLayout& layout,
                                       const QString& moneyFormat = {});
    // False with the reason when the print could not be made.
    static bool print(const zav::report::PageList& pages, QString* error);
    // Prints go to the spool folder as PDF files, with no one asked.
    static bool spools();
};

} // namespace zavrep
