#pragma once
// A company-year of March 2024 ready for goods receipts: sources E1
// (monthly numbering, series 1 at counter 6), E2 (manual) and E3 (monthly,
// without a counter row) of class 11, and D1 (monthly, series 1 at counter
// 0) of class 14 for returns to suppliers; supplier P1 with its NIT; item LOCAL
// in warehouse 01 (10 units worth 1,000 at 100, 19 % VAT, a consumption tax
// of 50 a unit, on account 143501 with its tax on 240801) and its price
// list of base "1" at a margin of 20; the purchasing parameters file; the
// purchase orders numbered in series 1 from 100041; the purchasing
// windows registered.
#include "inventory/InventoryFixture.h"
#include "platform/data/Table.h"
#include "purchasing/PurchasingWindows.h"
#include "purchasing/documents/TfmEntradaOrdc.h"

#include <QFile>

namespace zav::test {

class GoodsReceiptFixture : public InventoryFixture
{
protected:
    GoodsReceiptFixture()
    {
        gParams.ValueDecimals = 2;
        gParams.QuantityDecimals = 2;
        gParams.ValueFormat = QStringLiteral("###,##0.00");
        RegisterPurchasingWindows();
        insert("TBLPARFT", {"CDGOFTE", "DESCFTE", "CLASFTE", "TIPOCONS"},
               {{"E1", "ENTRADA ALMACEN", 11, "1"}, {"E2", "ENTRADA MANUAL", 11, "0"}, {"E3", "ENTRADA SIN", 11, "1"},
                {"15", "CONSUMO INTERNO", 15, "1"}, {"D1", "DEVOLUCION PROVEEDOR", 14, "1"}});
        insert("TBLFTEHI", {"CDGOFTE", "MES", "ULTFTE1"}, {{"E1", 3, 6}, {"E1", 13, 0}, {"D1", 3, 0}, {"D1", 13, 0}});
        // The year's purchase-order source "22" has its counters already.
        dm.AdsLocal()->store()->execute(
            QStringLiteral("UPDATE ZAV_T_TBLFTEHI SET ULTFTE1 = 40 WHERE CDGOFTE = '22' AND MES = 13"));
        gParams.PurchaseOrdersNumbering = 1;
        gParams.PrimaryCurrencyCode = QStringLiteral("P");
        insert("TBLPRVCB", {"CDGOPRV", "NOMBPRV", "NUIDMPR"}, {{"P1", "PROVEEDOR UNO", "800111222"}});
        insert("TBLKONTC", {"NITBTCR", "BENETCR"}, {{"800111222", "PROVEEDOR UNO"}});
        insert("TBLPARWH", {"CDGOWHS", "NOMBWHS", "CDGOCTA", "CTACMO"}, {{"01", "PRINCIPAL", "143501", "240801"}});
        insert("TBLPARIN", {"CDGOPAR", "NOMBPAR", "CTAINVF", "CTACMO"}, {{"01", "FERRETERIA", "143501", "240801"}});
        insert("TBLINVCB",
               {"CDGOINV", "DESCMIN", "TIPOMIN", "TPCSMIN", "CDGOPAR", "PLUPMIN", "NIVEMIN", "PIVAMIN", "IMPTOCMO",
                "VLRIMTOCMO"},
               {{"LOCAL", "TORNILLO", "D", false, "01", "7701234", 2, 19.0, true, 50.0}});
        insertItemStock(QStringLiteral("LOCAL"), QStringLiteral("01"), QStringLiteral("143501"), 10.0, 1000.0, 100.0);
        insert("TBLINVLP", {"CDGOINV", "BDGAMIN", "LISTA", "BASE", "MARGEN03", "VLRVTA03"},
               {{"LOCAL", "01", "01", "1", 20.0, 125.0}});
        writeParameters();
    }
    ~GoodsReceiptFixture() override
    {
        // A receipt left open keeps its window: the test's own data goes.
        for (QWidget* w : MdiChildWindows())
            if (auto* form = qobject_cast<TfmEntradaOrdc*>(w)) {
                if (form->tblDescuento->isEditing())
                    form->tblDescuento->cancel();
                if (form->tblDetalle->isEditing())
                    form->tblDetalle->cancel();
                if (form->tblMaestro->isEditing())
                    form->tblMaestro->cancel();
            }
    }

    void writeParameters()
    {
        QFile file(yearFolder + QStringLiteral("/PARORDC.INI"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[IVA]\r\nCuentaIva=240810\r\n");
    }

};

} // namespace zav::test
