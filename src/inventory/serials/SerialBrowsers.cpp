/*
 * Lists stock documents in a read-only grid and opens the lines of the selected one for serial
 * entry. The shared base builds the grid, the buttons and a query without SQL; each derived
 * constructor then sets SQL and columns and calls openList last. After that, the items button or a
 * double click goes through runCommand to the derived showItems, which reads the document's three
 * key fields from the current row and hands them to the items dialog. Sales and purchases differ
 * there in the key fields and in the Mode set before the call.
 */
#include "inventory/serials/SerialBrowsers.h"

#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "inventory/rules/SerialNumbers.h"
#include "inventory/serials/TFmConsSerial.h"
#include "inventory/serials/TFmItems.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/ui/DBGrid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace zav {

namespace {

// Field names pass through Latin-1 and so stay plain; titles arrive as QString because some hold
// accents.
ui::GridColumn column(const char* field, const QString& title)
{
    return ui::GridColumn{QString::fromLatin1(field), title};
}

// Reads the row the query stands on, so callers first check that the list is not empty. Trimming
// turns a blank-padded key such as "FV  " into "FV".
QString current(data::Query& q, const char* field)
{
    return q.fieldByName(QString::fromLatin1(field))->asString().trimmed();
}

} // namespace

SerialBrowser::SerialBrowser(QWidget* owner, const QString& objectName, const QString& caption) : TfmOLM(owner)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    qryDocumentos = makeQuery(QStringLiteral("qryDocumentos"));
    dbgDocumentos = new ui::DBGrid(this);
    dbgDocumentos->setObjectName(QStringLiteral("dbgDocumentos"));
    dbgDocumentos->setDataSource(makeSource(qryDocumentos, QStringLiteral("dtsDocumentos")));
    dbgDocumentos->setReadOnly(true);
    layout->addWidget(dbgDocumentos, 1);
    auto* buttons = new QHBoxLayout;
    btnItems = new QPushButton(QStringLiteral("Items Factura"), this);
    btnItems->setObjectName(QStringLiteral("btnItems"));
    btnBuscar = new QPushButton(QStringLiteral("Buscar Seriales"), this);
    btnBuscar->setObjectName(QStringLiteral("btnBuscar"));
    btnSalir = new QPushButton(QStringLiteral("Salir"), this);
    btnSalir->setObjectName(QStringLiteral("btnSalir"));
    buttons->addWidget(btnItems);
    buttons->addWidget(btnBuscar);
    buttons->addStretch();
    buttons->addWidget(btnSalir);
    layout->addLayout(buttons);
    // The virtual showItems is called from the click, when the derived constructor has finished. A
    // direct call in this constructor would not reach the derived version.
    connect(btnItems, &QPushButton::clicked, this, [this] { runCommand([this] { showItems(); }); });
    connect(dbgDocumentos, &QAbstractItemView::doubleClicked, this, [this] { runCommand([this] { showItems(); }); });
    connect(btnBuscar, &QPushButton::clicked, this, [this] { runCommand([] { TFmConsSerial::Open(); }); });
    connect(btnSalir, &QPushButton::clicked, this, [this] { closeForm(); });
}

// Kept out of the base constructor because the query has no SQL until the derived constructor sets
// it, along with any bound values.
void SerialBrowser::openList()
{
    OpenTableOrAbort(*qryDocumentos);
}

