// The purchase-order reports run from the purchase reports window on a
// small company: order 000100 of supplier P1 for item LOCAL (group G1 under
// G0), past due. Each report runs from the window with its range typed by
// keys, a second run brings its preview forward, and the text twins print
// their expected bytes.
#include "purchasing/reports/TfmOrdcReports.h"

#include "frame/prints/TfrmPreview.h"
#include "frame/windows/MdiChildren.h"
#include "purchasing/documents/GoodsReceiptFixture.h"
#include "purchasing/reports/TrptArtVendXProv.h"
#include "purchasing/reports/TrptOrdcPendXArt.h"
#include "purchasing/reports/TrptOrdcPendXProv.h"
#include "support/GoldenText.h"
#include "support/PrintedPageChecks.h"
#include "support/KeyTyping.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <gtest/gtest.h>

namespace purchase_order_prints_test {

using namespace zav;
using zav::test::KeyTyping;

namespace {

// A fixed print moment, later than both due dates of the order, so the golden texts do not change
// from day to day.
const QDateTime kPrintedAt(QDate(2024, 3, 31), QTime(10, 15));

// Seeds the one order and opens the window, then offers the three steps of a user: choose a
// report, type a range, press preview.
class PurchaseOrderPrints : public test::GoodsReceiptFixture
{
protected:
    PurchaseOrderPrints()
    {
        gParams.QuantityFormat = QStringLiteral("###,##0.00");
        gParams.Month = QStringLiteral("03");
        insert("TBLINVCB", {"CDGOINV", "DESCMIN", "TIPOMIN", "DEPDMIN"},
               {{"G0", "FERRETERIA", "G", ""}, {"G1", "TORNILLERIA", "G", "G0"}});
        // Puts item LOCAL under group G1, which is how a range typed as G1 to G1 reaches it in the
        // reports by item.
        dm.AdsLocal()->store()->execute(
            QStringLiteral("UPDATE ZAV_T_TBLINVCB SET DEPDMIN = ?, PROVMIN = ?, REFEMIN = ?, CAOPDMIN = ? "
                           "WHERE CDGOINV = ?"),
            {QStringLiteral("G1"), QStringLiteral("P1"), QStringLiteral("T-100"), 3.0, QStringLiteral("LOCAL")});
        // Order date, supplier's order date and due date all differ, so the paper test can tell
        // 01/03/2024 from 02/03/2024.
        insert("TBLOCPCB", {"NUMEOCP", "CDGOPRV", "FECHOCP", "FLLEOCP", "NORDPRV", "FORDPRV"},
               {{"000100", "P1", QDate(2024, 3, 1), QDate(2024, 3, 20), "C-77", QDate(2024, 3, 2)}});
        // 12 units ordered and 2 received leave 10 pending. The line is due on 15 March, not on
        // the header's 20 March, and 15/03/2024 is the date the paper test looks for.
        insert("TBLOCPIT", {"NUMEOCP", "CDGOPRV", "CDGOINV", "SEQUOCP", "CAPDOCP", "CADSOCP", "VUNIOCP", "FLLEOCP"},
               {{"000100", "P1", "LOCAL", "1", 12.0, 2.0, 95.5, QDate(2024, 3, 15)}});
        // The cast gives null when the window did not open or is of another class. A constructor
        // cannot use ASSERT, so each test checks form first.
        form = qobject_cast<TfmOrdcReports*>(OpenMdiChild(nullptr, QStringLiteral("TfmOrdcReports")));
    }

    void choose(int report)
    {
        // The click lands near the left edge because a radio button answers only on its indicator
        // and label; the centre of one stretched wider than its text can miss.
        QTest::mouseClick(form->findChild<QRadioButton*>(QStringLiteral("rbReporte%1").arg(report)), Qt::LeftButton,
                          {}, QPoint(4, 4));
    }
    // Clears the edit, then moves the focus to the form and back to the edit before typing, since
    // the keys are sent to no named widget.
    void typeInto(QLineEdit* edit, const QString& text)
    {
        edit->clear();
        QApplication::setActiveWindow(form->window());
        form->setFocus();
        edit->setFocus();
        QCoreApplication::processEvents();
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(QApplication::focusWidget(), edit);
        KeyTyping::type(text);
    }
    // Returns the new preview, or null when the number of open previews did not grow. Null
    // therefore covers both a refusal and an open preview brought forward, and the caller has to
    // tell them apart by the dialogs or the count.
    TfrmPreview* run()
    {
        const auto before = TfrmPreview::openPreviews().size();
        QTest::mouseClick(form->tbtPreview, Qt::LeftButton);
        const QList<TfrmPreview*> previews = TfrmPreview::openPreviews();
        // Counts on the newest preview being last in the list.
        return previews.size() > before ? previews.last() : nullptr;
    }

