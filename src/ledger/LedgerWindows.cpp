/*
 * Fills two registries for the ledger: form classes keyed by their class name, and report
 * factories keyed by a report name. Forms go in through the RegisterForm template, which takes the
 * type and a string key. Reports go in as lambdas that receive an owner and an index name, build
 * the report on the heap and hand it to that owner. Registration builds no report, since a
 * lambda's body runs only when the lambda is called.
 */
#include "ledger/LedgerWindows.h"

#include "frame/prints/ReportRegistry.h"
#include "frame/windows/WindowRegistry.h"
#include "ledger/masters/TfmActEconomica.h"
#include "ledger/masters/TfmAuxiliares.h"
#include "ledger/masters/TfmCCosto.h"
#include "ledger/masters/TfmDctosValidos.h"
#include "ledger/masters/TfmParIva.h"
#include "ledger/masters/TfmParIva1.h"
#include "ledger/masters/TfmPuc.h"
#include "ledger/masters/TfmRetef.h"
#include "ledger/masters/TfmTerceros.h"
#include "ledger/masters/TrptAuxiliares.h"
#include "ledger/masters/TrptCCosto.h"
#include "ledger/masters/TrptCuenta.h"
#include "ledger/masters/TrptTerce.h"
#include "ledger/opening/TfmEstadoCuenta.h"
#include "ledger/opening/TfmInvDadaConsig.h"
#include "ledger/opening/TfmInvRecibidaConsig.h"
#include "ledger/opening/TfmSaldosIni.h"
#include "ledger/vouchers/TFmPlantilla.h"
#include "ledger/vouchers/TfmNotaContab.h"
#include "ledger/vouchers/TfmNotaContabPrint.h"
#include "ledger/vouchers/TrptComprob.h"
#include "ledger/yearend/TFrmApi.h"
#include "ledger/yearend/TfmAjusteXInflacion.h"
#include "ledger/yearend/TfmAsientosCierre.h"
#include "ledger/yearend/TfmHistAjusteInf.h"
#include "ledger/yearend/TfmNotaAsientoCie.h"
#include "ledger/yearend/TfmTrasladar.h"

namespace zav {

void RegisterLedgerWindows()
{
    // The key is typed separately from the template argument, so the compiler cannot notice when
    // the two differ. A misspelt key still builds, and the window is then not found under the name
    // a caller uses. When a form class is renamed, check both halves of its line.
    RegisterForm<TfmPuc>(QStringLiteral("TfmPuc"));
    RegisterForm<TfmEstadoCuenta>(QStringLiteral("TfmEstadoCuenta"));
    RegisterForm<TfmTerceros>(QStringLiteral("TfmTerceros"));
    RegisterForm<TfmCCosto>(QStringLiteral("TfmCCosto"));
    RegisterForm<TfmAuxiliares>(QStringLiteral("TfmAuxiliares"));
    RegisterForm<TfmRetef>(QStringLiteral("TfmRetef"));
    RegisterForm<TfmActEconomica>(QStringLiteral("TfmActEconomica"));
    RegisterForm<TfmParIva>(QStringLiteral("TfmParIva"));
    RegisterForm<TfmParIva1>(QStringLiteral("TfmParIva1"));
    RegisterForm<TfmDctosValidos>(QStringLiteral("TfmDctosValidos"));
    RegisterForm<TfmNotaContab>(QStringLiteral("TfmNotaContab"));
    RegisterForm<TfmNotaContabPrint>(QStringLiteral("TfmNotaContabPrint"));
    RegisterForm<TFmPlantilla>(QStringLiteral("TFmPlantilla"));
    RegisterForm<TfmAsientosCierre>(QStringLiteral("TfmAsientosCierre"));
    RegisterForm<TfmNotaAsientoCie>(QStringLiteral("TfmNotaAsientoCie"));
    RegisterForm<TfmTrasladar>(QStringLiteral("TfmTrasladar"));
    RegisterForm<TfmSaldosIni>(QStringLiteral("TfmSaldosIni"));
    RegisterForm<TfmInvRecibidaConsig>(QStringLiteral("TfmInvRecibidaConsig"));
    RegisterForm<TfmInvDadaConsig>(QStringLiteral("TfmInvDadaConsig"));
    RegisterForm<TfmAjusteXInflacion>(QStringLiteral("TfmAjusteXInflacion"));
    RegisterForm<TfmHistAjusteInf>(QStringLiteral("TfmHistAjusteInf"));
    RegisterForm<TFrmApi>(QStringLiteral("TFrmApi"));
    // The chart's listing by code (index CDGOCTA) or by name, and the
    // document sources' listing, for the ledger report launchers.
    RegisterReportClass(QStringLiteral("TrptCuenta"), [](QObject* owner, const QString& indexName) {
        // This report takes a flag instead of an index name. "CDGOCTA" and "cdgocta" both give
        // true; any other name, the empty one included, gives false and so the listing by name.
        auto* report = new TrptCuenta(indexName.compare(QLatin1String("CDGOCTA"), Qt::CaseInsensitive) == 0);
        // The parent deletes its children, which is what frees this bare new. With a null owner
        // the caller holds the only pointer and has to delete the report.
        report->setParent(owner);
        return report;
    });
    RegisterReportClass(QStringLiteral("TrptComprob"), [](QObject* owner, const QString& indexName) {
        // Unlike the chart's factory, this one passes the index name on as received, so its
        // spelling and case reach the report unchanged.
        auto* report = new TrptComprob(indexName);
        report->setParent(owner);
        return report;
    });
    // The listings of the third parties, analysis codes and cost centres in
    // the order the menu's question chose (its index; none: the table's own).
    RegisterReportClass(QStringLiteral("TrptTerce"), [](QObject* owner, const QString& indexName) {
        // An empty index name is passed on too and is not replaced by a default here; the same
        // goes for the two factories below.
        auto* report = new TrptTerce(indexName);
        report->setParent(owner);
        return report;
    });
    RegisterReportClass(QStringLiteral("TrptAuxiliares"), [](QObject* owner, const QString& indexName) {
        auto* report = new TrptAuxiliares(indexName);
        report->setParent(owner);
        return report;
    });
    RegisterReportClass(QStringLiteral("TrptCCosto"), [](QObject* owner, const QString& indexName) {
        auto* report = new TrptCCosto(indexName);
        report->setParent(owner);
        return report;
    });
}

} // namespace zav
