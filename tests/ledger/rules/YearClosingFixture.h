#pragma once
// An installation with company "1" (its session code carries the leading
// blanks of a short code) and its fiscal year 2006 holding only the tables
// the closing and the transfer of movements work on, the data module's
// connections pointed at them, a session as ANA, and helpers to seed rows
// and read the closing columns back.
#include "frame/core/Parametros.h"
#include "frame/data/FiscalYearSetup.h"
#include "frame/data/SessionYearUse.h"
#include "frame/data/TdmGlobal.h"
#include "platform/data/BulkInsert.h"
#include "platform/data/Connection.h"
#include "platform/data/DictionaryInstaller.h"
#include "platform/data/Store.h"
#include "platform/data/TableSchema.h"
#include "support/LocaleFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/SourceTree.h"
#include "support/TempStore.h"

#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace zav::test {

class YearClosingFixture : public ::testing::Test
{
public:
    explicit YearClosingFixture(int firstMonth = 1)
    {
        data::DictionaryInstaller::install(*global.store(),
                                           QDir(zav::test::sourceDir()).filePath(QStringLiteral("data/dictionary")));
        // Only the tables the closing and the transfer touch: a year of
        // every table costs time and shows nothing more.
        const QStringList tables{"TBLPARFT", "TBLFTEHI", "TBLKONCB", "TBLKONTC", "TBLCTOCB", "TBLANACB", "TBLKONDC",
                                 "TBLKONTR", "TBLCLIHI", "TBLANAHI", "TBLCTOHI", "TBLKONHI", "TBLKONTH", "TBLPRVHI",
                                 "TBLINVHI", "TBLCLIFC", "TBLPRVFC", "TBLINVHB", "TBLINVMC", "TBLINVRC"};
        QStringList marks;
        QVariantList values;
        for (const QString& t : tables) {
            marks << QStringLiteral("?");
            values << t;
        }
        global.store()->executeUpdate(QStringLiteral("DELETE FROM ZAVSTRUC WHERE UPPER(MAESTRO) NOT IN (") +
                                          marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                                      values);
        FiscalYearSetup setup(global.connection(), QStringLiteral("ADMIN"));
        setup.addCompany(
            {{QStringLiteral("CODI_EMPRE"), kCompany}, {QStringLiteral("EMPRESA"), QStringLiteral("PRUEBAS")}});
        FiscalYearDef year;
        year.companyCode = kCompany;
        year.year = 2006;
        year.firstMonth = firstMonth;
        setup.addFiscalYear(year);
        yearFolder = setup.yearFolder(kCompany, 2006);
        dm.AdsGlobal()->disconnect();
        dm.AdsGlobal()->setConnectPath(global.path());
        dm.AdsLocal()->disconnect();
        dm.AdsLocal()->setConnectPath(yearFolder);
        saved = gParams;
        gParams.UserName = QStringLiteral("ANA");
        gParams.OptionLevel = QLatin1Char('0');
        gParams.TablePrefix = QStringLiteral("TBL");
        gParams.CompanyCode = QStringLiteral("     1");
        gParams.Year = QStringLiteral("2006");
        gParams.FirstMonth = firstMonth;
        gParams.Month = QStringLiteral("03");
        gParams.PeriodStart = QDate(2006, 3, 1);
        gParams.PeriodEnd = QDate(2006, 3, 31);
        gParams.YearClosed = false;
    }
    ~YearClosingFixture() override
    {
        dm.SessionUse()->release();
        gParams = saved;
    }

    data::Connection& local() { return *dm.AdsLocal(); }
    std::shared_ptr<data::Store> yearStore() { return local().store(); }

