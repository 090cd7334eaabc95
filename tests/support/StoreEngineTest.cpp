/*
 * Switches the store backend to the test's engine before its body runs and back to SQLite
 * afterwards, and skips the test when that engine is not available.
 */
#include "support/StoreEngineTest.h"

#include "support/TempStore.h"

namespace zav::test {

std::string StoreEngineTest::engineName(const ::testing::TestParamInfo<data::Dialect::Engine>& info)
{
    return info.param == data::Dialect::Engine::Sqlite ? "Sqlite" : "Postgres";
}

void StoreEngineTest::SetUp()
{
    QString whyNot;
    if (!TempStore::engineAvailable(engine(), &whyNot))
        GTEST_SKIP() << qPrintable(whyNot);
    TempStore::useEngine(engine());
}

void StoreEngineTest::TearDown()
{
    TempStore::useEngine(data::Dialect::Engine::Sqlite);
}

} // namespace zav::test
