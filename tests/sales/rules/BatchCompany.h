#pragma once
// The sales company of SalesRulesFixture.h with what batch invoicing needs:
// three complete customers K1, K2, K3 (zone 01, 02, 01; no withholdings),
// each on the credit payment form "CR" and the instalment form "CU"; the
// service "SV" (4155, taxed at 19 %, 100,000); seven customer orders
// numbered on the yearly order counter; the inventory format "INV" (source
// FV: A x 1 at 400 and G x 1 at 500 from warehouse 01, the freight concept
// worth 1,000 at 19 % VAT) and the service format "SRV" (source FA: one
// line of "SV" worth 100,000 less 10 %), both for K1, K2 and K3.
#include "sales/rules/SalesRulesFixture.h"

#include <functional>

namespace zav::test {

inline QString batchDictionary()
{
    return salesRulesDictionary() +
           companyTables({"TBLCLILC", "TBLPARLC", "TBLCFAEF", "TBLFLOTE", "TBLCLIFL", "TBLPROCE"});
}

class BatchCompany : public SalesCompany
{
public:
    using SalesCompany::SalesCompany;

    // After addCompany(); execute runs an UPDATE of the counters table with
    // the SET and WHERE given.
    void addBatchCompany(const std::function<void(const QString&)>& execute)
    {
        for (const char* code : {"K1", "K2", "K3"}) {
            const bool second = QByteArray(code) == "K2";
            add(QStringLiteral("TBLCLICB"), {{"CDGOCLI", code},
                                             {"NOMBCLI", QString(QStringLiteral("CLIENTE ") + QLatin1String(code))},
                                             {"NUIDMCL", QString(QStringLiteral("800") + QLatin1String(code))},
                                             {"CDGOCTA", "1305"},
                                             {"VENDMCL", "V1"},
                                             {"ZONAMCL", second ? "02" : "01"},
                                             {"UCMPMCL", QDate(2024, 12, 31)}});
            for (const char* line : {"CR", "CU"})
                creditLine(code, line, 10000000);
        }
        add(QStringLiteral("TBLPARLC"), {{"CDGOLIN", "CR"}, {"TIPOLIN", "02"}, {"NOMBLIN", "CREDITO"}});
        add(QStringLiteral("TBLPARLC"), {{"CDGOLIN", "CU"}, {"TIPOLIN", "03"}, {"NOMBLIN", "CUOTAS"}});
        add(QStringLiteral("TBLCFAEF"), {{"CONCCFE", "SV"},
                                         {"DESCCFE", "ASESORIA"},
                                         {"CNTACFE", "4155"},
                                         {"TMERMIN", "G"},
                                         {"CDGOIVA", "01"},
                                         {"VALOR", 100000.0}});
        // Seven orders were numbered on the yearly row already (100007 is one).
        execute(QStringLiteral(" SET ULTFTE1 = 7 WHERE CDGOFTE = '21' AND MES = 13"));
        format("INV", "1", "FV", "CR");
        formatLine("INV", "A", "01", 1, 400);
        formatLine("INV", "G", "01", 1, 500);
        formatConcept("INV", "FL", "4250", 1000, 19);
        format("SRV", "2", "FA", "CR");
        add(QStringLiteral("TBLFLOTE"), {{"ID_CAMPO", "2"},
                                         {"CODIGO", "SRV"},
                                         {"CDGO_ITEM", "4155"},
                                         {"CDGO_CONC", "SV"},
                                         {"DESCR", "ASESORIA"},
                                         {"CAN_ITEM", 1.0},
                                         {"VUNI_ITEM", 100000.0},
                                         {"P_DCTO", 10.0},
                                         {"P_IVA", 19.0},
                                         {"GRAVAME", "G"}});
        for (const char* f : {"INV", "SRV"})
            for (const char* c : {"K1", "K2", "K3"})
                add(QStringLiteral("TBLCLIFL"), {{"CDGO_FTO", f}, {"CDGOCLI", c}});
    }

    void creditLine(const char* customer, const char* line, double limit)
    {
        add(QStringLiteral("TBLCLILC"), {{"CDGOCLI", customer},
                                         {"CDGOLIN", line},
                                         {"TIPLMLC", "02"},
                                         {"VRCPMLC", limit},
                                         {"PZMDMLC", 30}});
    }
    void format(const char* code, const char* kind, const char* source, const char* paymentForm)
    {
        add(QStringLiteral("TBLFLOTE"), {{"ID_CAMPO", "1"},
                                         {"CODIGO", code},
                                         {"TIPO", kind},
                                         {"DESCR", "FORMATO"},
                                         {"FUENTE", source},
                                         {"CONS_FAC", "1"},
                                         {"F_PAGO", paymentForm}});
    }
    void formatLine(const char* code, const char* item, const char* warehouse, double quantity, double price)
    {
        add(QStringLiteral("TBLFLOTE"), {{"ID_CAMPO", "2"},
                                         {"CODIGO", code},
                                         {"CDGO_ITEM", item},
                                         {"DESCR", QString(QStringLiteral("ARTICULO ") + QLatin1String(item))},
                                         {"BDGA_ITEM", warehouse},
                                         {"CAN_ITEM", quantity},
                                         {"VUNI_ITEM", price},
                                         {"P_IVA", 19.0},
                                         {"GRAVAME", "G"}});
    }
    void formatConcept(const char* code, const char* conceptCode, const char* account, double value, double vat)
    {
        add(QStringLiteral("TBLFLOTE"), {{"ID_CAMPO", "3"},
                                         {"CODIGO", code},
                                         {"CDGO_CONC", conceptCode},
                                         {"CDGO_ITEM", account},
                                         {"DESCR", "CONCEPTO"},
                                         {"VLR_CONC", value},
                                         {"P_IVA", vat}});
    }
};

} // namespace zav::test
