// The item departments as their users meet them: a department typed by keys
// with its items picked by F4, an item another department lists refused,
// lines edited in place, a department deleted with its lines, and the
// listing of every department with its items on paper and on the text twin.
#include "inventory/items/TfmDepto.h"

#include "frame/forms/TfmSrchDlg.h"
#include "inventory/InventoryFixture.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBGrid.h"
#include "support/TextTwinPrint.h"

#include <QToolButton>
#include <algorithm>

namespace departments_test {

using namespace zav;
using zav::test::KeyTyping;

// The constructor fills the tables before a window is opened, and each test then works on
// department 01 beside the seeded 02. Results are read back from the store with items(), not from
// the grid, so they show what was really saved.
class DepartmentsTest : public test::InventoryFixture
{
protected:
    DepartmentsTest()
    {
        // 10 is a group at level 1 and the other three are items at level 2 that name it in
        // DEPDMIN.
        insert("TBLINVCB", {"CDGOINV", "NIVEMIN", "TIPOMIN", "DEPDMIN", "DESCMIN"},
               {{"10", 1, "G", "", "FERRETERIA"},
                {"A1", 2, "D", "10", "ALICATE"},
                {"B2", 2, "D", "10", "BROCA"},
                {"C3", 2, "D", "10", "CINCEL"}});
        insert("TBLDPTCB", {"CDGODPT", "DESCDPT"}, {{"02", "HERRAMIENTAS"}});
        // Department 02 owns B2, which makes B2 the item that 01 must be refused in the tests
        // below.
        insert("TBLDPTIT", {"CDGODPT", "CDGOINV"}, {{"02", "B2"}});
    }
    TfmDepto* open()
    {
        return test::OpenFromMenu<TfmDepto>("TfmDepto", [this] { return told(); });
    }
    // Call this before the key that opens the lookup: the dialog is modal, so the answer has to be
    // waiting when it takes the focus. The code is captured by value because the typing happens
    // after this function has returned.
    static void answerLookup(const QString& code)
    {
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [code] {
            KeyTyping::type(code);
            KeyTyping::press(Qt::Key_Return);
        });
    }
    // Enter until the line is saved or refused (a message was told).
    void enterUntilSaved(TfmDepto* form)
    {
        // This local count hides the fixture's told() inside the function. It is taken before the
        // first Enter, so earlier messages do not stop the loop.
        const int told = int(dialogs.requests().size());
        // Stopping at the first new message keeps a refused line from being sent again, which
        // would tell the refusal twice. The limit of four ends the loop when Enter neither saves
        // nor refuses.
        for (int i = 0; i < 4 && form->tblDetalle->isEditing() && int(dialogs.requests().size()) == told; ++i)
            KeyTyping::press(Qt::Key_Return);
    }
    // Sorting by item code makes the result independent of the order of insertion, as in "A1,C3";
    // a department without lines gives an empty string.
    std::string items(const char* department)
    {
        QSqlQuery q = dm.AdsLocal()->store()->execute(
            QStringLiteral("SELECT CDGOINV FROM TBLDPTIT WHERE CDGODPT = ? ORDER BY CDGOINV"),
            {QString::fromLatin1(department)});
        QStringList codes;
        while (q.next())
            codes << q.value(0).toString();
        return codes.join(u',').toStdString();
    }
};

