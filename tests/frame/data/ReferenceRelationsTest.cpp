// The reference relations as data: every row of the relations file names
// tables and fields the dictionary holds, in a form the reference check
// reads as intended; a new installation holds them all, and an older one
// gets the missing ones without repeating any.
#include "frame/data/ReferenceRelations.h"

#include "frame/data/CsvTableLoader.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Dictionary.h"
#include "platform/data/FieldType.h"
#include "platform/data/Store.h"
#include "support/SourceTree.h"
#include "support/StoreEngineTest.h"
#include "support/TempStore.h"
#include "support/TestInstallation.h"

#include <QFile>
#include <QSet>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace reference_relations_test {

using namespace zav;

namespace {

const QString kDataDir = zav::test::sourcePath(QStringLiteral("data"));

QString relationsFile()
{
    return ReferenceRelations::FileIn(kDataDir);
}

struct Relation
{
    int line = 0;
    QString master, masterFields, child, childFields;
};

QList<Relation> relationsInFile()
{
    QFile file(relationsFile());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relationsFile().toStdString();
    const QList<QStringList> records = CsvTableLoader::parse(QString::fromUtf8(file.readAll()));
    EXPECT_FALSE(records.isEmpty());
    if (records.isEmpty())
        return {};
    const QStringList header = records.first();
    EXPECT_EQ(header, (QStringList{QStringLiteral("TPADRE"), QStringLiteral("CPADRE"), QStringLiteral("THIJO"),
                                   QStringLiteral("CHIJO")}));
    QList<Relation> relations;
    for (qsizetype i = 1; i < records.size(); ++i) {
        const QStringList& r = records.at(i);
        EXPECT_EQ(r.size(), 4) << "line " << i + 1;
        if (r.size() == 4)
            relations.append({int(i + 1), r.at(0), r.at(1), r.at(2), r.at(3)});
    }
    return relations;
}

// The check reads field lists as names each ended by ";": a last name
// without its ";" is silently dropped from the master's list, so every
// name must be closed. Empty when the text is not such a list.
QStringList closedList(const QString& text)
{
    if (!text.endsWith(QLatin1Char(';')))
        return {};
    QStringList names = text.split(QLatin1Char(';'));
    names.removeLast();
    for (const QString& n : names)
        if (n.isEmpty() || n.trimmed() != n)
            return {};
    return names;
}

// The plain field names of an index key ("CDGOCTA+NITBCTA"); empty when a
// part is an expression.
QStringList keyFields(const data::IndexDef& index)
{
    QStringList parts = index.expression.split(QLatin1Char('+'));
    for (QString& p : parts) {
        p = p.trimmed().toUpper();
        if (p.contains(QLatin1Char('(')))
            return {};
    }
    return parts;
}

// Children narrower than their master, where the master's codes are known
// to fit: departments are the two-digit national codes, stored in a
// three-character column.
bool knownNarrowerChild(const QString& master, const QString& child, const QString& field)
{
    static const QSet<QString> known{QStringLiteral("DEPTO>KONTC.DPTO"), QStringLiteral("DEPTO>CLICB.DEPTO"),
                                     QStringLiteral("PARCD>CLICB.DEPTO")};
    return known.contains(master + QLatin1Char('>') + child + QLatin1Char('.') + field);
}

// One relation against the layouts; a fault ends the checks of this
// relation only, so every faulty row of the file is reported.
void checkAgainstDictionary(const Relation& r, const data::TableDef& refer, const data::Dictionary& company)
{
    // The loader cuts a value to its column: a cut table code or field
    // list would name something else.
    const std::pair<const char*, const QString*> columns[] = {
        {"TPADRE", &r.master}, {"CPADRE", &r.masterFields}, {"THIJO", &r.child}, {"CHIJO", &r.childFields}};
    for (auto [column, value] : columns)
        EXPECT_LE(value->size(), refer.field(QString::fromLatin1(column))->length) << column;

    // Both tables live in the company-year folder, where the check opens
    // the child by its code after the table prefix.
    const data::TableDef* master = company.find(QStringLiteral("TBL") + r.master);
    const data::TableDef* child = company.find(QStringLiteral("TBL") + r.child);
    ASSERT_NE(master, nullptr) << "no company table TBL" << r.master.toStdString();
    ASSERT_NE(child, nullptr) << "no company table TBL" << r.child.toStdString();

    const QStringList masterNames = closedList(r.masterFields);
    const QStringList childNames = closedList(r.childFields);
    ASSERT_FALSE(masterNames.isEmpty()) << "master fields are not a ';'-closed list";
    ASSERT_FALSE(childNames.isEmpty()) << "child fields are not a ';'-closed list";
    ASSERT_EQ(masterNames.size(), childNames.size());

    // The master's fields identify its rows: they are the key of one of
    // its tags.
    bool isKey = false;
    for (const data::IndexDef& index : master->indexes)
        isKey = isKey || keyFields(index) == masterNames;
    EXPECT_TRUE(isKey) << "the master fields are no key of TBL" << r.master.toStdString();

    for (qsizetype i = 0; i < masterNames.size(); ++i) {
        const data::FieldDef* m = master->field(masterNames.at(i));
        const data::FieldDef* c = child->field(childNames.at(i));
        ASSERT_NE(m, nullptr) << "TBL" << r.master.toStdString() << " has no " << masterNames.at(i).toStdString();
        ASSERT_NE(c, nullptr) << "TBL" << r.child.toStdString() << " has no " << childNames.at(i).toStdString();
        // The check looks the master's values up in the child's fields:
        // a different type never matches, and a narrower child cuts codes.
        EXPECT_EQ(data::fieldTypeCode(c->type).toStdString(), data::fieldTypeCode(m->type).toStdString())
            << childNames.at(i).toStdString();
        if (c->type == data::FieldType::Character && c->type == m->type && c->length < m->length) {
            EXPECT_TRUE(knownNarrowerChild(r.master, r.child, c->name))
                << childNames.at(i).toStdString() << " is " << c->length << " wide, the master's code " << m->length;
        }
    }
}

} // namespace

