/*
 * Turns the report window's choices (option, stock kind, order, warehouse, typed ends) into what
 * is to be run. KindInfo is the base the others draw on: WarehouseAccountList takes its account
 * column from it and ChooseReport its title suffixes. ChooseReport names the report and the ranges
 * to ask for, CheckRange judges the typed ends of one such range, and PanelsFor tells which inputs
 * an option shows. Only the account list and the item lookup read the database; the rest works
 * from its arguments alone.
 */
#include "inventory/rules/InventoryReportOptions.h"

#include "platform/data/Connection.h"
#include "platform/data/Store.h"

#include <QSqlQuery>

namespace zav::InventoryReports {

// The fields of each returned row follow the order of StockKindInfo: history, group account,
// warehouse account, name, title suffix. The suffixes start with a space because ChooseReport
// appends them directly to a title.
StockKindInfo KindInfo(int kind)
{
    switch (kind) {
    case 1:
        return {QStringLiteral("TBLINVMC"), QStringLiteral("CTAINVC"), QStringLiteral("CTAINVC"),
                QString::fromUtf8("En Consignación"), QStringLiteral(" (Consignados a Clientes)")};
    case 2:
        return {QStringLiteral("TBLINVRC"), QStringLiteral("CTAINRC"), QStringLiteral("CTAINRC"),
                QString::fromUtf8("Recibida en Consignación"), QStringLiteral(" (Consignados de Proveedores)")};
    // The only kind whose group account and warehouse account come from columns with different
    // names, so the two must not be swapped here.
    default:
        return {QStringLiteral("TBLINVHB"), QStringLiteral("CTAINVF"), QStringLiteral("CDGOCTA"),
                QString::fromUtf8("En Inventario Físico"), QString::fromUtf8(" (Inventario Físico)")};
    }
}

RangeCheck CheckRange(const QString& first, const QString& last, const QString& name)
{
    const QString from = first.trimmed(), to = last.trimmed();
    RangeCheck check;
    // Equal emptiness means both ends are blank or both are filled, and either is complete. "A1"
    // with "B9" gives a range, "" with " " gives none, and "A1" with "" falls through to the
    // message.
    if (from.isEmpty() == to.isEmpty()) {
        check.range = {!from.isEmpty(), from, to};
        return check;
    }
    check.complete = false;
    // Exactly one end is blank here, so testing the first is enough: a blank first end asks for "
    // Inicial", otherwise the last one is missing and " Final" is asked for.
    check.message = QStringLiteral("Debe Seleccionar ") + name +
                    (from.isEmpty() ? QStringLiteral(" Inicial") : QStringLiteral(" Final"));
    return check;
}

int MonthlyOpeningMonth(const QDate& from, int firstMonth, int sessionYear)
{
    // With first month 4 and session year 2024, 5 March 2024 gives 4, 10 November 2023 also gives
    // 4 by its year, and 1 June 2024 gives 6. A start in a later year keeps its own month unless
    // that is below the first month.
    if (from.month() < firstMonth || from.year() < sessionYear)
        return firstMonth;
    return from.month();
}

QString WarehouseAccountList(data::Connection& connection, int kind)
{
    // A column name cannot be bound as a value, so it is joined into the statement; KindInfo
    // supplies it from its own literals and never from typed text.
    const QString column = KindInfo(kind).warehouseAccount;
    QStringList accounts;
    connection.store()->executeRows(
        QStringLiteral("SELECT DISTINCT ") + column + QStringLiteral(" FROM TBLPARWH ORDER BY ") + column, {},
        [&](const QSqlQuery& q) {
            const QString a = q.value(0).toString().trimmed();
            if (!a.isEmpty() && !accounts.contains(a))
                accounts << QLatin1Char('\'') + a + QLatin1Char('\'');
        },
        QStringLiteral("TBLPARWH"));
    // With no filled account the result is an empty string, which a caller placing it inside a
    // list of values has to handle.
    return accounts.join(QStringLiteral(", "));
}

const QStringList& OptionNames()
{
    // The position of a name is the value of its Option, so names and enumerators must be added or
    // moved together. Built once and returned by reference.
    static const QStringList names{QStringLiteral("Movimiento Procesado"),
                                   QStringLiteral("Inventario Consolidado"),
                                   QStringLiteral("Movimiento y Saldos del Mes"),
                                   QStringLiteral("Existencias por Bodega"),
                                   QString::fromUtf8("Toma de Inventario Físico"),
                                   QStringLiteral("Inventario con stock excedido"),
                                   QString::fromUtf8("Análisis de Rotación de Stock"),
                                   QString::fromUtf8("Impresión Tarjeta Inv. Físico"),
                                   QStringLiteral("Productos Formulados"),
                                   QStringLiteral("Seriales")};
    return names;
}

// Every branch fills report, preview titles and ranges in that order. The order of the ranges
// matters, as they are checked in sequence. The order argument counts only for kinds 1 and 2,
// through byParty, and the warehouse only where it enters a title or picks between two reports.
ReportChoice ChooseReport(int option, int kind, int order, const QString& warehouse)
{
    const QString code = warehouse.trimmed();
    const bool oneWarehouse = !code.isEmpty();
    const CheckedRange items{RangeOf::Items, QStringLiteral("Item")};
    const CheckedRange customers{RangeOf::Customers, QStringLiteral("Cliente")};
    const CheckedRange suppliers{RangeOf::Suppliers, QStringLiteral("Proveedor")};
    // For kinds 1 and 2 the first order item groups by the customer or the
    // supplier, the second by item.
    const bool byParty = kind != 0 && order == 0;
    switch (option) {
    case ProcessedMovements:
        return {QStringLiteral("TrptMovtoProcInv"),
                {QStringLiteral("Movimiento Diario")},
                {{RangeOf::Accounts, QStringLiteral("Cuenta")}, {RangeOf::Items, QString::fromUtf8("Artículo")}}};
    case Consolidated:
        if (kind == 1 && byParty)
            return {QStringLiteral("TRptInvConsigxClienteConsol"),
                    {QStringLiteral("Inventario Consignado Por Cliente")},
                    {customers}};
        if (kind == 2 && byParty)
            return {QStringLiteral("TrptInvConsigXProveedor"),
                    {QString::fromUtf8("Inventario Recibido en Consignación Por Proveedor")},
                    {suppliers}};
        // Reached by own stock in either order and by kinds 1 and 2 when ordered by item, so the
        // range asked for is on items.
        return {QStringLiteral("TrptInvenConsolidado"), {QStringLiteral("Inventario Consolidado")}, {items}};
    case MonthlyMovements:
        if (kind == 1)
            return byParty ? ReportChoice{QStringLiteral("TrptInvConsigXCliente"),
                                          {QStringLiteral("Inventario Consignado Por Cliente")},
                                          {customers}}
                           : ReportChoice{QStringLiteral("TrptInvConsigXarticulo"),
                                          {QString::fromUtf8("Inventario Consignado Por Artículo")},
                                          {items}};
        // Same report and title as the consolidated option for this kind and order. Ordered by
        // item, kind 2 falls through to the report own stock uses.
        if (kind == 2 && byParty)
            return {QStringLiteral("TrptInvConsigXProveedor"),
                    {QString::fromUtf8("Inventario Recibido en Consignación Por Proveedor")},
                    {suppliers}};
        return {QStringLiteral("TrptInvMvtoSaldos"), {QStringLiteral("Movimiento y Saldos del Mes")}, {items}};
    case StockByWarehouse:
        if (kind == 1)
            return {QStringLiteral("TrptInvConsigXCltXBdga"),
                    {QStringLiteral("Existencias por Bodega Inventario Consignado")},
                    {customers}};
        if (kind == 2)
            return {QStringLiteral("TrptInvConsigXPrvXBdga"),
                    {QString::fromUtf8("Existencias por Bodega Inventario Recibido en Consignación")},
                    {suppliers}};
        // One report class serves these titles, so a preview opened under the suffix of any of the
        // three kinds is found. Kinds 1 and 2 have returned above, whatever the order chosen.
        return {QStringLiteral("TrptExisXBodega"),
                {QStringLiteral("Existencias por Bodega") + KindInfo(0).titleSuffix,
                 QStringLiteral("Existencias por Bodega") + KindInfo(1).titleSuffix,
                 QStringLiteral("Existencias por Bodega") + KindInfo(2).titleSuffix},
                {items}};
    case PhysicalCount:
        // The code is part of the title, so the preview of one warehouse is not mistaken for that
        // of another.
        return {QStringLiteral("TrptInvFisicoAlfa"),
                {QString::fromUtf8("Toma de Inventario Físico Bodega ") + code},
                {items}};
    case ExcessStock: {
        const QString title = QString::fromUtf8("Artículos con Stock Excedido");
        // A filled warehouse selects a different report class and adds its code to the title; a
        // blank one selects the general report. Stock rotation below follows the same pattern.
        return oneWarehouse ? ReportChoice{QStringLiteral("TrptStockExced"),
                                           {title + QStringLiteral(" Bodega ") + code},
                                           {items}}
                            : ReportChoice{QStringLiteral("TrptStockExcedGral"), {title}, {items}};
    }
    case StockRotation: {
        const QString title = QString::fromUtf8("Análisis de Rotacíon de Stock");
        return oneWarehouse ? ReportChoice{QStringLiteral("TrptAnalisisRot"),
                                           {title + QStringLiteral(" Bodega ") + code},
                                           {items}}
                            : ReportChoice{QStringLiteral("TrptAnalisisRotGral"), {title}, {items}};
    }
    case CountCards:
        return {QStringLiteral("TrptTarjetaIF"), {QString::fromUtf8("Tarjetas de Inventario Físico")}, {items}};
    case Formulas:
        return {QStringLiteral("TrptImpFormulados"), {QStringLiteral("Productos Formulados y/o Recetas")}, {items}};
    case Serials:
        return {QStringLiteral("TRptSeriales"),
                {QStringLiteral("Seriales")},
                {{RangeOf::Manifests, QStringLiteral("Manifiesto")}, {RangeOf::Items, QString::fromUtf8("Artículo")}}};
    // An unknown option gives an empty choice: no report name, no titles, no ranges.
    default:
        return {};
    }
}

OptionPanels PanelsFor(int option)
{
    OptionPanels p;
    p.dates = option == ProcessedMovements || option == Consolidated || option == MonthlyMovements || option == Serials;
    p.items = true;
    p.accounts = option == ProcessedMovements;
    // These comparisons rely on the order of the Option enumerators: stock covers values 1 to 4
    // and warehouse 1 to 6. An option inserted among them would gain these panels without any
    // change here.
    p.stock = option >= Consolidated && option <= PhysicalCount;
    // Formulas is named apart because CountCards, which shows no warehouse, stands between it and
    // StockRotation.
    p.warehouse = (option >= Consolidated && option <= StockRotation) || option == Formulas;
    p.manifests = option == Serials;
    p.withoutStock = option == Consolidated;
    p.inBooks = option == PhysicalCount;
    return p;
}

std::optional<FoundItem> FindItemByCodeOrPlu(data::Connection& connection, const QString& text)
{
    const QString code = text.trimmed();
    if (code.isEmpty())
        return std::nullopt;
    // The code column is tried first, so an item whose code equals the text wins over another item
    // that has it as its PLU. The PLU query runs only when the first found nothing.
    for (const char* column : {"CDGOINV", "PLUPMIN"}) {
        std::optional<FoundItem> found;
        connection.store()->executeRows(
            QStringLiteral("SELECT CDGOINV, TIPOMIN FROM TBLINVCB WHERE ") + QLatin1String(column) +
                QStringLiteral(" = ? ORDER BY CDGOINV"),
            {code},
            [&](const QSqlQuery& q) {
                // Several items can share a PLU; the rows come by item code, so the lowest code is
                // kept and the rest are passed over.
                if (!found)
                    found = FoundItem{q.value(0).toString().trimmed(), q.value(1).toString().trimmed() == u"G"};
            },
            QStringLiteral("TBLINVCB"));
        if (found)
            return found;
    }
    return std::nullopt;
}

QString StripTrailingQuote(const QString& text)
{
    // Only the very last character is looked at: AB12" becomes AB12, two closing quotes leave one,
    // and a quote followed by a space stays.
    return text.endsWith(QLatin1Char('"')) ? text.chopped(1) : text;
}

} // namespace zav::InventoryReports
