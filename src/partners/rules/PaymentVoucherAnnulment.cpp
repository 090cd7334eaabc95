/*
 * Annuls a payment voucher by reversing its postings and writing it back empty, inside one unit of
 * work. The lines are first copied to memory because they serve twice: their amounts drive the
 * reversal, and after the stored rows are deleted their other columns rebuild them with zeros. The
 * header, the instruments and the source's counter follow in the same unit. A voucher that is not
 * found, or one that is refused, leaves before anything is written.
 */
#include "partners/rules/PaymentVoucherAnnulment.h"

#include "partners/rules/BankVouchers.h"
#include "partners/rules/ReceiptPosting.h"

#include "frame/posting/DocumentNumbering.h"
#include "frame/posting/PostingContext.h"
#include "frame/posting/VoucherPosting.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"

#include <QDate>
#include <QVariant>
#include <vector>

namespace zav {

namespace {

// The columns an annulled line keeps; the amounts are not among them.
const char* const kKeptLineColumns[] = {"CDGOCTA", "CDGOINT", "FECHMVK", "FNTEMVK", "PREFMVK", "CBTEMVK", "DESCMVK",
                                        "NITBMVK", "BENEMVK", "USERMVK", "FCORMVK", "HORGMVK", "ORITMVK"};

// Narrows a table to one voucher. The key values are bound as parameters, but the column names go
// into the filter text itself, so they must be constants of the code. The names are arguments
// because the header table calls the same three key parts differently from the lines and
// instruments.
void filterOnVoucher(data::Table& table, const char* source, const char* prefix, const char* number,
                     const QString& s, const QString& p, const QString& n)
{
    table.setFilter(QStringLiteral("%1 = :source AND %2 = :prefix AND %3 = :number")
                        .arg(QLatin1String(source), QLatin1String(prefix), QLatin1String(number)),
                    {{QStringLiteral("source"), s}, {QStringLiteral("prefix"), p}, {QStringLiteral("number"), n}});
    table.setFiltered(true);
}

// The line in two forms: the parsed one that the reversal is planned from, and the raw values to
// write back. Position i of kept belongs to position i of kKeptLineColumns, so both loops must
// walk that array in the same order.
struct StoredLine
{
    VoucherLine line;
    std::vector<QVariant> kept;
};

} // namespace

AnnulmentResult AnnulPaymentVoucher(VoucherPosting& posting, const QString& source, const QString& prefix,
                                    const QString& number, const PostingContext& context)
{
    AnnulmentResult result;
    data::Connection* connection = posting.tables().accounts->connection();
    const QString s = source.trimmed();
    const QString p = prefix.trimmed();
    const QString n = number.trimmed();
    data::UnitOfWork::run(*connection->store(), [&] {
        // Starts from a blank result, so that nothing set by an earlier pass would survive if the
        // unit ran this body again.
        result = AnnulmentResult{};
        data::Table headers(connection);
        headers.setTableName(QStringLiteral("TBLKONDC"));
        filterOnVoucher(headers, "FNTEDCT", "PREFDCT", "CBTEDCT", s, p, n);
        headers.open();
        // Leaves annulled false and refusal empty, which is how a caller tells a voucher that was
        // not found from a refused one.
        if (headers.isEmpty())
            return;
        // A cheque of the voucher paid since keeps it as it is.
        result.refusal = BankVouchers::RecordedInstrumentsRefusal(*connection, s, p, n);
        if (!result.refusal.isEmpty())
            return;
        const QDate date = headers.fieldByName(QStringLiteral("FECHDCT"))->asDate();
        const QString party = headers.fieldByName(QStringLiteral("CLPRDCT"))->asString();

        // Every line reversed and deleted, as the voucher's delete does.
        data::Table lines(connection);
        lines.setTableName(QStringLiteral("TBLKONTR"));
        filterOnVoucher(lines, "FNTEMVK", "PREFMVK", "CBTEMVK", s, p, n);
        lines.open();
        std::vector<StoredLine> stored;
        for (lines.first(); !lines.eof(); lines.next()) {
            StoredLine row;
            row.line = ReadVoucherLine(lines);
            // The reversal is planned with the header's date, while the copy written back keeps
            // the line's own FECHMVK.
            row.line.voucherDate = date;
            for (const char* column : kKeptLineColumns)
                row.kept.push_back(lines.fieldByName(QString::fromLatin1(column))->value());
            stored.push_back(std::move(row));
        }
        for (const StoredLine& row : stored) {
            // Planned from the copy in memory, which still holds the original debit and credit;
            // lines already set to zero would leave nothing to reverse.
            const ReceiptLinePlan plan = PlanReceiptLine(row.line, posting.ReadAccount(row.line.account), false, party,
                                                         AppliedDocumentAmounts{}, PostingSign::Remove);
            PostReceiptLine(posting, plan, context);
        }
        lines.first();
        // Deleting puts the cursor on another remaining row, so the loop needs no next(). Only the
        // voucher filter stops it from emptying the whole table, so the filter must stay on.
        while (!lines.isEmpty())
            lines.deleteRecord();

        // The copies without amounts, under the voucher's own key.
        for (const StoredLine& row : stored) {
            lines.insert();
            for (std::size_t i = 0; i < row.kept.size(); ++i)
                lines.fieldByName(QString::fromLatin1(kKeptLineColumns[i]))->setValue(row.kept[i]);
            // Both amounts are set explicitly because kKeptLineColumns leaves them out.
            lines.fieldByName(QStringLiteral("VRDBMVK"))->setAsFloat(0);
            lines.fieldByName(QStringLiteral("VRCRMVK"))->setAsFloat(0);
            lines.post();
        }

        headers.edit();
        for (const char* name : {"SUDBDCT", "SUCRDCT", "OTDBDCT", "OTCRDCT"})
            headers.fieldByName(QString::fromLatin1(name))->setAsFloat(0);
        headers.fieldByName(QStringLiteral("USERDCT"))->setAsString(context.user);
        headers.fieldByName(QStringLiteral("DESCDCT"))->setAsString(kAnnulledVoucherText);
        headers.post();

        // The drawn cheque stays, annulled; any other instrument goes.
        data::Table instruments(connection);
        instruments.setTableName(QStringLiteral("TBLKONCG"));
        filterOnVoucher(instruments, "FNTEMVK", "PREFMVK", "CBTEMVK", s, p, n);
        instruments.open();
        instruments.first();
        while (!instruments.eof()) {
            // After a delete the cursor already stands on the following row, hence the continue:
            // with rows D, D, C, a next() here would step over the second D and leave it stored.
            // Only the branch that keeps the row moves on by itself.
            if (instruments.fieldByName(QStringLiteral("TIPOCHECK"))->asString().trimmed() != QLatin1String("C")) {
                instruments.deleteRecord();
                continue;
            }
            instruments.edit();
            instruments.fieldByName(QStringLiteral("VALCHECK"))->setAsFloat(0);
            instruments.fieldByName(QStringLiteral("USERCHK"))->setAsString(context.user);
            instruments.fieldByName(QStringLiteral("ESTDDCT"))->setAsString(QStringLiteral("A"));
            instruments.post();
            instruments.next();
        }

        // The number stays used: given back as a delete gives it, and taken
        // again when the counter now stands just below it.
        data::Table sources(connection);
        sources.setTableName(QStringLiteral("TBLPARFT"));
        sources.open();
        const QString kind =
            sources.lookup(QStringLiteral("CDGOFTE"), s, QStringLiteral("TIPOCONS")).toString().trimmed();
        data::Table counters(connection);
        counters.setTableName(QStringLiteral("TBLFTEHI"));
        counters.open();
        // Both on the counter row the number was taken from: its prefix.
        ReleaseDocumentNumber(counters, s, kind, n, p);
        // Must follow the release. If 120 was the last number given, the release leaves the
        // counter at 119 and this call takes it back to 120, so the next voucher does not reuse
        // it. A blank prefix becomes 0 in toInt().
        result.counterRestored = ConfirmDocumentNumber(counters, s, kind, n, p.toInt());
        // Set last, so it is true only when every step before it has run without an error.
        result.annulled = true;
    });
    return result;
}

} // namespace zav
