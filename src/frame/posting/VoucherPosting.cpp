/*
 * Checks accounting voucher lines, posts them into monthly histories and open documents, and keeps
 * the header totals. The checks and the clearing work on a line record alone and are not run by
 * the posting, so the caller applies them first. PostLine then moves the line's histories, reads
 * the account's interface and, on a receivable or payable one, moves the party's history and the
 * document named in the line's description. The posting object works through one set of table
 * pointers, the caller's or its own, and moves their current rows. One line takes several separate
 * writes, so a failure midway leaves earlier ones for the caller's unit of work to undo.
 */
#include "frame/posting/VoucherPosting.h"

#include "frame/core/HourglassCursor.h"
#include "frame/core/ZavUtils.h"
#include "frame/posting/BalanceHelpers.h"
#include "frame/posting/DocumentReference.h"
#include "frame/posting/HistoryPosting.h"
#include "frame/posting/HistoryPosting_p.h"
#include "frame/posting/OpenDocumentColumns.h"
#include "frame/posting/RowEdit.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"

#include <QTime>
#include <cmath>

namespace zav {

namespace {

struct VoucherTableLayout
{
    const char* component; // nullptr: the base form names it
    const char* table;
    const char* index;
};

VoucherTableLayout layoutOf(VoucherTable which)
{
    switch (which) {
    case VoucherTable::Headers:
        return {nullptr, "TBLKONDC", "CMPBNTE"};
    case VoucherTable::Lines:
        return {nullptr, "TBLKONTR", "CMPBNTE"};
    case VoucherTable::Sources:
        return {"tblFuente", "TBLPARFT", "CDGOFTE"};
    case VoucherTable::Counters:
        return {"tblConsecutivo", "TBLFTEHI", "FTEMES"};
    case VoucherTable::Accounts:
        return {"tblCuenta", "TBLKONCB", "CDGOCTA"};
    case VoucherTable::CostCentres:
        return {"tblCCosto", "TBLCTOCB", "CDGOCCTO"};
    case VoucherTable::AnalysisCodes:
        return {"tblAnalisis", "TBLANACB", "CDGOANA"};
    case VoucherTable::ThirdParties:
        return {"tblTercero", "TBLKONTC", "NIT"};
    case VoucherTable::AccountHistory:
        return {"tblHistCta", "TBLKONHI", "CDGOCTA"};
    case VoucherTable::ThirdPartyHistory:
        return {"tblHistTer", "TBLKONTH", "CDGOCTA"};
    case VoucherTable::AnalysisHistory:
        return {"tblHistAnalis", "TBLANAHI", "CDGOCTA"};
    case VoucherTable::CostCentreHistory:
        return {"tblHistCCosto", "TBLCTOHI", "CDGOCTA"};
    case VoucherTable::Customers:
        return {"tblCliente", "TBLCLICB", "CDGOCLI"};
    case VoucherTable::CustomerHistory:
        return {"tblHistCli", "TBLCLIHI", "CDGOCTA"};
    case VoucherTable::Suppliers:
        return {"tblProveedor", "TBLPRVCB", "CDGOPRV"};
    case VoucherTable::SupplierHistory:
        return {"tblHistProv", "TBLPRVHI", "CDGOCTA"};
    case VoucherTable::CustomerDocuments:
        return {"tblDocCli", "TBLCLIFC", "CDGOCLI"};
    case VoucherTable::CustomerCheques:
        return {"tblCheqCli", "TBLCLIRC", "CDGOCHQ"};
    case VoucherTable::SupplierDocuments:
        return {"tblDocPrv", "TBLPRVFC", "CDGOPRV"};
    }
    // Reached only by a value outside the enumeration, since each enumerator returns above.
    // Leaving out a default case lets the compiler warn when a new table is added without its
    // layout.
    return {nullptr, "", nullptr};
}

// Shared by both ways of writing the header totals, so the user reads the same refusal whether a
// line was added or the lines were summed again.
const QString kHeaderTotalsFailure = QStringLiteral("Error Actualizando documento");

} // namespace

QString VoucherTableName(VoucherTable which)
{
    return QString::fromLatin1(layoutOf(which).table);
}

void SetUpVoucherTable(data::Table& table, VoucherTable which)
{
    const VoucherTableLayout layout = layoutOf(which);
    if (layout.component)
        table.setName(QString::fromLatin1(layout.component));
    table.setTableName(QString::fromLatin1(layout.table));
    table.setIndexName(QString::fromLatin1(layout.index));
    if (which == VoucherTable::Accounts) {
        // Lines go on detail accounts only.
        table.setFilter(QStringLiteral("TIPOCTA = 'D'"));
        table.setFiltered(true);
    }
}

// ---------------------------------------------------------------------------
// The line

VoucherLine ReadVoucherLine(const data::Dataset& lines)
{
    auto text = [&lines](const char* name) { return lines.fieldByName(QString::fromLatin1(name))->asString(); };
    VoucherLine line;
    line.source = text("FNTEMVK");
    line.prefix = text("PREFMVK");
    line.number = text("CBTEMVK");
    line.date = lines.fieldByName(QStringLiteral("FECHMVK"))->asDate();
    line.account = text("CDGOCTA");
    line.description = text("DESCMVK");
    line.debit = lines.fieldByName(QStringLiteral("VRDBMVK"))->asFloat();
    line.credit = lines.fieldByName(QStringLiteral("VRCRMVK"))->asFloat();
    line.thirdParty = text("NITBMVK");
    line.thirdPartyName = text("BENEMVK");
    line.analysis = text("CDGOANA");
    line.costCentre = text("CDGOCCTO");
    line.party = text("CDGOINT");
    return line;
}

namespace {

// The columns a line keeps only when its account takes what they hold.
struct TakenColumn
{
    const char* column;
    // Pointers to members let one table drive both overloads below: the record is cleared through
    // value, the stored row through column, and the account is asked through takes.
    QString VoucherLine::*value;
    bool LineAccount::*takes;
};
// The third party's name hangs on the same flag as its code, so the two are dropped together. A
// new column tied to an account flag needs only a row here to be cleared in both the record and
// the dataset.
const TakenColumn kTakenColumns[] = {
    {"NITBMVK", &VoucherLine::thirdParty, &LineAccount::takesThirdParty},
    {"BENEMVK", &VoucherLine::thirdPartyName, &LineAccount::takesThirdParty},
    {"CDGOANA", &VoucherLine::analysis, &LineAccount::takesAnalysis},
    {"CDGOCCTO", &VoucherLine::costCentre, &LineAccount::takesCostCentre},
};

} // namespace

// For an account that takes only analysis codes, the third party, its name and the cost centre
// become empty while the analysis code stays. The amounts and the party of an interface account
// are never touched.
void ClearWhatTheAccountDoesNotTake(VoucherLine& line, const LineAccount& account)
{
    for (const TakenColumn& c : kTakenColumns) {
        if (!(account.*c.takes))
            (line.*c.value).clear();
    }
}

void ClearWhatTheAccountDoesNotTake(data::Dataset& lines, const LineAccount& account)
{
    for (const TakenColumn& c : kTakenColumns) {
        if (account.*c.takes)
            continue;
        // A column already empty is left alone: writing it would only fire
        // its change for nothing.
        data::Field* field = lines.fieldByName(QString::fromLatin1(c.column));
        if (!field->isNull())
            field->clear();
    }
}

bool LineAmountTooLarge(const VoucherLine& line)
{
    // Written as a negated less-than so that a NaN, for which the comparison is false, counts as
    // too large. The limit itself is refused and 9,999,999,999,999.99 passes; the absolute value
    // holds negative amounts to the same bound.
    return !(std::abs(line.debit) < kLineAmountLimit) || !(std::abs(line.credit) < kLineAmountLimit);
}

// The order decides which message the user sees when a line has several faults. Only the presence
// of the codes is checked here, not whether they exist in their tables.
LineFault CheckVoucherLine(const VoucherLine& line, const LineAccount& account, double documentValue)
{
    if (account.interface == kInterfaceInventory)
        return LineFault::InventoryAccount;
    // Refuses only when neither side is above zero: debit 0 with credit -50 fails here, while
    // debit 100 with credit 0 goes on. A NaN on one side with a good amount on the other gets past
    // this test and is caught by the next one.
    if (!(line.debit > 0) && !(line.credit > 0))
        return LineFault::NoAmount;
    if (LineAmountTooLarge(line))
        return LineFault::AmountTooLarge;
    // Only the credit is held to the document's value. With 500 open, a credit of 500 passes and
    // 500.01 is refused; a value of zero or less sets no limit.
    if (documentValue > 0 && line.credit > documentValue)
        return LineFault::AboveDocumentValue;
    // Trimming makes a code of blanks count as missing, in step with PostLineHistories, which
    // trims the same codes and posts no history for an empty one.
    if (account.takesThirdParty && line.thirdParty.trimmed().isEmpty())
        return LineFault::ThirdPartyRequired;
    if (account.takesAnalysis && line.analysis.trimmed().isEmpty())
        return LineFault::AnalysisRequired;
    if (account.takesCostCentre && line.costCentre.trimmed().isEmpty())
        return LineFault::CostCentreRequired;
    return LineFault::None;
}

QString LineFaultText(LineFault fault, const QString& documentValueText)
{
    switch (fault) {
    case LineFault::None:
        return {};
    case LineFault::InventoryAccount:
        return QStringLiteral("No Puede Afectar una Cuenta de Inventarios");
    case LineFault::NoAmount:
        return QStringLiteral("La Transacción debe tener una Valor(Débito/Crédito) mayor que cero");
    case LineFault::AmountTooLarge:
        return kLineAmountTooLargeText;
    case LineFault::AboveDocumentValue:
        // The value is appended as it was handed in, already formatted, so a caller that can meet
        // this fault has to pass documentValueText or the sentence ends without its figure.
        return QStringLiteral("El Valor de la Transacción no puede ser mayor al valor del documento ") +
               documentValueText;
    case LineFault::ThirdPartyRequired:
        return QStringLiteral("Código del tercero requerido");
    case LineFault::AnalysisRequired:
        return QStringLiteral("Código de Análisis requerido");
    case LineFault::CostCentreRequired:
        return QStringLiteral("Centro de Costo requerido");
    }
    return {};
}

bool IsClosingVoucher(const QString& source, const QString& prefix)
{
    // The comparison is exact, with no trimming, so a source or prefix padded with blanks does not
    // match unless the constant is padded alike.
    return source == kClosingSource && prefix == kClosingPeriod;
}

bool IsClosingMovement(const QString& source, const QString& prefix)
{
    // ClosingMovementFilter states this same rule as a filter expression. The two have to change
    // together, or a voucher judged here would fall on the other side in the rows a report
    // selects.
    return source == kYearClosingSource || IsClosingVoucher(source, prefix);
}

BoundFilter BoundFilter::joined(const BoundFilter& other) const
{
    // An empty expression means no filter, and whatever params came with it are dropped. Two empty
    // filters joined give an empty one.
    if (other.expression.isEmpty())
        return *this;
    if (expression.isEmpty())
        return other;
    // The parentheses keep each side whole: "A OR B" joined with "C" must read as (A OR B) AND
    // (C), not as A OR (B AND C).
    BoundFilter both{QLatin1Char('(') + expression + QStringLiteral(") AND (") + other.expression + QLatin1Char(')'),
                     params};
    for (auto it = other.params.cbegin(); it != other.params.cend(); ++it) {
        // Inserting under a name already present replaces its value, which would change what the
        // first filter compares with. The assertion only speaks up in builds where Q_ASSERT is
        // active, so callers have to choose distinct names.
        Q_ASSERT(!both.params.contains(it.key()));
        both.params.insert(it.key(), it.value());
    }
    return both;
}

BoundFilter ClosingMovementFilter(VoucherRows rows, bool closingPeriod)
{
    const bool lines = rows == VoucherRows::Lines;
    const QString source = lines ? QStringLiteral("FNTEMVK") : QStringLiteral("FNTEDCT");
    const QString prefix = lines ? QStringLiteral("PREFMVK") : QStringLiteral("PREFDCT");
    // The outer parentheses are needed by the NOT put in front for the months: without them it
    // would negate the first comparison alone and let the closing vouchers back in.
    const QString closing = QStringLiteral("(") + source + QStringLiteral(" = :closingMovementYearSource OR (") +
                            source + QStringLiteral(" = :closingMovementSource AND ") + prefix +
                            QStringLiteral(" = :closingMovementPrefix))");
    // Both forms bind the same three values, since the months are just the negation of the closing
    // rule. The long parameter names make a clash unlikely when a report joins this filter with
    // its own.
    return {closingPeriod ? closing : QStringLiteral("NOT ") + closing,
            {{QStringLiteral("closingMovementYearSource"), QString(kYearClosingSource)},
             {QStringLiteral("closingMovementSource"), QString(kClosingSource)},
             {QStringLiteral("closingMovementPrefix"), QString(kClosingPeriod)}}};
}

// ---------------------------------------------------------------------------
// Posting

VoucherPosting::VoucherPosting(const Tables& tables) : m_tables(tables) {}

VoucherPosting::VoucherPosting(data::Connection* connection)
{
    // Each table lives on the heap under a unique_ptr, so the raw pointers kept in m_tables stay
    // good while the vector grows and last as long as this object. A caller of tables() must not
    // outlive it with them.
    auto make = [this, connection](VoucherTable which) {
        m_owned.push_back(std::make_unique<data::Table>(connection));
        SetUpVoucherTable(*m_owned.back(), which);
        return m_owned.back().get();
    };
    m_tables.accounts = make(VoucherTable::Accounts);
    m_tables.thirdParties = make(VoucherTable::ThirdParties);
    m_tables.customers = make(VoucherTable::Customers);
    m_tables.accountHistory = make(VoucherTable::AccountHistory);
    m_tables.thirdPartyHistory = make(VoucherTable::ThirdPartyHistory);
    m_tables.analysisHistory = make(VoucherTable::AnalysisHistory);
    m_tables.costCentreHistory = make(VoucherTable::CostCentreHistory);
    m_tables.customerHistory = make(VoucherTable::CustomerHistory);
    m_tables.supplierHistory = make(VoucherTable::SupplierHistory);
    m_tables.customerDocuments = make(VoucherTable::CustomerDocuments);
    m_tables.supplierDocuments = make(VoucherTable::SupplierDocuments);
    // The account flags and a new document's representative are read from
    // these two; the histories and documents open as they are posted.
    for (data::Table* t : {m_tables.accounts, m_tables.customers})
        posting::ensureOpen(*t);
}

// Defined here, where data::Table is a complete type: the header only forward-declares it, and
// destroying the owned tables through unique_ptr needs the full definition.
VoucherPosting::~VoucherPosting() = default;

LineAccount VoucherPosting::ReadAccount(const QString& account) const
{
    LineAccount flags;
    const QString code = account.trimmed();
    data::Table* accounts = m_tables.accounts;
    // A closed accounts table is not opened here; it gives the same defaults as an unknown
    // account. Callers that need the real flags must have it open before asking.
    if (!accounts || !accounts->active() || code.isEmpty())
        return flags;
    const QVariantList values =
        accounts->lookup(QStringLiteral("CDGOCTA"), code, QStringLiteral("PAGTCTA;AGPTCTA;IFCCTO;IFSECTA")).toList();
    // A row that was found yields the four requested columns as a list. An answer of any other
    // size is taken as no such account, and the indexing below relies on there being four values.
    if (values.size() != 4)
        return flags;
    flags.takesThirdParty = values[0].toBool();
    flags.takesAnalysis = values[1].toBool();
    flags.takesCostCentre = values[2].toBool();
    const QString kind = values[3].toString().trimmed();
    // A blank interface leaves the default kInterfaceNone standing, so callers can compare with
    // the interface constants without a separate test for empty.
    if (!kind.isEmpty())
        flags.interface = kind;
    return flags;
}

// Nothing here asks what the account takes: each code the line still holds is posted. The line
// must therefore have been cleared beforehand, and a reversal must receive the same codes, amounts
// and closing flag as the posting, or it takes the movement off other rows or columns.
void VoucherPosting::PostLineHistories(const VoucherLine& line, PostingSign sign, bool closing,
                                       const PostingContext& context, bool accountHistory)
{
    const QString account = line.account.trimmed();
    const QString nit = line.thirdParty.trimmed();
    const QString analysis = line.analysis.trimmed();
    const QString centre = line.costCentre.trimmed();
    HistoryMovement movement;
    movement.month = context.month;
    movement.debit = line.debit;
    movement.credit = line.credit;
    movement.sign = sign;
    movement.closing = closing;
    // Month, amounts, sign and closing flag are set once above; each call changes only the table
    // and its key. The values in keys must follow the order of the names in keyFields.
    auto post = [&](data::Table& table, const QString& keyFields, const QVariantList& keys) {
        movement.keyFields = keyFields;
        movement.keys = keys;
        PostHistoryMovement(table, movement, context);
    };

    if (accountHistory)
        post(*m_tables.accountHistory, QStringLiteral("CDGOCTA"), {account});
    // The account alone does not identify a row in these three histories, so the key pairs it with
    // the code. A code empty after trimming skips its history instead of posting under a blank
    // key.
    if (!nit.isEmpty())
        post(*m_tables.thirdPartyHistory, QStringLiteral("CDGOCTA;NITBCTA"), {account, nit});
    if (!analysis.isEmpty())
        post(*m_tables.analysisHistory, QStringLiteral("CDGOCTA;CDGOANA"), {account, analysis});
    if (!centre.isEmpty())
        post(*m_tables.costCentreHistory, QStringLiteral("CDGOCTA;CDGOCTO"), {account, centre});
}

data::Table* VoucherPosting::documentsOf(PartyKind kind) const
{
    // The pointer is whatever Tables holds and may be null when the caller left it out. PostLine
    // dereferences it, so the table has to be set for a party kind its lines can meet unless
    // postDocument is off.
    return kind == PartyKind::Customer ? m_tables.customerDocuments : m_tables.supplierDocuments;
}

std::optional<PartyKind> VoucherPosting::PostLine(const VoucherLine& line, PostingSign sign, bool closing,
                                                  const PostingContext& context, const DocumentPostingOptions& options)
{
    PostLineHistories(line, sign, closing, context);

    // The interface is read from the chart at posting time, not from the line. If the accounts
    // table is closed or lacks the account, it reads as none and the line moves only the histories
    // posted above.
    const QString interface = ReadAccount(line.account).interface;
    std::optional<PartyKind> kind;
    if (interface == kInterfaceReceivables)
        kind = PartyKind::Customer;
    else if (interface == kInterfacePayables)
        kind = PartyKind::Supplier;
    if (!kind)
        return kind;
    HistoryMovement movement;
    movement.keyFields =
        *kind == PartyKind::Customer ? QStringLiteral("CDGOCTA;CDGOCLI") : QStringLiteral("CDGOCTA;CDGOPRV");
    // The party comes from CDGOINT, not from the third party NITBMVK: one line can carry both, and
    // each feeds its own history.
    movement.keys = {line.account.trimmed(), line.party.trimmed()};
    movement.month = context.month;
    movement.debit = line.debit;
    movement.credit = line.credit;
    movement.sign = sign;
    movement.closing = closing;
    PostHistoryMovement(*(*kind == PartyKind::Customer ? m_tables.customerHistory : m_tables.supplierHistory), movement,
                        context);
    // With postDocument off the party's history has still been posted, so a caller that handles
    // the document itself must not post that history again.
    if (options.postDocument)
        PostDocument(*documentsOf(*kind), line, sign, *kind, context, options);
    // The kind is returned even when the document was left out, which tells that caller whose
    // document remains to be posted.
    return kind;
}

// Works in two writes on the same row. The first, through PostDocumentFields, moves the amounts
// and the origin; the second fills in the creation data and carries the balance forward. The row
// is sought beforehand, because once the first write is done a new document can no longer be told
// from an old one.
void VoucherPosting::PostDocument(data::Table& documents, const VoucherLine& line, PostingSign sign, PartyKind kind,
                                  const PostingContext& context, const DocumentPostingOptions& options)
{
    const bool customer = kind == PartyKind::Customer;
    const bool adding = sign == PostingSign::Add;
    DocumentReference doc;
    if (!ParseDocumentReference(line.description, &doc)) {
        // Such a text names no document: nothing of the line may stay posted.
        posting::fail(QStringLiteral("La descripción de la línea no contiene una referencia de documento válida "
                                     "(tipo, prefijo, número y fecha de vencimiento aaaa.mm.dd)\r") +
                      line.description.trimmed());
    }
    if (context.inClosingPeriod()) {
        // The open documents keep only the months of the year.
        posting::fail(
            QStringLiteral("Los documentos de clientes y proveedores no se pueden afectar en el periodo de cierre"));
    }
    const int month = context.month.trimmed().toInt();
    const HistoryMonthColumns columns = HistoryColumnsForMonth(month);
    const QString tag = customer ? QStringLiteral("MFC") : QStringLiteral("MFP");
    // Customer and supplier documents share their column stems and differ in the suffix:
    // col("VALO") gives VALOMFC for a customer and VALOMFP for a supplier.
    auto col = [&tag](const char* stem) -> QString { return QString::fromLatin1(stem) + tag; };
    const QString keyFields = customer ? QStringLiteral("CDGOCLI;TIDOMFC;PREFMFC;NUDOMFC;VCTOMFC")
                                       : QStringLiteral("CDGOPRV;TIDOMFP;PREFMFP;NUDOMFP;VCTOMFP");
    const QString party = line.party.trimmed();
    // The due date is part of the key, so the same type, prefix and number with another due date
    // is a different document. The order matches keyFields.
    const QVariantList keys{party, doc.type, doc.prefix, doc.number, doc.dueDate};
    const double debit = line.debit;
    const double credit = line.credit;

    // The documents of a window follow its customer or supplier: the key is
    // sought among all of them.
    bool existed = false;
    {
        // The inner scope ends the guard right after the search, so it covers no more than the
        // opening and the locate.
        posting::MasterLinkGuard link(documents);
        posting::ensureOpen(documents);
        existed = documents.locate(keyFields, keys);
    }

    // names, ops and values are matched by position and hold nine entries each; a column added to
    // one list needs its partner in the other two.
    const QStringList names{col("ORFT"),   col("ORPR"),    col("ORDC"), col("ORFC"), col("REFE"),
                            columns.debit, columns.credit, col("VALO"), col("CODK")};
    // The amounts stay unsigned here and the operator carries the direction, giving RRRRR+++R for
    // a posting and RRRRR---R for its reversal. A credit of 100 moves the value by -100, or by
    // +100 with valueTakesAmount; the reversal must run with the same option to cancel it.
    const QChar op = adding ? QLatin1Char('+') : QLatin1Char('-');
    const QString ops = QStringLiteral("RRRRR") + op + op + op + QLatin1Char('R');
    // A reversal clears the origin: the line that named the document is gone.
    const QVariantList values{adding ? QVariant(line.source) : QVariant(),
                              adding ? QVariant(line.prefix) : QVariant(),
                              adding ? QVariant(line.number) : QVariant(),
                              adding ? QVariant(line.date) : QVariant(),
                              doc.reference,
                              debit,
                              credit,
                              options.valueTakesAmount ? debit + credit : debit - credit,
                              line.account};
    PostDocumentFields(documents, keyFields, keys, 5, names, ops, values, adding, context);

    // The cost centre, the creation data of a new row and the openings of
    // the following months, on the row just posted.
    {
        posting::MasterLinkGuard link(documents);
        // The row is sought again because the edit below works on the current row, and the first
        // search may have run before the document existed. Without this test the edit could fall
        // on some other document.
        if (!documents.locate(keyFields, keys))
            posting::fail(QStringLiteral("Documento No Existe"));
        EditRowInUnit(documents, context, QStringLiteral("Error Actualizando Documento"), [&] {
            // Written on a reversal as well as on a posting, unlike the creation data below, which
            // belongs only to a document this call has just created.
            if (options.writeCostCentre)
                documents.fieldByName(customer ? QStringLiteral("ENTIMFC") : QStringLiteral("NUPDMFP"))
                    ->setValue(line.costCentre);
            // existed dates from before the first write, so a second line on the same document
            // leaves its creation date, hour, initial value and representative as they were.
            if (adding && !existed) {
                documents.fieldByName(col("FCHC"))->setValue(line.voucherDate);
                documents.fieldByName(col("HORC"))->setAsString(QTime::currentTime().toString(QStringLiteral("hh:mm")));
                if (options.writeInitialValue)
                    documents.fieldByName(QStringLiteral("VALOINI"))->setAsFloat(debit - credit);
                data::Table* customers = m_tables.customers;
                // The customers table is used only if it is already open; when it is closed the
                // new document simply goes without representative and zone, and the posting
                // continues.
                if (options.takeSalesmanAndZone && customer && customers && customers->active()) {
                    const QVariant rep =
                        customers->lookup(QStringLiteral("CDGOCLI"), party, QStringLiteral("VENDMCL;ZONAMCL"));
                    const QVariantList repZone = rep.toList();
                    // A customer that was not found does not give a list of two, and both columns
                    // are then left untouched.
                    if (repZone.size() == 2) {
                        documents.fieldByName(QStringLiteral("VENDMFC"))->setValue(repZone[0]);
                        documents.fieldByName(QStringLiteral("MEDCMFC"))->setValue(repZone[1]);
                    }
                }
            }
            // The openings of the following months and SALDO follow the month's movements.
            SetOpeningBalanceAndCascade(documents, month, 12, documents.fieldByName(columns.opening)->asFloat(),
                                        context);
        });
    }
    // Runs after the edit is posted, so the value tested is the stored one. Only a reversal
    // deletes: an invoice of 100 settled by a credit of 100 also reaches a value of zero, but it
    // stays as a paid document.
    if (!adding && options.deleteAtZero)
        DeleteRecordIfZero(documents, keyFields, col("VALO"), keys);
}

bool VoucherPosting::EnsureThirdParty(const QString& identification, const QString& name, const QString& user)
{
    data::Table* parties = m_tables.thirdParties;
    if (!parties)
        return false;
    // Each failure ends as false, lock conflicts included, so none of them reaches the
    // unit-of-work runner from here. The caller has to look at the answer before using the third
    // party.
    try {
        posting::ensureOpen(*parties);
        // Third parties another user created meanwhile count.
        parties->refresh();
        // An existing third party is accepted as it stands; the name and user passed in are not
        // written over its own. The table is left on its row.
        if (parties->locate(QStringLiteral("NITBTCR"), identification))
            return true;
        parties->insert();
        parties->fieldByName(QStringLiteral("NITBTCR"))->setAsString(identification);
        parties->fieldByName(QStringLiteral("BENETCR"))->setAsString(name);
        parties->fieldByName(QStringLiteral("USERTCR"))->setAsString(user);
        parties->post();
        return true;
    } catch (...) {
        // A failed post can leave the inserted row pending; cancelling it keeps the next user of
        // this shared table from meeting a half-filled record. When the opening itself failed
        // there is nothing to cancel.
        if (parties->active() && parties->isEditing())
            parties->cancel();
        return false;
    }
}

// ---------------------------------------------------------------------------
// Header totals

void AddToVoucherTotals(data::Table& headers, double debit, double credit, const PostingContext& context)
{
    EditRowInUnit(headers, context, kHeaderTotalsFailure, [&] {
        data::Field* debits = headers.fieldByName(QStringLiteral("SUDBDCT"));
        data::Field* credits = headers.fieldByName(QStringLiteral("SUCRDCT"));
        // The stored total is read inside the change, after edit() has begun, so the sum builds on
        // the row being edited. With 300 stored, taking off a line of 100 is a call with -100 and
        // leaves 200.
        debits->setAsFloat(debits->asFloat() + debit);
        credits->setAsFloat(credits->asFloat() + credit);
    });
}

void SetVoucherTotalsFromLines(data::Table& headers, data::Connection& connection, const PostingContext& context)
{
    HourglassCursor hourglass;
    // The header's key goes in as bound values.
    const QVariantMap key{{QStringLiteral("source"), headers.fieldByName(QStringLiteral("FNTEDCT"))->value()},
                          {QStringLiteral("prefix"), headers.fieldByName(QStringLiteral("PREFDCT"))->value()},
                          {QStringLiteral("number"), headers.fieldByName(QStringLiteral("CBTEDCT"))->value()}};
    // In stored order, as the lines were entered.
    data::Table lines(&connection);
    // A table of its own, so summing does not disturb the row, filter or order of a lines table
    // the window is showing.
    lines.setTableName(VoucherTableName(VoucherTable::Lines));
    lines.setFilter(QStringLiteral("FNTEMVK = :source AND PREFMVK = :prefix AND CBTEMVK = :number"), key);
    lines.setFiltered(true);
    posting::ensureOpen(lines);
    double debits = 0.0;
    double credits = 0.0;
    const data::Field* debit = lines.fieldByName(QStringLiteral("VRDBMVK"));
    const data::Field* credit = lines.fieldByName(QStringLiteral("VRCRMVK"));
    // The field pointers are fetched once and read the row the loop stands on. A voucher without
    // lines skips the loop and gets both totals set to zero.
    for (lines.first(); !lines.eof(); lines.next()) {
        debits += debit->asFloat();
        credits += credit->asFloat();
    }
    // The header is edited only after all lines are summed, which keeps its lock short and leaves
    // it unchanged if reading the lines fails. The sums replace the stored totals, so running this
    // twice gives the same result, unlike AddToVoucherTotals.
    EditRowInUnit(headers, context, kHeaderTotalsFailure, [&] {
        headers.fieldByName(QStringLiteral("SUDBDCT"))->setAsFloat(debits);
        headers.fieldByName(QStringLiteral("SUCRDCT"))->setAsFloat(credits);
    });
}

} // namespace zav
