/*
 * Works out and books the accounting that accompanies a goods receipt, on the voucher's rows in
 * TBLKONTR. Queries and plain arithmetic give the VAT, withholding and concept amounts; the save
 * and delete functions then post a line through VoucherPosting, write or remove its row and
 * refresh the header totals inside one unit of work. Source, prefix and number select the
 * voucher's rows, so a line saved here counts in a later VoucherBalance. STATDCT on the header
 * decides whether supplier statistics may be added or taken back, so the headers table must stand
 * on the receipt when they are updated.
 */
#include "purchasing/rules/ReceiptAccounting.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/RuleError.h"
#include "frame/core/ZavUtils.h"
#include "frame/posting/DocumentReference.h"
#include "frame/posting/PostingContext.h"
#include "frame/posting/RowEdit.h"
#include "inventory/rules/StockDocument.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "purchasing/rules/GoodsReceiptPosting.h"
#include "purchasing/rules/ReceiptRows_p.h"

#include <cmath>
#include <memory>

namespace zav::ReceiptAccounting {

namespace {

using receipt_rows::FieldNumber;
using receipt_rows::OpenTable;

// Trims the stored text, so padding cannot defeat the comparison of STATDCT with its mark or the
// lookup by supplier code.
QString text(const data::Dataset& d, const char* name)
{
    return receipt_rows::FieldText(d, name).trimmed();
}

// Called from inside a unit of work, so that the row stands or falls with the postings made for
// the same line.
void writeRow(data::Connection& connection, const StockLine& row)
{
    receipt_rows::AppendVoucherRow(*OpenTable(connection, QStringLiteral("TBLKONTR")), row);
}

const QString kLines = QStringLiteral("TBLKONTR");

// The query must name its parameters :s, :p and :n. The values are bound as they come, without
// trimming.
void bindVoucher(data::Query& q, const Voucher& voucher)
{
    q.bind(QStringLiteral("s"), voucher.source);
    q.bind(QStringLiteral("p"), voucher.prefix);
    q.bind(QStringLiteral("n"), voucher.number);
}

// The concept line as a row of TBLKONTR: the payables line's supplier in
// CDGOINT, no warehouse, no units.
StockLine rowOf(const VoucherLine& line, const PostingContext& context, const QString& timeKey,
                const QString& origin)
{
    StockLine row;
    row.source = line.source;
    row.prefix = line.prefix;
    row.number = line.number;
    row.date = line.date;
    row.account = line.account;
    row.item = line.party;
    row.description = line.description;
    row.debit = line.debit;
    row.credit = line.credit;
    row.thirdParty = line.thirdParty;
    row.thirdPartyName = line.thirdPartyName;
    row.analysis = line.analysis;
    row.costCentre = line.costCentre;
    row.timeKey = timeKey;
    row.origin = origin;
    row.user = context.user;
    return row;
}

// Takes the line by value, so the caller's typed line keeps its full figures. Rounding comes
// before posting, so the histories and the stored row receive the same amount.
VoucherLine rounded(VoucherLine line, int decimals)
{
    line.debit = RoundToDecimals(line.debit, decimals);
    line.credit = RoundToDecimals(line.credit, decimals);
    return line;
}

} // namespace

// --- VAT and withholdings ------------------------------------------------------------

QList<VatAmount> VatByAccount(data::Connection& connection, const Voucher& voucher, const QString& defaultAccount)
{
    data::Query q(&connection);
    // The left joins keep lines that match no item or whose item has no VAT code; their CTAIVA
    // comes back null and they fall to the default account. Ordering by RECNO is what makes the
    // result follow the first appearance of each account.
    q.setSql(QStringLiteral("SELECT L.VRDBMVK, L.PIVAMVI, V.CTAIVA FROM TBLKONTR L "
                            "LEFT JOIN TBLINVCB I ON I.CDGOINV = L.CDGOINT "
                            "LEFT JOIN TBLPAIVA2 V ON V.CDGOIVA = I.CDGOIVA2 "
                            "WHERE L.FNTEMVK = :s AND L.PREFMVK = :p AND L.CBTEMVK = :n ORDER BY L.RECNO"));
    bindVoucher(q, voucher);
    q.open();
    QList<VatAmount> out;
    for (q.first(); !q.eof(); q.next()) {
        const auto& f = q.fields();
        const QString own = f.at(2)->isNull() ? QString() : f.at(2)->asString().trimmed();
        const QString account = own.isEmpty() ? defaultAccount.trimmed() : own;
        // A null value or percentage counts as 0. A line of 2000 at 19 % adds 380; nothing is
        // rounded here, so the cents of several lines add up before any rounding.
        const double vat = (f.at(0)->isNull() ? 0.0 : f.at(0)->asFloat()) *
                           (f.at(1)->isNull() ? 0.0 : f.at(1)->asFloat()) / 100.0;
        // A linear search in the list itself keeps the accounts in order of first appearance,
        // which VatLinesToInsert depends on for its running total.
        auto it = std::find_if(out.begin(), out.end(), [&](const VatAmount& a) { return a.account == account; });
        if (it == out.end())
            out.append({account, vat});
        else
            it->amount += vat;
    }
    return out;
}

QList<VatAmount> VatLinesToInsert(const QList<VatAmount>& amounts)
{
    QList<VatAmount> out;
    double running = 0;
    for (const VatAmount& a : amounts) {
        // The test is on the running total, not on the amount itself. Amounts 0, 190 and 0 give
        // totals 0, 190 and 190: the first is left out, the other two are returned.
        running += a.amount;
        if (running > 0)
            out << a;
    }
    return out;
}

// A supplier that is not found is subject to nothing, so AutoWithholdings gives no lines for it. A
// null flag likewise counts as not subject.
SupplierTaxes SupplierTaxesOf(data::Connection& connection, const QString& supplier)
{
    data::Query q(&connection);
    q.setSql(QStringLiteral("SELECT RTE_FTE, RTE_IVA, RTE_ICA FROM TBLPRVCB WHERE CDGOPRV = :supplier"));
    q.bind(QStringLiteral("supplier"), supplier.trimmed());
    q.open();
    SupplierTaxes taxes;
    if (q.isEmpty())
        return taxes;
    auto flag = [&](int i) { return !q.fields().at(i)->isNull() && q.fields().at(i)->asBoolean(); };
    taxes.atSource = flag(0);
    taxes.vatWithheld = flag(1);
    taxes.ica = flag(2);
    return taxes;
}

// Pairs each parameter block with the supplier's flag, its own base and a label, then applies one
// set of tests to them all. With a net value of 1190 and VAT of 190 the bases are 1000, 190 and
// 1000; 2.5 % at source then gives a credit of 25.
QList<WithholdingLine> AutoWithholdings(const ParametrosOrdc& parameters, const SupplierTaxes& supplier,
                                        double netValue, double vatTotal, int decimals)
{
    const double beforeVat = netValue - vatTotal;
    struct Block
    {
        // A reference into the caller's parameters, valid because the array does not outlive the
        // call.
        const ParametrosOrdc::Withholding& block;
        bool subject;
        double base;
        QString label;
    };
    const Block blocks[] = {{parameters.AtSource, supplier.atSource, beforeVat, kAtSourceLabel},
                            {parameters.VatWithheld, supplier.vatWithheld, vatTotal, kVatWithheldLabel},
                            {parameters.IcaWithheld, supplier.ica, beforeVat, kIcaLabel}};
    QList<WithholdingLine> out;
    for (const Block& b : blocks) {
        // The comparison with the minimum is strict, so a base exactly equal to it is still
        // withheld.
        if (!b.block.applies || b.base < b.block.minimumBase || b.block.percentage <= 0 || !b.subject)
            continue;
        out.append({b.block.creditAccount.trimmed(), b.label,
                    RoundToDecimals(b.base * b.block.percentage / 100.0, decimals)});
    }
    return out;
}

// --- Concept lines -----------------------------------------------------------------

QString ConceptLineError(const VoucherLine& line)
{
    // The order of the tests decides which message appears when several things are missing.
    if (line.account.trimmed().isEmpty())
        return kAccountMessage;
    if (line.description.trimmed().isEmpty())
        return kDetailMessage;
    // Written as "not above zero" so that a NaN is refused along with zero. One positive side is
    // enough.
    if (!(line.debit > 0) && !(line.credit > 0))
        return kValueMessage;
    return {};
}

// Looks the account up in the chart first and asks the posting for its interface afterwards, so
// the interface messages are given just for detail accounts that exist. A payables account passes
// and is handled by PostConceptLine.
QString DialogAccountError(VoucherPosting& posting, data::Connection& connection, const QString& account)
{
    data::Query q(&connection);
    q.setSql(QStringLiteral("SELECT TIPOCTA, IFSECTA FROM TBLKONCB WHERE CDGOCTA = :account"));
    q.bind(QStringLiteral("account"), account.trimmed());
    q.open();
    // A missing account and one that is not of type D get the same message.
    if (q.isEmpty() || q.fields().at(0)->asString().trimmed() != QLatin1String("D"))
        return kUnknownAccountMessage;
    const QString interface = posting.ReadAccount(account).interface;
    if (interface == kInterfaceInventory)
        return kInventoryAccountMessage;
    if (interface == kInterfaceReceivables)
        return kReceivablesAccountMessage;
    return {};
}

// PostConceptLine uses this answer to decide whether the line's description is to be read as a
// document reference.
bool IsPayablesAccount(VoucherPosting& posting, const QString& account)
{
    return posting.ReadAccount(account).interface == kInterfacePayables;
}

QList<Concept> Concepts(data::Connection& connection)
{
    data::Query q(&connection);
    // A null ITEMIMP is treated like false; a bare comparison with :no would drop those concepts,
    // since null equals nothing in SQL.
    q.setSql(QStringLiteral("SELECT CDGOIMP, DESCIMP, CDGOCTA, DBCRIMP, PORCIMP, FIVAIMP FROM TBLIMPTO "
                            "WHERE TIPOIMP = 'O' AND (ITEMIMP IS NULL OR ITEMIMP = :no) ORDER BY CDGOIMP"));
    q.bind(QStringLiteral("no"), false);
    q.open();
    QList<Concept> out;
    for (q.first(); !q.eof(); q.next()) {
        const auto& f = q.fields();
        Concept c;
        c.code = f.at(0)->asString().trimmed();
        c.name = f.at(1)->asString().trimmed();
        c.account = f.at(2)->asString().trimmed();
        // Anything other than "C" makes the concept a debit.
        c.credit = f.at(3)->asString().trimmed() == QLatin1String("C");
        c.percent = f.at(4)->isNull() ? 0.0 : f.at(4)->asFloat();
        c.ofVat = !f.at(5)->isNull() && f.at(5)->asBoolean();
        out << c;
    }
    return out;
}

double ConceptAmount(const Concept& chosen, double vatTotal, double receiptValue, int decimals)
{
    // At 10 %, with VAT of 190 and a receipt value of 1000, the result is 19 for a concept on the
    // VAT and 100 for the rest.
    return RoundToDecimals(chosen.percent * (chosen.ofVat ? vatTotal : receiptValue) / 100.0, decimals);
}

// Looks for the supplier document before posting, posts the line, and then completes the document
// if it was not there before. An existing document thus keeps the VAT and order it already
// records. The caller must have a unit of work open.
void PostConceptLine(VoucherPosting& posting, const VoucherLine& line, PostingSign sign, const ReceiptTerms& terms,
                     const PostingContext& context)
{
    const bool payables = IsPayablesAccount(posting, line.account);
    // Starts as true so that reversals, other accounts and descriptions that do not parse skip the
    // final write. It can turn false just where documents has been tested, which is why the later
    // use of that pointer needs no test of its own.
    bool existed = true;
    DocumentReference doc;
    const QString keyFields = QStringLiteral("CDGOPRV;TIDOMFP;PREFMFP;NUDOMFP;VCTOMFP");
    QVariantList keys;
    data::Table* documents = posting.tables().supplierDocuments;
    if (payables && sign == PostingSign::Add && documents && ParseDocumentReference(line.description, &doc)) {
        keys = {line.party.trimmed(), doc.type, doc.prefix, doc.number, doc.dueDate};
        if (!documents->active())
            documents->open();
        // The search needs current rows: missing a document that exists would make it count as new
        // and overwrite its VAT and order.
        documents->refresh();
        // Must happen before PostLine, since afterwards a document just created could not be told
        // from an old one.
        existed = documents->locate(keyFields, keys);
    }
    // The order received is what the new document records as its order,
    // not a cost centre.
    DocumentPostingOptions options;
    options.writeCostCentre = false;
    posting.PostLine(line, sign, false, context, options);
    // The second search puts the table on the new row before it is edited. If posting made no such
    // document, nothing is written.
    if (!existed && documents->locate(keyFields, keys)) {
        EditRowInUnit(*documents, context, QStringLiteral("Error Actualizando Documento"), [&] {
            documents->fieldByName(QStringLiteral("VIVAMFP"))->setAsFloat(terms.vatTotal);
            documents->fieldByName(QStringLiteral("NUPDMFP"))->setAsString(terms.order.trimmed());
        });
    }
}

void SaveConceptLine(VoucherPosting& posting, data::Table& headers, const VoucherLine& typed,
                     const ReceiptTerms& terms, const PostingContext& context, const QString& timeKey,
                     const QString& origin)
{
    // Checked on the line as typed and before the unit opens, so a refusal here has nothing to
    // undo.
    const QString error = ConceptLineError(typed);
    if (!error.isEmpty())
        throw RuleError(error);
    const VoucherLine line = rounded(typed, context.valueDecimals);
    data::Connection& connection = *headers.connection();
    data::UnitOfWork::run(*connection.store(), [&] {
        PostConceptLine(posting, line, PostingSign::Add, terms, context);
        writeRow(connection, rowOf(line, context, timeKey, origin));
        // UpdateHeaderTotals is handed no amount of the line, so it runs after the row has been
        // written.
        GoodsReceiptPosting::UpdateHeaderTotals(connection, headers, context);
    });
}

// The terms have no effect on a reversal, as PostConceptLine uses them just for a document created
// by an addition.
void DeleteConceptLine(VoucherPosting& posting, data::Table& headers, qint64 recNo, const ReceiptTerms& terms,
                       const PostingContext& context, bool headerTotals)
{
    data::Connection& connection = *headers.connection();
    data::UnitOfWork::run(*connection.store(), [&] {
        auto lines = OpenTable(connection, kLines);
        // A row that is no longer there ends the work quietly, with nothing reversed and the
        // header untouched.
        if (!lines->gotoBookmark(recNo))
            return;
        // The reversal works from the stored row, not from figures held by the caller, so it takes
        // out what the row says was posted. It has to be read before StampAndDelete removes it.
        VoucherLine line = ReadVoucherLine(*lines);
        PostConceptLine(posting, line, PostingSign::Remove, terms, context);
        receipt_rows::StampAndDelete(*lines, context);
        if (headerTotals)
            GoodsReceiptPosting::UpdateHeaderTotals(connection, headers, context);
    });
}

void SaveAutoLine(data::Connection& connection, VoucherPosting& posting, data::Table& headers,
                  const VoucherLine& typed, const PostingContext& context, const QString& timeKey,
                  const QString& origin)
{
    const VoucherLine line = rounded(typed, context.valueDecimals);
    data::UnitOfWork::run(*connection.store(), [&] {
        // Goes straight to the histories instead of through PostConceptLine, so no supplier
        // document is looked up or completed. ConceptLineError is not consulted either; the caller
        // supplies a complete line.
        posting.PostLineHistories(line, PostingSign::Add, false, context);
        writeRow(connection, rowOf(line, context, timeKey, origin));
        GoodsReceiptPosting::UpdateHeaderTotals(connection, headers, context);
    });
}

// --- Statistics, order, balance ------------------------------------------------------

double PurchaseValue(data::Connection& connection, const Voucher& voucher)
{
    data::Query q(&connection);
    // The condition on CANEMVI leaves out the concept and automatic lines, which rowOf writes
    // without units. Two separate sums are used because adding the columns row by row would lose
    // the whole row where the consumption tax is null.
    q.setSql(QStringLiteral("SELECT SUM(VRDBMVK), SUM(VLRIMPCON) FROM TBLKONTR WHERE FNTEMVK = :s AND "
                            "PREFMVK = :p AND CBTEMVK = :n AND CANEMVI > 0"));
    bindVoucher(q, voucher);
    q.open();
    if (q.isEmpty())
        return 0;
    double sum = 0;
    // Either sum is null when no row has a value for it, and then counts as 0.
    for (int i = 0; i < 2; ++i)
        sum += q.fields().at(i)->isNull() ? 0.0 : q.fields().at(i)->asFloat();
    return sum;
}

// The header stores the mark but not the amount, so a removal must be given the same figure that
// was added.
void UpdateSupplierStatistics(data::Connection& connection, data::Table& headers, PostingSign sign, double amount,
                              const PostingContext& context, bool headerGoes)
{
    const bool adding = sign == PostingSign::Add;
    data::UnitOfWork::run(*connection.store(), [&] {
        const bool marked = text(headers, "STATDCT") == kStatisticsMark;
        // Once per receipt; taken back only what was added.
        if (adding == marked)
            return;
        const QString supplier = text(headers, "CLPRDCT");
        const QDate date = headers.fieldByName(QStringLiteral("FECHDCT"))->asDate();
        auto suppliers = OpenTable(connection, QStringLiteral("TBLPRVCB"));
        // Stays empty when the supplier is not found, and AddSupplierPurchases then returns
        // without writing.
        QString account;
        if (suppliers->locate(QStringLiteral("CDGOPRV"), supplier)) {
            account = text(*suppliers, "CDGOCTA");
            const double one = adding ? 1.0 : -1.0;
            EditRow(*suppliers, context, QStringLiteral("Error Actualizando Proveedor"), true, [&] {
                auto add = [&](const char* name, double v) {
                    suppliers->fieldByName(QString::fromLatin1(name))->setAsFloat(FieldNumber(*suppliers, name) + v);
                };
                data::Field* last = suppliers->fieldByName(QStringLiteral("UCMPMPR"));
                // On an addition the last purchase moves just to a later date. With 10 March
                // recorded, a receipt of 5 March leaves date and value alone, while one of 12
                // March replaces both.
                if (adding && (last->isNull() || date > last->asDate())) {
                    last->setAsDate(date);
                    suppliers->fieldByName(QStringLiteral("UCMVMPR"))->setAsFloat(amount);
                } else if (!adding && !last->isNull() && last->asDate() == date) {
                    add("UCMVMPR", -amount);
                }
                // Adding 500 raises both accumulators by 500 and both counters by 1; removing it
                // applies -500 and -1.
                add("CMPMMPR", one * amount);
                add("CMP3MPR", one * amount);
                add("NFAMMPR", one);
                add("NFA3MPR", one);
            });
        }
        AddSupplierPurchases(connection, supplier, account, adding ? amount : -amount, context);
        // The mark changes in the same unit as the figures, so that a failure cannot leave one
        // without the other and a repeated call finds it and stops.
        if (!headerGoes)
            EditRow(headers, context, GoodsReceiptPosting::kTotalsFailure, true, [&] {
                headers.fieldByName(QStringLiteral("STATDCT"))->setAsString(adding ? kStatisticsMark : QString());
            });
    });
}

void AddSupplierPurchases(data::Connection& connection, const QString& supplier, const QString& account,
                          double amount, const PostingContext& context)
{
    // Text that is not a number converts to 0, so the range test below turns away an empty month
    // as well as one above 12.
    const int month = context.month.trimmed().toInt();
    if (month < 1 || month > 12 || supplier.trimmed().isEmpty() || account.trimmed().isEmpty())
        return;
    // The supplier's history row of its account is made when it has none
    // yet: a first purchase is accounted before its payable writes the row,
    // and its figure must not be lost.
    auto history = OpenTable(connection, QStringLiteral("TBLPRVHI"));
    // The month picks the column, padded to two digits: month 3 gives CMP03. The operation is
    // always "+", so a removal relies on the negative amount it was passed.
    PostDocumentFields(*history, QStringLiteral("CDGOPRV;CDGOCTA"), QVariantList{supplier.trimmed(), account.trimmed()},
                       2, {QStringLiteral("CMP%1").arg(month, 2, 10, QLatin1Char('0'))}, QStringLiteral("+"),
                       {amount}, true, context);
}

void UpdateOrderTotals(data::Connection& connection, const QString& order, double receiptValue, double otherDebits,
                       const QString& currency, const PostingContext& context)
{
    if (order.trimmed().isEmpty())
        return;
    data::UnitOfWork::run(*connection.store(), [&] {
        auto orders = OpenTable(connection, QStringLiteral("TBLOCPCB"));
        // An order with a rate in VLR_TASA is left as it is, as is one that cannot be found;
        // neither raises an error.
        if (!orders->locate(QStringLiteral("NUMEOCP"), order.trimmed()) || FieldNumber(*orders, "VLR_TASA") != 0)
            return;
        EditRow(*orders, context, QStringLiteral("Error Actualizando documento"), true, [&] {
            // The figures are assigned, not added, so running this again with the same receipt
            // gives the same result.
            orders->fieldByName(QStringLiteral("VLR_BRUTO"))->setAsFloat(receiptValue);
            orders->fieldByName(QStringLiteral("VLR_IVA"))->setAsFloat(otherDebits);
            orders->fieldByName(QStringLiteral("MONEOCP"))->setAsString(currency);
        });
    });
}

// A positive result means debits exceed credits; 0 means the voucher balances.
double VoucherBalance(data::Connection& connection, const Voucher& voucher, int decimals)
{
    data::Query q(&connection);
    q.setSql(QStringLiteral("SELECT SUM(VRDBMVK - VRCRMVK) FROM TBLKONTR WHERE FNTEMVK = :s AND PREFMVK = :p AND "
                            "CBTEMVK = :n"));
    bindVoucher(q, voucher);
    q.open();
    // A voucher without lines has a null sum, which is read as a balance of 0.
    const double sum = q.isEmpty() || q.fields().first()->isNull() ? 0.0 : q.fields().first()->asFloat();
    // Scaling moves the wanted decimals in front of the point. With two decimals 10.125 becomes
    // 1012.5, goes to the even 1012 and comes back as 10.12. nearbyint follows the current
    // rounding mode, which is to even by default.
    const double scale = std::pow(10.0, decimals);
    // Halves to even, as the balance is shown.
    return std::nearbyint(sum * scale) / scale;
}

} // namespace zav::ReceiptAccounting
