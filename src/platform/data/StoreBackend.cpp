#include "platform/data/StoreBackend.h"

#include "platform/data/RecordLocker.h"
#include "platform/data/SqliteBackend.h"
#include "platform/data/UseLock.h"

namespace zav::data {

StoreBackend::~StoreBackend() = default;

bool StoreBackend::failedStatementAbortsTransaction() const
{
    return false;
}

QString StoreBackend::renewSavepointSql() const
{
    return {};
}

QString StoreBackend::rollbackToSavepointSql() const
{
    return {};
}

bool StoreBackend::preparesTransactionStatements() const
{
    return false;
}

bool StoreBackend::writeTransactionExcludesOtherWriters() const
{
    return false;
}

bool StoreBackend::resultsStayReadableAcrossStatements() const
{
    return true;
}

std::shared_ptr<RecordLocker> StoreBackend::createRecordLocker(const QString&, const QSqlDatabase&) const
{
    return nullptr;
}

std::unique_ptr<UseLock> StoreBackend::createUseLock() const
{
    return nullptr;
}

std::unique_ptr<StoreBackend> StoreBackend::createDefault()
{
    return std::make_unique<SqliteBackend>();
}

} // namespace zav::data
