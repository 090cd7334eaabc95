// The remission window typed from the keyboard on the remissions' company
// (sales/rules/RemissionRulesFixture.h: order 100020 of C1 with A pending 5,
// G pending 2 and an attended line; March 2024): a remission of the order
// typed from its customer and order to its last line and saved with its
// confirmation, the customer an order holds, a date outside the month, and
// a posted remission's line that cannot go.
#include "frame/core/ZavUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/prints/ReportLibrary.h"
#include "frame/windows/WindowRegistry.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/report/DisplayFormat.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBRadioGroup.h"
#include "platform/ui/DBNavigator.h"
#include "sales/documents/ConfirmedSaveTyping.h"
#include "sales/documents/RemissionWindowFixture.h"
#include "sales/documents/TfmRemision.h"
#include "sales/rules/Remission.h"
#include "support/FormatChooserAnswer.h"
#include "support/KeyTyping.h"
#include "support/LocaleFixture.h"
#include "support/MdiWindows.h"
#include "support/PdfText.h"

#include <QDir>
#include <QPushButton>
#include <QMainWindow>
#include <QMdiArea>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

namespace remission_window_test {

using namespace zav;
using namespace zav::test;

namespace {

class RemissionWindowTest : public RemissionWindowFixture
{
protected:
    TfmRemision* open()
    {
        return OpenFromMenu<TfmRemision>("TfmRemision", [this] { return told(); });
    }
    static QString column(ui::DBGrid* grid) { return grid->column(grid->selectedIndex()).fieldName; }
    static void goToColumn(ui::DBGrid* grid, const QString& field)
    {
        for (int i = 0; i < grid->columnCount() && column(grid) != field; ++i)
            KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(column(grid), field);
    }
    // A new header typed from its source to its order.
    void typeHeader(TfmRemision* form, const QString& order)
    {
        KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
        ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert) << told();
        ASSERT_EQ(KeyTyping::focusName(), "dedFnte");
        KeyTyping::type(QStringLiteral("rm"));
        KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(KeyTyping::focusName(), "dedNumber");
        KeyTyping::type(QStringLiteral("1"));
        KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(KeyTyping::focusName(), "dedCust") << told();
        KeyTyping::type(QStringLiteral("c1"));
        for (int i = 0; i < 4 && KeyTyping::focusName() != "dedOrderNo"; ++i)
            KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(KeyTyping::focusName(), "dedOrderNo") << told();
        KeyTyping::type(order);
        KeyTyping::press(Qt::Key_Return);
    }
    // A new header of the order typed, then Enter on into its lines.
    void typeHeaderToLines(TfmRemision* form, const QString& order)
    {
        typeHeader(form, order);
        for (int i = 0; i < 15 && KeyTyping::focusName() != "dbgDetalle"; ++i)
            KeyTyping::press(Qt::Key_Return);
    }
    // The next order line picked in the item's look-up by its code, and the
    // line saved with Enter to its end.
    void pickLine(TfmRemision* form, const QString& item)
    {
        if (!form->tblDetalle->isEditing())
            KeyTyping::press(form->tblDetalle->isEmpty() ? Qt::Key_Down : Qt::Key_Insert);
        ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
        bool shown = false;
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [item, &shown] {
            TfmSrchDlg& dlg = SearchDialog();
            shown = true;
            EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("Seleccione Arículo"));
            QTest::keyClicks(dlg.SearchEd, item);
            dlg.OKBtn->click();
        });
        KeyTyping::press(Qt::Key_F4);
        ASSERT_TRUE(shown) << told();
        // Enter walks every column, the read-only figures too, to the line's end.
        for (int i = 0;
             i <= form->dbgDetalle->columnCount() && form->tblDetalle->state() == data::DatasetState::Insert &&
             form->tblDetalle->fieldByName(QStringLiteral("CDGOINV"))->asString().trimmed() == item;
             ++i)
            KeyTyping::press(Qt::Key_Return);
    }
};

} // namespace

