// The chart of accounts' rules on a small stored chart: the tree (parent,
// level, class), the one level-1 account per class, detail accounts below
// level 1, and the flags that may not change once movements exist; and the
// demo company's chart checked row by row against the same rules.
#include "ledger/rules/AccountRules.h"
#include "ledger/rules/AccountAncestors.h"

#include "support/LedgerFixture.h"
#include "support/SourceTree.h"

#include <QFile>
#include <QTextStream>

namespace account_rules_test {

using namespace zav;

namespace {

// The stored chart is one full branch, 1 > 11 > 1105 > 110505, plus 130505 standing alone without
// a parent. The tests read levels, classes and prefixes from these rows, so a changed row can
// alter which message a case gets.
class AccountRulesTest : public test::LedgerFixture
{
protected:
    AccountRulesTest()
    {
        // The rows go straight into the table and do not pass through Check. That is how 130505
        // can sit at level 4 with an empty parent, which Check refuses for account 12 below.
        ts.insertRows(QStringLiteral("TBLKONCB"),
                      {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA"), QStringLiteral("NIVECTA"),
                       QStringLiteral("TIPOCTA"), QStringLiteral("DEPDCTA"), QStringLiteral("CFINCTA")},
                      {{"1", "ACTIVO", 1, "G", "", "1"},
                       {"11", "DISPONIBLE", 2, "G", "1", "1"},
                       {"1105", "CAJA", 3, "G", "11", "1"},
                       {"110505", "CAJA GENERAL", 4, "D", "1105", "1"},
                       {"130505", "CLIENTES", 4, "D", "", "1"}});
        // 110505 has a row only in TBLKONTR and 130505 only in TBLKONHI, so the flag test shows
        // that either table alone freezes an account. 1105 is in neither and stays free.
        ts.insertRows(QStringLiteral("TBLKONTR"), {QStringLiteral("CDGOCTA")}, {{"110505"}});
        ts.insertRows(QStringLiteral("TBLKONHI"), {QStringLiteral("CDGOCTA")}, {{"130505"}});
    }
};

struct AccountCase
{
    const char* what;
    const char* code;
    int level;
    const char* type;
    const char* parent;
    const char* accountClass;
    // An empty text means that the draft is accepted.
    const char* expected;
};

struct FlagCase
{
    const char* what;
    const char* code;
    AccountFlags wanted;
    bool refused;
};

} // namespace

// Each draft breaks one rule or none, and the loop stores nothing itself, so every case is judged
// against the fixture's rows alone.
TEST_F(AccountRulesTest, AccountsAreCheckedInTheWindowsOrderOfMessages)
{
    // Worked cases: 110510 at level 4 passes because its code begins with 1105 and 4 is one more
    // than that parent's level 3. Account 4 asks for a class that has no level-1 account yet, so
    // only its detail type can refuse it. Account 1 finds itself as the holder of class 1, which
    // does not count as a second one. Class "0" is no class, while the letter "O" is a valid one.
    const AccountCase cases[] = {
        {"child extends its parent's code", "110510", 4, "D", "1105", "0", ""},
        {"code not starting with the parent's", "120510", 4, "D", "1105", "1", "Cuenta Padre Incorrecta"},
        {"parent that is not a general account", "11050501", 5, "D", "110505", "1", "Cuenta Padre Incorrecta"},
        {"level above 1 without parent", "12", 2, "G", "", "1", "Cuenta Padre Incorrecta"},
        {"level not one below the parent's", "110510", 3, "D", "1105", "1", "Nivel de la cuenta incorrecto"},
        {"detail account at level 1", "4", 1, "D", "", "4", "No Puede grabar una cuenta de detalle en el nivel 1"},
        {"parent equal to the code", "1105", 4, "G", "1105", "1", "La Cuenta Padre no puede ser la misma"},
        {"level-1 account without class", "5", 1, "G", "", "0", "Clase de Cuenta Requerida"},
        {"second level-1 account of a class", "7", 1, "G", "", "1",
         "Ya existe una cuenta de nivel 1 para la clase de cuenta seleccionada"},
        {"level-1 account of a new class", "2", 1, "G", "", "2", ""},
        {"budget class at level 1", "0", 1, "G", "", "O", ""},
        {"the same level-1 account saved again", "1", 1, "G", "", "1", ""},
    };
    for (const AccountCase& c : cases) {
        SCOPED_TRACE(c.what);
        AccountDraft draft{QString::fromLatin1(c.code), c.level, QString::fromLatin1(c.type),
                           QString::fromLatin1(c.parent), QString::fromLatin1(c.accountClass)};
        EXPECT_EQ(AccountRules::Check(local(), draft), QString::fromUtf8(c.expected));
    }
}

TEST_F(AccountRulesTest, ParentGivesTheLevelAndTheClass)
{
    // The draft goes in with class "0", and ResolveParent fills it in place from the stored row of
    // 1105: level 3 and class 1.
    AccountDraft draft{QStringLiteral("110510"), 4, QStringLiteral("D"), QStringLiteral("1105"), QStringLiteral("0")};
    AccountRules::ResolveParent(local(), draft);
    EXPECT_EQ(draft.parentLevel, 3);
    EXPECT_EQ(draft.accountClass, QStringLiteral("1"));
}

// The flags of each refused case differ from the stored ones in a single field, so every one of
// the four fields is shown to freeze by itself.
TEST_F(AccountRulesTest, MovementBearingFlagsAreFrozenOnceMovementsExist)
{
    // The old flags are handed to FlagChangeError by the caller. The fixture's chart rows set no
    // flag columns, so the comparison is between these two arguments.
    const AccountFlags stored{false, false, false, QStringLiteral("0")};
    const FlagCase cases[] = {
        {"lines exist: third party", "110505", {true, false, false, QStringLiteral("0")}, true},
        {"lines exist: analysis", "110505", {false, true, false, QStringLiteral("0")}, true},
        {"history exists: cost centre", "130505", {false, false, true, QStringLiteral("0")}, true},
        {"history exists: interface", "130505", {false, false, false, QStringLiteral("1")}, true},
        {"movements, nothing changed", "110505", stored, false},
        {"no movements: anything may change", "1105", {true, true, true, QStringLiteral("2")}, false},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Only whether there is a message is compared, not its text: an empty answer allows the
        // change.
        EXPECT_EQ(!AccountRules::FlagChangeError(local(), QString::fromLatin1(c.code), stored, c.wanted).isEmpty(),
                  c.refused);
    }
}

TEST_F(AccountRulesTest, InterfaceTypesFollowTheModuleSwitches)
{
    // The three switches stand for receivables, payables and inventory, in that order. Item 0 is
    // offered in both cases and the numbers are fixed: with payables off, inventory is still 3 and
    // does not move up to 2.
    EXPECT_EQ(AccountRules::InterfaceItems(false, true, false),
              (QStringList{QStringLiteral("0 SIN INTERFASE"), QStringLiteral("2 CUENTAS POR PAGAR")}));
    EXPECT_EQ(AccountRules::InterfaceItems(true, false, true),
              (QStringList{QStringLiteral("0 SIN INTERFASE"), QStringLiteral("1 CUENTAS POR COBRAR"),
                           QStringLiteral("3 INVENTARIO")}));
    EXPECT_TRUE(AccountRules::IsCodeCharAllowed(QLatin1Char('7')));
    for (QChar c : QStringLiteral("a Z.-"))
        EXPECT_FALSE(AccountRules::IsCodeCharAllowed(c)) << QString(c).toStdString();
}

// Up to five ancestors, the parent first; a parent missing from the chart
// shows its code and ends the walk, and so does a loop.
TEST_F(AccountRulesTest, AncestorsClimbFromTheParentFiveLevelsAtMost)
{
    // These rows lengthen the branch until 110505010101 has six ancestors, one more than the walk
    // returns, so its expected list stops at 11 and leaves out 1. Account 900 names a parent that
    // is not stored, and A and B name each other.
    ts.insertRows(QStringLiteral("TBLKONCB"),
                  {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA"), QStringLiteral("DEPDCTA")},
                  {{"11050501", "CAJA MENOR", "110505"},
                   {"1105050101", "FONDO", "11050501"},
                   {"110505010101", "FONDO UNO", "1105050101"},
                   {"900", "HUERFANA", "90"},
                   {"A", "UNA", "B"},
                   {"B", "OTRA", "A"}});
    // Built after the extra rows are in, so they are there whenever the chart is read.
    const ChartAncestry chart(local());
    // Ancestors are written as code, space and name, joined by a bar. The missing parent 90 has no
    // name, hence the trailing space. From A the walk takes B and stops, because B's parent is the
    // starting account.
    const struct
    {
        const char* code;
        const char* ancestors;
    } cases[] = {
        {"1", ""},
        {"11", "1 ACTIVO"},
        {"110505", "1105 CAJA|11 DISPONIBLE|1 ACTIVO"},
        {"110505010101", "1105050101 FONDO|11050501 CAJA MENOR|110505 CAJA GENERAL|1105 CAJA|11 DISPONIBLE"},
        {"900", "90 "},
        {"A", "B OTRA"},
        {"NO EXISTE", ""},
    };
    for (const auto& c : cases) {
        QStringList got;
        for (const AccountAncestor& a : chart.FillAncestorNames(QString::fromLatin1(c.code)))
            got << a.code + QLatin1Char(' ') + a.name;
        EXPECT_EQ(got.join(u'|').toStdString(), c.ancestors) << c.code;
    }
    EXPECT_EQ(chart.nameOf(QStringLiteral("1105")), "CAJA");
}

// The file is replayed in its own order into an empty chart: a row is checked first and stored
// afterwards. A parent therefore has to come before its children in the file, or Check finds no
// parent for them.
TEST(DemoChart, EveryAccountMeetsTheChartRules)
{
    QFile file(zav::test::sourcePath(QStringLiteral("data/demo/TBLKONCB.csv")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QTextStream in(&file);
    const QStringList header = in.readLine().split(QLatin1Char(','));
    QList<QVariantList> rows;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (!line.trimmed().isEmpty()) {
            QVariantList row;
            // A plain split on commas: the demo file must not hold a comma inside a field, or the
            // later columns shift.
            for (const QString& v : line.split(QLatin1Char(',')))
                row << v;
            rows << row;
        }
    }
    // Columns are found by header name. An unknown name gives index -1, for which value() returns
    // an empty variant, so a missing column reads as empty text and fails the comparisons.
    const auto col = [&](const QVariantList& row, const char* name) {
        return row.value(header.indexOf(QString::fromLatin1(name))).toString();
    };
    test::TempStore ts(test::ledgerDictionary());
    data::Connection& connection = ts.connection();
    // Collected in a pass of its own, because whether an account has children is known only once
    // the whole file has been read.
    QSet<QString> parents;
    for (const QVariantList& row : rows)
        parents.insert(col(row, "DEPDCTA"));
    QSet<QString> classes;
    for (const QVariantList& row : rows) {
        const QString code = col(row, "CDGOCTA");
        SCOPED_TRACE(code.toStdString());
        AccountDraft draft{code, col(row, "NIVECTA").toInt(), col(row, "TIPOCTA"), col(row, "DEPDCTA"),
                           col(row, "CFINCTA")};
        EXPECT_EQ(AccountRules::Check(connection, draft), QString());
        EXPECT_EQ(col(row, "CFINCTA"), code.left(1));
        // Summaries group, the last level of every branch takes movements.
        EXPECT_EQ(col(row, "TIPOCTA"), parents.contains(code) ? QStringLiteral("G") : QStringLiteral("D"));
        EXPECT_TRUE(col(row, "NATUCTA") == QLatin1String("D") || col(row, "NATUCTA") == QLatin1String("C"));
        if (col(row, "IFSECTA") != QLatin1String("0")) {
            EXPECT_EQ(col(row, "TIPOCTA"), QStringLiteral("D"));
        }
        if (draft.level == 1)
            classes.insert(code);
        // Stored only after its check, so that the following rows can find it as their parent and
        // a second level-1 account of its class would be refused.
        ts.insertRows(QStringLiteral("TBLKONCB"), header, {row});
    }
    EXPECT_EQ(classes.size(), 9);
    // A code absent from the file yields an empty type, so the loop below fails for a missing
    // account just as it does for a summary one.
    QMap<QString, QString> typeOf;
    for (const QVariantList& row : rows)
        typeOf.insert(col(row, "CDGOCTA"), col(row, "TIPOCTA"));
    // Enough detail accounts to post real vouchers: cash, bank, customers,
    // VAT, suppliers, withholding, capital, revenue, expense, cost, memoranda.
    for (const char* needed : {"110505", "11100501", "130505", "240805", "220505", "236540", "310505", "413505",
                               "513535", "613505", "830505", "910505"})
        EXPECT_EQ(typeOf.value(QString::fromLatin1(needed)), QStringLiteral("D")) << needed;
}

}  // namespace account_rules_test
