/*
 * Turns one static table of rows into the main window's menu bar, its named actions and its
 * context menu, and runs the command that the user triggers. build() makes a QAction for each row
 * and stores the row's index in it; run() reads the index back, asks the before-command callback
 * and hands the row to runRow(), which switches on the row's kind. setAllowed() enables a command
 * only when it is allowed and the classes it needs are registered, and registry signals make it
 * work this out again. The fiscal commands also need KVO_CFG.INI in the program folder before they
 * open anything.
 */
#include "frame/menu/MainMenu.h"

#include "frame/core/Parametros.h"
#include "frame/forms/ShowMultiButtonDialog.h"
#include "frame/menu/Toolbars.h"
#include "frame/prints/GroupedReport.h"
#include "frame/prints/ReportLibrary.h"
#include "frame/prints/ReportRegistry.h"
#include "frame/prints/TfmDisenoFormato.h"
#include "frame/prints/TfmMaestroReporte.h"
#include "frame/prints/TfrmPreview.h"
#include "frame/windows/MdiChildren.h"
#include "frame/windows/WindowRegistry.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/os/IniFile.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMetaProperty>
#include <QPointer>
#include <algorithm>

namespace zav {

namespace {

using K = CommandKind;

// Compact row builders: the table below reads like the menu it describes.
MenuRow Top(const char* item, const char* caption, const char* category)
{
    // The values are positional: depth, item, action, caption, kind, target, text, answers, extra,
    // number, shortcut, category, flags. A top menu has depth 0, and its category is taken over in
    // build() by the rows below it that leave theirs empty.
    return {0, item, "", caption, K::Menu, "", "", "", "", 0, "", category, NoFlag};
}
// A submenu inherits the category of the menu around it unless one is given here.
// InformesContables1 passes its own, so the commands inside it are filed under "Informes
// Contables" and not under "Contabilidad".
MenuRow Sub(int depth, const char* item, const char* caption, const char* category = "")
{
    return {depth, item, "", caption, K::Menu, "", "", "", "", 0, "", category, NoFlag};
}
// The general form for commands. The category stays empty, so a command takes that of its menu.
// What target, text, answers, extra and number mean depends on the kind: a new row has to match
// what the case for its kind reads in runRow().
MenuRow Cmd(int depth, const char* item, const char* action, const char* caption, K kind, const char* target = "",
            const char* text = "", const char* answers = "", const char* extra = "", int number = 0,
            const char* shortcut = "", unsigned flags = NoFlag)
{
    return {depth, item, action, caption, kind, target, text, answers, extra, number, shortcut, "", flags};
}
// A row for a window opened through openMdi(). An empty action makes a plain menu item: build()
// then names the QAction after the item, action() cannot find it, and runRow() opens the window
// with a null sender.
MenuRow M(int depth, const char* item, const char* action, const char* caption, const char* cls,
          const char* shortcut = "")
{
    return Cmd(depth, item, action, caption, K::Mdi, cls, "", "", "", 0, shortcut);
}
// A row for a modal window: runDialog() creates it, waits until it is closed and frees it.
MenuRow D(int depth, const char* item, const char* action, const char* caption, const char* cls)
{
    return Cmd(depth, item, action, caption, K::Dialog, cls);
}
// The kind goes into the number field and reaches the TfmOpcReporte window as the argument of
// SetReportKind. The titles, parted by semicolons, are the previews that runOptions() looks for
// first; mnuRFolios gives none, so its command goes straight to the options window.
MenuRow O(int depth, const char* item, const char* action, const char* caption, int kind, const char* titles)
{
    return Cmd(depth, item, action, caption, K::Options, "TfmOpcReporte", titles, "", "", kind);
}
// The module goes into target, the catalogue caption into text and the help context into number,
// from where runRow() passes them to runFormats(). These rows name no class, so isAvailable() does
// not hold them back.
MenuRow F(int depth, const char* item, const char* action, const char* caption, const char* module,
          const char* catalogueCaption, int helpContext)
{
    return Cmd(depth, item, action, caption, K::Formats, module, catalogueCaption, "", "", helpContext);
}
// Answers and classes are matched by position: with "Consumo;Consignación" and
// "TfmSalidaInv;TfmSalidaConsignacion", answer 2 opens TfmSalidaConsignacion. runRow() offers the
// first two answers, so both lists should hold two entries in the same order.
MenuRow C(int depth, const char* item, const char* action, const char* caption, const char* question,
          const char* answers, const char* classes)
{
    return Cmd(depth, item, action, caption, K::Choice, classes, question, answers);
}
// An action that no menu item shows; it follows the rights and session rules
// of the top menu named by follows.
MenuRow T(const char* action, const char* caption, K kind, const char* target, const char* category,
          const char* follows)
{
    // Depth -1 marks the row as toolbar-only, and the item field then holds the name of the
    // followed menu instead of a name of its own. followedMenu() resolves that name, while item()
    // leaves these rows out, so a search for "Inventario1" finds the menu and not actColor.
    return {-1, follows, action, caption, kind, target, "", "", "", 0, "", category, NoFlag};
}

// The order of the rows is the order in the menu, and depth alone ties a row to its parent: a row
// at depth n belongs to the nearest earlier menu row at depth n - 1. A row may be at most one
// level deeper than the menu row before it, because build() adds it to the last menu it holds
// open.
std::vector<MenuRow> makeRows()
{
    // Item and action names are the keys by which action(), item() and the handlers find a
    // command, so renaming one here cuts off callers that use the old name. The order inside a
    // semicolon list counts too, since runRow() picks its entries by position.
    return {
        Top("Archivo1", "&Archivo", "Archivo"),
        Cmd(1, "mnuIniSess", "actIniSesion", "Iniciar Sesión", K::Frame),
        D(1, "mnuCambPass", "actCambPass", "Cambiar Contraseña", "TfmPassword"),
        Cmd(1, "mnuCambSesion", "actCambSesion", "Cerrar e Iniciar como otro Usuario", K::Frame),
        Cmd(1, "mnuSalir", "actSalir", "Salir", K::Frame),

        Top("Contabilidad1", "Conta&bilidad", "Contabilidad"),
        Sub(1, "Mantenimiento", "&Mantenimiento"),
        M(2, "mnuPuc", "actPuc", "Plan de Cuentas", "TfmPuc", "Ctrl+Shift+P"),
        M(2, "mnuCCosto", "actCCosto", "Centros de Costo", "TfmCCosto"),
        M(2, "mnuActEconomica", "actActEconomica", "Actividades Económicas", "TfmActEconomica"),
        M(2, "mnuTerceros", "actTerceros", "Terceros", "TfmTerceros"),
        M(2, "mnuAuxiliares", "actAuxiliares", "Análisis", "TfmAuxiliares"),
        M(2, "mnuDctosValidos", "actDctosValidos", "Comprobantes Válidos", "TfmDctosValidos"),
        M(2, "mnuRetef", "actRetef", "Retencíon", "TfmRetef"),
        M(1, "mnuNotaContab", "actNotaContab", "Notas de Contabilidad", "TfmNotaContab", "Ctrl+Shift+N"),
        M(1, "mnuAjusteXInflacion", "actAjusteXInflacion", "Ajustes Otras Cuentas", "TfmAjusteXInflacion"),
        M(1, "mnuAjInventario", "", "Ajuste de Inventario", "TFrmApi"),
        Cmd(1, "mnuAsientoCierre", "actAsientoCierre", "Asientos de Cierre", K::ClosingEntries,
            "TfmNotaAsientoCie;TfmAsientosCierre", "", "", "", 0, "", StartsDisabled),
        Sub(1, "Reportes1", "&Reportes"),
        O(2, "mnuRPuc", "actRPuc", "Plan de Cuentas", 0, "Plan de Cuentas"),
        Cmd(2, "mnuRTerce", "actRTerce", "Terceros", K::ReportOrdered, "TrptTerce", "Terceros", "Nit;Nombre",
            "NIT;BENETCR"),
        Cmd(2, "mnuRAux", "actRAux", "Análisis", K::ReportOrdered, "TrptAuxiliares", "Análisis", "Código;Nombre",
            "CDGOANA;DESCANA"),
        Cmd(2, "mnuRCCosto", "actRCCosto", "Centros de Costo", K::ReportOrdered, "TrptCCosto", "Centros de Costo",
            "Código;Nombre", "CDGOCCTO;NOMBCCTO"),
        Cmd(2, "mnuRComprob", "actRComprob", "Comprobantes Válidos", K::Report, "TrptComprob", "Comprobantes Válidos"),
        O(2, "mnuRFolios", "actRFolios", "Folios para Libros", 6, ""),
        Cmd(2, "mnuRGenerales", "actRGenerales", "Reportes Generales", K::Mdi, "TfmAccReports", "", "", "", 0, "",
            Hidden),
        Sub(1, "InformesContables1", "&Informes Contables", "Informes Contables"),
        O(2, "mnuMovProcesado", "actMovProcesado", "Movimiento Procesado", 2, "Movimiento Procesado"),
        O(2, "mnuPagosTerceros", "actPagosTerceros", "Pagos a Terceros", 4, "Pagos a Terceros"),
        O(2, "mnuLibrosAux", "actLibrosAux", "Libros Auxiliares", 5, "Libros Auxiliares"),
        O(2, "mnuLibrosLegales", "actLibrosLegales", "Libros Legales", 7, "Libro Diario;Libro Mayor y Balance"),
        Cmd(2, "mnuComprobDiario", "actComprobDiario", "Comprobante de Diario", K::Report, "TrptComprobDiario",
            "Comprobante de Diario"),
        Sub(2, "EstadosFinancieros1", "&Estados Financieros"),
        M(3, "mnuEstFinanEstandar", "actEstFinanEstandar", "Estados Financieros (Estandar)", "TfmEstFinanEstandar"),
        M(3, "mnuDefEstadoFinanciero", "actDefEstadoFinanciero", "Estados Financieros (Def. por el usuario)",
          "TfmDefEstadoFinanciero"),
        M(3, "mnuRestresCtros", "actRestresCtros", "Auxiliar Cuenta/C.Costo", "TFrestresctros"),
        O(2, "mnuAnexoBalance", "actAnexoBalance", "Anexo de Balance", 3,
          "Anexos de Balance Para Declaración de Renta;Anexos de Balance (Contable)"),
        O(2, "mnuBalanceComprob", "actBalanceComprob", "Balance de Comprobación", 9, "Balance de Comprobación"),
        O(2, "mnuListadoDctos", "actListadoDctos", "Listado de Documentos", 11, "Listado de Documentos"),
        Sub(2, "Comparativos1", "&Comparativos"),
        Cmd(3, "mnuComparCta", "", "Comparativos (Cuentas)", K::Comparative, "CUENTAS"),
        Cmd(3, "mnuComparTerce", "", "Comparativos (Terceros)", K::Comparative, "TERCEROS"),
        Cmd(3, "mnuComparAux", "", "Comparativos (Auxiliares)", K::Comparative, "AUXILIARES"),
        Cmd(3, "mnuComparCCosto", "", "Comparativos (Centros de Costo)", K::Comparative, "CENTROS DE COSTO"),
        M(2, "mnuLibroDiarioNivel", "actLibroDiarioNivel", "Libro Diario X Nivel", "TfmLibroDiarioNivelCta"),
        M(2, "mnuCetiRetef", "actCetiRetef", "Certificados de Retención en la Fuente", "TfmCetiRetef"),
        M(2, "mnuAnalisisCtaTercero", "actAnalisisCtaTercero", "Auxiliar Cuenta Tercero", "TfmAnalisisCtaTercero"),
        M(2, "mnuCtasTerc", "actCtasTerc", "Reporte Cuenta / Tercero", "Tfmctasterc"),
        M(2, "mnuAnalisisCCosto", "actAnalisisCCosto", "Auxiliar Cuenta/C. Costo", "TfmAnalisiscCosto"),
        Sub(1, "Presupuesto1", "Presupuesto"),
        M(2, "mnuPresupuesto", "", "Presupuesto", "TFmpresupu"),
        Cmd(2, "mnuRPresupAnexo", "", "Anexo de Balance", K::ReportUnchecked, "TRptPresup"),
        Cmd(2, "mnuRPresupBalance", "", "Balance General", K::ReportUnchecked, "TRptbalance"),
        Cmd(2, "mnuRPresupPyG", "", "P y G", K::ReportUnchecked, "TRptPyG"),

        Top("CxC1", "C &x C", "Cuentas por Cobrar"),
        M(1, "mnuTBasVtas", "actTBasVtas", "Parámetros Cuentas Por Cobrar", "TfmTBasVtas"),
        M(1, "mnuDepartamento", "actDepartamento", "Departamentos", "TfmDepartamento"),
        M(1, "mnuCiudad", "actCiudad", "Ciudades", "TfmCiudad"),
        M(1, "mnuZonas", "actZonas", "Zonas", "TfmZonas"),
        M(1, "mnuTransportador", "actTransportador", "Transportadores", "TfmTransportador"),
        M(1, "mnuRepVentas", "actRepVentas", "Representantes de Ventas", "TfmRepVentas"),
        M(1, "mnuLineaCre", "actLineaCre", "Líneas de Crédito", "TfmLineaCre"),
        M(1, "mnuCliente", "actCliente", "Actualización de Clientes", "TfmCliente", "Ctrl+Shift+C"),
        M(1, "mnuNotaDebCli", "actNotaDebCli", "Notas Débito a Clientes", "TfmNotaDebCli"),
        M(1, "mnuNotaCredCli", "actNotaCredCli", "Notas Crédito a Clientes", "TfmNotaCredCli"),
        M(1, "mnuAbDscto", "actAbDscto", "Registro Abogado/Descuentos", "TfmAbDscto"),
        M(1, "mnuCxCReports", "actCxCReports", "Informes Cartera", "TfmCxCReports"),

        Top("CxP1", "C x &P", "Cuentas por Pagar"),
        M(1, "mnuParamCompra", "actParamCompra", "Tablas Básicas", "TfmParamCompra"),
        M(1, "mnuProveedor", "actProveedor", "Actualización de Proveedores", "TfmProveedor"),
        M(1, "mnuComprobCC", "actComprobCC", "Comprobantes de Compra Crédito", "TfmComprobCC"),
        M(1, "mnuNotaDebProv", "actNotaDebProv", "Notas Débito a Proveedores", "TfmNotaDebProv"),
        M(1, "mnuNotaCredProv", "actNotaCredProv", "Notas Crédito a Proveedores", "TfmNotaCredProv"),
        M(1, "mnuCxPReports", "actCxPReports", "Informes de Proveedores", "TfmCxPReports"),

        Top("Inventario1", "&Inventario", "Inventario"),
        M(1, "mnuParamInv", "actParamInv", "Parámetros de Inventario", "TfmParamInv"),
        M(1, "mnuBodega", "actBodega", "Bodegas", "TfmBodega"),
        M(1, "mnuArticulo", "actArticulo", "Actualización de Artículos", "TfmArticulo", "Ctrl+Shift+A"),
        M(1, "mnuAjusteExistencia", "actAjusteExistencia", "Ajustes a Existencias", "TfmAjusteExistencia"),
        M(1, "mnuTrasladoBodega", "actTrasladoBodega", "Traslados entre Bodegas", "TfmTrasladoBodega"),
        C(1, "mnuSalidaInv", "actSalidaInv", "Salidas de Inventario", "Tipo de Salida de Inventario",
          "Consumo;Consignación", "TfmSalidaInv;TfmSalidaConsignacion"),
        C(1, "mnuDevolucionInv", "actDevolucionInv", "Devoluciones de Inventario", "Tipo de Devolución de Inventario",
          "Consumo;Consignación", "TfmDevolucionInv;TfmDevConsignado"),
        M(1, "mnuTranformacion", "actTranformacion", "Transformación de Artículos", "TfmTranformacion"),
        M(1, "mnuActualizaFmla", "actActualizaFmla", "Actualización de Fórmulas", "TfmActualizaFmla"),
        M(1, "mnuTransformaFmla", "actTransformaFmla", "Transformación de Fórmulas", "TfmTransformaFmla"),
        M(1, "mnuInvReports", "actInvRep", "Informes de Inventario", "TfmInvReports"),
        M(1, "mnuReciboMciaConsig", "actReciboMciaConsig", "Recibo de Mercancía en Consignación",
          "TfmReciboMciaConsig"),
        M(1, "mnuDevMciaRC", "actDevMciaRC", "Devolución de Mercancía Recibida en Consignación", "TfmDevMciaRC"),
        M(1, "mnuDepto", "actDepto", "Agrupación por Departamentos", "TfmDepto"),
        M(1, "mnuSerialComp", "actSerialComp", "Serializar Compras", "TFmSerialComp"),
        M(1, "mnuSerial", "", "Serializar Facturas", "TFmSerial"),

        Top("Compras1", "&Compras", "Ordenes de Compra"),
        M(1, "mnuParamOrdc", "actParamOrdc", "Parámetros", "TfmParamOrdc"),
        M(1, "mnuParIva1", "", "Parámetro de IVA para Compras", "TfmParIva1"),
        M(1, "mnuConceliq", "actConceliq", "Conceptos de Liquidación de Importaciones", "TfmConceliq"),
        M(1, "mnuImpuestoOrdc", "actImpuestoOrdc", "Conceptos Adicionales(Ordenes de Compra)", "TfmImpuestoOrdc"),
        M(1, "mnuOrdenCompra", "actOrdenCompra", "Colocar Ordenes de Compra", "TfmOrdenCompra"),
        M(1, "mnuEntradaOrdc", "actEntradaOrdc", "Entradas Ordenes de Compra", "TfmEntradaOrdc"),
        M(1, "mnuDevolProv", "actDevolProv", "Devolución a Proveedores", "TfmDevolProv"),
        M(1, "mnuLiqImp", "actLiqImp", "Liquidación de Importaciones", "TfmliqImp"),
        M(1, "mnuFollowOrdc", "actFollowOrdc", "Seguimiento a Ordenes de Compra", "TfmFollowOrdc"),
        M(1, "mnuAnalisInvRep", "actAnalisInvRep", "Análisis Inventario Reposición", "TfmAnalisInvRep"),
        F(1, "mnuDisenoOrdc", "actDisenoOrdc", "Diseño Formato Ordenes de Compra", "4", "Diseño Orden de Compra", 0),
        M(1, "mnuOrdcReports", "actOrdcReports", "Informes sobre Compras", "TfmOrdcReports"),

        Top("Facturacion1", "&Facturación", "Facturación"),
        M(1, "mnuParamFA", "actParamFA", "Parámetros Facturación", "TfmParamFA"),
        M(1, "mnuParIva", "actParIva", "Parámetros de IVA", "TfmParIva"),
        M(1, "mnuImpuestoFA", "actImpuestoFA", "Conceptos Adicionales (Facturación)", "TfmImpuestoFA"),
        M(1, "mnuPlazos", "actPlazos", "Plazos de Cuotas", "TfmPlazos"),
        M(1, "mnuPedidoCli", "actColocarPedCli", "Pedidos de Clientes", "TfmPedidoCli"),
        M(1, "mnuRemision", "actRemision", "Remisiones", "TfmRemision"),
        Sub(1, "FacturacionInv1", "Facturación Inventario"),
        M(2, "mnuFacturaInv", "actFacInvNormal", "Facturación Venta Normal", "TfmFactInv", "Ctrl+Shift+F"),
        M(2, "mnuFactRemision", "actFactRemision", "Facturación Remisiones", "TfmFactRemision"),
        M(2, "mnuFactCons", "actFactCons", "Facturación Consignados", "TfmFactCons"),
        Sub(1, "FacturacionLotes1", "Facturación Por Lotes"),
        M(2, "mnuCfgFacLotes", "actCfgFacLotes", "Configurar Facturas", "TfmCfgFacLotes"),
        M(2, "mnuFactLotes", "actFactLotes", "Generar Facturación", "TfmFactLotes"),
        M(1, "mnuParamServ", "actParamServ", "Actualización Servicios", "TfmParamServ"),
        M(1, "mnuFactServ", "actFactServ", "Facturas Servicios", "TfmFactServ"),
        M(1, "mnuDevVentas", "actDevVentas", "Devoluciones de Clientes", "TfmDevVentas"),
        Sub(1, "Despachos1", "Despachos"),
        M(2, "mnuParTran", "actParTran", "Parametros", "TfmParTran"),
        M(2, "mnuDespacho", "actDespacho", "Preparar Despachos", "TfmDespacho"),
        M(2, "mnuEntDirecta", "actEntDirecta", "Entregas Directas", "TfmEntDirecta"),
        M(2, "mnuGuia", "actGuia", "Guia de Transporte", "TfmGuia"),
        M(2, "mnuConciliacion", "actConciliacion", "Recibo de Facturas Transportador", "TFmConciliacion"),
        M(2, "mnuTransReport", "actTransReport", "Reporte Transportadores", "TfmTransReport"),
        M(1, "mnuFacEstad", "actFacEstad", "Informes Estadísticos", "TfmFacEstad"),
        M(1, "mnuFacReports", "actFacReports", "Informes de Facturación", "TfmFacReports"),
        Sub(1, "DisenadorInformes1", "Diseñador de Informes"),
        Cmd(2, "mnuDisenoFactura", "actDisenoFactura", "Diseño de Factura Preimpresa", K::FormatChoice, "5;7",
            "Tipo de Formato", "Normal;Agrupado", "Diseño Factura Preimpresa", 717),
        F(2, "mnuDisenoPedido", "actDisenoPedido", "Diseño de Pedido", "8", "Diseño Temporal", 717),
        F(2, "mnuDisenoRemision", "actDisenoRemision", "Diseño de Remisión", "9", "Diseño Remisión", 717),
        M(1, "mnuConsolPedido", "actConsolPedido", "Consolidación de Pedidos", "TFmConsolPedido"),

        Top("Tesoreria1", "&Tesorería", "Tesorería"),
        C(1, "mnuRecCaja", "actRecCaja", "Recibos de Caja por Ingresos", "Tipo de Recibo de Caja", "Clientes;Terceros",
          "TfmRecCajaCli;TfmRecCajaTer"),
        C(1, "mnuRecPago", "actRecPago", "Comprobantes de pago / Cheques", "Tipo de Comprobante de Pago",
          "Proveedores;Terceros", "TfmRecPagoProv;TfmRecPagoTer"),
        M(1, "mnuConsigBanc", "actConsigBanc", "Consignaciones Bancarias", "TfmConsigBanc1"),
        M(1, "mnuPgoPosfGirado", "actPgoPosfGirado", "Pago de Posfechados Girados", "TfmPgoPosfGirado"),
        M(1, "mnuNotaBancaria", "actNotaBancaria", "Notas Débito / Crédito Bancarias", "TfmNotaBancaria"),
        M(1, "mnuPrintCheque", "actPrintCheque", "Impresión de Cheques Girados", "TfmPrintCheque"),
        M(1, "mnuTessReports", "actTessReports", "Reportes de Tesorería", "TfmTessReports"),
        F(1, "mnuDisenoRecCaja", "actDisenoRecCaja", "Diseño Recibo de Caja", "2", "Diseño Recibo de Caja", 809),
        F(1, "mnuDisenoCompEgreso", "actDisenoCompEgreso", "Diseño Comprobante de Egreso", "3",
          "Diseño Comprobante de Egreso", 810),
        M(1, "mnuDevolCheque", "actDevolCheque", "Devolución Documentos Consignados", "TfmDevolCheque"),
        M(1, "mnuFormaPago", "actFormaPago", "Formas de Pago", "TfmFormaPago"),
        Sub(1, "ConceptosAdicionales1", "Conceptos Adicionales"),
        M(2, "mnuImpuestoCE", "actImpuestoCE", "Conceptos Adicionales (Comp. de Egreso)", "TfmImpuestoCE"),
        M(2, "mnuImpuesto", "actImpuesto", "Conceptos Adicionales (Recibo de Caja)", "TfmImpuesto"),
        M(1, "mnuBancos", "actBancos", "Bancos", "TfmBancos"),

        Top("Herramientas1", "&Herramientas", "Herramientas"),
        Sub(1, "ConsultasGenerales1", "&Consultas Generales", "Consultas Generales"),
        M(2, "mnuLibros", "actLibros", "Libros Auxiliares", "TfmLibros"),
        M(2, "mnuEstadoCuenta", "actEstadoCuenta", "Estados de Cuenta", "TfmEstadoCuenta"),
        M(2, "mnuMovtoXComprob", "actMovtoXComprob", "Movimiento por Comprobante", "TfmMovtoXComprob"),
        M(2, "mnuAnalisisInv", "actAnalisisInv", "Análisis de Inventario", "TfmAnalisisInv"),
        M(2, "mnuAnalisisClientes", "actAnalisisClientes", "Análisis de Clientes", "TFrmAnalisisClientes"),
        M(2, "mnuAnalisisProv", "actAnalisisProv", "Análisis de Proveedores", "TfmAnalisisProv"),
        M(2, "mnuGralAudit", "actGralAudit", "Auditoría General", "TfmGralAudit"),
        M(1, "mnuEmpresas", "actEmpresas", "Definición Empresas", "TfmEmpresas"),
        D(1, "mnuDatosGral", "actDatosGral", "Parámetros año Contable", "TfmDatosGral"),
        M(1, "mnuCambio", "actCambio", "Tasa de Cambio", "TfmCambio"),
        M(1, "mnuConfImpText", "actConfImpText", "Configurar Impresora", "TfmConfImpText"),
        Sub(1, "UtilidadesZavrino1", "&Utilidades ZAVRINO"),
        D(2, "mnuRecSdos", "actRecalSal", "Recálculo de Saldos", "TfmRecSdos"),
        D(2, "mnuImpData", "actImpData", "Importar Datos", "TfmImpData"),
        M(2, "mnuImpFactura", "", "Importar Facturas", "TFmImpFactura"),
        Cmd(2, "mnuSaldoIni", "actSaldoIni", "Saldos Iniciales", K::OpeningBalances, "TfmSaldosIni"),
        M(2, "mnuTrasladar", "actTrasladar", "Trasladar Movimiento", "TfmTrasladar"),
        D(2, "mnuImportExport", "ActImpExp", "Recuperación Aditiva", "TfmImportExport"),
        M(2, "mnuOrdenPedido", "", "Cálculo de Pedidos y Ordenes", "TFmOrdenPedido"),
        M(2, "mnuImpreDctos", "", "Impresión de Documentos", "TFM_ImpreDctos"),
        Cmd(1, "mnuGenRep", "actGenRep", "Generador de Reportes", K::ReportGenerator),
        Sub(1, "Seguridad1", "&Seguridad"),
        M(2, "mnuUsuarios", "actUsuarios", "Usuarios", "TfmUsuarios"),
        M(2, "mnuGrupos", "actGrupos", "Perfiles de Usuario", "TfmGrupos"),
        M(2, "mnuCierreMes", "actCierreMes", "Restricciones de acceso", "TfmCierreMes"),
        Cmd(1, "mnuGenIndic", "actGenIndic", "Generar Indices", K::Reindex, "TfmReindex"),

        Top("Ventana1", "&Ventana", ""),
        Cmd(1, "Cascada1", "", "&Cascada", K::Frame),
        Cmd(1, "Organizar1", "", "&Organizar", K::Frame),

        Top("Ayuda1", "&?", ""),
        Cmd(1, "ContenidoeIndice1", "", "&Contenido e índice", K::Frame),
        Cmd(1, "Acerca1", "", "&Acerca de . . .", K::Frame),

        T("actEmpaque", "Empaques", K::Mdi, "TfmEmpaque", "Inventario", "Inventario1"),
        T("actColor", "Colores", K::Mdi, "TFmColor", "Inventario", "Inventario1"),
        T("actUnidades", "Unidades", K::Mdi, "TfmUnidades", "Inventario", "Inventario1"),
        T("actMarcas", "Marcas", K::Mdi, "TFmMarcas", "Inventario", "Inventario1"),
        T("actReferencia", "Actualización de  Referencias", K::Mdi, "TFmReferencia", "Inventario", "Inventario1"),
        T("actInvconse", "Codificación de Inventario", K::Mdi, "TfmInvconse", "Inventario", "Inventario1"),
        T("actPrintGuia", "Imprimir Guias", K::Mdi, "TfmPrintGuia", "Facturación", "Facturacion1"),
        T("actParamKVO", "Parámetros K.V.O.", K::FiscalParams, "TfmParamKVO", "Facturación", "Facturacion1"),
        T("actFactInvKVO", "Facturación K.V.O. Inventario", K::FiscalInvoice, "TfmFactInvKVO", "Facturación",
          "Facturacion1"),
        T("actFactServKVO", "Facturación K.V.O. Servicios", K::FiscalInvoice, "TfmFactServKVO", "Facturación",
          "Facturacion1"),
        T("actFactConsKVO", "Facturación K.V.O. Consignados", K::FiscalInvoice, "TfmFactConsKVO", "Facturación",
          "Facturacion1"),
        T("actFactRemisionKVO", "Facturación K.V.O. Remisiones", K::FiscalInvoice, "TfmFactRemisionKVO", "Facturación",
          "Facturacion1"),
        T("actCierreKVO", "Cierres Fiscales", K::FiscalClose, "TfmApiKVO", "Facturación", "Facturacion1"),
        T("actInformeDiarioKVO", "Comprobante Informe Diario", K::FiscalDaily, "TfmApiKVO", "Facturación",
          "Facturacion1"),
        T("actUpdKVO", "Actualizar Numeración DIAN", K::FiscalNumbering, "TfmApiKVO;TfmUpdKVO", "Facturación",
          "Facturacion1"),
        T("ActRecupAdit", "Recuperación Aditiva", K::Nothing, "", "Herramientas", "Herramientas1"),
        T("ActAjInv", "Ajuste de Inventario", K::Nothing, "", "Contabilidad", "Contabilidad1"),
    };
}

// The captions contain accented letters, so the literals have to be UTF-8; with another encoding
// both the menu texts and the report titles compared with open previews would come out wrong.
QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// Splits a semicolon list from the table: "Nit;Nombre" gives two entries and "TfmPuc" gives one.
QStringList parts(const char* text)
{
    const QString s = q(text);
    // Splitting an empty string would give a list with one empty entry. The empty list matters to
    // isAvailable(), which would otherwise look for a class without a name.
    return s.isEmpty() ? QStringList{} : s.split(u';');
}

// The window classes a command needs before it can run.
QStringList windowClassesOf(const MenuRow& row)
{
    // Only for these kinds does target hold window classes. isAvailable() uses the list to decide
    // whether a command can be enabled, so a new kind that opens windows from target has to be
    // added here, or its command is enabled before its window exists.
    switch (row.kind) {
    case K::Mdi:
    case K::Dialog:
    case K::Choice:
    case K::Options:
    case K::ClosingEntries:
    case K::OpeningBalances:
    case K::Reindex:
    case K::FiscalParams:
    case K::FiscalInvoice:
    case K::FiscalClose:
    case K::FiscalDaily:
    case K::FiscalNumbering:
        return parts(row.target);
    case K::Comparative:
        // The target of a comparative row is a word such as "CUENTAS" that is handed on to the
        // window, not a class, so the class is named here. The four comparative rows share it.
        return {QStringLiteral("TfmComparativo")};
    // Menus, frame commands, format rows and the report generator name no window class; the module
    // numbers in the target of a format row must not be taken for one. Report rows are covered by
    // reportClassesOf().
    default:
        return {};
    }
}

QStringList reportClassesOf(const MenuRow& row)
{
    // Report classes are kept in a registry of their own, so isAvailable() has to ask about them
    // separately from window classes.
    switch (row.kind) {
    case K::Report:
    case K::ReportOrdered:
    case K::ReportUnchecked:
        return parts(row.target);
    default:
        return {};
    }
}

// Shows a window modally and waits until it is closed; the window is freed.
void showModally(QWidget* window)
{
    // A QDialog brings its own modal loop: exec() returns when the dialog is finished, and it is
    // then deleted by hand. Other widgets have no exec(), so the code below builds the same
    // behaviour from an event loop.
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        dialog->exec();
        delete dialog;
        return;
    }
    // The guarded pointer turns null when the window is destroyed, which is the only way to tell
    // after show() whether the window still exists.
    QPointer<QWidget> guard(window);
    // Closing the window must destroy it, because the destroyed signal is what ends the loop
    // below. Merely hiding the window would leave the caller waiting.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The Dialog flag includes the Window bit, so a widget created with a parent becomes a window
    // of its own instead of being drawn inside that parent.
    window->setWindowFlag(Qt::Dialog);
    // The modality has to be set before show(), as changing it on a visible window has no effect.
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // Connected before show(), so that a window which goes away early cannot do so unnoticed by
    // the loop.
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    // If the window was destroyed during show(), its signal has already fired and a loop started
    // now would never be told to quit.
    if (guard)
        loop.exec();
}

} // namespace