TEST_F(RemissionWindowTest, AnOrderRemissionTypedToItsLastLineAndSavedPostsItsStockAndJournal)
{
    TfmRemision* form = open();
    ASSERT_NE(form, nullptr);
    typeHeader(form, QStringLiteral("100020"));
    for (int i = 0; i < 15 && KeyTyping::focusName() != "dbgDetalle"; ++i)
        KeyTyping::press(Qt::Key_Return);
    ASSERT_EQ(KeyTyping::focusName(), "dbgDetalle") << told();
    // The customer's salesman and zone came with the customer.
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("ZONA"))->asString(), QStringLiteral("02"));
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("PREFIJO"))->asString(), QStringLiteral("00"));

    pickLine(form, QStringLiteral("A"));
    pickLine(form, QStringLiteral("G"));
    if (form->tblDetalle->state() == data::DatasetState::Insert)
        KeyTyping::press(Qt::Key_Escape);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT FUENTE, PREFIJO, CBNTE, CDGOCLI, PEDIPDC, SUBTREM FROM TBLREMCB")),
              QStringLiteral("RM|00|100001|C1|100020|2800"));
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*), SUM(CANSREM) FROM TBLREMIT")), QStringLiteral("2|7"));
    EXPECT_EQ(row(QStringLiteral("SELECT CADSPDC, ISATPDC FROM TBLPDCIT WHERE CDGOINV = 'G'")), QStringLiteral("2|1"));
    // Lines saved move no stock yet.
    EXPECT_EQ(row(QStringLiteral("SELECT SANU04 FROM TBLINVHB WHERE CDGOINV = 'A' AND BDGAMIN = '01'")),
              QStringLiteral("10"));

    // The grid's figures of the first line: 5 x 400, no discount, 19 % VAT,
    // and the margin over the cost the line took.
    form->tblDetalle->first();
    const auto figure = [form](const char* name) {
        return form->tblDetalle->fieldByName(QString::fromLatin1(name))->asFloat();
    };
    EXPECT_EQ(form->tblDetalle->fieldByName(QStringLiteral("CDGOINV"))->asString().trimmed(), QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(figure("VLRBRUTO"), 2000.0);
    EXPECT_DOUBLE_EQ(figure("VLRDSCTO"), 0.0);
    EXPECT_DOUBLE_EQ(figure("VLRIVA"), 380.0);
    EXPECT_DOUBLE_EQ(figure("VLRNETO"), 2380.0);
    EXPECT_DOUBLE_EQ(figure("UTILIDAD"), RoundToDecimals(100.0 - figure("COSTREM") * 5 / 2000.0 * 100.0, 2));
    EXPECT_GT(figure("COSTREM"), 0.0);
    for (const char* title : {"SubTotal", "Descto", "I.V.A", "TOTAL", "% Ut."}) {
        bool found = false;
        for (int i = 0; i < form->dbgDetalle->columnCount(); ++i)
            found = found || form->dbgDetalle->column(i).title == QString::fromLatin1(title);
        EXPECT_TRUE(found) << title;
    }

    // Numbered, the remission being entered cannot be cancelled: only posted.
    ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Edit);
    EXPECT_FALSE(form->DBNavigator1->isButtonEnabled(ui::DBNavigator::Cancel));
    EXPECT_TRUE(form->DBNavigator1->isButtonEnabled(ui::DBNavigator::Post));
    form->DBNavigator1->btnClick(ui::DBNavigator::Cancel);
    EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Edit);
    // Nor can its source or number change under its lines (a walk of keys
    // once typed "1" over the number and saved it so).
    for (const char* edit : {"dedNumber", "dedFnte"}) {
        form->findChild<QWidget*>(QString::fromLatin1(edit))->setFocus(Qt::TabFocusReason);
        KeyTyping::press(Qt::Key_End);
        KeyTyping::type(QStringLiteral("1"));
        KeyTyping::press(Qt::Key_Return);
    }
    dialogs.clear();
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("CBNTE"))->asString(), QStringLiteral("100001"));
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("FUENTE"))->asString(), QStringLiteral("RM"));

    // A save confirmed for posting and then refused before it is written
    // (a customer typed that may not be) posts nothing, and neither does
    // the next save of the header, the one a new line makes: a walk of keys
    // once saw that save post the remission and the new line stored on it
    // after its stock had gone, to be given back when it was deleted.
    form->dedCust->setFocus();
    form->dedCust->selectAll();
    KeyTyping::type(QStringLiteral("ZZ99"));
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    // The save reads the customer being typed before it asks to post, so
    // the refusal comes first and the question never.
    EXPECT_EQ(dialogs.texts().value(0), QStringLiteral("Cliente Inexistente")) << told();
    EXPECT_FALSE(dialogs.texts().contains(kRemissionPostQuestion)) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLKONDC")), QStringLiteral("0"));
    form->dedCust->selectAll();
    KeyTyping::type(QStringLiteral("C1"));
    KeyTyping::press(Qt::Key_Return);
    dialogs.clear();
    form->dbgDetalle->setFocus();
    KeyTyping::press(Qt::Key_Insert);
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLKONDC")), QStringLiteral("0")) << told();
    if (form->tblDetalle->state() == data::DatasetState::Insert)
        KeyTyping::press(Qt::Key_Escape);
    dialogs.clear();
    // The header was saved, not posted: taken into edit again, it is
    // posted by its own confirmed save.
    if (form->tblMaestro->state() == data::DatasetState::Browse)
        form->DBNavigator1->btnClick(ui::DBNavigator::Edit);
    ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Edit) << told();

    // The save of the remission, confirmed, posts it.
    dialogs.reply(Ok);
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(dialogs.texts().value(0), kRemissionPostQuestion) << told();
    EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Browse) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLKONDC WHERE FNTEDCT = 'RM' AND CBTEDCT = '100001'")),
              QStringLiteral("1"));
    EXPECT_EQ(row(QStringLiteral("SELECT SANU04 FROM TBLINVHB WHERE CDGOINV = 'A' AND BDGAMIN = '01'")),
              QStringLiteral("5"));
    EXPECT_EQ(row(QStringLiteral("SELECT SUM(VRDBMVK) - SUM(VRCRMVK) FROM TBLKONTR")), QStringLiteral("0"));

    // Posted: a line of it cannot go on its own, and none can be added.
    dialogs.clear();
    form->dbgDetalle->setFocus();
    form->tblDetalle->first();
    // Refused before it is asked for: no question whose answer is then
    // overruled.
    form->DBNavigator2->btnClick(ui::DBNavigator::Delete);
    EXPECT_EQ(dialogs.texts(), QStringList{kRemissionClosedMessage}) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLREMIT")), QStringLiteral("2"));
    dialogs.clear();
    KeyTyping::press(Qt::Key_Insert);
    EXPECT_TRUE(dialogs.texts().contains(kRemissionNotOpenMessage)) << told();
    EXPECT_FALSE(form->tblDetalle->isEditing());

    // The whole remission goes: its stock, its order lines and its number
    // come back.
    dialogs.clear();
    ASSERT_EQ(dialogs.pending(), 0) << "an answer queued for a question never asked";
    dialogs.reply(Yes).reply(Yes);
    KeyTyping::press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLREMCB")), QStringLiteral("0")) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT SANU04 FROM TBLINVHB WHERE CDGOINV = 'A' AND BDGAMIN = '01'")),
              QStringLiteral("10"));
    EXPECT_EQ(row(QStringLiteral("SELECT CADSPDC FROM TBLPDCIT WHERE CDGOINV = 'G'")), QStringLiteral("0"));
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), QStringLiteral("0"));
    EXPECT_EQ(row(QStringLiteral("SELECT ULTFTE1 FROM TBLFTEHI WHERE CDGOFTE = 'RM' AND MES = 13")),
              QStringLiteral("0"));
}

