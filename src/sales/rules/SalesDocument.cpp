/*
 * Carries a sales document from entry to posting, and back out by delete or annul. The first saved
 * line numbers and stores the header; later lines and concepts move its totals. The confirmed save
 * has buildJournal turn the lines into journal lines and writeJournal store them, move the account
 * histories and keep the voucher header, whose row in TBLKONDC marks the document as posted.
 * Reversals read the stored journal rows back one by one. The methods share table cursors, so a
 * helper works on the row its caller left current, and the writes belong inside runUnit.
 */
#include "sales/rules/SalesDocument.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/RuleError.h"
#include "frame/core/ZavUtils.h"
#include "frame/posting/BalanceHelpers.h"
#include "frame/posting/CustomerOrderNumbering.h"
#include "frame/posting/DocumentNumbering.h"
#include "frame/posting/DocumentReference.h"
#include "frame/posting/RoundFloatFields.h"
#include "frame/posting/RowEdit.h"
#include "frame/posting/VoucherPosting.h"
#include "inventory/rules/OrderLines.h"
#include "inventory/rules/StockDocument.h"
#include "inventory/rules/Transformation.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "sales/rules/SalesLineStock.h"
#include "sales/rules/SalesRules_p.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zav {

using sales::refuse;

namespace {

// Used when the caller hands over no journal table of its own.
const QString kJournalTable = QStringLiteral("TBLKONTR");
// The four fields that pick one order line, in the order RemoveOwnOrderLine gives their values.
const QString kOrderLineKey = QStringLiteral("NUMEPDC;CDGOCLI;CDGOINV;SEQUPDC");
// Yearly counters sit in TBLFTEHI under month 13, after the twelve monthly rows.
constexpr int kClosingCounterMonth = 13;

// Sums per account in the order the accounts first appear.
class AccountSums
{
public:
    // A linear search keeps the accounts in the order they were first met, which becomes the order
    // of the summary lines in the journal. Adding 100 to A, 50 to B and 30 to A gives A 130, then
    // B 50. An empty account is a key like the others.
    void add(const QString& account, double amount)
    {
        for (auto& entry : m_entries) {
            if (entry.first == account) {
                entry.second += amount;
                return;
            }
        }
        m_entries.append({account, amount});
    }
    const QList<QPair<QString, double>>& entries() const { return m_entries; }

private:
    QList<QPair<QString, double>> m_entries;
};

// A signed amount on its side: a negative credit is a debit.
void setCredit(SalesJournalLine& line, double amount)
{
    // Writes one side and leaves the other as it was, so the line must arrive with both sides at
    // 0. A credit of -25 becomes a debit of 25, and an amount of 0 leaves a line that writeJournal
    // passes over.
    if (amount >= 0)
        line.credit = amount;
    else
        line.debit = -amount;
}
void setDebit(SalesJournalLine& line, double amount)
{
    // The mirror of setCredit, with the same need for a fresh line: a debit of -25 is written as a
    // credit of 25.
    if (amount >= 0)
        line.debit = amount;
    else
        line.credit = -amount;
}

bool isClosingMonth(const PostingContext& context)
{
    return context.inClosingPeriod();
}

QString monthColumn(const QString& stem, const PostingContext& context)
{
    // The month is padded to two digits to match the column names: MDBU in month 3 gives MDBU03. A
    // month text that is not a number would give column 00.
    return stem + QStringLiteral("%1").arg(context.month.toInt(), 2, 10, QLatin1Char('0'));
}

} // namespace

// The masters a save reads line after line, read once per save: items,
// warehouses and groups, VAT codes, accounts.
struct SalesDocument::RunCache
{
    // By trimmed item code, the five values of itemFacts, including the defaults kept for an
    // unknown item.
    QHash<QString, QVariantList> items;
    // By "G|" and the item group or "W|" and the warehouse, the eleven role accounts as looked up.
    // The prefix keeps a group and a warehouse with the same code apart.
    QHash<QString, QVariantList> roles;
    // By VAT code, the account as found. An empty one is kept too, and buildJournal replaces it
    // with the account of the parameters.
    QHash<QString, QString> vatAccounts;
    // By account, whether VerCtaGral found it to be a general one.
    QHash<QString, bool> general;
    // By account, what the ledger says the account takes: third party, analysis code, cost centre
    // and interface.
    QHash<QString, LineAccount> accounts;
};

// The journal rows of one writeJournal merged by what their histories are kept by, so that a
// document of many lines moves each history once instead of once per row.
struct SalesDocument::HistoryBatch
{
    // Keyed by account, third party, analysis code and cost centre, in the
    // order first met.
    QList<QString> order;
    // The first line met under the key, with the debits and credits of the later ones added to it.
    // Its other fields stay those of the first.
    QHash<QString, VoucherLine> lines;
};

// Keeps the run cache alive for the outermost scope. PostDocument opens one, and the scopes that
// PlanJournal and PostSalesDocument open inside it find the cache present and leave it alone, so
// all three share what was read. A master changed while the scope lives is not read again until it
// ends.
class SalesDocument::RunScope
{
public:
    // Ownership is settled before the cache is made: the scope that finds none creates it and is
    // the one to drop it.
    explicit RunScope(const SalesDocument& document) : m_document(document), m_owner(!document.m_cache)
    {
        if (m_owner)
            m_document.m_cache = std::make_unique<RunCache>();
    }
    // Runs on an exception too, so a refused save leaves no masters behind for the next one to
    // read as current.
    ~RunScope()
    {
        if (m_owner)
            m_document.m_cache.reset();
    }

private:
    const SalesDocument& m_document;
    bool m_owner;
};

// Sets the zone and the three withholding switches from the inventory parameters. The other
// switches keep the values the structure starts with, so a new switch needs its default there to
// suit an inventory invoice.
SalesPostingSwitches SalesPostingSwitches::InventoryInvoice(const QString& zone, const ParametrosFact& params)
{
    SalesPostingSwitches s;
    s.zone = zone;
    s.withholdIca = params.IcaWithholdingOnInventory;
    s.withholdVat = params.VatWithholdingOnInventory;
    s.selfWithhold = params.SelfWithholdingOnInventory;
    return s;
}

// ---------------------------------------------------------------------------
// Construction and tables

SalesDocument::SalesDocument(data::Connection* connection, const SalesKind& kind, const Tables& tables)
    : m_kind(kind), m_connection(connection), m_stock(std::make_unique<StockDocument>(connection))
{
    // Whether a header table was handed in decides who selects the rows: with the caller's header,
    // filterDocument does nothing and the caller must keep lines and concepts on the right
    // document.
    m_ownDocumentTables = tables.header == nullptr;
    m_header = tables.header ? tables.header : &own(kind.headerTable);
    // The table is closed before its index is named. An index is set only on a header of the
    // document's own, as the caller's table keeps its own order.
    if (m_ownDocumentTables && !kind.headerIndex.isEmpty()) {
        m_header->close();
        m_header->setIndexName(kind.headerIndex);
    }
    m_lines = tables.lines ? tables.lines : &own(kind.lineTable);
    // A kind without a concept table, given none by the caller, has no concepts at all.
    // SaveConcept, DeleteConcept and the delete and annul runs test the pointer for that reason.
    if (tables.concepts)
        m_concepts = tables.concepts;
    else if (!kind.conceptTable.isEmpty())
        m_concepts = &own(kind.conceptTable);
    m_journal = tables.journal ? tables.journal : &own(kJournalTable);
}

SalesDocument::~SalesDocument() = default;

// The voucher posting belongs to the stock document, so journal lines and stock movements go
// through one ledger object and its tables.
VoucherPosting& SalesDocument::ledger() const
{
    return m_stock->ledger();
}

// Gives the one table object kept under this name, created at first use and held as long as the
// document. References stay valid when the list grows, because the list holds pointers. The cursor
// is shared: two methods that ask for TBLCLICB move the same one, so read what you need from a row
// before calling a method that may locate another.
data::Table& SalesDocument::own(const QString& name) const
{
    for (auto& [n, t] : m_tables)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return *t;
    auto t = std::make_unique<data::Table>(m_connection);
    t->setTableName(name);
    // The orders are searched with findKey by order number alone, so their table needs this index.
    if (name == QLatin1String("TBLPDCCB"))
        t->setIndexName(QStringLiteral("NUMEPDC"));
    m_tables.emplace_back(name, std::move(t));
    return *m_tables.back().second;
}

using sales::opened;

// A second set of tables apart from those of own(), so moving a cursor here leaves the one of the
// same table there in place. The name must match exactly, case included.
data::Table& SalesDocument::keptTable(const QString& name) const
{
    for (auto& [n, t] : m_kept)
        if (n == name)
            return opened(*t);
    auto t = std::make_unique<data::Table>(m_connection);
    t->setTableName(name);
    m_kept.emplace_back(name, std::move(t));
    return opened(*m_kept.back().second);
}

// ---------------------------------------------------------------------------
// Fields

namespace {
// A header row is shown: a stored one, or one being entered (an empty table
// has no current row but the one being inserted).
bool headerRow(data::Table& header)
{
    return !header.isEmpty() || header.state() == data::DatasetState::Insert;
}
} // namespace

// While the header is only being entered, its fields come from the values held in memory and the
// table is not read. That lets the rules run on a document that has no row yet. A missing or null
// value gives an empty text, and so does a header table without a row to show.
QString SalesDocument::headerText(const QString& field) const
{
    if (m_pendingHeader) {
        const QVariant v = m_pendingValues.value(field);
        return v.isNull() ? QString() : v.toString();
    }
    return headerRow(opened(*m_header)) ? sales::text(*m_header, field) : QString();
}

// Reads the same two places as headerText. A missing value, or one that is no number, counts as 0
// while the header is pending, and a header table without a row gives 0.
double SalesDocument::headerNumber(const QString& field) const
{
    if (m_pendingHeader)
        return m_pendingValues.value(field).toDouble();
    return headerRow(opened(*m_header)) ? sales::number(*m_header, field) : 0.0;
}

// As headerText, with an invalid date for a missing value. Callers test isValid before they use
// it.
QDate SalesDocument::headerDate(const QString& field) const
{
    if (m_pendingHeader)
        return m_pendingValues.value(field).toDate();
    return headerRow(opened(*m_header)) ? sales::date(*m_header, field) : QDate();
}

// Reads the current row of the lines. There is no pending copy as there is for the header, so the
// cursor must stand on the line meant.
QString SalesDocument::lineText(const QString& field) const
{
    return sales::text(*m_lines, field);
}

double SalesDocument::lineNumber(const QString& field) const
{
    return sales::number(*m_lines, field);
}

// The raw value, for callers that must tell null from empty or 0. A field the header table lacks
// gives an invalid value instead of an error.
QVariant SalesDocument::HeaderValue(const QString& field) const
{
    if (m_pendingHeader)
        return m_pendingValues.value(field);
    const data::Field* f = headerRow(opened(*m_header)) ? m_header->findField(field) : nullptr;
    return f ? f->value() : QVariant();
}

// The kind lists its total fields as gross, discount and VAT, in that order: 1000, 100 and 171
// give 1071. A kind that lists them otherwise would turn the signs round.
double SalesDocument::DocumentTotal() const
{
    return headerNumber(m_kind.totalFields.value(0)) - headerNumber(m_kind.totalFields.value(1)) +
           headerNumber(m_kind.totalFields.value(2));
}

// The key fields are listed as source, prefix and number, and the two methods below depend on that
// order as well.
QString SalesDocument::source() const
{
    return headerText(m_kind.keyFields.value(0));
}

QString SalesDocument::prefix() const
{
    return headerText(m_kind.keyFields.value(1));
}

QString SalesDocument::number() const
{
    return headerText(m_kind.keyFields.value(2));
}

// Looks the header's customer up each time, so it follows a change of customer while the header is
// still being entered. An unknown customer gives an empty text, not an error.
QString SalesDocument::customerField(const QString& field) const
{
    data::Table& customers = opened(own(QStringLiteral("TBLCLICB")));
    return customers.lookup(QStringLiteral("CDGOCLI"), headerText(QStringLiteral("CDGOCLI")).trimmed(), field)
        .toString()
        .trimmed();
}

QString SalesDocument::customerName() const
{
    return customerField(QStringLiteral("NOMBCLI"));
}

QString SalesDocument::customerAccount() const
{
    return customerField(QStringLiteral("CDGOCTA"));
}

QString SalesDocument::customerNit() const
{
    return customerField(QStringLiteral("NUIDMCL"));
}

// The way the document's source is numbered, as its row in TBLPARFT says. An unknown source gives
// an empty text.
QString SalesDocument::numberingKind() const
{
    return sources().lookup(QStringLiteral("CDGOFTE"), source().trimmed(), QStringLiteral("TIPOCONS")).toString().trimmed();
}

// Only invoice headers carry a rate, and a rate of 0 means none, so the factor is never 0. With a
// rate of 4000, a converted journal line of 100 is stored by writeJournal as 400000.
double SalesDocument::exchangeFactor() const
{
    if (!m_kind.invoiceHeader())
        return 1.0;
    const double rate = headerNumber(QStringLiteral("TRM"));
    return rate != 0 ? rate : 1.0;
}

// ---------------------------------------------------------------------------
// The document

void SalesDocument::filterDocument()
{
    // With the caller's own tables the rows are already chosen, and a filter set here would
    // replace the caller's.
    if (!m_ownDocumentTables)
        return;
    const QStringList values{source(), prefix(), number()};
    QVariantMap key;
    QStringList terms;
    // Three key fields A, B and C give "A = :k0 AND B = :k1 AND C = :k2". The same condition
    // serves lines and concepts, so both tables must name the key fields as the header does.
    for (int i = 0; i < m_kind.keyFields.size(); ++i) {
        const QString name = QStringLiteral("k%1").arg(i);
        key.insert(name, values.value(i));
        terms << m_kind.keyFields[i] + QStringLiteral(" = :") + name;
    }
    const QString condition = terms.join(QStringLiteral(" AND "));
    for (data::Table* t : {m_lines, m_concepts}) {
        if (!t)
            continue;
        // Leaves the cursor on the first row. A caller that was standing on a certain line has to
        // find it again after this.
        t->setFilter(condition, key);
        t->setFiltered(true);
        opened(*t).refresh();
        t->first();
    }
}

// Makes a stored document the current one. The pending values are dropped first, since headerText
// would otherwise go on answering from them, and the header is read afresh so a row stored a
// moment ago is found. When the document is not found, the filter of lines and concepts stays as
// it was and false is returned.
bool SalesDocument::Open(const QString& source, const QString& prefix, const QString& number)
{
    m_pendingHeader = false;
    m_pendingValues.clear();
    data::Table& header = opened(*m_header);
    header.refresh();
    // A kind keyed by fewer fields (an order by its number) takes the first.
    const QVariantList key = QVariantList{source, prefix, number}.mid(0, m_kind.keyFields.size());
    // The search values and the key fields must agree in number, hence the cut to the kind's count
    // above: a kind with one key field searches by the source argument alone.
    if (!header.locate(m_kind.keyFields.join(QLatin1Char(';')), key))
        return false;
    // Taken from the row just found. The stock posting reads orderNumber and not the header, so it
    // has to follow each change of document.
    orderNumber = headerText(m_kind.headerOrderField).trimmed();
    filterDocument();
    return true;
}

// Starts a document in memory: nothing is stored and no number is taken until SaveLine writes the
// first line. The flags and running totals go back to their start, so nothing of the document
// shown before leaks into this one.
void SalesDocument::NewDocument(const QVariantMap& headerValues)
{
    m_pendingValues = headerValues;
    m_pendingHeader = true;
    documentOpen = true;
    // ConceptRefusal turns concepts away until a line has been saved.
    linesSaved = false;
    editingHeader = false;
    conceptsChanged = false;
    // 0 means the base has not been taken yet. ConceptOf reads it from the header the first time
    // it finds 0, and ConceptWritten does the same for the subtotal.
    conceptBase = 0;
    conceptSubtotal = 0;
    runningCost = runningWeight = runningSubtotal = runningDiscount = runningVat = runningMargin = 0;
    orderNumber = headerValues.value(m_kind.headerOrderField).toString().trimmed();
    instalments.Reset();
}

// The voucher header is the sign of posting, not a field of the document. The search moves the
// shared cursor of TBLKONDC, so a caller standing on a voucher row loses its place.
bool SalesDocument::IsPosted() const
{
    data::Table& vouchers = opened(own(QStringLiteral("TBLKONDC")));
    return vouchers.locate(QStringLiteral("FNTEDCT;PREFDCT;CBTEDCT"), QVariantList{source(), prefix(), number()});
}

// Runs the block as one unit of work in the connection's store and turns its result into an
// outcome. A block stopped by a lock may run again from its start, as ensureThirdParty expects, so
// figures kept in variables outside it must not be added to on each run.
SalesOutcome SalesDocument::runUnit(const std::function<void()>& block)
{
    const sales::UnitResult r = sales::runUnit(*m_connection->store(), block);
    return {r.done, r.messages};
}

// ---------------------------------------------------------------------------
// Accounts

namespace {

// A fact read once per code while the document keeps a cache (a save of many
// lines reads the same accounts and items again and again).
template <class Map, class Read>
typename Map::mapped_type remembered(Map* cache, const QString& code, Read read)
{
    // Without a cache the value is read each time, which is what happens outside a RunScope.
    if (cache) {
        const auto known = cache->constFind(code);
        if (known != cache->constEnd())
            return *known;
    }
    // An empty or default answer is kept like any other, so an unknown code is looked up once per
    // run and not once per line.
    typename Map::mapped_type value = read();
    if (cache)
        cache->insert(code, value);
    return value;
}

} // namespace

// True for an account of type G, one that is kept by zone and takes no postings under its own
// code. An account missing from the chart counts as not general.
bool SalesDocument::VerCtaGral(const QString& account) const
{
    const QString code = account.trimmed();
    return remembered(m_cache ? &m_cache->general : nullptr, code, [&] {
        data::Table& chart = opened(own(QStringLiteral("TBLKONCB")));
        return chart.lookup(QStringLiteral("CDGOCTA"), code, QStringLiteral("TIPOCTA")).toString().trimmed() ==
               QLatin1String("G");
    });
}

// What the account demands and which interface it belongs to. It is asked for each planned line
// and again for each journal row, so the cache matters most here.
LineAccount SalesDocument::accountFlags(const QString& account) const
{
    const QString code = account.trimmed();
    return remembered(m_cache ? &m_cache->accounts : nullptr, code, [&] { return ledger().ReadAccount(code); });
}

