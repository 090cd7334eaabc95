// The sales representatives, cities and credit lines as their users meet
// them: each typed by keys; the representative's code stopping at its two
// characters; a city's department chosen first and stored with the code
// typed after it, the same code under two departments; the global cities
// imported once, and a refused one leaving nothing behind; a credit line's
// type chosen from the installation's list, a negative term refused and 0
// taken; and the listings with their text twins.
#include "partners/PartnersWindows.h"
#include "partners/customers/TfmCiudad.h"
#include "partners/customers/TfmLineaCre.h"
#include "partners/customers/TfmRepVentas.h"

#include "partners/CustomerFixture.h"

#include "frame/forms/TfmSrchDlg.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/data/BulkInsert.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/report/PageList.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBNumEdit.h"
#include "support/KeyTyping.h"
#include "support/TextTwinPrint.h"

#include <QAction>
#include <QLabel>
#include <QToolButton>

namespace receivables_masters_test {

using namespace zav;
using zav::test::KeyTyping;

namespace {

// Fixture of the tests below. The store, the dialogs and helpers such as row, count and told come
// from CustomerFixture; this class adds opening a master, working it by keys and reading back what
// it prints.
class ReceivablesMastersTest : public test::CustomerFixture
{
protected:
    ReceivablesMastersTest()
    {
        RegisterPartnersWindows();
        // Department 25 is added to those the base fixture has, because the import test brings a
        // city under it and a city needs an existing department.
        insert("TBLDEPTO", {"DEPTO", "NOMBRE"}, {{"25", "CUNDINAMARCA"}});
    }

    // The master as its menu command opens it, with the keyboard inside.
    template <class T> T* open(const char* className)
    {
        // Tag 0 opens the master with the rights to add and modify, which the tests need.
        QAction command;
        command.setProperty(kActionTagProperty, 0);
        auto* form = qobject_cast<T*>(OpenMdiChild(&command, QString::fromLatin1(className)));
        // A function that returns a value cannot use ASSERT, so the failure is recorded here and
        // null is returned. The caller's own ASSERT_NE then ends the test.
        EXPECT_NE(form, nullptr) << told();
        if (!form)
            return nullptr;
        QApplication::processEvents();
        // Nothing is pressed here: the step checks that the focus is inside the form, and the last
        // lambda is the direct way to put it there.
        KeyTyping::step([] {}, [form] { return KeyTyping::focusedIn(form); }, [form] { KeyTyping::giveFocusTo(form); },
                        QStringLiteral("the master opened from the menu has the keyboard"));
        return form;
    }
    static void startNew(TfmMaestroSimple* form)
    {
        // The key press counts as done when the table is in the Insert state. The menu item is the
        // other way to the same state, so what follows can rely on a new row.
        KeyTyping::step([] { KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier); },
                        [form] { return form->tblMaestro->state() == data::DatasetState::Insert; },
                        [form] { form->mniAdicionar->trigger(); }, "Ctrl+Insert starts a new row");
    }
    // Only presses the key. A save may be refused, so the caller checks the table's state or the
    // dialogs afterwards.
    static void save() { KeyTyping::press(Qt::Key_G, Qt::ControlModifier); }
    // Writes to the global store, the source of the city import, while the base's insert fills the
    // company's tables. finish must come after the last row to complete the batch.
    void insertGlobal(const char* table, const QStringList& fields, const QList<QVariantList>& rows)
    {
        data::BulkInsert bulk(*dm.AdsGlobal()->store(), QLatin1String(table), fields);
        for (const QVariantList& r : rows)
            bulk.add(r);
        bulk.finish();
    }
    // The preview of that title after the window's print button, with every
    // text of its pages, and its text twin as printed.
    struct Printed
    {
        // In the order of the pages and of the items on them, so comparing two positions tells
        // which row was printed first.
        QStringList texts;
        QString twin;
    };
    Printed print(TfmMaestroSimple* form, const QString& title)
    {
        // The preview is looked up by its report title among the open ones, and the last match is
        // taken. Without a match the result is empty, so the caller's checks fail rather than
        // crash.
        form->tbtImprimir->click();
        TfrmPreview* preview = nullptr;
        for (TfrmPreview* p : TfrmPreview::openPreviews())
            if (p->FReportTitle == title)
                preview = p;
        EXPECT_NE(preview, nullptr) << told();
        if (!preview)
            return {};
        Printed out;
        const report::PageList& pages = preview->pages();
        for (int p = 0; p < pages.pageCount(); ++p)
            for (const report::PagePrimitive& item : pages.page(p).items)
                out.texts << item.text;
        // Printing the twin can fail, and then twin stays empty after the failure is recorded.
        const std::optional<QByteArray> twin = test::printTextTwin(preview);
        EXPECT_TRUE(twin) << told();
        if (twin)
            out.twin = QString::fromLatin1(*twin);
        return out;
    }
    // The two lists are matched differently. A text for paper must equal a whole printed item,
    // accents included, as in "Código"; a text for the twin may be any part of it, and the twin
    // has capitals without accents, as in "CODIGO".
    static void expectAll(const Printed& printed, std::initializer_list<const char*> paper,
                          std::initializer_list<const char*> twin)
    {
        for (const char* t : paper)
            EXPECT_TRUE(printed.texts.contains(QString::fromUtf8(t))) << t << "\n"
                                                                      << printed.texts.join(u'|').toStdString();
        for (const char* t : twin)
            EXPECT_TRUE(printed.twin.contains(QString::fromLatin1(t))) << t << "\n" << printed.twin.toStdString();
    }
};

} // namespace

