/*
 * Lists the customers of TBLCLICB read-only and opens analysis panes for the one under the cursor.
 * The constructor builds table, source, grid, menu and status bar but reads nothing; Create() must
 * follow, as it opens the table and sets the caption prefix. From then on a menu item or its
 * shortcut reaches Pedidos1Click() with an index into kItems, which picks the pane and the caption
 * suffix handed to ShowCustomerPane(). The same prefix lets closeEvent() find the panes that have
 * to close with the window.
 */
#include "partners/customers/TFrmAnalisisClientes.h"

#include "frame/core/SilentAbort.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/forms/RuleMessages.h"
#include "frame/windows/MdiChildren.h"
#include "partners/customers/CustomerPanes.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBGrid.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

namespace {

// One menu entry. Its position in kItems is its tag, so moving a row changes the menu order and
// the tag together, and callers that pass a fixed number to Pedidos1Click() would get another
// pane.
struct PaneItem
{
    const char* name;
    const char* caption;
    Qt::Key key;
    CustomerPane pane;
    // Appended to the prefix to form the pane's caption: "Analisis Clientes" and "/Cupos" give
    // "Analisis Clientes/Cupos". It is read as Latin-1 while the menu caption is read as UTF-8, so
    // keep accents out of it.
    const char* suffix;
};

// In the order of their tags.
const PaneItem kItems[] = {
    {"Cupos1", "Cupos para Credito", Qt::Key_B, CustomerPane::Cupos, "/Cupos"},
    {"ChequesDevueltos1", "Cheques Devueltos", Qt::Key_Q, CustomerPane::ChequesDevueltos, "/Cheques Devueltos"},
    {"Contactos1", "Contactos", Qt::Key_T, CustomerPane::Contactos, "/Contactos"},
    {"Pedidos1", "Pedidos", Qt::Key_P, CustomerPane::PedidosCliente, "/Pedidos Cliente"},
    {"MercanciaConsignada1", "Mercancía Consignada", Qt::Key_M, CustomerPane::MercanciaConsignada,
     "/Mercancia Consignada"},
    {"EstadodeCuenta1", "Estado de Cuenta", Qt::Key_E, CustomerPane::EstadoDeCuenta, "/Estado de Cuenta"},
    {"AuxiliarMovimiento1", "Auxiliar Movimiento", Qt::Key_A, CustomerPane::AuxiliarMovimiento, "/Auxiliar Movimiento"},
    {"Documentos1", "Documentos", Qt::Key_D, CustomerPane::Documentos, "/Documentos"},
};

} // namespace

TFrmAnalisisClientes::TFrmAnalisisClientes(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("FrmAnalisisClientes"));
    setWindowTitle(QStringLiteral("Analisis de Clientes"));
    // The window deletes itself once closed; pointers to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 480);

    // The unique_ptr members own table and source; tblCliente1 and dtsCliente1 only point at the
    // same objects.
    m_table = std::make_unique<data::Table>(dmGlobal->AdsLocal());
    tblCliente1 = m_table.get();
    tblCliente1->setName(QStringLiteral("tblCliente1"));
    tblCliente1->setTableName(QStringLiteral("TBLCLICB"));
    tblCliente1->setIndexName(QStringLiteral("CDGOCLI"));
    tblCliente1->setReadOnly(true);
    m_source = std::make_unique<data::DataSource>(tblCliente1);
    dtsCliente1 = m_source.get();
    dtsCliente1->setObjectName(QStringLiteral("dtsCliente1"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    tlbAnalisis = new QToolBar(this);
    tlbAnalisis->setObjectName(QStringLiteral("tlbAnalisis"));
    tbExit = new QToolButton(tlbAnalisis);
    tbExit->setObjectName(QStringLiteral("tbExit"));
    tbExit->setToolTip(QStringLiteral("Salir"));
    tbExit->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    tbExit->setFocusPolicy(Qt::NoFocus);
    connect(tbExit, &QToolButton::clicked, this, [this] {
        // Inside an MDI area the frame has to close, not just the widget in it, or an empty frame
        // could stay behind. The frame closes its widget in turn, so closeEvent() still runs.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
            frame->close();
        else
            close();
    });
    tlbAnalisis->addWidget(tbExit);
    layout->addWidget(tlbAnalisis);

    dbgClientes = new ui::DBGrid(this);
    dbgClientes->setObjectName(QStringLiteral("dbgClientes"));
    dbgClientes->setReadOnly(true);
    dbgClientes->setDataSource(dtsCliente1);
    dbgClientes->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(dbgClientes, 1);

    pmnPaneles = new QMenu(this);
    pmnPaneles->setObjectName(QStringLiteral("pmnPaneles"));
    for (int tag = 0; tag < int(std::size(kItems)); ++tag) {
        const PaneItem& item = kItems[tag];
        QAction* action = pmnPaneles->addAction(QString::fromUtf8(item.caption));
        action->setObjectName(QString::fromLatin1(item.name));
        // The tag travels with the action and is read back on the click: tag 3 is kItems[3], the
        // Pedidos row, reached with Ctrl+P.
        action->setProperty(kActionTagProperty, tag);
        action->setShortcut(QKeySequence(Qt::CTRL | item.key));
        // The keys work wherever the keyboard is in the window, the menu
        // closed.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The shortcut context is judged by the widgets an action belongs to, so the action is
        // added to the window as well as to the menu.
        addAction(action);
        connect(action, &QAction::triggered, this,
                [this, action] { Pedidos1Click(action->property(kActionTagProperty).toInt()); });
        paneActions << action;
    }
    connect(dbgClientes, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmnPaneles->popup(dbgClientes->viewport()->mapToGlobal(at)); });

    stbClientes = new QStatusBar(this);
    stbClientes->setObjectName(QStringLiteral("stbClientes"));
    stbClientes->setSizeGripEnabled(false);
    pnlNombre = new QLabel(stbClientes);
    pnlNombre->setObjectName(QStringLiteral("pnlNombre"));
    stbClientes->addWidget(pnlNombre, 1);
    layout->addWidget(stbClientes);

    // The name has to follow both a move to another row and the opening or closing of the table,
    // hence both signals.
    connect(dtsCliente1, &data::DataSource::dataChanged, this, [this] { showName(); });
    connect(dtsCliente1, &data::DataSource::stateChanged, this, [this] { showName(); });
}

