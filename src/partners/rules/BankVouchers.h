#pragma once
// The rules of the bank vouchers that move payment instruments (TBLKONCG)
// between states and post the bank's side, free of widgets so the deposit,
// return and post-dated payment windows and the tests share them:
//  - the fixed-position texts that tie a voucher line to its instrument
//    (each 32 characters, blank-filled, positions counted from 1);
//  - the instrument a line's text names, found again when the line goes;
//  - the state change of an instrument, inside the caller's unit of work,
//    under the instrument's row lock and only from a state the voucher
//    offered: another user who moved it first makes the line refused, so an
//    instrument is never deposited (or returned, or paid) twice;
//  - the returned-cheque row (TBLCLIRC) of a returned instrument;
//  - the sales representative of the customer document a return opens.
#include "platform/data/DataFwd.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace zav::BankVouchers {

// Instrument types and states.
inline const QString kReceived = QStringLiteral("R");
inline const QString kDrawn = QStringLiteral("C");
inline const QString kPending = QStringLiteral("P");
inline const QString kDeposited = QStringLiteral("C");
inline const QString kReturned = QStringLiteral("D");
inline const QString kCashed = QStringLiteral("K");

// One instrument row as the vouchers read it (texts trimmed).
struct Instrument
{
    QString means;    // BANCOECK: payment means (received) or bank (drawn)
    QString number;   // NUMCHECK
    QString drawer;   // BENCHECK, untrimmed: drawee bank, place and account at 1, 12 and 23
    double value = 0; // VALCHECK
    QDate date;       // FECCHECK
    QString source;   // FNTEMVK, PREFMVK, CBTEMVK, FECHDCT: the receipt (or payment) that recorded it
    QString prefix;
    QString voucher;
    QDate voucherDate;
    QString party; // CLPRDCT: customer (received) or supplier (drawn)
    QString state; // ESTDDCT
    QString type;  // TIPOCHECK
};
Instrument ReadInstrument(const data::Dataset& instruments);

// The three blocks of ten characters of BENCHECK: 1-10, 12-21 and 23-32.
QString DrawerBlock(const QString& drawer, int block);

// The deposit voucher's instrument line: 1-2 payment means, 4-13 and 15-24
// the first two drawer blocks, 26-32 the number.
QString InstrumentReference(const Instrument& instrument);
// The deposit voucher's offset line: receipt source, prefix, number, date
// (yyyy.mm.dd) and the instrument number, one blank between them.
QString ReceiptReference(const Instrument& instrument);
// The bank deposit's instrument line: 1-2 payment means, 4-10 the number,
// 12-21 and 23-32 the first two drawer blocks.
QString DepositReference(const Instrument& instrument);
// Both lines of a drawn cheque's payment: 1-2 bank, 4-25 the first 22
// characters of BENCHECK, 26-32 the number.
QString DrawnChequeReference(const Instrument& instrument);
// The offset line of a return: this voucher's source, prefix, number and
// date and the instrument number, laid out as the receipt reference. As a
// document reference it names a document of this voucher's key.
QString ReturnReference(const QString& source, const QString& prefix, const QString& number, const QDate& date,
                        const QString& instrumentNumber);

// Opens instruments (a TBLKONCG table) on the instruments the voucher
// source/prefix/number recorded.
void OpenVoucherInstruments(data::Table& instruments, const QString& source, const QString& prefix,
                            const QString& number);

// Where a line's text holds the instrument's number.
enum class NumberAt
{
    End,        // 26-32 (deposit, return and post-dated payment)
    AfterMeans, // 4-10 (bank deposit)
};

// Positions instruments (a TBLKONCG table) on the instrument of the type a
// line's text names, in one of the states given, by means, number and (when
// value is above 0) value; false, without moving, when there is none.
bool LocateInstrument(data::Table& instruments, const QString& description, double value, NumberAt at,
                      const QString& type, const QStringList& states);