const std::vector<MenuRow>& MainMenuRows()
{
    // Built once, on the first call, and kept for the life of the program. The actions store
    // indexes into this vector and rowOf() returns pointers into it, so it must not change after
    // it is built.
    static const std::vector<MenuRow> rows = makeRows();
    return rows;
}

// --- MainMenu -------------------------------------------------------------------

MainMenu::MainMenu(QMainWindow* main, BeforeCommand beforeCommand)
    : QObject(main), m_main(main), m_beforeCommand(std::move(beforeCommand))
{
    // This name is how of() finds the menu again among the direct children of the main window, so
    // the two strings must stay equal.
    setObjectName(QStringLiteral("zavMainMenu"));
    // The menu is built before the registry signals are connected. build() already asks the
    // registries through setAllowed(), so the signals only have to report what changes afterwards.
    build();
    // Windows and reports may be registered or removed at any time after this. Each of the four
    // signals passes a class name, and only the commands that depend on that class are looked at
    // again.
    connect(WindowRegistry::instance(), &WindowRegistry::classRegistered, this, &MainMenu::refreshAvailability);
    connect(WindowRegistry::instance(), &WindowRegistry::classUnregistered, this, &MainMenu::refreshAvailability);
    connect(ReportRegistry::instance(), &ReportRegistry::classRegistered, this, &MainMenu::refreshAvailability);
    connect(ReportRegistry::instance(), &ReportRegistry::classUnregistered, this, &MainMenu::refreshAvailability);
}

