// Every stock document window (exits, returns, adjustments, transfers,
// transformations, the consignment documents) under a seeded random walk
// of keys: whatever is typed, pressed and answered, the books stay whole
// (support/KeyWalk.h, support/LedgerInvariants.h). A short walk per window
// on a fixed seed; ZAV_KEY_WALK_STEPS and ZAV_KEY_WALK_SEED for a long one.
// The faults walks found are kept below as the keys that found them.
#include "frame/forms/LineDocumentForm.h"
#include "inventory/InventoryFixture.h"
#include "inventory/rules/Consignment.h"
#include "inventory/rules/SupplierConsignment.h"
#include "support/KeyWalk.h"

namespace stock_key_walk_test {

using namespace zav;
using test::KeyWalk;

namespace {

// A stock document window: its class, the one source of its class, the
// party its headers carry, whether it returns goods held on consignment
// (the party's open lines the fixture then holds), the button no key
// reaches that the user clicks (besides the selection dialog's), and the
// seed of its short walk when the suite's leads it to no stored document.
struct Window
{
    const char* name;
    const char* source;
    int sourceClass;
    const char* party = "";
    bool returnsHeldGoods = false;
    const char* button = nullptr;
    quint64 seed = 0;
};

const Window kWindows[] = {
    {"TfmSalidaInv", "15", 15},
    {"TfmDevolucionInv", "13", 13},
    {"TfmAjusteExistencia", "18", 18},
    {"TfmTrasladoBodega", "10", 10},
    {"TfmTranformacion", "17", 17},
    {"TfmTransformaFmla", "17", 17},
    {"TfmSalidaConsignacion", "24", 24, "C1"},
    {"TfmDevConsignado", "25", 25, "C1", true},
    {"TfmReciboMciaConsig", "27", 27, "P1"},
    {"TfmDevMciaRC", "28", 28, "P1", true, "bbtDetalle", 2},
};

// The window's name in the test's name and in a failure.
void PrintTo(const Window& w, std::ostream* out)
{
    *out << w.name;
}

// The steps of the walk each window takes in every run, and its seed.
const int kSteps = 300;
const quint64 kSeed = 20240301;
// The walk with real boxes: its steps and seed.
const int kRealBoxSteps = 300;
const quint64 kRealBoxSeed = 8;

class StockKeyWalkFixture : public test::InventoryFixture
{
protected:
    StockKeyWalkFixture()
    {
        gParams.ValueDecimals = 2;
        gParams.QuantityDecimals = 2;
        for (const Window& w : kWindows) {
            if (count(QStringLiteral("SELECT COUNT(*) FROM TBLPARFT WHERE CDGOFTE = ?"), {w.source}) > 0)
                continue;
            insert("TBLPARFT", {"CDGOFTE", "DESCFTE", "CLASFTE", "TIPOCONS"},
                   {{w.source, QStringLiteral("FUENTE %1").arg(w.sourceClass), w.sourceClass, "1"}});
            insert("TBLFTEHI", {"CDGOFTE", "MES", "ULTFTE1"}, {{w.source, 3, 41}, {w.source, 13, 0}});
        }
        insert("TBLPARWH", {"CDGOWHS", "NOMBWHS", "CDGOCTA", "CTAINRC", "CTAINVC"},
               {{"01", "PRINCIPAL", "143501", "143503", "143502"}, {"02", "TALLER", "143511", "143513", "143512"}});
        insert("TBLPARIN", {"CDGOPAR", "NOMBPAR", "CTAINVF", "CTAINRC"}, {{"01", "FERRETERIA", "143501", "143503"}});
        insert("TBLINVCB", {"CDGOINV", "DESCMIN", "TIPOMIN", "TPCSMIN", "CDGOPAR", "PLUPMIN", "NIVEMIN"},
               {{"LOCAL", "TORNILLO", "D", false, "01", "7701234", 2}, {"TUERCA", "TUERCA", "D", false, "01", "", 2}});
        insertItemStock(QStringLiteral("LOCAL"), QStringLiteral("01"), QStringLiteral("143501"), 10.0, 1000.0, 100.0);
        insertItemStock(QStringLiteral("TUERCA"), QStringLiteral("02"), QStringLiteral("143511"), 50.0, 2500.0, 50.0);
        // The formula of the transformation by formula: a LOCAL of two TUERCA.
        insert("TBLINVFM", {"CDGOINV", "CDGFINV", "CANFMIN", "CDGOCTA", "DBCRMIN"},
               {{"LOCAL", "TUERCA", 2.0, "", ""}, {"LOCAL", "", 10.0, "613505", "C"}});
        insert("TBLCLICB", {"CDGOCLI", "NOMBCLI"}, {{"C1", "CLIENTE UNO"}});
        insert("TBLPRVCB", {"CDGOPRV", "NOMBPRV"}, {{"P1", "PROVEEDOR UNO"}});
        insert("TBLKONCB", {"CDGOCTA", "NOMBCTA", "NIVECTA", "TIPOCTA", "IFSECTA", "IFCCTO"},
               {{"516015", "REPARACIONES LOCATIVAS", 4, "D", "0", true}});
        insert("TBLCTOCB", {"CDGOCCTO", "NOMBCCTO"}, {{"001", "ADMINISTRACION"}});
        books.addNumberedTable(QStringLiteral("TBLPDCCB"), QStringLiteral("NUMEPDC"), CustomerOrder::kOrderSource);
        books.addNumberedTable(QStringLiteral("TBLOCPCB"), QStringLiteral("NUMEOCP"), kPurchaseOrderSource);
    }

