/*
 * Browses the items whose TIPOMIN is 'D' with reorder figures calculated for each row, and shows
 * the current item's open orders, history, purchases and sales on further tabs. The constructor
 * wires tables, queries and widgets while everything is still closed; Create then opens the
 * tables. dtsArticulos is the centre: the order and history tables follow its current row as
 * details, while the purchase and sales queries are run when their tab is shown. The item edit
 * moves that row, and the supplier is the one column the user can change, checked by
 * validateSupplier on its way in.
 */
#include "inventory/stockanalysis/TfmAnalisInvRep.h"

#include "frame/core/RecordLocking.h"
#include "frame/core/SilentAbort.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/ControlUtils.h"
#include "frame/forms/TfmSrchDlg.h"
#include "inventory/rules/ReplenishmentFigures.h"
#include "inventory/stockanalysis/TrptArtPtoReordern.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace zav {

namespace {

const QString kItemCode = QStringLiteral("CDGOINV");
// Used for the one editable grid column, for its validation and for the lookup that F4 opens on
// it.
const QString kSupplier = QStringLiteral("PROVMIN");
// In calendar order, so month m is at index m - 1.
const char* const kMonths[] = {"ENERO", "FEBRERO", "MARZO",      "ABRIL",   "MAYO",      "JUNIO",
                               "JULIO", "AGOSTO",  "SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};

// A field that is absent or null gives an empty string, so callers can compare the result without
// checking first.
QString fieldText(const data::Dataset& d, const QString& name)
{
    const data::Field* f = d.findField(name);
    return f && !f->isNull() ? f->asString().trimmed() : QString();
}

// An absent or null field counts as 0, so calcItem cannot tell an unset figure from a zero one.
double fieldNumber(const data::Dataset& d, const QString& name)
{
    const data::Field* f = d.findField(name);
    return f && !f->isNull() ? f->asFloat() : 0.0;
}

// A grid of one tab page, filling it.
ui::DBGrid* gridOn(QWidget* page, const QString& name, data::DataSource* source)
{
    auto* box = new QVBoxLayout(page);
    auto* grid = new ui::DBGrid(page);
    grid->setObjectName(name);
    grid->setDataSource(source);
    // Read-only is the default for the tab grids; the item grid lifts it afterwards.
    grid->setReadOnly(true);
    box->addWidget(grid);
    return grid;
}

// Watches the item edit: leaving it finds the item typed.
class LeaveWatcher : public QObject
{
public:
    // The callback returns true when the focus may go and false when the edit has to take it back.
    LeaveWatcher(QObject* parent, std::function<bool()> leave) : QObject(parent), m_leave(std::move(leave)) {}

protected:
    // Only observes: the event goes on to the edit whatever the callback answers, so its own focus
    // handling still takes place.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The callback can open a message box, which moves the focus again. m_busy keeps such a
        // change from starting a second search inside the first.
        if (event->type() == QEvent::FocusOut && !m_busy) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // A message or a lookup over the window is not leaving the edit.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                m_busy = true;
                const bool found = m_leave();
                m_busy = false;
                if (!found) {
                    auto* edit = static_cast<QWidget*>(watched);
                    // The focus is still changing hands at this point, so taking it back waits for
                    // the next turn of the event loop. With the edit as context object, the call
                    // is dropped if the edit is destroyed before then.
                    QTimer::singleShot(0, edit, [edit] { edit->setFocus(Qt::OtherFocusReason); });
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool()> m_leave;
    bool m_busy = false;
};

} // namespace

QString TfmAnalisInvRep::Caption()
{
    return QString::fromUtf8("Análisis Inventario Reposición");
}

// Nothing is read from the database here. The filters, master links and calculated fields are all
// in place before Create opens the tables.
TfmAnalisInvRep::TfmAnalisInvRep(QWidget* owner) : TfmOLM(owner)
{
    setObjectName(QStringLiteral("fmAnalisInvRep"));
    setWindowTitle(Caption());

    tblArticulos = makeTable(QStringLiteral("tblArticulos"), QStringLiteral("TBLINVCB"), kItemCode);
    tblArticulos->setFilter(QStringLiteral("TIPOMIN = 'D'"));
    tblArticulos->setFiltered(true);
    dtsArticulos = makeSource(tblArticulos, QStringLiteral("dtsArticulos"));
    // A second table on the same data with the same filter, so the search dialog can move through
    // the items without shifting the main grid and the details that follow it.
    tblBusca = makeTable(QStringLiteral("tblBusca"), QStringLiteral("TBLINVCB"), kItemCode);
    tblBusca->setFilter(QStringLiteral("TIPOMIN = 'D'"));
    tblBusca->setFiltered(true);
    dtsBusca = makeSource(tblBusca, QStringLiteral("dtsBusca"));
    tblProveedor = makeTable(QStringLiteral("tblProveedor"), QStringLiteral("TBLPRVCB"), QStringLiteral("CDGOPRV"));
    dtsProveedor = makeSource(tblProveedor, QStringLiteral("dtsProveedor"));

    // Only lines still open are kept: 10 ordered and 4 received stays, 10 ordered and 10 received
    // goes. The customer orders below are filtered the same way on the quantity despatched.
    tblOrdenes = makeTable(QStringLiteral("tblOrdenes"), QStringLiteral("TBLOCPIT"), QStringLiteral("INVEORD"));
    tblOrdenes->setFilter(QStringLiteral("CADSOCP < CAPDOCP"));
    tblPedidos = makeTable(QStringLiteral("tblPedidos"), QStringLiteral("TBLPDCIT"), QStringLiteral("INVEPED"));
    tblPedidos->setFilter(QStringLiteral("CADSPDC < CAPDPDC"));
    tblHistoria = makeTable(QStringLiteral("tblHistoria"), QStringLiteral("TBLINVHB"), kItemCode);
    // Each detail table is indexed on its own item field, which is matched with the CDGOINV of the
    // current item. The history has no filter to switch on, so it is passed over for that step.
    for (data::Table* t : {tblOrdenes, tblPedidos, tblHistoria}) {
        if (t != tblHistoria)
            t->setFiltered(true);
        t->setMasterSource(dtsArticulos);
        t->setMasterFields(kItemCode);
    }

    // The purchases (goods receipts) and the sales (invoices) of the item by
    // date, read when their tab is shown.
    const QString byDate = QStringLiteral(
        "SELECT FECHMVK AS FECHA, SUM(VRDBMVK) AS ValorDB, SUM(VRCRMVK) AS ValorCR, SUM(CANEMVI) AS Entrada,"
        " SUM(CANSMVI) AS Salidas FROM TBLKONTR WHERE ORITMVK = :origen AND CDGOINT = :item"
        " GROUP BY FECHMVK ORDER BY FECHMVK");
    qryCompras = makeQuery(QStringLiteral("qryCompras"));
    qryFacturas = makeQuery(QStringLiteral("qryFacturas"));
    // Both queries share one statement and differ only in the origin that openPurchasesAndSales
    // binds. The month is not in the result and is worked out for each row.
    for (data::Query* q : {qryCompras, qryFacturas}) {
        q->setSql(byDate);
        q->addCalculatedField(QStringLiteral("MES"), data::FieldType::Short);
        q->onCalcFields = [](data::Dataset& d) {
            const QVariant v = d.fieldByName(QStringLiteral("FECHA"))->value();
            QDate date = v.toDate();
            if (!date.isValid())
                date = QDate::fromString(v.toString().left(10), Qt::ISODate);
            d.fieldByName(QStringLiteral("MES"))->setValue(date.isValid() ? QVariant(date.month()) : QVariant());
        };
    }

    // The six fields calcItem fills. Their names have to match the ones it writes and the grid
    // columns below.
    tblArticulos->addCalculatedField(QStringLiteral("Variable1"), data::FieldType::Double);
    tblArticulos->addCalculatedField(QStringLiteral("Variable2"), data::FieldType::Double);
    tblArticulos->addCalculatedField(QStringLiteral("CantExist"), data::FieldType::Double);
    tblArticulos->addCalculatedField(QStringLiteral("ConsPrMes"), data::FieldType::Double);
    tblArticulos->addCalculatedField(QStringLiteral("CantOrd"), data::FieldType::Double);
    // Empty when the item has no pack size.
    tblArticulos->addCalculatedField(QStringLiteral("UndxEmp"), data::FieldType::Character, 10);
    tblArticulos->onCalcFields = [this](data::Dataset& d) { calcItem(d); };
    // The list is the item master's: rows are neither added nor taken away
    // here.
    tblArticulos->beforeInsert = [](data::Dataset&) { throw data::OperationAborted(); };
    // Throwing from the hook stops the operation before the table changes, whichever control
    // started it.
    tblArticulos->beforeDelete = [](data::Dataset&) { throw data::OperationAborted(); };

    // ---- Widgets --------------------------------------------------------
    auto* box = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* label = new QLabel(QString::fromUtf8("Artículo"), this);
    edtArticulo = new QLineEdit(this);
    edtArticulo->setObjectName(QStringLiteral("edtArticulo"));
    edtArticulo->setMaxLength(20);
    label->setBuddy(edtArticulo);
    // The watcher is a child of the edit it watches, so the two are destroyed together.
    edtArticulo->installEventFilter(new LeaveWatcher(edtArticulo, [this] { return leaveItemEdit(); }));
    btnBuscar = new QPushButton(QString::fromUtf8("Buscar Artículo"), this);
    btnBuscar->setObjectName(QStringLiteral("btnBuscar"));
    // Without focus of its own, the button leaves the focus in the edit when clicked. Otherwise
    // the click would count as leaving, and a half-typed item would be looked up before the search
    // opens.
    btnBuscar->setFocusPolicy(Qt::NoFocus);
    connect(btnBuscar, &QPushButton::clicked, this, [this] { runCommand([this] { SearchItem(); }); });
    top->addWidget(label);
    top->addWidget(edtArticulo);
    top->addWidget(btnBuscar);
    top->addStretch(1);
    box->addLayout(top);

    pgcAnalisis = new QTabWidget(this);
    pgcAnalisis->setObjectName(QStringLiteral("pgcAnalisis"));
    // Tabs appear in the order of the calls below.
    auto page = [this](const QString& name, const QString& caption) {
        auto* w = new QWidget(pgcAnalisis);
        w->setObjectName(name);
        pgcAnalisis->addTab(w, caption);
        return w;
    };
    tbsDatos = page(QStringLiteral("tbsDatos"), QString::fromUtf8("Datos Artículo"));
    tbsOrdenes = page(QStringLiteral("tbsOrdenes"), QStringLiteral("Ordenes de Compra"));
    tbsPedidos = page(QStringLiteral("tbsPedidos"), QStringLiteral("Pedidos"));
    tbsOrdPed = page(QStringLiteral("tbsOrdPed"), QStringLiteral("Ordenes y Pedidos"));
    tbsCompras = page(QStringLiteral("tbsCompras"), QStringLiteral("Compras y Facturacion"));
    box->addWidget(pgcAnalisis, 1);

    dbgArticulos = gridOn(tbsDatos, QStringLiteral("dbgArticulos"), dtsArticulos);
    // Undoes the default of gridOn so that the supplier can be edited; the other columns are
    // closed one by one below.
    dbgArticulos->setReadOnly(false);
    struct Col
    {
        const char* field;
        const char* title;
    };
    const Col itemColumns[] = {{"CDGOINV", ""},
                               {"CLSTMIN", "CS"},
                               {"UDALMIN", "EMPQ.ORIG"},
                               {"UDORMIN", "UND.ORIG"},
                               {"UXEPMIN", "UNSxEMPAQ"},
                               {"PSOKMIN", "Peso Kg"},
                               {"GTIAMIN", "GTIA.COMPR"},
                               {"QMINMIN", "CANT.MIN"},
                               {"TPORMIN", "TIEMPO REPOSICION"},
                               {"REORMIN", "PUNTO DE REORDEN"},
                               {"VUUCMIN", "VU FOB US$"},
                               {"VUUSMIN", "VU UC US$"},
                               {"Variable1", "CANT SOL"},
                               {"Variable2", "CANT ORD"},
                               {"CantExist", "SLDO UNID"},
                               {"ConsPrMes", "CONSM PR MES"},
                               {"CantOrd", "CANT REQ"},
                               {"PROVMIN", "PROVEEDOR"},
                               {"UVHIMIN3", "U VEND. AÑO ANT"},
                               {"UndxEmp", "Und x Emp Requerida"}};
    for (const Col& c : itemColumns) {
        const QString field = QString::fromLatin1(c.field);
        // The last argument is true for every column but the supplier, which leaves that one open
        // to editing.
        dbgArticulos->addColumn(field, QString::fromUtf8(c.title), 0, field != kSupplier);
    }

    dbgOrdenes = gridOn(tbsOrdenes, QStringLiteral("dbgOrdenes"), makeSource(tblOrdenes, QStringLiteral("dtsOrdenes")));
    const Col orderColumns[] = {{"NUMEOCP", "ORDEN Nro"},   {"CDGOPRV", "PROVEEDOR"},      {"CAPDOCP", "CANT. PED"},
                                {"CADSOCP", "CANT. RECIB"}, {"VUNIOCP", "VLR. UNIT"},      {"PIVAOCP", "% IVA"},
                                {"PODSOCP", "% DSCTO"},     {"FLLEOCP", "ENTREGA PARA..."}};
    for (const Col& c : orderColumns)
        dbgOrdenes->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.title), 0, true);

