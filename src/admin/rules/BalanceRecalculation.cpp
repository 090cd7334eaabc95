#include "admin/rules/BalanceRecalculation.h"

#include "admin/rules/MonthReposting.h"
#include "frame/core/DocumentCodes.h"
#include "frame/core/GlobalConstants.h"
#include "frame/core/ZavUtils.h"
#include "frame/data/ExclusiveYear.h"
#include "frame/posting/OpenDocumentColumns.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Dialect.h"
#include "platform/data/Store.h"
#include "platform/data/TableSchema.h"
#include "platform/data/Transaction.h"
#include "sales/rules/SalesLineStock.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <algorithm>
#include <exception>
#include <memory>

namespace zav {

namespace {

enum class ResetKind
{
    Ledger,
    Stock,
    // The order lines: worked out whole from their documents once the
    // periods are posted (OrderLineRebuild), never emptied by month.
    Rebuilt,
};

struct ResetTable
{
    const char* table;
    const char* caption;
    ResetKind kind;
    // Posted for the whole year at once by a whole-year run.
    bool yearForm = false;
};

// The histories a period's reset empties, in the order the run reports them.
const ResetTable kResetTables[] = {
    {"TBLKONHI", "Contabilidad", ResetKind::Ledger, true},
    {"TBLCTOHI", "Centros de Costo", ResetKind::Ledger, true},
    {"TBLKONTH", "Terceros", ResetKind::Ledger, true},
    {"TBLANAHI", "Análisis", ResetKind::Ledger, true},
    {"TBLCLIHI", "Clientes", ResetKind::Ledger},
    {"TBLCLIFC", "Documentos Cartera", ResetKind::Ledger},
    {"TBLPRVHI", "Proveedores", ResetKind::Ledger},
    {"TBLPRVFC", "Documentos Proveedores", ResetKind::Ledger},
    {"TBLINVHI", "Inventario Global", ResetKind::Stock},
    {"TBLINVHB", "Inventario Por Bodega", ResetKind::Stock},
    {"TBLINVMC", "Mercancia en Consignación", ResetKind::Stock},
    {"TBLINVRC", "Mercancia Recibida en Consignación", ResetKind::Stock},
    {"TBLPDCIT", "Documentos Consignados", ResetKind::Rebuilt},
    {"TBLOCPIT", "Ordenes de Compra", ResetKind::Rebuilt},
};
constexpr int kResetCount = int(sizeof(kResetTables) / sizeof(kResetTables[0]));

// The SET list that empties period m of a table; empty when the period moves
// nothing there (the order lines).
QStringList resetColumns(const QString& table, ResetKind kind, int period)
{
    QStringList set;
    auto zero = [&set](const QString& column) { set << column + QStringLiteral(" = 0"); };
    const bool closing = period >= kClosingMonth;
    switch (kind) {
    case ResetKind::Ledger: {
        if (closing) {
            set << QStringLiteral("CLOSE = SALDO");
            zero(QStringLiteral("MDBCLOSE"));
            zero(QStringLiteral("MCRCLOSE"));
            break;
        }
        // The closing columns are left as they are: only a closing pass
        // posts them again, and a month run of a closed year must not lose
        // them.
        const HistoryMonthColumns c = HistoryColumnsForMonth(period);
        set << c.closing + QStringLiteral(" = ") + c.opening;
        zero(c.debit);
        zero(c.credit);
        if (table == QLatin1String("TBLPRVHI"))
            zero(QStringLiteral("CMP") + MonthDigits(period));
        break;
    }
    case ResetKind::Stock: {
        if (closing) {
            set << QStringLiteral("CLOSEU = SALDOU") << QStringLiteral("CLOSE = SALDOV");
            for (const char* c : {"MDBUCLOS", "MCRUCLOS", "MDBCLOSE", "MCRCLOSE"})
                zero(QString::fromLatin1(c));
            break;
        }
        const HistoryMonthColumns u = HistoryColumnsForMonth(period, StockUnitStems());
        const HistoryMonthColumns v = HistoryColumnsForMonth(period, StockValueStems());
        set << u.closing + QStringLiteral(" = ") + u.opening << v.closing + QStringLiteral(" = ") + v.opening;
        for (const char* stem : {"MDBU", "MCRU", "MDBV", "MCRV", "UNDCMP", "VLRCMP", "UNDVEN", "VLRVEN"})
            zero(QString::fromLatin1(stem) + MonthDigits(period));
        break;
    }
    case ResetKind::Rebuilt:
        break;
    }
    return set;
}

// After a month's re-posting, what follows from its balances in every row,
// moved or not: the closing balance from the year-end balance and the
// closing movements the row keeps.
QStringList cascadeColumns(ResetKind kind)
{
    QStringList set;
    switch (kind) {
    case ResetKind::Ledger:
        set << QStringLiteral("CLOSE = (SALDO + MDBCLOSE) - MCRCLOSE");
        break;
    case ResetKind::Stock:
        set << QStringLiteral("CLOSEU = (SALDOU + MDBUCLOS) - MCRUCLOS")
            << QStringLiteral("CLOSE = (SALDOV + MDBCLOSE) - MCRCLOSE");
        break;
    case ResetKind::Rebuilt:
        break;
    }
    return set;
}

// The marker in the work folder: one byte "A", there from the moment the
// year is held alone to the end of the run, whatever the end.
class RecalcMarker
{
public:
    explicit RecalcMarker(const QString& folder) : m_path(QDir(folder).filePath(kRecalcMarkerName)) {}
    ~RecalcMarker()
    {
        if (m_written)
            QFile::remove(m_path);
    }
    RecalcMarker(const RecalcMarker&) = delete;
    RecalcMarker& operator=(const RecalcMarker&) = delete;

