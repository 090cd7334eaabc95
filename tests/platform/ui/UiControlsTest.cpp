// Data-aware controls: each shows its field's value, writes what the user
// entered back when the dataset posts, is read-only while the dataset
// browses without auto-edit, and reports changes through its link.
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBComboBox.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/DBNumEdit.h"
#include "platform/ui/DBRadioGroup.h"
#include "platform/ui/DataLink.h"
#include "support/LocaleFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TempStore.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace ui_controls_test {

using namespace zav;
using namespace zav::ui;
using zav::test::TempStore;

namespace {

// Binds each data-aware control to a record in a temporary store, then moves the dataset through
// browse, edit, post and cancel, comparing the control's value with the field's. Two parameterised
// tests put every entry of kCases through the same steps; the tests after them cover what is
// particular to one control, with simulated keys and clicks. A value set on a control stays
// pending there until a post, or leaving the control, writes it to the field, where onValidate may
// refuse it. The keyboard tests show the window and give the control focus before they type.
const char* kLayout = R"(
table TERCEROS
  NITTERC Character 12
  NOMBTER Character 10
  NOTAS   Memo
  ACTIVO  Logical
  TIPO    Character 10
  CIUDAD  Character 5
  FECHA   Date
  CUPO    Numeric 12 2
  ENVIO   Character 1
index NIT unique: NITTERC
table CIUDADES
  CDGOCIU Character 5
  NOMBCIU Character 20
index CIU unique: CDGOCIU
)";

struct Fixture
{
    Fixture() : store(QString::fromUtf8(kLayout))
    {
        // The two rows differ in every column, so a control that does not follow the dataset is
        // caught whichever field it shows. The second row has no date, which gives the null case.
        store.insertRows("TERCEROS", {"NITTERC", "NOMBTER", "NOTAS", "ACTIVO", "TIPO", "CIUDAD", "FECHA", "CUPO", "ENVIO"},
                         {{"800", "ALFA", "uno", false, "CLIENTE", "001", QDate(2024, 3, 1), 10.5, "1"},
                          {"900", "BETA", "dos", true, "PROVEEDOR", "002", QVariant(), 0.0, "0"}});
        store.insertRows("CIUDADES", {"CDGOCIU", "NOMBCIU"}, {{"001", "BOGOTA"}, {"002", "CALI"}});
        // Opened by NIT, the table starts on 800 and next() goes to 900.
        table = store.openTable("TERCEROS", "NIT");
        cities = store.openTable("CIUDADES", "CIU");
        source = std::make_unique<data::DataSource>(table.get());
        citySource = std::make_unique<data::DataSource>(cities.get());
    }
    // Destruction runs in reverse: the sources go first, then the tables they point to, and the
    // store last. Keep this order when adding members.
    TempStore store;
    std::unique_ptr<data::Table> table;
    std::unique_ptr<data::Table> cities;
    std::unique_ptr<data::DataSource> source;
    std::unique_ptr<data::DataSource> citySource;
};

struct ControlCase
{
    // Becomes the suffix of the test's name, so it must be unique and hold only characters allowed
    // there. That is why the second date case has a name of its own.
    const char* name;
    const char* field;
    // Builds the control inside the running test, because the table of cases exists before any
    // Fixture or window does.
    std::function<DataAwareControl*(Fixture&, QWidget*)> make;
    QVariant shownOnFirstRow;
    QVariant entered;
    QVariant stored; // the field's value after the post
};

// Null values of any type are the same "no value".
::testing::AssertionResult sameValue(const QVariant& a, const QVariant& b)
{
    // The emptied date case expects an untyped QVariant(), while a field may give a null of its
    // own type. Checking for null on both sides first keeps a difference of type from counting as
    // a difference of value.
    if ((a.isNull() && b.isNull()) || a == b)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a.toString().toStdString() << " != " << b.toString().toStdString();
}

