#pragma once
// ZAVUSERS, the installation's table of user accounts, holds two kinds of
// rows side by side: the users (TIPO "U") and the profiles (TIPO "G"), each
// keyed by its name after the kind. The users window and the profiles window
// each edit one kind and read the other; they set up their tables here.
#include <QString>
#include <memory>

namespace zav::data {
class Table;
}

namespace zav::UserAccountTables {

enum class Row
{
    User,
    Profile,
};

// The value of TIPO that marks a row of that kind.
QString KindCode(Row kind);

// The window's own table: the rows of one kind in name order, the key
// being the name after the kind (the first two fields).
void SetUpMasterTable(data::Table& master, Row kind);

// A table of the installation on the rows of one kind, in natural order.
std::unique_ptr<data::Table> RowsOf(Row kind);

// Name (USUARIO) and description (NOMUSR) are required; the labels name
// them in the messages about missing values.
void RequireNameFields(data::Table& master, const QString& nameLabel, const QString& descriptionLabel);

// A new user's first password when the administrator types none: the log-in
// name. Whoever logs in with it must choose one of their own before the
// session starts; what was typed at the log-in tells, so nothing but the
// password's hash is ever stored.
QString FirstPassword(const QString& userName);
bool IsFirstPassword(const QString& userName, const QString& typed);

// What the users window says when a user is to be created and there is no
// profile to put them in yet.
QString NoProfileMessage();

} // namespace zav::UserAccountTables
