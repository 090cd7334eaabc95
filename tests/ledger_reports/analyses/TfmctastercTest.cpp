// The transactions by account and third party as the user types them: the
// ranges open on the first and last codes of each master, the typed ranges
// and dates preview the lines with each third party's balances and the
// totals; a range with nothing says "No hay datos para generar el Reporte".
#include "ledger_reports/analyses/Tfmctasterc.h"

#include "frame/windows/WindowRegistry.h"
#include "ledger_reports/analyses/TRptctasterc.h"
#include "platform/ui/DateEdit.h"
#include "support/KeyTyping.h"
#include "support/LedgerReportsFixture.h"
#include "support/PrintedPageChecks.h"

#include <QLineEdit>
#include <QToolButton>

namespace tfmctasterc_test {

using namespace zav;
using test::KeyTyping;

namespace {

class TransactionsWindowTest : public test::LedgerReportsFixture
{
protected:
    TransactionsWindowTest()
    {
        RegisterForm<Tfmctasterc>(QStringLiteral("Tfmctasterc"));
        form = test::OpenFromMenu<Tfmctasterc>("Tfmctasterc", [this] { return told(); });
    }
    ~TransactionsWindowTest() override { UnregisterWindowClass(QStringLiteral("Tfmctasterc")); }
    // What the keyboard's edit holds becomes text, then Enter.
    static void retype(const QString& text)
    {
        KeyTyping::press(Qt::Key_Home);
        KeyTyping::press(Qt::Key_End, Qt::ShiftModifier);
        KeyTyping::type(text);
        KeyTyping::press(Qt::Key_Return);
    }
    QList<TfrmPreview*> print(const char* parties[2], const char* accounts[2], const char* from, const char* to)
    {
        form->terceros.from->setFocus();
        for (int i = 0; i < 2; ++i)
            retype(QString::fromLatin1(parties[i]));
        KeyTyping::expectFocus(form->cuentas.from, QStringLiteral("after the third parties"));
        for (int i = 0; i < 2; ++i)
            retype(QString::fromLatin1(accounts[i]));
        KeyTyping::expectFocus(form->dtpDesde, QStringLiteral("after the accounts"));
        KeyTyping::type(QString::fromLatin1(from));
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::type(QString::fromLatin1(to));
        QTest::mouseClick(form->btnImprimir, Qt::LeftButton);
        return TfrmPreview::openPreviews();
    }

    Tfmctasterc* form = nullptr;
};

} // namespace

TEST_F(TransactionsWindowTest, TypedRangesPreviewTheLinesWithTheirBalancesOrSayThereIsNothing)
{
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Transacciones  Cuenta - Tercero");
    EXPECT_EQ(KeyTyping::focusName(), "edtTerIni");
    EXPECT_EQ(form->terceros.from->text(), "800100200");
    EXPECT_EQ(form->terceros.to->text(), "900200300");
    EXPECT_EQ(form->cuentas.from->text(), "1");
    EXPECT_EQ(form->cuentas.to->text(), "9105");

    const char* cash[2] = {"1105", "1105"};
    const char* everyone[2] = {"800100200", "900200300"};
    EXPECT_TRUE(print(everyone, cash, "01/01/2024", "31/12/2024").isEmpty());
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("No hay datos para generar el Reporte")});

    dialogs.clear();
    const char* expenses[2] = {"5105", "5105"};
    const QList<TfrmPreview*> previews = print(everyone, expenses, "01/03/2024", "31/05/2024");
    ASSERT_EQ(previews.size(), 1) << told();
    TfrmPreview* preview = previews.first();
    EXPECT_EQ(preview->FReportTitle, TRptctasterc::kTitle);
    EXPECT_TRUE(test::paperFaults(preview->pages()).isEmpty())
        << test::paperFaults(preview->pages()).join(u'\n').toStdString();
    const std::string paper = test::paperTexts(preview->pages());
    for (const char* text : {"Desde 01/03/2024 Hasta 31/05/2024", "TERCERO UNO", "NC-03-000002", "PAGO DE NOMINA",
                             "Saldo Anterior :", "Saldo Actual :", "$200,00", "Total Tercero", "Total Cuenta", "Total General"})
        EXPECT_NE(paper.find(text), std::string::npos) << text << "\n" << paper;
    // February's line of the other third party lies outside the dates.
    EXPECT_EQ(paper.find("TERCERO DOS"), std::string::npos) << paper;
    EXPECT_TRUE(told().empty()) << told();
}

} // namespace tfmctasterc_test
