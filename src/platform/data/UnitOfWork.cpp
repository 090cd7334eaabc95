#include "platform/data/UnitOfWork.h"

#include "platform/data/DataError.h"
#include "platform/data/LockRetryPause.h"
#include "platform/data/Store.h"
#include "platform/data/Transaction.h"

namespace zav::data {

void UnitOfWork::run(Store& store, const std::function<void()>& block)
{
    if (store.inTransaction()) {
        Transaction tx(store);
        block();
        tx.commit();
        return;
    }
    bool waited = false;
    for (;;) {
        try {
            // The guard's destructor rolls back (and lets the unit's row
            // locks go) before the handlers below wait.
            Transaction tx(store);
            block();
            tx.commit();
            break;
        } catch (const LockError&) {
        } catch (const BusyError&) {
        } catch (...) {
            if (waited)
                LockRetryPause::finish();
            throw;
        }
        waited = true;
        LockRetryPause::wait();
    }
    if (waited)
        LockRetryPause::finish();
}

} // namespace zav::data