// The item's five facts by position: 0 cost kept globally, 1 group, 2 bears consumption tax, 3
// that tax per unit, 4 weight per unit. AccountsOfLine and ConsumptionTaxOf read them by index, so
// a column may be added at the end but not in between.
QVariantList SalesDocument::itemFacts(const QString& item) const
{
    const QString code = item.trimmed();
    return remembered(m_cache ? &m_cache->items : nullptr, code, [&] {
        QVariantList facts = opened(own(QStringLiteral("TBLINVCB")))
                                 .lookup(QStringLiteral("CDGOINV"), code,
                                         QStringLiteral("TPCSMIN;CDGOPAR;IMPTOCMO;VLRIMTOCMO;PSOKMIN"))
                                 .toList();
        // An unknown item gets five defaults, so callers can index the list without testing its
        // size. Such an item has no global cost and no tax.
        if (facts.size() != 5)
            facts = {false, QString(), false, 0.0, 0.0};
        return facts;
    });
}

// A general account is completed with the zone: account 4135 in zone 01 gives 413501. Other
// accounts come back trimmed and unchanged, and an empty one stays empty. Whether the composed
// account exists is not tested here; CheckAccount does that.
QString SalesDocument::ZoneAccount(const QString& account, const QString& zone) const
{
    const QString code = account.trimmed();
    if (code.isEmpty() || !VerCtaGral(code))
        return code;
    return QString(code + zone.trimmed()).trimmed();
}

// Gives the message that refuses the account, or an empty text when it can be used. The steps
// follow ZoneAccount: the account must exist, a general one must exist with its zone added, and
// that second account must not be general itself. A general account checked with an empty zone
// meets itself in the last step and is refused.
QString SalesDocument::CheckAccount(const QString& account, const QString& label, const QString& zone) const
{
    data::Table& chart = opened(own(QStringLiteral("TBLKONCB")));
    const QString code = account.trimmed();
    if (!chart.locate(QStringLiteral("CDGOCTA"), code))
        return label + QLatin1Char(' ') + code + QStringLiteral(" Inexistente");
    // An account that is not general takes postings as it stands, so the zone does not matter.
    if (sales::text(chart, QStringLiteral("TIPOCTA")).trimmed() != QLatin1String("G"))
        return {};
    const QString zoneAccount = QString(code + zone.trimmed()).trimmed();
    if (!chart.locate(QStringLiteral("CDGOCTA"), zoneAccount))
        return QStringLiteral("La Cuenta ") + zoneAccount + QStringLiteral(" de la zona ") + zone.trimmed() +
               QStringLiteral(" Inexistente");
    if (sales::text(chart, QStringLiteral("TIPOCTA")).trimmed() == QLatin1String("G"))
        return label + QLatin1Char(' ') + zoneAccount + QStringLiteral(" de la zona ") + zone.trimmed() +
               QStringLiteral(" es de tipo general");
    return {};
}

// Works out the accounts of the current line from its item, warehouse, tax class and VAT code.
// Both buildJournal and PostSalesLineStock call it for the same line, so it must give the same
// answer twice. Accounts that cannot be found stay empty, and no zone is added here.
SalesLineAccounts SalesDocument::AccountsOfLine() const
{
    SalesLineAccounts a;
    const QString item = lineText(QStringLiteral("CDGOINV")).trimmed();
    const QString warehouse = lineText(m_kind.warehouseField).trimmed();
    const QVariantList facts = itemFacts(item);
    a.globalCost = facts[0].toBool();
    a.group = facts[1].toString().trimmed();
    // The role accounts of the item's group or of the warehouse, in the
    // order of the columns below.
    static const QString kColumns =
        QStringLiteral("CTACMO;CTAVTAG;CTAVTAE;CTAVTAX;CTADESG;CTADESE;CTADESX;CTACVNG;CTACVNE;CTACVNX");
    // An item with global cost takes its accounts from its group, the others from the warehouse of
    // the line.
    const QString roleKey = (a.globalCost ? QStringLiteral("G|") + a.group : QStringLiteral("W|") + warehouse);
    QVariantList roles;
    if (m_cache && m_cache->roles.contains(roleKey)) {
        roles = m_cache->roles.value(roleKey);
    } else {
        // The two tables name the inventory account differently, CTAINVF and CDGOCTA. The other
        // ten columns share their names, and the inventory account comes first in both lists.
        roles = a.globalCost ? opened(own(QStringLiteral("TBLPARIN")))
                                   .lookup(QStringLiteral("CDGOPAR"), a.group, QStringLiteral("CTAINVF;") + kColumns)
                                   .toList()
                             : opened(own(QStringLiteral("TBLPARWH")))
                                   .lookup(QStringLiteral("CDGOWHS"), warehouse, QStringLiteral("CDGOCTA;") + kColumns)
                                   .toList();
        if (m_cache)
            m_cache->roles.insert(roleKey, roles);
    }
    // Eleven values are the inventory account and the ten columns. A lookup that finds no row
    // gives another size, and the accounts stay empty.
    if (roles.size() == 11) {
        const QString taxClass = lineText(QStringLiteral("GRAVAME")).trimmed();
        // Class G takes the first column of each group of three, E the second and anything else
        // the third. For E the column is 1, so sales come from position 3, discount from 6 and
        // cost from 9.
        const int column = taxClass == QLatin1String("G") ? 0 : taxClass == QLatin1String("E") ? 1 : 2;
        a.inventory = roles[0].toString().trimmed();
        a.consumption = roles[1].toString().trimmed();
        a.sales = roles[2 + column].toString().trimmed();
        a.discount = roles[5 + column].toString().trimmed();
        a.cost = roles[8 + column].toString().trimmed();
    }
    const QString vatCode = lineText(QStringLiteral("CDGOIVA")).trimmed();
    // A line without a VAT code leaves the VAT account empty, and buildJournal then uses the
    // account of the parameters.
    if (!vatCode.isEmpty()) {
        if (m_cache && m_cache->vatAccounts.contains(vatCode)) {
            a.vat = m_cache->vatAccounts.value(vatCode);
        } else {
            a.vat = opened(own(QStringLiteral("TBLPAIVA")))
                        .lookup(QStringLiteral("CDGOIVA"), vatCode, QStringLiteral("CTAIVA"))
                        .toString()
                        .trimmed();
            if (m_cache)
                m_cache->vatAccounts.insert(vatCode, a.vat);
        }
    }
    return a;
}

// Whether the customer is marked for withholding 1 (RTE_FTE), 2 (RTE_IVA) or 3 (RTE_ICA). The
// numbers follow the order of the blocks in buildJournal. Another number, or an unknown customer,
// gives false.
bool SalesDocument::CustomerWithholdingApplies(int kind) const
{
    static const char* const flags[] = {"RTE_FTE", "RTE_IVA", "RTE_ICA"};
    if (kind < 1 || kind > 3)
        return false;
    data::Table& customers = opened(own(QStringLiteral("TBLCLICB")));
    return customers
        .lookup(QStringLiteral("CDGOCLI"), headerText(QStringLiteral("CDGOCLI")).trimmed(),
                QString::fromLatin1(flags[kind - 1]))
        .toBool();
}

// A fixed amount per unit and not a percentage: an item taxed at 250 gives 750 for 3 units. The
// result is not rounded here, and an item not marked for the tax gives 0 even if an amount is
// stored.
double SalesDocument::ConsumptionTaxOf(const QString& item, double quantity) const
{
    const QVariantList facts = itemFacts(item);
    if (!facts[2].toBool())
        return 0.0;
    return facts[3].toDouble() * quantity;
}

// Points at the tables kept by own(), so the stock rules move the same cursors as this class. The
// pointers hold as long as the document does.
SalesStockTables SalesDocument::stockTables() const
{
    SalesStockTables tables;
    tables.byAccount = &opened(own(QStringLiteral("TBLINVHI")));
    tables.byWarehouse = &opened(own(QStringLiteral("TBLINVHB")));
    tables.items = &opened(own(QStringLiteral("TBLINVCB")));
    tables.orders = &opened(own(QStringLiteral("TBLPDCCB")));
    return tables;
}

// ---------------------------------------------------------------------------
// The stock of a line

double SalesDocument::lineCost(const SalesLineAccounts& accounts, double quantity, double unitCost,
                               const PostingContext& context, QHash<QString, QPair<double, double>>* consumed) const
{
    // Works out what the current line costs from the stock balance it will leave. Nothing is
    // written; the caller decides whether the figure is only planned or also posted.
    SalesStockLine line;
    line.item = lineText(QStringLiteral("CDGOINV")).trimmed();
    line.warehouse = lineText(m_kind.warehouseField).trimmed();
    line.inventoryAccount = accounts.inventory;
    SalesStockTables tables = stockTables();
    // A kind with a stock table of its own has its balances read there in place of the warehouse
    // table, and always by warehouse, even for an item with global cost.
    const bool ownStock = m_kind.lineStockTable.isEmpty();
    if (!ownStock)
        tables.byWarehouse = &opened(own(m_kind.lineStockTable));
    line.globalCost = accounts.globalCost && ownStock;
    const StockBalance row = ReadStockBalance(tables, line, context);
    // Without a balance row there is no value to take a share of, so the line's own unit cost
    // serves: 3 units at 33.33 give 99.99.
    if (!row.found)
        return RoundToDecimals(quantity * unitCost, context.valueDecimals);
    double units = row.units;
    double value = row.value;
    // The key must be as fine as the balance just read: account and item for global cost, item and
    // warehouse otherwise. A coarser key would make lines of different warehouses eat into each
    // other's stock.
    const QString key = line.globalCost ? QStringLiteral("A|") + accounts.inventory + QLatin1Char('|') + line.item
                                        : QStringLiteral("W|") + line.item + QLatin1Char('|') + line.warehouse;
    if (consumed) {
        // The plan has not taken out what the earlier lines of the document
        // will have taken by the time this one posts.
        const QPair<double, double> taken = consumed->value(key);
        // With 10 units worth 1000 in stock and an earlier line that took 4 for 400, this line is
        // costed against 6 units worth 600.
        units -= taken.first;
        value -= taken.second;
    }
    const double cost = SaleCost(units, value, quantity, unitCost, context);
    if (consumed) {
        // Recorded after the cost is known, so that a line is not charged against itself. The
        // entry is created at 0 by the first line of its key.
        QPair<double, double>& taken = (*consumed)[key];
        taken.first += quantity;
        taken.second += cost;
    }
    return cost;
}

// Moves the stock of the current line. Mode 1 posts it with the cost the journal has just worked
// out, and taking that cost empties m_preparedCost, so a later line cannot pick it up by mistake.
// While whole documents are deleted or annulled, the lines share the list of claimed stock rows.
// Source, prefix, number and order come from the document, so the header and orderNumber must be
// current.
bool SalesDocument::PostSalesLineStock(int mode, double quantity, double value, const PostingContext& context)
{
    const SalesLineAccounts accounts = AccountsOfLine();
    SalesStockLine line;
    line.source = source();
    line.prefix = prefix();
    line.number = number();
    line.item = lineText(QStringLiteral("CDGOINV")).trimmed();
    line.warehouse = lineText(m_kind.warehouseField).trimmed();
    line.order = orderNumber;
    line.sequence = lineText(m_kind.sequenceField).trimmed();
    line.quantity = quantity;
    line.value = value;
    line.unitCost = lineNumber(m_kind.unitCostField);
    line.inventoryAccount = accounts.inventory;
    line.globalCost = accounts.globalCost;
    line.origin = m_kind.stockOrigin;
    // The cost the journal read for this line a moment ago, when it did.
    if (mode == 1)
        line.cost = std::exchange(m_preparedCost, std::nullopt);
    else if (deletingLines)
        line.claimedRows = &m_claimedStockRows;
    zav::PostSalesLineStock(*m_stock, stockTables(), mode, line, context);
    return true;
}

// ---------------------------------------------------------------------------
// The journal of the confirmed save

