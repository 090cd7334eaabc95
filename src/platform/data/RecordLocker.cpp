#include "platform/data/RecordLocker.h"

namespace zav::data {

RecordLocker::~RecordLocker() = default;

} // namespace zav::data
