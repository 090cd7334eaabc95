// The item attribute lists and the item-code structure as their users meet
// them: each list typed by keys, codes cut to their width and accepted
// twice; a unit with its kind, base unit and equivalence; the structure's
// single row, its segments stored by position and a repeated position
// refused.
#include "inventory/items/AttributeListForm.h"
#include "inventory/items/TfmInvconse.h"
#include "inventory/items/TfmUnidades.h"

#include "inventory/InventoryFixture.h"
#include "platform/data/Table.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBNavigator.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

namespace attribute_lists_test {

using namespace zav;
using zav::test::KeyTyping;

// Forms are opened the way the menu opens them, and rows are then started and saved from the
// keyboard. The text of told() goes into the failure messages, so a failed check also reports what
// the dialogs said.
class AttributeListsTest : public test::InventoryFixture
{
protected:
    template <class T> T* open(const char* className)
    {
        return test::OpenFromMenu<T>(className, [this] { return told(); });
    }
    // The step gets the key press, the state it must lead to and the menu action for the same
    // command. Only Insert counts as started: a table left in Edit does not satisfy the condition.
    static void startNew(TfmMaestroSimple* form)
    {
        KeyTyping::step([] { KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier); },
                        [form] { return form->tblMaestro->state() == data::DatasetState::Insert; },
                        [form] { form->mniAdicionar->trigger(); }, "Ctrl+Insert starts a new row");
    }
    // For saves that must succeed: a refused save leaves the table editing and fails the check
    // here. Tests that expect a refusal press Ctrl+G themselves.
    static void save(TfmMaestroSimple* form)
    {
        KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
        EXPECT_FALSE(form->tblMaestro->isEditing());
    }
};

// Each list takes what is typed, its code cut to the width the item record
// holds, and a code already there once more.
TEST_F(AttributeListsTest, EachListStoresWhatIsTypedAndAcceptsACodeTwice)
{
    // typed is what the keys send, stored what the table must hold. "acme" becomes "ACM", put in
    // capitals and cut to three characters, while "ref-100/a" keeps all nine, dash and slash
    // included.
    const struct
    {
        const char* className;
        const char* caption;
        const char* table;
        const char* codeField;
        const char* typed;
        const char* stored;
    } lists[] = {
        {"TFmMarcas", "Marcas", "TBLMARCA", "MARCA", "acme", "ACM"},
        {"TfmEmpaque", "Empaques", "TBLEMPQ", "EMPAQ", "caja", "CAJ"},
        {"TFmColor", "Colores", "TBLCOLOR", "COLOR", "rojo", "ROJ"},
        {"TFmReferencia", "Referencias", "TBLREFER", "REFEMIN", "ref-100/a", "REF-100/A"},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.className);
        auto* form = open<AttributeListForm>(l.className);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QString::fromLatin1(l.caption));
        // Both passes type the same code and differ only in the description, so the second save is
        // the duplicate one.
        for (const char* description : {"PRIMERA", "SEGUNDA"}) {
            startNew(form);
            EXPECT_EQ(KeyTyping::focusName(), "edtCodigo");
            KeyTyping::type(QString::fromLatin1(l.typed));
            KeyTyping::press(Qt::Key_Return);
            EXPECT_EQ(KeyTyping::focusName(), "edtDescripcion");
            KeyTyping::type(QString::fromLatin1(description));
            save(form);
        }
        EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
        const QString table = QString::fromLatin1(l.table);
        // Table and column names cannot be bound as SQL parameters, so they are joined into the
        // text; only the code is bound.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") +
                            QString::fromLatin1(l.codeField) + QStringLiteral(" = ?"),
                        {QString::fromLatin1(l.stored)}),
                  2);
        // Nothing is required either.
        startNew(form);
        // The blank row makes three with the two saved above, which also relies on the table
        // having been empty at the start.
        save(form);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + table), 3);
        form->close();
        QApplication::processEvents();
    }
}

