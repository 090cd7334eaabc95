// The item list: its work table built when the user agrees, the tree printed
// in the table's order, and an open preview brought forward.
#include "inventory/InventoryFixture.h"
#include "inventory/items/TrptListArt.h"
#include "platform/os/IniFile.h"

#include <QDir>
#include <algorithm>

namespace item_list_test {

using namespace zav;

// Runs TrptListArt::Print() over a small item tree and reads the outcome from three places: the
// dialogs the run raised, the row count of TBLARTRP and a mark in an INI file. Each test queues
// the user's answer before calling Print(), because the question is asked during the call. An open
// preview makes the next Print() return null, so a test that wants a second listing has to delete
// the first preview.
class ItemListTest : public test::InventoryFixture
{
protected:
    // The rows go in out of code order, so a sorted listing cannot come from insertion order. 9901
    // hangs from 99, which has no row, so it belongs to no branch of the tree.
    void insertTree()
    {
        insert("TBLINVCB", {"CDGOINV", "NIVEMIN", "TIPOMIN", "DEPDMIN", "DESCMIN"},
               {{"20", 1, "G", "", "PINTURAS"},
                {"1002", 2, "D", "10", "MARTILLO"},
                {"10", 1, "G", "", "FERRETERIA"},
                {"1001", 2, "D", "10", "TALADRO"},
                {"9901", 2, "D", "99", "HUERFANO"}});
    }
    static QString generated(const QString& folder)
    {
        const os::IniFile ini(QDir(folder).filePath(QStringLiteral("RPTEART.INI")));
        return ini.readString(QStringLiteral("INVENTARIO"), QStringLiteral("GENERADO"));
    }
};

TEST_F(ItemListTest, EmptyTableLeftEmptyWhenTheUserSaysNo)
{
    insertTree();
    dialogs.reply(No);
    ASSERT_NE(TrptListArt::Print(), nullptr) << told();
    // Two requests: the question answered with No, then the notice that nothing was generated. The
    // preview opens all the same.
    ASSERT_EQ(dialogs.requests().size(), 2) << told();
    EXPECT_EQ(dialogs.requests()[0].caption, "Confirmar");
    EXPECT_TRUE(dialogs.requests()[0].text.startsWith(QStringLiteral("Este proceso generará los datos")));
    EXPECT_EQ(dialogs.requests()[1].text, "No se ha generado el reporte");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLARTRP")), 0);
    EXPECT_EQ(generated(yearFolder), "");

    // The open preview is brought forward; nothing is asked again.
    dialogs.clear();
    const int previews = int(TfrmPreview::openPreviews().size());
    EXPECT_EQ(TrptListArt::Print(), nullptr);
    EXPECT_EQ(int(TfrmPreview::openPreviews().size()), previews);
    EXPECT_TRUE(dialogs.requests().isEmpty()) << told();
}

TEST_F(ItemListTest, BuiltTableIsPrintedInTreeOrderByTheNextListing)
{
    insertTree();
    dialogs.reply(Yes);
    ASSERT_NE(TrptListArt::Print(), nullptr) << told();
    // Four of the five rows: 10, 1001, 1002 and 20. The orphan 9901 is left out.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBLARTRP")), 4);
    EXPECT_EQ(generated(yearFolder), "1");
    for (TfrmPreview* p : TfrmPreview::openPreviews())
        delete p;

    // With rows in the table the question is whether to build it again.
    dialogs.clear();
    dialogs.reply(No);
    ASSERT_NE(TrptListArt::Print(), nullptr) << told();
    ASSERT_EQ(dialogs.requests().size(), 1) << told();
    EXPECT_TRUE(dialogs.requests()[0].text.endsWith(QStringLiteral("Generar nuevamente los datos del reporte ?")));
    TfrmPreview* preview = previewTitled(QStringLiteral("Listado de Articulos"));
    ASSERT_NE(preview, nullptr);
    const QStringList texts = pageTexts(preview->pages());
    for (const char* expected : {"CODIGO", "DESCRIPCION", "NIVEL", "COD. DEP", "FERRETERIA", "PINTURAS"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected << "\n" << texts.join(u'|').toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("HUERFANO")));
    // The group, its children in code order, then the next top-level group.
    const QList<qsizetype> at{texts.indexOf(QStringLiteral("FERRETERIA")), texts.indexOf(QStringLiteral("TALADRO")),
                              texts.indexOf(QStringLiteral("MARTILLO")), texts.indexOf(QStringLiteral("PINTURAS"))};
    // indexOf gives -1 for an absent text, so a missing TALADRO or MARTILLO breaks the order too,
    // FERRETERIA having been found above.
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << texts.join(u'|').toStdString();
}

} // namespace item_list_test
