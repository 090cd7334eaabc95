/*
 * Keeps the formulas of produced items and turns them into transformation documents and a cost
 * report. A formula is a set of TBLINVFM rows under the produced item, each a component with a
 * quantity per unit or an account with a value per unit; rows are checked before they are written.
 * CreateDocument checks the formula and the stock, saves the header, then has GenerateLines take
 * the components out, post the costs and bring the product in at the resulting value. ReportItems
 * reads the same rows through Components and Costs, but prices components from the month's stored
 * unit costs.
 */
#include "inventory/rules/ItemFormulas.h"

#include "frame/core/RuleError.h"
#include "frame/core/ZavUtils.h"
#include "inventory/rules/StockDocument.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"

#include <QSqlQuery>

namespace zav {

namespace {

// Component rows and cost rows, told apart as every reader must: by the
// component filled and the account empty, or the other way round. A blank
// column may be stored empty or null.
const QString kComponentRows = QStringLiteral("COALESCE(TRIM(CDGFINV), '') <> '' AND COALESCE(TRIM(CDGOCTA), '') = ''");
// A row with both columns filled, or both blank, meets neither condition: Components and Costs
// pass over it, though CountRows still counts it.
const QString kCostRows = QStringLiteral("COALESCE(TRIM(CDGFINV), '') = '' AND COALESCE(TRIM(CDGOCTA), '') <> ''");

// A null column reads as an empty string.
QString text(const QSqlQuery& q, int column)
{
    return q.value(column).toString().trimmed();
}

} // namespace

ItemFormulas::ItemFormulas(data::Connection* connection) : m_connection(connection) {}

// --- Formula rows ------------------------------------------------------------------------

QString ItemFormulas::CheckItem(const QString& codeOrScan) const
{
    const QString code = codeOrScan.trimmed();
    QSqlQuery q;
    bool found = false;
    if (!code.isEmpty()) {
        // Read afresh: another user may have just added the item.
        for (const char* column : {"CDGOINV", "PLUPMIN"}) {
            q = m_connection->store()->execute(
                QStringLiteral("SELECT CDGOINV, TIPOMIN FROM TBLINVCB WHERE %1 = ? ORDER BY CDGOINV LIMIT 1")
                    .arg(QString::fromLatin1(column)),
                {code});
            if (q.next()) {
                found = true;
                break;
            }
        }
    }
    if (!found)
        Refuse(kItemNotFoundMessage);
    if (text(q, 1) == QLatin1String("G"))
        Refuse(kItemIsGroupMessage);
    // Returns the code as stored in the item list, so a scanned PLUPMIN becomes the item's own
    // code for whatever is saved or compared next.
    return text(q, 0);
}

QList<FormulaComponent> ItemFormulas::Components(const QString& item) const
{
    QList<FormulaComponent> out;
    // Both joined tables have a CDGOINV column, so the shared condition gets the F. prefix on its
    // column names here. The left join keeps a component that is gone from the item list, with an
    // empty description.
    QSqlQuery q = m_connection->store()->execute(
        QStringLiteral("SELECT F.CDGFINV, I.DESCMIN, F.CANFMIN FROM TBLINVFM F "
                       "LEFT JOIN TBLINVCB I ON I.CDGOINV = F.CDGFINV "
                       "WHERE F.CDGOINV = ? AND ") +
            QString(kComponentRows).replace(QStringLiteral("CDG"), QStringLiteral("F.CDG")) +
            QStringLiteral(" ORDER BY F.RECNO"),
        {item.trimmed()});
    while (q.next())
        out << FormulaComponent{text(q, 0), text(q, 1), q.value(2).toDouble()};
    return out;
}

QList<FormulaCost> ItemFormulas::Costs(const QString& item) const
{
    QList<FormulaCost> out;
    QSqlQuery q = m_connection->store()->execute(
        QStringLiteral("SELECT F.CDGOCTA, K.NOMBCTA, F.CANFMIN, F.DBCRMIN FROM TBLINVFM F "
                       "LEFT JOIN TBLKONCB K ON K.CDGOCTA = F.CDGOCTA "
                       "WHERE F.CDGOINV = ? AND ") +
            QString(kCostRows).replace(QStringLiteral("CDG"), QStringLiteral("F.CDG")) +
            QStringLiteral(" ORDER BY F.RECNO"),
        {item.trimmed()});
    while (q.next())
        out << FormulaCost{text(q, 0), text(q, 1), q.value(2).toDouble(), text(q, 3)};
    return out;
}

// Counts component and cost rows alike, so a formula made only of costs is not seen as empty.
int ItemFormulas::CountRows(const QString& item) const
{
    QSqlQuery q = m_connection->store()->execute(QStringLiteral("SELECT COUNT(*) FROM TBLINVFM WHERE CDGOINV = ?"),
                                                 {item.trimmed()});
    return q.next() ? q.value(0).toInt() : 0;
}

bool ItemFormulas::HasComponent(const QString& item, const QString& component) const
{
    QSqlQuery q = m_connection->store()->execute(
        QStringLiteral("SELECT 1 FROM TBLINVFM WHERE CDGOINV = ? AND TRIM(CDGFINV) = ? AND ") + kComponentRows,
        {item.trimmed(), component.trimmed()});
    return q.next();
}

// Replaces the item and component in the caller's row with their stored codes, which the duplicate
// test and the later write both depend on. savedComponent is the component the row held before the
// edit, blank for a new row.
void ItemFormulas::CheckComponentRow(FormulaRow& row, const QString& savedComponent) const
{
    row.item = CheckItem(row.item);
    row.component = CheckItem(row.component);
    // Written as a negation so that a quantity that is not a number is refused along with zero and
    // negatives.
    if (!(row.quantity > 0))
        Refuse(kFormulaQuantityMessage);
    // A row that keeps its component would find itself in the table, so the search is skipped for
    // it. A new row, a changed component or a cost row turned into a component is searched.
    if ((savedComponent.trimmed().isEmpty() || savedComponent.trimmed() != row.component) &&
        HasComponent(row.item, row.component))
        Refuse(kFormulaRowExistsMessage);
}

void ItemFormulas::CheckCostRow(const FormulaRow& row) const
{
    // An empty value is the window's to tell (a zero is told below).
    for (const auto& [empty, label] :
         {std::pair{row.account.trimmed().isEmpty(), "CUENTA"}, std::pair{row.side.trimmed().isEmpty(), "DB/CR"}}) {
        if (empty)
            Refuse(QStringLiteral("El Campo \"%1\" debe tener un valor").arg(QString::fromLatin1(label)));
    }
    // The value must be positive because its direction is carried by the debit or credit side, not
    // by a sign.
    if (!(row.quantity > 0))
        RefuseWithWarning(kFormulaValueMessage);
    // Only the first letter is judged, in either case: "db" passes as a debit and "x" is refused.
    const QString side = row.side.trimmed().left(1);
    if (side != QLatin1String("D") && side != QLatin1String("C") && side != QLatin1String("d") &&
        side != QLatin1String("c"))
        RefuseWithWarning(kFormulaSideMessage);
    if (!Transformation(m_connection).IsPlainDetailAccount(row.account))
        Refuse(QStringLiteral("CUENTA No Existe"));
}

namespace {

// Blanks the columns of the other kind, so a row changed from component to cost, or back, still
// meets exactly one of the two row conditions. Expects the table to be in insert or edit mode
// already.
void writeRow(data::Table& rows, const FormulaRow& row)
{
    auto set = [&rows](const char* name, const QVariant& value) {
        rows.fieldByName(QString::fromLatin1(name))->setValue(value);
    };
    set("CDGOINV", row.item);
    set("CDGFINV", row.isCost() ? QString() : row.component);
    // Quantities are kept as typed: a recipe's 0.125 is not rounded away.
    set("CANFMIN", row.quantity);
    set("CDGOCTA", row.isCost() ? row.account.trimmed() : QString());
    set("DBCRMIN", row.isCost() ? row.side.trimmed() : QString());
}

} // namespace

// Takes the row by value because CheckComponentRow rewrites its codes; the copy written is the
// corrected one and the caller's stays as it was.
void ItemFormulas::InsertRow(data::Table& rows, FormulaRow row) const
{
    if (row.isCost())
        CheckCostRow(row);
    else
        CheckComponentRow(row, QString());
    // Appending only after the checks means a refused row never leaves the table in insert mode.
    // If writing or posting fails, the cancel drops the half-made row before the error goes on to
    // the caller.
    rows.append();
    try {
        writeRow(rows, row);
        rows.fieldByName(QStringLiteral("USERMIN"))->setAsString(row.user);
        rows.post();
    } catch (...) {
        rows.cancel();
        throw;
    }
}

// Works on the row the table stands on. USERMIN is not written here, so the user recorded at
// insertion stays.
void ItemFormulas::UpdateRow(data::Table& rows, FormulaRow row) const
{
    // Has to be read before writeRow replaces the field, as the duplicate test needs the component
    // the row had.
    const QString saved = rows.fieldByName(QStringLiteral("CDGFINV"))->asString().trimmed();
    if (row.isCost())
        CheckCostRow(row);
    else
        CheckComponentRow(row, saved);
    rows.edit();
    try {
        writeRow(rows, row);
        rows.post();
    } catch (...) {
        rows.cancel();
        throw;
    }
}

// --- Transformation by formula -----------------------------------------------------------

void ItemFormulas::CheckFormula(const QString& item, const QString& warehouse, double planned,
                                const PostingContext& context) const
{
    if (CountRows(item) == 0)
        RefuseWithWarning(kNoFormulaMessage);
    CheckComponentStock(item, warehouse, planned, context);
}

// Stops at the first component that falls short. A component with no row in the warehouse and one
// with too little stock get different messages.
void ItemFormulas::CheckComponentStock(const QString& item, const QString& warehouse, double planned,
                                       const PostingContext& context) const
{
    const QString units = ClosingUnitsColumn(context.month);
    for (const FormulaComponent& c : Components(item)) {
        QSqlQuery q = m_connection->store()->execute(
            QStringLiteral("SELECT %1 FROM TBLINVHB WHERE CDGOINV = ? AND BDGAMIN = ?").arg(units),
            {c.code, warehouse.trimmed()});
        const QString named = c.description + QStringLiteral(" (") + c.code + QStringLiteral(") en esta bodega");
        if (!q.next())
            RefuseWithWarning(QStringLiteral("No hay existencias de ") + named);
        // Rounding to at least six decimals removes binary residue: 3 times 0.1 comes out slightly
        // above 0.3 in a double and would otherwise refuse a stock of exactly 0.3. GenerateLines
        // rounds the same way, so the quantity checked is the quantity taken out.
        const double needed = RoundToDecimals(c.quantity * planned, std::max(context.quantityDecimals, 6));
        if (q.value(0).toDouble() < needed)
            RefuseWithWarning(QStringLiteral("No hay existencias Suficientes de ") + named);
    }
}

namespace {

// Copies the document's identity from the header, so the header must already carry its final
// number and date. Each line asks for its own time key.
StockLine lineOf(const TransformationHeader& header)
{
    StockLine l;
    l.source = header.source;
    l.prefix = header.prefix;
    l.number = header.number;
    l.date = header.date;
    l.timeKey = MakeTimeKey();
    return l;
}

QString failureText(const std::exception& error)
{
    return kLineInsertFailure + QLatin1Char('\n') + data::ErrorText(error);
}

} // namespace

// Saves the lines in a fixed order: components out, then costs, then the product in, whose value
// is only known once the others are saved. A component that fails ends the run at once with the
// lines saved so far; a cost that fails is told and passed over, and the result is then not
// complete.
ItemFormulas::Generation ItemFormulas::GenerateLines(Transformation& document, data::Table& headers,
                                                     const TransformationHeader& header, const QString& item,
                                                     double planned, const PostingContext& context)
{
    Generation result;
    // Messages are gathered in the result and, when the tellAtOnce hook is set, also handed over
    // as they arise.
    auto tell = [&](const RuleMessages& messages) {
        if (messages.isEmpty())
            return;
        result.told << messages;
        if (tellAtOnce)
            tellAtOnce(messages);
    };
    // Saves one line with its postings, one unit of work; false (told) when
    // it could not be saved.
    auto save = [&](StockLine& line) {
        try {
            // completeLine may fill in the line and runs first, so the account check and
            // beforeLineSaved see the completed line. Its false answer is turned into SilentAbort
            // to share the failure path below.
            if (completeLine && !completeLine(line))
                throw SilentAbort();
            if (!line.isItemLine()) {
                const QString refusal = document.CheckAccountLine(line);
                if (!refusal.isEmpty())
                    Refuse(refusal);
            }
            if (beforeLineSaved)
                beforeLineSaved(line);
            tell(document.SaveLine(headers, line, context));
        } catch (const SilentAbort& e) {
            // The line's own reason first (none when it was told already).
            tell(MessagesOf(e) << RuleMessage{MsgIcon::Error, kLineInsertFailure});
            return false;
        } catch (const data::LockError&) {
            // Lock and busy errors leave GenerateLines instead of becoming a told failure; these
            // clauses must stay ahead of the general one.
            throw;
        } catch (const data::BusyError&) {
            throw;
        } catch (const std::exception& e) {
            tell({RuleMessage{MsgIcon::Error, failureText(e)}});
            return false;
        }
        result.saved << line;
        return true;
    };

    // Net credit of the saved lines, which becomes the product's debit and balances the document.
    // With 10 planned, components worth 500, a credit cost of 2.5 per unit and a debit cost of
    // 0.5, it is 500 + 25 - 5 = 520; debits 5 + 520 then equal credits 500 + 25.
    double produced = 0;
    bool allSaved = true;
    for (const FormulaComponent& c : Components(item)) {
        StockLine line = lineOf(header);
        line.item = c.code;
        line.description = c.description.left(32);
        line.giving = header.warehouse;
        line.quantityOut = RoundToDecimals(planned * c.quantity, std::max(context.quantityDecimals, 6));
        // Valued on the rounded quantity, the same one the line takes out of the warehouse.
        const Transformation::ComponentValue v =
            document.ValueComponent(c.code, header.warehouse, line.quantityOut, context);
        line.account = v.account;
        line.credit = v.value;
        if (!save(line))
            return result;
        // Added only after the save, and read from the line itself, which save passes by
        // reference.
        produced += line.credit;
    }
    for (const FormulaCost& cost : Costs(item)) {
        StockLine line = lineOf(header);
        line.account = cost.account;
        line.description = cost.name.left(32);
        const double value = RoundToDecimals(planned * cost.value, context.valueDecimals);
        if (cost.isDebit())
            line.debit = value;
        else
            line.credit = value;
        if (!save(line)) {
            allSaved = false;
            // The failed cost is never added to produced, so the product's debit still matches the
            // lines that were saved.
            continue;
        }
        produced += cost.isDebit() ? -value : value;
    }
    produced = RoundToDecimals(produced, context.valueDecimals);
    result.producedValue = produced;
    StockLine line = lineOf(header);
    const StockItem made = document.stock().FindItem(item);
    // Falls back to the code as given when the item lookup returns none.
    line.item = made.code.isEmpty() ? item : made.code;
    line.description = made.name.left(32);
    line.receiving = header.warehouse;
    line.quantityIn = planned;
    // Only the account is taken from ValueProduced; the value debited is the sum of the lines
    // above.
    line.account = document.ValueProduced(line.item, header.warehouse, planned, context).account;
    line.debit = produced;
    // save must stand on the left: with the operands swapped, a failed cost would short-circuit
    // the test and the product line would never be saved.
    result.complete = save(line) && allSaved;
    return result;
}

// Runs the planned quantity and formula checks first, so a refusal there leaves no header behind.
// The lines are generated after the header's unit of work has ended, so a line that fails does not
// take the header with it.
ItemFormulas::Generation ItemFormulas::CreateDocument(Transformation& document, data::Table& headers,
                                                      data::Table& counters, TransformationHeader& header,
                                                      const QString& numberingKind, const QString& item, double planned,
                                                      const PostingContext& context)
{
    // Less than one unit is refused, 0.5 for instance, and so is a value that is not a number.
    if (!(planned >= 1))
        Refuse(kPlannedQuantityMessage);
    CheckFormula(item, header.warehouse, planned, context);
    // The header and its formula item and planned quantity are saved together or not at all. The
    // edit relies on headers standing on the row just inserted.
    data::UnitOfWork::run(*m_connection->store(), [&] {
        document.InsertHeader(headers, counters, header, numberingKind, context);
        headers.edit();
        try {
            headers.fieldByName(QStringLiteral("CDGOINV"))->setAsString(item.trimmed());
            headers.fieldByName(QStringLiteral("CANFMLA"))->setAsFloat(planned);
            headers.post();
        } catch (...) {
            headers.cancel();
            throw;
        }
    });
    return GenerateLines(document, headers, header, item, planned, context);
}

// --- Formulas report ---------------------------------------------------------------------

double ItemFormulas::ComponentCost(const QString& component, const QString& warehouse,
                                   const PostingContext& context) const
{
    // Chooses between two unit costs of the month: the item-account cost when TPCSMIN is set,
    // otherwise the cost in the given warehouse. A component without any TBLINVHI row costs 0
    // before the warehouse is even looked at.
    const QString mm = CostMonth(context.month);
    // An item may have a row for several accounts; the one with the lowest account code is used.
    QSqlQuery first = m_connection->store()->execute(
        QStringLiteral("SELECT VUCS%1 FROM TBLINVHI WHERE CDGOINV = ? ORDER BY CDGOCTA LIMIT 1").arg(mm),
        {component.trimmed()});
    if (!first.next())
        return 0;
    QSqlQuery kind = m_connection->store()->execute(QStringLiteral("SELECT TPCSMIN FROM TBLINVCB WHERE CDGOINV = ?"),
                                                    {component.trimmed()});
    if (kind.next() && kind.value(0).toBool())
        return first.value(0).toDouble();
    // A component costed by warehouse has no single cost when none is named, so it is reported at
    // 0.
    if (warehouse.trimmed().isEmpty())
        return 0;
    QSqlQuery q = m_connection->store()->execute(
        QStringLiteral("SELECT VUCOSTO%1 FROM TBLINVHB WHERE CDGOINV = ? AND BDGAMIN = ?").arg(mm),
        {component.trimmed(), warehouse.trimmed()});
    return q.next() ? q.value(0).toDouble() : 0;
}

QList<FormulaReportItem> ItemFormulas::ReportItems(const FormulaItemRange& range, const QString& warehouse,
                                                   const PostingContext& context) const
{
    QString sql = QStringLiteral("SELECT CDGOINV, DESCMIN FROM TBLINVCB WHERE TIPOMIN = 'D'");
    QVariantList values;
    // A single item takes precedence over the range. Both range ends are inclusive, and a blank
    // end leaves that side open; with everything blank, every detail item is read.
    if (!range.item.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND CDGOINV = ?");
        values << range.item.trimmed();
    } else {
        if (!range.from.trimmed().isEmpty()) {
            sql += QStringLiteral(" AND CDGOINV >= ?");
            values << range.from.trimmed();
        }
        if (!range.to.trimmed().isEmpty()) {
            sql += QStringLiteral(" AND CDGOINV <= ?");
            values << range.to.trimmed();
        }
    }
    sql += QStringLiteral(" ORDER BY RECNO");
    QList<FormulaReportItem> out;
    QSqlQuery items = m_connection->store()->execute(sql, values);
    while (items.next()) {
        FormulaReportItem item;
        item.code = text(items, 0);
        item.description = text(items, 1);
        // Components and Costs are queried afresh for each item, and each component adds its own
        // unit and cost lookups, so the time taken grows with the number of formula rows in the
        // range.
        const QList<FormulaComponent> components = Components(item.code);
        // An item without components prints nothing at all.
        if (components.isEmpty())
            continue;
        for (const FormulaComponent& c : components) {
            FormulaReportItem::Component row;
            row.code = c.code;
            row.description = c.description;
            row.quantity = c.quantity;
            QSqlQuery unit = m_connection->store()->execute(
                QStringLiteral("SELECT UDALMIN FROM TBLINVCB WHERE CDGOINV = ? AND TIPOMIN = 'D'"), {c.code});
            // The unit stays empty when the component is not a detail item in the list.
            if (unit.next())
                row.unit = text(unit, 0);
            row.cost = ComponentCost(c.code, warehouse, context);
            row.total = row.quantity * row.cost;
            item.costsTotal += row.total;
            item.components << row;
        }
        item.accounts = Costs(item.code);
        // Uses the sign GenerateLines uses for the produced value: credits add and debits
        // subtract, so 30 on credit and 10 on debit give 20. The amounts are per unit produced.
        for (const FormulaCost& cost : item.accounts)
            // A lower-case side counts as its capital, as the transformation
            // posts it.
            item.accountsTotal += cost.isDebit() ? -cost.value : cost.value;
        out << item;
    }
    return out;
}

} // namespace zav
