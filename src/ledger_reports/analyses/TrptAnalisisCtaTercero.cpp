/*
 * Previews the movements of a period by account and third party, using the layout of TRptctasterc
 * under a title with both dates. RunAnalysis computes the figures first, builds the report only
 * when there are accounts to print, and gives it the figures before Run.
 */
#include "ledger_reports/analyses/TrptAnalisisCtaTercero.h"

#include "frame/core/HourglassCursor.h"
#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "ledger_reports/rules/LedgerCaptions.h"
#include "platform/dialogs/Dialogs.h"

namespace zav {

QString TrptAnalisisCtaTercero::TitleFor(const QDate& from, const QDate& to)
{
    return QStringLiteral("Movimiento Por Cuenta/Terceros entre ") + ShortDateCaption(from) + QStringLiteral(" y ") +
           ShortDateCaption(to);
}

TrptAnalisisCtaTercero::TrptAnalisisCtaTercero(const QDate& from, const QDate& to)
    : TRptctasterc(TitleFor(from, to), QString(), QStringLiteral("Nuevo Saldo :"))
{
    setObjectName(QStringLiteral("rptAnalisisCtaTercero"));
}

TfrmPreview* TrptAnalisisCtaTercero::RunAnalysis(const QString& account, const QString& party, const QDate& from,
                                                 const QDate& to)
{
    AccountPartyFigures figures;
    // Invalid dates skip the query and leave the figures empty, so they end in the same message as
    // a period without movements. The hourglass is gone by then, since it lives only inside this
    // block.
    if (from.isValid() && to.isValid()) {
        HourglassCursor hourglass;
        figures = AccountThirdPartyAnalysis(*dmGlobal->AdsLocal(), account, party, from, to, gParams.ValueDecimals);
    }
    if (figures.accounts.isEmpty()) {
        Dialogs::info(QStringLiteral("No hay datos para generar el Reporte"));
        return nullptr;
    }
    auto report = std::make_unique<TrptAnalisisCtaTercero>(from, to);
    report->setFigures(figures);
    return Run(std::move(report), QStringLiteral("Error al generar el reporte"), false);
}

} // namespace zav
