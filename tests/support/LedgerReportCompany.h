#pragma once
// The company of the ledger reports' tests, widget-free: an installation
// with the company "000001" and its year 2024, the year before (2023) and
// a second company ("000002", 2024), each of the other two with a history
// of its own the reports of 2024 must never read. The year 2024 holds the
// small ledger of the voucher tests (VoucherLedger) placed in a chart of
// three levels, and vouchers posted through VoucherPosting, each in its
// month:
//
//   level 1          level 2                          level 3 (detail)
//   1 ACTIVO         11 DISPONIBLE, 13 DEUDORES,      1105 CAJA, 1305 CLIENTES (receivables),
//                    14 INVENTARIOS                   1435 INVENTARIO (inventory)
//   2 PASIVO         22 PROVEEDORES                   2205 PROVEEDORES (payables)
//   3 PATRIMONIO     31 CAPITAL SOCIAL                3105 CAPITAL (third party)
//   4 INGRESOS       41 OPERACIONALES                 4135 COMERCIO
//   5 GASTOS         51 OPERACIONALES ADMON,          5105 GASTOS (third party, analysis,
//                    59 GANANCIAS Y PERDIDAS          cost centre), 5905 GANANCIAS Y PERDIDAS
//   8 ORDEN DEUDORAS 81 DERECHOS CONTINGENTES         8105 BIENES EN CUSTODIA
//   9 ORDEN ACREED.  91 RESPONSABILIDADES CONTING.    9105 BIENES RECIBIDOS
//
// Opening balances (January): 1105 100, 3105 -100. Vouchers:
//   NC 01 000001 15/01  1105 D 1000   3105 C 1000
//   NC 02 000001 10/02  5105 D  400   2205 C  400 (supplier P001)
//   NC 03 000001 05/03  1305 D  500 (customer C001)   4135 C 500
//   NC 03 000002 20/03  5105 D  200   1105 C  200
//   NC 04 000001 12/04  1105 D  300   1305 C  300 (customer C001)
//   NC 06 000001 30/06  2205 D  400 (supplier P001)   1105 C 400
//   NC 11 000001 15/11  1105 D  250   4135 C  250
//   NC 12 000001 15/12  8105 D   50   9105 C   50
//   55 00 000001 31/12  4135 D  750   5105 C  600   5905 C 150   (closing period)
//   CC 13 000001 31/12  5905 D  150   3105 C  150                  (closing period)
// Each account's parent (DEPDCTA) is the account of its code's first
// characters one level up. Sources: NC, and the year's own (55, CC ...).
// Masters: third parties 800100200 and 900200300, analysis code A1, cost
// centre 001, customer C001, supplier P001, items I001 and I002, warehouses
// 01 and 02.
#include "frame/posting/PostingContext.h"

#include <QString>
#include <memory>

namespace zav::data {
class Connection;
}

namespace zav::test {

class TestInstallation;

class LedgerReportCompany
{
public:
    static constexpr int kYear = 2024;
    static inline const QString kCompany = QStringLiteral("000001");
    static inline const QString kOtherCompany = QStringLiteral("000002");

    // Adds the companies and years to the installation and fills them;
    // without neighbours only the year 2024 of 000001 (what the window
    // tests need, in a third of the time).
    explicit LedgerReportCompany(TestInstallation& installation, bool withNeighbours = true);
    ~LedgerReportCompany();

    bool ok() const { return m_ok; }
    QString yearFolder() const { return m_yearFolder; }
    // The year 2024 of company 000001.
    data::Connection& year() { return *m_year; }

    // The context of a session of 2024 in a working month (1..12, 13 the
    // closing period): its first and last day, the cut-off at the last.
    static PostingContext context(int month);

private:
    void fillYear();
    bool m_ok = false;
    QString m_yearFolder;
    std::unique_ptr<data::Connection> m_year;
};

} // namespace zav::test
