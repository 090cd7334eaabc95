// The range print window on the fixture company, typed as the user types:
// the edits' key rules, an unknown source told on leaving it (and refused at
// the print), the missing fields, the report library's range exports
// receiving exactly their arguments (through the recording stand-in), a
// cancelled chooser or a closed choice printing nothing and leaving no
// window, the party notes on the standard voucher layout with an open
// preview brought forward, its text twin on the spool printer, and the
// stationery ranges, one form per document.
#include "admin/printing/TFM_ImpreDctos.h"

#include "admin/DataAdministrationWindows.h"
#include "frame/prints/FormatCatalogue.h"
#include "frame/prints/ReportLibrary.h"
#include "frame/prints/TfmDisenoFormato.h"
#include "frame/windows/WindowRegistry.h"
#include "ledger/vouchers/TrptNotaEstandar.h"
#include "platform/data/BulkInsert.h"
#include "platform/report/TextPages.h"
#include "platform/report/TextReport.h"
#include "support/FormatChooserAnswer.h"
#include "support/KeyTyping.h"
#include "support/LedgerReportsFixture.h"
#include "support/TextTwinPrint.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <functional>

namespace tfm_impre_dctos_test {

using namespace zav;
using test::KeyTyping;

namespace {

// Vouchers dated kMarch fall inside the session's period and those dated kFebruary outside it.
// That lets a test tell a range bound to the period from one that looks at the numbers alone, so
// moving either date to another month changes the page counts expected below.
const QDate kMarch(2024, 3, 8);
const QDate kFebruary(2024, 2, 8);

// The tests share three things set up here: the vouchers in the company year, the log the
// recording library writes, and the queue of dialog answers. An outcome is read either from the
// log, when a print goes to the library, or from the open previews, when it is drawn by the
// program itself.
class RangePrintWindowTest : public test::LedgerReportsFixture
{
protected:
    // The library override and the log path are in place before a test can open the window, so a
    // print started there reaches the recording library.
    RangePrintWindowTest()
    {
        RegisterDataAdministrationWindows();
        const QString lib =
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libzav_recording_zavrep.so"));
        // EXPECT and not ASSERT, because a fatal assertion returns from its function and cannot be
        // used in a constructor.
        EXPECT_TRUE(QFile::exists(lib)) << lib.toStdString();
        ReportLibrary::setLibraryOverride(lib);
        qputenv("ZAV_RECORDING_ZAVREP_LOG", logDir.filePath(QStringLiteral("calls.txt")).toUtf8());

        // The class number in CLASFTE tells the sources apart for the print: E1 (1) and R9 (9) go
        // to a format chooser, F8 (8) is first asked for a choice, D3 (3) prints as party notes
        // and J2 (2) as accounting vouchers.
        insert("TBLPARFT", {"CDGOFTE", "DESCFTE", "CLASFTE"},
               {{"E1", "EGRESOS", 1},
                {"J2", "NOTAS INTERNAS", 2},
                {"D3", "NOTAS DEBITO CLIENTES", 3},
                {"P5", "COMPRAS A CREDITO", 5},
                {"F8", "FACTURAS", 8},
                {"R9", "RECIBOS", 9}});
        insert("TBLCLICB", {"CDGOCLI", "NOMBCLI", "DIR1MCL"}, {{"CRANGO", "CLIENTE RANGO", "CALLE 9"}});
        insert("TBLPRVCB", {"CDGOPRV", "NOMBPRV"}, {{"PRANGO", "PROVEEDOR RANGO"}});
        QList<QVariantList> headers;
        QList<QVariantList> lines;
        // Adds one header and two lines per voucher, a debit on 110505 and a credit on 220505 for
        // the same value, so each voucher balances and its header totals agree with its lines.
        // Number 000002 gives "CONCEPTO 000002" in the header and "LINEA 000002" in both lines,
        // texts by which a test recognises the voucher on paper.
        const auto voucher = [&](const char* source, const char* prefix, const char* number, const QDate& date,
                                 const char* party, double value) {
            headers << QVariantList{source, prefix, number, date, QStringLiteral("CONCEPTO %1").arg(number), party,
                                    value, value};
            lines << QVariantList{source, prefix, number, date, "110505", QStringLiteral("LINEA %1").arg(number),
                                  value, 0.0}
                  << QVariantList{source, prefix, number, date, "220505", QStringLiteral("LINEA %1").arg(number),
                                  0.0, value};
        };
        // The two March notes carry different prefixes, so a range asked with prefix "00" must
        // take both to reach its two pages.
        voucher("D3", "01", "000001", kMarch, "CRANGO", 100.0);
        voucher("D3", "02", "000002", kMarch, "CRANGO", 200.0);
        voucher("D3", "01", "000003", kFebruary, "CRANGO", 300.0); // outside the session's period
        voucher("E1", "01", "000001", kMarch, "PRANGO", 1000.0);
        voucher("E1", "01", "000002", kMarch, "PRANGO", 2000.0);
        // The first receipt is dated in February on purpose: the pre-printed receipts must still
        // include it, which shows that they go by number and not by period.
        voucher("R9", "01", "000001", kFebruary, "CRANGO", 500.0);
        voucher("R9", "01", "000002", kMarch, "CRANGO", 600.0);
        voucher("J2", "05", "000001", kMarch, "", 700.0);
        voucher("J2", "07", "000002", kFebruary, "", 800.0); // outside the session's period
        // The values are matched to the columns by position, so this list must keep the order in
        // which the voucher lambda fills its headers; the same goes for the lines below.
        insert("TBLKONDC",
               {"FNTEDCT", "PREFDCT", "CBTEDCT", "FECHDCT", "DESCDCT", "CLPRDCT", "SUDBDCT", "SUCRDCT"}, headers);
        insert("TBLKONTR", {"FNTEMVK", "PREFMVK", "CBTEMVK", "FECHMVK", "CDGOCTA", "DESCMVK", "VRDBMVK", "VRCRMVK"},
               lines);
    }
    // The environment variable, the library override and the window registration belong to the
    // whole process and would otherwise reach the next test. This body runs before logDir is
    // destroyed, so the log path is withdrawn while its folder still exists.
    ~RangePrintWindowTest() override
    {
        qunsetenv("ZAV_RECORDING_ZAVREP_LOG");
        ReportLibrary::setLibraryOverride(QString());
        UnregisterWindowClass(QStringLiteral("TFM_ImpreDctos"));
    }

