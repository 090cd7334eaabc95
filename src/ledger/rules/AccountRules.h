#pragma once
// The rules an account of the chart must meet before it is stored, free of
// widgets so that the window, the demo loader's checks and the tests share
// them: its place in the tree (parent, level, class), its type, the one
// level-1 account per class, and the flags that may change only while the
// account has no movement.
#include <QString>
#include <QStringList>

namespace zav::data {
class Connection;
}

namespace zav {

// The account as it is about to be posted.
struct AccountDraft
{
    QString code;            // CDGOCTA
    int level = 1;           // NIVECTA
    QString type;            // TIPOCTA: "G" or "D"
    QString parent;          // DEPDCTA
    QString accountClass;    // CFINCTA
    int parentLevel = 0;     // the parent's level; 0 without parent
    bool parentFound = true; // the parent exists among the general accounts
};

// The movement-bearing flags of an account.
struct AccountFlags
{
    bool thirdParty = false; // PAGTCTA
    bool analysis = false;   // AGPTCTA
    bool costCentre = false; // IFCCTO
    QString interfaceType;   // IFSECTA

    bool operator==(const AccountFlags&) const = default;
};

namespace AccountRules {

inline constexpr int kMaxLevel = 19;

// The first refusal of the posting check, in the fixed order of the chart
// window's messages; empty when the account passes.
QString PostError(const AccountDraft& account);

// Fills parentLevel, parentFound and, below level 1, the class from the
// parent row among the general accounts of the folder.
void ResolveParent(data::Connection& connection, AccountDraft& account);

// "Ya existe una cuenta de nivel 1 para la clase de cuenta seleccionada"
// when another level-1 general account has the class; empty otherwise.
QString LevelOneClassError(data::Connection& connection, const AccountDraft& account);

// ResolveParent, PostError and LevelOneClassError in that order.
QString Check(data::Connection& connection, AccountDraft& account);

// True when lines (TBLKONTR) or history rows (TBLKONHI) name the account.
// A count that cannot run counts as movements: the flags then stay as they
// are rather than change under postings nobody could count.
bool HasMovements(data::Connection& connection, const QString& code);

// The message refusing a change of movement-bearing flags, empty when the
// flags are unchanged or the account has no movement.
QString FlagChangeError(data::Connection& connection, const QString& code, const AccountFlags& stored,
                        const AccountFlags& wanted);

// The interface items the session allows: "0 SIN INTERFASE" always, then
// receivables, payables and inventory by the session's module switches.
QStringList InterfaceItems(bool showReceivables, bool showPayables, bool showInventory);

// The class items of the class combo.
QStringList ClassItems();

// Only digits (and editing keys) may be typed into a code.
bool IsCodeCharAllowed(QChar c);

} // namespace AccountRules
} // namespace zav
