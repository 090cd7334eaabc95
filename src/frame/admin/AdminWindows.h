#pragma once
// The frame's administration windows: companies and fiscal years, the year's
// parameters, users, profiles, password change, period restrictions,
// exchange rates and departments, and their listings (companies, exchange
// rates, basic tables). The program's main registers them once.
namespace zav {

void RegisterAdminWindows();

} // namespace zav
