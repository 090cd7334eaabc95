// A store brought up to a later dictionary: what it lacks is found by one
// comparison with its catalog (new tables, fields at their dictionary
// place, tags), what it has besides is left alone, a field stored otherwise
// is reported; the additions keep every stored row, give it the new fields'
// empty values, and a failed step leaves the table as it was.
#include "platform/data/StructureUpdate.h"
#include "platform/data/DataError.h"
#include "platform/data/Dictionary.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/TableSchema.h"
#include "support/StoreEngineTest.h"
#include "support/TempStore.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <gtest/gtest.h>

using namespace zav::data;
using zav::test::TempStore;

namespace StructureUpdateTest {

// Turns dictionary text into the list of table definitions that compare() takes on both sides. The
// stored side of a comparison can be written as text too, with no database behind it.
QList<TableDef> layouts(const char* text)
{
    return Dictionary::parse(QString::fromUtf8(text)).tables();
}

// "crear B", "A +X@1" (field X at place 1), "A índice T", "A índice T de
// nuevo" (its lost index built again).
QStringList summary(const StructureUpdate& update)
{
    // Within one change the parts come out in a fixed order: creation, fields, tags, widenings,
    // rebuilt tags. The changes themselves stay in the order compare() gave them, so the expected
    // lists also fix the order of the tables.
    QStringList out;
    for (const TableChange& c : update.changes()) {
        if (c.createTable)
            out << QStringLiteral("crear ") + c.layout.name;
        for (const FieldAddition& f : c.fields)
            out << QStringLiteral("%1 +%2@%3").arg(c.layout.name, f.field.name).arg(f.position);
        for (const IndexDef& t : c.tags)
            out << QStringLiteral("%1 índice %2").arg(c.layout.name, t.name);
        // The length printed is the new one, so a text going from 5 to 8 characters reads "A F
        // ancho 8".
        for (const FieldDef& f : c.widenings)
            out << QStringLiteral("%1 %2 ancho %3").arg(c.layout.name, f.name).arg(f.length);
        for (const QString& t : c.rebuiltTags)
            out << QStringLiteral("%1 índice %2 de nuevo").arg(c.layout.name, t);
    }
    return out;
}

QStringList mismatches(const StructureUpdate& update)
{
    QStringList out;
    for (const FieldMismatch& m : update.mismatches())
        out << m.describe();
    return out;
}

// One comparison with both sides given as dictionary text. The two lists hold the lines that
// summary() and mismatches() must give, in order; an empty list means that nothing at all may be
// found.
struct CompareCase
{
    const char* what;
    const char* stored;
    const char* wanted;
    QStringList changes;
    QStringList mismatches;
};

TEST(StructureCompare, FindsWhatTheStoreLacksAndReportsWhatItStoresOtherwise)
{
    // A created table is summed up by "crear B" alone: its field G and its tag G travel in the
    // layout, not as separate additions. Places count from 0 and include the additions before
    // them: with F, G stored and F, X, G, Y wanted, X goes in at 1, which moves G to 2, so Y goes
    // in at 3. For text only growth is work to do: F from 5 to 8 is widened, while S from 9 to 4
    // is reported, and so is text that the dictionary wants as a memo.
    const CompareCase cases[] = {
        {"a table the store lacks is created whole",
         "table A\n F Character 5\n",
         "table A\n F Character 5\ntable B\n G Integer\nindex G: G\n",
         {QStringLiteral("crear B")},
         {}},
        {"fields land after their dictionary predecessor",
         "table A\n F Character 5\n G Date\n",
         "table A\n F Character 5\n X Integer\n G Date\n Y Logical\n",
         {QStringLiteral("A +X@1"), QStringLiteral("A +Y@3")},
         {}},
        {"a field first in the dictionary goes first",
         "table A\n G Date\n",
         "table A\n X Short\n G Date\n",
         {QStringLiteral("A +X@0")},
         {}},
        {"a missing tag is built, the ones there are kept",
         "table A\n F Character 5\nindex F: F\n",
         "table A\n F Character 5\nindex F: F\nindex FU: UPPER(F)\n",
         {QStringLiteral("A índice FU")},
         {}},
        {"what the store has besides stays out of the work",
         "table A\n F Character 5\n E Memo\nindex E: E\ntable Z\n Q Double\n",
         "table A\n F Character 5\n",
         {},
         {}},
        {"names compare ignoring case",
         "table tblA\n f Character 5\nindex tag: f\n",
         "table TBLA\n F Character 5\nindex TAG: F\n",
         {},
         {}},
        {"a wider text is widened; a narrower one, decimals or a type stored otherwise are reported",
         "table A\n F Character 5\n N Numeric 12 2\n M Character 10\n D Date\n S Character 9\n",
         "table A\n F Character 8\n N Numeric 12 3\n M Memo\n D Date\n S Character 4\n",
         {QStringLiteral("A F ancho 8")},
         {QStringLiteral("A.N: guardado Numeric 12 2, diccionario Numeric 12 3"),
          QStringLiteral("A.M: guardado Character 10, diccionario Memo"),
          QStringLiteral("A.S: guardado Character 9, diccionario Character 4")}},
    };
    for (const CompareCase& c : cases) {
        SCOPED_TRACE(c.what);
        const StructureUpdate update = StructureUpdate::compare(layouts(c.stored), layouts(c.wanted));
        EXPECT_EQ(summary(update), c.changes);
        EXPECT_EQ(mismatches(update), c.mismatches);
        // Up to date means that no change is left to make. Tables, fields and tags that only the
        // store has, as in the fifth case, do not count against it.
        EXPECT_EQ(update.upToDate(), c.changes.isEmpty());
    }
}

// The layout the store starts from. SALDO stands last here and gets fields on both sides of it in
// kNew, so an update has to insert as well as append.
const char* kOld = R"(
table CUENTAS
  CDGOCTA Character 10
  SALDO   Numeric 12 2
index CDGOCTA unique: CDGOCTA
)";

