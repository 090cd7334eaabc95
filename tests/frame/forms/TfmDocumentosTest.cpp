/*
 * Runs the picker of open customer and supplier documents, and the dialog that adds a new one,
 * against tables of a company year created for each test. The fixture points the connections at
 * that year's folder, sets the session month and offers helpers that store parties and documents.
 * A test stores its rows, opens the party and document tables as a caller would, and then calls
 * pick, which queues the user's actions and blocks in the modal dialog until they close it.
 * Results are read afterwards from the picker's public fields, and messages from the scripted
 * dialogs.
 */
#include "frame/forms/TfmDocumentos.h"

#include "frame/core/Parametros.h"
#include "frame/data/FiscalYearSetup.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/TfmAddDocumento.h"
#include "frame/posting/OpenDocumentColumns.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"
#include "support/KeyTyping.h"
#include "support/ScriptedDialogs.h"
#include "support/TestInstallation.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace tfm_documentos_test {

using namespace zav;

namespace {

// Serves both as the default account of a stored document and as the value of the caller's filter
// parameter, so a document given another account falls outside the list.
const QString kAccount = QStringLiteral("13050501");

struct OpenDocument
{
    QString party;
    QString type;
    QString prefix;
    QString number;
    QDate due;
    QString reference;
    double balance; // written to the session month's balance column
    // Last and with a default, so tests that do not care about the account can leave it out of the
    // braces.
    QString account = kAccount;
};

// Holds the installation, the caller's tables and the picker for one test. Rows must be stored and
// the session month set before pick runs, since the picker chooses its columns and filter from
// them.
class DocumentPickerTest : public ::testing::Test
{
protected:
    DocumentPickerTest()
    {
        // gParams is global to the program, so it is kept here and put back in the destructor;
        // otherwise the month set by one test would reach the next.
        saved = gParams;
        EXPECT_TRUE(inst.addCompanyYear(QStringLiteral("000001"), 2004)) << inst.error().toStdString();
        const QString folder =
            FiscalYearSetup(inst.global(), QStringLiteral("OVERSEE")).yearFolder(QStringLiteral("000001"), 2004);
        // Both connections are closed before their path changes and then share the year folder, so
        // the tables opened later through AdsLocal are those of company 000001 in 2004.
        for (data::Connection* c : {dm.AdsGlobal(), dm.AdsLocal()}) {
            c->disconnect();
            c->setConnectPath(folder);
        }
        gParams.UserName = QStringLiteral("ANA");
        // The month selects the columns: with "03" the picker works on SAN04, MDB03 and MCR03,
        // with "12" on SALDO, MDB12 and MCR12.
        gParams.Month = QStringLiteral("03");
        gParams.ValueFormat = QStringLiteral("$###,##0.00");
    }
    ~DocumentPickerTest() override
    {
        // This body runs before any member is destroyed, so both sources go while their tables
        // still exist. Tests that never open the caller's tables leave the pointers null, and
        // deleting null does nothing.
        delete documentSource;
        delete partySource;
        gParams = saved;
    }

