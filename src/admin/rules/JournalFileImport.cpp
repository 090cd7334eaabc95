/*
 * Brings journal lines from a dBase file into TBLKONTR. The lines of the chosen dates are read
 * into memory, the field layout is checked and checkLines tests the lines against the master
 * tables, all before the first write. ValidateTransactionFile stops there, while
 * ImportTransactionFile goes on to group the lines by voucher, skip those already present and
 * write the rest in transactions of one or more vouchers. The lines in memory, the file's field
 * list and JournalLayout are shared by the steps, and a RuleMessage with empty text means that the
 * checks passed.
 */
#include "admin/rules/JournalFileImport.h"

#include "admin/rules/DbaseFile.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Dialect.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/TableSchema.h"
#include "platform/data/Transaction.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <exception>

namespace zav {

namespace {

const QString kFieldMismatch = QStringLiteral("Incompatibilidad definición de campos");

// The seven fields that tell one written line from another.
const QStringList kDuplicateKey = {QStringLiteral("CDGOCTA"), QStringLiteral("FECHMVK"), QStringLiteral("FNTEMVK"),
                                   QStringLiteral("PREFMVK"), QStringLiteral("CBTEMVK"), QStringLiteral("FCORMVK"),
                                   QStringLiteral("HORGMVK")};

// The row is the zero-based record number in the file, deleted records counted, so messages can
// point to the record; values follow the order of the file's fields.
struct JournalLine
{
    qint64 row = 0;
    QVariantList values;
};

struct JournalLayout
{
    QHash<QString, int> at; // field name -> position in the file
    QVariant value(const JournalLine& line, const QString& name) const
    {
        // A field missing from the layout, or a row with too few values, gives an invalid value,
        // which then reads as empty text, zero or an invalid date.
        const int i = at.value(name, -1);
        return i < 0 ? QVariant() : line.values.value(i);
    }
    QString text(const JournalLine& line, const QString& name) const { return value(line, name).toString().trimmed(); }
};

// The file's fields the checks and the duplicate key read, with the type
// each must be read as; a file without them is refused before any line.
bool readLayout(const DbaseFile& file, JournalLayout* layout)
{
    struct Need
    {
        const char* name;
        const char* types;
    };
    // The letters are dBase field types: C character, N and F numeric, D date, M memo. Every field
    // of kDuplicateKey has to be listed here too, since the duplicate check reads it through the
    // layout.
    static const Need needs[] = {{"CDGOCTA", "CNF"}, {"FECHMVK", "D"}, {"FNTEMVK", "CNF"}, {"PREFMVK", "CNF"},
                                 {"CBTEMVK", "CNF"}, {"DESCMVK", "CNFM"}, {"NITBMVK", "CNF"}, {"CDGOANA", "CNF"},
                                 {"CDGOCCTO", "CNF"}, {"VRDBMVK", "NF"}, {"VRCRMVK", "NF"}, {"FCORMVK", "D"},
                                 {"HORGMVK", "CNF"}};
    for (const Need& n : needs) {
        const int i = file.fieldIndex(QLatin1String(n.name));
        // On a refusal the layout is left partly filled, so the caller must not use it after
        // false.
        if (i < 0 || !QByteArray(n.types).contains(file.fields()[i].type))
            return false;
        layout->at.insert(QLatin1String(n.name), i);
    }
    return true;
}

// The lines of the chosen range. A line without a date is kept so that the
// validation names it rather than letting it pass unseen (and its voucher
// land without it).
bool readLines(DbaseFile& file, const JournalFileImportRun& run, QList<JournalLine>* lines, QString* error)
{
    // ImportTransactionFile calls this before it checks the layout, so a file without the date
    // field must get through here: its lines are all kept, and readLayout refuses the file
    // afterwards.
    const int dateAt = file.fieldIndex(QStringLiteral("FECHMVK"));
    for (qint64 r = 0; r < file.recordCount(); ++r) {
        JournalLine line;
        line.row = r;
        bool deleted = false;
        if (!file.read(r, &line.values, &deleted, error))
            return false;
        if (deleted)
            continue;
        if (dateAt >= 0) {
            const QDate d = line.values.value(dateAt).toDate();
            // Both ends of the range are included. For 1 to 31 March, a line of 15 April is
            // dropped here and never checked, while one without a valid date stays in.
            if (d.isValid() && (d < run.first || d > run.last))
                continue;
        }
        lines->append(line);
    }
    return true;
}

// Tells whether a code exists in a master table and remembers the answer, found or not, so a file
// of a thousand lines on twenty accounts costs twenty queries. It keeps a reference to the store,
// which must outlive it, and a code created meanwhile is not noticed; checkLines therefore makes
// new lookups for each call.
class MasterLookup
{
public:
    MasterLookup(data::Store& store, const QString& table, const QString& field) : m_store(store)
    {
        // Table and field are the program's own names, never the file's.
        m_sql = QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") + field +
                QStringLiteral(" = ?");
        m_table = table;
    }
    bool exists(const QString& code)
    {
        const auto it = m_known.constFind(code);
        if (it != m_known.cend())
            return *it;
        bool found = false;
        m_store.executeRows(m_sql, {code}, [&](const QSqlQuery& q) { found = q.value(0).toLongLong() > 0; },
                            m_table);
        m_known.insert(code, found);
        return found;
    }

private:
    data::Store& m_store;
    QString m_sql;
    QString m_table;
    QHash<QString, bool> m_known;
};

RuleMessage journalError(const QString& text)
{
    return {MsgIcon::Error, text};
}

RuleMessage journalMessage(const QString& text)
{
    return {MsgIcon::Information, text};
}

// Stops at the first line that fails, so one message names one problem even if the file has more.
// The order of the tests matters: the date comes first because the year test needs a valid one.
RuleMessage checkLines(data::Connection& year, const JournalLayout& layout, const QList<JournalLine>& lines,
                  const QString& fileName, int sessionYear)
{
    auto store = year.store();
    MasterLookup accounts(*store, QStringLiteral("TBLKONCB"), QStringLiteral("CDGOCTA"));
    MasterLookup parties(*store, QStringLiteral("TBLKONTC"), QStringLiteral("NITBTCR"));
    MasterLookup analyses(*store, QStringLiteral("TBLANACB"), QStringLiteral("CDGOANA"));
    MasterLookup centres(*store, QStringLiteral("TBLCTOCB"), QStringLiteral("CDGOCCTO"));
    const QString create = QStringLiteral("\rDebe crearlo y ejecutar nuevamente el procedimiento de importación");
    for (const JournalLine& line : lines) {
        const QDate date = layout.value(line, QStringLiteral("FECHMVK")).toDate();
        // A line without a date lies in no range, but skipping it would
        // write the rest of its voucher unbalanced: the file is refused and
        // the line named, so it can be mended before anything is written.
        if (!date.isValid())
            return journalMessage(
                QStringLiteral("Comprobante Sin Fecha\rRegistro %1 de %2, comprobante %3-%4-%5: ninguna línea se "
                               "importó")
                    .arg(QString::number(line.row + 1), fileName, layout.text(line, QStringLiteral("FNTEMVK")),
                         layout.text(line, QStringLiteral("PREFMVK")), layout.text(line, QStringLiteral("CBTEMVK"))));
        // The chosen range may reach outside the session's year, so lying within the range is not
        // enough.
        if (date.year() != sessionYear)
            return journalMessage(QStringLiteral("Comprobante Con Fecha incorrecta"));
        const QString account = layout.text(line, QStringLiteral("CDGOCTA"));
        if (account.isEmpty())
            return journalMessage(QStringLiteral("Hay transacciones con número de cuenta vacío,\rdebe revisarlas antes de "
                                       "efectuar la importación"));
        if (!accounts.exists(account))
            return journalError(QStringLiteral("La cuenta %1 que está en la tabla %2 no existe en el plan de cuentas.\r"
                                        "Debe crearla y ejecutar nuevamente el procedimiento de importación")
                             .arg(account, fileName));
        // Third party, analysis code and cost centre are optional and looked up when filled in;
        // the account above is the one code that each line must carry.
        const QString nit = layout.text(line, QStringLiteral("NITBMVK"));
        if (!nit.isEmpty() && !parties.exists(nit))
            return journalError(QStringLiteral("El Tercero %1 que está en la tabla %2 no existe en la tabla TblKontc.")
                             .arg(nit, fileName) +
                         create);
        const QString analysis = layout.text(line, QStringLiteral("CDGOANA"));
        if (!analysis.isEmpty() && !analyses.exists(analysis))
            return journalError(QStringLiteral("El código de análisis %1 que está en la tabla %2 no existe en la tabla "
                                        "TblAnacb.")
                             .arg(analysis, fileName) +
                         create);
        const QString centre = layout.text(line, QStringLiteral("CDGOCCTO"));
        if (!centre.isEmpty() && !centres.exists(centre))
            return journalError(QStringLiteral("El código de Centro de Costo %1 que está en la tabla %2 no existe en la "
                                        "tabla TblCtocb.")
                             .arg(centre, fileName) +
                         create);
        const double debit = layout.value(line, QStringLiteral("VRDBMVK")).toDouble();
        const double credit = layout.value(line, QStringLiteral("VRCRMVK")).toDouble();
        // A line may move one side or neither: 100 and 0 passes, 0 and 0 passes, 100 and 50 is
        // refused. An empty amount reads as zero.
        if (debit != 0.0 && credit != 0.0)
            return journalMessage(QStringLiteral("Transacción afecta débito y crédito"));
    }
    return {};
}

bool lineExists(data::Store& store, const QVariantMap& values)
{
    QString sql = QStringLiteral("SELECT COUNT(*) FROM TBLKONTR WHERE ");
    QVariantList bind;
    QStringList terms;
    for (const QString& f : kDuplicateKey) {
        const QVariant v = values.value(f);
        const bool isDate = f == QLatin1String("FECHMVK") || f == QLatin1String("FCORMVK");
        // In SQL a comparison with NULL by "=" is never true, so a missing date needs IS NULL.
        // That term has no placeholder and adds nothing to bind, which keeps the remaining values
        // in step with their question marks.
        if (isDate && !v.toDate().isValid()) {
            terms << f + QStringLiteral(" IS NULL");
        } else {
            terms << f + QStringLiteral(" = ?");
            bind << store.dialect().toBindValue(isDate ? QVariant(v.toDate()) : QVariant(v.toString().trimmed()));
        }
    }
    bool found = false;
    store.executeRows(sql + terms.join(QStringLiteral(" AND ")), bind,
                      [&](const QSqlQuery& q) { found = q.value(0).toLongLong() > 0; }, QStringLiteral("TBLKONTR"));
    return found;
}

} // namespace

// Picks from a file row the values to be written, by field name. Names are compared exactly and
// fields unknown to lineFields are dropped. Blank values are left out, so the new row keeps
// whatever append gave those fields; a numeric zero is not blank and is kept.
QVariantMap TaKontrNewRecord(const DbaseFile& file, const QVariantList& row, const QStringList& lineFields)
{
    QVariantMap out;
    for (int i = 0; i < file.fields().size(); ++i) {
        const QString name = file.fields()[i].name;
        if (!lineFields.contains(name))
            continue;
        const QVariant v = row.value(i);
        if (!v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()))
            continue;
        out.insert(name, v);
    }
    return out;
}

