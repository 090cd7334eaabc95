#pragma once
// The batch-invoice formats (TBLFLOTE) and their customer lists (TBLCLIFL),
// free of widgets: a format is a stored invoice model whose rows share its
// code, told apart by ID_CAMPO (the header, its item or service lines, its
// additional concepts). What the format window checks as each row is typed,
// the value it keeps on the header, and the whole-format steps (its delete,
// every customer added) live here; the batch run reads a format whole with
// ReadFormat.
#include <QList>
#include <QString>
#include <QStringList>

namespace zav::data {
class Connection;
} // namespace zav::data

namespace zav::BatchFormats {

// ID_CAMPO of the three kinds of row.
inline const QString kHeaderRow = QStringLiteral("1");
inline const QString kLineRow = QStringLiteral("2");
inline const QString kConceptRow = QStringLiteral("3");
// TIPO of a header: the invoices it makes.
inline const QString kInventoryFormat = QStringLiteral("1");
inline const QString kServiceFormat = QStringLiteral("2");

inline const QString kCodeExistsMessage = QString::fromUtf8("Código ya existe");
inline const QString kItemMissingMessage = QString::fromUtf8("Artículo Inexistente");
inline const QString kServiceMissingMessage = QStringLiteral("Cuenta sin Servicio o concepto asociado");
inline const QString kQuantityMessage = QStringLiteral("LA cantidad debe ser mayor a cero");
inline const QString kWarehouseMessage = QStringLiteral("El campo BODEGA debe tener valor");
inline const QString kConceptValueMessage = QStringLiteral(" El valor del concepto debe ser mayor que cero");
inline const QString kConceptMissingMessage = QStringLiteral("Concepto Inexistente");
inline const QString kCustomerMissingMessage = QStringLiteral("Cliente Inexistente");
inline const QString kCustomerTwiceMessage = QStringLiteral("Registro ya existe");
inline const QString kKindWhileLineMessage =
    QStringLiteral("No puede modificar el tipo mientras este modificando el detalle del formato");
inline const QString kDeleteLinesFailure = QStringLiteral("Error borrando los registros del detalle\r");
inline const QString kDeleteConceptsFailure = QStringLiteral("Error borrando los registros de conceptos \r");

struct FormatLine
{
    QString item;        // CDGO_ITEM: the item, or the service's income account
    QString description; // DESCR
    QString warehouse;   // BDGA_ITEM
    QString serviceCode;     // CDGO_CONC: the service concept
    QString taxClass;    // GRAVAME
    double quantity = 0;
    double unitPrice = 0;
    double discountPercent = 0;
    double vatPercent = 0;
};

struct FormatConcept
{
    QString code;        // CDGO_CONC
    QString description; // DESCR
    QString account;     // CDGO_ITEM
    double value = 0;    // VLR_CONC
    double vatPercent = 0;
};

struct Format
{
    bool found = false;
    QString code, kind, description, source, series, paymentForm;
    QList<FormatLine> lines;
    QList<FormatConcept> concepts;
    QStringList customers; // in the order of CLI_FTO
    bool inventory() const { return kind == kInventoryFormat; }
};

// The format whole: its header, lines and concepts in stored order, its
// customers.
Format ReadFormat(data::Connection& connection, const QString& code);

// --- Checks as the rows are typed (empty: accepted) -----------------------------

// A new format's code among the header rows.
QString CodeRefusal(data::Connection& connection, const QString& code);
// The item of an inventory line (a detail item of TBLINVCB).
QString ItemRefusal(data::Connection& connection, const QString& item);
// The service concept of a service line (TBLCFAEF).
QString ServiceRefusal(data::Connection& connection, const QString& serviceCode);
// A line about to be posted: its quantity, and on an inventory format its
// warehouse.
QString LineRefusal(bool inventory, double quantity, const QString& warehouse);
// A concept's code (TBLIMPTO, TIPOIMP "F") and its value before it is posted.
QString ConceptRefusal(data::Connection& connection, const QString& code);
QString ConceptValueRefusal(double value);
// A customer of the format's list: known, and listed once.
QString CustomerRefusal(data::Connection& connection, const QString& format, const QString& customer);

// What an item or service gives its line.
struct LineDefaults
{
    QString description, taxClass, serviceCode, account;
    double vatPercent = 0;
    double unitPrice = 0;
};
// An item: DESCMIN, CMGEMIN and its VAT code's percent.
LineDefaults ItemDefaults(data::Connection& connection, const QString& item);
// A service concept: its account, description, value, tax class and the
// percent of its VAT code.
LineDefaults ServiceDefaults(data::Connection& connection, const QString& serviceCode);

// The base a concept is worked out from: each line's gross less discount,
// or its VAT when the concept is levied on VAT.
double ComputeConceptBase(const QList<FormatLine>& lines, bool onVat);
// What a concept code gives its row on a format of these lines: the value
// (PORCIMP of the base, 0 when the concept's base is 0 and the typed value
// stays), the description, the account and the debit/credit mark.
struct ConceptDefaults
{
    bool found = false;
    QString description, account, side;
    double value = 0;
};
ConceptDefaults ConceptOf(data::Connection& connection, const QString& code, const QList<FormatLine>& lines);

// The header's running value ("Valor" of the list): mode "C" adds the amount,
// "D" subtracts it; inside the caller's unit.
void AdjustFormatValue(data::Connection& connection, const QString& format, const QString& mode, double amount);

// Every customer of TBLCLICB not yet in the format's list added, in one unit;
// how many were added.
int AddAllCustomers(data::Connection& connection, const QString& format);

// The format's lines, then its concepts deleted in one unit (the window's
// delete of the header follows); its customer list stays. Empty when done,
// else the failure and its message.
QString DeleteFormatLines(data::Connection& connection, const QString& format);

} // namespace zav::BatchFormats
