// The stock document print as the paper shows it, for the standard voucher
// (an exit) and the transfer's own: the totals under "T O T A L E S", every
// column clear of the next, and the text twin with every column of the
// paper on the character printer's width (condensed, being wider than 80
// columns), its print time one well-formed text.
#include "inventory/documents/TfmSalidaInv.h"
#include "inventory/documents/TfmTrasladoBodega.h"

#include "frame/prints/TfrmPreview.h"
#include "inventory/InventoryFixture.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/report/TextReport.h"
#include "support/PrintedPageChecks.h"
#include "support/TextTwinPrint.h"

#include <QLineEdit>
#include <QToolButton>

namespace stock_document_print_test {

using namespace zav;

namespace {

// Seeds what both windows need before any is opened: formats, document sources with their
// counters, two warehouses with their own accounts, and one stocked item. saveAndPrint then takes
// a window from an empty header to its open preview, so the test itself only reads pages.
class StockDocumentPrintTest : public test::InventoryFixture
{
protected:
    StockDocumentPrintTest()
    {
        gParams.ValueDecimals = 2;
        gParams.QuantityDecimals = 2;
        gParams.ValueFormat = QStringLiteral("#,##0.00");
        gParams.QuantityFormat = QStringLiteral("#,##0.00");
        // Source 15 serves the exit and source 10 the transfer; each needs its counter rows in
        // TBLFTEHI, here still at 0, to number a document.
        insert("TBLPARFT", {"CDGOFTE", "DESCFTE", "CLASFTE", "TIPOCONS"},
               {{"15", "CONSUMO INTERNO", 15, "1"}, {"10", "TRASLADO", 10, "1"}});
        insert("TBLFTEHI", {"CDGOFTE", "MES", "ULTFTE1"}, {{"15", 3, 0}, {"15", 13, 0}, {"10", 3, 0}, {"10", 13, 0}});
        insert("TBLPARWH", {"CDGOWHS", "NOMBWHS", "CDGOCTA"}, {{"01", "PRINCIPAL", "143501"}, {"02", "TALLER", "143511"}});
        insert("TBLPARIN", {"CDGOPAR", "NOMBPAR", "CTAINVF"}, {{"01", "FERRETERIA", "143501"}});
        insert("TBLINVCB", {"CDGOINV", "DESCMIN", "TIPOMIN", "TPCSMIN", "CDGOPAR", "PLUPMIN", "NIVEMIN"},
               {{"LOCAL", "TORNILLO DE ACERO INOXIDABLE", "D", false, "01", "7701234", 2}});
        // 100 units at 52,400 make 5,240,000, so the 50 units of each document are worth
        // 2,620,000, a seven-digit amount that fills the money columns.
        insertItemStock(QStringLiteral("LOCAL"), QStringLiteral("01"), QStringLiteral("143501"), 100.0, 5240000.0,
                        52400.0);
    }

