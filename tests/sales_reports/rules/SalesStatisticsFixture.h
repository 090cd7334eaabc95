#pragma once
// The sales of March 2024 the sales statistics are read from, on either
// engine (cut-off date 20 March):
// - F1-01-000001 (5 March, C1, V1, zone Z1): A1 6 at 600 less 100, unit
//   cost 50; B2 4 at 400, unit cost 60.
// - F1-01-000002 (20 March, C2, V2, Z2) at TRM 3000: C3 1 at 10, unit
//   cost 20000.
// - F1-01-000003 (20 March, C1, V1, Z1): A1 2 at 200, unit cost 50.
// - F1-01-000004 (12 March, C3) of salesman V9, unknown: left out.
// - F1-01-000005 (2 April, C1, V1): A1 1 at 100, outside the period.
// - F1-01-000006 (8 March, C3, V3, Z2): B2 1 at 100, unit cost 60.
// - Return DV-01-000001 (20 March, C1, V1, Z1): A1 1 at 100, unit cost 50.
// - Return DV-01-000002 (22 March, C3, V3, Z2): C3 2 at 150, unit cost 20.
// - Return DV-01-000003 (21 March, C1) of V9: left out.
#include "support/LedgerFixture.h"
#include "support/TempStore.h"

#include <QDate>

namespace zav::test {

inline QString statisticsTables()
{
    return companyTables({"TBLFACCB", "TBLFACIT", "TBLDEVCB", "TBLDEVIT", "TBLCLICB", "TBLINVCB", "TBLRPVCB",
                          "TBLPARMX"});
}

template <class Insert> void fillStatisticsRows(Insert&& insert)
{
    insert("TBLRPVCB", {"CDGORPV", "NOMBRPV"},
           {{"V1", "VENDEDOR UNO"}, {"V2", "VENDEDOR DOS"}, {"V3", "VENDEDOR TRES"}});
    insert("TBLCLICB", {"CDGOCLI", "NOMBCLI"}, {{"C1", "CLIENTE UNO"}, {"C2", "CLIENTE DOS"}, {"C3", "CLIENTE TRES"}});
    insert("TBLINVCB", {"CDGOINV", "DESCMIN", "TIPOMIN"},
           {{"A1", "TORNILLO", "D"}, {"B2", "ARROZ", "D"}, {"C3", "TUERCA", "D"}});
    insert("TBLPARMX", {"TIPOPMX", "CDGOPMX", "NOMBPMX"}, {{"03", "Z1", "NORTE"}, {"03", "Z2", "SUR"}});
    insert("TBLFACCB", {"FNTEFAC", "PREFFAC", "CBTEFAC", "FECHFAC", "CDGOCLI", "CDGORPV", "ZONAFAC", "TRM"},
           {{"F1", "01", "000001", QDate(2024, 3, 5), "C1", "V1", "Z1", 0.0},
            {"F1", "01", "000002", QDate(2024, 3, 20), "C2", "V2", "Z2", 3000.0},
            {"F1", "01", "000003", QDate(2024, 3, 20), "C1", "V1", "Z1", 0.0},
            {"F1", "01", "000004", QDate(2024, 3, 12), "C3", "V9", "Z1", 0.0},
            {"F1", "01", "000005", QDate(2024, 4, 2), "C1", "V1", "Z1", 0.0},
            {"F1", "01", "000006", QDate(2024, 3, 8), "C3", "V3", "Z2", 0.0}});
    insert("TBLFACIT",
           {"FNTEFAC", "PREFFAC", "CBTEFAC", "FECHFAC", "CDGOCLI", "CDGORPV", "ZONAFAC", "CDGOINV", "CANSFAC",
            "VTVTFAC", "VTDSFAC", "VTIVFAC", "COSTFAC"},
           {{"F1", "01", "000001", QDate(2024, 3, 5), "C1", "V1", "Z1", "A1", 6.0, 600.0, 100.0, 95.0, 50.0},
            {"F1", "01", "000001", QDate(2024, 3, 5), "C1", "V1", "Z1", "B2", 4.0, 400.0, 0.0, 0.0, 60.0},
            {"F1", "01", "000002", QDate(2024, 3, 20), "C2", "V2", "Z2", "C3", 1.0, 10.0, 0.0, 1.9, 20000.0},
            {"F1", "01", "000003", QDate(2024, 3, 20), "C1", "V1", "Z1", "A1", 2.0, 200.0, 0.0, 38.0, 50.0},
            {"F1", "01", "000004", QDate(2024, 3, 12), "C3", "V9", "Z1", "A1", 1.0, 100.0, 0.0, 19.0, 50.0},
            {"F1", "01", "000005", QDate(2024, 4, 2), "C1", "V1", "Z1", "A1", 1.0, 100.0, 0.0, 19.0, 50.0},
            {"F1", "01", "000006", QDate(2024, 3, 8), "C3", "V3", "Z2", "B2", 1.0, 100.0, 0.0, 0.0, 60.0}});
    insert("TBLDEVCB", {"FUENTE", "PREFIJO", "CBNTE", "FECHA", "CDGOCLI", "CDGORPV", "ZONA"},
           {{"DV", "01", "000001", QDate(2024, 3, 20), "C1", "V1", "Z1"},
            {"DV", "01", "000002", QDate(2024, 3, 22), "C3", "V3", "Z2"},
            {"DV", "01", "000003", QDate(2024, 3, 21), "C1", "V9", "Z1"}});
    insert("TBLDEVIT",
           {"FUENTE", "PREFIJO", "CBNTE", "FECHA", "CDGOCLI", "CDGORPV", "ZONA", "CDGOINV", "CANTIDAD", "VTVTDEV",
            "VTDSDEV", "VTIVDEV", "COSTO"},
           {{"DV", "01", "000001", QDate(2024, 3, 20), "C1", "V1", "Z1", "A1", 1.0, 100.0, 0.0, 19.0, 50.0},
            {"DV", "01", "000002", QDate(2024, 3, 22), "C3", "V3", "Z2", "C3", 2.0, 150.0, 0.0, 28.5, 20.0},
            {"DV", "01", "000003", QDate(2024, 3, 21), "C1", "V9", "Z1", "A1", 1.0, 100.0, 0.0, 19.0, 50.0}});
}

inline void fillStatistics(TempStore& ts)
{
    fillStatisticsRows([&ts](const char* table, const QStringList& fields, const QList<QVariantList>& rows) {
        ts.insertRows(QString::fromLatin1(table), fields, rows);
    });
}

} // namespace zav::test