// "Remisionar Pedido" on an order whose line an earlier remission served in
// part: the units still pending are remitted with the other pending line,
// and only then is the line attended.
TEST_F(RemissionWindowTest, RemittingTheWholeOrderTakesTheUnitsAPartRemissionLeftPending)
{
    {
        RemissionDocument earlier(dm.AdsLocal());
        earlier.ordersSeries = 1;
        earlier.NewRemission(RemissionCompany::remissionHeader(QStringLiteral("100020")));
        ASSERT_TRUE(earlier.SaveLine(RemissionCompany::remissionLine("A", "01", 3, 400, "0"), SessionPostingContext()));
        ASSERT_TRUE(earlier.PostRemission(SessionPostingContext()));
    }
    TfmRemision* form = open();
    ASSERT_NE(form, nullptr);
    typeHeader(form, QStringLiteral("100020"));
    // A button of the mouse, as the header's search buttons.
    ASSERT_TRUE(form->sbRemiPdc->isEnabled());
    dialogs.reply(Ok);
    form->sbRemiPdc->click();
    EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8("Desea remisionar automáticamente todo el pedido")})
        << told();
    EXPECT_EQ(RowsText(*ts.store(), QStringLiteral("SELECT CDGOINV, SEQUREM, CANSREM FROM TBLREMIT WHERE CBNTE = "
                                                   "'100002' ORDER BY CDGOINV")),
              QStringLiteral("A|0|2,G|0|2"));
    EXPECT_EQ(row(QStringLiteral("SELECT CADSPDC, ISATPDC FROM TBLPDCIT WHERE CDGOINV = 'A' AND SEQUPDC = '0'")),
              QStringLiteral("5|1"));
}

// An item typed on a line of an order remission stands for the order's line
// still pending with it; where the order holds two such lines, the look-up
// offers those two and the one chosen is taken.
TEST_F(RemissionWindowTest, AnItemTypedOnALineTakesItsPendingOrderLineOrOffersItsLinesToChoose)
{
    RemissionCompany(dm.AdsLocal()).orderLine("G", "1", 1, 0, "");
    TfmRemision* form = open();
    ASSERT_NE(form, nullptr);
    typeHeaderToLines(form, QStringLiteral("100020"));
    ASSERT_EQ(KeyTyping::focusName(), "dbgDetalle") << told();
    const auto typeItem = [&](const QString& item) {
        KeyTyping::press(form->tblDetalle->isEmpty() ? Qt::Key_Down : Qt::Key_Insert);
        ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
        KeyTyping::type(item);
        KeyTyping::press(Qt::Key_Return);
    };
    const auto saveLine = [&](const QString& item) {
        for (int i = 0; i <= form->dbgDetalle->columnCount() &&
                        form->tblDetalle->state() == data::DatasetState::Insert &&
                        form->tblDetalle->fieldByName(QStringLiteral("CDGOINV"))->asString().trimmed() == item;
             ++i)
            KeyTyping::press(Qt::Key_Return);
    };

    typeItem(QStringLiteral("a"));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_EQ(form->tblDetalle->fieldByName(QStringLiteral("SEQUREM"))->asString().trimmed(), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(form->tblDetalle->fieldByName(QStringLiteral("CANSREM"))->asFloat(), 5.0);
    saveLine(QStringLiteral("A"));

    QStringList offered;
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [&offered] {
        TfmSrchDlg& dlg = SearchDialog();
        EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("Seleccione Arículo"));
        for (int r = 0; r < dlg.dbgSearch->model()->rowCount(); ++r)
            offered << dlg.dbgSearch->model()->index(r, 0).data().toString().trimmed();
        KeyTyping::press(Qt::Key_Down);
        KeyTyping::press(Qt::Key_Return);
    });
    typeItem(QStringLiteral("g"));
    EXPECT_EQ(offered, QStringList({"G", "G"}));
    EXPECT_EQ(form->tblDetalle->fieldByName(QStringLiteral("SEQUREM"))->asString().trimmed(), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(form->tblDetalle->fieldByName(QStringLiteral("CANSREM"))->asFloat(), 1.0);
    saveLine(QStringLiteral("G"));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_EQ(RowsText(*ts.store(), QStringLiteral("SELECT CDGOINV, SEQUREM, CANSREM FROM TBLREMIT ORDER BY CDGOINV")),
              QStringLiteral("A|0|5,G|1|1"));
    EXPECT_EQ(row(QStringLiteral("SELECT CADSPDC FROM TBLPDCIT WHERE CDGOINV = 'G' AND SEQUPDC = '1'")),
              QStringLiteral("1"));
}