// Each control is made as the windows make theirs: named, on the field.
template <class Control> Control* bound(Fixture& f, const char* field, QWidget* parent)
{
    // The object name is "ctl" followed by the field, as in ctlNOMBTER; both parameterised tests
    // check it.
    return ui::bind<Control>(f.source.get(), QString::fromUtf8(field), QStringLiteral("ctl") + field, parent);
}

const ControlCase kCases[] = {
    {"DBEdit", "NOMBTER", [](Fixture& f, QWidget* p) { return bound<DBEdit>(f, "NOMBTER", p); }, QString("ALFA"),
     QString("GAMMA"), QString("GAMMA")},
    {"DBMemo", "NOTAS", [](Fixture& f, QWidget* p) { return bound<DBMemo>(f, "NOTAS", p); }, QString("uno"),
     QString("línea 1\nlínea 2"), QString("línea 1\nlínea 2")},
    {"DBCheckBox", "ACTIVO", [](Fixture& f, QWidget* p) { return bound<DBCheckBox>(f, "ACTIVO", p); }, false, true,
     true},
    {"DBComboBox", "TIPO",
     [](Fixture& f, QWidget* p) {
         // Its items come after it is bound, as a window fills them on open.
         auto* c = bound<DBComboBox>(f, "TIPO", p);
         c->setItems({"CLIENTE", "PROVEEDOR", "EMPLEADO"});
         return c;
     },
     QString("CLIENTE"), QString("EMPLEADO"), QString("EMPLEADO")},
    {"DBLookupComboBox", "CIUDAD",
     [](Fixture& f, QWidget* p) {
         auto* c = bound<DBLookupComboBox>(f, "CIUDAD", p);
         // The list shows NOMBCIU, but the control's value is the key: the first row gives "001",
         // not "BOGOTA".
         c->setListSource(f.citySource.get());
         c->setKeyField("CDGOCIU");
         c->setListField("NOMBCIU");
         return c;
     },
     QString("001"), QString("002"), QString("002")},
    {"DBDateEdit", "FECHA", [](Fixture& f, QWidget* p) { return bound<DBDateEdit>(f, "FECHA", p); }, QDate(2024, 3, 1),
     QDate(2025, 12, 31), QDate(2025, 12, 31)},
    {"DBDateEditEmptied", "FECHA", [](Fixture& f, QWidget* p) { return bound<DBDateEdit>(f, "FECHA", p); },
     QDate(2024, 3, 1), QVariant(), QVariant()},
    {"DBNumEdit", "CUPO", [](Fixture& f, QWidget* p) { return bound<DBNumEdit>(f, "CUPO", p); }, 10.5, 1234.25,
     1234.25},
    {"DBRadioGroup", "ENVIO",
     [](Fixture& f, QWidget* p) {
         auto* g = bound<DBRadioGroup>(f, "ENVIO", p);
         // The value is the option's position as text, counted from zero: "1" is Fuera, and
         // entering "2" chooses Otro.
         g->setItems({"Local", "Fuera", "Otro"});
         return g;
     },
     QString("1"), QString("2"), QString("2")},
};

// Holds no state of its own: each test body builds a new Fixture, so a post in one case cannot
// change the rows another case starts from.
class UiControlTable : public ::testing::TestWithParam<ControlCase>
{
};

