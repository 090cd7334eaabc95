#pragma once
// A company-year with the real layouts of the inventory masters and of the
// chart of accounts and code lists they point to, in a temporary folder.
#include "support/LedgerFixture.h"
#include "support/TempStore.h"

#include <gtest/gtest.h>

namespace zav::test {

class InventoryRulesFixture : public ::testing::Test
{
protected:
    TempStore ts{companyTables({"TBLKONCB", "TBLPARMX", "TBLPARWH", "TBLPARIN", "TBLINVCB", "TBLINVCOD"})};
};

} // namespace zav::test