void SalesDocument::buildJournal(const SalesPostingSwitches& s, PlanMode mode, const PostingContext& context,
                                 std::vector<SalesJournalLine>& out, QList<double>* withholdings)
{
    // Fills the journal of the document in one of three modes. Outline assumes a cost and reads no
    // stock balance, Plan works out the exact figures without writing, and Post also moves the
    // stock line by line. The lines must come out with the same slots in each mode, because the
    // answers a person gave on the plan are found again by slot when the save is made.
    out.clear();
    const QString zone = s.zone;
    const QString nit = customerNit();
    const QString clientName = customerName();
    data::Table& vatCodes = opened(own(QStringLiteral("TBLPAIVA")));
    vatCodes.refresh();
    vatCodes.first();
    // With VAT codes on file the VAT is summed per account from the lines. With none, the header's
    // VAT goes out as a single line further down.
    const bool vatTable = !vatCodes.isEmpty();
    // What earlier lines take from each balance. It is handed to lineCost in Plan mode only, since
    // in Post mode the stock itself has already moved.
    QHash<QString, QPair<double, double>> consumed;

    // Costs, VAT, sales and discounts are gathered per account over all the lines and written once
    // each after the loop. Stock, consumption tax and service lines go out line by line.
    AccountSums costs, vats, sales, discounts;
    // These start from the header and are overwritten by each line, so the summary lines carry the
    // values of the last line. The header's values remain when there are no lines.
    QString lastNumber = number(), lastOrder = headerText(QStringLiteral("PEDIPDC")),
            lastCustomer = headerText(QStringLiteral("CDGOCLI")), lastRep = headerText(QStringLiteral("CDGORPV")),
            lastZone = headerText(QStringLiteral("ZONAFAC"));
    QDate lastDate = headerDate(QStringLiteral("FECHFAC"));

    // The part that stock, tax and service lines have in common, read from the current line. The
    // account and the amount are left to the caller.
    auto itemLine = [&](const QString& slot) {
        SalesJournalLine l;
        l.slot = slot;
        l.item = lineText(QStringLiteral("CDGOINV")).trimmed();
        l.description = lineText(QStringLiteral("DESCFAC"));
        l.customerKey = nit;
        l.warehouse = lineText(m_kind.warehouseField).trimmed();
        l.order = lineText(m_kind.orderField).trimmed();
        l.counterpart = lineText(QStringLiteral("CDGOCLI")).trimmed();
        l.sequence = lineText(m_kind.sequenceField).trimmed();
        l.date = sales::date(*m_lines, QStringLiteral("FECHFAC"));
        l.quantityOut = lineNumber(QStringLiteral("CANSFAC"));
        l.vatPercent = lineNumber(QStringLiteral("PIVAFAC"));
        l.discountPercent = lineNumber(QStringLiteral("PDESFAC"));
        return l;
    };

    data::Table& lines = *m_lines;
    opened(lines);
    int index = 0;
    // The index is part of the slot names, so the lines have to be read in the same order when
    // they are planned and when they are posted.
    for (lines.first(); !lines.eof(); lines.next(), ++index) {
        const SalesLineAccounts accounts = AccountsOfLine();
        const double quantity = lineNumber(QStringLiteral("CANSFAC"));
        const double unitCost = lineNumber(m_kind.unitCostField);
        const double gross = lineNumber(QStringLiteral("VTVTFAC"));
        double cost = 0;
        // The 1 keeps the figure above 0 even after the tax is taken off below: a tax of 50 gives
        // 51, and 51 - 50 leaves 1. A line at 0 would be skipped by NextDimensionRequest and its
        // demand missed.
        if (mode == PlanMode::Outline)
            // Only whether a line may be written counts: every cost line is
            // taken as written, whatever the stock will say.
            cost = 1.0 + std::abs(ConsumptionTaxOf(lineText(QStringLiteral("CDGOINV")), quantity));
        else if (s.postCost || s.postStock)
            cost = lineCost(accounts, quantity, unitCost, context,
                            mode == PlanMode::Plan && s.postStock ? &consumed : nullptr);
        // A line's consumption tax, paid in with the goods and held in its
        // own account since (the purchase debits it there, not to stock),
        // leaves that account as the goods are sold: it is part of what the
        // sale cost, so the cost of sales takes cost + tax. The stock leaves
        // at its whole value, so the inventory account is credited that
        // value and keeps agreeing with the stock it stands for. Crediting
        // it cost - tax instead, with only the cost charged, would leave the
        // tax in the inventory account once the goods are gone. A sales
        // return takes the tax back the same way.
        lineConsumptionTax =
            s.postStock ? ConsumptionTaxOf(lineText(QStringLiteral("CDGOINV")), quantity) : 0.0;
        // With a cost of 1000 and a tax of 50 the cost of sales is debited 1050, the tax account
        // credited 50 and the inventory 1000. When the cost is not posted, the inventory is
        // credited 950 beside the tax's 50.
        const bool taxToCost = s.postCost && lineConsumptionTax != 0;
        if (s.postCost)
            costs.add(ZoneAccount(accounts.cost, zone), cost + (taxToCost ? lineConsumptionTax : 0.0));
        // An empty VAT account is replaced before the zone is added, so the account of the
        // parameters is completed by zone as well when it is a general one.
        if (s.postVat && vatTable) {
            QString account = accounts.vat;
            if (account.isEmpty())
                account = params.VatAccount.trimmed();
            vats.add(ZoneAccount(account, zone), lineNumber(QStringLiteral("VTIVFAC")));
        }
        if (s.postSales)
            sales.add(ZoneAccount(accounts.sales, zone), gross);
        if (s.postDiscount)
            discounts.add(ZoneAccount(accounts.discount, zone), lineNumber(QStringLiteral("VTDSFAC")));
        if (s.postStock) {
            // The stock moves before the journal lines of this line are formed, and with the same
            // cost, so stock and inventory account agree. The next line then reads the balance
            // this one has left.
            if (mode == PlanMode::Post) {
                m_preparedCost = cost;
                const bool posted = PostSalesLineStock(1, quantity, gross, context);
                m_preparedCost.reset();
                if (!posted)
                    refuse(kPostingFailure);
            }
            if (lineConsumptionTax != 0) {
                // Slots T, S and V with the line's index tell apart the tax, stock and service
                // lines that come from the same document line.
                SalesJournalLine tax = itemLine(QStringLiteral("T%1").arg(index));
                tax.account = accounts.consumption;
                tax.description = kConsumptionTaxDescription;
                setCredit(tax, lineConsumptionTax);
                tax.salePrice = lineConsumptionTax;
                out.push_back(tax);
            }
            SalesJournalLine stock = itemLine(QStringLiteral("S%1").arg(index));
            stock.account = accounts.inventory;
            // Without a cost of sales to take the tax, the stock credit
            // gives it room, so that the voucher still balances.
            setCredit(stock, taxToCost ? cost : cost - lineConsumptionTax);
            stock.salePrice = lineNumber(QStringLiteral("VUVTFAC")) - lineConsumptionTax;
            out.push_back(stock);
        } else if (s.postServiceLines) {
            // A service line carries its income account in the item column.
            SalesJournalLine service = itemLine(QStringLiteral("V%1").arg(index));
            // A service line has no stock or cost. Its price times quantity is rounded here and
            // credited to the account in its item column, in the document's currency, which is why
            // it is marked as converted.
            const double amount =
                RoundToDecimals(lineNumber(QStringLiteral("VUVTFAC")) * quantity, context.valueDecimals);
            service.account = service.item;
            service.converted = true;
            setCredit(service, amount);
            service.salePrice = lineNumber(QStringLiteral("VUVTFAC"));
            out.push_back(service);
        }
        lastDate = sales::date(lines, QStringLiteral("FECHFAC"));
        lastNumber = lineText(m_kind.keyFields.value(2));
        lastOrder = lineText(m_kind.orderField);
        lastCustomer = lineText(QStringLiteral("CDGOCLI"));
        lastRep = lineText(QStringLiteral("CDGORPV"));
        lastZone = lineText(QStringLiteral("ZONAFAC"));
    }

    // Number, order, customer, salesman and zone in one text. It begins with the document number,
    // and writeJournal recognises it by its first six characters.
    const QString common = lastNumber.trimmed() + QLatin1Char(' ') + lastOrder.trimmed() + QLatin1Char(' ') +
                           lastCustomer.trimmed() + QLatin1Char(' ') + lastRep.trimmed() + QLatin1Char(' ') +
                           lastZone.trimmed();
    // The part the lines of the whole document have in common. The converted flag decides whether
    // writeJournal multiplies the amounts by the exchange rate: costs pass false, the other
    // callers true.
    auto documentLine = [&](const QString& slot, const QString& account, const QString& description, bool converted) {
        SalesJournalLine l;
        l.slot = slot;
        l.account = account;
        l.description = description;
        l.customerKey = nit;
        l.order = lastOrder.trimmed();
        l.counterpart = lastCustomer.trimmed();
        l.date = lastDate;
        l.converted = converted;
        return l;
    };

    // The slot names the account, so each account has one question and one answer, however many
    // lines were summed into it. With cost posting off the sums are empty and nothing is written.
    for (const auto& [account, amount] : costs.entries()) {
        SalesJournalLine l = documentLine(QStringLiteral("C:") + account, account, common, false);
        setDebit(l, amount);
        out.push_back(l);
    }
    if (s.postVat && vatTable) {
        for (const auto& [account, amount] : vats.entries()) {
            SalesJournalLine l = documentLine(QStringLiteral("I:") + account, account,
                                              QStringLiteral("I.V.A. ") + clientName, true);
            setCredit(l, amount);
            out.push_back(l);
        }
    }
    // Sums of 0 are kept for cost, VAT and sales, unlike the discounts below. writeJournal stores
    // no row for them but does count them in the voucher.
    for (const auto& [account, amount] : sales.entries()) {
        SalesJournalLine l = documentLine(QStringLiteral("R:") + account, account, common, true);
        setCredit(l, amount);
        out.push_back(l);
    }
    for (const auto& [account, amount] : discounts.entries()) {
        if (amount == 0)
            continue;
        SalesJournalLine l =
            documentLine(QStringLiteral("D:") + account, account, QStringLiteral("Descnto ") + clientName, true);
        setDebit(l, amount);
        out.push_back(l);
    }
    const double headerVat = headerNumber(QStringLiteral("VTIVFAC"));
    // The counterpart of the vatTable test in the loop: one of the two branches writes the VAT of
    // the lines, not both. The account is taken as it stands, without a zone.
    if (s.postVat && !vatTable && headerVat != 0) {
        SalesJournalLine l = documentLine(QStringLiteral("I:"), params.VatAccount.trimmed(),
                                          QStringLiteral("I.V.A. ") + clientName, true);
        setCredit(l, headerVat);
        out.push_back(l);
    }

    if (s.postConcepts && m_concepts) {
        data::Table& concepts = opened(*m_concepts);
        data::Table& master = opened(own(QStringLiteral("TBLIMPTO")));
        int k = 0;
        for (concepts.first(); !concepts.eof(); concepts.next(), ++k) {
            // The concept's name and whether it bears VAT come from the master at the time of
            // posting. The account, the side and the amounts come from the stored concept row.
            const QVariantList row = master
                                         .lookup(QStringLiteral("CDGOIMP"),
                                                 sales::text(concepts, QStringLiteral("CDGOCON")).trimmed(),
                                                 QStringLiteral("DESCIMP;MIVAIMP"))
                                         .toList();
            // A concept no longer in the master is still posted, with an empty name and without a
            // VAT line.
            const QString name = row.size() == 2 ? row[0].toString().trimmed() : QString();
            const bool bearsVat = row.size() == 2 && row[1].toBool();
            const double value = sales::number(concepts, QStringLiteral("VALOR"));
            SalesJournalLine l = documentLine(QStringLiteral("K%1").arg(k),
                                              sales::text(concepts, QStringLiteral("CDGOCTA")).trimmed(),
                                              name + QLatin1Char(' ') + clientName, true);
            // Side C credits the value and anything else debits it. A negative value changes sides
            // once more inside the setter.
            if (sales::text(concepts, QStringLiteral("DBCRIMP")).trimmed() == QLatin1String("C"))
                setCredit(l, value);
            else
                setDebit(l, value);
            out.push_back(l);
            if (bearsVat && vatTable) {
                QString account = vatCodes
                                      .lookup(QStringLiteral("CDGOIVA"),
                                              sales::text(concepts, QStringLiteral("CDGOIVA")).trimmed(),
                                              QStringLiteral("CTAIVA"))
                                      .toString()
                                      .trimmed();
                // The same fallback the lines have, for a VAT code that is empty, unknown or
                // without an account.
                if (account.isEmpty())
                    account = params.VatAccount.trimmed();
                // The VAT as the header counted it: a negative one is a debit.
                SalesJournalLine vat = documentLine(QStringLiteral("KI%1").arg(k), account,
                                                    QStringLiteral("IVA ") + clientName, true);
                setCredit(vat, sales::number(concepts, QStringLiteral("VIVACON")));
                out.push_back(vat);
            }
        }
    }

    const QString src = source().trimmed();
    const QString pre = prefix().trimmed();
    const QString num = number().trimmed();
    if (s.postCustomer) {
        // What the customer owes: gross less discount plus VAT, from the header. A header of 1000,
        // 100 and 171 gives 1071.
        const double total = headerNumber(QStringLiteral("SUBTFAC")) - headerNumber(QStringLiteral("VTDSFAC")) +
                             headerVat;
        const QString paymentKind = headerText(QStringLiteral("TIPOLIN")).trimmed();
        const QString customer = headerText(QStringLiteral("CDGOCLI")).trimmed();
        // Three ways to charge the total: kind 01 with cash sales switched on goes to the cash
        // account, kind 03 to one document per instalment, and the others to a single document.
        // Kind 01 with the switch off is charged to the customer like an ordinary credit sale.
        if (paymentKind == QLatin1String("01") && params.CashSales) {
            SalesJournalLine l = documentLine(QStringLiteral("CLI"), params.CashAccount.trimmed(),
                                              QStringLiteral("Pago Fact ") + src + QLatin1Char(' ') + pre +
                                                  QLatin1Char(' ') + num,
                                              true);
            l.item = customer;
            setDebit(l, total);
            out.push_back(l);
        } else if (paymentKind != QLatin1String("03")) {
            // One document for the whole amount, reference 1/1, due on the header's date. The
            // reference goes into the description, from which postJournalRow parses it back to
            // find the customer's document.
            DocumentReference doc{src, pre, num, headerDate(QStringLiteral("VCTOMFC")), QStringLiteral("1/1")};
            SalesJournalLine l =
                documentLine(QStringLiteral("CLI"), customerAccount(), BuildDocumentReference(doc), true);
            l.item = customer;
            setDebit(l, total);
            out.push_back(l);
        } else {
            // Each row of the instalment grid becomes its own debit with its own due date and
            // reference. The values are parsed from the grid's text with the document's decimal
            // separator, so they depend on how the window wrote them.
            const QList<QStringList> rows = instalments.dataRows();
            for (int r = 0; r < rows.size(); ++r) {
                const QStringList& row = rows.at(r);
                DocumentReference doc{row.at(Instalments::Source).trimmed(), row.at(Instalments::Prefix).trimmed(),
                                      row.at(Instalments::Number).trimmed(),
                                      Instalments::ParseGridDate(row.at(Instalments::DueDate)),
                                      row.at(Instalments::Reference).trimmed()};
                SalesJournalLine l = documentLine(
                    QStringLiteral("CLI%1").arg(r), customerAccount(),
                    BuildDocumentReference(doc, headerText(QStringLiteral("CDGORPV")).trimmed(),
                                           headerText(QStringLiteral("ZONAFAC")).trimmed()),
                    true);
                l.item = customer;
                setDebit(l, Instalments::ParseGridValue(row.at(Instalments::Value), decimalSeparator));
                out.push_back(l);
            }
        }
    }

    // One withholding: whether this posting asks for it and the parameters have it, its two
    // accounts, the least base it applies to, its percentage, the base itself and the text of its
    // lines.
    struct Block
    {
        bool on;
        bool applies;
        QString debitAccount, creditAccount;
        double minimum, percent;
        double base;
        QString description;
    };
    // The order matters: position k goes to CustomerWithholdingApplies as k + 1, and
    // PostSalesDocument stores the three amounts as RTE_FTE, RTE_IVA and RTE_ICA in turn. The VAT
    // withholding works on the VAT, the other two on the subtotal.
    const Block blocks[] = {
        {s.selfWithhold, params.SelfWithholdingApplies, params.SelfWithholdingDebitAccount,
         params.SelfWithholdingCreditAccount, params.SelfWithholdingMinimumBase, params.SelfWithholdingPercentage,
         headerNumber(QStringLiteral("SUBTFAC")),
         QStringLiteral("Retefuente ") + src + QLatin1Char(' ') + pre + QLatin1Char(' ') + num},
        {s.withholdVat, params.VatWithholdingApplies, params.VatWithholdingDebitAccount,
         params.VatWithholdingCreditAccount, params.VatWithholdingMinimumBase, params.VatWithholdingPercentage,
         headerVat, QStringLiteral("Retencion IVA") + src + QLatin1Char(' ') + pre + QLatin1Char(' ') + num},
        {s.withholdIca, params.IcaWithholdingApplies, params.IcaWithholdingDebitAccount,
         params.IcaWithholdingCreditAccount, params.IcaWithholdingMinimumBase, params.IcaWithholdingPercentage,
         headerNumber(QStringLiteral("SUBTFAC")),
         QStringLiteral("Retencion ICA") + src + QLatin1Char(' ') + pre + QLatin1Char(' ') + num},
    };
    if (withholdings)
        withholdings->clear();
    for (int k = 0; k < 3; ++k) {
        const Block& b = blocks[k];
        double amount = 0;
        // The switch, the parameters, the customer and the least base must all agree. A base equal
        // to the minimum is enough.
        if (b.on && b.applies && CustomerWithholdingApplies(k + 1) && b.base >= b.minimum) {
            // A base of 1000000 at 2.5 percent gives 25000. Debit and credit take the same rounded
            // amount, so a withholding cannot put the voucher out of balance.
            amount = RoundToDecimals(b.base * b.percent / 100.0, context.valueDecimals);
            SalesJournalLine debit =
                documentLine(QStringLiteral("W%1D").arg(k + 1), b.debitAccount.trimmed(), b.description, true);
            setDebit(debit, amount);
            out.push_back(debit);
            SalesJournalLine credit =
                documentLine(QStringLiteral("W%1C").arg(k + 1), b.creditAccount.trimmed(), b.description, true);
            setCredit(credit, amount);
            out.push_back(credit);
        }
        // Added even when nothing is withheld, so the list has three entries and a withholding
        // that does not apply is stored as 0.
        if (withholdings)
            *withholdings << amount;
    }
}

std::vector<SalesJournalLine> SalesDocument::PlanJournal(const SalesPostingSwitches& switches,
                                                         const PostingContext& context)
{
    // The plan opens its own scope for callers that ask for it alone. Inside PostDocument the
    // cache is already there and outlives this call.
    const RunScope scope(*this);
    std::vector<SalesJournalLine> plan;
    buildJournal(switches, PlanMode::Plan, context, plan, nullptr);
    return plan;
}

namespace {

// One kind of thing an account can demand, with the words that refuse a line lacking it and the
// table, code and name columns a person chooses from.
struct Demand
{
    DimensionRequest::Kind kind;
    const char* message;
    const char* table;
    const char* code;
    const char* name;
    const char* nameTitle;
};

// NextDimensionRequest and completeDimensions pick these by position: 0 third party, 1 analysis
// code, 2 cost centre. Reordering the rows would ask for the wrong thing.
const Demand kDemands[] = {
    {DimensionRequest::ThirdParty, " requiere Tercero", "TBLKONTC", "NITBTCR", "BENETCR", "NOMBRE"},
    {DimensionRequest::Analysis, " requiere Código de Análisis", "TBLANACB", "CDGOANA", "DESCANA", "DESCRIPCION"},
    {DimensionRequest::CostCentre, " requiere Centro de Costo", "TBLCTOCB", "CDGOCCTO", "NOMBCCTO", "NOMBRE"},
};

QString demandTitle(DimensionRequest::Kind kind)
{
    switch (kind) {
    case DimensionRequest::ThirdParty:
        return QStringLiteral("Seleccione un Tercero");
    case DimensionRequest::Analysis:
        // This text has an accented letter and is decoded as UTF-8, like the messages of the table
        // above.
        return QString::fromUtf8("Seleccione un código de análisis");
    case DimensionRequest::CostCentre:
        return QStringLiteral("Seleccione un Centro de Costo");
    }
    return {};
}

// Turns a line's open demand into a question for a person. The slot says where the answer is to be
// kept, and the message, such as "Cuenta 1305 requiere Tercero", also serves as the refusal when
// nobody can answer. The fields and their titles run in parallel, code first.
DimensionRequest requestFor(const Demand& d, const SalesJournalLine& line)
{
    DimensionRequest r;
    r.kind = d.kind;
    r.slot = line.slot;
    r.account = line.account;
    r.message = QStringLiteral("Cuenta ") + line.account + QString::fromUtf8(d.message);
    r.title = demandTitle(d.kind);
    r.table = QString::fromLatin1(d.table);
    r.fields = {QString::fromLatin1(d.code), QString::fromLatin1(d.name)};
    r.titles = {QStringLiteral("CODIGO"), QString::fromLatin1(d.nameTitle)};
    return r;
}

} // namespace

// Finds the first demand of the plan that the answers leave open, or nothing when the journal can
// be written. A line may demand up to three things, and they are asked one at a time in the order
// third party, analysis code, cost centre. The plan itself is not changed.
std::optional<DimensionRequest> SalesDocument::NextDimensionRequest(const std::vector<SalesJournalLine>& plan,
                                                                    const DimensionAnswers& answers) const
{
    for (const SalesJournalLine& planned : plan) {
        // writeJournal stores no row for a line without an amount, so nothing is asked for it.
        if (planned.debit == 0 && planned.credit == 0)
            continue;
        SalesJournalLine line = planned;
        const JournalDimensions given = answers.value(line.slot);
        // The customer's NIT already answers the demand for a third party. A person is asked only
        // when the customer has none.
        line.thirdParty = line.customerKey.isEmpty() ? given.thirdParty : line.customerKey;
        line.analysis = given.analysis;
        line.costCentre = given.costCentre;
        const LineAccount account = accountFlags(line.account);
        if (account.takesThirdParty && line.thirdParty.trimmed().isEmpty())
            return requestFor(kDemands[0], line);
        if (account.takesAnalysis && line.analysis.trimmed().isEmpty())
            return requestFor(kDemands[1], line);
        if (account.takesCostCentre && line.costCentre.trimmed().isEmpty())
            return requestFor(kDemands[2], line);
    }
    return std::nullopt;
}

// Asks for the open demands one after another until none is left. Each answer is stored under the
// line's slot before the plan is searched again, so the loop moves forward with each code picked.
// It ends early with the demand's message when there is no table to choose from or no picker, and
// without a message when the person gives up.
SalesOutcome SalesDocument::EnsureJournalLineDimensions(const std::vector<SalesJournalLine>& plan,
                                                        const DimensionPicker& picker,
                                                        DimensionAnswers& answers) const
{
    for (;;) {
        const std::optional<DimensionRequest> request = NextDimensionRequest(plan, answers);
        if (!request)
            return {};
        data::Table& table = opened(own(request->table));
        // Read afresh, so a third party or cost centre another user has just added can be chosen.
        table.refresh();
        table.first();
        // A look-up with nothing to choose from could never be answered.
        if (table.isEmpty() || !picker)
            return {false, {request->message}};
        const QString code = picker(*request).trimmed();
        // An empty code means the person cancelled. The outcome is not done and has no text, so
        // there is nothing to show him.
        if (code.isEmpty())
            return {false, {}};
        // Creates the slot's entry at its first answer. Answers already given for other demands of
        // the same line stay.
        JournalDimensions& given = answers[request->slot];
        switch (request->kind) {
        case DimensionRequest::ThirdParty:
            given.thirdParty = code;
            break;
        case DimensionRequest::Analysis:
            given.analysis = code;
            break;
        case DimensionRequest::CostCentre:
            given.costCentre = code;
            break;
        }
    }
}

// Puts the answers on a line that is about to be written and tests the account's demands a last
// time. A third party already on the line, the customer's NIT, wins over the answer, while
// analysis code and cost centre are taken from the answers alone. It runs inside the unit of work,
// so it can refuse but not ask.
void SalesDocument::completeDimensions(SalesJournalLine& line, const DimensionAnswers& answers) const
{
    const JournalDimensions given = answers.value(line.slot);
    if (line.thirdParty.trimmed().isEmpty())
        line.thirdParty = given.thirdParty;
    line.analysis = given.analysis;
    line.costCentre = given.costCentre;
    const LineAccount account = accountFlags(line.account);
    // A demand the answers leave open (the plan changed since it was asked)
    // refuses the save.
    if (account.takesThirdParty && line.thirdParty.trimmed().isEmpty())
        refuse(requestFor(kDemands[0], line).message);
    if (account.takesAnalysis && line.analysis.trimmed().isEmpty())
        refuse(requestFor(kDemands[1], line).message);
    if (account.takesCostCentre && line.costCentre.trimmed().isEmpty())
        refuse(requestFor(kDemands[2], line).message);
    // Every line of the document names its customer, the summary lines of
    // sales, cost, stock and VAT too: the journal is read by customer. The
    // third parties' history takes the NIT only where the account keeps
    // third parties (postJournalRow clears what the account does not take).
}

