/*
 * Ties window class names to window types in the frame's registry, so that a command can open a
 * window knowing only its name. Two entries go through functions of their own modules: the receipt
 * panel and the transaction import.
 */
#include "admin/DataAdministrationWindows.h"

#include "admin/audit/TfmGralAudit.h"
#include "admin/exchange/ReceiptReimportPanel.h"
#include "admin/exchange/TFmImpFactura.h"
#include "admin/exchange/TfmImpData.h"
#include "admin/exchange/TfmImportExport.h"
#include "admin/exchange/TransactionImport.h"
#include "admin/maintenance/TfmRecSdos.h"
#include "admin/maintenance/TfmReindex.h"
#include "admin/printing/TFM_ImpreDctos.h"
#include "frame/windows/WindowRegistry.h"

namespace zav {

void RegisterDataAdministrationWindows()
{
    RegisterForm<TfmGralAudit>(QStringLiteral("TfmGralAudit"));
    RegisterForm<TfmImpData>(QStringLiteral("TfmImpData"));
    // Not a window registered by name: the panel hooks itself into the import window.
    ReceiptReimportPanel::HookIntoImportWindow();
    RegisterForm<TfmRecSdos>(QStringLiteral("TfmRecSdos"));
    RegisterForm<TfmReindex>(QStringLiteral("TfmReindex"));
    RegisterForm<TFM_ImpreDctos>(QStringLiteral("TFM_ImpreDctos"));
    RegisterForm<TFmImpFactura>(QStringLiteral("TFmImpFactura"));
    RegisterForm<TfmImportExport>(QStringLiteral("TfmImportExport"));
    RegisterTransactionImport();
}

} // namespace zav
