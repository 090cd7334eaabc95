// The opening windows of goods on consignment (received from suppliers,
// given to customers) under a seeded random walk of keys: whatever is
// typed, pressed and answered, the books stay whole (support/KeyWalk.h,
// support/LedgerInvariants.h), and what the opening lines load is what the
// stored lines post: the consignment stock by item and warehouse (TBLINVRC,
// TBLINVMC) and the account's rows of TBLINVHI, each line's own opening,
// the totals of its document. A short walk per window on a fixed seed;
// ZAV_KEY_WALK_STEPS and ZAV_KEY_WALK_SEED for a long one.
#include "frame/core/ZavUtils.h"
#include "frame/forms/LineDocumentForm.h"
#include "ledger/LedgerWindows.h"
#include "ledger/rules/OpeningConsignment.h"
#include "platform/data/Store.h"
#include "platform/data/TableSchema.h"
#include "ledger/opening/OpeningConsignmentCompany.h"
#include "support/KeyWalk.h"
#include "support/LedgerFixture.h"
#include "support/MdiWindows.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QSqlQuery>
#include <QSet>
#include <QTest>
#include <cmath>
#include <optional>

namespace zav::test::opening_consignment_key_walk_test {
namespace {

using OpeningConsignment::Side;

// A window, the side it loads and the account it is opened on, with the
// room the opening-balances window hands over (the account's opening).
struct Window
{
    const char* name;
    Side side;
    const char* account;
    double room;
};

const Window kWindows[] = {
    {"TfmInvRecibidaConsig", Side::Received, "143510", 100000.0},
    {"TfmInvDadaConsig", Side::Given, "143520", 50000.0},
};

void PrintTo(const Window& w, std::ostream* out)
{
    *out << w.name;
}

const int kSteps = 300;
// The steps of the walk with real boxes.
const int kRealBoxSteps = 300;
const quint64 kSeed = 20260315;

// The ledger's company-year with the real journal and item tables in place
// of the ledger fixture's stand-ins, and the order and stock tables.
QString walkDictionary()
{
    QString text = ledgerDictionary();
    text = text.left(text.indexOf(QStringLiteral("table TBLKONTR\n")));
    return text + companyTables({"TBLKONTR", "TBLKONDC", "TBLCLIHI", "TBLPRVHI", "TBLCLICB", "TBLPRVCB", "TBLCLIFC",
                                 "TBLPRVFC", "TBLINVHI", "TBLINVHB", "TBLPARIN", "TBLPARWH", "TBLINVCB", "TBLINVLP",
                                 "TBLINVRC", "TBLINVMC", "TBLOCPCB", "TBLOCPIT", "TBLPDCCB", "TBLPDCIT"});
}

class OpeningConsignmentKeyWalkTest : public ::testing::TestWithParam<Window>
{
protected:
    OpeningConsignmentKeyWalkTest()
    {
        saved = gParams;
        gParams.UserName = QStringLiteral("ANA");
        gParams.OptionLevel = QLatin1Char('0');
        gParams.TablePrefix = QStringLiteral("TBL");
        gParams.FirstMonth = 1;
        gParams.Month = QStringLiteral("03");
        gParams.Year = QStringLiteral("2026");
        gParams.PeriodStart = QDate(2026, 3, 1);
        gParams.PeriodEnd = QDate(2026, 3, 31);
        gParams.ValueDecimals = 2;
        gParams.QuantityDecimals = 2;
        gParams.ValueFormat = QStringLiteral("###,##0.00");
        gParams.PrimaryCurrencyCode = QStringLiteral("1");
        gParams.ShowReceivables = true;
        gParams.ShowPayables = true;
        gParams.ShowInventory = true;
        gParams.PurchaseOrdersNumbering = 1;
        gParams.OrdersNumbering = 2;
        for (data::Connection* c : {dm.AdsGlobal(), dm.AdsLocal()}) {
            c->disconnect();
            c->setConnectPath(ts.path());
        }
        AddOpeningConsignmentCompany(ts, 100000.0, 50000.0, 3);

        RegisterLedgerWindows();
        area = ShowMainWithMdiArea(main, QSize(1200, 900));
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main));

