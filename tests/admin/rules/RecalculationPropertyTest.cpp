// The balance recalculation against live posting, on both engines: a seeded
// random year of documents of every kind posted through the rules objects
// the windows and batches use (saves, deletes, annulments, returns, over
// several months), every history, open-document, order and counter table
// kept as the live posting left it; then the whole-year recalculation and
// each month's alone must leave every cell as it was, a second run must
// change nothing, and a run after a few cells were damaged by hand must put
// them right. ZAV_RECALC_SEEDS gives more seeds for a longer run.
#include "admin/rules/EveryDocumentYear.h"

#include "admin/rules/BalanceRecalculation.h"

#include <gtest/gtest.h>

namespace recalculation_property_test {

using namespace zav;
using namespace zav::test::every_document_year;

class RecalculationProperty : public EveryDocumentYear
{
protected:
    RecalculationOutcome recalculate(int choice)
    {
        RecalculationRun run;
        run.year = &ts->connection();
        run.userName = QStringLiteral("ANA");
        run.workFolder = ts->store()->folder();
        run.sessionYear = kYear;
        run.firstMonth = 1;
        run.choice = choice;
        run.valueDecimals = 2;
        run.quantityDecimals = 2;
        run.sessionPeriodStart = QDate(kYear, 3, 1);
        return RunBalanceRecalculation(run);
    }

    // Runs the choice and compares every cell with the live year; false
    // when something differs (each difference reported).
    bool runAndCompare(int choice, const Snapshot& live, const std::string& what)
    {
        const RecalculationOutcome outcome = recalculate(choice);
        EXPECT_TRUE(outcome.done) << what << ": " << outcome.message.toStdString();
        EXPECT_TRUE(outcome.messages.isEmpty()) << what << ": " << outcome.messages.join('|').toStdString();
        return expectSame(live, snapshot(), what);
    }
};

TEST_P(RecalculationProperty, EveryRunGivesTheLiveFiguresBackAndOneRunMendsDamage)
{
    for (unsigned seed : seeds()) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        fresh();
        postYear(seed);
        const Snapshot live = snapshot();
        if (!runAndCompare(kRecalcWholeYear, live, "año completo"))
            continue;
        bool same = true;
        for (int period = 1; period <= kClosingMonth && same; ++period)
            same = runAndCompare(period, live, "periodo " + std::to_string(period));
        if (!same)
            continue;
        // Nothing is left to change.
        if (!runAndCompare(kRecalcWholeYear, live, "segundo año completo"))
            continue;
        // Damage as a past run left it, and by hand; one run puts it right.
        damage(seed);
        EXPECT_FALSE(sameSnapshots(live, snapshot())) << "the damage changed nothing";
        runAndCompare(kRecalcWholeYear, live, "año completo tras el daño");
    }
}

ZAV_INSTANTIATE_ENGINE_SUITE(RecalculationProperty);

} // namespace recalculation_property_test