    // Saves one line of 50 units (2.620.000) in a new document of the
    // window and prints it.
    TfrmPreview* saveAndPrint(TfmNotaInv* form, bool transfer)
    {
        // An exit line is refused without an offset account, so it goes in before the line is
        // posted. The transfer is saved without one.
        if (!transfer)
            form->edtContrapartida->setText(QStringLiteral("613505"));
        form->tblMaestro->insert();
        form->tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->setAsString(QStringLiteral("1"));
        form->tblDetalle->append();
        // Item and warehouse come before the quantity, because the quantity is valued at the cost
        // of that item in that warehouse.
        for (const auto& [field, value] : {std::pair{"CDGOINT", "LOCAL"}, std::pair{"BODDMVI", "01"}})
            form->tblDetalle->fieldByName(QLatin1String(field))->setAsString(QLatin1String(value));
        if (transfer) {
            form->tblDetalle->fieldByName(QStringLiteral("DESCMVK"))
                ->setAsString(QStringLiteral("TRASLADO AL TALLER DE MANTENIMIENTO GENERAL"));
            // A transfer names the receiving warehouse and puts its units in CANEMVI, where an
            // exit uses CANSMVI.
            form->tblDetalle->fieldByName(QStringLiteral("BODEMVI"))->setAsString(QStringLiteral("02"));
            form->tblDetalle->fieldByName(QStringLiteral("CANEMVI"))->setAsFloat(50);
        } else {
            form->tblDetalle->fieldByName(QStringLiteral("CANSMVI"))->setAsFloat(50);
        }
        form->tblDetalle->post();
        // Debits and credits must both hold 50 x 52,400 before anything is printed, so a wrong
        // total on paper can be told from a wrong posting.
        EXPECT_EQ(row(QStringLiteral("SELECT SUDBDCT, SUCRDCT FROM TBLKONDC")), "2620000|2620000") << told();
        form->tbtImprimir->click();
        return previewTitled(form->windowTitle());
    }
};

// Both cases run on the same database: the exit takes 50 of the 100 units in warehouse 01 and the
// transfer the other 50. A further case of this size would need more stock in the constructor.
TEST_F(StockDocumentPrintTest, PaperAndTwinCarryTheTotalsAndEveryColumnWhole)
{
    struct Case
    {
        const char* window;
        bool transfer;
        QStringList twinTitles;
    };
    const Case cases[] = {
        {"TfmSalidaInv", false, {"CODIGO", "DETALLE DE LA TRANSACCION", "CANTIDAD", "DEBITOS", "CREDITOS"}},
        {"TfmTrasladoBodega",
         true,
         {"CODIGO", "ARTICULO", "DETALLE DE LA TRANSACCION", "BE", "BS", "CANTIDAD", "DEBITOS", "CREDITOS"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        // The two branches give different pointer types, so one is cast to the common base
        // TfmNotaInv to let the conditional compile.
        auto* form = c.transfer ? static_cast<TfmNotaInv*>(test::OpenFromMenu<TfmTrasladoBodega>(
                                      c.window, [this] { return told(); }))
                                : test::OpenFromMenu<TfmSalidaInv>(c.window, [this] { return told(); });
        ASSERT_NE(form, nullptr);
        TfrmPreview* preview = saveAndPrint(form, c.transfer);
        ASSERT_NE(preview, nullptr) << told();

        // Paper: both totals on the totals row, nothing printed over
        // another text or off the page.
        const report::ReportPage& page = preview->pages().page(0);
        // Stays at -1 when the caption is not on the page, and the assertion after the loop then
        // stops the test before amounts are looked for on no row.
        double totalsTop = -1;
        for (const report::PagePrimitive& item : page.items)
            if (item.text == QStringLiteral("T O T A L E S"))
                totalsTop = item.rect.top();
        ASSERT_GE(totalsTop, 0);
        int totals = 0;
        // The document's own lines print the same amount, so only texts at the height of the
        // caption count: one for debits and one for credits.
        for (const report::PagePrimitive& item : page.items)
            if (qFuzzyCompare(item.rect.top(), totalsTop) && item.text == QStringLiteral("2.620.000,00"))
                ++totals;
        EXPECT_EQ(totals, 2) << test::paperTexts(preview->pages());
        EXPECT_EQ(test::paperFaults(preview->pages()), QStringList());

        // Twin: condensed, every title of the paper's columns whole, the
        // amounts with their decimals, the totals and all three signatures.
        preview->FTextReport->setPrintedAt(QDateTime(QDate(2026, 12, 15), QTime(0, 3)));
        // The print time has to be set before this call. Three minutes past midnight is the hard
        // case of a 12-hour clock: it must read 12:03 A. M., not 00:03.
        const std::optional<QByteArray> twin = test::printTextTwin(preview);
        ASSERT_TRUE(twin.has_value());
        const QString text = QString::fromLatin1(*twin);
        // 0x0F is the control code that switches ESC/P style printers to condensed type.
        EXPECT_TRUE(text.contains(QLatin1Char('\x0f'))) << "condensed";
        QStringList lines = text.split(QStringLiteral("\r\n"));
        // value(0) gives an empty string when no line matches, so a missing title row fails the
        // checks below instead of reading past the list.
        const QString titles = lines.filter(QStringLiteral("CODIGO")).value(0);
        for (const QString& title : c.twinTitles)
            EXPECT_TRUE(titles.contains(title)) << title.toStdString() << " in " << titles.toStdString();
        const QString totalsLine = lines.filter(QStringLiteral("TOTALES")).value(0);
        EXPECT_EQ(totalsLine.count(QStringLiteral("2.620.000,00")), 2) << totalsLine.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("APROBO :_________________________"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Impreso  15/12/26 12:03 A. M."))) << text.toStdString();
        // Latin-1 gives one character for each byte, so control codes count towards the 136 as
        // well.
        for (const QString& line : lines)
            EXPECT_LE(line.size(), 136) << line.toStdString();
        if (c.transfer) {
            // 143511 is the account of warehouse 02, so this is the receiving side of the
            // transfer. The spaces around 02 keep digits inside another number from matching.
            const QString entry = lines.filter(QStringLiteral("143511-LOCAL")).value(0);
            EXPECT_TRUE(entry.contains(QStringLiteral(" 02 "))) << "the receiving warehouse: " << entry.toStdString();
        }
        // The preview and the window are deleted here by the test, so the next case opens its own.
        delete preview;
        form->close();
        delete form;
    }
}

} // namespace

} // namespace stock_document_print_test
