#include "frame/posting/DocumentReference.h"

#include "frame/core/ZavUtils.h"

namespace zav {

namespace {

constexpr int kWidth = 36;

// A column of fixed width: left-aligned, blank-filled, and cut when longer so
// the next column keeps its place.
QString column(const QString& text, int width)
{
    return text.trimmed().leftJustified(width, QLatin1Char(' '), true);
}

QString dueDateColumn(const QDate& date)
{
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
    const QString line = text.leftJustified(kWidth, QLatin1Char(' '));
    QDate due;
    try {
        due = DateFromYmdText(line.mid(13, 10));
    } catch (const ConversionError&) {
        return false;
    }
    if (!due.isValid())
        return false;
    if (doc) {
        doc->type = line.mid(0, 2).trimmed();
        doc->prefix = line.mid(3, 2).trimmed();
        doc->number = line.mid(6, 6).trimmed();
        doc->dueDate = due;
        doc->reference = line.mid(30, 6).trimmed();
    }
    return true;
}

} // namespace zav
