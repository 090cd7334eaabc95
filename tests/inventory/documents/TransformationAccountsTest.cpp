// The account lines of a transformation as the user meets them: a labour
// credit typed by keys is posted with its row and tells the caller, its
// delete takes it back; a debit typed after a credit leaves only the debit;
// inventory and receivables accounts are refused; a cost centre the account
// demands is asked for, and closing with a row being typed is refused.
#include "inventory/documents/TfmCuentas.h"

#include "inventory/InventoryFixture.h"
#include "inventory/rules/Transformation.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"

#include <QPushButton>

namespace transformation_accounts_test {

using namespace zav;
using zav::test::KeyTyping;

namespace {

// Opens the window over a stored header of source 17 and points its two delta pointers and its
// change callback at the fixture's own debit, credit and changes. A test can then compare what the
// window tells its caller with the rows in TBLKONTR and the account's month figures in TBLKONHI.
class TransformationAccountsTest : public test::InventoryFixture
{
protected:
    TransformationAccountsTest()
    {
        gParams.ValueDecimals = 2;
        // The two accounts differ in IFCCTO, the last value: false for 720505, true for 730505.
        // The cost centre test switches between them to see the demand come and go.
        insert("TBLKONCB", {"CDGOCTA", "NOMBCTA", "NIVECTA", "TIPOCTA", "IFSECTA", "IFCCTO"},
               {{"720505", "MANO DE OBRA", 4, "D", "0", false}, {"730505", "GASTOS GENERALES", 4, "D", "0", true}});
        insert("TBLCTOCB", {"CDGOCCTO", "NOMBCCTO"}, {{"001", "PLANTA"}});
        insert("TBLKONHI", {"CDGOCTA"}, {{"720505"}, {"730505"}});
        insert("TBLKONDC", {"FNTEDCT", "PREFDCT", "CBTEDCT", "FECHDCT", "DESCDCT", "SUDBDCT", "SUCRDCT"},
               {{"17", "03", "100001", QDate(2024, 3, 10), "ENSAMBLE", 0.0, 0.0}});
        headers = std::make_unique<data::Table>(dm.AdsLocal());
        headers->setTableName(QStringLiteral("TBLKONDC"));
        headers->setIndexName(QStringLiteral("CMPBNTE"));
        headers->open();
        headerSource = std::make_unique<data::DataSource>();
        headerSource->setDataSet(headers.get());
        form = new TfmCuentas;
        // The window writes through these addresses, so the fixture must outlive it; the
        // destructor deletes the window before the members go.
        form->FDebitDelta = &debit;
        form->FCreditDelta = &credit;
        form->OnLinesChanged = [this] { ++changes; };
        form->OpenForDocument(headerSource.get());
        form->show();
        form->activateWindow();
        QApplication::setActiveWindow(form);
        // Keys go to the widget with the focus, so the grid takes it and pending events are run
        // before a test types.
        form->dbgMaestro->setFocus();
        QApplication::processEvents();
    }
    ~TransformationAccountsTest() override
    {
        // A test may end with its row still being typed, and the window refuses to close in that
        // state, so the row is cancelled first.
        if (form->tblMaestro->isEditing())
            form->tblMaestro->cancel();
        delete form;
    }

    // A new row typed by keys: the account, Enter, the description, Enter,
    // the debit, Enter, the credit, Enter.
    void typeRow(const QString& account, const QString& debitText, const QString& creditText)
    {
        // The callables are the key press, the state expected from it, and a direct append() that
        // reaches the same state.
        KeyTyping::step([] { KeyTyping::press(Qt::Key_Insert); },
                        [this] { return form->tblMaestro->state() == data::DatasetState::Insert; },
                        [this] { form->tblMaestro->append(); }, "Insert starts a row");
        form->dbgMaestro->setSelectedIndex(0);
        KeyTyping::type(account);
        KeyTyping::press(Qt::Key_Return);
        // Once the table has left Insert there is no new row to take the remaining text, so typing
        // stops.
        if (form->tblMaestro->state() != data::DatasetState::Insert)
            return;
        KeyTyping::type(QStringLiteral("MANO DE OBRA"));
        KeyTyping::press(Qt::Key_Return);
        // An empty amount types nothing, but its Enter is still pressed to move on: with {} and
        // "200" the 200 lands in the credit column.
        if (!debitText.isEmpty())
            KeyTyping::type(debitText);
        KeyTyping::press(Qt::Key_Return);
        if (!creditText.isEmpty())
            KeyTyping::type(creditText);
        KeyTyping::press(Qt::Key_Return);
    }
    void save()
    {
        // Does nothing outside Insert, so a row that is already stored is not posted again.
        if (form->tblMaestro->state() == data::DatasetState::Insert)
            form->dbnMaestro->btnClick(ui::DBNavigator::Post);
    }

    std::unique_ptr<data::Table> headers;
    // Declared after the table it points to, so it is destroyed before it.
    std::unique_ptr<data::DataSource> headerSource;
    TfmCuentas* form = nullptr;
    double debit = 0;
    double credit = 0;
    int changes = 0;
};

TEST_F(TransformationAccountsTest, ALabourCreditIsPostedAndTakenBack)
{
    typeRow(QStringLiteral("720505"), {}, QStringLiteral("200"));
    save();
    // The result ends in a bar because CDGOINT is empty; ORITMVK carries the header's source, 17.
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOCTA, DESCMVK, VRDBMVK, VRCRMVK, ORITMVK, CDGOINT FROM TBLKONTR")),
              "720505|MANO DE OBRA|0|200|17|")
        << told();
    // The header is dated 10 March, and the credit shows in the month 03 column.
    EXPECT_EQ(row(QStringLiteral("SELECT MCR03 FROM TBLKONHI WHERE CDGOCTA = '720505'")), "200");
    EXPECT_EQ(changes, 1);
    EXPECT_DOUBLE_EQ(credit, 200);
    EXPECT_DOUBLE_EQ(debit, 0);