TFmSerial::TFmSerial(QWidget* owner)
    : SerialBrowser(owner, QStringLiteral("FmSerial"), QStringLiteral("Entrada de Seriales"))
{
    // The LEFT JOIN keeps an invoice whose customer code has no match in TBLCLICB; it is listed
    // without a NOMBCLI. The keys that showItems reads come with F.*.
    qryDocumentos->setSql(
        QStringLiteral("SELECT F.*, C.NOMBCLI FROM TBLFACCB F LEFT JOIN TBLCLICB C ON C.CDGOCLI = F.CDGOCLI "
                       "ORDER BY F.FNTEFAC, F.PREFFAC, F.CBTEFAC"));
    dbgDocumentos->setColumns({column("FNTEFAC", QStringLiteral("Fuente")),
                               column("PREFFAC", QStringLiteral("Prefijo")),
                               column("CBTEFAC", QStringLiteral("Factura No.")),
                               column("CDGOCLI", QStringLiteral("Cdgo. Cliente")),
                               column("NOMBCLI", QStringLiteral("Cliente")),
                               column("FECHFAC", QStringLiteral("Fecha Factura")),
                               column("VCTOMFC", QStringLiteral("Fecha Vence")),
                               column("NUMREMI", QString::fromUtf8("Remisión No.")),
                               column("SAL_CONS", QString::fromUtf8("Consignación No.")),
                               column("PEDIPDC", QStringLiteral("Pedido No.")),
                               column("CDGORPV", QStringLiteral("Vendedor")),
                               column("ZONAFAC", QStringLiteral("Zona")),
                               column("MONEFAC", QStringLiteral("Moneda")),
                               column("NORDCLI", QStringLiteral("Ord. Cliente")),
                               column("FORDCLI", QStringLiteral("Fecha Ord Clte")),
                               column("CDGOLIN", QStringLiteral("Forma Pago")),
                               column("NOMBDSP", QStringLiteral("Despacho a")),
                               column("DIR1DSP", QStringLiteral("Dir. Despacho")),
                               column("DETFAC", QStringLiteral("Notas")),
                               column("SUBTFAC", QStringLiteral("SubTotal")),
                               column("VTDSFAC", QStringLiteral("Desctos")),
                               column("VTIVFAC", QStringLiteral("IVA")),
                               column("COSTFAC", QStringLiteral("Costo")),
                               column("UTILITY", QStringLiteral("Utilidad"))});
    openList();
}

void TFmSerial::showItems()
{
    // An empty list has no current row to take the keys from, so the command does nothing.
    if (qryDocumentos->isEmpty())
        return;
    TFmItems& items = ItemsDialog();
    // Cleared on each call, so that a "C" set by the purchases window cannot carry over to an
    // invoice if the dialog is kept between calls.
    items.Mode.clear();
    items.ShowDocumentItems(current(*qryDocumentos, "FNTEFAC"), current(*qryDocumentos, "PREFFAC"),
                            current(*qryDocumentos, "CBTEFAC"));
}

TFmSerialComp::TFmSerialComp(QWidget* owner)
    : SerialBrowser(owner, QStringLiteral("FmSerialComp"),
                    QString::fromUtf8("Entrada de Seriales Entrada de Artículos"))
{
    // The period and the sources are bound values; no class-11 source
    // leaves the subquery empty and the list with it.
    qryDocumentos->setSql(SerialNumbers::kPurchaseVouchersSql);
    // The period is read once, while the window is built. A later change in gParams does not reach
    // a window already open. Both values have to be bound before openList runs the query.
    qryDocumentos->bind(QStringLiteral("Desde"), gParams.PeriodStart);
    qryDocumentos->bind(QStringLiteral("Hasta"), gParams.PeriodEnd);
    dbgDocumentos->setColumns({column("FNTEDCT", QStringLiteral("FNT")), column("PREFDCT", QStringLiteral("PREF")),
                               column("CBTEDCT", QStringLiteral("COMPROBANTE")),
                               column("CLPRDCT", QStringLiteral("PROVEEDOR")),
                               column("NOMBPRV", QStringLiteral("NOMBRE PROVEEDOR")),
                               column("FECHDCT", QStringLiteral("FECHA")), column("NPEDMVI", QStringLiteral("ORDEN"))});
    openList();
}

void TFmSerialComp::showItems()
{
    if (qryDocumentos->isEmpty())
        return;
    TFmItems& items = ItemsDialog();
    // The counterpart of the clearing in TFmSerial: "C" marks the three keys below as those of a
    // goods receipt instead of an invoice.
    items.Mode = QStringLiteral("C");
    items.ShowDocumentItems(current(*qryDocumentos, "FNTEDCT"), current(*qryDocumentos, "PREFDCT"),
                            current(*qryDocumentos, "CBTEDCT"));
}

} // namespace zav
