/*
 * Lists the formats in one module's folder and runs in one of two modes: ManageFormats shows the
 * toolbar, ChooseFormat the bottom buttons. Both go through open, which finds the folder and fills
 * the table, and then showModal, which waits in a local event loop until closeEvent ends it. The
 * list and its changes go through FormatCatalogue on the global connection, while designing a
 * format is left to ReportLibrary.
 */
#include "frame/prints/TfmDisenoFormato.h"

#include "frame/data/TdmGlobal.h"
#include "frame/prints/FormatCatalogue.h"
#include "frame/prints/ReportLibrary.h"
#include "frame/forms/TfmEntrada.h"
#include "platform/data/DataError.h"
#include "platform/dialogs/Dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

TfmDisenoFormato::TfmDisenoFormato(QWidget* owner, data::Connection* global) : TfmOLM(owner), m_global(global)
{
    setObjectName(QStringLiteral("fmDisenoFormato"));
    setWindowTitle(QStringLiteral("Diseño de Formatos"));
    // Makes this a window of its own even when it has an owner; a plain child widget would be
    // drawn inside the owner.
    setWindowFlags(Qt::Dialog);
    setWindowModality(Qt::ApplicationModal);
    // The caller of a choice reads the chosen row after the window closed.
    setAttribute(Qt::WA_DeleteOnClose, false);

    m_toolbar = new QWidget(this);
    m_toolbar->setObjectName(QStringLiteral("ToolBar"));
    auto* bar = new QHBoxLayout(m_toolbar);
    auto tool = [&](const char* name, const QString& text) {
        auto* b = new QToolButton(m_toolbar);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolTip(text);
        bar->addWidget(b);
        return b;
    };
    tbtNuevo = tool("tbtNuevo", QStringLiteral("Nuevo Reporte"));
    tbtModificar = tool("tbtModificar", QStringLiteral("Modificar"));
    tbtEliminar = tool("tbtEliminar", QStringLiteral("Eliminar"));
    tbtImprimir = tool("tbtImprimir", QStringLiteral("Imprimir"));
    tbtImprimir->setVisible(false);
    tbtSalir = tool("tbtSalir", QStringLiteral("Salir"));
    bar->addStretch();
    connect(tbtNuevo, &QToolButton::clicked, this, &TfmDisenoFormato::tbtNuevoClick);
    connect(tbtModificar, &QToolButton::clicked, this, &TfmDisenoFormato::tbtModificarClick);
    connect(tbtEliminar, &QToolButton::clicked, this, &TfmDisenoFormato::tbtEliminarClick);
    connect(tbtSalir, &QToolButton::clicked, this, [this] { closeForm(); });

    dbgReport = new QTableWidget(0, 1, this);
    dbgReport->setObjectName(QStringLiteral("dbgReport"));
    // The formats' names (RBITEM's NAME), under a title the user reads.
    dbgReport->setHorizontalHeaderLabels({QStringLiteral("Nombre")});
    dbgReport->horizontalHeader()->setStretchLastSection(true);
    dbgReport->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgReport->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgReport->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // While choosing, a double click does nothing; a row is accepted with "OK".
    connect(dbgReport, &QTableWidget::cellDoubleClicked, this, [this] {
        if (FManageMode)
            tbtModificarClick();
    });

    m_buttons = new QWidget(this);
    auto* row = new QHBoxLayout(m_buttons);
    auto push = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, m_buttons);
        b->setObjectName(QLatin1String(name));
        row->addWidget(b);
        return b;
    };
    row->addStretch();
    // Left to right in this order; hidden ones leave no gap.
    btnOk = push("btnOk", QStringLiteral("OK"));
    btnOk->setDefault(true);
    btnEstandar = push("btnEstandar", QStringLiteral("Estándar"));
    btnZeravid = push("btnZeravid", QStringLiteral("Zeravid"));
    btnCancelar = push("btnCancelar", QStringLiteral("Cancelar"));
    connect(btnOk, &QPushButton::clicked, this, [this] {
        // Rows are listed only for a folder above 0, so this answer cannot be mistaken for
        // Standard, Zeravid or Cancelled. With folder 12, ChooseFormat returns 12 whichever row is
        // current, and currentFormatName() tells which one it was.
        if (dbgReport->currentRow() >= 0)
            finish(m_folder);
    });
    connect(btnEstandar, &QPushButton::clicked, this, [this] { finish(Standard); });
    connect(btnZeravid, &QPushButton::clicked, this, [this] { finish(Zeravid); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { finish(Cancelled); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_toolbar);
    layout->addWidget(dbgReport, 1);
    layout->addWidget(m_buttons);
    resize(360, 320);
}

TfmDisenoFormato::~TfmDisenoFormato() = default;

data::Connection* TfmDisenoFormato::connection() const
{
    // A connection given to the constructor wins over the data module's. dmGlobal is looked up at
    // each call, so a data module created after this window is still found. The result is null
    // when there is neither, which callers have to test.
    if (m_global)
        return m_global;
    return dmGlobal ? dmGlobal->AdsGlobal() : nullptr;
}

void TfmDisenoFormato::open(const QString& module, const QString& caption)
{
    FModule = module;
    setWindowTitle(caption);
    // Reset before the lookup, so that without a connection, or when the lookup throws, the folder
    // of an earlier module does not stay in use.
    m_folder = 0;
    if (data::Connection* global = connection())
        m_folder = FormatCatalogue(*global).folderOf(module);
    refreshList();
}

void TfmDisenoFormato::refreshList()
{
    // The selection is kept by name because row numbers shift. With B current in A, B, C, a list
    // that comes back as B, C selects B at row 0; if it comes back as A, C, B is gone and the
    // first row, A, is selected.
    const QString keep = currentFormatName();
    QStringList names;
    if (m_folder > 0 && connection())
        names = FormatCatalogue(*connection()).formatNames(m_folder);
    // Emptied only after the names were read: if the query throws, the old rows are still shown.
    dbgReport->setRowCount(0);
    for (const QString& name : names) {
        const int r = dbgReport->rowCount();
        dbgReport->insertRow(r);
        dbgReport->setItem(r, 0, new QTableWidgetItem(name));
    }
    int current = names.indexOf(keep);
    if (current < 0 && !names.isEmpty())
        current = 0;
    if (current >= 0)
        dbgReport->setCurrentCell(current, 0);
    // With no formats to pick, "OK" is off, but the other buttons can still answer.
    btnOk->setEnabled(!names.isEmpty());
}

QString TfmDisenoFormato::currentFormatName() const
{
    const QTableWidgetItem* item = dbgReport->currentRow() >= 0 ? dbgReport->item(dbgReport->currentRow(), 0) : nullptr;
    return item ? item->text() : QString();
}

void TfmDisenoFormato::showModal()
{
    // The control that had the keyboard gets it back once the choice is
    // made, window manager or not.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    show();
    QEventLoop loop;
    // Lets closeEvent reach the loop that is running here. It goes back to null below because the
    // loop is a local and a later close must not touch it.
    m_loop = &loop;
    loop.exec();
    m_loop = nullptr;
    // The QPointer reads null if that control was destroyed while this window was open.
    if (focus && focus->isVisible()) {
        QApplication::setActiveWindow(focus->window());
        focus->setFocus(Qt::ActiveWindowFocusReason);
    }
}

void TfmDisenoFormato::finish(int choice)
{
    FChoice = choice;
    close();
}

void TfmDisenoFormato::closeEvent(QCloseEvent* event)
{
    TfmOLM::closeEvent(event);
    // The base class may refuse the close. The loop then has to go on, or showModal would return
    // with the window still on screen.
    if (event->isAccepted() && m_loop)
        m_loop->quit();
}

void TfmDisenoFormato::ManageFormats(const QString& module, const QString& caption)
{
    FManageMode = true;
    m_buttons->setVisible(false);
    try {
        data::Connection* global = connection();
        if (!global)
            throw data::DataError(QStringLiteral("No hay conexión con las tablas globales"));
        // The folder is created before open is called, since open looks up its id and everything
        // the toolbar does to a format needs that id.
        FormatCatalogue(*global).CreateFormatFolder(module, caption);
    } catch (const data::DataError& e) {
        Dialogs::error(QStringLiteral("Error Creando carpeta de formatos\r") + e.message());
        // Closing does not delete this window, so managing frees it on this path as well as after
        // showModal. The object must therefore have been made with new, and the caller must not
        // use it after ManageFormats returns to the event loop.
        deleteLater();
        return;
    }
    open(module, caption);
    showModal();
    deleteLater();
}

int TfmDisenoFormato::ChooseFormat(const QString& module, const QString& caption, FormatChoiceButtons buttons)
{
    FManageMode = false;
    // Drops the answer of an earlier choice. A window closed from its title bar never reaches
    // finish, so this is the value it returns.
    FChoice = Cancelled;
    m_toolbar->setVisible(false);
    // The argument is a bit mask: 3 shows both extra buttons, 2 only "Zeravid", 0 neither.
    btnEstandar->setVisible(buttons & StandardButton);
    btnZeravid->setVisible(buttons & ZeravidButton);
    try {
        open(module, caption);
    } catch (const data::DataError& e) {
        Dialogs::error(QStringLiteral("Error abriendo Diseñador de Formatos\r") + e.message());
        return Cancelled;
    }
    showModal();
    // The window is not freed in this mode: the caller still reads currentFormatName() from it and
    // disposes of it afterwards.
    return FChoice;
}

int TfmDisenoFormato::ChooseFormatOrStandard(const QString& module, const QString& caption, FormatChoiceButtons buttons)
{
    return ChooseFormat(module, caption, buttons);
}

void TfmDisenoFormato::tbtNuevoClick()
{
    data::Connection* global = connection();
    // Without a folder there is nowhere to file the new format, so the name is not even asked for.
    if (!global || m_folder <= 0)
        return;
    QString name;
    if (!AskText(QStringLiteral("Nombre Del Reporte"), name))
        return;
    FormatCatalogue catalogue(*global);
    try {
        // Checked before the designer opens, so the user does not draw a layout under a name
        // already taken in this folder.
        if (catalogue.formatExists(m_folder, name)) {
            Dialogs::error(QStringLiteral("Reporte ya Existe"));
            return;
        }
    } catch (const data::DataError& e) {
        Dialogs::error(QStringLiteral("Error Guardando Configuración del reporte\r") + e.message());
        return;
    }
    try {
        ReportLibrary::CrearReporte(FModule, name, QString());
    } catch (const ReportLibraryError& e) {
        Dialogs::error(QStringLiteral("Error abriendo Diseñador de Formatos\r") + e.message());
    }
    // Filed whether or not the library could be called: a format the
    // designer stored before failing is not left outside every list.
    try {
        catalogue.fileNewFormat(m_folder, name);
    } catch (const data::DataError& e) {
        Dialogs::error(QStringLiteral("Error Guardando Configuración del reporte\r") + e.message());
    }
    // The format that was current stays current if it is still listed, so the new one appears in
    // the list without being selected.
    refreshList();
}

void TfmDisenoFormato::tbtModificarClick()
{
    const QString name = currentFormatName();
    // An empty name means no row is current, as in an empty list.
    if (name.isEmpty())
        return;
    try {
        ReportLibrary::ModiReporte(FModule, name, m_folder);
    } catch (const ReportLibraryError& e) {
        Dialogs::error(QStringLiteral("Error abriendo Diseñador de Formatos\r") + e.message());
    }
}

void TfmDisenoFormato::tbtEliminarClick()
{
    const QString name = currentFormatName();
    if (name.isEmpty() || !connection())
        return;
    if (Dialogs::message(MsgIcon::Question, QStringLiteral("Seguro que desea eliminar este formato?"), Yes | No) != Yes)
        return;
    try {
        FormatCatalogue(*connection()).deleteFormat(m_folder, name);
    } catch (const data::DataError& e) {
        Dialogs::error(QStringLiteral("No se pudo eliminar el formato\r") + e.message());
    }
    // Done after a failure too, so the table shows what the catalogue really holds. After a
    // deletion the old name is not found and the first row becomes current.
    refreshList();
}

} // namespace zav
