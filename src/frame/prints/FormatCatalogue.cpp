#include "frame/prints/FormatCatalogue.h"

#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/data/UnitOfWork.h"

#include <QRandomGenerator>
#include <QThread>

namespace zav {

using data::Query;

int FormatCatalogue::folderOf(const QString& module) const
{
    Query q(&m_global);
    q.setSql(QStringLiteral("SELECT MIN(FOLDERID) AS FOLDERID FROM RBFOLDER WHERE MODULO = :modulo"));
    q.bind(QStringLiteral("modulo"), module);
    q.open();
    return q.isEmpty() ? 0 : q.fieldByName(QStringLiteral("FOLDERID"))->asInteger();
}

int FormatCatalogue::CreateFormatFolder(const QString& module, const QString& caption)
{
    int folder = 0;
    // The unique FOLDERID index refuses a number another user took between
    // our MAX and our INSERT (a server engine does not serialise the two);
    // a new try reads again, finding that user's folder when it is this
    // module's, or the next free number. Any other failure reaches the caller.
    // Another user creating folders takes the next number again and again
    // while this one waits on it: a short random pause before each new try
    // lets one of the two through.
    constexpr int attempts = 50;
    for (int attempt = 1;; ++attempt) {
        try {
            data::UnitOfWork::run(*m_global.store(), [&] {
                folder = folderOf(module);
                if (folder > 0)
                    return;
                Query next(&m_global);
                next.setSql(QStringLiteral("SELECT MAX(FOLDERID) AS TOPE FROM RBFOLDER"));
                next.open();
                folder = (next.isEmpty() ? 0 : next.fieldByName(QStringLiteral("TOPE"))->asInteger()) + 1;
                next.close();
                Query insert(&m_global);
                insert.setSql(QStringLiteral("INSERT INTO RBFOLDER (FOLDERID, NAME, PARENTID, MODULO) "
                                             "VALUES (:folder, :name, 0, :modulo)"));
                insert.bind(QStringLiteral("folder"), folder);
                insert.bind(QStringLiteral("name"), caption);
                insert.bind(QStringLiteral("modulo"), module);
                insert.execSql();
            });
            return folder;
        } catch (const data::DuplicateKeyError&) {
            if (attempt >= attempts)
                throw;
            QThread::msleep(1 + QRandomGenerator::global()->bounded(20));
        }
    }
}

QStringList FormatCatalogue::formatNames(int folder) const
{
    QStringList names;
    Query q(&m_global);
    q.setSql(QStringLiteral("SELECT NAME FROM RBITEM WHERE FOLDERID = :folder ORDER BY RECNO"));
    q.bind(QStringLiteral("folder"), folder);
    q.open();
    for (q.first(); !q.isEmpty() && !q.eof(); q.next())
        names << q.fieldByName(QStringLiteral("NAME"))->asString();
    return names;
}

bool FormatCatalogue::formatExists(int folder, const QString& name) const
{
    Query q(&m_global);
    q.setSql(QStringLiteral("SELECT COUNT(*) AS CUANTOS FROM RBITEM WHERE FOLDERID = :folder AND NAME = :name"));
    q.bind(QStringLiteral("folder"), folder);
    q.bind(QStringLiteral("name"), name.trimmed());
    q.open();
    return !q.isEmpty() && q.fieldByName(QStringLiteral("CUANTOS"))->asInteger() > 0;
}

int FormatCatalogue::fileNewFormat(int folder, const QString& name)
{
    int filed = 0;
    data::UnitOfWork::run(*m_global.store(), [&] {
        Query q(&m_global);
        q.setSql(
            QStringLiteral("UPDATE RBITEM\nSET FOLDERID = :Folder\nWHERE FOLDERID = -1\nAND   NAME = :NombReporte"));
        q.bind(QStringLiteral("Folder"), folder);
        q.bind(QStringLiteral("NombReporte"), name);
        filed = q.execSql();
    });
    return filed;
}

void FormatCatalogue::deleteFormat(int folder, const QString& name)
{
    data::UnitOfWork::run(*m_global.store(), [&] {
        Query q(&m_global);
        q.setSql(QStringLiteral("DELETE FROM RBITEM WHERE FOLDERID = :folder AND NAME = :name"));
        q.bind(QStringLiteral("folder"), folder);
        q.bind(QStringLiteral("name"), name);
        q.execSql();
    });
}

} // namespace zav
