#include "frame/core/FrameVersion.h"

#ifndef ZAV_VERSION
#define ZAV_VERSION "0.0.0.0"
#endif

namespace zav {
QString programVersion()
{
    return QStringLiteral(ZAV_VERSION);
}
} // namespace zav
