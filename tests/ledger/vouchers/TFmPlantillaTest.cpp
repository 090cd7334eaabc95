// Voucher templates: a template made from a journal voucher keeps every
// line in the voucher's order, is stored whole or not at all, takes its
// lines with it when deleted or renamed, and is seen from every company.
#include "ledger/vouchers/TFmPlantilla.h"
#include "ledger/LedgerWindows.h"
#include "ledger/rules/VoucherTemplates.h"

#include "frame/core/Parametros.h"
#include "frame/data/FiscalYearSetup.h"
#include "frame/data/TdmGlobal.h"
#include "frame/windows/MdiChildren.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "support/ScriptedDialogs.h"
#include "support/TestInstallation.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace t_fm_plantilla_test {

using namespace zav;

namespace {

// One journal line, used both to fill vouchers and to state what a template must hold. It has no
// cost centre or origin because addLine gives every line the same ones, A01 and 02.
struct VoucherLine
{
    QString account;
    QString description;
    double debit;
    double credit;
    QString thirdParty;
};

// Gives each test its own installation with company 000001 and year 2024. Vouchers are written
// through dm's local connection into the company-year, while templates are read back from the
// installation's store, so a test can tell what was copied from what was only shown.
class TFmPlantillaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // gParams is shared by the whole process. It is saved before the first assertion because
        // TearDown also runs when SetUp fails, and would otherwise restore an unfilled copy.
        saved = gParams;
        ASSERT_TRUE(inst.ok()) << inst.error().toStdString();
        ASSERT_TRUE(inst.addCompanyYear(QStringLiteral("000001"), 2024));
        dm.AdsGlobal()->disconnect();
        dm.AdsGlobal()->setConnectPath(inst.installPath());
        openCompany(QStringLiteral("000001"));
        gParams.UserName = QStringLiteral("ANA");
        gParams.OptionLevel = QLatin1Char('0');
        gParams.TablePrefix = QStringLiteral("TBL");
        gParams.Month = QStringLiteral("03");
        gParams.Year = QStringLiteral("2024");

