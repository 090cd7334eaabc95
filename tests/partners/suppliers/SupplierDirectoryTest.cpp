// The supplier directory and the suppliers' mailing labels: what they list
// for the caller's filter (values compared whole), the classification under
// the directory's title, a long address stretching its line, the labels two
// abreast, and both text twins as they reach the character printer.
#include "partners/suppliers/TrptDirProv.h"
#include "partners/suppliers/TrptEtiquetaProv.h"

#include "partners/CustomerFixture.h"
#include "support/GoldenText.h"
#include "support/SourceTree.h"
#include "support/TextTwinPrint.h"

#include "frame/prints/TFM_ImpreTexto.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/print/RawPrinterBackend.h"
#include "platform/print/SpoolRawPrinterBackend.h"
#include "platform/report/PageList.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/TextPages.h"
#include "platform/report/TextReport.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace supplier_directory_test {

using namespace zav;

namespace {

// Given to the print in place of the clock, so the reference texts do not change from one run to
// the next.
const QDateTime kPrintedAt(QDate(2024, 3, 31), QTime(10, 15));

class SupplierDirectoryTest : public test::CustomerFixture
{
protected:
    // The suppliers differ in what the reports find hard: P002 has no address, P003 fills three
    // long lines, P004 lacks the middle line and has zone "0", a beginning of the other zones.
    // P005 makes the count odd, which leaves the last row of labels half filled.
    SupplierDirectoryTest()
    {
        insert(
            "TBLPRVCB",
            {"CDGOPRV", "NOMBPRV", "DIR1MPR", "DIR2MPR", "DIR3MPR", "PHPBMPR", "NUIDMPR", "ZONAMPR", "TIPOMPR"},
            {{"P001", "PAPELERIA CENTRAL", "CRA 7 No 12-30", "LOCAL 4", "BOGOTA", "3101234", "800200300", "01", "01"},
             {"P002", "TRANSPORTES DEL SUR", "", "", "", "5550001", "900400500", "02", "04"},
             {"P003", "INSUMOS DEL NORTE LTDA", "AVENIDA CARRERA 68 No 100-25 BODEGA",
              "PARQUE INDUSTRIAL LOS ALMENDROS 12", "KILOMETRO 3 VIA FUNZA COTA CUNDINA", "6012345", "830111222", "01",
              "04"},
             {"P004", "FERRETERIA CERO", "CALLE 5", "", "CALI", "4441122", "71555666", "0", "01"},
             {"P005", "ULTIMO PROVEEDOR", "CLL 1", "", "", "", "1020", "03", "02"}});
    }

    // Gathers the texts over the pages in their order, as copies, so the list can be kept apart
    // from the preview. Empty texts are dropped.
    static QList<report::PagePrimitive> textsOf(const report::PageList& pages)
    {
        QList<report::PagePrimitive> texts;
        for (int p = 0; p < pages.pageCount(); ++p)
            for (const report::PagePrimitive& item : pages.page(p).items)
                if (item.kind == report::PagePrimitive::Kind::Text && !item.text.isEmpty())
                    texts << item;
        return texts;
    }
    // Matches the whole text and gives the first hit, or null. The pointer leads into the list
    // passed in, which must therefore outlive it and stay unchanged.
    static const report::PagePrimitive* find(const QList<report::PagePrimitive>& texts, const QString& text)
    {
        for (const report::PagePrimitive& item : texts)
            if (item.text == text)
                return &item;
        return nullptr;
    }
    // The supplier codes the twin lists, in the order it lists them.
    static QStringList codesOf(const report::TextPages& pages)
    {
        QStringList codes;
        for (int p = 0; p < pages.pageCount(); ++p)
            for (const QString& line : pages.page(p))
                if (line.startsWith(QStringLiteral("P00")))
                    codes << line.left(4);
        return codes;
    }

    // Prints the preview's text twin to a spool printer through the text
    // print button and its dialog; the bytes the printer got, with the
    // control bytes written as <hex> and each CR LF as one line end, so the
    // reference reads as text.
    std::string printTwin(TfrmPreview* preview)
    {
        const std::string shown = test::printedTwinText(preview, kPrintedAt);
        // An empty result is turned into a message, so that the comparison with the reference
        // fails with what the dialogs told instead of a bare difference.
        return shown.empty() ? "not one job printed " + told() : shown;
    }

    // Takes the name of a file under the expected folder; the caller passes what was actually
    // printed.
    static void expectReference(const char* name, const std::string& actual)
    {
        test::expectGoldenFile(QStringLiteral("tests/partners/expected/") + QLatin1String(name), actual);
    }
};

} // namespace

