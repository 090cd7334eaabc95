#include "frame/data/InstallationUpdate.h"

#include "platform/data/Dictionary.h"
#include "platform/data/DictionaryInstaller.h"
#include "platform/data/Store.h"
#include "platform/data/UseLock.h"

#include <QDir>
#include <QFileInfo>

namespace zav {

InstallationUpdate::Result InstallationUpdate::Run(data::Store& global, const QString& dataDir, int waitMs)
{
    const QDir dictionary(QDir(dataDir).filePath(QStringLiteral("dictionary")));
    // Both read before anything is written: a broken file changes nothing.
    const data::Dictionary globalTables = data::Dictionary::loadFolder(dictionary.filePath(QStringLiteral("global")));
    const QString companyFolder = dictionary.filePath(QStringLiteral("company"));
    const data::Dictionary companyTables =
        QFileInfo(companyFolder).isDir() ? data::Dictionary::loadFolder(companyFolder) : data::Dictionary();

    std::unique_ptr<data::UseLock> use = global.createUseLock();
    FolderStructure::TakeAlone(*use, global.folder(), waitMs);
    const FolderStructure::Layouts layouts = FolderStructure::LayoutsOf(globalTables.tables());
    const FolderStructure::Outcome outcome = FolderStructure::BringUpToDate(global, layouts, *use, waitMs);
    if (outcome.stampDue)
        FolderStructure::Stamp(global, layouts);
    data::DictionaryInstaller::addMissingRows(global, companyTables);
    Result result{outcome.mismatches, FolderStructure::InstalledLayouts(global)};
    use->release();
    return result;
}

} // namespace zav
