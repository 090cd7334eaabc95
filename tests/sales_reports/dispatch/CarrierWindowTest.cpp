// The carriers' window as its users meet it: a new carrier chosen by F4 from
// the suppliers of the carriers' type takes their code and name, goes by
// land and is stamped with its user; a tariff row is refused for a carrier
// without code and while the carrier is being edited.
#include "sales_reports/dispatch/TfmTransportador.h"

#include "sales/SalesFixture.h"
#include "sales_reports/SalesReportWindows.h"

#include "support/PrintedPageChecks.h"
#include "support/TextTwinPrint.h"

#include "frame/forms/TfmSrchDlg.h"
#include "frame/prints/ReportLibrary.h"
#include "frame/prints/TfmDisenoFormato.h"
#include "platform/data/BulkInsert.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBRadioGroup.h"

#include <QDialog>
#include <QRadioButton>
#include <QTabWidget>
#include "frame/windows/WindowRegistry.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"

namespace carrier_window_test {

using namespace zav;
using zav::test::KeyTyping;

namespace {

// Drives the real window through keys, clicks and its public tables, then reads the stored rows
// back as text. The window reacts to what the tables hold, so tests insert rows before opening it
// or refresh its table afterwards.
class CarrierWindowTest : public test::SalesFixture
{
protected:
    CarrierWindowTest()
    {
        // The windows must be registered before a test can open one through the menu by its name.
        RegisterSalesReportWindows();
        // One supplier is of type 04 and one is not, so a search that ignores the type would offer
        // two.
        insert("TBLPRVCB", {"CDGOPRV", "NOMBPRV", "TIPOMPR"},
               {{"800111222", "TRANSPORTES RAPIDOS", "04"}, {"800333444", "PAPELERIA CENTRAL", "01"}});
    }
    // The override is static state that outlives the test object. Clearing it here also covers
    // tests that leave early on a failed assertion.
    ~CarrierWindowTest() override { ReportLibrary::setLibraryOverride(QString()); }
    // Reads from the global store, where the report formats and their folders are kept. Columns
    // are joined by "|" and rows by ";", and no rows give an empty text.
    std::string global(const QString& sql)
    {
        QSqlQuery q = dm.AdsGlobal()->store()->execute(sql);
        QStringList rows;
        while (q.next()) {
            QStringList columns;
            for (int i = 0; i < q.record().count(); ++i)
                columns << q.value(i).toString();
            rows << columns.join(u'|');
        }
        return rows.join(u';').toStdString();
    }
    TfmTransportador* open()
    {
        return test::OpenFromMenu<TfmTransportador>("TfmTransportador", [this] { return told(); });
    }
};

} // namespace

TEST_F(CarrierWindowTest, ANewCarrierFromTheCarrierSuppliersGetsCodeNameWayAndUser)
{
    auto* form = open();
    ASSERT_NE(form, nullptr);
    KeyTyping::step([] { KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier); },
                    [form] { return form->tblMaestro->state() == data::DatasetState::Insert; },
                    [form] { form->mniAdicionar->trigger(); }, "Ctrl+Insert starts a new carrier");
    // F4 goes to the control that has the focus, so the search below depends on the cursor being
    // in the code field.
    EXPECT_EQ(KeyTyping::focusName(), "edtCodigo");
    // The starting value is one no record count can have, so the check fails if the search dialog
    // never opens.
    qint64 offered = -1;
    QString caption;
    // The handler is set up before the key is pressed because the dialog is modal: the F4 call
    // does not return until the dialog closes, so it has to be answered from inside.
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [form, &offered, &caption] {
        // Counted while the dialog is up, when the suppliers are restricted to those on offer.
        offered = form->tblProveedores->recordCount();
        caption = SearchDialog().windowTitle();
        KeyTyping::press(Qt::Key_Return);
    });
    KeyTyping::press(Qt::Key_F4);
    EXPECT_EQ(offered, 1) << "only the suppliers of type 04";
    EXPECT_EQ(caption, QStringLiteral("Seleccione un Transportador"));
    // Lets events still queued after the dialog closed run before the focus is checked.
    QApplication::processEvents();
    EXPECT_EQ(KeyTyping::focusName(), "edtCodigo");
    // Ctrl+G stores the record, which is why the query below finds it.
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    // The column name is quoted because USER is a reserved word in SQL. The way and the user were
    // never typed, so T and ANA come from the window.
    EXPECT_EQ(row(QStringLiteral("SELECT CODITRA, NOMBTRA, VIADTRA, \"user\" FROM TBLTRASP")),
              "800111222|TRANSPORTES RAPIDOS|T|ANA")
        << told();
}

