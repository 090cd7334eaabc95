// The origin (ORITMVK) of every kind of line each document window posts,
// read in the whole program, where every library is loaded together: the
// lines a window writes carry the origin it holds, the lines the rules write
// for it carry theirs. The reports pick lines by origin ("Flujo Real de
// Caja" reads the receipts' "09"), so a window holding another's origin
// leaves its lines out of them.
#include "app/AppSession.h"
#include "frame/forms/TfmNota.h"
#include "frame/windows/WindowRegistry.h"
#include "inventory/InventoryWindows.h"
#include "inventory/documents/TfmNotaInv.h"
#include "inventory/rules/Consignment.h"
#include "inventory/rules/SupplierConsignment.h"
#include "inventory/rules/Transformation.h"
#include "ledger/LedgerWindows.h"
#include "partners/PartnersWindows.h"
#include "partners/rules/ReceiptPosting.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>
#include <memory>

namespace document_origins_test {

using namespace zav;

namespace {

// Each test gets its own installation and session, with the windows of the ledger, partners and
// inventory libraries registered, so that a window can be made from its class name alone, as the
// rows of the table need.
class DocumentOrigins : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here leaves SetUp at once: no window is registered and the test body is
        // skipped, but TearDown still runs, so it must cope with an m_dm that was never filled.
        ASSERT_FALSE(test::OpenAppSession(m_inst, m_dm).isEmpty());
        RegisterLedgerWindows();
        RegisterPartnersWindows();
        RegisterInventoryWindows();
    }
    void TearDown() override
    {
        // The data module goes first, while gParams still holds this session's values. gParams is
        // global and outlives the fixture, so without the reset below the next test would start
        // with them.
        m_dm.reset();
        gParams = Parametros{};
    }

    // The origin the window of that class writes on its lines.
    QString windowOrigin(const char* className)
    {
        // With no parent, the unique_ptr is the window's only owner and destroys it on return; the
        // origin leaves as a QString of its own.
        std::unique_ptr<QWidget> window(CreateWindowOfClass(QLatin1String(className), nullptr));
        // Document windows come from two bases, each with its own lineOrigin(). qobject_cast gives
        // null for a null pointer too, so a window that could not be made falls through both casts
        // to the failure below.
        if (auto* voucher = qobject_cast<TfmNota*>(window.get()))
            return voucher->lineOrigin();
        if (auto* stock = qobject_cast<TfmNotaInv*>(window.get()))
            return stock->lineOrigin();
        // This failure is not fatal, so the remaining rows are still read. The empty origin
        // returned then fails its comparison as well, naming the row.
        ADD_FAILURE() << className << " made no document window: " << dialogs.texts().join(u'|').toStdString();
        return {};
    }

    // Declared first, so it is built before the installation and the data module and destroyed
    // after them.
    test::ScriptedDialogs dialogs;
    test::TestInstallation m_inst;
    std::unique_ptr<TdmGlobal> m_dm;
};

TEST_F(DocumentOrigins, EveryLineKindOfEveryWindowCarriesItsOwnOrigin)
{
    struct Row
    {
        const char* window;
        const char* lines;
        QString origin; // as the program holds it
        // Written out as a literal, not taken from the rules' constants, so a changed constant
        // fails here instead of agreeing with itself.
        const char* expected;
    };
    // Building the array creates the windows one after another, before any comparison. Origins
    // need not be unique: both receipt windows expect "09", and the journal shares "02" with
    // TfmPgoPosfGirado.
    const Row rows[] = {
        {"TfmNotaContab", "journal lines", windowOrigin("TfmNotaContab"), "02"},
        {"TfmNotaDebCli", "note lines", windowOrigin("TfmNotaDebCli"), "03"},
        {"TfmNotaCredCli", "note lines", windowOrigin("TfmNotaCredCli"), "04"},
        {"TfmComprobCC", "credit purchase lines", windowOrigin("TfmComprobCC"), "05"},
        {"TfmNotaDebProv", "note lines", windowOrigin("TfmNotaDebProv"), "06"},
        {"TfmNotaCredProv", "note lines", windowOrigin("TfmNotaCredProv"), "07"},
        {"TfmRecCajaCli", "payment, concept and instrument lines", windowOrigin("TfmRecCajaCli"), "09"},
        {"TfmRecCajaCli", "the receipt rules' lines", kCashReceiptOrigin, "09"},
        {"TfmRecCajaTer", "income, concept and instrument lines", windowOrigin("TfmRecCajaTer"), "09"},
        {"TfmRecPagoProv", "payment, concept and cheque lines", windowOrigin("TfmRecPagoProv"), "01"},
        {"TfmRecPagoTer", "expense, concept and cheque lines", windowOrigin("TfmRecPagoTer"), "01"},
        {"TfmPgoPosfGirado", "cheque and bank lines", windowOrigin("TfmPgoPosfGirado"), "02"},
        {"TfmConsigBanc", "instrument and bank lines", windowOrigin("TfmConsigBanc"), "19"},
        {"TfmConsigBanc1", "instrument lines", windowOrigin("TfmConsigBanc1"), "19"},
        {"TfmNotaBancaria", "note lines", windowOrigin("TfmNotaBancaria"), "20"},
        {"TfmDevolCheque", "instrument and customer lines", windowOrigin("TfmDevolCheque"), "29"},
        {"TfmTrasladoBodega", "entry and exit rows", windowOrigin("TfmTrasladoBodega"), "10"},
        {"TfmDevolucionInv", "item and offset lines", windowOrigin("TfmDevolucionInv"), "13"},
        {"TfmSalidaInv", "item and offset lines", windowOrigin("TfmSalidaInv"), "15"},
        {"TfmTranformacion", "component, product and account lines", windowOrigin("TfmTranformacion"), "17"},
        {"TfmTranformacion", "the transformation rules' lines", kTransformationOrigin, "17"},
        {"TfmAjusteExistencia", "item and offset lines", windowOrigin("TfmAjusteExistencia"), "18"},
        {"TfmSalidaConsignacion", "item and offset lines", windowOrigin("TfmSalidaConsignacion"), "24"},
        {"TfmSalidaConsignacion", "the consignment rules' lines", kConsignmentIssueOrigin, "24"},
        {"TfmDevConsignado", "item and offset lines", windowOrigin("TfmDevConsignado"), "25"},
        {"TfmDevConsignado", "the consignment rules' lines", kConsignmentReturnOrigin, "25"},
        {"TfmReciboMciaConsig", "item and offset lines", windowOrigin("TfmReciboMciaConsig"), "27"},
        {"TfmReciboMciaConsig", "the consignment receipt rules' lines", kConsignmentReceiptOrigin, "27"},
        {"TfmDevMciaRC", "item and offset lines", windowOrigin("TfmDevMciaRC"), "28"},
        {"TfmDevMciaRC", "the supplier return rules' lines", kConsignmentReceiptReturnOrigin, "28"},
    };
    // EXPECT lets one run list every mismatch. If kTransformationOrigin held "18", only the rules'
    // row of TfmTranformacion would fail on it, which tells the rules' fault from the window's.
    for (const Row& r : rows)
        EXPECT_EQ(r.origin.toStdString(), r.expected) << r.window << ": " << r.lines;
}

} // namespace

} // namespace document_origins_test
