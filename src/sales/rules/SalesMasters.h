#pragma once
// The rules of the small sales masters, free of widgets: the zones (list
// "03" of the code lists), the basic sales lists, the instalment terms and
// the invoicing concepts. The windows call them on the row they are about
// to store; a refusal comes back as the Spanish text the window shows.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace zav::data {
class Dataset;
}

namespace zav::SalesMasters {

// The code list of the sales zones.
inline const QString kZoneList = QStringLiteral("03");

// A node of the basic sales tables' tree and the code list it shows.
struct CodeListNode
{
    QString text;
    QString list;
};
// The six lists, in the tree's order: customer identification types,
// zones, titles, reasons of returned cheques, price lists, customer types.
const QList<CodeListNode>& BasicSalesLists();
// The list of a node's text; empty when no node has it.
QString ListOfNode(const QString& text);

// A zone saved from the zones window belongs to the zones' list, whatever
// the row held before.
void PrepareZone(data::Dataset& row);

// The days between two instalments: above zero, at most three digits.
inline constexpr int kMaxInstalmentDays = 999;
inline const QString kInstalmentDaysMessage = QStringLiteral("Lapso debe ser mayor a cero");
// The refusal of a DIASPZO value, or an empty text when it is accepted.
QString InstalmentDaysError(const QVariant& days);
// Due date of instalment index (0 for the first) when they fall every days
// days from first.
QDate InstalmentDueDate(const QDate& first, int days, int index);

// The kind of the invoicing concepts among the additional concepts.
inline const QString kInvoicingConceptKind = QStringLiteral("F");
// A concept that bears no VAT keeps no VAT code, even one chosen before
// its switch was turned off.
void PrepareInvoicingConcept(data::Dataset& row);

} // namespace zav::SalesMasters