TEST_F(ReceivablesMastersTest, RepresentativeCodeStopsAtItsTwoCharactersAndIsListed)
{
    auto* form = open<TfmRepVentas>("TfmRepVentas");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Representantes de Ventas"));
    startNew(form);
    EXPECT_EQ(KeyTyping::focusName(), "edtCodigo");
    // The field takes two characters, so of 123 the 3 is dropped and the code is 12.
    KeyTyping::type(QStringLiteral("123"));
    EXPECT_EQ(form->edtCodigo->text(), QStringLiteral("12"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "edtNombre");
    KeyTyping::type(QStringLiteral("MARIA VENDEDORA"));
    save();
    EXPECT_FALSE(form->tblMaestro->isEditing()) << told();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    // ANA was not typed: the save itself adds the user to the row.
    EXPECT_EQ(row(QStringLiteral("SELECT CDGORPV, NOMBRPV, USERRPV FROM TBLRPVCB WHERE CDGORPV = '12'")),
              "12|MARIA VENDEDORA|ANA");

    // The name is required.
    startNew(form);
    KeyTyping::type(QStringLiteral("13"));
    save();
    EXPECT_TRUE(dialogs.shown(QStringLiteral("El Campo \"NOMBRE\" debe tener un valor"))) << told();
    // The two are the representative the fixture brings and 12 from above; 13 was not written.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLRPVCB")), 2);
    // A refused row stays in edit, so it is given up before the listing is printed.
    form->tblMaestro->cancel();

    const Printed printed = print(form, QStringLiteral("Representantes de Ventas"));
    expectAll(printed,
              {"Representantes de Ventas", "Código", "Nombre Representante", "PEDRO VENDEDOR", "MARIA VENDEDORA"},
              {"REPRESENTANTES DE VENTAS", "NOMBRE REPRESENTANTE", "MARIA VENDEDORA"});
    // By name MARIA would come before PEDRO, so this order shows that the listing does not sort by
    // name.
    EXPECT_LT(printed.texts.indexOf(QStringLiteral("PEDRO VENDEDOR")),
              printed.texts.indexOf(QStringLiteral("MARIA VENDEDORA")))
        << "in code order";
}

TEST_F(ReceivablesMastersTest, CityTakesTheDepartmentChosenBeforeItsCode)
{
    auto* form = open<TfmCiudad>("TfmCiudad");
    ASSERT_NE(form, nullptr);
    startNew(form);
    // The country is filled in by the new row itself and is stored below without having been
    // typed.
    EXPECT_EQ(form->edtPais->text(), QStringLiteral("Colombia"));
    EXPECT_EQ(KeyTyping::focusName(), "edtCodigo");
    // F4 in the code: the department first.
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [] {
        KeyTyping::type(QStringLiteral("11"));
        KeyTyping::press(Qt::Key_Return);
    });
    // The search is modal, so this press returns only after the keys prepared above have chosen
    // department 11 and closed it.
    KeyTyping::press(Qt::Key_F4);
    // The code typed next would go elsewhere if the focus had not come back to this field.
    KeyTyping::expectFocus(form->edtCodigo, "after the department search closed");
    EXPECT_EQ(form->lblNombreDepto->text(), QStringLiteral("BOGOTA D.C."));
    // 088 is a city of department 05 already: under 11 it is another.
    KeyTyping::type(QStringLiteral("088"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "edtNombre");
    KeyTyping::type(QStringLiteral("SUBA"));
    save();
    EXPECT_FALSE(form->tblMaestro->isEditing()) << told();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    // Two rows now have the code 088 and row gives the first, which is department 05 because of
    // the order. BELLO keeps its empty country and user, so the new city did not overwrite it.
    EXPECT_EQ(row(QStringLiteral("SELECT DEPTO, NOMBCTY, CTRYCTY, USERCTY FROM TBLPARCD WHERE CDGOCTY = '088' "
                                 "ORDER BY DEPTO")),
              "05|BELLO||");
    EXPECT_EQ(row(QStringLiteral("SELECT DEPTO, NOMBCTY, CTRYCTY, USERCTY FROM TBLPARCD WHERE CDGOCTY = '088' "
                                 "AND DEPTO = '11'")),
              "11|SUBA|Colombia|ANA");

    // The department stays chosen: the next code typed is under it, and a
    // pair that is there already is refused.
    startNew(form);
    // No F4 this time: the department is still 11 from the city before, which makes the pair 11
    // and 001, already taken by BOGOTA.
    KeyTyping::type(QStringLiteral("001"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("OTRA BOGOTA"));
    save();
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Registro ya existe"))) << told();
    // Still one row, so the refused save neither added a second city nor replaced the first.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLPARCD WHERE CDGOCTY = '001' AND DEPTO = '11'")), 1);
    form->tblMaestro->cancel();

    const Printed printed = print(form, QStringLiteral("Listado de Ciudades"));
    expectAll(printed, {"Listado de Ciudades", "Código", "Nombre", "Pais", "SUBA", "MEDELLIN", "Colombia"},
              {"LISTADO DE CIUDADES", "CODIGO", "NOMBRE", "PAIS", "SUBA"});
    // In code order: 001 before 088 before 900.
    EXPECT_LT(printed.texts.indexOf(QStringLiteral("MEDELLIN")), printed.texts.indexOf(QStringLiteral("BELLO")));
    EXPECT_LT(printed.texts.indexOf(QStringLiteral("SUBA")), printed.texts.indexOf(QStringLiteral("MIAMI")));
}

TEST_F(ReceivablesMastersTest, GlobalCitiesAreImportedOnceAndARefusedOneLeavesNothing)
{
    // Two of the four are new to the company, 05/002 and 25/001. The pairs 05/001 and 11/001 exist
    // there already, and their names differ here so that an overwrite would show.
    insertGlobal("ZAVPARCD", {"CDGOCTY", "DEPTO", "NOMBCTY", "CTRYCTY"},
                 {{"001", "05", "MEDELLIN GLOBAL", "Colombia"},
                  {"002", "05", "ABEJORRAL", "Colombia"},
                  {"001", "11", "BOGOTA GLOBAL", "Colombia"},
                  {"001", "25", "AGUA DE DIOS", "Colombia"}});
    auto* form = open<TfmCiudad>("TfmCiudad");
    ASSERT_NE(form, nullptr);
    const char* cities = "SELECT DEPTO || '/' || CDGOCTY || ' ' || NOMBCTY || ' ' || CTRYCTY || ' ' || USERCTY "
                         "FROM TBLPARCD ORDER BY DEPTO, CDGOCTY";
    // Reads the company's store afresh at each call, so it shows what was really written and not
    // what the window holds.
    auto all = [&] {
        QStringList out;
        QSqlQuery q = dm.AdsLocal()->store()->execute(QString::fromLatin1(cities), {});
        while (q.next())
            out << q.value(0).toString();
        return out.join(u'|').toStdString();
    };
    // MEDELLIN and BOGOTA keep their own names, without GLOBAL. The two added cities carry their
    // country and the user ANA; the older ones end in two spaces because both of those are empty.
    const std::string expected = "05/001 MEDELLIN  |05/002 ABEJORRAL Colombia ANA|05/088 BELLO  |"
                                 "11/001 BOGOTA  |11/900 MIAMI  |25/001 AGUA DE DIOS Colombia ANA";
    // The first run adds the two missing cities. The second finds all four pairs present and must
    // leave the same six rows, with no message about duplicates.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        form->ToolButton1->click();
        EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
        EXPECT_EQ(all(), expected);
        EXPECT_FALSE(form->tblMaestro->isEditing());
    }
    // Four cities from before plus the two added.
    EXPECT_EQ(form->tblMaestro->recordCount(), 6) << "the window shows what was added";

    // A city of a department the company lacks is refused by the save
    // checks: the import stops and what it added before is taken back.
    insertGlobal("ZAVPARCD", {"CDGOCTY", "DEPTO", "NOMBCTY"}, {{"003", "05", "ABRIAQUI"}, {"001", "99", "NINGUNA"}});
    // ABRIAQUI under 05 is acceptable by itself, while department 99 does not exist.
    form->ToolButton1->click();
    EXPECT_TRUE(dialogs.shown(QStringLiteral("DEPARTAMENTO No Existe"))) << told();
    // 05/003 ABRIAQUI is not in the list, so the whole run was undone and not just the refused
    // city. The cities of the earlier runs remain.
    EXPECT_EQ(all(), expected);
    // The refused row must not stay pending in the window, or the user would be left in an edit he
    // never started.
    EXPECT_FALSE(form->tblMaestro->isEditing());
    EXPECT_EQ(form->tblMaestro->recordCount(), 6);
}

TEST_F(ReceivablesMastersTest, CreditLineTypeComesFromTheInstallationAndItsTermIsNeverNegative)
{
    auto* form = open<TfmLineaCre>("TfmLineaCre");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->cbxTipo->count(), 3) << "the installation's credit-line types";
    startNew(form);
    EXPECT_EQ(KeyTyping::focusName(), "edtCodigo");
    KeyTyping::type(QStringLiteral("05"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "cbxTipo");
    // End goes to the last type of the list. Its text is shown to the user, but the row stores its
    // code, 03, as the query below shows.
    KeyTyping::press(Qt::Key_End);
    EXPECT_EQ(form->cbxTipo->currentText(), QStringLiteral("CREDITO EN CUOTAS"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "edtNombre");
    KeyTyping::type(QStringLiteral("CUOTAS MENSUALES"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("BANCO AGRARIO"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "edtPlazo");
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("MAXDLIN"))->asInteger(), 1) << "a new line's term";
    KeyTyping::press(Qt::Key_End);
    // Three Backspaces are more than the default 1 needs; they make sure the field is empty before
    // the new term is typed.
    KeyTyping::pressTimes(3, Qt::Key_Backspace);
    KeyTyping::type(QStringLiteral("-1"));
    save();
    EXPECT_TRUE(dialogs.shown(QString::fromUtf8("El plazo máximo debe ser mayor o igual a cero"))) << told();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLPARLC WHERE CDGOLIN = '05'")), 0);
    // The refused row is still being added with all that was typed, so correcting the term is
    // enough to save it.
    EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Insert);
    KeyTyping::expectFocus(form->edtPlazo, "after the refused term");
    KeyTyping::press(Qt::Key_End);
    KeyTyping::pressTimes(3, Qt::Key_Backspace);
    KeyTyping::type(QStringLiteral("0"));
    // The refusal is still among the recorded texts and would make the check for no dialogs fail
    // after the second save.
    dialogs.clear();
    save();
    EXPECT_FALSE(form->tblMaestro->isEditing()) << told();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    // 0 is the lowest term allowed and is stored as typed, not replaced by the default 1.
    EXPECT_EQ(row(QStringLiteral("SELECT TIPOLIN, NOMBLIN, ENTILIN, MAXDLIN, USERMLC FROM TBLPARLC "
                                 "WHERE CDGOLIN = '05'")),
              "03|CUOTAS MENSUALES|BANCO AGRARIO|0|ANA");

    // A type the installation does not have is refused on save.
    ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("CDGOLIN"), QStringLiteral("01")));
    form->mniModificar->trigger();
    ASSERT_TRUE(form->tblMaestro->isEditing()) << told();
    EXPECT_EQ(form->pgcControl->currentWidget(), form->tbsDatos);
    form->edtNombre->setFocus();
    // The name is changed so that there is something to save. The type is not touched: the line
    // had it before, and it is checked all the same.
    KeyTyping::type(QStringLiteral(" X"));
    save();
    EXPECT_TRUE(dialogs.shown(QStringLiteral("TIPO No Existe"))) << told();
    // The change of the name was refused together with the type, so the stored line is as before.
    EXPECT_EQ(row(QStringLiteral("SELECT NOMBLIN FROM TBLPARLC WHERE CDGOLIN = '01'")), "CREDITO ORDINARIO");
    form->tblMaestro->cancel();

    // The listing shows the type's text, CREDITO EN CUOTAS, where the line itself holds 03.
    const Printed printed = print(form, QString::fromUtf8("Líneas de Crédito"));
    expectAll(
        printed,
        {"Líneas de Crédito", "Tipo Soporte", "Plazo Max", "CUOTAS MENSUALES", "CREDITO EN CUOTAS", "BANCO AGRARIO"},
        {"LINEAS DE CREDITO", "TIPO SOPORTE", "PLAZO MAX", "CUOTAS MENSUALES", "CREDITO EN CUOTAS"});
}

} // namespace receivables_masters_test