// The blanks are put in whether or not a line has text: P002 gives "  ", two blanks between three
// empty lines, and P004 gives "CALLE 5  CALI" with both blanks around its missing middle line.
TEST_F(SupplierDirectoryTest, AddressJoinsItsThreeLinesWithABlankBetweenEach)
{
    const struct
    {
        const char* code;
        const char* address;
    } cases[] = {
        {"P001", "CRA 7 No 12-30 LOCAL 4 BOGOTA"},
        {"P002", "  "},            // no address lines at all
        {"P004", "CALLE 5  CALI"}, // an empty middle line keeps its place
    };
    TrptDirProv listing;
    data::Table& suppliers = listing.table();
    suppliers.open();
    ASSERT_TRUE(suppliers.active()) << told();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Fatal, because the lambda below reads whichever record the table stands on.
        ASSERT_TRUE(suppliers.findKey({QString::fromLatin1(c.code)}));
        const auto line = [&](const char* field) { return suppliers.fieldByName(QLatin1String(field))->asString(); };
        EXPECT_EQ(TrptDirProv::AddressOf(line("DIR1MPR"), line("DIR2MPR"), line("DIR3MPR")),
                  QString::fromLatin1(c.address));
        // The calculated field holds it as every text field does, without
        // its trailing blanks.
        EXPECT_EQ(suppliers.fieldByName(QStringLiteral("Direccion"))->asString(),
                  QString::fromLatin1(c.address).trimmed());
    }
}

// Covers the listing from the preview down to the printed text. The steps share one open preview,
// which the check for a second request depends on.
TEST_F(SupplierDirectoryTest, MasterPrintListsEverySupplierByCodeStretchesLongAddressesAndPrintsTheTwin)
{
    TfrmPreview* preview = TrptDirProv::PreviewAllSuppliers();
    ASSERT_NE(preview, nullptr) << told();
    EXPECT_EQ(preview->FReportTitle, QStringLiteral("Directorio de Proveedores"));
    // The pages are reduced to their texts once, and the searches below point into this list.
    const QList<report::PagePrimitive> texts = textsOf(preview->pages());
    for (const char* expected :
         {"Directorio de Proveedores", "EMPRESA DE PRUEBA", "CODIGO", "NOMBRE", "DIRECCION", "TELEFONO", "NUMERO ID.",
          "PAPELERIA CENTRAL", "CRA 7 No 12-30 LOCAL 4 BOGOTA", "3101234", "800200300", "TRANSPORTES DEL SUR"})
        EXPECT_NE(find(texts, QString::fromLatin1(expected)), nullptr) << expected;
    // In code order.
    QStringList codes;
    // The list holds the texts in page order, so the codes collected here also show the sorting.
    for (const report::PagePrimitive& item : texts)
        if (item.text.startsWith(QStringLiteral("P00")))
            codes << item.text;
    EXPECT_EQ(codes, (QStringList{QStringLiteral("P001"), QStringLiteral("P002"), QStringLiteral("P003"),
                                  QStringLiteral("P004"), QStringLiteral("P005")}));

    // The long address runs down its column, row under row, every word kept,
    // and the next supplier starts below its last row.
    const report::PagePrimitive* address = find(texts, QStringLiteral("CRA 7 No 12-30 LOCAL 4 BOGOTA"));
    const report::PagePrimitive* longCode = find(texts, QStringLiteral("P003"));
    const report::PagePrimitive* nextCode = find(texts, QStringLiteral("P004"));
    ASSERT_TRUE(address && longCode && nextCode);
    // The rows of the long address are found by position: the same left edge as a short address,
    // from the height of P003 down to just above P004. The 0.01 allows for rounding.
    QList<report::PagePrimitive> rows;
    for (const report::PagePrimitive& item : texts)
        if (qFuzzyCompare(item.rect.x(), address->rect.x()) && item.rect.y() >= longCode->rect.y() - 0.01 &&
            item.rect.y() < nextCode->rect.y())
            rows << item;
    // More than one row proves that the address was wrapped, and also makes the call to last()
    // further down valid.
    ASSERT_GT(rows.size(), 1);
    QStringList words;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            EXPECT_GT(rows[i].rect.y(), rows[i - 1].rect.y());
        }
        words << rows[i].text;
    }
    // Joining the rows with one blank must give the three address lines back in full, so no word
    // may be lost or cut where a row ends.
    EXPECT_EQ(words.join(u' '), QStringLiteral("AVENIDA CARRERA 68 No 100-25 BODEGA PARQUE INDUSTRIAL LOS ALMENDROS "
                                               "12 KILOMETRO 3 VIA FUNZA COTA CUNDINA"));
    // Compares with the lower edge of the last row, so a band that kept its normal height and let
    // the next supplier overlap would fail.
    EXPECT_GE(nextCode->rect.y(), rows.last().rect.y() + rows.last().rect.height() - 0.01);

    // Asked again while open: the preview comes forward, nothing runs twice.
    const auto previews = TfrmPreview::openPreviews().size();
    // Null here means that the listing is already open, unlike the first call, where it would be a
    // failure; the count confirms that no second preview was made.
    EXPECT_EQ(TrptDirProv::PreviewAllSuppliers(), nullptr);
    EXPECT_EQ(TfrmPreview::openPreviews().size(), previews);

    expectReference("directorio_proveedores.txt", printTwin(preview));
}

