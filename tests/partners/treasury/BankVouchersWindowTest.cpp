// The bank vouchers as windows on a company-year: the instrument picker
// (double click, OK, search by the start of the value, "Salir"); a deposit,
// a return and a post-dated payment posting their pairs of lines with the
// instrument's state, each deleted back by either of its lines; returns of
// look-alike instruments of two customers kept apart; the counter-account
// asked for a customer without receivables account; the bank in the header
// (required, must exist, brings its account); a bank deposit and a bank note
// typed by keys, and the deposit's print with the bank's name.
#include "support/VoucherFixture.h"

#include "frame/forms/TfmSrchDlg.h"
#include "frame/prints/TfrmPreview.h"
#include "frame/windows/MdiChildren.h"
#include "partners/treasury/TfmAddCheque.h"
#include "partners/treasury/TfmConsigBanc.h"
#include "partners/treasury/TfmConsigBanc1.h"
#include "partners/treasury/TfmDevolCheque.h"
#include "partners/treasury/TfmNotaBancaria.h"
#include "partners/treasury/TfmPgoPosfGirado.h"
#include "partners/treasury/TfmPosfechados.h"
#include "partners/treasury/TfmRecCajaCli.h"
#include "partners/treasury/TfmRecCajaTer.h"
#include "partners/treasury/TfmRecPagoProv.h"
#include "partners/treasury/TfmRecPagoTer.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/report/PageList.h"
#include "platform/report/Report.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"
#include "support/KeyTyping.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace zav::test::bank_vouchers_window_test {
namespace {

// Tables that snapshotAll copies, so that a test can compare the books before and after an action.
// TBLKONDC, where the voucher headers live, is not in the list: a voucher that has lost its lines
// but keeps its header still compares equal.
const char* const kTables[] = {"TBLKONHI", "TBLKONTH", "TBLCLIHI", "TBLCLIFC", "TBLKONTR", "TBLKONCG", "TBLCLIRC"};
const QString kAccountKey = QStringLiteral("CDGOCTA");

// Fixture that seeds the books, opens one voucher window at a time and drives it through its
// datasets or by keys. The helpers header, line, pickLine, lines and deleteLine work on form, so a
// test must call open first; the bank note test uses note instead and has accessors of its own.
class BankVouchersWindowTest : public VoucherFixture
{
protected:
    void SetUp() override
    {
        // The class given here comes back in ORITMVK of the lines a voucher posts, written with
        // two digits: 19 shows as "19" in a deposit, 2 as "02" in a post-dated payment. Changing a
        // class changes the expected lines.
        const struct
        {
            const char* code;
            const char* name;
            int sourceClass;
        } sources[] = {{"CB", "CONSIGNACIONES", 19},
                       {"DV", "DEVOLUCIONES", 29},
                       {"PG", "PAGO POSFECHADOS", 2},
                       {"NB", "NOTAS BANCARIAS", 20}};
        for (const auto& s : sources) {
            add("TBLPARFT", {{"CDGOFTE", s.code}, {"DESCFTE", s.name}, {"CLASFTE", s.sourceClass}, {"TIPOCONS", "1"}});
            for (int month = 1; month <= 13; ++month)
                add("TBLFTEHI", {{"CDGOFTE", s.code}, {"MES", month}});
        }
        // Where the postings land: 111005 and 111010 are the accounts of banks 01 and 02, 110510
        // is the account of payment form CH, and 2335 is the account both banks use for post-dated
        // cheques.
        account("111005", "BANCO UNO", "0", false);
        account("111010", "BANCO DOS", "0", false);
        account("110510", "CHEQUES", "0", false);
        account("2335", "POSFECHADOS", "0", false);
        // CTA_KON is what choosing the bank copies into the header's CUENDCT and what a deposit's
        // offset line debits. CTA_POSF is debited when a post-dated cheque is paid.
        add("TBLPARBN", {{"CDGOBAN", "01"}, {"NOMBBAN", "BANCO UNO"}, {"CTA_KON", "111005"}, {"CTA_POSF", "2335"}});
        add("TBLPARBN", {{"CDGOBAN", "02"}, {"NOMBBAN", "BANCO DOS"}, {"CTA_KON", "111010"}, {"CTA_POSF", "2335"}});
        // The received instruments carry BANCOECK "CH", which leads to this row; its account
        // 110510 becomes the account of the instrument's line.
        add("TBLFPAGO", {{"CDGOPAG", "CH"}, {"DESCPAG", "CHEQUE"}, {"CDGOCTA", "110510"}});
        // C002 has a receivables account, 1305, so a return finds its counter-account without
        // asking. V2 must reach both the customer document and the returned-cheque row of a
        // return.
        add("TBLCLICB", {{"CDGOCLI", "C002"},
                         {"NOMBCLI", "CLIENTE DOS"},
                         {"NUIDMCL", "900222"},
                         {"VENDMCL", "V2"},
                         {"CDGOCTA", "1305"}});
        // C003 is left without CDGOCTA on purpose: a return for this customer has no
        // counter-account to post to and has to ask for one.
        add("TBLCLICB", {{"CDGOCLI", "C003"}, {"NOMBCLI", "CLIENTE TRES"}, {"NUIDMCL", "900333"}, {"VENDMCL", "V3"}});
        // C004 shares account 1305 with C002, so that offsets of the two customers cannot be told
        // apart by account.
        add("TBLCLICB", {{"CDGOCLI", "C004"},
                         {"NOMBCLI", "CLIENTE CUATRO"},
                         {"NUIDMCL", "900444"},
                         {"VENDMCL", "V4"},
                         {"CDGOCTA", "1305"}});
        // State P makes an instrument available to a deposit, state C to a return. The numbers are
        // unique because stateOf finds an instrument by its number alone.
        instrument("150", 150000, "P", "C002");
        instrument("778", 80000, "C", "C002");
        // 201 and 202 have the same value and their customers the same account; only number and
        // customer differ, which is what the test of two returns in one voucher relies on.
        instrument("201", 100, "C", "C002");
        instrument("202", 100, "C", "C004");
        instrument("303", 5000, "C", "C003");
        // The values 4510 and 45300.50 both start with "45", so the search needs a third digit to
        // separate them.
        instrument("451", 4510, "P", "C002");
        instrument("452", 45300.5, "P", "C002");
        // The one drawn cheque of the common data: TIPOCHECK is "C" and BANCOECK holds a real bank
        // code instead of a payment form. The beneficiary is longer than the 22 characters the
        // line text keeps, so the cut shows: "PROVEEDOR UNO LIMITADA" stays and " Y CIA" goes.
        add("TBLKONCG", {{"NUMCHECK", "0001234"},
                         {"FECCHECK", QDate(2006, 3, 30)},
                         {"BENCHECK", "PROVEEDOR UNO LIMITADA Y CIA"},
                         {"VALCHECK", 2500000.0},
                         {"BANCOECK", "02"},
                         {"CLPRDCT", "P001"},
                         {"ESTDDCT", "P"},
                         {"TIPOCHECK", "C"}});

        // The main window owns the area as its central widget, and the area must be registered
        // before a form is created.
        main = std::make_unique<QMainWindow>();
        main->resize(1200, 900);
        main->setCentralWidget(area = new QMdiArea);
        SetMainMdiArea(area);
    }
    void TearDown() override
    {
        // Tear-down runs from the outside in: previews, then the form, then the registered area,
        // and the main window last. Resetting main deletes the area, so the registration has to be
        // cleared before that or it would point to a dead widget.
        for (TfrmPreview* p : TfrmPreview::openPreviews())
            delete p;
        closeForm();
        SetMainMdiArea(nullptr);
        main.reset();
    }
    void instrument(const char* number, double value, const char* state, const char* customer)
    {
        // BENCHECK is text in columns: 11 characters of bank, 11 of place, then the account
        // number. A return splits it into "BANCO SUR", "BOGOTA" and "0012345678", and line texts
        // take its first 22 characters, so the run of spaces matters. The source, prefix, number
        // and date below form the text of a deposit's offset line, "RC 03 000017 2006.03.03".
        add("TBLKONCG", {{"NUMCHECK", number},
                         {"FECCHECK", QDate(2006, 3, 2)},
                         {"BENCHECK", "BANCO SUR  BOGOTA     0012345678"},
                         {"VALCHECK", value},
                         {"BANCOECK", "CH"},
                         {"FNTEMVK", "RC"},
                         {"PREFMVK", "03"},
                         {"CBTEMVK", "000017"},
                         {"FECHDCT", QDate(2006, 3, 3)},
                         {"CLPRDCT", customer},
                         {"ESTDDCT", state},
                         {"TIPOCHECK", "R"}});
    }