        const Window& w = GetParam();
        const OpeningConsignment::SideTables& t = OpeningConsignment::TablesOf(w.side);
        books.emplace(*dm.AdsLocal()->store(), QStringLiteral("03"));
        books->addNumberedTable(t.headers, t.orderField, t.orderSource);
        // The document numbers of the class source, which numbers itself.
        books->addNumberedTable(t.headers, QStringLiteral("CBTEDCT"), QStringLiteral("FNTEDCT"),
                                QStringLiteral("PREFDCT"));
        books->addPostings([this](LedgerInvariants::Figures& out) { openingPostings(out); });
        books->addCheck([this](QStringList& out) { checkOpening(out); });
        countersBefore = counters();
    }

    // The counters of the window's document sources, by source, row and
    // series: "RC|13|1".
    std::map<QString, int> counters()
    {
        std::map<QString, int> out;
        QSqlQuery q = query(QStringLiteral("SELECT CDGOFTE, MES, ULTFTE0, ULTFTE1, ULTFTE2, ULTFTE3, ULTFTE4, ULTFTE5, "
                                           "ULTFTE6, ULTFTE7, ULTFTE8, ULTFTE9 FROM TBLFTEHI WHERE CDGOFTE IN ('RC', "
                                           "'DC')"));
        while (q.next())
            for (int series = 0; series < 10; ++series)
                out[QStringLiteral("%1|%2|%3").arg(q.value(0).toString().trimmed()).arg(q.value(1).toInt()).arg(series)] =
                    q.value(2 + series).toInt();
        return out;
    }

    // Every document number a source's counter gave since the walk began
    // is held by a document of that source (a deleted one keeps its
    // number), and no two live documents share source, prefix and number.
    void checkDocumentNumbers(QStringList& out)
    {
        const OpeningConsignment::SideTables& t = OpeningConsignment::TablesOf(GetParam().side);
        QSet<QString> held;
        QSqlQuery all = query(QStringLiteral("SELECT FNTEDCT, CBTEDCT FROM ") +
                              dm.AdsLocal()->store()->schema(t.headers)->physical);
        while (all.next())
            held.insert(all.value(0).toString().trimmed() + u'|' + all.value(1).toString().trimmed());
        for (const auto& [counter, last] : counters()) {
            const QStringList parts = counter.split(u'|');
            const auto before = countersBefore.find(counter);
            for (int n = before == countersBefore.end() ? 1 : before->second + 1; n <= last; ++n) {
                const QString number = parts[2] + QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
                if (!held.contains(parts[0] + u'|' + number))
                    out << QStringLiteral("number %1 of counter %2 was taken and no document has it").arg(number, counter);
            }
        }
        QSqlQuery twice = query(QStringLiteral("SELECT FNTEDCT, PREFDCT, CBTEDCT, COUNT(*) FROM %1 GROUP BY FNTEDCT, "
                                               "PREFDCT, CBTEDCT HAVING COUNT(*) > 1")
                                    .arg(t.headers));
        while (twice.next())
            out << QStringLiteral("document %1-%2-%3 stored %4 times")
                       .arg(twice.value(0).toString().trimmed(), twice.value(1).toString().trimmed(),
                            twice.value(2).toString().trimmed(), twice.value(3).toString());
    }
    ~OpeningConsignmentKeyWalkTest() override
    {
        CloseTestWindows(area);
        SetMainMdiArea(nullptr);
        gParams = saved;
    }

    std::string told() const { return dialogs.texts().join(u'|').toStdString(); }
    QSqlQuery query(const QString& sql) { return dm.AdsLocal()->store()->execute(sql); }

