// The cash receipt from a third party "Recibo de Caja Terceros" on a small
// company (receipt source RC of class 9, third party 800100200, income
// account 4210): no receipt starts without payment means; the counter-account
// takes digits only, is checked when typed and before every line, shows
// before the first line only, and every new line takes it with the third
// party; a receipt of 300,000 paid in cash ends balanced with no other
// debits; the list never shows the receipts of customers.
#include "support/VoucherFixture.h"

#include "frame/forms/TfmSrchDlg.h"
#include "partners/treasury/TfmEfectosRecibidos.h"
#include "partners/treasury/TfmRecCajaTer.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Store.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "support/KeyTyping.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QToolButton>

namespace zav::test::third_party_receipt_test {
namespace {

using Nav = ui::DBNavigator;

// The receipt with its instruments paid in cash through the real dialog.
class TestRecCajaTer : public TfmRecCajaTer
{
public:
    QList<double> instrumentsAskedFor;
    bool realDialog = false; // the window's own dialog, for the keys

protected:
    bool OpenReceiptInstruments(double netValue) override
    {
        if (realDialog)
            return TfmRecCajaTer::OpenReceiptInstruments(netValue);
        instrumentsAskedFor << netValue;
        FInstrumentsShown = true;
        TfmEfectosRecibidos dialog(*this, netValue, this);
        dialog.OpenInstruments();
        dialog.show();
        dialog.dbnEfectos->btnClick(Nav::Insert);
        dialog.tblEfectos->fieldByName(QStringLiteral("BANCOECK"))->setAsString(QStringLiteral("EF"));
        dialog.tblEfectos->fieldByName(QStringLiteral("VALCHECK"))->setAsFloat(netValue);
        dialog.dbnEfectos->btnClick(Nav::Post);
        return dialog.TryClose();
    }
};

class ThirdPartyReceiptTest : public VoucherFixture
{
protected:
    void SetUp() override
    {
        add("TBLPARFT", {{"CDGOFTE", "RC"}, {"DESCFTE", "RECIBOS DE CAJA"}, {"CLASFTE", 9}, {"TIPOCONS", "1"}});
        for (int month = 1; month <= 13; ++month)
            add("TBLFTEHI", {{"CDGOFTE", "RC"}, {"MES", month}, {"ULTFTE1", 0.0}});
        // Income kept by third party.
        add("TBLKONCB", {{"CDGOCTA", "4210"},
                         {"NOMBCTA", "INGRESOS DIVERSOS"},
                         {"TIPOCTA", "D"},
                         {"IFSECTA", "0"},
                         {"PAGTCTA", true}});
        // A receipt of a customer, and one of a third party, in the period.
        add("TBLKONDC", {{"FNTEDCT", "RC"},
                         {"PREFDCT", "01"},
                         {"CBTEDCT", "100050"},
                         {"FECHDCT", gParams.PeriodStart},
                         {"DESCDCT", "ABONO CLIENTE"},
                         {"CLPRDCT", "C001"}});
        add("TBLKONDC", {{"FNTEDCT", "RC"},
                         {"PREFDCT", "01"},
                         {"CBTEDCT", "100051"},
                         {"FECHDCT", gParams.PeriodStart},
                         {"DESCDCT", "ARRIENDO LOCAL"},
                         {"CLPRDCT", ""},
                         {"BENEDCT", "800100200"}});
        if (withPaymentMeans)
            add("TBLFPAGO", {{"CDGOPAG", "EF"}, {"DESCPAG", "EFECTIVO"}, {"CDGOCTA", "1105"}, {"ESTIPAG", "K"}});
        form = std::make_unique<TestRecCajaTer>();
        ASSERT_TRUE(form->Create()) << told();
        dialogs.clear();
    }
    void TearDown() override
    {
        if (form && form->tblDetalle->isEditing())
            form->tblDetalle->cancel();
        if (form && form->tblMaestro->isEditing())
            form->tblMaestro->cancel();
        if (form)
            form->ReceiptInProgress = false;
        form.reset();
    }
    std::string told() const { return dialogs.texts().join(QLatin1Char('\n')).toStdString(); }
    data::Field* header(const char* name) { return form->tblMaestro->fieldByName(QString::fromLatin1(name)); }
    data::Field* line(const char* name) { return form->tblDetalle->fieldByName(QString::fromLatin1(name)); }