TEST(ReferenceRelations, EveryRelationNamesTablesAndFieldsTheDictionaryHolds)
{
    const data::Dictionary company = data::Dictionary::loadFolder(kDataDir + QStringLiteral("/dictionary/company"));
    const data::Dictionary global = data::Dictionary::loadFolder(kDataDir + QStringLiteral("/dictionary/global"));
    const data::TableDef* refer = global.find(QStringLiteral("ZavRefer"));
    ASSERT_NE(refer, nullptr);

    const QList<Relation> relations = relationsInFile();
    ASSERT_FALSE(relations.isEmpty());
    QHash<QString, QString> masterFieldsOf;
    QSet<QString> seen;
    for (const Relation& r : relations) {
        SCOPED_TRACE(QStringLiteral("ZavRefer.csv line %1: %2 %3 %4 %5")
                         .arg(r.line)
                         .arg(r.master, r.masterFields, r.child, r.childFields)
                         .toStdString());
        checkAgainstDictionary(r, *refer, company);

        // The check reads the master's fields from the first row of the
        // master only, so all its rows must agree on them.
        const auto first = masterFieldsOf.constFind(r.master);
        if (first == masterFieldsOf.constEnd())
            masterFieldsOf.insert(r.master, r.masterFields);
        else
            EXPECT_EQ(first->toStdString(), r.masterFields.toStdString())
                << "the first row of " << r.master.toStdString() << " says otherwise";

        const QString relation = r.master + QLatin1Char('|') + r.child + QLatin1Char('|') + r.childFields;
        EXPECT_FALSE(seen.contains(relation)) << "repeated relation";
        seen.insert(relation);
    }
}