    // The stored lines of the window's side, each with the stock value it
    // loaded and the account it loaded it into: goods received at the
    // line's value, into the consignment account of the item's group (an
    // item costed company-wide) or of the warehouse; goods given at the
    // cost the line keeps, into the account the line keeps.
    struct Line
    {
        QString order, item, warehouse, account;
        double quantity = 0, unitValue = 0, discount = 0, vat = 0, stockValue = 0, ownUnits = 0, ownValue = 0,
               firstUnits = 0, firstValue = 0, gross = 0;
    };
    QList<Line> storedLines()
    {
        const bool received = GetParam().side == Side::Received;
        const OpeningConsignment::SideTables& t = OpeningConsignment::TablesOf(GetParam().side);
        const QString account =
            received ? QStringLiteral("CASE WHEN COALESCE(i.TPCSMIN, 0) <> 0 THEN (SELECT g.CTAINRC FROM TBLPARIN g "
                                      "WHERE g.CDGOPAR = i.CDGOPAR) ELSE (SELECT w.CTAINRC FROM TBLPARWH w WHERE "
                                      "w.CDGOWHS = l.BODROCP) END")
                     : QStringLiteral("l.CDGOCTA");
        QSqlQuery q = query(QStringLiteral("SELECT l.%1, l.CDGOINV, l.%2, %3, l.%4, l.%5, l.%6, l.%7, %8, l.SALDOU, "
                                           "l.SALDOV, l.SANU01, l.SANV01, %9 FROM %10 l LEFT JOIN TBLINVCB i ON "
                                           "i.CDGOINV = l.CDGOINV")
                                .arg(t.orderField, t.warehouse, account, t.quantity, t.unitValue, t.discount, t.vat,
                                     received ? QStringLiteral("0") : QStringLiteral("l.CUNIPDC"),
                                     received ? QStringLiteral("0") : QStringLiteral("l.VLR_BRUTO"), t.lines));
        QList<Line> lines;
        while (q.next()) {
            Line l;
            l.order = q.value(0).toString().trimmed();
            l.item = q.value(1).toString().trimmed();
            l.warehouse = q.value(2).toString().trimmed();
            l.account = q.value(3).toString().trimmed();
            l.quantity = q.value(4).toDouble();
            l.unitValue = q.value(5).toDouble();
            l.discount = q.value(6).toDouble();
            l.vat = q.value(7).toDouble();
            const OpeningConsignment::LineAmounts amounts = OpeningConsignment::AmountsOf(
                l.quantity, l.unitValue, l.discount, l.vat, gParams.ValueDecimals);
            l.stockValue = received ? amounts.value
                                    : RoundToDecimals(l.quantity * q.value(8).toDouble(), gParams.ValueDecimals);
            l.ownUnits = q.value(9).toDouble();
            l.ownValue = q.value(10).toDouble();
            l.firstUnits = q.value(11).toDouble();
            l.firstValue = q.value(12).toDouble();
            l.gross = received ? amounts.value : q.value(13).toDouble();
            lines << l;
        }
        return lines;
    }

    // Each line loads its units and stock value, as the year's opening, into
    // the consignment stock of its item and warehouse and into its account's
    // row of TBLINVHI: the year-end balances move, the month's do not.
    void openingPostings(LedgerInvariants::Figures& out)
    {
        const QString stock = OpeningConsignment::TablesOf(GetParam().side).stock;
        for (const Line& l : storedLines()) {
            const QStringList keys{stock + u' ' + l.item + u'|' + l.warehouse,
                                   QStringLiteral("TBLINVHI ") + l.account + u'|' + l.item};
            for (const QString& key : keys) {
                LedgerInvariants::Sums& s = out[key];
                s.c += l.quantity;
                s.d += l.stockValue;
            }
        }
    }

    static bool apart(double x, double y) { return std::abs(x - y) > 0.005; }

