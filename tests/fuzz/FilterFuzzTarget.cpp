// The libFuzzer entry of the filter and index-key compiler (scripts/fuzz.sh
// builds and runs it).
#include "FilterFuzzInput.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zav::fuzz::compileFuzzInput(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