    // Returns an open table owned by the caller, so it lasts just as long as the returned pointer
    // is kept. Without an index name the name is set to empty.
    std::unique_ptr<data::Table> table(const QString& name, const QString& index = {})
    {
        auto t = std::make_unique<data::Table>(dm.AdsLocal());
        t->setTableName(name);
        t->setIndexName(index);
        t->open();
        return t;
    }
    // Appends one row through a table object of its own, which is gone when the call ends. A
    // QVariantMap iterates in key order, so fields are set alphabetically and not in the order a
    // test lists them.
    void addRow(const QString& name, const QVariantMap& values)
    {
        auto t = table(name);
        t->append();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            t->fieldByName(it.key())->setValue(it.value());
        t->post();
    }
    void addParty(bool customers, const QString& code, const QString& name)
    {
        addRow(customers ? QStringLiteral("TBLCLICB") : QStringLiteral("TBLPRVCB"),
               {{customers ? QStringLiteral("CDGOCLI") : QStringLiteral("CDGOPRV"), code},
                {customers ? QStringLiteral("NOMBCLI") : QStringLiteral("NOMBPRV"), name}});
    }
    void addDocument(bool customers, const OpenDocument& d)
    {
        // Customer and supplier documents have the same fields apart from this ending: "TIDO"
        // becomes TIDOMFC or TIDOMFP. The party code follows its own naming and is chosen
        // separately.
        const QString s = customers ? QStringLiteral("MFC") : QStringLiteral("MFP");
        // Amounts other than the balance are the same for each document: 80 of VAT, 600 initial,
        // 600 debits and 100 credits. The balance goes to the column of the session month, so
        // gParams.Month must be set before the call; the debits and credits stay in the March
        // columns.
        addRow(customers ? QStringLiteral("TBLCLIFC") : QStringLiteral("TBLPRVFC"),
               {{customers ? QStringLiteral("CDGOCLI") : QStringLiteral("CDGOPRV"), d.party},
                {QStringLiteral("TIDO") + s, d.type},
                {QStringLiteral("PREF") + s, d.prefix},
                {QStringLiteral("NUDO") + s, d.number},
                {QStringLiteral("VCTO") + s, d.due},
                {QStringLiteral("REFE") + s, d.reference},
                {QStringLiteral("CODK") + s, d.account},
                {QStringLiteral("ORDC") + s, QStringLiteral("000045")},
                {QStringLiteral("VIVA") + s, 80.0},
                {QStringLiteral("VALOINI"), 600.0},
                {QStringLiteral("MDB03"), 600.0},
                {QStringLiteral("MCR03"), 100.0},
                {BalanceColumnForMonth(gParams.Month.toInt()), d.balance}});
    }

    // The caller's side: the party table on the party, the documents of the
    // party (master link) on the account (filter).
    void openCallerTables(bool customers, const QString& partyCode)
    {
        const QString code = customers ? QStringLiteral("CDGOCLI") : QStringLiteral("CDGOPRV");
        party = table(customers ? QStringLiteral("TBLCLICB") : QStringLiteral("TBLPRVCB"), code);
        // An empty code skips the search and leaves the party table where opening put it, which
        // the tests without any party rely on.
        if (!partyCode.isEmpty()) {
            EXPECT_TRUE(party->findKey({partyCode}));
        }
        partySource = new data::DataSource(party.get());
        documents = std::make_unique<data::Table>(dm.AdsLocal());
        documents->setTableName(customers ? QStringLiteral("TBLCLIFC") : QStringLiteral("TBLPRVFC"));
        // The documents are ordered by the party code because the master link on the next lines
        // selects them by that same field.
        documents->setIndexName(code);
        documents->setMasterSource(partySource);
        documents->setMasterFields(code);
        // The account is passed as a parameter and not written into the expression, so the picker
        // has to preserve both the text and the parameter when it swaps in its own filter.
        documents->setFilter(customers ? QStringLiteral("CODKMFC = :cuenta") : QStringLiteral("CODKMFP = :cuenta"),
                             {{QStringLiteral("cuenta"), kAccount}});
        documents->setFiltered(true);
        documents->open();
        documentSource = new data::DataSource(documents.get());
    }

    // Runs the picker with what the user does inside it.
    int pick(const QString& kind, const std::function<void()>& user)
    {
        // A zero timer cannot fire until an event loop runs, here the one inside SelectDocument,
        // so the actions find the dialog open. They must end by closing it, or the call on the
        // next line does not return.
        QTimer::singleShot(0, &picker, user);
        // Returns 1 when a document was picked or added and 0 on cancel.
        return picker.SelectDocument(kind, documentSource, nullptr, party.get(), nullptr, nullptr, partySource);
    }

    // Field names in display order, so a comparison checks which columns are there and where they
    // stand.
    QStringList columnFields() const
    {
        QStringList fields;
        for (int i = 0; i < picker.dbgEntries->columnCount(); ++i)
            fields << picker.dbgEntries->column(i).fieldName;
        return fields;
    }

    // Declaration order matters: the installation and the scripted dialogs are built before dm and
    // the picker, and outlive them.
    Parametros saved;
    test::TestInstallation inst;
    test::ScriptedDialogs dialogs;
    TdmGlobal dm;
    std::unique_ptr<data::Table> party;
    std::unique_ptr<data::Table> documents;
    // Plain pointers, created in openCallerTables and deleted by the destructor.
    data::DataSource* partySource = nullptr;
    data::DataSource* documentSource = nullptr;
    TfmDocumentos picker;
};

// Stands in expected texts for the seven columns that representative and zone would take up.
QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

} // namespace