TEST_F(CarrierWindowTest, ATariffRowNeedsAStoredCarrierWithACode)
{
    auto* form = open();
    ASSERT_NE(form, nullptr);
    // No carrier at all: the tariff has no code to belong to.
    EXPECT_THROW(form->tblTarifas->append(), data::OperationAborted);
    EXPECT_TRUE(dialogs.shown(QString::fromUtf8("Imposible Adicionar tarifa, transportador sin código"))) << told();
    EXPECT_FALSE(form->tblTarifas->isEditing());

    insert("TBLTRASP", {"CODITRA", "NOMBTRA", "VIADTRA"}, {{"800111222", "TRANSPORTES RAPIDOS", "T"}});
    // The row was inserted behind the window's back, so its table has to be read again and placed
    // on the carrier before it can be edited.
    form->tblMaestro->refresh();
    form->tblMaestro->first();
    // This carrier has a code, so the second refusal can only come from its record being open for
    // editing.
    form->tblMaestro->edit();
    EXPECT_THROW(form->tblTarifas->append(), data::OperationAborted);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Debe Salvar o cancelar los cambios en la tabla de transportadores")))
        << told();
    // Ends the editing of the carrier, the condition that blocked the tariff a moment ago.
    form->tblMaestro->cancel();

    // A stored carrier: the row takes its code and the user.
    form->tblTarifas->append();
    // The carrier's code and the user are left unset on purpose, and the stored row must still
    // have them.
    form->tblTarifas->fieldByName(QStringLiteral("DEPTO"))->setAsString(QStringLiteral("05"));
    form->tblTarifas->fieldByName(QStringLiteral("CITYTRA"))->setAsString(QStringLiteral("05001"));
    form->tblTarifas->post();
    EXPECT_EQ(row(QStringLiteral("SELECT CODITRA, CITYTRA, \"user\" FROM TBLTFTRA")), "800111222|05001|ANA") << told();
}

TEST_F(CarrierWindowTest, TheCarriersListingShowsEachCarrierWithItsTariffsOnPaperAndText)
{
    // The two carriers differ in way and in the yes/no column, so both wordings of each have to
    // appear: Terrestre and Otro, Si and No.
    insert("TBLTRASP", {"CODITRA", "NOMBTRA", "VIADTRA", "CANTMIN", "CANTMAX", "SEGACAR"},
           {{"800111222", "TRANSPORTES RAPIDOS", "T", 20.0, 900.0, true},
            {"800555666", "CARGA LIBRE", "O", 0.0, 0.0, false}});
    insert("TBLTFTRA", {"CODITRA", "DEPTO", "CITYTRA", "DESCTF1", "VLRTF1", "DESCTF2", "VLRTF2", "DIAS"},
           {{"800111222", "105", "05001", "100", 450.0, "1000", 380.0, 2}});
    // The same city code exists in two departments. The tariff belongs to 105, so its city is
    // MEDELLIN, and a lookup by city code alone could bring in OTRA.
    insert("TBLPARCD", {"CDGOCTY", "DEPTO", "NOMBCTY"}, {{"05001", "105", "MEDELLIN"}, {"05001", "99", "OTRA"}});
    auto* form = open();
    ASSERT_NE(form, nullptr);
    KeyTyping::press(Qt::Key_I, Qt::ControlModifier);
    const QList<TfrmPreview*> found = previewsTitled(QString::fromUtf8("Definición Transportadores"));
    ASSERT_EQ(found.size(), 1) << told();
    const QStringList faults = test::paperFaults(found.first()->pages());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    const QStringList texts = pageTexts(found.first()->pages());
    // The list is searched for whole texts, so each expected value has to be printed as an item of
    // its own. The rate 380.0 must come out with its currency sign and a decimal comma.
    for (const char* expected :
         {"TRANSPORTES RAPIDOS", "Terrestre", "CARGA LIBRE", "Otro", "05001", "MEDELLIN", "1000", "$380,00", "Si"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(expected))) << expected << texts.join(u'|').toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("OTRA"))) << "the city of the tariff's own department";
    // Printed again: the open preview comes forward, no second one.
    form->tbtImprimir->click();
    EXPECT_EQ(previewsTitled(QString::fromUtf8("Definición Transportadores")).size(), 1);

    const auto text = test::printTextTwin(found.first());
    ASSERT_TRUE(text.has_value());
    // The printed bytes are Latin-1 while the expected words are UTF-8 in the source. Both are
    // turned into QString first, so that the accented title compares equal.
    const QString printed = QString::fromLatin1(*text);
    for (const char* expected :
         {"Definición Transportadores", "Fecha Corte", "TRANSPORTES RAPIDOS", "Otro", "05001", "MEDELLIN", "$380,00", "Si", "No"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(expected))) << expected << QString(printed).replace(QChar(0), u' ').toStdString();
}

