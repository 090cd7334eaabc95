/*
 * Keeps a map from class name to factory and tells listeners, through one shared QObject, when a
 * name enters or leaves it. The map changes before the signal goes out, so a directly connected
 * slot that asks IsReportClassRegistered sees the new state.
 */
#include "frame/prints/ReportRegistry.h"

#include "frame/prints/TfmMaestroReporte.h"

#include <QHash>

namespace zav {

namespace {

QHash<QString, ReportFactory>& factories()
{
    // Built on first use, so a registration made during static initialisation finds it ready.
    static QHash<QString, ReportFactory> map;
    return map;
}

} // namespace

ReportRegistry* ReportRegistry::instance()
{
    static ReportRegistry* registry = new ReportRegistry;
    return registry;
}

void RegisterReportClass(const QString& className, ReportFactory factory)
{
    if (className.isEmpty() || !factory)
        return;
    factories().insert(className, std::move(factory));
    Q_EMIT ReportRegistry::instance()->classRegistered(className);
}

void UnregisterReportClass(const QString& className)
{
    if (factories().remove(className) > 0)
        Q_EMIT ReportRegistry::instance()->classUnregistered(className);
}

bool IsReportClassRegistered(const QString& className)
{
    return factories().contains(className);
}

TfmMaestroReporte* CreateReportOfClass(const QString& className, QObject* owner, const QString& indexName)
{
    const auto it = factories().constFind(className);
    if (it == factories().constEnd())
        return nullptr;
    return (*it)(owner, indexName);
}

} // namespace zav
