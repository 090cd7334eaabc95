#pragma once
// Base of the persistence suites that run on both engines: each test runs
// once on SQLite and once on PostgreSQL. The PostgreSQL run needs the test
// server named by the ZAV_TEST_PG_* variables (scripts/pg-test-server.sh);
// without it the run is skipped, never passed. Stores opened during a test
// use the test's engine; the embedded default is back after it.
//
//     class DataThing : public zav::test::StoreEngineTest {};
//     TEST_P(DataThing, DoesIt) { TempStore ts(engine(), "..."); ... }
//     ZAV_INSTANTIATE_ENGINE_SUITE(DataThing);
#include "platform/data/Dialect.h"

#include <gtest/gtest.h>
#include <string>

namespace zav::test {

class StoreEngineTest : public ::testing::TestWithParam<data::Dialect::Engine>
{
public:
    data::Dialect::Engine engine() const { return GetParam(); }
    static std::string engineName(const ::testing::TestParamInfo<data::Dialect::Engine>& info);

protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace zav::test

#define ZAV_INSTANTIATE_ENGINE_SUITE(suite)                                                                            \
    INSTANTIATE_TEST_SUITE_P(Engines, suite,                                                                           \
                             ::testing::Values(::zav::data::Dialect::Engine::Sqlite,                                   \
                                               ::zav::data::Dialect::Engine::Postgres),                                \
                             ::zav::test::StoreEngineTest::engineName)