    template <class Window> void open()
    {
        // Window must derive from TfmConsigBanc, because form owns it through that type. The
        // previous window goes first, so a test can open several in turn. The window has to be
        // active before keys are sent, since they go to the focused widget. A failed ASSERT leaves
        // only this helper, not the calling test.
        closeForm();
        form = std::make_unique<Window>();
        ASSERT_TRUE(form->Create()) << told();
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        grid = form->findChild<ui::DBGrid*>(QStringLiteral("dbgDetalle"));
    }
    void closeForm()
    {
        // Does nothing when no window is open, so open and TearDown can call it at any time.
        // Unsaved edits are dropped before the window is destroyed, the line before the header it
        // belongs to; a test that stops halfway, or leaves an offset line waiting, thus closes
        // without posting it.
        if (!form)
            return;
        if (form->tblDetalle->isEditing())
            form->tblDetalle->cancel();
        if (form->tblMaestro->isEditing())
            form->tblMaestro->cancel();
        form.reset();
    }
    data::Field* header(const char* name) { return form->tblMaestro->fieldByName(QString::fromLatin1(name)); }
    data::Field* line(const char* name) { return form->tblDetalle->fieldByName(QString::fromLatin1(name)); }
    void newHeader(const char* source, const char* bank)
    {
        // Saves a header so that lines can be added. The typed "1" is not the number the voucher
        // ends up with: the return test finds prefix 03 and number 100001. Read the key back from
        // the header when it is needed. Setting BANCDCT is what brings the bank's account.
        form->tblMaestro->insert();
        header("FNTEDCT")->setAsString(QString::fromLatin1(source));
        header("CBTEDCT")->setAsString(QStringLiteral("1"));
        header("DESCDCT")->setAsString(QStringLiteral("BANCOS"));
        header("BANCDCT")->setAsString(QString::fromLatin1(bank));
        form->tblMaestro->post();
    }
    // F4 in the column of a new line; the picker chooses that instrument.
    void pickLine(const char* number, int column = 1)
    {
        // The default column 1 is where the picker is normally called; the payment test passes 3
        // to show that another column serves as well. The line stays unsaved afterwards, so a test
        // can change its amounts before saveLine.
        form->tblDetalle->append();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        grid->setSelectedIndex(column);
        grid->setFocus();
        // The handler has to be registered before F4 is pressed, because the key opens a modal
        // dialog and does not return until it closes. The picker shows form->tblPosfechados, so
        // moving that dataset and pressing OK chooses the row.
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmPosfechados>(), [this, number] {
            auto* picker = qobject_cast<TfmPosfechados*>(QApplication::activeModalWidget());
            EXPECT_TRUE(form->tblPosfechados->locate(QStringLiteral("NUMCHECK"), QLatin1String(number)));
            picker->tbtOK->click();
        });
        KeyTyping::press(Qt::Key_F4);
    }
    // Saves the line; a return's returned-cheque dialog is cancelled.
    void saveLine(bool returned = false)
    {
        // The dialog opens in the middle of post, so its handler must be waiting beforehand.
        // Closing it does not undo the return: the line is posted and the returned-cheque row is
        // stored without a reason.
        if (returned)
            KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmAddCheque>(),
                                 [] { QApplication::activeModalWidget()->close(); });
        form->tblDetalle->post();
    }
    // Every line of the voucher: account, debit, credit, text, pair.
    QStringList lines()
    {
        // Reads the lines by walking the dataset, which leaves the cursor at the end; a test that
        // goes on to act on one line has to locate it again. The fifth part is ORITMVK, the source
        // class, and the last is NRRGMVK, the number shared by the two lines of a pair and 0 for a
        // line without an offset.
        QStringList out;
        for (form->tblDetalle->first(); !form->tblDetalle->eof(); form->tblDetalle->next())
            out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                       .arg(line("CDGOCTA")->asString())
                       .arg(line("VRDBMVK")->asFloat(), 0, 'f', 2)
                       .arg(line("VRCRMVK")->asFloat(), 0, 'f', 2)
                       .arg(line("DESCMVK")->asString())
                       .arg(line("ORITMVK")->asString())
                       .arg(line("NRRGMVK")->asFloat());
        return out;
    }
    QString stateOf(const char* number)
    {
        // Gives state and bank as "state/bank": "P/" is pending and never deposited, "C/01"
        // deposited at bank 01. The tests also meet D after a return and K once a drawn cheque is
        // paid. Undoing a deposit restores the state but keeps the bank, hence "P/01".
        return read("TBLKONCG", QStringLiteral("NUMCHECK"), QLatin1String(number), "ESTDDCT").toString() +
               QLatin1Char('/') +
               read("TBLKONCG", QStringLiteral("NUMCHECK"), QLatin1String(number), "CDGOBAN").toString();
    }
    bool deleteLine(const char* account, double debit, double credit)
    {
        // Finds the first line with exactly this account, debit and credit. Comparing the doubles
        // directly works because the amounts used, such as 45300.5, are exact in binary.
        // Look-alike lines cannot be told apart here; locate them by text instead.
        for (form->tblDetalle->first(); !form->tblDetalle->eof(); form->tblDetalle->next())
            if (line("CDGOCTA")->asString() == QLatin1String(account) && line("VRDBMVK")->asFloat() == debit &&
                line("VRCRMVK")->asFloat() == credit) {
                // The answer is queued first, since deleteRecord asks its question before it
                // returns. When no line matches, nothing is queued or deleted and the result is
                // false, so callers assert on it.
                dialogs.reply(Yes);
                form->tblDetalle->deleteRecord();
                return true;
            }
        return false;
    }
    // The messages shown so far, joined for the output of a failed check; a refusal then explains
    // itself in the test log.
    std::string told() const { return dialogs.texts().join(u'|').toStdString(); }

    // Owns the MDI area and so must outlive its registration; see TearDown.
    std::unique_ptr<QMainWindow> main;
    QMdiArea* area = nullptr;
    // Holds deposits, returns and post-dated payments alike, as their windows derive from the
    // deposit window.
    std::unique_ptr<TfmConsigBanc> form;
    // The bank note is not a TfmConsigBanc, so it needs its own owner. TearDown does not close it;
    // its test does.
    std::unique_ptr<BankVoucherForm> note;
    // The lines grid inside form, not owned here. It is valid only until closeForm and is looked
    // up anew by open.
    ui::DBGrid* grid = nullptr;
};

// --- The picker -----------------------------------------------------------------------------------

