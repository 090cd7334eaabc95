// The monthly movements and balances and the processed movements previewed
// from a real company-year: what the pages show for an item costed per
// warehouse and one costed globally, and the text twins as the character
// printer gets them.
#include "inventory/InventoryFixture.h"
#include "inventory/reports/TrptInvMvtoSaldos.h"
#include "inventory/reports/TrptMovtoProcInv.h"
#include "support/GoldenText.h"

#include <QDateTime>

namespace inventory_movement_prints_test {

using namespace zav;
using namespace zav::InventoryMovements;

// A fixed moment is handed to the text twin in place of the current time, so the golden files
// match on whatever day the tests run.
const QDateTime kPrintedAt(QDate(2024, 3, 31), QTime(10, 15));

// All tests start from the same March ledger: TBLINVHB holds the opening balances per warehouse,
// TBLINVHI the opening balance of the item costed for the whole company, and TBLKONTR the
// movements that come on top. The expected figures are sums over these rows, so a changed row
// shifts assertions and golden files together.
class InventoryMovementPrintsTest : public test::InventoryFixture
{
protected:
    InventoryMovementPrintsTest()
    {
        gParams.PrimaryCurrencySymbol = QStringLiteral("$");
        gParams.ValueFormat = QStringLiteral("$###,##0.00");
        gParams.QuantityFormat = QStringLiteral("###,##0.00");
        insert("TBLPARWH", {"CDGOWHS", "NOMBWHS", "CDGOCTA"}, {{"01", "PRINCIPAL", "143501"}});
        insert("TBLPARIN", {"CDGOPAR", "CTAINVF"}, {{"01", "143511"}});
        // TPCSMIN separates the two ways of costing: false for LOCAL, valued in its warehouse, and
        // true for GLOBAL, valued once under the account of its group.
        insert("TBLARTRP", {"CDGOINV", "DESCMIN", "REFEMIN", "TIPOMIN", "TPCSMIN", "CDGOPAR"},
               {{"LOCAL", "TORNILLO", "R-1", "D", false, "01"}, {"GLOBAL", "ARANDELA", "R-2", "D", true, "01"}});
        insert("TBLINVHB", {"CDGOINV", "BDGAMIN", "SANU03", "SANV03"},
               {{"LOCAL", "01", 10.0, 1000.0}, {"GLOBAL", "01", 4.0, 400.0}});
        // 143511 is the CTAINVF of group 01, to which GLOBAL belongs. The 20 units here differ on
        // purpose from the 4 in TBLINVHB, so a printed figure shows which table it was taken from.
        insert("TBLINVHI", {"CDGOCTA", "CDGOINV", "SANU03", "SANV03"}, {{"143511", "GLOBAL", 20.0, 2000.0}});
        // The values follow the order of the fields list. The row of origin 41 stores an entry of
        // 1 and no exit; the monthly report has to print it both ways, and the processed movements
        // leave it out.
        insert("TBLKONTR", fields,
               {{"143501", "LOCAL", QDate(2024, 3, 2), "EI", "000002", "11", "01", "", 2.0, 200.0, 0.0, 0.0,
                 "COMPRA", "PROVEEDOR UNO", "", 0.0, "ANA"},
                {"143501", "LOCAL", QDate(2024, 3, 5), "SI", "000005", "15", "", "01", 0.0, 0.0, 3.0, 300.0,
                 "CONSUMO", "", "", 0.0, "ANA"},
                {"143501", "LOCAL", QDate(2024, 3, 6), "RM", "000006", "41", "01", "", 1.0, 100.0, 0.0, 0.0,
                 "DOBLE VIA", "", "", 0.0, "ANA"},
                {"143511", "GLOBAL", QDate(2024, 3, 7), "EI", "000007", "11", "01", "", 1.0, 100.0, 0.0, 0.0,
                 "COMPRA", "", "", 0.0, "ANA"}});
    }

    // Declared after the constructor but initialized before its body runs, so the inserts above
    // can already use it. Rows added by a test must give their 17 values in this order.
    const QStringList fields{"CDGOCTA", "CDGOINT", "FECHMVK", "FNTEMVK", "CBTEMVK", "ORITMVK",
                             "BODEMVI", "BODDMVI", "CANEMVI", "VRDBMVK", "CANSMVI", "VRCRMVK",
                             "DESCMVK", "BENEMVK", "NPEDMVI", "PVTAMVI", "USERMVK"};