// Adds fields of five types, so that the empty value of each is tested, a tag over the new
// NOMBCTA, which can only be built once that field is in, and a table that is created whole.
const char* kNew = R"(
table CUENTAS
  CDGOCTA Character 10
  NOMBCTA Character 20
  SALDO   Numeric 12 2
  CREADA  Date
  ACTIVA  Logical
  NIVEL   Integer
  NOTAS   Memo
index CDGOCTA unique: CDGOCTA
index NOMBRE: UPPER(NOMBCTA)+CDGOCTA
table NUEVA
  CODIGO Character 4
index CODIGO unique: CODIGO
)";

// Every test makes a store of its own with engine(), the engine it is being run for, and compares
// the rows and columns before and after through the helpers here.
class StructureUpdateStore : public zav::test::StoreEngineTest
{
protected:
    // Three accounts, the second one deleted.
    void fill(TempStore& ts)
    {
        // Only the two fields common to kOld and kNew are written, so the same rows fit a store
        // made from either layout.
        ts.insertRows(QStringLiteral("CUENTAS"), {QStringLiteral("CDGOCTA"), QStringLiteral("SALDO")},
                      {{QStringLiteral("1105"), 10.5}, {QStringLiteral("1110"), 7.0}, {QStringLiteral("2205"), -3.0}});
        // The deleted account checks that an update does not bring deleted rows back: later counts
        // must find two rows, not three.
        ts.store()->executeUpdate(QStringLiteral("DELETE FROM CUENTAS WHERE CDGOCTA = ?"), {QStringLiteral("1110")});
    }
    // Lists the columns as a reader of the table meets them, in order. They come from the
    // description of the result, so no row is needed, and upper case keeps the case an engine
    // reports out of the comparison.
    static QStringList viewColumns(Store& store)
    {
        QSqlQuery q = store.execute(QStringLiteral("SELECT * FROM CUENTAS"));
        QStringList names;
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            names << r.fieldName(i).toUpper();
        return names;
    }
    // The live rows as "code=balance", sorted by code so that the list does not depend on how the
    // engine stores them. QString::number drops idle decimals, hence "2205=-3" for -3.0.
    static QStringList rows(Store& store)
    {
        QSqlQuery q = store.execute(QStringLiteral("SELECT CDGOCTA, SALDO FROM CUENTAS ORDER BY CDGOCTA"));
        QStringList out;
        while (q.next())
            out << q.value(0).toString() + QLatin1Char('=') + QString::number(q.value(1).toDouble());
        return out;
    }
    // Applies the changes one by one in the order compare() gave them; an exception from one of
    // them ends the loop and reaches the test.
    static void applyAll(Store& store, const StructureUpdate& update)
    {
        for (const TableChange& change : update.changes())
            StructureUpdate::apply(store, change);
    }
};

