/*
 * Runs a window that maintains one table, from opening it to checking, storing and deleting its
 * records. Create calls FormCreate, which opens tblMaestro, so the table must be named before
 * that; afterwards each change of the data source refreshes the status panel and the commands. A
 * save passes the before-post checks and then FormTable, which turns refusals into a message and
 * OperationAborted. The table's tag tells how many leading fields form its key, and FKeyChanged
 * carries a change of those fields to the duplicate check. tblValida, tblHijo and tblBorrados are
 * working tables, reopened for each use so that the record on screen does not move.
 */
#include "frame/forms/TfmMaestroSimple.h"
#include "platform/ui/FocusLeaving.h"

#include "frame/core/GlobalConstants.h"
#include "frame/core/Parametros.h"
#include "frame/core/RecordLocking.h"
#include "frame/core/SilentAbort.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/FormTable.h"
#include "frame/forms/RuleMessages.h"
#include "frame/posting/PostingContext.h"
#include "frame/posting/RoundFloatFields.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/GridSort.h"

#include <QAction>
#include <QCloseEvent>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

// ---------------------------------------------------------------------------
// FormTable

bool FormTable::isDuplicateKey(const data::DataError& error)
{
    return dynamic_cast<const data::DuplicateKeyError*>(&error) != nullptr;
}

// Lets event code written for the forms run inside the data engine. A SilentAbort becomes
// OperationAborted, the exception that run() passes on without a second message; a RuleError keeps
// its type, so that its text can still be shown later.
void FormTable::RunAsEngineAbort(const std::function<void()>& call, const data::Store* store)
{
    try {
        TellingRuleErrors(store, call);
    } catch (const RuleError&) {
        // Inside a unit of work the rule's message waits for the unit's end.
        throw;
    } catch (const SilentAbort&) {
        throw data::OperationAborted();
    }
}

void FormTable::runEvent(const std::function<void()>& event)
{
    // The table's own store goes along, so that rule errors are handled with regard to the unit of
    // work open on it.
    RunAsEngineAbort(event, store().get());
}

// Makes a failed write also reset the caller's flag. The new wrapper keeps the earlier one and
// calls it inside, so several calls nest. The flag is held by reference and must live as long as
// this table can write; assigning aroundWrite afterwards discards the wrapper.
void FormTable::dropOnFailedWrite(bool& flag)
{
    const Around previous = aroundWrite;
    aroundWrite = [&flag, previous](const Write& write) {
        try {
            if (previous)
                previous(write);
            else
                write();
        } catch (...) {
            // Whatever the exception, the flag is reset and the same exception goes on to run(),
            // which decides what the user is told.
            flag = false;
            throw;
        }
    };
}

// Carries out one write, inside the given wrapper if there is one, and sorts out its failures. By
// the time a handler here runs, the wrapper has been left, so a unit of work it opened has already
// ended.
void FormTable::run(const Around& around, const Write& write)
{
    try {
        if (around)
            around(write);
        else
            write();
    } catch (const data::OperationAborted&) {
        // Caught before DataError, which is its base class; an abort has had its message, if any,
        // and passes unchanged.
        throw;
    } catch (const RuleError& e) {
        // What a rule refused is told once its unit of work has rolled back;
        // a unit still open around this write tells it at its own end.
        if (store() && store()->inTransaction())
            throw;
        ShowRuleMessages(e.messages());
        throw data::OperationAborted();
    } catch (const data::DataError& e) {
        // The unique index is the last word on keys: another user may have
        // stored the same key between our check and this write. Told after
        // the unit of work has rolled back, so no dialog waits inside it.
        if (!isDuplicateKey(e))
            throw;
        Dialogs::error(QStringLiteral("Registro ya existe"));
        throw data::OperationAborted();
    }
}

// Stores a new row and returns its record number. The number is captured by reference because
// run() returns nothing, and a failed write leaves by exception, so a caller never receives the
// initial 0 for a failure.
qint64 FormTable::insertRow(const QVariantList& values)
{
    qint64 recNo = 0;
    run(aroundWrite, [&] {
        if (!prepareInsert) {
            recNo = data::Table::insertRow(values);
            return;
        }
        // The values arrive as constant, so prepareInsert changes a copy. It runs inside the
        // wrapper, right before the write, so whatever it does shares the fate of that write.
        QVariantList prepared = values;
        prepareInsert(prepared);
        recNo = data::Table::insertRow(prepared);
    });
    return recNo;
}

void FormTable::updateRow(const Record& record, const QVariantList& values, const QList<bool>& changed)
{
    run(aroundWrite, [&] { data::Table::updateRow(record, values, changed); });
}

void FormTable::deleteRow(const Record& record)
{
    // Deletes have a wrapper of their own; what dropOnFailedWrite adds to aroundWrite does not
    // apply to them.
    run(aroundDelete, [&] { data::Table::deleteRow(record); });
}

// ---------------------------------------------------------------------------