TEST_F(CarrierWindowTest, TheWayIsOneOfFourOptionsStoredAsItsLetter)
{
    insert("TBLTRASP", {"CODITRA", "NOMBTRA", "VIADTRA"}, {{"800111222", "TRANSPORTES RAPIDOS", "A"}});
    auto* form = open();
    ASSERT_NE(form, nullptr);
    // The order of the options matters, since the checks below address them by position: 1 stands
    // for A and 3 for O.
    ASSERT_EQ(form->rgVia->items().size(), 4);
    EXPECT_TRUE(form->rgVia->button(1)->isChecked()) << "\"A\" shows Aéreo";
    // The record is opened first so that the click has an edit to change, and the post then writes
    // the letter.
    form->tblMaestro->edit();
    form->rgVia->button(3)->click();
    form->tblMaestro->post();
    EXPECT_EQ(row(QStringLiteral("SELECT VIADTRA FROM TBLTRASP")), "O") << told();
}

TEST_F(CarrierWindowTest, TheTariffGridLooksUpTheDepartmentThenItsCitiesAndShowsTheirNames)
{
    insert("TBLTRASP", {"CODITRA", "NOMBTRA", "VIADTRA"}, {{"800111222", "TRANSPORTES RAPIDOS", "T"}});
    insert("TBLDEPTO", {"DEPTO", "NOMBRE"}, {{"05", "ANTIOQUIA"}, {"08", "ATLANTICO"}});
    // Two of the three cities belong to department 05, so the count seen in the search tells
    // whether the department restricts it.
    insert("TBLPARCD", {"CDGOCTY", "DEPTO", "NOMBCTY"},
           {{"05001", "05", "MEDELLIN"}, {"05088", "05", "BELLO"}, {"08001", "08", "BARRANQUILLA"}});
    auto* form = open();
    ASSERT_NE(form, nullptr);
    form->pgcControl->setCurrentWidget(form->tbsTarifas);
    form->tblTarifas->append();
    // Calls the handler of the grid's button directly for the city column. The new row has no
    // department yet, so it must answer with a message.
    form->dbgTarifasEditButtonClick(2);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Seleccione un Departamento primero"))) << told();

    form->tblTarifas->fieldByName(QStringLiteral("DEPTO"))->setAsString(QStringLiteral("05"));
    qint64 offered = -1;
    // Prepared before the button is used, since the search blocks until it is answered. Return
    // takes the row the search stands on, which turns out to be 05001.
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [form, &offered] {
        offered = form->tblCiudades->recordCount();
        KeyTyping::press(Qt::Key_Return);
    });
    form->dbgTarifasEditButtonClick(2);
    EXPECT_EQ(offered, 2) << "only the department's cities";
    form->tblTarifas->post();
    EXPECT_EQ(row(QStringLiteral("SELECT DEPTO, CITYTRA FROM TBLTFTRA")), "05|05001") << told();
    // The names are not stored in the tariff row, which keeps the two codes. They are looked up
    // from the department and city tables.
    EXPECT_EQ(form->tblTarifas->fieldByName(QStringLiteral("Departamento"))->asString(), QStringLiteral("ANTIOQUIA"));
    EXPECT_EQ(form->tblTarifas->fieldByName(QStringLiteral("Ciudad"))->asString(), QStringLiteral("MEDELLIN"));
    // A filter left on would keep hiding the cities of other departments, such as 08001, from
    // later use of this table.
    EXPECT_FALSE(form->tblCiudades->filtered()) << "the search's filter goes with it";
}