TEST_P(StructureUpdateStore, AddedFieldsAndTagsKeepTheRowsAndGiveThemTheEmptyValues)
{
    TempStore ts(engine(), QString::fromUtf8(kOld));
    fill(ts);
    Store& store = *ts.store();
    // The stored side now comes from the catalog of a real store, where the tests above used
    // parsed text.
    const StructureUpdate update = StructureUpdate::compare(store.storedLayouts(), layouts(kNew));
    // The places are those of the finished table: CDGOCTA 0, NOMBCTA 1, SALDO 2, CREADA 3 and so
    // on up to NOTAS 6. Adding the fields in another order would put them elsewhere.
    ASSERT_EQ(summary(update), (QStringList{QStringLiteral("CUENTAS +NOMBCTA@1"), QStringLiteral("CUENTAS +CREADA@3"),
                                            QStringLiteral("CUENTAS +ACTIVA@4"), QStringLiteral("CUENTAS +NIVEL@5"),
                                            QStringLiteral("CUENTAS +NOTAS@6"), QStringLiteral("CUENTAS índice NOMBRE"),
                                            QStringLiteral("crear NUEVA")}));
    applyAll(store, update);

    // The table reads as one made from the new layout, fields in its order.
    EXPECT_EQ(viewColumns(store),
              (QStringList{QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA"), QStringLiteral("SALDO"),
                           QStringLiteral("CREADA"), QStringLiteral("ACTIVA"), QStringLiteral("NIVEL"),
                           QStringLiteral("NOTAS"), QStringLiteral("RECNO")}));
    EXPECT_EQ(rows(store), (QStringList{QStringLiteral("1105=10.5"), QStringLiteral("2205=-3")}))
        << "the live rows as they were, the deleted one still deleted";
    // The conditions are joined by AND, so a row with one wrong value drops out of the count.
    // False is bound as a parameter rather than written into the text, which leaves its form to
    // the driver.
    QSqlQuery q = store.execute(
        QStringLiteral("SELECT COUNT(*) FROM CUENTAS WHERE NOMBCTA = '' AND CREADA IS NULL AND ACTIVA = ? AND "
                       "NIVEL = 0 AND NOTAS = ''"),
        {false});
    ASSERT_TRUE(q.next());
    // Two is the three accounts filled in less the deleted one.
    EXPECT_EQ(q.value(0).toInt(), 2) << "blank, no date, false, zero and empty on every old row";

    // The new field takes values and the new tag seeks on them.
    auto table = ts.openTable(QStringLiteral("CUENTAS"), QStringLiteral("CDGOCTA"));
    // The edit below acts on the row found here, so the test stops if the seek fails.
    ASSERT_TRUE(table->findKey({QStringLiteral("2205")}));
    table->edit();
    table->fieldByName(QStringLiteral("NOMBCTA"))->setAsString(QStringLiteral("Proveedores"));
    table->post();
    // From here seeks go by UPPER(NOMBCTA)+CDGOCTA. The name was stored as "Proveedores", so
    // finding "PROVEEDORES" shows that the tag holds the upper-case expression and that the post
    // brought it up to date; the code at the end of the key is left out of the seek.
    table->setIndexName(QStringLiteral("NOMBRE"));
    ASSERT_TRUE(table->findKey({QStringLiteral("PROVEEDORES")}));
    EXPECT_EQ(table->fieldByName(QStringLiteral("CDGOCTA"))->asString(), QStringLiteral("2205"));
    // The balance is still -3 after the edit, so posting the new field did not disturb the old
    // ones.
    EXPECT_DOUBLE_EQ(table->fieldByName(QStringLiteral("SALDO"))->asFloat(), -3.0);
    table->close();
    EXPECT_TRUE(store.hasTable(QStringLiteral("NUEVA")));
    EXPECT_NE(store.schema(QStringLiteral("NUEVA"))->index(QStringLiteral("CODIGO")), nullptr);

    // A second comparison with the same dictionary must find nothing, which shows that the catalog
    // recorded every addition, and that an update run twice does no work the second time.
    const StructureUpdate again = StructureUpdate::compare(store.storedLayouts(), layouts(kNew));
    EXPECT_TRUE(again.upToDate()) << summary(again).join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(again.mismatches().isEmpty());
}