namespace {

// Asked when the program ends with something typed and not stored.
const QString kUnstoredOnExit = QStringLiteral("Hay datos sin grabar en la ventana \"%1\".\r¿Desea grabarlos antes de salir?");
const QString kNotAuthorizedInsert = QStringLiteral("Usuario No autorizado para Ingresar registro");
const QString kNotAuthorizedDelete = QStringLiteral("Usuario No autorizado para retirar registro");
const QString kNotAuthorizedModify = QStringLiteral("Usuario No autorizado para Modificar registro");

QString stateText(data::DatasetState state)
{
    switch (state) {
    case data::DatasetState::Inactive:
        return QStringLiteral("   Inactiva   ");
    case data::DatasetState::Browse:
        return QStringLiteral("   Consulta   ");
    case data::DatasetState::Edit:
        return QStringLiteral("   Editando   ");
    case data::DatasetState::Insert:
        return QStringLiteral("  Insertando  ");
    case data::DatasetState::CalcFields:
        return QStringLiteral("  Calculando  ");
    }
    return {};
}

// The table's code in the reference table: its name without the "TBL" prefix
// and the extension, in capitals ("TBLKONCB.DBF" -> "KONCB").
QString tableCode(const QString& tableName)
{
    QString name = tableName.trimmed();
    if (name.endsWith(QStringLiteral(".DBF"), Qt::CaseInsensitive))
        name.chop(4);
    // The first three characters are dropped whatever they are; a name of three characters or
    // fewer gives an empty code.
    return name.mid(3).toUpper();
}

// Names of a ";"-closed list; a last name without its ";" is not read.
QStringList closedNames(const QString& text)
{
    // "A;B;" splits into "A", "B" and an empty part, which is dropped; "A;B" loses its "B".
    // Splitting gives at least one part even for an empty text, so there is always a last one to
    // remove.
    QStringList parts = text.split(QLatin1Char(';'));
    parts.removeLast();
    QStringList names;
    for (const QString& p : parts)
        if (!p.trimmed().isEmpty())
            names << p.trimmed();
    return names;
}

QStringList listedNames(const QString& text)
{
    // Unlike closedNames, this accepts a last name without its ";": both "A;B" and "A;B;" give "A"
    // and "B".
    QStringList names;
    for (const QString& p : text.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!p.trimmed().isEmpty())
            names << p.trimmed();
    return names;
}

QVariant keyArgument(const QVariantList& values)
{
    // locate is given a bare value for a key of one field and a list for a longer key, in the
    // order of the field names.
    return values.size() == 1 ? values.first() : QVariant(values);
}

data::Connection* localConnection()
{
    return dmGlobal ? dmGlobal->AdsLocal() : nullptr;
}

} // namespace

TfmMaestroSimple::TfmMaestroSimple(QWidget* owner) : TfmOLM(owner)
{
    setObjectName(QStringLiteral("fmMaestroSimple"));
    setWindowTitle(QStringLiteral("fmMaestroSimple"));
    // adoptDataset takes over the object, and m_tblMaestro and tblMaestro both point to it;
    // neither is to be deleted by hand.
    m_tblMaestro = adoptDataset(std::make_unique<FormTable>(localConnection()));
    tblMaestro = m_tblMaestro;
    tblMaestro->setName(QStringLiteral("tblMaestro"));
    tblValida = makeTable(QStringLiteral("tblValida"));
    tblHijo = makeTable(QStringLiteral("tblHijo"));
    tblBorrados = makeTable(QStringLiteral("tblBorrados"));
    dtsMaestro = makeSource(tblMaestro, QStringLiteral("dtsMaestro"));
    // With auto-edit off, typing in a control does not open the record for editing; that takes the
    // navigator or a menu command.
    dtsMaestro->setAutoEdit(false);
    // The navigator and the grid are linked to dtsMaestro, so the source must exist by now. The
    // signals are connected further down, because their handler writes to the status panel and the
    // menu items built here.
    buildComponents();

    // The lambdas call the form's handlers when the event happens, so a descendant changes a step
    // by overriding the handler and need not assign the event again.
    tblMaestro->afterOpen = [this](data::Dataset& d) { tblMaestroAfterOpen(d); };
    tblMaestro->beforeInsert = [this](data::Dataset& d) { tblMaestroBeforeInsert(d); };
    tblMaestro->onNewRecord = [this](data::Dataset& d) { tblMaestroNewRecord(d); };
    tblMaestro->beforeEdit = [this](data::Dataset& d) { tblMaestroBeforeEdit(d); };
    tblMaestro->beforePost = [this](data::Dataset& d) { tblMaestroBeforePost(d); };
    tblMaestro->afterPost = [this](data::Dataset& d) { tblMaestroAfterPost(d); };
    tblMaestro->afterCancel = [this](data::Dataset& d) { tblMaestroAfterCancel(d); };
    tblMaestro->beforeDelete = [this](data::Dataset& d) { tblMaestroBeforeDelete(d); };
    // A change of state and a move to another record both lead to the same refresh, since the
    // commands depend on the two of them.
    connect(dtsMaestro, &data::DataSource::stateChanged, this, [this] { dtsMaestroDataChange(); });
    connect(dtsMaestro, &data::DataSource::dataChanged, this, [this] { dtsMaestroDataChange(); });
}