    // Writes the rows to the company year's own store. Each row must hold its values in the order
    // of the field names.
    void insert(const char* table, std::initializer_list<const char*> fields, const QList<QVariantList>& rows)
    {
        QStringList names;
        for (const char* f : fields)
            names << QString::fromLatin1(f);
        data::BulkInsert bulk(*company.year().store(), QString::fromLatin1(table), names);
        for (const QVariantList& row : rows)
            bulk.add(row);
        bulk.finish();
    }

    // Gives one entry per recorded call. A log that cannot be opened counts as no calls, which is
    // the normal state after forgetCalls() or before the first print. Empty parts are skipped,
    // since a closing line break would otherwise add an empty entry and spoil the comparison with
    // a list of one call.
    QStringList libraryCalls() const
    {
        QFile f(logDir.filePath(QStringLiteral("calls.txt")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    // Removing a log that is not there merely returns false, so this may be called before anything
    // was recorded.
    void forgetCalls() { QFile::remove(logDir.filePath(QStringLiteral("calls.txt"))); }

    TFM_ImpreDctos* open() { return test::OpenFromMenu<TFM_ImpreDctos>("TFM_ImpreDctos", [this] { return told(); }); }

    // The four fields typed, each left by Enter, then the print button
    // pressed from the keyboard.
    // answer: armed just before the print key (the answers of the chooser
    // wait for it to show).
    void typeRange(TFM_ImpreDctos* form, const QString& source, const QString& prefix, const QString& first,
                   const QString& last, const std::function<void()>& answer = {})
    {
        // The walk starts from the source whatever had the keyboard before, so the same open
        // window can be used for several ranges in a row.
        form->Edt_TipoDoc->setFocus();
        KeyTyping::expectFocus(form->Edt_TipoDoc, QStringLiteral("the source"));
        KeyTyping::type(source);
        KeyTyping::press(Qt::Key_Return);
        // Checking the focus after each Enter makes a broken tab order fail here, by name, and not
        // later as a range with its values in the wrong fields.
        KeyTyping::expectFocus(form->Edt_prefijo, QStringLiteral("after the source"));
        KeyTyping::type(prefix);
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::expectFocus(form->Edt_Inicial, QStringLiteral("after the prefix"));
        KeyTyping::type(first);
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::type(last);
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::expectFocus(form->Btn_Imprimir, QStringLiteral("after the last number"));
        // Events left over from the typing are handled before the answer is armed, so none of them
        // can use it up.
        QApplication::processEvents();
        // The chooser's answer waits for the print to start: armed now, the
        // key goes straight to the button that has the keyboard.
        if (answer)
            answer();
        QTest::keyClick(KeyTyping::receiver(), Qt::Key_Space);
        QApplication::processEvents();
    }

    // Only visible choosers count: one that is closed but not yet deleted may still be among the
    // top-level widgets.
    static bool chooserLeft()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TfmDisenoFormato*>(w) && w->isVisible())
                return true;
        return false;
    }

    // As a member it exists before the constructor body builds the log path from it, and it
    // removes its folder with the log when the test ends.
    QTemporaryDir logDir;
};

} // namespace

TEST_F(RangePrintWindowTest, TheEditsKeepOnlyWhatTheyTake)
{
    TFM_ImpreDctos* form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Impresión Documentos"));
    EXPECT_EQ(form->Edt_prefijo->text(), "0");
    const struct
    {
        QLineEdit* edit;
        const char* typed;
        const char* kept;
    } cases[] = {
        {form->Edt_TipoDoc, "D-3", "D3"},    // letters and digits, two at most
        {form->Edt_prefijo, "1.a", "1a"},
        {form->Edt_Inicial, "0a1.2-", "01.2"}, // digits and the point
        {form->Edt_Final, "9a-", "9a-"},     // the last number takes anything
    };
    // The order of the cases matters: focus leaves the source while it holds "D3", a source the
    // fixture knows. An unknown one would be reported on leaving and break the check for no
    // dialogs at the end.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Clearing by code does not pass through the key rules, so it works even where the erasing
        // key is refused, and it removes the "0" the prefix starts with.
        c.edit->clear();
        c.edit->setFocus();
        KeyTyping::expectFocus(c.edit, c.edit->objectName());
        KeyTyping::type(QString::fromLatin1(c.typed));
        EXPECT_EQ(c.edit->text(), QString::fromLatin1(c.kept));
        // The erasing key is refused in the source and the prefix only.
        KeyTyping::press(Qt::Key_Backspace);
        // Where erasing is allowed one character goes: "01.2" drops from 4 to 3 and "9a-" from 3
        // to 2. In the source "D3" stays at 2 and in the prefix "1a" stays at 2.
        const bool erases = c.edit == form->Edt_Inicial || c.edit == form->Edt_Final;
        EXPECT_EQ(c.edit->text().size(), int(qstrlen(c.kept)) - (erases ? 1 : 0));
    }
    // The arrows step the prefix between 0 and 12.
    form->Edt_prefijo->clear();
    form->Edt_prefijo->setFocus();
    KeyTyping::type(QStringLiteral("12"));
    // The click lands two pixels below the top edge, on the upper arrow. At 12 it must change
    // nothing, and the Up key neither; the Down key then shows that stepping does work, giving 11.
    QTest::mouseClick(form->UpDown1, Qt::LeftButton, {}, QPoint(form->UpDown1->width() / 2, 2));
    EXPECT_EQ(form->Edt_prefijo->text(), "12");
    KeyTyping::press(Qt::Key_Up);
    EXPECT_EQ(form->Edt_prefijo->text(), "12");
    KeyTyping::press(Qt::Key_Down);
    EXPECT_EQ(form->Edt_prefijo->text(), "11");
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
}

TEST_F(RangePrintWindowTest, AnUnknownSourceIsToldOnLeavingAndPrintsNothing)
{
    TFM_ImpreDctos* form = open();
    ASSERT_NE(form, nullptr);
    form->Edt_TipoDoc->setFocus();
    KeyTyping::type(QStringLiteral("ZZ"));
    KeyTyping::press(Qt::Key_Return);
    // Fatal, because first() on an empty list below would be undefined.
    ASSERT_EQ(dialogs.requests().size(), 1) << told();
    EXPECT_EQ(dialogs.requests().first().text, QString::fromUtf8("Tipo de Documento no válido."));
    EXPECT_EQ(dialogs.requests().first().caption, QStringLiteral("Error"));
    EXPECT_EQ(dialogs.requests().first().icon, MsgIcon::Error);
    // The Enter that left the field does not carry the user on: the keyboard is back on the faulty
    // source.
    EXPECT_EQ(KeyTyping::focusName(), "Edt_TipoDoc");

    // Printing it anyway prints nothing: no other kind's layout is borrowed.
    dialogs.clear();
    // The numbers are set by code, so the source is the only thing wrong when the button is
    // pressed.
    form->Edt_Inicial->setText(QStringLiteral("000001"));
    form->Edt_Final->setText(QStringLiteral("000009"));
    QTest::mouseClick(form->Btn_Imprimir, Qt::LeftButton);
    // Comparing the whole list also proves that the message comes once, not once for leaving the
    // field and again for printing.
    EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8("Tipo de Documento no válido.")});
    EXPECT_TRUE(TfrmPreview::openPreviews().isEmpty());
    EXPECT_TRUE(libraryCalls().isEmpty());

    // A known source passes without a word.
    dialogs.clear();
    // "ZZ" already fills the two characters the source takes, and the erasing key is refused
    // there; selecting the text lets the typing replace it.
    form->Edt_TipoDoc->selectAll();
    KeyTyping::type(QStringLiteral("D3"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "Edt_prefijo");
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
}

