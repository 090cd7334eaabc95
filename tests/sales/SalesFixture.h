#pragma once
// The inventory's company-year (a real installation with its inventory and
// sales accounts, zones "01" NORTE and "02" SUR and price list "01") with
// what the sales masters and the invoice prints need besides: the invoicing
// accounts of the chart (detail accounts without interface and a summary
// account), two VAT codes, and a session in pesos with a dollar secondary
// currency; the sales windows registered as the program registers them.
#include "inventory/InventoryFixture.h"
#include "sales/SalesWindows.h"

namespace zav::test {

class SalesFixture : public InventoryFixture
{
protected:
    SalesFixture()
    {
        RegisterSalesWindows();
        gParams.PrimaryCurrencySymbol = QStringLiteral("$");
        gParams.PrimaryCurrencyName = QStringLiteral("Pesos");
        gParams.SecondaryCurrencyCode = QStringLiteral("D");
        gParams.SecondaryCurrencySymbol = QStringLiteral("US$");
        gParams.SecondaryCurrencyName = QStringLiteral("Dolares");
        gParams.ValueDecimals = 2;
        gParams.QuantityDecimals = 2;
        gParams.ForeignDecimals = 2;
        gParams.ValueFormat = QStringLiteral("$###,##0.00");
        gParams.QuantityFormat = QStringLiteral("###,##0.00");
        gParams.ForeignFormat = QStringLiteral("US$###,##0.00");

        insert("TBLKONCB", {"CDGOCTA", "NOMBCTA", "NIVECTA", "TIPOCTA", "IFSECTA"},
               {{"2408", "IVA POR PAGAR", 3, "G", "0"},
                {"240802", "IVA DEVOLUCIONES", 4, "D", "0"},
                {"110505", "CAJA GENERAL", 4, "D", "0"},
                {"135515", "AUTORRETENCION", 4, "D", "0"},
                {"236540", "RETENCION POR PAGAR", 4, "D", "0"},
                {"425050", "REINTEGRO DE FLETES", 4, "D", "0"}});
        insert("TBLPAIVA", {"CDGOIVA", "NOMBIVA", "PORCIVA"}, {{"01", "IVA GENERAL", 19.0}, {"02", "IVA 5", 5.0}});
    }

    // The open previews of that title.
    static QList<TfrmPreview*> previewsTitled(const QString& title)
    {
        QList<TfrmPreview*> found;
        for (TfrmPreview* p : TfrmPreview::openPreviews())
            if (p->FReportTitle == title)
                found << p;
        return found;
    }
};

} // namespace zav::test
