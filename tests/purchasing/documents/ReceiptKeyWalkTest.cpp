// The goods receipt, import liquidation, supplier return and purchase-order
// windows under a seeded random walk of keys: whatever is typed, pressed and
// answered, the books stay whole (support/KeyWalk.h,
// support/LedgerInvariants.h); the purchase orders besides keep the units on
// order of the stock rows equal to what their pending lines post. A short walk on a fixed seed;
// ZAV_KEY_WALK_STEPS and ZAV_KEY_WALK_SEED for a long one. The faults walks
// find are kept as the keys that found them (test::Fault).
#include "frame/forms/LineDocumentForm.h"
#include "inventory/rules/SupplierConsignment.h"
#include "purchasing/rules/PurchaseOrders.h"
#include "purchasing/documents/GoodsReceiptFixture.h"
#include "support/KeyWalk.h"

#include <QSqlQuery>
#include <array>
#include <cmath>
#include <map>

namespace receipt_key_walk_test {

using namespace zav;
using test::KeyWalk;

namespace {

// A purchasing document window and the source of its class it numbers from.
struct Window
{
    const char* name;
    const char* source;
};

const Window kWindows[] = {
    {"TfmEntradaOrdc", "E1"},
    {"TfmDevolProv", "D1"},
    {"TfmliqImp", "E1"},
    {"TfmOrdenCompra", "22"},
};

void PrintTo(const Window& w, std::ostream* out)
{
    *out << w.name;
}

// The steps of the walk each window takes in every run, and its seed.
const int kSteps = 300;
const quint64 kSeed = 20240301;

class ReceiptKeyWalkTest : public test::GoodsReceiptFixture, public ::testing::WithParamInterface<Window>
{
protected:
    // Lines typed by hand number the receipt's own purchase order.
    ReceiptKeyWalkTest()
    {
        books.addNumberedTable(QStringLiteral("TBLOCPCB"), QStringLiteral("NUMEOCP"), kPurchaseOrderSource);
        if (QLatin1String(GetParam().name) == QLatin1String("TfmOrdenCompra")) {
            // A second warehouse where the item has no stock row: its first
            // line makes the row its units go on order in.
            insert("TBLPARWH", {"CDGOWHS", "NOMBWHS", "CDGOCTA"}, {{"02", "SEGUNDA", "143501"}});
            // The supplier's representative, zone and credit line, rows of
            // their lists, and another of each to choose.
            insert("TBLPARMX", {"TIPOPMX", "CDGOPMX", "NOMBPMX"},
                   {{"06", "R1", "ANA COMPRAS"}, {"06", "R2", "LUIS COMPRAS"}, {"08", "Z1", "NORTE"},
                    {"08", "Z2", "SUR"}, {"09", "L1", "CONTADO"}, {"09", "L2", "CREDITO"}});
            dm.AdsLocal()->store()->execute(
                QStringLiteral("UPDATE ZAV_T_TBLPRVCB SET PREPMPR = ?, ZONAMPR = ?, SECUMPR = ? WHERE CDGOPRV = ?"),
                {QStringLiteral("R1"), QStringLiteral("Z1"), QStringLiteral("L1"), QStringLiteral("P1")});
            books.addCheck([this](QStringList& out) { checkPurchaseOrders(out); });
        }
        if (QLatin1String(GetParam().name) == QLatin1String("TfmliqImp")) {
            // A dollar order of P1 pending whole, and the import concepts:
            // F4 in the order's number brings the concepts, the order and
            // its lines, which the liquidation receives.
            gParams.SecondaryCurrencyCode = QStringLiteral("D");
            gParams.ForeignDecimals = 2;
            insert("TBLKONCB", {"CDGOCTA", "NOMBCTA", "NIVECTA", "TIPOCTA", "IFSECTA", "PAGTCTA", "IFCCTO"},
                   {{"233595", "FLETES POR PAGAR", 4, "D", "0", false, false}});
            insert("TBLOCPCB", {"NUMEOCP", "CDGOPRV", "FECHOCP", "MONEOCP", "VLR_TASA"},
                   {{"200001", "P1", QDate(2024, 3, 1), "D", 0.0}});
            insert("TBLOCPIT",
                   {"NUMEOCP", "CDGOPRV", "CDGOINV", "SEQUOCP", "CAPDOCP", "CADSOCP", "VUNIOCP", "PODSOCP",
                    "PIVAOCP", "BODEGENT", "SANU04", "SALDOU", "SALDOV"},
                   {{"200001", "P1", "LOCAL", "1", 10.0, 0.0, 10.0, 0.0, 0.0, "01", 10.0, 10.0, 100.0}});
            insert("TBLCPLIQ", {"CDGOLIQ", "DESCLIQ"}, {{"01", "FLETE"}, {"02", "SEGURO"}});
        }
    }

