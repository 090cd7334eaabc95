/*
 * Fills the application's registries so that ledger windows and reports can be opened by a text
 * name. Windows go in through RegisterForm, which needs no more than the type and the name;
 * reports go in through RegisterReportClass with a small factory that picks the options and builds
 * the object. Nothing is built while registering. A factory reads the session's posting context
 * when it runs, so a report opened after the session's period changes gets the new period.
 */
#include "ledger_reports/LedgerReportWindows.h"

#include "frame/posting/PostingContext.h"
#include "frame/prints/ReportRegistry.h"
#include "frame/windows/WindowRegistry.h"
#include "ledger_reports/analyses/TFrestresctros.h"
#include "ledger_reports/analyses/TfmAnalisisCtaTercero.h"
#include "ledger_reports/analyses/TfmAnalisiscCosto.h"
#include "ledger_reports/analyses/TfmCetiRetef.h"
#include "ledger_reports/analyses/Tfmctasterc.h"
#include "ledger_reports/books/TfmLibroDiarioNivelCta.h"
#include "ledger_reports/books/TrptBalanceComp.h"
#include "ledger_reports/books/TrptComprobDiario.h"
#include "ledger_reports/books/TrptLibroMayor.h"
#include "ledger_reports/queries/TfmLibros.h"
#include "ledger_reports/launchers/TfmAccReports.h"
#include "ledger_reports/launchers/TfmOpcReporte.h"
#include "ledger_reports/queries/TfmMovtoXComprob.h"
#include "ledger_reports/statements/TFmpresupu.h"
#include "ledger_reports/statements/TRptPresup.h"
#include "ledger_reports/statements/TRptPyG.h"
#include "ledger_reports/statements/TRptbalance.h"
#include "ledger_reports/statements/TfmComparativo.h"
#include "ledger_reports/statements/TfmDefEstadoFinanciero.h"
#include "ledger_reports/statements/TfmEstFinanEstandar.h"
#include "ledger_reports/statements/TfmEstadoFinanciero.h"

namespace zav {

// The text is the key a caller looks up, and the type is what it gets. The two are written
// separately, so when a class is renamed the text has to stay in step with the commands and
// windows that use it.
void RegisterLedgerReportWindows()
{
    RegisterForm<TfmDefEstadoFinanciero>(QStringLiteral("TfmDefEstadoFinanciero"));
    RegisterForm<TfmEstadoFinanciero>(QStringLiteral("TfmEstadoFinanciero"));
    RegisterForm<TfmEstFinanEstandar>(QStringLiteral("TfmEstFinanEstandar"));
    RegisterReportClass(QStringLiteral("TrptBalanceComp"), [](QObject* owner, const QString&) {
        // Set here because no options dialog runs when the report is opened by name. Fields not
        // assigned keep the defaults of TrialBalanceOptions.
        TrialBalanceOptions options;
        options.accumulated = false;
        options.suppressZeros = true;
        auto* report = new TrptBalanceComp(options, SessionPostingContext());
        // The report is built without a parent and then handed to the owner, which deletes it with
        // its other children. With a null owner the caller has to delete it. The other factories
        // do the same.
        report->setParent(owner);
        return report;
    });
    RegisterReportClass(QStringLiteral("TrptLibroMayor"), [](QObject* owner, const QString&) {
        // The 1 is the account level; the dialog is where another level can be chosen.
        auto* report = new TrptLibroMayor(1, SessionPostingContext());
        report->setParent(owner);
        return report;
    });
    RegisterReportClass(QStringLiteral("TrptComprobDiario"), [](QObject* owner, const QString&) {
        auto* report = new TrptComprobDiario(SessionPostingContext());
        report->setParent(owner);
        return report;
    });
    RegisterForm<TfmLibroDiarioNivelCta>(QStringLiteral("TfmLibroDiarioNivelCta"));
    RegisterForm<TfmMovtoXComprob>(QStringLiteral("TfmMovtoXComprob"));
    RegisterForm<TfmLibros>(QStringLiteral("TfmLibros"));
    RegisterForm<TfmOpcReporte>(QStringLiteral("TfmOpcReporte"));
    RegisterForm<TfmAccReports>(QStringLiteral("TfmAccReports"));
    RegisterForm<TfmCetiRetef>(QStringLiteral("TfmCetiRetef"));
    RegisterForm<Tfmctasterc>(QStringLiteral("Tfmctasterc"));
    RegisterForm<TfmAnalisiscCosto>(QStringLiteral("TfmAnalisiscCosto"));
    RegisterForm<TfmAnalisisCtaTercero>(QStringLiteral("TfmAnalisisCtaTercero"));
    RegisterForm<TFrestresctros>(QStringLiteral("TFrestresctros"));
    RegisterForm<TFmpresupu>(QStringLiteral("TFmpresupu"));
    RegisterForm<TfmComparativo>(QStringLiteral("TfmComparativo"));
    // The budget reports of the session's month, previewed by the menu.
    RegisterReportClass(QStringLiteral("TRptPresup"), [](QObject* owner, const QString&) {
        // This report and the next two take the month as a number, not the whole context: the text
        // "03" becomes 3, and text that is no number becomes 0.
        auto* report = new TRptPresup(SessionPostingContext().month.toInt());
        report->setParent(owner);
        return report;
    });
    RegisterReportClass(QStringLiteral("TRptbalance"), [](QObject* owner, const QString&) {
        auto* report = new TRptbalance(SessionPostingContext().month.toInt());
        report->setParent(owner);
        return report;
    });
    RegisterReportClass(QStringLiteral("TRptPyG"), [](QObject* owner, const QString&) {
        auto* report = new TRptPyG(SessionPostingContext().month.toInt());
        report->setParent(owner);
        return report;
    });
}

} // namespace zav