TEST_F(RangePrintWindowTest, EveryFieldIsNeededAndAShortPrefixGetsItsZero)
{
    TFM_ImpreDctos* form = open();
    ASSERT_NE(form, nullptr);
    // Edt_Final is left blank, which makes it the one missing field.
    form->Edt_TipoDoc->setText(QStringLiteral("D3"));
    form->Edt_prefijo->setText(QStringLiteral("5"));
    form->Edt_Inicial->setText(QStringLiteral("000001"));
    QTest::mouseClick(form->Btn_Imprimir, Qt::LeftButton);
    // The prefix is padded from "5" to "05" even though the print is then refused, so the padding
    // does not wait for the fields to be complete.
    EXPECT_EQ(form->Edt_prefijo->text(), "05");
    ASSERT_EQ(dialogs.requests().size(), 1) << told();
    EXPECT_EQ(dialogs.requests().first().text, QStringLiteral("Todos los campos son obligatorios"));
    EXPECT_EQ(dialogs.requests().first().caption, QStringLiteral("Error"));
    EXPECT_TRUE(TfrmPreview::openPreviews().isEmpty());
}

TEST_F(RangePrintWindowTest, TheLibraryRangesReceiveTheirArgumentsAndNeverThePrefix)
{
    FormatCatalogue catalogue(*dm.AdsGlobal());
    // The folder number returned here ties the format row to its kind, and it is expected again as
    // the last argument of the library call when that format is chosen.
    const int payments = catalogue.CreateFormatFolder("3", QStringLiteral("Egresos"));
    dm.AdsGlobal()->store()->executeUpdate(QStringLiteral("INSERT INTO RBITEM (FOLDERID, NAME) VALUES (?, ?)"),
                                           {payments, QStringLiteral("EGRESO CARTA")});
    const int invoices = catalogue.CreateFormatFolder("5", QStringLiteral("Facturas"));
    dm.AdsGlobal()->store()->executeUpdate(QStringLiteral("INSERT INTO RBITEM (FOLDERID, NAME) VALUES (?, ?)"),
                                           {invoices, QStringLiteral("FACTURA CARTA")});
    const int receipts = catalogue.CreateFormatFolder("2", QStringLiteral("Recibos"));
    dm.AdsGlobal()->store()->executeUpdate(QStringLiteral("INSERT INTO RBITEM (FOLDERID, NAME) VALUES (?, ?)"),
                                           {receipts, QStringLiteral("RECIBO CARTA")});
    // Each expected call is the export's name and its arguments joined by bars. For E1 with
    // "EGRESO CARTA" chosen that is the kind 3, the format's name, the source, the two numbers and
    // the folder number. The typed prefix 07 appears in none of them.
    const struct
    {
        const char* source;
        QList<int> replies;  // the choice dialogs' answers, in order
        const char* button;  // the chooser's button
        const char* format;  // the row chosen for "btnOk"
        QString call;
    } cases[] = {
        {"E1", {}, "btnEstandar", "",
         QString::fromUtf8("ImprimirCompEgrRango|3|Impresión Rango Comprobante Egreso|E1|000001|000002|4")},
        {"E1", {}, "btnOk", "EGRESO CARTA",
         QStringLiteral("ImprimirCompEgrRango|3|EGRESO CARTA|E1|000001|000002|%1").arg(payments)},
        {"E1", {2}, "btnZeravid", "", QStringLiteral("ImprimirCmpte2006Rango|E1|000001|000002")},
        {"R9", {}, "btnEstandar", "", QStringLiteral("ImprimirRecCajaRango|2|Estandar|R9|000001|000002|0")},
        {"R9", {}, "btnOk", "RECIBO CARTA",
         QStringLiteral("ImprimirRecCajaRango|2|RECIBO CARTA|R9|000001|000002|%1").arg(receipts)},
        {"F8", {2}, "btnOk", "FACTURA CARTA",
         QStringLiteral("ImprimirFacturaRango|5|FACTURA CARTA|F8|000001|000002|%1").arg(invoices)},
    };
    // One window serves all the cases, so the test also shows that a finished print leaves it
    // ready for the next range.
    TFM_ImpreDctos* form = open();
    ASSERT_NE(form, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call.toStdString());
        // Calls and messages of the previous case are dropped, so the comparison below covers this
        // case alone.
        forgetCalls();
        dialogs.clear();
        // The answers are queued before the typing because the choice dialogs open while the print
        // key is still being handled.
        for (int r : c.replies)
            dialogs.reply(r);
        form->Edt_TipoDoc->clear();
        form->Edt_prefijo->clear();
        form->Edt_Inicial->clear();
        form->Edt_Final->clear();
        // The lambda holds references to the case and is called before typeRange() returns, so
        // they are still valid when it runs.
        typeRange(form, QString::fromLatin1(c.source), QStringLiteral("07"), QStringLiteral("000001"),
                  QStringLiteral("000002"), [&] { test::answerFormatChooser(c.button, QString::fromUtf8(c.format)); });
        // Equality with a list of one fails on a second call as well as on a wrong, missing or
        // reordered argument.
        EXPECT_EQ(libraryCalls(), QStringList{c.call}) << told();
        // An answer still waiting would mean that an expected choice dialog never showed.
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_FALSE(chooserLeft());
    }
}