    dbgPedidos = gridOn(tbsPedidos, QStringLiteral("dbgPedidos"), makeSource(tblPedidos, QStringLiteral("dtsPedidos")));
    const Col customerOrderColumns[] = {{"NUMEPDC", "PEDIDO Nro"}, {"CDGOCLI", "CLIENTE"},   {"CAPDPDC", "CANT. PED"},
                                        {"CADSPDC", "CANT. DESP"}, {"VUNIPDC", "VLR. UNIT"}, {"BODSPDC", "BODEGA"}};
    for (const Col& c : customerOrderColumns)
        dbgPedidos->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.title), 0, true);

    dbgOrdPed = gridOn(tbsOrdPed, QStringLiteral("dbgOrdPed"), makeSource(tblHistoria, QStringLiteral("dtsHistoria")));
    dbgOrdPed->addColumn(QStringLiteral("BDGAMIN"), QStringLiteral("BODEGA"), 0, true);
    dbgOrdPed->addColumn(kItemCode, QStringLiteral("ARTICULO"), 0, true);
    // Adds twelve order columns, then twelve customer-order columns. The month is padded to two
    // digits: month 3 gives ORDEN03 and later PEDIDO03, both headed MARZO.
    for (const char* band : {"ORDEN", "PEDIDO"})
        for (int m = 1; m <= 12; ++m)
            dbgOrdPed->addColumn(QString::fromLatin1(band) + QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')),
                                 QString::fromLatin1(kMonths[m - 1]), 0, true);

    {
        auto* pageBox = new QHBoxLayout(tbsCompras);
        // Each tuple carries the address of the member to fill, so one loop builds both grids and
        // assigns dbgCompras and dbgFacturas.
        for (auto [grid, query, name, title] :
             {std::tuple{&dbgCompras, qryCompras, "dbgCompras", "C O M P R A S"},
              std::tuple{&dbgFacturas, qryFacturas, "dbgFacturas", "F A C T U R A S"}}) {
            auto* column = new QVBoxLayout;
            column->addWidget(new QLabel(QString::fromLatin1(title), tbsCompras));
            *grid = new ui::DBGrid(tbsCompras);
            (*grid)->setObjectName(QString::fromLatin1(name));
            (*grid)->setDataSource(makeSource(query));
            (*grid)->setReadOnly(true);
            // MES is the calculated field; the others are the aliases of the SQL statement, and
            // the names double as headings.
            for (const char* field : {"FECHA", "MES", "ValorDB", "ValorCR", "Entrada", "Salidas"})
                (*grid)->addColumn(QString::fromLatin1(field), QString::fromLatin1(field), 0, true);
            column->addWidget(*grid);
            pageBox->addLayout(column);
        }
    }
    // Connected after the pages are added, because adding the first tab also changes the current
    // one. The figures are read on each arrival at the tab, for the item current at that moment.
    connect(pgcAnalisis, &QTabWidget::currentChanged, this, [this](int) {
        if (pgcAnalisis->currentWidget() == tbsCompras)
            runCommand([this] { openPurchasesAndSales(); });
    });

    auto* bottom = new QHBoxLayout;
    dbnArticulos = new ui::DBNavigator(this);
    dbnArticulos->setObjectName(QStringLiteral("dbnArticulos"));
    dbnArticulos->setDataSource(dtsArticulos);
    // Only moving and refreshing are offered, in line with the insert and delete hooks that refuse
    // both.
    dbnArticulos->setVisibleButtons(ui::DBNavigator::First | ui::DBNavigator::Prior | ui::DBNavigator::Next |
                                    ui::DBNavigator::Last | ui::DBNavigator::Refresh);
    btnImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    connect(btnImprimir, &QPushButton::clicked, this, [this] { Print(); });
    btnSalir = new QPushButton(QStringLiteral("Salir"), this);
    btnSalir->setObjectName(QStringLiteral("btnSalir"));
    connect(btnSalir, &QPushButton::clicked, this, [this] { closeForm(); });
    bottom->addWidget(dbnArticulos);
    bottom->addStretch(1);
    bottom->addWidget(btnImprimir);
    bottom->addWidget(btnSalir);
    box->addLayout(bottom);
    setTabOrder(edtArticulo, dbgArticulos);
}

