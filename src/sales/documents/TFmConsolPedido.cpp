/*
 * Lets the user gather orders of one customer in a second list and merge them into a target order.
 * LoadCustomer fills the source list and the target box from the same candidates. A drag ends in
 * OrderList::dropEvent, which calls MoveSelected to carry the row over; this changes the lists
 * only. btnCargarClick then merges the gathered rows one at a time. Create has to open tblClientes
 * before a customer can be searched or loaded.
 */
#include "sales/documents/TFmConsolPedido.h"

#include "frame/core/RuleError.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/posting/PostingContext.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"
#include "sales/rules/CustomerOrder.h"

#include <QComboBox>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace zav {

namespace {

// A list of orders that starts its own drags and takes a drop from any
// list of the window, whose owner moves the order.
class OrderList : public QTreeWidget
{
public:
    using Dropped = std::function<void(QTreeWidget* from)>;
    // The callback receives just the list the drag came from; the receiving list is fixed by the
    // lambda each instance is built with.
    OrderList(QWidget* parent, Dropped dropped) : QTreeWidget(parent), m_dropped(std::move(dropped))
    {
        setHeaderLabels({QStringLiteral("PEDIDO"), QStringLiteral("FECHA"), QStringLiteral("FACTURADO")});
        setRootIsDecorated(false);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setDragEnabled(true);
        setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DragDrop);
        setDefaultDropAction(Qt::MoveAction);
    }

protected:
    void dropEvent(QDropEvent* event) override
    {
        // The source is null for a drag from another application, and the cast gives null for a
        // widget that is no tree, so such drops move nothing.
        auto* from = qobject_cast<QTreeWidget*>(event->source());
        // After a drag that ends as a move, Qt's item view removes the dragged rows itself.
        // MoveSelected already deletes the row, so the action is reported as ignored to prevent a
        // second removal. The base dropEvent is not called either, as it would insert a copy of
        // its own.
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
        if (from && from != this)
            m_dropped(from);
    }

private:
    Dropped m_dropped;
};

} // namespace

