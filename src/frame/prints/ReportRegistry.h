#pragma once
// Report forms by exact class name, for the commands that preview a report
// directly. A report is created for one preview and freed; the factory gets
// the order the user chose (an index name, empty for the report's own order).
// A command whose report is not registered yet stays disabled.
#include <QObject>
#include <QString>
#include <functional>

namespace zav {

class TfmMaestroReporte;

using ReportFactory = std::function<TfmMaestroReporte*(QObject* owner, const QString& indexName)>;

// A later registration of the same name replaces the earlier one.
void RegisterReportClass(const QString& className, ReportFactory factory);
void UnregisterReportClass(const QString& className);
bool IsReportClassRegistered(const QString& className);
// nullptr when the class is not registered.
TfmMaestroReporte* CreateReportOfClass(const QString& className, QObject* owner, const QString& indexName = {});

class ReportRegistry : public QObject
{
    Q_OBJECT
public:
    static ReportRegistry* instance();

Q_SIGNALS:
    void classRegistered(const QString& className);
    void classUnregistered(const QString& className);

private:
    ReportRegistry() = default;
};

} // namespace zav