TEST_F(RangePrintWindowTest, ACancelledChooserOrAClosedChoicePrintsNothingAndLeavesNoWindow)
{
    // The cases stop at different points: E1 with btnZeravid at the choice after the chooser, F8
    // with 0 and J2 at a choice with no chooser to follow, and the btnCancelar ones at the chooser
    // itself.
    const struct
    {
        const char* source;
        QList<int> replies;
        const char* button; // "" when no chooser shows
    } cases[] = {
        {"E1", {}, "btnCancelar"}, {"E1", {0}, "btnZeravid"}, {"R9", {}, "btnCancelar"},
        {"F8", {0}, ""},           {"F8", {2}, "btnCancelar"}, {"J2", {0}, ""},
    };
    TFM_ImpreDctos* form = open();
    ASSERT_NE(form, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " " + c.button);
        dialogs.clear();
        for (int r : c.replies)
            dialogs.reply(r);
        // Armed only where a chooser will show; otherwise the answer would still be waiting when
        // the next case begins.
        if (*c.button)
            test::answerFormatChooser(c.button);
        form->Edt_TipoDoc->setText(QString::fromLatin1(c.source));
        form->Edt_prefijo->setText(QStringLiteral("00"));
        form->Edt_Inicial->setText(QStringLiteral("000001"));
        form->Edt_Final->setText(QStringLiteral("000002"));
        QTest::mouseClick(form->Btn_Imprimir, Qt::LeftButton);
        QApplication::processEvents();
        // Shows that the choice was really put and closed, so that printing nothing is the result
        // of the answer and not of a print that never started.
        EXPECT_EQ(dialogs.pending(), 0);
        // The log is not cleared between cases, so a call made in one of them fails the later ones
        // too.
        EXPECT_TRUE(libraryCalls().isEmpty());
        EXPECT_TRUE(TfrmPreview::openPreviews().isEmpty());
        EXPECT_FALSE(chooserLeft());
    }
}