void TfmMaestroSimple::buildComponents()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    DBNavigator1 = new ui::DBNavigator(ToolBar1);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(dtsMaestro);
    // The navigator asks nothing itself; a window that wants a confirmation asks it in its
    // before-delete handler, as TfmMaestroDetalle does, so the user is not asked twice and the
    // menu command gets the same question.
    DBNavigator1->setConfirmDelete(false);
    ToolBar1->addWidget(DBNavigator1);
    auto makeButton = [this](const QString& name, const QString& hint) {
        auto* b = new QToolButton(ToolBar1);
        b->setObjectName(name);
        b->setText(hint);
        b->setToolTip(hint);
        b->setStatusTip(hint);
        ToolBar1->addWidget(b);
        return b;
    };
    tbtBuscar = makeButton(QStringLiteral("tbtBuscar"), QStringLiteral("Buscar Registro"));
    tbtImprimir = makeButton(QStringLiteral("tbtImprimir"), QStringLiteral("Imprimir"));
    tbtSalir = makeButton(QStringLiteral("tbtSalir"), QStringLiteral("Cerrar"));
    connect(tbtBuscar, &QToolButton::clicked, this, [this] { runCommand([this] { tbtBuscarClick(); }); });
    connect(tbtImprimir, &QToolButton::clicked, this, [this] { runCommand([this] { tbtImprimirClick(); }); });
    connect(tbtSalir, &QToolButton::clicked, this, [this] { tbtSalirClick(); });
    layout->addWidget(ToolBar1);

    pgcControl = new QTabWidget(this);
    pgcControl->setObjectName(QStringLiteral("pgcControl"));
    tbsDatos = new QWidget;
    tbsDatos->setObjectName(QStringLiteral("tbsDatos"));
    tbsGrid = new QWidget;
    tbsGrid->setObjectName(QStringLiteral("tbsGrid"));
    pgcControl->addTab(tbsDatos, QStringLiteral("Datos"));
    pgcControl->addTab(tbsGrid, QStringLiteral("Tabla"));
    layout->addWidget(pgcControl, 1);

    auto* gridLayout = new QVBoxLayout(tbsGrid);
    pnlBuscar = new QWidget(tbsGrid);
    pnlBuscar->setObjectName(QStringLiteral("pnlBuscar"));
    auto* searchLayout = new QHBoxLayout(pnlBuscar);
    lblBusqueda = new QLabel(QStringLiteral("Búsqueda por:"), pnlBuscar);
    lblBusqueda->setObjectName(QStringLiteral("lblBusqueda"));
    lblBuscar = new QLabel(QStringLiteral("Buscar:"), pnlBuscar);
    lblBuscar->setObjectName(QStringLiteral("lblBuscar"));
    EdtBuscar = new QLineEdit(pnlBuscar);
    EdtBuscar->setObjectName(QStringLiteral("EdtBuscar"));
    searchLayout->addWidget(lblBusqueda);
    searchLayout->addWidget(lblBuscar);
    searchLayout->addWidget(EdtBuscar, 1);
    gridLayout->addWidget(pnlBuscar);
    dbgMaestro = new ui::DBGrid(tbsGrid);
    dbgMaestro->setObjectName(QStringLiteral("dbgMaestro"));
    dbgMaestro->setReadOnly(true);
    dbgMaestro->setDataSource(dtsMaestro);
    gridLayout->addWidget(dbgMaestro, 1);
    connect(dbgMaestro, &ui::DBGrid::titleClicked, this,
            [this](int column) { runCommand([this, column] { dbgMaestroTitleClick(column); }); });
    // textEdited is sent for typing and not for changes made by code, so clearing the edit in
    // dbgMaestroTitleClick starts no search.
    connect(EdtBuscar, &QLineEdit::textEdited, this,
            [this](const QString& text) { runCommand([this, text] { EdtBuscarKeyPress(text); }); });

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    // Panel 0 shows the table's state at a fixed width; panel 1 takes the rest of the bar for the
    // hint under the mouse.
    for (int i = 0; i < 2; ++i) {
        m_statusPanels[i] = new QLabel(StatusBar);
        m_statusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    }
    m_statusPanels[0]->setFixedWidth(74);
    m_statusPanels[0]->setAlignment(Qt::AlignCenter);
    StatusBar->addWidget(m_statusPanels[0]);
    StatusBar->addWidget(m_statusPanels[1], 1);
    layout->addWidget(StatusBar);

    PppMn = new QMenu(this);
    PppMn->setObjectName(QStringLiteral("PppMn"));
    mniPrimero = addMenuItem(QStringLiteral("mniPrimero"), QStringLiteral("Primer Registro"),
                             QKeySequence(Qt::CTRL | Qt::Key_P), [this] { tblMaestro->first(); });
    mniAnterior = addMenuItem(QStringLiteral("mniAnterior"), QStringLiteral("Registro Anterior"),
                              QKeySequence(Qt::CTRL | Qt::Key_A), [this] { tblMaestro->prior(); });
    mniSiguiente = addMenuItem(QStringLiteral("mniSiguiente"), QStringLiteral("Siguiente Registro"),
                               QKeySequence(Qt::CTRL | Qt::Key_S), [this] { tblMaestro->next(); });
    mniUltimo = addMenuItem(QStringLiteral("mniUltimo"), QStringLiteral("Ultimo Registro"),
                            QKeySequence(Qt::CTRL | Qt::Key_U), [this] { tblMaestro->last(); });
    PppMn->addSeparator();
    mniAdicionar = addMenuItem(QStringLiteral("mniAdicionar"), QStringLiteral("Adicionar Registro"),
                               QKeySequence(Qt::CTRL | Qt::Key_Insert), [this] { tblMaestro->insert(); });
    mniBorrar = addMenuItem(QStringLiteral("mniBorrar"), QStringLiteral("Borrar Registro"),
                            QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { tblMaestro->deleteRecord(); });
    mniModificar = addMenuItem(QStringLiteral("mniModificar"), QStringLiteral("Modificar Registro"),
                               QKeySequence(Qt::CTRL | Qt::Key_M), [this] { mniModificarClick(); });
    mniGrabar = addMenuItem(QStringLiteral("mniGrabar"), QStringLiteral("Grabar Registro"),
                            QKeySequence(Qt::CTRL | Qt::Key_G), [this] { tblMaestro->post(); });
    mniDeshacer = addMenuItem(QStringLiteral("mniDeshacer"), QStringLiteral("Deshacer"),
                              QKeySequence(Qt::CTRL | Qt::Key_C), [this] { tblMaestro->cancel(); });
    ui::markAsCancelCommand(mniDeshacer);
    PppMn->addSeparator();
    mniRefrescar = addMenuItem(QStringLiteral("mniRefrescar"), QStringLiteral("Refrescar"),
                               QKeySequence(Qt::CTRL | Qt::Key_R), [this] { tblMaestro->refresh(); });
    mniBuscar = addMenuItem(QStringLiteral("mniBuscar"), QStringLiteral("Buscar Registro"),
                            QKeySequence(Qt::CTRL | Qt::Key_B), [this] { tbtBuscarClick(); });
    mniImprimir = addMenuItem(QStringLiteral("mniImprimir"), QStringLiteral("Imprimir"),
                              QKeySequence(Qt::CTRL | Qt::Key_I), [this] { tbtImprimirClick(); });
    mniTerminar = addMenuItem(QStringLiteral("mniTerminar"), QStringLiteral("Terminar"),
                              QKeySequence(Qt::CTRL | Qt::Key_T), [this] { tbtSalirClick(); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in the form's own coordinates, while a menu opens at screen
    // coordinates.
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PppMn->popup(mapToGlobal(at)); });
}

