// The exchange wizard on the fixture company, typed as a user does: no
// action chosen is refused; each action's pages and button captions; the
// export's folder created on request and its file written; a missing
// source folder refused; a table toggled by double click and by the space bar.
#include "admin/exchange/TfmImportExport.h"

#include "admin/DataAdministrationWindows.h"
#include "admin/exchange/TdmImportExport.h"
#include "frame/windows/WindowRegistry.h"
#include "support/KeyTyping.h"
#include "support/LedgerReportsFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>

namespace tfm_import_export_test {

using namespace zav;
using test::KeyTyping;

namespace {

// Fixture that walks the wizard by its keyboard and buttons. After open(), chooseAndGoOn() leaves
// the action list, next() moves one page on, and captions() sums up the page and its buttons in
// one text to compare. The table choice is checked both in the grid and in the window's data
// module.
class ImportExportWindowTest : public test::LedgerReportsFixture
{
protected:
    ImportExportWindowTest() { RegisterDataAdministrationWindows(); }
    ~ImportExportWindowTest() override
    {
        // A test that closed its window already has a null pointer here. Otherwise closing also
        // destroys it, through the attribute set in open().
        if (form)
            form->close();
        UnregisterWindowClass(QStringLiteral("TfmImportExport"));
    }

    void open()
    {
        form = qobject_cast<TfmImportExport*>(CreateWindowOfClass(QStringLiteral("TfmImportExport"), &m_main));
        ASSERT_NE(form, nullptr) << told();
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        QApplication::processEvents();
        // Typed keys go to the focused widget, so the window must hold the keyboard before the
        // first one; the action list is where it has to land.
        KeyTyping::giveFocusTo(form);
        KeyTyping::expectFocus(form->ListAccion, QStringLiteral("the wizard opened"));
    }

    // From the action list: the action (by its row, Space choosing the row
    // the cursor is on), then "Siguiente >" by the keyboard.
    void chooseAndGoOn(int row)
    {
        KeyTyping::expectFocus(form->ListAccion, QStringLiteral("the first page"));
        // Moving down chooses the row reached, so row 2 takes two presses. Row 0 needs no move and
        // would stay unchosen, hence its Space.
        KeyTyping::pressTimes(row, Qt::Key_Down);
        if (row == 0)
            KeyTyping::press(Qt::Key_Space);
        next();
    }

    void next()
    {
        // The same button carries "Exportar", "Importar" or "Eliminar" on an action's last page,
        // so calling this there starts the action.
        form->btnNext->setFocus();
        KeyTyping::press(Qt::Key_Space);
        QApplication::processEvents();
    }

    QString page() const { return form->Notebook1->currentWidget()->objectName(); }

    std::string captions() const
    {
        // A dash stands for a disabled button, as in "Inicio [-|Siguiente >|Cancelar]". The cancel
        // button is given by its text alone, whether enabled or not.
        return QStringLiteral("%1 [%2|%3|%4]")
            .arg(page(), form->btnAtras->isEnabled() ? form->btnAtras->text() : QStringLiteral("-"),
                 form->btnNext->isEnabled() ? form->btnNext->text() : QStringLiteral("-"), form->btnCancel->text())
            .toStdString();
    }

    // The origin grid on the fixture's own company and year.
    void pickFixtureYear()
    {
        // A year's place in the data module is also its row in the grid. Without a match the
        // current row stays as it was.
        const auto& years = form->dataModule()->years();
        for (int i = 0; i < years.size(); ++i)
            if (years[i].companyCode == test::LedgerReportCompany::kCompany &&
                years[i].year == test::LedgerReportCompany::kYear)
                form->dbgEjercicios->setCurrentCell(i, 0);
    }