// The filter and its value arrive apart, as an expression with a named parameter and a map that
// fills it, and the caption is passed separately as plain text.
TEST_F(SupplierDirectoryTest, ClassificationListsOnlyItsSuppliersUnderItsCaption)
{
    const struct
    {
        const char* filter;
        const char* parameter;
        const char* value;
        const char* caption;
        QStringList codes;
    } cases[] = {
        {"ZONAMPR = :zona", "zona", "01", "Zona: NORTE", {QStringLiteral("P001"), QStringLiteral("P003")}},
        {"TIPOMPR = :tipo",
         "tipo",
         "04",
         "Tipo de Proveedor: TRANSPORTADOR",
         {QStringLiteral("P002"), QStringLiteral("P003")}},
        // Compared whole: "0" is no beginning of "01" or "02".
        {"ZONAMPR = :zona", "zona", "0", "Zona: CERO", {QStringLiteral("P004")}},
        // A value is only ever a value to the engine, never more expression.
        {"ZONAMPR = :zona", "zona", "01' OR ZONAMPR <> '", "Zona: ?", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        // Built on the heap because Preview takes the listing over; it may not be used after the
        // move.
        auto listing =
            std::make_unique<TrptDirProv>(QString::fromLatin1(c.filter),
                                          QVariantMap{{QString::fromLatin1(c.parameter), QString::fromLatin1(c.value)}},
                                          QString::fromUtf8(c.caption));
        // With no suppliers expected, the text twin is enough to show it, and no preview is
        // opened.
        if (c.codes.isEmpty()) {
            EXPECT_EQ(codesOf(listing->Rpt_Texto().render()), c.codes);
            continue;
        }
        TfrmPreview* preview = TrptDirProv::Preview(std::move(listing));
        ASSERT_NE(preview, nullptr) << told();
        const QList<report::PagePrimitive> texts = textsOf(preview->pages());
        QStringList listed;
        for (const report::PagePrimitive& item : texts)
            if (item.text.startsWith(QStringLiteral("P00")))
                listed << item.text;
        // Checks the graphic pages here and the twin below against the same codes, since the two
        // are laid out separately.
        EXPECT_EQ(listed, c.codes);
        // The caption centred under the title.
        const report::PagePrimitive* title = find(texts, QStringLiteral("Directorio de Proveedores"));
        const report::PagePrimitive* caption = find(texts, QString::fromUtf8(c.caption));
        ASSERT_TRUE(title && caption);
        EXPECT_GE(caption->rect.y(), title->rect.bottom() - 0.01);
        EXPECT_TRUE(caption->alignment & Qt::AlignHCenter);
        // The centres are compared rather than the left edges, because the two texts differ in
        // width.
        EXPECT_NEAR(caption->rect.center().x(), title->rect.center().x(), 0.1);
        // And on the twin's page header.
        bool inTwin = false;
        const report::TextPages twin = preview->FTextReport->render();
        EXPECT_EQ(codesOf(twin), c.codes);
        // The header line is trimmed, since the twin centres or indents with blanks that are not
        // the point here.
        for (const QString& line : twin.page(0))
            inTwin = inTwin || line.trimmed() == QString::fromUtf8(c.caption);
        EXPECT_TRUE(inTwin);
        // Closes this case's preview, so the next classification starts with none left open.
        delete preview;
    }
}

// One preview serves the layout, the saved PDF and the printed twin, in that order.
TEST_F(SupplierDirectoryTest, LabelsGoTwoAbreastOnLetterInTheDraftLookSaveAsPdfAndPrintTheTwin)
{
    TfrmPreview* preview = TrptEtiquetaProv::Preview(std::make_unique<TrptEtiquetaProv>());
    ASSERT_NE(preview, nullptr) << told();
    EXPECT_EQ(preview->pages().pageSetup().paper(), report::PageSetup::Paper::Letter);
    EXPECT_EQ(preview->pages().pageSetup().orientation(), report::PageSetup::Orientation::Portrait);
    const QList<report::PagePrimitive> texts = textsOf(preview->pages());
    // The four names stand for their labels: the first three fix the direction of the layout, and
    // the fifth supplier shows where an incomplete row begins.
    const report::PagePrimitive* first = find(texts, QStringLiteral("PAPELERIA CENTRAL"));
    const report::PagePrimitive* second = find(texts, QStringLiteral("TRANSPORTES DEL SUR"));
    const report::PagePrimitive* third = find(texts, QStringLiteral("INSUMOS DEL NORTE LTDA"));
    const report::PagePrimitive* last = find(texts, QStringLiteral("ULTIMO PROVEEDOR"));
    ASSERT_TRUE(first && second && third && last);
    // Across first, then down: the second label beside the first, the third
    // under the first, the odd last one on the left.
    EXPECT_DOUBLE_EQ(second->rect.y(), first->rect.y());
    // The distance asks for a label's width between the two, not merely a different position.
    EXPECT_GT(second->rect.x(), first->rect.x() + 90);
    EXPECT_DOUBLE_EQ(third->rect.x(), first->rect.x());
    EXPECT_GT(third->rect.y(), first->rect.y());
    EXPECT_DOUBLE_EQ(last->rect.x(), first->rect.x());
    // The address under the name; the long one wrapped within its label.
    const report::PagePrimitive* address = find(texts, QStringLiteral("CRA 7 No 12-30 LOCAL 4 BOGOTA"));
    ASSERT_NE(address, nullptr);
    EXPECT_GT(address->rect.y(), first->rect.y());
    QStringList longAddress;
    // Collects what stands in the left column below P003's name. The limit of 25 keeps out the
    // label of P005, which comes next in the same column.
    for (const report::PagePrimitive& item : texts)
        if (item.rect.x() == first->rect.x() && item.rect.y() > third->rect.y() && item.rect.y() < third->rect.y() + 25)
            longAddress << item.text;
    // At least two rows, or the long address was not wrapped inside its label.
    EXPECT_GT(longAddress.size(), 1);
    EXPECT_EQ(longAddress.join(u' '), QStringLiteral("AVENIDA CARRERA 68 No 100-25 BODEGA PARQUE INDUSTRIAL LOS "
                                                     "ALMENDROS 12 KILOMETRO 3 VIA FUNZA COTA CUNDINA"));
    // Built in the look the preview gives: draft fonts for the dot-matrix.
    EXPECT_TRUE(first->font.family.startsWith(QStringLiteral("Draft"))) << first->font.family.toStdString();

    QTemporaryDir out;
    // The answer has to be prepared before the click, because the file dialog is asked for while
    // the click is being handled.
    dialogs.replyFile(out.filePath(QStringLiteral("etiquetas.pdf")), QStringLiteral("Documento PDF (*.pdf)"));
    QTest::mouseClick(preview->findChild<QToolButton*>(QStringLiteral("Save")), Qt::LeftButton);
    QFile pdf(out.filePath(QStringLiteral("etiquetas.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << told();
    // A PDF file begins with these four characters; its contents are not compared.
    EXPECT_EQ(pdf.read(4), QByteArray("%PDF"));

    expectReference("etiquetas_proveedores.txt", printTwin(preview));
}

// Zone "0" has to find P004 alone and not the zones that begin with it, and the value holding a
// quote must match nobody, as it is compared with the zone like any other text.
TEST_F(SupplierDirectoryTest, LabelsTakeTheCallersFilterWithItsValuesBound)
{
    const struct
    {
        const char* value;
        QStringList names;
    } cases[] = {
        {"01", {QStringLiteral("PAPELERIA CENTRAL"), QStringLiteral("INSUMOS DEL NORTE LTDA")}},
        {"0", {QStringLiteral("FERRETERIA CERO")}},
        {"01' OR ZONAMPR <> '", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // No preview is needed: the labels are a local object and their text twin is rendered
        // directly.
        TrptEtiquetaProv labels(QStringLiteral("ZONAMPR = :zona"),
                                {{QStringLiteral("zona"), QString::fromLatin1(c.value)}});
        const report::TextPages pages = labels.Rpt_Texto().render();
        QStringList names;
        // Two labels share a line of the twin, so each line is searched for every known name
        // instead of being read from its start. With zone 01, P001 and P003 stand side by side,
        // and the fixed order of the names puts them in supplier order.
        for (int p = 0; p < pages.pageCount(); ++p)
            for (const QString& line : pages.page(p))
                for (const QString& name : {QStringLiteral("PAPELERIA CENTRAL"), QStringLiteral("TRANSPORTES DEL SUR"),
                                            QStringLiteral("INSUMOS DEL NORTE LTDA"), QStringLiteral("FERRETERIA CERO"),
                                            QStringLiteral("ULTIMO PROVEEDOR")})
                    if (line.contains(name))
                        names << name;
        EXPECT_EQ(names, c.names);
    }
}

}  // namespace supplier_directory_test