// Adds the customer to the ledger's third parties if his NIT is not among them. It belongs to the
// unit of work of the save, so a refused save leaves no new third party behind. The row is
// cancelled on each failure, because an insert left open would stay pending in the shared table.
void SalesDocument::ensureThirdParty(const QString& nit, const QString& name, const PostingContext& context) const
{
    data::Query known(m_connection);
    known.setSql(QStringLiteral("SELECT COUNT(*) FROM TBLKONTC WHERE NITBTCR = :nit"));
    known.bind(QStringLiteral("nit"), nit);
    known.open();
    const bool found = !known.eof() && known.field(0)->asInteger() > 0;
    known.close();
    if (found)
        return;
    data::Table& parties = opened(own(QStringLiteral("TBLKONTC")));
    parties.append();
    try {
        sales::set(parties, QStringLiteral("NITBTCR"), nit);
        sales::set(parties, QStringLiteral("BENETCR"), name);
        sales::set(parties, QStringLiteral("USERTCR"), context.user);
        parties.post();
    } catch (const data::DuplicateKeyError& e) {
        // Another user's posting registered him meanwhile: the unit runs
        // again and finds him.
        parties.cancel();
        // Passed on as a lock error because a lock is what makes the unit start over, while a
        // duplicate key would end it.
        throw data::LockError(e.message());
    } catch (const data::LockError&) {
        // Lock and busy errors go up unchanged. The other data errors below become a refusal that
        // names the NIT.
        parties.cancel();
        throw;
    } catch (const data::BusyError&) {
        parties.cancel();
        throw;
    } catch (const data::DataError& e) {
        parties.cancel();
        refuse(QStringLiteral("No se pudo registrar el tercero %1 del cliente.\r").arg(nit) + e.message());
    }
}

// Writes a single line through writeJournal, so it gets the same third party, rounding, histories
// and voucher header as a whole journal. A document already posted has the line added to its
// voucher's sums. The caller's line is copied and not changed.
void SalesDocument::WriteSalesJournalLine(const SalesJournalLine& line, const QString& origin,
                                          const PostingContext& context, const DimensionAnswers& answers)
{
    std::vector<SalesJournalLine> one{line};
    writeJournal(one, answers, context, origin);
}

// Stores the journal lines of the current document, moves the histories by them and creates or
// completes the voucher header. It must run inside a unit of work, because rows, histories and
// voucher only make sense together. The lines passed in are completed in place with third party,
// name and dimensions.
void SalesDocument::writeJournal(std::vector<SalesJournalLine>& lines, const DimensionAnswers& answers,
                                 const PostingContext& context, const QString& origin)
{
    const double factor = exchangeFactor();
    const QString src = source();
    const QString pre = prefix();
    const QString num = number();
    const QString headerNumberText = num.trimmed();
    // The same make-up as the common description of buildJournal, but taken from the header and
    // not from the last line.
    const QString replaced = headerNumberText + QLatin1Char(' ') + headerText(QStringLiteral("PEDIPDC")).trimmed() +
                             QLatin1Char(' ') + headerText(QStringLiteral("CDGOCLI")).trimmed() + QLatin1Char(' ') +
                             headerText(QStringLiteral("CDGORPV")).trimmed() + QLatin1Char(' ') +
                             headerText(QStringLiteral("ZONAFAC")).trimmed();
    const QDate headerDateValue = headerDate(QStringLiteral("FECHFAC"));
    data::Table& customers = opened(own(QStringLiteral("TBLCLICB")));
    data::Table& journal = opened(*m_journal);
    // Taken once, so the rows of one save carry the same time key.
    const QString timeKey = MakeTimeKey();
    const QDate today = QDate::currentDate();

    // While this batch exists, postJournalRow gathers the plain account movements instead of
    // posting them. flushHistoryBatch posts them after the last row.
    m_historyBatch = std::make_unique<HistoryBatch>();
    // Drops the batch when a line is refused halfway. Left in place, it would make a later posting
    // add to sums that were rolled back.
    struct Unbatch
    {
        SalesDocument& d;
        ~Unbatch() { d.m_historyBatch.reset(); }
    } unbatch{*this};
    // These count and sum each line handed in, with the amounts as they are before the exchange
    // rate. The rows stored below carry the converted ones.
    int requests = 0;
    double debits = 0;
    double credits = 0;
    QDate firstDate;
    QString firstCounterpart;
    // NIT and name by customer key, so the customer is looked up and registered once per save and
    // not once per row.
    QHash<QString, QPair<QString, QString>> named;
    for (SalesJournalLine& line : lines) {
        // The first line gives the voucher its date and counterpart, even when it has no amount
        // and is not stored itself.
        if (requests == 0) {
            firstDate = m_kind.invoiceHeader() ? headerDateValue : line.date;
            firstCounterpart = line.counterpart;
        }
        ++requests;
        debits += line.debit;
        credits += line.credit;
        // Lines without an amount are counted above but leave no row and no history.
        if (line.debit == 0 && line.credit == 0)
            continue;
        // The customer's NIT and name, found by the customer's key.
        if (!named.contains(line.customerKey)) {
            QString nit;
            // Without a customer key, or when the key is not found, the row takes the name of the
            // header's customer and an empty NIT.
            QString name = customerName();
            if (!line.customerKey.isEmpty()) {
                const QVariantList row =
                    customers.lookup(QStringLiteral("NUIDMCL"), line.customerKey, QStringLiteral("NUIDMCL;NOMBCLI"))
                        .toList();
                if (row.size() == 2) {
                    nit = row[0].toString().trimmed();
                    name = row[1].toString().trimmed();
                }
            }
            // A NIT a journal line names is one of the ledger's third
            // parties: a customer never registered as one (entered before,
            // or brought in by an import) becomes one here, as a cash
            // receipt makes him one, within this unit of work.
            if (!nit.isEmpty())
                ensureThirdParty(nit, name, context);
            named.insert(line.customerKey, {nit, name});
        }
        line.thirdParty = named.value(line.customerKey).first;
        line.thirdPartyName = named.value(line.customerKey).second;
        // Comes after the third party is set, since the NIT found may already meet the account's
        // demand. A refusal here happens before the row is appended.
        completeDimensions(line, answers);
        QString description = line.description;
        // A description that starts with the document's number is one of the summary texts and is
        // replaced by the header's version. For invoice number 000123 a text beginning "000123" is
        // replaced, while "I.V.A. " and the customer's name stay. An empty number matches nothing.
        if (m_kind.invoiceHeader() && description.left(6) == headerNumberText.left(6) && !headerNumberText.isEmpty())
            description = replaced;
        // Costs and stock are not converted, as buildJournal leaves their flag off. Sales, VAT,
        // discounts and the customer's debt are.
        const double f = line.converted ? factor : 1.0;
        journal.append();
        try {
            auto set = [&journal](const char* name, const QVariant& value) {
                journal.fieldByName(QString::fromLatin1(name))->setValue(value);
            };
            set("CDGOCTA", line.account);
            set("CDGOINT", line.item);
            set("FECHMVK", m_kind.invoiceHeader() ? headerDateValue : line.date);
            set("FNTEMVK", src);
            set("PREFMVK", pre);
            set("CBTEMVK", num);
            set("DESCMVK", description);
            set("NITBMVK", line.thirdParty);
            set("BENEMVK", line.thirdPartyName);
            set("CDGOANA", line.analysis);
            set("CDGOCCTO", line.costCentre);
            set("BODEMVI", line.warehouse);
            set("BODDMVI", QString());
            set("VRDBMVK", line.debit * f);
            set("VRCRMVK", line.credit * f);
            set("CANEMVI", line.quantityIn);
            set("CANSMVI", line.quantityOut);
            set("NPEDMVI", line.order);
            set("PVTAMVI", line.salePrice);
            set("PIVAMVI", line.vatPercent);
            set("PDSCMVI", line.discountPercent);
            set("CDCPMVI", line.counterpart);
            set("NUCJMVK", line.sequence);
            set("USERMVK", context.user);
            set("HORGMVK", timeKey);
            set("ORITMVK", origin);
            set("FCORMVK", today);
            // The rate is noted on the row only when it is above 1, so the field stays empty on
            // rows that were not converted.
            if (f > 1)
                set("VLREXP", f);
            // Rounded before the post, because the histories are moved by the figures read back
            // from this row.
            RoundFloatFields(journal, context);
            journal.post();
        } catch (const data::LockError&) {
            // The open insert is cancelled before the error goes on. Lock and busy errors keep
            // their type, while another data error becomes a refusal with the database's own
            // message under it.
            journal.cancel();
            throw;
        } catch (const data::BusyError&) {
            journal.cancel();
            throw;
        } catch (const data::DataError& e) {
            journal.cancel();
            refuse(kPostingFailure + QLatin1Char('\r') + e.message());
        } catch (...) {
            journal.cancel();
            throw;
        }
        // Handed to postJournalRow through the member: the customer's document takes the cost
        // centre chosen for this line.
        chosenCostCentre = line.costCentre;
        // Reads the journal's current row, so it has to follow the post at once, before the cursor
        // moves.
        PostJournalLine(context);
    }
    // Before the voucher header, so an error in the histories ends the unit without a voucher
    // having been touched.
    flushHistoryBatch(context);

    // The voucher header: one per document, its sums before the exchange
    // rate and one count per line asked for.
    data::Table& vouchers = opened(own(QStringLiteral("TBLKONDC")));
    // A second writing for the same document, such as a single line added later, finds the voucher
    // and goes on to the sums below.
    if (!vouchers.locate(QStringLiteral("FNTEDCT;PREFDCT;CBTEDCT"), QVariantList{src, pre, num})) {
        vouchers.append();
        try {
            // The header's date stands in when the first line has none, or when there were no
            // lines.
            sales::set(vouchers, QStringLiteral("FECHDCT"), firstDate.isValid() ? firstDate : headerDateValue);
            sales::set(vouchers, QStringLiteral("FNTEDCT"), src);
            sales::set(vouchers, QStringLiteral("PREFDCT"), pre);
            sales::set(vouchers, QStringLiteral("CBTEDCT"), num);
            sales::set(vouchers, QStringLiteral("DESCDCT"), m_kind.voucherDescription);
            sales::set(vouchers, QStringLiteral("ELAXDCT"), context.user);
            sales::set(vouchers, QStringLiteral("USERDCT"), context.user);
            sales::set(vouchers, QStringLiteral("CLPRDCT"), firstCounterpart);
            sales::set(vouchers, QStringLiteral("STATDCT"), QStringLiteral("O"));
            sales::set(vouchers, QStringLiteral("SUDBDCT"), debits);
            sales::set(vouchers, QStringLiteral("SUCRDCT"), credits);
            sales::set(vouchers, QStringLiteral("NUMADCT"), double(requests));
            RoundFloatFields(vouchers, context);
            vouchers.post();
        } catch (...) {
            vouchers.cancel();
            throw;
        }
        // A new voucher already holds the full sums. Going on would add them a second time.
        return;
    }
    // Adds this writing to what the voucher has: 4 lines with debits of 1071 become 5 and 1171
    // after one more debit of 100.
    EditRowInUnit(vouchers, context, kPostingFailure, [&] {
        data::Field* count = vouchers.fieldByName(QStringLiteral("NUMADCT"));
        data::Field* debit = vouchers.fieldByName(QStringLiteral("SUDBDCT"));
        data::Field* credit = vouchers.fieldByName(QStringLiteral("SUCRDCT"));
        count->setAsFloat(count->asFloat() + requests);
        debit->setAsFloat(debit->asFloat() + debits);
        credit->setAsFloat(credit->asFloat() + credits);
    });
}

// The posting itself, to be run inside a unit of work. Building the journal in Post mode already
// moves the stock, so a refusal after that point counts on the unit to take the movements back.
// The withholdings found are kept on the header, and the customer's statistics come last, from the
// header's totals.
void SalesDocument::PostSalesDocument(const SalesPostingSwitches& switches, const DimensionAnswers& answers,
                                      const PostingContext& context)
{
    const RunScope scope(*this);
    std::vector<SalesJournalLine> journal;
    QList<double> withholdings;
    buildJournal(switches, PlanMode::Post, context, journal, &withholdings);
    // The voucher is the document's mark of being posted and holds its
    // lines: a document that posts no figure would leave it without any.
    if (std::none_of(journal.begin(), journal.end(),
                     [](const SalesJournalLine& l) { return l.debit != 0 || l.credit != 0; }))
        refuse(kDocumentWithoutValueMessage);
    // The answers given on the plan meet the lines again here, by slot.
    writeJournal(journal, answers, context, kSalesInvoiceOrigin);
    // Stored in the order of the blocks in buildJournal. value() gives 0 for an entry that is
    // missing.
    EditRowInUnit(*m_header, context, kPostingFailure, [&] {
        sales::set(*m_header, QStringLiteral("RTE_FTE"), withholdings.value(0));
        sales::set(*m_header, QStringLiteral("RTE_IVA"), withholdings.value(1));
        sales::set(*m_header, QStringLiteral("RTE_ICA"), withholdings.value(2));
    });
    UpdateCustomerStatistics(PostingSign::Add, context);
}

// ---------------------------------------------------------------------------
// Journal lines into the histories

namespace {

// The part of the document's VAT that belongs to one payment. An instalment of 535.50 out of 1071
// with a VAT of 171 carries 85.50. A total of 0 gives 0 and avoids the division.
double vatShare(double amount, double vat, double total, int decimals)
{
    if (total == 0)
        return 0.0;
    return RoundToDecimals(amount * vat / total, decimals);
}

} // namespace

// Posts the journal's current row to the histories. The row must be stored, because its figures
// are read from the table.
void SalesDocument::PostJournalLine(const PostingContext& context)
{
    postJournalRow(PostingSign::Add, context);
}

// Takes the current row back out. The row must still hold its amounts, so it is called before the
// row is deleted or set to 0.
void SalesDocument::UnpostJournalLine(const PostingContext& context)
{
    postJournalRow(PostingSign::Remove, context);
}

// Moves the ledger by the journal's current row, in either direction. Accounts without a party
// interface only touch the histories; a receivable also moves the customer's open document. The
// document is found through the reference in the row's description, so changing how that text is
// built breaks the reversal of rows already stored.
void SalesDocument::postJournalRow(PostingSign sign, const PostingContext& context)
{
    const bool adding = sign == PostingSign::Add;
    VoucherLine line = ReadVoucherLine(*m_journal);
    // The document's date rules the period. The row's own date serves when the header has none.
    line.voucherDate = headerDate(QStringLiteral("FECHFAC"));
    if (!line.voucherDate.isValid())
        line.voucherDate = line.date;
    const LineAccount account = accountFlags(line.account);
    // Only the copy loses what the account does not take. The customer's document further down
    // still needs the party and cost centre of the original.
    VoucherLine posted = line;
    ClearWhatTheAccountDoesNotTake(posted, account);
    const bool party = account.interface == kInterfaceReceivables || account.interface == kInterfacePayables;
    // Rows of receivables and payables are posted one by one, and so are reversals, since only an
    // adding run sets up a batch.
    if (adding && m_historyBatch && !party) {
        // The same histories move by the same sums once the journal is written.
        const QString key = posted.account.trimmed() + QLatin1Char('|') + posted.thirdParty.trimmed() +
                            QLatin1Char('|') + posted.analysis.trimmed() + QLatin1Char('|') +
                            posted.costCentre.trimmed();
        // The key is built from the cleared copy, so rows that differ only in something the
        // account does not keep fall together. Rows of 100 and 50 on one sales account become a
        // single movement of 150.
        auto it = m_historyBatch->lines.find(key);
        if (it == m_historyBatch->lines.end()) {
            m_historyBatch->order << key;
            m_historyBatch->lines.insert(key, posted);
        } else {
            it->debit += posted.debit;
            it->credit += posted.credit;
        }
        return;
    }
    DocumentPostingOptions options;
    // The ledger is told to leave open documents alone, because PostCustomerDocument handles them
    // below with the VAT and the initial value. Posting in both places would count the amount
    // twice.
    options.postDocument = false;
    ledger().PostLine(posted, sign, false, context, options);
    // Payables end here, with their histories moved.
    if (account.interface != kInterfaceReceivables)
        return;
    DocumentReference doc;
    // The reverse of BuildDocumentReference, which wrote type, prefix, number, due date and
    // reference into the description.
    ParseDocumentReference(line.description, &doc);
    CustomerDocumentPosting p;
    // A posting names the document as its origin; a reversal the line's own voucher.
    p.originSource = adding ? doc.type : line.source;
    p.originPrefix = adding ? doc.prefix : line.prefix;
    p.originNumber = adding ? doc.number : line.number;
    p.account = line.account.trimmed();
    p.customer = line.party.trimmed();
    p.type = doc.type;
    p.prefix = doc.prefix;
    p.number = doc.number;
    p.reference = doc.reference;
    p.dueDate = doc.dueDate;
    p.originDate = doc.dueDate;
    // Positive when the row debits the customer, negative when it credits him. The sign of the
    // posting is kept apart in p.sign.
    p.amount = line.debit - line.credit;
    const double total = headerNumber(QStringLiteral("SUBTFAC")) - headerNumber(QStringLiteral("VTDSFAC")) +
                         headerNumber(QStringLiteral("VTIVFAC"));
    // Each row takes its share of the header's VAT, so instalments divide it among them. On a
    // reversal the same formula needs the header's totals as they were when the document was
    // posted.
    p.vat = vatShare(p.amount, headerNumber(QStringLiteral("VTIVFAC")), total, context.valueDecimals);
    // The cost centre picked during the save goes to the document. A reversal, or a save without
    // one, uses what the row holds.
    p.costCentre = adding && !chosenCostCentre.isEmpty() ? chosenCostCentre : line.costCentre.trimmed();
    p.sign = sign;
    PostCustomerDocument(p, context);
}

void SalesDocument::flushHistoryBatch(const PostingContext& context)
{
    // Moved out of the member first, so postings made from here on are no longer gathered. Called
    // without a batch, it does nothing.
    const std::unique_ptr<HistoryBatch> batch = std::move(m_historyBatch);
    if (!batch)
        return;
    // In the order the keys were first met, which the hash alone does not keep.
    for (const QString& key : batch->order)
        ledger().PostLineHistories(batch->lines.value(key), PostingSign::Add, false, context);
}

