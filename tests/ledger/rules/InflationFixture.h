/*
 * Builds a small working ledger installation that the adjustment rules can run against. The
 * constructor installs the dictionary in a global store, adds the company and its fiscal year,
 * points a second connection at the year's folder, then writes the chart, balances and parameters
 * there. Tests that need the adjustment list call prepareList before mark, because mark edits rows
 * that must already exist. monthly and yearly describe a run from the session held in the global
 * gParams, and plain SQL helpers read back what the rules wrote.
 */
#pragma once
// An installation with one company and its fiscal year 2006 (made by
// FiscalYearSetup), a session in March 2006 and a small chart for the
// inflation adjustment:
//   1105 CAJA         opening of March 1000, year-end balance 2000
//   1110 BANCOS       opening of March -500 (a credit balance)
//   1115 REMESAS      opening of March 333.33
//   1120 FONDOS       no history row
//   1125 CARTERA      a history row of zeros
//   1435 INVENTARIO   inventory account of item group "01"
//   4705 CORRECCION   the counter account of every adjusted account
// Widget-free: the headless rules tests and the window tests share it.
#include "frame/core/Parametros.h"
#include "frame/data/FiscalYearSetup.h"
#include "ledger/rules/InflationAdjustment.h"
#include "platform/data/Connection.h"
#include "platform/data/DictionaryInstaller.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "support/LocaleFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/SourceTree.h"
#include "support/TempStore.h"

#include <QDir>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <map>

namespace zav::test {

class InflationFixture : public ::testing::Test
{
protected:
    // A derived fixture can pass another company code. It is stored before the body runs because
    // addYear and folderOf read it.
    explicit InflationFixture(const QString& company = QStringLiteral("000001")) : companyCode(company)
    {
        // The dictionary goes in ahead of the company and year, which are written through the same
        // TempStore.
        data::DictionaryInstaller::install(*global.store(),
                                           QDir(zav::test::sourceDir()).filePath(QStringLiteral("data/dictionary")));
        FiscalYearSetup setup(global.connection(), QStringLiteral("ADMIN"));
        setup.addCompany(
            {{QStringLiteral("CODI_EMPRE"), company}, {QStringLiteral("EMPRESA"), QStringLiteral("PRUEBAS")}});
        // The year is created before companyYear is pointed at its folder. If the assertion in
        // addYear fails, only addYear returns; the constructor goes on with the failure recorded.
        addYear(2006);
        yearFolder = setup.yearFolder(company, 2006);
        companyYear.setConnectPath(yearFolder);

        gParams.UserName = QStringLiteral("ANA");
        // The session holds the code padded on the left with blanks to six characters: "000001"
        // stays as it is, while "1" would become five blanks and a 1.
        gParams.CompanyCode = company.rightJustified(6, QLatin1Char(' '));
        gParams.Year = QStringLiteral("2006");
        gParams.Month = QStringLiteral("03");
        gParams.FirstMonth = 1;
        gParams.ValueDecimals = 2;
        gParams.PeriodStart = QDate(2006, 3, 1);
        gParams.PeriodEnd = QDate(2006, 3, 31);
        gParams.WorkPath = yearFolder;
        gParams.TablePrefix = QStringLiteral("TBL");

        // The map is ordered by the addresses of the literals, not by account code, so the order
        // in which these rows are inserted is not fixed and no test may depend on it.
        for (const auto& [code, name] : std::map<const char*, const char*>{{"1105", "CAJA"},
                                                                           {"1110", "BANCOS"},
                                                                           {"1115", "REMESAS"},
                                                                           {"1120", "FONDOS"},
                                                                           {"1125", "CARTERA"},
                                                                           {"1435", "INVENTARIO"},
                                                                           {"4705", "CORRECCION"}})
            add(companyYear, "TBLKONCB", {{"CDGOCTA", code}, {"NOMBCTA", name}, {"TIPOCTA", "D"}});
        add(companyYear, "TBLKONCB", {{"CDGOCTA", "11"}, {"NOMBCTA", "DISPONIBLE"}, {"TIPOCTA", "G"}});
        // SAN03 and SALDO differ on this account alone, so here a result shows which of the two
        // balances it was computed from.
        add(companyYear, "TBLKONHI", {{"CDGOCTA", "1105"}, {"SAN03", 1000.0}, {"SALDO", 2000.0}});
        add(companyYear, "TBLKONHI", {{"CDGOCTA", "1110"}, {"SAN03", -500.0}, {"SALDO", -500.0}});
        add(companyYear, "TBLKONHI", {{"CDGOCTA", "1115"}, {"SAN03", 333.33}, {"SALDO", 333.33}});
        add(companyYear, "TBLKONHI", {{"CDGOCTA", "1125"}});
        add(companyYear, "TBLKONHI", {{"CDGOCTA", "1435"}, {"SAN03", 800.0}, {"SALDO", 800.0}});
        // The group code is left unset here; InventoryAdjustmentFixture later updates this same
        // row with the code and the remaining accounts.
        add(companyYear, "TBLPARIN", {{"CTAINVF", "1435"}});
    }
    // gParams is global, so it is put back to its defaults lest this session leak into the next
    // test.
    ~InflationFixture() override { gParams = Parametros(); }

