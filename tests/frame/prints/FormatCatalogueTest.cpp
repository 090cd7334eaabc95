// The print-format catalogue on a global store made from the real
// dictionary: folders per module, formats filed by name, and the four kinds
// of answer of a format choice.
#include "frame/prints/FormatCatalogue.h"
#include "frame/prints/ReportLibrary.h"
#include "frame/prints/TfmDisenoFormato.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "support/ScriptedDialogs.h"
#include "support/SourceTree.h"
#include "support/TempStore.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace format_catalogue_test {

using namespace zav;

namespace {

// Joins both table definitions into one text. The newline after each keeps the last line of
// RBFOLDER.tbl from running into the first line of RBITEM.tbl if the file has no final line break.
QString globalDictionary()
{
    QString text;
    for (const char* name : {"RBFOLDER.tbl", "RBITEM.tbl"}) {
        QFile f(zav::test::sourcePath(QStringLiteral("data/dictionary/global/")) + QLatin1String(name));
        f.open(QIODevice::ReadOnly);
        text += QString::fromUtf8(f.readAll()) + u'\n';
    }
    return text;
}

// Runs action on the catalogue window once it is up.
void whenCatalogueShows(std::function<void(TfmDisenoFormato*)> action)
{
    // The zero timer fires only when events are next processed, so call this before the call that
    // opens the window and waits in it. The action is captured by copy because this function has
    // returned by the time it runs.
    QTimer::singleShot(0, [action] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<TfmDisenoFormato*>(w); window && window->isVisible()) {
                action(window);
                return;
            }
        // Reached only when no visible catalogue window was found, so the test fails instead of
        // passing with its checks never run.
        ADD_FAILURE() << "catalogue window not shown";
    });
}

// Searches all descendants and gives null when no child has both this type and this name. Callers
// use the result unchecked, so the names must match the window's own.
template <class T> T* child(QWidget* w, const char* name)
{
    return w->findChild<T*>(QLatin1String(name));
}

class FormatCatalogueTest : public ::testing::Test
{
protected:
    // The override is static and outlives the fixture, so it is set before each test and replaced
    // after it; otherwise the absent path would carry over into later tests.
    void SetUp() override { ReportLibrary::setLibraryOverride(QStringLiteral("/nonexistent/libzavrep-ausente.so")); }
    void TearDown() override { ReportLibrary::setLibraryOverride(QString()); }

    void addFormat(int folder, const QString& name)
    {
        // Writes the row directly, without passing through the catalogue, so no duplicate check
        // stands in the way of a test's setup.
        store.insertRows("RBITEM", {"FOLDERID", "NAME"}, {{folder, name}});
    }

    // GoogleTest builds a new fixture for each test, so each starts with empty tables and can
    // count on folder numbers beginning at 1.
    test::TempStore store{globalDictionary()};
    test::ScriptedDialogs dialogs;
};

} // namespace

TEST_F(FormatCatalogueTest, FirstUseCreatesFolderOneAndLaterModulesTheNext)
{
    FormatCatalogue catalogue(store.connection());
    // Zero means the module has no folder yet, so this has to be asked before the first creation.
    EXPECT_EQ(catalogue.folderOf("2"), 0);
    EXPECT_EQ(catalogue.CreateFormatFolder("2", QStringLiteral("Diseño Recibo de Caja")), 1);
    // Asking again for module 2 gives back 1 and adds no row: three calls leave the two records
    // counted below.
    EXPECT_EQ(catalogue.CreateFormatFolder("2", QStringLiteral("Diseño Recibo de Caja")), 1);
    EXPECT_EQ(catalogue.CreateFormatFolder("3", QStringLiteral("Diseño Comprobante de Egreso")), 2);
    auto folders = store.openTable("RBFOLDER");
    EXPECT_EQ(folders->recordCount(), 2);
    folders->first();
    EXPECT_EQ(folders->fieldByName("PARENTID")->asInteger(), 0);
    EXPECT_EQ(folders->fieldByName("NAME")->asString(), QStringLiteral("Diseño Recibo de Caja"));
}

