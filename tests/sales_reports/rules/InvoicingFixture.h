#pragma once
// The sales documents of March 2024 the invoicing reports' figures are read
// from, on either engine:
// - F1-01-000001 (C1, machine M1, cash line 01): item A1 taxed at 19 %
//   (600 less 100, VAT 95) and B2 exempt (400); concepts FL 50 credit-side
//   and R1 20 debit-side without VAT, SG 30 with VAT of its own.
// - F1-01-000002 (C2, M1, credit line 02) in foreign currency at TRM 3000:
//   C3 taxed, 10 and VAT 1.9.
// - F1-01-000003 (C1, machine M2) annulled ("*** ANULADO ***"): A1 200,
//   VAT 38.
// - F1-01-000004 (C1, M1) of April: A1 500.
// - F1-01-000005 (C2, M1, line 02): D4 excluded 100, its header's VAT 5
//   where its lines have none.
// - Return DV-01-000001 (C1) of A1, 200 and VAT 38, concepts FL 100
//   debit-side and R2 30 credit-side.
// Departments: D1 lists A1; D2 lists TOP, parent of GR, parent of C3 and
// D4; D3 lists nothing.
// Prices (list, warehouse, March and December): A1 01 at 120/150 and 02 at
// 125/155, B2 (one price everywhere) 80/90 in list 01; C3 12/13 in list 02.
// Journal: invoice 1's cash debit of 995 on 110505; items A1 and C3 move in
// March, B2 in April; B2 holds 7 units at 40 in warehouse 01.
// F1-01-000002 is an export invoice (AFORO 3000) due 10 April, 11.9 open.
// Remissions: RM-01-000001 (C1: A1 2 of 2 invoiced, B2 1 of 2 at 50) and
// RM-01-000002 (C1: B2 4 of 4), both invoiced by F1-01-000001 (its header
// names the first, its B2 line the second); RM-01-000003 (C2: C3 none of 1
// at 10).
// Customer orders: 000101 (C1, V1, zone 01: A1 4 of 10 dispatched at 100),
// 000102 (C2, V2, zone 02: C3 5 of 5, D4 3 of 2), 000103 (C1, April: A1 0
// of 5), 000104 (C2, V2, zone 02: B2 1 of 3 at 50).
#include "support/LedgerFixture.h"
#include "support/TempStore.h"

#include <QDate>

