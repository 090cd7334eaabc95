/*
 * Writes and reads one fixed-column line that names an open document. Both builders take columns 1
 * to 23 from the same helper and differ only in how they fill 24 to 30, so the reference starts at
 * 31 either way and one parser reads both forms.
 */
#include "frame/posting/DocumentReference.h"

#include "frame/core/ZavUtils.h"

namespace zav {

namespace {

// A column of fixed width: left-aligned, blank-filled, and cut when longer so
// the next column keeps its place.
QString column(const QString& text, int width)
{
    return text.trimmed().leftJustified(width, QLatin1Char(' '), true);
}

QString dueDateColumn(const QDate& date)
{
    // An invalid date becomes ten blanks, so the columns after it keep their place.
    return column(date.isValid() ? DateToDottedText(date) : QString(), 10);
}

QString head(const DocumentReference& doc)
{
    return column(doc.type, 2) + QLatin1Char(' ') + column(doc.prefix, 2) + QLatin1Char(' ') + column(doc.number, 6) +
           QLatin1Char(' ') + dueDateColumn(doc.dueDate);
}

} // namespace

QString BuildDocumentReference(const DocumentReference& doc)
{
    return head(doc) + QString(7, QLatin1Char(' ')) + column(doc.reference, 6);
}

QString BuildDocumentReference(const DocumentReference& doc, const QString& salesRep, const QString& zone)
{
    return head(doc) + QLatin1Char(' ') + column(salesRep, 2) + QLatin1Char(' ') + column(zone, 2) + QLatin1Char(' ') +
           column(doc.reference, 6);
}

bool ParseDocumentReference(const QString& text, DocumentReference* doc)
{
    // Restores trailing blanks lost from the text; what lies beyond column 36 is not read.
    const QString line = text.leftJustified(kReferenceWidth, QLatin1Char(' '));
    auto part = [&line](ReferenceColumn c) { return line.mid(c.start - 1, c.width); };
    QDate due;
    try {
        due = DateFromYmdText(part(kReferenceDueDate));
    } catch (const ConversionError&) {
        return false;
    }
    if (!due.isValid())
        return false;
    // A null doc only asks whether the text is valid. The fields are written after the date check,
    // so a refused text leaves doc unchanged.
    if (doc) {
        doc->type = part(kReferenceType).trimmed();
        doc->prefix = part(kReferencePrefix).trimmed();
        doc->number = part(kReferenceNumber).trimmed();
        doc->dueDate = due;
        doc->reference = part(kReferenceText).trimmed();
    }
    return true;
}

} // namespace zav