    // Goods held on consignment, LOCAL at 01 and TUERCA at 02: given to C1
    // on its order 100007 (the stock given, the consignment account), and
    // received from P1 on its purchase order 100042 (the stock received).
    // They are held from the session month's opening on: a return posts
    // from that opening, so a balance that only began later would go below
    // nothing with the first return and offer nothing more to return.
    void holdGoodsOnConsignment()
    {
        struct Held
        {
            const char* item;
            const char* warehouse;
            const char* given;    // the warehouse's consignment account
            const char* received; // the account of goods received
            const char* sequence;
        };
        const Held held[] = {{"LOCAL", "01", "143502", "143503", "0"}, {"TUERCA", "02", "143512", "143513", "1"}};
        const QStringList months = [] {
            QStringList m;
            for (int month = 3; month <= 12; ++month)
                m << QStringLiteral("SANU%1").arg(month, 2, 10, QLatin1Char('0'))
                  << QStringLiteral("SANV%1").arg(month, 2, 10, QLatin1Char('0'));
            return m;
        }();
        const auto withMonths = [](QVariantList row, double units, double value) {
            row << units << value;
            for (int month = 3; month <= 12; ++month)
                row << units << value;
            return row;
        };
        for (const Held& h : held) {
            insert("TBLINVMC", QStringList{"CDGOINV", "BDGAMIN", "VUCOSTO03", "SALDOU", "SALDOV"} + months,
                   {withMonths({h.item, h.warehouse, 100.0}, 5, 500)});
            insert("TBLINVRC", QStringList{"CDGOINV", "BDGAMIN", "VUCOSTO03", "SALDOU", "SALDOV"} + months,
                   {withMonths({h.item, h.warehouse, 100.0}, 10, 1000)});
            insert("TBLINVHI", QStringList{"CDGOCTA", "CDGOINV", "VUCS03", "SALDOU", "SALDOV"} + months,
                   {withMonths({h.given, h.item, 100.0}, 5, 500), withMonths({h.received, h.item, 100.0}, 10, 1000)});
            insert("TBLPDCIT",
                   QStringList{"NUMEPDC", "CDGOCLI", "CDGOINV", "SEQUPDC", "CDGOCTA", "CAPDPDC", "CADSPDC", "BODSPDC",
                               "ULUSPDC", "SALDOU", "SALDOV"} +
                       months,
                   {withMonths({"100007", "C1", h.item, h.sequence, h.given, 5.0, 0.0, h.warehouse, "CONSIGNADO"}, 5,
                               500)});
            insert("TBLOCPIT",
                   QStringList{"NUMEOCP", "CDGOPRV", "CDGOINV", "SEQUOCP", "BODROCP", "CAPDOCP", "CADSOCP", "FNTEDCT",
                               "SALDOU", "SALDOV"} +
                       months,
                   {withMonths({"100042", "P1", h.item, h.sequence, h.warehouse, 10.0, 10.0, "27"}, 10, 1000)});
        }
    }

