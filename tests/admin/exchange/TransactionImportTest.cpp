// The journal-line file import from the data-import window's item
// "Transacciones" on the fixture company: the file typed by keys into
// "Archivo de Transacciones", the session's month as the range; the run
// writes the month's lines once, and a wrong extension is refused.
#include "admin/exchange/TfmImpData.h"

#include "admin/DataAdministrationWindows.h"
#include "admin/rules/ImportCatalogue.h"
#include "frame/windows/WindowRegistry.h"
#include "support/AdminFixture.h"
#include "support/DbaseTools.h"
#include "support/KeyTyping.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QJsonArray>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace transaction_import_test {

using namespace zav;
using test::KeyTyping;
namespace tools = zav::test::dbase_tools;

// Fixture that carries out the whole import through the data-import window, while a store of its
// own on the same year adds the accounts beforehand and counts the ledger lines afterwards.
class TransactionImportTest : public test::AdminFixture
{
protected:
    TransactionImportTest()
    {
        RegisterDataAdministrationWindows();
        year = data::Store::open(yearFolder);
        // The two accounts used by the file's lines are put in the chart before any import.
        year->executeUpdate(QStringLiteral("INSERT INTO TBLKONCB (CDGOCTA, NOMBCTA) VALUES (?, ?)"),
                            {QStringLiteral("110505"), QStringLiteral("CAJA")});
        year->executeUpdate(QStringLiteral("INSERT INTO TBLKONCB (CDGOCTA, NOMBCTA) VALUES (?, ?)"),
                            {QStringLiteral("413505"), QStringLiteral("VENTAS")});
    }
    ~TransactionImportTest() override
    {
        // importTyped() deletes its window at the end, so there is something left here only when
        // one of its assertions stopped it early.
        delete form.data();
        UnregisterWindowClass(QStringLiteral("TfmImpData"));
    }

    // "Contabilidad", its item "Transacciones" by the arrow keys, the file
    // typed into its panel, then "Importar Datos".
    void importTyped(const QString& path)
    {
        // A new window for each call. A second import that writes nothing therefore relies on the
        // lines already stored, not on something the window remembers.
        form = qobject_cast<TfmImpData*>(CreateWindowOfClass(QStringLiteral("TfmImpData"), nullptr));
        ASSERT_NE(form, nullptr);
        form->show();
        QApplication::processEvents();
        const QList<ImportPage>& pages = ImportPages();
        // The tab and the option group are both taken at position 0 below, which is right only
        // while this page comes first.
        ASSERT_EQ(pages.first().caption, QStringLiteral("Contabilidad"));
        form->PageControl1->setCurrentIndex(0);
        int item = 0;
        while (item < pages.first().options.size() && pages.first().options.at(item).caption != "Transacciones")
            ++item;
        ASSERT_LT(item, pages.first().options.size());
        QButtonGroup* group = form->optionGroups.first();
        group->button(0)->setFocus();
        KeyTyping::press(Qt::Key_Space);
        // The item's index is the number of Down presses from the first button, which Space has
        // just checked.
        KeyTyping::pressTimes(item, Qt::Key_Down);
        // The file box sits in this panel, and a hidden box could not take the focus for the typed
        // path.
        ASSERT_TRUE(form->pnlTrans->isVisibleTo(form));
        form->edFile->setFocus();
        KeyTyping::type(path);
        QTest::mouseClick(form->ToolButton2, Qt::LeftButton);
        QApplication::processEvents();
        delete form.data();
    }

    int lines()
    {
        // Counts every line of the year, so the expected 2 holds only because the fixture's ledger
        // starts without lines. A failed query gives -1.
        QSqlQuery q = year->execute(QStringLiteral("SELECT COUNT(*) FROM TBLKONTR"));
        return q.next() ? q.value(0).toInt() : -1;
    }

    std::shared_ptr<data::Store> year;
    QPointer<TfmImpData> form;
    QTemporaryDir dir;
};

TEST_F(TransactionImportTest, TypedFileImportsTheMonthsLinesOnce)
{
    const QString path = dir.filePath(QStringLiteral("MOVS.DBF"));
    // Values in the order of the field list below, 13 in all; the date is used for both FECHMVK
    // and FCORMVK.
    auto line = [](const char* account, const char* date, double debit, double credit, const char* hour) {
        return QJsonArray{account, date, "01", "00", "900001", "Externa", "", "", "", debit, credit, date, hour};
    };
    // The third line lies outside the session's month: not imported.
    tools::writeTable(path,
                      QStringLiteral("CDGOCTA C(20); FECHMVK D; FNTEMVK C(2); PREFMVK C(2); CBTEMVK C(6); "
                                     "DESCMVK C(36); NITBMVK C(20); CDGOANA C(10); CDGOCCTO C(3); VRDBMVK N(17,2); "
                                     "VRCRMVK N(17,2); FCORMVK D; HORGMVK C(8)"),
                      {line("110505", "2006-03-05", 50, 0, "08:00:01"), line("413505", "2006-03-05", 0, 50, "08:00:02"),
                       line("110505", "2006-04-01", 9, 0, "08:00:03")});
    importTyped(path);
    EXPECT_EQ(dialogs.texts(), QStringList({QStringLiteral("Proceso Finalizado")}));
    // The debit and the credit of 50 from 5 March 2006 are written; the line of 1 April is not.
    EXPECT_EQ(lines(), 2);
    importTyped(path);
    EXPECT_EQ(lines(), 2) << "a second import writes nothing";
    importTyped(dir.filePath(QStringLiteral("MOVS.TXT")));
    // The texts of the earlier imports are still in the list, so only the last one is compared. No
    // MOVS.TXT exists, which shows that the extension is checked first.
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Formato de Archivo Errado"));
}

} // namespace transaction_import_test