    // The system's error text, empty when written.
    QString write()
    {
        QFile file(m_path);
        m_written = true; // whatever was made of it goes at the end
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return file.errorString();
        if (file.write("A", 1) != 1 || !file.flush())
            return file.errorString();
        file.close();
        return {};
    }

private:
    QString m_path;
    bool m_written = false;
};

class RecalcRun
{
public:
    explicit RecalcRun(const RecalculationRun& run) : m_run(run), m_store(*run.year->store()) {}

    RecalculationOutcome go();

private:
    void tell(const QString& text, const QString& step = {}, int done = 0, int total = 0)
    {
        if (m_run.progress)
            m_run.progress({text, step, done, total});
    }
    RepostPeriod periodOf(int period, bool closingAlone) const;
    // The run's copy of the lines its periods read (see RepostLines).
    std::unique_ptr<RepostLines> m_lines;
    void processPeriod(int period, bool closingAlone);
    void processYear(const QList<int>& periods);
    // The whole year posts its ledger at once (processYear); its periods
    // then leave those histories alone.
    bool m_ledgerOfYear = false;

    const RecalculationRun& m_run;
    data::Store& m_store;
    RecalculationOutcome m_outcome;
};

RepostPeriod RecalcRun::periodOf(int period, bool closingAlone) const
{
    RepostPeriod p;
    p.period = period;
    const int month = std::min(period, 12);
    const int year = m_run.sessionYear;
    p.from = closingAlone ? QDate(year, 12, 31) : QDate(year, month, 1);
    p.to = LastDayOfMonth(year, month);
    PostingContext& c = p.context;
    c.month = period >= kClosingMonth ? QString(kClosingPeriod) : MonthDigits(month);
    c.user = m_run.userName;
    c.valueDecimals = m_run.valueDecimals;
    c.quantityDecimals = m_run.quantityDecimals;
    c.primaryCurrency = m_run.primaryCurrency;
    c.foreignDecimals = m_run.foreignDecimals;
    c.year = QString::number(year);
    c.firstMonth = m_run.firstMonth;
    p.sessionYear = year;
    p.sessionPeriodStart = m_run.sessionPeriodStart;
    if (m_lines)
        p.linesTable = m_lines->table();
    p.ledgerOfYear = m_ledgerOfYear;
    p.finishedByRun = true;
    return p;
}

// Why a period stopped, as the run reports it.
struct RecalcPeriodFailure
{
    QString message;
};

void RecalcRun::processPeriod(int period, bool closingAlone)
{
    const QString text = kRecalcProcessing + RecalcPeriodName(period);
    // The reset, the re-posting and what follows are one unit: a failure
    // anywhere leaves the period as it was.
    data::Transaction unit(m_store);
    // A period run alone works its documents' values and costs out at its
    // end, the costs from the stock as it stood before its reset; the whole
    // year once, after every period.
    std::unique_ptr<StockBaseline> baseline;
    if (!m_ledgerOfYear)
        baseline = std::make_unique<StockBaseline>(*m_run.year);
    for (int i = 0; i < kResetCount; ++i) {
        const ResetTable& t = kResetTables[i];
        const QString table = QString::fromLatin1(t.table);
        const QString caption = QString::fromUtf8(t.caption);
        tell(text, kRecalcPreparing + caption, i, kResetCount);
        const QStringList set = resetColumns(table, t.kind, period);
        if (set.isEmpty() || (m_ledgerOfYear && t.yearForm))
            continue;
        try {
            m_store.executeUpdate(QStringLiteral("UPDATE ") + m_store.schema(table)->view + QStringLiteral(" SET ") +
                                      set.join(QStringLiteral(", ")),
                                  {}, table);
        } catch (const data::DataError& e) {
            throw RecalcPeriodFailure{kRecalcResetFailed + caption + QLatin1Char('\n') + e.message()};
        }
    }
    tell(text, {}, kResetCount, kResetCount);
    try {
        const RepostOutcome posted = MonthReposting(*m_run.year, periodOf(period, closingAlone)).RepostMonthMovements();
        for (const QString& m : posted.messages) {
            if (!m_outcome.messages.contains(m))
                m_outcome.messages << m;
        }
        if (period < kClosingMonth) {
            for (const ResetTable& t : kResetTables) {
                if ((m_ledgerOfYear && t.yearForm) || t.kind == ResetKind::Rebuilt)
                    continue;
                const QString table = QString::fromLatin1(t.table);
                m_store.executeUpdate(QStringLiteral("UPDATE ") + m_store.schema(table)->view + QStringLiteral(" SET ") +
                                          cascadeColumns(t.kind).join(QStringLiteral(", ")),
                                      {}, table);
            }
        }
        if (baseline)
            MonthReposting(*m_run.year, periodOf(period, closingAlone)).FinishRun();
    } catch (const data::DataError& e) {
        throw RecalcPeriodFailure{kRecalcPeriodFailed + RecalcPeriodName(period) + QLatin1Char('\n') + e.message()};
    } catch (const std::exception& e) {
        throw RecalcPeriodFailure{kRecalcPeriodFailed + RecalcPeriodName(period) + QLatin1Char('\n') +
                            QString::fromLocal8Bit(e.what())};
    }
    unit.commit();
}

void RecalcRun::processYear(const QList<int>& periods)
{
    // The whole year is one unit: a failure anywhere leaves every period as
    // it was.
    data::Transaction unit(m_store);
    const int first = periods.first();
    const StockBaseline baseline(*m_run.year);
    tell(kRecalcProcessing + RecalcPeriodName(first), kRecalcPreparing + QString::fromUtf8(kResetTables[0].caption), 0,
         kResetCount);
    try {
        RepostPeriod year = periodOf(first, false);
        year.to = periodOf(kClosingMonth, false).to;
        MonthReposting(*m_run.year, year).RepostYearLedger();
        // The passes read only the lines of the partner and stock accounts:
        // the ledger alone takes the others, and it is posted.
        m_lines = std::make_unique<RepostLines>(*m_run.year, year.from, year.to, true);
    } catch (const data::DataError& e) {
        throw RecalcPeriodFailure{kRecalcPeriodFailed + RecalcPeriodName(first) + QLatin1Char('\n') + e.message()};
    }
    m_ledgerOfYear = true;
    for (int period : periods)
        processPeriod(period, false);
    try {
        MonthReposting(*m_run.year, periodOf(first, false)).FinishRun();
    } catch (const data::DataError& e) {
        throw RecalcPeriodFailure{kRecalcPeriodFailed + RecalcPeriodName(periods.last()) + QLatin1Char('\n') +
                                  e.message()};
    }
    m_lines.reset();
    MonthReposting::DropYearTables(*m_run.year);
    unit.commit();
}

RecalculationOutcome RecalcRun::go()
{
    // Every other user out for the whole run: the session's own shared use
    // turns exclusive and comes back to shared use whatever the end.
    ExclusiveYear use(m_store, m_run.session, m_run.userName);
    if (!use.held()) {
        m_outcome.refused = true;
        m_outcome.message = kRecalcUsersIn + use.folder() + kRecalcUsersInEnd;
        const auto holder = use.holder();
        if (holder)
            m_outcome.message += QLatin1Char('\r') + holder->describe();
        return m_outcome;
    }
    RecalcMarker marker(m_run.workFolder);
    const QString markerError = marker.write();
    if (!markerError.isEmpty()) {
        m_outcome.message = markerError;
        return m_outcome;
    }
    const QList<int> periods = RecalcPeriods(m_run.choice, m_run.firstMonth);
    const bool closingAlone = m_run.choice == kClosingMonth;
    QString failure;
    const bool wholeYear = m_run.choice == kRecalcWholeYear && !periods.isEmpty();
    try {
        // Only this run's problems are listed at its end.
        m_store.executeUpdate(QStringLiteral("DELETE FROM ") + m_store.schema(kRepostLogTable)->view, {},
                              kRepostLogTable);
        // Each pass reads only its period's lines from one copy of them.
        if (!periods.isEmpty() && !wholeYear) {
            m_lines = std::make_unique<RepostLines>(*m_run.year, periodOf(periods.first(), closingAlone).from,
                                                    periodOf(periods.last(), closingAlone).to);
        }
    } catch (const data::DataError& e) {
        failure = e.message();
    }
    if (wholeYear) {
        if (failure.isEmpty()) {
            try {
                processYear(periods);
                m_outcome.processed = periods;
            } catch (const RecalcPeriodFailure& f) {
                failure = f.message;
            } catch (const data::DataError& e) {
                failure = kRecalcPeriodFailed + RecalcPeriodName(periods.first()) + QLatin1Char('\n') + e.message();
            }
            m_lines.reset();
            m_ledgerOfYear = false;
        }
        if (!failure.isEmpty())
            m_outcome.notProcessed = periods;
    }
    for (int period : wholeYear ? QList<int>() : periods) {
        if (!failure.isEmpty()) {
            m_outcome.notProcessed << period;
            continue;
        }
        try {
            processPeriod(period, closingAlone);
            m_outcome.processed << period;
        } catch (const RecalcPeriodFailure& f) {
            failure = f.message;
            m_outcome.notProcessed << period;
        } catch (const data::DataError& e) {
            failure = kRecalcPeriodFailed + RecalcPeriodName(period) + QLatin1Char('\n') + e.message();
            m_outcome.notProcessed << period;
        }
    }
    m_lines.reset();
    tell(kRecalcFinishing);
    try {
        data::Transaction unit(m_store);
        PostingContext rounding;
        rounding.valueDecimals = m_run.valueDecimals;
        rounding.quantityDecimals = m_run.quantityDecimals;
        UpdateNetUnitsSold(*m_run.year, rounding);
        MonthReposting::RoundRepostedFigures(*m_run.year, rounding);
        unit.commit();
        QSqlQuery q = m_store.execute(QStringLiteral("SELECT COUNT(*) FROM ") + m_store.schema(kRepostLogTable)->view);
        m_outcome.logRows = q.next() ? q.value(0).toInt() : 0;
    } catch (const data::DataError& e) {
        if (failure.isEmpty())
            failure = e.message();
    }
    if (failure.isEmpty() && m_outcome.notProcessed.isEmpty()) {
        m_outcome.done = true;
        m_outcome.message = kRecalcFinished;
        return m_outcome;
    }
    // Stopped early: what was done stays, whole periods only, and the user
    // is told which periods a new run must still process.
    QStringList names;
    for (int period : m_outcome.notProcessed)
        names << RecalcPeriodName(period);
    m_outcome.message = failure;
    if (!names.isEmpty())
        m_outcome.message += QLatin1Char('\r') + kRecalcIncomplete + names.join(QStringLiteral(", "));
    return m_outcome;
}

} // namespace

QList<int> RecalcPeriods(int choice, int firstMonth)
{
    if (choice >= 1 && choice <= kClosingMonth)
        return {choice};
    QList<int> periods;
    if (choice == kRecalcWholeYear) {
        for (int m = std::clamp(firstMonth, 1, 12); m <= kClosingMonth; ++m)
            periods << m;
    }
    return periods;
}

QString RecalcPeriodName(int period)
{
    return MonthNames.value(period - 1);
}

RecalculationOutcome RunBalanceRecalculation(const RecalculationRun& run)
{
    try {
        return RecalcRun(run).go();
    } catch (const data::DataError& e) {
        // The year's use could not be kept at all (no folder, no server).
        RecalculationOutcome outcome;
        outcome.message = e.message();
        outcome.notProcessed = RecalcPeriods(run.choice, run.firstMonth);
        return outcome;
    }
}

void UpdateNetUnitsSold(data::Connection& year, const PostingContext& context)
{
    auto store = year.store();
    const QString items = store->schema(QStringLiteral("TBLINVCB"))->view;
    const QString lines = store->schema(QStringLiteral("TBLKONTR"))->view;
    // The units each sale took out of stock (an invoice, a remission) less
    // those its returns brought back, as their postings count them: the
    // stock lines alone, on the inventory accounts (an invoice's
    // consumption-tax line names the item too, on an account of its own).
    const QString units = QStringLiteral("COALESCE((SELECT SUM(l.CANSMVI - l.CANEMVI) FROM ") + lines +
                          QStringLiteral(" l JOIN TBLKONCB a ON a.CDGOCTA = l.CDGOCTA WHERE a.IFSECTA = '") +
                          kInterfaceInventory + QStringLiteral("' AND l.ORITMVK IN ('") + kSalesReturnOrigin +
                          QStringLiteral("', '") + kSalesInvoiceOrigin + QStringLiteral("', '") + kRemissionOrigin +
                          QStringLiteral("') AND l.CDGOINT = ") + items + QStringLiteral(".CDGOINV), 0)");
    store->executeUpdate(QStringLiteral("UPDATE ") + items + QStringLiteral(" SET UVHIMIN3 = ") +
                             store->dialect().round(units, ItemSalesDecimals(context).value(0)) +
                             QStringLiteral(" WHERE TIPOMIN = 'D'"),
                         {}, QStringLiteral("TBLINVCB"));
}

} // namespace zav
