// The accounting-voucher base window: its line checks, the postings of a
// line into every history and open document, their exact reversal, the
// header's number taken in the unit of work of its insert, and the keyboard.
#include "support/VoucherFixture.h"

#include "frame/forms/TfmNota.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/posting/DocumentNumbering.h"
#include "platform/data/DataError.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNumEdit.h"
#include "support/KeyTyping.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

namespace zav::test::tfm_nota_test {
namespace {

// The smallest voucher window: journal-voucher sources and origin code.
class TestNota : public TfmNota
{
public:
    // The filter limits which sources the window offers, so tests that add a source give it
    // CLASFTE 2. The origin code is the value expected later in ORITMVK of a stored line.
    TestNota()
    {
        FSourceFilter = QStringLiteral("CLASFTE = 2");
        FOriginCode = QStringLiteral("02");
    }
    using TfmNota::FOriginCode;
};

// Tables whose whole content is compared before and after a reversal or a failed post. A posting
// that starts to write to another table needs it added here, or leftovers in it go unnoticed.
const char* const kPostedTables[] = {"TBLKONHI", "TBLKONTH", "TBLANAHI", "TBLCTOHI", "TBLCLIHI", "TBLPRVHI",
                                     "TBLCLIFC", "TBLPRVFC", "TBLKONDC", "TBLKONTR", "TBLFTEHI", "TBLKONTC"};

// Owns one created window per test and offers short ways to fill its header and lines, directly or
// by keyboard. Filling and posting are separate steps, so a test can look at a refused post and at
// the record still in insert.
class TfmNotaTest : public VoucherFixture
{
protected:
    void SetUp() override
    {
        form = std::make_unique<TestNota>();
        // A fatal failure here keeps the test body from running on a window that was not created;
        // the dialogs' texts tell the cause.
        ASSERT_TRUE(form->Create()) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
    }
    void TearDown() override
    {
        // Pending edits are dropped, the line before the header it belongs to, so that the window
        // is not destroyed in the middle of an edit when a test stops early.
        if (form && form->tblDetalle->isEditing())
            form->tblDetalle->cancel();
        if (form && form->tblMaestro->isEditing())
            form->tblMaestro->cancel();
        form.reset();
    }

    // Reaches a field of the current header by name, so a test can set values without going
    // through the controls.
    data::Field* header(const char* name) { return form->tblMaestro->fieldByName(QString::fromLatin1(name)); }
    data::Field* line(const char* name) { return form->tblDetalle->fieldByName(QString::fromLatin1(name)); }

    // A new header of source NC, series 1, saved.
    void newHeader(const char* source = "NC")
    {
        // The header is left in insert; posting it is the caller's step, because some tests expect
        // that post to be refused.
        form->tblMaestro->insert();
        // The source goes first, since it decides how the number is read: for NC the "1" is a
        // series digit that the post turns into 100042, while a manual source fills "25" with
        // zeros at once.
        header("FNTEDCT")->setAsString(QString::fromLatin1(source));
        header("CBTEDCT")->setAsString(QStringLiteral("1"));
        header("DESCDCT")->setAsString(QStringLiteral("PRUEBA"));
    }
    using Line = VoucherLine;
    void fillLine(const Line& l)
    {
        // Leaves the line in insert, so callers can still change it, validate it, post it or
        // cancel it.
        form->tblDetalle->insert();
        setLineValues(*form->tblDetalle, l);
    }

    // The window shown with the keyboard, on a saved header with one saved
    // line, the lines' grid focused: what a bookkeeper has before the next
    // line.
    void readyForTheNextLine()
    {
        newHeader();
        form->tblMaestro->post();
        // Its description is the one the Shift+A cases expect to be repeated.
        fillLine({"1105", "GASTOS DE VIAJE", 50, 0});
        form->tblDetalle->post();
        form->show();
        QApplication::setActiveWindow(form.get());
        // Keys are sent to the focused widget, so nothing may be typed before the window is
        // active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        grid()->setFocus();
    }
    ui::DBGrid* grid() { return form->findChild<ui::DBGrid*>(QStringLiteral("dbgDetalle")); }
    // Enter until the selection is on the column of field (at most once
    // round the line).
    void enterTo(const char* field)
    {
        // The column is checked before each press, so no key is sent when the selection is already
        // there. With n columns there are at most n presses, which bring the selection back to its
        // start before the failure is reported.
        for (int i = 0; i < grid()->columnCount(); ++i) {
            if (grid()->column(grid()->selectedIndex()).fieldName == QLatin1String(field))
                return;
            KeyTyping::press(Qt::Key_Return);
        }
        ADD_FAILURE() << "Enter never reached the column " << field;
    }
    // Once a lookup over the window closes the keyboard comes back to it,
    // window manager or not (the events queued meanwhile processed).
    void backToTheWindow() { ASSERT_TRUE(QTest::qWaitForWindowActive(form.get())); }
    // The code typed in the lookup once it is up with the keyboard, and
    // Enter to take it.
    static void answerLookup(const QString& code)
    {
        // Must be called before the key that opens the lookup: the lookup is modal and the key
        // press does not return until it closes. The code is captured by value because this
        // function has ended by the time the answer is typed.
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [code] {
            KeyTyping::type(code);
            KeyTyping::press(Qt::Key_Return);
        });
    }

