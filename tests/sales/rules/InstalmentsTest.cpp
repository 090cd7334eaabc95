// The instalment plan headless: the grid's rows as they are added, set,
// deleted and summed, the add dialog's checks in their order, the series it
// adds, what the value cell takes, and the open documents offered to cross.
#include "sales/rules/Instalments.h"

#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "sales/rules/SalesRulesFixture.h"
#include "support/LocaleFixture.h"

#include <gtest/gtest.h>

namespace instalments_test {

using namespace zav;
using namespace zav::Instalments;

// Row 0 is the title row once there is one, so the first data row is 1, and the row numbers given
// to the setters and to the current row count the titles in.
TEST(InstalmentGrid, RowsAreAddedReusedDeletedAndSummed)
{
    Grid grid;
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.fixedRows(), 0);
    // A fresh grid already reports one row though it holds neither titles nor data, so a row count
    // alone can't tell whether there is a plan.
    EXPECT_FALSE(grid.hasDataRows());

    // The first row brings the title row.
    grid.AddInstalmentRow();
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.row(0), Titles());
    EXPECT_EQ(grid.currentRow(), 1);
    // An empty data row is used again.
    grid.AddInstalmentRow();
    EXPECT_EQ(grid.rowCount(), 2);
    // The value is text with a decimal comma, which is why the sum below has to be told the
    // separator.
    grid.SetInstalmentRow({"FV", "03", "100001", "10/03/2024", " 1/2", "100,5"}, 1);
    EXPECT_TRUE(grid.hasDataRows());
    grid.AddInstalmentRow();
    grid.SetInstalmentRow({"FV", "03", "100001", "09/04/2024", " 2/2", "49,5"}, 2);
    grid.AddInstalmentRow();
    // Five cells for six columns: the third row has no value, and the sum must take it as nothing,
    // 100.5 + 49.5 + 0 = 150.
    grid.SetInstalmentRow({"FV", "03", "100001", "09/05/2024", " 3/3"}, 3);
    EXPECT_EQ(grid.SumInstalments(QLatin1Char(',')), 150.0);
    // The total stays readable after the sum without adding the rows up again.
    EXPECT_EQ(grid.total(), 150.0);

    // Deleting moves the rows below up.
    grid.setCurrentRow(2);
    grid.DeleteInstalmentRow();
    // Four rows become three: the 49,5 of row 2 is gone, " 3/3" stands in its place and 100.5 is
    // left to sum.
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.cell(2, Reference), QStringLiteral(" 3/3"));
    EXPECT_EQ(grid.SumInstalments(QLatin1Char(',')), 100.5);
    // Two deletes follow with the current row set once, so the first must leave it on the row that
    // moved up.
    grid.setCurrentRow(1);
    grid.DeleteInstalmentRow();
    // With one data row left, deleting clears it.
    grid.DeleteInstalmentRow();
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_FALSE(grid.hasDataRows());
    EXPECT_EQ(grid.SumInstalments(QLatin1Char(',')), 0.0);
    grid.Reset();
    EXPECT_EQ(grid.rowCount(), 1);
}