// The menu bar, the action list and the context menu are children of the main window, not of this
// object, so there is nothing to delete here. Their connections use this object as context or
// receiver and end with it.
MainMenu::~MainMenu() = default;

// Returns null for a null window and for one that has no menu yet; BuildMainMenu() relies on the
// latter to decide whether to create one.
MainMenu* MainMenu::of(const QMainWindow* main)
{
    return main ? main->findChild<MainMenu*>(QStringLiteral("zavMainMenu"), Qt::FindDirectChildrenOnly) : nullptr;
}

// Walks the table once, keeping the path of open menus from the bar down to the current row. Each
// row yields one QAction, and the later lookups read the properties set on it here instead of
// repeating the walk.
void MainMenu::build()
{
    m_menuBar = new QMenuBar(m_main);
    m_menuBar->setObjectName(QStringLiteral("MainMenu1"));
    m_main->setMenuBar(m_menuBar);
    // A plain QObject that owns the named actions. They belong to it and not to a menu because
    // toolbar-only actions have no menu, and because the same action can be shown in several
    // places.
    m_actionList = new QObject(m_main);
    m_actionList->setObjectName(QStringLiteral("ActionList1"));

    const auto& rows = MainMenuRows();
    // The open menu at each depth, and the category each menu passes down.
    QList<QMenu*> menus;
    // Runs in step with menus: entry n is the category of the open menu at depth n. Both lists are
    // cut and extended together, or a row would inherit from the wrong menu.
    QStringList categories;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const MenuRow& row = rows[i];
        const int depth = row.depth;
        if (depth >= 0) {
            // Cuts the path back to the ancestors of this row, so that menus.last() is its parent.
            // After EstadosFinancieros1 at depth 2 the list holds three menus; its commands at
            // depth 3 keep all three, and mnuAnexoBalance at depth 2 cuts the list to two and
            // lands in InformesContables1. A depth that skipped a level would add a null menu
            // here.
            menus.resize(depth);
            categories.resize(depth);
        }
        // An empty category is taken from the parent: mnuPuc at depth 2 reads entry 1, where
        // Mantenimiento has stored the "Contabilidad" it inherited from its top menu. Toolbar-only
        // rows have no parent to inherit from and therefore name their category themselves.
        QString category = q(row.category);
        if (category.isEmpty() && depth > 0)
            category = categories.value(depth - 1);

        QAction* command = nullptr;
        if (row.kind == K::Menu) {
            // Depth 0 has no parent menu, so the menu goes on the bar itself; the path is empty at
            // that point and menus.last() would not be valid.
            QMenu* menu = depth == 0 ? m_menuBar->addMenu(q(row.caption)) : menus.last()->addMenu(q(row.caption));
            menu->setObjectName(q(row.item));
            // The menu is represented by its own action, which goes into m_all like any command.
            // This is why item() can find a menu and why setAllowed() can disable it as a whole.
            command = menu->menuAction();
            command->setObjectName(q(row.item));
            menus.append(menu);
            categories.append(category);
            if (depth == 0)
                m_tops.append(command);
        } else if (*row.action) {
            // A named action: action() finds it through m_actions, and runRow() passes it on as
            // the sender when it opens a window.
            command = new QAction(q(row.caption), m_actionList);
            command->setObjectName(q(row.action));
            command->setProperty(kActionTagProperty, 0);
            m_actions.append(command);
            if (depth > 0)
                menus.last()->addAction(command);
            // Shortcuts of toolbar-only actions work too, and only while enabled.
            m_main->addAction(command);
        } else {
            // A plain item belongs to its menu and is left out of m_actions, so only item() finds
            // it. A row with neither an action name nor a parent menu would fail here, so
            // toolbar-only rows need an action name.
            command = new QAction(q(row.caption), menus.last());
            command->setObjectName(q(row.item));
            menus.last()->addAction(command);
        }
        if (depth >= 0)
            command->setProperty(kItemNameProperty, q(row.item));
        command->setProperty(kCategoryProperty, category);
        // Links the action back to its row for rowOf(). It has to be set before setAllowed()
        // below: without it isAvailable() finds no row, reports true, and a command whose window
        // is not registered would start out enabled.
        command->setProperty("zavRow", int(i));
        if (*row.shortcut)
            command->setShortcut(QKeySequence(q(row.shortcut)));
        // A hidden command is still created and can still be found by name, so other code can show
        // it later; mnuRGenerales starts this way.
        if (row.flags & Hidden)
            command->setVisible(false);
        // Sets the first permission and the enabled state in one step. With StartsDisabled, as for
        // mnuAsientoCierre, the command stays off even when its classes are registered, until
        // setAllowed() is called with true.
        setAllowed(command, !(row.flags & StartsDisabled));
        m_all.append(command);
        if (row.kind != K::Menu)
            connect(command, &QAction::triggered, this, [this, command] { run(command); });
    }
    // Comes after the loop because the toolbar is given this menu, and action() finds the commands
    // only once they have all been added to the list.
    CreateStandardToolbar(m_main, this);

    // The context menu of the main window: toolbars and their customisation.
    auto* popup = new QMenu(m_main);
    // A child of the main window that is kept and reused, not made anew for each click.
    popup->setObjectName(QStringLiteral("PopupMenu1"));
    // Without this policy Qt does not emit customContextMenuRequested, and the popup would never
    // open.
    m_main->setContextMenuPolicy(Qt::CustomContextMenu);
    // The popup is filled at each request, just before it is shown, so its entries can reflect the
    // toolbars as they are at that moment. The position arrives in the window's own coordinates
    // and has to be mapped to the screen.
    connect(m_main, &QWidget::customContextMenuRequested, popup, [this, popup](const QPoint& at) {
        PopulateToolbarPopup(m_main, popup);
        popup->popup(m_main->mapToGlobal(at));
    });
}

