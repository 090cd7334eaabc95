#pragma once
// Voucher templates: the header and lines of a journal voucher stored under
// a three-character code, so that a voucher that recurs is entered again
// with one button. The template tables (ZAVKONDC headers, ZAVKONTR lines)
// are global: they live in the installation folder, on the global
// connection, and every company of the installation sees the same ones. The
// vouchers they are made from (TBLKONDC, TBLKONTR) live in the company-year
// folder, on the local connection.
//
// Every value reaches SQL as a bound parameter; a code is never put into the
// statement text.
//
// Making a template (the templates window):
//     SetVoucherHeaderQuery(qryHeader, source, prefix, number);
//     SetVoucherLinesQuery(qryLines, source, prefix, number);
//     ... on the new template row: CopyVoucherHeader(qryHeader, tblTemplate);
//     UnitOfWork::run(globalStore, [&] {
//         post the template row;
//         StoreTemplateLines(qryLines, global, code);
//     });
//
// Calling a template into a new journal voucher:
//     const std::optional<VoucherTemplate> t = ReadVoucherTemplate(global, code);
//     copy t->header's fields into the voucher header, then for each line of
//     t->lines, in order: insert a voucher line, set TemplateLineFields(line)
//     field by field, the amounts (the line's debit and credit, or the amount
//     asked when t->header.askValue), and post it through the line save.
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace zav::data {
class Connection;
class Dataset;
class Query;
} // namespace zav::data

namespace zav {

// The voucher fields a template keeps of its header (ZAVKONDC).
struct TemplateHeader
{
    QString code;           // PLANTILLA
    QString description;    // NPLANTILLA
    bool askValue = false;  // PIDEVALOR: ask the amount of each line when called
    QString source;         // FNTEDCT
    QString prefix;         // PREFDCT
    QString conceptText;    // DESCDCT (the voucher's concept)
    QString status;         // STATDCT
    double lineCount = 0;   // NUMADCT
    QString thirdParty;     // BENEDCT
    QString thirdPartyName; // BENODCT
    QString account;        // CUENDCT
    QString user;           // USERDCT
};

// One template line (ZAVKONTR), as the journal voucher copies it into a new
// voucher line.
struct TemplateLine
{
    QString account;         // CDGOCTA
    QString counterpart;     // CDGOINT
    QString description;     // DESCMVK
    QString thirdParty;      // NITBMVK
    QString thirdPartyName;  // BENEMVK
    QString analysisCode;    // CDGOANA
    QString costCentre;      // CDGOCCTO
    QString kind;            // TIPOMVK
    double debit = 0;        // VRDBMVK
    double credit = 0;       // VRCRMVK
    QString warehouse;       // BODEMVI
    QString otherWarehouse;  // BODDMVI
    QString itemCode;        // CDCPMVI
    double quantityIn = 0;   // CANEMVI
    double quantityOut = 0;  // CANSMVI
    double quantityBack = 0; // CANDMVI
    double price = 0;        // PVTAMVI
    double vat = 0;          // PIVAMVI
    double discount = 0;     // PDSCMVI
    double nrrg = 0;         // NRRGMVK
    QString origin;          // ORITMVK
    QString movementType;    // TIPOMOV
};

struct VoucherTemplate
{
    TemplateHeader header;
    QList<TemplateLine> lines; // in stored order: the order of the voucher they came from
};

// The template of that code with its lines in stored order, read from the
// global connection; std::nullopt when no template has the code. Throws
// DataError when the tables cannot be read.
std::optional<VoucherTemplate> ReadVoucherTemplate(data::Connection& global, const QString& code);

// The fields of a template line that calling a template copies into a new
// voucher line, by voucher-line field name (CDGOCTA, CDGOINT, DESCMVK,
// NITBMVK, BENEMVK, CDGOANA, CDGOCCTO, TIPOMVK, BODEMVI, BODDMVI, CDCPMVI,
// CANEMVI, CANSMVI, PVTAMVI, PIVAMVI, PDSCMVI, NRRGMVK, ORITMVK). The
// amounts are left out: they are the line's or the ones the user is asked.
QVariantMap TemplateLineFields(const TemplateLine& line);

// Points a query (on the company-year connection) at the voucher's header
// row, or at its lines in the order they were entered. The key goes in as
// the parameters Fuente, Prefijo and Documento. The query is left closed.
void SetVoucherHeaderQuery(data::Query& query, const QString& source, const QString& prefix, const QString& number);
void SetVoucherLinesQuery(data::Query& query, const QString& source, const QString& prefix, const QString& number);

// Copies the voucher header fields a template keeps (FNTEDCT, PREFDCT,
// DESCDCT, STATDCT, ELAXDCT, SUDBDCT, SUCRDCT, OTDBDCT, OTCRDCT, NUMADCT,
// BENEDCT, BENODCT, CUENDCT, USERDCT, CDGOINV) from the current row of
// voucherHeader into templateHeader, which is being edited or inserted.
void CopyVoucherHeader(const data::Dataset& voucherHeader, data::Dataset& templateHeader);

// Stores every line of the voucher as a line of the template code: the lines
// query (SetVoucherLinesQuery) is run again, so lines entered since it was
// opened count, and each line becomes a template line in the same order.
// Live lines already filed under the code (left by a template whose header
// is gone) are removed first, so the template holds exactly the voucher's
// lines. Runs as one unit of work on the global store, joining the caller's
// (the template header's post), so a template is never stored half. Returns
// the number of lines stored.
int StoreTemplateLines(data::Query& voucherLines, data::Connection& global, const QString& code);

// Deletes the lines of the template code; lines of other codes stay. Joins
// the caller's unit of work on the global store. Returns the lines deleted.
int DeleteTemplateLines(data::Connection& global, const QString& code);

// Files the lines of a template whose code changed under the new code, so
// renaming a template keeps its lines. Joins the caller's unit of work.
int RenameTemplateLines(data::Connection& global, const QString& oldCode, const QString& newCode);

} // namespace zav
