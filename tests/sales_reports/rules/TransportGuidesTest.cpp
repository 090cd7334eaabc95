// The transport guides' rules on the real layouts: a carrier's one open
// guide, guide numbers taken and only the last given back, the closing
// totals and freight factor, a freight lowered (never raised, never without
// a reason), a deleted guide freeing its dispatches, a renumbered guide
// taking them along, and a range of a carrier's invoices numbered in key
// order.
#include "sales_reports/rules/TransportGuides.h"

#include "frame/core/RuleError.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "support/LedgerFixture.h"

#include <QSqlRecord>
#include <gtest/gtest.h>

namespace transport_guides_test {

using namespace zav;
namespace TG = zav::TransportGuides;

namespace {

class TransportGuidesTest : public ::testing::Test
{
protected:
    // Runs a query and returns its result as one string, cells split by "|" and rows by ";", so
    // stored state is checked in one comparison. A query over several rows needs an ORDER BY for
    // the text to be stable.
    QString rows(const QString& sql)
    {
        QSqlQuery q = ts.store()->execute(sql);
        QStringList out;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i) {
                const QVariant v = q.value(i);
                // Doubles are written without trailing zeros, 12000.0 as "12000". The default
                // format keeps six significant digits, so an amount of a million or more would
                // turn into exponent form and not match a plain number.
                cells << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble()) : v.toString());
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out.join(QLatin1Char(';'));
    }
    // Two dispatches on guide 100007 and one on 100008, whose large figures would show up at once
    // if they leaked into the other guide. Tests call it themselves, since not all of them need
    // dispatches.
    void dispatches()
    {
        ts.insertRows(QStringLiteral("TBLDESPCB"),
                      {QStringLiteral("DESPACHO"), QStringLiteral("GUIA"), QStringLiteral("BULTOS"), QStringLiteral("PESO"),
                       QStringLiteral("FLETE")},
                      {{"100001", "100007", 3.0, 40.0, 12000.0},
                       {"100002", "100007", 2.5, 10.0, 5000.0},
                       {"100003", "100008", 9.0, 90.0, 99000.0}});
        // The invoice lines' freights add up to their dispatch's header, 8000 + 4000 = 12000 for
        // 100001, the balance that lowering a freight has to keep.
        ts.insertRows(QStringLiteral("TBLDESPIT"),
                      {QStringLiteral("DESPACHO"), QStringLiteral("FNTEFAC"), QStringLiteral("PREFFAC"),
                       QStringLiteral("CBTEFAC"), QStringLiteral("VLRFACTUR"), QStringLiteral("FLETE")},
                      {{"100001", "FV", "00", "000010", 200000.0, 8000.0},
                       {"100001", "FV", "00", "000011", 100000.0, 4000.0},
                       {"100002", "FV", "00", "000012", 40000.0, 5000.0},
                       {"100003", "FV", "00", "000013", 1000000.0, 99000.0}});
    }

    // A store of its own for each test, holding just these tables, empty until a test inserts
    // rows.
    test::TempStore ts{test::companyTables({"TBLGUIACB", "TBLGUIAIT", "TBLDESPCB", "TBLDESPIT", "TBLFTEHI", "TBLFACCB"})};
};

} // namespace

TEST_F(TransportGuidesTest, ACarrierHasOneOpenGuideAndAnEditedGuideDoesNotCountItself)
{
    ts.insertRows(QStringLiteral("TBLGUIACB"), {QStringLiteral("CBTEGUIA"), QStringLiteral("TRANSP"), QStringLiteral("CERRADO")},
                  {{"100001", "800111222", "S"}, {"100002", "800111222", "N"}, {"100003", "800555666", "S"}});
    auto& c = ts.connection();
    // Only the row with CERRADO at N counts: the carrier has two guides and one is open.
    EXPECT_EQ(TG::OpenGuideCount(c, QStringLiteral("800111222")), 1);
    EXPECT_EQ(TG::OpenGuideCount(c, QStringLiteral("800555666")), 0) << "closed guides do not count";
    // Caught by hand instead of with EXPECT_THROW, because the message is checked as well as the
    // refusal.
    try {
        TG::CheckOneOpenGuide(c, QStringLiteral("800111222"));
        ADD_FAILURE() << "a second open guide was let through";
    } catch (const RuleError& e) {
        EXPECT_EQ(e.text(), TG::kOpenGuideMessage);
    }
    // The third argument names a guide to leave out of the count. Without it, saving a carrier's
    // open guide again would be refused because of itself.
    EXPECT_NO_THROW(TG::CheckOneOpenGuide(c, QStringLiteral("800111222"), QStringLiteral("100002")))
        << "the open guide being edited is its own";
    EXPECT_NO_THROW(TG::CheckOneOpenGuide(c, QStringLiteral("800555666")));
}

