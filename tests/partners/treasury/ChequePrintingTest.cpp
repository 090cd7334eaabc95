// Printing drawn cheques: the window lists the chosen bank's drawn cheques
// only, prints the selected one or a range, on the bank's format when one
// was designed or on the standard one; the range's numbers reach the library
// exactly as typed; without the library nothing is printed or said. The
// library itself prints a cheque with its amount in words, and a payment
// voucher with the cheque it draws on the bank passed.
#include "partners/PartnersWindows.h"
#include "partners/treasury/TfmPrintCheque.h"

#include "partners/CustomerFixture.h"
#include "support/PdfText.h"

#include "frame/prints/ReportLibrary.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBGrid.h"
#include "support/KeyTyping.h"
#include "support/LocaleFixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

namespace cheque_printing_test {

using namespace zav;
using zav::test::KeyTyping;

// Walks the table in its current order and leaves it past the last row, so a caller that then
// needs a selected cheque must position the table again. Read as text, the numbers keep their
// leading zeros.
QStringList numbers(data::Table& cheques)
{
    QStringList out;
    for (cheques.first(); !cheques.eof(); cheques.next())
        out << cheques.fieldByName(QStringLiteral("NUMCHECK"))->asString();
    return out;
}

// Seeds banks, one payment voucher and several cheques, and sends printing to a temporary folder.
// Tests look either at the text of the PDFs left there, through printed(), or at the arguments a
// recording library wrote down, through libraryCalls().
class ChequePrintingTest : public test::CustomerFixture
{
protected:
    ChequePrintingTest()
    {
        // Registered first, since open() asks for the window by its class name.
        RegisterPartnersWindows();
        gParams.ValueDecimals = 2;
        gParams.WorkPath = yearFolder;
        gParams.InstallPath = inst.installPath();
        ReportLibrary::setLibraryOverride(QString());
        // Points the print output at this test's own folder, the one printed() reads.
        qputenv("ZAVRINO_SPOOL_DIR", spool.path().toUtf8());
        // Two banks have a cheque book, so the window's list holds 01 in row 0 and 07 in row 1;
        // the tests choose banks by those rows.
        insert("TBLPARBN",
               {"CDGOBAN", "NOMBBAN", "CTA_KON", "CTA_POSF", "CHEQUERA", "CHECK_INI", "CHECK_FIN", "ULT_CHECK"},
               {{"01", "BANCO UNO", "111005", "111095", true, 1, 2000, 1235},
                {"07", "BANCO SIETE", "111010", "111096", true, 1, 100, 1},
                {"09", "SIN CHEQUERA", "111015", "111097", false, 0, 0, 0}});
        insert("TBLKONDC", {"FNTEDCT", "PREFDCT", "CBTEDCT", "FECHDCT", "DESCDCT"},
               {{"CE", "01", "000009", QDate(2024, 3, 12), "PAGO PROVEEDOR ALFA"}});
        // The two lines balance at 1500000.75. The credit is on 111005, the account of bank 01,
        // and matches cheque 1234 below.
        insert("TBLKONTR", {"FNTEMVK", "PREFMVK", "CBTEMVK", "CDGOCTA", "DESCMVK", "VRDBMVK", "VRCRMVK"},
               {{"CE", "01", "000009", "220505", "FACTURA PROVEEDOR", 1500000.75, 0.0},
                {"CE", "01", "000009", "111005", "1234 ALFA LTDA", 0.0, 1500000.75}});
        // The cheques of bank 01 belong to different vouchers, so a printed voucher key tells
        // which was selected. Bank 07's number is stored with leading zeros. The RC row also
        // carries "01" in BANCOECK, so filtering by bank alone would let it in.
        insert("TBLKONCG",
               {"FNTEMVK", "PREFMVK", "CBTEMVK", "NUMCHECK", "BENCHECK", "VALCHECK", "BANCOECK", "TIPOCHECK",
                "FECCHECK", "ESTDDCT"},
               {{"CE", "01", "000009", "1234", "ALFA LTDA", 1500000.75, "01", "C", QDate(2024, 3, 12), "K"},
                {"CE", "01", "000010", "1235", "BETA SAS", 2000.0, "01", "C", QDate(2024, 3, 13), "K"},
                {"CE", "01", "000011", "0000001", "GAMMA", 10.0, "07", "C", QDate(2024, 3, 13), "K"},
                // A cheque received in payment, of mean "01": never a drawn one.
                {"RC", "01", "000005", "7777", "BANCO X", 99.0, "01", "R", QDate(2024, 3, 10), "K"}});
    }
    // The environment and the library override belong to the whole process and would carry over
    // into the next test. The body runs before the members are destroyed, so the variables are
    // unset while the folder they name still exists.
    ~ChequePrintingTest() override
    {
        qunsetenv("ZAVRINO_SPOOL_DIR");
        qunsetenv("ZAV_RECORDING_ZAVREP_LOG");
        ReportLibrary::setLibraryOverride(QString());
    }