TEST_P(StructureUpdateStore, AWidenedTextKeepsItsValuesAndTakesLongerOnes)
{
    TempStore ts(engine(), QString::fromUtf8(kOld));
    fill(ts);
    Store& store = *ts.store();
    // The same table as kOld except for the length of CDGOCTA, which is also the field of the
    // unique tag, so the widening meets an indexed column.
    const char* wider = "table CUENTAS\n  CDGOCTA Character 14\n  SALDO Numeric 12 2\nindex CDGOCTA unique: CDGOCTA\n";
    const StructureUpdate update = StructureUpdate::compare(store.storedLayouts(), layouts(wider));
    ASSERT_EQ(summary(update), QStringList{QStringLiteral("CUENTAS CDGOCTA ancho 14")});
    applyAll(store, update);
    // The open store must know the new length at once, without being opened again.
    EXPECT_EQ(store.schema(QStringLiteral("CUENTAS"))->def.field(QStringLiteral("CDGOCTA"))->length, 14);
    EXPECT_EQ(rows(store), (QStringList{QStringLiteral("1105=10.5"), QStringLiteral("2205=-3")}));

    auto table = ts.openTable(QStringLiteral("CUENTAS"), QStringLiteral("CDGOCTA"));
    table->append();
    // Fourteen characters fill the widened field exactly and would not have fitted the old ten.
    table->fieldByName(QStringLiteral("CDGOCTA"))->setAsString(QStringLiteral("11050501234567"));
    table->post();
    ASSERT_TRUE(table->findKey({QStringLiteral("11050501234567")})) << "the fourteen characters are kept";
    table->close();
    EXPECT_TRUE(StructureUpdate::compare(store.storedLayouts(), layouts(wider)).upToDate());
    // The field is 14 long by now, so 10 would cut it.
    EXPECT_THROW(store.widenField(QStringLiteral("CUENTAS"), QStringLiteral("CDGOCTA"), 10), DataError)
        << "never narrowed";
    // 20 is more than the present 12, so the refusal comes from the numeric type and not from the
    // size.
    EXPECT_THROW(store.widenField(QStringLiteral("CUENTAS"), QStringLiteral("SALDO"), 20), DataError)
        << "only text";
}