    std::unique_ptr<TestNota> form;
};

// --- Line checks -------------------------------------------------------------------

TEST_F(TfmNotaTest, ValidateDetailLineRefusesEachFaultWithItsMessage)
{
    newHeader();
    form->tblMaestro->post();
    struct Case
    {
        Line line;
        double documentValue;
        const char* message; // nullptr: accepted
    };
    // The cases for account 5105 each add one more code, so every refusal names the next missing
    // one: third party, analysis, cost centre, and then none. For the receivable, a credit of 600
    // against a document of 500 is refused, while 500 against 500 is accepted: the limit itself is
    // allowed.
    const Case cases[] = {
        {{"1105", "CAJA", 0, 0}, 0, "La Transacción debe tener una Valor(Débito/Crédito) mayor que cero"},
        {{"1305", "FA 03 000123 2006.04.30       REF001", 0, 600, "C001"},
         500,
         "El Valor de la Transacción no puede ser mayor al valor del documento $500,00"},
        {{"5105", "GASTO", 10, 0}, 0, "Código del tercero requerido"},
        {{"5105", "GASTO", 10, 0, "", "800100200"}, 0, "Código de Análisis requerido"},
        {{"5105", "GASTO", 10, 0, "", "800100200", "A1"}, 0, "Centro de Costo requerido"},
        {{"5105", "GASTO", 10, 0, "", "800100200", "A1", "001"}, 0, nullptr},
        {{"1305", "FA 03 000123 2006.04.30       REF001", 0, 500, "C001"}, 500, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message ? c.message : "accepted");
        // The dialog list grows over the loop, and each case expects exactly one request or none.
        dialogs.clear();
        fillLine(c.line);
        // Given directly in place of picking an open document; it is the ceiling the credit is
        // compared with.
        form->FDocumentValue = c.documentValue;
        EXPECT_EQ(form->ValidateDetailLine(), c.message == nullptr);
        if (c.message) {
            ASSERT_EQ(dialogs.requests().size(), 1);
            EXPECT_EQ(dialogs.requests().first().text, QString::fromUtf8(c.message));
            EXPECT_EQ(dialogs.requests().first().icon, MsgIcon::Error);
        } else {
            EXPECT_TRUE(dialogs.requests().isEmpty()) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
        }
        // Drops the line, so the next case starts a fresh one and nothing is ever posted by this
        // test.
        form->tblDetalle->cancel();
    }
}

TEST_F(TfmNotaTest, InventoryAccountIsRefusedAsTypedAndAtTheLineCheck)
{
    newHeader();
    form->tblMaestro->post();
    form->tblDetalle->insert();
    // Refused while the value is being set: the exception reaches the caller and the field stays
    // empty.
    EXPECT_ANY_THROW(line("CDGOCTA")->setAsString(QStringLiteral("1435")));
    EXPECT_TRUE(line("CDGOCTA")->asString().isEmpty());
    EXPECT_TRUE(dialogs.shown(QStringLiteral("No Puede Afectar una Cuenta de Inventarios")));

    // An account made an inventory account after it was typed is still
    // caught by the line check.
    line("CDGOCTA")->setAsString(QStringLiteral("1105"));
    line("VRDBMVK")->setAsFloat(5);
    // The chart is changed through a table of its own, as another window would do, while the line
    // already carries the account.
    data::Table chart(dm.AdsLocal());
    chart.setTableName(QStringLiteral("TBLKONCB"));
    chart.open();
    ASSERT_TRUE(chart.locate(QStringLiteral("CDGOCTA"), QStringLiteral("1105")));
    chart.edit();
    chart.fieldByName(QStringLiteral("IFSECTA"))->setAsString(QStringLiteral("3"));
    chart.post();
    // The same text was shown by the first refusal; without clearing, the exact comparison below
    // could not tell the two apart.
    dialogs.clear();
    EXPECT_FALSE(form->ValidateDetailLine());
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("No Puede Afectar una Cuenta de Inventarios")});
}

TEST_F(TfmNotaTest, DebitAndCreditExcludeEachOther)
{
    newHeader();
    form->tblMaestro->post();
    form->tblDetalle->insert();
    // The last amount entered wins: the credit of 40 sets the debit of 100 to zero, and the debit
    // of 70 then sets the credit to zero.
    line("VRDBMVK")->setAsFloat(100);
    line("VRCRMVK")->setAsFloat(40);
    EXPECT_EQ(line("VRDBMVK")->asFloat(), 0);
    line("VRDBMVK")->setAsFloat(70);
    EXPECT_EQ(line("VRCRMVK")->asFloat(), 0);
}

// --- Postings ------------------------------------------------------------------------