// Of the three documents, 000124 has no balance and 000125 is on another account. The caller's
// filter alone lets two through, and the picker's added balance condition leaves one.
TEST_F(DocumentPickerTest, ListsOnlyOpenDocumentsOfTheAccountAndOkReturnsTheReferenceText)
{
    addParty(true, QStringLiteral("C001"), QStringLiteral("ALMACENES LA 14"));
    addDocument(true, {QStringLiteral("C001"), QStringLiteral("FV"), QStringLiteral("01"), QStringLiteral("000123"),
                       QDate(2004, 3, 31), QStringLiteral("A1"), 500.0});
    addDocument(true, {QStringLiteral("C001"), QStringLiteral("FV"), QStringLiteral("01"), QStringLiteral("000124"),
                       QDate(2004, 3, 31), QStringLiteral("A2"), 0.0});
    addDocument(true, {QStringLiteral("C001"), QStringLiteral("FV"), QStringLiteral("01"), QStringLiteral("000125"),
                       QDate(2004, 3, 31), QStringLiteral("A3"), 900.0, QStringLiteral("28050501")});
    openCallerTables(true, QStringLiteral("C001"));

    // Starts at -1 so that actions that never ran cannot pass for an empty list.
    qint64 listed = -1;
    const int result = pick(QStringLiteral("Clientes"), [&] {
        listed = documents->recordCount();
        EXPECT_EQ(picker.windowTitle(), QStringLiteral("Cuentas por Cobrar"));
        EXPECT_EQ(picker.lblParty->text(), QStringLiteral("Clientes"));
        EXPECT_EQ(picker.sbSrchCust->toolTip(), QStringLiteral("Buscar Cliente"));
        EXPECT_EQ(picker.dedCode->text(), QStringLiteral("C001"));
        EXPECT_EQ(picker.dedName->text(), QStringLiteral("ALMACENES LA 14"));
        picker.btnOk->click();
    });

    EXPECT_EQ(listed, 1);
    EXPECT_EQ(result, 1);
    // Type, prefix, number and date with single blanks take 2+1+2+1+6+1+10 = 23 characters; seven
    // blanks bring the text to 30, where the reference starts, padded to six.
    EXPECT_EQ(picker.FReferenceText, QStringLiteral("FV 01 000123 2004.03.31") + blanks(7) + QStringLiteral("A1    "));
    EXPECT_EQ(picker.FReferenceText.mid(30, 6).trimmed(), QStringLiteral("A1"));
    EXPECT_EQ(picker.FPartyCode, QStringLiteral("C001"));
    // The balance comes from the month's own column and is not worked out from debits and credits,
    // though 600 less 100 gives 500 here as well.
    EXPECT_DOUBLE_EQ(picker.FDocumentBalance, 500.0);
    EXPECT_DOUBLE_EQ(picker.FMonthDebits, 600.0);
    EXPECT_DOUBLE_EQ(picker.FMonthCredits, 100.0);
    EXPECT_DOUBLE_EQ(picker.FVatValue, 80.0);
    EXPECT_DOUBLE_EQ(picker.FInitialValue, 600.0);
    EXPECT_EQ(picker.FPickedType, QStringLiteral("FV"));
    EXPECT_EQ(picker.FPickedPrefix, QStringLiteral("01"));
    EXPECT_EQ(picker.FPickedNumber, QStringLiteral("000123"));
    EXPECT_EQ(picker.FPickedOriginNumber, QStringLiteral("000045"));
    // The caller's filter is back, with its parameter.
    EXPECT_EQ(documents->filter(), QStringLiteral("CODKMFC = :cuenta"));
    EXPECT_EQ(documents->filterParams().value(QStringLiteral("cuenta")).toString(), kAccount);
    EXPECT_TRUE(documents->filtered());
    // Back to two: 000124 shows again once the balance condition is gone, while the account
    // condition still keeps out 000125.
    EXPECT_EQ(documents->recordCount(), 2);
    EXPECT_TRUE(dialogs.requests().isEmpty());
}