TEST_P(StructureUpdateStore, AFailedStepLeavesTheTableAsItWas)
{
    TempStore ts(engine(), QString::fromUtf8(kOld));
    fill(ts);
    Store& store = *ts.store();
    // The layouts and columns are noted before the failure, to be compared with what is left after
    // it.
    const QList<TableDef> before = store.storedLayouts();
    const QStringList columnsBefore = viewColumns(store);
    const StructureUpdate update = StructureUpdate::compare(before, layouts(kNew));
    // Picks out the change of CUENTAS, since the list also holds the creation of NUEVA, which this
    // test leaves unapplied.
    const TableChange* cuentas = nullptr;
    for (const TableChange& c : update.changes())
        cuentas = c.layout.name == QStringLiteral("CUENTAS") ? &c : cuentas;
    ASSERT_NE(cuentas, nullptr);

    // The fields are in by the time the tag is built: the tag fails.
    store.setStatementObserver([](const QString& sql, const QVariantList&) {
        // Throwing from the observer plays the part of an engine error. The two conditions catch
        // CREATE INDEX and CREATE UNIQUE INDEX alike, while the statements that add the fields go
        // through.
        if (sql.startsWith(QStringLiteral("CREATE")) && sql.contains(QStringLiteral("INDEX")))
            throw DataError(QStringLiteral("disco lleno"));
    });
    EXPECT_THROW(StructureUpdate::apply(store, *cuentas), DataError);
    // Without this the second attempt at the end of the test would fail as well.
    store.setStatementObserver({});

    const QList<TableDef> after = store.storedLayouts();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.first().fields.size(), before.first().fields.size());
    EXPECT_EQ(after.first().indexes.size(), before.first().indexes.size());
    // The layout is asked for in both ways, from the stored layouts and from the schema of the
    // open store, because neither may keep the fields of the failed attempt.
    EXPECT_EQ(store.schema(QStringLiteral("CUENTAS"))->def.fields.size(), before.first().fields.size());
    EXPECT_EQ(viewColumns(store), columnsBefore);
    EXPECT_EQ(rows(store), (QStringList{QStringLiteral("1105=10.5"), QStringLiteral("2205=-3")}));
    // Still written through its view as before.
    store.executeUpdate(QStringLiteral("INSERT INTO CUENTAS (CDGOCTA, SALDO) VALUES (?, ?)"),
                        {QStringLiteral("3305"), 1.0});
    // The two live accounts and the one just inserted.
    EXPECT_EQ(rows(store).size(), 3);

    // Tried again, the change goes through whole.
    StructureUpdate::apply(store, *cuentas);
    // Two old fields and five new ones. The change worked out before the failure can be used again
    // because the table is back in the state it was compared in.
    EXPECT_EQ(store.schema(QStringLiteral("CUENTAS"))->def.fields.size(), 7);
    EXPECT_NE(store.schema(QStringLiteral("CUENTAS"))->index(QStringLiteral("NOMBRE")), nullptr);
}

// The stamp says the tables are as they were when it was written: every
// change of the catalog takes it away, and a change rolled back leaves it.
TEST_P(StructureUpdateStore, TheDictionaryStampGoesWithEveryChangeOfTheTables)
{
    TempStore ts(engine(), QString::fromUtf8(kOld));
    Store& store = *ts.store();
    // The stamp is worked out from the layouts alone, so it can be compared without a store.
    const QString stamp = StructureUpdate::stamp(layouts(kOld));
    // A store that was never stamped gives an empty text.
    EXPECT_EQ(store.dictionaryStamp(), QString());
    EXPECT_NE(stamp, StructureUpdate::stamp(layouts(kNew)));
    EXPECT_EQ(stamp, StructureUpdate::stamp(layouts("table cuentas\n cdgocta Character 10\n saldo Numeric 12 2\n"
                                                    "index cdgocta unique: CDGOCTA\n")))
        << "names compare ignoring case";

    // The order matters: the third change creates the tag SALDO that the fourth drops. With the
    // tag gone again, the creation further down can fail only through the observer.
    const std::function<void()> changes[] = {
        [&] { store.createTable(layouts("table OTRA\n A Character 1\n").first()); },
        [&] {
            // Place 2 is the end of a table of two fields.
            store.addField(QStringLiteral("CUENTAS"), {QStringLiteral("NOTAS"), FieldType::Memo}, 2);
        },
        [&] {
            store.createIndex(QStringLiteral("CUENTAS"), {QStringLiteral("SALDO"), QStringLiteral("SALDO"), {}, false});
        },
        [&] { store.dropIndex(QStringLiteral("CUENTAS"), QStringLiteral("SALDO")); },
    };
    for (const auto& change : changes) {
        // Each change takes the stamp away, so it is set and checked again every time; otherwise
        // the empty stamp expected below could be left over from the change before.
        store.setDictionaryStamp(stamp);
        ASSERT_EQ(store.dictionaryStamp(), stamp);
        change();
        EXPECT_EQ(store.dictionaryStamp(), QString());
    }

    store.setDictionaryStamp(stamp);
    store.setStatementObserver([](const QString& sql, const QVariantList&) {
        if (sql.startsWith(QStringLiteral("CREATE")) && sql.contains(QStringLiteral("INDEX")))
            throw DataError(QStringLiteral("disco lleno"));
    });
    EXPECT_THROW(
        store.createIndex(QStringLiteral("CUENTAS"), {QStringLiteral("SALDO"), QStringLiteral("SALDO"), {}, false}),
        DataError);
    store.setStatementObserver({});
    // The stamp has to be removed within the same work that is rolled back; removed outside it, it
    // would be missing here although the tables did not change.
    EXPECT_EQ(store.dictionaryStamp(), stamp);
}

