#pragma once
// The instalment plan of a sales document, free of widgets: the rows of the
// "Cartera" grid (source or document type, prefix, number, due date,
// reference, value), how rows are added, set, deleted and summed, the
// series the add dialog produces and the checks it passes in order, what a
// value cell accepts, and the customer's open documents offered to cross.
//
// A due date is shown in the session's short date format and a value as
// plain decimal text with the session's decimal separator; both are read
// back with the same formats (GridDate, GridValue). Values are never
// rounded: every instalment added in one go carries the value typed, and
// what does not divide evenly stays unapplied.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace zav::data {
class Query;
} // namespace zav::data

namespace zav::Instalments {

// The six columns and their titles.
enum Column
{
    Source = 0,
    Prefix,
    Number,
    DueDate,
    Reference,
    Value,
};
inline constexpr int kColumns = 6;
const QStringList& Titles();

inline const QString kDocumentClosedMessage = QStringLiteral("Documento No puede ser modificado");
inline const QString kNoInstalmentCountMessage = QStringLiteral("No he definido el total de cuotas del documento");
inline const QString kValueNotAboveZeroMessage = QStringLiteral("Campo debe tener un valor > 0");
// The longest number of instalments of a document.
inline constexpr int kMaxInstalmentCount = 9999;

// The grid's rows as the base form keeps them: without fixed rows a grid
// has one row (the state of a new document); once a row was added, row 0 is
// the title row and the data rows follow.
class Grid
{
public:
    Grid() { Reset(); }

    // One row without a fixed row, its cells empty.
    void Reset();
    // Two rows with the title row when the grid has at most one; the empty
    // first data row reused when the grid has two; else a row appended. The
    // row made current.
    void AddInstalmentRow();
    // Writes the six values (fewer: the rest emptied) into row.
    void SetInstalmentRow(const QStringList& values, int row);
    // With more than two rows the current row goes and the rows below move
    // up; with two the data row is cleared.
    void DeleteInstalmentRow();
    // The sum of the value cells of the data rows that hold a value, read
    // with the decimal separator; kept as total().
    double SumInstalments(QChar decimalSeparator);

    int rowCount() const { return int(m_rows.size()); }
    int fixedRows() const { return m_fixed; }
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    const QStringList& row(int index) const { return m_rows.at(index); }
    double total() const { return m_total; }

    // Whether a data row holds anything: more than two rows, or two with
    // the first data cell filled. Once it does, the number of instalments of
    // the document may not change.
    bool hasDataRows() const;
    // The data rows (after the fixed row) that name a document.
    QList<QStringList> dataRows() const;

private:
    QList<QStringList> m_rows;
    int m_fixed = 0;
    int m_current = 0;
    double m_total = 0;
};

// A date and a value as the grid shows them, and read back.
QString GridDate(const QDate& date);
QDate ParseGridDate(const QString& text);
QString GridValue(double value, QChar decimalSeparator);
// 0 when the text is empty or not a number.
double ParseGridValue(const QString& text, QChar decimalSeparator, bool* ok = nullptr);

// --- The add dialog ------------------------------------------------------------------

// What the add dialog ("Adición de cuotas") holds when OK is pressed.
struct AddForm
{
    int count = 1;         // sCuotas "No. de Cuotas"
    int first = 1;         // SCuotaIni "Iniciar en la cuota"
    int total = 1;         // edCuotas "Total Cuotas"
    QDate firstDue;        // dateVcto "Vencimiento Primera cuota"
    double value = 0;      // VlrCuota "Valor Cuota"
    int lapseDays = 0;     // DIASPZO of the interval chosen in dblLapso
    bool lapseChosen = false;
    // Given by the caller.
    QDate documentDate;
    double applied = 0;       // the amount already in the grid
    double documentTotal = 0; // SUBTFAC - VTDSFAC + VTIVFAC
};

// The first check the form fails, in the dialog's order, with the value the
// dialog corrects; message empty when it passes (then applied has grown by
// the instalments' sum).
struct AddCheck
{
    QString message;
    AddForm form;
    bool passed() const { return message.isEmpty(); }
};
AddCheck CheckAddForm(const AddForm& form);

// A new instalment value typed: above the document total (both rounded to
// one decimal) it is put back to the document total with the message.
AddCheck CheckInstalmentValue(const AddForm& form);
// A new starting instalment typed: above the total count it becomes the
// number of instalments, with the message.
AddCheck CheckFirstInstalment(const AddForm& form);

// The rows the accepted form adds to the document's plan: for i = 0..n-1
// the document's source, prefix and number, the first due date plus i
// lapses, the reference (first + i, two characters padded with blanks on
// the left) + "/" + total, and the value.
QList<QStringList> InstalmentSeries(const AddForm& form, const QString& source, const QString& prefix,
                                    const QString& number, QChar decimalSeparator);

// --- Typing in the grid ---------------------------------------------------------------

// Whether the grid takes a key typed in the cell (row, column): nothing in
// the title row or before the value column; in the value column no letter,
// blank or punctuation but the decimal separator, and nothing while the
// first cell of the last row is empty.
bool KeyAccepted(const Grid& grid, int row, int column, QChar key, QChar decimalSeparator);
// The check when a key is released in the value column: the last row's value
// must be non-empty and not "0" (kValueNotAboveZeroMessage), else the cell
// gets back the value it had before the edit. Empty message: accepted.
QString ValueCellError(const Grid& grid);

// --- Crossing an open document ------------------------------------------------------

// The balance column of the open documents after the session month:
// "SALDO" from December on, else "SAN" and the next month.
QString BalanceColumn(const QString& sessionMonth);
// Prepares query (closed) to list the customer's open documents on the
// account: type, prefix, number, their joined key "Docto", due date
// "Vence", reference "Ref" and the balance after the session month
// "Valor"; customer and account go in as bound values.
void PrepareJoinQuery(data::Query& query, const QString& customer, const QString& account,
                      const QString& sessionMonth);
// The row a picked document adds: type, prefix, number, due date,
// reference and its balance.
QStringList JoinedDocumentRow(const QString& type, const QString& prefix, const QString& number, const QDate& due,
                              const QString& reference, double balance, QChar decimalSeparator);

} // namespace zav::Instalments