TEST_F(BankVouchersWindowTest, PickerChoosesByDoubleClickOrOkFindsByValueAndSalirChoosesNothing)
{
    // Ordered by value and limited to state P, the list reads 451 (4510), 452 (45300.50), 150
    // (150000) and 0001234 (2500000). The search and the arrow-key cases below depend on this
    // order.
    data::Table instruments(dm.AdsLocal());
    instruments.setTableName(QStringLiteral("TBLKONCG"));
    instruments.setIndexName(QStringLiteral("VALCHECK"));
    instruments.setFilter(QStringLiteral("ESTDDCT = :estado"), {{QStringLiteral("estado"), QStringLiteral("P")}});
    instruments.setFiltered(true);
    // Sets the decimal sign explicitly, so that the text of the amounts does not hang on whatever
    // value the parameter had.
    gParams.DecimalSeparator = QLatin1Char('.');
    auto number = [&instruments] { return instruments.fieldByName(QStringLiteral("NUMCHECK"))->asString(); };

    {
        // "45" finds 4510, "3" then 45300.50; a letter moves nothing.
        TfmPosfechados picker;
        picker.setWindowTitle(QStringLiteral("Posfechados Consignados"));
        QStringList seen;
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmPosfechados>(), [&] {
            // Selecting the content makes the first typed digit replace it instead of being added
            // to it.
            picker.edtValor->selectAll();
            KeyTyping::type(QStringLiteral("45"));
            seen << number();
            KeyTyping::type(QStringLiteral("3"));
            seen << number();
            KeyTyping::type(QStringLiteral("x"));
            seen << number();
            picker.tbtOK->click();
        });
        EXPECT_TRUE(picker.PickInstrument(&instruments));
        EXPECT_EQ(seen, (QStringList{QStringLiteral("451"), QStringLiteral("452"), QStringLiteral("452")}));
        EXPECT_EQ(number(), QStringLiteral("452"));
        EXPECT_EQ(picker.windowTitle(), QStringLiteral("Posfechados Consignados"));
    }
    {
        TfmPosfechados picker;
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmPosfechados>(), [&] {
            ASSERT_TRUE(instruments.locate(QStringLiteral("NUMCHECK"), QStringLiteral("150")));
            // Gives the grid time to follow the dataset's move to 150; read too early,
            // currentIndex could still be the previous row and the clicks would land there.
            QTest::qWait(20);
            const QModelIndex cell = picker.DBGrid1->currentIndex();
            QWidget* viewport = picker.DBGrid1->viewport();
            const QPoint at = picker.DBGrid1->visualRect(cell).center();
            QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
            QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
        });
        EXPECT_TRUE(picker.PickInstrument(&instruments));
        EXPECT_EQ(number(), QStringLiteral("150"));
    }
    {
        // The factory returns the same picker class under another object name and title. "Salir"
        // must make PickInstrument return false, which callers take as no choice.
        std::unique_ptr<TfmPosfechados> pending(TfmPosfechados::PendingForDeposit(nullptr));
        EXPECT_EQ(pending->objectName(), QStringLiteral("FMPENPORCONSIG"));
        EXPECT_EQ(pending->windowTitle(), QStringLiteral("Pendientes por Consignar"));
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmPosfechados>(), [&] { pending->tbtSalir->click(); });
        EXPECT_FALSE(pending->PickInstrument(&instruments));
    }
    // By keys alone: Enter chooses from the search, after Down walked the
    // list, and from the list; Escape chooses nothing.
    struct KeyCase
    {
        const char* what;
        std::function<void(TfmPosfechados&)> keys;
        bool chosen;
        const char* number;
    };
    // The cases share the dataset's position and must stay in this order. Typing "45" lands on 451
    // and Down moves to 452, which Enter takes. The second case starts from 452, so Up gives 451.
    // Escape then leaves the position at 451.
    const KeyCase keyCases[] = {
        {"Enter in the search",
         [](TfmPosfechados& p) {
             p.edtValor->selectAll();
             KeyTyping::type(QStringLiteral("45"));
             KeyTyping::press(Qt::Key_Down);
             KeyTyping::press(Qt::Key_Return);
         },
         true, "452"},
        {"Enter in the list",
         [](TfmPosfechados& p) {
             p.DBGrid1->setFocus(Qt::TabFocusReason);
             KeyTyping::press(Qt::Key_Up);
             KeyTyping::press(Qt::Key_Return);
         },
         true, "451"},
        {"Escape", [](TfmPosfechados&) { KeyTyping::press(Qt::Key_Escape); }, false, "451"},
    };
    for (const KeyCase& c : keyCases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TfmPosfechados> pending(TfmPosfechados::PendingForDeposit(nullptr));
        // Set inside the handler, so that a picker which closes before the keys were sent does not
        // pass as a success.
        bool answered = false;
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmPosfechados>(), [&] {
            c.keys(*pending);
            answered = true;
            // If the keys did not close the picker, it is rejected here after the failure is
            // recorded; otherwise PickInstrument would never return and the test would hang.
            if (pending->isVisible()) {
                ADD_FAILURE() << "the keys chose nothing";
                pending->reject();
            }
        });
        EXPECT_EQ(pending->PickInstrument(&instruments), c.chosen);
        EXPECT_TRUE(answered);
        EXPECT_EQ(number(), QLatin1String(c.number));
    }
}

// --- Deposit, return, post-dated payment ----------------------------------------------------------

TEST_F(BankVouchersWindowTest, DepositPostsItsPairAndEitherLineDeletesBoth)
{
    open<TfmConsigBanc>();
    const auto before = snapshotAll(kTables);
    newHeader("CB", "01");
    // Choosing bank 01 alone has filled the account; newHeader does not set it.
    EXPECT_EQ(header("CUENDCT")->asString(), QStringLiteral("111005"));
    pickLine("150");
    // The instrument's account, text and amount are no longer typed.
    for (int column = 0; column < 4; ++column)
        EXPECT_TRUE(grid->column(column).readOnly) << column;
    // Neither side may pass the instrument's value.
    for (const char* side : {"VRCRMVK", "VRDBMVK"}) {
        // Clears the credit that the first pass left at 150010, so the second pass tests the debit
        // alone. The limit is the instrument's 150000, exceeded here by 10.
        line("VRCRMVK")->setAsFloat(0);
        line(side)->setAsFloat(150010);
        // A refused post leaves the line in edit mode, which is why the amounts can be changed
        // again on the next pass and corrected after the loop.
        EXPECT_THROW(form->tblDetalle->post(), data::OperationAborted) << side;
        EXPECT_TRUE(dialogs.texts().join(u'|').contains(
            QString::fromUtf8("El Valor de la Transacción no puede ser mayor al valor del documento ")))
            << told();
        EXPECT_EQ(stateOf("150"), QStringLiteral("P/")) << side;
        dialogs.clear();
    }
    // Exactly the instrument's value is accepted: the limit itself is still allowed.
    line("VRDBMVK")->setAsFloat(0);
    line("VRCRMVK")->setAsFloat(150000);
    saveLine();
    ASSERT_TRUE(dialogs.requests().isEmpty()) << told();
    // The instrument's line credits the cheques account and the offset debits the bank. Both end
    // in the instrument's number and share pair number 1; the offset's text names the receipt the
    // cheque came from, not the deposit.
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("110510|0.00|150000.00|CH BANCO SUR  BOGOTA     150|19|1"),
                                    QStringLiteral("111005|150000.00|0.00|RC 03 000017 2006.03.03 150|19|1")}));
    EXPECT_EQ(stateOf("150"), QStringLiteral("C/01"));
    // The suffix 03 is the month: the voucher is dated in March, so its debit and credit
    // accumulate in MDB03 and MCR03.
    EXPECT_EQ(hist("TBLKONHI", kAccountKey, QStringLiteral("111005"), "MDB03"), 150000);
    EXPECT_EQ(hist("TBLKONHI", kAccountKey, QStringLiteral("110510"), "MCR03"), 150000);
    EXPECT_EQ(header("SUDBDCT")->asFloat(), 150000);
    EXPECT_EQ(header("SUCRDCT")->asFloat(), 150000);

    // The offset line takes the instrument line with it.
    ASSERT_TRUE(deleteLine("111005", 150000, 0));
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(stateOf("150"), QStringLiteral("P/01"));
    auto after = snapshotAll(kTables);
    // The cheque table is left out of the comparison because the instrument does not return to its
    // first content: it had no bank and now keeps 01. The remaining tables must match exactly.
    after.erase(QStringLiteral("TBLKONCG"));
    auto expected = before;
    expected.erase(QStringLiteral("TBLKONCG"));
    EXPECT_EQ(after, expected);

    // Deposited again, then the whole voucher deleted: the instrument is
    // pending again.
    pickLine("150");
    // The amount is not typed this time; the value brought by the picker is enough to save the
    // line.
    saveLine();
    EXPECT_EQ(stateOf("150"), QStringLiteral("C/01"));
    dialogs.reply(Yes);
    // Deleting the header takes the lines along, and one Yes covers the whole voucher. The
    // instrument must be released by this route too, not only when a line is deleted.
    form->tblMaestro->deleteRecord();
    EXPECT_EQ(stateOf("150"), QStringLiteral("P/01"));
    EXPECT_EQ(rowCount("TBLKONTR"), 0);
}

