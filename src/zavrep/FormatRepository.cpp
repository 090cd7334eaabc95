/*
 * Reads and writes print formats as text in the LAYOUT column of RBITEM. Each method opens its own
 * Connection on m_path, so the path is the only state they share and no call depends on an earlier
 * one. The lookups hand one row's text to FormatLayout::fromText and return nullopt when no row
 * matches; the two writers store toText() inside a unit of work.
 */
#include "zavrep/FormatRepository.h"

#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/data/UnitOfWork.h"

namespace zavrep {

using zav::data::Connection;
using zav::data::Query;

// Folder and name must both match, so a format that create has just stored is found here under
// folder -1.
std::optional<FormatLayout> FormatRepository::load(int folder, const QString& name) const
{
    Connection connection;
    connection.setConnectPath(m_path);
    Query q(&connection);
    q.setSql(QStringLiteral("SELECT LAYOUT FROM RBITEM WHERE FOLDERID = :folder AND NAME = :name"));
    q.bind(QStringLiteral("folder"), folder);
    q.bind(QStringLiteral("name"), name);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return FormatLayout::fromText(q.fieldByName(QStringLiteral("LAYOUT"))->asString());
}

std::optional<FormatLayout> FormatRepository::loadInModule(const QString& module, const QString& name) const
{
    Connection connection;
    connection.setConnectPath(m_path);
    Query q(&connection);
    // The module belongs to the folder, not to the item, hence the join; an item whose FOLDERID
    // has no RBFOLDER row is not found. If several folders of the module hold the name, the lowest
    // RECNO wins.
    q.setSql(QStringLiteral("SELECT I.LAYOUT FROM RBITEM I, RBFOLDER F WHERE I.FOLDERID = F.FOLDERID "
                            "AND F.MODULO = :modulo AND I.NAME = :nombre ORDER BY I.RECNO"));
    q.bind(QStringLiteral("modulo"), module);
    q.bind(QStringLiteral("nombre"), name);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return FormatLayout::fromText(q.fieldByName(QStringLiteral("LAYOUT"))->asString());
}

std::optional<FormatLayout> FormatRepository::chequeFormatOf(const QString& bank) const
{
    Connection connection;
    connection.setConnectPath(m_path);
    Query q(&connection);
    q.setSql(QStringLiteral("SELECT I.LAYOUT FROM RBITEM I, RBFOLDER F WHERE I.FOLDERID = F.FOLDERID "
                            "AND F.MODULO = :modulo AND I.CDGOBAN = :banco AND I.NAME = :nombre ORDER BY I.RECNO"));
    q.bind(QStringLiteral("modulo"), QStringLiteral("1"));
    q.bind(QStringLiteral("banco"), bank.trimmed());
    // The code follows the words with no space: bank " 07 " is looked up as "Formato Cheque07",
    // and CDGOBAN must be "07" too.
    q.bind(QStringLiteral("nombre"), QString(QStringLiteral("Formato Cheque") + bank.trimmed()));
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return FormatLayout::fromText(q.fieldByName(QStringLiteral("LAYOUT"))->asString());
}

void FormatRepository::create(const QString& name, const QString& code, const FormatLayout& layout) const
{
    Connection connection;
    connection.setConnectPath(m_path);
    auto store = connection.store();
    zav::data::UnitOfWork::run(*store, [&] {
        Query q(&connection);
        q.setSql(QStringLiteral("INSERT INTO RBITEM (FOLDERID, NAME, CDGOBAN, LAYOUT) "
                                "VALUES (-1, :name, :code, :layout)"));
        q.bind(QStringLiteral("name"), name);
        q.bind(QStringLiteral("code"), code);
        q.bind(QStringLiteral("layout"), layout.toText());
        q.execSql();
    });
}

bool FormatRepository::update(int folder, const QString& name, const FormatLayout& layout) const
{
    Connection connection;
    connection.setConnectPath(m_path);
    auto store = connection.store();
    // Set by reference inside the lambda, because the row count is needed after the unit of work
    // has ended.
    int changed = 0;
    zav::data::UnitOfWork::run(*store, [&] {
        Query q(&connection);
        q.setSql(QStringLiteral("UPDATE RBITEM SET LAYOUT = :layout WHERE FOLDERID = :folder AND NAME = :name"));
        q.bind(QStringLiteral("layout"), layout.toText());
        q.bind(QStringLiteral("folder"), folder);
        q.bind(QStringLiteral("name"), name);
        changed = q.execSql();
    });
    return changed > 0;
}

} // namespace zavrep