TEST_P(UiControlTable, ShowsTheFieldAndWritesItBackOnPost)
{
    const ControlCase& c = GetParam();
    Fixture f;
    QWidget window;
    DataAwareControl* control = c.make(f, &window);
    // DataAwareControl is not itself a QWidget, hence the dynamic_cast across to the widget side.
    // A control added to kCases must be both.
    EXPECT_EQ(dynamic_cast<QWidget*>(control)->objectName(), QStringLiteral("ctl") + c.field);

    EXPECT_EQ(control->value(), c.shownOnFirstRow);
    f.table->next();
    // Compared with the field itself rather than a listed value, and through sameValue, since
    // FECHA is null on this row.
    EXPECT_TRUE(sameValue(control->value(), f.table->fieldByName(c.field)->value())) << "follows the dataset";
    // Back to the row whose values all differ from those entered; setting an equal value would not
    // prove that a change is reported.
    f.table->first();

    f.table->edit();
    // The spy starts after the move and the edit, so their updates are not counted and setValue
    // alone must give exactly one signal.
    QSignalSpy changed(control->link(), &DataLink::valueChanged);
    control->setValue(c.entered);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(control->modified());
    f.table->post();

    EXPECT_FALSE(control->modified());
    // The record is read again before the comparison, so the check is on what the post stored and
    // not on what the control still held.
    f.table->refresh();
    EXPECT_TRUE(sameValue(f.table->fieldByName(c.field)->value(), c.stored));
    EXPECT_TRUE(sameValue(control->value(), c.stored));
}

TEST_P(UiControlTable, IsReadOnlyWhileBrowsingWithoutAutoEditAndEditableWhileEditing)
{
    const ControlCase& c = GetParam();
    Fixture f;
    // With auto-edit off, only an explicit edit() makes the control editable, and cancel() takes
    // that away again.
    f.source->setAutoEdit(false);
    QWidget window;
    DataAwareControl* control = c.make(f, &window);
    EXPECT_EQ(dynamic_cast<QWidget*>(control)->objectName(), QStringLiteral("ctl") + c.field);
    EXPECT_FALSE(control->isEditable());
    f.table->edit();
    EXPECT_TRUE(control->isEditable());
    f.table->cancel();
    EXPECT_FALSE(control->isEditable());
    // Set while the dataset browses, then tested while it edits: the dataset's state alone is not
    // enough, the field must allow writing too.
    f.table->fieldByName(c.field)->setReadOnly(true);
    f.table->edit();
    EXPECT_FALSE(control->isEditable()) << "a read-only field is never typed into";
}

INSTANTIATE_TEST_SUITE_P(Controls, UiControlTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UiDBRadioGroup, AClickOrAnArrowKeyWritesTheOptionsPositionAndAStrangeValueShowsNone)
{
    Fixture f;
    QWidget window;
    auto* group = bound<DBRadioGroup>(f, "ENVIO", &window);
    group->setItems({"Local", "Fuera", "Otro"});
    window.show();
    QApplication::setActiveWindow(&window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    // The first row stores "1", so the second button, Fuera, starts checked.
    EXPECT_TRUE(group->button(1)->isChecked());
    group->button(2)->click();
    EXPECT_EQ(f.table->state(), data::DatasetState::Edit) << "auto-edit starts with the click";
    // The click writes the field at once, without waiting for a post.
    EXPECT_EQ(f.table->fieldByName("ENVIO")->asString(), QString("2"));
    group->button(2)->setFocus();
    // Up moves the choice from position 2 to 1, and the field follows as it does for a click.
    QTest::keyClick(group->button(2), Qt::Key_Up);
    EXPECT_EQ(f.table->fieldByName("ENVIO")->asString(), QString("1"));
    f.table->post();
    // "7" names no option: none is chosen, and nothing is written back.
    f.table->next();
    f.table->edit();
    // The value is put in the field by code, not chosen in the group, so the group must cope with
    // a position it does not have.
    f.table->fieldByName("ENVIO")->setAsString("7");
    EXPECT_EQ(group->itemIndex(), -1);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(group->button(i)->isChecked()) << i;
    EXPECT_TRUE(group->value().isNull());
    // Drops the "7". The first row must then still show the "1" posted above, which proves that
    // showing no option did not disturb it.
    f.table->cancel();
    f.table->first();
    EXPECT_EQ(group->itemIndex(), 1);
}

TEST(UiDBEdit, TypingStartsTheEditAndUpperCasesAndKeepsWithinTheFieldWidth)
{
    Fixture f;
    QWidget window;
    auto* edit = bound<DBEdit>(f, "NOMBTER", &window);
    edit->setUpperCase(true);
    // The limit comes from the field, declared Character 10 in the layout.
    EXPECT_EQ(edit->maxLength(), 10);
    window.show();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "omega");
    EXPECT_EQ(f.table->state(), data::DatasetState::Edit) << "auto-edit starts with the first key";
    EXPECT_EQ(edit->text(), QString("OMEGA"));
    QTest::keyClick(edit, Qt::Key_Return); // editingFinished writes the field
    EXPECT_EQ(f.table->fieldByName("NOMBTER")->asString(), QString("OMEGA"));
}