TFmConsolPedido::TFmConsolPedido(QWidget* owner) : TfmOLM(owner)
{
    setObjectName(QStringLiteral("FmConsolPedido"));
    setWindowTitle(QStringLiteral("Consolidador de Pedidos"));
    resize(720, 460);
    tblClientes = makeTable(QStringLiteral("tblClientes"), QStringLiteral("TBLCLICB"), QStringLiteral("CDGOCLI"));

    auto* layout = new QGridLayout(this);
    auto* customer = new QGroupBox(QStringLiteral("Cliente"), this);
    auto* customerRow = new QHBoxLayout(customer);
    edtCliente = new QLineEdit(customer);
    edtCliente->setObjectName(QStringLiteral("edtCliente"));
    edtCliente->setMaxLength(10);
    sbBuscaCliente = new QToolButton(customer);
    sbBuscaCliente->setObjectName(QStringLiteral("sbBuscaCliente"));
    sbBuscaCliente->setText(QStringLiteral("..."));
    sbBuscaCliente->setToolTip(QStringLiteral("Buscar Cliente"));
    // Clicking the search button leaves the keyboard focus where it was, normally in edtCliente.
    sbBuscaCliente->setFocusPolicy(Qt::NoFocus);
    edtNombre = new QLineEdit(customer);
    edtNombre->setObjectName(QStringLiteral("edtNombre"));
    edtNombre->setEnabled(false);
    customerRow->addWidget(edtCliente);
    customerRow->addWidget(sbBuscaCliente);
    customerRow->addWidget(edtNombre, 1);
    layout->addWidget(customer, 0, 0, 1, 2);

    // The lambda reads lvOrigen through this when a drop arrives, so it does not matter that the
    // member is assigned only after the constructor call returns.
    lvOrigen = new OrderList(this, [this](QTreeWidget* from) { MoveSelected(from, lvOrigen); });
    lvOrigen->setObjectName(QStringLiteral("lvOrigen"));
    lvConsolidar = new OrderList(this, [this](QTreeWidget* from) { MoveSelected(from, lvConsolidar); });
    lvConsolidar->setObjectName(QStringLiteral("lvConsolidar"));
    layout->addWidget(new QLabel(QStringLiteral("Pedidos Origen"), this), 1, 0);
    layout->addWidget(new QLabel(QStringLiteral("Pedidos a Consolidar"), this), 1, 1);
    layout->addWidget(lvOrigen, 2, 0);
    layout->addWidget(lvConsolidar, 2, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Pedido Destino"), this));
    cbDestino = new QComboBox(this);
    cbDestino->setObjectName(QStringLiteral("cbDestino"));
    // Being editable, the box also takes an order number that is not among the candidates;
    // btnCargarClick checks it before use.
    cbDestino->setEditable(true);
    bottom->addWidget(cbDestino, 1);
    btnCargar = new QPushButton(QStringLiteral("Cargar Pedidos"), this);
    btnCargar->setObjectName(QStringLiteral("btnCargar"));
    btnCerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    btnCerrar->setObjectName(QStringLiteral("btnCerrar"));
    bottom->addWidget(btnCargar);
    bottom->addWidget(btnCerrar);
    layout->addLayout(bottom, 3, 0, 1, 2);

    connect(sbBuscaCliente, &QToolButton::clicked, this, [this] { runCommand([this] { sbBuscaClienteClick(); }); });
    connect(btnCargar, &QPushButton::clicked, this, [this] { runCommand([this] { btnCargarClick(); }); });
    connect(btnCerrar, &QPushButton::clicked, this, [this] { closeForm(); });
}

bool TFmConsolPedido::Create()
{
    // A false result means that tblClientes is not open, and both the search and LoadCustomer need
    // it.
    try {
        tblClientes->open();
    } catch (const std::exception&) {
        Dialogs::error(QStringLiteral("No se Puede Abrir la Tabla: TBLCLICB"));
        return false;
    }
    return true;
}

bool TFmConsolPedido::FormKeyDown(QKeyEvent* event)
{
    // Keys are taken over only while edtCliente has the focus and no modifier is held; the rest go
    // on to TfmOLM.
    if (event->type() == QEvent::KeyPress && edtCliente->hasFocus() && event->modifiers() == Qt::NoModifier) {
        if (event->key() == Qt::Key_F4) {
            runCommand([this] { sbBuscaClienteClick(); });
            return true;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            const QString typed = edtCliente->text().trimmed();
            runCommand([this, typed] {
                if (!LoadCustomer(typed))
                    Dialogs::error(QStringLiteral("Cliente no Existe"));
            });
            return true;
        }
    }
    return TfmOLM::FormKeyDown(event);
}

void TFmConsolPedido::addOrder(QTreeWidget* list, const QString& number, const QString& date, const QString& mark)
{
    auto* item = new QTreeWidgetItem(list, {number, date, mark});
    // A row that accepts no drops cannot become the parent of another order. The lists stay flat,
    // which btnCargarClick relies on when it walks the top-level items.
    item->setFlags(item->flags() & ~Qt::ItemIsDropEnabled);
}

void TFmConsolPedido::sbBuscaClienteClick()
{
    if (SearchDialog().SearchTable(nullptr, tblClientes, {QStringLiteral("CDGOCLI"), QStringLiteral("NOMBCLI")},
                                   {QStringLiteral("CLIENTE        "), QStringLiteral("NOMBRE")},
                                   QStringLiteral("Seleccione un Cliente")) != TfmSrchDlg::mrOk)
        return;
    // The chosen customer is read from the current record of tblClientes, so nothing may move that
    // table between the search and this line.
    LoadCustomer(tblClientes->fieldByName(QStringLiteral("CDGOCLI"))->asString().trimmed());
}

bool TFmConsolPedido::LoadCustomer(const QString& customer)
{
    // Refreshing first lets customers added since the table was opened be found. An empty or
    // unknown code returns before anything is cleared, so the customer shown and its lists survive
    // a mistyped code.
    tblClientes->refresh();
    if (customer.isEmpty() || !tblClientes->locate(QStringLiteral("CDGOCLI"), customer))
        return false;
    edtCliente->setText(customer);
    edtNombre->setText(tblClientes->fieldByName(QStringLiteral("NOMBCLI"))->asString().trimmed());
    lvOrigen->clear();
    lvConsolidar->clear();
    cbDestino->clear();
    for (const CustomerOrder::MergeCandidate& c :
         CustomerOrder::MergeCandidates(*dmGlobal->AdsLocal(), customer)) {
        addOrder(lvOrigen, c.number, c.date.isValid() ? c.date.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
                 QStringLiteral("No"));
        cbDestino->addItem(c.number);
    }
    // A combo box filled from empty selects its first entry by itself. Resetting to -1 makes the
    // user name the target, so no order is merged into one nobody chose.
    cbDestino->setCurrentIndex(-1);
    edtCliente->setFocus();
    return true;
}

void TFmConsolPedido::MoveSelected(QTreeWidget* from, QTreeWidget* to)
{
    QTreeWidgetItem* item = from->currentItem();
    // A tree can have a current item that is not selected, so both are required before a row is
    // moved.
    if (!item || !item->isSelected())
        return;
    // The texts are copied first because deleting the item also takes it out of its list and ends
    // access to them.
    const QString number = item->text(0), date = item->text(1), mark = item->text(2);
    delete item;
    addOrder(to, number, date, mark);
}

void TFmConsolPedido::btnCargarClick()
{
    const QString target = cbDestino->currentText().trimmed();
    // A number that is still free belongs to no order, so there is nothing to merge into and the
    // lists stay untouched.
    if (target.isEmpty() || CustomerOrder::OrderNumberIsFree(*dmGlobal->AdsLocal(), target))
        return;
    data::Connection& connection = *dmGlobal->AdsLocal();
    const PostingContext context = SessionPostingContext();
    QStringList refusals;
    // The index advances only past a refused row, since removing a merged one brings the next row
    // to the same place. With A, B and C and B refused: A goes at 0, B is refused at 0 and i
    // becomes 1, C goes at 1, and B alone remains.
    for (int i = 0; i < lvConsolidar->topLevelItemCount();) {
        const QString source = lvConsolidar->topLevelItem(i)->text(0).trimmed();
        try {
            // Each order has its own unit of work, so a refusal undoes that order and leaves the
            // earlier merges standing. An exception other than RuleError ends the loop, with the
            // merged rows already gone from the list.
            data::UnitOfWork::run(*connection.store(),
                                  [&] { CustomerOrder::MergeOrder(connection, target, source, context); });
        } catch (const RuleError& refusal) {
            refusals << refusal.text();
            ++i;
            continue;
        }
        delete lvConsolidar->takeTopLevelItem(i);
        // The merged order is gone: it can be no target any more.
        const int listed = cbDestino->findText(source);
        // When the target itself is among the gathered rows, it keeps its entry in the box.
        if (listed >= 0 && source != target)
            cbDestino->removeItem(listed);
    }
    // Removing entries can alter the text of the box, so the target is written back and further
    // orders can be loaded into it.
    cbDestino->setEditText(target);
    // Refusals are told after the loop, so no message box holds up the batch between two orders.
    for (const QString& r : refusals)
        Dialogs::warning(r);
}

} // namespace zav
