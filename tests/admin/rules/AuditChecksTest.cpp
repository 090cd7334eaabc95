// The checks beside the general audit on small company-year tables, on both
// engines: customer balances against third parties and documents (the
// documents of another account no part of it), stock rows repeated in
// tables made without their unique tags, and the invoice vouchers' findings
// under each option.
#include "admin/rules/AuditChecks.h"

#include "platform/data/Connection.h"
#include "support/LedgerFixture.h"
#include "support/LocaleFixture.h"
#include "support/QStringPrinter.h"
#include "support/StoreEngineTest.h"
#include "support/TempStore.h"

#include <gtest/gtest.h>
#include <memory>

namespace audit_checks_test {

using namespace zav;
using test::companyTables;
using test::TempStore;

class AuditChecks : public test::StoreEngineTest
{
protected:
    std::unique_ptr<TempStore> make(const QString& tables)
    {
        QString why;
        if (!TempStore::engineAvailable(engine(), &why))
            return nullptr;
        return std::make_unique<TempStore>(engine(), tables);
    }
    test::LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
};

std::string rows(const QList<CustomerBalanceRow>& list)
{
    QStringList out;
    for (const CustomerBalanceRow& r : list)
        out << QStringLiteral("%1 %2 %3/%4/%5 %6")
                   .arg(r.customer, r.nit)
                   .arg(r.customerBalance)
                   .arg(r.thirdPartyBalance)
                   .arg(r.documentsBalance)
                   .arg(r.state.isEmpty() ? QStringLiteral("-") : r.state);
    return out.join(QStringLiteral(" | ")).toStdString();
}

TEST_P(AuditChecks, CustomerBalancesByCustomerAndByTaxIdOnTheChosenAccount)
{
    auto ts = make(companyTables({"TBLCLICB", "TBLCLIHI", "TBLKONTH", "TBLCLIFC"}));
    if (!ts)
        GTEST_SKIP();
    const QString account = QStringLiteral("130505");
    const QString other = QStringLiteral("130510");
    ts->insertRows("TBLCLICB", {"CDGOCLI", "NOMBCLI", "NUIDMCL"},
                   {{"C1", "UNO", "N1"}, {"C2", "DOS", "N2"}, {"C3", "TRES", "N3"}, {"C4", "CUATRO", "N1"}});
    // The opening of the fiscal year's first month (March) is compared; the
    // January columns hold nonsense to show they are not read.
    ts->insertRows("TBLCLIHI", {"CDGOCTA", "CDGOCLI", "SAN01", "SAN03"},
                   {{account, "C1", 9.0, 100.0},
                    {account, "C2", 9.0, 200.0},
                    {account, "C3", 9.0, 300.0},
                    {account, "C4", 9.0, 50.0},
                    {other, "C3", 9.0, 50.0}});
    ts->insertRows("TBLKONTH", {"CDGOCTA", "NITBCTA", "SAN03"},
                   {{account, "N1", 100.0}, {account, "N2", 200.0}, {account, "N3", 300.0}, {other, "N3", 50.0}});
    // C2's documents fall short; C3 has a document on the other account,
    // which is that account's business.
    ts->insertRows("TBLCLIFC", {"CDGOCLI", "TIDOMFC", "NUDOMFC", "CODKMFC", "SAN03"},
                   {{"C1", "FV", "000001", account, 100.0},
                    {"C2", "FV", "000002", account, 150.0},
                    {"C3", "FV", "000003", account, 300.0},
                    {"C3", "FV", "000004", other, 50.0},
                    {"C4", "FV", "000005", account, 50.0}});
    const CustomerBalanceCheck check = CheckCustomerBalances(ts->connection(), account, 3);
    EXPECT_EQ(rows(check.byCustomer), "C1 N1 100/100/100 - | C2 N2 200/200/150 ER | C3 N3 300/300/300 - | "
                                      "C4 N1 50/100/50 ER");
    // Two customers of one tax id add up against their one third party.
    EXPECT_EQ(rows(check.byNit), "C4 N1 150/100/150 T | C2 N2 200/200/150 F | C3 N3 300/300/300 -");
    // Another account reads its own rows only; a run starts from nothing.
    const CustomerBalanceCheck second = CheckCustomerBalances(ts->connection(), other, 3);
    EXPECT_EQ(rows(second.byCustomer), "C3 N3 50/50/50 -");
}

TEST_P(AuditChecks, EveryCopyOfARepeatedStockRowIsListed)
{
    // Tables made without their unique tags, as an older or damaged year
    // may have them.
    QString tables = companyTables({"TBLINVHI", "TBLINVHB"});
    tables.replace(QStringLiteral(" unique:"), QStringLiteral(":"));
    auto ts = make(tables);
    if (!ts)
        GTEST_SKIP();
    ts->insertRows("TBLINVHI", {"CDGOCTA", "CDGOINV", "SALDOU", "SALDOV"},
                   {{"143505", "I1", 1.0, 10.0},
                    {"143505", "I2", 2.0, 20.0},
                    {"143505", "I1", 3.0, 30.0},
                    {"143510", "I1", 4.0, 40.0}});
    ts->insertRows(
        "TBLINVHB", {"CDGOINV", "BDGAMIN", "SALDOU", "SALDOV"},
        {{"I1", "01", 5.0, 50.0}, {"I1", "02", 6.0, 60.0}, {"I1", "01", 7.0, 70.0}, {"I1", "01", 8.0, 80.0}});
    QStringList out;
    for (const RepeatedStockRow& r : FindRepeatedStockRows(ts->connection()))
        out << QStringLiteral("%1 %2 %3 %4/%5").arg(r.item, r.description, r.table).arg(r.units).arg(r.value);
    EXPECT_EQ(out.join(QStringLiteral(" | ")),
              "I1 repetido en la cuenta143505 TBLINVHI 1/10 | I1 repetido en la cuenta143505 TBLINVHI 3/30 | "
              "I1 repetido en la bodega 01 TBLINVHB 5/50 | I1 repetido en la bodega 01 TBLINVHB 7/70 | "
              "I1 repetido en la bodega 01 TBLINVHB 8/80");
}

TEST_P(AuditChecks, InvoiceVoucherFindingsUnderEachOption)
{
    auto ts = make(companyTables({"TBLKONTR", "TBLKONCB", "TBLKONDC", "TBLFACCB", "TBLFACIT"}));
    if (!ts)
        GTEST_SKIP();
    ts->insertRows("TBLKONCB", {"CDGOCTA", "NOMBCTA", "TIPOCTA", "IFSECTA"},
                   {{"130505", "CLIENTES", "D", "1"},
                    {"130510", "CLIENTES EXTERIOR", "D", "1"},
                    {"13", "DEUDORES", "G", "1"},
                    {"413505", "VENTAS", "D", "0"}});
    const QDate d1(2024, 3, 5), d2(2024, 3, 6);
    struct Line
    {
        const char* number;
        const char* account;
        double debit, credit;
        QDate recorded, date;
        const char* user;
        const char* origin = "46";
    };
    const Line lines[] = {
        // 1: sound.
        {"000001", "130505", 116, 0, d1, d1, "ANA"},
        {"000001", "413505", 0, 116, d1, d1, "ANA"},
        // 2: three receivables lines, one of them on a summary account that
        // is no detail account: told once.
        {"000002", "130505", 50, 0, d1, d1, "ANA"},
        {"000002", "130510", 50, 0, d1, d1, "ANA"},
        {"000002", "130505", 16, 0, d1, d1, "ANA"},
        {"000002", "13", 0, 0, d1, d1, "ANA"},
        {"000002", "413505", 0, 116, d1, d1, "ANA"},
        // 3: another recording date on one line, another invoice date on two.
        {"000003", "130505", 116, 0, d1, d1, "ANA"},
        {"000003", "413505", 0, 100, d2, d2, "ANA"},
        {"000003", "413505", 0, 16, d1, d2, "ANA"},
        // 4: two lines of another user.
        {"000004", "130505", 116, 0, d1, d1, "ANA"},
        {"000004", "413505", 0, 100, d1, d1, "LUIS"},
        {"000004", "413505", 0, 16, d1, d1, "LUIS"},
        // 5: no header (no totals compared); 6: no invoice nor items.
        {"000005", "130505", 116, 0, d1, d1, "ANA"},
        {"000006", "130505", 116, 0, d1, d1, "ANA"},
        // 7: header totals within 1; 8: beyond 1 on both sides.
        {"000007", "130505", 116, 0, d1, d1, "ANA"},
        {"000008", "130505", 116, 0, d1, d1, "ANA"},
        // Lines of another origin are no invoice's.
        {"000009", "130505", 116, 0, d1, d1, "ANA", "09"},
        {"000009", "130510", 116, 0, d1, d2, "LUIS", "09"},
    };
    QList<QVariantList> rows;
    for (const Line& l : lines)
        rows << QVariantList{"FV", "01", l.number, l.account, l.debit, l.credit, l.recorded, l.date, l.user, l.origin};
    ts->insertRows(
        "TBLKONTR",
        {"FNTEMVK", "PREFMVK", "CBTEMVK", "CDGOCTA", "VRDBMVK", "VRCRMVK", "FCORMVK", "FECHMVK", "USERMVK", "ORITMVK"},
        rows);
    QList<QVariantList> headers;
    for (const auto& [number, debit, credit] :
         {std::tuple{"000001", 116.0, 116.0}, std::tuple{"000002", 116.0, 116.0}, std::tuple{"000003", 116.0, 116.0},
          std::tuple{"000004", 116.0, 116.0}, std::tuple{"000006", 116.0, 0.0}, std::tuple{"000007", 117.0, 1.0},
          std::tuple{"000008", 117.5, 1.5}})
        headers << QVariantList{"FV", "01", number, d1, debit, credit};
    ts->insertRows("TBLKONDC", {"FNTEDCT", "PREFDCT", "CBTEDCT", "FECHDCT", "SUDBDCT", "SUCRDCT"}, headers);
    QList<QVariantList> invoices, items;
    for (const char* number : {"000001", "000002", "000003", "000004", "000005", "000007", "000008"}) {
        invoices << QVariantList{"FV", "01", number};
        items << QVariantList{"FV", "01", number, "I1"} << QVariantList{"FV", "01", number, "I2"};
    }
    ts->insertRows("TBLFACCB", {"FNTEFAC", "PREFFAC", "CBTEFAC"}, invoices);
    ts->insertRows("TBLFACIT", {"FNTEFAC", "PREFFAC", "CBTEFAC", "CDGOINV"}, items);

    // In the order of their texts.
    const QString totals = "000002 Aparece relacionada mas de una cuenta de cartera | "
                           "000008 El valor Crédito diferente en las transacciones con el encabezado | "
                           "000008 El valor Débito diferente en las transacciones con el encabezado";
    const QString missing = "000006 La transacciones no tiene encabezado factura | "
                            "000006 La transacciones no tiene items factura | "
                            "000005 Las transacciones no tiene encabezado contable";
    const QString common = totals + " | " + missing;
    const struct
    {
        InvoiceAuditCheck check;
        QString expected;
    } cases[] = {
        {InvoiceAuditCheck::None, common},
        {InvoiceAuditCheck::Dates, totals +
                                       " | 000003 La fecha de grabación es incorrecta 05/03/2024 <> 06/03/2024"
                                       " | 000003 La fecha de la factura es incorrecta 05/03/2024 <> 06/03/2024 | " +
                                       missing},
        {InvoiceAuditCheck::User, common + " | 000004 usuario de creación diferentes ANA <> LUIS"
                                           " | 000004 usuario de creación diferentes ANA <> LUIS"},
    };
    for (const auto& c : cases) {
        const InvoiceAudit audit = AuditInvoiceVouchers(ts->connection(), c.check);
        QStringList out;
        for (const InvoiceFinding& f : audit.findings) {
            EXPECT_EQ(f.date, d1) << f.number.toStdString();
            out << f.number + QLatin1Char(' ') + f.description;
        }
        EXPECT_EQ(out.join(QStringLiteral(" | ")), c.expected) << int(c.check);
        EXPECT_EQ(audit.linesRead, 17);
    }
}

ZAV_INSTANTIATE_ENGINE_SUITE(AuditChecks);

} // namespace audit_checks_test