QAction* TfmMaestroSimple::addMenuItem(const QString& name, const QString& caption, const QKeySequence& shortcut,
                                       const std::function<void()>& handler)
{
    auto* action = PppMn->addAction(caption);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    // Windows of this family register the same keys. This scope makes a shortcut act when the
    // keyboard is inside this window, so two open windows do not compete for it.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action); // the shortcut works while the menu is closed
    addFormCommand(action);
    connect(action, &QAction::triggered, this, [this, handler] { runCommand(handler); });
    return action;
}

// Opens the window's data and answers whether the window can be used. The three kinds of failure
// differ in what is still to be told: a SilentAbort goes to TellAbort, an OperationAborted ends
// quietly, and any other data error shows its own message. OperationAborted is also a DataError,
// so it must be caught first.
bool TfmMaestroSimple::Create()
{
    try {
        FormCreate();
        // Done after FormCreate, so that buttons and pages a descendant adds there are covered
        // too.
        keepCommandsOffTheKeyboardWalk();
        return true;
    } catch (const SilentAbort& e) {
        TellAbort(e);
    } catch (const data::OperationAborted&) {
    } catch (const data::DataError& e) {
        Dialogs::error(e.message());
    }
    return false;
}

// This one user name, compared without regard to case or surrounding blanks, passes the three
// right checks below whatever the access level.
bool TfmMaestroSimple::isPrivilegedUser()
{
    return gParams.UserName.trimmed().compare(QStringLiteral("OVERSEE"), Qt::CaseInsensitive) == 0;
}

// A null level gives no right. FAccessLevel is taken from the session in FormCreate, so until then
// the privileged user alone passes. canModify and canDelete follow the same rule, each with its
// own list of levels.
bool TfmMaestroSimple::canInsert() const
{
    return isPrivilegedUser() || (!FAccessLevel.isNull() && gInsertAccessLevels.contains(FAccessLevel));
}

bool TfmMaestroSimple::canModify() const
{
    return isPrivilegedUser() || (!FAccessLevel.isNull() && gModifyAccessLevels.contains(FAccessLevel));
}

bool TfmMaestroSimple::canDelete() const
{
    return isPrivilegedUser() || (!FAccessLevel.isNull() && gDeleteAccessLevels.contains(FAccessLevel));
}

QString TfmMaestroSimple::statusText(int panel) const
{
    return panel >= 0 && panel < 2 ? m_statusPanels[panel]->text() : QString();
}

// The key is the first tag() fields of the dataset, so the order of the fields matters: tag 2 on a
// table of ten fields gives fields 0 and 1, and tag 0 gives no key. The smaller of the two numbers
// is used, so a tag larger than the field count reads nothing beyond the end.
QList<data::Field*> TfmMaestroSimple::keyFields(data::Dataset& dataset)
{
    QList<data::Field*> keys;
    const int count = std::min(dataset.tag(), dataset.fieldCount());
    for (int i = 0; i < count; ++i)
        keys << dataset.field(i);
    return keys;
}

void TfmMaestroSimple::setKeyFieldsReadOnly(data::Table& table, bool readOnly)
{
    for (data::Field* f : keyFields(table))
        f->setReadOnly(readOnly);
}

// Gives the fields a check against their lookup table. A field that already has a validation keeps
// it, so a descendant's own check wins, and opening the table again does not install a second one.
void TfmMaestroSimple::hookLookupValidation(data::Dataset& dataset)
{
    for (data::Field* f : dataset.fields()) {
        if (f->isCalculated() || f->onValidate)
            continue;
        // The lookup table is asked for when the value is validated, not now, so one assigned
        // after the table was opened still counts.
        f->onValidate = [this](data::Field& field) {
            if (field.lookupDataSet())
                ValidarIntegridad(field);
        };
    }
}

// ---------------------------------------------------------------------------
// Creation and closing

void TfmMaestroSimple::FormCreate()
{
    FKeyChanged = false;
    tblMaestro->onEditError = RecordLockedHandler;
    // The rights must be known before UpdateControlStates shows or hides the insert, delete and
    // edit commands.
    FAccessLevel = gParams.OptionLevel;
    OpenTableOrAbort(*tblMaestro);
    // keyFields reads the fields of the table, so this follows the opening. Each key field reports
    // its changes through LlaveChange, which makes the next post check for a duplicate.
    for (data::Field* f : keyFields(*tblMaestro))
        f->onChange = [this](data::Field& field) { LlaveChange(field); };
    pgcControl->setCurrentWidget(tbsDatos);
    // Sorts by the first column and, when the table has an index, sets up the search edit; without
    // this call FSearchField would be empty and typing would find nothing.
    dbgMaestroTitleClick(0);
    // Called directly, so the status panel and the commands are right from the start, after the
    // sort above.
    dtsMaestroDataChange();
}

void TfmMaestroSimple::FormShow()
{
    // Centred over the area the window lives in (the MDI area's client).
    QWidget* area = parentWidget() ? parentWidget()->parentWidget() : nullptr;
    if (area)
        move((area->width() - width()) / 2, (area->height() - height()) / 2);
}

