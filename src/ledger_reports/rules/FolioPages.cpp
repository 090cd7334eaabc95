#include "ledger_reports/rules/FolioPages.h"

namespace zav {

QString CheckFolioRun(const FolioRun& run)
{
    if (run.text.trimmed().isEmpty())
        return kFolioTextMissing;
    if (run.first < 1 || run.last > kLastFolioNumber || run.first > run.last)
        return QStringLiteral("Los folios van del 1 al 999999999 y el inicial no puede ser mayor que el final");
    return {};
}

QString FolioCaption(qint64 number)
{
    return QStringLiteral("FOLIO No ") + QString::number(number);
}

} // namespace zav
