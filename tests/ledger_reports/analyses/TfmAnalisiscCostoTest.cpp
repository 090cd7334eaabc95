// The analysis by account and cost centre as the user types it: the grid of
// the lines with a cost centre in the typed dates, and the report with empty
// account edits taking every account ("9105" too), each centre's opening
// balance and total, and no total for a centre with nothing.
#include "ledger_reports/analyses/TfmAnalisiscCosto.h"

#include "frame/windows/WindowRegistry.h"
#include "platform/data/Query.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DateEdit.h"
#include "support/KeyTyping.h"
#include "support/LedgerReportsFixture.h"
#include "support/PrintedPageChecks.h"
#include "support/VoucherLedger.h"

#include <QLineEdit>
#include <QToolButton>

namespace tfm_analisisc_costo_test {

using namespace zav;
using test::KeyTyping;

namespace {

class CostCentreAnalysisWindowTest : public test::LedgerReportsFixture
{
protected:
    CostCentreAnalysisWindowTest()
    {
        test::VoucherLedger ledger(&company.year());
        ledger.add("TBLCTOCB", {{"CDGOCCTO", "002"}, {"NOMBCCTO", "VENTAS"}});
        ledger.add("TBLCTOHI", {{"CDGOCTA", "9105"}, {"CDGOCTO", "002"}, {"SAN03", 70.0}});
        ledger.add("TBLCTOHI", {{"CDGOCTA", "5105"}, {"CDGOCTO", "002"}});
        ledger.add("TBLKONTR", {{"FNTEMVK", "NC"},
                                {"PREFMVK", "09"},
                                {"CBTEMVK", "000009"},
                                {"FECHMVK", QDate(2024, 3, 9)},
                                {"CDGOCTA", "9105"},
                                {"CDGOCCTO", "002"},
                                {"DESCMVK", "BIENES DEVUELTOS"},
                                {"VRCRMVK", 20.0}});
        RegisterForm<TfmAnalisiscCosto>(QStringLiteral("TfmAnalisiscCosto"));
        form = test::OpenFromMenu<TfmAnalisiscCosto>("TfmAnalisiscCosto", [this] { return told(); });
    }
    ~CostCentreAnalysisWindowTest() override { UnregisterWindowClass(QStringLiteral("TfmAnalisiscCosto")); }

    TfmAnalisiscCosto* form = nullptr;
};

} // namespace

TEST_F(CostCentreAnalysisWindowTest, TypedDatesShowTheLinesAndEmptyEditsReportEveryAccount)
{
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Análisis Por Cuenta/C. Costo"));
    EXPECT_EQ(KeyTyping::focusName(), "edtCtaIni");
    // Past the four empty edits to the dates.
    KeyTyping::pressTimes(4, Qt::Key_Return);
    KeyTyping::expectFocus(form->dtpDesde, QStringLiteral("after the ranges"));
    KeyTyping::type(QStringLiteral("01/03/2024"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("31/03/2024"));
    KeyTyping::press(Qt::Key_Return);
    QTest::mouseClick(form->btnGrid, Qt::LeftButton);
    EXPECT_EQ(form->qryMovimientos->recordCount(), 2) << told();
    EXPECT_EQ(form->grdMovimientos->columnCount(), 7);

    QTest::mouseClick(form->btnReporte, Qt::LeftButton);
    const QList<TfrmPreview*> previews = TfrmPreview::openPreviews();
    ASSERT_EQ(previews.size(), 1) << told();
    TfrmPreview* preview = previews.first();
    EXPECT_EQ(preview->FReportTitle, "Movimiento Por Centro Costo/Cuenta entre 01/03/2024 y 31/03/2024");
    EXPECT_TRUE(test::paperFaults(preview->pages()).isEmpty())
        << test::paperFaults(preview->pages()).join(u'\n').toStdString();
    const std::string paper = test::paperTexts(preview->pages());
    for (const char* text : {"Centro Costo :", "ADMINISTRACION", "Total ADMINISTRACION", "PAGO DE NOMINA", "9105",
                             "BIENES RECIBIDOS", "Total VENTAS", "BIENES DEVUELTOS", "Total Cuenta", "$600,00",
                             "$50,00"})
        EXPECT_NE(paper.find(text), std::string::npos) << text << "\n" << paper;
    // 5105's centre 002 has nothing: one total of VENTAS, 9105's.
    const auto first = paper.find("Total VENTAS");
    EXPECT_EQ(paper.find("Total VENTAS", first + 1), std::string::npos) << paper;
    EXPECT_TRUE(told().empty()) << told();
}

} // namespace tfm_analisisc_costo_test