TEST_F(TransportGuidesTest, GuideNumbersComeFromTheYearlyCounterAndOnlyTheLastGoesBack)
{
    auto& c = ts.connection();
    // Opened while the table is still empty, so the first attempt meets a missing counter.
    auto counters = ts.openTable(QStringLiteral("TBLFTEHI"));
    // A missing counter row is refused; numbering does not start from one by itself.
    try {
        TG::TakeGuideNumber(*counters, 1);
        ADD_FAILURE() << "numbered without a counter row";
    } catch (const RuleError& e) {
        EXPECT_EQ(e.text(), QString::fromUtf8("No Existe histórico de consecutivo para Generar la Orden de Compra"));
    }
    ts.insertRows(QStringLiteral("TBLFTEHI"), {QStringLiteral("CDGOFTE"), QStringLiteral("MES"), QStringLiteral("ULTFTE1")},
                  {{"99", 13, 6.0}});
    // The row went in through the store and not through this open table, so the table is read
    // again before it is used.
    counters->refresh();
    QString first, second;
    // Each number is taken in a unit of work of its own, so the second call starts from what the
    // first one saved.
    data::UnitOfWork::run(*c.store(), [&] { first = TG::TakeGuideNumber(*counters, 1); });
    data::UnitOfWork::run(*c.store(), [&] { second = TG::TakeGuideNumber(*counters, 1); });
    // The counter stood at 6, so the two numbers end in 7 and 8.
    EXPECT_EQ(first, QStringLiteral("100007"));
    EXPECT_EQ(second, QStringLiteral("100008"));
    // The earlier guide is not the last: its number stays issued.
    data::UnitOfWork::run(*c.store(), [&] { TG::ReleaseGuideNumber(*counters, first); });
    EXPECT_EQ(rows(QStringLiteral("SELECT ULTFTE1 FROM TBLFTEHI")), QStringLiteral("8"));
    // 100008 matches the counter's 8, so it goes back to 7 and that number can be issued again.
    // Giving back 100007 above could not do this without 100008 being issued twice.
    data::UnitOfWork::run(*c.store(), [&] { TG::ReleaseGuideNumber(*counters, second); });
    EXPECT_EQ(rows(QStringLiteral("SELECT ULTFTE1 FROM TBLFTEHI")), QStringLiteral("7"));
    // An empty number must leave the counter as it is.
    data::UnitOfWork::run(*c.store(), [&] { TG::ReleaseGuideNumber(*counters, QString()); });
    EXPECT_EQ(rows(QStringLiteral("SELECT ULTFTE1 FROM TBLFTEHI")), QStringLiteral("7")) << "a guide without number";
}

TEST_F(TransportGuidesTest, ClosingTotalsAndFreightFactorSumTheGuidesDispatches)
{
    dispatches();
    auto& c = ts.connection();
    const TG::GuideTotals totals = TG::TotalGuideDispatches(c, QStringLiteral("100007"));
    // The sums over dispatches 100001 and 100002: 3 + 2.5 packages, 40 + 10 of weight, 12000 +
    // 5000 of freight.
    EXPECT_DOUBLE_EQ(totals.packages, 5.5);
    EXPECT_DOUBLE_EQ(totals.weight, 50);
    EXPECT_DOUBLE_EQ(totals.freight, 17000);
    // 17000 of freight on 340000 invoiced.
    EXPECT_DOUBLE_EQ(TG::GuideFreightFactor(c, QStringLiteral("100007")), 5.0);

    // A guide without dispatches, and a guide being entered (no number
    // yet) while dispatches wait for a guide: nothing of theirs is its.
    ts.insertRows(QStringLiteral("TBLDESPCB"),
                  {QStringLiteral("DESPACHO"), QStringLiteral("GUIA"), QStringLiteral("BULTOS"), QStringLiteral("PESO"),
                   QStringLiteral("FLETE")},
                  {{"100004", "", 4.0, 30.0, 7000.0}});
    // An unknown guide, a null one and one of blanks. The last two could match dispatch 100004,
    // whose guide is empty, and would then bring in its 4 packages.
    for (const QString& guide : {QStringLiteral("100099"), QString(), QStringLiteral("  ")}) {
        const TG::GuideTotals none = TG::TotalGuideDispatches(c, guide);
        EXPECT_DOUBLE_EQ(none.packages, 0) << guide.toStdString();
        EXPECT_DOUBLE_EQ(none.weight, 0) << guide.toStdString();
        EXPECT_DOUBLE_EQ(none.freight, 0) << guide.toStdString();
    }
    EXPECT_DOUBLE_EQ(TG::GuideFreightFactor(c, QStringLiteral("100099")), 0) << "nothing invoiced, no division";
}