// The state change refused because the instrument is no longer where the
// voucher found it.
class StateRefused : public std::runtime_error
{
public:
    explicit StateRefused(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Inside the caller's unit of work: locks the instrument row of that record
// number (a bookmark of any TBLKONCG table, whatever its filter) and reads it
// again; when its state is one of |from| it takes |to| (and CDGOBAN := bank
// unless bank is empty) and is saved. Otherwise nothing is written and
// StateRefused says why. A row another user holds reaches the unit of
// work's runner as its lock error.
void ChangeInstrumentState(data::Connection& companyYear, qint64 instrument, const QStringList& from, const QString& to,
                           const QString& bank);

// The message of a state change that found the instrument moved.
QString MovedMessage(const Instrument& instrument);

// The returned-cheque row of an instrument, returned by the voucher line of
// that key and date (values as TBLCLIRC stores them).
struct ReturnedCheque
{
    QString customer; // CDGOCLI
    QString salesRep; // CDGORPV: the customer's VENDMCL
    QString source;   // FTORMCH, PRORMCH, CBORMCH: the voucher line's key
    QString prefix;
    QString number;
    QString chequeNumber; // NCHDMCH
    QString bank;         // CBGIMCH: drawer block 1
    QString place;        // PZGIMCH: drawer block 2
    QString account;      // CTGIMCH: drawer block 3
    QDate returnDate;     // FCHDMCH: the line's date
    QDate chequeDate;     // FECHMCH
    double value = 0;     // VALOMCH
    QString user;         // USERMCH
};
ReturnedCheque ReturnedChequeOf(const Instrument& instrument, const QString& salesRep, const QString& source,
                                const QString& prefix, const QString& number, const QDate& lineDate,
                                const QString& user);
// Writes the fields of the row into the TBLCLIRC row being inserted.
void FillReturnedCheque(data::Dataset& returned, const ReturnedCheque& row);
// Deletes the returned-cheque row of that voucher line and instrument, in
// the caller's unit of work; false when there is none.
bool DeleteReturnedCheque(data::Connection& companyYear, const QString& source, const QString& prefix,
                          const QString& number, const Instrument& instrument);

// The customer document a return's offset line opened (this voucher's source
// as its type, prefix and number, that customer) takes the sales
// representative; no other document changes. Rows written.
int SetReturnDocumentSalesRep(data::Connection& companyYear, const QString& source, const QString& prefix,
                              const QString& number, const QString& customer, const QString& salesRep);

// --- Later moves: what keeps a document from being deleted -----------------
// An instrument goes on from the document that recorded it (a receipt, a
// payment voucher) to the vouchers that move it (a deposit, a return, a
// deposit again, the payment of a drawn cheque). Deleting a document behind
// a later one would leave the later one posted with nothing before it, so
// the delete is refused, naming the voucher to delete first.

// A voucher line that moved an instrument.
struct InstrumentMove
{
    QString source; // FNTEMVK, PREFMVK, CBTEMVK of the voucher
    QString prefix;
    QString number;
    QString origin;  // ORITMVK: deposit, return or payment of a drawn cheque
    qint64 line = 0; // the line's record number
};

// The latest line, written after the line of record number after (0: any
// line) in a voucher other than source/prefix/number, that names the
// instrument in the text of a deposit, return or payment line with its
// value; nullopt when there is none.
std::optional<InstrumentMove> LatestMoveOf(data::Connection& companyYear, const Instrument& instrument, qint64 after,
                                           const QString& source, const QString& prefix, const QString& number);

// Why the document source/prefix/number cannot be deleted (or annulled):
// an instrument it recorded has been deposited, returned or paid since. The
// message names the voucher that moved it last. Empty when nothing keeps it.
QString RecordedInstrumentsRefusal(data::Connection& companyYear, const QString& source, const QString& prefix,
                                   const QString& number);

// Why the line of record number line of the voucher source/prefix/number,
// whose text names an instrument of that type, cannot be deleted: a later
// voucher moved the instrument again. Empty when not.
QString MovedAgainRefusal(data::Connection& companyYear, const QString& source, const QString& prefix,
                          const QString& number, qint64 line, NumberAt at, const QString& type);
// The same for the first line of the voucher that keeps it: of the whole
// voucher, or of the lines of that pair number (the instrument line and its
// offset line, which go together) when pair is above 0.
QString VoucherMovedAgainRefusal(data::Connection& companyYear, const QString& source, const QString& prefix,
                                 const QString& number, NumberAt at, const QString& type, double pair = 0);

} // namespace zav::BankVouchers
