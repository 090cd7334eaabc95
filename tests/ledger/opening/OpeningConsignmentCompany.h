#pragma once
// The company the two opening windows of goods on consignment are tried on:
// the consignment accounts with their openings, an item group, two
// warehouses (the second loading other accounts), items costed three ways, a
// supplier, a customer, a price list, a source of each class (the received
// one numbering itself yearly, the given one in its month) and the order
// counters.
#include "support/TempStore.h"

namespace zav::test {

inline void AddOpeningConsignmentCompany(TempStore& ts, double receivedOpening, double givenOpening,
                                         int givenSourceMonth)
{
    ts.insertRows(QStringLiteral("TBLKONCB"),
                  {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA"), QStringLiteral("TIPOCTA"),
                   QStringLiteral("IFSECTA")},
                  {{"143505", "MERCANCIAS", "D", "3"},
                   {"143510", "MCIA RECIBIDA", "D", "3"},
                   {"143520", "MCIA DADA", "D", "3"}});
    ts.insertRows(QStringLiteral("TBLKONHI"), {QStringLiteral("CDGOCTA"), QStringLiteral("SAN01")},
                  {{"143510", receivedOpening}, {"143520", givenOpening}});
    ts.insertRows(QStringLiteral("TBLPARIN"),
                  {QStringLiteral("CDGOPAR"), QStringLiteral("CTAINVF"), QStringLiteral("CTAINVC"),
                   QStringLiteral("CTAINRC")},
                  {{"G1", "143505", "143520", "143510"}});
    // Warehouse 02 loads other accounts: its lines do not fit the
    // account the window was opened on.
    ts.insertRows(
        QStringLiteral("TBLPARWH"),
        {QStringLiteral("CDGOWHS"), QStringLiteral("NOMBWHS"), QStringLiteral("CDGOCTA"), QStringLiteral("CTAINVC"),
         QStringLiteral("CTAINRC")},
        {{"01", "PRINCIPAL", "143505", "143520", "143510"}, {"02", "NORTE", "143506", "143521", "143599"}});
    // An item costed by warehouse, one costed company-wide with its
    // unit cost, and one without a cost (the cost panel's).
    ts.insertRows(QStringLiteral("TBLINVCB"),
                  {QStringLiteral("CDGOINV"), QStringLiteral("DESCMIN"), QStringLiteral("TIPOMIN"),
                   QStringLiteral("TPCSMIN"), QStringLiteral("CDGOPAR")},
                  {{"A1", "TORNILLO", "D", false, "G1"},
                   {"GLOBAL", "TUERCA", "D", true, "G1"},
                   {"NOCOST", "ARANDELA", "D", true, "G1"}});
    ts.insertRows(QStringLiteral("TBLINVHI"), {QStringLiteral("CDGOCTA"), QStringLiteral("CDGOINV"), "VUCS01"},
                  {{"143505", "GLOBAL", 60.0}});
    ts.insertRows(QStringLiteral("TBLPRVCB"), {QStringLiteral("CDGOPRV"), QStringLiteral("NOMBPRV"), "PORDMPR"},
                  {{"P1", "PROVEEDOR UNO", 10.0}});
    ts.insertRows(QStringLiteral("TBLCLICB"), {QStringLiteral("CDGOCLI"), QStringLiteral("NOMBCLI"), "CLASMCL"},
                  {{"C1", "CLIENTE UNO", "02"}});
    ts.insertRows(QStringLiteral("TBLINVLP"),
                  {QStringLiteral("CDGOINV"), QStringLiteral("BDGAMIN"), QStringLiteral("LISTA"), "VLRVTA01"},
                  {{"GLOBAL", "", "01", 120.0}, {"GLOBAL", "", "02", 150.0}});
    // A source of each class: the received one numbers itself yearly,
    // the given one monthly.
    ts.insertRows(QStringLiteral("TBLPARFT"),
                  {QStringLiteral("CDGOFTE"), QStringLiteral("DESCFTE"), QStringLiteral("CLASFTE"),
                   QStringLiteral("TIPOCONS")},
                  {{"RC", "RECIBIDA CONSIGNACION", 27, "2"}, {"DC", "DADA CONSIGNACION", 24, "1"}});
    ts.insertRows(QStringLiteral("TBLFTEHI"),
                  {QStringLiteral("CDGOFTE"), QStringLiteral("MES"), "ULTFTE1", "ULTFTE2"},
                  {{"RC", 13, 0.0, 0.0}, {"DC", givenSourceMonth, 0.0, 0.0}, {"22", 13, 11.0, 0.0}, {"21", 13, 0.0, 4.0}});
}

} // namespace zav::test