        // The voucher's lines are entered out of account order, and a line of
        // another voucher sits between them.
        addVoucher(
            QStringLiteral("NC"), QStringLiteral("03"), QStringLiteral("100001"), QStringLiteral("ARRIENDO MARZO"),
            {{QStringLiteral("512010"), QStringLiteral("ARRIENDO OFICINA"), 1500000, 0, QStringLiteral("800100")},
             {QStringLiteral("236530"), QStringLiteral("RETENCION ARRIENDO"), 0, 52500, QStringLiteral("800100")}});
        addVoucher(QStringLiteral("NC"), QStringLiteral("03"), QStringLiteral("100002"), QStringLiteral("OTRA NOTA"),
                   {{QStringLiteral("110505"), QStringLiteral("OTRA LINEA"), 10, 0, QString()}});
        // Stored order is now 512010, 236530, 110505 (the other voucher), 220505. A copy has to
        // filter on the voucher and still keep entry order; sorting by account would put 220505
        // first.
        addLine(QStringLiteral("NC"), QStringLiteral("03"), QStringLiteral("100001"),
                {QStringLiteral("220505"), QStringLiteral("CUENTA POR PAGAR"), 0, 1447500, QStringLiteral("800100")});
    }
    void TearDown() override
    {
        // The windows go first, while gParams still holds the test's values and dm and inst are
        // still alive; the list holds plain pointers and would not delete them itself.
        closeWindows();
        gParams = saved;
    }

    // Moves only the company-year connection and leaves the installation's alone, which is how a
    // test changes company. The company's 2024 must already have been added to the installation.
    void openCompany(const QString& company)
    {
        const QString folder = FiscalYearSetup(inst.global(), QStringLiteral("OVERSEE")).yearFolder(company, 2024);
        dm.AdsLocal()->disconnect();
        dm.AdsLocal()->setConnectPath(folder);
    }

    // Stores the header, then its lines one at a time in list order, so the order of the list
    // becomes the order of the rows. Beneficiary 800100 and account 512010 are fixed in the header
    // whatever the lines say; the first test expects them in the template's header.
    void addVoucher(const QString& source, const QString& prefix, const QString& number, const QString& text,
                    const QList<VoucherLine>& lines)
    {
        data::Table header(dm.AdsLocal());
        header.setTableName(QStringLiteral("TBLKONDC"));
        header.open();
        header.append();
        header.fieldByName(QStringLiteral("FNTEDCT"))->setAsString(source);
        header.fieldByName(QStringLiteral("PREFDCT"))->setAsString(prefix);
        header.fieldByName(QStringLiteral("CBTEDCT"))->setAsString(number);
        header.fieldByName(QStringLiteral("FECHDCT"))->setAsDate(QDate(2024, 3, 15));
        header.fieldByName(QStringLiteral("DESCDCT"))->setAsString(text);
        header.fieldByName(QStringLiteral("STATDCT"))->setAsString(QStringLiteral("0"));
        header.fieldByName(QStringLiteral("BENEDCT"))->setAsString(QStringLiteral("800100"));
        header.fieldByName(QStringLiteral("BENODCT"))->setAsString(QStringLiteral("INMOBILIARIA ZAPATA"));
        header.fieldByName(QStringLiteral("CUENDCT"))->setAsString(QStringLiteral("512010"));
        header.fieldByName(QStringLiteral("USERDCT"))->setAsString(QStringLiteral("ANA"));
        header.post();
        for (const VoucherLine& line : lines)
            addLine(source, prefix, number, line);
    }

    // Appends one row to the journal, tied to its voucher only by source, prefix and number. It
    // does not look for the header, so it can also extend a voucher stored earlier, as SetUp and
    // the editing test do.
    void addLine(const QString& source, const QString& prefix, const QString& number, const VoucherLine& line)
    {
        data::Table lines(dm.AdsLocal());
        lines.setTableName(QStringLiteral("TBLKONTR"));
        lines.open();
        lines.append();
        lines.fieldByName(QStringLiteral("FNTEMVK"))->setAsString(source);
        lines.fieldByName(QStringLiteral("PREFMVK"))->setAsString(prefix);
        lines.fieldByName(QStringLiteral("CBTEMVK"))->setAsString(number);
        lines.fieldByName(QStringLiteral("CDGOCTA"))->setAsString(line.account);
        lines.fieldByName(QStringLiteral("DESCMVK"))->setAsString(line.description);
        lines.fieldByName(QStringLiteral("VRDBMVK"))->setAsFloat(line.debit);
        lines.fieldByName(QStringLiteral("VRCRMVK"))->setAsFloat(line.credit);
        lines.fieldByName(QStringLiteral("NITBMVK"))->setAsString(line.thirdParty);
        lines.fieldByName(QStringLiteral("CDGOCCTO"))->setAsString(QStringLiteral("A01"));
        lines.fieldByName(QStringLiteral("ORITMVK"))->setAsString(QStringLiteral("02"));
        lines.post();
    }

    // A templates window on the voucher, made as the registry makes it.
    TFmPlantilla* openWindow(const QString& number = QStringLiteral("100001"))
    {
        auto* form = new TFmPlantilla;
        // Listed before anything is checked, so the window is deleted even when a later step
        // fails. The checks are EXPECT because ASSERT cannot be used in a function that returns a
        // value.
        windows << form;
        EXPECT_TRUE(form->Create());
        EXPECT_TRUE(form->SetVoucher(QStringLiteral("NC"), QStringLiteral("03"), number));
        return form;
    }
    void closeWindows()
    {
        qDeleteAll(windows);
        // Clearing the list makes a second call harmless: a test may close its windows midway and
        // TearDown then calls this again.
        windows.clear();
    }

    // A template saved through the window; true when its row was stored.
    bool saveTemplate(TFmPlantilla& form, const QString& code, const QString& description)
    {
        // The post is where the voucher's lines are copied, so an error from storing a line
        // surfaces here as well as one from the header row.
        try {
            form.tblMaestro->insert();
            form.tblMaestro->fieldByName(QStringLiteral("PLANTILLA"))->setAsString(code);
            form.tblMaestro->fieldByName(QStringLiteral("NPLANTILLA"))->setAsString(description);
            form.tblMaestro->post();
            return true;
        } catch (const data::DataError&) {
            // A failed post can leave the record in edit, and cancelling drops it so the window
            // can be used again. The check is needed because the error may also come from insert,
            // before any record is being edited.
            if (form.tblMaestro->isEditing())
                form.tblMaestro->cancel();
            return false;
        }
    }

    // Accounts of the stored lines of a template, in stored order.
    QStringList storedAccounts(const QString& code)
    {
        // Reads the table directly instead of through the window, so the result cannot come from
        // rows the window merely holds. RECNO gives the order of storing; without it the order
        // would be undefined.
        QStringList accounts;
        QSqlQuery q = inst.global().store()->execute(
            QStringLiteral("SELECT CDGOCTA FROM ZAVKONTR WHERE PLANTILLA = ? ORDER BY RECNO"), {code});
        while (q.next())
            accounts << q.value(0).toString();
        return accounts;
    }
    int headerCount(const QString& code)
    {
        QSqlQuery q =
            inst.global().store()->execute(QStringLiteral("SELECT COUNT(*) FROM ZAVKONDC WHERE PLANTILLA = ?"), {code});
        // A count of 0 means no such template; -1 means the query gave no row, so a failed read
        // cannot pass for an absent template.
        return q.next() ? q.value(0).toInt() : -1;
    }

    Parametros saved;
    test::ScriptedDialogs dialogs;
    // Declared before dm so that it is destroyed after it: members go in reverse order, and dm's
    // connections point into this installation.
    test::TestInstallation inst;
    TdmGlobal dm;
    QList<TFmPlantilla*> windows;
};

