#pragma once
// A company-year with four document sources (a payment voucher, orders, a
// closing source and the closing vouchers) and their counter rows, for the
// document-source rules and their window.
#include "ledger/rules/DocumentSources.h"
#include "support/LedgerFixture.h"

namespace zav::test {

class DocumentSourcesData : public LedgerFixture
{
protected:
    DocumentSourcesData()
    {
        ts.insertRows(QStringLiteral("TBLPARFT"),
                      {QStringLiteral("CDGOFTE"), QStringLiteral("DESCFTE"), QStringLiteral("CLASFTE"),
                       QStringLiteral("TIPOCONS")},
                      {{"01", "COMPROBANTE DE EGRESO", 1, "1"},
                       {"21", "PEDIDOS", 21, "1"},
                       {"55", "ASIENTOS DE CIERRE ", 2, "2"},
                       {"CC", "NOTAS CONTABILIDAD - CIERRE ", 2, "2"}});
        for (const char* code : {"01", "21", "55", "CC"})
            DocumentSources::CreateCounterRows(local(), QString::fromLatin1(code));
    }
    int counters(const char* code)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM TBLFTEHI WHERE CDGOFTE = ?"), {QString::fromLatin1(code)});
    }
    int sources(const char* code)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM TBLPARFT WHERE CDGOFTE = ?"), {QString::fromLatin1(code)});
    }
};

} // namespace zav::test