TEST_F(DocumentPickerTest, CustomerGridShowsTheSessionMonthsColumnsWithTheirTitles)
{
    // No rows are needed, as the columns depend on the table's fields and the month. The kind is
    // in capitals here and in mixed case elsewhere; both open the customer form.
    openCallerTables(true, {});
    pick(QStringLiteral("CLIENTES"), [&] { picker.btnCancel->click(); });

    // The credit-line columns are no fields of the customer documents.
    const QStringList fields = {"TIDOMFC", "PREFMFC", "NUDOMFC", "VCTOMFC", "REFEMFC", "SAN04",   "MDB03",   "MCR03",
                                "VIVAMFC", "ORFTMFC", "ORPRMFC", "ORDCMFC", "ORFCMFC", "NUPDMFC", "DESCMFC", "VALOINI"};
    EXPECT_EQ(columnFields(), fields);
    // The blanks are part of the title. Customers get three on each side of "Total", while the
    // supplier test expects four.
    EXPECT_EQ(picker.dbgEntries->column(5).title, QStringLiteral("   Total   "));
    EXPECT_EQ(picker.dbgEntries->column(6).title, QStringLiteral("    Débitos    "));
    EXPECT_EQ(picker.dbgEntries->column(7).title, QStringLiteral("    Créditos    "));
    EXPECT_EQ(picker.dbgEntries->column(8).title, QStringLiteral("    Vr. Iva    "));
    // Columns 5 to 8 are the amounts: balance, debits, credits and VAT.
    for (int i = 5; i <= 8; ++i)
        EXPECT_EQ(picker.dbgEntries->column(i).width, 100) << i;
}

TEST_F(DocumentPickerTest, SupplierKindInDecemberListsBySaldoWithItsCaptionsAndCancelGivesTheFilterBack)
{
    // Must precede pick. December has no SAN column of its own here, and the list and its filter
    // use SALDO instead.
    gParams.Month = QStringLiteral("12");
    addParty(false, QStringLiteral("P01"), QStringLiteral("PAPELERIA CENTRAL"));
    openCallerTables(false, QStringLiteral("P01"));
    // The caller's filter is removed and switched off, so that cancelling has to give back an
    // empty, inactive filter and not merely some account condition.
    documents->setFiltered(false);
    documents->setFilter({});

    const int result = pick(QStringLiteral("Proveedores"), [&] {
        // With no caller filter to add to, the picker's filter is the balance condition alone.
        EXPECT_EQ(documents->filter(), QStringLiteral("SALDO <> 0"));
        EXPECT_EQ(picker.windowTitle(), QStringLiteral("Cuentas por Pagar"));
        EXPECT_EQ(picker.lblParty->text(), QStringLiteral("Proveedor"));
        EXPECT_EQ(picker.sbSrchCust->toolTip(), QStringLiteral("Buscar Proveedor"));
        EXPECT_EQ(picker.dedCode->text(), QStringLiteral("P01"));
        // Ctrl+T closes the dialog as a cancel, hence the result 0.
        QTest::keyClick(&picker, Qt::Key_T, Qt::ControlModifier);
    });

    EXPECT_EQ(result, 0);
    const QStringList fields = {"TIDOMFP", "PREFMFP", "NUDOMFP", "VCTOMFP", "REFEMFP", "SALDO",   "MDB12",   "MCR12",
                                "VIVAMFP", "ORFTMFP", "ORPRMFP", "ORDCMFP", "ORFCMFP", "NUPDMFP", "DESCMFP", "VALOINI"};
    EXPECT_EQ(columnFields(), fields);
    EXPECT_EQ(picker.dbgEntries->column(5).title, QStringLiteral("    Total    "));
    EXPECT_TRUE(documents->filter().isEmpty());
    EXPECT_FALSE(documents->filtered());
}