TEST(InstalmentAddDialog, ChecksInTheirOrderWithTheValueTheyPutBack)
{
    // Three instalments of 100 from the first of three add up to exactly the document's 300, the
    // highest amount that passes. Each case below starts from a copy of this form, so what it
    // changes is what is refused.
    AddForm valid;
    valid.count = 3;
    valid.first = 1;
    valid.total = 3;
    valid.firstDue = QDate(2024, 3, 15);
    valid.value = 100;
    valid.lapseDays = 30;
    valid.lapseChosen = true;
    valid.documentDate = QDate(2024, 3, 10);
    valid.documentTotal = 300;
    const struct
    {
        const char* name;
        std::function<void(AddForm&)> change;
        // An empty message stands for an accepted form.
        const char* message;
        // Looks at the form the check hands back, where a refused figure may have been replaced by
        // one that passes: a count of 4 becomes 3, a first instalment of 4 becomes 3. In the
        // accepted case the applied value has grown by 3 × 100. Null where the case has nothing to
        // look at.
        std::function<bool(const AddForm&)> corrected;
    } cases[] = {
        {"valor cero", [](AddForm& f) { f.value = -5; }, "El valor de la cuota debe ser mayor que cero",
         [](const AddForm& f) { return f.value == 0; }},
        // The value comes before the interval.
        {"valor y lapso", [](AddForm& f) { f.value = 0, f.lapseChosen = false; },
         "El valor de la cuota debe ser mayor que cero", nullptr},
        {"sin lapso", [](AddForm& f) { f.lapseChosen = false; }, "Debe definir lapso entre cuotas", nullptr},
        {"mas cuotas que el total", [](AddForm& f) { f.count = 4; },
         "el número de cuotas no puede ser mayor al Total de Cuotas de la factura",
         [](const AddForm& f) { return f.count == 3; }},
        {"cero cuotas", [](AddForm& f) { f.count = 0; }, "el número de cuotas deben ser mayor o igual a uno",
         [](const AddForm& f) { return f.count == 1; }},
        {"inicio despues del total", [](AddForm& f) { f.first = 4; },
         "Número Cuota Inicial no puede ser mayor al total de cuotas", [](const AddForm& f) { return f.first == 3; }},
        {"vence antes de la factura", [](AddForm& f) { f.firstDue = QDate(2024, 3, 9); },
         "Fecha vencimiento cuota, no puede ser menor a la fecha de la factura", nullptr},
        // 3 instalments from the 2nd of 4 at 100 on a document of 250.
        {"cuotas mayores que la factura",
         [](AddForm& f) { f.total = 4, f.first = 2, f.documentTotal = 250; },
         "Valor de las cuotas mayor al valor de la factura", nullptr},
        {"mas lo aplicado", [](AddForm& f) { f.applied = 0.01; },
         "Valor de las cuotas más valor aplicado mayor al valor de la factura", nullptr},
        {"aceptada", [](AddForm& f) { f.applied = 0; }, "", [](const AddForm& f) { return f.applied == 300; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AddForm form = valid;
        c.change(form);
        const AddCheck check = CheckAddForm(form);
        // The messages carry accents, so the expected text is read as UTF-8.
        EXPECT_EQ(check.message, QString::fromUtf8(c.message));
        if (c.corrected) {
            EXPECT_TRUE(c.corrected(check.form));
        }
    }
    // Typed values checked as they change.
    AddForm typed = valid;
    // The comparison with the document's 300 has a tolerance: 4 cents over pass, 6 cents over are
    // refused and the value falls back to the whole 300.
    typed.value = 300.04;
    EXPECT_TRUE(CheckInstalmentValue(typed).passed());
    typed.value = 300.06;
    const AddCheck tooMuch = CheckInstalmentValue(typed);
    EXPECT_EQ(tooMuch.message, QStringLiteral("Valor cuota mayor al valor de la factura"));
    EXPECT_EQ(tooMuch.form.value, 300);
    // The value is still 300.06 here, yet the answer is about the first instalment alone: each of
    // these checks looks at its own field.
    typed.first = 4;
    const AddCheck late = CheckFirstInstalment(typed);
    EXPECT_EQ(late.message, QString::fromUtf8("Número Cuota Inicial no puede ser mayor al total de cuotas"));
    EXPECT_EQ(late.form.first, 3);
}

TEST(InstalmentAddDialog, TheSeriesCarriesOneValueEveryLapseWithItsReference)
{
    // The expected dates and the decimal comma below are written in this locale, set here so that
    // the machine's own settings don't decide the result.
    test::LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
    AddForm form;
    form.count = 3;
    form.first = 1;
    form.total = 3;
    form.firstDue = QDate(2024, 3, 15);
    form.value = 33.33;
    form.lapseDays = 30;
    // The due dates step by days, not by months: 15 March + 30 days is 14 April, as March has 31,
    // and 30 more is 14 May.
    const QList<QStringList> rows = InstalmentSeries(form, "FV", "03", "100004", QLatin1Char(','));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], (QStringList{"FV", "03", "100004", "15/03/2024", " 1/3", "33,33"}));
    // Cells 3 and 4, the due date and the reference, are the ones compared.
    EXPECT_EQ(rows[1].mid(3, 2), (QStringList{"14/04/2024", " 2/3"}));
    EXPECT_EQ(rows[2].mid(3, 2), (QStringList{"14/05/2024", " 3/3"}));
    // Nothing is rounded: three instalments of 33.33 leave 0.01 of 100.
    Grid grid;
    for (const QStringList& r : rows) {
        grid.AddInstalmentRow();
        // Adding a row makes it the current one, so each row of the series lands in the row just
        // added.
        grid.SetInstalmentRow(r, grid.currentRow());
    }
    // 3 × 33.33 is 99.99. Binary fractions don't hit 0.01 exactly, hence the tolerance.
    EXPECT_NEAR(100 - grid.SumInstalments(QLatin1Char(',')), 0.01, 1e-9);
    // The date read back from the third row's text is the one the series computed.
    EXPECT_EQ(ParseGridDate(grid.cell(3, DueDate)), QDate(2024, 5, 14));
    // Starting at the 11th of 12: two characters each side.
    form.first = 11;
    form.count = 2;
    form.total = 12;
    // Index 1 is the second of the two rows, 11 + 1 = 12 of 12. Single digits get a leading blank
    // instead, as in " 1/3".
    EXPECT_EQ(InstalmentSeries(form, "FV", "03", "100004", QLatin1Char(','))[1][Reference], QStringLiteral("12/12"));
}

