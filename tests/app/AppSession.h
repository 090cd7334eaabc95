#pragma once
// For the whole-program tests: the session of user OVERSEE on company 000001,
// year 2024, working month March, with every module shown, on a throw-away
// installation: the data module's connections on the installation and on
// the year's folder.
#include "frame/core/Parametros.h"
#include "frame/data/FiscalYearSetup.h"
#include "frame/data/TdmGlobal.h"
#include "platform/data/Connection.h"
#include "support/TestInstallation.h"

#include <QDate>
#include <gtest/gtest.h>
#include <memory>

namespace zav::test {

// The year's folder; empty (after a recorded failure) when the year could
// not be made.
inline QString OpenAppSession(TestInstallation& inst, std::unique_ptr<TdmGlobal>& dm)
{
    gParams = Parametros{};
    EXPECT_TRUE(inst.ok()) << inst.error().toStdString();
    if (!inst.ok() || !inst.addCompanyYear(QStringLiteral("000001"), 2024)) {
        ADD_FAILURE() << "the company-year could not be made";
        return {};
    }
    const QString yearFolder =
        FiscalYearSetup(inst.global(), QStringLiteral("OVERSEE")).yearFolder(QStringLiteral("000001"), 2024);
    dm = std::make_unique<TdmGlobal>();
    dm->AdsGlobal()->disconnect();
    dm->AdsGlobal()->setConnectPath(inst.installPath());
    dm->AdsLocal()->disconnect();
    dm->AdsLocal()->setConnectPath(yearFolder);

    gParams.UserName = QStringLiteral("OVERSEE");
    gParams.OptionLevel = QLatin1Char('0');
    gParams.TablePrefix = QStringLiteral("TBL");
    gParams.CompanyCode = QStringLiteral("000001");
    gParams.Year = QStringLiteral("2024");
    gParams.Month = QStringLiteral("03");
    gParams.FirstMonth = 1;
    gParams.WorkPath = yearFolder;
    gParams.PeriodStart = QDate(2024, 3, 1);
    gParams.PeriodEnd = QDate(2024, 3, 31);
    gParams.CutOffDate = gParams.PeriodEnd;
    gParams.ValueFormat = QStringLiteral("$###,##0.00");
    gParams.ShowReceivables = gParams.ShowPayables = gParams.ShowInventory = true;
    gParams.ShowTreasury = gParams.ShowInvoicing = gParams.ShowPurchasing = true;
    return yearFolder;
}

} // namespace zav::test
