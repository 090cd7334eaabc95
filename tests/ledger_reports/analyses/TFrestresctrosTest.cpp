// The income statement by cost centre as the user chooses it: no centre
// checked takes them all (and says so), no month is refused, a centre and a
// range of months chosen by keys preview its statement; each centre on its
// pages numbered from 1, and the text twin compared with its reference.
#include "ledger_reports/analyses/TFrestresctros.h"

#include "frame/windows/WindowRegistry.h"
#include "ledger_reports/analyses/Trepcc.h"
#include "platform/report/PageList.h"
#include "support/GoldenText.h"
#include "support/KeyTyping.h"
#include "support/LedgerReportsFixture.h"
#include "support/PrintedPageChecks.h"
#include "support/VoucherLedger.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

namespace tfrestresctros_test {

using namespace zav;
using test::KeyTyping;

namespace {

// Holds a company with two cost centres, ADM and VEN, whose amounts are chosen so that a wrong
// centre, month or account class would show on paper. The window is already open when a test body
// starts.
class CentreStatementWindowTest : public test::LedgerReportsFixture
{
protected:
    CentreStatementWindowTest()
    {
        test::VoucherLedger ledger(&company.year());
        // The DEPENDE value is what the page heading prints, as in "CENTRO COSTO ADM", so both
        // centres need one.
        company.year().store()->executeUpdate(QStringLiteral("UPDATE TBLCTOCB SET DEPENDE = ? WHERE CDGOCCTO = ?"),
                                              {QStringLiteral("ADM"), QStringLiteral("001")});
        ledger.add("TBLCTOCB", {{"CDGOCCTO", "002"}, {"NOMBCCTO", "VENTAS"}, {"DEPENDE", "VEN"}});
        company.year().store()->executeUpdate(
            QStringLiteral("UPDATE TBLCTOHI SET MDB04 = ?, MDB05 = ? WHERE CDGOCTA = ? AND CDGOCTO = ?"),
            {750000.0, 1499.0, QStringLiteral("5105"), QStringLiteral("001")});
        ledger.add("TBLCTOHI", {{"CDGOCTA", "4135"}, {"CDGOCTO", "001"}, {"MCR03", 1500000.0}, {"MCR04", 2500.0}});
        // The only income of centre 002. It falls in month 04, inside the March to May range, and
        // is printed in thousands with its sign turned: 9000 becomes -$9,00.
        ledger.add("TBLCTOHI", {{"CDGOCTA", "4135"}, {"CDGOCTO", "002"}, {"MCR04", 9000.0}});
        // This amount belongs to the chosen centre and lies within the range, so 1105 can be
        // missing from the statement only because of its account class.
        ledger.add("TBLCTOHI", {{"CDGOCTA", "1105"}, {"CDGOCTO", "002"}, {"MDB03", 999000.0}});
        // The class is registered before it is opened by name, and the centres are stored before
        // that, so that the window finds both of them for its list.
        RegisterForm<TFrestresctros>(QStringLiteral("TFrestresctros"));
        form = test::OpenFromMenu<TFrestresctros>("TFrestresctros", [this] { return told(); });
    }
    // Takes back the registration made in the constructor, so that it does not outlast this test.
    ~CentreStatementWindowTest() override { UnregisterWindowClass(QStringLiteral("TFrestresctros")); }
    // Each comparison adds 1 or 0, which gives the number of ticked centres.
    int checked() const
    {
        int n = 0;
        for (int i = 0; i < form->lstCentros->count(); ++i)
            n += form->lstCentros->item(i)->checkState() == Qt::Checked;
        return n;
    }