// Looks only among named actions and ignores case, because the table mixes spellings such as
// "actPuc" and "ActImpExp". Plain items and menus are not found here; item() covers those.
QAction* MainMenu::action(const QString& actionName) const
{
    for (QAction* a : m_actions) {
        if (a->objectName().compare(actionName, Qt::CaseInsensitive) == 0)
            return a;
    }
    return nullptr;
}

// Searches menus and commands by item name, ignoring case. For mnuPedidoCli it returns the action
// named actColocarPedCli, so the item name cannot be derived from the action name.
QAction* MainMenu::item(const QString& itemName) const
{
    for (QAction* a : m_all) {
        // The item field of a toolbar-only row names another row's menu, so such an action must
        // not be returned as if it were that item.
        if (isToolbarOnly(a))
            continue;
        if (a->property(kItemNameProperty).toString().compare(itemName, Qt::CaseInsensitive) == 0)
            return a;
    }
    return nullptr;
}

QList<QAction*> MainMenu::topItems() const
{
    return m_tops;
}

// Gives the entries directly below a menu, in menu order and without separators; deeper levels
// need another call for each submenu. A command or null gives an empty list. Invisible entries are
// included.
QList<QAction*> MainMenu::subItems(const QAction* item)
{
    QList<QAction*> result;
    if (!item || !item->menu())
        return result;
    const QList<QAction*> children = item->menu()->actions();
    for (QAction* a : children) {
        if (!a->isSeparator())
            result.append(a);
    }
    return result;
}

