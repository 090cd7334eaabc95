/*
 * Turns the rows of a stored template into plain structs, and the rows of a voucher into a stored
 * template. Reading takes the header first and then its lines by RECNO; storing copies values
 * field by field under the same names on both sides. The functions that take a template code pass
 * it through storedCode before it is compared with PLANTILLA or stored there. Nothing is kept
 * between calls, and the functions that change template lines do it in a unit of work on the
 * global store, so that removing old lines and filing new ones stand or fall together.
 */
#include "ledger/rules/VoucherTemplates.h"

#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"

namespace zav {

namespace {

const QString kLineTable = QStringLiteral("ZAVKONTR");

// The voucher line fields a template line keeps, in the order of the line
// table; the same names in the voucher lines and the template lines.
const char* const kCopiedLineFields[] = {"CDGOCTA",  "CDGOINT", "DESCMVK", "NITBMVK", "BENEMVK", "CDGOANA",
                                         "CDGOCCTO", "TIPOMVK", "VRDBMVK", "VRCRMVK", "BODEMVI", "BODDMVI",
                                         "CDCPMVI",  "CANEMVI", "CANSMVI", "CANDMVI", "PVTAMVI", "PIVAMVI",
                                         "PDSCMVI",  "NRRGMVK", "ORITMVK", "TIPOMOV"};

// Copied by name from the voucher header to the template header, so each name must exist in both
// tables. The voucher's number (CBTEDCT) is not among them, nor are PLANTILLA, NPLANTILLA and
// PIDEVALOR, which CopyVoucherHeader leaves for the caller to fill.
const char* const kCopiedHeaderFields[] = {"FNTEDCT", "PREFDCT", "DESCDCT", "STATDCT", "ELAXDCT",
                                           "SUDBDCT", "SUCRDCT", "OTDBDCT", "OTCRDCT", "NUMADCT",
                                           "BENEDCT", "BENODCT", "CUENDCT", "USERDCT", "CDGOINV"};

// Codes are stored right-trimmed: the value compared must be too, or a code
// typed with a trailing blank would find nothing.
QString storedCode(const QString& code)
{
    // Only trailing blanks go: "AB1  " is cut from five characters to "AB1", while a leading blank
    // stays part of the code. A code made of blanks alone comes out empty.
    qsizetype n = code.size();
    while (n > 0 && code.at(n - 1).isSpace())
        --n;
    return code.left(n);
}

QString text(const data::Dataset& d, const char* name)
{
    return d.fieldByName(QString::fromLatin1(name))->asString();
}

double number(const data::Dataset& d, const char* name)
{
    return d.fieldByName(QString::fromLatin1(name))->asFloat();
}

// Throws when the connection has no store, so the writing functions stop with a message before
// they start a unit of work.
data::Store& storeOf(data::Connection& connection)
{
    std::shared_ptr<data::Store> store = connection.store();
    if (!store)
        throw data::DataError(QStringLiteral("No hay conexión con las tablas globales"));
    return *store;
}

void bindVoucherKey(data::Query& query, const QString& source, const QString& prefix, const QString& number)
{
    // The same query object may serve one voucher after another, so it is closed and its old
    // parameters dropped before the new key goes in.
    query.close();
    query.clearParams();
    query.bind(QStringLiteral("Fuente"), source);
    query.bind(QStringLiteral("Prefijo"), prefix);
    query.bind(QStringLiteral("Documento"), number);
}

TemplateLine readLine(const data::Dataset& d)
{
    TemplateLine line;
    line.account = text(d, "CDGOCTA");
    line.counterpart = text(d, "CDGOINT");
    line.description = text(d, "DESCMVK");
    line.thirdParty = text(d, "NITBMVK");
    line.thirdPartyName = text(d, "BENEMVK");
    line.analysisCode = text(d, "CDGOANA");
    line.costCentre = text(d, "CDGOCCTO");
    line.kind = text(d, "TIPOMVK");
    line.debit = number(d, "VRDBMVK");
    line.credit = number(d, "VRCRMVK");
    line.warehouse = text(d, "BODEMVI");
    line.otherWarehouse = text(d, "BODDMVI");
    line.itemCode = text(d, "CDCPMVI");
    line.quantityIn = number(d, "CANEMVI");
    line.quantityOut = number(d, "CANSMVI");
    line.quantityBack = number(d, "CANDMVI");
    line.price = number(d, "PVTAMVI");
    line.vat = number(d, "PIVAMVI");
    line.discount = number(d, "PDSCMVI");
    line.nrrg = number(d, "NRRGMVK");
    line.origin = text(d, "ORITMVK");
    line.movementType = text(d, "TIPOMOV");
    return line;
}

} // namespace

std::optional<VoucherTemplate> ReadVoucherTemplate(data::Connection& global, const QString& code)
{
    const QString key = storedCode(code);
    data::Query header(&global);
    header.setSql(QStringLiteral("SELECT * FROM ZAVKONDC WHERE PLANTILLA = :plantilla"));
    header.bind(QStringLiteral("plantilla"), key);
    header.open();
    // The header row decides whether the template exists: lines filed under a code with no header
    // are not returned. A header with no lines gives a template whose list is empty.
    if (header.isEmpty())
        return std::nullopt;

    VoucherTemplate result;
    TemplateHeader& h = result.header;
    h.code = text(header, "PLANTILLA");
    h.description = text(header, "NPLANTILLA");
    h.askValue = header.fieldByName(QStringLiteral("PIDEVALOR"))->asBoolean();
    h.source = text(header, "FNTEDCT");
    h.prefix = text(header, "PREFDCT");
    h.conceptText = text(header, "DESCDCT");
    h.status = text(header, "STATDCT");
    h.lineCount = number(header, "NUMADCT");
    h.thirdParty = text(header, "BENEDCT");
    h.thirdPartyName = text(header, "BENODCT");
    h.account = text(header, "CUENDCT");
    h.user = text(header, "USERDCT");
    header.close();

    // Stored order is the order the lines were copied in: the voucher's.
    data::Query lines(&global);
    lines.setSql(QStringLiteral("SELECT * FROM ZAVKONTR WHERE PLANTILLA = :plantilla ORDER BY RECNO"));
    lines.bind(QStringLiteral("plantilla"), key);
    lines.open();
    for (lines.first(); !lines.eof(); lines.next())
        result.lines << readLine(lines);
    lines.close();
    return result;
}

// Four of the fields readLine fills do not come out here: the amounts VRDBMVK and VRCRMVK, and
// also CANDMVI and TIPOMOV. A caller that needs them takes them from the struct. A QVariantMap is
// sorted by key, so a loop over it meets BENEMVK first, not CDGOCTA; setting the fields must not
// depend on the order written here.
QVariantMap TemplateLineFields(const TemplateLine& line)
{
    return {
        {QStringLiteral("CDGOCTA"), line.account},
        {QStringLiteral("CDGOINT"), line.counterpart},
        {QStringLiteral("DESCMVK"), line.description},
        {QStringLiteral("NITBMVK"), line.thirdParty},
        {QStringLiteral("BENEMVK"), line.thirdPartyName},
        {QStringLiteral("CDGOANA"), line.analysisCode},
        {QStringLiteral("CDGOCCTO"), line.costCentre},
        {QStringLiteral("TIPOMVK"), line.kind},
        {QStringLiteral("BODEMVI"), line.warehouse},
        {QStringLiteral("BODDMVI"), line.otherWarehouse},
        {QStringLiteral("CDCPMVI"), line.itemCode},
        {QStringLiteral("CANEMVI"), line.quantityIn},
        {QStringLiteral("CANSMVI"), line.quantityOut},
        {QStringLiteral("PVTAMVI"), line.price},
        {QStringLiteral("PIVAMVI"), line.vat},
        {QStringLiteral("PDSCMVI"), line.discount},
        {QStringLiteral("NRRGMVK"), line.nrrg},
        {QStringLiteral("ORITMVK"), line.origin},
    };
}

void SetVoucherHeaderQuery(data::Query& query, const QString& source, const QString& prefix, const QString& number)
{
    query.setSql(QStringLiteral("SELECT * FROM TBLKONDC "
                                "WHERE FNTEDCT = :fuente AND PREFDCT = :prefijo AND CBTEDCT = :documento"));
    bindVoucherKey(query, source, prefix, number);
}

void SetVoucherLinesQuery(data::Query& query, const QString& source, const QString& prefix, const QString& number)
{
    // The lines in the order they were entered, which is the order a
    // template keeps and a called template gives back.
    query.setSql(QStringLiteral("SELECT * FROM TBLKONTR "
                                "WHERE FNTEMVK = :fuente AND PREFMVK = :prefijo AND CBTEMVK = :documento "
                                "ORDER BY RECNO"));
    bindVoucherKey(query, source, prefix, number);
}

void CopyVoucherHeader(const data::Dataset& voucherHeader, data::Dataset& templateHeader)
{
    // With no voucher row to read from, the template row is left exactly as the caller had it and
    // no error is raised.
    if (!voucherHeader.active() || voucherHeader.isEmpty())
        return;
    for (const char* name : kCopiedHeaderFields) {
        const QString field = QString::fromLatin1(name);
        templateHeader.fieldByName(field)->setValue(voucherHeader.fieldByName(field)->value());
    }
}

int StoreTemplateLines(data::Query& voucherLines, data::Connection& global, const QString& code)
{
    const QString key = storedCode(code);
    int stored = 0;
    data::UnitOfWork::run(storeOf(global), [&] {
        // The count starts again inside the body, so it always belongs to the run of the body that
        // filled the table.
        stored = 0;
        // The old lines must go before the first append, as the delete works by code and would
        // take the new lines too. Its own unit of work joins this one.
        DeleteTemplateLines(global, key);
        // Closing and opening runs the query again with the values already bound, so
        // SetVoucherLinesQuery must have been called on it before.
        voucherLines.close();
        voucherLines.open();
        data::Table lines(&global);
        lines.setTableName(kLineTable);
        lines.open();
        for (voucherLines.first(); !voucherLines.eof(); voucherLines.next()) {
            lines.append();
            try {
                lines.fieldByName(QStringLiteral("PLANTILLA"))->setAsString(key);
                for (const char* name : kCopiedLineFields) {
                    const QString field = QString::fromLatin1(name);
                    lines.fieldByName(field)->setValue(voucherLines.fieldByName(field)->value());
                }
                lines.post();
            } catch (...) {
                // Drops the half-filled row so the table is not left in the middle of an append,
                // then lets the error out so that the whole unit fails, the delete included.
                lines.cancel();
                throw;
            }
            ++stored;
        }
        lines.close();
    });
    return stored;
}

int DeleteTemplateLines(data::Connection& global, const QString& code)
{
    int deleted = 0;
    data::UnitOfWork::run(storeOf(global), [&] {
        data::Query statement(&global);
        statement.setSql(QStringLiteral("DELETE FROM ZAVKONTR WHERE PLANTILLA = :plantilla"));
        statement.bind(QStringLiteral("plantilla"), storedCode(code));
        deleted = statement.execSql();
    });
    return deleted;
}

int RenameTemplateLines(data::Connection& global, const QString& oldCode, const QString& newCode)
{
    int renamed = 0;
    data::UnitOfWork::run(storeOf(global), [&] {
        data::Query statement(&global);
        // Only PLANTILLA changes. RECNO stays as it was, so ReadVoucherTemplate gives the lines
        // back in the same order under the new code.
        statement.setSql(QStringLiteral("UPDATE ZAVKONTR SET PLANTILLA = :nueva WHERE PLANTILLA = :anterior"));
        statement.bind(QStringLiteral("nueva"), storedCode(newCode));
        statement.bind(QStringLiteral("anterior"), storedCode(oldCode));
        renamed = statement.execSql();
    });
    return renamed;
}

} // namespace zav
