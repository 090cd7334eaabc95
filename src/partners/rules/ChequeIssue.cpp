/*
 * Draws the next cheque of a bank's book: the number comes from the counter in TBLPARBN, the
 * cheque goes into TBLKONCG and the caller saves its voucher line, all in one unit of work.
 * NextChequeNumber and ValidateCheque read without holding the bank row, so their answer can be
 * out of date by the time of issue. IssueCheque therefore repeats the bank, limit and duplicate
 * checks once it has the row in edit. The date and the beneficiary are judged in ValidateCheque
 * alone.
 */
#include "partners/rules/ChequeIssue.h"

#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"

#include <cmath>

namespace zav::ChequeIssue {

namespace {

// The width of BENCHECK: a longer beneficiary is kept whole in the credit
// line's description only.
constexpr int kBeneficiaryWidth = 32;

// found tells an unknown bank from a known one whose counters are both 0.
struct BankBook
{
    bool found = false;
    double last = 0;
    double lastIssued = 0;
};

BankBook readBook(data::Connection& company, const QString& bank)
{
    BankBook book;
    data::Query q(&company);
    q.setSql(QStringLiteral("SELECT CHECK_FIN, ULT_CHECK FROM TBLPARBN WHERE CDGOBAN = :banco"));
    q.bind(QStringLiteral("banco"), bank.trimmed());
    q.open();
    if (q.isEmpty())
        return book;
    book.found = true;
    book.last = q.fieldByName(QStringLiteral("CHECK_FIN"))->asFloat();
    book.lastIssued = q.fieldByName(QStringLiteral("ULT_CHECK"))->asFloat();
    return book;
}

// The counters are doubles; going through a whole number keeps all digits, where formatting the
// double directly would turn 1234567 into 1.23457e+06.
QString numberText(double number)
{
    return QString::number(std::llround(number));
}

QString drawnMessage(const QString& number)
{
    return QStringLiteral("Cheque número ") + number + QStringLiteral(" ya ha sido girado");
}

const QString kSpent = QStringLiteral("Chequera Agotada");

} // namespace

// With ULT_CHECK at 1041 this gives "1042". The book's limit is not looked at, so a spent book
// still yields a number; a blank or unknown bank yields an empty text.
QString NextChequeNumber(data::Connection& company, const QString& bank)
{
    if (bank.trimmed().isEmpty())
        return {};
    const BankBook book = readBook(company, bank);
    return book.found ? numberText(book.lastIssued + 1) : QString();
}

// The state is not part of the match, so an annulled cheque also keeps its number taken.
bool ChequeAlreadyDrawn(data::Connection& company, const QString& bank, const QString& number)
{
    data::Query q(&company);
    q.setSql(QStringLiteral("SELECT COUNT(*) AS CUANTOS FROM TBLKONCG "
                            "WHERE TIPOCHECK = :tipo AND BANCOECK = :banco AND NUMCHECK = :numero"));
    q.bind(QStringLiteral("tipo"), kDrawnType);
    q.bind(QStringLiteral("banco"), bank.trimmed());
    q.bind(QStringLiteral("numero"), number.trimmed());
    q.open();
    return !q.isEmpty() && q.fieldByName(QStringLiteral("CUANTOS"))->asInteger() > 0;
}

// A missing bank or beneficiary ends the checks at once, since the caller gets that finding as the
// last one; an invalid date, a spent book and a number already drawn add up.
QList<Finding> ValidateCheque(data::Connection& company, const Request& request)
{
    QList<Finding> found;
    const BankBook book = request.bank.trimmed().isEmpty() ? BankBook{} : readBook(company, request.bank);
    if (!book.found) {
        found.append({QStringLiteral("Debe Seleccionar el Banco"), true});
        return found;
    }
    if (!request.date.isValid())
        found.append({QStringLiteral("Fecha incorrecta"), false});
    if (request.beneficiary.trimmed().isEmpty()) {
        found.append({QStringLiteral("Debe Digitar el nombre del beneficiario"), true});
        return found;
    }
    // CHECK_FIN itself can still be drawn: with 1050 there, a last issued 1049 passes and 1050 is
    // spent.
    if (book.lastIssued >= book.last)
        found.append({kSpent, false});
    const QString next = numberText(book.lastIssued + 1);
    if (ChequeAlreadyDrawn(company, request.bank, next))
        found.append({drawnMessage(next), false});
    return found;
}

// saveLine runs inside the unit, after the cheque and the counter are posted, so an exception from
// it fails all three together. It can be called again when the unit is retried, so it should leave
// nothing behind outside the unit.
Issued IssueCheque(data::Connection& company, const Request& request,
                   const std::function<void(const Issued&)>& saveLine)
{
    Issued issued;
    // Both tables outlive a single attempt, which is why the body opens them only when they are
    // not active yet.
    data::Table banks(&company);
    banks.setTableName(QStringLiteral("TBLPARBN"));
    banks.setIndexName(QStringLiteral("CDGOBAN"));
    data::Table cheques(&company);
    cheques.setTableName(QStringLiteral("TBLKONCG"));
    auto store = company.store();
    data::UnitOfWork::run(*store, [&] {
        issued = Issued{};
        // Datasets left in insert or edit by a failed attempt would carry
        // its values into the next one.
        auto giveBack = [&] {
            if (cheques.isEditing())
                cheques.cancel();
            if (banks.isEditing())
                banks.cancel();
        };
        // Tells the general handlers below which part failed: the cheque and counter, or the
        // caller's line.
        IssueError::Step step = IssueError::Step::Cheque;
        try {
            if (!banks.active())
                banks.open();
            if (!cheques.active())
                cheques.open();
            if (!banks.findKey({request.bank.trimmed()}))
                throw IssueError(IssueError::Step::Refused, QStringLiteral("Debe Seleccionar el Banco"));
            // The bank row first: whoever holds it is drawing on this book,
            // and the runner waits for it with nothing written.
            banks.edit();
            // Read only after edit() holds the row; counters read earlier could give two users the
            // same number.
            const double last = banks.fieldByName(QStringLiteral("CHECK_FIN"))->asFloat();
            const double lastIssued = banks.fieldByName(QStringLiteral("ULT_CHECK"))->asFloat();
            if (lastIssued >= last)
                throw IssueError(IssueError::Step::Refused, kSpent);
            issued.number = numberText(lastIssued + 1);
            if (ChequeAlreadyDrawn(company, request.bank, issued.number))
                throw IssueError(IssueError::Step::Refused, drawnMessage(issued.number));
            const bool postDated = request.postDated;
            issued.account = banks.fieldByName(postDated ? QStringLiteral("CTA_POSF") : QStringLiteral("CTA_KON"))
                                 ->asString()
                                 .trimmed();
            issued.value = request.value;
            // A value of 0 wins over post-dating: the cheque is recorded as annulled and still
            // uses up its number, while the account above follows postDated alone.
            issued.state = request.value == 0 ? kAnnulled : (postDated ? kPostDated : kCashed);
            issued.description = issued.number + QLatin1Char(' ') + request.beneficiary.trimmed();

            cheques.append();
            auto set = [&](const char* name, const QVariant& value) {
                cheques.fieldByName(QString::fromLatin1(name))->setValue(value);
            };
            set("NUMCHECK", issued.number);
            set("FECCHECK", request.date.isValid() ? QVariant(request.date) : QVariant());
            set("BENCHECK", request.beneficiary.trimmed().left(kBeneficiaryWidth));
            set("VALCHECK", request.value);
            set("BANCOECK", request.bank.trimmed());
            set("FNTEMVK", request.source);
            set("PREFMVK", request.prefix);
            set("CBTEMVK", request.number);
            set("FECHDCT", request.voucherDate.isValid() ? QVariant(request.voucherDate) : QVariant());
            set("CLPRDCT", request.supplier);
            set("TIPOCHECK", kDrawnType);
            set("ESTDDCT", issued.state);
            set("USERCHK", request.user);
            cheques.post();
            banks.fieldByName(QStringLiteral("ULT_CHECK"))->setAsFloat(lastIssued + 1);
            banks.post();

            step = IssueError::Step::Line;
            saveLine(issued);
        } catch (const data::LockError&) {
            // Lock errors have to be caught ahead of the general handlers; wrapped in an
            // IssueError they would no longer tell the runner to wait.
            giveBack();
            throw; // the runner waits for the other user and runs again
        } catch (const data::BusyError&) {
            giveBack();
            throw;
        } catch (const data::OperationAborted&) {
            giveBack();
            throw; // refused by the caller's line save, which told why
        } catch (const IssueError&) {
            // Passed on as it is, so a refusal keeps its own step and message.
            giveBack();
            throw;
        } catch (const data::DataError& e) {
            giveBack();
            throw IssueError(step, e.message());
        } catch (const std::exception& e) {
            giveBack();
            throw IssueError(step, QString::fromUtf8(e.what()));
        }
    });
    return issued;
}

} // namespace zav::ChequeIssue