// Deliberately not sorted: by account the codes would run 220505, 236530, 512010, so comparing
// with this list also catches a copy that reorders.
const QStringList kVoucherOrder{QStringLiteral("512010"), QStringLiteral("236530"), QStringLiteral("220505")};

TEST_F(TFmPlantillaTest, SavingTemplateStoresEveryVoucherLineInTheVouchersOrder)
{
    TFmPlantilla* form = openWindow();
    ASSERT_TRUE(saveTemplate(*form, QStringLiteral("ARR"), QStringLiteral("ARRIENDO MENSUAL")));

    // Read back through the rules function, not the window, so the test sees what was really
    // stored.
    const std::optional<VoucherTemplate> t = ReadVoucherTemplate(inst.global(), QStringLiteral("ARR"));
    ASSERT_TRUE(t.has_value());
    // The header of the voucher came along.
    EXPECT_EQ(t->header.source, QStringLiteral("NC"));
    EXPECT_EQ(t->header.prefix, QStringLiteral("03"));
    EXPECT_EQ(t->header.conceptText, QStringLiteral("ARRIENDO MARZO"));
    EXPECT_EQ(t->header.thirdParty, QStringLiteral("800100"));
    EXPECT_EQ(t->header.account, QStringLiteral("512010"));
    // The description is the text typed in the window, while conceptText comes from the voucher.
    // The two texts differ, MENSUAL and MARZO, so mixing them up would fail.
    EXPECT_EQ(t->header.description, QStringLiteral("ARRIENDO MENSUAL"));

    // Fatal, because the loop below indexes three lines and a shorter list would be read out of
    // range.
    ASSERT_EQ(t->lines.size(), 3);
    const VoucherLine expected[] = {
        {QStringLiteral("512010"), QStringLiteral("ARRIENDO OFICINA"), 1500000, 0, QStringLiteral("800100")},
        {QStringLiteral("236530"), QStringLiteral("RETENCION ARRIENDO"), 0, 52500, QStringLiteral("800100")},
        {QStringLiteral("220505"), QStringLiteral("CUENTA POR PAGAR"), 0, 1447500, QStringLiteral("800100")}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TemplateLine& line = t->lines.at(i);
        EXPECT_EQ(line.account, expected[i].account);
        EXPECT_EQ(line.description, expected[i].description);
        EXPECT_DOUBLE_EQ(line.debit, expected[i].debit);
        EXPECT_DOUBLE_EQ(line.credit, expected[i].credit);
        EXPECT_EQ(line.thirdParty, expected[i].thirdParty);
        EXPECT_EQ(line.costCentre, QStringLiteral("A01"));
        EXPECT_EQ(line.origin, QStringLiteral("02"));
        // The line turned back into field values must be keyed by the journal's own column names.
        EXPECT_EQ(TemplateLineFields(line).value(QStringLiteral("CDGOCTA")).toString(), expected[i].account);
    }
    // The window's grid shows the new template's lines.
    EXPECT_EQ(form->tblDetalle->recordCount(), 3);
}

