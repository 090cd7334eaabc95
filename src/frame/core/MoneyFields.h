#pragma once
// Which stored and computed fields hold money, by the names the tables give
// them (a four-letter stem and the table's tag: VRDBMVK, SUCRDCT, VALOMFC):
// every screen shows these as the company's money ("$850.000,00"), whatever
// window shows them and whether or not it marked the field itself.
// Quantities, rates, percentages and foreign-currency amounts are not money
// here: they keep their own look.
#include <QString>

namespace zav {

bool IsMoneyField(const QString& fieldName);

} // namespace zav