TEST(UiDBEdit, RefusedValueStopsThePost)
{
    Fixture f;
    QWidget window;
    auto* edit = bound<DBEdit>(f, "NOMBTER", &window);
    // Runs when a value is written to the field. Setting the control's value below does not call
    // it yet; the post does, as it collects the pending value, and the exception then leaves the
    // dataset in Edit.
    f.table->fieldByName("NOMBTER")->onValidate = [](data::Field& field) {
        if (field.asString() == QString("MALO"))
            throw data::DataError("Nombre no permitido");
    };
    f.table->edit();
    edit->setValue(QString("MALO"));
    EXPECT_THROW(f.table->post(), data::DataError);
    EXPECT_EQ(f.table->state(), data::DatasetState::Edit);
    // The cancel gives up the refused value and the refresh reads the record again, so ALFA shows
    // that nothing reached the store.
    f.table->cancel();
    f.table->refresh();
    EXPECT_EQ(f.table->fieldByName("NOMBTER")->asString(), QString("ALFA"));
}

TEST(UiDBEdit, NoRecordShowsEmptyAndIsNotEditable)
{
    // A store with the layout and no rows, which is why this test does not use Fixture.
    TempStore store(QString::fromUtf8(kLayout));
    auto table = store.openTable("TERCEROS", "NIT");
    data::DataSource source(table.get());
    DBEdit edit;
    edit.setDataSource(&source);
    edit.setDataField("NOMBTER");
    EXPECT_TRUE(edit.isEmpty());
    // The control stays bound while its table closes, and must then report itself as not editable.
    table->close();
    EXPECT_FALSE(edit.isEditable());
}

TEST(UiDBEdit, ATextWiderThanTheEditShowsFromItsStart)
{
    Fixture f;
    QWidget window;
    auto* name = bound<DBEdit>(f, "NOMBTER", &window);
    auto* other = new QLineEdit(&window);
    name->setGeometry(0, 0, 30, 24); // narrower than "BETA ANDES"
    other->setGeometry(0, 30, 100, 24);
    f.table->edit();
    f.table->fieldByName("NOMBTER")->setAsString("BETA ANDES");
    EXPECT_EQ(name->text(), QString("BETA ANDES"));
    EXPECT_EQ(name->cursorPosition(), 0) << "shown from its first letter";

    window.show();
    QApplication::setActiveWindow(&window);
    name->setFocus(Qt::TabFocusReason);
    // End takes the cursor, and with it the visible part, to the far end, so the return to
    // position 0 below is a real change.
    QTest::keyClick(name, Qt::Key_End);
    // "BETA ANDES" already fills the ten characters of the field, so the S is refused and the
    // stored text stays the same.
    QTest::keyClicks(name, "S");
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(f.table->fieldByName("NOMBTER")->asString(), QString("BETA ANDES"));
    EXPECT_EQ(name->cursorPosition(), 0) << "left for another control, shown from its start again";
}

