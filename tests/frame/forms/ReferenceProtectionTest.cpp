// Every relation the installation seeds, through the base form's delete and
// edit: a master row is refused deletion and keeps its key read-only while
// one child row carries its code, and goes once that row is gone. The
// tables are the dictionary's own layouts and the relations the file the
// installer loads, so a relation that names the wrong field or table fails
// here as it would for the user.
#include "frame/forms/TfmMaestroSimple.h"

#include "frame/core/Parametros.h"
#include "frame/data/CsvTableLoader.h"
#include "frame/data/ReferenceRelations.h"
#include "frame/data/TdmGlobal.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/ui/DBNavigator.h"
#include "support/LocaleFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/SourceTree.h"
#include "support/TempStore.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace reference_protection_test {

using namespace zav;
using zav::data::DatasetState;
using zav::ui::DBNavigator;

namespace {

const QString kDataDir = zav::test::sourcePath(QStringLiteral("data"));
const QString kRefused = QStringLiteral("No puede borrar el registro porque es referenciado en otra tabla");

QString dictionaryText()
{
    QString text;
    const QDir company(kDataDir + QStringLiteral("/dictionary/company"));
    for (const QString& name : company.entryList({QStringLiteral("*.tbl")}, QDir::Files, QDir::Name)) {
        QFile f(company.filePath(name));
        f.open(QIODevice::ReadOnly);
        text += QString::fromUtf8(f.readAll()) + QLatin1Char('\n');
    }
    QFile refer(kDataDir + QStringLiteral("/dictionary/global/ZavRefer.tbl"));
    refer.open(QIODevice::ReadOnly);
    return text + QString::fromUtf8(refer.readAll());
}

QStringList names(const QString& list)
{
    return list.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// A master window as a module builds one: its table and the number of
// leading key fields, nothing else.
class MasterWindow : public TfmMaestroSimple
{
public:
    MasterWindow(const QString& table, int keyFields)
    {
        tblMaestro->setTableName(table);
        tblMaestro->setTag(keyFields);
    }
};

class ReferenceProtection : public ::testing::Test
{
protected:
    ReferenceProtection()
    {
        saved = gParams;
        gParams.UserName = QStringLiteral("ANA");
        gParams.OptionLevel = QLatin1Char('0');
        gParams.TablePrefix = QStringLiteral("TBL");
        for (data::Connection* c : {dm.AdsGlobal(), dm.AdsLocal()}) {
            c->disconnect();
            c->setConnectPath(ts.path());
        }
        CsvTableLoader::load(*ts.store(), QStringLiteral("ZavRefer"), ReferenceRelations::FileIn(kDataDir));
    }
    ~ReferenceProtection() override { gParams = saved; }

    int rows(const QString& table, const QStringList& fields, const QVariantList& values)
    {
        QSqlQuery q = ts.store()->execute(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(table, fields.join(QStringLiteral(" = ? AND "))),
            values);
        return q.next() ? q.value(0).toInt() : -1;
    }

    Parametros saved;
    test::LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
    test::ScriptedDialogs dialogs;
    TdmGlobal dm;
    test::TempStore ts{dictionaryText()};
};

} // namespace

TEST_F(ReferenceProtection, EverySeededRelationKeepsTheMasterWhileAChildCarriesItsCode)
{
    QList<QStringList> relations;
    QSqlQuery q =
        ts.store()->execute(QStringLiteral("SELECT TPADRE, CPADRE, THIJO, CHIJO FROM ZavRefer ORDER BY RECNO"));
    while (q.next())
        relations.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    q.finish();
    ASSERT_FALSE(relations.isEmpty()) << "no relation was seeded";

    int seq = 0;
    for (const QStringList& relation : relations) {
        ++seq;
        const QString masterTable = QStringLiteral("TBL") + relation.at(0);
        const QStringList masterFields = names(relation.at(1));
        const QString childTable = QStringLiteral("TBL") + relation.at(2);
        const QStringList childFields = names(relation.at(3));
        SCOPED_TRACE(QStringLiteral("%1 <- %2.%3").arg(masterTable, childTable, relation.at(3)).toStdString());
        // A code of its own for each relation, narrow enough for every key:
        // two characters, in base 36 so that more than 99 relations still
        // get codes of their own.
        const QString code = QString::number(seq, 36).toUpper().rightJustified(2, QLatin1Char('0'));
        const QVariantList codes(masterFields.size(), code);

        ts.insertRows(masterTable, masterFields, {codes});
        QStringList childColumns = childFields;
        QVariantList childValues = codes;
        if (childTable == masterTable) {
            // The child is another row of the master's table, under a key of
            // its own.
            for (const QString& key : masterFields) {
                childColumns << key;
                childValues << QString(QLatin1Char('C') + code);
            }
        }
        ts.insertRows(childTable, childColumns, {childValues});

        MasterWindow form(masterTable, int(masterFields.size()));
        ASSERT_TRUE(form.Create());
        form.show();
        ASSERT_TRUE(form.tblMaestro->locate(masterFields.join(QLatin1Char(';')),
                                            codes.size() == 1 ? codes.first() : QVariant(codes)));
        auto keysReadOnly = [&] {
            bool all = true;
            for (const QString& key : masterFields)
                all = all && form.tblMaestro->fieldByName(key)->readOnly();
            return all;
        };

        dialogs.clear();
        form.DBNavigator1->btnClick(DBNavigator::Delete);
        EXPECT_EQ(dialogs.texts(), QStringList{kRefused});
        EXPECT_EQ(rows(masterTable, masterFields, codes), 1);
        form.DBNavigator1->btnClick(DBNavigator::Edit);
        EXPECT_EQ(form.tblMaestro->state(), DatasetState::Edit);
        EXPECT_TRUE(keysReadOnly()) << "the key of a referenced row is open to change";
        form.DBNavigator1->btnClick(DBNavigator::Cancel);

        ts.store()->executeUpdate(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                                      .arg(childTable, childFields.join(QStringLiteral(" = ? AND "))),
                                  codes);
        form.DBNavigator1->btnClick(DBNavigator::Edit);
        EXPECT_FALSE(keysReadOnly());
        form.DBNavigator1->btnClick(DBNavigator::Cancel);
        dialogs.clear();
        form.DBNavigator1->btnClick(DBNavigator::Delete);
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(rows(masterTable, masterFields, codes), 0);
    }
}

}  // namespace reference_protection_test