    // Runs the report over the whole of March and returns its preview, or null when it could not
    // run. An empty warehouse asks for the consolidated report.
    TfrmPreview* monthly(const QString& warehouse)
    {
        MonthlyParams p;
        p.from = QDate(2024, 3, 1);
        p.to = QDate(2024, 3, 31);
        p.warehouse = warehouse;
        return GroupedReport::Run(std::make_unique<TrptInvMvtoSaldos>(p), QStringLiteral("Error"));
    }
};

TEST_F(InventoryMovementPrintsTest, MonthlyMovementsForOneWarehouseBlankTheGlobalItemsValues)
{
    TfrmPreview* preview = monthly(QStringLiteral("01"));
    ASSERT_NE(preview, nullptr) << told();
    EXPECT_EQ(preview->FReportTitle, "Movimiento y Saldos del Mes");
    // On this list contains() matches a whole printed text; on the joined string it finds a
    // fragment. The checks below use one or the other accordingly.
    const QStringList texts = pageTexts(preview->pages());
    const QString all = texts.join(u'|');
    EXPECT_TRUE(texts.contains("Movimiento y Saldos del mes por bodega PRINCIPAL")) << all.toStdString();
    EXPECT_TRUE(texts.contains("Movimientos entre Marzo 1/2024 y Marzo 31/2024")) << all.toStdString();
    EXPECT_TRUE(texts.contains("PROVEEDOR UNO")) << "the beneficiary before the description";
    // Either decimal separator is accepted, so the check does not depend on the number locale.
    EXPECT_TRUE(texts.contains("+ 2.00") || texts.contains("+ 2,00")) << all.toStdString();
    // GLOBAL: 4 units worth 400 at the start, one more worth 100; its running
    // and closing values stay blank for one warehouse.
    const int global = texts.indexOf("GLOBAL");
    const int local = texts.indexOf("LOCAL");
    ASSERT_GE(global, 0);
    ASSERT_GT(local, global) << "by code";
    // Only the texts from GLOBAL up to LOCAL are searched, so LOCAL's figures cannot satisfy or
    // spoil the checks. The asserts above guard this slice, since indexOf gives -1 for a text that
    // is not there.
    const QStringList globalTexts = texts.mid(global, local - global);
    // The value that must stay blank would be 400 + 100 = 500; the fragment "$500" catches it with
    // either decimal separator. The quantity, 4 + 1 = 5, is still printed.
    EXPECT_FALSE(globalTexts.join(u'|').contains("$500")) << globalTexts.join(u'|').toStdString();
    EXPECT_TRUE(globalTexts.contains("5.00") || globalTexts.contains("5,00")) << globalTexts.join(u'|').toStdString();
    // LOCAL closes at 10 + 2 - 3, worth 900; the both-ways line leaves it.
    const QString localTexts = texts.mid(local).join(u'|');
    // 1,000 + 200 - 300 = 900. The line of origin 41 brings in 100 and takes it out again, so it
    // does not move the balance.
    EXPECT_TRUE(localTexts.contains("$900")) << localTexts.toStdString();
    EXPECT_TRUE(localTexts.contains("- 1")) << "the both-ways line leaves as it enters";

    test::expectGoldenFile(QStringLiteral("tests/inventory/reports/expected/movimiento_saldos.txt"),
                           test::printedTwinText(preview, kPrintedAt));
}

TEST_F(InventoryMovementPrintsTest, MonthlyMovementsConsolidatedCarryTheGlobalItemsValues)
{
    TfrmPreview* preview = monthly({});
    ASSERT_NE(preview, nullptr) << told();
    const QStringList texts = pageTexts(preview->pages());
    EXPECT_TRUE(texts.contains("Movimiento y Saldos del mes Consolidado"));
    EXPECT_TRUE(texts.join(u'|').contains("$2,100") || texts.join(u'|').contains("$2.100"))
        << "20 units worth 2,000 from the item-account history, one more worth 100";
}

TEST_F(InventoryMovementPrintsTest, MonthlyMovementsStopOnATableThatCannotBeRead)
{
    // With the view gone the report cannot open its ledger. The message is compared only up to the
    // line break after the table name; what follows it is left open.
    dm.AdsLocal()->store()->execute(QStringLiteral("DROP VIEW TBLKONTR"));
    EXPECT_EQ(monthly({}), nullptr);
    EXPECT_TRUE(dialogs.texts().join(u'|').startsWith("No se Puede Abrir la Tabla: TBLKONTR\n")) << told();
}

TEST_F(InventoryMovementPrintsTest, ProcessedMovementsGroupByDocumentKindWithTheirColumnsAndCounts)
{
    // These two rows are added here and not in the constructor, because they would change the
    // closing balance of LOCAL that the monthly tests expect.
    insert("TBLKONTR", fields,
           {{"143501", "LOCAL", QDate(2024, 3, 8), "TB", "000008", "10", "02", "01", 0.0, 0.0, 4.0, 400.0, "TRASLADO",
             "", "", 0.0, "LUIS"},
            {"143501", "LOCAL", QDate(2024, 3, 9), "FV", "000009", "46", "01", "", 0.0, 0.0, 1.0, 100.0, "VENTA", "",
             "000123", 150.0, "ANA"}});
    auto form = std::make_unique<TrptMovtoProcInv>();
    form->DateFrom = QDate(2024, 3, 1);
    form->DateTo = QDate(2024, 3, 31);
    // The report takes over the form, so the local pointer is empty after this call.
    TfrmPreview* preview = TrptMovtoProcInv::RunMovementReport(std::move(form), false, false, {}, {}, {}, {});
    ASSERT_NE(preview, nullptr) << told();
    EXPECT_EQ(preview->FReportTitle, "Movimiento Diario");
    const QStringList texts = pageTexts(preview->pages());
    const QString all = texts.join(u'|');
    // The two entries counted are the purchases 000002 and 000007, both of origin 11. 000123 is
    // the order number of the sale, and "3-2" and "3-9" are the dates March 2 and March 9.
    for (const char* expected : {"TRASLADOS ENTRE BODEGAS", "TOTAL TRASLADOS 1", "ENTRADAS POR COMPRAS",
                                 "TOTAL ENTRADAS 2", "CANTIDAD ENTRADA", "FACTURA COMPRA VENTA", "PEDIDO", "000123",
                                 "3-2", "3-9"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(expected))) << expected << " in " << all.toStdString();
    EXPECT_FALSE(all.contains("DOBLE VIA") || all.contains("000006")) << "origin 41 is not listed";

    test::expectGoldenFile(QStringLiteral("tests/inventory/reports/expected/movimiento_diario.txt"),
                           test::printedTwinText(preview, kPrintedAt));
}

TEST_F(InventoryMovementPrintsTest, ProcessedMovementsPreviewAnEmptyPeriodAndTellAFailedQuery)
{
    // April has no ledger rows, and that still gives a preview without a message.
    auto empty = std::make_unique<TrptMovtoProcInv>();
    empty->DateFrom = QDate(2024, 4, 1);
    empty->DateTo = QDate(2024, 4, 30);
    EXPECT_NE(TrptMovtoProcInv::RunMovementReport(std::move(empty), false, false, {}, {}, {}, {}), nullptr);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    // Closes the preview of the empty period, so none is open when the failing run starts.
    for (TfrmPreview* p : TfrmPreview::openPreviews())
        delete p;

    // The ledger lines gone from under the report (the engine shows them as a view).
    dm.AdsLocal()->store()->execute(QStringLiteral("DROP VIEW TBLKONTR"));
    auto failing = std::make_unique<TrptMovtoProcInv>();
    failing->DateFrom = QDate(2024, 3, 1);
    failing->DateTo = QDate(2024, 3, 31);
    EXPECT_EQ(TrptMovtoProcInv::RunMovementReport(std::move(failing), false, false, {}, {}, {}, {}), nullptr);
    EXPECT_FALSE(dialogs.texts().isEmpty());
    // A query that fails must not be told as one that found nothing, so some message is required
    // but not this one.
    EXPECT_FALSE(dialogs.shown(QStringLiteral("No hay elementos para mostrar en esta consulta"))) << told();
}

} // namespace inventory_movement_prints_test
