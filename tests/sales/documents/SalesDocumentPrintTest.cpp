// The print paths of a sales document: each button of "Formato de
// Impresión" reaches its layout, a direct print follows the user's print
// mode without a question, "Agrupado" files the call under module "7", a
// cancelled choice prints nothing, and without the library nothing happens.
#include "sales/documents/SalesDocumentPrint.h"

#include "frame/prints/FormatCatalogue.h"
#include "frame/prints/ReportLibrary.h"
#include "frame/prints/TfmDisenoFormato.h"
#include "support/AdminFixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace sales_document_print_test {

using namespace zav;

namespace {

// Two records tell the tests which way a print went: the callbacks add a word to printed, and the
// recording library writes its calls to a file in spool. A path is proved by one growing while the
// other stays still.
class SalesDocumentPrintTest : public test::AdminFixture
{
protected:
    SalesDocumentPrintTest()
    {
        const QString lib =
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("libzav_recording_zavrep.so"));
        // A library that was not built is reported here by its path, so it is not mistaken for a
        // print that made no call.
        EXPECT_TRUE(QFile::exists(lib)) << lib.toStdString();
        ReportLibrary::setLibraryOverride(lib);
        // The library learns its log file from the environment; libraryCalls() reads the same
        // calls.txt back, so both names must stay equal.
        qputenv("ZAV_RECORDING_ZAVREP_LOG", spool.filePath(QStringLiteral("calls.txt")).toUtf8());
        // This fixed key comes back as the fields FV|A|100001 in the recorded calls.
        print.documentKey = [] {
            return SalesDocumentKey{QStringLiteral("FV"), QStringLiteral("A"), QStringLiteral("100001")};
        };
        print.printStandard = [this] { printed << QStringLiteral("estandar"); };
        print.printPreprinted = [this](TrptFacMva::Model model) { printed << TrptFacMva::TitleOf(model); };
    }
    ~SalesDocumentPrintTest() override
    {
        // The variable and the override belong to the process, not to the fixture: left set, they
        // would point a later test at a folder already removed with spool.
        qunsetenv("ZAV_RECORDING_ZAVREP_LOG");
        ReportLibrary::setLibraryOverride(QString());
    }
    QStringList libraryCalls() const
    {
        QFile f(spool.filePath(QStringLiteral("calls.txt")));
        // No file means that no call was logged, so it reads as an empty list and not as an error.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    // Answers the format chooser once it shows: the first format, or
    // Cancel.
    static void whenChooserShows(bool choose)
    {
        // To be armed before the print that opens the chooser: the callback runs from the event
        // loop turning while the chooser is up.
        QTimer::singleShot(0, [choose] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* window = qobject_cast<TfmDisenoFormato*>(w); window && window->isVisible()) {
                    if (choose)
                        window->findChild<QTableWidget*>(QStringLiteral("dbgReport"))->setCurrentCell(0, 0);
                    // The click comes after the row is made current, since btnOk takes the format
                    // selected at that moment.
                    QTest::mouseClick(window->findChild<QPushButton*>(choose ? QStringLiteral("btnOk")
                                                                             : QStringLiteral("btnCancelar")),
                                      Qt::LeftButton);
                    return;
                }
            // Reached only when no visible chooser was found, as the branch above returns after
            // its click.
            ADD_FAILURE() << "format chooser not shown";
        });
    }

    QTemporaryDir spool;
    SalesDocumentPrint print;
    QStringList printed;
};

TEST_F(SalesDocumentPrintTest, EachButtonOfTheChoiceReachesItsPath)
{
    const struct
    {
        int button;
        QStringList printed;
    } cases[] = {
        {1, {QStringLiteral("estandar")}},
        {3, {TrptFacMva::TitleOf(TrptFacMva::Model::Mva2503)}},
        {4, {TrptFacMva::TitleOf(TrptFacMva::Model::Mva2504)}},
        {5, {TrptFacMva::TitleOf(TrptFacMva::Model::Mva2512)}},
        {0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        printed.clear();
        dialogs.clear();
        // The answer is queued before the call, because PrintChoice() asks while it runs.
        dialogs.reply(c.button);
        print.PrintChoice();
        EXPECT_EQ(printed, c.printed);
        ASSERT_EQ(dialogs.requests().size(), 1);
        EXPECT_EQ(dialogs.texts().first(), QString::fromUtf8("Formato de Impresión"));
    }
    // "PreImpreso" asks the kind of format; closing that prints nothing.
    dialogs.clear();
    // The answers are used in order: 2 goes to the first question, 0 closes the second.
    dialogs.reply(2).reply(0);
    print.PrintChoice();
    EXPECT_EQ(dialogs.texts(), (QStringList{QString::fromUtf8("Formato de Impresión"), QStringLiteral("Tipo de Formato")}));
    // The log is not emptied between cases, so this covers the five buttons above as well.
    EXPECT_TRUE(libraryCalls().isEmpty());
}

TEST_F(SalesDocumentPrintTest, ADirectPrintFollowsTheUsersModeWithoutAQuestion)
{
    print.printSetting = QStringLiteral("11FACTURA CARTA");
    print.printCopies = 2;
    print.PrintDirect();
    // The setting's leading "11" does not reach the library: the format arrives as "&2FACTURA
    // CARTA", followed by the document's key.
    EXPECT_EQ(libraryCalls(), QStringList{QStringLiteral("ImprimirFactura|5|&2FACTURA CARTA|FV|A|100001|1")});
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_TRUE(printed.isEmpty());

    // Mode "0": the standard layout.
    print.printSetting = QStringLiteral("0 ");
    print.PrintDirect();
    EXPECT_EQ(printed, QStringList{QStringLiteral("estandar")});
    // Still the one call of the first print; the standard layout added none.
    EXPECT_EQ(libraryCalls().size(), 1);
}

TEST_F(SalesDocumentPrintTest, AGroupedFormatIsFiledUnderItsModuleAndACancelledChoicePrintsNothing)
{
    FormatCatalogue catalogue(*dm.AdsGlobal());
    // The folder's number is kept because the recorded call must end with it.
    const int grouped = catalogue.CreateFormatFolder("7", QStringLiteral("Facturas Agrupadas"));
    dm.AdsGlobal()->store()->executeUpdate(QStringLiteral("INSERT INTO RBITEM (FOLDERID, NAME) VALUES (?, ?)"),
                                           {grouped, QStringLiteral("AGRUPADA CARTA")});
    catalogue.CreateFormatFolder("5", QStringLiteral("Facturas"));

    dialogs.reply(2);
    whenChooserShows(true);
    print.PrintDocumentFormat();
    EXPECT_EQ(libraryCalls(), QStringList{QStringLiteral("ImprimirFacturaGral|7|AGRUPADA CARTA|FV|A|100001|%1")
                                              .arg(grouped)});

    dialogs.reply(1);
    whenChooserShows(false);
    print.PrintDocumentFormat();
    // The count stays at one: the cancelled choice added no call to that of the grouped print.
    EXPECT_EQ(libraryCalls().size(), 1);
}

TEST_F(SalesDocumentPrintTest, WithoutTheLibraryNothingHappens)
{
    ReportLibrary::setLibraryOverride(QStringLiteral("/nonexistent/libzavrep-ausente.so"));
    // The same setting reached the library in the direct print test, so only the missing file
    // makes the difference here.
    print.printSetting = QStringLiteral("11FACTURA CARTA");
    print.printCopies = 1;
    print.PrintDirect();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_TRUE(libraryCalls().isEmpty());
}

} // namespace

} // namespace sales_document_print_test
