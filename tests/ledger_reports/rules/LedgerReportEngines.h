#pragma once
// The fixture company of the ledger reports on each engine: built once per
// engine (it takes seconds) and kept for the program's run; a test that
// adds rows does so in a unit of work it rolls back.
#include "platform/data/Dialect.h"
#include "support/LedgerReportCompany.h"
#include "support/StoreEngineTest.h"
#include "support/TestInstallation.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace zav::test {

class LedgerReportEngineTest : public StoreEngineTest
{
protected:
    struct Built
    {
        std::unique_ptr<TestInstallation> installation = std::make_unique<TestInstallation>();
        std::unique_ptr<LedgerReportCompany> company = std::make_unique<LedgerReportCompany>(*installation);
    };
    // In the order they were built; taken down the other way round, so each
    // installation puts back the settings it found.
    static std::vector<std::pair<data::Dialect::Engine, std::unique_ptr<Built>>>& built()
    {
        static std::vector<std::pair<data::Dialect::Engine, std::unique_ptr<Built>>> all;
        return all;
    }
    static void TearDownTestSuite()
    {
        auto& all = built();
        while (!all.empty())
            all.pop_back();
    }

    void SetUp() override
    {
        StoreEngineTest::SetUp();
        if (IsSkipped())
            return;
        auto& all = built();
        auto it = std::find_if(all.begin(), all.end(), [this](const auto& b) { return b.first == engine(); });
        if (it == all.end()) {
            all.emplace_back(engine(), std::make_unique<Built>());
            it = all.end() - 1;
        }
        company = it->second->company.get();
        ASSERT_TRUE(company->ok()) << it->second->installation->error().toStdString();
    }

    LedgerReportCompany* company = nullptr;
};

} // namespace zav::test
