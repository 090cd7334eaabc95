// The carriers' freight invoices matched against dispatch lines: two
// carriers billing under the same invoice number are kept apart in the sums
// and in the release; a line is accepted with both documents back or with a
// note, and never without an invoice number.
#include "sales_reports/rules/FreightInvoices.h"

#include "frame/core/RuleError.h"
#include "support/LedgerFixture.h"

#include <QSqlRecord>
#include <gtest/gtest.h>

namespace freight_invoices_test {

using namespace zav;
namespace FI = zav::FreightInvoices;

namespace {

// Runs the carrier invoice rules against a temporary store and checks both the sums they return
// and the rows they leave behind. The constructor seeds dispatch lines and invoice headers, each
// test calls the rules through the store's connection, and rows() reads the tables back as one
// string to compare. GoogleTest builds a new fixture for each test, so lines released in one test
// are still billed in the next.
class FreightInvoicesTest : public ::testing::Test
{
protected:
    FreightInvoicesTest()
    {
        // Carrier A's invoice 000077 bills two lines; carrier B bills one line
        // under the same number; one line of A is not matched yet.
        ts.insertRows(QStringLiteral("TBLDESPIT"),
                      {QStringLiteral("DESPACHO"), QStringLiteral("FNTEFAC"), QStringLiteral("PREFFAC"),
                       QStringLiteral("CBTEFAC"), QStringLiteral("CDGOTRA"), QStringLiteral("FACTURA"),
                       QStringLiteral("FLETE"), QStringLiteral("VLRCOBRADO")},
                      {{"100001", "FV", "00", "000010", "A", "000077", 1000.0, 900.0},
                       {"100001", "FV", "00", "000011", "A", "000077", 500.0, 500.0},
                       {"100002", "FV", "00", "000012", "B", "000077", 7000.0, 7000.0},
                       {"100003", "FV", "00", "000013", "A", "", 300.0, 0.0}});
        // Both headers are inserted without VLRFLETE, so a freight found there later was written
        // by the rules.
        ts.insertRows(QStringLiteral("TBLFACTRA"), {QStringLiteral("CDGOTRA"), QStringLiteral("FACTURA")},
                      {{"A", "000077"}, {"B", "000077"}});
    }
    // Joins cells with '|' and records with ';'. The expected strings depend on row order, so each
    // query needs an ORDER BY unless it selects a single row.
    QString rows(const QString& sql)
    {
        QSqlQuery q = ts.store()->execute(sql);
        QStringList out;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i) {
                const QVariant v = q.value(i);
                // QString::number keeps six significant digits, so 7000 reads "7000" but 1000000
                // would read "1e+06"; keep seeded amounts small.
                cells << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble()) : v.toString());
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out.join(QLatin1Char(';'));
    }

    test::TempStore ts{test::companyTables({"TBLDESPIT", "TBLFACTRA"})};
};

} // namespace

TEST_F(FreightInvoicesTest, TwoCarriersUnderOneInvoiceNumberAreKeptApartInSumsAndRelease)
{
    auto& c = ts.connection();
    // Carrier A's two lines give 900 + 500 charged and 1000 + 500 freight; B's 7000 under the same
    // number must stay out.
    const FI::InvoiceSums a = FI::RefreshInvoiceSums(c, QStringLiteral("A"), QStringLiteral("000077"));
    EXPECT_DOUBLE_EQ(a.charged, 1400);
    EXPECT_DOUBLE_EQ(a.freight, 1500);
    const FI::InvoiceSums none = FI::RefreshInvoiceSums(c, QStringLiteral("A"), QStringLiteral("000099"));
    EXPECT_DOUBLE_EQ(none.charged, 0);
    EXPECT_DOUBLE_EQ(none.freight, 0);

    FI::ReleaseCarrierInvoiceLines(c, QStringLiteral("A"), QStringLiteral("000077"));
    EXPECT_EQ(rows(QStringLiteral("SELECT CBTEFAC, COALESCE(FACTURA, ''), VLRCOBRADO FROM TBLDESPIT ORDER BY CBTEFAC")),
              QStringLiteral("000010||0;000011||0;000012|000077|7000;000013||0"));
}

TEST_F(FreightInvoicesTest, ALineIsAcceptedWithBothDocumentsBackOrANote)
{
    const struct
    {
        bool invoice, remission;
        const char* note;
        bool accepted;
    } cases[] = {{true, true, "", true}, {true, false, "", false}, {false, false, "  ", false},
                 {false, true, "Cliente No Recibio", true}};
    // A note of blanks counts as no note, so the third case is refused.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.note);
        EXPECT_EQ(FI::AcceptLineError(k.invoice, k.remission, QString::fromUtf8(k.note)).isEmpty(), k.accepted);
    }
    EXPECT_EQ(FI::NoteReasons().size(), 7);

    auto& c = ts.connection();
    // Both documents are back here, so the empty invoice number is the only reason to refuse.
    FI::LineMatch match{QStringLiteral("100003"), QStringLiteral("FV"), QStringLiteral("00"), QStringLiteral("000013"),
                        QStringLiteral("A"), QString(), 280, QDate(2024, 3, 9), true, true, QString()};
    try {
        FI::MatchLine(c, match);
        // Without this a call that throws nothing would pass unnoticed.
        ADD_FAILURE() << "matched without invoice number";
    } catch (const RuleError& e) {
        EXPECT_EQ(e.text(), FI::kNoInvoiceNumberMessage);
    }
    // With the number filled in, the missing remission alone must cause the next refusal.
    match.invoice = QStringLiteral("000077");
    match.remissionBack = false;
    try {
        FI::MatchLine(c, match);
        ADD_FAILURE() << "matched without remission nor note";
    } catch (const RuleError& e) {
        EXPECT_EQ(e.text(), FI::kNoDeliveryMessage);
    }
    match.note = QStringLiteral("No dejo Factura");
    // The newly matched line joins A's earlier two: 900 + 500 + 280 charged, 1000 + 500 + 300
    // freight.
    const FI::InvoiceSums sums = FI::MatchLine(c, match);
    EXPECT_DOUBLE_EQ(sums.charged, 1680);
    EXPECT_DOUBLE_EQ(sums.freight, 1800);
    EXPECT_EQ(rows(QStringLiteral("SELECT FACTURA, VLRCOBRADO, NOTA FROM TBLDESPIT WHERE CBTEFAC = '000013'")),
              QStringLiteral("000077|280|No dejo Factura"));
    // Matching also stores the summed freight in A's header; B's, under the same number, stays
    // unset and reads 0 through COALESCE.
    EXPECT_EQ(rows(QStringLiteral("SELECT CDGOTRA, COALESCE(VLRFLETE, 0) FROM TBLFACTRA ORDER BY CDGOTRA")),
              QStringLiteral("A|1800;B|0"));
}

} // namespace freight_invoices_test