TEST_F(TransportGuidesTest, AFreightIsLoweredWithAReasonOnTheLineAndItsDispatch)
{
    dispatches();
    auto& c = ts.connection();
    // The cases run in order on the same rows, so each starts from what the one before it left. An
    // empty refusal means the change is to be saved.
    const struct
    {
        double freight;
        const char* reason;
        QString refusal;
        const char* line;
        const char* header;
    } cases[] = {
        {9000, "tarifa acordada", TG::kRaisedFreightMessage, "8000|", "12000"},
        {6500, "  ", TG::kNoReasonMessage, "8000|", "12000"},
        {8000, "revisado", QString(), "8000|revisado", "12000"},
        {6500, "descuento pactado", QString(), "6500|descuento pactado", "10500"},
    };
    // The change carries the freight the line had before. It starts as the stored 8000 and is read
    // again after each case.
    double previous = 8000;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.freight);
        const TG::FreightChange change{QStringLiteral("100001"), QStringLiteral("FV"), QStringLiteral("00"),
                                       QStringLiteral("000010"), previous, k.freight, QString::fromUtf8(k.reason)};
        try {
            // A freight equal to the previous one is accepted and just records its reason; only a
            // higher one is refused as raised. Going from 8000 to 6500 takes the 1500 off the
            // header too, 12000 to 10500.
            TG::LowerInvoiceFreight(c, change);
            EXPECT_TRUE(k.refusal.isEmpty()) << "saved";
        } catch (const RuleError& e) {
            EXPECT_EQ(e.text(), k.refusal);
        }
        // Checked after refusals as well: line, reason and header must then be unchanged. "8000|"
        // is a line with no reason stored.
        EXPECT_EQ(rows(QStringLiteral("SELECT FLETE, CONCEPTO FROM TBLDESPIT WHERE CBTEFAC = '000010'")),
                  QString::fromUtf8(k.line));
        EXPECT_EQ(rows(QStringLiteral("SELECT FLETE FROM TBLDESPCB WHERE DESPACHO = '100001'")),
                  QString::fromUtf8(k.header));
        previous = rows(QStringLiteral("SELECT FLETE FROM TBLDESPIT WHERE CBTEFAC = '000010'")).toDouble();
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT FLETE FROM TBLDESPIT WHERE CBTEFAC = '000011'")), QStringLiteral("4000"))
        << "the dispatch's other invoice keeps its freight";
}

