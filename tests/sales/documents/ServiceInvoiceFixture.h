#pragma once
// The service invoice window's company: the inventory invoice window's
// (customer C1 on credit line 01, sources FV by month and FA by year; March
// 2024) with two service concepts on the income account 4155 ("AS"
// ASESORIA, taxed with VAT code 01 at 19 %, 100,000; "CU" CURSO, exempt,
// 50,000), the discount accounts of the three classes and the service
// invoice window registered.
#include "sales/documents/InventoryInvoiceFixture.h"
#include "sales/documents/TfmFactServ.h"

namespace zav::test {

class ServiceInvoiceFixture : public InventoryInvoiceFixture
{
protected:
    ServiceInvoiceFixture()
    {
        SalesCompany company(dm.AdsLocal());
        company.account(QStringLiteral("417501"), QStringLiteral("DESCUENTO GRAVADO"));
        company.account(QStringLiteral("417502"), QStringLiteral("DESCUENTO EXENTO"));
        company.account(QStringLiteral("417503"), QStringLiteral("DESCUENTO EXCLUIDO"));
        company.add(QStringLiteral("TBLCFAEF"), {{"CONCCFE", "AS"}, {"DESCCFE", "ASESORIA"}, {"CNTACFE", "4155"},
                                                 {"TMERMIN", "G"}, {"CDGOIVA", "01"}, {"PIVACFE", 19.0},
                                                 {"VALOR", 100000.0}});
        company.add(QStringLiteral("TBLCFAEF"), {{"CONCCFE", "CU"}, {"DESCCFE", "CURSO"}, {"CNTACFE", "4155"},
                                                 {"TMERMIN", "E"}, {"VALOR", 50000.0}});
        QFile file(QDir(ts.path()).filePath(QStringLiteral("PARAMFA.INI")));
        file.open(QIODevice::WriteOnly);
        file.write("[CUENTAS]\nFACT_NEG=0\nCOSTOS=1\nIVA=240810\nCTA_DGRA=417501\nCTA_DEXE=417502\n"
                   "CTA_DEXC=417503\n[LNS_FACTURA]\nNUMERO=20\n");
        file.close();
        RegisterForm<TfmFactServ>(QStringLiteral("TfmFactServ"));
    }
    TfmFactServ* openService() { return OpenFromMenu<TfmFactServ>("TfmFactServ", [this] { return told(); }); }
};

} // namespace zav::test
