#pragma once
// The reference text a receivable or payable voucher line carries in its
// description (DESCMVK, 36 characters) to name the open document it
// affects, in fixed columns (1-based):
//   1-2 type, 4-5 prefix, 7-12 number (each left-aligned, blank-filled),
//   14-23 due date as yyyy.mm.dd, 31-36 reference; blanks elsewhere.
// The sales form of the add dialog puts the sales representative in 25-26
// and the zone in 28-29.
#include <QDate>
#include <QString>

namespace zav {

// The fixed columns of the text, named once for the code that reads it
// field by field and for the SQL that reads it over many lines at once.
struct ReferenceColumn
{
    int start; // 1-based, as SQL counts
    int width;
};
inline constexpr int kReferenceWidth = 36;
inline constexpr ReferenceColumn kReferenceType{1, 2};
inline constexpr ReferenceColumn kReferencePrefix{4, 2};
inline constexpr ReferenceColumn kReferenceNumber{7, 6};
inline constexpr ReferenceColumn kReferenceDueDate{14, 10}; // yyyy.mm.dd
inline constexpr ReferenceColumn kReferenceText{31, 6};

struct DocumentReference
{
    QString type;      // TIDOMFC / TIDOMFP
    QString prefix;    // PREFMFC / PREFMFP
    QString number;    // NUDOMFC / NUDOMFP
    QDate dueDate;     // VCTOMFC / VCTOMFP
    QString reference; // REFEMFC / REFEMFP
};

// The 36-character text (trailing blanks kept).
QString BuildDocumentReference(const DocumentReference& doc);
// The same with the sales representative and zone (two characters each).
QString BuildDocumentReference(const DocumentReference& doc, const QString& salesRep, const QString& zone);

// Reads the text back field by field (each trimmed). False when the date
// columns do not hold a valid yyyy.mm.dd date: such a text names no
// document.
bool ParseDocumentReference(const QString& text, DocumentReference* doc);

} // namespace zav
