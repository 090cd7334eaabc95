/*
 * Loads the opening receivable and payable documents of an account, instalment by instalment, and
 * keeps the openings above them in step: document, holder, and third party where the account keeps
 * those. An entry is first judged by HolderRefusal and EntryRefusal, which only read;
 * CreateInstalments then writes each instalment in a unit of work of its own. Changing a stored
 * document takes two steps, PrepareInitialValueChange on the row being edited and then
 * PostInitialValueChange for the holder; PostDocumentRemoval takes a document's value out. Both
 * posting functions work from the caller's EntryState and return the one to use next. Customers
 * and suppliers share all of this code and differ only in the names and texts of
 * OpeningPartyTables.
 */
#include "ledger/rules/OpeningDocuments.h"

#include "frame/core/Money4.h"
#include "frame/core/RecordLocking.h"
#include "frame/core/ZavUtils.h"
#include "frame/posting/BalanceHelpers.h"
#include "frame/posting/OpenDocumentColumns.h"
#include "ledger/rules/OpeningBalances.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"

#include <QTime>
#include <cmath>

namespace zav::OpeningDocuments {

namespace {

// The values are matched to the struct's members by position alone. Two strings swapped here still
// compile and would send reads or writes to the wrong table or field, so a new member must go in
// at the same place in both constants.
const OpeningPartyTables kCustomer{
    QStringLiteral("TBLCLIHI"),
    QStringLiteral("TBLCLIFC"),
    QStringLiteral("TBLCLICB"),
    QStringLiteral("CDGOCLI"),
    QStringLiteral("NOMBCLI"),
    QStringLiteral("NUIDMCL"),
    QStringLiteral("MFC"),
    QStringLiteral("C"),
    QStringLiteral("Cliente Requerido"),
    QStringLiteral("Debe definir una cuenta para el cliente"),
    QStringLiteral("El Saldo del cliente Excede el saldo de la cuenta"),
    QStringLiteral("El cliente no tiene NIT para llevar su saldo a los terceros de la cuenta"),
};

const OpeningPartyTables kSupplier{
    QStringLiteral("TBLPRVHI"),
    QStringLiteral("TBLPRVFC"),
    QStringLiteral("TBLPRVCB"),
    QStringLiteral("CDGOPRV"),
    QStringLiteral("NOMBPRV"),
    QStringLiteral("NUIDMPR"),
    QStringLiteral("MFP"),
    QStringLiteral("P"),
    QStringLiteral("Proveedor Requerido"),
    QStringLiteral("Debe definir una cuenta para el Proveedor"),
    QStringLiteral("El Saldo del provedor Excede el saldo de la cuenta"),
    QStringLiteral("El proveedor no tiene NIT para llevar su saldo a los terceros de la cuenta"),
};

// Amounts are compared in exact four-decimal currency, so that sums of
// instalments such as 0.1 + 0.2 meet the account's opening exactly.
bool exceeds(double total, double limit)
{
    // The sign of the limit is dropped, so an account opening of -1000 gives its holders room for
    // 1000. The total keeps its sign, and a negative total never exceeds. Equal amounts fit.
    return Money4::fromDouble(total).units() > Money4::fromDouble(std::fabs(limit)).units();
}

QVariant sumOf(data::Connection& connection, const QString& sql, const QVariantMap& params)
{
    data::Query q(&connection);
    q.setSql(sql);
    q.setParams(params);
    q.open();
    const QVariant v = q.eof() ? QVariant() : q.field(0)->value();
    q.close();
    return v;
}

data::Field* f(const data::Dataset& row, const QString& name)
{
    return row.fieldByName(name);
}

// What every document save sets: the openings of the first month to
// December, SALDO and VALOINI all equal the document's value.
void setDocumentOpenings(data::Table& documents, const OpeningPartyTables& t, const PostingContext& context)
{
    // The value is read back from the row, so the caller must set it before calling. With
    // firstMonth 3 the loop fills SAN03 to SAN12 and leaves SAN01 and SAN02 alone.
    const double value = f(documents, t.doc("VALO"))->asFloat();
    for (int m = context.firstMonth; m <= 12; ++m)
        f(documents, QStringLiteral("SAN%1").arg(m, 2, 10, QLatin1Char('0')))->setValue(value);
    f(documents, QStringLiteral("SALDO"))->setValue(value);
    f(documents, QStringLiteral("VALOINI"))->setValue(value);
}

QString timeOfWriting()
{
    return QTime::currentTime().toString(QStringLiteral("hh:mm"));
}

// Gives an empty text both for a holder who is not in the master table and for one whose tax id is
// blank; the caller refuses the two alike.
QString taxIdOf(data::Connection& connection, const OpeningPartyTables& t, const QString& holder)
{
    data::Table master(&connection);
    master.setTableName(t.master);
    master.setIndexName(t.code);
    master.open();
    return master.findKey({holder}) ? f(master, t.taxId)->asString().trimmed() : QString();
}

// The holder's row of the account, put into edit state (locked; a row held
// by another user ends the unit of work, which waits and runs again) or
// appended when the holder has none yet.
void editOrAppendHolder(data::Table& history, const OpeningPartyTables& t, const QString& account,
                        const QString& holder)
{
    // Leaves the row in edit or insert state with its keys set. The caller must still set the
    // opening and post, which writeHolderOpening does.
    history.setTableName(t.history);
    history.setIndexName(QStringLiteral("CDGOCTA"));
    history.open();
    if (history.findKey({account, holder})) {
        SilentEditErrors silent(history);
        history.edit();
    } else {
        history.append();
        f(history, QStringLiteral("CDGOCTA"))->setValue(account);
        f(history, t.code)->setValue(holder);
    }
}

// Expects the row in edit or insert state. The opening given replaces the stored one and is
// carried through to December; it is not added to it, so callers pass the full new opening and not
// the difference.
void writeHolderOpening(data::Table& history, double opening, const PostingContext& context)
{
    SetOpeningBalanceAndCascade(history, context.firstMonth, 12, opening, context);
    f(history, QStringLiteral("USER"))->setValue(context.user);
    history.post();
}

// The third party row of the holder's tax id follows the openings of every
// holder sharing it. A refusal of its total check undoes the whole unit.
void postThirdPartyOpening(data::Connection& connection, OpeningPartyKind kind, const QString& account,
                           const QString& holder, double holderOpening, double accountOpening,
                           const PostingContext& context)
{
    const OpeningPartyTables& t = TablesOf(kind);
    ThirdPartyOpening opening;
    opening.account = account;
    opening.taxId = taxIdOf(connection, t, holder);
    // Thrown and not returned, because the document and the holder's row may already be written in
    // the same unit of work and have to be undone with it.
    if (opening.taxId.isEmpty())
        throw data::DataError(t.noTaxId);
    opening.kind = t.kind.at(0);
    opening.partyCode = holder;
    opening.partyOpening = holderOpening;
    const OpeningThirdPartyResult result =
        SyncThirdPartyOpeningBalance(connection, opening, accountOpening, context);
    if (!result.saved)
        throw data::DataError(TotalExceedsMessage());
}

double roundedValue(double value, const PostingContext& context)
{
    return RoundToDecimals(value, context.valueDecimals);
}

} // namespace

// Any kind other than Customer gets the supplier's tables. The reference is to a constant of this
// file, so callers may keep it.
const OpeningPartyTables& TablesOf(OpeningPartyKind kind)
{
    return kind == OpeningPartyKind::Customer ? kCustomer : kSupplier;
}

QString OpeningColumn(const PostingContext& context)
{
    return OpeningColumnsFor(context.firstMonth).money;
}

// The amount of the whole run, with both ends counted: 100 each from instalment 3 to 12 is ten
// instalments, 1000. A total below first makes no instalments and gives 0, matching the early
// return of CreateInstalments.
double EntryAmount(const InstalmentEntry& entry)
{
    if (entry.total < entry.first)
        return 0;
    return Money4::fromDouble(entry.value * (entry.total - entry.first + 1)).toDouble();
}

// firstDue belongs to instalment entry.first, not to number 1, and the step is a fixed 30 days,
// not a calendar month. With first 3, instalment 3 falls on firstDue and instalment 5 falls 60
// days later.
QDate InstalmentDueDate(const InstalmentEntry& entry, int k)
{
    return entry.firstDue.addDays(qint64(30) * (k - entry.first));
}

// The column name is put into the text because SQL cannot bind a name as a parameter; the account
// itself is bound.
double AccountOpening(data::Connection& connection, const QString& account, const PostingContext& context)
{
    return sumOf(connection, QStringLiteral("SELECT %1 FROM TBLKONHI WHERE CDGOCTA = :cuenta").arg(OpeningColumn(context)),
                 {{QStringLiteral("cuenta"), account}})
        .toDouble();
}

double HoldersTotal(data::Connection& connection, OpeningPartyKind kind, const QString& account,
                    const PostingContext& context)
{
    const OpeningPartyTables& t = TablesOf(kind);
    return sumOf(connection,
                 QStringLiteral("SELECT SUM(%1) FROM %2 WHERE CDGOCTA = :cuenta").arg(OpeningColumn(context), t.history),
                 {{QStringLiteral("cuenta"), account}})
        .toDouble();
}

double HolderOpening(data::Connection& connection, OpeningPartyKind kind, const QString& account, const QString& holder,
                     const PostingContext& context)
{
    const OpeningPartyTables& t = TablesOf(kind);
    return sumOf(connection,
                 QStringLiteral("SELECT %1 FROM %2 WHERE CDGOCTA = :cuenta AND %3 = :codigo")
                     .arg(OpeningColumn(context), t.history, t.code),
                 {{QStringLiteral("cuenta"), account}, {QStringLiteral("codigo"), holder}})
        .toDouble();
}

// The checks run from the most basic to the most specific, and the first that fails gives the
// message. A holder not in the master table gets the same text as one without an account. An empty
// result means the holder can be used.
QString HolderRefusal(data::Connection& connection, OpeningPartyKind kind, const QString& holder, bool thirdParties)
{
    const OpeningPartyTables& t = TablesOf(kind);
    if (holder.trimmed().isEmpty())
        return t.required;
    data::Table master(&connection);
    master.setTableName(t.master);
    master.setIndexName(t.code);
    master.open();
    if (!master.findKey({holder.trimmed()}) || f(master, QStringLiteral("CDGOCTA"))->asString().trimmed().isEmpty())
        return t.noAccount;
    // A third party row without a tax id would name nobody.
    if (thirdParties && f(master, t.taxId)->asString().trimmed().isEmpty())
        return t.noTaxId;
    return {};
}

// amount is the sum of the whole entry, tested on top of what is already stored, so this must run
// before CreateInstalments; afterwards the entry would count twice. With an account opening of
// 1000 and holders at 700, three instalments of 100 just fit and three of 101 are refused.
QString EntryRefusal(data::Connection& connection, OpeningPartyKind kind, const QString& account, double amount,
                     bool thirdParties, const PostingContext& context)
{
    const double accountOpening = AccountOpening(connection, account, context);
    if (exceeds(HoldersTotal(connection, kind, account, context) + amount, accountOpening))
        return QStringLiteral("Total excede al saldo de la cuenta");
    if (thirdParties &&
        !CheckThirdPartyRoom(SumThirdPartyBalances(connection, account, OpeningColumn(context)), amount, accountOpening))
        return TotalExceedsMessage();
    return {};
}

// Adds the entry to a document already stored under the same holder, type, prefix, number, due
// date and reference. Returns false with nothing written when there is none, and the caller then
// appends one.
bool AddToExistingInstalment(data::Table& documents, OpeningPartyKind kind, const QString& account,
                             const QString& holder, const InstalmentEntry& entry, const QDate& due,
                             const QString& reference, const PostingContext& context)
{
    const OpeningPartyTables& t = TablesOf(kind);
    const QString keys =
        QStringList{t.code, t.doc("TIDO"), t.doc("PREF"), t.doc("NUDO"), t.doc("VCTO"), t.doc("REFE")}.join(u';');
    const QVariantList values{holder, entry.type, entry.prefix, entry.number, due, reference};
    if (!documents.locate(keys, values))
        return false;
    SilentEditErrors silent(documents);
    documents.edit();
    data::Field* value = f(documents, t.doc("VALO"));
    value->setValue(roundedValue(value->asFloat() + entry.value, context));
    f(documents, t.doc("HORC"))->setValue(timeOfWriting());
    f(documents, t.doc("CODK"))->setValue(account);
    f(documents, QStringLiteral("USER"))->setValue(context.user);
    // Must follow the new value above, since the openings are taken from that field.
    setDocumentOpenings(documents, t, context);
    documents.post();
    // A negative entry can cancel the stored one: 100 and then -100 leaves 0, and the row is
    // removed. The result is still true, so that the caller does not append a new document in its
    // place.
    if (Money4::fromDouble(f(documents, t.doc("VALO"))->asFloat()).units() == 0)
        documents.deleteRecord();
    return true;
}

// Writes instalments first to total, each in its own unit of work holding the document, the
// holder's row and the third party row. One that fails is undone and counted in failed, while
// those before it stay written and those after it are still tried. The room for the whole entry is
// not checked again here; that is the task of EntryRefusal.
InstalmentRun CreateInstalments(data::Connection& connection, OpeningPartyKind kind, const QString& account,
                                const QString& holder, const InstalmentEntry& entry, bool thirdParties,
                                const PostingContext& context)
{
    const OpeningPartyTables& t = TablesOf(kind);
    InstalmentRun run;
    // Set before the early return, so that a run which writes nothing still reports the holder's
    // stored opening.
    run.holderOpening = HolderOpening(connection, kind, account, holder, context);
    if (entry.total < entry.first)
        return run;
    // The total is kept as typed, and the reference is part of the key used to find an existing
    // instalment: "1/06" and "1/6" are two different documents.
    const QString totalText =
        entry.totalText.trimmed().isEmpty() ? QString::number(entry.total) : entry.totalText.trimmed();
    const double value = roundedValue(entry.value, context);
    const double accountOpening = AccountOpening(connection, account, context);
    for (int k = entry.first; k <= entry.total; ++k) {
        const QString reference = QString::number(k) + QLatin1Char('/') + totalText;
        // Each instalment keeps its own due date whether or not an earlier
        // one could be written: a skipped instalment must not shift the
        // dates of the ones after it.
        const QDate due = InstalmentDueDate(entry, k);
        // Declared outside the unit of work so that the value can be read after it ends. If the
        // unit runs again, it is worked out afresh from the stored row.
        double opening = 0;
        try {
            data::UnitOfWork::run(*connection.store(), [&] {
                data::Table documents(&connection);
                documents.setTableName(t.documents);
                documents.open();
                if (!AddToExistingInstalment(documents, kind, account, holder, entry, due, reference, context)) {
                    documents.append();
                    f(documents, t.code)->setValue(holder);
                    f(documents, t.doc("TIDO"))->setValue(entry.type);
                    f(documents, t.doc("PREF"))->setValue(entry.prefix);
                    f(documents, t.doc("NUDO"))->setValue(entry.number);
                    // A document date that is not valid is stored as an empty value.
                    f(documents, t.doc("FCHC"))
                        ->setValue(entry.documentDate.isValid() ? QVariant(entry.documentDate) : QVariant());
                    f(documents, t.doc("VCTO"))->setValue(due);
                    f(documents, t.doc("REFE"))->setValue(reference);
                    f(documents, t.doc("VALO"))->setValue(value);
                    f(documents, t.doc("HORC"))->setValue(timeOfWriting());
                    f(documents, t.doc("CODK"))->setValue(account);
                    f(documents, QStringLiteral("USER"))->setValue(context.user);
                    setDocumentOpenings(documents, t, context);
                    documents.post();
                }
                data::Table history(&connection);
                editOrAppendHolder(history, t, account, holder);
                // The holder's row is read again for every instalment, inside the unit of work, so
                // each one builds on what the previous one stored.
                opening = roundedValue(f(history, OpeningColumn(context))->asFloat() + value, context);
                writeHolderOpening(history, opening, context);
                if (thirdParties)
                    postThirdPartyOpening(connection, kind, account, holder, opening, accountOpening, context);
            });
        } catch (const data::OperationAborted&) {
            ++run.failed;
            continue;
        } catch (const data::DataError& error) {
            run.told << RuleMessage{MsgIcon::Error, QStringLiteral("Error insertando documento soporte\n") +
                                                        error.message()};
            ++run.failed;
            continue;
        }
        // Reached only when the unit of work has ended without an exception, so written, amount
        // and holderOpening never include an instalment that was undone.
        ++run.written;
        run.amount = roundedValue(run.amount + value, context);
        run.holderOpening = opening;
    }
    return run;
}

// The row can go only when its opening is zero to four decimals and HasHistoryBalances finds
// nothing in it. An empty result allows the deletion.
QString HolderDeleteRefusal(const data::Table& holderRow, const PostingContext& context)
{
    if (Money4::fromDouble(f(holderRow, OpeningColumn(context))->asFloat()).units() != 0 || HasHistoryBalances(holderRow))
        return QStringLiteral("Registro no puede ser eliminado");
    return {};
}

// Changes the fields of a document already in edit state and leaves posting it to the caller. A
// refusal returns before any field is set. holdersTotal must still include before.initial, which
// is taken out so that the document is not counted twice.
QString PrepareInitialValueChange(data::Table& document, const DocumentBefore& before, const EntryState& state,
                                  const PostingContext& context)
{
    const OpeningPartyTables& t = TablesOf(state.kind);
    const double initial = roundedValue(f(document, QStringLiteral("VALOINI"))->asFloat(), context);
    if (exceeds(initial + state.holdersTotal - before.initial, state.accountOpening))
        return t.exceeds;
    // The value moves by the same difference as the initial value, which keeps what was already
    // paid. Initial 100 with value 80, changed to 150, gives 130; if the month holds credits of
    // 20, the opening below becomes 130 - 0 + 20 = 150.
    const double value = roundedValue(initial + before.value - before.initial, context);
    f(document, QStringLiteral("VALOINI"))->setValue(initial);
    f(document, t.doc("VALO"))->setValue(value);
    // The document's opening is its value less what the working month
    // already moved on it; the closing period moves on the closing columns.
    const HistoryMonthColumns month = HistoryColumnsForMonth(context.month.toInt());
    const double debits = f(document, month.debit)->asFloat();
    const double credits = f(document, month.credit)->asFloat();
    SetOpeningBalanceAndCascade(document, context.firstMonth, 12, value - debits + credits, context);
    return {};
}

namespace {

// The holder's history row and, when the account keeps them, its third
// party row take the holder's new opening.
void postHolderOpening(data::Connection& connection, const EntryState& state, double holderOpening,
                       const PostingContext& context)
{
    const OpeningPartyTables& t = TablesOf(state.kind);
    data::Table history(&connection);
    history.setTableName(t.history);
    history.setIndexName(QStringLiteral("CDGOCTA"));
    history.open();
    // The row must already exist, unlike in editOrAppendHolder: these openings correct a balance
    // that an earlier entry stored. Without it the exception stops the unit of work.
    if (!history.findKey({state.account, state.holder}))
        throw data::DataError(QStringLiteral("No se encontró el saldo de %1 en la cuenta %2")
                                  .arg(state.holder.trimmed(), state.account.trimmed()));
    {
        // The block ends the guard straight after edit(), so it does not cover the writing of the
        // row below.
        SilentEditErrors silent(history);
        history.edit();
    }
    writeHolderOpening(history, holderOpening, context);
    if (state.postThirdParty)
        postThirdPartyOpening(connection, state.kind, state.account, state.holder, holderOpening, state.accountOpening,
                              context);
}

} // namespace

// Run it after PrepareInitialValueChange, with the same before and state, while the document's row
// is current. The new opening comes from state and replaces the stored one, so state must be up to
// date. The caller should take over the returned state only once the unit of work has succeeded;
// the one passed in is left as it was.
EntryState PostInitialValueChange(data::Connection& connection, const data::Table& document,
                                  const DocumentBefore& before, const EntryState& state,
                                  const PostingContext& context)
{
    const double initial = f(document, QStringLiteral("VALOINI"))->asFloat();
    EntryState after = state;
    after.holderOpening = roundedValue(initial + state.holderOpening - before.initial, context);
    after.holdersTotal = roundedValue(initial + state.holdersTotal - before.initial, context);
    postHolderOpening(connection, state, after.holderOpening, context);
    return after;
}

EntryState PostDocumentRemoval(data::Connection& connection, const data::Table& document, const EntryState& state,
                               const PostingContext& context)
{
    // Read from the document's row, which must therefore still be current. Only the holder and
    // third party openings are written here; the document itself is not deleted.
    const double initial = f(document, QStringLiteral("VALOINI"))->asFloat();
    EntryState after = state;
    after.holderOpening = roundedValue(state.holderOpening - initial, context);
    after.holdersTotal = roundedValue(state.holdersTotal - initial, context);
    postHolderOpening(connection, state, after.holderOpening, context);
    return after;
}

} // namespace zav::OpeningDocuments
