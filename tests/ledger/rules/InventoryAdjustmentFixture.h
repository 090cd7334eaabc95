/*
 * Extends the inflation fixture until a stock adjustment can find an account for every posting,
 * then offers builders for the data that varies by test. The constructor completes the item group
 * and warehouses, adds their accounts to the chart, and only then prepares and marks the
 * adjustment list. A test adds an item, its stock row and its movement lines, calls calculate, and
 * looks up the outcome with rowOf. The columns and dates used are those of February and March
 * 2006, so they fit the March session of the base class.
 */
#pragma once
// The inflation fixture's company in March 2006 with stock to adjust:
//   item group "01": stock 1435, consignment 1436, cost of sales 6135
//     (taxed), 6136 (exempt), 6137 (excluded)
//   warehouses "01" and "02": stock 1440, consignment 1441, cost of sales
//     6140 / 6141 / 6142
//   every inventory account adjusts itself against 4705 (TBLAXINF)
// Items, stock rows and movement lines are added by each test.
#include "ledger/rules/InflationFixture.h"
#include "ledger/rules/InventoryAdjustment.h"

namespace zav::test {

class InventoryAdjustmentFixture : public InflationFixture
{
protected:
    InventoryAdjustmentFixture()
    {
        // There is no WHERE because the base fixture wrote a single parameter row, which already
        // holds 1435 as CTAINVF. The code '01' is the default group of addItem.
        companyYear.store()->execute(
            QStringLiteral("UPDATE TBLPARIN SET CDGOPAR = '01', CTAINVC = '1436', CTACVNG = '6135',"
                           " CTACVNE = '6136', CTACVNX = '6137'"));
        // Both warehouses share the same accounts, so an account in a result tells warehouse from
        // group but not one warehouse from the other.
        for (const char* warehouse : {"01", "02"})
            add(companyYear, "TBLPARWH",
                {{"CDGOWHS", warehouse},
                 {"CDGOCTA", "1440"},
                 {"CTAINVC", "1441"},
                 {"CTACVNG", "6140"},
                 {"CTACVNE", "6141"},
                 {"CTACVNX", "6142"}});
        for (const auto& [code, name] : std::map<const char*, const char*>{{"1436", "CONSIGNACION"},
                                                                           {"1440", "INVENTARIO BODEGA"},
                                                                           {"1441", "CONSIGNACION BODEGA"},
                                                                           {"6135", "COSTO GRAVADO"},
                                                                           {"6136", "COSTO EXENTO"},
                                                                           {"6137", "COSTO EXCLUIDO"},
                                                                           {"6140", "COSTO BODEGA GRAVADO"},
                                                                           {"6141", "COSTO BODEGA EXENTO"},
                                                                           {"6142", "COSTO BODEGA EXCLUIDO"}})
            add(companyYear, "TBLKONCB", {{"CDGOCTA", code}, {"NOMBCTA", name}, {"TIPOCTA", "D"}});
        add(companyYear, "TBLPARFT", {{"CDGOFTE", "FV"}, {"DESCFTE", "FACTURA DE VENTA"}});
        add(companyYear, "TBLPARFT", {{"CDGOFTE", "EN"}, {"DESCFTE", "ENTRADA DE ALMACEN"}});
        // Comes after the chart rows and before the marks, since mark fails on an account that is
        // not yet in the list.
        prepareList();
        // Each account is its own adjustment account, and the counter account is the default 4705.
        for (const char* account : {"1435", "1436", "1440", "1441"})
            mark(QString::fromLatin1(account), QString::fromLatin1(account));
    }

    // A detail item in the item master and in the item list work table.
    void addItem(const QString& code, bool globalCost = false, const QString& vatKind = QStringLiteral("G"),
                 const QString& group = QStringLiteral("01"))
    {
        const QString name = QStringLiteral("ARTICULO ") + code;
        // The flag and the VAT kind steer the accounts: an ordinary "G" item posts its exits to
        // the warehouse's 6140, a global cost "E" item to the group's 6136.
        for (const char* table : {"TBLINVCB", "TBLARTRP"})
            add(companyYear, table,
                {{"CDGOINV", code},
                 {"DESCMIN", name},
                 {"TIPOMIN", "D"},
                 {"CDGOPAR", group},
                 {"TPCSMIN", globalCost},
                 {"CMGEMIN", vatKind}});
    }