TEST_F(TfmNotaTest, FourLineVoucherPostsEveryHistoryAndDocumentAndItsDeleteRestoresAll)
{
    // Taken before the header exists, because the source's counter must also come back to its old
    // value once the voucher is deleted.
    const auto before = snapshotAll(kPostedTables);

    newHeader();
    form->tblMaestro->post();
    EXPECT_EQ(header("PREFDCT")->asString(), QStringLiteral("03"));
    EXPECT_EQ(header("CBTEDCT")->asString(), QStringLiteral("100042"));
    // The counter went from 41 to 42, and the number joins the series digit and the counter: "1"
    // and "00042" give 100042.
    EXPECT_EQ(read("TBLFTEHI", QStringLiteral("CDGOFTE;MES"), QVariantList{QStringLiteral("NC"), 3}, "ULTFTE1"), 42.0);

    // The lines balance, with debits 1000 + 300 and credits 400 + 900, both 1300. Each account
    // brings different codes, so together they reach every kind of history and both kinds of open
    // document.
    const Line lines[] = {
        {"1305", "FA 03 000123 2006.04.30       REF001", 1000, 0, "C001", "800100200"},
        {"2205", "FP 00 000777 2006.05.15       R2", 0, 400, "P001"},
        {"5105", "GASTOS VARIOS", 300, 0, "", "800100200", "A1", "001"},
        {"1105", "PAGO EN EFECTIVO", 0, 900},
    };
    for (const Line& l : lines) {
        fillLine(l);
        form->tblDetalle->post();
        // A line still in edit was refused, and the totals below would then mislead.
        ASSERT_FALSE(form->tblDetalle->isEditing()) << l.account;
    }
    EXPECT_TRUE(dialogs.requests().isEmpty()) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(header("SUDBDCT")->asFloat(), 1300);
    EXPECT_EQ(header("SUCRDCT")->asFloat(), 1300);
    EXPECT_EQ(header("Diferencia")->asFloat(), 0);
    // Read from the store, so the totals are known to be saved in the header row and not merely
    // shown in the window.
    EXPECT_EQ(read("TBLKONDC", QStringLiteral("FNTEDCT;PREFDCT;CBTEDCT"),
                   QVariantList{QStringLiteral("NC"), QStringLiteral("03"), QStringLiteral("100042")}, "SUDBDCT"),
              1300.0);

    // Account histories: the month's movement, the openings after it, SALDO.
    const QString acc = QStringLiteral("CDGOCTA");
    // March movements go to the 03 columns, and the balance they leave is the opening of month 04.
    // SALDO is debits less credits, so the credit of 900 on account 1105 gives -900.
    EXPECT_EQ(hist("TBLKONHI", acc, QStringLiteral("1305"), "MDB03"), 1000);
    EXPECT_EQ(hist("TBLKONHI", acc, QStringLiteral("1305"), "SAN04"), 1000);
    EXPECT_EQ(hist("TBLKONHI", acc, QStringLiteral("1305"), "SALDO"), 1000);
    EXPECT_EQ(hist("TBLKONHI", acc, QStringLiteral("2205"), "MCR03"), 400);
    EXPECT_EQ(hist("TBLKONHI", acc, QStringLiteral("5105"), "MDB03"), 300);
    EXPECT_EQ(hist("TBLKONHI", acc, QStringLiteral("1105"), "MCR03"), 900);
    EXPECT_EQ(hist("TBLKONHI", acc, QStringLiteral("1105"), "SALDO"), -900);
    // The receivable account takes no third party: its line posted none.
    EXPECT_EQ(rowCount("TBLKONTH"), 1);
    EXPECT_EQ(hist("TBLKONTH", QStringLiteral("CDGOCTA;NITBCTA"),
                   QVariantList{QStringLiteral("5105"), QStringLiteral("800100200")}, "MDB03"),
              300);
    EXPECT_EQ(hist("TBLANAHI", QStringLiteral("CDGOCTA;CDGOANA"),
                   QVariantList{QStringLiteral("5105"), QStringLiteral("A1")}, "MDB03"),
              300);
    EXPECT_EQ(hist("TBLCTOHI", QStringLiteral("CDGOCTA;CDGOCTO"),
                   QVariantList{QStringLiteral("5105"), QStringLiteral("001")}, "MDB03"),
              300);
    EXPECT_EQ(hist("TBLCLIHI", QStringLiteral("CDGOCTA;CDGOCLI"),
                   QVariantList{QStringLiteral("1305"), QStringLiteral("C001")}, "MDB03"),
              1000);
    EXPECT_EQ(hist("TBLPRVHI", QStringLiteral("CDGOCTA;CDGOPRV"),
                   QVariantList{QStringLiteral("2205"), QStringLiteral("P001")}, "MCR03"),
              400);
    // One row for each of the four accounts used.
    EXPECT_EQ(rowCount("TBLKONHI"), 4);

    // The open documents the lines named, created with their creation data.
    const QString cliKey = QStringLiteral("CDGOCLI;TIDOMFC;PREFMFC;NUDOMFC;VCTOMFC");
    // The key is read out of the line's description: "FA 03 000123 2006.04.30 REF001" gives type
    // FA, prefix 03, number 000123, the due date and the reference.
    const QVariantList cli{QStringLiteral("C001"), QStringLiteral("FA"), QStringLiteral("03"), QStringLiteral("000123"),
                           QDate(2006, 4, 30)};
    ASSERT_EQ(rowCount("TBLCLIFC"), 1);
    EXPECT_EQ(read("TBLCLIFC", cliKey, cli, "VALOMFC").toDouble(), 1000);
    EXPECT_EQ(read("TBLCLIFC", cliKey, cli, "VALOINI").toDouble(), 1000);
    EXPECT_EQ(read("TBLCLIFC", cliKey, cli, "MDB03").toDouble(), 1000);
    EXPECT_EQ(read("TBLCLIFC", cliKey, cli, "SAN04").toDouble(), 1000);
    EXPECT_EQ(read("TBLCLIFC", cliKey, cli, "SALDO").toDouble(), 1000);
    EXPECT_EQ(read("TBLCLIFC", cliKey, cli, "ORFTMFC").toString(), QStringLiteral("NC"));
    EXPECT_EQ(read("TBLCLIFC", cliKey, cli, "ORDCMFC").toString(), QStringLiteral("100042"));
    EXPECT_EQ(read("TBLCLIFC", cliKey, cli, "REFEMFC").toString(), QStringLiteral("REF001"));
    EXPECT_EQ(read("TBLCLIFC", cliKey, cli, "CODKMFC").toString(), QStringLiteral("1305"));
    // The creation date is the voucher's date, the first of March, and not the due date that forms
    // part of the key.
    EXPECT_EQ(read("TBLCLIFC", cliKey, cli, "FCHCMFC").toDate(), QDate(2006, 3, 1));
    // The time comes from the clock, so only its length can be checked.
    EXPECT_EQ(read("TBLCLIFC", cliKey, cli, "HORCMFC").toString().size(), 5);
    EXPECT_EQ(read("TBLCLIFC", cliKey, cli, "VENDMFC").toString(), QStringLiteral("V1"));
    EXPECT_EQ(read("TBLCLIFC", cliKey, cli, "MEDCMFC").toString(), QStringLiteral("Z1"));
    EXPECT_EQ(read("TBLCLIFC", cliKey, cli, "USER").toString(), QStringLiteral("ANA"));
    const QString prvKey = QStringLiteral("CDGOPRV;TIDOMFP;PREFMFP;NUDOMFP;VCTOMFP");
    const QVariantList prv{QStringLiteral("P001"), QStringLiteral("FP"), QStringLiteral("00"), QStringLiteral("000777"),
                           QDate(2006, 5, 15)};
    ASSERT_EQ(rowCount("TBLPRVFC"), 1);
    // Supplier documents keep the same sign rule as customer ones: the credit of 400 is stored as
    // -400, while the movement column MCR03 holds it as a positive amount.
    EXPECT_EQ(read("TBLPRVFC", prvKey, prv, "VALOMFP").toDouble(), -400);
    EXPECT_EQ(read("TBLPRVFC", prvKey, prv, "VALOINI").toDouble(), -400);
    EXPECT_EQ(read("TBLPRVFC", prvKey, prv, "MCR03").toDouble(), 400);
    EXPECT_EQ(read("TBLPRVFC", prvKey, prv, "SALDO").toDouble(), -400);
    EXPECT_EQ(read("TBLPRVFC", prvKey, prv, "FCHCMFP").toDate(), QDate(2006, 3, 1));

    // Lines carry the header's key, the origin code and the entry stamps.
    EXPECT_EQ(rowCount("TBLKONTR"), 4);
    EXPECT_EQ(read("TBLKONTR", QStringLiteral("CDGOCTA"), QStringLiteral("1105"), "ORITMVK").toString(),
              QStringLiteral("02"));
    EXPECT_EQ(read("TBLKONTR", QStringLiteral("CDGOCTA"), QStringLiteral("1105"), "CBTEMVK").toString(),
              QStringLiteral("100042"));

    // Deleting one line reverses it and takes it off the totals.
    form->tblDetalle->last();
    ASSERT_EQ(line("CDGOCTA")->asString(), QStringLiteral("1105"));
    // The answer is queued first, because the delete asks for confirmation before it returns.
    dialogs.reply(Yes);
    form->tblDetalle->deleteRecord();
    // 1300 less the 900 of the deleted line.
    EXPECT_EQ(header("SUCRDCT")->asFloat(), 400);
    EXPECT_EQ(hist("TBLKONHI", acc, QStringLiteral("1105"), "MCR03"), 0);
    {
        data::Table deleted(dm.AdsLocal());
        deleted.setTableName(QStringLiteral("TBLKONTR"));
        // A deleted row stays in the table, marked and hidden, and can be read only with this
        // switched on. The stamps checked below tell who deleted it and when.
        deleted.setShowDeleted(true);
        deleted.open();
        ASSERT_TRUE(deleted.locate(QStringLiteral("CDGOCTA"), QStringLiteral("1105")));
        EXPECT_TRUE(deleted.isDeleted());
        EXPECT_EQ(deleted.fieldByName(QStringLiteral("USERMVK"))->asString(), QStringLiteral("ANA"));
        // The deletion is stamped with today's date, not with one from the session's 2006 period.
        EXPECT_EQ(deleted.fieldByName(QStringLiteral("FCORMVK"))->asDate(), QDate::currentDate());
    }

    // Deleting the voucher reverses the rest and gives the number back.
    dialogs.reply(Yes);
    // Three lines are still posted at this point; deleting the header must reverse each of them
    // before the number is returned.
    form->tblMaestro->deleteRecord();
    // 42 was the last number given, so the counter steps back to 41 and the next voucher can take
    // it again.
    EXPECT_EQ(read("TBLFTEHI", QStringLiteral("CDGOFTE;MES"), QVariantList{QStringLiteral("NC"), 3}, "ULTFTE1"), 41.0);
    {
        data::Table deleted(dm.AdsLocal());
        deleted.setTableName(QStringLiteral("TBLKONDC"));
        deleted.setShowDeleted(true);
        deleted.open();
        ASSERT_TRUE(deleted.locate(QStringLiteral("CBTEDCT"), QStringLiteral("100042")));
        EXPECT_TRUE(deleted.isDeleted());
        EXPECT_EQ(deleted.fieldByName(QStringLiteral("USERDCT"))->asString(), QStringLiteral("ANA"));
    }
    // Full equality also catches rows left behind with zero amounts, which checks of single
    // balances would miss.
    const auto after = snapshotAll(kPostedTables);
    for (const auto& [table, rows] : before)
        EXPECT_EQ(after.at(table), rows) << table.toStdString();
}