TfmAnalisInvRep::~TfmAnalisInvRep() = default;

// Has to be called after construction and before the window is used. The supplier's label and
// check are attached once its table is open. The result of OpenedForWindow tells the caller
// whether the window can be shown.
bool TfmAnalisInvRep::Create()
{
    return OpenedForWindow([&] {
        for (data::Table* t : {tblArticulos, tblBusca, tblProveedor, tblOrdenes, tblPedidos, tblHistoria})
            OpenTableOrAbort(*t);
        tblArticulos->fieldByName(kSupplier)->setDisplayLabel(QStringLiteral("PROVEEDOR"));
        tblArticulos->fieldByName(kSupplier)->onValidate = [this](data::Field& f) { validateSupplier(f); };
    });
}

// Runs for each row whose calculated fields are needed. It collects the row's own settings, lets
// WindowReorderFigures work out the sums for that item, and writes the results to the six
// calculated fields, so the window does no reorder arithmetic itself.
void TfmAnalisInvRep::calcItem(data::Dataset& items)
{
    Replenishment::ReorderItemData data;
    data.minimum = fieldNumber(items, QStringLiteral("QMINMIN"));
    // The conversion cuts off decimals: 7.9 days become 7.
    data.leadDays = int(fieldNumber(items, QStringLiteral("TPORMIN")));
    data.unitsPerPack = int(fieldNumber(items, QStringLiteral("UXEPMIN")));
    const data::Field* opened = items.findField(QStringLiteral("FEAPMIN"));
    // An item without an opening date passes an invalid QDate.
    data.opened = opened && !opened->isNull() ? opened->asDate() : QDate();
    const Replenishment::ReorderFigures f = Replenishment::WindowReorderFigures(
        *tblArticulos->connection()->store(), Replenishment::Session::current(), fieldText(items, kItemCode), data);
    items.fieldByName(QStringLiteral("Variable1"))->setAsFloat(f.sums.onCustomerOrder);
    items.fieldByName(QStringLiteral("Variable2"))->setAsFloat(f.sums.onPurchaseOrder);
    items.fieldByName(QStringLiteral("CantExist"))->setAsFloat(f.shownStock);
    items.fieldByName(QStringLiteral("ConsPrMes"))->setAsFloat(f.monthly);
    items.fieldByName(QStringLiteral("CantOrd"))->setAsFloat(f.order.quantity);
    // packs is optional: a value of 3 is shown as "3", no value as an empty cell. That is why the
    // field is text and not a number.
    items.fieldByName(QStringLiteral("UndxEmp"))
        ->setAsString(f.order.packs ? QString::number(*f.order.packs) : QString());
}