bool TfmMaestroSimple::FormClose()
{
    if (tblMaestro->isEditing()) {
        Dialogs::error(QStringLiteral("Debe Salvar o cancelar las modificaciones antes de salir"));
        return false;
    }
    return true;
}

bool TfmMaestroSimple::TypingPending() const
{
    return tblMaestro->active() && tblMaestro->isEditing();
}

bool TfmMaestroSimple::SaveTyping()
{
    // The flag turns true after post has returned. A refused post throws past that line, so the
    // answer stays false and the typing remains to be corrected.
    bool saved = false;
    runCommand([this, &saved] {
        if (tblMaestro->isEditing())
            tblMaestro->post();
        saved = true;
    });
    return saved;
}

void TfmMaestroSimple::DiscardTyping()
{
    runCommand([this] {
        if (tblMaestro->isEditing())
            tblMaestro->cancel();
    });
}

// Asks what to do with unstored typing and answers whether the window may go. FormClose, used when
// a single window is closed, offers no such choice and simply refuses.
bool TfmMaestroSimple::CloseQuery()
{
    if (!TypingPending())
        return true;
    // The window in question is brought to the front first, so the user sees the data the question
    // is about.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()); frame && frame->mdiArea())
        frame->mdiArea()->setActiveSubWindow(frame);
    const int answer = Dialogs::multiButton(windowTitle(), kUnstoredOnExit.arg(windowTitle()), MsgIcon::Question,
                                            {QStringLiteral("Grabar"), QStringLiteral("Descartar"),
                                             QStringLiteral("Cancelar")});
    // The answers count from 1, in the order of the buttons. Saving lets the window go if the post
    // succeeds; any answer other than 1 or 2 counts as Cancelar and keeps it open.
    switch (answer) {
    case 1:
        return SaveTyping();
    case 2:
        DiscardTyping();
        return true;
    default:
        return false;
    }
}

void TfmMaestroSimple::closeEvent(QCloseEvent* event)
{
    if (!FormClose()) {
        // Ignoring the event keeps the window open with its edit untouched.
        event->ignore();
        return;
    }
    TfmOLM::closeEvent(event);
}

bool TfmMaestroSimple::event(QEvent* event)
{
    // The hint of whatever the mouse is over goes to status panel 1.
    if (event->type() == QEvent::StatusTip) {
        m_statusPanels[1]->setText(static_cast<QStatusTipEvent*>(event)->tip());
        // Answering true ends the event here, so the hint is not passed on to the parent window.
        return true;
    }
    if (event->type() == QEvent::Show) {
        // Repeated at each showing, because controls may have been added since Create. It comes
        // before the keyboard is placed, so that the buttons and tabs are already out of the walk.
        keepCommandsOffTheKeyboardWalk();
        giveTheKeyboardToTheFirstControl();
        FormShow();
    }
    return TfmOLM::event(event);
}

void TfmMaestroSimple::keepCommandsOffTheKeyboardWalk()
{
    // Toolbar and search buttons and the page tabs are reached by their keys
    // (the shortcuts, F4, Ctrl+Tab): Enter, which moves on like Tab, walks
    // the data controls alone, whatever buttons a descendant added.
    for (QToolButton* button : findChildren<QToolButton*>())
        button->setFocusPolicy(Qt::NoFocus);
    for (QTabWidget* pages : findChildren<QTabWidget*>())
        pages->setFocusPolicy(Qt::NoFocus);
    for (QTabBar* tabs : findChildren<QTabBar*>())
        tabs->setFocusPolicy(Qt::NoFocus);
}

void TfmMaestroSimple::giveTheKeyboardToTheFirstControl()
{
    // A window opens with the keyboard on its first control that takes it
    // (or where it was left): the MDI frame would give it to the first
    // control of the focus chain, shown or not, and a hidden page's search
    // edit would take it to nowhere.
    QWidget* kept = focusWidget();
    // The control that had the keyboard keeps it if it is still shown, enabled and reachable with
    // Tab; otherwise a new one is looked for.
    if (kept && kept != this && isAncestorOf(kept) && kept->isVisibleTo(this) && kept->isEnabled() &&
        (kept->focusPolicy() & Qt::TabFocus))
        return;
    if (focusFirstControl(this))
        return;
    // No control takes a key (a closed document's page, all disabled): the
    // pages' tab keeps the keyboard in the window, where the form's keys
    // (a new document, the next one) still reach it.
    for (QTabBar* tabs : findChildren<QTabBar*>())
        if (tabs->isVisibleTo(this) && tabs->isEnabled()) {
            tabs->setFocus(Qt::OtherFocusReason);
            return;
        }
}

void TfmMaestroSimple::tbtSalirClick()
{
    closeForm();
}

// ---------------------------------------------------------------------------
// State and commands

void TfmMaestroSimple::tblMaestroAfterOpen(data::Dataset& dataset)
{
    hookLookupValidation(dataset);
}

void TfmMaestroSimple::dtsMaestroDataChange()
{
    m_statusPanels[0]->setText(stateText(tblMaestro->state()));
    UpdateControlStates();
}