    // A new receipt of 800100200, saved unless told otherwise (the first
    // line then saves it); the counter-account typed by keys.
    void newReceipt(const QString& counterKeys, bool saved = true)
    {
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_NO_THROW(form->tblMaestro->insert()) << told();
        header("CBTEDCT")->setAsString(QStringLiteral("1"));
        header("DESCDCT")->setAsString(QStringLiteral("ARRIENDO BODEGA"));
        header("BENEDCT")->setAsString(QStringLiteral("800100200"));
        if (saved)
            ASSERT_NO_THROW(form->tblMaestro->post()) << told();
        form->edtContrapartida->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), form->edtContrapartida);
        KeyTyping::type(counterKeys);
    }

    bool withPaymentMeans = true;
    std::unique_ptr<TestRecCajaTer> form;
};

class ThirdPartyReceiptWithoutMeansTest : public ThirdPartyReceiptTest
{
protected:
    void SetUp() override
    {
        withPaymentMeans = false;
        ThirdPartyReceiptTest::SetUp();
    }
};

TEST_F(ThirdPartyReceiptWithoutMeansTest, NoReceiptIsStartedWithoutPaymentMeans)
{
    EXPECT_ANY_THROW(form->tblMaestro->insert());
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Debe definir formas de pago")});
    EXPECT_EQ(dialogs.requests().value(0).icon, MsgIcon::Information);
    EXPECT_FALSE(form->tblMaestro->isEditing());
    EXPECT_FALSE(form->ReceiptInProgress);
}

TEST_F(ThirdPartyReceiptTest, TheListShowsOnlyReceiptsWithoutCustomer)
{
    QStringList shown;
    for (form->tblMaestro->first(); !form->tblMaestro->eof(); form->tblMaestro->next())
        shown << header("CBTEDCT")->asString().trimmed();
    EXPECT_EQ(shown, QStringList{QStringLiteral("100051")});
    EXPECT_EQ(form->edtNombreTercero->text().trimmed(), QStringLiteral("TERCERO UNO"));
}

TEST_F(ThirdPartyReceiptTest, AReceiptOf300000PaidInCashEndsBalancedWithNoOtherDebits)
{
    // Letters never reach the counter-account.
    newReceipt(QStringLiteral("42a1-0"));
    EXPECT_EQ(form->edtContrapartida->text(), QStringLiteral("4210"));
    EXPECT_EQ(form->edbContrapartida->text(), QStringLiteral("INGRESOS DIVERSOS"));
    EXPECT_TRUE(form->edtContrapartida->isVisible());

    // Enter leaves the counter-account for the lines; the line is typed
    // whole, its description too.
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::expectFocus(form->dbgDetalle, "the counter-account hands over to the lines");
    KeyTyping::press(Qt::Key_Insert);
    KeyTyping::type(QStringLiteral("ARRIENDO MARZO"));
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("300000"));
    for (int i = 0; i < 4 && form->tblDetalle->state() == data::DatasetState::Insert; ++i)
        KeyTyping::press(Qt::Key_Return);
    ASSERT_TRUE(dialogs.texts().isEmpty()) << told();
    if (form->tblDetalle->state() == data::DatasetState::Insert)
        KeyTyping::press(Qt::Key_Escape); // the next line, started by the last Enter
    ASSERT_FALSE(form->tblDetalle->isEditing()) << told();
    EXPECT_EQ(line("DESCMVK")->asString().trimmed(), QStringLiteral("ARRIENDO MARZO"));
    EXPECT_DOUBLE_EQ(line("VRCRMVK")->asFloat(), 300000);
    // The line took the counter-account and the third party.
    EXPECT_EQ(line("CDGOCTA")->asString().trimmed(), QStringLiteral("4210"));
    EXPECT_EQ(line("NITBMVK")->asString().trimmed(), QStringLiteral("800100200"));
    EXPECT_EQ(line("BENEMVK")->asString().trimmed(), QStringLiteral("TERCERO UNO"));
    // After the first line the counter-account is no longer offered.
    EXPECT_FALSE(form->edtContrapartida->isVisible());

    form->tbtEfectosClick();
    EXPECT_EQ(form->instrumentsAskedFor, QList<double>{300000}) << told();
    EXPECT_FALSE(form->ReceiptInProgress) << told();
    form->tblMaestro->refresh();
    EXPECT_DOUBLE_EQ(header("SUDBDCT")->asFloat(), 300000);
    EXPECT_DOUBLE_EQ(header("SUCRDCT")->asFloat(), 300000);
    EXPECT_DOUBLE_EQ(header("OTDBDCT")->asFloat(), 0);
    EXPECT_DOUBLE_EQ(header("OTCRDCT")->asFloat(), 0);
    EXPECT_DOUBLE_EQ(hist("TBLKONTH", QStringLiteral("CDGOCTA;NITBCTA"),
                          QVariantList{QStringLiteral("4210"), QStringLiteral("800100200")}, "MCR03"),
                     300000);
    EXPECT_DOUBLE_EQ(hist("TBLKONHI", QStringLiteral("CDGOCTA"), QStringLiteral("1105"), "MDB03"), 300000);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
}

