/*
 * Lists the customer's order lines, each completed with data of its item, its order header, its
 * dispatch and its carrier. The lines follow the customer row through a master link; the other
 * four tables serve only for looking values up. Most of the added columns are lookup fields, while
 * the order's VAT rate and the carrier's name are worked out in onCalcFields. OpenPaneData opens
 * the four tables before the lines, because the lines read them while their rows are built.
 * ClosePaneData closes the lines alone.
 */
#include "partners/customers/TFrmPedidosCliente.h"

#include "frame/data/DataUtils.h"
#include "frame/forms/MasterFormKit.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/os/SystemLocale.h"
#include "platform/ui/DBGrid.h"

namespace zav {

TFrmPedidosCliente::TFrmPedidosCliente(QWidget* owner)
    : TFrmCustomerPane(owner, QStringLiteral("frmPedidosCliente"), QStringLiteral("PEDIDOS DEL CLIENTE"),
                       QSize(475, 286))
{
    using data::FieldType;
    // Items of detail only: a general item names a group, not goods.
    tblArticulos = makeTable(QStringLiteral("tblArticulos"), QStringLiteral("TBLINVCB"), QStringLiteral("CDGOINV"));
    tblArticulos->setReadOnly(true);
    // The filter narrows the table looked into, not the order lines: a line whose item is of
    // another type is still listed.
    tblArticulos->setFilter(QStringLiteral("TIPOMIN = :tipo"), {{QStringLiteral("tipo"), QStringLiteral("D")}});
    tblArticulos->setFiltered(true);
    tblPedidos = makeTable(QStringLiteral("tblPedidos"), QStringLiteral("TBLPDCCB"), QStringLiteral("PEDINUM"));
    tblPedidos->setReadOnly(true);
    tblDespachos = makeTable(QStringLiteral("tblDespachos"), QStringLiteral("TBLSHPBK"), QStringLiteral("CDGOPED"));
    tblDespachos->setReadOnly(true);
    tblTransportadores =
        makeTable(QStringLiteral("tblTransportadores"), QStringLiteral("TBLTRASP"), QStringLiteral("CODITRA"));
    tblTransportadores->setReadOnly(true);

    // The two sides of the link carry different names: the line table is made on CDGCLIV, and the
    // master link feeds it CDGOCLI of the customer row. The line's own CDGOCLI is a separate
    // field, used for finding the order header.
    tblItems = makeTable(QStringLiteral("tblItems"), QStringLiteral("TBLPDCIT"), QStringLiteral("CDGCLIV"));
    tblItems->setReadOnly(true);
    tblItems->setMasterSource(dtsClientes);
    tblItems->setMasterFields(QStringLiteral("CDGOCLI"));
    // One name serves as the key on both sides, in the lines and in tblArticulos.
    const QString item = QStringLiteral("CDGOINV");
    tblItems->addLookupField(QStringLiteral("REFEMIN"), FieldType::Character, 20, item, tblArticulos, item,
                             QStringLiteral("REFEMIN"));
    tblItems->addLookupField(QStringLiteral("DESCMIN"), FieldType::Character, 50, item, tblArticulos, item,
                             QStringLiteral("DESCMIN"));
    // An order header is found by number and customer together, so the same number under another
    // customer does not match. The handler below looks headers up by the same pair.
    const QString order = QStringLiteral("NUMEPDC;CDGOCLI");
    tblItems->addLookupField(QStringLiteral("NORDCLI"), FieldType::Character, 8, order, tblPedidos, order,
                             QStringLiteral("NORDCLI"));
    tblItems->addLookupField(QStringLiteral("FORDCLI"), FieldType::Date, 0, order, tblPedidos, order,
                             QStringLiteral("FORDCLI"));
    tblItems->addLookupField(QStringLiteral("FECHPDC"), FieldType::Date, 0, order, tblPedidos, order,
                             QStringLiteral("FECHPDC"));
    tblItems->addLookupField(QStringLiteral("FLLEPDC"), FieldType::Date, 0, order, tblPedidos, order,
                             QStringLiteral("FLLEPDC"));
    // The dispatch is matched on order, item and SEQUPDC, so an item that appears on two lines of
    // one order does not take the dispatch of the other line.
    const QString line = QStringLiteral("NUMEPDC;CDGOINV;SEQUPDC");
    tblItems->addLookupField(QStringLiteral("FCHKBSK"), FieldType::Date, 0, line, tblDespachos, line,
                             QStringLiteral("FCHKBSK"));
    tblItems->addLookupField(QStringLiteral("GUIABSK"), FieldType::Character, 12, line, tblDespachos, line,
                             QStringLiteral("GUIABSK"));
    // The line carries a VAT rate of its own; the pane shows the order's,
    // as text so that a missing order shows nothing rather than a zero rate.
    tblItems->addCalculatedField(QStringLiteral("PivaPedido"), FieldType::Character, 12);
    // The carrier is the order header's: two steps, header then carrier.
    tblItems->addCalculatedField(QStringLiteral("Transportador"), FieldType::Character, 32);
    // Runs for a line whenever its calculated fields are needed. A single lookup brings both
    // header fields, in the order they are asked for: CDGOTRP at position 0 and PIVAPDC at
    // position 1.
    tblItems->onCalcFields = [this](data::Dataset& lines) {
        const QVariant header = tblPedidos->lookup(QStringLiteral("NUMEPDC;CDGOCLI"),
                                                   QVariantList{lines.fieldByName(QStringLiteral("NUMEPDC"))->value(),
                                                                lines.fieldByName(QStringLiteral("CDGOCLI"))->value()},
                                                   QStringLiteral("CDGOTRP;PIVAPDC"));
        const QVariantList values = header.toList();
        QString rate;
        QString name;
        // A null result turns into an empty list, so the size tells a header that was found from
        // one that was not; without this test the reads by position would go past the end of the
        // list.
        if (values.size() == 2) {
            // QString::number writes a point in any locale, so the point is what has to be
            // replaced: a rate of 19 becomes 19.00, then 19,00 where the system's separator is a
            // comma.
            rate = QString::number(values.at(1).toDouble(), 'f', 2);
            rate.replace(QLatin1Char('.'), os::SystemLocale::decimalSeparator());
            // Padding is cut off first, so a code of blanks counts as no carrier and the second
            // lookup is skipped.
            const QString carrier = values.at(0).toString().trimmed();
            if (!carrier.isEmpty())
                name = tblTransportadores->lookup(QStringLiteral("CODITRA"), carrier, QStringLiteral("NOMBTRA"))
                           .toString();
        }
        // Both fields are set on each run, with empty texts when no header was found, so such a
        // line shows blanks in these two columns.
        lines.fieldByName(QStringLiteral("PivaPedido"))->setValue(rate);
        lines.fieldByName(QStringLiteral("Transportador"))->setValue(name);
    };
    dtsItems = makeSource(tblItems, QStringLiteral("dtsItems"));
    dbgPedidos = addGrid(QStringLiteral("dbgPedidos"), dtsItems);
    // Lookup and calculated fields are named here like the table's own, so each name must match
    // its declaration above. Two columns have titles close to other fields: "% IVA" is the order's
    // rate from PivaPedido, and "Despacho" is a date from the dispatch.
    dbgPedidos->setColumns({MasterFormKit::Column(QStringLiteral("NUMEPDC"), QStringLiteral("Pedido #")),
                            MasterFormKit::Column(QStringLiteral("CDGOINV"), QStringLiteral("Cod. Item")),
                            MasterFormKit::Column(QStringLiteral("REFEMIN"), QStringLiteral("Referencia")),
                            MasterFormKit::Column(QStringLiteral("DESCMIN"), QStringLiteral("Descripción")),
                            MasterFormKit::Column(QStringLiteral("NORDCLI"), QStringLiteral("# Orden")),
                            MasterFormKit::Column(QStringLiteral("FORDCLI"), QStringLiteral("Fecha Ord")),
                            MasterFormKit::Column(QStringLiteral("CAPDPDC"), QStringLiteral("Cant. Pedida")),
                            MasterFormKit::Column(QStringLiteral("CADSPDC"), QStringLiteral("Cant. Despachada")),
                            MasterFormKit::Column(QStringLiteral("FECHPDC"), QStringLiteral("Fecha Pedido")),
                            MasterFormKit::Column(QStringLiteral("VUNIPDC"), QStringLiteral("Vlr Unit")),
                            MasterFormKit::Column(QStringLiteral("PivaPedido"), QStringLiteral("% IVA")),
                            MasterFormKit::Column(QStringLiteral("FLLEPDC"), QStringLiteral("Fecha Llega")),
                            MasterFormKit::Column(QStringLiteral("FCHKBSK"), QStringLiteral("Despacho")),
                            MasterFormKit::Column(QStringLiteral("Transportador"), QStringLiteral("Transportador")),
                            MasterFormKit::Column(QStringLiteral("GUIABSK"), QStringLiteral("# Guía Despacho")),
                            MasterFormKit::Column(QStringLiteral("DCLBPDC"), QStringLiteral("Factura")),
                            MasterFormKit::Column(QStringLiteral("SEQUPDC"), QStringLiteral("S")),
                            MasterFormKit::Column(QStringLiteral("USERPDC"), QStringLiteral("Usuario"))});
}

void TFrmPedidosCliente::OpenPaneData()
{
    // The test for active makes this a one-time step: from the second customer on, the tables are
    // already open and only the lines are opened again.
    for (data::Table* lookup : {tblArticulos, tblPedidos, tblDespachos, tblTransportadores})
        if (!lookup->active())
            OpenTableOrAbort(*lookup);
    OpenTableOrAbort(*tblItems);
    // Has to follow the open, which makes the fields anew and drops earlier formats. VUNIPDC is
    // shown as money, the ordered and dispatched amounts as quantities.
    showAmounts(*tblItems, {QStringLiteral("VUNIPDC")}, {QStringLiteral("CAPDPDC"), QStringLiteral("CADSPDC")});
}

// The lookup tables are not tied to one customer, so they stay open; closing the lines is enough
// to empty the grid.
void TFrmPedidosCliente::ClosePaneData()
{
    tblItems->close();
}

} // namespace zav
