// Numeric data-aware edit: formatting of values by decimals and format, and
// typing rules (decimals limit, sign toggle, thousands separators following
// the digits, refused letters, Enter without a default button).
#include "frame/forms/TOLMNumDBEdit.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "support/LocaleFixture.h"
#include "support/TempStore.h"

#include <QDialog>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace tolm_num_db_edit_test {

using namespace zav;
using Fmt = TOLMNumDBEdit::TNumberFormat;

namespace {

// Colombian separators: "," decimal, "." thousands.
struct Es
{
    // Each test builds this first, so the separators are in force before an edit is created and
    // formats its first text, and they outlast every widget declared after it.
    test::LocaleFixture locale{QLocale(QLocale::Spanish, QLocale::Colombia)};
};

struct FormatCase
{
    const char* name;
    Fmt format;
    int decimals;
    double value;
    const char* text;
};

// 255 decimals means as many as the value needs: 1234.5 gives "1234,5", while 2 pads it to
// "1234,50" and 0 rounds 1234.6 up to "1235". Scientific keeps one digit before the comma (12345
// gives "1,23E4"); Engineering keeps the exponent a multiple of three, so 12340 becomes "12,34E3"
// and not "1,23E4".
const FormatCase kFormats[] = {
    {"StandardZeroAnyDecimals", Fmt::Standard, 255, 0, "0"},
    {"StandardAnyDecimals", Fmt::Standard, 255, 1234.5, "1234,5"},
    {"StandardTwoDecimals", Fmt::Standard, 2, 1234.5, "1234,50"},
    {"StandardNoDecimals", Fmt::Standard, 0, 1234.6, "1235"},
    {"ThousandsTwoDecimals", Fmt::Thousands, 2, 1234567.891, "1.234.567,89"},
    {"ThousandsNegative", Fmt::Thousands, 0, -1234567, "-1.234.567"},
    {"ThousandsAnyDecimals", Fmt::Thousands, 255, 1234.25, "1.234,25"},
    {"ScientificTwoDecimals", Fmt::Scientific, 2, 12345, "1,23E4"},
    {"ScientificNegativeExponent", Fmt::Scientific, 2, 0.0015, "1,50E-3"},
    {"EngineeringThousand", Fmt::Engineering, 2, 12340, "12,34E3"},
    {"EngineeringMillion", Fmt::Engineering, 255, 1500000, "1,5E6"},
    {"FifteenSignificantDigits", Fmt::Standard, 6, 123456789012.5, "123456789012,500000"},
};

class TOLMNumDBEditFormat : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(TOLMNumDBEditFormat, FormatsTheValue)
{
    Es es;
    const FormatCase& c = GetParam();
    TOLMNumDBEdit edit;
    edit.setNumberFormat(c.format);
    edit.setDecimals(c.decimals);
    edit.setNumberValue(c.value);
    EXPECT_EQ(edit.text(), QString::fromUtf8(c.text));
}

// The case name becomes the suffix of the test name, so googletest needs it unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Formats, TOLMNumDBEditFormat, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

// Out-of-range decimals are corrected, not refused: 20 drops to 14 and -1 turns into 255. The
// maximum length limits them as well: with 5 characters, 4 decimals become 3.
TEST(TOLMNumDBEdit, DecimalsAreClampedAndStartsAsFormattedZero)
{
    Es es;
    TOLMNumDBEdit edit;
    EXPECT_EQ(edit.text(), QString("0"));
    EXPECT_EQ(edit.decimals(), 255);
    edit.setDecimals(20);
    EXPECT_EQ(edit.decimals(), 14);
    edit.setDecimals(-1);
    EXPECT_EQ(edit.decimals(), 255);
    edit.setMaxLength(5);
    edit.setDecimals(4);
    EXPECT_EQ(edit.decimals(), 3);
    // The mask drops the vertical flags, which alignment() returns in the same value.
    EXPECT_EQ(edit.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

TEST(TOLMNumDBEdit, ReadsTheNumberIgnoringSeparatorsAndCurrency)
{
    // readNumber is static and has no edit to ask, so the locale set here decides that dots are
    // skipped and the comma starts the decimals. An exponent is applied, "-2,5E3" being -2500, and
    // empty text reads as zero.
    Es es;
    EXPECT_DOUBLE_EQ(TOLMNumDBEdit::readNumber("$ 1.234.567,25"), 1234567.25);
    EXPECT_DOUBLE_EQ(TOLMNumDBEdit::readNumber("-2,5E3"), -2500);
    EXPECT_DOUBLE_EQ(TOLMNumDBEdit::readNumber(""), 0);
}

struct TypingCase
{
    const char* name;
    Fmt format;
    int decimals;
    const char* keys;
    const char* text;
};

// Keys are typed over the selected "0", so "7" leaves "7" and not "07". In "1,5,7" the second
// comma adds nothing: the caret goes back behind the first one and the 7 overwrites the 5.
// "12345,6" ends as "12.345,60" because a fixed number of decimals is padded during typing.
const TypingCase kTyping[] = {
    {"ThirdDecimalRefused", Fmt::Standard, 2, "12,345", "12,34"},
    {"LeadingZeroReplaced", Fmt::Standard, 255, "7", "7"},
    {"MinusTwiceRestoresPositive", Fmt::Standard, 255, "12--", "12"},
    {"MinusToggles", Fmt::Standard, 255, "12-", "-12"},
    {"LettersOtherThanEIgnored", Fmt::Standard, 255, "1a2b", "12"},
    {"ExponentSign", Fmt::Standard, 255, "5e-3", "5E-3"},
    {"SecondDecimalSeparatorMovesCaretAndDigitOverwrites", Fmt::Standard, 255, "1,5,7", "1,7"},
    {"ThousandsAppearAsTyped", Fmt::Thousands, 255, "1234567", "1.234.567"},
    {"ThousandsWithDecimals", Fmt::Thousands, 2, "12345,6", "12.345,60"},
};

class TOLMNumDBEditTyping : public ::testing::TestWithParam<TypingCase>
{
};

TEST_P(TOLMNumDBEditTyping, TypesAsTheRulesSay)
{
    Es es;
    const TypingCase& c = GetParam();
    QDialog window;
    // The dialog owns the edit and deletes it at the end of the test.
    auto* edit = new TOLMNumDBEdit(&window);
    edit->setNumberFormat(c.format);
    edit->setDecimals(c.decimals);
    // The window is shown before focus is asked for, as a hidden widget cannot take it.
    window.show();
    edit->setFocus();
    edit->selectAll(); // as entering the box leaves it
    QTest::keyClicks(edit, QString::fromUtf8(c.keys));
    EXPECT_EQ(edit->text(), QString::fromUtf8(c.text));
}

INSTANTIATE_TEST_SUITE_P(Typing, TOLMNumDBEditTyping, ::testing::ValuesIn(kTyping),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TOLMNumDBEdit, CaretStaysWithTheDigitJustTypedWhenSeparatorsMove)
{
    Es es;
    QDialog window;
    auto* edit = new TOLMNumDBEdit(&window);
    edit->setNumberFormat(Fmt::Thousands);
    edit->setDecimals(0);
    window.show();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "1234");
    EXPECT_EQ(edit->text(), QString("1.234"));
    edit->setCursorPosition(1); // after the "1"
    // The text regroups at each key: "19.234", "199.234", then "1.999.234". The last 9 also brings
    // a new dot in to the left of the caret, which therefore moves from 3 to 5, two places for one
    // digit.
    QTest::keyClicks(edit, "999");
    EXPECT_EQ(edit->text(), QString("1.999.234"));
    EXPECT_EQ(edit->cursorPosition(), 5) << "just after the last 9 typed";
}

TEST(TOLMNumDBEdit, EnterPressesTheDefaultButtonOrOnlyBeeps)
{
    Es es;
    QDialog window;
    auto* edit = new TOLMNumDBEdit(&window);
    window.show();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return); // no default button: only a beep
    EXPECT_EQ(edit->text(), QString("0"));

    // The button is added only now, so the same edit meets Enter first without a default button
    // and then with one.
    auto* ok = new QPushButton("Aceptar", &window);
    ok->setDefault(true);
    QSignalSpy clicked(ok, &QPushButton::clicked);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(edit->selectedText(), edit->text()) << "AutoSelect selects the text again";
}

TEST(TOLMNumDBEdit, BoundFieldReceivesTheNumber)
{
    Es es;
    test::TempStore store(R"(
table CONCEPTOS
  CDGOCPT Character 4
  PORCCPT Numeric 8 3
index CPT unique: CDGOCPT
)");
    store.insertRows("CONCEPTOS", {"CDGOCPT", "PORCCPT"}, {{"IVA", 16.0}});
    // Locals are destroyed in reverse order: the dialog with its edit goes first, then the source,
    // the table and the store.
    auto table = store.openTable("CONCEPTOS", "CPT");
    data::DataSource source(table.get());
    QDialog window;
    auto* edit = new TOLMNumDBEdit(&window);
    edit->setDecimals(3);
    edit->setNumberFormat(Fmt::Thousands);
    edit->setDataSource(&source);
    edit->setDataField("PORCCPT");
    // Binding alone shows the stored 16 in the format set before it, padded to three decimals.
    EXPECT_EQ(edit->text(), QString("16,000"));
    table->edit();
    edit->setValue(1234.5);
    EXPECT_EQ(edit->text(), QString("1.234,500"));
    table->post();
    // Read after post, the field holds the plain number; the grouping dot and the padding zeros
    // belong to the displayed text only.
    EXPECT_DOUBLE_EQ(table->fieldByName("PORCCPT")->asFloat(), 1234.5);
}

} // namespace

}  // namespace tolm_num_db_edit_test
