#pragma once
// A company-year of the ledger masters in a temporary folder: the real
// dictionary layouts of the masters, the counters and the histories, plus
// small stand-ins of the movement and item tables, with the data module's
// two connections pointing at it.
#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "platform/data/Connection.h"
#include "platform/data/Dataset.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "support/LocaleFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/SourceTree.h"
#include "support/TempStore.h"

#include <QFile>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <initializer_list>

namespace zav::test {

inline QString dictionaryFile(const QString& folder, const QString& table)
{
    QFile f(zav::test::sourcePath(QStringLiteral("data/dictionary/")) + folder + QLatin1Char('/') + table +
            QStringLiteral(".tbl"));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// The values of field over every row of a dataset, from the first; a value
// that is not there reads empty, as a grid shows it.
inline QStringList columnValues(data::Dataset& rows, const QString& field)
{
    QStringList values;
    for (rows.first(); !rows.eof(); rows.next())
        values << (rows.fieldByName(field)->isNull() ? QString() : rows.fieldByName(field)->asString());
    return values;
}

// The layouts of the named tables of a company-year, as the installation
// has them, one after the other.
inline QString companyTables(std::initializer_list<const char*> tables)
{
    QString text;
    for (const char* t : tables)
        text += dictionaryFile(QStringLiteral("company"), QString::fromLatin1(t)) + QLatin1Char('\n');
    return text;
}

inline QString ledgerDictionary()
{
    QString text =
        companyTables({"TBLKONCB", "TBLKONTC", "TBLCTOCB", "TBLANACB", "TBLACTEC", "TBLPAIVA", "TBLPAIVA2", "TBLPARMX",
                       "TBLPARFT", "TBLFTEHI", "TBLKONHI", "TBLKONTH", "TBLCTOHI", "TBLANAHI", "TBLDEPTO"});
    for (const char* t : {"ZavRefer", "ZAVTDCTO", "ZavRetef"})
        text += dictionaryFile(QStringLiteral("global"), QString::fromLatin1(t)) + QLatin1Char('\n');
    // Stand-ins for the tables of later modules that the masters read or stamp.
    text += QStringLiteral(R"(
table TBLKONTR
  CDGOCTA    Character 20
  NITBCTA    Character 20
  VRDBMVK    Double
index CDGOCTA: CDGOCTA
table TBLINVCB
  CDGOART    Character 15
  PIVAMIN    Double
  CDGOIVA    Character 2
  CDGOIVA2   Character 2
index CDGOART unique: CDGOART
)");
    return text;
}

class LedgerFixture : public ::testing::Test
{
protected:
    LedgerFixture()
    {
        saved = gParams;
        gParams.UserName = QStringLiteral("ANA");
        gParams.OptionLevel = QLatin1Char('0');
        gParams.TablePrefix = QStringLiteral("TBL");
        gParams.FirstMonth = 1;
        for (data::Connection* c : {dm.AdsGlobal(), dm.AdsLocal()}) {
            c->disconnect();
            c->setConnectPath(ts.path());
        }
    }
    ~LedgerFixture() override { gParams = saved; }

    data::Connection& local() { return *dm.AdsLocal(); }
    int count(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q = ts.store()->execute(sql, values);
        return q.next() ? q.value(0).toInt() : -1;
    }
    QVariant value(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q = ts.store()->execute(sql, values);
        return q.next() ? q.value(0) : QVariant();
    }

    Parametros saved;
    LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
    ScriptedDialogs dialogs;
    TdmGlobal dm;
    TempStore ts{ledgerDictionary()};
};

} // namespace zav::test