TEST_F(CarrierWindowTest, LeavingAPageWithChangesAsksToAbandonThem)
{
    insert("TBLTRASP", {"CODITRA", "NOMBTRA", "VIADTRA"}, {{"800111222", "TRANSPORTES RAPIDOS", "T"}});
    auto* form = open();
    ASSERT_NE(form, nullptr);
    form->tblMaestro->edit();
    form->tblMaestro->fieldByName(QStringLiteral("NOMBTRA"))->setAsString(QStringLiteral("OTRO NOMBRE"));
    // The answer is queued before the page changes, because the question is asked during the
    // change itself.
    dialogs.reply(MsgButton::Cancel);
    form->pgcControl->setCurrentWidget(form->tbsTarifas);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Abandonar Cambios"))) << told();
    // The page control must be back on the first page with the edit still open, so the typed name
    // is not lost by cancelling.
    EXPECT_EQ(form->pgcControl->currentWidget(), form->tbsDatos) << "Cancel stays";
    EXPECT_TRUE(form->tblMaestro->isEditing());
    dialogs.reply(MsgButton::Ok);
    form->pgcControl->setCurrentWidget(form->tbsTarifas);
    EXPECT_EQ(form->pgcControl->currentWidget(), form->tbsTarifas);
    EXPECT_FALSE(form->tblMaestro->isEditing());
    // Accepting discards the edit and does not save it, so the table still holds the old name.
    EXPECT_EQ(row(QStringLiteral("SELECT NOMBTRA FROM TBLTRASP")), "TRANSPORTES RAPIDOS");
}

TEST_F(CarrierWindowTest, TheFirstFormatClickDesignsTheCarriersGuideFormatInTheGuidesFolder)
{
    insert("TBLTRASP", {"CODITRA", "NOMBTRA", "VIADTRA"}, {{"800111222", "TRANSPORTES RAPIDOS", "T"}});
    ReportLibrary::setLibraryOverride(QString());
    // The report library files its formats in the installation.
    gParams.InstallPath = inst.installPath();
    auto* form = open();
    ASSERT_NE(form, nullptr);
    QString designer;
    // Waits for the modal window by object name, since none is active until the click below opens
    // it. Accepting it is what lets the format be filed, as the queries that follow confirm.
    KeyTyping::whenReady(
        [] {
            QWidget* w = QApplication::activeModalWidget();
            return w && w->objectName() == QLatin1String("FormatDesigner");
        },
        [&designer] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            designer = d->windowTitle();
            d->accept();
        });
    form->bbtFormato->click();
    EXPECT_EQ(designer, QStringLiteral("Diseño del formato Guia Despacho 800111222")) << told();
    // The window files the folder and the format in the global store. The carrier's code appears
    // both in the format's name and in its own column, which ties the format to this carrier.
    EXPECT_EQ(global(QStringLiteral("SELECT NAME, MODULO FROM RBFOLDER WHERE MODULO = '6'")), "Guías de Despacho|6");
    EXPECT_EQ(global(QStringLiteral("SELECT I.NAME, I.CDGOBAN FROM RBITEM I JOIN RBFOLDER F ON F.FOLDERID = "
                                    "I.FOLDERID WHERE F.MODULO = '6'")),
              "Guia Despacho 800111222|800111222");

    // The format exists: the catalogue of the guides opens instead.
    QString catalogue;
    // The second click must open a window of another class, so this wait looks for the type. If
    // the designer came up again, the condition would not be met.
    KeyTyping::whenReady(
        [] { return qobject_cast<TfmDisenoFormato*>(QApplication::activeModalWidget()) != nullptr; },
        [&catalogue] {
            QWidget* w = QApplication::activeModalWidget();
            catalogue = w->windowTitle();
            w->close();
        });
    form->bbtFormato->click();
    EXPECT_EQ(catalogue, QStringLiteral("Diseño Guias Preimpresas")) << told();
    // The count is still one, so opening the catalogue added no second format for the carrier.
    EXPECT_EQ(global(QStringLiteral("SELECT COUNT(*) FROM RBITEM")), "1");
}

} // namespace carrier_window_test