namespace zav::test {

inline QString invoicingTables()
{
    return companyTables({"TBLFACCB", "TBLFACIT", "TBLFACAD", "TBLDEVCB", "TBLDEVIT", "TBLDEVAD", "TBLCLICB",
                          "TBLCLILC", "TBLPARLC", "TBLPARFT", "TBLIMPTO", "TBLINVCB", "TBLDPTCB", "TBLDPTIT",
                          "TBLREMCB", "TBLREMIT", "TBLPDCCB", "TBLPDCIT", "TBLRPVCB", "TBLINVLP", "TBLINVHB",
                          "TBLKONTR", "TBLKONDC", "TBLCLIFC", "TBLPARWH", "TBLPARMX"});
}

// insert(table, fields, rows) appends rows to a table.
template <class Insert> void fillInvoicingRows(Insert&& insert)
{
    insert("TBLCLICB", {"CDGOCLI", "NOMBCLI", "PHPBCLI", "NUIDMCL"},
           {{"C1", "CLIENTE UNO", "3101", "800100"}, {"C2", "CLIENTE DOS", "3202", "900200"}});
    insert("TBLCLILC", {"CDGOCLI", "CDGOLIN", "NOMBLIN", "TIPLMLC"},
           {{"C1", "01", "CONTADO", "01"}, {"C2", "02", "CREDITO", "02"}});
    insert("TBLPARLC", {"CDGOLIN", "TIPOLIN", "NOMBLIN"}, {{"01", "01", "CONTADO"}, {"02", "02", "CREDITO 30 DIAS"}});
    insert("TBLPARFT", {"CDGOFTE", "DESCFTE", "CLASFTE"},
           {{"F1", "FACTURA DE VENTA", 4}, {"DV", "DEVOLUCION EN VENTAS", 12}});
    insert("TBLIMPTO", {"CDGOIMP", "TIPOIMP", "DESCIMP", "TPRTIMP"},
           {{"FL", "F", "FLETES", "0"},
            {"SG", "F", "SEGURO", "0"},
            {"R1", "F", "RETEIVA", "1"},
            {"R2", "F", "RETEICA", "2"},
            {"C1", "C", "COMPRAS", "1"}});
    insert("TBLINVCB", {"CDGOINV", "DESCMIN", "TIPOMIN", "DEPDMIN", "REFEMIN", "PIVAMIN", "TPCSMIN", "CDGOCTA"},
           {{"A1", "TORNILLO", "D", "", "R-A1", 19.0, false, "143501"},
            {"B2", "ARROZ", "D", "", "R-B2", 0.0, true, "143502"},
            {"TOP", "FAMILIA", "G", "", "", 0.0, false, ""},
            {"GR", "GRUPO", "G", "TOP", "", 0.0, false, ""},
            {"C3", "TUERCA", "D", "GR", "R-C3", 19.0, false, "143501"},
            {"D4", "LIBRO", "D", "GR", "R-D4", 0.0, false, "143501"}});
    insert("TBLINVLP", {"CDGOINV", "BDGAMIN", "LISTA", "VLRVTA03", "VLRVTA12"},
           {{"A1", "01", "01", 120.0, 150.0},
            {"A1", "02", "01", 125.0, 155.0},
            {"B2", "01", "01", 80.0, 90.0},
            {"C3", "01", "02", 12.0, 13.0}});
    insert("TBLINVHB", {"CDGOINV", "BDGAMIN", "SANU04", "VUCOSTO03"},
           {{"B2", "01", 7.0, 40.0}, {"B2", "", 7.0, 40.0}, {"D4", "01", 0.0, 0.0}});
    // The journal: the cash debit of the first invoice, and item lines of
    // A1 (10 March), C3 (the month's last day) and B2 (April).
    insert("TBLKONTR",
           {"FNTEMVK", "PREFMVK", "CBTEMVK", "FECHMVK", "CDGOCTA", "CDGOINT", "VRDBMVK", "VRCRMVK", "ORITMVK"},
           {{"F1", "01", "000001", QDate(2024, 3, 5), "110505", "", 995.0, 0.0, "46"},
            {"F1", "01", "000001", QDate(2024, 3, 5), "413505", "", 0.0, 1000.0, "46"},
            {"IN", "01", "000001", QDate(2024, 3, 10), "143501", "A1", 0.0, 10.0, "01"},
            {"IN", "01", "000002", QDate(2024, 3, 31), "143501", "C3", 0.0, 10.0, "01"},
            {"IN", "01", "000003", QDate(2024, 4, 2), "143502", "B2", 0.0, 10.0, "01"}});
    // Every invoice below was posted: its voucher header.
    insert("TBLKONDC", {"FNTEDCT", "PREFDCT", "CBTEDCT", "FECHDCT", "DESCDCT"},
           {{"F1", "01", "000001", QDate(2024, 3, 5), "FACTURA DE VENTA"},
            {"F1", "01", "000002", QDate(2024, 3, 10), "FACTURA DE VENTA"},
            {"F1", "01", "000003", QDate(2024, 3, 12), "FACTURA DE VENTA"},
            {"F1", "01", "000004", QDate(2024, 4, 2), "FACTURA DE VENTA"},
            {"F1", "01", "000005", QDate(2024, 3, 15), "FACTURA DE VENTA"}});
    insert("TBLCLIFC", {"CDGOCLI", "TIDOMFC", "PREFMFC", "NUDOMFC", "VCTOMFC", "SALDO"},
           {{"C2", "F1", "01", "000002", QDate(2024, 4, 10), 11.9}});
    insert("TBLDPTCB", {"CDGODPT", "DESCDPT"}, {{"D1", "FERRETERIA"}, {"D2", "FAMILIAS"}, {"D3", "VACIO"}});
    insert("TBLDPTIT", {"CDGOINV", "CDGODPT"}, {{"A1", "D1"}, {"TOP", "D2"}});

    insert("TBLFACCB",
           {"FNTEFAC", "PREFFAC", "CBTEFAC", "FECHFAC", "CDGOCLI", "CDGORPV", "ZONAFAC", "CDGOLIN", "TIPOLIN",
            "SUBTFAC", "VTDSFAC", "VTIVFAC", "COSTFAC", "TRM", "FFISCAL", "DETFAC", "AFORO", "NUMREMI"},
           {{"F1", "01", "000001", QDate(2024, 3, 5), "C1", "V1", "Z1", "01", "01", 1000.0, 100.0, 95.0, 600.0, 0.0,
             "M1", "", 0.0, "RM01000001"},
            {"F1", "01", "000002", QDate(2024, 3, 10), "C2", "V2", "Z2", "02", "02", 10.0, 0.0, 1.9, 6.0, 3000.0, "M1",
             "", 3000.0, ""},
            {"F1", "01", "000003", QDate(2024, 3, 12), "C1", "V1", "Z1", "01", "01", 200.0, 0.0, 38.0, 100.0, 0.0, "M2",
             "*** ANULADO ***", 0.0, ""},
            {"F1", "01", "000004", QDate(2024, 4, 2), "C1", "V1", "Z1", "01", "01", 500.0, 0.0, 95.0, 300.0, 0.0, "M1",
             "", 0.0, ""},
            {"F1", "01", "000005", QDate(2024, 3, 15), "C2", "V2", "Z2", "02", "02", 100.0, 0.0, 5.0, 70.0, 0.0, "M1",
             "", 0.0, ""}});
    insert("TBLFACIT",
           {"FNTEFAC", "PREFFAC", "CBTEFAC", "FECHFAC", "CDGOCLI", "CDGOINV", "DESCFAC", "CANSFAC", "VUVTFAC",
            "VTVTFAC", "VTDSFAC", "PDESFAC", "VTIVFAC", "PIVAFAC", "GRAVAME", "FFISCAL", "NUMREMI"},
           {{"F1", "01", "000001", QDate(2024, 3, 5), "C1", "A1", "TORNILLO", 6.0, 100.0, 600.0, 100.0, 16.6667, 95.0,
             19.0, "G", "M1", ""},
            {"F1", "01", "000001", QDate(2024, 3, 5), "C1", "B2", "ARROZ", 4.0, 100.0, 400.0, 0.0, 0.0, 0.0, 0.0, "E",
             "M1", "RM01000002"},
            {"F1", "01", "000002", QDate(2024, 3, 10), "C2", "C3", "TUERCA", 1.0, 10.0, 10.0, 0.0, 0.0, 1.9, 19.0, "G",
             "M1", ""},
            {"F1", "01", "000003", QDate(2024, 3, 12), "C1", "A1", "TORNILLO", 2.0, 100.0, 200.0, 0.0, 0.0, 38.0, 19.0,
             "G", "M2", ""},
            {"F1", "01", "000004", QDate(2024, 4, 2), "C1", "A1", "TORNILLO", 5.0, 100.0, 500.0, 0.0, 0.0, 95.0, 19.0,
             "G", "M1", ""},
            {"F1", "01", "000005", QDate(2024, 3, 15), "C2", "D4", "LIBRO", 1.0, 100.0, 100.0, 0.0, 0.0, 0.0, 0.0, "X",
             "M1", ""}});
    insert("TBLFACAD", {"FNTEFAC", "PREFFAC", "CBTEFAC", "CDGOCON", "VALOR", "DBCRIMP", "PIVACON"},
           {{"F1", "01", "000001", "FL", 50.0, "C", 0.0},
            {"F1", "01", "000001", "R1", 20.0, "D", 0.0},
            {"F1", "01", "000001", "SG", 30.0, "C", 19.0}});
    insert("TBLRPVCB", {"CDGORPV", "NOMBRPV"}, {{"V1", "VENDEDOR UNO"}, {"V2", "VENDEDOR DOS"}});
    insert("TBLREMCB", {"FUENTE", "PREFIJO", "CBNTE", "FECHA", "CDGOCLI", "CDGORPV", "ZONA", "SUBTREM"},
           {{"RM", "01", "000001", QDate(2024, 3, 3), "C1", "V1", "Z1", 300.0},
            {"RM", "01", "000002", QDate(2024, 3, 4), "C1", "V1", "Z1", 400.0},
            {"RM", "01", "000003", QDate(2024, 3, 8), "C2", "V2", "Z2", 10.0}});
    insert("TBLREMIT",
           {"FUENTE", "PREFIJO", "CBNTE", "FECHREM", "CDGOCLI", "CDGOINV", "DESCREM", "CANSREM", "CANSFAC", "VUVTREM",
            "VTVTREM", "PDESREM", "PIVAREM"},
           {{"RM", "01", "000001", QDate(2024, 3, 3), "C1", "A1", "TORNILLO", 2.0, 2.0, 100.0, 200.0, 0.0, 19.0},
            {"RM", "01", "000001", QDate(2024, 3, 3), "C1", "B2", "ARROZ", 2.0, 1.0, 50.0, 100.0, 0.0, 0.0},
            {"RM", "01", "000002", QDate(2024, 3, 4), "C1", "B2", "ARROZ", 4.0, 4.0, 100.0, 400.0, 0.0, 0.0},
            {"RM", "01", "000003", QDate(2024, 3, 8), "C2", "C3", "TUERCA", 1.0, 0.0, 10.0, 10.0, 0.0, 19.0}});
    insert(
        "TBLPDCCB",
        {"NUMEPDC", "CDGOCLI", "FECHPDC", "FLLEPDC", "CDGORPV", "ZONAPDC", "CDGOLIN", "TIPOLIN", "DIR1DSP", "VLR_BRUTO",
         "VLR_IVA", "VLR_DSCTO"},
        {{"000101", "C1", QDate(2024, 3, 2), QDate(2024, 3, 12), "V1", "01", "01", "01", "CALLE 1", 1000.0, 190.0,
          100.0},
         {"000102", "C2", QDate(2024, 3, 9), QDate(2024, 3, 19), "V2", "02", "02", "02", "CALLE 2", 250.0, 0.0, 0.0},
         {"000103", "C1", QDate(2024, 4, 5), QDate(2024, 4, 15), "V1", "01", "01", "01", "CALLE 1", 500.0, 0.0, 0.0},
         {"000104", "C2", QDate(2024, 3, 20), QDate(2024, 3, 30), "V2", "02", "02", "02", "CALLE 2", 150.0, 0.0, 0.0}});
    insert("TBLPDCIT",
           {"NUMEPDC", "CDGOCLI", "CDGOINV", "SEQUPDC", "CAPDPDC", "CADSPDC", "VUNIPDC", "PODSPDC", "PIVAPDC",
            "VLR_BRUTO", "VLR_IVA", "VLR_DSCTO"},
           {{"000101", "C1", "A1", "0", 10.0, 4.0, 100.0, 10.0, 19.0, 1000.0, 190.0, 100.0},
            {"000102", "C2", "C3", "0", 5.0, 5.0, 10.0, 0.0, 19.0, 50.0, 0.0, 0.0},
            {"000102", "C2", "D4", "0", 2.0, 3.0, 100.0, 0.0, 0.0, 200.0, 0.0, 0.0},
            {"000103", "C1", "A1", "0", 5.0, 0.0, 100.0, 0.0, 19.0, 500.0, 0.0, 0.0},
            {"000104", "C2", "B2", "0", 3.0, 1.0, 50.0, 0.0, 0.0, 150.0, 0.0, 0.0}});
    insert("TBLDEVCB",
           {"FUENTE", "PREFIJO", "CBNTE", "FECHA", "CDGOCLI", "CDGORPV", "ZONA", "SUBTOTAL", "VTDSDEV", "VTIVDEV",
            "COSTO"},
           {{"DV", "01", "000001", QDate(2024, 3, 20), "C1", "V1", "Z1", 200.0, 0.0, 38.0, 100.0}});
    insert("TBLDEVIT",
           {"FUENTE", "PREFIJO", "CBNTE", "FECHA", "CDGOCLI", "CDGOINV", "DESCDEV", "CANTIDAD", "VUVTDEV", "VTVTDEV",
            "VTDSDEV", "VTIVDEV", "PIVADEV", "PDESDEV", "GRAVAME"},
           {{"DV", "01", "000001", QDate(2024, 3, 20), "C1", "A1", "TORNILLO", 2.0, 100.0, 200.0, 0.0, 38.0, 19.0, 0.0,
             "G"}});
    insert("TBLDEVAD", {"FUENTE", "PREFIJO", "CBNTE", "CDGOCON", "VALOR", "DBCRIMP", "PIVACON"},
           {{"DV", "01", "000001", "FL", 100.0, "D", 0.0}, {"DV", "01", "000001", "R2", 30.0, "C", 0.0}});
}

inline void fillInvoicing(TempStore& ts)
{
    fillInvoicingRows([&ts](const char* table, const QStringList& fields, const QList<QVariantList>& rows) {
        ts.insertRows(QString::fromLatin1(table), fields, rows);
    });
}

} // namespace zav::test