TEST_F(BankVouchersWindowTest, InstrumentDepositedMeanwhileIsRefusedAndNothingIsPosted)
{
    open<TfmConsigBanc>();
    newHeader("CB", "01");
    pickLine("150");
    // Another user deposits it on bank 02 before this line is saved.
    data::Table other(dm.AdsLocal());
    // A second dataset on the same table plays the other user. The form's own dataset still holds
    // the state it had when the picker chose the row.
    other.setTableName(QStringLiteral("TBLKONCG"));
    other.open();
    ASSERT_TRUE(other.locate(QStringLiteral("NUMCHECK"), QStringLiteral("150")));
    other.edit();
    other.fieldByName(QStringLiteral("ESTDDCT"))->setAsString(QStringLiteral("C"));
    other.fieldByName(QStringLiteral("CDGOBAN"))->setAsString(QStringLiteral("02"));
    other.post();
    // The refusal shows that saving checks the instrument's state afresh. Trusting the picked row
    // would credit 110510 a second time and overwrite bank 02.
    EXPECT_THROW(form->tblDetalle->post(), data::OperationAborted);
    EXPECT_TRUE(dialogs.texts().join(u'|').contains(QStringLiteral("otro usuario"))) << told();
    form->tblDetalle->cancel();
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(stateOf("150"), QStringLiteral("C/02"));
    EXPECT_EQ(hist("TBLKONHI", kAccountKey, QStringLiteral("110510"), "MCR03"), 0);
}

TEST_F(BankVouchersWindowTest, CodeTheAccountDemandsIsAskedForAndItsCancelRefusesTheLine)
{
    open<TfmConsigBanc>();
    newHeader("CB", "01");
    // Each case leaves out one code that account 5105 demands. The first has analysis A1 but no
    // third party and accepts the one offered; the second has the third party but no analysis code
    // and escapes from the search.
    struct Case
    {
        const char* analysis;
        bool choose;
        const char* caption;
        const char* refusal;
    } cases[] = {{"A1", true, "Seleccione un Tercero", ""},
                 {"", false, "Seleccione un código de análisis", "Código de Análisis requerido"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        dialogs.clear();
        form->tblDetalle->append();
        setLineValues(*form->tblDetalle, {"5105", "GASTO", 100, 0, "", c.choose ? "" : "800100200", c.analysis, "001"});
        QString asked;
        // The search opens during post, so the handler is registered first and the caption is
        // stored for a check after post has returned or thrown.
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [&] {
            asked = QApplication::activeModalWidget()->windowTitle();
            KeyTyping::press(c.choose ? Qt::Key_Return : Qt::Key_Escape);
        });
        if (c.choose) {
            form->tblDetalle->post();
            EXPECT_EQ(line("NITBMVK")->asString(), QStringLiteral("800100200"));
        } else {
            EXPECT_THROW(form->tblDetalle->post(), data::OperationAborted);
            EXPECT_TRUE(dialogs.texts().join(u'|').contains(QString::fromUtf8(c.refusal))) << told();
            form->tblDetalle->cancel();
        }
        EXPECT_EQ(asked, QString::fromUtf8(c.caption));
    }
    // Only the first case's line was stored; the refused one left nothing behind.
    EXPECT_EQ(lines().size(), 1);
}

TEST_F(BankVouchersWindowTest, ReturnOpensTheCustomerDocumentWritesTheReturnedChequeAndGoesBack)
{
    open<TfmDevolCheque>();
    newHeader("DV", "01");
    // A document of another source with the voucher's prefix and number.
    add("TBLCLIFC", {{"CDGOCLI", "C002"},
                     {"TIDOMFC", "FV"},
                     {"PREFMFC", "03"},
                     {"NUDOMFC", "100001"},
                     {"ORPRMFC", "03"},
                     {"ORDCMFC", "100001"},
                     {"VENDMFC", "V9"}});
    pickLine("778");
    saveLine(true);
    ASSERT_TRUE(dialogs.requests().isEmpty()) << told();
    // A return credits the cheques account again and debits the customer's 1305. Unlike a deposit,
    // the offset's text names the return itself, because DV 03 100001 becomes a document the
    // customer owes.
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("110510|0.00|80000.00|CH BANCO SUR  BOGOTA     778|29|1"),
                                    QStringLiteral("1305|80000.00|0.00|DV 03 100001 2006.03.01 778|29|1")}));
    EXPECT_EQ(stateOf("778"), QStringLiteral("D/"));
    EXPECT_EQ(hist("TBLKONHI", kAccountKey, QStringLiteral("1305"), "MDB03"), 80000);
    EXPECT_EQ(hist("TBLKONHI", kAccountKey, QStringLiteral("110510"), "MCR03"), 80000);
    EXPECT_EQ(hist("TBLCLIHI", QStringLiteral("CDGOCTA;CDGOCLI"),
                   QVariantList{QStringLiteral("1305"), QStringLiteral("C002")}, "MDB03"),
              80000);
    const QVariantList doc{QStringLiteral("C002"), QStringLiteral("DV"), QStringLiteral("03"),
                           QStringLiteral("100001")};
    const QString docKey = QStringLiteral("CDGOCLI;TIDOMFC;PREFMFC;NUDOMFC");
    // The return opens a receivable of 80000 under its own source DV, with the customer's sales
    // representative V2.
    EXPECT_EQ(hist("TBLCLIFC", docKey, doc, "VALOINI"), 80000);
    EXPECT_EQ(read("TBLCLIFC", docKey, doc, "VENDMFC").toString(), QStringLiteral("V2"));
    // The FV document has the same customer, prefix and number. Were the document sought without
    // its type, this row would be taken for the return's and V9 replaced by V2.
    EXPECT_EQ(
        read("TBLCLIFC", docKey,
             QVariantList{QStringLiteral("C002"), QStringLiteral("FV"), QStringLiteral("03"), QStringLiteral("100001")},
             "VENDMFC")
            .toString(),
        QStringLiteral("V9"));
    // The row exists although its dialog was closed without accepting.
    EXPECT_EQ(rowCount("TBLCLIRC"), 1);
    const QString chequeKey = QStringLiteral("NCHDMCH");
    QStringList row;
    // The expected row ties three origins together: the voucher gives the document key and the
    // date 2006-03-01, the cheque gives its date 2006-03-02, its value and the three parts of
    // BENCHECK, and the customer gives V2.
    for (const char* f : {"CDGOCLI", "FTORMCH", "PRORMCH", "CBORMCH", "CBGIMCH", "PZGIMCH", "CTGIMCH", "VALOMCH",
                          "CDGORPV", "USERMCH", "FCHDMCH", "FECHMCH"})
        row << read("TBLCLIRC", chequeKey, QStringLiteral("778"), f).toString();
    EXPECT_EQ(row.join(u'|'), QStringLiteral("C002|DV|03|100001|BANCO SUR|BOGOTA|0012345678|80000|V2|ANA|"
                                             "2006-03-01|2006-03-02"));

    // No at the confirmation: nothing changes.
    ASSERT_TRUE(form->tblDetalle->locate(QStringLiteral("CDGOCTA"), QStringLiteral("110510")));
    dialogs.reply(No);
    // Answering No makes deleteRecord throw instead of returning quietly. The checks below make
    // sure that the offset, the state and the returned-cheque row were not touched before the
    // question.
    EXPECT_ANY_THROW(form->tblDetalle->deleteRecord());
    EXPECT_EQ(lines().size(), 2);
    EXPECT_EQ(stateOf("778"), QStringLiteral("D/"));
    EXPECT_EQ(rowCount("TBLCLIRC"), 1);

    // Deleting undoes the whole return: the state goes back to C, not P, because the cheque was
    // deposited before it was returned, and the customer document and the returned-cheque row
    // disappear.
    ASSERT_TRUE(deleteLine("110510", 0, 80000));
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(stateOf("778"), QStringLiteral("C/"));
    EXPECT_EQ(rowCount("TBLCLIRC"), 0);
    EXPECT_TRUE(read("TBLCLIFC", docKey, doc, "VALOINI").isNull());
}

