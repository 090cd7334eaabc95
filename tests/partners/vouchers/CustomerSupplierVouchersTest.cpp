// The customer and supplier vouchers: each offers only the sources of its
// class and stamps its origin on its lines, which post into the party's
// history and open document as any voucher line does and come off again
// when the voucher is deleted; the header's party and account rules; the
// carrier invoice's credit purchase opened already filled; the print and
// its preview; a note typed by keys.
#include "support/VoucherFixture.h"

#include "frame/core/ZavUtils.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/prints/TfrmPreview.h"
#include "frame/windows/MdiChildren.h"
#include "partners/vouchers/TfmComprobCC.h"
#include "partners/vouchers/TfmNotaCredCli.h"
#include "partners/vouchers/TfmNotaCredProv.h"
#include "partners/vouchers/TfmNotaDebCli.h"
#include "partners/vouchers/TfmNotaDebProv.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/PageList.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "support/KeyTyping.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>

namespace zav::test::customer_supplier_vouchers_test {
namespace {

// Tables that a voucher's posting may touch, compared before and after a delete. TBLFTEHI is among
// them so that the sources' counters are compared as well as the movements. A test that looks up a
// snapshot by table name needs that table listed here.
const char* const kPartyTables[] = {"TBLKONHI", "TBLCLIHI", "TBLPRVHI", "TBLCLIFC",
                                    "TBLPRVFC", "TBLKONDC", "TBLKONTR", "TBLFTEHI"};

// The field order is the order of the values in the docKey lists below: party, type, prefix,
// number, date. Changing one without the other makes the lookup search the wrong columns.
const QString kCustomerDocKey = QStringLiteral("CDGOCLI;TIDOMFC;PREFMFC;NUDOMFC;VCTOMFC");
const QString kSupplierDocKey = QStringLiteral("CDGOPRV;TIDOMFP;PREFMFP;NUDOMFP;VCTOMFP");
// A reference is typed as type, prefix, number and dotted date, parted by blanks. Posting splits
// it into the document's key: "FA 03 000123 2006.04.30" is looked up as FA, 03, 000123 and
// QDate(2006, 4, 30), together with the party's code.
const char* const kInvoiceReference = "FA 03 000123 2006.04.30";
const char* const kSupplierReference = "FP 00 000777 2006.05.15";

// Takes the text of each item on the page as a separate entry, so a check with contains() must
// match a whole printed item and not a part of one.
QStringList pageTexts(const report::PageList& pages, int page)
{
    QStringList texts;
    for (const report::PagePrimitive& item : pages.page(page).items)
        texts << item.text;
    return texts;
}

// Holds one voucher window at a time in form, opened on its own, while the carrier's voucher opens
// as a child of the MDI area. Cleaning up therefore has two paths: closeForm() for the first kind
// and the MDI loop in TearDown() for the second.
class CustomerSupplierVouchersTest : public VoucherFixture
{
protected:
    void SetUp() override
    {
        // One monthly source of each class, with its counters.
        const struct
        {
            const char* code;
            const char* name;
            int sourceClass;
        } sources[] = {{"D3", "NOTAS DEBITO CLIENTES", 3},
                       {"C4", "NOTAS CREDITO CLIENTES", 4},
                       {"CP", "COMPRAS A CREDITO", 5},
                       {"D6", "NOTAS DEBITO PROVEEDORES", 6},
                       {"C7", "NOTAS CREDITO PROVEEDORES", 7}};
        // The class decides which window offers the source, and with one source per class a wrong
        // filter shows at once. The 13 rows per source, MES 1 to 13, are its own counters, so
        // numbering in one source does not move another's.
        for (const auto& s : sources) {
            add("TBLPARFT", {{"CDGOFTE", s.code}, {"DESCFTE", s.name}, {"CLASFTE", s.sourceClass}, {"TIPOCONS", "1"}});
            for (int month = 1; month <= 13; ++month)
                add("TBLFTEHI", {{"CDGOFTE", s.code}, {"MES", month}});
        }
        // C003 gets an account other than C002's, so the tests can tell an account taken from the
        // party from one kept from an earlier party.
        account("1310", "CLIENTES DEL EXTERIOR", "1", false);
        add("TBLCLICB", {{"CDGOCLI", "C002"}, {"NOMBCLI", "CLIENTE DOS"}, {"CDGOCTA", "1305"}});
        add("TBLCLICB", {{"CDGOCLI", "C003"}, {"NOMBCLI", "CLIENTE TRES"}, {"CDGOCTA", "1310"}});
        add("TBLPRVCB", {{"CDGOPRV", "P002"}, {"NOMBPRV", "TRANSPORTES DOS"}, {"CDGOCTA", "2205"}});
        // The carrier's invoice starts with no voucher columns set, which is what lets the credit
        // purchase test see them filled later. Its 1250 and 1200 are the amounts that test passes
        // to the voucher.
        add("TBLFACTRA", {{"CDGOTRA", "P002"}, {"FACTURA", "F123"}, {"VALOR", 1250.0}, {"VLRFLETE", 1200.0}});

        main = std::make_unique<QMainWindow>();
        main->resize(1200, 900);
        // The main window owns the area; the member is only a borrowed pointer, valid until main
        // is reset.
        main->setCentralWidget(area = new QMdiArea);
        SetMainMdiArea(area);
    }
    void TearDown() override
    {
        // A test that stops at a failed assertion can leave its preview open, and the next one
        // would then count it in openPreviews().
        for (TfrmPreview* p : TfrmPreview::openPreviews())
            delete p;
        closeForm();
        for (QWidget* w : MdiChildWindows()) {
            auto* voucher = qobject_cast<TfmNota*>(w);
            // A row still being typed is given up before the window closes, the line first and
            // then the header it belongs to, so closing does not have to deal with unsaved data.
            if (voucher && voucher->tblDetalle->isEditing())
                voucher->tblDetalle->cancel();
            if (voucher && voucher->tblMaestro->isEditing())
                voucher->tblMaestro->cancel();
            // Without this attribute Qt only hides a closed widget; with it the window is
            // destroyed.
            w->setAttribute(Qt::WA_DeleteOnClose);
        }
        area->closeAllSubWindows();
        QApplication::processEvents();
        // The registered area is a child of main, so it is unregistered first; otherwise the
        // global pointer would outlive the widget it names.
        SetMainMdiArea(nullptr);
        main.reset();
    }

