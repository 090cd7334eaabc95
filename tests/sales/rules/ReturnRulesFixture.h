#pragma once
// The sales company of SalesRulesFixture.h with customer returns: source
// "DV" of class 12 numbered by year, the returns account 4180 on warehouse
// 01 and group 01, the VAT codes' returns accounts 240811 (01) and 240812
// (02, the VAT of item G), and invoices posted the way the invoice window
// posts them (order 100007, sequence per line).
#include "sales/rules/SalesReturn.h"
#include "sales/rules/SalesRulesFixture.h"

namespace zav::test {

inline QString returnDictionary()
{
    return salesRulesDictionary() + companyTables({"TBLDEVCB", "TBLDEVIT", "TBLDEVAD"});
}

class ReturnCompany : public SalesCompany
{
public:
    using SalesCompany::SalesCompany;

    void addReturnCompany()
    {
        addCompany();
        account("4180", "DEVOLUCIONES EN VENTAS");
        account("240811", "IVA 19 DEVOLUCIONES");
        account("240812", "IVA 5 DEVOLUCIONES");
        update("TBLPARWH", "CTADEVG = '4180', CTADEVE = '4180', CTADEVX = '4180'");
        update("TBLPARIN", "CTADEVG = '4180', CTADEVE = '4180', CTADEVX = '4180'");
        update("TBLPAIVA", "CTADEV = '240811' WHERE CDGOIVA = '01'");
        update("TBLPAIVA", "CTADEV = '240812' WHERE CDGOIVA = '02'");
        update("TBLINVCB", "CDGOIVA = '02', PIVAMIN = 5 WHERE CDGOINV = 'G'");
        add(QStringLiteral("TBLPARFT"), {{"CDGOFTE", "DV"}, {"DESCFTE", "DEVOLUCIONES"}, {"CLASFTE", 12}, {"TIPOCONS", "2"}});
        for (int month = 1; month <= 13; ++month)
            add(QStringLiteral("TBLFTEHI"), {{"CDGOFTE", "DV"}, {"MES", month}});
    }

    // A line of an invoice: item, quantity, price, unit cost, VAT code and
    // percent, the order line's sequence, discount.
    struct InvoiceLine
    {
        QString item;
        double quantity;
        double price;
        double cost;
        QString vatCode = QStringLiteral("01");
        double vat = 19.0;
        QString sequence = QStringLiteral("0");
        double discount = 0.0;
    };
    // A posted invoice of the customer (order 100007, zone 01); its key.
    InvoiceKey invoice(const QList<InvoiceLine>& lines, const QString& customer = QStringLiteral("C2"),
                       const QString& paymentKind = QStringLiteral("02"), const QDate& date = QDate(2024, 3, 10))
    {
        const PostingContext context = marchContext();
        TestInvoice doc(m_company);
        doc.params = invoicingParameters();
        QVariantMap h = header(customer, paymentKind);
        h.insert(QStringLiteral("PEDIPDC"), QStringLiteral("100007"));
        h.insert(QStringLiteral("FECHFAC"), date);
        h.insert(QStringLiteral("ZONAFAC"), QStringLiteral("01"));
        doc.NewDocument(h);
        for (const InvoiceLine& l : lines) {
            QVariantMap v = line(l.item, l.quantity, l.price, l.cost, l.vat, l.vatCode, l.discount);
            v.insert(QStringLiteral("SEQUFAC"), l.sequence);
            const SalesOutcome saved = doc.SaveLine(v, context);
            EXPECT_TRUE(saved) << saved.messages.join('|').toStdString();
        }
        const SalesOutcome posted = doc.PostDocument(SalesPostingSwitches::InventoryInvoice("01", doc.params), context);
        EXPECT_TRUE(posted) << posted.messages.join('|').toStdString();
        return {doc.source(), doc.prefix(), doc.number()};
    }

private:
    void update(const char* table, const char* rest)
    {
        m_company->store()->execute(QStringLiteral("UPDATE ") + m_company->store()->schema(QString::fromLatin1(table))->physical +
                                        QStringLiteral(" SET ") + QString::fromLatin1(rest),
                                    {});
    }
};

} // namespace zav::test
