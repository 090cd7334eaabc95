// The journal-line file import as the data-import wizard shows it, on the
// fixture company: the file typed by keys into "Archivo de Transacciones"
// over the session's period, then the import writes the file's lines once.
#include "admin/exchange/TransactionImportPanel.h"

#include "platform/data/Store.h"
#include "platform/ui/DateEdit.h"
#include "support/DbaseTools.h"
#include "support/KeyTyping.h"
#include "support/LedgerReportsFixture.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace transaction_import_panel_test {

using namespace zav;
using test::KeyTyping;
namespace tools = zav::test::dbase_tools;

// Fixture that uses the panel by itself, without the wizard around it, and calls its import
// directly.
class TransactionImportPanelTest : public test::LedgerReportsFixture
{
protected:
    int importedLines()
    {
        // Counts only lines marked EXTERNO, the user written in the test file, so other lines of
        // the ledger do not matter. A failed query gives -1, which matches no expected count.
        QSqlQuery q = company.year().store()->execute(
            QStringLiteral("SELECT COUNT(*) FROM TBLKONTR WHERE USERMVK = 'EXTERNO'"));
        return q.next() ? q.value(0).toInt() : -1;
    }
    QTemporaryDir dir;
};

TEST_F(TransactionImportPanelTest, TypedFileIsImportedOnceOverTheSessionPeriod)
{
    const QString path = dir.filePath(QStringLiteral("MOVS.DBF"));
    const QString spec = QStringLiteral(
        "CDGOCTA C(20); FECHMVK D; FNTEMVK C(2); PREFMVK C(2); CBTEMVK C(6); DESCMVK C(36); NITBMVK C(20); "
        "CDGOANA C(10); CDGOCCTO C(3); VRDBMVK N(17,2); VRCRMVK N(17,2); FCORMVK D; HORGMVK C(8); USERMVK C(10)");
    // The values follow the field order of spec, 14 in all. The date fills both FECHMVK and
    // FCORMVK.
    auto line = [](const char* account, const char* date, double debit, double credit, const char* hour) {
        return QJsonArray{account, date, "01", "00", "900001", "Externa", "", "", "", debit, credit, date, hour,
                          "EXTERNO"};
    };
    // The third line falls outside the session's month: not imported.
    tools::writeTable(path, spec,
                      {line("11", "2024-03-05", 50, 0, "08:00:01"), line("41", "2024-03-05", 0, 50, "08:00:02"),
                       line("11", "2024-04-01", 9, 0, "08:00:03")});
    TransactionImportPanel panel;
    panel.show();
    QApplication::processEvents();
    // The range comes from the session's month, March 2024, without being typed.
    EXPECT_EQ(panel.dtmFchaIni->date(), QDate(2024, 3, 1));
    EXPECT_EQ(panel.dtmFchaFin->date(), QDate(2024, 3, 31));
    KeyTyping::giveFocusTo(&panel);
    KeyTyping::expectFocus(panel.edFile, QStringLiteral("the panel shown"));
    KeyTyping::type(path);
    panel.ImportTransactionFile();
    EXPECT_EQ(dialogs.texts(), QStringList({QStringLiteral("Proceso Finalizado")}));
    // Two of the three lines: the debit of 50 and the credit of 50, both on 5 March. The one of 1
    // April is left out.
    EXPECT_EQ(importedLines(), 2);
    panel.ImportTransactionFile();
    EXPECT_EQ(importedLines(), 2) << "a second import writes nothing";

    panel.edFile->clear();
    panel.edFile->setFocus();
    // This file was never written, yet the message is about the format: the extension is judged
    // before the file is looked for.
    KeyTyping::type(dir.filePath(QStringLiteral("MOVS.TXT")));
    panel.ImportTransactionFile();
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("Formato de Archivo Errado"));
}

} // namespace transaction_import_panel_test
