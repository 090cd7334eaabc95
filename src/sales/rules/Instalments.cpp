/*
 * Keeps the grid of a document's instalments and supplies what surrounds it: the texts of dates
 * and amounts, the checks of the add dialog, the key filter and the query for documents to cross.
 * CheckAddForm validates a form, InstalmentSeries turns it into rows of text, and
 * JoinedDocumentRow builds a row of the same shape from a queried document. Amounts stay in the
 * grid as text, written by GridValue and read back by ParseGridValue, so both need the same
 * decimal separator.
 */
#include "sales/rules/Instalments.h"

#include "frame/core/GlobalConstants.h"
#include "platform/data/Query.h"
#include "platform/os/SystemLocale.h"
#include "sales/rules/SalesMasters.h"

#include <cmath>

namespace zav::Instalments {

// The order here is the column order that InstalmentSeries and JoinedDocumentRow fill, so a column
// moved here has to move there too.
const QStringList& Titles()
{
    static const QStringList titles{QStringLiteral("Fuente"),  QStringLiteral("Prefijo"),
                                    QString::fromUtf8("Número"), QStringLiteral("Vcto"),
                                    QStringLiteral("Ref."),    QStringLiteral("Valor")};
    return titles;
}

namespace {

// Gives a row all its kColumns cells, which lets the other methods read a cell by index without
// checking the row's length.
QStringList emptyRow()
{
    return QStringList(kColumns, QString());
}

// GridDate and ParseGridDate both take the pattern from here, so a date written to the grid is
// read back by the same pattern.
QString datePattern()
{
    const QString pattern = os::SystemLocale::shortDatePattern();
    return pattern.isEmpty() ? QStringLiteral("dd/MM/yyyy") : pattern;
}

} // namespace

// ---------------------------------------------------------------------------
// Grid

void Grid::Reset()
{
    // A reset grid is one blank row without titles; the title row appears with the first
    // AddInstalmentRow.
    m_rows = {emptyRow()};
    m_fixed = 0;
    m_current = 0;
    m_total = 0;
}

void Grid::AddInstalmentRow()
{
    if (m_rows.size() <= 1) {
        m_rows = {Titles(), emptyRow()};
        m_fixed = 1;
        m_current = 1;
        return;
    }
    // A blank row left by the first add or by DeleteInstalmentRow is used again, so adding twice
    // without filling the row does not pile up empty ones. An empty first cell is what counts as
    // blank.
    if (m_rows.size() == 2 && m_rows.at(1).at(0).isEmpty()) {
        m_current = 1;
        return;
    }
    m_rows.append(emptyRow());
    m_current = int(m_rows.size()) - 1;
}

void Grid::SetInstalmentRow(const QStringList& values, int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    QStringList cells = emptyRow();
    // Missing values leave blank cells and surplus ones are dropped, so the row keeps its fixed
    // width.
    for (int c = 0; c < kColumns && c < values.size(); ++c)
        cells[c] = values.at(c);
    m_rows[row] = cells;
}

void Grid::DeleteInstalmentRow()
{
    if (m_rows.size() > 2) {
        // The fixed title row never goes.
        const int row = std::max(m_fixed, m_current);
        m_rows.removeAt(row);
        // Deleting row 3 of rows 0 to 3 leaves 2 as the last, and the current row falls back to
        // it.
        m_current = std::min(row, int(m_rows.size()) - 1);
        return;
    }
    // The only data row is blanked and not removed, which keeps the two-row shape AddInstalmentRow
    // looks for.
    if (m_rows.size() == 2)
        m_rows[1] = emptyRow();
}

double Grid::SumInstalments(QChar decimalSeparator)
{
    double sum = 0;
    // Row 0 is left out even when no title row is fixed. A text that does not parse adds 0.
    for (int r = std::max(1, m_fixed); r < m_rows.size(); ++r) {
        const QString text = m_rows.at(r).at(Value).trimmed();
        if (!text.isEmpty())
            sum += ParseGridValue(text, decimalSeparator);
    }
    m_total = sum;
    return sum;
}

void Grid::setCurrentRow(int row)
{
    if (row >= 0 && row < m_rows.size())
        m_current = row;
}

QString Grid::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= kColumns)
        return {};
    return m_rows.at(row).at(column);
}