// The margin under the lines counts the line being typed with its cost:
// with nothing saved yet it is that line's own margin, as its "% Ut." shows.
TEST_F(RemissionWindowTest, TheMarginUnderTheLinesCountsTheCostOfTheLineBeingTyped)
{
    TfmRemision* form = open();
    ASSERT_NE(form, nullptr);
    typeHeaderToLines(form, QStringLiteral("100020"));
    ASSERT_EQ(KeyTyping::focusName(), "dbgDetalle") << told();
    KeyTyping::press(Qt::Key_Down);
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    KeyTyping::type(QStringLiteral("a"));
    KeyTyping::press(Qt::Key_Return);
    ASSERT_DOUBLE_EQ(form->tblDetalle->fieldByName(QStringLiteral("CANSREM"))->asFloat(), 5.0) << told();
    const double margin = form->tblDetalle->fieldByName(QStringLiteral("UTILIDAD"))->asFloat();
    ASSERT_GT(margin, 0.0);
    ASSERT_LT(margin, 100.0);
    EXPECT_EQ(form->lblUtil->text(), report::DisplayFormat::formatFloat(margin, QStringLiteral("##0.00")));
}

// The cost of sales demanding an analysis code (as the demo chart's
// 613505 does): the confirmed save warns of it and asks it in the look-up
// before anything is written. Declined, the save is refused with nothing of
// it stored, and the remission stays in edit to be saved again; chosen, it
// posts whole, the code on its cost debit.
TEST_F(RemissionWindowTest, TheNumberShowsWholeOnceTheRemissionIsNumberedAndWhenItIsShownAgain)
{
    TfmRemision* form = open();
    ASSERT_NE(form, nullptr);
    typeHeaderToLines(form, QStringLiteral("100020"));
    ASSERT_EQ(KeyTyping::focusName(), "dbgDetalle") << told();
    // Typed, the number is the series digit alone.
    pickLine(form, QStringLiteral("A"));
    if (form->tblDetalle->state() == data::DatasetState::Insert)
        KeyTyping::press(Qt::Key_Escape);
    ASSERT_EQ(row(QStringLiteral("SELECT CBNTE FROM TBLREMCB")), QStringLiteral("100001")) << told();
    EXPECT_EQ(form->dedNumber->text(), QStringLiteral("100001"));
    form->tblMaestro->refresh();
    EXPECT_EQ(form->dedNumber->text(), QStringLiteral("100001"));
}

TEST_F(RemissionWindowTest, TheListAndTheMessagesCallTheHeadersFieldsByTheirCaptions)
{
    TfmRemision* form = open();
    ASSERT_NE(form, nullptr);
    QStringList raw;
    for (int c = 0; c < form->dbgMaestro->columnCount(); ++c) {
        const QString field = form->dbgMaestro->columnFieldName(c);
        if (field.compare(QLatin1String("PEDIPDC"), Qt::CaseInsensitive) == 0 ||
            field.compare(QLatin1String("FLLEREM"), Qt::CaseInsensitive) == 0)
            raw << form->dbgMaestro->column(c).title + QLatin1Char('=') + field;
    }
    ASSERT_EQ(raw.size(), 2);
    for (const QString& shown : raw)
        EXPECT_NE(shown.section(QLatin1Char('='), 0, 0).toUpper(), shown.section(QLatin1Char('='), 1)) << shown.toStdString();
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("PEDIPDC"))->displayLabel(), QStringLiteral("Pedido No."));
}