// Finds the table row behind an action. Null means that the action did not come from build(): the
// property is missing, so toInt() reports failure, or the index lies outside the table.
const MenuRow* MainMenu::rowOf(const QAction* command) const
{
    if (!command)
        return nullptr;
    bool ok = false;
    const int i = command->property("zavRow").toInt(&ok);
    const auto& rows = MainMenuRows();
    if (!ok || i < 0 || std::size_t(i) >= rows.size())
        return nullptr;
    return &rows[std::size_t(i)];
}

bool MainMenu::isToolbarOnly(const QAction* command) const
{
    const MenuRow* row = rowOf(command);
    return row && row->depth < 0;
}

// Gives the top menu whose rights and session rules a toolbar-only action follows: for actColor
// that is the action of Inventario1. An action with a place in the menu returns null, as it
// follows nobody.
QAction* MainMenu::followedMenu(const QAction* command) const
{
    const MenuRow* row = rowOf(command);
    if (!row || row->depth >= 0)
        return nullptr;
    return item(q(row->item));
}

// Names are stored in lower case, and runRow() lowers the names it looks up, so the caller's
// spelling does not matter. Either the item name or the action name of a frame command will do.
void MainMenu::setHandler(const QString& name, Handler handler)
{
    m_handlers.insert(name.toLower(), std::move(handler));
}

