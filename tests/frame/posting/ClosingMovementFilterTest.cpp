// The closing movements the ledger reports keep apart: the year-end closing
// voucher (source "55") and the closing vouchers (source "CC", prefix "13").
// In the months the reports' filter leaves them out, in the closing period
// it keeps only them, on the lines and on the headers, on both engines; a
// blank prefix or a "CC" voucher of another prefix is an ordinary one.
#include "frame/posting/VoucherPosting.h"

#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "support/LedgerFixture.h"
#include "support/StoreEngineTest.h"
#include "support/TempStore.h"

#include <gtest/gtest.h>

namespace closing_movement_filter_test {

using namespace zav;

namespace {

// Source, prefix, number of each voucher; its line carries the same.
const struct
{
    const char* source;
    const char* prefix;
    const char* number;
    bool closing;
} kVouchers[] = {
    {"NC", "03", "000001", false}, {"CC", "13", "000002", true},  {"CC", "12", "000003", false},
    {"55", "00", "000004", true},  {"55", "13", "000005", true},  {"CC", "", "000006", false},
    {"", "13", "000007", false},   {"13", "CC", "000008", false},
};

class ClosingMovementRule : public test::StoreEngineTest
{
protected:
    void SetUp() override
    {
        StoreEngineTest::SetUp();
        if (IsSkipped())
            return;
        store = std::make_unique<test::TempStore>(engine(), test::companyTables({"TBLKONTR", "TBLKONDC"}));
        QList<QVariantList> lines, headers;
        for (const auto& v : kVouchers) {
            lines << QVariantList{v.source, v.prefix, v.number, "1105"};
            headers << QVariantList{v.source, v.prefix, v.number};
        }
        store->insertRows(QStringLiteral("TBLKONTR"), {"FNTEMVK", "PREFMVK", "CBTEMVK", "CDGOCTA"}, lines);
        store->insertRows(QStringLiteral("TBLKONDC"), {"FNTEDCT", "PREFDCT", "CBTEDCT"}, headers);
    }
    void TearDown() override
    {
        store.reset();
        StoreEngineTest::TearDown();
    }

    // The numbers the filter keeps on the table, in order.
    QString kept(const char* table, const char* numberField, VoucherRows rows, bool closingPeriod)
    {
        auto t = store->openTable(QString::fromLatin1(table));
        const BoundFilter f = zav::ClosingMovementFilter(rows, closingPeriod);
        t->setFilter(f.expression, f.params);
        t->setFiltered(true);
        QStringList numbers;
        for (t->first(); !t->eof(); t->next())
            numbers << t->fieldByName(QString::fromLatin1(numberField))->asString();
        numbers.sort();
        return numbers.join(u' ');
    }

    std::unique_ptr<test::TempStore> store;
};

} // namespace

TEST_P(ClosingMovementRule, MonthsLeaveClosingMovementsOutAndTheClosingPeriodKeepsOnlyThem)
{
    QStringList closing, ordinary;
    for (const auto& v : kVouchers) {
        (v.closing ? closing : ordinary) << QString::fromLatin1(v.number);
        EXPECT_EQ(IsClosingMovement(QString::fromLatin1(v.source), QString::fromLatin1(v.prefix)), v.closing)
            << v.number;
    }
    for (const auto& [table, number, rows] : {std::tuple{"TBLKONTR", "CBTEMVK", VoucherRows::Lines},
                                              std::tuple{"TBLKONDC", "CBTEDCT", VoucherRows::Headers}}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(kept(table, number, rows, false), ordinary.join(u' '));
        EXPECT_EQ(kept(table, number, rows, true), closing.join(u' '));
    }
    // The rule joins another filter with its own values.
    const BoundFilter march = BoundFilter{QStringLiteral("CDGOCTA = :account"), {{"account", "1105"}}}.joined(
        zav::ClosingMovementFilter(VoucherRows::Lines, false));
    EXPECT_EQ(march.params.size(), 4);
    auto lines = store->openTable(QStringLiteral("TBLKONTR"));
    lines->setFilter(march.expression, march.params);
    lines->setFiltered(true);
    EXPECT_EQ(lines->recordCount(), ordinary.size());
}

ZAV_INSTANTIATE_ENGINE_SUITE(ClosingMovementRule);

} // namespace closing_movement_filter_test