    using Values = std::map<const char*, QVariant>;

    // Returns void because gtest's fatal assertions need that. Tests also call it to give the
    // company a further year.
    void addYear(int year)
    {
        FiscalYearSetup setup(global.connection(), QStringLiteral("ADMIN"));
        FiscalYearDef def;
        def.companyCode = companyCode;
        def.year = year;
        def.primaryCode = QStringLiteral("P");
        def.primaryName = QStringLiteral("PESOS");
        def.primarySymbol = QStringLiteral("$");
        ASSERT_TRUE(setup.addFiscalYear(def));
    }
    QString folderOf(int year)
    {
        return FiscalYearSetup(global.connection(), QStringLiteral("ADMIN")).yearFolder(companyCode, year);
    }

    static void add(data::Connection& connection, const char* tableName, const Values& values)
    {
        // Appends one row through the table layer. Fields are set in the address order of their
        // names, so no value may depend on another having been set before it.
        data::Table t(&connection);
        t.setTableName(QString::fromLatin1(tableName));
        t.open();
        t.append();
        for (const auto& [name, value] : values)
            t.fieldByName(QString::fromLatin1(name))->setValue(value);
        t.post();
    }

    // Marks the account for adjustment with its adjustment and counter
    // accounts (the list is filled first, as the window does at creation).
    void mark(const QString& account, const QString& adjustment, const QString& counter = QStringLiteral("4705"))
    {
        data::Table t(&companyYear);
        t.setTableName(QStringLiteral("TBLAXINF"));
        t.open();
        // The account must already be in TBLAXINF. A failed locate stops here, before the edit
        // could change some other row.
        ASSERT_TRUE(t.locate(QStringLiteral("CDGOCTA"), account)) << account.toStdString();
        t.edit();
        t.fieldByName(QStringLiteral("CODAJUS"))->setValue(adjustment);
        t.fieldByName(QStringLiteral("CODCONT"))->setValue(counter);
        t.fieldByName(QStringLiteral("INDICAD"))->setValue(true);
        t.post();
    }

    // The list as the window prepares it at creation.
    void prepareList()
    {
        // The missing accounts are added first, so that the marking that follows finds them in the
        // list.
        ASSERT_TRUE(AddMissingAdjustmentAccounts(companyYear).done);
        inventory = MarkInventoryAccounts(companyYear);
    }

    // Describes a March run by default. inventoryAccounts is empty unless prepareList has run
    // first.
    AdjustmentRun monthly(const QString& month = QStringLiteral("03"), double factor = 3.5)
    {
        AdjustmentRun run;
        run.mode = AdjustmentMode::Monthly;
        run.companyCode = gParams.CompanyCode;
        run.year = gParams.Year;
        run.month = month;
        run.factor = factor;
        // The text form has five decimals and a decimal comma: 3.5 becomes "3,50000".
        run.factorText = QString::number(factor, 'f', 5).replace(QLatin1Char('.'), QLatin1Char(','));
        run.voucherDate = gParams.PeriodStart;
        run.userName = gParams.UserName;
        run.valueDecimals = 2;
        run.inventoryAccounts = inventory;
        return run;
    }
    AdjustmentRun yearly(const QString& year = QStringLiteral("2006"), double factor = 3.5)
    {
        // Month and voucher date stay those of March 2006 even when another year is passed.
        AdjustmentRun run = monthly(QStringLiteral("03"), factor);
        run.mode = AdjustmentMode::Yearly;
        run.year = year;
        return run;
    }

    // Gives the first column of the first row, or an invalid QVariant when there is no row;
    // companyCount turns that into 0.
    QVariant companyValue(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q = companyYear.store()->execute(sql, values);
        return q.next() ? q.value(0) : QVariant();
    }
    int companyCount(const QString& sql, const QVariantList& values = {}) { return companyValue(sql, values).toInt(); }
    int controlRecords() { return globalValue(QStringLiteral("SELECT COUNT(*) FROM ZAVAJUIN")).toInt(); }
    QVariant globalValue(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q = global.store()->execute(sql, values);
        return q.next() ? q.value(0) : QVariant();
    }
    // The column name is pasted into the SQL and only the account is bound. A missing row reads as
    // 0, so 1120 (no row) and 1125 (zeros) look the same here.
    double hist(const QString& account, const QString& column)
    {
        return companyValue(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM TBLKONHI WHERE CDGOCTA = ?"),
                            {account})
            .toDouble();
    }

    QString companyCode;
    // Members are built in this order and destroyed in reverse, so the locale is set up before the
    // stores and outlasts them.
    LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
    ScriptedDialogs dialogs;
    TempStore global;
    QString yearFolder;
    // Declared after global, so this connection is gone before the TempStore is destroyed.
    data::Connection companyYear;
    QStringList inventory;
};

} // namespace zav::test