TEST_F(TfmNotaTest, CreditAbovePickedDocumentBalanceRefusedDebitAccepted)
{
    newHeader();
    form->tblMaestro->post();
    fillLine({"1305", "FA 03 000123 2006.04.30       REF001", 0, 600, "C001"});
    form->FDocumentValue = 500;
    // The refusal comes as an exception from the post. The line stays in insert with its values,
    // so it can be corrected and posted again below.
    EXPECT_THROW(form->tblDetalle->post(), data::OperationAborted);
    EXPECT_TRUE(dialogs.shownContaining(QStringLiteral("no puede ser mayor al valor del documento")));
    EXPECT_EQ(form->tblDetalle->state(), data::DatasetState::Insert);
    EXPECT_EQ(rowCount("TBLKONTR"), 0);

    // Setting the debit clears the credit of 600. The same amount is now accepted although it is
    // above 500, because the ceiling applies to credits only.
    line("VRDBMVK")->setAsFloat(600);
    form->tblDetalle->post();
    EXPECT_EQ(rowCount("TBLKONTR"), 1);
    EXPECT_EQ(header("SUDBDCT")->asFloat(), 600);
}

TEST_F(TfmNotaTest, LineWhoseReferenceHasNoValidDateFailsAndLeavesNothingPosted)
{
    newHeader();
    form->tblMaestro->post();
    // Taken after the header is saved, so the comparison is about the line's postings alone.
    const auto before = snapshotAll(kPostedTables);
    // Month 13 and day 45 make the due date unreadable, which is found out only when the open
    // document is to be posted.
    fillLine({"1305", "FA 03 000123 2006.13.45       REF001", 1000, 0, "C001"});
    EXPECT_ANY_THROW(form->tblDetalle->post());
    EXPECT_TRUE(dialogs.shownContaining(QStringLiteral("referencia de documento")));
    EXPECT_EQ(form->tblDetalle->state(), data::DatasetState::Insert);
    // Not even the account's history, posted before the reference was read.
    const auto after = snapshotAll(kPostedTables);
    for (const auto& [table, rows] : before)
        EXPECT_EQ(after.at(table), rows) << table.toStdString();
    // The header's total must not keep the 1000 of a line that was not stored.
    EXPECT_EQ(header("SUDBDCT")->asFloat(), 0);
}

