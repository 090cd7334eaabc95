#pragma once
// Base of the ledger reports' figure suites that run on both engines: the
// fixture company (LedgerReportCompany, with its neighbour year and
// company) of each engine is built once for the suite, since it takes
// seconds, and kept until the suite ends; a test that adds rows does so in a
// unit of work it rolls back.
#include "support/LedgerReportCompany.h"
#include "support/StoreEngineTest.h"
#include "support/TestInstallation.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace zav::test {

class LedgerReportEngineTest : public StoreEngineTest
{
protected:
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
        installation = it->second->installation.get();
        company = it->second->company.get();
        ASSERT_TRUE(company->ok()) << installation->error().toStdString();
    }

    TestInstallation* installation = nullptr;
    LedgerReportCompany* company = nullptr;

private:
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
};

} // namespace zav::test
