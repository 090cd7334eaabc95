/*
 * Decides whether an account draft may be stored and whether its flags may change, answering with
 * a message that is empty on success. Check is the full path: it fills the draft's parent fields
 * from the database, applies the tests of PostError, and looks for a level-1 duplicate only when
 * those pass. PostError reads no table, so it needs parentLevel and parentFound filled beforehand.
 * The flag rule stands apart and rests on HasMovements.
 */
#include "ledger/rules/AccountRules.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/GlobalConstants.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"

namespace zav::AccountRules {

namespace {

const QString kWrongParent = QStringLiteral("Cuenta Padre Incorrecta");
const QString kParentRequired = QStringLiteral("Cuenta Padre Requerida");
const QString kWrongLevel = QStringLiteral("Nivel de la cuenta incorrecto");
const QString kDetailAtLevelOne = QStringLiteral("No Puede grabar una cuenta de detalle en el nivel 1");
const QString kClassRequired = QStringLiteral("Clase de Cuenta Requerida");
const QString kParentIsSelf = QStringLiteral("La Cuenta Padre no puede ser la misma");
const QString kLevelOneTaken = QStringLiteral("Ya existe una cuenta de nivel 1 para la clase de cuenta seleccionada");

// Gives the first column of the first row, or 0 when there is no row. Nothing is caught here: a
// failed open reaches the caller, and HasMovements depends on that.
int countRows(data::Connection& connection, const QString& sql, const QVariantMap& params)
{
    data::Query q(&connection);
    q.setSql(sql);
    q.setParams(params);
    q.open();
    const int n = q.isEmpty() ? 0 : q.field(0)->asInteger();
    q.close();
    return n;
}

} // namespace

QString PostError(const AccountDraft& a)
{
    const QString code = a.code.trimmed();
    const QString parent = a.parent.trimmed();
    // Only level 1 may go without a parent. Otherwise the parent must exist and its code must
    // begin the account's: 1105 passes under 11, 1205 does not.
    const bool wrongParent = parent.isEmpty() ? a.level != 1 : (!a.parentFound || !code.startsWith(parent));
    // A level-1 account has no parent, whatever its type: a detail account
    // there is refused by its own message below.
    const bool parentRequired = parent.isEmpty() && a.level >= 2;
    // No parent counts as level 0, so one formula serves the whole tree: a root must be 1, and a
    // child of a level-3 account must be 4. A parent at level 19 can take no children.
    const int parentLevel = parent.isEmpty() ? 0 : a.parentLevel;
    if (wrongParent)
        return kWrongParent;
    if (parentRequired)
        return kParentRequired;
    if (a.level != parentLevel + 1 || a.level < 1 || a.level > kMaxLevel)
        return kWrongLevel;
    if (a.type == QLatin1String("D") && a.level == 1)
        return kDetailAtLevelOne;
    if (a.accountClass.trimmed().isEmpty() || a.accountClass == QLatin1String("0"))
        return kClassRequired;
    // A code starts with itself, so the prefix test above lets a self-parent through and it has to
    // be refused here.
    if (!parent.isEmpty() && parent == code)
        return kParentIsSelf;
    return {};
}

void ResolveParent(data::Connection& connection, AccountDraft& a)
{
    const QString parent = a.parent.trimmed();
    if (parent.isEmpty()) {
        a.parentLevel = 0;
        a.parentFound = true;
        return;
    }
    data::Query q(&connection);
    // Detail accounts are filtered out, so naming one as parent gives parentFound false. The
    // draft's parentLevel then keeps its old value, which does no harm in Check because PostError
    // refuses the missing parent first.
    q.setSql(QStringLiteral("SELECT NIVECTA, CFINCTA FROM TBLKONCB WHERE CDGOCTA = :Cuenta AND TIPOCTA = 'G'"));
    q.bind(QStringLiteral("Cuenta"), parent);
    q.open();
    a.parentFound = !q.isEmpty();
    if (a.parentFound) {
        // Below level 1 the parent's class replaces whatever the draft carried, which keeps a
        // branch in one class. A level-1 draft keeps its own, the one LevelOneClassError compares.
        a.parentLevel = q.field(0)->asInteger();
        if (a.level != 1)
            a.accountClass = q.field(1)->asString();
    }
    q.close();
}

QString LevelOneClassError(data::Connection& connection, const AccountDraft& a)
{
    if (a.level != 1)
        return {};
    // The account's own code is left out of the count, so storing an existing level-1 account
    // again does not clash with itself.
    const int others =
        countRows(connection,
                  QStringLiteral("SELECT COUNT(*) FROM TBLKONCB WHERE NIVECTA = 1 AND TIPOCTA = 'G' "
                                 "AND CFINCTA = :Clase AND CDGOCTA <> :Cuenta"),
                  {{QStringLiteral("Clase"), a.accountClass}, {QStringLiteral("Cuenta"), a.code.trimmed()}});
    return others > 0 ? kLevelOneTaken : QString();
}

QString Check(data::Connection& connection, AccountDraft& a)
{
    // The caller's draft is changed here, and stays changed even when a later test refuses it.
    ResolveParent(connection, a);
    const QString error = PostError(a);
    return error.isEmpty() ? LevelOneClassError(connection, a) : error;
}

bool HasMovements(data::Connection& connection, const QString& code)
{
    if (code.trimmed().isEmpty())
        return false;
    const QVariantMap params{{QStringLiteral("Cuenta"), code.trimmed()}};
    try {
        // The history is counted only when no line was found.
        return countRows(connection, QStringLiteral("SELECT COUNT(0) FROM TBLKONTR WHERE CDGOCTA = :Cuenta"), params) >
                   0 ||
               countRows(connection, QStringLiteral("SELECT COUNT(0) FROM TBLKONHI WHERE CDGOCTA = :Cuenta"), params) >
                   0;
    } catch (const data::DataError&) {
        return true;
    }
}

QString FlagChangeError(data::Connection& connection, const QString& code, const AccountFlags& stored,
                        const AccountFlags& wanted)
{
    // Equal flags are tested first, so an unchanged account costs no query and passes even when
    // movements cannot be counted.
    if (stored == wanted || !HasMovements(connection, code))
        return {};
    return QStringLiteral("La cuenta tiene movimientos: no puede cambiar sus indicadores de terceros, análisis, "
                          "centros de costo ni su tipo de interfase");
}

QStringList InterfaceItems(bool showReceivables, bool showPayables, bool showInventory)
{
    // An item is the code, a blank and the name the code indexes.
    auto item = [](QLatin1String code) -> QString {
        // The code's number picks the name, not the place in the list: with receivables switched
        // off, payables moves up one place but keeps its code. Read the code from the text, not
        // from the item's index.
        const QString text(code);
        return text + QLatin1Char(' ') + InterfaceTypeNames.value(text.toInt());
    };
    QStringList items{item(kInterfaceNone)};
    if (showReceivables)
        items << item(kInterfaceReceivables);
    if (showPayables)
        items << item(kInterfacePayables);
    if (showInventory)
        items << item(kInterfaceInventory);
    return items;
}

QStringList ClassItems()
{
    return {QStringLiteral("O Presupuesto"),      QStringLiteral("1 Activo"),
            QStringLiteral("2 Pasivo"),           QStringLiteral("3 Patrimonio"),
            QStringLiteral("4 Ingresos"),         QStringLiteral("5 Gastos"),
            QStringLiteral("6 Costos de Ventas"), QStringLiteral("7 Costos de Operación o Producción"),
            QStringLiteral("8 De orden Deudora"), QStringLiteral("9 De orden Acreedora")};
}

bool IsCodeCharAllowed(QChar c)
{
    // Characters under 32 pass so that keys such as Backspace (8) still work; the two exclusion
    // sets are tested first and win over both.
    return !LetterChars.contains(c) && !SpecialChars.contains(c) && (c.isDigit() || c.unicode() < 32);
}

} // namespace zav::AccountRules