TEST(UiDBDateEdit, EmptyStateIsTheNullDateAndDeleteEmptiesIt)
{
    Fixture f;
    QWidget window;
    auto* date = bound<DBDateEdit>(f, "FECHA", &window);
    // The second row was inserted without a date.
    f.table->next();
    EXPECT_TRUE(date->isNull());
    EXPECT_TRUE(date->isEmpty());
    f.table->first();
    window.show();
    date->setFocus();
    f.table->edit();
    date->selectAll();
    // With the whole text selected, Delete must leave the null date, not a half-erased one, and
    // the post must store it as null.
    QTest::keyClick(date, Qt::Key_Delete);
    EXPECT_TRUE(date->isNull());
    f.table->post();
    EXPECT_TRUE(f.table->fieldByName("FECHA")->isNull());
}

TEST(UiDBNumEdit, AcceptsOnlyANumberWithTheFieldsDecimals)
{
    // Set before the control is made, so that its first text already has the decimal comma: 10.5
    // shows as 10,50.
    test::LocaleFixture locale(QLocale(QLocale::Spanish, QLocale::Colombia));
    Fixture f;
    QWidget window;
    auto* num = bound<DBNumEdit>(f, "CUPO", &window);
    EXPECT_EQ(num->text(), QString("10,50"));
    window.show();
    num->setFocus();
    num->selectAll();
    // Traced key by key: 1 and 2 are taken, the a is dropped, the comma opens the decimals, 3 and
    // 4 fill the two that Numeric 12 2 allows, and the 5 is refused, leaving 12,34.
    QTest::keyClicks(num, "12a,345");
    EXPECT_EQ(num->text(), QString("12,34"));
    EXPECT_DOUBLE_EQ(num->value().toDouble(), 12.34);

    // A dot typed where the session writes a comma is the decimal point:
    // "2.5" is two and a half, never 25.
    num->selectAll();
    QTest::keyClicks(num, "2.5");
    EXPECT_EQ(num->text(), QString("2,5"));
    EXPECT_DOUBLE_EQ(num->value().toDouble(), 2.5);
}