TEST_F(DepartmentsTest, DepartmentTypedByKeysListsItsItemsOnceAcrossDepartments)
{
    TfmDepto* form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Agrupación por Departamentos"));
    KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
    ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert) << told();
    EXPECT_EQ(KeyTyping::focusName(), "edtCodigo");
    KeyTyping::type(QStringLiteral("01"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("ferreteria"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "dbgDetalle");

    // Down starts the first line; the header is saved first.
    KeyTyping::press(Qt::Key_Down);
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    // The header is already stored while its first line is still being inserted, and the
    // description typed in lower case arrives in capitals.
    EXPECT_EQ(row(QStringLiteral("SELECT CDGODPT, DESCDPT FROM TBLDPTCB WHERE CDGODPT = '01'")), "01|FERRETERIA");
    EXPECT_TRUE(form->sbtArticulo->isEnabled());
    // F4 picks from every item, the group included.
    answerLookup(QStringLiteral("A1"));
    KeyTyping::press(Qt::Key_F4);
    EXPECT_EQ(form->tblDetalle->fieldByName(QStringLiteral("CDGOINV"))->asString(), "A1") << told();
    // The description follows the picked code at once, before the line is saved.
    EXPECT_EQ(form->tblDetalle->fieldByName(QStringLiteral("DescArticulo"))->asString(), "ALICATE");
    enterUntilSaved(form);
    EXPECT_FALSE(form->tblDetalle->isEditing()) << told();
    EXPECT_EQ(items("01"), "A1");

    // An item the other department lists is refused; the line stays for
    // correction.
    KeyTyping::press(Qt::Key_Down);
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    KeyTyping::type(QStringLiteral("b2"));
    enterUntilSaved(form);
    // Comparing the whole list also proves that the refusal was told exactly once.
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Registro ya existe")});
    EXPECT_EQ(form->tblDetalle->state(), data::DatasetState::Insert);
    dialogs.clear();
    // The refused code is not erased first: typing replaces it, so the line ends as C3.
    KeyTyping::type(QStringLiteral("c3"));
    enterUntilSaved(form);
    EXPECT_FALSE(form->tblDetalle->isEditing()) << told();
    EXPECT_EQ(items("01"), "A1,C3");
    EXPECT_EQ(items("02"), "B2");
    // The item button was enabled while a line was being inserted and goes off again once the line
    // is saved.
    EXPECT_FALSE(form->sbtArticulo->isEnabled());
}

TEST_F(DepartmentsTest, LinesAreEditedInPlaceAndGoWithTheirDepartment)
{
    insert("TBLDPTCB", {"CDGODPT", "DESCDPT"}, {{"01", "FERRETERIA"}});
    insert("TBLDPTIT", {"CDGODPT", "CDGOINV"}, {{"01", "A1"}});
    TfmDepto* form = open();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("CDGODPT"), QStringLiteral("01")));
    ASSERT_FALSE(form->tblDetalle->isEmpty());

    // A1 is the line's own code, so saving it unchanged must not count as a duplicate. B2 belongs
    // to 02 and is refused, and C3 is free.
    const struct
    {
        const char* item;
        bool refused;
    } cases[] = {{"A1", false}, {"B2", true}, {"C3", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        dialogs.clear();
        form->tblDetalle->edit();
        ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Edit) << told();
        form->tblDetalle->fieldByName(QStringLiteral("CDGOINV"))->setAsString(QString::fromLatin1(c.item));
        // A post that is turned down can surface as OperationAborted, which is swallowed so that
        // the checks below can judge the outcome. Other exceptions still fail the test.
        try {
            form->tblDetalle->post();
        } catch (const data::OperationAborted&) {
        }
        EXPECT_EQ(dialogs.shown(QStringLiteral("Registro ya existe")), c.refused) << told();
        // Cancelling a refused edit brings A1 back and leaves the edit state, so the next case
        // starts from a stored line.
        if (form->tblDetalle->isEditing())
            form->tblDetalle->cancel();
    }
    EXPECT_EQ(items("01"), "C3");

    // The department goes with its lines.
    dialogs.clear();
    // The answer is queued before the deletion is triggered, since the confirmation is asked
    // during that call.
    dialogs.reply(Yes);
    form->mniBorrar->trigger();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLDPTCB WHERE CDGODPT = '01'")), 0) << told();
    EXPECT_EQ(items("01"), "");
    EXPECT_EQ(items("02"), "B2");
}

TEST_F(DepartmentsTest, ListingPrintsEveryDepartmentWithItsItems)
{
    insert("TBLDPTCB", {"CDGODPT", "DESCDPT"}, {{"01", "FERRETERIA"}, {"03", "SIN ARTICULOS"}});
    // C3 goes in before A1, so finding ALICATE ahead of CINCEL on the page shows that the listing
    // sorts the items.
    insert("TBLDPTIT", {"CDGODPT", "CDGOINV"}, {{"01", "C3"}, {"01", "A1"}});
    TfmDepto* form = open();
    ASSERT_NE(form, nullptr);
    form->tbtImprimir->click();
    TfrmPreview* preview = previewTitled(QString::fromUtf8("Agrupación por Departamentos"));
    ASSERT_NE(preview, nullptr) << told();
    const QStringList texts = pageTexts(preview->pages());
    for (const char* expected : {"Agrupación por Departamentos", "Código", "Descripción", "FERRETERIA", "HERRAMIENTAS",
                                 "SIN ARTICULOS", "ALICATE", "CINCEL", "BROCA", "EMPRESA DE PRUEBA"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected << "\n" << texts.join(u'|').toStdString();
    // Departments in code order, each item under its own.
    const QList<qsizetype> at{
        texts.indexOf(QStringLiteral("FERRETERIA")), texts.indexOf(QStringLiteral("ALICATE")),
        texts.indexOf(QStringLiteral("CINCEL")),     texts.indexOf(QStringLiteral("HERRAMIENTAS")),
        texts.indexOf(QStringLiteral("BROCA")),      texts.indexOf(QStringLiteral("SIN ARTICULOS"))};
    // Positions are those of the first occurrence. A missing text would give -1 and could pass as
    // sorted, but the loop above already reports it.
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << texts.join(u'|').toStdString();

    // A second print only brings the open preview forward.
    const int previews = int(TfrmPreview::openPreviews().size());
    form->tbtImprimir->click();
    EXPECT_EQ(int(TfrmPreview::openPreviews().size()), previews);

    const std::optional<QByteArray> printed = test::printTextTwin(preview);
    ASSERT_TRUE(printed) << told();
    const QString twin = QString::fromLatin1(*printed);
    for (const char* expected : {"FERRETERIA", "HERRAMIENTAS", "SIN ARTICULOS", "ALICATE", "CINCEL", "BROCA"})
        EXPECT_TRUE(twin.contains(QString::fromLatin1(expected))) << expected << "\n" << twin.toStdString();
    // CINCEL is the last item of 01 and HERRAMIENTAS heads 02, so this order shows that the items
    // of 01 come before the next department on the twin as well.
    EXPECT_LT(twin.indexOf(QStringLiteral("CINCEL")), twin.indexOf(QStringLiteral("HERRAMIENTAS")));
}

} // namespace departments_test