// The shipping page's fields too: the list's titles and the messages call
// them by the captions they stand beside.
TEST_F(RemissionWindowTest, TheShippingPagesFieldsAreCalledByTheirCaptions)
{
    TfmRemision* form = open();
    ASSERT_NE(form, nullptr);
    const std::pair<const char*, const char*> cases[] = {
        {"NOMBDSP", "Nombre"},        {"DIR1DSP", "Dirección"},        {"CTY1DSP", "Ciudad"},
        {"CDGOTRP", "Transportador"}, {"CDGOCTY", "Ciudad Destino"},   {"CTFLPDC", "No. Cuenta"},
        {"CDTRIFA", "Tarifa"},        {"INSURANCE", "Condiciones Seguro"}, {"FREIGHT", "Pago Fletes"}};
    for (const auto& [field, caption] : cases) {
        SCOPED_TRACE(field);
        EXPECT_EQ(form->tblMaestro->fieldByName(QString::fromLatin1(field))->displayLabel(), QString::fromUtf8(caption));
        for (int c = 0; c < form->dbgMaestro->columnCount(); ++c)
            if (form->dbgMaestro->columnFieldName(c).compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
                EXPECT_TRUE(form->dbgMaestro->column(c).title.isEmpty() ||
                            form->dbgMaestro->column(c).title == QString::fromUtf8(caption));
    }
}

TEST_F(RemissionWindowTest, TheConfirmedSaveAsksTheAnalysisCodeOfTheCostOfSalesAndPostsWhole)
{
    ts.store()->execute(QStringLiteral("UPDATE TBLKONCB SET AGPTCTA = ? WHERE CDGOCTA = '6135'"), {true});
    RemissionCompany(dm.AdsLocal()).add(QStringLiteral("TBLANACB"), {{"CDGOANA", "AN1"}, {"DESCANA", "ANALISIS"}});
    TfmRemision* form = open();
    ASSERT_NE(form, nullptr);
    typeHeaderToLines(form, QStringLiteral("100020"));
    pickLine(form, QStringLiteral("A"));
    if (form->tblDetalle->state() == data::DatasetState::Insert)
        KeyTyping::press(Qt::Key_Escape);
    ASSERT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLREMIT")), QStringLiteral("1")) << told();
    // The new line the grid started saved the header; taken into edit
    // again, it is posted by its own confirmed save.
    if (form->tblMaestro->state() == data::DatasetState::Browse)
        form->DBNavigator1->btnClick(ui::DBNavigator::Edit);
    ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Edit) << told();

    const auto save = [this](const QString& code) {
        EXPECT_TRUE(TypeConfirmedSave(dialogs, code)) << told();
        EXPECT_EQ(dialogs.texts().mid(0, 2),
                  QStringList({kRemissionPostQuestion, QString::fromUtf8("Cuenta 6135 requiere Código de Análisis")}));
    };
    save(QString());
    EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Edit);
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLKONDC")), QStringLiteral("0"));
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), QStringLiteral("0"));
    EXPECT_EQ(row(QStringLiteral("SELECT SANU04 FROM TBLINVHB WHERE CDGOINV = 'A' AND BDGAMIN = '01'")),
              QStringLiteral("10"));

    save(QStringLiteral("AN1"));
    EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Browse) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLKONDC")), QStringLiteral("1"));
    EXPECT_EQ(row(QStringLiteral("SELECT SANU04 FROM TBLINVHB WHERE CDGOINV = 'A' AND BDGAMIN = '01'")),
              QStringLiteral("5"));
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*), MAX(CDGOANA) FROM TBLKONTR WHERE CDGOCTA = '6135'")),
              QStringLiteral("1|AN1"));
    EXPECT_EQ(row(QStringLiteral("SELECT SUM(VRDBMVK) - SUM(VRCRMVK) FROM TBLKONTR")), QStringLiteral("0"));
}

TEST_F(RemissionWindowTest, WithoutAnOrderTheFirstLineAsksAndTheRemissionWritesItsOwnOrder)
{
    RemissionCompany(dm.AdsLocal())
        .add(QStringLiteral("TBLINVLP"), {{"CDGOINV", "A"}, {"BDGAMIN", "01"}, {"LISTA", "02"}, {"VLRVTA03", 250.0}});
    // A's VAT code says 5 %, whatever the item's own rate.
    ts.store()->execute(QStringLiteral("UPDATE TBLINVCB SET CDGOIVA = ? WHERE CDGOINV = ?"),
                        {QStringLiteral("02"), QStringLiteral("A")});
    TfmRemision* form = open();
    ASSERT_NE(form, nullptr);
    typeHeader(form, QString());
    for (int i = 0; i < 15 && KeyTyping::focusName() != "dbgDetalle"; ++i)
        KeyTyping::press(Qt::Key_Return);
    ASSERT_EQ(KeyTyping::focusName(), "dbgDetalle") << told();
    // Declined, no line starts; accepted, the mode is fixed.
    dialogs.reply(2);
    KeyTyping::press(Qt::Key_Down);
    EXPECT_FALSE(form->tblDetalle->isEditing());
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Se generará el número de pedido automáticamente ")})
        << told();
    dialogs.clear();
    dialogs.reply(1);
    KeyTyping::press(Qt::Key_Down);
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    KeyTyping::type(QStringLiteral("a"));
    goToColumn(form->dbgDetalle, QStringLiteral("BODEREM"));
    KeyTyping::type(QStringLiteral("01"));
    goToColumn(form->dbgDetalle, QStringLiteral("CANSREM"));
    KeyTyping::type(QStringLiteral("3"));
    // The price from the item's price list, picked with F4.
    goToColumn(form->dbgDetalle, QStringLiteral("VUVTREM"));
    bool shown = false;
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [&shown] {
        TfmSrchDlg& dlg = SearchDialog();
        shown = true;
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Seleccione Precio"));
        dlg.OKBtn->click();
    });
    KeyTyping::press(Qt::Key_F4);
    EXPECT_TRUE(shown);
    EXPECT_DOUBLE_EQ(form->tblDetalle->fieldByName(QStringLiteral("VUVTREM"))->asFloat(), 250.0);
    for (int i = 0; i < form->dbgDetalle->columnCount() &&
                    form->tblDetalle->fieldByName(QStringLiteral("CDGOINV"))->asString() == QLatin1String("A") &&
                    form->tblDetalle->state() == data::DatasetState::Insert;
         ++i)
        KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(dialogs.texts().size(), 1) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT CBNTE, PEDIPDC, SUBTREM FROM TBLREMCB")), QStringLiteral("100001|100001|750"));
    EXPECT_EQ(row(QStringLiteral("SELECT NPEDREM, SEQUREM, CANSREM, PIVAREM FROM TBLREMIT")),
              QStringLiteral("100001|0|3|5"));
    EXPECT_EQ(row(QStringLiteral("SELECT CAPDPDC, CADSPDC, ISATPDC FROM TBLPDCIT WHERE NUMEPDC = '100001'")),
              QStringLiteral("3|3|1"));
}

