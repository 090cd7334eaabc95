#include "frame/data/ReferenceRelations.h"

#include "frame/data/CsvTableLoader.h"
#include "platform/data/BulkInsert.h"
#include "platform/data/DataError.h"
#include "platform/data/Store.h"
#include "platform/data/UnitOfWork.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>

namespace zav {

namespace {

const QString kTable = QStringLiteral("ZavRefer");

// What makes two rows the same relation. The master's fields are left out:
// a master has one key, and a row already there is not second-guessed.
QString relationKey(const QVariant& master, const QVariant& child, const QVariant& childFields)
{
    return master.toString().trimmed().toUpper() + QLatin1Char('|') + child.toString().trimmed().toUpper() +
           QLatin1Char('|') + childFields.toString().trimmed().toUpper();
}

// Several programs may start at once after an update: the relations are
// compared and added by one of them at a time, so none is added twice. The
// table's record number 0 belongs to no row and serves as that turn.
class UpdateTurn
{
public:
    explicit UpdateTurn(data::Store& store) : m_store(store) { m_store.lockRecord(kTable, 0); }
    ~UpdateTurn() { m_store.unlockRecord(kTable, 0); }
    UpdateTurn(const UpdateTurn&) = delete;
    UpdateTurn& operator=(const UpdateTurn&) = delete;

private:
    data::Store& m_store;
};

} // namespace

QString ReferenceRelations::FileIn(const QString& dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("install/ZavRefer.csv"));
}

int ReferenceRelations::AddMissing(data::Store& global, const QString& csvPath)
{
    const CsvTableLoader::Rows wanted = CsvTableLoader::read(global, kTable, csvPath);
    const qsizetype master = wanted.fields.indexOf(QStringLiteral("TPADRE"));
    const qsizetype child = wanted.fields.indexOf(QStringLiteral("THIJO"));
    const qsizetype childFields = wanted.fields.indexOf(QStringLiteral("CHIJO"));
    if (wanted.rows.isEmpty())
        return 0;
    if (master < 0 || child < 0 || childFields < 0)
        throw data::DataError(
            QStringLiteral("%1: faltan las columnas TPADRE, THIJO o CHIJO").arg(QFileInfo(csvPath).fileName()));

    int added = 0;
    data::UnitOfWork::run(global, [&] {
        added = 0;
        UpdateTurn turn(global);
        QSet<QString> present;
        QSqlQuery q = global.execute(QStringLiteral("SELECT TPADRE, THIJO, CHIJO FROM ZavRefer"), {}, kTable);
        while (q.next())
            present.insert(relationKey(q.value(0), q.value(1), q.value(2)));
        data::BulkInsert bulk(global, kTable, wanted.fields);
        for (const QVariantList& row : wanted.rows) {
            const QString key = relationKey(row.at(master), row.at(child), row.at(childFields));
            if (present.contains(key))
                continue;
            present.insert(key);
            bulk.add(row);
            ++added;
        }
        bulk.finish();
    });
    return added;
}

} // namespace zav
