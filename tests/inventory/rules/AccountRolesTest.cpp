// The inventory-side accounts of warehouses and inventory groups on real
// tables: each role of a warehouse against each role of another, the
// stricter rules of the groups (a group whose code is being changed never
// meets its own stored row), the three stock accounts that must differ, the
// reserved warehouse code, and the zone accounts a summary account lacks.
#include "inventory/rules/AccountRoles.h"

#include "inventory/rules/InventoryRulesFixture.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"

namespace account_roles_test {

using namespace zav;
using AccountRoles::Role;
using zav::test::InventoryRulesFixture;

constexpr Role kRoles[] = {Role::Physical, Role::ConsignmentGiven, Role::ConsignmentReceived, Role::ConsumptionTax};

class Warehouses : public InventoryRulesFixture
{
protected:
    Warehouses()
    {
        // Warehouse 01 holds one account in each role.
        ts.insertRows(QStringLiteral("TBLPARWH"), {"CDGOWHS", "NOMBWHS", "CDGOCTA", "CTAINVC", "CTAINRC", "CTACMO"},
                      {{"01", "PRINCIPAL", "143501", "143502", "143503", "240801"}});
    }
    // A new warehouse row with its three stock accounts.
    std::unique_ptr<data::Table> newWarehouse(const char* code, const char* physical, const char* given,
                                              const char* received)
    {
        auto t = ts.openTable(QStringLiteral("TBLPARWH"), QStringLiteral("CDGOWHS"));
        t->insert();
        t->fieldByName(QStringLiteral("CDGOWHS"))->setAsString(QString::fromLatin1(code));
        t->fieldByName(QStringLiteral("CDGOCTA"))->setAsString(QString::fromLatin1(physical));
        t->fieldByName(QStringLiteral("CTAINVC"))->setAsString(QString::fromLatin1(given));
        t->fieldByName(QStringLiteral("CTAINRC"))->setAsString(QString::fromLatin1(received));
        return t;
    }
};

// Another warehouse's account in the same role is allowed, in any other
// role refused: the full matrix of the four roles.
TEST_F(Warehouses, EachRoleAgainstEachRoleOfAnotherWarehouse)
{
    const char* held[] = {"143501", "143502", "143503", "240801"};
    for (int mine = 0; mine < 4; ++mine) {
        for (int theirs = 0; theirs < 4; ++theirs) {
            SCOPED_TRACE(testing::Message() << "role " << mine << " with the account of role " << theirs);
            EXPECT_EQ(AccountRoles::UsedByOtherWarehouse(ts.connection(), kRoles[mine],
                                                         QString::fromLatin1(held[theirs]), QStringLiteral("02")),
                      mine != theirs);
            // The warehouse's own row never counts against it.
            EXPECT_FALSE(AccountRoles::UsedByOtherWarehouse(ts.connection(), kRoles[mine],
                                                            QString::fromLatin1(held[theirs]), QStringLiteral("01")));
        }
    }
    EXPECT_FALSE(AccountRoles::UsedByOtherWarehouse(ts.connection(), Role::Physical, QString(), QStringLiteral("02")));
    // A value that looks like SQL is only a value.
    EXPECT_FALSE(AccountRoles::UsedByOtherWarehouse(ts.connection(), Role::Physical, QStringLiteral("x' OR '1'='1"),
                                                    QStringLiteral("02")));
}

TEST_F(Warehouses, SaveIsRefusedWithTheFirstBrokenRule)
{
    const struct
    {
        const char* why;
        const char* code;
        const char* physical;
        const char* given;
        const char* received;
        QString expected;
    } cases[] = {
        {"the physical account shared with 01's physical", "02", "143501", "143512", "143513", {}},
        {"the reserved code", "CS", "143511", "143512", "143513", AccountRoles::kReservedWarehouseMessage},
        {"three equal accounts", "02", "143511", "143511", "143511", AccountRoles::kAccountsMustDifferMessage},
        {"two equal accounts", "02", "143511", "143512", "143511", AccountRoles::kAccountsMustDifferMessage},
        {"01's consignment account as physical", "02", "143502", "143512", "143513",
         QString::fromUtf8("La cuenta de Inv. Físico ya está siendo usada por otra bodega")},
        {"01's consumption-tax account as given", "02", "143511", "240801", "143513",
         QString::fromUtf8("La cuenta de Mcía en Consig. ya está siendo usada por otra bodega")},
        {"01's physical account as received", "02", "143511", "143512", "143501",
         QString::fromUtf8("La cuenta de Mcía Recibida en consig. ya está siendo usada por otra bodega")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        auto t = newWarehouse(c.code, c.physical, c.given, c.received);
        EXPECT_EQ(AccountRoles::CheckWarehouseBeforeSave(ts.connection(), *t), c.expected);
        t->cancel();
    }
}

class Groups : public InventoryRulesFixture
{
protected:
    Groups()
    {
        ts.insertRows(QStringLiteral("TBLPARIN"), {"CDGOPAR", "NOMBPAR", "CTAINVF", "CTAINVC", "CTAINRC", "CTACMO"},
                      {{"01", "MERCANCIAS", "143501", "143502", "143503", "240801"},
                       {"02", "REPUESTOS", "143511", "143512", "143513", ""}});
    }
};

// Unlike warehouses, a group may not share an account in the same role.
TEST_F(Groups, AnyRoleOfAnotherGroupIsRefusedAndTheGroupsOwnOldRowIsNot)
{
    for (const char* account : {"143501", "143502", "143503", "240801"}) {
        SCOPED_TRACE(account);
        EXPECT_TRUE(AccountRoles::UsedByOtherGroup(ts.connection(), QString::fromLatin1(account), QStringLiteral("03"),
                                                   QString()));
        EXPECT_FALSE(AccountRoles::UsedByOtherGroup(ts.connection(), QString::fromLatin1(account), QStringLiteral("01"),
                                                    QString()));
        // Group 01 being renamed 09: its stored row still says 01.
        EXPECT_FALSE(AccountRoles::UsedByOtherGroup(ts.connection(), QString::fromLatin1(account), QStringLiteral("09"),
                                                    QStringLiteral("01")));
        // Group 02 renamed 09 still meets group 01.
        EXPECT_TRUE(AccountRoles::UsedByOtherGroup(ts.connection(), QString::fromLatin1(account), QStringLiteral("09"),
                                                   QStringLiteral("02")));
    }
    // An empty consumption-tax account of group 02 is no account in use.
    EXPECT_FALSE(AccountRoles::UsedByOtherGroup(ts.connection(), QString(), QStringLiteral("03"), QString()));

    auto t = ts.openTable(QStringLiteral("TBLPARIN"), QStringLiteral("CDGOPAR"));
    ASSERT_TRUE(t->locate(QStringLiteral("CDGOPAR"), QStringLiteral("02")));
    t->edit();
    t->fieldByName(QStringLiteral("CTAINVF"))->setAsString(QStringLiteral("240801"));
    EXPECT_EQ(AccountRoles::CheckGroupBeforeSave(ts.connection(), *t, QStringLiteral("02")),
              QString::fromUtf8("La cuenta de Inv. Físico ya está siendo usada por otro registro de parámetros"));
    t->fieldByName(QStringLiteral("CTAINVF"))->setAsString(QStringLiteral("143513"));
    EXPECT_EQ(AccountRoles::CheckGroupBeforeSave(ts.connection(), *t, QStringLiteral("02")),
              AccountRoles::kAccountsMustDifferMessage);
    t->fieldByName(QStringLiteral("CTAINVF"))->setAsString(QStringLiteral("143511"));
    t->fieldByName(QStringLiteral("CDGOPAR"))->setAsString(QStringLiteral("07"));
    EXPECT_EQ(AccountRoles::CheckGroupBeforeSave(ts.connection(), *t, QStringLiteral("02")), QString());
    t->fieldByName(QStringLiteral("CTAINRC"))->setAsString(QStringLiteral("143501"));
    EXPECT_EQ(AccountRoles::CheckGroupBeforeSave(ts.connection(), *t, QStringLiteral("02")),
              QString::fromUtf8(
                  "La cuenta de Mcía Recibida en consig. ya está siendo usada por otro registro de parámetros"));
    t->cancel();
}

class ZoneAccounts : public InventoryRulesFixture
{
protected:
    ZoneAccounts()
    {
        ts.insertRows(QStringLiteral("TBLPARMX"), {"TIPOPMX", "CDGOPMX", "NOMBPMX"},
                      {{"03", "01", "NORTE"}, {"03", "02", "SUR"}, {"11", "01", "LISTA GENERAL"}});
        ts.insertRows(QStringLiteral("TBLKONCB"), {"CDGOCTA", "NOMBCTA", "TIPOCTA", "IFSECTA"},
                      {{"4135", "COMERCIO", "G", "0"},
                       {"413501", "COMERCIO NORTE", "D", "0"},
                       {"413502", "COMERCIO SUR", "D", "0"},
                       {"4175", "DEVOLUCIONES", "G", "0"},
                       {"417501", "DEVOLUCIONES NORTE", "D", "0"},
                       {"417502", "DEVOLUCIONES SUR", "G", "0"},
                       {"413599", "OTRO", "D", "0"}});
    }
};

TEST_F(ZoneAccounts, SummaryAccountListsTheZoneAccountsItLacks)
{
    // A detail account skips the check; a summary one with both zones shows nothing.
    for (const char* account : {"413599", "4135", "9999", ""}) {
        SCOPED_TRACE(account);
        const AccountRoles::ZoneCheck check =
            AccountRoles::MissingZoneAccounts(ts.connection(), QString::fromLatin1(account));
        EXPECT_TRUE(check.missing.isEmpty());
        EXPECT_TRUE(check.messages.isEmpty());
        EXPECT_EQ(check.summary, QString::fromLatin1(account) == QLatin1String("4135"));
    }
    // A zone account that is itself a summary account is no zone account.
    EXPECT_EQ(AccountRoles::MissingZoneAccounts(ts.connection(), QStringLiteral("4175")).missing,
              QStringList{QStringLiteral("417502")});
    // An alphabetic zone is told, and its account is still looked for.
    ts.insertRows(QStringLiteral("TBLPARMX"), {"TIPOPMX", "CDGOPMX", "NOMBPMX"}, {{"03", "CE", "CENTRO"}});
    const AccountRoles::ZoneCheck check = AccountRoles::MissingZoneAccounts(ts.connection(), QStringLiteral("4135"));
    EXPECT_EQ(check.messages, QStringList{AccountRoles::kAlphabeticZoneMessage});
    EXPECT_EQ(check.missing, QStringList{QStringLiteral("4135CE")});
}

} // namespace account_roles_test