// Runs the checks without writing anything. A range without lines passes here, whereas
// ImportTransactionFile reports it.
RuleMessage ValidateTransactionFile(data::Connection& year, DbaseFile& file, const JournalFileImportRun& run)
{
    JournalLayout layout;
    if (!readLayout(file, &layout))
        return journalMessage(kFieldMismatch);
    QList<JournalLine> lines;
    QString why;
    if (!readLines(file, run, &lines, &why))
        return journalMessage(kFieldMismatch);
    return checkLines(year, layout, lines, QFileInfo(run.fileName).fileName(), run.sessionYear);
}

JournalFileImportOutcome ImportTransactionFile(data::Connection& year, const JournalFileImportRun& run)
{
    JournalFileImportOutcome out;
    const QFileInfo info(run.fileName);
    // The suffix is compared in capitals, so "lines.dbf" is accepted as well as "LINES.DBF".
    if (info.suffix().toUpper() != QLatin1String("DBF")) {
        out.message = {MsgIcon::Information, QStringLiteral("Formato de Archivo Errado")};
        return out;
    }
    if (!info.isFile()) {
        out.message = {MsgIcon::Information, run.fileName + QStringLiteral("\rArchivo Inexistente")};
        return out;
    }
    QString why;
    std::unique_ptr<DbaseFile> file = DbaseFile::open(run.fileName, &why);
    QList<JournalLine> lines;
    if (!file || !readLines(*file, run, &lines, &why)) {
        out.message = {MsgIcon::Information, QStringLiteral("Fallo al conectar tabla de Transacciones")};
        return out;
    }
    if (lines.isEmpty()) {
        out.message = {MsgIcon::Information, QStringLiteral("Archivo de transacciones no tiene registros grabados")};
        return out;
    }
    JournalLayout layout;
    if (!readLayout(*file, &layout)) {
        out.message = {MsgIcon::Information, kFieldMismatch};
        return out;
    }
    const RuleMessage refused = checkLines(year, layout, lines, info.fileName(), run.sessionYear);
    // All lines are checked before the first is written, so a refused file leaves TBLKONTR as it
    // was.
    if (!refused.text.isEmpty()) {
        out.message = refused;
        return out;
    }

    // One unit per voucher, in the order its first line comes in the file.
    QList<QList<const JournalLine*>> vouchers;
    QHash<QString, int> voucherAt;
    for (const JournalLine& line : lines) {
        // The separator keeps different vouchers apart: source 1 with prefix 23 and source 12 with
        // prefix 3 would otherwise both begin with 123.
        const QString key = layout.text(line, QStringLiteral("FNTEMVK")) + u'\x1f' +
                            layout.text(line, QStringLiteral("PREFMVK")) + u'\x1f' +
                            layout.text(line, QStringLiteral("CBTEMVK"));
        auto it = voucherAt.find(key);
        if (it == voucherAt.end()) {
            it = voucherAt.insert(key, int(vouchers.size()));
            vouchers.append(QList<const JournalLine*>());
        }
        // The lines of a voucher need not stand together: records A, B, A give voucher A with two
        // lines and then B with one. The pointers lead into lines, which must not be changed from
        // here on.
        vouchers[*it].append(&line);
    }

    auto store = year.store();
    QStringList lineFields;
    for (const data::FieldDef& f : store->schema(QStringLiteral("TBLKONTR"))->def.fields)
        lineFields << f.name;
    data::Table target(&year);
    target.setTableName(QStringLiteral("TBLKONTR"));
    // At least one, because the loop below advances by this number and would never end with zero.
    const int perBatch = qMax(1, run.vouchersPerTransaction);
    try {
        target.open();
        // With five vouchers and two per batch the transactions take vouchers 1 and 2, then 3 and
        // 4, then 5; qMin stops the last batch at the end of the list. A voucher is never split
        // between two transactions.
        for (qsizetype start = 0; start < vouchers.size(); start += perBatch) {
            int inserted = 0;
            int skipped = 0;
            data::Transaction unit(*store);
            for (qsizetype v = start; v < qMin(vouchers.size(), start + perBatch); ++v) {
                for (const JournalLine* line : vouchers[v]) {
                    const QVariantMap values = TaKontrNewRecord(*file, line->values, lineFields);
                    QVariantMap key;
                    // The key is taken from the layout and not from values, because
                    // TaKontrNewRecord leaves blanks out and the duplicate check wants all seven
                    // fields.
                    for (const QString& f : kDuplicateKey)
                        key.insert(f, layout.value(*line, f));
                    // A line that is already there is counted and passed over, not updated, so its
                    // other fields keep what the target holds.
                    if (lineExists(*store, key)) {
                        ++skipped;
                        continue;
                    }
                    if (run.beforeLineWritten)
                        run.beforeLineWritten(line->row);
                    target.append();
                    for (auto it = values.cbegin(); it != values.cend(); ++it)
                        target.fieldByName(it.key())->setValue(it.value());
                    target.post();
                    ++inserted;
                }
            }
            unit.commit();
            // The batch's counts are added after its commit, so when a later batch fails the
            // totals cover the committed batches alone.
            out.inserted += inserted;
            out.skipped += skipped;
        }
    } catch (const std::exception& e) {
        // An error between append and post leaves the table in edit state, and the half-filled row
        // is dropped here. Batches committed earlier remain, and done stays false.
        if (target.isEditing())
            target.cancel();
        out.message = {MsgIcon::Error, QStringLiteral("Error insertado datos\r") + QString::fromUtf8(e.what())};
        return out;
    }
    out.done = true;
    out.message = {MsgIcon::Information, QStringLiteral("Proceso Finalizado")};
    return out;
}

} // namespace zav
