// The sales statistics window typed by keys on the statistics fixture: the
// panels of each statistic, a range given by one end and a salesman that
// does not exist refused, a search closed without a choice leaving a blank
// the salesman check refuses, and a statistic run to its preview that a
// second run brings forward.
#include "sales_reports/reports/TfmFacEstad.h"

#include "frame/forms/TfmSrchDlg.h"
#include "frame/prints/TfrmPreview.h"
#include "frame/windows/MdiChildren.h"
#include "platform/ui/DateEdit.h"
#include "sales_reports/reports/StatisticsReportsFixture.h"
#include "sales_reports/reports/TFrestavta.h"
#include "sales_reports/reports/TFrestavtacdcli.h"
#include "sales_reports/rules/InvoicingReportChoices.h"
#include "support/GoldenText.h"
#include "support/KeyTyping.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <gtest/gtest.h>

namespace sales_statistics_window_test {

using namespace zav;
using zav::test::KeyTyping;
using Option = SalesStatistics::Option;

// Works the sales statistics window through its own controls on the statistics fixture. A test
// chooses a statistic with choose(), which also resets what the previous one had typed, then fills
// ranges with typeInto() or leaves a search with cancelSearch(), both of which go through focus().
// run() presses the preview button and reports whether a new preview was opened. The outcome is
// read from the messages in dialogs, the focused field and the printed text of the preview.
class SalesStatisticsWindow : public test::StatisticsReportsFixture
{
protected:
    // form stays null if the window does not open or is of another type; the tests assert it
    // before using it.
    SalesStatisticsWindow() { form = qobject_cast<TfmFacEstad*>(OpenMdiChild(nullptr, QStringLiteral("TfmFacEstad"))); }

    void choose(Option option)
    {
        QTest::mouseClick(form->findChild<QRadioButton*>(QStringLiteral("rbReporte%1").arg(int(option))),
                          Qt::LeftButton, {}, QPoint(4, 4));
        ASSERT_EQ(form->CurrentOption(), option);
    }
    void focus(QWidget* edit)
    {
        // Keys go to the focused widget of the active window, so the window is activated and
        // pending events are handled before the focus is checked.
        QApplication::setActiveWindow(form->window());
        form->setFocus();
        edit->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), edit);
    }
    void typeInto(QWidget* edit, const QString& text)
    {
        focus(edit);
        KeyTyping::type(text);
    }
    // F4 in edit and the search closed by Escape.
    void cancelSearch(QWidget* edit)
    {
        focus(edit);
        // The Escape is arranged before F4 is pressed: the search is modal and would otherwise
        // hold the test inside the key press, with nothing left to close it.
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [] { KeyTyping::press(Qt::Key_Escape); });
        KeyTyping::press(Qt::Key_F4);
    }
    TfrmPreview* run()
    {
        const auto before = TfrmPreview::openPreviews().size();
        QTest::mouseClick(form->tbtPreview, Qt::LeftButton);
        const QList<TfrmPreview*> previews = TfrmPreview::openPreviews();
        // Counting before and after lets earlier previews stay open. A report that is only brought
        // forward adds none and gives null, just as a refusal does.
        return previews.size() > before ? previews.last() : nullptr;
    }

    TfmFacEstad* form = nullptr;
};

TEST_F(SalesStatisticsWindow, EachStatisticShowsItsPanels)
{
    ASSERT_NE(form, nullptr) << told();
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Estadísticas de Ventas - Facturación"));
    EXPECT_EQ(form->rbtMes->text(), QStringLiteral("Presente Mes (Marzo)"));
    EXPECT_EQ(form->cbxZona->itemText(0), QStringLiteral("< Todas >"));
    // findText gives -1 for a missing text, so zero or more means the zone is listed.
    EXPECT_GE(form->cbxZona->findText(QStringLiteral("Z2-SUR")), 0);
    const struct
    {
        Option option;
        // One flag for each visibility check in the loop below. CustomerItem, for example, shows
        // only the customers and items panels, with neither the month nor the cut-off date.
        bool month, cutOff, salesmen, zone, customers, items;
    } cases[] = {
        {Option::Customer, true, true, false, false, false, false},
        {Option::Zone, true, true, false, false, false, false},
        {Option::CustomerItem, false, false, false, false, true, true},
        {Option::SalesmanZone, false, true, false, true, false, false},
        {Option::SalesmanItem, false, false, true, false, false, true},
        {Option::SalesmanCustomer, false, false, true, false, false, false},
        {Option::SalesmanCustomerItem, false, false, true, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.option));
        choose(c.option);
        EXPECT_EQ(form->pnlMes->isVisible(), c.month);
        EXPECT_EQ(form->dtpCorte->isVisible(), c.cutOff);
        EXPECT_EQ(form->pnlVendedores->isVisible(), c.salesmen);
        EXPECT_EQ(form->pnlZona->isVisible(), c.zone);
        EXPECT_EQ(form->pnlClientes->isVisible(), c.customers);
        EXPECT_EQ(form->pnlInventario->isVisible(), c.items);
    }
    // Every date of the three-range statistic shows whole.
    QCoreApplication::processEvents();
    // The widths are those of SalesmanCustomerItem, left chosen by the last row of the table; a
    // row added after it would change what is measured here.
    for (ui::DateEdit* date : {form->dtpVendDel, form->dtpVendAl, form->dtpCliDel, form->dtpCliAl})
        EXPECT_GE(date->width(), date->sizeHint().width()) << date->objectName().toStdString();
    // The range's dates show only with "Rango de Fechas".
    choose(Option::Item);
    EXPECT_FALSE(form->dtpDel->isVisible());
    QTest::mouseClick(form->rbtRangoFechas, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_TRUE(form->dtpDel->isVisible());
    // A new choice empties the codes and puts the zone back to every zone.
    choose(Option::SalesmanZone);
    // Any index but 0 would do, as 0 is the entry for all zones.
    form->cbxZona->setCurrentIndex(2);
    choose(Option::SalesmanItem);
    typeInto(form->edtVendIni, QStringLiteral("V1"));
    choose(Option::SalesmanCustomer);
    // SalesmanCustomer shows the salesmen panel too, so V1 would still be on display and in use
    // had the change not emptied it.
    EXPECT_TRUE(form->edtVendIni->text().isEmpty());
    EXPECT_EQ(form->cbxZona->currentIndex(), 0);
}

