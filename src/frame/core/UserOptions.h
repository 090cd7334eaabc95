#pragma once
// The rights text of a user or profile (OPCIONES of ZAVUSERS): entries of a
// menu item's name, optionally "," and an access-level digit, each ended by
// ";". A user's entries carry their level; a profile's carry names only, so
// copied into a user each grants every right ("0").
//
// The level is a bit mask written in decimal: 1 insert, 2 modify, 4 delete;
// "0" grants everything and "8" nothing (what the users window writes when
// none of its three boxes is ticked).
#include <QChar>
#include <QList>
#include <QString>

namespace zav {

struct UserOption
{
    QString name;
    QChar level = QLatin1Char('0');
    bool operator==(const UserOption&) const = default;
};

class UserOptions
{
public:
    // The entries of text in order. A rest without its ";" stops the reading:
    // ok is then false and the entries read so far are returned.
    static QList<UserOption> parse(const QString& text, bool* ok = nullptr);
    // "name,level;" per entry (a user's rights), or "name;" (a profile's).
    static QString format(const QList<UserOption>& options, bool withLevels = true);

    // The digit the three ticks stand for; "8" when none is ticked.
    static QChar levelFromTicks(bool insert, bool modify, bool remove);
    static bool allowsInsert(QChar level);
    static bool allowsModify(QChar level);
    static bool allowsDelete(QChar level);

    // The message shown when a rights text is cut short.
    static QString badDefinitionMessage();
};

} // namespace zav