    void checkOpening(QStringList& out)
    {
        const OpeningConsignment::SideTables& t = OpeningConsignment::TablesOf(GetParam().side);
        checkDocumentNumbers(out);
        // Each line's own opening: its units and value from the first month
        // to the year's end.
        for (const Line& l : storedLines())
            if (apart(l.ownUnits, l.quantity) || apart(l.firstUnits, l.quantity) || apart(l.ownValue, l.gross) ||
                apart(l.firstValue, l.gross))
                out << QStringLiteral("a line of order %1 (%2) opens %3/%4 and ends %5/%6 where it holds %7 units of "
                                      "value %8")
                           .arg(l.order, l.item)
                           .arg(l.firstUnits)
                           .arg(l.firstValue)
                           .arg(l.ownUnits)
                           .arg(l.ownValue)
                           .arg(l.quantity)
                           .arg(l.gross);
        // Every stock row carries each month's opening into the next and
        // into the year-end balance.
        for (const QString& table : {t.stock, QStringLiteral("TBLINVHI")}) {
            QStringList columns;
            for (int m = 1; m <= 12; ++m)
                for (const char* stem : {"SANU", "MDBU", "MCRU", "SANV", "MDBV", "MCRV"})
                    columns << QStringLiteral("%1%2").arg(QLatin1String(stem)).arg(m, 2, 10, QLatin1Char('0'));
            const bool byWarehouse = table != QLatin1String("TBLINVHI");
            QSqlQuery q = query(QStringLiteral("SELECT %1, CDGOINV, SALDOU, SALDOV, %2 FROM %3")
                                    .arg(byWarehouse ? QStringLiteral("BDGAMIN") : QStringLiteral("CDGOCTA"),
                                         columns.join(QStringLiteral(", ")), table));
            while (q.next()) {
                const QString key = q.value(0).toString().trimmed() + u'|' + q.value(1).toString().trimmed();
                for (int m = 1; m <= 12; ++m) {
                    const int at = 4 + (m - 1) * 6;
                    const double nextUnits = m < 12 ? q.value(at + 6).toDouble() : q.value(2).toDouble();
                    const double nextValue = m < 12 ? q.value(at + 9).toDouble() : q.value(3).toDouble();
                    const double units = q.value(at).toDouble() + q.value(at + 1).toDouble() - q.value(at + 2).toDouble();
                    const double value =
                        q.value(at + 3).toDouble() + q.value(at + 4).toDouble() - q.value(at + 5).toDouble();
                    if (apart(units, nextUnits) || apart(value, nextValue)) {
                        out << QStringLiteral("%1 %2 closes month %3 at %4/%5 where the next opens at %6/%7")
                                   .arg(table, key)
                                   .arg(m)
                                   .arg(units)
                                   .arg(value)
                                   .arg(nextUnits)
                                   .arg(nextValue);
                        break;
                    }
                }
            }
        }
        // Every document carries the totals of its stored lines.
        QSqlQuery headers =
            query(QStringLiteral("SELECT %1, VLR_BRUTO, VLR_IVA, VLR_DSCTO FROM %2").arg(t.orderField, t.headers));
        while (headers.next()) {
            const QString order = headers.value(0).toString().trimmed();
            const OpeningConsignment::DocumentTotals d = OpeningConsignment::RecomputeDocumentTotals(
                *dm.AdsLocal(), GetParam().side, order, gParams.ValueDecimals);
            if (apart(headers.value(1).toDouble(), d.gross) || apart(headers.value(2).toDouble(), d.vat) ||
                apart(headers.value(3).toDouble(), d.discount))
                out << QStringLiteral("document %1 carries %2/%3/%4 where its lines add up to %5/%6/%7")
                           .arg(order)
                           .arg(headers.value(1).toDouble())
                           .arg(headers.value(2).toDouble())
                           .arg(headers.value(3).toDouble())
                           .arg(d.gross)
                           .arg(d.vat)
                           .arg(d.discount);
        }
        // Lines hang from a stored document and name what exists; one line
        // per order, item and sequence; one document per order number.
        const QString party = GetParam().side == Side::Received ? QStringLiteral("TBLPRVCB") : QStringLiteral("TBLCLICB");
        const std::pair<QString, QString> loose[] = {
            {QStringLiteral("lines of order %1 have no document"),
             QStringLiteral("SELECT l.%1 FROM %2 l WHERE NOT EXISTS (SELECT 1 FROM %3 h WHERE h.%1 = l.%1)")
                 .arg(t.orderField, t.lines, t.headers)},
            {QStringLiteral("a line of order %1 names item \"%2\", which does not exist"),
             QStringLiteral("SELECT l.%1, l.CDGOINV FROM %2 l WHERE NOT EXISTS (SELECT 1 FROM TBLINVCB i WHERE "
                            "i.CDGOINV = l.CDGOINV)")
                 .arg(t.orderField, t.lines)},
            {QStringLiteral("a line of order %1 names warehouse \"%2\", which does not exist"),
             QStringLiteral("SELECT l.%1, l.%3 FROM %2 l WHERE NOT EXISTS (SELECT 1 FROM TBLPARWH w WHERE "
                            "w.CDGOWHS = l.%3)")
                 .arg(t.orderField, t.lines, t.warehouse)},
            {QStringLiteral("a line of order %1 names the party \"%2\", which does not exist"),
             QStringLiteral("SELECT l.%1, l.%3 FROM %2 l WHERE NOT EXISTS (SELECT 1 FROM %4 p WHERE p.%3 = l.%3)")
                 .arg(t.orderField, t.lines, t.partyField, party)},
            {QStringLiteral("document %1 names the party \"%2\", which does not exist"),
             QStringLiteral("SELECT h.%1, h.%3 FROM %2 h WHERE NOT EXISTS (SELECT 1 FROM %4 p WHERE p.%3 = h.%3)")
                 .arg(t.orderField, t.headers, t.partyField, party)},
            {QStringLiteral("document %1 names the source \"%2\", which is not one of the window's"),
             QStringLiteral("SELECT h.%1, h.FNTEDCT FROM %2 h WHERE NOT EXISTS (SELECT 1 FROM TBLPARFT f WHERE "
                            "f.CDGOFTE = h.FNTEDCT AND f.CLASFTE = %3)")
                 .arg(t.orderField, t.headers)
                 .arg(t.sourceClass)},
            {QStringLiteral("order %1 holds %2 lines of one item and sequence"),
             QStringLiteral("SELECT %1, COUNT(*) FROM %2 GROUP BY %1, CDGOINV, %3 HAVING COUNT(*) > 1")
                 .arg(t.orderField, t.lines, t.sequence)},
            {QStringLiteral("order %1 stored %2 times"),
             QStringLiteral("SELECT %1, COUNT(*) FROM %2 GROUP BY %1 HAVING COUNT(*) > 1").arg(t.orderField, t.headers)},
        };
        for (const auto& [what, sql] : loose) {
            QSqlQuery q = query(sql);
            while (q.next())
                out << QString(what).arg(q.value(0).toString().trimmed(), q.value(1).toString().trimmed());
        }
    }