// Dresses a customer document posting as a voucher line, since the ledger posts documents from
// lines. A positive amount goes to the debit and a negative one to the credit as its opposite. The
// date field is a parameter because header tables do not all name their date alike.
VoucherLine SalesDocument::CustomerDocumentLine(const CustomerDocumentPosting& p, const QString& dateField) const
{
    VoucherLine line;
    line.source = p.originSource;
    line.prefix = p.originPrefix;
    line.number = p.originNumber;
    line.date = p.originDate;
    line.voucherDate = headerDate(dateField);
    line.account = p.account;
    line.party = p.customer;
    line.description = BuildDocumentReference({p.type, p.prefix, p.number, p.dueDate, p.reference});
    if (p.amount >= 0)
        line.debit = p.amount;
    else
        line.credit = -p.amount;
    return line;
}

// Adds a posting to the customer's open document, or takes it out. The ledger moves the balance;
// the VAT, the initial value, the salesman and the zone are kept here. While the header is being
// edited it does nothing.
void SalesDocument::PostCustomerDocument(const CustomerDocumentPosting& p, const PostingContext& context)
{
    if (editingHeader)
        return;
    data::Table& documents = *ledger().tables().customerDocuments;
    opened(documents);
    // The due date is part of the key, so instalments of one invoice with different dates are
    // separate documents.
    const QString keyFields = QStringLiteral("CDGOCLI;TIDOMFC;PREFMFC;NUDOMFC;VCTOMFC");
    const QVariantList keys{p.customer, p.type, p.prefix, p.number, p.dueDate};
    // Asked before the ledger posts, because afterwards a new document and an old one look the
    // same.
    const bool existed = documents.locate(keyFields, keys);

    VoucherLine line = CustomerDocumentLine(p, QStringLiteral("FECHFAC"));
    if (!line.voucherDate.isValid())
        line.voucherDate = p.originDate;
    line.costCentre = p.costCentre;
    DocumentPostingOptions options;
    // Salesman and zone are written below from the header. The row must not vanish at a balance of
    // 0 either, since its VAT still has to be moved; the test for 0 comes at the very end.
    options.takeSalesmanAndZone = false;
    options.deleteAtZero = false;
    ledger().PostDocument(documents, line, p.sign, PartyKind::Customer, context, options);

    // Found again because the posting may have created the row or moved the cursor.
    if (!documents.locate(keyFields, keys))
        return;
    const bool adding = p.sign == PostingSign::Add;
    const double sign = adding ? 1.0 : -1.0;
    EditRowInUnit(documents, context, QStringLiteral("Error Actualizando Documento"), [&] {
        data::Field* vat = documents.fieldByName(QStringLiteral("VIVAMFC"));
        // The posting's sign is applied here by hand, as the ledger knows nothing of this share of
        // the VAT.
        vat->setAsFloat(vat->asFloat() + sign * p.vat);
        // A document created by this posting took its initial value there.
        if (existed || !adding) {
            data::Field* initial = documents.fieldByName(QStringLiteral("VALOINI"));
            initial->setAsFloat(initial->asFloat() + sign * p.amount);
        }
        sales::set(documents, QStringLiteral("VENDMFC"), headerText(QStringLiteral("CDGORPV")).trimmed());
        sales::set(documents, QStringLiteral("MEDCMFC"), headerText(QStringLiteral("ZONAFAC")).trimmed());
        // A return moves the document of a sale already made, so it leaves the payment form there
        // as it was.
        if (m_kind.headerTable.compare(QLatin1String("TBLDEVCB"), Qt::CaseInsensitive) != 0)
            sales::set(documents, QStringLiteral("FMPGMFC"), headerText(QStringLiteral("CDGOLIN")).trimmed());
    });
    // Only a reversal can remove the document, and only once its balance has come to 0.
    if (!adding)
        DeleteRecordIfZero(documents, keyFields, QStringLiteral("VALOMFC"), keys);
}

// ---------------------------------------------------------------------------
// Statistics and numbers

SalesDocument::LastPurchase SalesDocument::CustomerLastPurchase(const QString& customer,
                                                                 const QStringList& leavingInvoice,
                                                                 const QStringList& leavingReturn,
                                                                 const PostingContext& context) const
{
    // A key that does not have three parts matches nothing, so an empty list means that no
    // document is left out.
    const auto same = [](const QStringList& key, const QString& s, const QString& p, const QString& n) {
        return key.size() == 3 && key[0].trimmed() == s.trimmed() && key[1].trimmed() == p.trimmed() &&
               key[2].trimmed() == n.trimmed();
    };
    // Posted: its voucher header exists; the voucher's record number is the
    // order the invoices were posted in.
    data::Query invoices(m_connection);
    // Only invoices with a voucher and a date that were not annulled count, the newest first.
    // Among those of one day, the voucher stored last comes first.
    invoices.setSql(QStringLiteral(
        "SELECT h.FNTEFAC, h.PREFFAC, h.CBTEFAC, h.FECHFAC, h.SUBTFAC, h.VTDSFAC FROM TBLFACCB h JOIN TBLKONDC k "
        "ON k.FNTEDCT = h.FNTEFAC AND k.PREFDCT = h.PREFFAC AND k.CBTEDCT = h.CBTEFAC WHERE h.CDGOCLI = :c AND "
        "h.FECHFAC IS NOT NULL AND (h.DETFAC IS NULL OR h.DETFAC <> :annulled) ORDER BY h.FECHFAC DESC, k.RECNO DESC"));
    invoices.bind(QStringLiteral("c"), customer.trimmed());
    invoices.bind(QStringLiteral("annulled"), kAnnulledMark);
    invoices.open();
    LastPurchase last;
    QString source, prefix, number;
    for (; !invoices.eof(); invoices.next()) {
        source = invoices.field(0)->asString().trimmed();
        prefix = invoices.field(1)->asString().trimmed();
        number = invoices.field(2)->asString().trimmed();
        // The invoice being taken back still has its header and voucher at this point, so it has
        // to be passed over by key.
        if (same(leavingInvoice, source, prefix, number))
            continue;
        last.date = invoices.field(3)->asDate();
        // Gross less discount, without VAT, as UpdateCustomerStatistics stores it when it adds.
        last.value = invoices.field(4)->asFloat() - invoices.field(5)->asFloat();
        break;
    }
    invoices.close();
    // No other purchase: the empty result has an invalid date, and the caller clears the
    // customer's field on seeing it.
    if (!last.date.isValid())
        return {};
    // What came back of it.
    data::Query returns(m_connection);
    returns.setSql(QStringLiteral(
        "SELECT r.FUENTE, r.PREFIJO, r.CBNTE, r.SUBTOTAL, r.VTDSDEV FROM TBLDEVCB r JOIN TBLKONDC k ON k.FNTEDCT = "
        "r.FUENTE AND k.PREFDCT = r.PREFIJO AND k.CBTEDCT = r.CBNTE WHERE r.FACTURA = :f"));
    // Returns name their invoice in one fixed text, two characters for the source, two for the
    // prefix and up to six for the number. Source F, prefix 01 and number 000123 give "F
    // 01000123". Longer parts are cut, shorter source and prefix are filled with spaces.
    const QString invoiceKey = source.leftJustified(2, QLatin1Char(' '), true) +
                               prefix.leftJustified(2, QLatin1Char(' '), true) + number.left(6);
    returns.bind(QStringLiteral("f"), invoiceKey);
    returns.open();
    // An invoice of 1000 with a posted return of 200 leaves 800. A return that is itself being
    // taken back is not subtracted.
    for (; !returns.eof(); returns.next())
        if (!same(leavingReturn, returns.field(0)->asString(), returns.field(1)->asString(),
                  returns.field(2)->asString()))
            last.value -= returns.field(3)->asFloat() - returns.field(4)->asFloat();
    returns.close();
    last.value = RoundToDecimals(last.value, context.valueDecimals);
    return last;
}

// Moves the customer's yearly count, sales and cost by this document, and keeps the date and value
// of the last purchase. On a removal it must run while the header still holds its totals, because
// the same figures are taken back that were added. A customer who is not found is passed over.
void SalesDocument::UpdateCustomerStatistics(PostingSign sign, const PostingContext& context)
{
    data::Table& customers = opened(own(QStringLiteral("TBLCLICB")));
    const QString customer = headerText(QStringLiteral("CDGOCLI")).trimmed();
    if (!customers.locate(QStringLiteral("CDGOCLI"), customer))
        return;
    const QDate date = headerDate(QStringLiteral("FECHFAC"));
    // This document's own sales value moves the year's figure both ways.
    const double net = headerNumber(QStringLiteral("SUBTFAC")) - headerNumber(QStringLiteral("VTDSFAC"));
    const double cost = headerNumber(QStringLiteral("COSTFAC"));
    const bool adding = sign == PostingSign::Add;
    const double s = adding ? 1.0 : -1.0;
    // Taken back while it is the customer's last purchase, the last purchase
    // becomes the one the documents that stay give.
    std::optional<LastPurchase> before;
    if (!adding) {
        const data::Field* last = customers.fieldByName(QStringLiteral("UCMPMCL"));
        // Only a document dated on the day of the last purchase can be that purchase. Otherwise
        // the date and value stay as they are.
        if (!last->isNull() && last->asDate() == date)
            before = CustomerLastPurchase(customer, {source(), prefix(), number()}, {}, context);
    }
    EditRowInUnit(customers, context, QStringLiteral("Error Actualizando Cliente"), [&] {
        data::Field* last = customers.fieldByName(QStringLiteral("UCMPMCL"));
        data::Field* value = customers.fieldByName(QStringLiteral("UCMVMCL"));
        // On an equal date the later posting wins. A document entered late with an older date
        // moves the yearly figures but not the last purchase.
        if (adding && (last->isNull() || date >= last->asDate())) {
            last->setAsDate(date);
            value->setAsFloat(net);
        } else if (before) {
            // An invalid date says that no purchase is left, so the field is emptied and the value
            // goes to 0.
            if (before->date.isValid())
                last->setAsDate(before->date);
            else
                last->clear();
            value->setAsFloat(before->value);
        }
        auto add = [&customers](const char* name, double amount) {
            data::Field* f = customers.fieldByName(QString::fromLatin1(name));
            f->setAsFloat(f->asFloat() + amount);
        };
        // One document more or less, with its net sale and its cost: an invoice of 900 net costing
        // 630 adds 1, 900 and 630, and its removal takes the same away.
        add("NFA3MCL", s);
        add("VTA3MCL", s * net);
        add("COS3MCL", s * cost);
    });
}

// Gives the document's number back to its counter where that is allowed. It depends on
// m_deletedWasPosted, which DeleteDocumentRows sets, so it must run after that and before the
// header row is deleted, while source and number can still be read.
void SalesDocument::ReleaseDocumentNumber(const PostingContext& context)
{
    Q_UNUSED(context)
    // A posted invoice was issued to its customer: its number stays taken
    // when the invoice is deleted, so no later invoice ever carries it. One
    // never posted was never issued, and its number may serve the next.
    if (m_kind.invoiceHeader() && m_deletedWasPosted)
        return;
    zav::ReleaseDocumentNumber(opened(own(QStringLiteral("TBLFTEHI"))), source(), numberingKind(), number(),
                               prefix());
}

// ---------------------------------------------------------------------------
// Automatic customer orders

QString SalesDocument::CheckOrderCounter() const
{
    // Gives the message that refuses automatic orders, or an empty text when both the order source
    // and its counter exist. Both tables are read afresh, so a counter set up by another user a
    // moment ago counts.
    data::Table& sources = opened(own(QStringLiteral("TBLPARFT")));
    sources.refresh();
    if (!sources.locate(QStringLiteral("CDGOFTE"), CustomerOrder::kOrderSource))
        return kOrderSourceMissingMessage;
    // Order numbers come from the yearly counter row.
    data::Table& counters = opened(own(QStringLiteral("TBLFTEHI")));
    counters.refresh();
    if (!counters.locate(QStringLiteral("CDGOFTE;MES"), QVariantList{CustomerOrder::kOrderSource, kClosingCounterMonth}))
        return kOrderSourceCounterMissingMessage;
    return {};
}

// Gives the next free sequence for an item that appears more than once in an order. An empty text
// means there is none: either the ten places 0 to 9 are used up or the table and its fields are
// not among the known ones. CompleteLine refuses the line in both cases.
QString SalesDocument::NextLineSequence(const QString& order, const QString& item, const QString& orderField,
                                        const QString& sequenceField, const QString& tableName) const
{
    // A table whose lines may be counted, with its order and sequence columns. All three names
    // must match what the caller passes.
    struct Counted
    {
        const char* table;
        const char* order;
        const char* sequence;
    };
    static const Counted kCounted[] = {
        {"TBLFACIT", "NPEDFAC", "SEQUFAC"},
        {"TBLREMIT", "NPEDREM", "SEQUREM"},
        {"TBLPDCIT", "NUMEPDC", "SEQUPDC"},
    };
    // A name with an ending such as "tblfacit.db" is cut at the first dot and compared in
    // capitals.
    const QString table = tableName.section(QLatin1Char('.'), 0, 0).toUpper();
    for (const Counted& c : kCounted) {
        if (table != QLatin1String(c.table) || orderField.toUpper() != QLatin1String(c.order) ||
            sequenceField.toUpper() != QLatin1String(c.sequence))
            continue;
        // Order lines have a rule of their own, kept with the orders.
        if (table == QLatin1String("TBLPDCIT"))
            return OrderLines::NextSequence(*m_connection, order.trimmed(), item.trimmed());
        // The names are of the fixed list: only the values are bound.
        data::Query q(m_connection);
        q.setSql(QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %3 = :NumPdc AND CDGOINV = :Articulo")
                     .arg(QLatin1String(c.sequence), QLatin1String(c.table), QLatin1String(c.order)));
        q.bind(QStringLiteral("NumPdc"), order.trimmed());
        q.bind(QStringLiteral("Articulo"), item.trimmed());
        q.open();
        const QVariant highest = q.eof() ? QVariant() : q.field(0)->value();
        q.close();
        // The item's first line in the order takes sequence 0.
        if (highest.isNull() || highest.toString().trimmed().isEmpty())
            return QStringLiteral("0");
        // A highest sequence of 4 gives 5, and 9 gives 10, which no longer fits and comes back
        // empty.
        const int next = highest.toString().trimmed().toInt() + 1;
        // One character holds the sequence: an eleventh line has none.
        return next <= 9 ? QString::number(next) : QString();
    }
    return {};
}

// Adds a line to the order that the document makes for itself, and creates the order with the
// first one. It must run in the same unit of work as the document's line, or an order could stay
// behind without its sale. The new row is cancelled on failure, so the shared table is not left in
// insert.
void SalesDocument::CreateCustomerOrder(const AutomaticOrderLine& l, const PostingContext& context)
{
    data::Table& orders = opened(own(QStringLiteral("TBLPDCCB")));
    data::Table& lines = opened(own(QStringLiteral("TBLPDCIT")));
    // Later lines of the document find the order made by the first and keep its header as it is.
    if (!orders.findKey({l.order})) {
        orders.append();
        try {
            sales::set(orders, QStringLiteral("NUMEPDC"), l.order);
            sales::set(orders, QStringLiteral("CDGOCLI"), l.customer);
            sales::set(orders, QStringLiteral("FECHPDC"), l.date);
            sales::set(orders, QStringLiteral("CDGORPV"), l.salesRep);
            sales::set(orders, QStringLiteral("ZONAPDC"), l.zone);
            sales::set(orders, QStringLiteral("CDGOLIN"), l.paymentForm);
            sales::set(orders, QStringLiteral("TIPOLIN"), l.paymentKind);
            sales::set(orders, QStringLiteral("NOMBDSP"), l.shipToName);
            sales::set(orders, QStringLiteral("DIR1DSP"), l.shipToAddress);
            sales::set(orders, QStringLiteral("INSURANCE"), l.insurance);
            sales::set(orders, QStringLiteral("DELIVERY"), l.delivery);
            sales::set(orders, QStringLiteral("FREIGHT"), l.freight);
            sales::set(orders, QStringLiteral("DISPATCH"), l.dispatch);
            sales::set(orders, QStringLiteral("FNTEDCT"), CustomerOrder::kOrderSource);
            orders.post();
        } catch (...) {
            orders.cancel();
            throw;
        }
    }
    // The line's amounts as the document's own line takes them, to the
    // cent: the order carries the VAT its invoice does.
    const OrderLines::LineAmounts amounts =
        l.amountsGiven ? OrderLines::LineAmounts{RoundToDecimals(l.gross, context.valueDecimals),
                                                 RoundToDecimals(l.discount, context.valueDecimals),
                                                 RoundToDecimals(l.vat, context.valueDecimals)}
                       : OrderLines::AmountsOf(l.ordered, l.unitPrice, l.discountPercent, l.vatPercent,
                                               context.valueDecimals);
    const double gross = amounts.gross;
    const double discount = amounts.discount;
    const double vat = amounts.vat;
    // The order's monthly values include VAT: 1000 less 100 plus 171 is 1071.
    const double net = gross - discount + vat;
    lines.append();
    try {
        sales::set(lines, QStringLiteral("NUMEPDC"), l.order);
        sales::set(lines, QStringLiteral("CDGOCLI"), l.customer);
        sales::set(lines, QStringLiteral("CDGOINV"), l.item);
        sales::set(lines, QStringLiteral("SEQUPDC"), l.sequence);
        sales::set(lines, QStringLiteral("USERPDC"), context.user);
        sales::set(lines, QStringLiteral("BODSPDC"), l.warehouse);
        sales::set(lines, QStringLiteral("CAPDPDC"), l.ordered);
        sales::set(lines, QStringLiteral("CADSPDC"), l.dispatched);
        sales::set(lines, QStringLiteral("VUNIPDC"), l.unitPrice);
        sales::set(lines, QStringLiteral("PODSPDC"), l.discountPercent);
        sales::set(lines, QStringLiteral("PIVAPDC"), l.vatPercent);
        sales::set(lines, QStringLiteral("ISATPDC"), QStringLiteral("1"));
        sales::set(lines, QStringLiteral("VLR_BRUTO"), gross);
        sales::set(lines, QStringLiteral("VLR_DSCTO"), discount);
        sales::set(lines, QStringLiteral("VLR_IVA"), vat);
        // The closing period is no month of its own, so the line gets no monthly figures then.
        if (!isClosingMonth(context)) {
            // Ordered and dispatched in the month; what stays pending flows
            // into the later months.
            sales::set(lines, monthColumn(QStringLiteral("MDBU"), context), l.ordered);
            sales::set(lines, monthColumn(QStringLiteral("MCRU"), context), l.dispatched);
            // Rounded as every later posting of the line rounds it, so the
            // document's delete gives back exactly what it took.
            sales::set(lines, monthColumn(QStringLiteral("MDBV"), context), RoundToDecimals(net, context.valueDecimals));
            sales::set(lines, monthColumn(QStringLiteral("MCRV"), context), RoundToDecimals(net, context.valueDecimals));
            // Comes after the month's columns are set, as it works from them, and before the post,
            // so the row is written once.
            OrderLines::CascadeFromMonth(lines, context);
        }
        lines.post();
    } catch (...) {
        lines.cancel();
        throw;
    }
    // The totals are worked out again from the stored lines, so the new line has to be posted
    // first.
    OrderLines::RefreshOrderTotals(orders, l.order, context);
}