// An empty m_programFolder means the default, the installation folder in gParams, which is read at
// each call and so follows later changes.
QString MainMenu::programFolder() const
{
    // The fiscal configuration lives in the installation folder: the
    // program's own folder is not writable on this system.
    return m_programFolder.isEmpty() ? gParams.InstallPath : m_programFolder;
}

// Tells the stored permission, not whether the command can be used now. A command may be allowed
// and still be disabled because its window is not registered; null counts as not allowed.
bool MainMenu::isAllowed(const QAction* command) const
{
    return command && command->property(kAllowedProperty).toBool();
}

// Tells whether the classes a command depends on are registered, whatever the user's rights. Rows
// that name no class, and actions without a row, count as available.
bool MainMenu::isAvailable(const QAction* command) const
{
    const MenuRow* row = rowOf(command);
    if (!row)
        return true;
    // A choice between windows is offered once one of its answers has its
    // window (the other answer opens nothing until its own is registered).
    if (row->kind == K::Choice) {
        const QStringList classes = windowClassesOf(*row);
        return std::any_of(classes.begin(), classes.end(),
                           [](const QString& cls) { return IsWindowClassRegistered(cls); });
    }
    // Outside a choice every listed class is required. mnuAsientoCierre therefore stays disabled
    // until both of its windows are registered, although one run opens at most one of them.
    for (const QString& cls : windowClassesOf(*row)) {
        if (!IsWindowClassRegistered(cls))
            return false;
    }
    for (const QString& cls : reportClassesOf(*row)) {
        if (!IsReportClassRegistered(cls))
            return false;
    }
    return true;
}

// Permission and availability are kept apart: the property remembers the permission, and the
// enabled state combines it with the registries. Calling setEnabled() directly would be undone by
// the next registry signal for the command.
void MainMenu::setAllowed(QAction* command, bool allowed)
{
    if (!command)
        return;
    command->setProperty(kAllowedProperty, allowed);
    command->setEnabled(allowed && isAvailable(command));
}

// Called for a class that was registered or removed. Passing the stored permission back to
// setAllowed() leaves it unchanged and only works out the enabled state again, so a command the
// user may not use stays disabled when its window appears.
void MainMenu::refreshAvailability(const QString& className)
{
    for (QAction* command : std::as_const(m_all)) {
        const MenuRow* row = rowOf(command);
        if (!row)
            continue;
        if (windowClassesOf(*row).contains(className) || reportClassesOf(*row).contains(className))
            setAllowed(command, isAllowed(command));
    }
}

// The common entry for every triggered command. Menus and disabled commands stop here; the others
// ask the callback first and reach runRow() only if it returns true.
void MainMenu::run(QAction* command)
{
    const MenuRow* row = rowOf(command);
    if (!row || row->kind == K::Menu || !command->isEnabled())
        return;
    // Every command waits for a recalculation running elsewhere, plain menu
    // items too: they open windows that post as well.
    m_running = command;
    // A missing callback counts as consent. While the callback runs, m_running names the command
    // that is waiting, and it is cleared before the command itself starts.
    const bool go = !m_beforeCommand || m_beforeCommand();
    m_running = nullptr;
    if (!go)
        return;
    runRow(command, *row);
}