TEST_F(RangePrintWindowTest, PartyNotesPrintEachVoucherOfThePeriodAndTheOpenPreviewComesForward)
{
    TFM_ImpreDctos* form = open();
    ASSERT_NE(form, nullptr);
    dialogs.reply(Yes); // a page per voucher
    // Prefix "00" stands for every prefix, and the range up to 000003 takes in the February note
    // by number, leaving its date as the only reason for it to be missing.
    typeRange(form, QStringLiteral("D3"), QStringLiteral("00"), QStringLiteral("000001"), QStringLiteral("000003"));
    EXPECT_TRUE(dialogs.shown(QString::fromUtf8("Hacer un salto de página después de cada documento ?"))) << told();
    ASSERT_EQ(TfrmPreview::openPreviews().size(), 1);
    TfrmPreview* preview = TfrmPreview::openPreviews().first();
    EXPECT_EQ(preview->FReportTitle, QStringLiteral("NOTA DEBITO A CLIENTES"));
    // The two March vouchers, one per page, each with its own key; the
    // February one lies outside the session's period.
    ASSERT_EQ(preview->pages().pageCount(), 2);
    // contains() on this list matches a whole printed item, so "000001" must stand alone on the
    // paper; finding it inside a longer text is not enough.
    const QStringList texts = paperTexts(preview);
    for (const char* expected : {"NOTAS DEBITO CLIENTES", "Cliente:", "CLIENTE RANGO", "000001", "000002",
                                 "CONCEPTO 000001", "LINEA 000002"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                  << texts.join(u'|').toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("CONCEPTO 000003")));

    // The text twin on the spool printer: both vouchers, their party.
    const std::optional<QByteArray> twin = test::printTextTwin(preview);
    ASSERT_TRUE(twin.has_value());
    // Here the output is a single string, so the searches below find their words anywhere in it,
    // unlike the item by item search of the paper above.
    const QString printed = QString::fromLatin1(*twin);
    for (const char* expected : {"CLIENTE:", "CLIENTE RANGO", "000001", "000002", "LINEA 000001"})
        EXPECT_TRUE(printed.contains(QLatin1String(expected))) << expected << "\n" << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("CONCEPTO 000003")));

    // Any other class prints as accounting vouchers: the journal's standard
    // range, every prefix, the session's period.
    dialogs.clear();
    // Two answers are taken in turn: the choice of the range, then No to the page break question.
    dialogs.reply(1).reply(No);
    // Prefix and numbers stay as typed for the notes, 00 and 000001 to 000003. Both J2 vouchers
    // are therefore in range by number, and only the February date keeps out 000002.
    form->Edt_TipoDoc->setText(QStringLiteral("J2"));
    QTest::mouseClick(form->Btn_Imprimir, Qt::LeftButton);
    // The preview of the notes is still open, so the new one is found by its title and not by its
    // place in the list.
    TfrmPreview* journal = nullptr;
    for (TfrmPreview* p : TfrmPreview::openPreviews())
        if (p->FReportTitle == QStringLiteral("NOTA CONTABILIDAD"))
            journal = p;
    ASSERT_NE(journal, nullptr) << told();
    const QStringList journalTexts = paperTexts(journal);
    EXPECT_TRUE(journalTexts.contains(QStringLiteral("LINEA 000001"))) << journalTexts.join(u'|').toStdString();
    EXPECT_FALSE(journalTexts.contains(QStringLiteral("LINEA 000002")));
    // Only the preview of the notes may remain, or the count of one at the end would fail.
    delete journal;
    // Restores the exact request of the first print, which the open preview answers.
    form->Edt_TipoDoc->setText(QStringLiteral("D3"));

    // Asked again: the open preview comes forward, nothing is asked or run.
    dialogs.clear();
    // No reply is queued, so a repeated page break question would show up in the recorded texts.
    QTest::mouseClick(form->Btn_Imprimir, Qt::LeftButton);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
    EXPECT_EQ(TfrmPreview::openPreviews().size(), 1);
}