TEST_F(BankVouchersWindowTest, TwoReturnsOfOneValueKeepTheirOwnOffsetsAndManualLinesStandAlone)
{
    open<TfmDevolCheque>();
    newHeader("DV", "01");
    pickLine("201");
    saveLine(true);
    pickLine("202");
    saveLine(true);
    form->tblDetalle->append();
    // Same debit of 100 as the two offsets, but typed by hand. An offset sought by amount alone
    // could take this line for its own.
    setLineValues(*form->tblDetalle, {"1105", "AJUSTE", 100, 0});
    form->tblDetalle->post();
    ASSERT_TRUE(dialogs.requests().isEmpty()) << told();
    ASSERT_EQ(lines().size(), 5);
    const QString docKey = QStringLiteral("CDGOCLI;TIDOMFC;PREFMFC;NUDOMFC");
    // Both customers' documents carry the same source, prefix and number, since one voucher opened
    // them; the customer is the only part of the key that differs.
    auto doc = [](const char* customer) {
        return QVariantList{QLatin1String(customer), QStringLiteral("DV"), QStringLiteral("03"),
                            QStringLiteral("100001")};
    };
    EXPECT_EQ(hist("TBLCLIFC", docKey, doc("C002"), "VALOINI"), 100);
    EXPECT_EQ(hist("TBLCLIFC", docKey, doc("C004"), "VALOINI"), 100);

    // The manual line goes alone.
    ASSERT_TRUE(deleteLine("1105", 100, 0));
    EXPECT_EQ(lines().size(), 4);
    // The second customer's return goes with its own offset only.
    form->tblDetalle->first();
    // Account and amounts are equal for both returns, so deleteLine could hit the wrong one; the
    // cheque number at the end of the text decides. Of the four lines left, this delete must take
    // two.
    ASSERT_TRUE(form->tblDetalle->locate(QStringLiteral("DESCMVK"), QStringLiteral("CH BANCO SUR  BOGOTA     202")));
    dialogs.reply(Yes);
    form->tblDetalle->deleteRecord();
    const QStringList left = lines();
    ASSERT_EQ(left.size(), 2);
    EXPECT_TRUE(left.at(0).contains(QStringLiteral("201"))) << left.join(u',').toStdString();
    EXPECT_EQ(stateOf("201"), QStringLiteral("D/"));
    EXPECT_EQ(stateOf("202"), QStringLiteral("C/"));
    EXPECT_EQ(hist("TBLCLIFC", docKey, doc("C002"), "VALOINI"), 100);
    EXPECT_TRUE(read("TBLCLIFC", docKey, doc("C004"), "VALOINI").isNull());
    EXPECT_EQ(rowCount("TBLCLIRC"), 1);
}

TEST_F(BankVouchersWindowTest, CustomerWithoutReceivablesAccountIsAskedForTheCounterAccount)
{
    open<TfmDevolCheque>();
    newHeader("DV", "01");
    pickLine("303");
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmAddCheque>(), [] { QApplication::activeModalWidget()->close(); });
    // Two dialogs follow each other within one post: the returned cheque first, then the account
    // search. Each handler waits for its own dialog class, and both must be registered before
    // post.
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [] {
        EXPECT_EQ(QApplication::activeModalWidget()->windowTitle(),
                  QStringLiteral("Seleccione la cuenta contrapartida"));
        KeyTyping::press(Qt::Key_Escape);
    });
    // Cancelling the search does not make post throw. The instrument's line is already saved and
    // its state is D; only the offset is left open, with the debit of 5000 filled and the account
    // empty.
    form->tblDetalle->post();
    // The offset line waits in the grid for the user.
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert);
    EXPECT_EQ(line("VRDBMVK")->asFloat(), 5000);
    EXPECT_EQ(line("CDGOCTA")->asString(), QString());
    EXPECT_EQ(stateOf("303"), QStringLiteral("D/"));
}

TEST_F(BankVouchersWindowTest, PostDatedChequePaidFromAnyColumnAndItsCreditLineTakesBothBack)
{
    open<TfmPgoPosfGirado>();
    newHeader("PG", "02");
    // Only drawn cheques are offered; the lines cannot be typed.
    form->tblDetalle->append();
    // Checked before picking: here the columns are read only from the start, whereas in a deposit
    // they are checked only once the instrument is chosen.
    for (int column = 0; column < 4; ++column)
        EXPECT_TRUE(grid->column(column).readOnly) << column;
    form->tblDetalle->cancel();
    pickLine("0001234", 3);
    // Instruments 150, 451 and 452 are pending too, but they were received (TIPOCHECK "R"); only
    // the drawn cheque may appear.
    EXPECT_EQ(form->tblPosfechados->recordCount(), 1);
    saveLine();
    ASSERT_TRUE(dialogs.requests().isEmpty()) << told();
    // Bank code, a space, 22 characters of the beneficiary and the cheque number, with no space
    // between the last two.
    const QString text = QStringLiteral("02 PROVEEDOR UNO LIMITADA0001234");
    // Paying clears the liability: 2335 is debited and the account of bank 02 credited, the
    // reverse order of sides from a deposit.
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("2335|2500000.00|0.00|") + text + QStringLiteral("|02|1"),
                                    QStringLiteral("111010|0.00|2500000.00|") + text + QStringLiteral("|02|1")}));
    EXPECT_EQ(stateOf("0001234"), QStringLiteral("K/02"));
    EXPECT_EQ(hist("TBLKONHI", kAccountKey, QStringLiteral("2335"), "MDB03"), 2500000);
    EXPECT_EQ(hist("TBLKONHI", kAccountKey, QStringLiteral("111010"), "MCR03"), 2500000);

    ASSERT_TRUE(deleteLine("111010", 0, 2500000));
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_EQ(stateOf("0001234"), QStringLiteral("P/02"));
    EXPECT_EQ(hist("TBLKONHI", kAccountKey, QStringLiteral("2335"), "SALDO"), 0);
}

// The return's "Cheques Devueltos" shows the row the voucher fills (the
// customer, the drawer's bank, place and account, the value, the customer's
// sales representative) and takes the reason by keys; Enter walks to
// "Aceptar" and the row is stored with its reason.
TEST_F(BankVouchersWindowTest, ReturnedChequeDialogIsFilledByKeysAndItsReasonStored)
{
    // The reasons offered by the dialog. Their first letters differ, so typing "C" can only select
    // "CUENTA CANCELADA", code 02.
    add("TBLPARMX", {{"TIPOPMX", "10"}, {"CDGOPMX", "01"}, {"NOMBPMX", "FONDOS INSUFICIENTES"}});
    add("TBLPARMX", {{"TIPOPMX", "10"}, {"CDGOPMX", "02"}, {"NOMBPMX", "CUENTA CANCELADA"}});
    // Gives V2 a name, which the dialog's combo shows in place of the code.
    add("TBLRPVCB", {{"CDGORPV", "V2"}, {"NOMBRPV", "VENDEDOR DOS"}});
    open<TfmDevolCheque>();
    newHeader("DV", "01");
    pickLine("778");
    QStringList shown;
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmAddCheque>(), [&shown] {
        auto* dialog = qobject_cast<TfmAddCheque*>(QApplication::activeModalWidget());
        shown << dialog->edtCodigoCliente->text() << dialog->edtNumero->text() << dialog->edtBanco->text()
              << dialog->edtAgencia->text() << dialog->edtNroCuenta->text() << dialog->cbxVendedor->currentText();
        // Focus starts at the bank, past the customer and number the voucher filled. Three Enters
        // walk over bank, place and account to the reason.
        EXPECT_EQ(KeyTyping::focusName(), "edtBanco");
        KeyTyping::pressTimes(3, Qt::Key_Return);
        EXPECT_EQ(KeyTyping::focusName(), "cbxMotivo");
        KeyTyping::type(QStringLiteral("C"));
        KeyTyping::pressTimes(3, Qt::Key_Return);
        EXPECT_EQ(KeyTyping::focusName(), "btnAceptar");
        KeyTyping::press(Qt::Key_Return);
        // Closes a dialog that stayed open, so that post can return and the failure is reported
        // instead of a hang.
        if (dialog->isVisible()) {
            ADD_FAILURE() << "Aceptar left the dialog open";
            dialog->reject();
        }
    });
    form->tblDetalle->post();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_EQ(shown.join(u'|'), QStringLiteral("C002|778|BANCO SUR|BOGOTA|0012345678|VENDEDOR DOS"));
    EXPECT_EQ(read("TBLCLIRC", QStringLiteral("NCHDMCH"), QStringLiteral("778"), "MTVOMCH").toString(),
              QStringLiteral("02"));
    EXPECT_EQ(stateOf("778"), QStringLiteral("D/"));
}

// --- What a later voucher moved keeps ---------------------------------------------------------------

