/*
 * Holds the import choices as plain data, grouped into eight pages. Small builder functions each
 * fill the fields one kind of option needs, buildPages puts the options together in display order,
 * and ImportPages builds that list once and hands out the same one afterwards. PanelsOf works from
 * the finished option, deriving a set of panel flags from its action and, for opening balances,
 * its carry item. Nothing here touches a database or a file: tables, keys and file names are only
 * named.
 */
#include "admin/rules/ImportCatalogue.h"

namespace zav {

namespace {

// For options described by a table and its key fields, given as one string separated by
// semicolons. The action is left at the struct's default. Overwrite is off unless asked for, and
// only "Clientes", "Proveedores" and "Artículos" ask for it.
ImportOption keyed(const QString& caption, const QString& table, const QString& keys, bool overwrite = false)
{
    ImportOption o;
    o.caption = caption;
    o.table = table;
    o.keys = keys;
    o.overwrite = overwrite;
    return o;
}

// For options whose work is chosen by an action. Table and keys may stay empty, as for
// "Transacciones", which names neither. The carry, whole and ini builders start from this one and
// add their own field.
ImportOption action(const QString& caption, ImportAction what, const QString& table = {}, const QString& keys = {})
{
    ImportOption o;
    o.caption = caption;
    o.action = what;
    o.table = table;
    o.keys = keys;
    return o;
}

// The options built here share one action and differ only in the carry item, so that item is what
// tells ledger, customers, suppliers and stock apart, in PanelsOf as well.
ImportOption carry(const QString& caption, CarryItem item)
{
    ImportOption o = action(caption, ImportAction::OpeningBalances);
    o.carry = item;
    return o;
}

// The names go into wholeTables while table and keys stay empty, so code handling these options
// must read the list and not the single table field.
ImportOption whole(const QString& caption, const QStringList& tables)
{
    ImportOption o = action(caption, ImportAction::WholeTables);
    o.wholeTables = tables;
    return o;
}

ImportOption ini(const QString& caption, const QString& file)
{
    ImportOption o = action(caption, ImportAction::IniFile);
    o.iniFile = file;
    return o;
}

// The two texts differ only in the accent. The first four pages use this one and the last four use
// kInfoPlain.
const QString kInfo = QStringLiteral("Importar Información de");
const QString kInfoPlain = QStringLiteral("Importar Informacion de");
// Shared by the "Conceptos Adicionales" options of treasury, purchasing and invoicing, which all
// name TBLIMPTO, so a change of key reaches the three together.
const QString kAdditional = QStringLiteral("CDGOIMP;TIPOIMP");
// Shared by the two options on TBLPARMX, "Parametros" for receivables and "Tablas Básicas" for
// payables.
const QString kMixed = QStringLiteral("CDGOPMX;TIPOPMX");

// Options and pages are appended by value. An option that needs extra fields is therefore finished
// in a local variable before it joins its page, and a page is complete before it joins the list; a
// change made to the local afterwards would not reach the result.
QList<ImportPage> buildPages()
{
    QList<ImportPage> pages;

    ImportPage ledger{
        QStringLiteral("tbsContabilidad"), QStringLiteral("Contabilidad"), QStringLiteral("rdgOptions"), kInfo, {}};
    ledger.options
        << action(QStringLiteral("Plan de Cuentas"), ImportAction::ChartOfAccounts, QStringLiteral("TBLKONCB"),
                  QStringLiteral("CDGOCTA"))
        << keyed(QStringLiteral("Códigos C. de Costo"), QStringLiteral("TBLCTOCB"), QStringLiteral("CDGOCCTO"))
        << keyed(QStringLiteral("Códigos de Terceros"), QStringLiteral("TBLKONTC"), QStringLiteral("NITBTCR"))
        << keyed(QStringLiteral("Códigos de Análisis"), QStringLiteral("TBLANACB"), QStringLiteral("CDGOANA"));
    ImportOption sources =
        keyed(QStringLiteral("Comprobantes Válidos"), QStringLiteral("TBLPARFT"), QStringLiteral("CDGOFTE"));
    // alsoTables and alsoKeys run in parallel, the key at one index belonging to the table at the
    // same index. TBLFTEHI is keyed by source and MES, while the main table TBLPARFT needs the
    // source alone, so the two keys have to be given separately.
    sources.alsoTables << QStringLiteral("TBLFTEHI");
    sources.alsoKeys << QStringLiteral("CDGOFTE;MES");
    ledger.options << sources << carry(QStringLiteral("Saldos Iniciales"), CarryItem::Ledger)
                   << action(QStringLiteral("Transacciones"), ImportAction::TransactionsImport)
                   << keyed(QStringLiteral("Actividades Económicas"), QStringLiteral("TBLACTEC"),
                            QStringLiteral("CDGOACT"))
                   << keyed(QStringLiteral("Ajustes por inflación"), QStringLiteral("TBLAXINF"),
                            QStringLiteral("CDGOCTA"))
                   << whole(QStringLiteral("Estd Financ ( Def. por Usr)"),
                            {QStringLiteral("TBLREPOR"), QStringLiteral("TBLBALAN")});
    pages << ledger;

    ImportPage receivables{
        QStringLiteral("tbsCxC"), QStringLiteral("Cartera"), QStringLiteral("rdgOpcCartera"), kInfo, {}};
    ImportOption customers =
        keyed(QStringLiteral("Clientes"), QStringLiteral("TBLCLICB"), QStringLiteral("CDGOCLI"), true);
    // The keyed builder has no parameter for statistics, which is why this option, like the
    // suppliers and the items below, is built on its own first.
    customers.statistics = YearStatistics::Customers;
    // The key strings differ in how much they need to tell rows apart: "Ciudades" takes the
    // department besides the city code, and "Documentos Clientes" takes seven fields, since the
    // customer alone would not single out a document.
    receivables.options
        << customers
        << keyed(QStringLiteral("Contactos"), QStringLiteral("TBLCLICN"), QStringLiteral("CDGOCLI;CDGOCON"))
        << keyed(QStringLiteral("Condiciones de Crédito"), QStringLiteral("TBLCLILC"),
                 QStringLiteral("CDGOCLI;CDGOLIN"))
        << keyed(QStringLiteral("Representantes de Ventas"), QStringLiteral("TBLRPVCB"), QStringLiteral("CDGORPV"))
        << keyed(QStringLiteral("Líneas de Crédito"), QStringLiteral("TBLPARLC"), QStringLiteral("CDGOLIN"))
        << keyed(QStringLiteral("Parametros"), QStringLiteral("TBLPARMX"), kMixed)
        << keyed(QStringLiteral("Ciudades"), QStringLiteral("TBLPARCD"), QStringLiteral("CDGOCTY;DEPTO"))
        << keyed(QStringLiteral("Transportadores"), QStringLiteral("TBLTRASP"), QStringLiteral("CODITRA"))
        << keyed(QStringLiteral("Tarifas"), QStringLiteral("TBLTFTRA"), QStringLiteral("CODITRA;CITYTRA;DEPTO"))
        << action(QStringLiteral("Documentos Clientes"), ImportAction::OpenDocuments, QStringLiteral("TBLCLIFC"),
                  QStringLiteral("CDGOCLI;TIDOMFC;PREFMFC;NUDOMFC;VCTOMFC;REFEMFC;CODKMFC"))
        << keyed(QStringLiteral("Departamentos"), QStringLiteral("TBLDEPTO"), QStringLiteral("DEPTO"))
        << carry(QStringLiteral("Saldos Iniciales"), CarryItem::Customers);
    pages << receivables;

    ImportPage payables{
        QStringLiteral("tbsCxP"), QStringLiteral("Cuentas por Pagar"), QStringLiteral("rdgOpcCxP"), kInfo, {}};
    ImportOption suppliers =
        keyed(QStringLiteral("Proveedores"), QStringLiteral("TBLPRVCB"), QStringLiteral("CDGOPRV"), true);
    suppliers.statistics = YearStatistics::Suppliers;
    // The supplier documents mirror the customer ones: the same action and a seven-field key in
    // the same order, with the supplier's field names. A change to one key usually concerns the
    // other.
    payables.options << suppliers
                     << keyed(QStringLiteral("Contactos"), QStringLiteral("TBLPRVCN"),
                              QStringLiteral("CDGOPRV;CDGOCON"))
                     << keyed(QStringLiteral("Tablas Básicas"), QStringLiteral("TBLPARMX"), kMixed)
                     << action(QStringLiteral("Documentos Proveedores"), ImportAction::OpenDocuments,
                               QStringLiteral("TBLPRVFC"),
                               QStringLiteral("CDGOPRV;TIDOMFP;PREFMFP;NUDOMFP;VCTOMFP;REFEMFP;CODKMFP"))
                     << carry(QStringLiteral("Saldos Inciales"), CarryItem::Suppliers);
    pages << payables;

    ImportPage inventory{
        QStringLiteral("tbsInventario"), QStringLiteral("Inventario"), QStringLiteral("rdgOpcInventario"), kInfo, {}};
    ImportOption items =
        keyed(QStringLiteral("Artículos"), QStringLiteral("TBLINVCB"), QStringLiteral("CDGOINV"), true);
    items.statistics = YearStatistics::Items;
    ImportOption prices =
        keyed(QStringLiteral("Listas de Precios"), QStringLiteral("TBLINVLP"), QStringLiteral("CDGOINV;BDGAMIN;LISTA"));
    prices.alsoTables << QStringLiteral("TBLINLPC");
    // Copies the key already set by the builder, so both price tables are matched on item, BDGAMIN
    // and LISTA. An entry is needed even though the key is the same, to keep the two lists equal
    // in length.
    prices.alsoKeys << prices.keys;
    prices.decemberPrices = true;
    inventory.options
        << items << keyed(QStringLiteral("Bodegas"), QStringLiteral("TBLPARWH"), QStringLiteral("CDGOWHS")) << prices
        << keyed(QStringLiteral("Parametros de Inventario"), QStringLiteral("TBLPARIN"), QStringLiteral("CDGOPAR"))
        << keyed(QStringLiteral("Fórmulas"), QStringLiteral("TBLINVFM"), QStringLiteral("CDGOINV;CDGFINV;CDGOCTA"))
        << action(QStringLiteral("Pedidos"), ImportAction::PendingOrders, QStringLiteral("TBLPDCIT"),
                  QStringLiteral("NUMEPDC;CDGOCLI;CDGOINV"))
        << action(QStringLiteral("Ordenes de Compra"), ImportAction::PendingOrders, QStringLiteral("TBLOCPIT"),
                  QStringLiteral("NUMEOCP;CDGOPRV;CDGOINV"));
    // Goes by position: indexes 0 to 6 are the options from "Artículos" to "Ordenes de Compra",
    // and the three appended below keep the default. Adding, removing or moving an option among
    // the first seven means revising this bound, and fewer than seven would make the index run
    // past the end.
    for (int i = 0; i < 7; ++i)
        inventory.options[i].asksItemBalances = true;
    // "Consignados" names the same table and key as "Pedidos" above. Only the action separates
    // them, and with it the panels: PanelYears here, PanelCodes there.
    inventory.options << action(QStringLiteral("Entradas Ordenes de Compra"), ImportAction::ReceiptReimport)
                      << carry(QStringLiteral("Saldos Iniciales"), CarryItem::Stock)
                      << action(QStringLiteral("Consignados"), ImportAction::ConsignedLines, QStringLiteral("TBLPDCIT"),
                                QStringLiteral("NUMEPDC;CDGOCLI;CDGOINV"));
    pages << inventory;

    ImportPage treasury{
        QStringLiteral("tbsTesoreria"), QStringLiteral("Tesoreria"), QStringLiteral("rdgOpcTesoreria"), kInfoPlain, {}};
    // "Documentos por Consignar" has no single code to go by, so its key combines five fields of
    // the check, while the other options here need one or two.
    treasury.options << keyed(QStringLiteral("Formas de Pago"), QStringLiteral("TBLFPAGO"), QStringLiteral("CDGOPAG"))
                     << keyed(QStringLiteral("Conceptos Adicionales"), QStringLiteral("TBLIMPTO"), kAdditional)
                     << keyed(QStringLiteral("Bancos"), QStringLiteral("TBLPARBN"), QStringLiteral("CDGOBAN"))
                     << keyed(QStringLiteral("Documentos por Consignar"), QStringLiteral("TBLKONCG"),
                              QStringLiteral("NUMCHECK;FECCHECK;BENCHECK;BANCOECK;TIPOCHECK"))
                     << keyed(QStringLiteral("Cheques Devueltos"), QStringLiteral("TBLCLIRC"),
                              QStringLiteral("CDGOCLI"));
    pages << treasury;

    ImportPage purchasing{
        QStringLiteral("tbsCompras"), QStringLiteral("Compras"), QStringLiteral("rdgOpcCompras"), kInfoPlain, {}};
    // "Parámetros" and "Parámetros de IVA" appear again under invoicing with the same captions but
    // another file and another table, so a caption identifies an option only within its page.
    purchasing.options << keyed(QStringLiteral("Conceptos de Liq. de Importaciones"), QStringLiteral("TBLCPLIQ"),
                                QStringLiteral("CDGOLIQ"))
                       << keyed(QStringLiteral("Conceptos Adicionales"), QStringLiteral("TBLIMPTO"), kAdditional)
                       << ini(QStringLiteral("Parámetros"), QStringLiteral("Parordc.ini"))
                       << whole(QStringLiteral("Parámetros de IVA"), {QStringLiteral("TBLPAIVA2")});
    pages << purchasing;

    ImportPage invoicing{QStringLiteral("tbsFacturacion"),
                         QStringLiteral("Facturación"),
                         QStringLiteral("rdgOpcFacturacion"),
                         kInfoPlain,
                         {}};
    // The key of "Remisiones" goes down to the single line: voucher, date, sequence and item, six
    // fields in all.
    invoicing.options << keyed(QStringLiteral("Conceptos Adicionales"), QStringLiteral("TBLIMPTO"), kAdditional)
                      << keyed(QStringLiteral("Plazos Cuotas"), QStringLiteral("TBLPLAZO"), QStringLiteral("CDGOPZO"))
                      << keyed(QStringLiteral("Tabla de Servicios"), QStringLiteral("TBLCFAEF"),
                               QStringLiteral("CONCCFE"))
                      << action(QStringLiteral("Remisiones"), ImportAction::PendingRemissions,
                                QStringLiteral("TBLREMIT"),
                                QStringLiteral("FUENTE;PREFIJO;CBNTE;FECHREM;SEQUREM;CDGOINV"))
                      << ini(QStringLiteral("Parámetros"), QStringLiteral("Paramfa.ini"))
                      << whole(QStringLiteral("Configuración Fact. Lotes"), {QStringLiteral("TBLFLOTE")})
                      << whole(QStringLiteral("Parámetros de IVA"), {QStringLiteral("TBLPAIVA")});
    pages << invoicing;

    // The first and third names start with a capital here, unlike those of the other pages.
    // QString compares case-sensitively by default, so code matching them must use this spelling.
    ImportPage transport{
        QStringLiteral("TbsTransporte"), QStringLiteral("Transporte"), QStringLiteral("RdgTransporte"), kInfoPlain, {}};
    transport.options << keyed(QStringLiteral("Despachos"), QStringLiteral("TBLDESPCB"), QStringLiteral("DESPACHO"))
                      << keyed(QStringLiteral("Items Despachos"), QStringLiteral("TBLDESPIT"),
                               QStringLiteral("DESPACHO;FNTEFAC;PREFFAC;CBTEFAC"))
                      << keyed(QStringLiteral("Guias"), QStringLiteral("TBLGUIACB"), QStringLiteral("CBTEGUIA"))
                      // By department too, as "Tarifas": a city code found in two
                      // departments has its tariffs in both.
                      << keyed(QStringLiteral("Tarifa de Transporte"), QStringLiteral("TBLTFTRA"),
                               QStringLiteral("CODITRA;CITYTRA;DEPTO"));
    pages << transport;
    return pages;
}

} // namespace

// The list is built on the first call, and the reference stays valid until the program ends.
// Building reads this file's string constants, so it must not be called from the initialiser of a
// static object in another source file, which might run before they exist.
const QList<ImportPage>& ImportPages()
{
    static const QList<ImportPage> pages = buildPages();
    return pages;
}

// The result is a set of flags joined with a bitwise or, so callers should test single bits and
// not compare the whole value.
int PanelsOf(const ImportOption& option)
{
    switch (option.action) {
    case ImportAction::ChartOfAccounts:
        return PanelPuc;
    case ImportAction::OpeningBalances:
        // Only the ledger's opening balances add PanelZeroBalances; customers, suppliers and stock
        // get PanelBalances alone.
        return option.carry == CarryItem::Ledger ? PanelBalances | PanelZeroBalances : PanelBalances;
    case ImportAction::TransactionsImport:
        return PanelTransactions;
    case ImportAction::ReceiptReimport:
        return PanelCodes | PanelYears | PanelReceipts;
    case ImportAction::ConsignedLines:
        return PanelYears;
    // Open documents, pending orders, pending remissions, whole tables and INI files all end here.
    // A new action does too unless it gets its own case, so one that needs other panels must be
    // added above.
    default:
        return PanelCodes;
    }
}

} // namespace zav