TEST_F(TfmNotaTest, ClosingVoucherReversesWithTheClosingFlag)
{
    // Month 13 is the closing period. The parameters must be in place before the window is built,
    // so the one made in SetUp is replaced by a new one.
    gParams.Month = QStringLiteral("13");
    gParams.PeriodStart = gParams.PeriodEnd = QDate(2006, 12, 31);
    form = std::make_unique<TestNota>();
    ASSERT_TRUE(form->Create());
    form->tblMaestro->insert();
    header("FNTEDCT")->setAsString(QStringLiteral("CC"));
    header("CBTEDCT")->setAsString(QStringLiteral("1"));
    header("DESCDCT")->setAsString(QStringLiteral("CIERRE"));
    form->tblMaestro->post();
    // The prefix follows the session's month: "13" here, "03" in the March tests.
    ASSERT_EQ(header("PREFDCT")->asString(), QStringLiteral("13"));
    fillLine({"1105", "CIERRE", 250, 0});
    form->tblDetalle->post();
    // A closing voucher has movement and balance columns of its own. The reversal has to use them
    // too; otherwise these would stay at 250 while other columns were reduced.
    EXPECT_EQ(hist("TBLKONHI", QStringLiteral("CDGOCTA"), QStringLiteral("1105"), "MDBCLOSE"), 250);
    EXPECT_EQ(hist("TBLKONHI", QStringLiteral("CDGOCTA"), QStringLiteral("1105"), "CLOSE"), 250);
    dialogs.reply(Yes);
    form->tblDetalle->deleteRecord();
    EXPECT_EQ(hist("TBLKONHI", QStringLiteral("CDGOCTA"), QStringLiteral("1105"), "MDBCLOSE"), 0);
    EXPECT_EQ(hist("TBLKONHI", QStringLiteral("CDGOCTA"), QStringLiteral("1105"), "CLOSE"), 0);
}