TEST_F(RangePrintWindowTest, StationeryRangesPrintAFormPerDocumentWithItsOwnValues)
{
    TFM_ImpreDctos* form = open();
    ASSERT_NE(form, nullptr);
    // "20-07": the payment vouchers of the period.
    dialogs.reply(1);
    // The chooser's button leads to a further choice, whose answer was queued beforehand.
    typeRange(form, QStringLiteral("E1"), QStringLiteral("01"), QStringLiteral("000001"), QStringLiteral("000002"),
              [] { test::answerFormatChooser("btnZeravid"); });
    ASSERT_EQ(TfrmPreview::openPreviews().size(), 1) << told();
    TfrmPreview* payments = TfrmPreview::openPreviews().first();
    EXPECT_EQ(payments->FReportTitle, QStringLiteral("RECIBO DE PAGO PROVEEDOR"));
    ASSERT_EQ(payments->pages().pageCount(), 2);
    for (int p = 0; p < 2; ++p) {
        QStringList page;
        for (const report::PagePrimitive& item : payments->pages().page(p).items)
            page << item.text;
        // Page 0 must hold 000001 and page 1 000002, so this checks the order of the documents as
        // well as their values. The printed key joins source, prefix and number, as in
        // "E101000001".
        const QString number = QStringLiteral("00000%1").arg(p + 1);
        EXPECT_TRUE(page.contains(QStringLiteral("E101") + number)) << page.join(u'|').toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("PROVEEDOR RANGO")));
        EXPECT_TRUE(page.contains(QStringLiteral("CONCEPTO ") + number));
    }
    delete payments;

    // The pre-printed receipts, whatever their date.
    forgetCalls();
    // Only the source changes; prefix 01 and the range 000001 to 000002 remain from the typing.
    form->Edt_TipoDoc->setText(QStringLiteral("R9"));
    // Armed right before the click, with no events handled in between, so it meets the chooser of
    // this print.
    test::answerFormatChooser("btnZeravid");
    QTest::mouseClick(form->Btn_Imprimir, Qt::LeftButton);
    TfrmPreview* receipts = nullptr;
    for (TfrmPreview* p : TfrmPreview::openPreviews())
        if (p->FReportTitle == QStringLiteral("RECIBO DE CAJA"))
            receipts = p;
    ASSERT_NE(receipts, nullptr) << told();
    ASSERT_EQ(receipts->pages().pageCount(), 2);
    // The texts of both pages go into one list, because each key already tells which receipt it
    // belongs to.
    QStringList all;
    for (int p = 0; p < 2; ++p)
        for (const report::PagePrimitive& item : receipts->pages().page(p).items)
            all << item.text;
    // "R901000001" is the February receipt, and "CALLE 9" comes from the customer's own record,
    // not from the voucher.
    for (const char* expected : {"R901000001", "R901000002", "CLIENTE RANGO", "CALLE 9"})
        EXPECT_TRUE(all.contains(QLatin1String(expected))) << expected << "\n" << all.join(u'|').toStdString();
    // These receipts are drawn in a preview of the program, unlike the standard ones of the same
    // source, which go to the library.
    EXPECT_TRUE(libraryCalls().isEmpty());
}