void TfmMaestroSimple::UpdateControlStates()
{
    using ui::DBNavigator;
    // A closed table is neither browsing nor editing, so both groups of commands below end up
    // disabled.
    const bool browse = tblMaestro->active() && !tblMaestro->isEditing();
    const bool editing = tblMaestro->isEditing();
    // The closed state is tested first, so isEmpty is not asked of a table that is not open.
    const bool empty = !tblMaestro->active() || tblMaestro->isEmpty();

    // Two separate rules apply: a missing right hides a command, while the state of the table
    // merely disables it.
    DBNavigator1->setButtonVisible(DBNavigator::Insert, canInsert());
    DBNavigator1->setButtonVisible(DBNavigator::Delete, canDelete());
    DBNavigator1->setButtonVisible(DBNavigator::Edit, canModify());
    mniAdicionar->setVisible(canInsert());
    mniBorrar->setVisible(canDelete());
    mniModificar->setVisible(canModify());

    mniPrimero->setEnabled(browse && !tblMaestro->bof() && !empty);
    mniAnterior->setEnabled(browse && !tblMaestro->bof() && !empty);
    mniSiguiente->setEnabled(browse && !tblMaestro->eof() && !empty);
    mniUltimo->setEnabled(browse && !tblMaestro->eof() && !empty);
    // These ask for browsing alone, since an empty table must still accept its first record;
    // deleting needs a record and is tested separately.
    for (QAction* a : {mniAdicionar, mniModificar, mniRefrescar, mniBuscar})
        a->setEnabled(browse);
    tbtBuscar->setEnabled(browse);
    tbtImprimir->setEnabled(browse);
    mniBorrar->setEnabled(browse && !empty);
    mniImprimir->setEnabled(browse && !empty);
    mniGrabar->setEnabled(editing);
    mniDeshacer->setEnabled(editing);
}

void TfmMaestroSimple::tbtBuscarClick()
{
    pgcControl->setCurrentWidget(tbsGrid);
    EdtBuscar->setFocus();
    // A new search: what is typed replaces the last one instead of adding
    // to it.
    EdtBuscar->selectAll();
}

// The title shown for a column, in order of preference: its own title, the label of its field, and
// the bare field name when the column has no field.
QString TfmMaestroSimple::columnTitle(int column) const
{
    const ui::GridColumn c = dbgMaestro->column(column);
    if (!c.title.isEmpty())
        return c.title;
    data::Field* f = dbgMaestro->columnField(column);
    return f ? f->displayLabel() : c.fieldName;
}

// Sorts the grid by the clicked column and points the search edit at the column that matches the
// resulting order. The search controls are hidden when there is no index or no column, or when no
// index is active after the sort.
void TfmMaestroSimple::dbgMaestroTitleClick(int column)
{
    auto showSearch = [this](bool visible) {
        lblBusqueda->setVisible(visible);
        lblBuscar->setVisible(visible);
        EdtBuscar->setVisible(visible);
    };
    const QList<data::IndexDef> indexes = tblMaestro->indexDefs();
    if (indexes.isEmpty() || dbgMaestro->columnCount() == 0) {
        showSearch(false);
        return;
    }
    // Noted before sorting, to be compared afterwards with the index then in use.
    const QString firstIndex = indexes.first().name;
    ui::SortGridByColumn(*dbgMaestro, *tblMaestro, column);
    if (tblMaestro->indexName().isEmpty()) {
        showSearch(false);
        return;
    }
    showSearch(true);
    EdtBuscar->clear();
    // While the first index is active, the search goes by column 0, whichever title was clicked;
    // with another index, by the clicked column. Clicking column 2 thus gives 0 if the first index
    // stayed and 2 if another took over. This expects the grid's first column to be the one the
    // first index orders.
    const int shown = tblMaestro->indexName().compare(firstIndex, Qt::CaseInsensitive) != 0 ? column : 0;
    lblBusqueda->setText(QStringLiteral("Búsqueda por : ") + columnTitle(shown));
    FSearchField = dbgMaestro->column(shown).fieldName;
}

void TfmMaestroSimple::EdtBuscarKeyPress(const QString& text)
{
    // Without a search field, or once the edit has been emptied, the current record stays where it
    // is.
    if (FSearchField.isEmpty() || text.isEmpty())
        return;
    // The text is matched as the beginning of the field, so each typed letter narrows the search.
    tblMaestro->locate(FSearchField, text, data::LocatePartialKey);
}

// ---------------------------------------------------------------------------
// Record life

void TfmMaestroSimple::tblMaestroBeforeInsert(data::Dataset&)
{
    // The hook runs before the right is checked, so it is also called for an insert that is then
    // refused.
    BeforeChangeHook();
    if (!canInsert()) {
        Dialogs::error(kNotAuthorizedInsert);
        throw data::OperationAborted();
    }
    // An earlier edit may have left the key fields read-only because that record was referenced; a
    // new record needs them open.
    setKeyFieldsReadOnly(*tblMaestro, false);
}

void TfmMaestroSimple::tblMaestroNewRecord(data::Dataset&)
{
    pgcControl->setCurrentWidget(tbsDatos);
}

void TfmMaestroSimple::mniModificarClick()
{
    if (!canModify()) {
        Dialogs::error(kNotAuthorizedModify);
        return;
    }
    // The command edits the record as the navigator's button does: a row
    // another user holds is told at once ("Registro Ocupado Por Otro
    // Usuario", Retry or Cancel). Waiting without end for the lock would
    // leave the user looking at a window that switches to editing by itself
    // whenever the other user lets go, and tells nothing meanwhile.
    tblMaestro->edit();
}

void TfmMaestroSimple::tblMaestroBeforeEdit(data::Dataset&)
{
    // Whatever fails here (the reference check could not run: its message
    // was shown and the key stays read-only) must not stop the edit itself.
    try {
        BeforeChangeHook();
        // The answer is not used: a referenced key is merely left read-only, and the other fields
        // can still be edited.
        EditarLlave(*tblMaestro);
        // A user working in the grid page stays there; from any other page the window goes to the
        // data page.
        if (pgcControl->currentWidget() != tbsGrid)
            pgcControl->setCurrentWidget(tbsDatos);
    } catch (const data::DataError& e) {
        if (!dynamic_cast<const data::OperationAborted*>(&e))
            Dialogs::error(e.message());
    } catch (const SilentAbort&) {
    }
}

