#include "platform/data/StoreBackend.h"

#include "platform/data/SqliteBackend.h"

namespace zav::data {

StoreBackend::~StoreBackend() = default;

std::unique_ptr<StoreBackend> StoreBackend::createDefault()
{
    return std::make_unique<SqliteBackend>();
}

} // namespace zav::data