TEST_F(FormatCatalogueTest, NewFormatIsFiledAndDuplicateNameInModuleRefused)
{
    // What the designer leaves behind for the program to file.
    addFormat(-1, QStringLiteral("Recibo Carta"));
    // One reply is used per click, in this order. The first carries spaces around the name, yet
    // the format is listed without them; the second repeats the trimmed name and is refused.
    dialogs.replyText(QStringLiteral("  Recibo Carta  ")).replyText(QStringLiteral("Recibo Carta"));
    TfmDisenoFormato* window = new TfmDisenoFormato(nullptr, &store.connection());
    whenCatalogueShows([](TfmDisenoFormato* w) {
        QTest::mouseClick(child<QToolButton>(w, "tbtNuevo"), Qt::LeftButton);
        QTest::mouseClick(child<QToolButton>(w, "tbtNuevo"), Qt::LeftButton);
        EXPECT_EQ(child<QTableWidget>(w, "dbgReport")->rowCount(), 1);
        EXPECT_EQ(child<QTableWidget>(w, "dbgReport")->horizontalHeaderItem(0)->text(), QStringLiteral("Nombre"));
        w->close();
    });
    window->ManageFormats("2", QStringLiteral("Diseño Recibo de Caja"));
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Reporte ya Existe")));
    FormatCatalogue catalogue(store.connection());
    // Number 1 can be written out because the window's module is the first to get a folder in this
    // store. The row added under folder -1 must now be listed here, once.
    EXPECT_EQ(catalogue.formatNames(1), QStringList{QStringLiteral("Recibo Carta")});
    // The same name in another module is its own format.
    const int other = catalogue.CreateFormatFolder("3", QStringLiteral("Diseño Comprobante de Egreso"));
    EXPECT_FALSE(catalogue.formatExists(other, QStringLiteral("Recibo Carta")));
}

TEST_F(FormatCatalogueTest, ChooseFormatAnswersEachKind)
{
    FormatCatalogue catalogue(store.connection());
    const int folder = catalogue.CreateFormatFolder("2", QStringLiteral("Diseño Recibo de Caja"));
    addFormat(folder, QStringLiteral("Recibo A"));
    addFormat(folder, QStringLiteral("Recibo B"));
    const struct
    {
        const char* button;
        // A positive answer is the folder of the chosen format, here 1. Zero and the two negatives
        // are distinct answers that carry no folder.
        int expected;
    } cases[] = {{"btnOk", folder}, {"btnEstandar", 0}, {"btnZeravid", -1}, {"btnCancelar", -2}};
    for (const auto& c : cases) {
        TfmDisenoFormato window(nullptr, &store.connection());
        const char* button = c.button;
        whenCatalogueShows([button](TfmDisenoFormato* w) {
            // Rows count from zero, so this picks Recibo B. Taking the second row shows that the
            // answer follows the selection and not simply the first format.
            child<QTableWidget>(w, "dbgReport")->setCurrentCell(1, 0);
            QTest::mouseClick(child<QPushButton>(w, button), Qt::LeftButton);
        });
        EXPECT_EQ(window.ChooseFormat("2", QStringLiteral("Seleccionar un formato")), c.expected) << c.button;
        // Only btnOk gives a positive answer, so only then is there a chosen name to compare.
        if (c.expected > 0) {
            EXPECT_EQ(window.currentFormatName(), QStringLiteral("Recibo B"));
        }
    }
}

TEST_F(FormatCatalogueTest, ChoosingInModuleWithoutFormatsLeavesOkDisabledAndClosingCancels)
{
    TfmDisenoFormato window(nullptr, &store.connection());
    whenCatalogueShows([](TfmDisenoFormato* w) {
        EXPECT_FALSE(child<QPushButton>(w, "btnOk")->isEnabled());
        EXPECT_FALSE(child<QPushButton>(w, "btnZeravid")->isVisible());
        EXPECT_TRUE(child<QPushButton>(w, "btnEstandar")->isVisible());
        // Closing the window without pressing a button must give the same -2 as btnCancelar in the
        // test above.
        w->close();
    });
    EXPECT_EQ(window.ChooseFormatOrStandard("4", QStringLiteral("Seleccionar un formato"), StandardButton), -2);
}

}  // namespace format_catalogue_test