void MainMenu::openMdi(QAction* sender, const QString& className)
{
    OpenMdiChild(sender, className);
}

// Reads the fields of the row as its kind defines them. Entries are fetched with value(), which
// gives an empty string when a list is too short instead of failing.
void MainMenu::runRow(QAction* command, const MenuRow& row)
{
    // Plain menu items open their windows with every right, as no action
    // carries a level for them.
    QAction* sender = *row.action ? command : nullptr;
    const QStringList targets = parts(row.target);
    switch (row.kind) {
    case K::Menu:
    case K::Nothing:
        return;
    case K::Mdi:
        openMdi(sender, targets.value(0));
        return;
    case K::Dialog:
        runDialog(targets.value(0));
        return;
    case K::Report:
        // Here text holds the preview titles: if one of them is already open, it is brought
        // forward and no second report is made.
        runReport(targets.value(0), q(row.text), true, {});
        return;
    case K::ReportUnchecked:
        // Passes no titles and false, so a new report is made even when an earlier preview is
        // still open.
        runReport(targets.value(0), {}, false, {});
        return;
    case K::ReportOrdered: {
        // Looks for an open preview before asking for the order, so the user is not asked about a
        // report that will not be made again. This is also why runReport() is called below without
        // a check.
        if (ActivatePreviewIfOpen(q(row.text)))
            return;
        const QStringList answers = parts(row.answers);
        const QStringList indexes = parts(row.extra);
        // The dialog has six button slots, of which the empty ones are unused. The result counts
        // from 1: the first button gives 1 and the second gives 2.
        const int choice =
            ShowMultiButtonDialog(QStringLiteral("Confirmación"), QStringLiteral("Reporte ordenado por"),
                                  MsgIcon::Question, {answers.value(0), answers.value(1), {}, {}, {}, {}});
        // For Terceros, answer 2 ("Nombre") takes entry 1 of "NIT;BENETCR", so the report gets
        // BENETCR. Any other result passes an empty index name, and the report is still made.
        runReport(targets.value(0), {}, false, choice == 1 || choice == 2 ? indexes.value(choice - 1) : QString());
        return;
    }
    case K::Options:
        runOptions(row);
        return;
    case K::Formats:
        runFormats(targets.value(0), q(row.text), row.number);
        return;
    case K::Choice:
    case K::FormatChoice: {
        const QStringList answers = parts(row.answers);
        const int choice = ShowMultiButtonDialog(QStringLiteral("Confirmación"), q(row.text), MsgIcon::Question,
                                                 {answers.value(0), answers.value(1), {}, {}, {}, {}});
        // Unlike an ordered report, a choice cannot go on without an answer: closing the dialog
        // cancels the command.
        if (choice != 1 && choice != 2)
            return;
        // The same question serves both kinds. For mnuDisenoFactura, answer 2 ("Agrupado") takes
        // the second entry of "5;7" and manages the formats of module 7; the caption comes from
        // extra because text already holds the question.
        if (row.kind == K::Choice)
            openMdi(sender, targets.value(choice - 1));
        else
            runFormats(targets.value(choice - 1), q(row.extra), row.number);
        return;
    }
    case K::Frame: {
        // The item name is tried before the action name, so a handler set for mnuSalir wins over
        // one set for actSalir. A command without a handler does nothing when it is triggered.
        auto it = m_handlers.constFind(q(row.item).toLower());
        if (it == m_handlers.constEnd() && *row.action)
            it = m_handlers.constFind(q(row.action).toLower());
        if (it != m_handlers.constEnd() && *it)
            (*it)();
        return;
    }
    case K::ClosingEntries:
        // In a closed year the first target opens without a question. Otherwise the second one
        // opens, and only after the first button, "Aceptar", has been chosen; cancelling or
        // closing the dialog leaves everything as it was.
        if (gParams.YearClosed) {
            openMdi(sender, targets.value(0));
        } else if (ShowMultiButtonDialog(QStringLiteral("Asientos de Cierre"),
                                         QStringLiteral("  *** ATENCION ***  \rPara ejecutar esta opción otros "
                                                        "usuarios\rDeben estar fuera del sistema"),
                                         MsgIcon::Question,
                                         {QStringLiteral("Aceptar"), QStringLiteral("Cancelar"), {}, {}, {}, {}}) ==
                   1) {
            openMdi(sender, targets.value(1));
        }
        return;
    case K::OpeningBalances:
        // Opening balances belong to the first accounting year only. In any other year the window
        // stays shut and the message names the year in which they can be entered.
        if (gParams.Year == gParams.FirstYear)
            openMdi(sender, targets.value(0));
        else
            Dialogs::warning(QStringLiteral("Los saldos iniciales se pueden ingresar solamente en el periodo "
                                            "contable correspondiente al ano ") +
                             gParams.FirstYear);
        return;
    case K::Comparative:
        // The kind has to be set before the window is opened, because it is passed through this
        // global and not as an argument. The four comparative commands differ in nothing else.
        gComparativeKind = targets.value(0);
        OpenMdiChild(nullptr, QStringLiteral("TfmComparativo"));
        return;
    case K::ReportGenerator:
        // Only errors of the report library are turned into a message here; an exception of
        // another type passes through to the caller.
        try {
            ReportLibrary::EjecutarReporteador();
        } catch (const ReportLibraryError& e) {
            Dialogs::error(QStringLiteral("Error abriendo generador de reportes\r") + e.message());
        }
        return;
    case K::Reindex:
        // Anything but Ok, including closing the message, skips the reindexing window.
        if (Dialogs::message(MsgIcon::Warning,
                             QStringLiteral("  *** ATENCION ***  \rPara ejecutar esta opción otros usuarios\rDeben "
                                            "estar fuera del sistema"),
                             Ok | Cancel) == Ok)
            runDialog(targets.value(0));
        return;
    case K::FiscalParams:
    case K::FiscalInvoice:
    case K::FiscalClose:
    case K::FiscalDaily:
    case K::FiscalNumbering:
        runFiscal(sender, row);
        return;
    }
}

// If no window can be created for the class, the command ends quietly. Otherwise showModally()
// takes the window over and frees it, so it must not be used after the call.
void MainMenu::runDialog(const QString& className)
{
    QWidget* window = CreateWindowOfClass(className, m_main);
    if (window)
        showModally(window);
}

// Makes one report and previews it. With check set, titles is a semicolon list and the first title
// with an open preview ends the call; indexName is passed to the report when it is created, and
// may be empty.
void MainMenu::runReport(const QString& className, const QString& titles, bool check, const QString& indexName)
{
    if (check) {
        for (const QString& title : titles.split(u';', Qt::SkipEmptyParts)) {
            if (ActivatePreviewIfOpen(title))
                return;
        }
    }
    TfmMaestroReporte* report = CreateReportOfClass(className, QCoreApplication::instance(), indexName);
    if (!report)
        return;
    // A grouped report reads its rows before it previews, and its preview
    // keeps it for the twin's printing.
    if (auto* grouped = qobject_cast<GroupedReport*>(report)) {
        // Ownership passes to Run(), so this branch has to return before the delete below, which
        // would free the report a second time.
        GroupedReport::Run(std::unique_ptr<GroupedReport>(grouped), QStringLiteral("Error al imprimir el reporte"));
        return;
    }
    // A plain report is needed only until ReportePreview() returns and is freed right after it.
    report->ReportePreview();
    delete report;
}