TEST_F(TFmPlantillaTest, EditingTemplateCopiesNothingAndARenamedCodeKeepsItsLines)
{
    TFmPlantilla* form = openWindow();
    ASSERT_TRUE(saveTemplate(*form, QStringLiteral("ARR"), QStringLiteral("ARRIENDO")));
    // The voucher grows after the template was made: an edit copies nothing.
    addLine(QStringLiteral("NC"), QStringLiteral("03"), QStringLiteral("100001"),
            {QStringLiteral("530505"), QStringLiteral("AJUSTE"), 1, 0, QString()});

    // Editing posts the same record as saving does, so only the insert may trigger a copy. A
    // repeated copy would show here as an added 530505 or as doubled lines.
    form->tblMaestro->edit();
    form->tblMaestro->fieldByName(QStringLiteral("NPLANTILLA"))->setAsString(QStringLiteral("ARRIENDO LOCAL"));
    form->tblMaestro->post();
    EXPECT_EQ(storedAccounts(QStringLiteral("ARR")), kVoucherOrder);

    form->tblMaestro->edit();
    form->tblMaestro->fieldByName(QStringLiteral("PLANTILLA"))->setAsString(QStringLiteral("ALQ"));
    form->tblMaestro->post();
    // The lines refer to their template by its code. Under the old code there must be none left,
    // or a later template named ARR would pick them up.
    EXPECT_TRUE(storedAccounts(QStringLiteral("ARR")).isEmpty());
    EXPECT_EQ(storedAccounts(QStringLiteral("ALQ")), kVoucherOrder);
}

TEST_F(TFmPlantillaTest, DeletingTemplateRemovesItsLinesAndKeepsThoseOfAnother)
{
    TFmPlantilla* form = openWindow();
    ASSERT_TRUE(saveTemplate(*form, QStringLiteral("ARR"), QStringLiteral("ARRIENDO")));
    // The same window takes another voucher, so the next save copies the single line of 100002 and
    // not the three of 100001.
    ASSERT_TRUE(form->SetVoucher(QStringLiteral("NC"), QStringLiteral("03"), QStringLiteral("100002")));
    ASSERT_TRUE(saveTemplate(*form, QStringLiteral("OTR"), QStringLiteral("OTRA")));

    // deleteRecord removes the current record, so the cursor has to be moved to ARR first.
    ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("PLANTILLA"), QStringLiteral("ARR")));
    form->tblMaestro->deleteRecord();

    EXPECT_EQ(headerCount(QStringLiteral("ARR")), 0);
    EXPECT_TRUE(storedAccounts(QStringLiteral("ARR")).isEmpty());
    EXPECT_EQ(headerCount(QStringLiteral("OTR")), 1);
    EXPECT_EQ(storedAccounts(QStringLiteral("OTR")), QStringList{QStringLiteral("110505")});
}

TEST_F(TFmPlantillaTest, TemplateWhoseLinesCannotBeStoredIsNotStoredAtAll)
{
    TFmPlantilla* form = openWindow();
    int lineInserts = 0;
    // Fails the second line insert. The counter stands last in the condition, so it rises only for
    // inserts naming ZAVKONTR; the header's insert into ZAVKONDC is not counted. By then one line
    // has already got through, which makes a partly stored template possible unless everything is
    // rolled back.
    inst.global().store()->setStatementObserver([&lineInserts](const QString& sql, const QVariantList&) {
        if (sql.contains(QStringLiteral("INSERT"), Qt::CaseInsensitive) &&
            sql.contains(QStringLiteral("ZAVKONTR"), Qt::CaseInsensitive) && ++lineInserts == 2)
            throw data::DataError(QStringLiteral("disco lleno"));
    });
    const bool saved = saveTemplate(*form, QStringLiteral("ARR"), QStringLiteral("ARRIENDO"));
    // The observer refers to the local counter, so it is removed before that goes out of scope,
    // and before the checks run their own queries.
    inst.global().store()->setStatementObserver({});

    EXPECT_FALSE(saved);
    // Exactly 2 shows that the failure really happened and that the third line was not tried after
    // it.
    EXPECT_EQ(lineInserts, 2);
    EXPECT_EQ(headerCount(QStringLiteral("ARR")), 0);
    EXPECT_TRUE(storedAccounts(QStringLiteral("ARR")).isEmpty());
}