    // The answer is queued before the click because the question is asked during it.
    dialogs.reply(Yes);
    form->tblMaestro->first();
    form->dbnMaestro->btnClick(ui::DBNavigator::Delete);
    EXPECT_TRUE(dialogs.shown(QString::fromUtf8("Está seguro que desea borrar el Registro?"))) << told();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), 0);
    EXPECT_EQ(row(QStringLiteral("SELECT MCR03 FROM TBLKONHI WHERE CDGOCTA = '720505'")), "0");
    EXPECT_EQ(changes, 2);
    // The delta is that of the last change, not a running total: 200 after the post, then -200
    // after the delete, where a sum would give 0.
    EXPECT_DOUBLE_EQ(credit, -200);
}

TEST_F(TransformationAccountsTest, ADebitTypedAfterACreditLeavesOnlyTheDebit)
{
    form->tblMaestro->append();
    // The credit is set through its field, so the debit in column 2 is the one amount that passes
    // through the grid's typing.
    form->tblMaestro->fieldByName(QStringLiteral("VRCRMVK"))->setAsFloat(80);
    form->dbgMaestro->setSelectedIndex(2);
    KeyTyping::type(QStringLiteral("50"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_DOUBLE_EQ(form->tblMaestro->fieldByName(QStringLiteral("VRDBMVK"))->asFloat(), 50);
    EXPECT_DOUBLE_EQ(form->tblMaestro->fieldByName(QStringLiteral("VRCRMVK"))->asFloat(), 0);
}

TEST_F(TransformationAccountsTest, AccountsOutsideThePlainDetailOnesAreRefused)
{
    for (const char* account : {"143501", "130505", "1435", "999999"}) {
        // Cleared for every account, so that the message found below belongs to the account just
        // typed.
        dialogs.clear();
        typeRow(QString::fromLatin1(account), {}, {});
        EXPECT_TRUE(dialogs.shown(QStringLiteral("CUENTA No Existe"))) << account << ": " << told();
        EXPECT_NE(form->tblMaestro->fieldByName(QStringLiteral("CDGOCTA"))->asString().trimmed(),
                  QString::fromLatin1(account));
        // Escape drops the refused cell, then the row.
        KeyTyping::pressTimes(2, Qt::Key_Escape);
        // The next account needs a fresh row, so the refused one must be gone by now.
        EXPECT_FALSE(form->tblMaestro->isEditing()) << account;
    }
}

TEST_F(TransformationAccountsTest, ACostCentreDemandedMustBeGiven)
{
    typeRow(QStringLiteral("730505"), QStringLiteral("50"), {});
    EXPECT_FALSE(form->dbgMaestro->column(6).readOnly) << "the account demands a cost centre";
    // The refused save leaves the row in Insert, which the close and the second save below rely
    // on.
    save();
    EXPECT_TRUE(dialogs.shown(kCostCentreRequired)) << told();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR")), 0);

    // Closing is refused while the row is being typed.
    dialogs.clear();
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Debe Salvar o cancelar las modificaciones antes de salir"))) << told();

    // An account that demands none clears the column and makes it read-only.
    form->tblMaestro->fieldByName(QStringLiteral("CDGOCCTO"))->setAsString(QStringLiteral("001"));
    // The centre 001 was filled in just before, so the empty field checked below proves that the
    // change of account cleared it.
    form->tblMaestro->fieldByName(QStringLiteral("CDGOCTA"))->setAsString(QStringLiteral("720505"));
    EXPECT_TRUE(form->dbgMaestro->column(6).readOnly);
    EXPECT_TRUE(form->tblMaestro->fieldByName(QStringLiteral("CDGOCCTO"))->asString().trimmed().isEmpty());
    form->tblMaestro->fieldByName(QStringLiteral("CDGOCTA"))->setAsString(QStringLiteral("730505"));
    // Given again because the switch to 720505 emptied it. The debit of 50 typed at the start is
    // still in the row when it is finally stored.
    form->tblMaestro->fieldByName(QStringLiteral("CDGOCCTO"))->setAsString(QStringLiteral("001"));
    save();
    EXPECT_EQ(row(QStringLiteral("SELECT CDGOCTA, CDGOCCTO, VRDBMVK FROM TBLKONTR")), "730505|001|50") << told();
}

} // namespace

// Leaving the grid drops a new row nothing was typed into, so the window
// can be closed; a row with something typed stays to be saved or cancelled.
TEST_F(TransformationAccountsTest, LeavingTheGridDropsOnlyAnUntouchedNewRow)
{
    KeyTyping::press(Qt::Key_Insert);
    ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert);
    // Moving the focus to the button is what drops the row; the button is not clicked.
    form->btnCerrar->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Browse);

    // The focus is still on the button, and Insert has to reach the grid.
    form->dbgMaestro->setFocus();
    KeyTyping::press(Qt::Key_Insert);
    form->dbgMaestro->setSelectedIndex(0);
    KeyTyping::type(QStringLiteral("720505"));
    // Enter carries the account from the cell into the row, which now counts as typed into and
    // survives the loss of focus.
    KeyTyping::press(Qt::Key_Return);
    ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert) << told();
    form->btnCerrar->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Insert);
}

} // namespace transformation_accounts_test
