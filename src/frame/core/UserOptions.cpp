/*
 * Reads and writes rights texts and interprets their access-level digit. parse() and format()
 * convert between the text and a list of options, while levelFromTicks() builds the digit that the
 * three allows functions test.
 */
#include "frame/core/UserOptions.h"

namespace zav {

QList<UserOption> UserOptions::parse(const QString& text, bool* ok)
{
    QList<UserOption> options;
    QString rest = text;
    if (ok)
        *ok = true;
    while (!rest.isEmpty()) {
        const qsizetype end = rest.indexOf(QLatin1Char(';'));
        // For "A,1;B" the list keeps A with level 1, B is dropped and ok turns false.
        if (end < 0) {
            if (ok)
                *ok = false;
            break;
        }
        const QString entry = rest.left(end);
        rest = rest.mid(end + 1);
        UserOption option;
        // The first comma splits the entry, and only the one character after it is read as the
        // level.
        const qsizetype comma = entry.indexOf(QLatin1Char(','));
        if (comma >= 0) {
            option.name = entry.left(comma);
            // An entry "name," with nothing after the comma grants everything,
            // as an entry without a level does.
            if (comma + 1 < entry.size())
                option.level = entry.at(comma + 1);
        } else {
            option.name = entry;
        }
        options << option;
    }
    return options;
}

QString UserOptions::format(const QList<UserOption>& options, bool withLevels)
{
    QString text;
    for (const UserOption& option : options) {
        text += option.name;
        if (withLevels)
            text += QLatin1Char(',') + QString(option.level);
        text += QLatin1Char(';');
    }
    return text;
}

QChar UserOptions::levelFromTicks(bool insert, bool modify, bool remove)
{
    // Insert and delete give 1 + 4 = 5. No ticks would sum to 0, which grants everything, so 8 is
    // written instead.
    const int level = (remove ? 4 : 0) + (modify ? 2 : 0) + (insert ? 1 : 0);
    return QChar(QLatin1Char(char('0' + (level == 0 ? 8 : level))));
}

bool UserOptions::allowsInsert(QChar level)
{
    // Lists "0" and the digits with the insert bit (1) set; "8" and any other character are
    // refused. The next two do the same for bits 2 and 4.
    return QStringLiteral("01357").contains(level);
}

bool UserOptions::allowsModify(QChar level)
{
    return QStringLiteral("02367").contains(level);
}

bool UserOptions::allowsDelete(QChar level)
{
    return QStringLiteral("04567").contains(level);
}

QString UserOptions::badDefinitionMessage()
{
    return QString::fromUtf8("Error en definición de permisos Usuario");
}

} // namespace zav
