/*
 * Posts, previews, reloads and deletes the liquidation of an import receipt, whose charges are
 * spread over the received items by one cost factor. Prorate derives that factor from the item
 * rows and the concepts, and LineValue applies it to a row; Liquidate and PreviewSheet both go
 * through this pair, so a preview shows the arithmetic the posting uses. Liquidate first saves the
 * item lines, then the concept history, then the concept lines, because the last step needs the
 * order and the VAT total gathered in the first. PostedSheet rebuilds the sheet from the written
 * voucher and its history rows, and DeleteLiquidation undoes both. Writing and deleting each run
 * inside a UnitOfWork whose block may run again, so results collected in it are reset at its
 * start.
 */
#include "purchasing/rules/ImportLiquidation.h"

#include "frame/core/DocumentCodes.h"
#include "frame/posting/PostingContext.h"
#include "frame/posting/RowEdit.h"
#include "frame/posting/VoucherPosting.h"
#include "inventory/rules/StockDocument.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "purchasing/rules/ReceiptAccounting.h"
#include "purchasing/rules/ReceiptRows_p.h"

#include <cmath>

namespace zav::ImportLiquidation {

namespace {

using receipt_rows::FieldNumber;
using receipt_rows::FieldText;
using receipt_rows::OpenTable;

// The same table serves the save, the read back and the delete, so the three have to agree on its
// key: source, prefix, number and concept code.
const QString kHistory = QStringLiteral("TBLCPLHI");

// Scales, rounds to the nearest whole number and scales back. Halves go away from zero, so 2.5 at
// 0 decimals gives 3 and -2.5 gives -3.
double roundTo(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

// The import figures are kept as computed, not to the money decimals.
PostingContext exactContext(const PostingContext& context)
{
    // Works on a copy, so the caller's own decimals still apply to the voucher lines posted with
    // the same context.
    PostingContext exact = context;
    exact.valueDecimals = 12;
    exact.quantityDecimals = 12;
    return exact;
}

// Reads the current row of the dataset, so the caller must have it positioned on one. The texts
// are trimmed, which lets later comparisons and blank checks ignore padding.
Concept readConcept(const data::Dataset& d)
{
    Concept c;
    c.code = FieldText(d, "CDGOLIQ").trimmed();
    c.name = FieldText(d, "DESCLIQ").trimmed();
    c.account = FieldText(d, "CDGOCTA").trimmed();
    c.foreign = FieldNumber(d, "VLRDOLAR");
    c.pesos = FieldNumber(d, "VLRPESOS");
    c.party = FieldText(d, "CDGOINT").trimmed();
    c.detail = FieldText(d, "DESCMVK").trimmed();
    c.analysis = FieldText(d, "CDGOANA").trimmed();
    c.costCentre = FieldText(d, "CDGOCCTO").trimmed();
    c.thirdParty = FieldText(d, "NITBMVK").trimmed();
    c.thirdPartyName = FieldText(d, "BENEMVK").trimmed();
    return c;
}

// The table comes back filtered to one voucher and already on its first row, so callers go
// straight to testing eof(). The caller owns it, and the filter lasts as long as the table does.
std::unique_ptr<data::Table> voucherConcepts(data::Connection& connection, const QString& source,
                                             const QString& prefix, const QString& number)
{
    auto rows = OpenTable(connection, kHistory, QStringLiteral("CPLHI"));
    rows->setFilter(QStringLiteral("FNTEDCT = :s AND PREFDCT = :p AND CBTEDCT = :n"),
                    {{QStringLiteral("s"), source}, {QStringLiteral("p"), prefix}, {QStringLiteral("n"), number}});
    rows->setFiltered(true);
    rows->first();
    return rows;
}

// A failure inside the liquidation's unit, told with what was being written.
// A lock conflict or a busy database passes as it came: the unit runs again.
template <typename Block>
void tellFailure(const QString& heading, Block&& block)
{
    // The lock and busy handlers stand first so that no broader handler below can turn a conflict
    // worth retrying into a RuleError, which would end the unit instead of running it again.
    try {
        block();
    } catch (const data::LockError&) {
        throw;
    } catch (const data::BusyError&) {
        throw;
    } catch (const RuleError& e) {
        // The heading becomes the first line and the texts of the inner error follow, one per
        // line, so the user sees both the step that failed and its cause.
        throw RuleError(heading + QLatin1Char('\n') + e.texts().join(QLatin1Char('\n')));
    } catch (const data::DataError& e) {
        throw RuleError(heading + QLatin1Char('\n') + e.message());
    } catch (const SilentAbort&) {
        // This exception brings no text of its own into the message, so the heading stands alone.
        // It still has to become an error here, since swallowing it would let the unit go on as if
        // the line had been saved.
        throw RuleError(heading);
    } catch (const std::exception& e) {
        throw RuleError(heading + QLatin1Char('\n') + QString::fromUtf8(e.what()));
    }
}

} // namespace

// Rounds once, after adding both parts: 10.25 foreign at a rate of 4012.33 with no pesos is
// 41126.3825, which gives 41126.38 at 2 decimals and 41126 at 0.
double Concept::NetValue(double rate, int decimals) const
{
    return roundTo(Value(rate), decimals);
}

QList<Concept> ConceptList(data::Connection& connection)
{
    data::Query q(&connection);
    q.setSql(QStringLiteral("SELECT CDGOLIQ, DESCLIQ FROM TBLCPLIQ ORDER BY CDGOLIQ"));
    q.open();
    QList<Concept> out;
    for (q.first(); !q.eof(); q.next()) {
        Concept c;
        c.code = q.fields().at(0)->asString().trimmed();
        c.name = q.fields().at(1)->asString().trimmed();
        out << c;
    }
    return out;
}

// Negative concepts lower the sum. Rounding is left out so that the cost factor is worked out from
// the exact charges.
double ConceptsTotalInPesos(const QList<Concept>& concepts, double rate)
{
    double total = 0;
    for (const Concept& c : concepts)
        total += c.Value(rate);
    return total;
}

QString AccountInterface(VoucherPosting& posting, const QString& account)
{
    return posting.ReadAccount(account.trimmed()).interface;
}

QString ConceptAccountError(data::Connection& connection, VoucherPosting& posting, const QString& account)
{
    // A blank account is accepted here, because this check only judges an account that was given.
    // ConceptError is the one that refuses a row without an account.
    if (account.trimmed().isEmpty())
        return {};
    // A detail account of the chart: the charge is posted on it.
    data::Query q(&connection);
    q.setSql(QStringLiteral("SELECT TIPOCTA FROM TBLKONCB WHERE CDGOCTA = :cuenta"));
    q.bind(QStringLiteral("cuenta"), account.trimmed());
    q.open();
    // The chart is consulted before the interface, so AccountInterface is asked only about an
    // account known to exist as a detail account.
    if (q.isEmpty() || q.fields().first()->asString().trimmed() != QLatin1String("D"))
        return ReceiptAccounting::kUnknownAccountMessage;
    // Inventory accounts are refused because the item lines already carry the charges into
    // inventory through their loaded debit.
    return AccountInterface(posting, account) == kInterfaceInventory ? ReceiptAccounting::kInventoryAccountMessage
                                                                     : QString();
}

// Returns an empty text when there is nothing to object to. Interfaces other than receivables and
// payables are accepted without a query, whatever the party holds; under those two, a blank code
// gets no exemption and is looked up like any other.
QString PartyError(data::Connection& connection, const QString& interface, const QString& party)
{
    const bool customers = interface == kInterfaceReceivables;
    if (!customers && interface != kInterfacePayables)
        return {};
    data::Query q(&connection);
    q.setSql(customers ? QStringLiteral("SELECT CDGOCLI FROM TBLCLICB WHERE CDGOCLI = :Codigo")
                       : QStringLiteral("SELECT CDGOPRV FROM TBLPRVCB WHERE CDGOPRV = :Codigo"));
    q.bind(QStringLiteral("Codigo"), party.trimmed());
    q.open();
    if (!q.isEmpty())
        return {};
    return customers ? kUnknownCustomer : kUnknownSupplier;
}

// Reports only the first problem, with the account ahead of the detail. Amounts are not looked at,
// so a row with zero values passes.
QString ConceptError(const Concept& row)
{
    if (row.account.trimmed().isEmpty())
        return ReceiptAccounting::kAccountMessage;
    if (row.detail.trimmed().isEmpty())
        return ReceiptAccounting::kDetailMessage;
    return {};
}

// Fills the row in place, one code per pass. When it returns false, codes chosen in earlier passes
// stay in the row, so a caller that wants the old values back must keep a copy.
bool CompleteConceptCodes(VoucherPosting& posting, Concept& row, const std::function<void(const QString&)>& tell,
                          const std::function<GoodsReceiptPosting::CodeChoice(GoodsReceiptPosting::MissingCode)>& lookup)
{
    using GoodsReceiptPosting::MissingCode;
    // Evaluated again after each pass against the row as it then stands, so a code just filled in
    // drops out and the next one demanded comes up. The order of the tests is the order in which
    // the user is asked.
    auto firstMissing = [&] {
        const LineAccount account = posting.ReadAccount(row.account.trimmed());
        if (account.takesThirdParty && row.thirdParty.trimmed().isEmpty())
            return MissingCode::ThirdParty;
        if (account.takesAnalysis && row.analysis.trimmed().isEmpty())
            return MissingCode::Analysis;
        if (account.takesCostCentre && row.costCentre.trimmed().isEmpty())
            return MissingCode::CostCentre;
        return MissingCode::None;
    };
    for (MissingCode missing = firstMissing(); missing != MissingCode::None; missing = firstMissing()) {
        tell(GoodsReceiptPosting::MissingCodeMessage(missing, row.account));
        const GoodsReceiptPosting::CodeChoice choice = lookup(missing);
        // Leaving the loop here matters: with nothing to choose from, the same code would stay
        // missing and the question would repeat forever.
        if (!choice.offered)
            return false;
        // The row is unchanged, so the loop's step finds the same code missing and the user is
        // told and asked again.
        if (choice.code.trimmed().isEmpty())
            continue;
        switch (missing) {
        case MissingCode::ThirdParty:
            row.thirdParty = choice.code.trimmed();
            row.thirdPartyName = choice.name.trimmed();
            break;
        case MissingCode::Analysis:
            row.analysis = choice.code.trimmed();
            break;
        case MissingCode::CostCentre:
            row.costCentre = choice.code.trimmed();
            break;
        // The loop condition keeps this value out of the body; the case is there so that the
        // switch covers the value.
        case MissingCode::None:
            break;
        }
    }
    return true;
}

// Turns the grid's texts into numbers using the caller's decimal separator. The total is taken
// from its own cell rather than multiplied out again, so the liquidation works on the figure shown
// in the grid.
QList<ItemRow> ItemRowsOfGrid(const QList<ReceiptOrderLines::GridRow>& rows, QChar decimalSeparator)
{
    using namespace ReceiptOrderLines;
    QList<ItemRow> out;
    for (const GridRow& r : rows) {
        const double units = CellNumber(r.value(Received), decimalSeparator);
        // Order lines that receive nothing are dropped, so they take no share of the charges.
        if (units <= 0)
            continue;
        ItemRow row;
        row.order = r.value(Order).trimmed();
        row.item = r.value(Item).trimmed();
        row.sequence = r.value(Sequence).trimmed();
        row.units = units;
        row.unitValue = CellNumber(r.value(UnitValue), decimalSeparator);
        row.total = CellNumber(r.value(Total), decimalSeparator);
        row.discountPercent = CellNumber(r.value(Discount), decimalSeparator);
        row.vatPercent = CellNumber(r.value(Vat), decimalSeparator);
        row.warehouse = r.value(Warehouse).trimmed();
        out << row;
    }
    return out;
}

// Example at a rate of 4000: rows totalling 600 without discount and 400 with 10 percent give
// 2,400,000 + 1,440,000 = 3,840,000 of merchandise. Charges of 96 in foreign currency are 384,000,
// so the factor is 10 percent.
Proration Prorate(const QList<ItemRow>& rows, const QList<Concept>& concepts, double rate)
{
    Proration p;
    for (const ItemRow& r : rows)
        if (r.units > 0)
            p.merchandise += r.total * rate * (1.0 - r.discountPercent / 100.0);
    p.charges = ConceptsTotalInPesos(concepts, rate);
    // With no merchandise value there is nothing to spread the charges over, and the guard avoids
    // a division by zero. A negative sum of charges gives a negative factor, which lowers the item
    // values.
    p.factor = p.merchandise != 0 ? p.charges / p.merchandise * 100.0 : 0.0;
    return p;
}

// Continues the Prorate example: the row of 400 with 10 percent discount gives 400 x 4000 x 0.9 x
// 1.1 = 1,584,000 and the row of 600 gives 2,640,000. Together they make 4,224,000, the
// merchandise plus the 384,000 of charges. Rounding each row on its own can leave small
// differences in that sum.
double LineValue(const ItemRow& row, const Proration& proration, double rate, bool foreignOrder, int valueDecimals,
                 int foreignDecimals)
{
    const double value = roundTo(row.total, valueDecimals);
    const double loaded = (1.0 - row.discountPercent / 100.0) * (1.0 + proration.factor / 100.0);
    return foreignOrder ? roundTo(value * rate * loaded, valueDecimals) : roundTo(value * loaded, foreignDecimals);
}

// An item that is not found is left alone without an error, so the caller's unit goes on.
void UpdateItemImportCost(data::Connection& connection, const QString& item, double unitValue, double grossedUp,
                          double factor, double rate, const PostingContext& context)
{
    auto items = OpenTable(connection, QStringLiteral("TBLINVCB"), QStringLiteral("CDGOINV"));
    if (!items->findKey({item.trimmed()}))
        return;
    // The exact context is passed so that the rate and unit values are not cut to the money
    // decimals when the row is saved.
    EditRow(*items, exactContext(context), QStringLiteral("Error Actualizando Artículo"), true, [&] {
        items->fieldByName(QStringLiteral("CBUSMIN"))->setAsFloat(rate);
        // Cuts instead of rounding: a factor of 12.78 is stored as 12.7, and -3.19 as -3.1. The
        // grossed-up value beside it was computed by the caller from the full factor, so it cannot
        // be reproduced exactly from this field.
        items->fieldByName(QStringLiteral("FCI2MIN"))->setAsFloat(std::trunc(factor * 10.0) / 10.0);
        items->fieldByName(QStringLiteral("BCD2MIN"))->setAsFloat(grossedUp);
        items->fieldByName(QStringLiteral("VUUSMIN"))->setAsFloat(unitValue);
    });
}

void SetOrderExchangeRate(data::Connection& connection, const QString& order, double rate,
                          const PostingContext& context)
{
    auto orders = OpenTable(connection, QStringLiteral("TBLOCPCB"));
    // An order that is not found is passed over silently, and the posting of the line stands.
    if (!orders->locate(QStringLiteral("NUMEOCP"), {order.trimmed()}))
        return;
    EditRow(*orders, exactContext(context), QStringLiteral("Error Actualizando Orden de Compra"), true,
            [&] { orders->fieldByName(QStringLiteral("VLR_TASA"))->setAsFloat(rate); });
}

Outcome Liquidate(StockDocument& document, VoucherPosting& posting, data::Table& headers, const Liquidation& liq,
                  const PostingContext& context)
{
    // Both refusals come before the unit starts, so nothing has been written and no rollback is
    // needed when they are thrown.
    if (liq.rate <= 0)
        throw RuleError(kRateMessage, MsgIcon::Warning);
    QList<ItemRow> rows;
    for (const ItemRow& r : liq.rows)
        if (r.units > 0)
            rows << r;
    if (rows.isEmpty())
        throw RuleError(kSelectOrderMessage, MsgIcon::Warning);
    data::Connection& connection = *document.connection();
    Outcome outcome;
    // Worked out once over all the receiving rows, ahead of the writes, because each line is
    // loaded with the same factor. It depends only on the caller's rows, concepts and rate, so a
    // rerun of the unit can use it again.
    outcome.proration = Prorate(rows, liq.concepts, liq.rate);

    // The supplier's NIT and name ride on every item line.
    QString nit, supplierName;
    {
        data::Query q(&connection);
        q.setSql(QStringLiteral("SELECT NUIDMPR, NOMBPRV FROM TBLPRVCB WHERE CDGOPRV = :p"));
        q.bind(QStringLiteral("p"), liq.supplier.trimmed());
        q.open();
        // A supplier that is not found leaves both texts blank, and the posting goes on to the
        // line checks with them blank.
        if (!q.isEmpty()) {
            nit = q.fields().at(0)->asString().trimmed();
            supplierName = q.fields().at(1)->asString().trimmed();
        }
    }

    data::UnitOfWork::run(*connection.store(), [&] {
        // Read afresh on every run: a rerun after a lock conflict starts over.
        outcome.itemLines = 0;
        outcome.conceptLines = 0;
        outcome.told.clear();
        outcome.vatTotal = 0;
        // An alias of the field reset just above, so the VAT added during an abandoned run does
        // not carry over into the next one.
        double& vatTotal = outcome.vatTotal;
        QString order;
        for (const ItemRow& r : std::as_const(rows)) {
            tellFailure(kInsertFailure, [&] {
                QString error;
                const GoodsReceiptPosting::ReceiptItem item =
                    GoodsReceiptPosting::FindReceiptItem(document, r.item, &error);
                // An empty code is the sign that the item was not found. The reason given by the
                // look-up is preferred, and the fixed text is used only when it gave none.
                if (item.code.isEmpty())
                    throw RuleError(error.isEmpty() ? QString::fromUtf8("Artículo Inexistente") : error);
                GoodsReceiptPosting::ReceiptLine line;
                line.stock.source = liq.source;
                line.stock.prefix = liq.prefix;
                line.stock.number = liq.number;
                line.stock.date = liq.date;
                line.stock.item = item.code;
                line.stock.description = item.name;
                line.stock.account = item.AccountIn(document, r.warehouse);
                line.stock.receiving = r.warehouse;
                line.stock.quantityIn = r.units;
                // The debit is the loaded value, merchandise plus its share of the charges; the
                // concept lines posted further down supply the matching credits.
                line.stock.debit = LineValue(r, outcome.proration, liq.rate, liq.foreignOrder, context.valueDecimals,
                                             liq.foreignDecimals);
                line.stock.thirdParty = nit;
                line.stock.thirdPartyName = supplierName;
                line.stock.timeKey = liq.timeKey;
                line.stock.user = context.user;
                line.supplier = liq.supplier.trimmed();
                line.order = r.order;
                line.orderSequence = r.sequence;
                line.vatPercent = r.vatPercent;
                line.discountPercent = r.discountPercent;
                line.consumptionTax = r.units * item.consumptionTaxPerUnit;
                // The value and the codes are checked before SaveLine. Throwing from here ends the
                // whole unit, so the lines saved for earlier rows are undone as well.
                const QString valueError = GoodsReceiptPosting::ValueError(line);
                if (!valueError.isEmpty())
                    throw RuleError(valueError);
                const GoodsReceiptPosting::MissingCode missing = GoodsReceiptPosting::FirstMissingCode(document, line);
                if (missing != GoodsReceiptPosting::MissingCode::None)
                    throw RuleError(GoodsReceiptPosting::MissingCodeMessage(missing, line.stock.account));
                outcome.told << GoodsReceiptPosting::SaveLine(document, headers, line, context, nullptr, true);
                // Taken after SaveLine and from the loaded debit, so the charges are part of the
                // base: a debit of 1,584,000 at 19 percent adds 300,960.
                vatTotal += line.stock.debit * line.vatPercent / 100.0;
                // The grossed-up unit value stays in the order's currency and leaves the discount
                // out: a unit value of 100 with a factor of 10 is passed as 110.
                UpdateItemImportCost(connection, item.code, r.unitValue,
                                     r.unitValue * (1.0 + outcome.proration.factor / 100.0), outcome.proration.factor,
                                     liq.rate, context);
                SetOrderExchangeRate(connection, r.order, liq.rate, context);
                // Ends up holding the order of the last row, and that single order is what the
                // concept lines receive in their terms.
                order = r.order;
                ++outcome.itemLines;
            });
        }

        // The concepts entered, kept with the voucher and its rate.
        auto history = OpenTable(connection, kHistory, QStringLiteral("CPLHI"));
        for (const Concept& c : liq.concepts) {
            // The raw amounts are tested here, while the concept lines below go by the rounded net
            // value. A concept of -500 pesos therefore keeps no history row but still gets its
            // voucher line.
            if (c.foreign + c.pesos <= 0)
                continue;
            // A row already kept for this voucher and concept is overwritten rather than
            // duplicated. If the list holds the same code twice, the later entry is the one that
            // remains.
            const bool found = history->findKey({liq.source, liq.prefix, liq.number, c.code});
            PostingContext exact = exactContext(context);
            // Shared by the edit and the append, so both paths fill the same columns, the key
            // included, which a new row needs.
            auto write = [&] {
                const std::pair<const char*, QString> texts[] = {
                    {"FNTEDCT", liq.source}, {"PREFDCT", liq.prefix},  {"CBTEDCT", liq.number},
                    {"CDGOLIQ", c.code},     {"DESCLIQ", c.name},       {"CDGOCTA", c.account},
                    {"CDGOINT", c.party},    {"DESCMVK", c.detail},     {"CDGOANA", c.analysis},
                    {"CDGOCCTO", c.costCentre}, {"NITBMVK", c.thirdParty}, {"BENEMVK", c.thirdPartyName}};
                for (const auto& [name, value] : texts)
                    history->fieldByName(QString::fromLatin1(name))->setAsString(value);
                history->fieldByName(QStringLiteral("VLRDOLAR"))->setAsFloat(roundTo(c.foreign, liq.foreignDecimals));
                history->fieldByName(QStringLiteral("VLRPESOS"))->setAsFloat(roundTo(c.pesos, liq.foreignDecimals));
                history->fieldByName(QStringLiteral("TASA"))->setAsFloat(liq.rate);
            };
            if (found) {
                EditRow(*history, exact, kConceptFailure, true, write);
            } else {
                history->append();
                // Cancelling discards the half-filled row so that the table is not left in the
                // middle of an insert. The exception then travels on, because the unit has to see
                // it in order to roll back.
                try {
                    write();
                    history->post();
                } catch (...) {
                    history->cancel();
                    throw;
                }
            }
        }

        // The charges on the other side of the voucher.
        const ReceiptAccounting::ReceiptTerms terms{order, vatTotal};
        // This loop must follow the item loop: its terms carry the order and the VAT total, and
        // neither is final until the last item line is saved.
        for (const Concept& c : liq.concepts) {
            const double net = c.NetValue(liq.rate, context.valueDecimals);
            // The test is on the rounded value, so an amount that vanishes at the voucher's
            // decimals, such as 0.004 at 2, creates no empty line.
            if (net == 0)
                continue;
            tellFailure(kConceptFailure, [&] {
                const QString accountError = ConceptAccountError(connection, posting, c.account);
                if (!accountError.isEmpty())
                    throw RuleError(accountError);
                VoucherLine line;
                line.source = liq.source;
                line.prefix = liq.prefix;
                line.number = liq.number;
                line.date = liq.date;
                line.voucherDate = liq.date;
                line.account = c.account;
                line.description = c.detail;
                // The sign picks the side and the amount is stored positive: a net of 500 becomes
                // a credit of 500, and a net of -500 a debit of 500. One line never carries both.
                if (net > 0)
                    line.credit = net;
                else
                    line.debit = -net;
                line.party = c.party;
                line.analysis = c.analysis;
                line.costCentre = c.costCentre;
                line.thirdParty = c.thirdParty;
                line.thirdPartyName = c.thirdPartyName;
                ReceiptAccounting::SaveConceptLine(posting, headers, line, terms, context, liq.timeKey);
                // Counted only once the save has returned, so the figure matches the lines
                // actually written.
                ++outcome.conceptLines;
            });
        }
    });
    return outcome;
}

// The rate is taken from the first row, since Liquidate writes the same one on each row it saves.
// When the voucher has no rows, the caller's variable is left untouched, so it must be initialised
// beforehand, as PostedSheet does with 0.
QList<Concept> VoucherConcepts(data::Connection& connection, const QString& source, const QString& prefix,
                               const QString& number, double* rate)
{
    auto rows = voucherConcepts(connection, source, prefix, number);
    QList<Concept> out;
    for (; !rows->eof(); rows->next()) {
        if (rate && out.isEmpty())
            *rate = FieldNumber(*rows, "TASA");
        out << readConcept(*rows);
    }
    return out;
}

void DeleteVoucherConcepts(data::Connection& connection, const QString& source, const QString& prefix,
                           const QString& number)
{
    auto rows = voucherConcepts(connection, source, prefix, number);
    // There is no call to next(): the loop relies on the delete leaving the cursor on the
    // following row, and advancing as well would skip rows.
    while (!rows->eof())
        rows->deleteRecord();
}

// The headers table must be on the voucher to delete, because the key is read from its current
// row.
RuleMessages DeleteLiquidation(StockDocument& document, VoucherPosting& posting, data::Table& headers,
                               const PostingContext& context)
{
    data::Connection& connection = *document.connection();
    // The key is copied out before the unit starts, since the final history delete still needs it
    // after headers has been passed through the line deletes.
    const QString source = headers.fieldByName(QStringLiteral("FNTEDCT"))->asString();
    const QString prefix = headers.fieldByName(QStringLiteral("PREFDCT"))->asString();
    const QString number = headers.fieldByName(QStringLiteral("CBTEDCT"))->asString();
    RuleMessages told;
    data::UnitOfWork::run(*connection.store(), [&] {
        told.clear();
        auto lines = OpenTable(connection, QStringLiteral("TBLKONTR"));
        lines->setFilter(QStringLiteral("FNTEMVK = :s AND PREFMVK = :p AND CBTEMVK = :n"),
                         {{QStringLiteral("s"), source}, {QStringLiteral("p"), prefix}, {QStringLiteral("n"), number}});
        lines->setFiltered(true);
        // Lines are sorted into two lists first and deleted afterwards, so the scan does not walk
        // a table that is losing rows. It also means the order is known before the first concept
        // line is reversed.
        QList<qint64> concepts;
        QList<GoodsReceiptPosting::ReceiptLine> items;
        QString order;
        for (lines->first(); !lines->eof(); lines->next()) {
            // Both a code and a warehouse are required, because a concept line can carry a
            // customer or supplier in the same code field but Liquidate gives it no warehouse.
            const bool item = !FieldText(*lines, "CDGOINT").trimmed().isEmpty() &&
                              !FieldText(*lines, "BODEMVI").trimmed().isEmpty();
            if (item) {
                items << GoodsReceiptPosting::ReadReceiptLine(*lines);
                order = items.last().order;
            } else if (FieldText(*lines, "DESCMVK").trimmed() != GoodsReceiptPosting::kConsumptionTaxDescription) {
                // Only the record number is kept, as that is what DeleteConceptLine takes. A line
                // with the consumption tax description is left out of this list, so it is not
                // mistaken for an import charge.
                concepts << lines->recNo();
            }
        }
        // Concept lines go before item lines, the reverse of the order in which Liquidate wrote
        // them. The VAT in the terms is 0 here.
        for (qint64 recNo : std::as_const(concepts))
            ReceiptAccounting::DeleteConceptLine(posting, headers, recNo, {order, 0}, context);
        for (const GoodsReceiptPosting::ReceiptLine& line : std::as_const(items))
            told << GoodsReceiptPosting::DeleteLine(document, headers, line, context);
        DeleteVoucherConcepts(connection, source, prefix, number);
    });
    return told;
}

// Only reads, so it can be called as often as the user changes an amount. Rows without units are
// skipped here just as Prorate skips them, which keeps the listed items and the factor in step.
Sheet PreviewSheet(data::Connection& connection, const QList<ItemRow>& rows, const QList<Concept>& concepts,
                   double rate, bool foreignOrder, int valueDecimals, int foreignDecimals)
{
    Sheet sheet;
    sheet.rate = rate;
    sheet.proration = Prorate(rows, concepts, rate);
    data::Query q(&connection);
    q.setSql(QStringLiteral("SELECT DESCMIN FROM TBLINVCB WHERE CDGOINV = :Articulo"));
    for (const ItemRow& r : rows) {
        if (r.units <= 0)
            continue;
        SheetItem item;
        item.code = r.item;
        // One query object serves all the rows; it has to be closed before the next code is bound
        // and opened again to fetch that item.
        q.close();
        q.bind(QStringLiteral("Articulo"), r.item);
        q.open();
        // An item that is not found is still listed, with a blank description, so the totals stay
        // complete.
        item.description = q.isEmpty() ? QString() : q.fields().first()->asString().trimmed();
        item.order = r.order;
        item.units = r.units;
        item.unitForeign = r.unitValue;
        item.totalForeign = r.total;
        // The same expression Prorate sums, so the pesos total of the sheet equals the merchandise
        // the factor was based on. The foreign total, by contrast, is before discount.
        item.totalPesos = r.total * rate * (1.0 - r.discountPercent / 100.0);
        item.totalLoaded = LineValue(r, sheet.proration, rate, foreignOrder, valueDecimals, foreignDecimals);
        // With the row loaded at 1,584,000 and 40 units received, this gives 39,600 per unit.
        item.unitLoaded = r.units != 0 ? item.totalLoaded / r.units : 0.0;
        sheet.foreignTotal += item.totalForeign;
        sheet.pesosTotal += item.totalPesos;
        sheet.items << item;
    }
    for (const Concept& c : concepts) {
        // Tested on the unrounded value, so a concept is left off only when its foreign and pesos
        // parts come to exactly nothing.
        if (c.Value(rate) == 0)
            continue;
        sheet.concepts << c;
        sheet.conceptsTotal += c.Value(rate);
    }
    return sheet;
}

void NameVoucher(data::Connection& connection, Sheet& sheet, const QString& source, const QString& prefix,
                 const QString& number, const QDate& typedDate, const QString& typedSupplier)
{
    // Starts from the full number and is cut back below only if the voucher has no header yet and
    // its source numbers by counter.
    sheet.voucher = source.trimmed() + u'-' + prefix.trimmed() + u'-' + number.trimmed();
    sheet.numbered = true;
    data::Query q(&connection);
    q.setSql(QStringLiteral("SELECT H.FECHDCT, H.CLPRDCT FROM TBLKONDC H WHERE H.FNTEDCT = :s AND H.PREFDCT = :p "
                            "AND H.CBTEDCT = :n"));
    q.bind(QStringLiteral("s"), source.trimmed());
    q.bind(QStringLiteral("p"), prefix.trimmed());
    q.bind(QStringLiteral("n"), number.trimmed());
    q.open();
    QString code = typedSupplier.trimmed();
    if (!q.isEmpty()) {
        sheet.date = q.fields().at(0)->isNull() ? QDate() : q.fields().at(0)->asDate();
        // The supplier on the header replaces the typed one, even when the caller passed a
        // different code.
        code = q.fields().at(1)->asString().trimmed();
    } else {
        sheet.date = typedDate;
        // What is typed in the number under a counter is the series digit,
        // not the number the header will take when it is saved.
        data::Query numbering(&connection);
        numbering.setSql(QStringLiteral("SELECT TIPOCONS FROM TBLPARFT WHERE CDGOFTE = :s"));
        numbering.bind(QStringLiteral("s"), source.trimmed());
        numbering.open();
        const QString kind = numbering.isEmpty() ? QString() : numbering.fields().first()->asString().trimmed();
        // A source that is not found, or whose kind is blank or "0", counts as numbered by hand,
        // so the typed number is kept.
        if (!kind.isEmpty() && kind != QLatin1String("0")) {
            sheet.voucher = source.trimmed() + u'-' + prefix.trimmed();
            sheet.numbered = false;
        }
    }
    // The query is used again for another statement, so the header result is closed first; its
    // values were copied out above.
    q.close();
    q.setSql(QStringLiteral("SELECT NOMBPRV FROM TBLPRVCB WHERE CDGOPRV = :c"));
    q.bind(QStringLiteral("c"), code);
    q.open();
    const QString name = q.isEmpty() ? QString() : q.fields().first()->asString().trimmed();
    // If the supplier has no name on file, the code is shown alone, without a trailing space.
    sheet.supplier = name.isEmpty() ? code : code + u' ' + name;
}

std::optional<Sheet> PostedSheet(data::Connection& connection, const QString& source, const QString& prefix,
                                 const QString& number, const QString& primaryCurrency, int valueDecimals,
                                 int foreignDecimals)
{
    // Zero stands for no rate found, since VoucherConcepts writes to it only when the voucher has
    // history rows.
    double rate = 0;
    const QList<Concept> concepts = VoucherConcepts(connection, source, prefix, number, &rate);
    // The voucher's item lines: what was received, and the order line's
    // unit value in the order's currency.
    data::Query q(&connection);
    // Picks item lines by the same two marks DeleteLiquidation uses, a code and a warehouse, and
    // also leaves out the consumption tax lines, which are not received goods.
    q.setSql(QStringLiteral("SELECT T.NPEDMVI, T.CDGOINT, T.NUCJMVK, T.CANEMVI, T.PDSCMVI, T.PIVAMVI, T.BODEMVI, "
                            "T.VRDBMVK FROM TBLKONTR T WHERE T.FNTEMVK = :s AND T.PREFMVK = :p AND T.CBTEMVK = :n "
                            "AND T.CDGOINT <> '' AND T.BODEMVI <> '' AND T.DESCMVK <> :tax ORDER BY T.NRRGMVK"));
    q.bind(QStringLiteral("s"), source);
    q.bind(QStringLiteral("p"), prefix);
    q.bind(QStringLiteral("n"), number);
    q.bind(QStringLiteral("tax"), GoodsReceiptPosting::kConsumptionTaxDescription);
    q.open();
    QList<ItemRow> rows;
    QList<double> posted;
    for (q.first(); !q.eof(); q.next()) {
        ItemRow r;
        r.order = q.fields().at(0)->asString().trimmed();
        r.item = q.fields().at(1)->asString().trimmed();
        r.sequence = q.fields().at(2)->asString().trimmed();
        r.units = q.fields().at(3)->asFloat();
        r.discountPercent = q.fields().at(4)->asFloat();
        r.vatPercent = q.fields().at(5)->asFloat();
        r.warehouse = q.fields().at(6)->asString().trimmed();
        // The posted debit is kept beside the rows because ItemRow has no field for it; it later
        // replaces the recomputed loaded value.
        posted << q.fields().at(7)->asFloat();
        rows << r;
    }
    if (rows.isEmpty())
        return std::nullopt;
    // The order of the first line decides the currency and the fallback rate for the whole
    // voucher.
    const QString order = rows.first().order;
    data::Query o(&connection);
    o.setSql(QStringLiteral("SELECT MONEOCP, VLR_TASA FROM TBLOCPCB WHERE NUMEOCP = :o"));
    o.bind(QStringLiteral("o"), order);
    o.open();
    // An order that can no longer be found counts as not foreign, so such a voucher needs history
    // rows to be recognised as a liquidation.
    const bool foreignOrder = !o.isEmpty() && o.fields().at(0)->asString().trimmed() != primaryCurrency.trimmed();
    if (!foreignOrder && concepts.isEmpty())
        return std::nullopt;
    // A liquidation without charges leaves no history row to hold its rate, so it is read from the
    // order, where SetOrderExchangeRate put it.
    if (rate <= 0 && !o.isEmpty())
        rate = o.fields().at(1)->asFloat();
    data::Query unit(&connection);
    unit.setSql(QStringLiteral("SELECT VUNIOCP FROM TBLOCPIT WHERE NUMEOCP = :o AND CDGOINV = :i AND SEQUOCP = :s"));
    // The voucher query brings no unit value in the order's currency, so it is fetched from the
    // order line by order, item and sequence.
    for (ItemRow& r : rows) {
        unit.close();
        unit.bind(QStringLiteral("o"), r.order);
        unit.bind(QStringLiteral("i"), r.item);
        unit.bind(QStringLiteral("s"), r.sequence);
        unit.open();
        // If the order line is gone, the unit value is 0 and so are the row's foreign and pesos
        // totals, though the row is still listed.
        r.unitValue = unit.isEmpty() ? 0.0 : unit.fields().first()->asFloat();
        r.total = r.units * r.unitValue;
    }
    // Reuses the preview for descriptions, totals and concepts. The loaded values it computes are
    // provisional and are replaced below by the posted debits.
    Sheet sheet = PreviewSheet(connection, rows, concepts, rate, foreignOrder, valueDecimals, foreignDecimals);
    NameVoucher(connection, sheet, source, prefix, number);
    // The loaded values are the voucher's own.
    for (int i = 0; i < sheet.items.size() && i < posted.size(); ++i) {
        sheet.items[i].totalLoaded = posted[i];
        sheet.items[i].unitLoaded = sheet.items[i].units != 0 ? posted[i] / sheet.items[i].units : 0.0;
    }
    return sheet;
}

} // namespace zav::ImportLiquidation