// Runs when the supplier field receives a value, typed in the grid or set by pickSupplier. An
// empty code is accepted, so a supplier can be taken off an item. Throwing after the message keeps
// an unknown code out of the record.
void TfmAnalisInvRep::validateSupplier(data::Field& field)
{
    const QString code = field.asString().trimmed();
    if (code.isEmpty())
        return;
    // Brings in suppliers that others have added since the table was opened, so that a new code is
    // not refused.
    tblProveedor->refresh();
    if (tblProveedor->locate(QStringLiteral("CDGOPRV"), code))
        return;
    Dialogs::error(field.displayLabel() + QStringLiteral(" No Existe"));
    throw data::OperationAborted();
}

// Lets the user choose a supplier and writes it to the current item at once, posting included.
// Cancelling the lookup, or failing to lock the row, leaves the item as it was.
void TfmAnalisInvRep::pickSupplier()
{
    if (!tblArticulos->active() || tblArticulos->isEmpty())
        return;
    if (SearchDialog().SearchTable(dtsProveedor, tblProveedor, {QStringLiteral("CDGOPRV"), QStringLiteral("NOMBPRV")},
                                   {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                                   QStringLiteral("Seleccione un Proveedor")) != TfmSrchDlg::mrOk)
        return;
    const QString code = tblProveedor->fieldByName(QStringLiteral("CDGOPRV"))->asString().trimmed();
    // A row already in edit mode keeps its edit state and is not locked again. Any other row has
    // to be locked before the field can be set.
    if (!tblArticulos->isEditing() && !LockRecordWithRetry(*tblArticulos))
        return;
    // The grid stays on the supplier's column once the row is written.
    const int column = dbgArticulos->selectedIndex();
    // Both the supplier check and the write can throw. The edit is then cancelled so that the row
    // does not stay half changed, and the error goes on to the caller.
    try {
        tblArticulos->fieldByName(kSupplier)->setAsString(code);
        tblArticulos->post();
    } catch (...) {
        if (tblArticulos->isEditing())
            tblArticulos->cancel();
        throw;
    }
    dbgArticulos->setSelectedIndex(column);
}

// The two quantity columns lead to the orders behind them: Variable1 to the customer orders,
// Variable2 to the purchase orders. Columns other than these and the supplier do nothing.
void TfmAnalisInvRep::ColumnButtonClick(const QString& field)
{
    if (field == QLatin1String("Variable1"))
        pgcAnalisis->setCurrentWidget(tbsPedidos);
    else if (field == QLatin1String("Variable2"))
        pgcAnalisis->setCurrentWidget(tbsOrdenes);
    else if (field == kSupplier)
        pickSupplier();
}

// Only puts the chosen code in the edit. The main list moves to it when the user presses Enter
// there or leaves the edit, so typed and picked items take the same path.
void TfmAnalisInvRep::SearchItem()
{
    tblBusca->refresh();
    if (SearchDialog().SearchTable(
            dtsBusca, tblBusca,
            {kItemCode, QStringLiteral("DESCMIN"), QStringLiteral("REFEMIN"), QStringLiteral("PLUPMIN")},
            {QString::fromUtf8("Código"), QStringLiteral("Nombre"), QStringLiteral("Referencia"),
             QStringLiteral("Cdgo Barra")},
            QString::fromUtf8("Seleccione un Artículo")) != TfmSrchDlg::mrOk)
        return;
    edtArticulo->setText(tblBusca->fieldByName(kItemCode)->asString().trimmed());
    edtArticulo->setFocus();
}

// The answer for LeaveWatcher: true lets the focus go, false brings it back. An empty edit is
// always let go, so the user is not held in it.
bool TfmAnalisInvRep::leaveItemEdit()
{
    const QString typed = edtArticulo->text().trimmed();
    // A window closing is not a user leaving the edit.
    if (typed.isEmpty() || !isVisible())
        return true;
    // Stays false if the command fails before the search is done, and the focus then returns to
    // the edit.
    bool found = false;
    runCommand([&] {
        tblArticulos->refresh();
        // The item code comes first and PLUPMIN second, so a text that matches one item's code and
        // another's PLUPMIN finds the former.
        found = tblArticulos->locate(kItemCode, typed) || tblArticulos->locate(QStringLiteral("PLUPMIN"), typed);
        // A match by PLUPMIN is replaced in the edit by the item's own code.
        if (found)
            edtArticulo->setText(fieldText(*tblArticulos, kItemCode));
        else
            Dialogs::error(QString::fromUtf8("Artículo Inexistente"));
    });
    return found;
}

// Runs both queries for the item the list stands on; the origin "11" selects the purchases and
// "46" the sales.
void TfmAnalisInvRep::openPurchasesAndSales()
{
    const QString item = tblArticulos->active() ? fieldText(*tblArticulos, kItemCode) : QString();
    for (auto [query, origin] : {std::pair{qryCompras, "11"}, std::pair{qryFacturas, "46"}}) {
        // The query may still be open from the last visit to the tab, so it is closed before the
        // new values are bound.
        query->close();
        query->bind(QStringLiteral("origen"), QString::fromLatin1(origin));
        query->bind(QStringLiteral("item"), item);
        OpenTableOrAbort(*query);
    }
}

// The report takes nothing from this window, so the item on screen does not limit what is printed.
void TfmAnalisInvRep::Print()
{
    TrptArtPtoReordern::Print();
}

// Returning true ends the handling of the key; the rest goes to the base class. F4 in the item
// edit searches items, and in the grid it acts on the selected column.
bool TfmAnalisInvRep::FormKeyDown(QKeyEvent* event)
{
    QWidget* focus = QApplication::focusWidget();
    // The focus may be on a child of the grid, such as a cell editor, so the ancestors are checked
    // as well.
    const bool inGrid = focus && (focus == dbgArticulos || dbgArticulos->isAncestorOf(focus));
    if (focus == edtArticulo && event->modifiers() == Qt::NoModifier) {
        if (event->key() == Qt::Key_F4) {
            runCommand([this] { SearchItem(); });
            return true;
        }
        // Enter on a typed item moves the list to it. If it is not found, the key stops here, so
        // the base class cannot act on it. A found item or an empty edit lets Enter go on as
        // usual.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            !edtArticulo->text().trimmed().isEmpty()) {
            bool found = false;
            runCommand([&] {
                tblArticulos->refresh();
                found = FindOrWarn(*tblArticulos, kItemCode, QString::fromUtf8("Artículo no existe"),
                                   edtArticulo->text().trimmed());
            });
            if (!found)
                return true;
        }
    }
    if (inGrid && event->key() == Qt::Key_F4) {
        // The field name is read before the command starts and copied into the lambda, so the
        // action applies to the column selected when F4 was pressed.
        const QString field = dbgArticulos->column(dbgArticulos->selectedIndex()).fieldName;
        runCommand([this, field] { ColumnButtonClick(field); });
        return true;
    }
    return TfmOLM::FormKeyDown(event);
}

} // namespace zav