void Grid::setCell(int row, int column, const QString& text)
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= kColumns)
        return;
    m_rows[row][column] = text;
}

bool Grid::hasDataRows() const
{
    // Beyond two rows the content is not looked at; dataRows does filter, leaving out rows with
    // neither source nor number.
    return m_rows.size() > 2 || (m_rows.size() == 2 && !m_rows.at(1).at(0).isEmpty());
}

QList<QStringList> Grid::dataRows() const
{
    QList<QStringList> rows;
    for (int r = m_fixed; r < m_rows.size(); ++r)
        if (!m_rows.at(r).at(Source).trimmed().isEmpty() || !m_rows.at(r).at(Number).trimmed().isEmpty())
            rows << m_rows.at(r);
    return rows;
}

// ---------------------------------------------------------------------------
// Texts

QString GridDate(const QDate& date)
{
    return date.isValid() ? date.toString(datePattern()) : QString();
}

QDate ParseGridDate(const QString& text)
{
    return QDate::fromString(text.trimmed(), datePattern());
}

QString GridValue(double value, QChar decimalSeparator)
{
    // Plain decimal text, as many decimals as the value has (up to the
    // double's precision), never grouped.
    QString text = QString::number(value, 'f', 10);
    if (text.contains(QLatin1Char('.'))) {
        // The loop stops at the point at the latest, so the zeros of a whole number survive: 1200
        // goes from "1200.0000000000" to "1200." and then "1200", while 1500.5 ends as "1500.5".
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (decimalSeparator != QLatin1Char('.') && !decimalSeparator.isNull())
        text.replace(QLatin1Char('.'), decimalSeparator);
    return text;
}

double ParseGridValue(const QString& text, QChar decimalSeparator, bool* ok)
{
    QString t = text.trimmed();
    // With a comma as separator "1500,5" reads as 1500.5, but a grouped "1.500,5" turns into
    // "1.500.5", fails to parse and gives 0 with ok false.
    if (!decimalSeparator.isNull() && decimalSeparator != QLatin1Char('.'))
        t.replace(decimalSeparator, QLatin1Char('.'));
    bool parsed = false;
    const double value = t.toDouble(&parsed);
    if (ok)
        *ok = parsed;
    return parsed ? value : 0.0;
}

// ---------------------------------------------------------------------------
// The add dialog

AddCheck CheckAddForm(const AddForm& input)
{
    // The checks work on a copy and stop at the first failure, returning its message with any
    // corrected field. The caller's form is untouched, so corrections and the new applied amount
    // reach it only through the returned form.
    AddCheck check{QString(), input};
    AddForm& f = check.form;
    if (f.value <= 0) {
        f.value = 0;
        check.message = QStringLiteral("El valor de la cuota debe ser mayor que cero");
        return check;
    }
    if (!f.lapseChosen) {
        check.message = QStringLiteral("Debe definir lapso entre cuotas");
        return check;
    }
    if (f.total < f.count) {
        f.count = f.total;
        check.message = QString::fromUtf8("el número de cuotas no puede ser mayor al Total de Cuotas de la factura");
        return check;
    }
    if (f.count <= 0) {
        f.count = 1;
        check.message = QString::fromUtf8("el número de cuotas deben ser mayor o igual a uno");
        return check;
    }
    if (f.total < f.first) {
        f.first = f.total;
        check.message = QString::fromUtf8("Número Cuota Inicial no puede ser mayor al total de cuotas");
        return check;
    }
    if (f.firstDue < f.documentDate) {
        check.message = QStringLiteral("Fecha vencimiento cuota, no puede ser menor a la fecha de la factura");
        return check;
    }
    const double sum = f.value * f.count;
    if (sum > f.documentTotal) {
        check.message = QStringLiteral("Valor de las cuotas mayor al valor de la factura");
        return check;
    }
    // Reaching the total exactly is allowed: with a document of 1000 and 400 applied, 3
    // instalments of 200 pass and applied becomes 1000, while 4 make 1200 and are refused.
    if (sum + f.applied > f.documentTotal) {
        check.message = QString::fromUtf8("Valor de las cuotas más valor aplicado mayor al valor de la factura");
        return check;
    }
    f.applied += sum;
    return check;
}

AddCheck CheckInstalmentValue(const AddForm& input)
{
    AddCheck check{QString(), input};
    // Both sides are rounded to one decimal, so 100.04 against a total of 100 passes and 100.06 is
    // refused.
    auto oneDecimal = [](double v) { return std::round(v * 10.0) / 10.0; };
    if (oneDecimal(input.value) > oneDecimal(input.documentTotal)) {
        check.form.value = input.documentTotal;
        check.message = QStringLiteral("Valor cuota mayor al valor de la factura");
    }
    return check;
}

AddCheck CheckFirstInstalment(const AddForm& input)
{
    AddCheck check{QString(), input};
    if (input.first > input.total) {
        check.form.first = input.count;
        check.message = QString::fromUtf8("Número Cuota Inicial no puede ser mayor al total de cuotas");
    }
    return check;
}

QList<QStringList> InstalmentSeries(const AddForm& form, const QString& source, const QString& prefix,
                                    const QString& number, QChar decimalSeparator)
{
    QList<QStringList> rows;
    for (int i = 0; i < form.count; ++i) {
        // The number is padded to two places: first 2, count 3 and total 12 give " 2/12", " 3/12"
        // and " 4/12".
        const QString reference = QStringLiteral("%1").arg(form.first + i, 2, 10, QLatin1Char(' ')) +
                                  QLatin1Char('/') + QString::number(form.total);
        rows << QStringList{source,
                            prefix,
                            number,
                            GridDate(SalesMasters::InstalmentDueDate(form.firstDue, form.lapseDays, i)),
                            reference,
                            GridValue(form.value, decimalSeparator)};
    }
    return rows;
}

// ---------------------------------------------------------------------------
// Typing

bool KeyAccepted(const Grid& grid, int row, int column, QChar key, QChar decimalSeparator)
{
    if (row < grid.fixedRows() || row == 0 || column < Value)
        return false;
    // Nothing can be typed in any row while the last row has no source in its first cell.
    if (grid.cell(grid.rowCount() - 1, 0).isEmpty())
        return false;
    // Tested before the character sets so that the separator is accepted even if SpecialChars
    // contains it.
    if (key == decimalSeparator)
        return true;
    return !SpecialChars.contains(key) && !LetterChars.contains(key);
}

QString ValueCellError(const Grid& grid)
{
    // Only the last row is examined, the one AddInstalmentRow appends.
    const QString text = grid.cell(grid.rowCount() - 1, Value).trimmed();
    if (text.isEmpty() || text == QLatin1String("0"))
        return kValueNotAboveZeroMessage;
    return {};
}

// ---------------------------------------------------------------------------
// Crossing

QString BalanceColumn(const QString& sessionMonth)
{
    // The column is that of the following month: "03" gives SAN04, and 12 or above gives SALDO.
    // Text that is not a number converts to 0 and gives SAN01.
    const int month = sessionMonth.toInt();
    if (month >= 12)
        return QStringLiteral("SALDO");
    return QStringLiteral("SAN%1").arg(month + 1, 2, 10, QLatin1Char('0'));
}

// Sets the text and the bound values but does not open the query, which is left to the caller. A
// column name cannot be a bound parameter, so it is joined into the text.
void PrepareJoinQuery(data::Query& query, const QString& customer, const QString& account,
                      const QString& sessionMonth)
{
    // The balance column is one of a fixed set of names, never typed text.
    query.setSql(QStringLiteral("SELECT TIDOMFC AS Tipo, PREFMFC AS Pref, NUDOMFC AS Numero, "
                                "TIDOMFC || PREFMFC || NUDOMFC AS Docto, VCTOMFC AS Vence, REFEMFC AS Ref, ") +
                 BalanceColumn(sessionMonth) +
                 QStringLiteral(" AS Valor FROM TBLCLIFC WHERE CDGOCLI = :IdCliente AND CODKMFC = :Cta"));
    query.clearParams();
    query.bind(QStringLiteral("IdCliente"), customer.trimmed());
    query.bind(QStringLiteral("Cta"), account.trimmed());
}

QStringList JoinedDocumentRow(const QString& type, const QString& prefix, const QString& number, const QDate& due,
                              const QString& reference, double balance, QChar decimalSeparator)
{
    return {type.trimmed(),       prefix.trimmed(), number.trimmed(), GridDate(due),
            reference.trimmed(), GridValue(balance, decimalSeparator)};
}

} // namespace zav::Instalments
