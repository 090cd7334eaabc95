/*
 * Builds, inside a test installation, one company-year with a chart of accounts, opening balances
 * and ten balanced vouchers, so that its balances can be worked out by hand. The constructor
 * creates the year, optionally adds two neighbouring ledgers with a telltale amount, opens the
 * connection and hands over to fillYear. There the order matters: accounts and masters first, then
 * the opening balances, then the vouchers by date, each posted through VoucherPosting in the
 * context of its month. Histories, voucher lines and headers thus come from one table of literals
 * and agree with each other.
 */
#include "support/LedgerReportCompany.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/ZavUtils.h"
#include "frame/data/FiscalYearSetup.h"
#include "frame/posting/BalanceHelpers.h"
#include "frame/posting/VoucherPosting.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "support/TestInstallation.h"
#include "support/VoucherLedger.h"

#include <QDate>
#include <vector>

namespace zav::test {

namespace {

// One voucher line in positional form; what follows the amounts may be left out. The defaults are
// empty strings rather than null because fillYear reads the first character of reference without a
// null check.
struct ReportLine
{
    const char* account;
    double debit;
    double credit;
    const char* party = "";
    // When not empty, it is stored as the line's description in place of the voucher's.
    const char* reference = "";
    const char* nit = "";
    const char* analysis = "";
    const char* centre = "";
};

// A voucher without totals of its own: fillYear adds up the lines, so the literals must balance by
// themselves.
struct ReportVoucher
{
    const char* source;
    const char* prefix;
    const char* number;
    QDate date;
    const char* description;
    std::vector<ReportLine> lines;
};

// The line that opens a document and the one that settles it share the constant, so their text is
// identical down to the spaces. The customer's document is charged 500 in March and credited 300
// in April, leaving 200; the supplier's 400 is paid in full in June.
const char* const kCustomerDocument = "FA 03 000123 2024.04.30       REF001";
const char* const kSupplierDocument = "FP 00 000777 2024.03.15       R2";

// Pads to two digits: 3 gives "03", and 13 stays "13".
QString periodCode(int month)
{
    return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

// A history of another year or company: 999 debited to CAJA in March.
void addForeignHistory(const QString& folder)
{
    // The amounts fillYear posts are all multiples of 50, so 999 in a result points to a ledger
    // other than the company's own. The row is written directly, with no voucher or balancing
    // account behind it.
    data::Connection other;
    other.setConnectPath(folder);
    other.connect();
    VoucherLedger(&other).add("TBLKONHI", {{"CDGOCTA", "1105"}, {"MDB03", 999.0}, {"SAN04", 999.0}});
}

} // namespace

// m_ok is set only as the last step, so a company or neighbour that could not be created returns
// early without it. The neighbours are the same company a year earlier and another company in the
// same year.
LedgerReportCompany::LedgerReportCompany(TestInstallation& installation, bool withNeighbours)
{
    if (!installation.ok() || !installation.addCompanyYear(kCompany, kYear))
        return;
    FiscalYearSetup setup(installation.global(), QStringLiteral("OVERSEE"));
    m_yearFolder = setup.yearFolder(kCompany, kYear);
    if (withNeighbours) {
        if (!installation.addCompanyYear(kCompany, kYear - 1) || !installation.addCompanyYear(kOtherCompany, kYear))
            return;
        addForeignHistory(setup.yearFolder(kCompany, kYear - 1));
        addForeignHistory(setup.yearFolder(kOtherCompany, kYear));
    }
    // Must be connected before fillYear, which takes its store and its posting from this
    // connection.
    m_year = std::make_unique<data::Connection>();
    m_year->setConnectPath(m_yearFolder);
    m_year->connect();
    fillYear();
    m_ok = true;
}

LedgerReportCompany::~LedgerReportCompany() = default;

// Month 2 of 2024 runs from the 1st to the 29th. The closing month has no calendar days of its
// own, so it starts and ends on 31 December; building a date from its number would give an invalid
// QDate.
PostingContext LedgerReportCompany::context(int month)
{
    PostingContext c;
    c.month = periodCode(month);
    c.user = QStringLiteral("ANA");
    c.companyCode = kCompany;
    c.year = QString::number(kYear);
    c.firstMonth = 1;
    c.periodStart = month >= kClosingMonth ? QDate(kYear, 12, 31) : QDate(kYear, month, 1);
    c.periodEnd = month >= kClosingMonth ? QDate(kYear, 12, 31) : LastDayOfMonth(kYear, month);
    c.cutOffDate = c.periodEnd;
    return c;
}

void LedgerReportCompany::fillYear()
{
    // The update below has no WHERE clause, so it must run before the general accounts are added,
    // or they too would become level 3. It turns 1105 into a child of 11 in class 1.
    VoucherLedger ledger(m_year.get());
    ledger.addLedger();
    data::Store& store = *m_year->store();
    // The voucher ledger's detail accounts take their place at level 3,
    // under the level-2 account of their first two digits.
    store.executeUpdate(QStringLiteral(
        "UPDATE TBLKONCB SET NIVECTA = 3, CFINCTA = SUBSTR(CDGOCTA, 1, 1), DEPDCTA = SUBSTR(CDGOCTA, 1, 2)"));
    const struct
    {
        const char* code;
        const char* name;
        int level;
    } general[] = {
        {"1", "ACTIVO", 1},
        {"2", "PASIVO", 1},
        {"3", "PATRIMONIO", 1},
        {"4", "INGRESOS", 1},
        {"5", "GASTOS", 1},
        {"8", "CUENTAS DE ORDEN DEUDORAS", 1},
        {"9", "CUENTAS DE ORDEN ACREEDORAS", 1},
        {"11", "DISPONIBLE", 2},
        {"13", "DEUDORES", 2},
        {"14", "INVENTARIOS", 2},
        {"22", "PROVEEDORES", 2},
        {"31", "CAPITAL SOCIAL", 2},
        {"41", "OPERACIONALES", 2},
        {"51", "OPERACIONALES ADMON", 2},
        {"59", "GANANCIAS Y PERDIDAS", 2},
        {"81", "DERECHOS CONTINGENTES", 2},
        {"91", "RESPONSABILIDADES CONTING.", 2},
    };
    // A level-2 account hangs from its first digit, 11 from 1; a level-1 account has an empty
    // parent.
    for (const auto& g : general)
        ledger.add("TBLKONCB", {{"CDGOCTA", g.code},
                                {"NOMBCTA", g.name},
                                {"NIVECTA", g.level},
                                {"TIPOCTA", "G"},
                                {"CFINCTA", QString::fromLatin1(g.code).left(1)},
                                {"DEPDCTA", g.level > 1 ? QString::fromLatin1(g.code).left(1) : QString()},
                                {"IFSECTA", "0"}});
    // Only 3105 is flagged for third parties, and the voucher lines on it do name one.
    const struct
    {
        const char* code;
        const char* name;
        bool thirdParty;
    } detail[] = {{"3105", "CAPITAL", true},
                  {"4135", "COMERCIO", false},
                  {"5905", "GANANCIAS Y PERDIDAS", false},
                  {"8105", "BIENES EN CUSTODIA", false},
                  {"9105", "BIENES RECIBIDOS", false}};
    for (const auto& d : detail)
        ledger.add("TBLKONCB", {{"CDGOCTA", d.code},
                                {"NOMBCTA", d.name},
                                {"NIVECTA", 3},
                                {"TIPOCTA", "D"},
                                {"CFINCTA", QString::fromLatin1(d.code).left(1)},
                                {"DEPDCTA", QString::fromLatin1(d.code).left(2)},
                                {"IFSECTA", "0"},
                                {"PAGTCTA", d.thirdParty}});
    ledger.add("TBLKONTC", {{"NITBTCR", "900200300"}, {"BENETCR", "TERCERO DOS"}});
    // Items and warehouses are master data only: none of the vouchers below names them.
    ledger.add("TBLINVCB", {{"CDGOINV", "I001"}, {"DESCMIN", "ARTICULO UNO"}, {"TIPOMIN", "D"}});
    ledger.add("TBLINVCB", {{"CDGOINV", "I002"}, {"DESCMIN", "ARTICULO DOS"}, {"TIPOMIN", "D"}});
    ledger.add("TBLPARWH", {{"CDGOWHS", "01"}, {"NOMBWHS", "PRINCIPAL"}, {"CDGOCTA", "1435"}});
    ledger.add("TBLPARWH", {{"CDGOWHS", "02"}, {"NOMBWHS", "SUCURSAL"}, {"CDGOCTA", "1435"}});

    VoucherPosting posting(m_year.get());
    // The year's opening balances, carried through the months.
    data::UnitOfWork::run(store, [&] {
        // Debit balances are positive and credit balances negative, so 100 and -100 open the year
        // in balance. The opening is set between insert and post because it fills the row being
        // inserted, from month 1 through 13.
        data::Table& history = *posting.tables().accountHistory;
        history.open();
        for (const auto& [account, amount] : {std::pair{"1105", 100.0}, std::pair{"3105", -100.0}}) {
            history.insert();
            history.fieldByName(QStringLiteral("CDGOCTA"))->setValue(QString::fromLatin1(account));
            SetOpeningBalanceAndCascade(history, 1, 13, amount, context(1));
            history.post();
        }
    });

    // Dates are literals and must stay within kYear, which the contexts and the closing test use.
    // Sales of 500 + 250 and expenses of 400 + 200 make the closing entry debit 750, credit 600
    // and leave 150 in 5905, which the last voucher moves to 3105. The year ends with 1105 at 1050
    // and 1305 at 200, against 1250 in credit on 3105. A changed amount has to be carried into
    // both closing vouchers.
    const ReportVoucher vouchers[] = {
        {"NC",
         "01",
         "000001",
         QDate(2024, 1, 15),
         "APORTE DE CAPITAL",
         {{"1105", 1000, 0}, {"3105", 0, 1000, "", "", "800100200"}}},
        {"NC",
         "02",
         "000001",
         QDate(2024, 2, 10),
         "COMPRA A CREDITO",
         {{"5105", 400, 0, "", "", "900200300", "A1", "001"}, {"2205", 0, 400, "P001", kSupplierDocument}}},
        {"NC",
         "03",
         "000001",
         QDate(2024, 3, 5),
         "VENTA A CREDITO",
         {{"1305", 500, 0, "C001", kCustomerDocument}, {"4135", 0, 500}}},
        {"NC",
         "03",
         "000002",
         QDate(2024, 3, 20),
         "PAGO DE NOMINA",
         {{"5105", 200, 0, "", "", "800100200", "A1", "001"}, {"1105", 0, 200}}},
        {"NC",
         "04",
         "000001",
         QDate(2024, 4, 12),
         "RECAUDO CLIENTE",
         {{"1105", 300, 0}, {"1305", 0, 300, "C001", kCustomerDocument}}},
        {"NC",
         "06",
         "000001",
         QDate(2024, 6, 30),
         "PAGO PROVEEDOR",
         {{"2205", 400, 0, "P001", kSupplierDocument}, {"1105", 0, 400}}},
        {"NC", "11", "000001", QDate(2024, 11, 15), "VENTA DE CONTADO", {{"1105", 250, 0}, {"4135", 0, 250}}},
        {"NC", "12", "000001", QDate(2024, 12, 15), "BIENES EN CUSTODIA", {{"8105", 50, 0}, {"9105", 0, 50}}},
        {"55",
         "00",
         "000001",
         QDate(2024, 12, 31),
         "ASIENTOS DE CIERRE",
         {{"4135", 750, 0}, {"5105", 0, 600}, {"5905", 0, 150}}},
        {"CC",
         "13",
         "000001",
         QDate(2024, 12, 31),
         "TRASLADO A PATRIMONIO",
         {{"5905", 150, 0}, {"3105", 0, 150, "", "", "800100200"}}},
    };
    // Array order is posting order. The reset of the closing columns must come after every
    // ordinary voucher, to pick up the final balance, and must not be repeated once closing lines
    // are posted, since it zeroes their movements.
    for (const ReportVoucher& v : vouchers) {
        // The closing run starts the closing columns at the year-end balance
        // before its voucher posts into them.
        if (v.date == QDate(kYear, 12, 31) && QLatin1String(v.source) == kYearClosingSource)
            for (const char* table : {"TBLKONHI", "TBLKONTH", "TBLCTOHI", "TBLANAHI"})
                store.executeUpdate(QStringLiteral("UPDATE ") + QLatin1String(table) +
                                    QStringLiteral(" SET CLOSE = SALDO, MDBCLOSE = 0, MCRCLOSE = 0"));
        // The date cannot tell a closing voucher from a December one, so source and prefix decide,
        // and the closing month replaces the date's month.
        const bool closing = IsClosingMovement(QString::fromLatin1(v.source), QString::fromLatin1(v.prefix));
        const PostingContext c = context(closing ? kClosingMonth : v.date.month());
        // One unit of work per voucher keeps its postings, lines and header together.
        data::UnitOfWork::run(store, [&] {
            double debits = 0, credits = 0;
            for (const ReportLine& l : v.lines) {
                VoucherLine line;
                line.source = QString::fromLatin1(v.source);
                line.prefix = QString::fromLatin1(v.prefix);
                line.number = QString::fromLatin1(v.number);
                line.date = line.voucherDate = v.date;
                line.account = QString::fromLatin1(l.account);
                // In the credit purchase, the 2205 line stores the supplier's document while the
                // 5105 line stores "COMPRA A CREDITO".
                line.description = *l.reference ? QString::fromLatin1(l.reference) : QString::fromLatin1(v.description);
                line.debit = l.debit;
                line.credit = l.credit;
                line.party = QString::fromLatin1(l.party);
                line.thirdParty = QString::fromLatin1(l.nit);
                line.analysis = QString::fromLatin1(l.analysis);
                line.costCentre = QString::fromLatin1(l.centre);
                // The same values are posted to the histories and then stored as a row, so a field
                // changed for one must reach the other.
                posting.PostLine(line, PostingSign::Add, closing, c);
                ledger.add("TBLKONTR", {{"CDGOCTA", line.account},
                                        {"CDGOINT", line.party},
                                        {"FECHMVK", line.date},
                                        {"FNTEMVK", line.source},
                                        {"PREFMVK", line.prefix},
                                        {"CBTEMVK", line.number},
                                        {"DESCMVK", line.description},
                                        {"NITBMVK", line.thirdParty},
                                        {"CDGOANA", line.analysis},
                                        {"CDGOCCTO", line.costCentre},
                                        {"VRDBMVK", line.debit},
                                        {"VRCRMVK", line.credit},
                                        {"USERMVK", c.user}});
                debits += l.debit;
                credits += l.credit;
            }
            // Written after the loop because its totals are the sums of the lines just stored.
            ledger.add("TBLKONDC", {{"FNTEDCT", QString::fromLatin1(v.source)},
                                    {"PREFDCT", QString::fromLatin1(v.prefix)},
                                    {"CBTEDCT", QString::fromLatin1(v.number)},
                                    {"FECHDCT", v.date},
                                    {"DESCDCT", QString::fromLatin1(v.description)},
                                    {"SUDBDCT", debits},
                                    {"SUCRDCT", credits},
                                    {"USERDCT", c.user}});
        });
    }
}

} // namespace zav::test
