/*
 * Keeps the fiscal copy of invoices in a store of its own, beside the year's books. An invoice
 * takes the next number from the CONTA row, is copied to detail and header rows, and is added to
 * the running totals of the current shift in RAM. Closing a day folds that date's shifts into a
 * day total, a summary and payment rows, all under one close number, which the daily report reads
 * back. The store has to be brought up before anything else. Recording an invoice opens no
 * transaction itself: FiscalInvoiceRecord holds one open until the year's unit is known to have
 * committed or not.
 */
#include "sales_reports/rules/FiscalMemory.h"

#include "frame/core/RuleError.h"
#include "frame/core/ZavUtils.h"
#include "frame/data/FolderStructure.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Dictionary.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/Transaction.h"
#include "platform/data/UnitOfWork.h"
#include "platform/data/UseLock.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <cmath>

namespace zav {

namespace {

// One row with three counters: FACTURA is the last invoice number taken, CBTES_DIA the last day
// close, and TURNO the shift now running. The first two are raised before use, the third is used
// as it stands.
const QString kConta = QStringLiteral("CONTA");

// A NULL column, as an outer join can give, comes out as an empty string.
QString text(const QSqlQuery& q, int column)
{
    return q.value(column).toString().trimmed();
}

// The index is optional because only AddToShiftTotals finds its row by key; the other callers
// append, filter or work on the single CONTA row.
std::unique_ptr<data::Table> openTable(data::Connection& connection, const QString& name,
                                       const QString& index = {})
{
    auto table = std::make_unique<data::Table>(&connection);
    table->setTableName(name);
    if (!index.isEmpty())
        table->setIndexName(index);
    table->open();
    return table;
}

// For use between append() or edit() and post(), as all the callers here do.
void set(data::Table& table, const char* field, const QVariant& value)
{
    table.fieldByName(QString::fromLatin1(field))->setValue(value);
}

QString timeText(const QDateTime& now)
{
    return now.time().toString(QStringLiteral("HH:mm:ss"));
}

// The columns shared by RAM and ROM, paired by position with the values of shiftFigures.
// Reordering one list without the other would put amounts in the wrong columns with no error.
const char* const kShiftSums[] = {"VLRGRAVA", "VLREXENT", "VLREXCLU", "VLRTARI1", "VLRTARI2", "VLRTARI3", "VLRTARI4",
                                  "VLRTARI5", "VLRTARI6", "VLRTOTAL", "VLRDESCU", "MEDEFECT", "MEDOTROS"};
constexpr int kShiftSumCount = int(std::size(kShiftSums));

// Position decides the column: index 3, the VAT at the first rate, goes to VLRTARI1, and index 11,
// the cash, to MEDEFECT. A name added to kShiftSums without a figure here still compiles and adds
// 0.
std::array<double, kShiftSumCount> shiftFigures(const FiscalInvoiceTotals& t)
{
    return {t.taxed,        t.exempt,       t.excluded,     t.vatAtRate[0], t.vatAtRate[1],
            t.vatAtRate[2], t.vatAtRate[3], t.vatAtRate[4], t.vatAtRate[5], t.total,
            t.discount,     t.cash,         t.other};
}

} // namespace

namespace fiscal {

// The discount comes off before anything is added up. A class G line with net 100, discount 10 and
// VAT 17.1 adds 90 to taxed, 10 to discount and 107.1 to total. A line of another class than G, E
// or X still counts in the total, but in none of the three bases.
void AddLine(FiscalInvoiceTotals& totals, const FiscalLine& line, const QList<int>& rates)
{
    const double net = line.net - line.discount;
    totals.total += net + line.vat;
    totals.discount += line.discount;
    const QString kind = line.taxClass.trimmed().toUpper();
    if (kind == QLatin1String("G"))
        totals.taxed += net;
    else if (kind == QLatin1String("E"))
        totals.exempt += net;
    else if (kind == QLatin1String("X"))
        totals.excluded += net;
    // A negative slot means the percentage is not among the configured rates; that VAT is then in
    // the total but under no rate.
    const int slot = RateSlot(line.vatPercent, rates);
    if (slot >= 0)
        totals.vatAtRate[slot] += line.vat;
}

// A concept has no tax class, so its VAT decides the base: with VAT it is taxed, without it
// exempt. Nothing from here reaches the excluded base.
void AddConcept(FiscalInvoiceTotals& totals, const FiscalConcept& entry, const QList<int>& rates)
{
    totals.total += entry.value + entry.vat;
    if (entry.vat != 0)
        totals.taxed += entry.value;
    else
        totals.exempt += entry.value;
    // As for lines, VAT at a rate that is not configured stays in the total only.
    const int slot = RateSlot(entry.vatPercent, rates);
    if (slot >= 0)
        totals.vatAtRate[slot] += entry.vat;
}

} // namespace fiscal

// ---------------------------------------------------------------------------
// Opening

void FiscalMemory::BringUp(data::Connection& fiscal, const QString& dataDir)
{
    // The folder and the dictionary are both checked before the connection is opened, so a wrong
    // path is refused with the store untouched.
    const QString folder = fiscal.connectPath();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        throw data::DataError(QStringLiteral("La carpeta fiscal ") + folder + QStringLiteral(" no existe"));
    const QString dictionary = QDir(dataDir).filePath(QStringLiteral("dictionary/fiscal"));
    if (!QFileInfo(dictionary).isDir())
        throw data::DataError(QStringLiteral("No se encuentra el diccionario fiscal en ") + dictionary);
    // A connection that is already open is used as it is.
    if (!fiscal.isConnected())
        fiscal.connect();
    data::Store& store = *fiscal.store();
    const FolderStructure::Layouts layouts =
        FolderStructure::LayoutsOf(data::Dictionary::loadFolder(dictionary).tables());
    // The use lock is created before the structure is compared and handed to BringUpToDate, so the
    // same lock object serves the update and the stamp after it.
    std::unique_ptr<data::UseLock> use = store.createUseLock();
    const FolderStructure::Outcome outcome = FolderStructure::BringUpToDate(store, layouts, *use);
    // The stamp is written only under exclusive use. tryExclusive is reached only when a stamp is
    // due and the lock is not exclusive yet; if it fails, the stamp is skipped and the opening
    // goes on.
    if (outcome.stampDue && (use->isExclusive() || use->tryExclusive(folder)))
        FolderStructure::Stamp(store, layouts);
    // Let go before the unit of work below, which needs no exclusive use of the folder.
    use->release();
    // The counters live in the first row: a store brought up from nothing
    // gets it, once, whoever comes first.
    data::UnitOfWork::run(store, [&] {
        // The test for an empty table and the insert share one unit, and a row that exists is left
        // alone, so opening the store again does not reset the numbering.
        auto conta = openTable(fiscal, kConta);
        if (!conta->isEmpty())
            return;
        // From these values the first invoice gets number 1 and the first day close number 1,
        // since both counters are raised before use. TURNO is not, so it starts at 1.
        conta->append();
        set(*conta, "FACTURA", 0.0);
        set(*conta, "CBTES_DIA", 0.0);
        set(*conta, "TURNO", 1);
        conta->post();
    });
}

FiscalMemory::FiscalMemory(data::Connection& fiscal, data::Connection& year, const ParametrosKVO& settings,
                           const FiscalMaps& maps)
    : m_fiscal(fiscal), m_year(year), m_settings(settings), m_maps(maps)
{
}

// Needs an open fiscal connection, which BringUp provides.
data::Store& FiscalMemory::store() const
{
    return *m_fiscal.store();
}

// ---------------------------------------------------------------------------
// Invoices

qint64 FiscalMemory::TakeNextNumber()
{
    // Opens no unit of its own: the number is taken in the caller's transaction, so rolling that
    // back also gives the number back and leaves no gap in the series.
    auto conta = openTable(m_fiscal, kConta);
    if (conta->isEmpty())
        throw data::DataError(QStringLiteral("La tabla CONTA de la memoria fiscal no tiene su registro"));
    conta->edit();
    // The counter is stored as a floating-point value, so it is rounded to the nearest whole
    // number before adding: a stored 41.9999999 counts as 42 and gives 43, where plain truncation
    // would give 42 again.
    const qint64 next = qint64(std::llround(conta->fieldByName(QStringLiteral("FACTURA"))->asFloat())) + 1;
    set(*conta, "FACTURA", double(next));
    conta->post();
    return next;
}

// Copies the invoice from the year's tables into the fiscal store and returns the fiscal prefix
// and number joined. The refusals come first, before a number is taken. Detail rows are written
// while the totals build up, then the header, then the shift's totals. It must run inside a
// transaction on the fiscal store, as Write arranges, or a failure halfway would leave a number
// used and rows without a header.
QString FiscalMemory::RecordInvoice(const QString& source, const QString& prefix, const QString& number,
                                    bool paidInCash, const QDateTime& now)
{
    data::Store& year = *m_year.store();
    const QVariantList key{source, prefix, number};
    // The invoice's customer, from its header (an invoice may carry only
    // concepts).
    QString customerId;
    QString customerName;
    // Tells a missing invoice from a missing customer: with the outer join, an invoice whose
    // customer is not in TBLCLICB is still found and goes on with empty customer data.
    bool found = false;
    year.executeRows(QStringLiteral("SELECT C.NUIDMCL, C.NOMBCLI FROM TBLFACCB F LEFT OUTER JOIN TBLCLICB C ON "
                                    "F.CDGOCLI = C.CDGOCLI WHERE F.FNTEFAC = ? AND F.PREFFAC = ? AND F.CBTEFAC = ?"),
                     key, [&](const QSqlQuery& q) {
                         found = true;
                         customerId = text(q, 0);
                         customerName = text(q, 1);
                     });
    if (!found)
        throw RuleError(QStringLiteral("Error procesando consulta de factura"));
    // Prefix and digits have to fit in 15 characters together. The limit of four in the message is
    // fixed text, so a change to kNumberDigits has to be made there too.
    if (m_settings.FiscalPrefix.trimmed().size() + fiscal::kNumberDigits > 15)
        throw RuleError(QStringLiteral("El prefijo fiscal \"") + m_settings.FiscalPrefix +
                        QStringLiteral("\" no cabe en el número de factura fiscal (cuatro caracteres como máximo)"));

    // This padded text is the key of the rows below. CloseDay goes from numbers back to the same
    // text through NumberText, so both sides must keep one format.
    const QString fiscal11 = fiscal::NumberText(TakeNextNumber());
    const QString fiscalPrefix = m_settings.FiscalPrefix.trimmed();
    FiscalInvoiceTotals totals;
    auto detail = openTable(m_fiscal, QStringLiteral("CTM_DET"));
    // Starts a detail row with the fields that lines and concepts share and leaves it unposted;
    // the caller adds its own fields and posts it.
    const auto newDetail = [&](const QString& code, const QString& description) {
        detail->append();
        set(*detail, "TIPO_INF", 2);
        set(*detail, "ID_MAQUINA", m_settings.MachineId);
        set(*detail, "PREFI_FACT", fiscalPrefix);
        set(*detail, "NUM_FACT", fiscal11);
        set(*detail, "COD_PROD", code);
        set(*detail, "DESC_PROD", description);
        set(*detail, "FTE_FACT", source);
        set(*detail, "PREF_FACT", prefix);
        set(*detail, "CBTE_FACT", number);
    };
    // RECNO order keeps the detail rows in the order of the invoice's lines.
    year.executeRows(QStringLiteral("SELECT CDGOINV, DESCFAC, CANSFAC, VUVTFAC, VTIVFAC, VTVTFAC, VTDSFAC, GRAVAME, "
                                    "PIVAFAC FROM TBLFACIT WHERE FNTEFAC = ? AND PREFFAC = ? AND CBTEFAC = ? "
                                    "ORDER BY RECNO"),
                     key, [&](const QSqlQuery& q) {
                         newDetail(text(q, 0), text(q, 1));
                         set(*detail, "CANTIDAD", q.value(2).toDouble());
                         set(*detail, "VLR_UNIT", q.value(3).toDouble());
                         set(*detail, "VLR_IVA", q.value(4).toDouble());
                         detail->post();
                         // The braces fill the line by position, in the order class, net,
                         // discount, VAT and percentage, which is why the column numbers jump.
                         // Changing the SELECT list means changing these too.
                         fiscal::AddLine(totals,
                                         {text(q, 7), q.value(5).toDouble(), q.value(6).toDouble(),
                                          q.value(4).toDouble(), q.value(8).toDouble()},
                                         m_maps.rates);
                     });
    // Only concepts of type F are taken, and the inner join drops those whose code is not in
    // TBLIMPTO; neither kind reaches the detail or the totals.
    year.executeRows(QStringLiteral("SELECT A.CDGOCTA, I.DESCIMP, A.VALOR, A.VIVACON, A.PIVACON FROM TBLFACAD A "
                                    "INNER JOIN TBLIMPTO I ON A.CDGOCON = I.CDGOIMP WHERE A.FNTEFAC = ? AND "
                                    "A.PREFFAC = ? AND A.CBTEFAC = ? AND I.TIPOIMP = 'F' ORDER BY A.RECNO"),
                     key, [&](const QSqlQuery& q) {
                         // A concept's row carries its account code in place of an item code, and
                         // no quantity, unit value or VAT.
                         newDetail(text(q, 0), text(q, 1));
                         detail->post();
                         fiscal::AddConcept(totals, {q.value(2).toDouble(), q.value(3).toDouble(),
                                                     q.value(4).toDouble()},
                                            m_maps.rates);
                     });
    // Payment is all or nothing here: the full total goes to one side and the other stays as it
    // was. The day close relies on this when it compares PAGO_EFEC with VLR_TOTAL.
    if (paidInCash)
        totals.cash = totals.total;
    else
        totals.other = totals.total;

    // The header follows the detail because its total is known only once the lines and concepts
    // have been added up.
    auto general = openTable(m_fiscal, QStringLiteral("CTM_GRAL"));
    general->append();
    set(*general, "TIPO_INF", 1);
    set(*general, "ID_MAQUINA", m_settings.MachineId);
    set(*general, "PREFI_FACT", fiscalPrefix);
    set(*general, "NUM_FACT", fiscal11);
    set(*general, "FECHA", now.date());
    set(*general, "HORA", timeText(now));
    set(*general, "NOM_VENDE", m_settings.SellerName);
    set(*general, "NIT_VENDE", m_settings.SellerNit);
    set(*general, "DV_VENDE", m_settings.SellerCheckDigit);
    set(*general, "VLR_TOTAL", totals.total);
    set(*general, "PAGO_EFEC", totals.cash);
    set(*general, "NIT_CLIE", customerId);
    set(*general, "NOM_CLIE", customerName);
    set(*general, "PROV_KVO", m_settings.ProviderCode);
    set(*general, "AUTORI_KVO", PadText(5, u'R', u'0', m_settings.ResolutionNumber.trimmed()));
    set(*general, "ANNO_AUTOR", m_settings.ResolutionYear.trimmed().toInt());
    set(*general, "LICENC_KVO", m_settings.InstallationNumber);
    set(*general, "FTE_FACT", source);
    set(*general, "PREF_FACT", prefix);
    set(*general, "CBTE_FACT", number);
    general->post();

    // Still in the caller's transaction, so the shift's totals cannot keep an invoice whose rows
    // were rolled back.
    AddToShiftTotals(fiscal11, totals, now);
    return fiscalPrefix + fiscal11;
}

// Adds the invoice to the RAM row of the current shift, creating the row with the shift's first
// invoice. NUMINI stays at that first number while NUMFIN moves on with each call; CloseDay later
// walks the range between them.
void FiscalMemory::AddToShiftTotals(const QString& fiscal11, const FiscalInvoiceTotals& totals, const QDateTime& now)
{
    auto conta = openTable(m_fiscal, kConta);
    const int shift = conta->isEmpty() ? 1 : conta->fieldByName(QStringLiteral("TURNO"))->asInteger();
    auto ram = openTable(m_fiscal, QStringLiteral("RAM"), QStringLiteral("TURNO"));
    // FECHA and HORA are set only on a new row. A shift that runs past midnight therefore stays
    // under the date of its first invoice, and is closed with that date.
    const bool fresh = !ram->findKey({shift});
    if (fresh) {
        ram->append();
        set(*ram, "TURNO", shift);
        set(*ram, "FECHA", now.date());
        set(*ram, "HORA", timeText(now));
        set(*ram, "NUMINI", fiscal11);
    } else {
        ram->edit();
    }
    const auto figures = shiftFigures(totals);
    // Adds to what the row holds. On a new row these fields have not been set, so this counts on
    // asFloat() reading them as 0.
    for (int i = 0; i < kShiftSumCount; ++i) {
        data::Field* field = ram->fieldByName(QString::fromLatin1(kShiftSums[i]));
        field->setValue(field->asFloat() + figures[i]);
    }
    set(*ram, "NUMFIN", fiscal11);
    ram->post();
}

// ---------------------------------------------------------------------------
// Closes

void FiscalMemory::CloseShift()
{
    // Only the shift counter moves. The finished shift's RAM row waits for the day close, and the
    // next invoice finds no row under the new number and starts one.
    data::UnitOfWork::run(store(), [&] {
        auto conta = openTable(m_fiscal, kConta);
        if (conta->isEmpty())
            throw data::DataError(QStringLiteral("La tabla CONTA de la memoria fiscal no tiene su registro"));
        conta->edit();
        set(*conta, "TURNO", conta->fieldByName(QStringLiteral("TURNO"))->asInteger() + 1);
        conta->post();
    });
}

// Looks for shifts still waiting to be closed: CloseDay deletes the rows it sums, so after a close
// this is false for the date until another shift opens on it.
bool FiscalMemory::HasShiftsOn(const QDate& date) const
{
    bool any = false;
    store().executeRows(QStringLiteral("SELECT 1 FROM RAM WHERE FECHA = ?"), {date},
                        [&](const QSqlQuery&) { any = true; });
    return any;
}

// FECHA in ROM is the day on which the close was made, not the day it covers. A close of the 3rd
// made on the 4th is found under the 4th.
bool FiscalMemory::HasCloseOn(const QDate& date) const
{
    bool any = false;
    store().executeRows(QStringLiteral("SELECT 1 FROM ROM WHERE FECHA = ?"), {date},
                        [&](const QSqlQuery&) { any = true; });
    return any;
}

// The day's payments by mean. Means number from 1 and the array from 0, so mean m is at m - 1; the
// first slot takes cash invoices and the last one what no instrument covers.
struct FiscalMemory::DayRun
{
    std::array<fiscal::MeanTotal, fiscal::kMeans> means{};
};

// Sums the shifts of the date, deletes them, takes the next close number and writes the day total,
// the summary and the payments. All of it is one unit of work, so a failure in a later insert also
// brings back the deleted shifts and the counter.
int FiscalMemory::CloseDay(const QDate& date, const QDateTime& now)
{
    int closeNumber = 0;
    data::UnitOfWork::run(store(), [&] {
        // The running figures are declared inside the unit, so if it starts again they begin from
        // zero and nothing is added twice.
        DayRun run;
        std::array<double, kShiftSumCount> sums{};
        double dayTotal = 0;
        double count = 0;
        QString first;
        QString last;
        auto ram = openTable(m_fiscal, QStringLiteral("RAM"));
        ram->setFilter(QStringLiteral("FECHA = :d"), {{QStringLiteral("d"), date}});
        ram->setFiltered(true);
        ram->first();
        // Without a shift on the date the close is refused before a number is taken.
        if (ram->eof())
            throw RuleError(QStringLiteral("No existen facturas para la fecha dada"), MsgIcon::Warning);
        while (!ram->eof()) {
            const QString from = ram->fieldByName(QStringLiteral("NUMINI"))->asString().trimmed();
            const QString to = ram->fieldByName(QStringLiteral("NUMFIN"))->asString().trimmed();
            // The day's first number comes from the first row read and its last number from the
            // last one read, so both depend on the order in which the table gives its rows.
            if (first.isEmpty())
                first = from;
            last = to;
            dayTotal += ram->fieldByName(QStringLiteral("VLRTOTAL"))->asFloat();
            // Both ends count: a shift from 12 to 15 adds four transactions. A number without a
            // header row is counted here too, though it adds no payment.
            for (qint64 i = from.toLongLong(); i <= to.toLongLong(); ++i) {
                accumulateInvoicePayments(run, i);
                count += 1;
            }
            for (int s = 0; s < kShiftSumCount; ++s)
                sums[s] += ram->fieldByName(QString::fromLatin1(kShiftSums[s]))->asFloat();
            // The shift is summed into this close and leaves the running
            // totals, so no later close counts it again.
            ram->deleteRecord();
            // The deleted row has left the filtered set, so the next shift is the first again; the
            // loop ends when none is left.
            ram->first();
        }
        // Clears the noise of adding floating-point values: 0.30000000000000004 becomes 0.3. The
        // sums for ROM are written as they were added.
        dayTotal = std::round(dayTotal * 10000.0) / 10000.0;

        auto conta = openTable(m_fiscal, kConta);
        if (conta->isEmpty())
            throw data::DataError(QStringLiteral("La tabla CONTA de la memoria fiscal no tiene su registro"));
        conta->edit();
        // Raised and stored before the inserts because the three tables carry it: NUM_CBNTE in
        // PORDIA and DEPAGO, ZETA_ENUSO in ROM. DayBlocks puts a close together again by this
        // number.
        closeNumber = int(std::llround(conta->fieldByName(QStringLiteral("CBTES_DIA"))->asFloat())) + 1;
        set(*conta, "CBTES_DIA", double(closeNumber));
        conta->post();

        const QString prefix = m_settings.FiscalPrefix.trimmed();
        try {
            auto day = openTable(m_fiscal, QStringLiteral("PORDIA"));
            day->append();
            set(*day, "TIPO_INF", QStringLiteral("1"));
            set(*day, "ID_MAQUINA", m_settings.MachineId);
            set(*day, "NUM_CBNTE", double(closeNumber));
            set(*day, "NOM_VENDE", m_settings.SellerName);
            set(*day, "NIT_VENDE", m_settings.SellerNit);
            set(*day, "DV_VENDE", m_settings.SellerCheckDigit);
            set(*day, "FECHA", date);
            set(*day, "FECHA_CIE", now.date());
            set(*day, "PREF_INI", prefix);
            set(*day, "PREF_FIN", prefix);
            set(*day, "FACT_INI", first);
            set(*day, "FACT_FIN", last);
            set(*day, "CANT_TRANS", count);
            set(*day, "VLR_TRANS", dayTotal);
            day->post();
        } catch (const data::LockError&) {
            // Lock and busy errors pass on with their own type, so the code around can still tell
            // them from a real failure. These handlers must stay ahead of the DataError one, since
            // handlers are tried in order.
            throw;
        } catch (const data::BusyError&) {
            throw;
        } catch (const data::DataError& e) {
            // Other data errors become a rule error that tells the user which of the three inserts
            // failed.
            throw RuleError(QString::fromUtf8("Error Insertando total día\r") + e.message());
        }
        try {
            auto summary = openTable(m_fiscal, QStringLiteral("ROM"));
            summary->append();
            set(*summary, "USRRAZON", m_settings.SellerName);
            set(*summary, "USRNIT", m_settings.SellerNit);
            set(*summary, "IGNIT", QString::number(m_settings.SellerCheckDigit));
            set(*summary, "USRDIRFIS", m_settings.SellerAddress);
            set(*summary, "AL", m_settings.FiscalClassText);
            set(*summary, "SOFCODPROV", m_settings.ProviderCode);
            set(*summary, "SOFNUMAUT", PadText(3, u'R', u'0', m_settings.ResolutionNumber.trimmed()));
            set(*summary, "SOFANNOAUT", m_settings.ResolutionYear);
            set(*summary, "LICIAL", fiscal::AmountText(m_settings.FirstAuthorisedNumber));
            set(*summary, "AUTNUM", fiscal::AmountText(m_settings.LastAuthorisedNumber));
            set(*summary, "AUTFEC", m_settings.AuthorisationDate);
            set(*summary, "ZETA_ENUSO", double(closeNumber));
            set(*summary, "FECHA", now.date());
            set(*summary, "HORA", timeText(now));
            set(*summary, "NUMINI", first);
            set(*summary, "NUMFIN", last);
            set(*summary, "ID_MAQUINA", m_settings.MachineId);
            // The same order of columns as in RAM, so the sums go across by position.
            for (int s = 0; s < kShiftSumCount; ++s)
                summary->fieldByName(QString::fromLatin1(kShiftSums[s]))->setValue(sums[s]);
            summary->post();
        } catch (const data::LockError&) {
            throw;
        } catch (const data::BusyError&) {
            throw;
        } catch (const data::DataError& e) {
            throw RuleError(QString::fromUtf8("Error Insertando Resumen día\r") + e.message());
        }
        try {
            auto payments = openTable(m_fiscal, QStringLiteral("DEPAGO"));
            // A row is written for each mean, with zeros where nothing was paid that way.
            // NUM_CBNTE is written as text in this table and as a number in PORDIA.
            for (int mean = 1; mean <= fiscal::kMeans; ++mean) {
                payments->append();
                set(*payments, "TIPO_INF", QStringLiteral("3"));
                set(*payments, "ID_MAQUINA", m_settings.MachineId);
                set(*payments, "NUM_CBNTE", QString::number(closeNumber));
                set(*payments, "FECHA_CBTE", date);
                set(*payments, "MEDIO_PAGO", mean);
                set(*payments, "VLR_TRANS", run.means[mean - 1].value);
                set(*payments, "CAN_TRANS", double(run.means[mean - 1].count));
                payments->post();
            }
        } catch (const data::LockError&) {
            throw;
        } catch (const data::BusyError&) {
            throw;
        } catch (const data::DataError& e) {
            throw RuleError(QString::fromUtf8("Error Insertando Resumen Formas de Pago\r") + e.message());
        }
    });
    return closeNumber;
}

// Finds the invoice's header by its fiscal number and assigns its total to payment means. A number
// without a header adds nothing. The lookup uses the prefix now in the settings, so it finds only
// invoices recorded under that prefix.
void FiscalMemory::accumulateInvoicePayments(DayRun& run, qint64 number) const
{
    bool found = false;
    double cash = 0;
    double total = 0;
    QString source, prefix, invoice;
    store().executeRows(QStringLiteral("SELECT PAGO_EFEC, VLR_TOTAL, FTE_FACT, PREF_FACT, CBTE_FACT FROM CTM_GRAL "
                                       "WHERE PREFI_FACT = ? AND NUM_FACT = ?"),
                        {m_settings.FiscalPrefix.trimmed(), fiscal::NumberText(number)}, [&](const QSqlQuery& q) {
                            // Only the first row counts, should the number appear more than once.
                            if (found)
                                return;
                            found = true;
                            cash = q.value(0).toDouble();
                            total = q.value(1).toDouble();
                            source = text(q, 2);
                            prefix = text(q, 3);
                            invoice = text(q, 4);
                        });
    if (!found)
        return;
    // An exact comparison works because RecordInvoice writes the same value to both fields for a
    // cash invoice. An invoice with total 0 also ends here, as a cash payment of 0.
    if (cash == total) {
        run.means[0].value += cash;
        run.means[0].count += 1;
        return;
    }
    accumulateReceivablePayments(run, source, prefix, invoice, total);
}

// Spreads an invoice that was not paid in cash over the instruments of its receivable documents,
// in record order, and puts what is left under the last mean. With 100 to cover and instruments of
// 60 and 50, the first adds 60 and the second 40; with the 60 alone, the last mean gets 40.
void FiscalMemory::accumulateReceivablePayments(DayRun& run, const QString& source, const QString& prefix,
                                                const QString& number, double amount) const
{
    // Collected first, so that the queries of accumulateInstrument do not run inside this one on
    // the same store.
    QList<QStringList> origins;
    m_year.store()->executeRows(QStringLiteral("SELECT ORFTMFC, ORPRMFC, ORDCMFC FROM TBLCLIFC WHERE TIDOMFC = ? AND "
                                               "PREFMFC = ? AND NUDOMFC = ? ORDER BY RECNO"),
                                {source, prefix, number}, [&](const QSqlQuery& q) {
                                    origins.append({text(q, 0), text(q, 1), text(q, 2)});
                                });
    double applied = 0;
    for (const QStringList& origin : origins)
        applied += accumulateInstrument(run, origin.at(0), origin.at(1), origin.at(2), amount - applied);
    const double rest = amount - applied;
    // The tolerance keeps a rounding remainder of the subtraction from being counted as a payment.
    if (std::abs(rest) > 1e-9) {
        run.means[fiscal::kMeans - 1].value += std::abs(rest);
        run.means[fiscal::kMeans - 1].count += 1;
    }
}

// Adds the document's first instrument to its mean and returns the amount it covered, 0 when there
// is none, so the caller can lower what remains.
double FiscalMemory::accumulateInstrument(DayRun& run, const QString& source, const QString& prefix,
                                          const QString& number, double remaining) const
{
    bool found = false;
    double value = 0;
    QString form;
    m_year.store()->executeRows(QStringLiteral("SELECT VALCHECK, BANCOECK FROM TBLKONCG WHERE FNTEMVK = ? AND "
                                               "PREFMVK = ? AND CBTEMVK = ? ORDER BY RECNO"),
                                {source, prefix, number}, [&](const QSqlQuery& q) {
                                    if (found)
                                        return;
                                    found = true;
                                    value = q.value(0).toDouble();
                                    form = text(q, 1);
                                });
    if (!found)
        return 0;
    // Capped because an instrument may be worth more than this invoice. Once nothing remains, a
    // further one adds 0 but still counts as a transaction.
    value = std::min(value, remaining);
    const int mean = fiscal::MeanOfPaymentForm(form, m_maps.payments);
    // MeanOfPaymentForm has to answer between 1 and kMeans, also for a form without a mapping, as
    // the result is used directly as an index.
    run.means[mean - 1].value += value;
    run.means[mean - 1].count += 1;
    return value;
}

// Starts the counters again for a new interval. FACTURA holds the last number taken, so after
// passing 1000 the next invoice gets 1001. Only CONTA changes: a RAM row of shift 1 that is still
// open would go on receiving the new invoices.
void FiscalMemory::ResetInterval(data::Connection& fiscal, double first)
{
    data::UnitOfWork::run(*fiscal.store(), [&] {
        auto conta = openTable(fiscal, kConta);
        if (conta->isEmpty())
            conta->append();
        else
            conta->edit();
        set(*conta, "TURNO", 1);
        set(*conta, "CBTES_DIA", 0.0);
        set(*conta, "FACTURA", first);
        conta->post();
    });
}

// ---------------------------------------------------------------------------
// The daily report

QList<FiscalDayBlock> FiscalMemory::DayBlocks(data::Store& fiscal, const QDate& date)
{
    // One block per summary made on the date, in record order, with the day total and payments
    // that share its close number.
    QList<FiscalDayBlock> blocks;
    fiscal.executeRows(
        QStringLiteral("SELECT R.ID_MAQUINA, R.ZETA_ENUSO, R.VLRGRAVA, R.VLREXENT, R.VLREXCLU, R.VLRTARI1, R.VLRTARI2, "
                       "R.VLRTARI3, R.VLRTARI4, R.VLRTARI5, R.VLRTARI6, P.NUM_CBNTE, P.PREF_INI, P.FACT_INI, "
                       "P.PREF_FIN, P.FACT_FIN, P.CANT_TRANS, P.VLR_TRANS FROM ROM R LEFT OUTER JOIN PORDIA P ON "
                       "R.ZETA_ENUSO = P.NUM_CBNTE WHERE R.FECHA = ? ORDER BY R.RECNO"),
        {date}, [&](const QSqlQuery& q) {
            FiscalDayBlock b;
            b.machine = text(q, 0);
            b.closeNumber = int(std::llround(q.value(1).toDouble()));
            b.taxed = q.value(2).toDouble();
            b.exempt = q.value(3).toDouble();
            b.excluded = q.value(4).toDouble();
            for (int i = 0; i < fiscal::kRates; ++i)
                b.vatAtRate[i] = q.value(5 + i).toDouble();
            // The outer join leaves NUM_CBNTE null when a summary has no day total; the block then
            // keeps its default numbers, count and value.
            b.hasDayTotal = !q.value(11).isNull();
            if (b.hasDayTotal) {
                b.firstNumber = text(q, 12) + text(q, 13);
                b.lastNumber = text(q, 14) + text(q, 15);
                b.count = q.value(16).toDouble();
                b.value = q.value(17).toDouble();
            }
            blocks.append(b);
        });
    // Payments are read in a second pass, once the first query is done, rather than from inside
    // its callback. The close number is passed as text, the way CloseDay writes it to DEPAGO.
    for (FiscalDayBlock& b : blocks) {
        fiscal.executeRows(QStringLiteral("SELECT MEDIO_PAGO, CAN_TRANS, VLR_TRANS FROM DEPAGO WHERE NUM_CBNTE = ? "
                                          "ORDER BY RECNO"),
                           {QString::number(b.closeNumber)}, [&](const QSqlQuery& q) {
                               b.payments.append({q.value(0).toInt(), q.value(1).toDouble(), q.value(2).toDouble()});
                           });
    }
    return blocks;
}

// ---------------------------------------------------------------------------

FiscalInvoiceRecord::FiscalInvoiceRecord(FiscalMemory& memory) : m_memory(memory) {}

// If Finish was not called, because of an exception for instance, the fiscal rows and the number
// taken are undone.
FiscalInvoiceRecord::~FiscalInvoiceRecord()
{
    if (m_unit)
        m_unit->rollback();
}

// Records the invoice and, on success, leaves the transaction open on purpose: the fiscal copy may
// be committed only once the year's unit has been. The caller must follow with Finish.
QString FiscalInvoiceRecord::Write(const QString& source, const QString& prefix, const QString& number,
                                   bool paidInCash, const QDateTime& now)
{
    // A run of the year's unit that starts again writes again.
    if (m_unit) {
        // The earlier attempt is undone before the new one begins, so its number is free again and
        // the invoice is not recorded twice.
        m_unit->rollback();
        m_unit.reset();
    }
    m_unit = std::make_unique<data::Transaction>(m_memory.store());
    try {
        return m_memory.RecordInvoice(source, prefix, number, paidInCash, now);
    } catch (...) {
        // Nothing of the attempt is kept, and the fiscal store is let go
        // before the year's unit waits its turn again.
        m_unit->rollback();
        m_unit.reset();
        throw;
    }
}

// Commits the fiscal copy when the year's unit was committed and undoes it otherwise. Without a
// Write before it, or when called a second time, it does nothing.
void FiscalInvoiceRecord::Finish(bool yearCommitted)
{
    if (!m_unit)
        return;
    // Moved out first, so the record no longer holds the transaction even if commit() throws, and
    // the destructor will not roll it back a second time.
    std::unique_ptr<data::Transaction> unit = std::move(m_unit);
    if (yearCommitted)
        unit->commit();
    else
        unit->rollback();
}

} // namespace zav
