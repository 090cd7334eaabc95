/*
 * Runs the registration function of each subsystem included above, one after another, so a single
 * call covers them all. A new subsystem's windows need their header and their call added here; the
 * calls pass nothing to each other and report no result.
 */
#include "ProgramWindows.h"

#include "admin/DataAdministrationWindows.h"
#include "frame/admin/AdminWindows.h"
#include "frame/menu/FollowUpWindows.h"
#include "frame/menu/MenuWindows.h"
#include "inventory/InventoryWindows.h"
#include "ledger/LedgerWindows.h"
#include "ledger_reports/LedgerReportWindows.h"
#include "partners/PartnersWindows.h"
#include "purchasing/PurchasingWindows.h"
#include "sales/SalesWindows.h"
#include "sales_reports/SalesReportWindows.h"

namespace zav {

void RegisterProgramWindows()
{
    RegisterMenuWindows();
    RegisterAdminWindows();
    RegisterFollowUpWindows();
    RegisterLedgerWindows();
    RegisterPartnersWindows();
    RegisterInventoryWindows();
    RegisterSalesWindows();
    RegisterPurchasingWindows();
    RegisterLedgerReportWindows();
    RegisterSalesReportWindows();
    RegisterDataAdministrationWindows();
}

} // namespace zav