// A letter typed into the empty lines starts the first line and is its
// description's first letter, whether the header was saved before or is
// saved by that line; a capital A too, which the description repeat must not
// take once the grid has opened the cell for it.
TEST_F(ThirdPartyReceiptTest, TheFirstKeyTypedIntoTheEmptyLinesIsKept)
{
    for (const bool headerSaved : {false, true}) {
        SCOPED_TRACE(headerSaved ? "header saved" : "header still new");
        form = std::make_unique<TestRecCajaTer>();
        ASSERT_TRUE(form->Create()) << told();
        newReceipt(QStringLiteral("4210"), headerSaved);
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::expectFocus(form->dbgDetalle, "the counter-account hands over to the lines");
        ASSERT_EQ(form->dbgDetalle->model()->rowCount(), 0);
        KeyTyping::type(QStringLiteral("ARRIENDO MARZO"));
        ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
        EXPECT_FALSE(form->tblMaestro->isEditing()) << "the first line saved its header";
        KeyTyping::press(Qt::Key_Return);
        EXPECT_EQ(line("DESCMVK")->asString().trimmed(), QStringLiteral("ARRIENDO MARZO")) << told();
        TearDown();
    }
}

TEST_F(ThirdPartyReceiptTest, TheCounterAccountIsCheckedWhenTypedAndBeforeEveryLine)
{
    // An account with an interface is no counter-account.
    newReceipt(QStringLiteral("1305"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Cuenta no Existe o es de interfase")});
    dialogs.clear();
    EXPECT_ANY_THROW(form->tblDetalle->insert());
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Cuenta contrapartida no Existe o es de interfase")});
    EXPECT_FALSE(form->tblDetalle->isEditing());

    // F4 offers the counter-accounts: the first is taken.
    dialogs.clear();
    form->edtContrapartida->clear();
    form->edtContrapartida->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [] { KeyTyping::press(Qt::Key_Return); });
    KeyTyping::press(Qt::Key_F4);
    EXPECT_EQ(form->edtContrapartida->text(), QStringLiteral("1105")) << told();
    form->edtContrapartida->selectAll();
    KeyTyping::type(QStringLiteral("4210"));

    // Emptied after the line started: its save asks for it.
    ASSERT_NO_THROW(form->tblDetalle->insert()) << told();
    line("DESCMVK")->setAsString(QStringLiteral("ARRIENDO"));
    line("VRCRMVK")->setAsFloat(1000);
    form->edtContrapartida->clear();
    EXPECT_ANY_THROW(form->tblDetalle->post());
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Cuenta Contrapartida Requerida"))) << told();
    form->edtContrapartida->setText(QStringLiteral("999"));
    EXPECT_ANY_THROW(form->tblDetalle->post());
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Cuenta Contrapartida no Existe"))) << told();
    // A line without account takes the counter-account at its save.
    form->edtContrapartida->setText(QStringLiteral("4210"));
    line("CDGOCTA")->clear();
    line("NITBMVK")->setAsString(QStringLiteral("800100200"));
    ASSERT_NO_THROW(form->tblDetalle->post()) << told();
    EXPECT_EQ(line("CDGOCTA")->asString().trimmed(), QStringLiteral("4210"));
}

// The whole receipt by keys: the header to the third party (an unknown NIT
// refused where it is typed), the counter-account, a line whose description
// is typed (F4 opens no customer's documents) and saved by Enter, and the
// cash received in "Efectos Recibidos", saved and closed by Enter.
TEST_F(ThirdPartyReceiptTest, AReceiptTypedByKeysFromTheHeaderToItsCash)
{
    form->realDialog = true;
    auto firstRow = [this](const char* sql) {
        QSqlQuery q = dm.AdsLocal()->store()->execute(QString::fromLatin1(sql), {});
        QStringList columns;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                columns << q.value(i).toString();
        return columns.join(u'|').toStdString();
    };
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    KeyTyping::giveFocusTo(form.get());
    auto enterUntil = [](const char* target) {
        for (int i = 0; i < 12 && KeyTyping::focusName() != target; ++i)
            KeyTyping::press(Qt::Key_Return);
        ASSERT_EQ(KeyTyping::focusName(), target);
    };
    KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier);
    ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert) << told();
    KeyTyping::type(QStringLiteral("RC"));
    enterUntil("edtNumero");
    KeyTyping::type(QStringLiteral("1"));
    enterUntil("edtConcepto");
    KeyTyping::type(QStringLiteral("ARRIENDO LOCAL"));
    enterUntil("DBEdit3");
    KeyTyping::type(QStringLiteral("233595"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Tercero No Existe")});
    EXPECT_EQ(KeyTyping::focusName(), "DBEdit3");
    dialogs.clear();
    form->DBEdit3->selectAll();
    KeyTyping::type(QStringLiteral("800100200"));
    enterUntil("edtContrapartida");
    KeyTyping::type(QStringLiteral("4210"));
    KeyTyping::press(Qt::Key_Return);
    ASSERT_EQ(KeyTyping::focusName(), "dbgDetalle") << told();

    KeyTyping::press(Qt::Key_Down);
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    ASSERT_EQ(form->dbgDetalle->column(form->dbgDetalle->selectedIndex()).fieldName, QStringLiteral("DESCMVK"));
    KeyTyping::press(Qt::Key_F4);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "F4 opens nothing on the description";
    KeyTyping::type(QStringLiteral("ARRIENDO MARZO"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("300000"));
    // Enter walks the line and saves it past its last column; the next line
    // it starts is left with Escape.
    for (int i = 0; i < 6 && firstRow("SELECT COUNT(*) FROM TBLKONTR") == "0" && dialogs.texts().isEmpty(); ++i)
        KeyTyping::press(Qt::Key_Return);
    if (form->tblDetalle->isEditing())
        KeyTyping::press(Qt::Key_Escape);
    ASSERT_FALSE(form->tblDetalle->isEditing()) << told();
    EXPECT_EQ(firstRow("SELECT DESCMVK, CAST(VRCRMVK AS INTEGER), CDGOCTA, NITBMVK, ORITMVK FROM TBLKONTR"),
              "ARRIENDO MARZO|300000|4210|800100200|09");

    bool closed = false;
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmEfectosRecibidos>(), [&closed] {
        auto* dialog = qobject_cast<TfmEfectosRecibidos*>(QApplication::activeModalWidget());
        KeyTyping::press(Qt::Key_Return); // a new instrument, the balance proposed
        KeyTyping::type(QStringLiteral("E"));
        KeyTyping::pressTimes(2, Qt::Key_Return); // the value kept, and saved
        EXPECT_EQ(dialog->Balance(), 0);
        KeyTyping::press(Qt::Key_Return); // balanced: closed
        closed = !dialog->isVisible();
        if (!closed)
            dialog->done(QDialog::Rejected);
    });
    QTest::mouseClick(form->tbtEfectos, Qt::LeftButton);
    EXPECT_TRUE(closed) << told();
    EXPECT_FALSE(form->ReceiptInProgress) << told();
    form->tblMaestro->refresh();
    EXPECT_DOUBLE_EQ(header("SUDBDCT")->asFloat(), 300000);
    EXPECT_DOUBLE_EQ(header("SUCRDCT")->asFloat(), 300000);
    EXPECT_EQ(firstRow("SELECT COUNT(*) FROM TBLKONTR WHERE ORITMVK = '09'"), "2");
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
}

} // namespace
} // namespace zav::test::third_party_receipt_test
