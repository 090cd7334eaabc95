#include "frame/core/Parametros.h"

namespace zav {

Parametros gParams;
bool gFirstActivation = true;
QString gComparativeKind;

} // namespace zav