TEST_F(AttributeListsTest, UnitIsTypedWithItsKindBaseUnitAndEquivalence)
{
    // The units must be in the table before the form opens, because the base combo is expected to
    // offer both of them straight away.
    insert("TBLUNID", {"UNIDAD", "DESCRIP", "TIPO"}, {{"GR", "GRAMO", "P"}, {"LT", "LITRO", "V"}});
    auto* form = open<TfmUnidades>("TfmUnidades");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->cbxBase->count(), 2) << "the units of the list";
    startNew(form);
    EXPECT_EQ(KeyTyping::focusName(), "edtCodigo");
    KeyTyping::type(QStringLiteral("kg"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("KILOGRAMO"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "rbTipoP");
    // Enter only moves the focus along; Space is what checks the focused kind, stored as P below.
    KeyTyping::press(Qt::Key_Space);
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "cbxBase");
    // The combo shows descriptions, so "G" finds GRAMO, but the row saved below holds its code,
    // GR.
    KeyTyping::type(QStringLiteral("G"));
    EXPECT_EQ(form->cbxBase->currentText(), QStringLiteral("GRAMO"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "edtEquivalencia");
    KeyTyping::type(QStringLiteral("1000"));
    save(form);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT DESCRIP, TIPO, BASE, EQUIVAL FROM TBLUNID WHERE UNIDAD = 'KG'")),
              "KILOGRAMO|P|GR|1000");
    // The new unit is a base for the next ones.
    EXPECT_EQ(form->cbxBase->count(), 3);
    // Browsing shows the row's kind.
    ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("UNIDAD"), QStringLiteral("LT")));
    // LT was inserted with kind V, which the form shows at index 3; the row saved before it had
    // kind P.
    EXPECT_TRUE(form->rbTipos.at(3)->isChecked());
    EXPECT_FALSE(form->rbTipos.at(0)->isChecked());
}

TEST_F(AttributeListsTest, StructureKeepsOneRowWithItsSegmentsByPosition)
{
    auto* form = open<TfmInvconse>("TfmInvconse");
    ASSERT_NE(form, nullptr);
    // The structure has a single row, so the navigator offers changing it but neither adding nor
    // deleting. The first row is still started with Ctrl+Insert.
    EXPECT_FALSE(form->DBNavigator1->button(ui::DBNavigator::Insert)->isVisible());
    EXPECT_FALSE(form->DBNavigator1->button(ui::DBNavigator::Delete)->isVisible());
    EXPECT_TRUE(form->DBNavigator1->button(ui::DBNavigator::Edit)->isVisible());
    startNew(form);
    EXPECT_EQ(KeyTyping::focusName(), "chkAutomatica");
    KeyTyping::press(Qt::Key_Space);
    KeyTyping::press(Qt::Key_Return);
    // Brand last, colour first: 4, 3, 2, 1.
    for (int ups : {3, 2, 1, 0}) {
        // Each edit starts at 1, so n presses of Up give n + 1: three make 4 for the brand, none
        // leaves 1 for the colour.
        KeyTyping::pressTimes(ups, Qt::Key_Up);
        KeyTyping::press(Qt::Key_Return);
    }
    EXPECT_EQ(form->speMarca->value(), 4);
    EXPECT_EQ(form->speColor->value(), 1);
    save(form);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    // The row is stored the other way round from the form: each POSICION column names the segment
    // whose edit holds that number. Colour at 1 puts COL in POSICION1, brand at 4 puts MAR in
    // POSICION4.
    EXPECT_EQ(row(QStringLiteral("SELECT PARAMETR, POSICION1, POSICION2, POSICION3, POSICION4 FROM TBLINVCOD")),
              "S|COL|MED|EMP|MAR");

    // A second row is refused without a word.
    KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_FALSE(form->tblMaestro->isEditing());
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLINVCOD")), 1);

    // Opened again the edits start at 1: saved as they are, refused.
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->close();
    // processEvents alone does not deliver deferred deletions here, so the closed form is
    // destroyed explicitly before another is opened. The old pointer is dead from this point until
    // it is assigned again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    form = open<TfmInvconse>("TfmInvconse");
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->chkAutomatica->isChecked());
    form->mniModificar->trigger();
    ASSERT_TRUE(form->tblMaestro->isEditing()) << told();
    // The order of the cases matters: a refused save leaves the row in edit for the next case,
    // while the accepted one ends the edit and so must come last. In {1, 2, 2, 4} packaging and
    // measure clash on 2.
    const struct
    {
        std::array<int, 4> positions;
        bool refused;
    } saves[] = {{{1, 1, 1, 1}, true}, {{1, 2, 2, 4}, true}, {{1, 2, 3, 4}, false}};
    for (const auto& s : saves) {
        dialogs.clear();
        form->speMarca->setValue(s.positions[0]);
        form->speEmpaque->setValue(s.positions[1]);
        form->speMedida->setValue(s.positions[2]);
        form->speColor->setValue(s.positions[3]);
        KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
        // A refusal has two signs that must agree: the message is shown and the table is still
        // editing.
        EXPECT_EQ(dialogs.shown(QString::fromUtf8("Existen una posición repetida")), s.refused) << told();
        EXPECT_EQ(form->tblMaestro->isEditing(), s.refused);
    }
    EXPECT_EQ(row(QStringLiteral("SELECT PARAMETR, POSICION1, POSICION2, POSICION3, POSICION4 FROM TBLINVCOD")),
              "S|MAR|EMP|MED|COL");
}

} // namespace attribute_lists_test