TEST(InstalmentGrid, TheValueCellTakesDigitsAndTheDecimalSeparatorOnly)
{
    Grid grid;
    grid.AddInstalmentRow();
    // Nothing while the last row names no document.
    EXPECT_FALSE(KeyAccepted(grid, 1, Value, QLatin1Char('5'), QLatin1Char(',')));
    grid.SetInstalmentRow({"FV", "03", "100001", "10/03/2024", " 1/1", "10"}, 1);
    // With a comma as separator the point is refused, and so is the minus sign, so no negative
    // value can be typed. A digit is refused in the title row and in the reference column.
    const struct
    {
        int row, column;
        char key;
        bool accepted;
    } cases[] = {
        {1, Value, '5', true},  {1, Value, ',', true}, {1, Value, '.', false}, {1, Value, '-', false},
        {1, Value, 'a', false}, {1, Value, ' ', false}, {0, Value, '5', false}, {1, Reference, '5', false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyAccepted(grid, c.row, c.column, QLatin1Char(c.key), QLatin1Char(',')), c.accepted)
            << c.row << " " << c.column << " " << c.key;
    EXPECT_EQ(ValueCellError(grid), QString());
    grid.setCell(1, Value, QStringLiteral("0"));
    EXPECT_EQ(ValueCellError(grid), kValueNotAboveZeroMessage);
    // An empty cell is refused with the same message as a zero.
    grid.setCell(1, Value, QString());
    EXPECT_EQ(ValueCellError(grid), kValueNotAboveZeroMessage);
}

class JoinQueryTest : public test::SalesRulesFixture
{
};

TEST_F(JoinQueryTest, TheCustomersOpenDocumentsOnTheAccountWithTheirBalanceAfterTheMonth)
{
    // The two balances differ on purpose, 750 in SAN04 and 500 in SALDO, so the value that comes
    // back tells which column the query read.
    add(QStringLiteral("TBLCLIFC"), {{"CDGOCLI", "C1"},
                                     {"CODKMFC", "1305"},
                                     {"TIDOMFC", "FV"},
                                     {"PREFMFC", "02"},
                                     {"NUDOMFC", "100009"},
                                     {"VCTOMFC", QDate(2024, 4, 1)},
                                     {"REFEMFC", "1/1"},
                                     {"SAN04", 750.0},
                                     {"SALDO", 500.0}});
    // Two near misses, C1 on another account and another customer on the same account. The query
    // must leave both out, which the end after one row proves.
    add(QStringLiteral("TBLCLIFC"), {{"CDGOCLI", "C1"}, {"CODKMFC", "1310"}, {"TIDOMFC", "FV"}, {"NUDOMFC", "1"}});
    add(QStringLiteral("TBLCLIFC"), {{"CDGOCLI", "C2"}, {"CODKMFC", "1305"}, {"TIDOMFC", "FV"}, {"NUDOMFC", "2"}});
    // Month 03 reads SAN04, the balance after March. Months 12 and 13 have no later month's column
    // to read and take SALDO.
    for (const auto& [month, balance] : {std::pair{"03", 750.0}, {"12", 500.0}, {"13", 500.0}}) {
        SCOPED_TRACE(month);
        data::Query q(&connection());
        // A customer code that is no plain code goes in bound, never as text.
        PrepareJoinQuery(q, QStringLiteral("C1"), QStringLiteral("1305"), QString::fromLatin1(month));
        q.open();
        ASSERT_FALSE(q.eof());
        // Type, prefix and number run together without separators: FV, 02 and 100009.
        EXPECT_EQ(q.fieldByName(QStringLiteral("Docto"))->asString(), QStringLiteral("FV02100009"));
        EXPECT_EQ(q.fieldByName(QStringLiteral("Valor"))->asFloat(), balance);
        // The query's fields turn into the six cells of a grid row. The expected date goes through
        // GridDate because this test sets no locale of its own.
        EXPECT_EQ(JoinedDocumentRow(q.fieldByName(QStringLiteral("Tipo"))->asString(),
                                    q.fieldByName(QStringLiteral("Pref"))->asString(),
                                    q.fieldByName(QStringLiteral("Numero"))->asString(),
                                    q.fieldByName(QStringLiteral("Vence"))->asDate(),
                                    q.fieldByName(QStringLiteral("Ref"))->asString(),
                                    q.fieldByName(QStringLiteral("Valor"))->asFloat(), QLatin1Char(',')),
                  (QStringList{"FV", "02", "100009", GridDate(QDate(2024, 4, 1)), "1/1",
                               QString::number(balance, 'f', 0)}));
        q.next();
        EXPECT_TRUE(q.eof());
    }
    data::Query none(&connection());
    // The quotes have to stay part of the code that is looked for. No customer has that code, so
    // nothing comes back, while the same text read as SQL would widen the condition.
    PrepareJoinQuery(none, QStringLiteral("C1' OR '1'='1"), QStringLiteral("1305"), QStringLiteral("03"));
    none.open();
    EXPECT_TRUE(none.eof());
}

} // namespace instalments_test