// Takes back what CreateCustomerOrder did for the current line. The line must still be there,
// since order, customer, item and sequence are read from it. Without an order, or when the order
// line is already gone, nothing happens. The order's header and its number go with the last line;
// otherwise the order's totals are worked out again.
void SalesDocument::RemoveOwnOrderLine(const PostingContext& context)
{
    const QString order = lineText(m_kind.orderField).trimmed();
    if (order.isEmpty())
        return;
    data::Table& lines = opened(own(QStringLiteral("TBLPDCIT")));
    if (!lines.locate(kOrderLineKey, QVariantList{order, lineText(QStringLiteral("CDGOCLI")).trimmed(),
                                                  lineText(QStringLiteral("CDGOINV")).trimmed(),
                                                  lineText(m_kind.sequenceField).trimmed()}))
        return;
    lines.deleteRecord();
    data::Table& orders = opened(own(QStringLiteral("TBLPDCCB")));
    // The order the document made goes with its last line.
    data::Query rest(m_connection);
    // Counted after the delete, so 0 means the line just removed was the last one.
    rest.setSql(QStringLiteral("SELECT COUNT(*) FROM TBLPDCIT WHERE NUMEPDC = :ord"));
    rest.bind(QStringLiteral("ord"), order);
    rest.open();
    const int left = rest.eof() ? 0 : rest.field(0)->asInteger();
    rest.close();
    if (left == 0) {
        // Its number too, when it was the last one taken; a number goes
        // back only with its order.
        if (orders.findKey({order})) {
            orders.deleteRecord();
            CustomerOrder::ReleaseOrderNumber(opened(own(QStringLiteral("TBLFTEHI"))), order);
        }
        return;
    }
    OrderLines::RefreshOrderTotals(orders, order, context);
}

// ---------------------------------------------------------------------------
// Header totals

void SalesDocument::writeHeaderTotals(double gross, double discount, double vat, double cost, double weight,
                                      const PostingContext& context)
{
    // Adds signed differences to the header: a line written passes positive figures, a line
    // removed the same ones negative. A field the header table lacks is passed over, so the one
    // routine serves all kinds of document.
    const auto change = [&] {
        auto add = [this](const QString& name, double value) {
            if (data::Field* f = m_header->findField(name))
                f->setAsFloat(f->asFloat() + value);
        };
        add(m_kind.totalFields.value(0), gross);
        add(m_kind.totalFields.value(1), discount);
        add(m_kind.totalFields.value(2), vat);
        add(QStringLiteral("COSTFAC"), cost);
        add(QStringLiteral("PESO"), weight);
        // Only the invoices keep their margin on the header.
        if (m_header->findField(QStringLiteral("UTILITY"))) {
            // Worked out from the totals just changed, so it comes after the additions. A net of
            // 900 with a cost of 630 gives 100 - 70 = 30 percent, and a net of 0 gives 0 and not a
            // division by it.
            const double net = sales::number(*m_header, m_kind.totalFields.value(0)) -
                               sales::number(*m_header, m_kind.totalFields.value(1));
            const double margin =
                net != 0 ? RoundToDecimals(100.0 - sales::number(*m_header, QStringLiteral("COSTFAC")) / net * 100.0, 2)
                         : 0.0;
            sales::set(*m_header, QStringLiteral("UTILITY"), margin);
        }
    };
    // A header the window holds in edit is changed in its buffer and left open, to be stored with
    // the window's own save. Opening a second edit would cut across the person's work.
    if (m_kind.headerHeldInEdit &&
        (m_header->state() == data::DatasetState::Edit || m_header->state() == data::DatasetState::Insert)) {
        change();
        RoundFloatFields(*m_header, context);
        return;
    }
    // In the other cases the header is edited and stored here, within the running unit of work.
    EditRowInUnit(*m_header, context, QStringLiteral("Error Actualizando Factura"), change);
}

// The opposite of what LineWritten added, figure by figure and with the same rounding, so a line
// entered and deleted leaves the header where it was. It reads the current line and must run
// before that row goes.
void SalesDocument::SubtractLineFromHeader(const PostingContext& context)
{
    const double quantity = lineNumber(QStringLiteral("CANSFAC"));
    const double weight = opened(own(QStringLiteral("TBLINVCB")))
                              .lookup(QStringLiteral("CDGOINV"), lineText(QStringLiteral("CDGOINV")).trimmed(),
                                      QStringLiteral("PSOKMIN"))
                              .toDouble();
    writeHeaderTotals(-lineNumber(QStringLiteral("VTVTFAC")), -lineNumber(QStringLiteral("VTDSFAC")),
                      -lineNumber(QStringLiteral("VTIVFAC")),
                      -RoundToDecimals(lineNumber(m_kind.unitCostField) * quantity, context.valueDecimals),
                      -RoundToDecimals(weight * quantity, context.valueDecimals), context);
}

// What the window shows while a line is typed: the stored totals plus the line's figures, with
// nothing written. The margin is worked out on the net value and is 0 when that is 0. The weight
// shown is that of the stored lines.
RunningTotalsPanel SalesDocument::ShowRunningTotals(const LineFigures& current, int valueDecimals) const
{
    RunningTotalsPanel p;
    const double cost = runningCost + current.cost;
    p.subtotal = runningSubtotal + current.gross;
    p.discount = runningDiscount + current.discount;
    p.vat = runningVat + current.vat;
    p.total = p.subtotal - p.discount + p.vat;
    const double net = p.subtotal - p.discount;
    p.margin = net != 0 ? RoundToDecimals(100.0 - cost / net * 100.0, valueDecimals) : 0.0;
    p.weight = runningWeight;
    return p;
}

// ---------------------------------------------------------------------------
// Lines and concepts

namespace {
// A refusal of a step the window runs inside its own unit of work: the
// rules' error, which the window tells once that unit has rolled back.
[[noreturn]] void refuseStep(const QStringList& texts)
{
    // Every text becomes an error message of a single exception, so the person sees them together.
    RuleMessages messages;
    for (const QString& t : texts)
        messages << RuleMessage{MsgIcon::Error, t};
    throw RuleError(messages);
}
} // namespace

// Finds the prefix, the number and, with automatic orders, the order number of a new header.
// Taking a number moves its counter, so this belongs in the unit that stores the header: if the
// unit fails, the counters go back with it.
SalesDocument::NewHeaderKey SalesDocument::NumberNewHeader(const QString& source, const QString& typedPrefix,
                                                           const QString& typedNumber, const QString& order,
                                                           const PostingContext& context)
{
    NewHeaderKey key;
    key.order = order.trimmed();
    const QString numbering = sources().lookup(QStringLiteral("CDGOFTE"), source.trimmed(), QStringLiteral("TIPOCONS"))
                                  .toString()
                                  .trimmed();
    // An empty prefix is made from the way of numbering and the month. One that was typed is used
    // as it is.
    key.prefix = typedPrefix.trimmed().isEmpty() ? DocumentPrefix(numbering, context.month) : typedPrefix;
    // A number the counter refuses or gives as 0 is refused with the
    // counter's own words, if any, and then the document's.
    const auto numbered = [](const std::function<QString()>& take, const QString& failure) {
        // Runs one of the two counters and turns its failures into a refusal. The counter's own
        // messages come first and the document's follows, so the person reads the cause before the
        // effect.
        QString number;
        try {
            number = take();
        } catch (const RuleError& refusal) {
            QStringList texts;
            for (const RuleMessage& m : refusal.messages())
                texts << m.text;
            refuseStep(texts << failure);
        }
        // A counter may also give a number that is not above 0 without an error. That is refused
        // too.
        if (!DocumentNumberAboveZero(number))
            refuseStep({failure});
        return number;
    };
    // The order's number is taken only when none was given. It comes before the document's, so a
    // refused order leaves the document's counter untouched.
    if (autoOrder && key.order.isEmpty()) {
        key.order = numbered(
            [&] { return CustomerOrder::TakeOrderNumber(opened(own(QStringLiteral("TBLFTEHI"))), {}, ordersSeries); },
            kOrderNumberFailure);
        data::Table& orders = opened(own(QStringLiteral("TBLPDCCB")));
        // A counter that lags behind the stored orders could give a number in use, and the new
        // lines would join another customer's order.
        if (orders.findKey({key.order}))
            refuseStep({kOrderExistsMessage, kOrderNumberFailure});
    }
    key.number = numbered(
        [&] {
            // With manual numbering the typed number is only put into its standard form. Otherwise
            // the counter of the source and month supplies the next one.
            return numbering == kNumberingManual
                       ? NormaliseManualNumber(typedNumber)
                       : TakeNextDocumentNumber(opened(own(QStringLiteral("TBLFTEHI"))), source, numbering,
                                                typedNumber, context.month.toInt());
        },
        kNumberNotPositiveMessage);
    return key;
}

data::Table& SalesDocument::sources() const
{
    return opened(own(QStringLiteral("TBLPARFT")));
}

// The item's VAT percentage. With VAT codes on file, the rate of the item's code counts and an
// unknown code gives 0. Without any, the percentage stored on the item is used. An unknown item
// gives 0.
double SalesDocument::ItemVatPercent(const QString& item) const
{
    data::Table& items = opened(own(QStringLiteral("TBLINVCB")));
    const QVariantList row =
        items.lookup(QStringLiteral("CDGOINV"), item.trimmed(), QStringLiteral("CDGOIVA;PIVAMIN")).toList();
    if (row.size() != 2)
        return 0.0;
    data::Table& rates = opened(own(QStringLiteral("TBLPAIVA")));
    rates.refresh();
    if (rates.isEmpty())
        return row[1].toDouble();
    return rates.lookup(QStringLiteral("CDGOIVA"), row[0].toString().trimmed(), QStringLiteral("PORCIVA")).toDouble();
}

// Fills what the entered line leaves open, before it is posted: the document's key, the header's
// date, customer, salesman and zone, the order and its sequence, and the amounts. The line must be
// in insert or edit and the header on its row. The caller posts the line and cancels it if a step
// here refuses.
void SalesDocument::CompleteLine(const PostingContext& context)
{
    data::Table& header = opened(*m_header);
    data::Table& lines = *m_lines;
    // A field left empty (or at 0, as a new row of the grid starts it) is
    // worked out; one given keeps its value.
    const auto unset = [&lines](const QString& field) {
        // A field the table lacks counts as given, so nothing is written to it. A typed 0 cannot
        // be told from an untouched field and is worked out like one.
        const data::Field* f = lines.findField(field);
        // A date or a text holds no figure: only an empty one is unset.
        if (f && !data::fieldTypeNumeric(f->dataType()))
            return f->isNull() || f->asString().trimmed().isEmpty();
        return f && (f->isNull() || (f->dataType() != data::FieldType::Character && f->asFloat() == 0));
    };
    // The key is taken from the header whatever the line holds, since filterDocument finds the
    // lines by it.
    for (const QString& f : m_kind.keyFields)
        sales::set(lines, f, sales::text(header, f));
    for (const char* name : {"FECHFAC", "CDGOCLI", "CDGORPV", "ZONAFAC"}) {
        const QString f = QString::fromLatin1(name);
        // The header table has to have the field as well. A kind that names its fields otherwise
        // leaves the line as entered.
        if (unset(f) && header.findField(f))
            sales::set(lines, f, header.fieldByName(f)->value());
    }
    const QString order = sales::text(header, QStringLiteral("PEDIPDC")).trimmed();
    // A kind whose lines may come from several orders keeps the order a line already has. The
    // others take the header's.
    if (!m_kind.lineKeepsOrder || unset(m_kind.orderField))
        sales::set(lines, m_kind.orderField, order);
    // Asked when the line's order is known, as the sequence counts the lines of that order and
    // item.
    if (autoOrder) {
        const QString sequence = NextLineSequence(order, lineText(QStringLiteral("CDGOINV")).trimmed(),
                                                  m_kind.orderField, m_kind.sequenceField, m_kind.lineTable);
        if (sequence.isEmpty())
            refuseStep({OrderLines::EleventhLineMessage()});
        sales::set(lines, m_kind.sequenceField, sequence);
    }
    const OrderLines::LineAmounts amounts =
        OrderLines::AmountsOf(lineNumber(QStringLiteral("CANSFAC")), lineNumber(QStringLiteral("VUVTFAC")),
                              lineNumber(QStringLiteral("PDESFAC")), lineNumber(QStringLiteral("PIVAFAC")),
                              context.valueDecimals);
    // Each amount is tested by itself: a discount given by hand stays while gross and VAT are
    // filled in.
    if (unset(QStringLiteral("VTVTFAC")))
        sales::set(lines, QStringLiteral("VTVTFAC"), amounts.gross);
    if (unset(QStringLiteral("VTDSFAC")))
        sales::set(lines, QStringLiteral("VTDSFAC"), amounts.discount);
    if (unset(QStringLiteral("VTIVFAC")))
        sales::set(lines, QStringLiteral("VTIVFAC"), amounts.vat);
    sales::set(lines, QStringLiteral("USERFAC"), context.user);
    // Comes last, so that amounts given by hand are rounded like those worked out.
    RoundFloatFields(lines, context);
}

// What follows from a line just posted, in the same unit of work: its figures join the header's
// totals, the detail step runs, and with automatic orders the order gets a line too. The line must
// still be the current row, as all of this is read from it.
void SalesDocument::LineWritten(const PostingContext& context)
{
    data::Table& header = *m_header;
    const QString item = lineText(QStringLiteral("CDGOINV")).trimmed();
    const double quantity = lineNumber(QStringLiteral("CANSFAC"));
    const double weight =
        opened(own(QStringLiteral("TBLINVCB"))).lookup(QStringLiteral("CDGOINV"), item, QStringLiteral("PSOKMIN")).toDouble();
    writeHeaderTotals(lineNumber(QStringLiteral("VTVTFAC")), lineNumber(QStringLiteral("VTDSFAC")),
                      lineNumber(QStringLiteral("VTIVFAC")),
                      RoundToDecimals(lineNumber(m_kind.unitCostField) * quantity, context.valueDecimals),
                      RoundToDecimals(weight * quantity, context.valueDecimals), context);
    DetailLineWritten(context);
    if (!autoOrder)
        return;
    AutomaticOrderLine o;
    o.order = sales::text(header, QStringLiteral("PEDIPDC")).trimmed();
    o.customer = sales::text(header, QStringLiteral("CDGOCLI")).trimmed();
    o.item = item;
    o.warehouse = lineText(m_kind.warehouseField).trimmed();
    o.sequence = lineText(m_kind.sequenceField).trimmed();
    o.salesRep = sales::text(header, QStringLiteral("CDGORPV")).trimmed();
    o.zone = sales::text(header, QStringLiteral("ZONAFAC")).trimmed();
    o.paymentForm = sales::text(header, QStringLiteral("CDGOLIN")).trimmed();
    o.paymentKind = sales::text(header, QStringLiteral("TIPOLIN")).trimmed();
    o.shipToName = sales::text(header, QStringLiteral("NOMBDSP")).trimmed();
    o.shipToAddress = sales::text(header, QStringLiteral("DIR1DSP")).trimmed();
    o.insurance = sales::text(header, QStringLiteral("INSURANCE"));
    o.delivery = sales::text(header, QStringLiteral("DELIVERY"));
    o.freight = sales::text(header, QStringLiteral("FREIGHT"));
    o.dispatch = sales::text(header, QStringLiteral("DISPATCH"));
    // The goods leave with the document, so the order line is dispatched in full and nothing stays
    // pending.
    o.ordered = quantity;
    o.dispatched = quantity;
    o.unitPrice = lineNumber(QStringLiteral("VUVTFAC"));
    o.discountPercent = lineNumber(QStringLiteral("PDESFAC"));
    o.vatPercent = lineNumber(QStringLiteral("PIVAFAC"));
    o.date = sales::date(*m_lines, QStringLiteral("FECHFAC"));
    // The order takes the line's stored amounts and does not work them out again, so an amount
    // given by hand is the same in both.
    o.amountsGiven = true;
    o.gross = lineNumber(QStringLiteral("VTVTFAC"));
    o.discount = lineNumber(QStringLiteral("VTDSFAC"));
    o.vat = lineNumber(QStringLiteral("VTIVFAC"));
    CreateCustomerOrder(o, context);
}

// To be called when another document, or a changed one, is on display: it brings the order number
// and the running totals in line with the header.
void SalesDocument::DocumentShown()
{
    orderNumber = headerText(m_kind.headerOrderField).trimmed();
    LoadDocumentTotals();
}

// Replaces the running totals by the stored ones. Without a header row they all become 0, as
// headerNumber gives 0 then.
void SalesDocument::LoadDocumentTotals()
{
    runningSubtotal = headerNumber(QStringLiteral("SUBTFAC"));
    runningDiscount = headerNumber(QStringLiteral("VTDSFAC"));
    runningVat = headerNumber(QStringLiteral("VTIVFAC"));
    runningCost = headerNumber(QStringLiteral("COSTFAC"));
    runningWeight = headerNumber(QStringLiteral("PESO"));
    runningMargin = headerNumber(QStringLiteral("UTILITY"));
}

LineFigures SalesDocument::CurrentLineFigures(int valueDecimals) const
{
    // The line's amounts as typed, or worked out by its window.
    Q_UNUSED(valueDecimals)
    LineFigures figures;
    // Only a line being entered has figures to add. A stored one is already in the running totals
    // and would be counted twice.
    if (!m_lines->active() || m_lines->state() != data::DatasetState::Insert)
        return figures;
    const double quantity = lineNumber(QStringLiteral("CANSFAC"));
    // Until the gross is filled in, quantity times price stands for it: 3 at 100 show as 300.
    figures.gross = lineNumber(QStringLiteral("VTVTFAC")) != 0 ? lineNumber(QStringLiteral("VTVTFAC"))
                                                               : quantity * lineNumber(QStringLiteral("VUVTFAC"));
    figures.discount = lineNumber(QStringLiteral("VTDSFAC"));
    figures.vat = lineNumber(QStringLiteral("VTIVFAC"));
    figures.cost = quantity * lineNumber(m_kind.unitCostField);
    return figures;
}

