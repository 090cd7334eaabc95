// The customer directory: previewed from the master, saved as PDF, printed
// as its text twin on a character printer with its own columns, and run
// with a caller's filter, whose values are compared whole.
#include "partners/customers/TfmCliente.h"
#include "partners/customers/TrptDirCli.h"
#include "support/TextTwinPrint.h"

#include "partners/CustomerFixture.h"

#include "frame/prints/TFM_ImpreTexto.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/print/RawPrinterBackend.h"
#include "platform/print/SpoolRawPrinterBackend.h"
#include "platform/report/PageList.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/TextPages.h"
#include "platform/report/TextReport.h"

#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

namespace customer_directory_test {

using namespace zav;

namespace {

class CustomerDirectoryTest : public test::CustomerFixture
{
protected:
    // Flattens the pages into one list, page by page and in item order, so a position in the list
    // can be compared with another to check the order of the report.
    static QStringList pageTexts(const report::PageList& pages)
    {
        QStringList texts;
        for (int p = 0; p < pages.pageCount(); ++p)
            for (const report::PagePrimitive& item : pages.page(p).items)
                texts << item.text;
        return texts;
    }
};

} // namespace

TEST_F(CustomerDirectoryTest, MasterPreviewsEveryCustomerSavesPdfAndPrintsTheTextTwin)
{
    auto form = std::make_unique<TfmCliente>();
    ASSERT_TRUE(form->Create()) << told();
    form->tbtImprimir->click();
    TfrmPreview* preview = nullptr;
    for (TfrmPreview* p : TfrmPreview::openPreviews())
        if (p->FReportTitle == QStringLiteral("Directorio de Clientes"))
            preview = p;
    ASSERT_NE(preview, nullptr) << told();
    const QStringList texts = pageTexts(preview->pages());
    // Contains on a list compares whole items. "CRA 1 PISO 2" must therefore be a single text
    // joining both address columns, and "CLL 9" must stand without a trailing blank although its
    // second column is empty.
    for (const char* expected :
         {"Directorio de Clientes", "CODIGO", "NOMBRE", "DIRECCION", "NUMERO ID", "TELEFONO", "A001", "ALMACEN UNO",
          "CRA 1 PISO 2", "900111", "2223344", "B002", "BODEGA DOS", "CLL 9", "71234567", "EMPRESA DE PRUEBA"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(expected))) << expected << "\n"
                                                                   << texts.join(u'|').toStdString();
    // In code order.
    EXPECT_LT(texts.indexOf(QStringLiteral("A001")), texts.indexOf(QStringLiteral("B002")));
    // A second print only brings the open preview forward.
    const int previews = int(TfrmPreview::openPreviews().size());
    form->tbtImprimir->click();
    EXPECT_EQ(int(TfrmPreview::openPreviews().size()), previews);

    QTemporaryDir out;
    // The answer to the file dialog is queued before the click, because the dialog is asked for
    // while the click is being handled.
    dialogs.replyFile(out.filePath(QStringLiteral("directorio.pdf")), QStringLiteral("Documento PDF (*.pdf)"));
    QTest::mouseClick(preview->findChild<QToolButton*>(QStringLiteral("Save")), Qt::LeftButton);
    QFile pdf(out.filePath(QStringLiteral("directorio.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << told();
    // A PDF file begins with this signature, so the check shows that the content, and not just the
    // file's extension, is PDF.
    EXPECT_EQ(pdf.read(4), QByteArray("%PDF"));

    const std::optional<QByteArray> printed = test::printTextTwin(preview);
    ASSERT_TRUE(printed) << told();
    const QString twin = QString::fromLatin1(*printed);
    // Here contains looks for a substring of the whole printout, unlike the item comparison above,
    // because a printed line holds several columns.
    for (const char* expected : {"DIRECTORIO DE CLIENTES", "Impreso ", "Pag 1", "EMPRESA DE PRUEBA", "A001",
                                 "ALMACEN UNO", "CRA 1 PISO 2", "900111", "2223344"})
        EXPECT_TRUE(twin.contains(QString::fromLatin1(expected))) << expected << "\n" << twin.toStdString();
    // The twin's columns: code, name, address, telephone, identification.
    QString heading;
    for (const QString& line : twin.split(QStringLiteral("\r\n")))
        if (line.startsWith(QStringLiteral("CODIGO")))
            heading = line;
    ASSERT_FALSE(heading.isEmpty()) << twin.toStdString();
    const QStringList order{QStringLiteral("CODIGO"), QStringLiteral("NOMBRE"), QStringLiteral("DIRECCION"),
                            QStringLiteral("TELEFONO"), QStringLiteral("NUMERO")};
    // Starting at -1 lets the first column stand at position 0. A column missing from the heading
    // gives -1 as well, which is never greater than the last position, so it fails the same check
    // as one out of order.
    qsizetype at = -1;
    for (const QString& column : order) {
        const qsizetype next = heading.indexOf(column);
        EXPECT_GT(next, at) << column.toStdString() << " in " << heading.toStdString();
        at = next;
    }
}

// Builds the listing directly, without the customer master or a preview, and reads its text pages.
TEST_F(CustomerDirectoryTest, CallersFilterPicksWholeValuesInTheirOrderUnderTheirSubtitle)
{
    // C003 sorts before A001 by name but after it by code, so zone 01 tells the two orders apart.
    // The zone of D004 is literally "0*", which would also match 01 and 02 if the star were taken
    // as a wildcard.
    insert("TBLCLICB", {"CDGOCLI", "NOMBCLI", "ZONAMCL"}, {{"C003", "AAA PRIMERO", "01"}, {"D004", "ZONA CERO", "0*"}});
    const struct
    {
        const char* zone;
        QStringList codes; // listed, in name order
    } cases[] = {
        {"01", {QStringLiteral("C003"), QStringLiteral("A001")}},
        {"0*", {QStringLiteral("D004")}}, // a value ending in "*" is no "starts with"
        {"0", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        // The arguments are the sort column, the condition with its named parameter, the value for
        // that parameter and the subtitle. The value is bound by the name zona, not written into
        // the condition.
        TrptDirCli listing(QStringLiteral("NOMBCLI"), QStringLiteral("ZONAMCL = :zona"),
                           {{QStringLiteral("zona"), QString::fromLatin1(c.zone)}},
                           QStringLiteral("Zona ") + QString::fromLatin1(c.zone));
        EXPECT_EQ(listing.lblEtiqueta->caption(), QStringLiteral("Zona ") + QString::fromLatin1(c.zone));
        const report::TextPages pages = listing.Rpt_Texto().render();
        // Only lines that begin with a customer code count, so headings and the subtitle are
        // passed over. Codes are added in printed order, and the comparison below checks both the
        // selection and the sorting; zone "0" must leave the list empty although the stored zones
        // shown here begin with 0.
        QStringList listed;
        for (int p = 0; p < pages.pageCount(); ++p)
            for (const QString& line : pages.page(p))
                for (const char* code : {"A001", "B002", "C003", "D004"})
                    if (line.startsWith(QString::fromLatin1(code)))
                        listed << QString::fromLatin1(code);
        EXPECT_EQ(listed, c.codes);
    }
}

}  // namespace customer_directory_test