TEST_F(RangePrintWindowTest, InvoiceLayoutsNeedTheInvoicingParametersAndAnInvoiceInTheRange)
{
    TFM_ImpreDctos* form = open();
    ASSERT_NE(form, nullptr);
    // The fixture has F8 as a source but no voucher of it, so a range of any width is empty.
    form->Edt_TipoDoc->setText(QStringLiteral("F8"));
    form->Edt_prefijo->setText(QStringLiteral("00"));
    form->Edt_Inicial->setText(QStringLiteral("000001"));
    form->Edt_Final->setText(QStringLiteral("000009"));
    // "Estándar" without the invoicing parameters file.
    dialogs.reply(1);
    // No chooser answer is armed: the missing parameters are reported without a chooser having to
    // be answered.
    QTest::mouseClick(form->Btn_Imprimir, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts().last(), QString::fromUtf8("Verifique configuración módulo de facturación")) << told();
    // A stationery model over a range without invoices.
    dialogs.clear();
    dialogs.reply(3);
    QTest::mouseClick(form->Btn_Imprimir, Qt::LeftButton);
    // The message repeats the source and both ends of the range as entered, so the user can see
    // which one to correct.
    EXPECT_EQ(dialogs.texts().last(),
              QString::fromUtf8("No hay documentos de la fuente F8 con números entre 000001 y 000009"))
        << told();
    // Checked once for both attempts: neither may leave a preview or a library call behind.
    EXPECT_TRUE(TfrmPreview::openPreviews().isEmpty());
    EXPECT_TRUE(libraryCalls().isEmpty());
}

} // namespace tfm_impre_dctos_test