    // Replaces the window in use by a new one, cancelling whatever the old one was editing. It
    // returns void because ASSERT_TRUE leaves by a plain return; that ends this function only, and
    // the calling test goes on.
    template <class Window> void open()
    {
        closeForm();
        form = std::make_unique<Window>();
        ASSERT_TRUE(form->Create()) << dialogs.texts().join(u'|').toStdString();
    }
    // Does nothing when no window is open. A header that was refused stays in insert state, so the
    // pending line and then the pending header are cancelled before the window is destroyed.
    void closeForm()
    {
        if (!form)
            return;
        if (form->tblDetalle->isEditing())
            form->tblDetalle->cancel();
        if (form->tblMaestro->isEditing())
            form->tblMaestro->cancel();
        form.reset();
    }

    // Both lookups read the current row of the window in form, so they need an open window and
    // follow the cursor: after a locate() they give the located row.
    data::Field* header(const char* name) { return form->tblMaestro->fieldByName(QString::fromLatin1(name)); }
    data::Field* line(const char* name) { return form->tblDetalle->fieldByName(QString::fromLatin1(name)); }

    // Leaves the header in insert state, not stored. The party goes in last and brings its account
    // into CUENDCT. The number is typed as 1 and becomes a full one, such as 100001, only when the
    // header is stored, which happens as the first line is opened.
    void newHeader(const char* source, const char* party)
    {
        form->tblMaestro->insert();
        header("FNTEDCT")->setAsString(QString::fromLatin1(source));
        header("CBTEDCT")->setAsString(QStringLiteral("1"));
        header("DESCDCT")->setAsString(QStringLiteral("AJUSTE"));
        header("CLPRDCT")->setAsString(QString::fromLatin1(party));
    }
    // A line on the header's account, naming the document of reference.
    void enterPartyLine(const char* reference, double debit, double credit)
    {
        // Account and party are not set here: the new line takes them from the header, and the
        // callers check that it did.
        form->tblDetalle->append();
        line("DESCMVK")->setAsString(QString::fromLatin1(reference));
        line("VRDBMVK")->setAsFloat(debit);
        line("VRCRMVK")->setAsFloat(credit);
        form->tblDetalle->post();
    }
    void deleteVoucher()
    {
        // The answer is set up before the delete, because deleteRecord() asks its question and
        // waits for it. The question stays in the recorded dialogs, so a caller that later expects
        // none has to clear them.
        dialogs.reply(Yes);
        form->tblMaestro->deleteRecord();
    }
    // Walks the whole source table and leaves its cursor past the last row.
    QStringList offeredSources()
    {
        QStringList codes;
        for (form->tblFuente->first(); !form->tblFuente->eof(); form->tblFuente->next())
            codes << form->tblFuente->fieldByName(QStringLiteral("CDGOFTE"))->asString();
        return codes;
    }
    // The dialogs shown so far, joined as one text, so that a failed check also says what the
    // program told the user.
    std::string told() const { return dialogs.texts().join(u'|').toStdString(); }