// A customer receipt's cheque deposited, returned and deposited again, its
// other cheque deposited at the bank and returned, a third party's cheque
// deposited, and the drawn cheques of a supplier's and a third party's
// payment voucher paid: every document behind a later one is refused its
// delete (Ctrl+Supr) with the voucher to delete first named, before any
// question and with nothing changed; unwound from the last voucher back,
// each goes in its turn.
TEST_F(BankVouchersWindowTest, ADocumentWhoseInstrumentALaterVoucherMovedIsKept)
{
    add("TBLPARFT", {{"CDGOFTE", "RC"}, {"DESCFTE", "RECIBOS"}, {"CLASFTE", 9}, {"TIPOCONS", "1"}});
    add("TBLPARFT", {{"CDGOFTE", "CE"}, {"DESCFTE", "EGRESOS"}, {"CLASFTE", 1}, {"TIPOCONS", "1"}});
    const QDate day(2006, 3, 3);
    // The receipts and payments are written straight into the header table, without lines. The
    // test needs them only as the documents the instruments came from.
    add("TBLKONDC", {{"FNTEDCT", "RC"},
                     {"PREFDCT", "03"},
                     {"CBTEDCT", "000020"},
                     {"FECHDCT", day},
                     {"DESCDCT", "ABONO"},
                     {"CLPRDCT", "C002"}});
    add("TBLKONDC", {{"FNTEDCT", "RC"},
                     {"PREFDCT", "03"},
                     {"CBTEDCT", "000018"},
                     {"FECHDCT", day},
                     {"DESCDCT", "ARRIENDO"},
                     {"CLPRDCT", ""},
                     {"BENEDCT", "800100200"}});
    add("TBLKONDC", {{"FNTEDCT", "CE"},
                     {"PREFDCT", "03"},
                     {"CBTEDCT", "000005"},
                     {"FECHDCT", day},
                     {"DESCDCT", "PAGO"},
                     {"CLPRDCT", "P001"}});
    add("TBLKONDC", {{"FNTEDCT", "CE"},
                     {"PREFDCT", "03"},
                     {"CBTEDCT", "000006"},
                     {"FECHDCT", day},
                     {"DESCDCT", "HONORARIOS"},
                     {"CLPRDCT", ""},
                     {"BENEDCT", "800100200"}});
    // Source and voucher link each instrument to one of the four headers above. 000020 owns two
    // cheques, so it is kept as long as either of them has been moved.
    const struct
    {
        const char* number;
        double value;
        const char* source;
        const char* voucher;
        const char* type;
    } recorded[] = {{"170", 90000, "RC", "000020", "R"},
                    {"180", 95000, "RC", "000020", "R"},
                    {"160", 60000, "RC", "000018", "R"},
                    {"0001240", 7000, "CE", "000005", "C"},
                    {"0001241", 7000, "CE", "000006", "C"}};
    for (const auto& r : recorded) {
        // Comparing with a std::string compares the characters; two char pointers would compare
        // addresses.
        const bool drawn = r.type == std::string("C");
        add("TBLKONCG", {{"NUMCHECK", r.number},
                         {"FECCHECK", day},
                         {"BENCHECK", drawn ? "BENEFICIARIO" : "BANCO SUR  BOGOTA     0099"},
                         {"VALCHECK", r.value},
                         {"BANCOECK", drawn ? "02" : "CH"},
                         {"FNTEMVK", r.source},
                         {"PREFMVK", "03"},
                         {"CBTEMVK", r.voucher},
                         {"FECHDCT", day},
                         {"CLPRDCT", drawn ? "" : "C002"},
                         {"ESTDDCT", "P"},
                         {"TIPOCHECK", r.type}});
    }
    // The number is read back from the saved header because several vouchers are typed with the
    // same "1" and end up under different keys.
    auto key = [this]() -> QString {
        return header("FNTEDCT")->asString() + u'-' + header("PREFDCT")->asString() + u'-' +
               header("CBTEDCT")->asString();
    };
    auto states = [this] {
        return QStringList{stateOf("170"), stateOf("180"), stateOf("160"), stateOf("0001240"), stateOf("0001241")}.join(
            u' ');
    };

    // The moves, each through its own window.
    auto voucher = [&](auto opened, const char* source, const char* bank, std::initializer_list<const char*> picks,
                       int column = 1, bool returned = false) {
        opened();
        newHeader(source, bank);
        for (const char* number : picks) {
            pickLine(number, column);
            saveLine(returned);
        }
        return key();
    };
    // Cheque 170 is deposited, returned and deposited again, 180 is deposited through the other
    // window and returned, and 160 is only deposited. The two drawn cheques share one payment
    // voucher. The order is essential, since a return accepts only what is deposited and a deposit
    // may take what was returned.
    const QString deposit = voucher([this] { open<TfmConsigBanc>(); }, "CB", "01", {"170", "160"});
    const QString returned = voucher([this] { open<TfmDevolCheque>(); }, "DV", "01", {"170"}, 1, true);
    const QString depositAgain = voucher([this] { open<TfmConsigBanc>(); }, "CB", "01", {"170"});
    const QString bankDeposit = voucher([this] { open<TfmConsigBanc1>(); }, "CB", "01", {"180"});
    const QString bankReturn = voucher([this] { open<TfmDevolCheque>(); }, "DV", "01", {"180"}, 1, true);
    const QString payment = voucher([this] { open<TfmPgoPosfGirado>(); }, "PG", "02", {"0001240", "0001241"}, 3);
    ASSERT_TRUE(dialogs.requests().isEmpty()) << told();
    ASSERT_EQ(states(), QStringLiteral("C/01 D/01 C/01 K/02 K/02"));
    closeForm();

    const QString kept = QStringLiteral("No puede borrar el documento: el efecto %1 fue %2 en el comprobante %3. "
                                        "Borre primero ese comprobante.");
    // One message serves the receipt, the first deposit and the return, because it names the last
    // voucher that moved the cheque, the second deposit, and not the next one in the chain.
    const QString cheque170 = kept.arg(QStringLiteral("CH 170"), QStringLiteral("consignado"), depositAgain);
    struct Case
    {
        std::function<std::unique_ptr<TfmNota>()> make;
        QString document;
        QString message;
    };
    // The order matters further down: cases[2] supplies the annulment's message, and the first
    // four are the source documents tried again at the end.
    const std::vector<Case> cases = {
        {[] { return std::make_unique<TfmRecCajaCli>(); }, QStringLiteral("RC-03-000020"), cheque170},
        {[] { return std::make_unique<TfmRecCajaTer>(); }, QStringLiteral("RC-03-000018"),
         kept.arg(QStringLiteral("CH 160"), QStringLiteral("consignado"), deposit)},
        {[] { return std::make_unique<TfmRecPagoProv>(); }, QStringLiteral("CE-03-000005"),
         kept.arg(QStringLiteral("02 0001240"), QStringLiteral("pagado"), payment)},
        {[] { return std::make_unique<TfmRecPagoTer>(); }, QStringLiteral("CE-03-000006"),
         kept.arg(QStringLiteral("02 0001241"), QStringLiteral("pagado"), payment)},
        {[] { return std::make_unique<TfmConsigBanc>(); }, deposit, cheque170},
        {[] { return std::make_unique<TfmDevolCheque>(); }, returned, cheque170},
        {[] { return std::make_unique<TfmConsigBanc1>(); }, bankDeposit,
         kept.arg(QStringLiteral("CH 180"), QStringLiteral("devuelto"), bankReturn)},
    };
    // Ctrl+Supr on the document, the answer given when one is due (a
    // refusal asks nothing); whether it is still there.
    auto tryDelete = [this](const Case& c, int answer) {
        // Each try gets a fresh window that is destroyed on return. An answer of -1 queues no
        // reply, for the refusals that must not ask anything. The result tells whether the
        // document can still be found, so true means kept.
        std::unique_ptr<TfmNota> window = c.make();
        EXPECT_TRUE(window->Create()) << told();
        window->show();
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        const QStringList document = c.document.split(u'-');
        // The list shows the documents of the source chosen.
        EXPECT_TRUE(window->tblFuente->locate(QStringLiteral("CDGOFTE"), document.first()));
        EXPECT_TRUE(window->tblMaestro->locate(QStringLiteral("FNTEDCT;PREFDCT;CBTEDCT"), document))
            << c.document.toStdString();
        dialogs.clear();
        if (answer >= 0)
            dialogs.reply(answer);
        KeyTyping::press(Qt::Key_Delete, Qt::ControlModifier);
        return window->tblMaestro->locate(QStringLiteral("FNTEDCT;PREFDCT;CBTEDCT"), document);
    };
    // Taken after the moves, and compared once the document deletes, the line delete and the
    // annulment have all been refused.
    const auto before = snapshotAll(kTables);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document.toStdString());
        EXPECT_TRUE(tryDelete(c, -1)) << "still there";
        EXPECT_EQ(dialogs.texts(), QStringList{c.message}) << "refused before any question";
    }

    // The deposit's own line of the cheque moved since is kept too.
    open<TfmConsigBanc>();
    ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("FNTEDCT;PREFDCT;CBTEDCT"), deposit.split(u'-')));
    // This deposit also holds cheque 160, which nobody moved since; the text picks the line of
    // 170.
    ASSERT_TRUE(form->tblDetalle->locate(QStringLiteral("DESCMVK"), QStringLiteral("CH BANCO SUR  BOGOTA     170")));
    dialogs.clear();
    EXPECT_ANY_THROW(form->tblDetalle->deleteRecord());
    // The wording is the document's message with "la línea" in place of "el documento".
    EXPECT_EQ(dialogs.texts(),
              QStringList{QString(cheque170).replace(QStringLiteral("el documento"), QString::fromUtf8("la línea"))});
    closeForm();
    // A payment voucher whose cheque was paid is not annulled either.
    {
        TfmRecPagoProv annulled;
        ASSERT_TRUE(annulled.Create());
        ASSERT_TRUE(annulled.tblMaestro->locate(QStringLiteral("FNTEDCT;PREFDCT;CBTEDCT"),
                                                QStringLiteral("CE-03-000005").split(u'-')));
        dialogs.clear();
        annulled.tbtAnularClick();
        EXPECT_EQ(dialogs.texts(), QStringList{cases[2].message});
    }
    EXPECT_EQ(snapshotAll(kTables), before);

    // From the last voucher back, each goes in its turn.
    const std::vector<Case> unwound = {
        {[] { return std::make_unique<TfmDevolCheque>(); }, bankReturn, {}},
        {[] { return std::make_unique<TfmConsigBanc1>(); }, bankDeposit, {}},
        {[] { return std::make_unique<TfmConsigBanc>(); }, depositAgain, {}},
        {[] { return std::make_unique<TfmDevolCheque>(); }, returned, {}},
        {[] { return std::make_unique<TfmConsigBanc>(); }, deposit, {}},
        {[] { return std::make_unique<TfmPgoPosfGirado>(); }, payment, {}},
    };
    for (const Case& c : unwound) {
        SCOPED_TRACE(c.document.toStdString());
        EXPECT_FALSE(tryDelete(c, Yes)) << told();
    }
    // Every instrument is pending again and keeps the bank of its last move.
    EXPECT_EQ(states(), QStringLiteral("P/01 P/01 P/01 P/02 P/02"));
    // With the instruments pending, the same four documents now get the ordinary question instead
    // of a refusal. No is answered, so they remain.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].document.toStdString());
        EXPECT_TRUE(tryDelete(cases[i], No));
        EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8("Está seguro que desea borrar el Documento?")});
    }
}