// --- Header number ---------------------------------------------------------------

TEST_F(TfmNotaTest, SourceWithoutCounterRowShowsBothMessagesAndIsNotSaved)
{
    // The source asks for automatic numbers but has no row in the counter table, so no number can
    // be given.
    add("TBLPARFT", {{"CDGOFTE", "SN"}, {"DESCFTE", "SIN CONSECUTIVO"}, {"CLASFTE", 2}, {"TIPOCONS", "1"}});
    // The window opened its source table in SetUp and must read it again to find the new row.
    form->tblFuente->refresh();
    newHeader("SN");
    EXPECT_THROW(form->tblMaestro->post(), data::OperationAborted);
    // Both texts are expected in this order: first that the counter is missing, then that the
    // resulting number is not a positive one.
    EXPECT_EQ(dialogs.texts(), (QStringList{kNoCounterRowMessage, kNumberNotPositiveMessage}));
    EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Insert);
    // The digit typed by the user is still there, so the post can be tried again without typing it
    // anew.
    EXPECT_EQ(header("CBTEDCT")->asString(), QStringLiteral("1"));
    EXPECT_EQ(rowCount("TBLKONDC"), 0);
}

TEST_F(TfmNotaTest, HeaderAbandonedAfterAFailedPostReturnsItsNumber)
{
    // Another header already holds the number the counter will give.
    add("TBLKONDC", {{"FNTEDCT", "NC"},
                     {"PREFDCT", "03"},
                     {"CBTEDCT", "100042"},
                     {"FECHDCT", QDate(2006, 3, 2)},
                     {"DESCDCT", "OTRO"}});
    form->tblMaestro->refresh();
    newHeader();
    // The counter gives 42, which makes 100042, the number already taken by the row added above.
    EXPECT_THROW(form->tblMaestro->post(), data::OperationAborted);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Registro ya existe")));
    EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Insert);
    EXPECT_EQ(header("CBTEDCT")->asString(), QStringLiteral("1")); // the series digit, for a retry
    // Taking the number and inserting the header are one unit of work, so the failed insert has
    // already put the counter back to 41.
    EXPECT_EQ(read("TBLFTEHI", QStringLiteral("CDGOFTE;MES"), QVariantList{QStringLiteral("NC"), 3}, "ULTFTE1"), 41.0);
    form->tblMaestro->cancel();
    // Cancelling must not give the number back a second time, which would leave 40.
    EXPECT_EQ(read("TBLFTEHI", QStringLiteral("CDGOFTE;MES"), QVariantList{QStringLiteral("NC"), 3}, "ULTFTE1"), 41.0);
    EXPECT_EQ(rowCount("TBLKONDC"), 1);
}

TEST_F(TfmNotaTest, ManualNumberIsZeroFilledAndZeroRefused)
{
    add("TBLPARFT", {{"CDGOFTE", "MA"}, {"DESCFTE", "MANUAL"}, {"CLASFTE", 2}, {"TIPOCONS", "0"}});
    form->tblFuente->refresh();
    form->tblMaestro->insert();
    header("FNTEDCT")->setAsString(QStringLiteral("MA"));
    // A source with manual numbers gets the prefix "00" in place of the month.
    EXPECT_EQ(header("PREFDCT")->asString(), QStringLiteral("00"));
    header("DESCDCT")->setAsString(QStringLiteral("MANUAL"));
    header("CBTEDCT")->setAsString(QStringLiteral("0"));
    // Zero is accepted as typed and refused only when the header is posted; the header stays open
    // for the correction that follows.
    EXPECT_THROW(form->tblMaestro->post(), data::OperationAborted);
    EXPECT_TRUE(dialogs.shown(kNumberNotPositiveMessage));
    header("CBTEDCT")->setAsString(QStringLiteral("25"));
    // The zeros are added as soon as the value is set, up to the six places of the field.
    EXPECT_EQ(header("CBTEDCT")->asString(), QStringLiteral("000025"));
    form->tblMaestro->post();
    EXPECT_EQ(rowCount("TBLKONDC"), 1);
}

TEST_F(TfmNotaTest, DateOutsideTheSessionPeriodIsRefused)
{
    form->tblMaestro->insert();
    // A new header starts on the first day of the session's period.
    EXPECT_EQ(header("FECHDCT")->asDate(), QDate(2006, 3, 1));
    // The first day after the period is refused as it is set, and the earlier date is kept.
    EXPECT_ANY_THROW(header("FECHDCT")->setAsDate(QDate(2006, 4, 1)));
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Fecha Incorrecta\rDebe Digitar una Fecha Dentro del Periodo Actual ")));
    EXPECT_EQ(header("FECHDCT")->asDate(), QDate(2006, 3, 1));
    header("FECHDCT")->setAsDate(QDate(2006, 3, 15));
    EXPECT_EQ(header("FECHDCT")->asDate(), QDate(2006, 3, 15));
}