TEST_F(TFmPlantillaTest, NewTemplateWithoutItsVoucherIsRefused)
{
    struct Case
    {
        const char* name;
        bool giveVoucher;
        const char* message;
    };
    const Case cases[] = {
        {"no voucher given", false, "Las plantillas se crean desde una nota contable"},
        {"voucher not stored", true, "No existe el comprobante NC 03 199999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a message left over from the first case could satisfy the second.
        dialogs.clear();
        // Built by hand because openWindow gives every window a voucher, which the first case must
        // not have.
        auto* form = new TFmPlantilla;
        windows << form;
        ASSERT_TRUE(form->Create());
        if (c.giveVoucher) {
            // Naming a voucher that is not stored is accepted here; the refusal comes only when a
            // template is inserted.
            ASSERT_TRUE(form->SetVoucher(QStringLiteral("NC"), QStringLiteral("03"), QStringLiteral("199999")));
        }
        EXPECT_THROW(form->tblMaestro->insert(), data::OperationAborted);
        EXPECT_FALSE(form->tblMaestro->isEditing());
        EXPECT_TRUE(dialogs.shownContaining(QString::fromUtf8(c.message))) << dialogs.texts().join(u'|').toStdString();
    }
}

TEST_F(TFmPlantillaTest, TemplateMadeInOneCompanyIsReadFromAnotherCompanysSession)
{
    ASSERT_TRUE(saveTemplate(*openWindow(), QStringLiteral("ARR"), QStringLiteral("ARRIENDO")));
    // The first window is closed before the company-year connection it was opened on moves to
    // another company.
    closeWindows();

    ASSERT_TRUE(inst.addCompanyYear(QStringLiteral("000002"), 2024));
    openCompany(QStringLiteral("000002"));

    const std::optional<VoucherTemplate> t = ReadVoucherTemplate(*dm.AdsGlobal(), QStringLiteral("ARR"));
    ASSERT_TRUE(t.has_value());
    QStringList accounts;
    for (const TemplateLine& line : t->lines)
        accounts << line.account;
    EXPECT_EQ(accounts, kVoucherOrder);

    // No voucher is set: existing templates can be browsed without one, and the detail lines
    // follow the located template.
    auto* form = new TFmPlantilla;
    windows << form;
    ASSERT_TRUE(form->Create());
    EXPECT_TRUE(form->tblMaestro->locate(QStringLiteral("PLANTILLA"), QStringLiteral("ARR")));
    EXPECT_EQ(form->tblDetalle->recordCount(), 3);
}

TEST_F(TFmPlantillaTest, UnknownTemplateReadsAsNone)
{
    // An unknown code gives an empty optional, not an exception or a template without lines.
    EXPECT_FALSE(ReadVoucherTemplate(*dm.AdsGlobal(), QStringLiteral("ZZZ")).has_value());
}

TEST_F(TFmPlantillaTest, GrabarPlantillaOpensOneWindowCaptionedOnTheVoucherWithTheVouchersRights)
{
    RegisterLedgerWindows();
    QMainWindow main;
    auto* area = new QMdiArea(&main);
    main.setCentralWidget(area);
    SetMainMdiArea(area);

    // The voucher window may only insert: the templates window too, whatever
    // command ran last.
    gParams.OptionLevel = QLatin1Char('1');
    auto* voucher = new TFmPlantilla;
    windows << voucher;
    ASSERT_TRUE(voucher->Create());
    // Set back to '0' after the window is created, so the '1' expected below can only come from
    // the voucher window passed in. Reading gParams at opening time would give '0'.
    gParams.OptionLevel = QLatin1Char('0');

    // Not added to the windows list: it sits in a subwindow of the area, so it is deleted with
    // main when the test ends.
    TFmPlantilla* first =
        OpenTemplateFromVoucher(voucher, QStringLiteral("NC"), QStringLiteral("03"), QStringLiteral("100001"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Plantillas "));
    EXPECT_NE(qobject_cast<QMdiSubWindow*>(first->parentWidget()), nullptr);
    EXPECT_EQ(first->accessLevel(), QLatin1Char('1'));
    // No template is saved yet, so these three rows are the lines of voucher 100001.
    EXPECT_EQ(first->qryDetalle->recordCount(), 3);

    TFmPlantilla* second =
        OpenTemplateFromVoucher(voucher, QStringLiteral("NC"), QStringLiteral("03"), QStringLiteral("100002"));
    // The second call must reuse the open window and load the new voucher into it: the same
    // pointer, but one line instead of three.
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->qryDetalle->recordCount(), 1);

    // The registered area belongs to the local main window, so the pointer is dropped before main
    // is destroyed.
    SetMainMdiArea(nullptr);
}

} // namespace

}  // namespace t_fm_plantilla_test