    QPointer<TfmImportExport> form;
    QTemporaryDir exchange;
};

} // namespace

TEST_F(ImportExportWindowTest, NextWithoutAnActionIsRefused)
{
    open();
    // The list is left without choosing a row, so the button is reached with no action set.
    KeyTyping::press(Qt::Key_Tab);
    KeyTyping::expectFocus(form->btnNext, QStringLiteral("after the action list"));
    KeyTyping::press(Qt::Key_Space);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Debe Seleccionar acción a ejecutar"))) << told();
    EXPECT_EQ(page(), QStringLiteral("Inicio"));
}

TEST_F(ImportExportWindowTest, ExportPagesCaptionsAndRunWriteTheFilesInAFolderMadeOnRequest)
{
    open();
    EXPECT_EQ(captions(), "Inicio [-|Siguiente >|Cancelar]");
    chooseAndGoOn(0);
    EXPECT_EQ(form->mmDescripcion->toPlainText(),
              QStringLiteral("Exporta información de ZAVRINO, para ser utilizada en otros programas"));
    EXPECT_EQ(captions(), "Origen [< Atras|Siguiente >|Cancelar]");
    // The origin must be the fixture's own year, as its tables are the ones listed on the next
    // page.
    pickFixtureYear();
    next();
    ASSERT_EQ(captions(), "TablasExp [< Atras|Siguiente >|Cancelar]") << told();
    ASSERT_GT(form->dbgTblExp->rowCount(), 0);

    // Double click chooses the first table, the space bar releases and
    // chooses it again.
    const QRect cell = form->dbgTblExp->visualItemRect(form->dbgTblExp->item(0, 1));
    // A view takes a double click only on the row its press went to, as a
    // real double click's first press does.
    QTest::mouseClick(form->dbgTblExp->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(form->dbgTblExp->viewport(), Qt::LeftButton, {}, cell.center());
    // The choice lives in the data module and is mirrored by the check box in column 0; both must
    // follow the double click.
    EXPECT_TRUE(form->dataModule()->selected(0));
    EXPECT_EQ(form->dbgTblExp->item(0, 0)->checkState(), Qt::Checked);
    form->dbgTblExp->setFocus();
    form->dbgTblExp->setCurrentCell(0, 1);
    KeyTyping::press(Qt::Key_Space);
    EXPECT_FALSE(form->dataModule()->selected(0));
    KeyTyping::press(Qt::Key_Space);
    // The list holds row numbers. Row 0 was chosen by the double click, released by the first
    // Space and chosen again by the second.
    EXPECT_EQ(form->dataModule()->ListSelectedTables(), QList<int>({0}));
    // The caption names what the next click will do, so it changes along with the selection. The
    // second click releases every table, including row 0 chosen earlier.
    form->btnSelect->click();
    EXPECT_EQ(form->btnSelect->text(), QStringLiteral("De-Seleccionar Todas"));
    EXPECT_EQ(form->dataModule()->ListSelectedTables().size(), form->dbgTblExp->rowCount());
    form->btnSelect->click();
    EXPECT_EQ(form->btnSelect->text(), QStringLiteral("Seleccionar Todas"));
    EXPECT_TRUE(form->dataModule()->ListSelectedTables().isEmpty());
    // The button left nothing selected, so the first table is chosen again to give the export
    // something to write.
    form->dataModule()->ToggleTableSelection(0);

    next();
    EXPECT_EQ(captions(), "Folder [< Atras|Exportar|Cancelar]");
    EXPECT_TRUE(form->CheckBox1->isVisible());
    // Lies inside the temporary folder but does not exist yet, which brings up the question; its
    // text names only the last part, "envio".
    const QString folder = QDir(exchange.path()).filePath(QStringLiteral("envio"));
    KeyTyping::expectFocus(form->edPath, QStringLiteral("the folder page"));
    KeyTyping::type(folder);
    // Queued before next(), because the question is asked while the export is starting.
    dialogs.reply(Yes);
    next();
    EXPECT_TRUE(dialogs.shown(QStringLiteral("No existe Directorio de envio, desea crearlo ahora?"))) << told();
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Proceso de exportación finalizado"))) << told();
    const QString table = form->dataModule()->tables()[0].table;
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(table + QStringLiteral(".DBF"))));
    EXPECT_EQ(page(), QStringLiteral("Inicio"));

    // The wizard is already back on its first page when the export returns, so the progress page
    // is put up by hand to read its captions: both ways are closed and the last button says
    // "Cerrar".
    form->Notebook1->setCurrentWidget(form->Proceso);
    EXPECT_EQ(captions(), "Proceso [-|-|Cerrar]");
}

TEST_F(ImportExportWindowTest, ImportAndRemovalPagesRefuseAMissingSourceFolder)
{
    // Rows 1 and 2 of the action list, import and removal. They share the same pages and differ in
    // the caption of the last button.
    for (const int action : {1, 2}) {
        SCOPED_TRACE(action);
        open();
        chooseAndGoOn(action);
        EXPECT_EQ(captions(), "Origen [< Atras|Siguiente >|Cancelar]");
        pickFixtureYear();
        next();
        ASSERT_EQ(captions(), "Folder [< Atras|Siguiente >|Cancelar]") << told();
        EXPECT_FALSE(form->CheckBox1->isVisible()) << "the dates belong to the export";
        KeyTyping::expectFocus(form->edPath, QStringLiteral("the folder page"));
        KeyTyping::type(QDir(exchange.path()).filePath(QStringLiteral("no-existe")));
        next();
        EXPECT_TRUE(dialogs.shown(QStringLiteral("Directorio origen inexistente"))) << told();
        // A source folder is not offered for creation as the export's target is; the wizard stays
        // on the page for another path.
        EXPECT_EQ(page(), QStringLiteral("Folder"));
        // Emptied first, as typing would add to the path already there.
        form->edPath->clear();
        form->edPath->setFocus();
        KeyTyping::type(exchange.path());
        next();
        EXPECT_EQ(captions(), action == 1 ? "TablasImp [< Atras|Importar|Cancelar]"
                                          : "TablasImp [< Atras|Eliminar|Cancelar]");
        // The temporary folder is empty, so the path shown is composed from the table's name and
        // not from a file found. It uses the platform's own separators.
        EXPECT_EQ(form->ExDBGrid1->item(0, 2)->text(),
                  QDir::toNativeSeparators(QDir(exchange.path()).filePath(form->dataModule()->tables()[0].table +
                                                                         QStringLiteral(".DBF"))));
        // Going back passes through the same pages in reverse order.
        form->btnAtras->click();
        EXPECT_EQ(page(), QStringLiteral("Folder"));
        form->btnAtras->click();
        EXPECT_EQ(page(), QStringLiteral("Origen"));
        form->close();
        QApplication::processEvents();
        // Closing only posts the deletion, and processEvents() may leave it waiting. Sending it
        // here ends this window before the next pass opens another.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Without this, the second pass would find the refusal of the first and pass without one
        // of its own.
        dialogs.clear();
    }
}

} // namespace tfm_import_export_test
