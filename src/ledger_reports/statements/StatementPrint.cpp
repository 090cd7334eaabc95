/*
 * Runs the print of one statement from start to end: options, companies when consolidating,
 * figures, messages, preview. Each step may end the print by returning nullptr, and the report is
 * built only from figures that passed ok(). The session's company, period and decimals come from
 * gParams and the data from the connections of dmGlobal, so both must be set up before the call.
 */
#include "ledger_reports/statements/StatementPrint.h"

#include "frame/core/HourglassCursor.h"
#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/TfmSrchDlg.h"
#include "ledger_reports/statements/TrptEstadoFinanciero.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"

namespace zav {

namespace {

// The companies added to the session's own, in the order they were
// selected; std::nullopt when the choice was cancelled. The session's
// company is not offered: it is in the statement already.
std::optional<QStringList> ChooseCompanies()
{
    data::Table companies(dmGlobal->AdsGlobal());
    companies.setTableName(QStringLiteral("zavempre"));
    companies.setIndexName(QStringLiteral("CODI_EMPRE"));
    // The company code is bound as a parameter and trimmed.
    companies.setFilter(QStringLiteral("CODI_EMPRE <> :propia"),
                        {{QStringLiteral("propia"), gParams.CompanyCode.trimmed()}});
    companies.setFiltered(true);
    companies.open();
    data::DataSource source(&companies);
    // The dialog works on the local table through source, so both must stay alive until the marked
    // rows are read below.
    if (SearchDialog().SearchTable(&source, &companies, {QStringLiteral("CODI_EMPRE"), QStringLiteral("EMPRESA")},
                                   {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                                   QStringLiteral("Seleccione una Empresa")) != TfmSrchDlg::mrOk)
        return std::nullopt;
    QStringList codes;
    // A bookmark that no longer leads to a row is skipped. Accepting with no marks gives an empty
    // list, which is not a cancellation: the run then goes on with no company added.
    for (const qint64 mark : SearchDialog().selectedBookmarks())
        if (companies.gotoBookmark(mark))
            codes << companies.fieldByName(QStringLiteral("CODI_EMPRE"))->asString().trimmed();
    return codes;
}

} // namespace

TfrmPreview* PrintUserStatement(int kind, const QString& code, const QString& name, const StatementChoices& choices)
{
    const int sessionMonth = gParams.Month.toInt();
    StatementRunOptions options = StatementPrintOptions(kind, code, name, choices, gParams.CompanyCode,
                                                        gParams.Year.toInt(), sessionMonth, gParams.ValueDecimals);
    if (options.consolidated) {
        const std::optional<QStringList> companies = ChooseCompanies();
        if (!companies)
            return nullptr;
        options.companies = *companies;
    }
    // Declared outside the try block because the report needs it afterwards. The wait cursor
    // object lives only inside the block, so it is gone before any message opens.
    StatementFigures figures;
    try {
        HourglassCursor wait;
        figures = RunStatement(*dmGlobal->AdsGlobal(), *dmGlobal->AdsLocal(), options);
    } catch (const data::DataError& e) {
        Dialogs::error(e.message());
        return nullptr;
    }
    // Warnings come before the refusal test, so the user sees them even when the run ends in an
    // error.
    for (const QString& warning : std::as_const(figures.warnings))
        Dialogs::warning(warning);
    if (!figures.ok()) {
        Dialogs::error(figures.error);
        return nullptr;
    }
    return GroupedReport::Run(
        std::make_unique<TrptEstadoFinanciero>(StatementTitle(name.trimmed(), choices, sessionMonth), options, figures),
        QStringLiteral("Error al imprimir el reporte"));
}

} // namespace zav
