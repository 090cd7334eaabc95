/*
 * Fits the daily voucher figures into the shared source summary: the constructor supplies captions
 * and the date line, and Load() hands the rules' result to write(), which keeps it and adds the
 * rows.
 */
#include "ledger_reports/books/TrptComprobDiario.h"

#include "frame/data/TdmGlobal.h"
#include "ledger_reports/rules/LedgerCaptions.h"

namespace zav {

const QString TrptComprobDiario::kTitle = QStringLiteral("Comprobante de Diario");

// The third caption heads the credit column on the twin only; paper keeps "CREDITOS".
TrptComprobDiario::TrptComprobDiario(const PostingContext& context)
    : SourceSummaryReport(kTitle, {QStringLiteral("CUENTA"), QStringLiteral("NOMBRE"), QStringLiteral("CREDITO"),
                                   QStringLiteral("TOTAL GENERAL"), QStringLiteral("TOTAL GENERAL")}),
      m_context(context)
{
    setObjectName(QStringLiteral("rptComprobDiario"));
    // The cut-off date alone, without its caption.
    setCutOffLine(ShortDateCaption(context.cutOffDate.isValid() ? context.cutOffDate : context.periodEnd));
    fitPageHeader();
    setTextPage(96, {TextLine(qrlEntidad), TextLine(qrlTitulo), TextLine(lblFechaCorte)});
}

bool TrptComprobDiario::Load()
{
    write(DailyVoucherSummary(*dmGlobal->AdsLocal(), m_context));
    return true;
}

} // namespace zav
