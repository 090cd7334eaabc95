// The libFuzzer entry of the cell-formula compiler (scripts/fuzz.sh builds
// and runs it).
#include "FormulaFuzzInput.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zav::fuzz::evaluateFuzzFormula(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