    KeyWalk::Window walked(const Window& w)
    {
        if (w.returnsHeldGoods)
            holdGoodsOnConsignment();
        const QStringList warehouses{QStringLiteral("01"), QStringLiteral("02")};
        const QStringList quantities{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5")};
        const QStringList values{QStringLiteral("100"), QStringLiteral("1000"), QStringLiteral("250")};
        KeyWalk::Window walk;
        walk.name = QString::fromLatin1(w.name);
        walk.open = [this, w]() -> LineDocumentForm* {
            return test::OpenFromMenu<LineDocumentForm>(w.name, [this] { return told(); });
        };
        walk.values = {
            {QStringLiteral("FNTEDCT"), {QString::fromLatin1(w.source)}},
            {QStringLiteral("CBTEDCT"), {QStringLiteral("1"), QStringLiteral("2")}},
            {QStringLiteral("DESCDCT"), {QStringLiteral("CONCEPTO")}},
            {QStringLiteral("DESCMVK"), {QStringLiteral("DETALLE")}},
            {QStringLiteral("CLPRDCT"), {QString::fromLatin1(w.party)}},
            {QStringLiteral("CDGOWHS"), warehouses},
            {QStringLiteral("BODEMVI"), warehouses},
            {QStringLiteral("BODDMVI"), warehouses},
            {QStringLiteral("CDGOINT"), {QStringLiteral("LOCAL"), QStringLiteral("TUERCA")}},
            {QStringLiteral("CDGOINV"), {QStringLiteral("LOCAL"), QStringLiteral("TUERCA")}},
            {QStringLiteral("CDGOCTA"), {QStringLiteral("143501"), QStringLiteral("613505")}},
            {QStringLiteral("edtContrapartida"), {QStringLiteral("613505"), QStringLiteral("516015")}},
            {QStringLiteral("edtArticulo"), {QStringLiteral("LOCAL"), QStringLiteral("TUERCA")}},
            {QStringLiteral("edtCantidad"), quantities},
            {QStringLiteral("CDGOCCTO"), {QStringLiteral("001")}},
            {QStringLiteral("CANEMVI"), quantities},
            {QStringLiteral("CANSMVI"), quantities},
            {QStringLiteral("CANFMLA"), quantities},
            {QStringLiteral("VRDBMVK"), values},
            {QStringLiteral("VRCRMVK"), values},
            // The quantity returned of each line held on consignment.
            {QStringLiteral("stgCantidades"), {QStringLiteral("1"), QStringLiteral("2")}},
        };
        if (w.button)
            walk.buttons << QString::fromLatin1(w.button);
        // The selection of the lines to return is accepted with the mouse,
        // and a header whose lines are not typed is saved with it too.
        if (w.returnsHeldGoods)
            walk.buttons << QStringLiteral("bbtOk") << QStringLiteral("btnPost");
        // The customer's return takes its lines from the selection alone.
        walk.linesNotTyped = std::string(w.name) == "TfmDevConsignado";
        return walk;
    }

    test::LedgerInvariants books{*dm.AdsLocal()->store(), QStringLiteral("03")};
};

class StockKeyWalkTest : public StockKeyWalkFixture, public ::testing::WithParamInterface<Window>
{
};

} // namespace

TEST_P(StockKeyWalkTest, KeepsTheBooksWholeUnderAnyWalkOfKeys)
{
    KeyWalk walk(books, walked(GetParam()));
    const std::string failure =
        walk.walk(KeyWalk::seed(GetParam().seed ? GetParam().seed : kSeed), KeyWalk::steps(kSteps));
    EXPECT_EQ(failure, "");
    std::printf("%s: %s\n", GetParam().name, walk.summary().toUtf8().constData());
}

// The boxes really shown and answered by keys, over the program's main
// window: after each box or search the window opened, the keyboard is back
// in it, and no key ends the program.
TEST_P(StockKeyWalkTest, KeepsTheKeyboardInTheWindowThroughRealBoxes)
{
    KeyWalk walk(books, walked(GetParam()));
    walk.showRealBoxes();
    const std::string failure = walk.walk(KeyWalk::seed(kRealBoxSeed), KeyWalk::steps(kRealBoxSteps));
    EXPECT_EQ(failure, "");
    std::printf("%s: %s\n", GetParam().name, walk.summary().toUtf8().constData());
}

// The faults walks found, each as the keys that found it, typed again on
// the window it was found in.
using Replay = test::Fault<Window>;

const Replay kReplays[] = {
    // Ctrl+M on a stored header let its number be typed again: the header
    // took the number typed ("2", outside its source's series) and the
    // number its counter gave it was left unused; a header with lines would
    // have left them under the old number with no header.
    {"AStoredHeaderRenumbered",
     kWindows[3],
     "\"10\"|Ctrl+Ins|Home|Shift+End|\"10\"|Enter|\"2\"|Enter|Home|Shift+End|\"10032024\"|Enter|"
     "Home|Shift+End|\"CONCEPTO\"|Enter|Enter|Ins|\"TUERCA\"|Right|Left|\"LOCAL\"|Home|"
     "\"TUERCA\"|Ctrl+G|\"LOCAL\"|Enter|\"TUERCA\"|\"X\"|Enter|Enter|Home|\"LOCAL\"|Enter|"
     "\"LOCAL\"|Ctrl+M|Enter|Ins|Ctrl+R|Home|Shift+End|\"2\"|Enter|Home|Shift+End|\"20032024\"|"
     "Enter|Enter|\"LOCAL\""},
    // A warehouse typed that is none ("ZZ") on an adjustment whose account
    // was already proposed: the line was stored on it.
    {"AnUnknownWarehouseOnAnAdjustment", kWindows[2], nullptr, 8, 830},
    // A transformation's component taking the whole stock of an item whose
    // earlier exits were typed above its value: the line took the closing
    // value below zero as its credit, and the stock let out its size.
    {"AWholeStockLeavingAtAValueBelowZero", kWindows[4], nullptr, 2, 4749},
    // The calendar of the header's date open (F4) when Ctrl+C, its date
    // refused, left the header under it: the date's edit stopped taking a
    // date with the calendar still open, which then held every key with
    // nothing in it that took one, Escape included; the walk typed on into
    // it for the rest of its steps and stored nothing more.
    {"ACalendarLeftOpenOverAHeaderNoLongerEdited", kWindows[4], nullptr, 12, 560},
    // A document deleted (Ctrl+Supr, its question answered Enter) while a
    // cell of its line was typed: the cell's editor went with the lines,
    // and the main window, active again, gave the keyboard to its first
    // control, the toolbar's "Salir".
    {"ADocumentDeletedFromATypedCell", kWindows[1],
     "Ctrl+Ins|Home|Shift+End|\"13\"|Enter|\"1\"|Enter|Home|Shift+End|\"10032024\"|Enter|Enter|\"LOCAL\"|Enter|"
     "\"01\"|Enter|\"613505\"|Enter|\"1\"|Ctrl+Del|Enter",
     0, 0, true},
};

class StockKeyWalkReplay : public StockKeyWalkFixture, public ::testing::WithParamInterface<Replay>
{
};

TEST_P(StockKeyWalkReplay, TheKeysThatFoundAFaultKeepTheBooksWhole)
{
    KeyWalk walk(books, walked(GetParam().window));
    EXPECT_EQ(walk.again(GetParam()), "");
    std::printf("%s: %s\n", GetParam().what, walk.summary().toUtf8().constData());
}

INSTANTIATE_TEST_SUITE_P(Faults, StockKeyWalkReplay, ::testing::ValuesIn(kReplays),
                         [](const ::testing::TestParamInfo<Replay>& info) { return std::string(info.param.what); });

INSTANTIATE_TEST_SUITE_P(Windows, StockKeyWalkTest, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<Window>& info) { return std::string(info.param.name); });

} // namespace stock_key_walk_test