    void insert(const QString& table, const QStringList& fields, const QList<QVariantList>& rows)
    {
        data::BulkInsert bulk(*yearStore(), table, fields);
        for (const QVariantList& r : rows)
            bulk.add(r);
        bulk.finish();
    }
    // A detail account: code, closing account, closing third party, and its
    // flags as letters (T third parties, A analysis, C cost centres,
    // P closes third-party balances, K closes cost-centre balances).
    void account(const QString& code, const QString& closesInto = {}, const QString& closingParty = {},
                 const QString& flags = {}, const QString& interface = QStringLiteral("0"))
    {
        insert(QStringLiteral("TBLKONCB"),
               {"CDGOCTA", "NOMBCTA", "TIPOCTA", "CIERCTA", "CIERTER", "PAGTCTA", "AGPTCTA", "IFCCTO", "CIANCTA",
                "CIANCTO", "IFSECTA"},
               {{code, QString(QStringLiteral("CUENTA ") + code), QStringLiteral("D"), closesInto, closingParty,
                 flags.contains(QLatin1Char('T')), flags.contains(QLatin1Char('A')), flags.contains(QLatin1Char('C')),
                 flags.contains(QLatin1Char('P')), flags.contains(QLatin1Char('K')), interface}});
    }
    // An account's year-end balance, with closing columns already holding
    // something (a closing-period voucher posted before the run).
    void balance(const QString& code, double saldo, double earlierClosingDebit = 0)
    {
        insert(QStringLiteral("TBLKONHI"), {"CDGOCTA", "SALDO", "MDBCLOSE", "MCRCLOSE", "CLOSE"},
               {{code, saldo, earlierClosingDebit, 0.0, saldo + earlierClosingDebit}});
    }
    void partyBalance(const QString& code, const QString& party, double saldo)
    {
        insert(QStringLiteral("TBLKONTH"), {"CDGOCTA", "NITBCTA", "SALDO", "MDBCLOSE", "MCRCLOSE", "CLOSE"},
               {{code, party, saldo, 0.0, 0.0, saldo}});
    }
    void centreBalance(const QString& code, const QString& centre, double saldo)
    {
        insert(QStringLiteral("TBLCTOHI"), {"CDGOCTA", "CDGOCTO", "SALDO", "MDBCLOSE", "MCRCLOSE", "CLOSE"},
               {{code, centre, saldo, 0.0, 0.0, saldo}});
    }

    // MDBCLOSE, MCRCLOSE, CLOSE of a history row; the key's second column
    // only for the subsidiary histories.
    struct Closing
    {
        double debit = -1;
        double credit = -1;
        double close = -1;
        bool operator==(const Closing&) const = default;
    };
    Closing closing(const QString& table, const QString& code, const QString& subField = {}, const QString& sub = {})
    {
        QString sql =
            QStringLiteral("SELECT MDBCLOSE, MCRCLOSE, CLOSE FROM ") + table + QStringLiteral(" WHERE CDGOCTA = ?");
        QVariantList values{code};
        if (!subField.isEmpty()) {
            sql += QStringLiteral(" AND ") + subField + QStringLiteral(" = ?");
            values << sub;
        }
        QSqlQuery q = yearStore()->execute(sql, values);
        if (!q.next())
            return {};
        return {q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble()};
    }
    int count(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q = yearStore()->execute(sql, values);
        return q.next() ? q.value(0).toInt() : -1;
    }
    bool yearClosedFlag()
    {
        QSqlQuery q = global.store()->execute(
            QStringLiteral("SELECT A_CIERRE FROM ZavEjerc WHERE CODI_EMPRE = ? AND YEAR = ?"), {kCompany, 2006});
        return q.next() && q.value(0).toBool();
    }
    // Every stored row of the table (deleted ones too) as text, in record
    // order: a whole table compared before and after.
    QStringList snapshot(const QString& table)
    {
        QStringList rows;
        QSqlQuery q = yearStore()->execute(QStringLiteral("SELECT * FROM ") + yearStore()->schema(table)->physical +
                                           QStringLiteral(" ORDER BY 1"));
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

    const QString kCompany = QStringLiteral("1");
    Parametros saved;
    LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
    ScriptedDialogs dialogs;
    TempStore global;
    TdmGlobal dm;
    QString yearFolder;
};

} // namespace zav::test