    KeyWalk::Window walked(const Window& w)
    {
        const bool received = w.side == Side::Received;
        const OpeningConsignment::SideTables& t = OpeningConsignment::TablesOf(w.side);
        KeyWalk::Window walk;
        walk.name = QString::fromLatin1(w.name);
        // As the opening-balances window opens it: on its account, with the
        // account's opening as the room its lines may fill.
        walk.open = [this, w]() -> LineDocumentForm* {
            dm.OpeningAccountCode = QString::fromLatin1(w.account);
            dm.OpeningAccountBalance = w.room;
            return OpenFromMenu<LineDocumentForm>(w.name, [this] { return told(); });
        };
        walk.values = {
            {t.partyField, {received ? QStringLiteral("P1") : QStringLiteral("C1")}},
            {QStringLiteral("FNTEDCT"), {received ? QStringLiteral("RC") : QStringLiteral("DC")}},
            // A monthly source numbers in the session month's counter, which
            // its prefix names.
            {QStringLiteral("PREFDCT"), {QStringLiteral("03")}},
            {QStringLiteral("CBTEDCT"), {QStringLiteral("1"), QStringLiteral("100020")}},
            {QStringLiteral("CDGOINV"), {QStringLiteral("A1"), QStringLiteral("GLOBAL"), QStringLiteral("NOCOST")}},
            {t.warehouse, {QStringLiteral("01"), QStringLiteral("01"), QStringLiteral("02")}},
            {t.quantity, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5")}},
            {t.unitValue, {QStringLiteral("100"), QStringLiteral("1000"), QStringLiteral("250")}},
            {t.discount, {QStringLiteral("0"), QStringLiteral("10")}},
            {t.vat, {QStringLiteral("19"), QStringLiteral("0")}},
            // The cost panel of an item without a cost.
            {QStringLiteral("DBVlrBase"), {QStringLiteral("60"), QStringLiteral("0")}},
        };
        if (!received)
            walk.buttons = {QStringLiteral("BitBtn1")};
        return walk;
    }

    Parametros saved;
    LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
    ScriptedDialogs dialogs;
    TdmGlobal dm;
    TempStore ts{walkDictionary()};
    QMainWindow main;
    QMdiArea* area = nullptr;
    std::optional<LedgerInvariants> books;
    std::map<QString, int> countersBefore;
};

} // namespace