// --- Typed by keys --------------------------------------------------------------------------------

TEST_F(BankVouchersWindowTest, BankDepositTypedByKeysAndItsPrintShowsTheBank)
{
    gParams.DecimalSeparator = QLatin1Char('.');
    open<TfmConsigBanc1>();
    auto enter = [] { KeyTyping::press(Qt::Key_Return); };
    KeyTyping::press(Qt::Key_Insert, Qt::KeyboardModifiers(Qt::ControlModifier));
    ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert);
    // Typed in lower case although the source is stored as "CB". After the number, the second
    // Enter passes a field that is left as it stands.
    KeyTyping::type(QStringLiteral("cb"));
    enter();
    KeyTyping::type(QStringLiteral("1"));
    enter();
    enter();
    KeyTyping::type(QStringLiteral("Consignacion"));
    enter();
    EXPECT_EQ(KeyTyping::focusName(), "edbBanco");
    EXPECT_EQ(header("BANCDCT")->displayLabel(), QStringLiteral("BANCO"));
    // A bank that does not exist is refused where it is typed.
    KeyTyping::type(QStringLiteral("09"));
    enter();
    EXPECT_TRUE(dialogs.texts().join(u'|').contains(QStringLiteral("No existe el banco 09"))) << told();
    EXPECT_EQ(KeyTyping::focusName(), "edbBanco");
    // The refused "09" is still in the edit; selecting it lets "01" replace it.
    form->edbBanco->selectAll();
    KeyTyping::type(QStringLiteral("01"));
    enter();
    EXPECT_EQ(header("CUENDCT")->asString(), QStringLiteral("111005"));
    EXPECT_EQ(KeyTyping::focusName(), "dbgDetalle");

    // Down in the empty grid starts a line, and its first column proposes the bank's account.
    // Picking an instrument below replaces it with 110510.
    KeyTyping::press(Qt::Key_Down);
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    EXPECT_EQ(grid->currentCellText(), QStringLiteral("111005"));
    enter();
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmPosfechados>(), [] {
        auto* picker = qobject_cast<TfmPosfechados*>(QApplication::activeModalWidget());
        EXPECT_EQ(picker->objectName(), QStringLiteral("FMPENPORCONSIG"));
        picker->edtValor->selectAll();
        // "453" skips 4510 and stops at 45300.50, so cheque 452 is chosen.
        KeyTyping::type(QStringLiteral("453"));
        picker->tbtOK->click();
    });
    KeyTyping::press(Qt::Key_F4);
    // In this window the number comes before the bank and place, whereas the other deposit window
    // puts it last.
    EXPECT_EQ(line("DESCMVK")->asString(), QStringLiteral("CH 452     BANCO SUR  BOGOTA"));
    EXPECT_EQ(line("CDGOCTA")->asString(), QStringLiteral("110510"));
    EXPECT_EQ(line("VRCRMVK")->asFloat(), 45300.5);
    // Enter walks the rest of the line and saves it.
    KeyTyping::pressTimes(6, Qt::Key_Return);
    // Enter on the last column may already have begun another line; Escape discards it so that
    // only the saved one is counted.
    if (form->tblDetalle->isEditing())
        KeyTyping::press(Qt::Key_Escape);
    EXPECT_FALSE(form->tblDetalle->isEditing()) << told();
    EXPECT_EQ(stateOf("452"), QStringLiteral("C/01"));
    // No offset line: the bank's line is the user's.
    EXPECT_EQ(lines(), QStringList{QStringLiteral("110510|0.00|45300.50|CH 452     BANCO SUR  BOGOTA|19|0")});

    form->tbtImprimir->click();
    const QList<TfrmPreview*> previews = TfrmPreview::openPreviews();
    ASSERT_EQ(previews.size(), 1) << told();
    EXPECT_TRUE(previews.first()->windowTitle().startsWith(QStringLiteral("CONSIGNACION BANCARIA")));
    QStringList texts;
    // Collects the text of every item on every page, so the checks do not depend on where the
    // print places it. The bank must take the place of the beneficiary's label.
    const report::PageList& pages = previews.first()->pages();
    for (int p = 0; p < pages.pageCount(); ++p)
        for (const report::PagePrimitive& item : pages.page(p).items)
            texts << item.text;
    EXPECT_TRUE(texts.contains(QStringLiteral("Banco:"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("BANCO UNO"))) << texts.join(u'|').toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("Beneficiario:")));

    // Deleting the instrument line gives it back.
    ASSERT_TRUE(deleteLine("110510", 0, 45300.5));
    EXPECT_EQ(stateOf("452"), QStringLiteral("P/01"));
}