TEST_F(RemissionWindowTest, ABarCodeTypedForTheItemBecomesTheItemsCodeAsTheColumnIsLeft)
{
    ts.store()->execute(QStringLiteral("UPDATE TBLINVCB SET PLUPMIN = ? WHERE CDGOINV = ?"),
                        {QStringLiteral("7701234500017"), QStringLiteral("A")});
    TfmRemision* form = open();
    ASSERT_NE(form, nullptr);
    typeHeader(form, QString());
    for (int i = 0; i < 15 && KeyTyping::focusName() != "dbgDetalle"; ++i)
        KeyTyping::press(Qt::Key_Return);
    ASSERT_EQ(KeyTyping::focusName(), "dbgDetalle") << told();
    dialogs.reply(1);
    KeyTyping::press(Qt::Key_Down);
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    dialogs.clear();
    KeyTyping::type(QStringLiteral("7701234500017"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_EQ(column(form->dbgDetalle), QStringLiteral("BODEREM"));
    // The item's own code, and what comes with it.
    EXPECT_EQ(form->tblDetalle->fieldByName(QStringLiteral("CDGOINV"))->asString(), QStringLiteral("A"));
    EXPECT_EQ(form->tblDetalle->fieldByName(QStringLiteral("DESCREM"))->asString(), QStringLiteral("ARTICULO A"));
    goToColumn(form->dbgDetalle, QStringLiteral("BODEREM"));
    KeyTyping::type(QStringLiteral("01"));
    goToColumn(form->dbgDetalle, QStringLiteral("CANSREM"));
    KeyTyping::type(QStringLiteral("2"));
    goToColumn(form->dbgDetalle, QStringLiteral("VUVTREM"));
    KeyTyping::type(QStringLiteral("300"));
    for (int i = 0; i < form->dbgDetalle->columnCount() && form->tblDetalle->state() == data::DatasetState::Insert &&
                    form->tblDetalle->fieldByName(QStringLiteral("CDGOINV"))->asString() == QLatin1String("A");
         ++i)
        KeyTyping::press(Qt::Key_Return);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOINV, DESCREM, BODEREM, CANSREM, VUVTREM FROM TBLREMIT")),
              QStringLiteral("A|ARTICULO A|01|2|300"));
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOINV, CAPDPDC FROM TBLPDCIT WHERE NUMEPDC = '100001'")),
              QStringLiteral("A|2"));

    // A line saved from the item's cell itself (Down) takes the item's code
    // too, not the bar code.
    dialogs.clear();
    ts.store()->execute(QStringLiteral("UPDATE TBLINVCB SET PLUPMIN = ? WHERE CDGOINV = ?"),
                        {QStringLiteral("7701234500024"), QStringLiteral("C")});
    if (!form->tblDetalle->isEditing())
        KeyTyping::press(Qt::Key_Insert);
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    KeyTyping::type(QStringLiteral("c"));
    goToColumn(form->dbgDetalle, QStringLiteral("BODEREM"));
    KeyTyping::type(QStringLiteral("01"));
    goToColumn(form->dbgDetalle, QStringLiteral("CANSREM"));
    KeyTyping::type(QStringLiteral("1"));
    goToColumn(form->dbgDetalle, QStringLiteral("VUVTREM"));
    KeyTyping::type(QStringLiteral("100"));
    for (int i = 0; i < form->dbgDetalle->columnCount() && column(form->dbgDetalle) != QLatin1String("CDGOINV"); ++i)
        KeyTyping::press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(column(form->dbgDetalle), QStringLiteral("CDGOINV"));
    // Typed over the code: the bar code stays in the cell as the row is left.
    KeyTyping::type(QStringLiteral("7701234500024"));
    KeyTyping::press(Qt::Key_Down);
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLREMIT WHERE CDGOINV = 'C'")), QStringLiteral("1")) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLREMIT WHERE CDGOINV = '7701234500024'")),
              QStringLiteral("0"));
}