TEST_F(DocumentPickerTest, OkWithoutADocumentOrAddWithoutAPartyIsRefusedAndTheDialogStays)
{
    openCallerTables(true, {}); // no customers at all: the party edit is empty
    // Read between the two refusals and the cancel, since the dialog is closed by the time pick
    // returns.
    bool stillOpen = false;
    const int result = pick(QStringLiteral("Clientes"), [&] {
        picker.btnOk->click();
        picker.btnAdd->click();
        stillOpen = picker.isVisible();
        picker.btnCancel->click();
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(stillOpen);
    // One message for each refused button, in the order pressed: OK has no document to return, and
    // Add has no party to attach a new one to.
    EXPECT_EQ(dialogs.texts(),
              QStringList({QStringLiteral("Datos Incorrectos"), QString::fromUtf8("Código del Cliente Requerido")}));
    EXPECT_TRUE(picker.FReferenceText.isEmpty());
}

TEST_F(DocumentPickerTest, InvoiceSearchPanelLocatesTheNumberOrSaysItIsNotThere)
{
    addParty(true, QStringLiteral("C001"), QStringLiteral("ALMACENES LA 14"));
    for (const char* number : {"000123", "000124"})
        addDocument(true, {QStringLiteral("C001"),
                           QStringLiteral("FV"),
                           QStringLiteral("01"),
                           QString::fromLatin1(number),
                           QDate(2004, 3, 31),
                           {},
                           500.0});
    openCallerTables(true, QStringLiteral("C001"));

    bool panelShown = false;
    bool panelHiddenAfter = false;
    QString located;
    const int result = pick(QStringLiteral("Clientes"), [&] {
        // Emitting the signal stands for a click on the header. Column 2 is the document number,
        // the field that the panel then searches.
        Q_EMIT picker.dbgEntries->titleClicked(2);
        panelShown = picker.pnlSearch->isVisible();
        QTest::keyClicks(picker.edtSearch, QStringLiteral("000999"));
        picker.btnSearch->click();
        // The panel closes even when the number is not found, so a further search has to begin
        // from the title again.
        panelHiddenAfter = !picker.pnlSearch->isVisible();

        Q_EMIT picker.dbgEntries->titleClicked(2);
        // This finds 000124 only if the reopened panel does not keep the earlier text in front:
        // "000999000124" would match nothing.
        QTest::keyClicks(picker.edtSearch, QStringLiteral("000124"));
        QTest::keyClick(picker.edtSearch, Qt::Key_Return); // searches; does not confirm the dialog
        // Taken from the caller's own table before cancelling: the search moves that table's
        // current row.
        located = documents->fieldByName(QStringLiteral("NUDOMFC"))->asString();
        picker.btnCancel->click();
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(panelShown);
    EXPECT_TRUE(panelHiddenAfter);
    EXPECT_FALSE(picker.pnlSearch->isVisible());
    EXPECT_EQ(located, QStringLiteral("000124"));
    EXPECT_EQ(dialogs.texts(), QStringList({QStringLiteral("Factura No encontrada")}));
}

TEST_F(DocumentPickerTest, AddedDocumentInTheSalesFormCarriesRepresentativeAndZoneBeforeTheReference)
{
    addParty(true, QStringLiteral("C001"), QStringLiteral("ALMACENES LA 14"));
    addRow(QStringLiteral("TBLRPVCB"), {{QStringLiteral("CDGORPV"), QStringLiteral("V1")},
                                        {QStringLiteral("NOMBRPV"), QStringLiteral("VENDEDOR UNO")}});
    // TBLPARMX holds several kinds of entry, told apart by TIPOPMX. Only "03" is a zone, so the
    // "01" row stored next must not reach the zone list, and one entry is expected.
    addRow(QStringLiteral("TBLPARMX"), {{QStringLiteral("TIPOPMX"), QStringLiteral("03")},
                                        {QStringLiteral("CDGOPMX"), QStringLiteral("Z1")},
                                        {QStringLiteral("NOMBPMX"), QStringLiteral("NORTE")}});
    addRow(QStringLiteral("TBLPARMX"), {{QStringLiteral("TIPOPMX"), QStringLiteral("01")},
                                        {QStringLiteral("CDGOPMX"), QStringLiteral("Z9")},
                                        {QStringLiteral("NOMBPMX"), QStringLiteral("NO ES ZONA")}});
    openCallerTables(true, QStringLiteral("C001"));
    // Has to be set before the picker runs; it makes the add dialog show its representative group.
    picker.FShowSalesFields = true;

    QString caption;
    int zones = -1;
    const int result = pick(QStringLiteral("Clientes"), [&] {
        // The add dialog is modal too, so the click on Add blocks until it closes. Its actions are
        // therefore queued before the click and run inside the second event loop.
        QTimer::singleShot(0, &picker, [&] {
            // The add dialog exists only while it is open, and is found as a child of the picker.
            auto* add = picker.findChild<TfmAddDocumento*>();
            ASSERT_NE(add, nullptr);
            caption = add->windowTitle();
            EXPECT_TRUE(add->grpVendedor->isVisible());
            zones = add->cboZona->count();
            add->edtTipo->setText(QStringLiteral("5"));
            add->edtPrefijo->setText(QStringLiteral("1"));
            add->edtDocumento->setText(QStringLiteral("77"));
            add->dteVence->setDate(QDate(2004, 3, 31));
            add->edtReferencia->setText(QStringLiteral("R1"));
            add->cboVendedor->setCurrentIndex(0);
            add->cboZona->setCurrentIndex(0);
            add->btnOk->click();
        });
        picker.btnAdd->click();
    });
    // Accepting the add dialog also closes the picker with 1; its own OK is never pressed.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(caption, QStringLiteral("Adicionar Documento Cliente"));
    EXPECT_EQ(zones, 1);
    // The first 23 characters are as in a listed document. The next seven, blank there, now hold "
    // V1 Z1 ", so the reference still starts at 30 and is read the same way in both forms.
    EXPECT_EQ(picker.FReferenceText, QStringLiteral("05 01 000077 2004.03.31 V1 Z1 R1    "));
    EXPECT_EQ(picker.FReferenceText.mid(30, 6).trimmed(), QStringLiteral("R1"));
    EXPECT_EQ(picker.FPartyCode, QStringLiteral("C001"));
    // A document just added has no movements yet, so its balance is zero.
    EXPECT_DOUBLE_EQ(picker.FDocumentBalance, 0.0);
}

// The add dialog on its own: its refusals and the plain form of the text.
class AddDocumentTest : public DocumentPickerTest
{
protected:
    // An invalid date leaves the due date untouched, as though the user had not filled it in.
    void fill(const QString& type, const QString& prefix, const QString& number, const QDate& due)
    {
        add.edtTipo->setText(type);
        add.edtPrefijo->setText(prefix);
        add.edtDocumento->setText(number);
        if (due.isValid())
            add.dteVence->setDate(due);
    }
    TfmAddDocumento add;
};

TEST_F(AddDocumentTest, StartsWithPrefixZeroZeroAndWithoutTheSalesGroup)
{
    EXPECT_EQ(add.edtPrefijo->text(), QStringLiteral("00"));
    // isHidden is asked because the dialog itself is not shown: isVisible would be false for any
    // of its children, hidden or not.
    EXPECT_TRUE(add.grpVendedor->isHidden());
    // Due dates must lie after this limit; the next test shows that the day itself is refused.
    EXPECT_EQ(add.dteValida->date(), QDate(1950, 1, 1));
    EXPECT_EQ(add.edtTipo->maxLength(), 2);
    EXPECT_EQ(add.edtDocumento->maxLength(), 6);
    EXPECT_EQ(add.edtReferencia->maxLength(), 6);
}

TEST_F(AddDocumentTest, RefusesDueDatesOnOrBeforeTheLimitAndMissingFields)
{
    struct Case
    {
        const char* type;
        const char* prefix;
        const char* number;
        QDate due;
        const char* message;
    };
    // The first three cases fail on the date: equal to the limit, one day before it, and never
    // entered. The others have a good date and one empty field each; the empty prefix also
    // overwrites the initial "00".
    const Case cases[] = {
        {"FV", "01", "1", QDate(1950, 1, 1), "Fecha incorrecta"},
        {"FV", "01", "1", QDate(1949, 12, 31), "Fecha incorrecta"},
        {"FV", "01", "1", QDate(), "Fecha incorrecta"},
        {"", "01", "1", QDate(2004, 3, 31), "Debe Llenar todos los datos"},
        {"FV", "", "1", QDate(2004, 3, 31), "Debe Llenar todos los datos"},
        {"FV", "01", "", QDate(2004, 3, 31), "Debe Llenar todos los datos"},
    };
    for (const Case& c : cases) {
        // A new dialog for each case, so no text, date or result carries over from the one before.
        TfmAddDocumento dlg;
        dlg.edtTipo->setText(QString::fromLatin1(c.type));
        dlg.edtPrefijo->setText(QString::fromLatin1(c.prefix));
        dlg.edtDocumento->setText(QString::fromLatin1(c.number));
        if (c.due.isValid())
            dlg.dteVence->setDate(c.due);
        // Cleared for each case so that exactly one message can be required of it.
        dialogs.clear();
        dialogs.reply(Yes);
        // The handler is called directly, without showing the dialog or running its event loop.
        dlg.okClicked();
        EXPECT_NE(dlg.result(), QDialog::Accepted) << c.message;
        ASSERT_EQ(dialogs.requests().size(), 1) << c.message;
        EXPECT_EQ(dialogs.requests().first().text, QString::fromLatin1(c.message));
        EXPECT_EQ(dialogs.requests().first().icon, MsgIcon::Error);
        EXPECT_EQ(dialogs.requests().first().buttons, int(Yes));
    }
}

TEST_F(AddDocumentTest, TypedByKeysTheEmptyDueDateTakesTheDateTypedOrKeepsTheKeyboardOnIt)
{
    add.show();
    QApplication::setActiveWindow(&add);
    // Keyboard focus belongs to the active window, so typing before activation would not reach the
    // fields.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&add));
    add.edtTipo->setFocus(Qt::TabFocusReason);
    test::KeyTyping::type(QStringLiteral("FV"));
    test::KeyTyping::press(Qt::Key_Tab);
    // Tab selects the content of the line edit it enters, so this replaces the initial "00"
    // instead of adding to it.
    test::KeyTyping::type(QStringLiteral("01"));
    test::KeyTyping::press(Qt::Key_Tab);
    test::KeyTyping::type(QStringLiteral("77"));
    test::KeyTyping::press(Qt::Key_Tab);
    ASSERT_EQ(test::KeyTyping::focusName(), "dteVence");
    // February has no day 31. Leaving the field is refused with a single message, and the focus
    // stays there for the correction.
    test::KeyTyping::type(QStringLiteral("31/02/2026"));
    test::KeyTyping::press(Qt::Key_Tab);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("La fecha 31/02/2026 no existe")});
    EXPECT_EQ(test::KeyTyping::focusName(), "dteVence");
    // Selects the refused text so that the new date replaces it.
    test::KeyTyping::press(Qt::Key_A, Qt::ControlModifier);
    test::KeyTyping::type(QStringLiteral("14/12/2026"));
    test::KeyTyping::press(Qt::Key_Tab);
    EXPECT_EQ(test::KeyTyping::focusName(), "edtReferencia");
    test::KeyTyping::type(QStringLiteral("R1"));
    test::KeyTyping::press(Qt::Key_Return); // the default button
    EXPECT_EQ(add.result(), QDialog::Accepted) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(add.dueDate(), QDate(2026, 12, 14));
    // Still only the message about the bad date: the corrected date and the final Enter raised no
    // other.
    EXPECT_EQ(dialogs.texts().size(), 1);
}

TEST_F(AddDocumentTest, ZeroFillsTypePrefixAndNumberAndPutsTheReferenceInColumns31To36)
{
    // January 2, 1950 is the earliest date accepted, one day past the limit. Short values are
    // filled with zeros on the left: "5" to "05", "1" to "01" and "77" to "000077".
    fill(QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("77"), QDate(1950, 1, 2));
    add.edtReferencia->setText(QStringLiteral("REF123"));
    add.okClicked();
    EXPECT_EQ(add.result(), QDialog::Accepted);
    EXPECT_TRUE(dialogs.requests().isEmpty());
    EXPECT_EQ(add.documentType(), QStringLiteral("05"));
    EXPECT_EQ(add.documentPrefix(), QStringLiteral("01"));
    EXPECT_EQ(add.documentNumber(), QStringLiteral("000077"));
    EXPECT_EQ(add.referenceText(), QStringLiteral("05 01 000077 1950.01.02") + blanks(7) + QStringLiteral("REF123"));
    // mid counts from zero, so position 30 is column 31. The reference uses its full six
    // characters and needs no padding.
    EXPECT_EQ(add.referenceText().mid(30, 6), QStringLiteral("REF123"));
}

}  // namespace tfm_documentos_test
