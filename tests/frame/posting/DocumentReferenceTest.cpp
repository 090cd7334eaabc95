// The reference text of a receivable or payable voucher line: fixed columns
// built from the open document and read back field by field.
#include "frame/posting/DocumentReference.h"

#include "support/LocaleFixture.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace document_reference_test {

using namespace zav;

namespace {

TEST(DocumentReferenceTest, BuildsTheFixedColumnsAndReadsThemBack)
{
    test::LocaleFixture locale(QLocale(QLocale::Spanish, QLocale::Colombia));
    struct Case
    {
        DocumentReference doc;
        QString rep;
        QString zone;
        bool salesForm;
        QString text;
    };
    const Case cases[] = {
        {{"FA", "03", "100042", QDate(2004, 3, 31), "REF001"}, {}, {}, false, "FA 03 100042 2004.03.31       REF001"},
        // Short fields are blank-filled; trailing blanks are kept.
        {{"F", "", "25", QDate(2024, 12, 1), ""}, {}, {}, false, "F     25     2024.12.01             "},
        // Too long a field is cut so the next column keeps its place.
        {{"FAC", "123", "1234567", QDate(2024, 1, 5), "REFERENCIA"},
         {},
         {},
         false,
         "FA 12 123456 2024.01.05       REFERE"},
        // The sales form: representative in 25-26, zone in 28-29.
        {{"FA", "01", "100001", QDate(2024, 2, 29), "R1"}, "07", "Z1", true, "FA 01 100001 2024.02.29 07 Z1 R1    "},
        {{"FA", "01", "100001", QDate(2024, 2, 29), "R1"}, "7", "", true, "FA 01 100001 2024.02.29 7     R1    "},
    };
    for (const Case& c : cases) {
        const QString text = c.salesForm ? BuildDocumentReference(c.doc, c.rep, c.zone) : BuildDocumentReference(c.doc);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(text.size(), 36) << c.text.toStdString();

        DocumentReference back;
        ASSERT_TRUE(ParseDocumentReference(text, &back)) << c.text.toStdString();
        EXPECT_EQ(back.type, c.doc.type.left(2));
        EXPECT_EQ(back.prefix, c.doc.prefix.left(2));
        EXPECT_EQ(back.number, c.doc.number.left(6));
        EXPECT_EQ(back.dueDate, c.doc.dueDate);
        EXPECT_EQ(back.reference, c.doc.reference.left(6));
    }
}

TEST(DocumentReferenceTest, ATextWithoutAValidDueDateNamesNoDocument)
{
    test::LocaleFixture locale(QLocale(QLocale::Spanish, QLocale::Colombia));
    const QStringList texts = {
        "FA 03 100042 2004.02.30       REF001", // no such day
        "FA 03 100042 31.03.2004       REF001", // day first: no year in the year columns
        "FA 03 100042              REF001",     // blank date
        "FACTURA DE VENTA",                     // a plain description
        "",
    };
    for (const QString& text : texts) {
        DocumentReference doc;
        doc.type = "XX";
        EXPECT_FALSE(ParseDocumentReference(text, &doc)) << text.toStdString();
        EXPECT_EQ(doc.type, QStringLiteral("XX")) << text.toStdString();
    }
    // A text shorter than 36 characters still gives its fields.
    DocumentReference doc;
    ASSERT_TRUE(ParseDocumentReference(QStringLiteral("FA 03 100042 2004.03.31"), &doc));
    EXPECT_EQ(doc.number, QStringLiteral("100042"));
    EXPECT_TRUE(doc.reference.isEmpty());
}

} // namespace

}  // namespace document_reference_test