// A name typed into a list at a person's pace, a pause between the letters,
// picks the item it names and stores its key; a letter that continues no
// item starts again from itself.
TEST(UiDBLookupComboBox, ANameTypedSlowlyPicksTheItemItNames)
{
    Fixture f;
    f.store.insertRows("CIUDADES", {"CDGOCIU", "NOMBCIU"}, {{"003", "CARTAGENA"}, {"004", "BARRANQUILLA"}});
    // The fixture opened the cities before these rows were added; reopening makes the list include
    // them.
    f.cities->close();
    f.cities->open();
    QWidget window;
    auto* combo = bound<DBLookupComboBox>(f, "CIUDAD", &window);
    combo->setListSource(f.citySource.get());
    combo->setKeyField("CDGOCIU");
    combo->setListField("NOMBCIU");
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    combo->setFocus();
    QApplication::processEvents();
    // Longer than the interval after which Qt's own keyboard search forgets the earlier letters.
    // With that search alone, each letter here would start a new one.
    const int pause = QApplication::keyboardInputInterval() + 100;
    // C and CA fit both CALI and CARTAGENA; only CAR decides. The letters are typed in lower case
    // while the names are in capitals.
    for (const char* letter : {"c", "a", "r"}) {
        QTest::keyClicks(combo, QString::fromLatin1(letter));
        QTest::qWait(pause);
    }
    EXPECT_EQ(combo->currentText(), QStringLiteral("CARTAGENA"));
    // The key of the item found is in the field already, before any post.
    EXPECT_EQ(f.table->fieldByName("CIUDAD")->asString(), QStringLiteral("003"));
    // Backspace removes the R and keeps CA, so the L that follows makes CAL, which only CALI
    // continues.
    QTest::keyClick(combo, Qt::Key_Backspace);
    QTest::keyClicks(combo, QStringLiteral("l"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("CALI")) << "CA, then L";
    QTest::keyClicks(combo, QStringLiteral("b"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("BOGOTA")) << "no CALB: B starts again";
    f.table->post();
    EXPECT_EQ(f.table->fieldByName("CIUDAD")->asString(), QStringLiteral("001"));
}

TEST(UiDBEdit, NameOfALookupFollowsItsCodeAsTheCodeIsTyped)
{
    // A name shown beside its code (a city's, an account's) is a lookup
    // field: it changes when the code does, not when it is itself written.
    Fixture f;
    // The lookup field is added while the table is closed, and the reopened table then includes
    // it.
    f.table->close();
    // NOMCIU takes the record's CIUDAD, finds it in CDGOCIU among the cities and gives that row's
    // NOMBCIU: "001" gives BOGOTA.
    f.table->addLookupField("NOMCIU", data::FieldType::Character, 20, "CIUDAD", f.cities.get(), "CDGOCIU", "NOMBCIU");
    f.table->open();
    QWidget window;
    auto* code = bound<DBEdit>(f, "CIUDAD", &window);
    auto* name = bound<DBEdit>(f, "NOMCIU", &window);
    EXPECT_EQ(name->text(), QString("BOGOTA"));
    window.show();
    code->setFocus();
    code->selectAll();
    QTest::keyClicks(code, "002");
    // Return writes the code to the field, and only then does the name change. The name's own
    // control is never touched.
    QTest::keyClick(code, Qt::Key_Return);
    EXPECT_EQ(f.table->fieldByName("CIUDAD")->asString(), QString("002"));
    EXPECT_EQ(name->text(), QString("CALI"));
}

// A field whose check refuses what was typed never stands between the user
// and giving the edit up: Escape drops the typing, a "Cancelar" button
// cancels the record, and another window over the form (a message, a list)
// asks the field nothing; moving on to another control still asks it, once.
TEST(UiControls, AFieldsCheckNeverStandsInTheWayOfGivingTheEditUp)
{
    Fixture f;
    // The typed values depend on these settings: the refused date is entered as 01/01/2020, in
    // day, month, year order with slashes.
    test::LocaleFixture locale(
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')});
    const auto refuse = [](const QString& bad) {
        // The text is captured by value, because the handler stays on the field long after refuse
        // has returned.
        return [bad](data::Field& field) {
            if (field.asString().trimmed() == bad) {
                // Each refusal shows one message before it throws, so the number of messages
                // recorded tells how many times the field was asked.
                Dialogs::error(QStringLiteral("Valor no existe"));
                throw data::OperationAborted();
            }
        };
    };
    f.table->fieldByName(QStringLiteral("NOMBTER"))->onValidate = refuse(QStringLiteral("MALO"));
    f.table->fieldByName(QStringLiteral("NOTAS"))->onValidate = refuse(QStringLiteral("MALO"));
    f.table->fieldByName(QStringLiteral("CUPO"))->onValidate = refuse(QStringLiteral("99"));
    // Compares dates instead of text, so the check does not depend on how a date is written.
    f.table->fieldByName(QStringLiteral("FECHA"))->onValidate = [](data::Field& field) {
        if (field.asDateTime().date() == QDate(2020, 1, 1)) {
            Dialogs::error(QStringLiteral("Valor no existe"));
            throw data::OperationAborted();
        }
    };

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* name = new DBEdit(&window);
    auto* notes = new DBMemo(&window);
    auto* limit = new DBNumEdit(&window);
    auto* date = new DBDateEdit(&window);
    auto* next = new QLineEdit(&window);
    auto* cancel = new QPushButton(QStringLiteral("&Cancelar"), &window);
    QObject::connect(cancel, &QPushButton::clicked, [&f] { f.table->cancel(); });
    // Keeps the same object under both its types, so the loop can send keys to the widget and
    // query the control without casting.
    struct Control
    {
        QWidget* widget;
        DataAwareControl* control;
        const char* field;
        const char* bad;
    };
    const Control controls[] = {
        {name, name, "NOMBTER", "MALO"},
        {notes, notes, "NOTAS", "MALO"},
        {limit, limit, "CUPO", "99"},
        {date, date, "FECHA", "01/01/2020"},
    };
    for (const Control& c : controls) {
        c.control->setDataSource(f.source.get());
        c.control->setDataField(QString::fromLatin1(c.field));
        layout->addWidget(c.widget);
    }
    layout->addWidget(next);
    layout->addWidget(cancel);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // A second top-level window without a parent. Activating it takes the focus from the form
    // without moving to another of the form's controls.
    QWidget elsewhere;

    enum class Way
    {
        Escape,
        CancelButton,
        AnotherWindow,
        NextControl,
    };
    // Four controls by four ways make sixteen passes over one shared fixture, so each pass must
    // leave the dataset browsing and the control without pending text.
    for (const Control& c : controls) {
        for (const Way way : {Way::Escape, Way::CancelButton, Way::AnotherWindow, Way::NextControl}) {
            const std::string where = std::string(c.field) + " way " + std::to_string(int(way));
            f.table->first();
            // Taken before typing, to compare with after the edit is given up.
            const QString stored = f.table->fieldByName(QString::fromLatin1(c.field))->asString();
            c.widget->setFocus();
            ASSERT_EQ(QApplication::focusWidget(), c.widget) << where;
            // The old text must be replaced, not added to: "ALFAMALO" would not match the refused
            // "MALO". A control that is not a QLineEdit is selected with Ctrl+A instead.
            if (auto* edit = qobject_cast<QLineEdit*>(c.widget))
                edit->selectAll();
            else
                QTest::keyClick(c.widget, Qt::Key_A, Qt::ControlModifier);
            // New in each pass, so the recorded messages start empty, and in place before the
            // first key.
            test::ScriptedDialogs dialogs;
            QTest::keyClicks(c.widget, QString::fromLatin1(c.bad));
            ASSERT_TRUE(f.table->isEditing()) << where;
            switch (way) {
            case Way::Escape:
                QTest::keyClick(c.widget, Qt::Key_Escape);
                EXPECT_FALSE(c.control->modified()) << where;
                // The typing gone, the keyboard moves on asking nothing.
                next->setFocus(Qt::TabFocusReason);
                break;
            case Way::CancelButton:
                // A click can take the focus from the field before the button's signal cancels the
                // record. That loss of focus must not run the check.
                QTest::mouseClick(cancel, Qt::LeftButton);
                EXPECT_FALSE(f.table->isEditing()) << where;
                break;
            case Way::AnotherWindow:
                elsewhere.show();
                QApplication::setActiveWindow(&elsewhere);
                // Waits for each activation to really happen, there and back, so the control goes
                // through both a loss and a return of focus.
                EXPECT_TRUE(QTest::qWaitForWindowActive(&elsewhere)) << where;
                elsewhere.hide();
                QApplication::setActiveWindow(&window);
                EXPECT_TRUE(QTest::qWaitForWindowActive(&window)) << where;
                EXPECT_TRUE(c.control->modified()) << where << ": the typing is kept";
                break;
            case Way::NextControl:
                next->setFocus(Qt::TabFocusReason);
                break;
            }
            // Exactly one message when moving on, none for the other three ways. A second one
            // would mean the field was asked twice.
            const QStringList expected =
                way == Way::NextControl ? QStringList{QStringLiteral("Valor no existe")} : QStringList{};
            EXPECT_EQ(dialogs.texts(), expected) << where;
            // Only Escape and the button give the typing up. After the other two ways the text is
            // still pending or has just been refused, so the stored value is not compared.
            if (way != Way::AnotherWindow && way != Way::NextControl)
                EXPECT_EQ(f.table->fieldByName(QString::fromLatin1(c.field))->asString(), stored) << where;
            // Reverting before the cancel drops text a refused or interrupted pass left behind, so
            // it cannot be asked about later. The button's pass has already cancelled, hence the
            // test for editing.
            c.control->revert();
            if (f.table->isEditing())
                f.table->cancel();
        }
    }
}

} // namespace

}  // namespace ui_controls_test