// Each title is tried in turn: for mnuLibrosLegales an open "Libro Diario" or "Libro Mayor y
// Balance" is enough to bring that preview forward and skip the options window.
void MainMenu::runOptions(const MenuRow& row)
{
    for (const QString& title : parts(row.text)) {
        if (ActivatePreviewIfOpen(title))
            return;
    }
    QWidget* window = CreateWindowOfClass(QStringLiteral("TfmOpcReporte"), m_main);
    if (!window)
        return;
    // SetReportKind shows the window for its kind.
    if (!QMetaObject::invokeMethod(window, "SetReportKind", Q_ARG(int, row.number)))
        window->show();
}

// The same catalogue window serves every module. Nothing here deletes it, so it outlives this
// call.
void MainMenu::runFormats(const QString& module, const QString& caption, int helpContext)
{
    auto* catalogue = new TfmDisenoFormato(m_main);
    // Set before ManageFormats(), so that the help context is already in place when the window
    // starts its work.
    catalogue->setProperty("HelpContext", helpContext);
    catalogue->ManageFormats(module, caption);
}

// Checks only that the file exists, and tells the user when it does not. The content is examined
// by the two checks further down, which expect to be called after this one.
bool CheckFiscalConfigFile(const QString& programFolder)
{
    if (QFile::exists(QDir(programFolder).filePath(QStringLiteral("KVO_CFG.INI"))))
        return true;
    Dialogs::error(QStringLiteral("Archivo de configuración facturación K.V.O. inexistente"));
    return false;
}

namespace {

// Checks that the keys exist in the section; their values are not looked at. The first missing key
// shows missingMessage and ends the search, so the user sees one message even when several are
// missing.
bool fiscalKeysPresent(const QString& programFolder, const QString& section, const QStringList& keys,
                       const QString& missingMessage)
{
    os::IniFile ini(QDir(programFolder).filePath(QStringLiteral("KVO_CFG.INI")));
    // The file may exist and still not be readable. Without this test that would be reported as
    // missing keys, which would send the user to the wrong place.
    if (!ini.isReadable()) {
        Dialogs::error(QStringLiteral("Error Abriendo archivo de configuración"));
        return false;
    }
    for (const QString& key : keys) {
        if (!ini.valueExists(section, key)) {
            Dialogs::showMessage(missingMessage);
            return false;
        }
    }
    return true;
}

} // namespace

// A single key, "01" in section PAGOS, stands for the whole map: if it is present, the map counts
// as defined.
bool CheckFiscalPaymentMap(const QString& programFolder)
{
    return fiscalKeysPresent(programFolder, QStringLiteral("PAGOS"), {QStringLiteral("01")},
                             QStringLiteral("No ha definido equivalencias en formas de pago"));
}

// Both "1" and "6" have to be present in section IVA; one of them alone is not enough.
bool CheckFiscalVatRates(const QString& programFolder)
{
    return fiscalKeysPresent(programFolder, QStringLiteral("IVA"), {QStringLiteral("1"), QStringLiteral("6")},
                             QStringLiteral("No ha definido tarifas de I.V.A."));
}

// This and the two methods below apply the free functions to the menu's own program folder. The
// free functions take the folder as an argument, so they can be used without a menu.
bool MainMenu::checkFiscalConfigFile()
{
    return CheckFiscalConfigFile(programFolder());
}

bool MainMenu::checkFiscalPaymentMap()
{
    return CheckFiscalPaymentMap(programFolder());
}

bool MainMenu::checkFiscalVatRates()
{
    return CheckFiscalVatRates(programFolder());
}

// Runs the fiscal commands in stages, and each stage that fails ends the command: first the file,
// then the keys for invoices, and for closing, the daily report and numbering an engine with its
// settings loaded.
void MainMenu::runFiscal(QAction* sender, const MenuRow& row)
{
    if (!checkFiscalConfigFile())
        return;
    const QStringList targets = parts(row.target);
    if (row.kind == K::FiscalParams) {
        // The parameter window needs only the file. It opens even while the PAGOS or IVA keys are
        // missing, unlike the invoice windows.
        openMdi(sender, targets.value(0));
        return;
    }
    if (row.kind == K::FiscalInvoice) {
        // The rates are checked only when the payment map is present, so at most one message
        // appears.
        if (checkFiscalPaymentMap() && checkFiscalVatRates())
            openMdi(sender, targets.value(0));
        return;
    }

    // The fiscal engine is a window that is never shown, made for one call.
    std::unique_ptr<QWidget> engine(CreateWindowOfClass(QStringLiteral("TfmApiKVO"), nullptr));
    if (!engine)
        return;
    // Starts at -1 so that only an explicit 0 from the engine counts as success. A class without
    // the method makes the call itself fail, and the command stops in the same way.
    int loaded = -1;
    if (!QMetaObject::invokeMethod(engine.get(), "LoadFiscalSettings", Q_RETURN_ARG(int, loaded)) || loaded != 0)
        return;

    if (row.kind == K::FiscalClose) {
        const int answer = ShowMultiButtonDialog(QStringLiteral("Cierre Facturación K.V.O."),
                                                 QStringLiteral("Tipo de Cierre"), MsgIcon::Question,
                                                 {QStringLiteral("Parcial"), QStringLiteral("Diario"), {}, {}, {}, {}});
        QMetaObject::invokeMethod(engine.get(), answer == 1 ? "CloseFiscalShift" : "CloseFiscalDay");
        return;
    }
    if (row.kind == K::FiscalDaily) {
        QMetaObject::invokeMethod(engine.get(), "PrintDailyFiscalReport");
        return;
    }

    // "Actualizar Numeración DIAN": the numbering window shows the engine's
    // settings (its properties of the same names) and connects to the fiscal
    // folder before it is shown.
    std::unique_ptr<QWidget> window(CreateWindowOfClass(targets.value(1), nullptr));
    if (!window)
        return;
    // Each pair names a control of the numbering window and the engine property that fills it:
    // StMaquina receives MAQUINA, for instance. The names must match those in both classes, since
    // a mismatch is found only at run time.
    const std::pair<const char*, const char*> fields[] = {{"StMaquina", "MAQUINA"}, {"EdPre", "PREFIJO"},
                                                          {"edFini", "F_INICIAL"},  {"edFfinal", "F_FINAL"},
                                                          {"EdAut", "AUTORIZ"},     {"dtAut", "F_AUTORI"}};
    for (const auto& [control, field] : fields) {
        QObject* target = window->findChild<QObject*>(QString::fromLatin1(control));
        // A control that the window lacks is passed over, and the others are still filled.
        if (!target)
            continue;
        // The user property is the one Qt marks as the value the user edits, such as the text of a
        // QLineEdit or the date in a date editor. Writing it serves different kinds of control
        // with one line and lets Qt convert the value.
        const QMetaProperty user = target->metaObject()->userProperty();
        const QVariant value = engine->property(field);
        if (user.isValid())
            user.write(target, value);
        else
            target->setProperty("text", value.toString());
    }
    // Stays false both when the connection fails and when the window has no such method, so either
    // case ends in the error message below and the window is not shown.
    bool connected = false;
    QMetaObject::invokeMethod(window.get(), "ConnectFiscalFolder", Q_RETURN_ARG(bool, connected),
                              Q_ARG(QString, engine->property("PATH_KVO").toString()));
    if (!connected) {
        Dialogs::error(QStringLiteral("Error estableciendo conexión al directorio Fiscal"));
        return;
    }
    // showModally() frees the window itself, so the unique_ptr has to give it up first; keeping it
    // would delete the window twice.
    showModally(window.release());
}

// Can be called repeatedly for the same window: the existing menu is returned and the new
// beforeCommand is then dropped. A new menu becomes a child of the main window, which frees it, so
// the caller must not delete it. A null window gives null.
MainMenu* BuildMainMenu(QMainWindow* main, std::function<bool()> beforeCommand)
{
    if (!main)
        return nullptr;
    if (MainMenu* existing = MainMenu::of(main))
        return existing;
    return new MainMenu(main, std::move(beforeCommand));
}

} // namespace zav