void TfmMaestroSimple::tblMaestroBeforePost(data::Dataset& dataset)
{
    // The checks run from cheap to dear: the required fields need no table, while the duplicate
    // check opens one. Each has told the user what is wrong before it answers false.
    if (!ValidarRequeridos(dataset))
        throw data::OperationAborted();
    // An edited record whose key was not touched skips the duplicate check, because its key is
    // already stored, by the record itself.
    if ((dataset.state() == data::DatasetState::Insert || FKeyChanged) && !ValidarLlave(dataset))
        throw data::OperationAborted();
    // Rounding comes last, on a record that has passed the checks, so that the rounded amounts are
    // what is stored.
    RoundFloatFields(dataset, SessionPostingContext());
}

void TfmMaestroSimple::tblMaestroAfterPost(data::Dataset&)
{
    // Reset after a successful post or a cancel. A post that fails leaves the flag set, so the
    // next attempt checks the key again.
    FKeyChanged = false;
}

void TfmMaestroSimple::tblMaestroAfterCancel(data::Dataset&)
{
    FKeyChanged = false;
}

void TfmMaestroSimple::tblMaestroBeforeDelete(data::Dataset&)
{
    BeforeChangeHook();
    if (!canDelete()) {
        Dialogs::error(kNotAuthorizedDelete);
        throw data::OperationAborted();
    }
    // The check also sets the key fields read-only or open, as it does before an edit; a new
    // insert opens them again.
    if (!CheckMasterReferences()) {
        Dialogs::error(QStringLiteral("No puede borrar el registro porque es referenciado en otra tabla"));
        throw data::OperationAborted();
    }
}

void TfmMaestroSimple::LlaveChange(data::Field&)
{
    // Any change counts, even one that returns to the old value; ValidarLlave recognises that case
    // by the record number.
    FKeyChanged = true;
}

// ---------------------------------------------------------------------------
// Checks

bool TfmMaestroSimple::ValidarRequeridos(data::Dataset& dataset)
{
    // A field is required when its constraint message is the mark "R", which is not a text for the
    // user. The first such field found null is named and ends the check, so several gaps are told
    // one at a time.
    for (data::Field* f : dataset.fields()) {
        if (f->constraintErrorMessage().trimmed() != QStringLiteral("R") || !f->isNull())
            continue;
        Dialogs::error(QStringLiteral("El Campo \"%1\" debe tener un valor").arg(f->displayLabel().toUpper()));
        return false;
    }
    return true;
}

// Looks for another stored record with the same key. The search runs in tblValida, a second view
// of the same table, so the record being entered is not moved. A dataset without key fields, or
// one that is not a Table, passes unchecked.
bool TfmMaestroSimple::ValidarLlave(data::Dataset& dataset)
{
    const QList<data::Field*> keys = keyFields(dataset);
    auto* table = dynamic_cast<data::Table*>(&dataset);
    if (keys.isEmpty() || !table)
        return true;
    QStringList names;
    QVariantList values;
    for (data::Field* f : keys) {
        names << f->fieldName();
        values << f->value();
    }
    tblValida->close();
    tblValida->setConnection(table->connection());
    tblValida->setTableName(table->tableName());
    // The table is read without an index, so no order left from an earlier use affects the search.
    tblValida->setIndexName({});
    OpenTableOrAbort(*tblValida);
    // For a key of two fields, A and B, this asks for "A;B" with a list of two values; for one
    // field, for its name with the bare value.
    bool found = tblValida->locate(names.join(QLatin1Char(';')), keyArgument(values));
    // A row edited back to its own key is not a second row with that key.
    if (found && dataset.state() == data::DatasetState::Edit && tblValida->recNo() == dataset.recNo())
        found = false;
    // Closed before the message, so that the table is not held open while the dialog waits. A key
    // stored by another user after this check is caught by the unique index, which FormTable::run
    // reports with the same words.
    tblValida->close();
    if (found) {
        Dialogs::error(QStringLiteral("Registro ya existe"));
        return false;
    }
    return true;
}

// Finds out whether another table refers to the current record's key. True means nobody does, and
// the key fields are left open; false means a reference was found, and they stay read-only.
// Editing uses it for its effect on the fields, deleting for the answer.
bool TfmMaestroSimple::EditarLlave(data::Table& table)
{
    // A table without key fields has nothing to protect.
    if (table.tag() == 0)
        return true;
    data::Table* relations = dmGlobal ? dmGlobal->tblRelacion() : nullptr;
    // Without the global module or its reference table no relation is known, so the key counts as
    // free.
    if (!relations) {
        setKeyFieldsReadOnly(table, false);
        return true;
    }
    // Read-only until the check has run: a check that fails half-way (a
    // child table that will not open) must not leave a referenced key open.
    setKeyFieldsReadOnly(table, true);
    // Keeps the relations in which this table is the parent; "TBLKONCB.DBF" is looked up as
    // "KONCB". The table belongs to the global module and is shared, so the filter is set anew at
    // each call.
    relations->setFilter(QStringLiteral("TPADRE = :code"), {{QStringLiteral("code"), tableCode(table.tableName())}});
    relations->setFiltered(true);
    if (!relations->active())
        OpenTableOrAbort(*relations);
    // Refreshed because the table may already have been open with the rows of another parent.
    relations->refresh();
    relations->first();
    if (relations->isEmpty()) {
        setKeyFieldsReadOnly(table, false);
        return true;
    }
    // The parent's column names are read once, from the first relation, and the values are then
    // used for each child. The relations of one parent must therefore name the same columns in the
    // same order, each closed with ";".
    const QStringList masterNames = closedNames(relations->fieldByName(QStringLiteral("CPADRE"))->asString());
    QVariantList values;
    for (const QString& n : masterNames)
        values << table.fieldByName(n)->value();
    // A session without a prefix of its own uses "TBL", so a child entered as "KONDC" is opened as
    // "TBLKONDC".
    const QString prefix = gParams.TablePrefix.isEmpty() ? QStringLiteral("TBL") : gParams.TablePrefix;
    for (; !relations->eof(); relations->next()) {
        const QString child = relations->fieldByName(QStringLiteral("THIJO"))->asString().trimmed();
        const QStringList childFields = listedNames(relations->fieldByName(QStringLiteral("CHIJO"))->asString());
        tblHijo->close();
        tblHijo->setConnection(table.connection());
        tblHijo->setTableName(prefix + child);
        tblHijo->setIndexName({});
        OpenTableOrAbort(*tblHijo);
        // Child columns and parent values are paired by position, so CHIJO must list as many names
        // as CPADRE, in the same order. One matching row is enough to settle the answer.
        const bool referenced = tblHijo->locate(childFields.join(QLatin1Char(';')), keyArgument(values));
        tblHijo->close();
        if (referenced)
            return false;
    }
    // Reached when none of the child tables holds the key.
    setKeyFieldsReadOnly(table, false);
    return true;
}

