#include "ZavApplication.h"

#include "frame/core/SilentAbort.h"
#include "frame/forms/RuleMessages.h"
#include "frame/session/TfmMain.h"
#include "platform/data/DataError.h"

#include <exception>

namespace zav {

ZavApplication::ZavApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool ZavApplication::notify(QObject* receiver, QEvent* event)
{
    const auto where = [receiver]() -> QString {
        if (!receiver)
            return QStringLiteral("?");
        return QString::fromLatin1(receiver->metaObject()->className()) + QLatin1Char(' ') + receiver->objectName();
    };
    try {
        return QApplication::notify(receiver, event);
    } catch (const SilentAbort& e) {
        // The operation just ends; a rule's message that nobody showed on
        // the way is shown now (every unit of work has ended by here).
        TellAbort(e);
    } catch (const data::DataError& e) {
        TfmMain::ApplicationEvents1Exception(where(), e.message());
    } catch (const std::exception& e) {
        TfmMain::ApplicationEvents1Exception(where(), QString::fromLocal8Bit(e.what()));
    } catch (...) {
        TfmMain::ApplicationEvents1Exception(where(), QStringLiteral("error desconocido"));
    }
    return false;
}

} // namespace zav