TEST_F(TransportGuidesTest, ADeletedGuideFreesItsDispatchesAndARenumberedOneTakesThemAlong)
{
    dispatches();
    ts.insertRows(QStringLiteral("TBLGUIAIT"), {QStringLiteral("CBTEGUIA"), QStringLiteral("DESPACHO")},
                  {{"100007", "100001"}, {"100008", "100003"}});
    auto& c = ts.connection();
    // Both dispatches of 100007 follow it to the new number, and the one on 100008 stays.
    data::UnitOfWork::run(*c.store(), [&] { TG::MoveGuideDispatches(c, QStringLiteral("100007"), QStringLiteral("200001")); });
    EXPECT_EQ(rows(QStringLiteral("SELECT DESPACHO, GUIA FROM TBLDESPCB ORDER BY DESPACHO")),
              QStringLiteral("100001|200001;100002|200001;100003|100008"));
    data::UnitOfWork::run(*c.store(), [&] { TG::FreeGuideDispatches(c, QStringLiteral("100008")); });
    // COALESCE lets a freed dispatch hold either a null or an empty guide; both read as empty
    // here.
    EXPECT_EQ(rows(QStringLiteral("SELECT DESPACHO, COALESCE(GUIA, '') FROM TBLDESPCB ORDER BY DESPACHO")),
              QStringLiteral("100001|200001;100002|200001;100003|"));
    // Freeing 100008 also removed its line from TBLGUIAIT. The move did not touch this table: the
    // line of the renumbered guide still has 100007.
    EXPECT_EQ(rows(QStringLiteral("SELECT CBTEGUIA FROM TBLGUIAIT")), QStringLiteral("100007"));
}

TEST_F(TransportGuidesTest, ARangeOfACarriersInvoicesIsNumberedInKeyOrder)
{
    // Stored out of key order; a blank and a null guide, another carrier and
    // an invoice beyond the range are left alone.
    ts.insertRows(QStringLiteral("TBLFACCB"),
                  {QStringLiteral("FNTEFAC"), QStringLiteral("PREFFAC"), QStringLiteral("CBTEFAC"),
                   QStringLiteral("CDGOTRP"), QStringLiteral("GUIA")},
                  {{"FV", "00", "000012", "TR", "X"},
                   {"FV", "00", "000010", "TR", "X"},
                   {"FV", "00", "000013", "TR", ""},
                   {"FV", "00", "000014", "TR", QVariant()},
                   {"FV", "00", "000011", "TR", "X"},
                   {"FV", "00", "000015", "OT", "X"},
                   {"FV", "01", "000001", "TR", "X"},
                   {"FV", "00", "000020", "TR", "X"}});
    auto& c = ts.connection();
    // The first guide number must not be 0, and the range must not run backwards. A valid request
    // returns an empty text, and a range of a single invoice is valid.
    EXPECT_EQ(TG::ValidateGuideRange(0, QStringLiteral("FV00-000010"), QStringLiteral("FV00-000015")),
              TG::kBadInitialGuideMessage);
    EXPECT_EQ(TG::ValidateGuideRange(1000, QStringLiteral("FV00-000015"), QStringLiteral("FV00-000010")),
              TG::kRangeOrderMessage);
    EXPECT_EQ(TG::ValidateGuideRange(1000, QStringLiteral("FV00-000010"), QStringLiteral("FV00-000010")), QString());

    QList<int> progress;
    // Numbers run from 1000 in key order, whatever the order of storage: 000010 gets 1000, 000011
    // gets 1001 and 000012 gets 1002. Invoice 000015 lies on the range's end but belongs to
    // another carrier, so it is passed over.
    const int numbered = TG::RenumberInvoiceGuides(c, QStringLiteral("TR"), TG::ParseInvoiceText(QStringLiteral("FV00-000010")),
                                                   TG::ParseInvoiceText(QStringLiteral("FV00-000015")), 1000,
                                                   [&](int done, int) { progress << done; });
    EXPECT_EQ(numbered, 3);
    // Progress is reported once for each invoice numbered, counting from 1; invoices left alone do
    // not advance it.
    EXPECT_EQ(progress, (QList<int>{1, 2, 3}));
    // The key is compared with its prefix first: FV01-000001 has a low number but comes after
    // FV00-000015, so it keeps its X.
    EXPECT_EQ(rows(QStringLiteral("SELECT PREFFAC, CBTEFAC, CDGOTRP, COALESCE(GUIA, '<null>') FROM TBLFACCB "
                                  "ORDER BY PREFFAC, CBTEFAC, CDGOTRP")),
              QStringLiteral("00|000010|TR|1000;00|000011|TR|1001;00|000012|TR|1002;00|000013|TR|;"
                             "00|000014|TR|;00|000015|OT|X;00|000020|TR|X;01|000001|TR|X"));
    // The text splits into source, prefix and number, and joining them again leaves the dash out.
    EXPECT_EQ(TG::ParseInvoiceText(QStringLiteral("FV01-000123")).joined(), QStringLiteral("FV01000123"));
}

} // namespace transport_guides_test