bool TfmMaestroSimple::CheckMasterReferences()
{
    return EditarLlave(*tblMaestro);
}

void TfmMaestroSimple::ValidarIntegridad(data::Field& sender)
{
    // A null or blank value passes, since leaving a field empty is a matter for ValidarRequeridos.
    const QVariant value = sender.value();
    if (value.isNull() || value.toString().trimmed().isEmpty())
        return;
    data::Dataset* lookup = sender.lookupDataSet();
    if (!lookup)
        return;
    if (!lookup->active())
        OpenTableOrAbort(*lookup);
    lookup->refresh(); // rows other users added count
    // A successful search also leaves the lookup table standing on the row found.
    if (!lookup->locate(sender.lookupKeyFields(), value)) {
        Dialogs::showMessage(sender.displayLabel() + QStringLiteral(" No Existe"));
        // Throwing from the validation refuses the value, and the message above has already said
        // why.
        throw data::OperationAborted();
    }
}

// ---------------------------------------------------------------------------
// Deleted rows

void TfmMaestroSimple::StampDeletedRecord(const QString& tableName, const QString& userField, const QString& dateField,
                                          qint64& bookmark)
{
    // Marking who deleted a row and when is an extra: a data error or an abort ends it quietly,
    // without undoing the deletion or telling the user.
    try {
        tblBorrados->close();
        // A deleted row is normally hidden; it has to be made visible before the bookmark can
        // reach it. The table is closed first, because its name changes too.
        tblBorrados->setShowDeleted(true);
        tblBorrados->setTableName(tableName);
        tblBorrados->open();
        // If the bookmark no longer leads to a row, nothing is written. An empty field name leaves
        // out that part of the mark.
        if (tblBorrados->gotoBookmark(bookmark)) {
            tblBorrados->edit();
            if (!userField.isEmpty())
                tblBorrados->fieldByName(userField)->setAsString(gParams.UserName);
            if (!dateField.isEmpty())
                tblBorrados->fieldByName(dateField)->setAsDate(QDate::currentDate());
            tblBorrados->post();
        }
    } catch (const data::DataError&) {
        // An edit left half done is dropped, so that the closing below does not meet an open
        // record.
        if (tblBorrados->isEditing())
            tblBorrados->cancel();
    } catch (const SilentAbort&) {
    }
    // The caller's bookmark is cleared whether or not the mark was written, so the same row is not
    // marked twice.
    bookmark = 0;
    tblBorrados->close();
    tblBorrados->setShowDeleted(false);
}

// Turns a voucher header into an annulled one: four amounts are set to zero, the user and the text
// "DOCUMENTO ANULADO" are written, and a deleted row is brought back so that the number stays on
// file. The caller's table is redirected to TBLKONDC and left open on it when all goes well.
void TfmMaestroSimple::AnnulVoucherHeader(const QString& source, const QString& prefix, const QString& number,
                                          data::Table& table)
{
    table.close();
    // The header may already have been deleted, so the search must see deleted rows as well.
    table.setShowDeleted(true);
    table.setTableName(QStringLiteral("TBLKONDC"));
    try {
        table.open();
        // The three columns together identify the voucher. If there is none, nothing is written
        // and no error is raised.
        if (table.locate(QStringLiteral("FNTEDCT;PREFDCT;CBTEDCT"), QVariantList{source, prefix, number})) {
            table.edit();
            for (const char* name : {"SUDBDCT", "SUCRDCT", "OTDBDCT", "OTCRDCT"})
                table.fieldByName(QString::fromLatin1(name))->setAsFloat(0);
            table.fieldByName(QStringLiteral("USERDCT"))->setAsString(gParams.UserName);
            table.fieldByName(QStringLiteral("DESCDCT"))->setAsString(QStringLiteral("DOCUMENTO ANULADO"));
            table.post();
            // Recalled after the post, so the row becomes visible again with its amounts already
            // at zero.
            if (table.isDeleted())
                table.recall();
        }
    } catch (...) {
        // On any failure the open edit is dropped, the table closed and deleted rows hidden again
        // before the exception goes on. Unlike StampDeletedRecord, this does not swallow it: the
        // caller has to know that the voucher was not annulled.
        if (table.active() && table.isEditing())
            table.cancel();
        table.close();
        table.setShowDeleted(false);
        throw;
    }
    // Closed and opened again, so that the table goes back to the caller with deleted rows hidden.
    table.close();
    table.setShowDeleted(false);
    table.open();
}

} // namespace zav