    // Returns null, with a failure noted, when the window doesn't open or is of another class. A
    // helper that returns a value can't use the ASSERT macros, so callers must check the pointer
    // themselves.
    TfmPrintCheque* open()
    {
        QAction command;
        command.setProperty(kActionTagProperty, 0);
        auto* form = qobject_cast<TfmPrintCheque*>(OpenMdiChild(&command, QStringLiteral("TfmPrintCheque")));
        EXPECT_NE(form, nullptr) << told();
        QApplication::processEvents();
        return form;
    }
    // Texts of all the PDFs so far, ordered by file name. The tests take that order as the order
    // of printing, and the count grows through a test: 1 after the first print, 2 after the
    // second.
    QStringList printed() const
    {
        QStringList texts;
        const QDir dir(spool.path());
        for (const QString& name : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
            texts << test::pdfText(dir.filePath(name));
        return texts;
    }
    // What the recording stand-in of the library was passed.
    QStringList recordLibraryCalls()
    {
        // The recording library is looked for beside the test program. This must be called before
        // the first print, and the log goes into the spool folder, where its .txt name keeps it
        // out of printed().
        const QString lib =
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libzav_recording_zavrep.so"));
        EXPECT_TRUE(QFile::exists(lib)) << lib.toStdString();
        ReportLibrary::setLibraryOverride(lib);
        qputenv("ZAV_RECORDING_ZAVREP_LOG", spool.filePath(QStringLiteral("calls.txt")).toUtf8());
        return {};
    }
    // One call per line, its arguments separated by "|". With no log file the list is empty, the
    // same as when nothing was called.
    QStringList libraryCalls() const
    {
        QFile f(spool.filePath(QStringLiteral("calls.txt")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    // Writes to the global store, where the tests put the cheque formats; the fixture's insert()
    // is used for the other tables. Each row must give its values in the order of fields.
    void insertGlobal(const char* table, const QStringList& fields, const QList<QVariantList>& rows)
    {
        data::BulkInsert bulk(*dm.AdsGlobal()->store(), QLatin1String(table), fields);
        for (const QVariantList& r : rows)
            bulk.add(r);
        bulk.finish();
    }

    // Comma for decimals and dot for thousands, which is how 1500000.75 comes to be expected as
    // "1.500.000,75". As a member it is in force before the constructor's body runs.
    test::LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
    // Made before the constructor's body, which needs its path, and removed with its files when
    // the test ends.
    QTemporaryDir spool;
};

TEST_F(ChequePrintingTest, GridShowsTheChosenBanksDrawnChequesAndTheRangeHidesIt)
{
    TfmPrintCheque* form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->tbtImprimir->isEnabled());
    // Banks with a cheque book only.
    ASSERT_EQ(form->lstBancos->count(), 2);
    // The first bank is already chosen on opening, without a click. Cheque 7777, received and not
    // drawn, is missing although it carries "01".
    EXPECT_EQ(numbers(*form->tblCheques), (QStringList{QStringLiteral("1234"), QStringLiteral("1235")}));
    form->lstBancos->setCurrentRow(1);
    EXPECT_EQ(numbers(*form->tblCheques), (QStringList{QStringLiteral("0000001")}));
    EXPECT_TRUE(form->dbgCheques->isVisible());
    form->rbtRango->click();
    EXPECT_FALSE(form->dbgCheques->isVisible());
    form->rbtEspecifico->click();
    EXPECT_TRUE(form->dbgCheques->isVisible());
}

TEST_F(ChequePrintingTest, SelectedChequeAndRangeReachTheLibraryAsGivenWithTheBanksFormat)
{
    // The format of bank 07 hangs from folder 3, and that 3 is the last argument expected in its
    // call. Bank 01 has no item here and falls back to "Estandar" with 0.
    insertGlobal("RBFOLDER", {"FOLDERID", "NAME", "PARENTID", "MODULO"}, {{3, "Diseño de Cheques", 0, "1"}});
    insertGlobal("RBITEM", {"FOLDERID", "NAME", "CDGOBAN", "LAYOUT"}, {{3, "Formato Cheque07", "07", ""}});
    recordLibraryCalls();
    TfmPrintCheque* form = open();
    ASSERT_NE(form, nullptr);
    // Bank 01 has no format: the standard one with folder 0.
    ASSERT_TRUE(form->tblCheques->locate(QStringLiteral("NUMCHECK"), QStringLiteral("1235")));
    // Prints the row the table stands on. Cheque 1235 comes from voucher CE, 01, 000010, which
    // reaches the library joined as CE01000010.
    form->tbtImprimir->click();
    form->rbtRango->click();
    form->edtChequeInicial->setFocus();
    // Typed with zeros that the stored number, 1234, does not have; the call must carry "0001234"
    // unchanged.
    KeyTyping::type(QStringLiteral("0001234"));
    form->edtChequeFinal->setFocus();
    KeyTyping::type(QStringLiteral("1235"));
    form->tbtImprimir->click();
    // Bank 07 has its own.
    form->lstBancos->setCurrentRow(1);
    // Back to single printing: the table now holds only bank 07's cheque, so 0000001 is the
    // selected one with no need to locate it.
    form->rbtEspecifico->click();
    form->tbtImprimir->click();
    EXPECT_EQ(libraryCalls(),
              (QStringList{QStringLiteral("ImprimirCheque|1|Estandar|01|1235|CE01000010|0"),
                           QStringLiteral("ImprimirChequeRango|1|Estandar|01|0001234|1235|0"),
                           QStringLiteral("ImprimirCheque|1|Formato Cheque07|07|0000001|CE01000011|3")}));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
}

TEST_F(ChequePrintingTest, LibraryPrintsTheChequeWithItsAmountInWordsAndNothingWithoutIt)
{
    TfmPrintCheque* form = open();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->tblCheques->locate(QStringLiteral("NUMCHECK"), QStringLiteral("1234")));
    form->tbtImprimir->click();
    ASSERT_EQ(printed().size(), 1) << told();
    // Whole pesos and cents are worded apart: 1500000 gives "UN MILLÓN QUINIENTOS MIL PESOS" and
    // .75 gives "SETENTA Y CINCO CENTAVOS".
    const QString cheque = printed().at(0);
    for (const char* expected :
         {"ALFA LTDA", "1234", "UN MILLÓN QUINIENTOS MIL PESOS CON SETENTA Y CINCO CENTAVOS", "1.500.000,75"})
        EXPECT_TRUE(cheque.contains(QString::fromUtf8(expected))) << expected << "\n" << cheque.toStdString();
    EXPECT_FALSE(cheque.contains(QStringLiteral("BETA SAS")));

    // The range typed with leading zeros finds both cheques.
    form->rbtRango->click();
    // The stored numbers are 1234 and 1235, so the library can't be matching the typed text letter
    // by letter.
    form->edtChequeInicial->setText(QStringLiteral("0001234"));
    form->edtChequeFinal->setText(QStringLiteral("0001235"));
    form->tbtImprimir->click();
    // A range makes one document, not one per cheque: the count goes from 1 to 2 and both
    // beneficiaries are in the second.
    ASSERT_EQ(printed().size(), 2) << told();
    EXPECT_TRUE(printed().at(1).contains(QStringLiteral("ALFA LTDA")));
    EXPECT_TRUE(printed().at(1).contains(QStringLiteral("BETA SAS")));
    EXPECT_TRUE(printed().at(1).contains(QStringLiteral("DOS MIL PESOS")));

    // A range without cheques is the library's failure, told after the window's text.
    form->edtChequeInicial->setText(QStringLiteral("5000"));
    form->edtChequeFinal->setText(QStringLiteral("5001"));
    form->tbtImprimir->click();
    ASSERT_EQ(dialogs.texts().size(), 1);
    // Only the start is compared, since what follows the carriage return is the library's own
    // text.
    EXPECT_TRUE(dialogs.texts().first().startsWith(QStringLiteral("Error Generando Impresión\r"))) << told();

    // Without the library nothing happens and nothing is said.
    dialogs.clear();
    // The override is changed with the window still open and must take effect at the next print.
    ReportLibrary::setLibraryOverride(QStringLiteral("/nonexistent/libzavrep-ausente.so"));
    form->rbtEspecifico->click();
    form->tbtImprimir->click();
    // Still the two documents from before, which shows that neither the empty range nor the absent
    // library left one.
    EXPECT_EQ(printed().size(), 2);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << told();
}

TEST_F(ChequePrintingTest, PaymentVoucherWithABankPrintsWithItsCheque)
{
    // The two calls differ only in the argument after the voucher number, the bank: "01" here,
    // none in the second.
    ReportLibrary::ImprimirCompEgr(QStringLiteral("3"), QStringLiteral("Estandar"), QStringLiteral("CE"),
                                   QStringLiteral("01"), QStringLiteral("000009"), QStringLiteral("01"), QString(), 0);
    ReportLibrary::ImprimirCompEgr(QStringLiteral("3"), QStringLiteral("Estandar"), QStringLiteral("CE"),
                                   QStringLiteral("01"), QStringLiteral("000009"), QString(), QString(), 0);
    ASSERT_EQ(printed().size(), 2) << told();
    const QString withBank = printed().at(0);
    for (const char* expected : {"COMPROBANTE DE EGRESO", "PAGO PROVEEDOR ALFA", "FACTURA PROVEEDOR", "ALFA LTDA",
                                 "UN MILLÓN QUINIENTOS MIL PESOS"})
        EXPECT_TRUE(withBank.contains(QString::fromUtf8(expected))) << expected << "\n" << withBank.toStdString();
    // Without a bank, the voucher alone.
    EXPECT_TRUE(printed().at(1).contains(QStringLiteral("PAGO PROVEEDOR ALFA")));
    // The amount in words appears only with the cheque, so "PESOS" tells the two apart. "ALFA
    // LTDA" would not do, because the voucher's credit line has it in its own text, "1234 ALFA
    // LTDA".
    EXPECT_FALSE(printed().at(1).contains(QStringLiteral("PESOS")));
}

} // namespace cheque_printing_test