    // Stays null if the window could not be opened, which is why each test asserts it before use.
    TFrestresctros* form = nullptr;
};

} // namespace

TEST_F(CentreStatementWindowTest, AllCentresWhenNoneIsCheckedAMonthRangeAsked)
{
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Estados financiero por Centro de Costos");
    EXPECT_EQ(KeyTyping::focusName(), "lstCentros");
    ASSERT_EQ(form->lstCentros->count(), 2);
    EXPECT_EQ(form->lstCentros->item(0)->text(), "ADMINISTRACION");
    EXPECT_EQ(form->lstCentros->item(1)->text(), "VENTAS");

    // Nothing is checked and no month is chosen, so both messages come in this order. The click
    // still ticks both centres before the missing month stops it, and it leaves the focus on the
    // first month.
    QTest::mouseClick(form->btnGenerar, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(), (QStringList{QStringLiteral("Se Seleccionan todos los Centros de Costo"),
                                            QStringLiteral("Seleccione el Periodo")}));
    EXPECT_EQ(checked(), 2);
    EXPECT_EQ(KeyTyping::focusName(), "cmbDesde");
    EXPECT_TRUE(TfrmPreview::openPreviews().isEmpty());
    // "Seleccionar Todos" turns every check over.
    QTest::mouseClick(form->pnlTodos, Qt::LeftButton);
    EXPECT_EQ(checked(), 0);
    // Emptied here so that the last check, that nothing was told, speaks only of the successful
    // run.
    dialogs.clear();

    // VENTAS checked by keys, March to May, the accounts' lines.
    form->lstCentros->setFocus();
    // Down moves from the first centre to the second, and Space ticks it.
    KeyTyping::press(Qt::Key_Down);
    KeyTyping::press(Qt::Key_Space);
    EXPECT_EQ(form->lstCentros->item(1)->checkState(), Qt::Checked);
    KeyTyping::press(Qt::Key_Tab);
    KeyTyping::expectFocus(form->cmbDesde, QStringLiteral("after the centres"));
    KeyTyping::type(QStringLiteral("Mar"));
    KeyTyping::press(Qt::Key_Return);
    // Letters typed in quick succession count as one search. Waiting twice the input interval
    // makes "May" a new search instead of a continuation of "Mar".
    QTest::qWait(2 * QApplication::keyboardInputInterval());
    KeyTyping::type(QStringLiteral("May"));
    EXPECT_EQ(form->cmbDesde->currentText(), "Marzo");
    EXPECT_EQ(form->cmbHasta->currentText(), "Mayo");
    // Switches on the account lines; the paper is then expected to name 4135.
    form->chkDetalle->setFocus();
    KeyTyping::press(Qt::Key_Space);
    EXPECT_TRUE(form->chkDetalle->isChecked());
    QTest::mouseClick(form->btnGenerar, Qt::LeftButton);

    const QList<TfrmPreview*> previews = TfrmPreview::openPreviews();
    ASSERT_EQ(previews.size(), 1) << told();
    TfrmPreview* preview = previews.first();
    EXPECT_EQ(preview->FReportTitle, Trepcc::kTitle);
    EXPECT_TRUE(test::paperFaults(preview->pages()).isEmpty())
        << test::paperFaults(preview->pages()).join(u'\n').toStdString();
    const std::string paper = test::paperTexts(preview->pages());
    for (const char* text : {"Valores en Miles de Pesos", "CENTRO COSTO VEN", "VENTAS", "COMERCIO", "4135",
                             "TOTAL CTA RESULTADO", "TOTAL CENTRO C.", "TOTAL GENERAL", "Pagina N° :  1", "-$9,00"})
        EXPECT_NE(paper.find(text), std::string::npos) << text << "\n" << paper;
    // The other centre, and the cash account of class 1, are left out.
    EXPECT_EQ(paper.find("ADMINISTRACION"), std::string::npos) << paper;
    EXPECT_EQ(paper.find("1105"), std::string::npos) << paper;
    EXPECT_TRUE(told().empty()) << told();
}

TEST_F(CentreStatementWindowTest, EachCentreOnPagesOfItsOwnAndTheTextTwinAsPrinted)
{
    ASSERT_NE(form, nullptr);
    // With the centres left empty the statement takes them all, hence two pages, one for ADM and
    // one for VEN. The statement is run directly here, without the window's controls.
    CentreStatementRequest request;
    request.firstMonth = 3;
    request.lastMonth = 5;
    TfrmPreview* preview = Trepcc::RunStatement(request, true);
    ASSERT_NE(preview, nullptr) << told();
    const report::PageList& pages = preview->pages();
    ASSERT_EQ(pages.pageCount(), 2);
    for (int p = 0; p < 2; ++p) {
        QStringList texts;
        for (const report::PagePrimitive& item : pages.page(p).items)
            texts << item.text;
        // Both pages must say page 1, because the numbering starts again with each centre.
        EXPECT_TRUE(texts.contains(QStringLiteral("Pagina N° :  1"))) << p << texts.join(u'|').toStdString();
        EXPECT_TRUE(texts.contains(p == 0 ? QStringLiteral("CENTRO COSTO ADM") : QStringLiteral("CENTRO COSTO VEN")))
            << p;
    }
    // The date and time are fixed, so the text is the same on every run and can be compared with
    // the stored file.
    test::expectGoldenFile(QStringLiteral("tests/ledger_reports/expected/estado_resultados_centros.txt"),
                           test::printedTwinText(preview, QDateTime(QDate(2025, 1, 31), QTime(9, 30))));

    // A second statement of another centre while the first is open: each
    // keeps its own rows.
    request.centres = {QStringLiteral("002")};
    TfrmPreview* other = Trepcc::RunStatement(request, true);
    ASSERT_NE(other, nullptr) << told();
    EXPECT_EQ(other->pages().pageCount(), 1);
    EXPECT_EQ(test::paperTexts(other->pages()).find("ADMINISTRACION"), std::string::npos);
    // The first preview is read again after the second run. If the two shared their rows,
    // ADMINISTRACION would have vanished from it.
    EXPECT_NE(test::paperTexts(preview->pages()).find("ADMINISTRACION"), std::string::npos);
}

} // namespace tfrestresctros_test