// An index the database lost while its tag stayed in the catalog (dropped
// by hand): the store names the tag, the comparison builds its index again
// where the dictionary has the tag, and the reindex's drop of such a tag
// goes through.
TEST_P(StructureUpdateStore, AnIndexDroppedByHandIsFoundAndBuiltAgain)
{
    // The store starts from the later dictionary, so that CUENTAS has both its tags from the
    // beginning.
    TempStore ts(engine(), QString::fromUtf8(kNew));
    fill(ts);
    Store& store = *ts.store();
    using Tags = QList<std::pair<QString, QString>>;
    const auto dropByHand = [&store](const char* name) {
        // Goes straight to the engine and not through dropIndex(), so the catalog does not hear of
        // it and keeps the tag.
        store.execute(QStringLiteral("DROP INDEX ") + store.dialect().quoteIdentifier(QString::fromLatin1(name)));
    };
    // The engine's name for an index is ZAV_T_, the table and the tag, joined by underscores; the
    // drops by hand below rely on it.
    ASSERT_TRUE(store.engineIndexNames().contains(QStringLiteral("ZAV_T_CUENTAS_NOMBRE")));
    EXPECT_EQ(store.tagsWithoutIndex(), Tags{});

    dropByHand("ZAV_T_CUENTAS_NOMBRE");
    dropByHand("ZAV_T_CUENTAS_CDGOCTA");
    EXPECT_FALSE(store.engineIndexNames().contains(QStringLiteral("ZAV_T_CUENTAS_NOMBRE")));
    const Tags lost = store.tagsWithoutIndex();
    // Pairs of table and tag. CDGOCTA comes first although it was dropped last, and the tag of
    // NUEVA, whose index is still there, is not listed.
    EXPECT_EQ(lost, (Tags{{QStringLiteral("CUENTAS"), QStringLiteral("CDGOCTA")},
                          {QStringLiteral("CUENTAS"), QStringLiteral("NOMBRE")}}));
    // The stored layouts still show both tags, so the comparison can learn of the lost indexes
    // only from the third argument.
    EXPECT_EQ(summary(StructureUpdate::compare(store.storedLayouts(), layouts(kOld), lost)),
              QStringList{QStringLiteral("CUENTAS índice CDGOCTA de nuevo")})
        << "a tag the dictionary does not have is left as it is";
    const StructureUpdate update = StructureUpdate::compare(store.storedLayouts(), layouts(kNew), lost);
    EXPECT_EQ(summary(update), (QStringList{QStringLiteral("CUENTAS índice CDGOCTA de nuevo"),
                                            QStringLiteral("CUENTAS índice NOMBRE de nuevo")}));
    applyAll(store, update);
    EXPECT_EQ(store.tagsWithoutIndex(), Tags{});
    // Account 1105 is already there, so this insert fails only if the index was built again as a
    // unique one.
    EXPECT_THROW(ts.insertRows(QStringLiteral("CUENTAS"), {QStringLiteral("CDGOCTA")}, {{QStringLiteral("1105")}}),
                 DataError)
        << "the unique key is kept again";

    // This time the index is left missing, and the catalog's tag must go even though the engine
    // has nothing to drop.
    dropByHand("ZAV_T_CUENTAS_NOMBRE");
    EXPECT_NO_THROW(store.dropIndex(QStringLiteral("CUENTAS"), QStringLiteral("NOMBRE")));
    EXPECT_EQ(store.schema(QStringLiteral("CUENTAS"))->index(QStringLiteral("NOMBRE")), nullptr);
}

// GoogleTest runs the TEST_P tests of a suite only where it is instantiated, which this line does
// for the engines.
ZAV_INSTANTIATE_ENGINE_SUITE(StructureUpdateStore);

} // namespace StructureUpdateTest