TEST_F(BankVouchersWindowTest, BankNoteTypedByKeysNeedsItsBankAndBalances)
{
    closeForm();
    auto* bankNote = new TfmNotaBancaria;
    // The fixture owns the window from here on. header, line and lines work on form, so the two
    // lambdas below read this window's datasets instead.
    note.reset(bankNote);
    ASSERT_TRUE(note->Create()) << told();
    note->show();
    QApplication::setActiveWindow(note.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(note.get()));
    auto* lineGrid = note->findChild<ui::DBGrid*>(QStringLiteral("dbgDetalle"));
    auto head = [this](const char* name) { return note->tblMaestro->fieldByName(QString::fromLatin1(name)); };
    auto cell = [this](const char* name) { return note->tblDetalle->fieldByName(QString::fromLatin1(name)); };
    auto enter = [] { KeyTyping::press(Qt::Key_Return); };

    // Without a bank the header is refused, naming "Banco".
    note->tblMaestro->insert();
    head("FNTEDCT")->setAsString(QStringLiteral("NB"));
    head("CBTEDCT")->setAsString(QStringLiteral("1"));
    head("DESCDCT")->setAsString(QStringLiteral("CARGO"));
    // The bank is required when the header is saved, not just when it is typed, so filling the
    // fields in code is refused as well.
    EXPECT_THROW(note->tblMaestro->post(), data::OperationAborted);
    EXPECT_EQ(head("BANCDCT")->displayLabel(), QStringLiteral("Banco"));
    EXPECT_TRUE(dialogs.texts().join(u'|').contains(QStringLiteral("\"BANCO\" debe tener un valor"))) << told();
    // The refused header is still being inserted; it must be dropped before Ctrl+Insert starts a
    // new one by keys.
    note->tblMaestro->cancel();
    dialogs.clear();

    KeyTyping::press(Qt::Key_Insert, Qt::KeyboardModifiers(Qt::ControlModifier));
    KeyTyping::type(QStringLiteral("nb"));
    enter();
    KeyTyping::type(QStringLiteral("1"));
    enter();
    enter();
    KeyTyping::type(QStringLiteral("Cargo bancario"));
    enter();
    // F4 in the bank edit: the bank chosen brings its account.
    EXPECT_EQ(KeyTyping::focusName(), "edbBanco");
    QString asked;
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [&asked] {
        asked = QApplication::activeModalWidget()->windowTitle();
        KeyTyping::type(QStringLiteral("01"));
        KeyTyping::press(Qt::Key_Return);
    });
    KeyTyping::press(Qt::Key_F4);
    EXPECT_EQ(asked, QStringLiteral("Seleccione un Banco"));
    EXPECT_EQ(head("BANCDCT")->asString(), QStringLiteral("01"));
    EXPECT_EQ(head("CUENDCT")->asString(), QStringLiteral("111005"));
    enter();
    KeyTyping::press(Qt::Key_Down);
    ASSERT_EQ(note->tblDetalle->state(), data::DatasetState::Insert) << told();
    EXPECT_EQ(lineGrid->currentCellText(), QStringLiteral("111005"));
    enter();
    KeyTyping::type(QStringLiteral("Comision"));
    // The two Enters leave the description and the debit, so the 12000 goes into the credit: the
    // bank's account ends with 12000 in MCR03.
    KeyTyping::pressTimes(2, Qt::Key_Return);
    KeyTyping::type(QStringLiteral("12000"));
    KeyTyping::pressTimes(4, Qt::Key_Return);
    ASSERT_TRUE(note->tblDetalle->state() == data::DatasetState::Insert) << told();
    // The second line: the expense with its third party, analysis and centre.
    setLineValues(*note->tblDetalle, {"5105", "COMISION", 12000, 0, "", "800100200", "A1", "001"});
    note->tblDetalle->post();
    ASSERT_TRUE(dialogs.requests().isEmpty()) << told();
    EXPECT_EQ(head("SUDBDCT")->asFloat(), 12000);
    EXPECT_EQ(head("SUCRDCT")->asFloat(), 12000);
    QStringList origins;
    for (note->tblDetalle->first(); !note->tblDetalle->eof(); note->tblDetalle->next())
        origins << cell("CDGOCTA")->asString() + QLatin1Char('/') + cell("ORITMVK")->asString();
    // Sorted so that the check does not depend on the order of the lines.
    origins.sort();
    EXPECT_EQ(origins, (QStringList{QStringLiteral("111005/20"), QStringLiteral("5105/20")}));
    EXPECT_EQ(hist("TBLKONHI", kAccountKey, QStringLiteral("111005"), "MCR03"), 12000);
    EXPECT_EQ(hist("TBLKONHI", kAccountKey, QStringLiteral("5105"), "MDB03"), 12000);
    if (note->tblDetalle->isEditing())
        note->tblDetalle->cancel();
    // Destroyed here because TearDown closes only form, and the window should go before the main
    // window and its area.
    note.reset();
}

// --- Enter in the lines ---------------------------------------------------------------------------

// From the line's first column Enter stops only where the user types or
// picks: it reaches the description, which the instrument picker fills (read
// only from the start when only a drawn cheque is paid), its button opens
// the picker, and Enter from there saves the line with its offset.
TEST_F(BankVouchersWindowTest, EnterReachesThePickedDescriptionWhoseButtonFillsTheLine)
{
    // One window with the instrument to pick and the lines expected. The three cases share one
    // database but use different instruments, so none disturbs the next.
    struct Case
    {
        const char* window;
        std::function<void()> open;
        const char* source;
        const char* number;
        bool returned;
        QStringList lines;
    };
    const Case cases[] = {
        {"deposit", [this] { open<TfmConsigBanc1>(); }, "CB", "150", false,
         {QStringLiteral("110510|0.00|150000.00|CH 150     BANCO SUR  BOGOTA|19|0")}},
        {"return", [this] { open<TfmDevolCheque>(); }, "DV", "778", true,
         {QStringLiteral("110510|0.00|80000.00|CH BANCO SUR  BOGOTA     778|29|1"),
          QStringLiteral("1305|80000.00|0.00|DV 03 100001 2006.03.01 778|29|1")}},
        {"post-dated payment", [this] { open<TfmPgoPosfGirado>(); }, "PG", "0001234", false,
         {QStringLiteral("2335|2500000.00|0.00|02 PROVEEDOR UNO LIMITADA0001234|02|1"),
          QStringLiteral("111010|0.00|2500000.00|02 PROVEEDOR UNO LIMITADA0001234|02|1")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        c.open();
        // The payment too is given bank 01 in its header, yet its expected credit is 111010, the
        // account of bank 02: the drawn cheque's own bank decides, not the header's.
        newHeader(c.source, "01");
        QApplication::setActiveWindow(form.get());
        grid->setFocus();
        KeyTyping::press(Qt::Key_Down);
        ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
        // Each Enter stops at a column typed or picked in, until the line is
        // saved and the selection is back at the first column.
        QStringList stops;
        auto enterUntil = [&](const QString& field) {
            // Ten Enters are the limit, so a grid that never gets there fails with its list of
            // stops instead of looping for ever.
            for (int i = 0; i < 10; ++i) {
                const int from = grid->selectedIndex();
                KeyTyping::press(Qt::Key_Return);
                const int column = grid->selectedIndex();
                stops << grid->columnFieldName(column);
                EXPECT_TRUE(grid->columnTakesTyping(column) ||
                            grid->column(column).button != ui::GridColumn::CellButton::None)
                    << "Enter stopped at " << stops.join(u',').toStdString();
                // With a field name, the walk ends on that column. With an empty name it ends when
                // the selection does not advance, for instance from the last column back to 0,
                // which means the line was saved.
                if (field.isEmpty() ? column <= from : grid->columnFieldName(column) == field)
                    return;
            }
            ADD_FAILURE() << "Enter never reached " << field.toStdString() << ": " << stops.join(u',').toStdString();
        };
        enterUntil(QStringLiteral("DESCMVK"));
        ASSERT_TRUE(grid->cellButtonShown(grid->selectedIndex())) << stops.join(u',').toStdString();
        bool picked = false;
        // Registered before the click, which opens the modal picker. picked records whether the
        // instrument was offered at all; without it, OK would take whatever row was current.
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmPosfechados>(), [this, &c, &picked] {
            auto* picker = qobject_cast<TfmPosfechados*>(QApplication::activeModalWidget());
            picked = form->tblPosfechados->locate(QStringLiteral("NUMCHECK"), QLatin1String(c.number));
            picker->tbtOK->click();
        });
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cellButtonRect().center());
        EXPECT_TRUE(picked) << told();
        if (c.returned)
            KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmAddCheque>(),
                                 [] { QApplication::activeModalWidget()->close(); });
        enterUntil(QString());
        // Saving may leave a new empty line open; it is cancelled so that lines() lists only what
        // was posted.
        if (form->tblDetalle->state() == data::DatasetState::Insert)
            KeyTyping::press(Qt::Key_Escape);
        EXPECT_FALSE(form->tblDetalle->isEditing()) << told();
        EXPECT_TRUE(dialogs.requests().isEmpty()) << told();
        EXPECT_EQ(lines(), c.lines) << stops.join(u',').toStdString();
        // Messages gathered in one case must not reach the checks of the next.
        dialogs.clear();
    }
}

} // namespace
} // namespace zav::test::bank_vouchers_window_test