TEST_F(SalesStatisticsWindow, OneEndOfARangeOrAMissingSalesmanIsRefused)
{
    ASSERT_NE(form, nullptr) << told();
    choose(Option::SalesmanItem);
    typeInto(form->edtVendIni, QStringLiteral("V1"));
    EXPECT_EQ(run(), nullptr);
    EXPECT_EQ(dialogs.texts(), QStringList{InvoicingReportChoices::kRangeMessage});
    EXPECT_EQ(QApplication::focusWidget(), form->edtVendIni);

    dialogs.clear();
    // V1 remains in the first field, so the range V1 to V9 is complete and it is the missing V9
    // that is refused, with the focus put on its field.
    typeInto(form->edtVendFin, QStringLiteral("V9"));
    EXPECT_EQ(run(), nullptr);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Representante de Venta Inexistente")});
    EXPECT_EQ(QApplication::focusWidget(), form->edtVendFin);

    // The customer–item statistic checks its customers.
    dialogs.clear();
    choose(Option::CustomerItem);
    typeInto(form->edtCliIni, QStringLiteral("C1"));
    typeInto(form->edtCliFin, QStringLiteral("C7"));
    EXPECT_EQ(run(), nullptr);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Cliente Inexistente")});
    // Covers the three refused runs above: none of them left a preview behind.
    EXPECT_TRUE(TfrmPreview::openPreviews().isEmpty());
}

TEST_F(SalesStatisticsWindow, ACancelledSearchLeavesABlankTheSalesmanCheckRefuses)
{
    ASSERT_NE(form, nullptr) << told();
    choose(Option::SalesmanCustomer);
    cancelSearch(form->edtVendIni);
    // The field holds one space, not an empty text, so it counts as filled when the range is
    // checked.
    EXPECT_EQ(form->edtVendIni->text(), QStringLiteral(" "));
    // With a blank in both ends the range is complete and draws no range warning. The run goes on
    // to look up the blank as a salesman code, and that is the one message expected.
    cancelSearch(form->edtVendFin);
    EXPECT_EQ(run(), nullptr);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Representante de Venta Inexistente")});
}

TEST_F(SalesStatisticsWindow, AStatisticRunsToItsPreviewAndASecondRunBringsItForward)
{
    ASSERT_NE(form, nullptr) << told();
    choose(Option::Salesman);
    form->dtpCorte->setDate(QDate(2024, 3, 20));
    TfrmPreview* salesmen = run();
    ASSERT_NE(salesmen, nullptr) << told();
    EXPECT_EQ(salesmen->FReportTitle, TFrestavta::TitleFor(Option::Salesman));
    // Null together with a single open preview shows that the second run reused the first one's.
    EXPECT_EQ(run(), nullptr);
    EXPECT_EQ(int(TfrmPreview::openPreviews().size()), 1);

    // The item statistic asks for its lines.
    choose(Option::Item);
    // The answer is queued first because the question is asked while run() is clicking.
    dialogs.reply(MsgButton::Yes);
    TfrmPreview* items = run();
    ASSERT_NE(items, nullptr) << told();
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Desea el Reporte Detallado?")));
    const std::string twin = test::printedTwinText(items, QDateTime(QDate(2024, 3, 31), QTime(10, 0)));
    // The printed twin writes the accented o as its Latin-1 code, f3. The 100,00 beside the word
    // is the value of the return, which only the detailed layout prints.
    EXPECT_NE(twin.find("Devoluci<f3>n     100,00"), std::string::npos) << twin;

    // Salesman, customer and item of one salesman's range and an item range
    // typed by keys: the lines inside both.
    choose(Option::SalesmanCustomerItem);
    typeInto(form->edtVendIni, QStringLiteral("V3"));
    typeInto(form->edtVendFin, QStringLiteral("V3"));
    // C3 is an item code here, though the fixture has a customer C3 as well. The customer range
    // stays blank and so does not narrow the lines.
    typeInto(form->edtItemIni, QStringLiteral("C3"));
    typeInto(form->edtItemFin, QStringLiteral("C3"));
    TfrmPreview* combined = run();
    ASSERT_NE(combined, nullptr) << told();
    EXPECT_EQ(combined->FReportTitle, TFrestavtacdcli::TitleFor(Option::SalesmanCustomerItem));
    const std::string lines = test::printedTwinText(combined, QDateTime(QDate(2024, 3, 31), QTime(10, 0)));
    EXPECT_NE(lines.find("TUERCA"), std::string::npos);
    // The item and the salesman outside the typed ranges must be absent; finding TUERCA alone
    // would not prove that either range was applied.
    EXPECT_EQ(lines.find("ARROZ"), std::string::npos);
    EXPECT_EQ(lines.find("VENDEDOR UNO"), std::string::npos);
    // The salesmen's dates went back to the period.
    EXPECT_EQ(form->dtpVendDel->date(), QDate(2024, 3, 1));
}

} // namespace sales_statistics_window_test