// The cost the display counts for the line being entered, quantity times the line's unit cost, or
// 0 when no line is being entered.
double SalesDocument::EnteredLineCost(const PostingContext& context)
{
    return CurrentLineFigures(context.valueDecimals).cost;
}

// The figures for ShowRunningTotals. The cost is asked of EnteredLineCost, so changing the cost
// rule there changes the margin shown.
LineFigures SalesDocument::EnteredLineFigures(const PostingContext& context)
{
    LineFigures figures = CurrentLineFigures(context.valueDecimals);
    if (m_lines->active() && m_lines->state() == data::DatasetState::Insert)
        figures.cost = EnteredLineCost(context);
    return figures;
}

// Accepts 0 and 100 themselves and refuses what lies outside. An empty text means the percentage
// may stand.
QString DiscountPercentRefusal(double percent)
{
    return percent < 0 || percent > 100 ? kDiscountOutOfRangeMessage : QString();
}

// Tests the current line, so SaveLine calls it after the values are in the row and before the row
// is posted.
QString SalesDocument::LineFiguresRefusal() const
{
    return DiscountPercentRefusal(lineNumber(m_kind.discountField));
}

// The order counter is needed only by the first line of a document that makes its own order, as
// later lines use the order already numbered. Asking before the unit starts refuses the line
// without anything being written.
QString SalesDocument::LineSaveRefusal() const
{
    return m_pendingHeader && autoOrder ? CheckOrderCounter() : QString();
}

// Gives back only the fields that numbering decides, the prefix, the number and, with automatic
// orders, the order, for the caller to lay over the typed ones.
QVariantMap SalesDocument::NumberHeader(const QVariantMap& typed, const PostingContext& context)
{
    const QStringList& key = m_kind.keyFields;
    const QString& orderField = m_kind.headerOrderField;
    const NewHeaderKey numbered =
        NumberNewHeader(typed.value(key.value(0)).toString(), typed.value(key.value(1)).toString(),
                        typed.value(key.value(2)).toString(), typed.value(orderField).toString(), context);
    QVariantMap fields{{key.value(1), numbered.prefix}, {key.value(2), numbered.number}};
    if (autoOrder)
        fields.insert(orderField, numbered.order);
    return fields;
}

// Settles whether the document makes its own order. A typed order switches that off. An empty one
// asks the person, unless it was already on or no question can be put, and false means he declined
// and the setting is unchanged.
bool SalesDocument::ChooseOwnOrder(const QString& order)
{
    if (!order.trimmed().isEmpty()) {
        autoOrder = false;
        return true;
    }
    if (!autoOrder && prompts.confirm && !prompts.confirm(kOwnOrderQuestion))
        return false;
    autoOrder = true;
    return true;
}

// Stores one line, and with the first one the header too, in a single unit of work. Numbering,
// header, line, totals and automatic order are kept together or not at all. Afterwards the tables
// are read again, because a refused unit leaves them showing rows that are no longer stored.
SalesOutcome SalesDocument::SaveLine(const QVariantMap& values, const PostingContext& context)
{
    if (const QString refusal = LineSaveRefusal(); !refusal.isEmpty())
        return {false, {refusal}};
    // Noted before the unit runs, since Open ends the pending state when the first line has been
    // saved.
    const bool firstLine = m_pendingHeader;
    // The values as typed, without the numbers. They are put back after a refusal, so the next
    // attempt is numbered afresh and does not carry a number whose counter was rolled back.
    const QVariantMap typed = m_pendingValues;
    QVariantList storedKey;
    SalesOutcome outcome = runUnit([&] {
        data::Table& header = opened(*m_header);
        if (firstLine) {
            const QVariantMap numbered = NumberHeader(m_pendingValues, context);
            // The line's steps read the header as numbered.
            for (auto it = numbered.cbegin(); it != numbered.cend(); ++it)
                m_pendingValues.insert(it.key(), it.value());
            header.append();
            try {
                for (auto it = m_pendingValues.cbegin(); it != m_pendingValues.cend(); ++it)
                    sales::set(header, it.key(), it.value());
                for (auto it = numbered.cbegin(); it != numbered.cend(); ++it)
                    sales::set(header, it.key(), it.value());
                RoundFloatFields(header, context);
                header.post();
            } catch (...) {
                header.cancel();
                throw;
            }
            // The key is taken from the stored row and not from the typed values, so the search
            // here and Open afterwards look for what is really there.
            for (const QString& f : m_kind.keyFields)
                storedKey << sales::text(header, f);
            header.locate(m_kind.keyFields.join(QLatin1Char(';')), storedKey);
        }
        data::Table& lines = opened(*m_lines);
        lines.append();
        try {
            // The given values go in first, as CompleteLine fills only what they leave open.
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                sales::set(lines, it.key(), it.value());
            // Inside the try block, so the refusal also cancels the open row.
            if (const QString refusal = LineFiguresRefusal(); !refusal.isEmpty())
                refuseStep({refusal});
            CompleteLine(context);
            lines.post();
        } catch (...) {
            lines.cancel();
            throw;
        }
        LineWritten(context);
    });
    // What the unit wrote is gone: the tables show what is stored (the
    // refused line's row went with the unit, so the next delete finds its
    // own).
    if (m_header->active())
        m_header->refresh();
    // On a refused first line the document stays pending with its typed header. On a later line
    // only the lines are read again.
    if (!outcome.done) {
        if (firstLine)
            m_pendingValues = typed;
        else
            filterDocument();
        return outcome;
    }
    // Turns the pending document into a stored one: Open drops the values in memory and reads from
    // the table from here on.
    if (firstLine)
        Open(storedKey.value(0).toString(), storedKey.value(1).toString(), storedKey.value(2).toString());
    else
        filterDocument();
    linesSaved = true;
    DocumentShown();
    return outcome;
}

// What must happen while the line still exists: its detail postings are reversed and its figures
// leave the header. LineLeft does the part that needs the row gone.
void SalesDocument::LineLeaving(const PostingContext& context)
{
    ReverseDetailLine(context);
    // The header's totals lose the line once.
    SubtractLineFromHeader(context);
}

// Runs after the delete, with the bookmark taken before it, since the row can no longer be reached
// through the lines' cursor.
void SalesDocument::LineLeft(qint64 bookmark, const PostingContext& context)
{
    StampDeletedLine(bookmark, context);
}

// Notes on the deleted row who removed it and when. The row is reached through a table of its own
// that shows deleted rows, so the shared lines table keeps its settings and its place. A kind
// without these fields, or a bookmark of 0, is passed over, and so is a row that cannot be found.
void SalesDocument::StampDeletedLine(qint64 bookmark, const PostingContext& context)
{
    if (m_kind.deletedUserField.isEmpty() || bookmark == 0)
        return;
    data::Table deleted(m_connection);
    deleted.setTableName(m_kind.lineTable);
    deleted.setShowDeleted(true);
    deleted.open();
    if (!deleted.gotoBookmark(bookmark))
        return;
    EditRowInUnit(deleted, context, kDeleteLinesFailure, [&] {
        sales::set(deleted, m_kind.deletedUserField, context.user);
        sales::set(deleted, m_kind.deletedDateField, QDate::currentDate());
    });
}

// Deletes the current line with all that hangs from it in one unit of work. The steps depend on
// their order: reversal and totals need the row, the bookmark has to be noted before the delete,
// and the stamp needs the row deleted.
SalesOutcome SalesDocument::DeleteLine(const PostingContext& context)
{
    if (opened(*m_lines).isEmpty())
        return {false, {}};
    SalesOutcome outcome = runUnit([&] {
        // Tested inside the unit, so a refusal comes back as an outcome like the other failures.
        if (!CanChangeDetail())
            refuse(kDocumentClosedMessage);
        LineLeaving(context);
        const qint64 bookmark = m_lines->bookmark();
        m_lines->deleteRecord();
        LineLeft(bookmark, context);
    });
    if (m_header->active())
        m_header->refresh();
    // Done whether or not the unit went through, so the lines and totals shown are the stored
    // ones. The cursor goes to the first line.
    filterDocument();
    DocumentShown();
    return outcome;
}

// The reasons a concept cannot be entered, in the order a person can act on them: no stored
// header, no saved line, a closed document. An empty text lets it in.
QString SalesDocument::ConceptRefusal() const
{
    // A concept hangs from a stored header, numbered.
    if (m_pendingHeader || opened(*m_header).isEmpty())
        return kConceptWithoutNumberMessage;
    if (!linesSaved)
        return kConceptWithoutLinesMessage;
    if (!documentOpen)
        return kDocumentClosedMessage;
    return {};
}

// Works out a concept from its master without writing it. The base is the one given, the
// document's VAT for concepts reckoned on VAT, or the concept base less the discount. With 1000, a
// discount of 100 and 4 percent the value is 36, and a VAT of 19 percent on it 6.84. It does have
// one effect: conceptBase is taken from the header the first time.
SalesConcept SalesDocument::ConceptOf(const QString& code, const PostingContext& context, const QVariant& base)
{
    SalesConcept c;
    if (conceptBase == 0)
        conceptBase = headerNumber(m_kind.totalFields.value(0));
    data::Table& master = opened(own(QStringLiteral("TBLIMPTO")));
    master.refresh();
    // The same code may exist for other types of concept, so the type F is part of the search.
    if (!master.locate(QStringLiteral("CDGOIMP;TIPOIMP"), QVariantList{code.trimmed(), QStringLiteral("F")})) {
        c.refusal = kConceptUnknownMessage;
        return c;
    }
    c.found = true;
    c.code = code.trimmed();
    c.account = sales::text(master, QStringLiteral("CDGOCTA")).trimmed();
    // A concept without an account is refused, yet its other fields are still filled in. Callers
    // must test the refusal and not only whether it was found.
    if (c.account.isEmpty())
        c.refusal = QStringLiteral("El Campo \"Cuenta\" debe tener un valor");
    c.side = sales::text(master, QStringLiteral("DBCRIMP")).trimmed();
    c.credit = c.side == QLatin1String("C");
    c.bearsVat = master.fieldByName(QStringLiteral("MIVAIMP"))->asBoolean();
    c.printing = sales::text(master, QStringLiteral("TPRTIMP")).trimmed();
    c.vatCode = sales::text(master, QStringLiteral("CDGOIVA")).trimmed();
    c.vatPercent = c.vatCode.isEmpty() ? 0.0
                                       : opened(own(QStringLiteral("TBLPAIVA")))
                                             .lookup(QStringLiteral("CDGOIVA"), c.vatCode, QStringLiteral("PORCIVA"))
                                             .toDouble();
    c.percent = sales::number(master, QStringLiteral("PORCIMP"));
    c.base = base.isValid() ? base.toDouble()
             : master.fieldByName(QStringLiteral("FIVAIMP"))->asBoolean()
                 ? headerNumber(m_kind.totalFields.value(2))
                 : conceptBase - headerNumber(m_kind.totalFields.value(1));
    c.value = RoundToDecimals(c.base * c.percent / 100.0, context.valueDecimals);
    c.vat = RoundToDecimals(c.value * c.vatPercent / 100.0, context.valueDecimals);
    // For kinds marked so, a concept that lowers the total lowers the VAT as well: the 6.84
    // becomes -6.84, and buildJournal posts it as a debit.
    if (m_kind.negateDebitConceptVat && !c.credit)
        c.vat = -c.vat;
    return c;
}

// Copies the concept into the row being entered, together with the document's key. The row must
// already be in insert or edit, and the caller posts it. The rate, base and side are stored with
// it, so later changes to the master do not alter the document.
void SalesDocument::FillConceptRow(const SalesConcept& c, const PostingContext& context)
{
    data::Table& concepts = *m_concepts;
    for (const QString& f : m_kind.keyFields)
        sales::set(concepts, f, headerText(f));
    sales::set(concepts, QStringLiteral("CDGOCON"), c.code);
    sales::set(concepts, QStringLiteral("CDGOCTA"), c.account);
    sales::set(concepts, QStringLiteral("VALOR"), c.value);
    sales::set(concepts, QStringLiteral("BASE"), c.base);
    sales::set(concepts, QStringLiteral("DBCRIMP"), c.side);
    sales::set(concepts, QStringLiteral("PIVACON"), c.vatPercent);
    sales::set(concepts, QStringLiteral("VIVACON"), c.vat);
    sales::set(concepts, QStringLiteral("CDGOIVA"), c.vatCode);
    RoundFloatFields(concepts, context);
}

// Moves the header's totals by the concept: a credit raises the subtotal and a debit lowers it,
// while the VAT comes with its sign already set. It runs in the same unit as the concept's row.
void SalesDocument::ConceptWritten(const SalesConcept& c, const PostingContext& context)
{
    // Taken before the header is written, so it starts as the subtotal without this concept.
    if (conceptSubtotal == 0)
        conceptSubtotal = headerNumber(m_kind.totalFields.value(0));
    writeHeaderTotals(c.credit ? c.value : -c.value, 0, c.vat, 0, 0, context);
}

// Brings the members in line once the concept is stored. It is kept out of the unit of work,
// because a rollback would not undo changes to members.
void SalesDocument::ConceptSaved(const SalesConcept& c)
{
    // Only concepts with a printing mark other than 0 count towards the subtotal shown.
    if (!c.printing.isEmpty() && c.printing != QLatin1String("0"))
        conceptSubtotal += c.credit ? c.value : -c.value;
    // A concept that bears VAT widens the base of the concepts after it, unless the kind keeps
    // that base fixed.
    if (c.bearsVat && !m_kind.conceptBaseFixed)
        conceptBase += c.value;
    conceptsChanged = true;
    runningSubtotal = headerNumber(m_kind.totalFields.value(0));
    runningVat = headerNumber(m_kind.totalFields.value(2));
    filterDocument();
}

// Checks, works out, stores and then counts a concept, stopping at the first step that refuses.
// The base may be given by the caller; left out, ConceptOf chooses it.
SalesOutcome SalesDocument::SaveConcept(const QString& code, const PostingContext& context, const QVariant& base)
{
    if (!m_concepts)
        return {false, {}};
    if (const QString refusal = ConceptRefusal(); !refusal.isEmpty())
        return {false, {refusal}};
    const SalesConcept c = ConceptOf(code, context, base);
    if (!c.refusal.isEmpty())
        return {false, {c.refusal}};
    SalesOutcome outcome = WriteConcept(c, context);
    if (!outcome.done)
        return outcome;
    ConceptSaved(c);
    return outcome;
}

// Row and header totals are written in one unit of work, so the totals cannot hold a concept that
// was not stored.
SalesOutcome SalesDocument::WriteConcept(const SalesConcept& c, const PostingContext& context)
{
    return runUnit([&] {
        data::Table& concepts = opened(*m_concepts);
        concepts.append();
        try {
            FillConceptRow(c, context);
            concepts.post();
        } catch (...) {
            concepts.cancel();
            throw;
        }
        ConceptWritten(c, context);
    });
}

// Deletes the current concept and takes its figures out of the totals. While whole lines are being
// removed the test for a closed document is left out.
SalesOutcome SalesDocument::DeleteConcept(const PostingContext& context)
{
    if (!m_concepts || m_concepts->isEmpty())
        return {false, {}};
    if (!deletingLines && !documentOpen)
        return {false, {kDocumentClosedMessage}};
    // Value, VAT and side are read before the unit, as they are gone with the row.
    const double value = sales::number(*m_concepts, QStringLiteral("VALOR"));
    const double vat = sales::number(*m_concepts, QStringLiteral("VIVACON"));
    const bool credit = sales::text(*m_concepts, QStringLiteral("DBCRIMP")).trimmed() == QLatin1String("C");
    const bool bearsVat = opened(own(QStringLiteral("TBLIMPTO")))
                              .lookup(QStringLiteral("CDGOIMP"),
                                      sales::text(*m_concepts, QStringLiteral("CDGOCON")).trimmed(),
                                      QStringLiteral("MIVAIMP"))
                              .toBool();
    SalesOutcome outcome = runUnit([&] {
        // The row first: the header's write moves the cursor of concepts
        // that follow the header, and the row deleted must be the one whose
        // figures leave the totals.
        m_concepts->deleteRecord();
        // The exact opposite of ConceptWritten. The stored VAT has its sign already, so it is
        // turned round whatever the side.
        writeHeaderTotals(credit ? -value : value, 0, -vat, 0, 0, context);
    });
    if (!outcome.done)
        return outcome;
    // Undoes what ConceptSaved added to the base, after the unit has gone through.
    if (bearsVat && !m_kind.conceptBaseFixed)
        conceptBase -= value;
    runningSubtotal = headerNumber(m_kind.totalFields.value(0));
    runningVat = headerNumber(m_kind.totalFields.value(2));
    filterDocument();
    return outcome;
}

// ---------------------------------------------------------------------------
// The confirmed save

SalesOutcome SalesDocument::PostDocument(const SalesPostingSwitches& switches, const PostingContext& context,
                                         const DimensionPicker& picker, const std::function<void()>& alsoInUnit)
{
    // Lines deleted down to none leave nothing to post.
    if (m_pendingHeader || opened(*m_lines).isEmpty())
        return {false, {kInvoiceWithoutLinesMessage}};
    // A document is posted once. Doing it again would add a second set of rows to the same voucher
    // and move the stock twice.
    if (IsPosted())
        return {false, {kDocumentClosedMessage}};
    // The stock posting takes the order from this member, so it is brought up to date with the
    // header first.
    orderNumber = headerText(m_kind.headerOrderField).trimmed();
    DimensionAnswers answers;
    // The masters read for the plan serve the save.
    const RunScope scope(*this);
    // A first, cheap look: each line that might be written is there with an assumed cost, so any
    // demand an account could make is seen without reading stock balances.
    std::vector<SalesJournalLine> outline;
    buildJournal(switches, PlanMode::Outline, context, outline, nullptr);
    // Only when some line may demand something is the journal planned
    // exactly (with what each line takes out of stock) and the demands asked.
    if (NextDimensionRequest(outline, answers)) {
        // The questions are put on exact figures, so nobody is asked about a line that turns out
        // to be 0. A person may take his time here, as no unit of work is open yet.
        const std::vector<SalesJournalLine> plan = PlanJournal(switches, context);
        const SalesOutcome asked = EnsureJournalLineDimensions(plan, picker ? picker : prompts.pickDimension, answers);
        if (!asked.done)
            return asked;
    }
    // The journal is built once more inside the unit, against the stock as it is by then. If that
    // brings up a line with an unanswered demand, completeDimensions refuses the save.
    SalesOutcome outcome = runUnit([&] {
        PostSalesDocument(switches, answers, context);
        if (alsoInUnit)
            alsoInUnit();
    });
    // The lines are as they were; the header was read again as it was written.
    if (!outcome.done && m_header->active())
        m_header->refresh();
    // From here on concepts and lines are refused until another document is opened for entry.
    if (outcome.done)
        documentOpen = false;
    return outcome;
}