// The boxes really shown and answered by keys, over the program's main
// window: after each box or search the window opened the keyboard is back
// in it, and no key ends the program.
TEST_P(OpeningConsignmentKeyWalkTest, KeepsTheKeyboardInTheWindowThroughRealBoxes)
{
    KeyWalk walk(*books, walked(GetParam()));
    walk.showRealBoxes();
    EXPECT_EQ(walk.walk(KeyWalk::seed(kSeed), KeyWalk::steps(kRealBoxSteps)), "");
    std::printf("%s: %s\n", GetParam().name, walk.summary().toUtf8().constData());
}

TEST_P(OpeningConsignmentKeyWalkTest, KeepsTheBooksWholeUnderAnyWalkOfKeys)
{
    KeyWalk walk(*books, walked(GetParam()));
    const std::string failure = walk.walk(KeyWalk::seed(kSeed), KeyWalk::steps(kSteps));
    EXPECT_EQ(failure, "");
    const OpeningConsignment::SideTables& t = OpeningConsignment::TablesOf(GetParam().side);
    auto count = [this](const QString& table) {
        QSqlQuery q = query(QStringLiteral("SELECT COUNT(*) FROM ") + table);
        return q.next() ? q.value(0).toInt() : 0;
    };
    std::printf("%s: %s; documents %d, their lines %d\n", GetParam().name, walk.summary().toUtf8().constData(),
                count(t.headers), count(t.lines));
}

// The faults walks found, each as the walk that found it.
using Replay = Fault<Window>;

const Replay kReplays[] = {
    // A document of goods received whose line named an item there is not
    // ("GLOBAGLOBALL") was stored, its units loaded on the warehouse's
    // account.
    {"ALineOfAnItemThereIsNot", kWindows[0], nullptr, 20260315, 56},
    // A document of goods given to a customer typed as "ZZ99" was stored.
    {"ADocumentOfACustomerThereIsNot", kWindows[1], nullptr, 20260315, 25},
    // A line of goods given in warehouse "X" (none) was stored: an item
    // costed company-wide took its group's account whatever the warehouse.
    {"ALineInAWarehouseThereIsNot", kWindows[1], nullptr, 11, 721},
    // A document of customer " C1" (typed after a space) was stored under
    // that code, which names no customer.
    {"ACustomerTypedAfterASpace", kWindows[1], nullptr, 12, 166},
    // A stored document's source and number were typed over: it was kept
    // as RC-00-100020, a number its source's counter never gave.
    {"ANumberTypedOverAStoredDocument", kWindows[0], nullptr, 11, 1105},
    // Number 100003 of the source's counter was given and then held by no
    // document: the one it was given to had its number typed over.
    {"ANumberGivenAndThenTypedOver", kWindows[0], nullptr, 12, 326},
};

TEST_P(OpeningConsignmentKeyWalkTest, TheWalksThatFoundAFaultKeepTheBooksWhole)
{
    for (const Replay& fault : kReplays) {
        if (QLatin1String(fault.window.name) != QLatin1String(GetParam().name))
            continue;
        SCOPED_TRACE(fault.what);
        KeyWalk walk(*books, walked(fault.window));
        EXPECT_EQ(walk.again(fault), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, OpeningConsignmentKeyWalkTest, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<Window>& info) { return std::string(info.param.name); });

} // namespace zav::test::opening_consignment_key_walk_test
