// The documents the lawyer and description register lists: those with a
// balance on the column of the session's period start.
#include "partners/rules/DocumentMarks.h"

#include "platform/data/Table.h"
#include "support/LedgerFixture.h"
#include "support/TempStore.h"

#include <gtest/gtest.h>

namespace zav::document_marks_test {
namespace {

using namespace DocumentMarks;

// The column is named one month ahead of the period start: May reads SAN06 and November SAN12.
// December has no following month, so it reads SALDO.
TEST(DocumentMarksTest, OpenDocumentsAreThoseWithABalanceAfterThePeriodStartMonth)
{
    test::TempStore ts{test::companyTables({"TBLCLIFC"})};
    // Each document has its balance in different columns, so a wrong column lists a wrong number.
    // 000003 stands at -3 in SAN06, so a filter for balances above zero would lose it, and its 9
    // in CLOSE must not bring it in on 31 December. 000004 is zero throughout and is never listed.
    ts.insertRows(QStringLiteral("TBLCLIFC"),
                  {QStringLiteral("CDGOCLI"), QStringLiteral("NUDOMFC"), QStringLiteral("SAN06"),
                   QStringLiteral("SAN12"), QStringLiteral("SALDO"), QStringLiteral("CLOSE")},
                  {{"C1", "000001", 100.0, 0.0, 0.0, 0.0},
                   {"C1", "000002", 0.0, 5.0, 7.0, 0.0},
                   {"C1", "000003", -3.0, 0.0, 0.0, 9.0},
                   {"C1", "000004", 0.0, 0.0, 0.0, 0.0}});
    const struct
    {
        QDate periodStart;
        const char* column;
        QStringList listed;
    } cases[] = {
        {QDate(2024, 5, 1), "SAN06", {QStringLiteral("000001"), QStringLiteral("000003")}},
        {QDate(2024, 11, 1), "SAN12", {QStringLiteral("000002")}},
        {QDate(2024, 12, 1), "SALDO", {QStringLiteral("000002")}},
        // The closing period starts on 31 December.
        {QDate(2024, 12, 31), "SALDO", {QStringLiteral("000002")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.periodStart.toString(Qt::ISODate).toStdString());
        const QString column = BalanceColumn(c.periodStart);
        EXPECT_EQ(column, QLatin1String(c.column));
        std::unique_ptr<data::Table> documents = ts.openTable(QStringLiteral("TBLCLIFC"), QStringLiteral("CLIDOC"));
        // openTable hands the table over already open, so it is closed while the filter is set,
        // and the rows are then read under it.
        documents->close();
        documents->setFilter(OpenBalanceFilter(column));
        documents->setFiltered(true);
        documents->open();
        EXPECT_EQ(test::columnValues(*documents, QStringLiteral("NUDOMFC")), c.listed);
    }
}

} // namespace
} // namespace zav::document_marks_test