// ---------------------------------------------------------------------------
// The confirmed save of a document held in edit

std::vector<SalesJournalLine> SalesDocument::PlanHeldJournal(const PostingContext& context)
{
    // Plans no lines, so PostHeldDocument has nothing to ask about.
    Q_UNUSED(context)
    return {};
}

void SalesDocument::PostHeldInUnit(const PostingContext& context, const DimensionAnswers& answers,
                                   const std::function<void()>& writeHeader)
{
    Q_UNUSED(context)
    Q_UNUSED(answers)
    if (writeHeader)
        writeHeader();
}

// The confirmed save for documents whose window holds the header in edit. It differs from
// PostDocument in that the window's own writing of the header runs inside the unit, handed in as
// writeHeader. The checks are made before the questions, and the one for a posted document again
// inside the unit.
SalesOutcome SalesDocument::PostHeldDocument(const PostingContext& context, const std::function<void()>& writeHeader,
                                             const DimensionPicker& picker)
{
    if (m_pendingHeader || opened(*m_lines).isEmpty())
        return {false, {WithoutLinesMessage()}};
    if (IsPosted())
        return {false, {AlreadyPostedMessage()}};
    orderNumber = headerText(m_kind.headerOrderField).trimmed();
    // What the journal's accounts demand is asked before anything is
    // written: a person answers no question inside a unit of work.
    DimensionAnswers answers;
    const SalesOutcome asked =
        EnsureJournalLineDimensions(PlanHeldJournal(context), picker ? picker : prompts.pickDimension, answers);
    if (!asked.done)
        return asked;
    const SalesOutcome outcome = runUnit([&] {
        // Another save of the same document may have posted it while the
        // person answered.
        if (IsPosted())
            Refuse(AlreadyPostedMessage());
        PostHeldInUnit(context, answers, writeHeader);
    });
    if (outcome.done)
        documentOpen = false;
    return outcome;
}

// ---------------------------------------------------------------------------
// Delete and annul

namespace {
// The document's lines go whole: none asks to be confirmed, and the flags
// come back however the run ends.
struct WholeLinesRun
{
    // deletingLines also has an effect elsewhere: PostSalesLineStock then shares the claimed stock
    // rows, and DeleteConcept no longer minds a closed document.
    explicit WholeLinesRun(SalesDocument& d) : document(d)
    {
        document.deletingLines = true;
        document.confirmLineDelete = false;
    }
    // Sets both flags to their resting values, not to what they were before, so two of these runs
    // must not be nested.
    ~WholeLinesRun()
    {
        document.deletingLines = false;
        document.confirmLineDelete = true;
    }
    SalesDocument& document;
};
} // namespace

// Removes all lines and concepts inside the caller's unit of work. The header's totals are not
// reduced line by line, as they would be in DeleteLine, because the header goes as a whole
// afterwards.
bool SalesDocument::DeleteDocumentLines(const PostingContext& context)
{
    const WholeLinesRun run(*this);
    // Starts the list of claimed stock rows anew, so rows claimed for an earlier document do not
    // count in this one.
    m_claimedStockRows.clear();
    data::Table& lines = opened(*m_lines);
    try {
        // Each delete shortens the set, so the loop goes back to the first row until none is left.
        // Stepping with next would pass over rows.
        for (lines.first(); !lines.isEmpty(); lines.first()) {
            if (!CanChangeDetail())
                refuse(kDeleteLinesFailure);
            ReverseDetailLine(context);
            // Noted while the row is still current. StampDeletedLine needs it to find the row once
            // it is deleted.
            const qint64 bookmark = lines.bookmark();
            lines.deleteRecord();
            StampDeletedLine(bookmark, context);
        }
    } catch (const data::LockError&) {
        // Lock, busy and aborted errors keep their type on the way up, so the unit can tell them
        // from a refusal. Other data errors become a message about the lines.
        throw;
    } catch (const data::BusyError&) {
        throw;
    } catch (const data::OperationAborted&) {
        throw;
    } catch (const data::DataError& e) {
        refuse(kDeleteLinesFailure + QLatin1Char('\r') + e.message());
    }
    // The concepts go without touching the totals, for the same reason as the lines.
    if (m_concepts) {
        data::Table& concepts = opened(*m_concepts);
        try {
            for (concepts.first(); !concepts.isEmpty(); concepts.first())
                concepts.deleteRecord();
        } catch (const data::LockError&) {
            throw;
        } catch (const data::BusyError&) {
            throw;
        } catch (const data::DataError& e) {
            refuse(kDeleteConceptsFailure + QLatin1Char('\r') + e.message());
        }
    }
    return true;
}

// Reverses each line and sets its figures to 0, but keeps the rows, so an annulled document can
// still be shown with its items. The loop therefore steps with next, where the delete starts over
// from the first row.
bool SalesDocument::AnnulDocumentLines(const PostingContext& context)
{
    const WholeLinesRun run(*this);
    m_claimedStockRows.clear();
    data::Table& lines = opened(*m_lines);
    try {
        for (lines.first(); !lines.eof(); lines.next()) {
            // Set again for each line, so a step that switched it off for one line does not stop
            // the next.
            detailEditAllowed = true;
            // Has to come before the zeros below, as the reversal reads quantity and values from
            // the row.
            AnnulDetailLine(context);
            EditRowInUnit(lines, context, kAnnulLinesFailure, [&] {
                // The discount stays: only quantity, values and cost go.
                for (const QString& f : {QStringLiteral("CANSFAC"), QStringLiteral("VUVTFAC"), QStringLiteral("VTVTFAC"),
                                         QStringLiteral("VTIVFAC"), m_kind.unitCostField})
                    sales::set(lines, f, 0.0);
            });
        }
    } catch (const data::LockError&) {
        throw;
    } catch (const data::BusyError&) {
        throw;
    } catch (const data::DataError& e) {
        refuse(kAnnulLinesFailure + QLatin1Char('\r') + e.message());
    }
    if (m_concepts) {
        data::Table& concepts = opened(*m_concepts);
        for (concepts.first(); !concepts.eof(); concepts.next()) {
            // The code, account and side of the concept stay, and only its figures go to 0.
            EditRowInUnit(concepts, context, kAnnulConceptsFailure, [&] {
                for (const char* f : {"VALOR", "BASE", "PIVACON", "VIVACON"})
                    sales::set(concepts, QString::fromLatin1(f), 0.0);
            });
        }
    }
    return true;
}

namespace {

// The document's journal rows, in stored order.
void filterJournal(data::Table& journal, const QString& source, const QString& prefix, const QString& number)
{
    // Narrows the journal to one voucher. The values are bound and not put into the text, and the
    // table is read again so that rows written a moment ago are seen.
    journal.setFilter(QStringLiteral("FNTEMVK = :s AND PREFMVK = :p AND CBTEMVK = :n"),
                      {{QStringLiteral("s"), source}, {QStringLiteral("p"), prefix}, {QStringLiteral("n"), number}});
    journal.setFiltered(true);
    if (!journal.active())
        journal.open();
    journal.refresh();
}

void unfilterJournal(data::Table& journal)
{
    journal.setFiltered(false);
    journal.setFilter(QString());
}

} // namespace

// Takes a document's journal back out of the histories and deletes it with its voucher header. The
// key is passed in rather than read from the header. Each row is reversed before it is deleted,
// since the reversal reads its amounts, and the loop starts from the first row each time because
// the set shrinks.
bool SalesDocument::DeleteDocumentJournal(const QString& source, const QString& prefix, const QString& number,
                                          const PostingContext& context)
{
    data::Table& journal = *m_journal;
    // The table may be the caller's, with a filter of its own. It is noted here and put back once
    // the rows are gone.
    const QString filter = journal.filter();
    const QVariantMap params = journal.filterParams();
    const bool wasFiltered = journal.filtered();
    filterJournal(journal, source, prefix, number);
    try {
        for (journal.first(); !journal.isEmpty(); journal.first()) {
            UnpostJournalLine(context);
            journal.deleteRecord();
        }
    } catch (...) {
        unfilterJournal(journal);
        throw;
    }
    unfilterJournal(journal);
    journal.setFilter(filter, params);
    journal.setFiltered(wasFiltered);
    data::Table& vouchers = opened(own(QStringLiteral("TBLKONDC")));
    if (vouchers.locate(QStringLiteral("FNTEDCT;PREFDCT;CBTEDCT"), QVariantList{source, prefix, number})) {
        // The deleted row keeps who deleted it.
        EditRowInUnit(vouchers, context, kPostingFailure,
                      [&] { sales::set(vouchers, QStringLiteral("USERDCT"), context.user); });
        vouchers.deleteRecord();
    }
    return true;
}

// Reverses each journal row and leaves it in place with zeros, and the voucher with its sums at 0
// and the annulled mark. The voucher stays, so IsPosted still finds it and the number stays taken.
// The rows are not deleted, so the loop steps with next.
bool SalesDocument::AnnulDocumentJournal(const QString& source, const QString& prefix, const QString& number,
                                         const PostingContext& context)
{
    data::Table& journal = *m_journal;
    filterJournal(journal, source, prefix, number);
    try {
        for (journal.first(); !journal.eof(); journal.next()) {
            // Reads the row's amounts, so the zeros are written only after it.
            UnpostJournalLine(context);
            // The zero line stays; posting it again would only create rows
            // the document no longer names (an open document at zero).
            EditRowInUnit(journal, context, kPostingFailure, [&] {
                for (const char* f : {"VRDBMVK", "VRCRMVK", "CANSMVI", "CANEMVI"})
                    sales::set(journal, QString::fromLatin1(f), 0.0);
            });
        }
    } catch (...) {
        unfilterJournal(journal);
        throw;
    }
    unfilterJournal(journal);
    data::Table& vouchers = opened(own(QStringLiteral("TBLKONDC")));
    if (vouchers.locate(QStringLiteral("FNTEDCT;PREFDCT;CBTEDCT"), QVariantList{source, prefix, number})) {
        EditRowInUnit(vouchers, context, kPostingFailure, [&] {
            sales::set(vouchers, QStringLiteral("USERDCT"), context.user);
            sales::set(vouchers, QStringLiteral("SUDBDCT"), 0.0);
            sales::set(vouchers, QStringLiteral("SUCRDCT"), 0.0);
            sales::set(vouchers, QStringLiteral("BENEDCT"), kAnnulledVoucherMark);
        });
    }
    return true;
}

// Removes everything of the document except its header, inside the caller's unit. Statistics come
// first, while totals and voucher are still there to read; then the lines and concepts with their
// stock; then the journal, if there was one.
bool SalesDocument::DeleteDocumentRows(const PostingContext& context)
{
    // Asked now, because the answer is no longer to be had once the voucher is deleted.
    // ReleaseDocumentNumber needs it after this method has ended.
    const bool posted = IsPosted();
    m_deletedWasPosted = posted;
    const QString src = source(), pre = prefix(), num = number();
    orderNumber = headerText(m_kind.headerOrderField).trimmed();
    // Holds the deleting flag up for the length of this method, and lowers it on an exception too.
    struct Deleting
    {
        explicit Deleting(bool& flag) : flag(flag) { flag = true; }
        ~Deleting() { flag = false; }
        bool& flag;
    } run(deleting);
    if (posted)
        UpdateCustomerStatistics(PostingSign::Remove, context);
    if (!DeleteDocumentLines(context))
        return false;
    // A kind that writes no voucher itself, or a document not yet posted, has no journal rows of
    // its own to take back.
    if (postsVoucher && posted)
        DeleteDocumentJournal(src, pre, num, context);
    return true;
}

// Warns when the next number a counter would give already has a voucher, with that voucher's date.
// It only looks and takes no number. Sources not numbered by month or year, a series that does not
// start with a digit, a missing counter and even a failed query give an empty text, because a mere
// warning must not stop the person's work.
QString SalesDocument::NumberTakenWarning(const QString& source, const QString& prefix, const QString& series,
                                          int periodStartMonth) const
{
    try {
        data::Query kinds(m_connection);
        kinds.setSql(QStringLiteral("select tipocons from tblparft where cdgofte = :par0"));
        kinds.bind(QStringLiteral("par0"), source.trimmed());
        kinds.open();
        if (kinds.isEmpty())
            return {};
        const QString kind = kinds.fieldByName(QStringLiteral("tipocons"))->asString().trimmed();
        if (kind != kNumberingMonthly && kind != kNumberingYearly)
            return {};
        // The first character of the series is the counter's digit. It names the column to read
        // and begins the number.
        const QString digit = series.trimmed().left(1);
        if (digit.isEmpty() || !digit.at(0).isDigit())
            return {};
        data::Query counters(m_connection);
        counters.setSql(QStringLiteral("select ultfte%1 as ultimo from tblftehi where cdgofte = :par0 and mes = :par1")
                            .arg(digit));
        counters.bind(QStringLiteral("par0"), source.trimmed());
        // Monthly counters are read in the row of the given month, yearly ones in row 13.
        counters.bind(QStringLiteral("par1"), kind == kNumberingMonthly ? periodStartMonth : 13);
        counters.open();
        if (counters.isEmpty())
            return {};
        // Series 2 with a last number of 41 gives 42, filled to five digits after the digit:
        // 200042.
        const int next = counters.fieldByName(QStringLiteral("ultimo"))->asInteger() + 1;
        const QString number = digit + QStringLiteral("%1").arg(next, 5, 10, QLatin1Char('0'));
        data::Query vouchers(m_connection);
        vouchers.setSql(QStringLiteral("select fechdct from tblkondc where fntedct = :s and prefdct = :p and cbtedct = :n"));
        vouchers.bind(QStringLiteral("s"), source.trimmed());
        vouchers.bind(QStringLiteral("p"), prefix.trimmed());
        vouchers.bind(QStringLiteral("n"), number);
        vouchers.open();
        if (vouchers.isEmpty())
            return {};
        return QStringLiteral("Consecutivo ") + number + QStringLiteral(" ya existe\r\n ** creado el ") +
               vouchers.fieldByName(QStringLiteral("fechdct"))->asDate().toString(QStringLiteral("dd/MM/yyyy")) +
               QStringLiteral(" **");
    } catch (const data::DataError&) {
        return {};
    } catch (const std::exception&) {
        return {};
    }
}

// Deletes the current document whole, in one unit of work. The header goes last, because the
// lines, the journal and the release of the number all read their key from it. An annulled
// document is refused, as its number and its empty rows are meant to stay.
SalesOutcome SalesDocument::DeleteDocument(const PostingContext& context)
{
    if (m_pendingHeader || opened(*m_header).isEmpty())
        return {false, {}};
    if (headerText(QStringLiteral("DETFAC")).trimmed() == kAnnulledMark)
        return {false, {kAlreadyAnnulledMessage}};
    SalesOutcome outcome = runUnit([&] {
        DeleteDocumentRows(context);
        ReleaseDocumentNumber(context);
        m_header->deleteRecord();
    });
    // Lowered again here whatever the outcome, before the tables are read.
    deleting = false;
    if (m_header->active())
        m_header->refresh();
    if (outcome.done)
        documentOpen = false;
    // Brings lines and concepts in line with the header's cursor, on success and on failure alike.
    filterDocument();
    return outcome;
}

// Annuls the current document: postings are reversed and figures set to 0, while header, lines,
// concepts and journal rows stay and the number is not given back. The statistics are taken back
// first, since they need the header's totals, and those are set to 0 last.
SalesOutcome SalesDocument::AnnulDocument(const PostingContext& context)
{
    if (m_pendingHeader || opened(*m_header).isEmpty())
        return {false, {}};
    if (headerText(QStringLiteral("DETFAC")).trimmed() == kAnnulledMark)
        return {false, {kAlreadyAnnulledMessage}};
    const bool posted = IsPosted();
    // Copied before the unit, as the journal step and the reopening at the end need the key after
    // cursors have moved.
    const QString src = source(), pre = prefix(), num = number();
    orderNumber = headerText(m_kind.headerOrderField).trimmed();
    // Lets the lines of a closed document be changed for the length of this run. It is switched
    // off again below.
    detailEditAllowed = true;
    SalesOutcome outcome = runUnit([&] {
        if (posted)
            UpdateCustomerStatistics(PostingSign::Remove, context);
        // Raised inside the unit and lowered after it, as the outcome comes back here on success
        // and on a refusal.
        deleting = true;
        AnnulDocumentLines(context);
        if (postsVoucher && posted)
            AnnulDocumentJournal(src, pre, num, context);
        EditRowInUnit(*m_header, context, kAnnulLinesFailure, [&] {
            // The withholdings go with the journal lines that withheld them.
            for (const char* f : {"SUBTFAC", "VTDSFAC", "VTIVFAC", "COSTFAC", "PESO", "VLR_OTR", "RTE_FTE", "RTE_IVA",
                                  "RTE_ICA"})
                sales::set(*m_header, QString::fromLatin1(f), 0.0);
            // This mark is what DeleteDocument and this method test to refuse a second run, and
            // what CustomerLastPurchase leaves out.
            sales::set(*m_header, QStringLiteral("DETFAC"), kAnnulledMark);
        });
    });
    deleting = false;
    detailEditAllowed = false;
    if (outcome.done)
        documentOpen = false;
    // Reads the document again by its key, so the annulled figures are shown, or the old ones when
    // the unit was refused.
    Open(src, pre, num);
    return outcome;
}

// Asks DeleteRefusal first, and only when there is a stored header to ask about. Without one,
// DeleteDocument itself ends with an empty outcome.
SalesOutcome SalesDocument::Delete(const PostingContext& context)
{
    if (!m_pendingHeader && !opened(*m_header).isEmpty())
        if (const QString refusal = DeleteRefusal(); !refusal.isEmpty())
            return {false, {refusal}};
    return DeleteDocument(context);
}

// Annulling is held back by the same refusals as deleting, since both undo the same postings.
SalesOutcome SalesDocument::Annul(const PostingContext& context)
{
    if (!m_pendingHeader && !opened(*m_header).isEmpty())
        if (const QString refusal = DeleteRefusal(); !refusal.isEmpty())
            return {false, {refusal}};
    return AnnulDocument(context);
}

} // namespace zav