TEST_F(RemissionWindowTest, TheShippingPageShowsTheCustomersConditionsAndStoresWhatIsChosenOnIt)
{
    ts.store()->execute(QStringLiteral("UPDATE TBLCLICB SET SGETMCL = ?, FMETMCL = ?, TPETMCL = ?, FLETMCL = ?, "
                                       "DIR5MCL = ? WHERE CDGOCLI = ?"),
                        {QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("2"),
                         QStringLiteral("PISO 2"), QStringLiteral("C1")});
    for (const auto& [code, name] : {std::pair{"05001", "MEDELLIN"}, {"11001", "BOGOTA"}})
        ts.store()->execute(QStringLiteral("INSERT INTO TBLPARCD (CDGOCTY, DEPTO, NOMBCTY) VALUES (?, ?, ?)"),
                            {QString::fromLatin1(code), QString::fromLatin1(code).left(2), QString::fromLatin1(name)});
    TfmRemision* form = open();
    ASSERT_NE(form, nullptr);
    typeHeader(form, QStringLiteral("100020"));
    // The customer's dispatch conditions and second address line.
    EXPECT_EQ(form->rgpSeguro->itemIndex(), 3);
    EXPECT_EQ(form->rgpEntrega->itemIndex(), 1);
    EXPECT_EQ(form->rgpDespacho->itemIndex(), 0);
    EXPECT_EQ(form->rgpFletes->itemIndex(), 2);
    EXPECT_EQ(form->dedShipAddress2->text(), QStringLiteral("PISO 2"));
    EXPECT_EQ(form->rgpFletes->button(2)->text(), QStringLiteral("Nta. Cuenta"));

    // On the page: the customer collects, the goods go out of town, the
    // carrier account and the ship-to city.
    form->pgcDetalle->setCurrentWidget(form->tbsEnvio);
    form->rgpEntrega->button(1)->setFocus(Qt::TabFocusReason);
    KeyTyping::press(Qt::Key_Up);
    form->rgpDespacho->button(0)->setFocus(Qt::TabFocusReason);
    KeyTyping::press(Qt::Key_Down);
    form->dedCarrierAccount->setFocus(Qt::TabFocusReason);
    KeyTyping::press(Qt::Key_A, Qt::ControlModifier);
    KeyTyping::type(QStringLiteral("cta-77"));
    KeyTyping::press(Qt::Key_Return);
    form->dblcbShipCity->setFocus(Qt::TabFocusReason);
    KeyTyping::press(Qt::Key_Down);
    KeyTyping::press(Qt::Key_Down);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();

    form->pgcDetalle->setCurrentWidget(form->tbsArticulos);
    form->dbgDetalle->setFocus(Qt::TabFocusReason);
    pickLine(form, QStringLiteral("A"));
    EXPECT_EQ(row(QStringLiteral("SELECT INSURANCE, DELIVERY, DISPATCH, FREIGHT, CTFLPDC, DIR2DSP, CTY1DSP "
                                 "FROM TBLREMCB")),
              QStringLiteral("3|0|1|2|CTA-77|PISO 2|11001"))
        << told();
}

TEST_F(RemissionWindowTest, NoLineStartsWhileTheHeaderLacksItsSalesman)
{
    TfmRemision* form = open();
    ASSERT_NE(form, nullptr);
    KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
    KeyTyping::type(QStringLiteral("rm"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("1"));
    KeyTyping::press(Qt::Key_Return);
    // C2 has no salesman of its own.
    KeyTyping::type(QStringLiteral("c2"));
    for (int i = 0; i < 15 && KeyTyping::focusName() != "dbgDetalle"; ++i)
        KeyTyping::press(Qt::Key_Return);
    ASSERT_EQ(KeyTyping::focusName(), "dbgDetalle") << told();
    KeyTyping::press(Qt::Key_Down);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("El Campo \"REP. VENTA\" debe tener un valor")}) << told();
    EXPECT_FALSE(form->tblDetalle->isEditing());
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLREMCB")), QStringLiteral("0"));
}