    std::unique_ptr<QMainWindow> main;
    QMdiArea* area = nullptr;
    // Kept as the common base class, so the same helpers drive the customer and the supplier
    // windows.
    std::unique_ptr<PartyNoteForm> form;
};

// --- Posting ----------------------------------------------------------------------------------

TEST_F(CustomerSupplierVouchersTest, EachVoucherOffersItsClassPostsItsPartyLineAndItsDeleteRestoresEveryTable)
{
    // One row per window, with the amount on one side only, so the expected balance is plainly
    // debit minus credit. The three supplier rows share account 2205 and party P002: their exact
    // figures hold only if the delete of the row before has taken its movement off.
    const struct
    {
        const char* window;
        std::function<void()> open;
        const char* source;
        const char* party;
        const char* origin;
        const char* account;
        const char* reference;
        double debit;
        double credit;
    } cases[] = {
        {"customer debit note", [this] { open<TfmNotaDebCli>(); }, "D3", "C002", "03", "1305", kInvoiceReference, 1000,
         0},
        {"customer credit note", [this] { open<TfmNotaCredCli>(); }, "C4", "C003", "04", "1310", kInvoiceReference, 0,
         400},
        {"credit purchase", [this] { open<TfmComprobCC>(); }, "CP", "P002", "05", "2205", kSupplierReference, 0, 750},
        {"supplier debit note", [this] { open<TfmNotaDebProv>(); }, "D6", "P002", "06", "2205", kSupplierReference, 200,
         0},
        {"supplier credit note", [this] { open<TfmNotaCredProv>(); }, "C7", "P002", "07", "2205", kSupplierReference, 0,
         300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        c.open();
        // open() may have returned early on a failure, so the window is checked before it is used.
        ASSERT_TRUE(form);
        // A debit note never offers a credit-note source, and the reverse.
        EXPECT_EQ(offeredSources(), QStringList{QString::fromLatin1(c.source)});

        // Taken before the header is inserted, so the comparison at the end covers the header and
        // the counter as well as the line.
        const auto before = snapshotAll(kPartyTables);
        newHeader(c.source, c.party);
        EXPECT_EQ(header("CUENDCT")->asString(), QString::fromLatin1(c.account)); // from the typed party
        enterPartyLine(c.reference, c.debit, c.credit);
        ASSERT_TRUE(dialogs.requests().isEmpty()) << told();
        // The typed 1 has become the stored number. It is 100001 in each case because each uses
        // another source, with counters of its own.
        EXPECT_EQ(header("CBTEDCT")->asString(), QStringLiteral("100001"));
        // Finds the party's line by its account, so the checks below do not depend on where the
        // cursor stayed after the post.
        ASSERT_TRUE(form->tblDetalle->locate(QStringLiteral("CDGOCTA"), QString::fromLatin1(c.account)));
        EXPECT_EQ(line("ORITMVK")->asString(), QString::fromLatin1(c.origin));
        EXPECT_EQ(line("CDGOINT")->asString(), QString::fromLatin1(c.party));

        // The fixture's codes start with C for customers and P for suppliers; that letter picks
        // the history table, the document table and their key fields.
        const bool customer = c.party[0] == 'C';
        const QVariantList historyKey{QString::fromLatin1(c.account), QString::fromLatin1(c.party)};
        const char* historyTable = customer ? "TBLCLIHI" : "TBLPRVHI";
        const QString historyFields = customer ? QStringLiteral("CDGOCTA;CDGOCLI") : QStringLiteral("CDGOCTA;CDGOPRV");
        // The voucher is dated in March, so its movement is expected in the columns ending in 03.
        EXPECT_EQ(hist(historyTable, historyFields, historyKey, "MDB03"), c.debit);
        EXPECT_EQ(hist(historyTable, historyFields, historyKey, "MCR03"), c.credit);
        // Balances are signed, debit minus credit, also on supplier accounts: the customer credit
        // note gives 0 - 400 = -400 and the credit purchase 0 - 750 = -750.
        EXPECT_EQ(hist("TBLKONHI", QStringLiteral("CDGOCTA"), QString::fromLatin1(c.account), "SALDO"),
                  c.debit - c.credit);
        const QVariantList docKey =
            customer ? QVariantList{QString::fromLatin1(c.party), QStringLiteral("FA"), QStringLiteral("03"),
                                    QStringLiteral("000123"), QDate(2006, 4, 30)}
                     : QVariantList{QString::fromLatin1(c.party), QStringLiteral("FP"), QStringLiteral("00"),
                                    QStringLiteral("000777"), QDate(2006, 5, 15)};
        // No document of that reference exists beforehand, so the line opens one with the same
        // signed value, even when it is a credit: the customer credit note leaves a document of
        // -400.
        EXPECT_EQ(hist(customer ? "TBLCLIFC" : "TBLPRVFC", customer ? kCustomerDocKey : kSupplierDocKey, docKey,
                       customer ? "VALOMFC" : "VALOMFP"),
                  c.debit - c.credit);

        deleteVoucher();
        const auto after = snapshotAll(kPartyTables);
        // Compared table by table, so that a failure names the one that was not restored.
        for (const auto& [table, rows] : before)
            EXPECT_EQ(after.at(table), rows) << table.toStdString();
        EXPECT_EQ(dialogs.requests().size(), 1) << told(); // the delete's question only
        // The next case asserts that no dialog has been shown, so the delete's question must not
        // be carried over.
        dialogs.clear();
    }
}

TEST_F(CustomerSupplierVouchersTest, CreditNoteLowersTheCustomersInvoiceAndItsDeleteRestoresIt)
{
    // The debit note plays the invoice of 1000. Opening the credit note window closes this one,
    // and the snapshot is taken after that, so it holds the stored debit note and nothing of the
    // credit note.
    open<TfmNotaDebCli>();
    newHeader("D3", "C002");
    enterPartyLine(kInvoiceReference, 1000, 0);
    open<TfmNotaCredCli>();
    const auto invoiced = snapshotAll(kPartyTables);

    newHeader("C4", "C002");
    enterPartyLine(kInvoiceReference, 0, 400);
    ASSERT_TRUE(dialogs.requests().isEmpty()) << told();
    const QVariantList docKey{QStringLiteral("C002"), QStringLiteral("FA"), QStringLiteral("03"),
                              QStringLiteral("000123"), QDate(2006, 4, 30)};
    // The credit names the same reference and party, so it must land on the invoice's row, not
    // open a second one: 1000 - 400 = 600 in VALOMFC and SALDO, with the 400 kept apart in MCR03.
    EXPECT_EQ(rowCount("TBLCLIFC"), 1);
    EXPECT_EQ(hist("TBLCLIFC", kCustomerDocKey, docKey, "VALOMFC"), 600);
    EXPECT_EQ(hist("TBLCLIFC", kCustomerDocKey, docKey, "MCR03"), 400);
    EXPECT_EQ(hist("TBLCLIFC", kCustomerDocKey, docKey, "SALDO"), 600);
    EXPECT_EQ(hist("TBLCLIFC", kCustomerDocKey, docKey, "VALOINI"), 1000); // the invoice's own value stays
    const QVariantList historyKey{QStringLiteral("1305"), QStringLiteral("C002")};
    EXPECT_EQ(hist("TBLCLIHI", QStringLiteral("CDGOCTA;CDGOCLI"), historyKey, "MCR03"), 400);
    EXPECT_EQ(hist("TBLCLIHI", QStringLiteral("CDGOCTA;CDGOCLI"), historyKey, "SALDO"), 600);

    // Deleted, the note takes its movement off again: the invoice and the
    // histories are back at what the debit note left.
    deleteVoucher();
    const auto restored = snapshotAll(kPartyTables);
    // TBLCLIFC is left out of this comparison and checked column by column below.
    for (const char* table : {"TBLKONHI", "TBLCLIHI", "TBLKONDC", "TBLKONTR", "TBLFTEHI"})
        EXPECT_EQ(restored.at(QString::fromLatin1(table)), invoiced.at(QString::fromLatin1(table))) << table;
    const std::pair<const char*, double> invoice[] = {{"VALOMFC", 1000}, {"MDB03", 1000}, {"MCR03", 0},
                                                      {"SAN04", 1000},   {"SALDO", 1000}, {"VALOINI", 1000}};
    for (const auto& [column, value] : invoice)
        EXPECT_EQ(hist("TBLCLIFC", kCustomerDocKey, docKey, column), value) << column;
}

// --- Header rules -----------------------------------------------------------------------------

TEST_F(CustomerSupplierVouchersTest, HeaderWithoutItsPartyOrAccountIsNotStored)
{
    // Neither party has an account, so choosing one leaves CUENDCT empty. For the customer that
    // stops the header; for the supplier it does not.
    add("TBLCLICB", {{"CDGOCLI", "C004"}, {"NOMBCLI", "CLIENTE SIN CUENTA"}});
    add("TBLPRVCB", {{"CDGOPRV", "P003"}, {"NOMBPRV", "PROVEEDOR SIN CUENTA"}});
    const struct
    {
        bool customer;
        const char* party;
        const char* message; // nullptr: stored
    } cases[] = {
        {true, "", "El Campo \"CLIENTE\" debe tener un valor"}, // its account kept from before
        {true, "C004", "El Campo \"CUENTA\" debe tener un valor"},
        {true, "X999", "No existe el cliente X999"},
        {false, "", "El Campo \"PROVEEDOR\" debe tener un valor"},
        {false, "X999", "No existe el proveedor X999"},
        // A supplier without a payable account: the header stays without
        // one and its lines take an account typed by hand.
        {false, "P003", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.party);
        if (c.customer)
            open<TfmNotaCredCli>();
        else
            open<TfmNotaCredProv>();
        // Counted after the window opens and before the insert, so a refused header must leave
        // this number as it is and a stored one must raise it by exactly one.
        const int headers = rowCount("TBLKONDC");
        newHeader(c.customer ? "C4" : "C7", c.party);
        // With no party nothing fills the account. It is given by hand so that the missing party
        // is the only reason left to refuse the header.
        if (!*c.party)
            header("CUENDCT")->setAsString(c.customer ? QStringLiteral("1305") : QStringLiteral("2205"));
        // A refused post leaves by OperationAborted, which is expected here and caught so that the
        // checks can run. Any other exception still fails the test.
        try {
            form->tblMaestro->post();
        } catch (const data::OperationAborted&) {
        }
        if (c.message) {
            EXPECT_TRUE(dialogs.shown(QString::fromUtf8(c.message))) << told();
            // A refused header stays open in insert state with what was typed, so the user can
            // correct it, and no row reaches the table. The next case's open() cancels it.
            EXPECT_EQ(form->tblMaestro->state(), data::DatasetState::Insert);
            EXPECT_EQ(rowCount("TBLKONDC"), headers);
        } else {
            EXPECT_TRUE(dialogs.requests().isEmpty()) << told();
            EXPECT_EQ(rowCount("TBLKONDC"), headers + 1);
            EXPECT_TRUE(header("CUENDCT")->asString().isEmpty());
        }
        dialogs.clear();
    }
}

TEST_F(CustomerSupplierVouchersTest, CustomerSearchShowsOnlyWhileTheCustomerCanBeEditedAndReplacesTheAccount)
{
    open<TfmNotaDebCli>();
    form->show();
    QApplication::setActiveWindow(form.get());
    // Typed keys go to the widget with focus, so the window must be active before the first one is
    // sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    auto* search = form->findChild<QToolButton*>(QStringLiteral("sbtCliente"));
    auto* customer = form->findChild<ui::DBEdit*>(QStringLiteral("edtCliente"));
    ASSERT_NE(search, nullptr);
    ASSERT_NE(customer, nullptr);
    // isHidden() tells whether the button itself was hidden, so the check does not depend on its
    // parents being visible.
    EXPECT_TRUE(search->isHidden()); // browsing

    form->tblMaestro->insert();
    EXPECT_FALSE(search->isHidden());
    header("FNTEDCT")->setAsString(QStringLiteral("D3"));
    header("CBTEDCT")->setAsString(QStringLiteral("1"));
    header("DESCDCT")->setAsString(QStringLiteral("INTERESES"));

    // Typed: the account comes from the customer while it is empty, and
    // stays when another customer is typed.
    const struct
    {
        const char* typed;
        const char* account;
    } typed[] = {{"c002", "1305"}, {"c003", "1305"}};
    // Codes are typed in lower case and stored in upper case. C002 fills the empty account with
    // 1305; C003, whose own account is 1310, then finds it filled and leaves 1305 in place.
    for (const auto& t : typed) {
        SCOPED_TRACE(t.typed);
        customer->setFocus();
        customer->selectAll();
        KeyTyping::type(QString::fromLatin1(t.typed));
        KeyTyping::press(Qt::Key_Return);
        EXPECT_EQ(header("CLPRDCT")->asString(), QString::fromLatin1(t.typed).toUpper());
        EXPECT_EQ(header("CUENDCT")->asString(), QString::fromLatin1(t.account));
    }
    // Chosen with the search (F4 in the customer field): the account
    // becomes the chosen customer's.
    header("CLPRDCT")->setAsString(QStringLiteral("C002"));
    customer->setFocus();
    // Registered before F4 is pressed: the search is modal, so the key press does not return until
    // the dialog closes, and the typing has to happen from inside it.
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [] {
        KeyTyping::type(QStringLiteral("C003"));
        KeyTyping::press(Qt::Key_Return);
    });
    KeyTyping::press(Qt::Key_F4);
    EXPECT_EQ(header("CLPRDCT")->asString(), QStringLiteral("C003"));
    // The search replaces the account although it was already filled with 1305, which typing C003
    // above did not do. The displayed names of account and customer must follow the choice.
    EXPECT_EQ(header("CUENDCT")->asString(), QStringLiteral("1310"));
    EXPECT_EQ(form->findChild<ui::DBEdit*>(QStringLiteral("edtNombreCuenta"))->text(),
              QStringLiteral("CLIENTES DEL EXTERIOR"));
    EXPECT_EQ(form->findChild<ui::DBEdit*>(QStringLiteral("edtNombreCliente"))->text(), QStringLiteral("CLIENTE TRES"));

    form->tblMaestro->post();
    ASSERT_TRUE(dialogs.requests().isEmpty()) << told();
    EXPECT_TRUE(search->isHidden());
    // Editing a stored note: the search comes back while its customer may
    // still change, and goes when the base fixes the customer with the
    // source.
    form->tblMaestro->edit();
    EXPECT_FALSE(search->isHidden());
    // Stands in for the base fixing the source of a stored voucher. The signal makes the window
    // look at the row again, and only then does the customer follow the source into read-only and
    // the search button go.
    header("FNTEDCT")->setReadOnly(true);
    Q_EMIT form->dtsMaestro->dataChanged(); // the row read again with its source fixed
    EXPECT_TRUE(header("CLPRDCT")->readOnly());
    EXPECT_TRUE(search->isHidden());
    form->tblMaestro->cancel();
    // The flag was set by hand on the field, so cancelling the edit does not take it back.
    header("FNTEDCT")->setReadOnly(false);
}

// --- The carrier invoice's credit purchase ---------------------------------------------------

TEST_F(CustomerSupplierVouchersTest, CreditPurchaseOpensFilledAndStampsTheCarrierInvoiceWhenThereIsOne)
{
    // The voucher's labels are formatted with this global, so it is set before the window opens.
    // The expected texts go through the same formatter, which leaves only the amounts to be
    // compared.
    gParams.ValueFormat = QStringLiteral("$###,##0.00");
    const struct
    {
        const char* invoice;
        // The unknown invoice must come first: it leaves F123 untouched, so the second case still
        // finds it without a voucher. In reverse order the check for an empty CBTEDCT would fail
        // on the stamp left by F123.
        bool stamped;
    } cases[] = {{"F999", false}, {"F123", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.invoice);
        TfmComprobCC* voucher =
            OpenCreditPurchaseVoucher(QStringLiteral("CP"), QStringLiteral("1"), 1250, 1200, 1250,
                                      QStringLiteral("FLETES MARZO"), QStringLiteral("P002"), QLatin1String(c.invoice));
        ASSERT_NE(voucher, nullptr) << told();
        EXPECT_TRUE(MdiChildWindows().contains(voucher));
        // These read from the voucher just opened; form is not set in this test, so header() and
        // line() cannot be used.
        auto head = [voucher](const char* name) {
            return voucher->tblMaestro->fieldByName(QString::fromLatin1(name))->asString();
        };
        auto lineField = [voucher](const char* name) {
            return voucher->tblDetalle->fieldByName(QString::fromLatin1(name));
        };
        EXPECT_EQ(head("FNTEDCT"), QStringLiteral("CP"));
        EXPECT_EQ(head("PREFDCT"), QStringLiteral("03"));
        // Only the shape is checked, six characters starting with 1, because the first case's
        // voucher stays stored while the second is numbered. The actual number is kept to build
        // the expected reference and the lookups below.
        const QString number = head("CBTEDCT");
        EXPECT_TRUE(number.startsWith(QLatin1Char('1')) && number.size() == 6) << number.toStdString();
        EXPECT_EQ(head("DESCDCT"), QStringLiteral("FLETES MARZO"));
        EXPECT_EQ(head("CLPRDCT"), QStringLiteral("P002"));
        EXPECT_EQ(head("CUENDCT"), QStringLiteral("2205"));

        // The line names the voucher itself, dated today, and waits for the
        // user on the supplier's account.
        ASSERT_EQ(voucher->tblDetalle->state(), data::DatasetState::Insert);
        // The reference is put together from the voucher's own source, prefix and number and
        // today's date, in the same four-part form a user would type for an invoice.
        EXPECT_EQ(lineField("DESCMVK")->asString(),
                  QStringLiteral("CP 03 ") + number + QLatin1Char(' ') + DateToDottedText(QDate::currentDate()));
        EXPECT_EQ(lineField("VRCRMVK")->asFloat(), 1250);
        EXPECT_EQ(lineField("CDGOCTA")->asString(), QStringLiteral("2205"));
        EXPECT_EQ(lineField("CDGOINT")->asString(), QStringLiteral("P002"));
        EXPECT_EQ(lineField("ORITMVK")->asString(), QStringLiteral("05"));

        EXPECT_FALSE(voucher->pnlValores->isHidden());
        EXPECT_EQ(voucher->lblValorFactura->text(), report::DisplayFormat::formatFloat(1250, gParams.ValueFormat));
        EXPECT_EQ(voucher->lblCalculado->text(), report::DisplayFormat::formatFloat(1200, gParams.ValueFormat));
        // The invoice's value less the calculated freight: 1250 - 1200 = 50.
        EXPECT_EQ(voucher->lblDiferencia->text(), report::DisplayFormat::formatFloat(50, gParams.ValueFormat));

        // The carrier's invoice is not accounted while the voucher has no
        // saved line; once it has, only the invoice of that number learns it.
        const QVariantList invoiceKey{QStringLiteral("P002"), QStringLiteral("F123")};
        const QString key = QStringLiteral("CDGOTRA;FACTURA");
        EXPECT_EQ(read("TBLFACTRA", key, invoiceKey, "CBTEDCT").toString(), QString());

        // Saved, the line opens what is owed to the carrier.
        voucher->tblDetalle->post();
        EXPECT_TRUE(dialogs.requests().isEmpty()) << told();
        // The key leaves out the date, which is the day the test runs; source, prefix and number
        // already single out the document. Its value is a credit, 0 - 1250 = -1250.
        EXPECT_EQ(hist("TBLPRVFC", QStringLiteral("CDGOPRV;TIDOMFP;PREFMFP;NUDOMFP"),
                       QVariantList{QStringLiteral("P002"), QStringLiteral("CP"), QStringLiteral("03"), number},
                       "VALOMFP"),
                  -1250);
        // With F999 the voucher is saved all the same, but F123 must stay empty and no row may be
        // added for the unknown number. With F123 the source, prefix and number are written, and
        // the invoice's own value stays.
        EXPECT_EQ(read("TBLFACTRA", key, invoiceKey, "FNTEDCT").toString(),
                  c.stamped ? QStringLiteral("CP") : QString());
        EXPECT_EQ(read("TBLFACTRA", key, invoiceKey, "PREFDCT").toString(),
                  c.stamped ? QStringLiteral("03") : QString());
        EXPECT_EQ(read("TBLFACTRA", key, invoiceKey, "CBTEDCT").toString(), c.stamped ? number : QString());
        EXPECT_EQ(read("TBLFACTRA", key, invoiceKey, "VALOR").toDouble(), 1250);
        EXPECT_EQ(rowCount("TBLFACTRA"), 1);
        // Closed and its events handled before the next case opens another voucher in the same
        // area.
        voucher->close();
        QApplication::processEvents();
    }
}

// --- Print ------------------------------------------------------------------------------------

TEST_F(CustomerSupplierVouchersTest, PrintShowsThePartyUnderTheTitleAndASecondPrintOnlyBringsThePreviewBack)
{
    const struct
    {
        const char* window;
        std::function<void()> open;
        const char* source;
        const char* party;
        const char* reference;
        const char* title;
        // The source's name, the party's label, its code and its name, each looked for as a
        // separate item on the first page.
        const char* expected[4];
    } cases[] = {
        {"customer debit note",
         [this] { open<TfmNotaDebCli>(); },
         "D3",
         "C002",
         kInvoiceReference,
         "NOTA DEBITO CLIENTE",
         {"NOTAS DEBITO CLIENTES", "Cliente:", "C002", "CLIENTE DOS"}},
        {"credit purchase",
         [this] { open<TfmComprobCC>(); },
         "CP",
         "P002",
         kSupplierReference,
         "COMPROBANTE DE COMPRA CREDITO",
         {"COMPRAS A CREDITO", "Proveedor:", "P002", "TRANSPORTES DOS"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        c.open();
        newHeader(c.source, c.party);
        // The same amount on both sides balances the voucher with a single line: 500 - 500 = 0.
        enterPartyLine(c.reference, 500, 500);
        form->tbtImprimir->click();
        ASSERT_EQ(TfrmPreview::openPreviews().size(), 1) << told();
        TfrmPreview* preview = TfrmPreview::openPreviews().first();
        EXPECT_EQ(preview->FReportTitle, QString::fromLatin1(c.title));
        const QStringList texts = pageTexts(preview->pages(), 0);
        for (const char* e : c.expected)
            EXPECT_TRUE(texts.contains(QString::fromLatin1(e))) << e;
        EXPECT_FALSE(texts.contains(QString::fromLatin1(c.title))); // the title label does not print

        // Minimised first, so that the second print has something visible to do: it must restore
        // this same preview and leave the count at one.
        preview->showMinimized();
        form->tbtImprimir->click();
        EXPECT_EQ(TfrmPreview::openPreviews().size(), 1);
        EXPECT_FALSE(preview->isMinimized());
        EXPECT_TRUE(dialogs.requests().isEmpty()) << told();
        // Deleted here because the next case expects exactly one open preview.
        delete preview;
    }
}

// --- Typed from the keyboard ------------------------------------------------------------------

// A customer credit note as a cashier types it: Ctrl+Insert, the header
// walked with Enter (the customer typed, its account and names passed
// over), Down for the first line on the customer's account, the invoice's
// reference and the amount, saved by Enter on the last cell.
TEST_F(CustomerSupplierVouchersTest, CreditNoteTypedFromCtrlInsertToASavedLine)
{
    open<TfmNotaCredCli>();
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QStringList walk;
    // Presses Enter and notes which widget has the focus afterwards, so the whole walk is compared
    // as one text and a failure shows where it left the expected path.
    auto enter = [&walk] {
        KeyTyping::press(Qt::Key_Return);
        walk << QString::fromStdString(KeyTyping::focusName());
    };
    auto* grid = form->findChild<ui::DBGrid*>(QStringLiteral("dbgDetalle"));
    // Names the grid's current column by its field, so the checks hold whatever title the column
    // shows.
    auto column = [grid] { return grid->column(grid->selectedIndex()).fieldName; };

    KeyTyping::press(Qt::Key_Insert, Qt::KeyboardModifiers(Qt::ControlModifier));
    ASSERT_EQ(form->tblMaestro->state(), data::DatasetState::Insert);
    walk << QString::fromStdString(KeyTyping::focusName());
    KeyTyping::type(QStringLiteral("c4"));
    enter(); // past the prefix, which the source numbers
    KeyTyping::type(QStringLiteral("1"));
    enter();
    // Only the day is typed; the stored date is checked below as 20 March 2006.
    KeyTyping::type(QStringLiteral("20"));
    enter();
    KeyTyping::type(QStringLiteral("Devolucion parcial"));
    enter();
    KeyTyping::type(QStringLiteral("c002"));
    enter();
    EXPECT_EQ(walk.join(QStringLiteral(" > ")).toStdString(),
              "edtTipo > edtNumero > dteFecha > edtConcepto > edtCliente > dbgDetalle");
    EXPECT_EQ(header("CLPRDCT")->asString(), QStringLiteral("C002"));
    EXPECT_EQ(header("CUENDCT")->asString(), QStringLiteral("1305"));

    // Down in the empty grid opens the first line, and that stores the header: the number typed as
    // 1 reads 100001 from here on. The line already offers the customer's account, so a plain
    // Enter accepts it.
    KeyTyping::press(Qt::Key_Down);
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    EXPECT_EQ(header("CBTEDCT")->asString(), QStringLiteral("100001"));
    EXPECT_EQ(grid->currentCellText(), QStringLiteral("1305"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(column(), QStringLiteral("DESCMVK"));
    KeyTyping::type(QString::fromLatin1(kInvoiceReference));
    // Two Enters lead from the reference to the credit column; after the amount, four more pass
    // the remaining cells and save the line.
    KeyTyping::pressTimes(2, Qt::Key_Return);
    EXPECT_EQ(column(), QStringLiteral("VRCRMVK"));
    KeyTyping::type(QStringLiteral("400"));
    KeyTyping::pressTimes(4, Qt::Key_Return);
    EXPECT_TRUE(dialogs.requests().isEmpty()) << told();
    // Gives up any further line the grid may have opened after the save. The saved line is then
    // looked up by its account.
    KeyTyping::press(Qt::Key_Escape);
    EXPECT_FALSE(form->tblDetalle->isEditing());

    ASSERT_TRUE(form->tblDetalle->locate(QStringLiteral("CDGOCTA"), QStringLiteral("1305")));
    EXPECT_EQ(line("DESCMVK")->asString(), QString::fromLatin1(kInvoiceReference));
    EXPECT_EQ(line("VRCRMVK")->asFloat(), 400);
    EXPECT_EQ(line("CDGOINT")->asString(), QStringLiteral("C002"));
    EXPECT_EQ(line("ORITMVK")->asString(), QStringLiteral("04"));
    // The header's credit total comes from the saved line, the only one with an amount.
    EXPECT_EQ(header("SUCRDCT")->asFloat(), 400);
    EXPECT_EQ(header("FECHDCT")->asDate(), QDate(2006, 3, 20));
    const QVariantList docKey{QStringLiteral("C002"), QStringLiteral("FA"), QStringLiteral("03"),
                              QStringLiteral("000123"), QDate(2006, 4, 30)};
    EXPECT_EQ(hist("TBLCLIFC", kCustomerDocKey, docKey, "MCR03"), 400);
}

// A new line takes the header's customer as its party; typed over with a
// payable account, the line kept the customer's code and was stored as a
// supplier's movement, opening a supplier history and bill for a code no
// supplier has. The party is checked against the account the line ends
// with: the line is refused and nothing is posted.
TEST_F(CustomerSupplierVouchersTest, ALineMovedToAPayableAccountDoesNotKeepTheCustomerAsItsSupplier)
{
    open<TfmNotaCredCli>();
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    auto* grid = form->findChild<ui::DBGrid*>(QStringLiteral("dbgDetalle"));
    auto column = [grid] { return grid->column(grid->selectedIndex()).fieldName; };
    KeyTyping::press(Qt::Key_Insert, Qt::KeyboardModifiers(Qt::ControlModifier));
    // The same header as in the test above, typed without checking the focus at each step.
    for (const char* typed : {"c4", "1", "20", "Devolucion", "c002"}) {
        KeyTyping::type(QString::fromLatin1(typed));
        KeyTyping::press(Qt::Key_Return);
    }
    KeyTyping::press(Qt::Key_Down);
    ASSERT_EQ(form->tblDetalle->state(), data::DatasetState::Insert) << told();
    // Taken once the line is open, so the stored header already belongs to the baseline and any
    // difference later could only come from the line.
    const auto before = snapshotAll(kPartyTables);

    // Typed over the offered 1305. Changing the account leaves the party as it was, C002, and the
    // mismatch is not reported until the line is saved.
    KeyTyping::type(QStringLiteral("2205"));
    KeyTyping::press(Qt::Key_Return);
    ASSERT_EQ(line("CDGOCTA")->asString(), QStringLiteral("2205")) << told();
    ASSERT_EQ(column(), QStringLiteral("DESCMVK"));
    EXPECT_EQ(line("CDGOINT")->asString(), QStringLiteral("C002"));
    KeyTyping::type(QString::fromLatin1(kSupplierReference));
    KeyTyping::pressTimes(2, Qt::Key_Return);
    ASSERT_EQ(column(), QStringLiteral("VRCRMVK"));
    KeyTyping::type(QStringLiteral("400"));
    KeyTyping::pressTimes(4, Qt::Key_Return);

    // The whole list is compared, so the refusal must give this one message and no other.
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Proveedor No Existe: C002")});
    EXPECT_EQ(form->tblDetalle->state(), data::DatasetState::Insert);
    // The places where a stored line would show: the line itself, the supplier's history and bill,
    // and the account's history. The refused line stays in insert state and is cancelled when the
    // window closes.
    for (const char* table : {"TBLKONTR", "TBLPRVHI", "TBLPRVFC", "TBLKONHI"})
        EXPECT_EQ(snapshot(table, true), before.at(QString::fromLatin1(table))) << table;
}

} // namespace
} // namespace zav::test
