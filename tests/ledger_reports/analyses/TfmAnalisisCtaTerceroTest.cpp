// The analysis by account and third party as the user types it: the
// accounts that demand a third party and the period on the session's
// month; a print before any query says there is nothing; the chosen
// account, third party and month show their lines and their names, and
// print grouped with the third party's balances.
#include "ledger_reports/analyses/TfmAnalisisCtaTercero.h"

#include "frame/windows/WindowRegistry.h"
#include "ledger_reports/analyses/TrptAnalisisCtaTercero.h"
#include "platform/data/Query.h"
#include "support/KeyTyping.h"
#include "support/LedgerReportsFixture.h"
#include "support/PrintedPageChecks.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

namespace tfm_analisis_cta_tercero_test {

using namespace zav;
using test::KeyTyping;

namespace {

// Opens the analysis window on the fixture's company before each test, so a test body begins with
// the window in its initial state.
class AccountPartyAnalysisWindowTest : public test::LedgerReportsFixture
{
protected:
    AccountPartyAnalysisWindowTest()
    {
        // Registration has to come first, because the window is then opened by its class name; the
        // destructor takes it back.
        RegisterForm<TfmAnalisisCtaTercero>(QStringLiteral("TfmAnalisisCtaTercero"));
        form = test::OpenFromMenu<TfmAnalisisCtaTercero>("TfmAnalisisCtaTercero", [this] { return told(); });
    }
    ~AccountPartyAnalysisWindowTest() override { UnregisterWindowClass(QStringLiteral("TfmAnalisisCtaTercero")); }

    // Remains null when opening fails, so a test must assert it before touching the controls.
    TfmAnalisisCtaTercero* form = nullptr;
};

} // namespace

TEST_F(AccountPartyAnalysisWindowTest, ChosenAccountPartyAndMonthShowTheirLinesAndPrint)
{
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Análisis Cuenta/Tercero"));
    EXPECT_EQ(KeyTyping::focusName(), "cmbCuenta");
    EXPECT_EQ(form->cmbCuenta->count(), 3);
    EXPECT_EQ(form->cmbPeriodo->currentText(), "Marzo");
    EXPECT_EQ(form->cmbPeriodo->itemText(form->cmbPeriodo->count() - 1), QString::fromUtf8("Año Completo"));
    EXPECT_EQ(form->lblNombreCuenta->text(), "Todas las cuentas");

    // No query has run yet, so the print must end with a message and leave no preview behind; the
    // later count of exactly one preview depends on that.
    QTest::mouseClick(form->btnImprimir, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("No hay datos para generar el Reporte")});
    EXPECT_TRUE(TfrmPreview::openPreviews().isEmpty());
    dialogs.clear();

    // The account box already has the focus, as checked above, so the keys go there. Return then
    // leads to the third party and on to the period, which stays on Marzo.
    KeyTyping::type(QStringLiteral("5105"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::expectFocus(form->cmbTercero, QStringLiteral("after the account"));
    KeyTyping::type(QStringLiteral("800100200"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::expectFocus(form->cmbPeriodo, QStringLiteral("after the third party"));
    EXPECT_EQ(form->cmbCuenta->currentText(), "5105");
    EXPECT_EQ(form->cmbTercero->currentText(), "800100200");
    // The names are checked after the query: the account label changes from "Todas las cuentas" to
    // the name of 5105.
    QTest::mouseClick(form->btnConsultar, Qt::LeftButton);
    EXPECT_EQ(form->lblNombreCuenta->text(), "GASTOS");
    EXPECT_EQ(form->lblNombreTercero->text(), "TERCERO UNO");
    // Marzo in the session's year becomes the first and last day of the month, and the same two
    // dates appear in the report title below.
    EXPECT_EQ(form->fechaIni(), QDate(2024, 3, 1));
    EXPECT_EQ(form->fechaFin(), QDate(2024, 3, 31));
    // Exactly one movement matches the account, third party and month together; it is the one
    // printed as NC-03-000002.
    EXPECT_EQ(form->qryMovimientos->recordCount(), 1);

    QTest::mouseClick(form->btnImprimir, Qt::LeftButton);
    const QList<TfrmPreview*> previews = TfrmPreview::openPreviews();
    ASSERT_EQ(previews.size(), 1) << told();
    TfrmPreview* preview = previews.first();
    EXPECT_EQ(preview->FReportTitle, "Movimiento Por Cuenta/Terceros entre 01/03/2024 y 31/03/2024");
    EXPECT_TRUE(test::paperFaults(preview->pages()).isEmpty())
        << test::paperFaults(preview->pages()).join(u'\n').toStdString();
    const std::string paper = test::paperTexts(preview->pages());
    for (const char* text : {"GASTOS", "800100200", "NC-03-000002", "Saldo Anterior :", "Nuevo Saldo :", "$200,00",
                             "Total Tercero", "Total Cuenta", "Total General"})
        EXPECT_NE(paper.find(text), std::string::npos) << text << "\n" << paper;
    // Another third party's number must not appear, which shows that the choice also limits the
    // printed report.
    EXPECT_EQ(paper.find("900200300"), std::string::npos) << paper;
    // The messages were cleared after the refused print, so any text found here would come from
    // the query or the second print.
    EXPECT_TRUE(told().empty()) << told();
}

} // namespace tfm_analisis_cta_tercero_test
