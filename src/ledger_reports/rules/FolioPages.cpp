/*
 * Checks a run of folio numbers, words the question put before a long one and captions its pages.
 */
#include "ledger_reports/rules/FolioPages.h"

namespace zav {

QString CheckFolioRun(const FolioRun& run)
{
    if (run.text.trimmed().isEmpty())
        return kFolioTextMissing;
    // Once this passes, pages() is at least 1.
    if (run.first < 1 || run.last > kLastFolioNumber || run.first > run.last)
        return QStringLiteral("Los folios van del 1 al 999999999 y el inicial no puede ser mayor que el final");
    return {};
}

QString FolioRunQuestion(const FolioRun& run)
{
    // 3000 pages raise no question; 3001 do.
    if (run.pages() <= kFolioPagesToConfirm)
        return {};
    return QStringLiteral("Va a generar %1 folios, del %2 al %3. ¿Desea continuar?")
        .arg(run.pages())
        .arg(run.first)
        .arg(run.last);
}

QString FolioCaption(qint64 number)
{
    return QStringLiteral("FOLIO No ") + QString::number(number);
}

} // namespace zav
