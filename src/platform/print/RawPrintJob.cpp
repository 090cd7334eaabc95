/*
 * Defines the virtual destructor through which concrete jobs are destroyed by base pointer.
 */
#include "platform/print/RawPrintJob.h"

namespace zav::print {

RawPrintJob::~RawPrintJob() = default;

} // namespace zav::print