// The disconnect comes first because showName() writes to pnlNombre, which is deleted here; a
// signal from the source or the closing table must not reach it any more.
TFrmAnalisisClientes::~TFrmAnalisisClientes()
{
    // The widgets go before the source they show, the source before its table.
    disconnect(dtsCliente1, nullptr, this, nullptr);
    // Each deleted child takes itself off the window's child list, so the base destructor does not
    // delete it a second time.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    m_source.reset();
    m_table->close();
}

// Run once after the constructor. The prefix is set only when the table has opened, so after a
// failed opening m_prefix is still empty.
bool TFrmAnalisisClientes::Create()
{
    try {
        OpenTableOrAbort(*tblCliente1);
        m_prefix = QStringLiteral("Analisis Clientes");
        using MasterFormKit::Column;
        dbgClientes->setColumns({Column(QStringLiteral("CDGOCLI"), QStringLiteral("CLIENTE")),
                                 Column(QStringLiteral("NOMBCLI"), QStringLiteral("NOMBRE")),
                                 Column(QStringLiteral("DIR1MCL"), QStringLiteral("DIRECCION")),
                                 Column(QStringLiteral("DIR2MCL"), QStringLiteral("CIUDAD")),
                                 Column(QStringLiteral("DIR3MCL"), QStringLiteral("DIRECCION 2")),
                                 Column(QStringLiteral("PHPBCLI"), QStringLiteral("PBX")),
                                 Column(QStringLiteral("PHEXCLI"), QStringLiteral("EXTENSION")),
                                 Column(QStringLiteral("PHDRCLI"), QStringLiteral("DIRECTO")),
                                 Column(QStringLiteral("PHFXCLI"), QStringLiteral("FAX")),
                                 Column(QStringLiteral("PHEMMCL"), QStringLiteral("CORREO")),
                                 Column(QStringLiteral("ZONAMCL"), QStringLiteral("ZONA")),
                                 Column(QStringLiteral("UCMPMCL"), QStringLiteral("ULTIMA COMPRA")),
                                 Column(QStringLiteral("UCMVMCL"), QStringLiteral("VLR ULTIMA COMPRA")),
                                 Column(QStringLiteral("UPGOMCL"), QStringLiteral("ULTIMO PAGO")),
                                 Column(QStringLiteral("UPGVMCL"), QStringLiteral("VLR ULTIMO PAGO")),
                                 Column(QStringLiteral("VENDMCL"), QStringLiteral("VENDEDOR"))});
        showName();
        dbgClientes->setFocus();
        return true;
    } catch (const SilentAbort&) {
        // The table that would not open has told the user already.
    } catch (const data::DataError& e) {
        Dialogs::error(e.message());
    }
    return false;
}

// Shows no name while the table is closed or has no rows, as there is no current record to read
// then.
void TFrmAnalisisClientes::showName()
{
    pnlNombre->setText(tblCliente1->active() && !tblCliente1->isEmpty()
                           ? tblCliente1->fieldByName(QStringLiteral("NOMBCLI"))->asString().trimmed()
                           : QString());
}

void TFrmAnalisisClientes::Pedidos1Click(int tag)
{
    // A shortcut can fire while the list is empty or closed, and the tag is a plain number from
    // the caller; both are checked before kItems and the current row are read.
    if (tag < 0 || tag >= int(std::size(kItems)) || !tblCliente1->active() || tblCliente1->isEmpty())
        return;
    const PaneItem& item = kItems[tag];
    // Failures end here so that none escapes into Qt's event handling: an OperationAborted passes
    // without a message, the other two are reported.
    try {
        ShowCustomerPane(item.pane, tblCliente1->fieldByName(QStringLiteral("CDGOCLI"))->asString(),
                         m_prefix + QString::fromLatin1(item.suffix));
    } catch (const SilentAbort& e) {
        TellAbort(e);
    } catch (const data::OperationAborted&) {
    } catch (const data::DataError& e) {
        Dialogs::error(e.message());
    }
}

void TFrmAnalisisClientes::closeEvent(QCloseEvent* event)
{
    // The panes opened from here go with the window; its own caption does
    // not start with the prefix, so it is not among them.
    CloseMdiChildrenByCaption(m_prefix.isEmpty() ? QStringLiteral("Analisis Clientes") : m_prefix);
    // The panes are closed before the base class handles the event, while m_prefix is still there
    // to find them. The literal used above for an unset prefix keeps an empty one from being
    // passed.
    QWidget::closeEvent(event);
}

} // namespace zav
