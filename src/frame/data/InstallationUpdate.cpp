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

    // The folder is taken alone only when something is missing: every
    // running program holds it shared, and a start that finds the
    // installation up to date must not wait for them all to leave.
    std::unique_ptr<data::UseLock> use = global.createUseLock();
    const FolderStructure::Layouts layouts = FolderStructure::LayoutsOf(globalTables.tables());
    const FolderStructure::Outcome outcome = FolderStructure::BringUpToDate(global, layouts, *use, waitMs);
    if (outcome.stampDue && (use->isExclusive() || use->tryExclusive(global.folder())))
        FolderStructure::Stamp(global, layouts);
    if (data::DictionaryInstaller::addMissingRows(global, companyTables, false) > 0) {
        if (!use->isExclusive())
            FolderStructure::TakeAlone(*use, global.folder(), waitMs);
        // Counted again with the folder held: another program may have
        // added them meanwhile.
        data::DictionaryInstaller::addMissingRows(global, companyTables);
    }
    Result result{outcome.mismatches, FolderStructure::InstalledLayouts(global)};
    use->release();
    return result;
}

} // namespace zav