// A carrier named by a document or another master is kept from being
// deleted or re-keyed: every table that carries a carrier's code has its
// relation, the six-character table codes among them.
TEST(ReferenceRelations, EveryTableCarryingACarrierHasItsRelation)
{
    QSet<QString> children;
    for (const Relation& r : relationsInFile())
        if (r.master == QLatin1String("TRASP"))
            children.insert(r.child + QLatin1Char('.') + r.childFields);
    for (const char* child : {"CLICB.CDGOTRP;", "PRVCB.CDGOTRP;", "OCPCB.CDGOTRP;", "PDCCB.CDGOTRP;",
                              "REMCB.CDGOTRP;", "TFTRA.CODITRA;", "FACCB.CDGOTRP;", "DEVCB.CDGOTRP;",
                              "DESPCB.CDGOTRP;", "GUIACB.TRANSP;", "FACTRA.CDGOTRA;"})
        EXPECT_TRUE(children.contains(QString::fromLatin1(child))) << child;
}

TEST(ReferenceRelations, NewInstallationHoldsEveryRelationOfTheFile)
{
    test::TestInstallation inst;
    ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
    QSqlQuery q = inst.global().store()->execute(QStringLiteral("SELECT COUNT(*) FROM ZavRefer"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), relationsInFile().size());
    EXPECT_EQ(ReferenceRelations::AddMissing(*inst.global().store(), relationsFile()), 0);
}

// The update runs on the installation's engine, whichever it is.
class ReferenceRelationsUpdate : public test::StoreEngineTest
{
};

TEST_P(ReferenceRelationsUpdate, OlderInstallationGetsTheMissingRowsOnceAndKeepsItsOwn)
{
    const data::Dictionary global = data::Dictionary::loadFolder(kDataDir + QStringLiteral("/dictionary/global"));
    test::TempStore ts(engine());
    ts.store()->createTable(*global.find(QStringLiteral("ZavRefer")));
    const QStringList columns{QStringLiteral("TPADRE"), QStringLiteral("CPADRE"), QStringLiteral("THIJO"),
                              QStringLiteral("CHIJO")};
    // One relation of the file already there, one of the installation's
    // own, and one of the file that was deleted: only live rows count.
    ts.insertRows(QStringLiteral("ZavRefer"), columns,
                  {{"KONCB", "CDGOCTA;", "KONTR", "CDGOCTA;"},
                   {"PRUCB", "CODIGO;", "PRUMV", "CODIGO;"},
                   {"KONTC", "NITBTCR;", "KONTH", "NITBCTA;"}});
    ts.store()->executeUpdate(QStringLiteral("DELETE FROM ZavRefer WHERE TPADRE = ?"), {QStringLiteral("KONTC")});
    const int inFile = int(relationsInFile().size());

    EXPECT_EQ(ReferenceRelations::AddMissing(*ts.store(), relationsFile()), inFile - 1);
    EXPECT_EQ(ReferenceRelations::AddMissing(*ts.store(), relationsFile()), 0) << "a second start adds nothing";

    auto count = [&](const QString& where, const QVariantList& values) {
        QSqlQuery q = ts.store()->execute(QStringLiteral("SELECT COUNT(*) FROM ZavRefer") + where, values);
        return q.next() ? q.value(0).toInt() : -1;
    };
    EXPECT_EQ(count({}, {}), inFile + 1);
    EXPECT_EQ(count(QStringLiteral(" WHERE TPADRE = ? AND THIJO = ? AND CHIJO = ?"),
                    {QStringLiteral("KONCB"), QStringLiteral("KONTR"), QStringLiteral("CDGOCTA;")}),
              1);
    EXPECT_EQ(count(QStringLiteral(" WHERE TPADRE = ? AND THIJO = ? AND CHIJO = ?"),
                    {QStringLiteral("KONTC"), QStringLiteral("KONTH"), QStringLiteral("NITBCTA;")}),
              1);
    EXPECT_EQ(count(QStringLiteral(" WHERE TPADRE = ?"), {QStringLiteral("PRUCB")}), 1);
}

ZAV_INSTANTIATE_ENGINE_SUITE(ReferenceRelationsUpdate);

}  // namespace reference_relations_test