    // The item's history row in a warehouse: units at the start of February
    // and March, the value at the start of March, February's average cost.
    void addStock(const QString& item, const QString& warehouse, double februaryUnits, double marchUnits,
                  double marchValue, double februaryCost)
    {
        // Zero February units keep the row out of the calculation. The February cost is the unit
        // cost of an ordinary item; a global cost item ignores it. Value is not derived from
        // units, so the caller keeps the two consistent.
        add(companyYear, "TBLINVHB",
            {{"CDGOINV", item},
             {"BDGAMIN", warehouse},
             {"SANU02", februaryUnits},
             {"SANU03", marchUnits},
             {"SANV03", marchValue},
             {"VUCOSTO02", februaryCost}});
    }

    // One movement line whose defaults make it a sale on 10 March from warehouse "01". Quantities
    // and amounts are independent: a test that sets out must set credit too.
    struct Line
    {
        QString item;
        QDate date = QDate(2006, 3, 10);
        // Lines of source "AJ" are not counted as entries or exits.
        QString source = QStringLiteral("FV");
        QString number = QStringLiteral("000001");
        // "04" counts as an exit; "10", "17" and "18" do not, and "17" marks a transformation
        // line.
        QString origin = QStringLiteral("04");
        QString warehouse = QStringLiteral("01");
        double in = 0;
        double out = 0;
        double debit = 0;
        double credit = 0;
        QString account = QStringLiteral("1440");
        QString analysis;
        QString costCentre;
        // The other warehouse of the line. A line of warehouse "02" with "01" here also counts for
        // "01".
        QString targetWarehouse;
    };
    void addLine(const Line& l)
    {
        // The prefix is the same on all lines, so tests tell documents apart by source, number and
        // date.
        add(companyYear, "TBLKONTR",
            {{"CDGOINT", l.item},
             {"FECHMVK", l.date},
             {"FNTEMVK", l.source},
             {"PREFMVK", "00"},
             {"CBTEMVK", l.number},
             {"ORITMVK", l.origin},
             {"BODEMVI", l.warehouse},
             {"BODDMVI", l.targetWarehouse},
             {"CANEMVI", l.in},
             {"CANSMVI", l.out},
             {"VRDBMVK", l.debit},
             {"VRCRMVK", l.credit},
             {"CDGOCTA", l.account},
             {"CDGOANA", l.analysis},
             {"CDGOCCTO", l.costCentre}});
    }

    // Period and month come from the session. The factor is a percentage: 2 on a unit cost of 10
    // gives 0.2 per unit.
    InventoryAdjustmentRequest request(double factor = 2, bool detailed = false)
    {
        InventoryAdjustmentRequest r;
        r.month = gParams.Month;
        r.factor = factor;
        r.periodStart = gParams.PeriodStart;
        r.periodEnd = gParams.PeriodEnd;
        r.detailedExits = detailed;
        return r;
    }

    InventoryAdjustmentResult calculate(double factor = 2, bool detailed = false)
    {
        // A failed calculation is recorded with EXPECT, since ASSERT cannot be used in a function
        // that returns a value; the result is then returned as it stands.
        InventoryAdjustmentCalculator calculator(companyYear, request(factor, detailed));
        EXPECT_TRUE(calculator.Calculate().done);
        return calculator.result();
    }

    // The pointer leads into result.rows, so the result must be a named object that outlives it
    // and is not changed meanwhile. A null return means the item has no row in that warehouse,
    // which tests also use to show that a row was left out.
    static const InventoryAdjustmentRow* rowOf(const InventoryAdjustmentResult& result, const QString& item,
                                               const QString& warehouse = QStringLiteral("01"))
    {
        for (const auto& row : result.rows)
            if (row.item == item && row.warehouse == warehouse)
                return &row;
        return nullptr;
    }
};

} // namespace zav::test