// --- Window --------------------------------------------------------------------------

TEST_F(TfmNotaTest, VoucherEnteredWithTheKeyboardShowsItsTotalsFollow)
{
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    auto* totalDebits = form->findChild<ui::DBNumEdit*>(QStringLiteral("nedDebitos"));
    auto* totalCredits = form->findChild<ui::DBNumEdit*>(QStringLiteral("nedCreditos"));
    auto* difference = form->findChild<ui::DBNumEdit*>(QStringLiteral("nedDiferencia"));
    // The three edits are used without further checks later on, so a missing one must stop the
    // test here.
    ASSERT_TRUE(totalDebits && totalCredits && difference);
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("lblTotalDebitos"))->text(), QStringLiteral("Total Débitos"));
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("lblTotalCreditos"))->text(), QStringLiteral("Total Créditos"));
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("lblDiferencia"))->text(), QStringLiteral("Diferencia"));

    // The header typed: source, Enter, ..., number, conceptEdit.
    form->tblMaestro->insert();
    auto* source = form->findChild<ui::DBEdit*>(QStringLiteral("edtTipo"));
    source->setFocus();
    QTest::keyClicks(source, QStringLiteral("NC"));
    QTest::keyClick(source, Qt::Key_Return);
    EXPECT_EQ(header("PREFDCT")->asString(), QStringLiteral("03"));
    auto* number = form->findChild<ui::DBEdit*>(QStringLiteral("edtNumero"));
    number->setFocus();
    QTest::keyClicks(number, QStringLiteral("1"));
    QTest::keyClick(number, Qt::Key_Return);
    auto* conceptEdit = form->findChild<ui::DBEdit*>(QStringLiteral("edtConcepto"));
    conceptEdit->setFocus();
    QTest::keyClicks(conceptEdit, QStringLiteral("COMPRA"));
    QTest::keyClick(conceptEdit, Qt::Key_Return);

    // A line: F4 in the account column picks 1105 from the lookup.
    auto* grid = form->findChild<ui::DBGrid*>(QStringLiteral("dbgDetalle"));
    grid->setFocus();
    // The test has not posted the header itself: starting a line saves it, which is why it carries
    // its final number further down.
    form->tblDetalle->insert();
    grid->setCurrentIndex(grid->model()->index(0, 0));
    // Queued before F4 because the lookup is modal: this runs inside its event loop, moves to
    // account 5105 and accepts that row.
    QTimer::singleShot(0, [this] {
        TfmSrchDlg& search = SearchDialog();
        form->tblCuenta->locate(QStringLiteral("CDGOCTA"), QStringLiteral("5105"));
        search.accept();
    });
    QTest::keyClick(grid, Qt::Key_F4);
    EXPECT_EQ(line("CDGOCTA")->asString(), QStringLiteral("5105"));
    // The lookup took the activation with it; window and grid get it back before the next key.
    QApplication::setActiveWindow(form.get());
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->selectedIndex(), 1);
    // The other cells are set through their fields; the aim here is the totals, and typing in
    // cells has tests of its own.
    line("DESCMVK")->setAsString(QStringLiteral("GASTO"));
    line("VRDBMVK")->setAsFloat(900);
    line("NITBMVK")->setAsString(QStringLiteral("800100200"));
    line("CDGOANA")->setAsString(QStringLiteral("A1"));
    line("CDGOCCTO")->setAsString(QStringLiteral("001"));
    form->tblDetalle->post();
    EXPECT_EQ(header("CBTEDCT")->asString(), QStringLiteral("100042"));
    // The edits must follow a post without being refreshed by hand: 900 against 0 leaves 900 here,
    // and the payment below brings the difference to 0.
    EXPECT_EQ(totalDebits->value().toDouble(), 900);
    EXPECT_EQ(totalCredits->value().toDouble(), 0);
    EXPECT_EQ(difference->value().toDouble(), 900);

    form->tblDetalle->insert();
    line("CDGOCTA")->setAsString(QStringLiteral("1105"));
    line("DESCMVK")->setAsString(QStringLiteral("PAGO"));
    line("VRCRMVK")->setAsFloat(900);
    form->tblDetalle->post();
    EXPECT_EQ(totalDebits->value().toDouble(), 900);
    EXPECT_EQ(totalCredits->value().toDouble(), 900);
    EXPECT_EQ(difference->value().toDouble(), 0);
    EXPECT_TRUE(dialogs.requests().isEmpty()) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
}

// --- Typed in the lines' grid -------------------------------------------------------------

struct ShiftACase
{
    const char* name;
    const char* column; // where the keys are typed
    const char* typed;  // capitals go with Shift; "" for Shift+A alone
    // Expected contents of the two fields once Enter has left the cell. Both are checked in every
    // case, so text landing in the wrong column is caught.
    const char* description;
    const char* analysis;
};

