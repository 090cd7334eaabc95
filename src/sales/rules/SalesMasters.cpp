/*
 * Keeps the fixed code lists and the small field rules of the sales masters as plain functions on
 * a row or a value, leaving the saving of the row to the caller.
 */
#include "sales/rules/SalesMasters.h"

#include "platform/data/Dataset.h"
#include "platform/data/Field.h"

namespace zav::SalesMasters {

const QList<CodeListNode>& BasicSalesLists()
{
    static const QList<CodeListNode> lists = {
        {QStringLiteral("Tipo Id. Cliente"), QStringLiteral("02")},
        {QStringLiteral("Zonas de Ventas"), kZoneList},
        {QStringLiteral("Títulos"), QStringLiteral("05")},
        {QStringLiteral("Motivos Dev. Cheques"), QStringLiteral("10")},
        {QStringLiteral("Listas de Precios"), QStringLiteral("11")},
        {QStringLiteral("Tipos de Clientes"), QStringLiteral("12")},
    };
    return lists;
}

QString ListOfNode(const QString& text)
{
    for (const CodeListNode& node : BasicSalesLists())
        if (node.text == text)
            return node.list;
    return {};
}

void PrepareZone(data::Dataset& row)
{
    row.fieldByName(QStringLiteral("TIPOPMX"))->setAsString(kZoneList);
}

QString InstalmentDaysError(const QVariant& days)
{
    // Null is refused like zero and negatives; an empty text is the acceptance.
    return days.isNull() || days.toInt() <= 0 ? kInstalmentDaysMessage : QString();
}

QDate InstalmentDueDate(const QDate& first, int days, int index)
{
    // The product is worked out in 64 bits, so a large index cannot overflow an int. With 30 days,
    // index 2 falls 60 days after first.
    return first.addDays(qint64(days) * index);
}

void PrepareInvoicingConcept(data::Dataset& row)
{
    if (!row.fieldByName(QStringLiteral("MIVAIMP"))->asBoolean())
        row.fieldByName(QStringLiteral("CDGOIVA"))->setAsString(QString());
}

} // namespace zav::SalesMasters
