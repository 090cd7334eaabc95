#pragma once
// The demo installation as `zavrino --demo` makes it (and the whole-program
// tests with it): DemoInstallation's company, tables and users, and the
// demo's openings entered as a user enters them in the opening-balances
// window ("Saldos Iniciales"), so that its stock histories, the item costs
// and price lists and the ledger agree as they do after that window:
//
//   data/demo/opening/accounts.csv   CDGOCTA,SALDO  an account's opening,
//                                    a credit balance negative
//   data/demo/opening/stock.csv      CDGOINV,BDGAMIN,CANTIDAD,VALOR  an
//                                    item's opening units and value in a
//                                    warehouse, under the warehouse's (or
//                                    the item group's) stock account
//
// The accounts go first: a stock row is refused when the items of its
// account would exceed the account's opening.
#include "frame/session/DemoInstallation.h"

namespace zav::DemoCompany {

bool Ensure(const QString& dir, const QString& dataDir, int year, const os::InstallConfig::Database& database,
            DemoInstallation::Result* result, QString* error);

// Enters the openings of demoFolder/opening into the company-year folder
// for the demo's user. Throws data::DataError naming the row refused.
void EnterOpenings(const QString& yearFolder, const QString& demoFolder);

} // namespace zav::DemoCompany
