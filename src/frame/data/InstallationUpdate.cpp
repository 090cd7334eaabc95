#include "frame/data/InstallationUpdate.h"

#include "frame/data/CsvTableLoader.h"
#include "platform/data/Dictionary.h"
#include "platform/data/DictionaryInstaller.h"
#include "platform/data/Store.h"
#include "platform/data/TableSchema.h"
#include "platform/data/UseLock.h"

#include <QSqlQuery>

#include <QDir>
#include <QFileInfo>

namespace zav {

namespace {

const QString kStandardChart = QStringLiteral("ZAVPUC");

QString standardChartFile(const QString& dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("demo/TBLKONCB.csv"));
}

bool standardChartEmpty(data::Store& global)
{
    if (!global.hasTable(kStandardChart))
        return false;
    bool empty = true;
    global.executeRows(
        QStringLiteral("SELECT 1 FROM ") + global.schema(kStandardChart)->view + QStringLiteral(" LIMIT 1"), {},
        [&](const QSqlQuery&) { empty = false; }, kStandardChart);
    return empty;
}

} // namespace

qint64 InstallationUpdate::SeedStandardChart(data::Store& global, const QString& dataDir)
{
    // Counted again here: with the folder held, another program may have
    // filled it meanwhile.
    const QString file = standardChartFile(dataDir);
    if (!standardChartEmpty(global) || !QFileInfo::exists(file))
        return 0;
    return CsvTableLoader::load(global, kStandardChart, file);
}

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
    if (standardChartEmpty(global) && QFileInfo::exists(standardChartFile(dataDir))) {
        if (!use->isExclusive())
            FolderStructure::TakeAlone(*use, global.folder(), waitMs);
        SeedStandardChart(global, dataDir);
    }
    Result result{outcome.mismatches, FolderStructure::InstalledLayouts(global)};
    use->release();
    return result;
}

} // namespace zav
