#pragma once
// Drawing a numbered cheque of a bank's cheque book for a payment voucher,
// free of widgets: the checks of the request, and the issue itself as one
// unit of work. The unit locks the bank row first, so two users drawing on
// one bank take turns: under the lock the book's end and the drawn cheques
// are checked again, the next number (last issued + 1) is taken, the cheque
// row of the instruments table (TBLKONCG, type "C") is written, the book's
// counter advanced and the voucher's credit line saved by the caller. A
// failure anywhere leaves no cheque and the counter as it was: a cheque never
// stands without its accounting, nor a number skipped.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace zav::data {
class Connection;
}

namespace zav::ChequeIssue {

// The states a drawn cheque is written in.
inline const QString kCashed = QStringLiteral("K");
inline const QString kPostDated = QStringLiteral("P");
inline const QString kAnnulled = QStringLiteral("A");
inline const QString kDrawnType = QStringLiteral("C");

struct Request
{
    QString bank; // CDGOBAN; empty when none was chosen
    QDate date;   // the cheque's date; invalid when the date typed is none
    QString beneficiary;
    bool postDated = false;
    double value = 0;
    // The calling voucher: source, prefix, number, date and supplier (empty
    // for third parties).
    QString source;
    QString prefix;
    QString number;
    QDate voucherDate;
    QString supplier;
    QString user;
};

// The cheque as it was written, for the voucher's credit line.
struct Issued
{
    QString number;      // NUMCHECK, decimal with no leading zeros
    QString account;     // CTA_POSF when post-dated, else CTA_KON
    QString description; // number, one blank, the beneficiary
    QString state;       // "K", "P" or "A"
    double value = 0;
};

// One finding of the checks: its message and whether the checks stop there.
struct Finding
{
    QString message;
    bool stops = false;
};

// The checks of a request in their order: no bank (stops), a date that is
// none, no beneficiary (stops), a spent cheque book, a number already drawn.
// The request is valid when nothing is found.
QList<Finding> ValidateCheque(data::Connection& company, const Request& request);

// The next number of a bank's book as the dialog shows it ("" for no bank).
QString NextChequeNumber(data::Connection& company, const QString& bank);

// A drawn cheque of the bank with that number exists.
bool ChequeAlreadyDrawn(data::Connection& company, const QString& bank, const QString& number);

// What refused or failed the issue: where it happened and the message.
class IssueError : public std::runtime_error
{
public:
    enum class Step
    {
        Refused, // a check under the bank's lock: the message is the whole text
        Cheque,  // writing the cheque or the counter
        Line,    // saving the voucher's credit line
    };
    IssueError(Step step, const QString& message)
        : std::runtime_error(message.toStdString()), m_step(step), m_message(message)
    {
    }
    Step step() const { return m_step; }
    QString message() const { return m_message; }

private:
    Step m_step;
    QString m_message;
};

// Issues the cheque in one unit of work (joining the caller's when one is
// open); saveLine writes the voucher's credit line inside it and throws to
// refuse it, leaving its datasets as they were. Throws IssueError.
Issued IssueCheque(data::Connection& company, const Request& request,
                   const std::function<void(const Issued&)>& saveLine);

} // namespace zav::ChequeIssue