    QSqlQuery query(const QString& sql) { return dm.AdsLocal()->store()->execute(sql); }

    // What the purchase orders must hold whatever was typed, read from the
    // store: the units on order of every stock row (ORDENmm of TBLINVHB)
    // are what the order-quantity rebuild would set them to, the pending
    // units (ordered less received) of the lines due in the year cumulated
    // from the month each is due; every line hangs from a stored order,
    // names an item and a supplier that exist and is the only one of its
    // order with its item and sequence; every order names a supplier that
    // exists and carries the totals of its stored lines.
    void checkPurchaseOrders(QStringList& out)
    {
        std::map<QString, std::array<double, 13>> due;
        QSqlQuery pending = query(QStringLiteral(
            "SELECT CDGOINV, BODEGENT, FLLEOCP, CAPDOCP - CADSOCP FROM TBLOCPIT WHERE CADSOCP < CAPDOCP"));
        while (pending.next()) {
            const QDate required = pending.value(2).toDate();
            if (!required.isValid() || required.year() != gParams.Year.toInt())
                continue;
            auto& months = due[pending.value(0).toString().trimmed() + u'|' + pending.value(1).toString().trimmed()];
            for (int m = required.month(); m <= 12; ++m)
                months[m] += pending.value(3).toDouble();
        }
        QStringList orderColumns;
        for (int m = 1; m <= 12; ++m)
            orderColumns << QStringLiteral("ORDEN%1").arg(m, 2, 10, QLatin1Char('0'));
        QSqlQuery stock = query(QStringLiteral("SELECT CDGOINV, BDGAMIN, ") + orderColumns.join(QStringLiteral(", ")) +
                                QStringLiteral(" FROM TBLINVHB"));
        while (stock.next()) {
            const QString key = stock.value(0).toString().trimmed() + u'|' + stock.value(1).toString().trimmed();
            const auto it = due.find(key);
            for (int m = 1; m <= 12; ++m) {
                const double held = stock.value(1 + m).toDouble();
                const double owed = it == due.end() ? 0.0 : it->second[m];
                if (std::abs(held - owed) > 0.0001)
                    out << QStringLiteral("TBLINVHB %1 holds %2 on order in %3 where the pending order lines post %4")
                               .arg(key, QString::number(held), orderColumns[m - 1], QString::number(owed));
            }
        }
        const std::pair<const char*, const char*> loose[] = {
            {"a line of order %1 has no order",
             "SELECT NUMEOCP FROM TBLOCPIT L WHERE NOT EXISTS (SELECT 1 FROM TBLOCPCB H WHERE H.NUMEOCP = L.NUMEOCP)"},
            {"a line of order %1 names item \"%2\", which does not exist",
             "SELECT NUMEOCP, CDGOINV FROM TBLOCPIT L WHERE NOT EXISTS (SELECT 1 FROM TBLINVCB I WHERE I.CDGOINV = "
             "L.CDGOINV)"},
            {"a line of order %1 names supplier \"%2\", which does not exist",
             "SELECT NUMEOCP, CDGOPRV FROM TBLOCPIT L WHERE NOT EXISTS (SELECT 1 FROM TBLPRVCB P WHERE P.CDGOPRV = "
             "L.CDGOPRV)"},
            {"order %1 names supplier \"%2\", which does not exist",
             "SELECT NUMEOCP, CDGOPRV FROM TBLOCPCB H WHERE NOT EXISTS (SELECT 1 FROM TBLPRVCB P WHERE P.CDGOPRV = "
             "H.CDGOPRV)"},
            {"order %1 holds %2 lines of item %3 with sequence %4",
             "SELECT NUMEOCP, COUNT(*), CDGOINV, SEQUOCP FROM TBLOCPIT GROUP BY NUMEOCP, CDGOINV, SEQUOCP "
             "HAVING COUNT(*) > 1"},
            {"order %1 stored %2 times", "SELECT NUMEOCP, COUNT(*) FROM TBLOCPCB GROUP BY NUMEOCP HAVING COUNT(*) > 1"},
        };
        for (const auto& [what, sql] : loose) {
            QSqlQuery q = query(QString::fromLatin1(sql));
            while (q.next()) {
                QString line = QString::fromLatin1(what);
                for (int i = 0; i < 4 && line.contains(QStringLiteral("%%1").arg(i + 1)); ++i)
                    line = line.arg(q.value(i).toString().trimmed());
                out << line;
            }
        }
        QSqlQuery headers = query(QStringLiteral("SELECT NUMEOCP, VLR_BRUTO, VLR_IVA, VLR_DSCTO FROM TBLOCPCB"));
        while (headers.next()) {
            const QString order = headers.value(0).toString().trimmed();
            const PurchaseOrders::OrderTotals t = PurchaseOrders::ComputeTotals(*dm.AdsLocal(), order, gParams.ValueDecimals);
            const double stored[] = {headers.value(1).toDouble(), headers.value(2).toDouble(), headers.value(3).toDouble()};
            const double lines[] = {t.merchandise, t.vat, t.discount};
            for (int i = 0; i < 3; ++i)
                if (std::abs(stored[i] - lines[i]) > 0.005)
                    out << QStringLiteral("order %1 carries %2/%3/%4 where its lines add up to %5/%6/%7")
                               .arg(order)
                               .arg(stored[0], 0, 'f', 2)
                               .arg(stored[1], 0, 'f', 2)
                               .arg(stored[2], 0, 'f', 2)
                               .arg(lines[0], 0, 'f', 2)
                               .arg(lines[1], 0, 'f', 2)
                               .arg(lines[2], 0, 'f', 2);
        }
    }