TEST_F(RemissionWindowTest, TheHeaderRefusesAnotherCustomerForItsOrderAndADateOutsideTheMonth)
{
    TfmRemision* form = open();
    ASSERT_NE(form, nullptr);
    typeHeader(form, QStringLiteral("100020"));
    ASSERT_EQ(form->tblMaestro->fieldByName(QStringLiteral("PEDIPDC"))->asString(), QStringLiteral("100020"));
    // A new remission is stored with its first line: the navigator does not
    // offer to save the header alone.
    EXPECT_FALSE(form->DBNavigator1->isButtonEnabled(ui::DBNavigator::Post));
    // Saved without a line, nothing is stored (the key walk stored such
    // headers before).
    KeyTyping::press(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(dialogs.texts(), QStringList{kRemissionWithoutLinesMessage});
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLREMCB")), QStringLiteral("0"));
    EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Insert);
    dialogs.clear();

    form->dedCust->setFocus();
    form->dedCust->selectAll();
    KeyTyping::type(QStringLiteral("c2"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(dialogs.texts().value(0), RemissionOrderCustomerMessage(QStringLiteral("C1"))) << told();
    EXPECT_EQ(dialogs.texts().value(0), QString::fromUtf8("Pedido está asociado al cliente, C1 no se puede cambiar"));
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("CDGOCLI"))->asString(), QStringLiteral("C1"));
    // The customer typed back, the header goes on.
    form->dedCust->selectAll();
    KeyTyping::type(QStringLiteral("c1"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(dialogs.texts().size(), 1) << told();

    dialogs.clear();
    form->ddFecha->setFocus(Qt::TabFocusReason);
    KeyTyping::press(Qt::Key_A, Qt::ControlModifier);
    KeyTyping::type(QStringLiteral("10042024"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(dialogs.texts().value(0), kRemissionDateMessage) << told();
    EXPECT_EQ(form->tblMaestro->fieldByName(QStringLiteral("FECHA"))->asDate(), QDate(2024, 3, 1));
}

TEST_F(RemissionWindowTest, ALineDeletedWhileTheRemissionIsEnteredGivesItsOrderLineBackAndIsStamped)
{
    TfmRemision* form = open();
    ASSERT_NE(form, nullptr);
    typeHeaderToLines(form, QStringLiteral("100020"));
    pickLine(form, QStringLiteral("A"));
    pickLine(form, QStringLiteral("G"));
    if (form->tblDetalle->state() == data::DatasetState::Insert)
        KeyTyping::press(Qt::Key_Escape);
    ASSERT_EQ(row(QStringLiteral("SELECT CADSPDC FROM TBLPDCIT WHERE CDGOINV = 'A' AND SEQUPDC = '0'")),
              QStringLiteral("5"))
        << told();
    ASSERT_TRUE(form->tblDetalle->locate(QStringLiteral("CDGOINV"), QStringLiteral("A")));
    dialogs.clear();
    dialogs.reply(Yes).reply(Yes);
    form->DBNavigator2->btnClick(ui::DBNavigator::Delete);
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLREMIT")), QStringLiteral("1")) << told();
    EXPECT_EQ(row(QStringLiteral("SELECT CADSPDC, ISATPDC FROM TBLPDCIT WHERE CDGOINV = 'A' AND SEQUPDC = '0'")),
              QStringLiteral("0|"));
    // The header, held in edit while the remission is entered, took the
    // line's share off; it is stored with the next line or its save.
    EXPECT_DOUBLE_EQ(form->tblMaestro->fieldByName(QStringLiteral("SUBTREM"))->asFloat(), 800.0);
    // The deleted row names who deleted it and when.
    data::Table deleted(dm.AdsLocal());
    deleted.setTableName(QStringLiteral("TBLREMIT"));
    deleted.setShowDeleted(true);
    deleted.open();
    ASSERT_TRUE(deleted.locate(QStringLiteral("CDGOINV"), QStringLiteral("A")));
    EXPECT_TRUE(deleted.isDeleted());
    EXPECT_EQ(deleted.fieldByName(QStringLiteral("FECHREM"))->asDate(), QDate::currentDate());
    EXPECT_EQ(deleted.fieldByName(QStringLiteral("USER"))->asString().trimmed(), QStringLiteral("ANA"));
}

TEST_F(RemissionWindowTest, TheListFollowsTheSourceRowUntilANewRemissionIsStarted)
{
    const QString insert = QStringLiteral("INSERT INTO TBLREMCB (FUENTE, PREFIJO, CBNTE, CDGOCLI, FECHA) "
                                          "VALUES (?, '00', ?, 'C1', ?)");
    for (const auto& [source, number] : {std::pair{"RM", "000001"}, {"RN", "000002"}, {"RN", "000003"}})
        ts.store()->execute(insert, {QString::fromLatin1(source), QString::fromLatin1(number), QDate(2024, 3, 5)});
    // Of another month: never listed.
    ts.store()->execute(insert, {QStringLiteral("RN"), QStringLiteral("000009"), QDate(2024, 2, 5)});
    TfmRemision* form = open();
    ASSERT_NE(form, nullptr);
    const auto listed = [form] {
        QStringList out;
        for (form->tblMaestro->first(); !form->tblMaestro->eof(); form->tblMaestro->next())
            out << form->tblMaestro->fieldByName(QStringLiteral("FUENTE"))->asString().trimmed();
        return out.join(u',');
    };
    ASSERT_TRUE(form->TblFuentes->locate(QStringLiteral("CDGOFTE"), QStringLiteral("RN")));
    EXPECT_EQ(listed(), QStringLiteral("RN,RN"));
    ASSERT_TRUE(form->TblFuentes->locate(QStringLiteral("CDGOFTE"), QStringLiteral("RM")));
    EXPECT_EQ(listed(), QStringLiteral("RM"));
    // A new remission may be of any source: the list is the month's again.
    KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
    ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert) << told();
    EXPECT_TRUE(form->DBNavigator1->isButtonEnabled(ui::DBNavigator::Cancel));
    form->DBNavigator1->btnClick(ui::DBNavigator::Cancel);
    ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Browse);
    EXPECT_EQ(listed(), QStringLiteral("RM,RN,RN"));
}

TEST_F(RemissionWindowTest, TheLibraryPrintsTheRemissionInItsStandardLayout)
{
    QTemporaryDir spool;
    gParams.CompanyName = QStringLiteral("COMERCIAL ZAVRINO");
    gParams.InstallPath = ts.path();
    ReportLibrary::setLibraryOverride(QString());
    qputenv("ZAVRINO_SPOOL_DIR", spool.path().toUtf8());
    const auto restore = qScopeGuard([] { qunsetenv("ZAVRINO_SPOOL_DIR"); });
    RemissionDocument r(dm.AdsLocal());
    r.ordersSeries = 1;
    r.NewRemission(RemissionCompany::remissionHeader());
    r.autoOrder = true;
    ASSERT_TRUE(r.SaveLine(RemissionCompany::remissionLine("A", "01", 2, 250), SessionPostingContext()));
    TfmRemision* form = open();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("CBNTE"), QStringLiteral("100001")));
    // "PreImpreso", then the library's standard layout.
    dialogs.reply(3);
    answerFormatChooser("btnEstandar");
    form->tbtImprimir->click();
    const QStringList pdfs = QDir(spool.path()).entryList({QStringLiteral("*.pdf")});
    ASSERT_EQ(pdfs.size(), 1) << told();
    const QString printed = pdfText(QDir(spool.path()).filePath(pdfs.first()));
    for (const char* expected :
         {"COMERCIAL ZAVRINO", "REMISION A CLIENTES", "RM-00-100001", "CLIENTE UNO", "ARTICULO A", "500,00", "595,00"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(expected))) << expected << "\n" << printed.toStdString();
}

} // namespace remission_window_test
