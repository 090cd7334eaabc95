/*
 * Prepares tables over ZAVUSERS, where rows of different kinds share one table and are told apart
 * by TIPO, and holds the rule for a user's first password. SetUpMasterTable and RowsOf go through
 * the same filter, so both see a single kind of row. Nothing here opens a table.
 */
#include "frame/admin/UserAccountTables.h"

#include "frame/data/TdmGlobal.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"

namespace zav::UserAccountTables {

namespace {

void readRowsOf(data::Table& table, Row kind)
{
    table.setConnection(dmGlobal ? dmGlobal->AdsGlobal() : nullptr);
    table.setTableName(QStringLiteral("ZAVUSERS"));
    // For Row::User the bound value is "U", for any other kind "G".
    table.setFilter(QStringLiteral("TIPO = :tipo"), {{QStringLiteral("tipo"), KindCode(kind)}});
    table.setFiltered(true);
}

} // namespace

QString KindCode(Row kind)
{
    return kind == Row::User ? QStringLiteral("U") : QStringLiteral("G");
}

// Configures a table the caller already has; RowsOf instead creates one, passes its ownership to
// the caller and sets no index.
void SetUpMasterTable(data::Table& master, Row kind)
{
    readRowsOf(master, kind);
    master.setIndexName(QStringLiteral("USUARIO"));
    master.setTag(2);
}

std::unique_ptr<data::Table> RowsOf(Row kind)
{
    auto table = std::make_unique<data::Table>();
    readRowsOf(*table, kind);
    return table;
}

// The table must already have both fields, since the results of fieldByName are used directly.
void RequireNameFields(data::Table& master, const QString& nameLabel, const QString& descriptionLabel)
{
    // "R": the base form's mark of a value that may not stay empty.
    master.fieldByName(QStringLiteral("USUARIO"))->setConstraintErrorMessage(QStringLiteral("R"));
    master.fieldByName(QStringLiteral("USUARIO"))->setDisplayLabel(nameLabel);
    master.fieldByName(QStringLiteral("NOMUSR"))->setConstraintErrorMessage(QStringLiteral("R"));
    master.fieldByName(QStringLiteral("NOMUSR"))->setDisplayLabel(descriptionLabel);
}

QString FirstPassword(const QString& userName)
{
    return userName.trimmed();
}

// Only the name is trimmed, and case counts: for " ana " the text "ana" matches, but "ANA" or "ana
// " does not. A blank name matches nothing, not even an empty entry.
bool IsFirstPassword(const QString& userName, const QString& typed)
{
    const QString first = FirstPassword(userName);
    return !first.isEmpty() && typed == first;
}

QString NoProfileMessage()
{
    return QStringLiteral("No hay perfiles de usuario. Cree primero un perfil en Herramientas - Seguridad - "
                          "Perfiles de Usuario para poder asignarlo al nuevo usuario.");
}

} // namespace zav::UserAccountTables