    TfmOrdcReports* form = nullptr;
};

} // namespace

TEST_F(PurchaseOrderPrints, EachReportRunsFromTheWindowAndComesForward)
{
    ASSERT_NE(form, nullptr) << told();
    // A null golden means that only the title and the second run are checked. byItem picks the
    // option, the visible panel and the edits used.
    const struct
    {
        int report;
        bool byItem;
        QString title;
        const char* golden;
    } cases[] = {
        {0, false, TrptArtVendXProv::Title(), "tests/purchasing/expected/articulos_proveedor.txt"},
        {2, false, TrptOrdcPendXProv::Title(), "tests/purchasing/expected/ordenes_pendientes_proveedor.txt"},
        {2, true, TrptOrdcPendXArt::Title(), "tests/purchasing/expected/ordenes_pendientes_articulo.txt"},
        {3, false, TrptOrdcVencXProv::Title(), nullptr},
        {3, true, TrptOrdcVencXArt::Title(), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        choose(c.report);
        // Report 0 is run without touching the supplier or item option.
        if (c.report != 0)
            QTest::mouseClick(c.byItem ? form->rbtnArticulo : form->rbtnProveedor, Qt::LeftButton, {}, QPoint(4, 4));
        EXPECT_EQ(form->pnlArticulos->isVisible(), c.byItem);
        EXPECT_EQ(form->pnlProveedores->isVisible(), !c.byItem);
        // The same code goes into both ends of the range, so the report covers just that supplier
        // or group.
        const QString code = c.byItem ? QStringLiteral("G1") : QStringLiteral("P1");
        typeInto(c.byItem ? form->edtArtIni : form->edtProvIni, code);
        typeInto(c.byItem ? form->edtArtFin : form->edtProvFin, code);
        TfrmPreview* preview = run();
        ASSERT_NE(preview, nullptr) << dialogs.texts().join(u'\n').toStdString();
        EXPECT_EQ(preview->FReportTitle, c.title);
        // The same range again: no preview is added, as the open one comes forward.
        EXPECT_EQ(run(), nullptr);
        if (c.golden)
            test::expectGoldenFile(QString::fromLatin1(c.golden), test::printedTwinText(preview, kPrintedAt));
    }
    // One preview for each of the five cases, although the preview button was pressed ten times.
    EXPECT_EQ(int(TfrmPreview::openPreviews().size()), 5);
}

// On paper every pending-order report reads whole: the dates with their
// four-digit year, a long description, each heading apart from the next.
TEST_F(PurchaseOrderPrints, ThePendingOrderReportsReadWholeOnPaper)
{
    ASSERT_NE(form, nullptr) << told();
    // A description of 28 characters, to see whether its column prints it whole.
    dm.AdsLocal()->store()->execute(QStringLiteral("UPDATE ZAV_T_TBLINVCB SET DESCMIN = ? WHERE CDGOINV = ?"),
                                    {QStringLiteral("TALADRO PERCUTOR 1/2 PULGADA"), QStringLiteral("LOCAL")});
    for (bool byItem : {false, true}) {
        SCOPED_TRACE(byItem ? "by item" : "by supplier");
        choose(2);
        QTest::mouseClick(byItem ? form->rbtnArticulo : form->rbtnProveedor, Qt::LeftButton, {}, QPoint(4, 4));
        const QString code = byItem ? QStringLiteral("G1") : QStringLiteral("P1");
        typeInto(byItem ? form->edtArtIni : form->edtProvIni, code);
        typeInto(byItem ? form->edtArtFin : form->edtProvFin, code);
        TfrmPreview* preview = run();
        ASSERT_NE(preview, nullptr) << dialogs.texts().join(u'\n').toStdString();
        EXPECT_EQ(test::paperFaults(preview->pages()), QStringList());
        // Gathers the text of every item on every page. The search below matches whole entries, so
        // a heading cut short or run together with its neighbour is not found.
        QStringList texts;
        for (int p = 0; p < preview->pages().pageCount(); ++p)
            for (const report::PagePrimitive& item : preview->pages().page(p).items)
                texts << item.text;
        // A heading wider than its column prints on two lines, each whole.
        for (const char* whole : {"TALADRO PERCUTOR 1/2 PULGADA", "01/03/2024", "02/03/2024", "15/03/2024", "FECHA",
                                  "CONFIRM", "CANTIDAD", "ORDENADA", "SOLIC", "DESPCH", "PROGRDO"})
            EXPECT_TRUE(texts.contains(QString::fromLatin1(whole))) << whole << "\n" << test::paperTexts(preview->pages());
        preview->close();
    }
}

TEST_F(PurchaseOrderPrints, ASupplierWithoutLinesPrintsNothing)
{
    ASSERT_NE(form, nullptr) << told();
    // The supplier exists but has no order lines, so the range is valid and the report is empty.
    insert("TBLPRVCB", {"CDGOPRV", "NOMBPRV"}, {{"P9", "SIN ORDENES"}});
    choose(2);
    typeInto(form->edtProvIni, QStringLiteral("P9"));
    typeInto(form->edtProvFin, QStringLiteral("P9"));
    EXPECT_EQ(run(), nullptr);
    // A null from run() could also mean a preview brought forward; the message shows that it was
    // the empty report.
    EXPECT_TRUE(dialogs.shown(QStringLiteral("No hay información para imprimir")));
}

} // namespace purchase_order_prints_test