// Repeating the last description is the first key of an empty description
// cell only, and a letter right after it takes it back (a word that begins
// with "A"); a capital A anywhere else is the letter.
const ShiftACase kShiftACases[] = {
    {"FirstKeyOfTheEmptyDescriptionRepeatsTheLastOne", "DESCMVK", "", "GASTOS DE VIAJE", ""},
    {"CapitalsInTheDescription", "DESCMVK", "CAJA GENERAL", "CAJA GENERAL", ""},
    {"DescriptionBeginningWithCapitalA", "DESCMVK", "Asesoria Contable", "Asesoria Contable", ""},
    {"UpperCaseWordBeginningWithA", "DESCMVK", "ABONO A CAPITAL", "ABONO A CAPITAL", ""},
    {"CapitalAInsideMixedText", "DESCMVK", "Pago A Caja", "Pago A Caja", ""},
    {"CapitalAInACode", "CDGOANA", "A1", "", "A1"},
};

TEST_F(TfmNotaTest, ShiftARepeatsTheDescriptionOnlyWhereItCannotBeTyping)
{
    readyForTheNextLine();
    for (const ShiftACase& c : kShiftACases) {
        SCOPED_TRACE(c.name);
        // Down from the last line starts a new one. No case posts its line, so the description to
        // repeat remains "GASTOS DE VIAJE" throughout.
        KeyTyping::press(Qt::Key_Down);
        ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert);
        KeyTyping::type(QStringLiteral("5105"));
        enterTo(c.column);
        // An empty text stands for the key combination alone; any other is typed letter by letter,
        // its capitals arriving as Shift with the letter, just as the shortcut does.
        if (*c.typed)
            KeyTyping::type(QString::fromLatin1(c.typed));
        else
            KeyTyping::press(Qt::Key_A, Qt::KeyboardModifiers(Qt::ShiftModifier));
        // Leaves the cell, which is what carries the typed text into the field read below.
        KeyTyping::press(Qt::Key_Return);
        EXPECT_EQ(line("DESCMVK")->asString(), QString::fromLatin1(c.description));
        EXPECT_EQ(line("CDGOANA")->asString(), QString::fromLatin1(c.analysis));
        EXPECT_TRUE(dialogs.requests().isEmpty()) << dialogs.texts().join(u'|').toStdString();
        // Two presses are sent, one for a cell that may be open and one for the line; after them
        // the new line must be gone.
        KeyTyping::press(Qt::Key_Escape);
        KeyTyping::press(Qt::Key_Escape);
        EXPECT_FALSE(form->tblDetalle->isEditing());
    }
}

TEST_F(TfmNotaTest, F4InACellBeingTypedPutsTheChosenCodeInTheCell)
{
    readyForTheNextLine();
    KeyTyping::press(Qt::Key_Down);
    KeyTyping::type(QStringLiteral("51")); // half a code, then the lookup
    ASSERT_TRUE(grid()->isEditingCell());
    // Prepared first, since the F4 press does not return until the lookup has been closed.
    answerLookup(QStringLiteral("5105"));
    KeyTyping::press(Qt::Key_F4);
    backToTheWindow();
    // The chosen code replaces the half typed one: "51" must become "5105", not "515105".
    EXPECT_EQ(grid()->currentCellText(), QStringLiteral("5105"));
    // Until Enter the code may be only in the open cell; afterwards it must be in the field, with
    // the selection on the next column.
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(grid()->selectedIndex(), 1);
    EXPECT_EQ(line("CDGOCTA")->asString(), QStringLiteral("5105"));

    // F4 on a cell not being typed in: the third party and its name.
    enterTo("NITBMVK");
    answerLookup(QStringLiteral("800100200"));
    KeyTyping::press(Qt::Key_F4);
    backToTheWindow();
    EXPECT_EQ(grid()->currentCellText(), QStringLiteral("800100200"));
    // Choosing a third party also fills in its name, which nobody typed.
    EXPECT_EQ(line("BENEMVK")->asString(), QStringLiteral("TERCERO UNO"));
    EXPECT_TRUE(dialogs.requests().isEmpty()) << dialogs.texts().join(u'|').toStdString();
}

TEST_F(TfmNotaTest, LineStartedOnAHeaderWithoutItsSeriesDigitSendsTheKeyboardBackToTheNumber)
{
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // The number is left out, so the header cannot be saved, and a line cannot start without a
    // saved header.
    form->tblMaestro->insert();
    header("FNTEDCT")->setAsString(QStringLiteral("NC"));
    header("DESCDCT")->setAsString(QStringLiteral("PRUEBA"));
    grid()->setFocus();
    KeyTyping::press(Qt::Key_Down);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("El Campo Numero Debe tener un valor")});
    EXPECT_FALSE(form->tblDetalle->isEditing());
    // The focus moves to the control that lacks its value, so the user can type at once without
    // looking for it.
    EXPECT_EQ(KeyTyping::focusName(), "edtNumero");
    // The digit typed where the keyboard now is, and the line starts.
    KeyTyping::type(QStringLiteral("1"));
    grid()->setFocus();
    KeyTyping::press(Qt::Key_Down);
    EXPECT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << dialogs.texts().join(u'|').toStdString();
    // The second attempt saved the header on its way to the line, turning the digit into the full
    // number.
    EXPECT_EQ(header("CBTEDCT")->asString(), QStringLiteral("100042"));
}

} // namespace
} // namespace zav::test