    KeyWalk::Window walked(const Window& w)
    {
        const QStringList quantities{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5")};
        const QStringList values{QStringLiteral("100"), QStringLiteral("1000"), QStringLiteral("250")};
        KeyWalk::Window walk;
        walk.name = QString::fromLatin1(w.name);
        walk.open = [this, w]() -> LineDocumentForm* {
            return test::OpenFromMenu<LineDocumentForm>(w.name, [this] { return told(); });
        };
        walk.values = {
            {QStringLiteral("FNTEDCT"), {QString::fromLatin1(w.source)}},
            {QStringLiteral("CBTEDCT"), {QStringLiteral("1")}},
            {QStringLiteral("DESCDCT"), {QStringLiteral("CONCEPTO")}},
            {QStringLiteral("CLPRDCT"), {QStringLiteral("P1")}},
            {QStringLiteral("DESCMVK"), {QStringLiteral("DETALLE")}},
            {QStringLiteral("CDGOWHS"), {QStringLiteral("01")}},
            {QStringLiteral("BODEMVI"), {QStringLiteral("01")}},
            {QStringLiteral("CDGOINT"), {QStringLiteral("LOCAL"), QStringLiteral("7701234")}},
            {QStringLiteral("CDGOINV"), {QStringLiteral("LOCAL")}},
            {QStringLiteral("CDGOPRV"), {QStringLiteral("P1")}},
            {QStringLiteral("CANEMVI"), quantities},
            {QStringLiteral("VRDBMVK"), values},
            {QStringLiteral("PDSCMVI"), {QStringLiteral("0"), QStringLiteral("10")}},
            {QStringLiteral("PIVAMVI"), {QStringLiteral("19"), QStringLiteral("0")}},
            {QStringLiteral("BODDMVI"), {QStringLiteral("01")}},
            {QStringLiteral("CANSMVI"), quantities},
            {QStringLiteral("VRCRMVK"), values},
            {QStringLiteral("Valor"), values},
            // The purchase order's: its lines' warehouse (one without the
            // item's stock row), units and values, and required dates in the
            // month, later in the year and in the next one (which moves
            // nothing on order).
            {QStringLiteral("BODEGENT"), {QStringLiteral("01"), QStringLiteral("01"), QStringLiteral("02")}},
            {QStringLiteral("CAPDOCP"), quantities},
            {QStringLiteral("VUNIOCP"), values},
            {QStringLiteral("PODSOCP"), {QStringLiteral("0"), QStringLiteral("10")}},
            {QStringLiteral("PIVAOCP"), {QStringLiteral("19"), QStringLiteral("0")}},
            {QStringLiteral("FLLEOCP"),
             {QStringLiteral("01032024"), QStringLiteral("20032024"), QStringLiteral("15062024"),
              QStringLiteral("15012025")}},
            // The liquidation's exchange rate.
            {QStringLiteral("edtTasaCambio"), {QStringLiteral("2"), QStringLiteral("4000")}},
        };
        // The liquidation's lines come from its order, picked with F4 in
        // the order's number; its dialogs are accepted by their buttons.
        if (QLatin1String(w.name) == QLatin1String("TfmliqImp")) {
            walk.pickedByF4 << QStringLiteral("NPEDMVI");
            walk.linesNotTyped = true;
            walk.buttons << QStringLiteral("bbtOk");
        }
        return walk;
    }

    test::LedgerInvariants books{*dm.AdsLocal()->store(), QStringLiteral("03")};
};

} // namespace

TEST_P(ReceiptKeyWalkTest, KeepsTheBooksWholeUnderAnyWalkOfKeys)
{
    auto count = [this](const char* table) {
        QSqlQuery q = query(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table));
        return q.next() ? q.value(0).toInt() : 0;
    };
    KeyWalk walk(books, walked(GetParam()));
    const std::string failure = walk.walk(KeyWalk::seed(kSeed), KeyWalk::steps(kSteps));
    EXPECT_EQ(failure, "");
    // A walk that stores nothing proves nothing of what storing keeps (a
    // walk on another seed may well store nothing).
    if (!qEnvironmentVariableIsSet("ZAV_KEY_WALK_SEED")) {
        if (QLatin1String(GetParam().name) == QLatin1String("TfmOrdenCompra"))
            EXPECT_GT(count("TBLOCPCB"), 0) << walk.summary().toStdString();
        else
            EXPECT_GT(books.headersWritten(), 0) << walk.summary().toStdString();
    }
    std::printf("%s: %s; purchase orders %d, their lines %d\n", GetParam().name, walk.summary().toUtf8().constData(),
                count("TBLOCPCB"), count("TBLOCPIT"));
}

// The faults walks found, each as the walk that found it.
using Replay = test::Fault<Window>;

const Replay kReplays[] = {
    // A line whose quantity was typed as 0 and left was stored: value in
    // the ledger and the stock with no units, and a line the grid hides.
    {"ALineWithoutUnits", kWindows[0], nullptr, 1, 36},
    // A discount of 12,500 % stored a negative value: the stock took it in
    // as positive while the ledger took it out.
    {"ADiscountAboveAHundred", kWindows[0], nullptr, 1, 1200},
    // A receipt deleted with a concept line pending (its account missing):
    // the line, saved as the next receipt was shown, was refused there and
    // that receipt's lines were never read; deleted in turn, it went
    // without them, leaving six lines with no header.
    {"ADeleteWithAConceptLinePending", kWindows[0], nullptr, 1, 6204},
    // A purchase-order line of 99,999,999,999 units at 250 was taken and
    // its save overflowed the money type as the order's totals were
    // summed ("Valor fuera del rango de moneda" left the window).
    {"AnOrderLineBeyondWhatTheBooksCarry", kWindows[3], nullptr, 12, 838},
    // A discount typed into a line's cell and not left when Ctrl+P moved the
    // window to the first order: the cell was written and the line saved
    // after the move, its totals going to the order moved to while its own
    // order kept the discount of the line as it was.
    {"AnOrderLineCellTypedAsTheWindowMoves", kWindows[3], nullptr, 17, 434},
    // A liquidation's charge typed on account "02", which the chart lacks,
    // was posted: a voucher line naming no account.
    {"AChargeOnAnAccountTheChartLacks", kWindows[2], nullptr, 20240301, 124},
};

TEST_P(ReceiptKeyWalkTest, TheWalksThatFoundAFaultKeepTheBooksWhole)
{
    for (const Replay& fault : kReplays) {
        if (QLatin1String(fault.window.name) != QLatin1String(GetParam().name))
            continue;
        SCOPED_TRACE(fault.what);
        KeyWalk walk(books, walked(fault.window));
        EXPECT_EQ(walk.again(fault), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, ReceiptKeyWalkTest, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<Window>& info) { return std::string(info.param.name); });

} // namespace receipt_key_walk_test
