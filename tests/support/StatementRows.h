#pragma once
// A user-defined statement written straight into a company-year for the
// statement tests: its TBLREPOR row and its lines in TBLBALAN, each line's
// sort key its position, in the order given.
#include "ledger_reports/rules/StatementTables.h"
#include "support/VoucherLedger.h"

#include <vector>

namespace zav::test {

struct StatementRow
{
    int number; // LINEA
    const char* description;
    const char* a = "";
    const char* b = "";
    const char* c = "";
    const char* d = "";
};

inline void AddStatement(data::Connection& year, int kind, const char* code, const char* name,
                         const std::vector<StatementRow>& lines)
{
    VoucherLedger rows(&year);
    rows.add("TBLREPOR", {{"TIPOREP", QString::number(kind)}, {"CDGOREP", code}, {"NOMBREP", name}});
    int position = 0;
    for (const StatementRow& l : lines)
        rows.add("TBLBALAN", {{"TIPOREP", QString::number(kind)},
                              {"CDGOREP", code},
                              {"CONSEC", SortKeyText(++position * kSortKeyStep)},
                              {"LINEA", l.number},
                              {"COLUMNA_1", l.description},
                              {"ACOLUMNA_2", l.a},
                              {"BCOLUMNA_3", l.b},
                              {"CCOLUMNA_4", l.c},
                              {"DCOLUMNA_5", l.d}});
}

} // namespace zav::test
