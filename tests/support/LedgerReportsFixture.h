#pragma once
// The fixture company of the ledger reports (LedgerReportCompany), built
// once per suite, with the data module pointing at its year, the session's parameters on a working
// month of it, and the main window's MDI area for the previews.
#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/TfrmPreview.h"
#include "frame/windows/MdiChildren.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "platform/data/Transaction.h"
#include "platform/report/PageList.h"
#include "support/LedgerReportCompany.h"
#include "support/MdiWindows.h"
#include "support/ScriptedDialogs.h"
#include "support/TestInstallation.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QTest>
#include <gtest/gtest.h>

namespace zav::test {

class LedgerReportsFixture : public ::testing::Test
{
protected:
    // The company is built once for the suite (it takes seconds); each test
    // works inside a unit of work on its year that is rolled back at its
    // end, so what one test changes no other sees.
    static void SetUpTestSuite()
    {
        s_installation = new TestInstallation;
        s_company = new LedgerReportCompany(*s_installation, false);
    }
    static void TearDownTestSuite()
    {
        delete s_company;
        s_company = nullptr;
        delete s_installation;
        s_installation = nullptr;
    }

    LedgerReportsFixture() : company(*s_company), undo(*company.year().store())
    {
        saved = gParams;
        EXPECT_TRUE(company.ok()) << s_installation->error().toStdString();
        dm.AdsGlobal()->disconnect();
        dm.AdsGlobal()->setConnectPath(s_installation->installPath());
        dm.AdsLocal()->disconnect();
        dm.AdsLocal()->setConnectPath(company.yearFolder());
        gParams.UserName = QStringLiteral("ANA");
        gParams.OptionLevel = QLatin1Char('0');
        gParams.TablePrefix = QStringLiteral("TBL");
        gParams.CompanyCode = LedgerReportCompany::kCompany;
        gParams.CompanyName = QStringLiteral("EMPRESA DE PRUEBA");
        gParams.CompanyNit = QStringLiteral("800123456-1");
        gParams.PrimaryCurrencySymbol = QStringLiteral("$");
        gParams.ValueFormat = QStringLiteral("$###,##0.00");
        gParams.ValueDecimals = 2;
        gParams.Year = QString::number(LedgerReportCompany::kYear);
        gParams.FirstMonth = 1;
        workIn(3);
        m_area = ShowMainWithMdiArea(m_main, QSize(1200, 900));
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_main));
    }
    ~LedgerReportsFixture() override
    {
        CloseTestWindows(m_area);
        gParams = saved;
    }

    // The session works in the month (13: the closing period).
    void workIn(int month)
    {
        const PostingContext c = LedgerReportCompany::context(month);
        gParams.Month = c.month;
        gParams.PeriodStart = gParams.CutStartDate = c.periodStart;
        gParams.PeriodEnd = gParams.CutOffDate = c.periodEnd;
    }
    std::string told() const { return dialogs.texts().join(u'|').toStdString(); }
    // The texts of a preview's paper pages, one per text.
    static QStringList paperTexts(TfrmPreview* preview)
    {
        QStringList texts;
        const report::PageList& pages = preview->pages();
        for (int p = 0; p < pages.pageCount(); ++p)
            for (const report::PagePrimitive& item : pages.page(p).items)
                if (item.kind == report::PagePrimitive::Kind::Text && !item.text.trimmed().isEmpty())
                    texts << item.text;
        return texts;
    }

    static inline TestInstallation* s_installation = nullptr;
    static inline LedgerReportCompany* s_company = nullptr;
    Parametros saved;
    LedgerReportCompany& company;
    data::Transaction undo;
    ScriptedDialogs dialogs;
    TdmGlobal dm;
    QMainWindow m_main;
    QMdiArea* m_area = nullptr;
};

} // namespace zav::test
