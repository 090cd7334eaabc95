/*
 * Builds, edits, saves and reloads the main window's toolbars. A toolbar made here carries a
 * marker property, and listing, saving, clearing and the popup menu work through the marked
 * toolbars. Buttons pass through one function, whether they come from the standard set, the layout
 * file or a drop; it binds them to a menu command by name and registers them with an event filter
 * owned by the main window. That filter turns drops into new buttons and, while drag mode is on,
 * turns presses into drags. The menu's commands must exist before toolbars are created or loaded,
 * because a button looks up its command once, when it is made.
 */
#include "frame/menu/Toolbars.h"

#include "frame/menu/MainMenu.h"
#include "frame/menu/UserRights.h"
#include "frame/menu/TCustomizeDialog.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/os/IniFile.h"
#include "platform/os/Paths.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

namespace zav {

namespace {

const QString kStandard = QStringLiteral("FileToolbar1");
// Set to true on toolbars made by newFileToolbar; FileToolbars skips a toolbar without it, so such
// a toolbar is neither saved nor listed in the popup.
const char* const kFileToolbarProperty = "zavFileToolbar";
// Kept on the main window itself, so the filter and the dialog share one switch without holding
// pointers to each other.
const char* const kDragModeProperty = "zavToolbarDragMode";

// The first character must be a letter or "_", so "tb_1" passes while "1tb", "tb 1" and the empty
// string fail. Only unaccented letters count.
bool validComponentName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

// These suffixes must stay equal to the table in readToolbarLines, or saved buttons would not be
// recognised on the next load.
QString suffixOf(ButtonMode mode)
{
    switch (mode) {
    case ButtonMode::GlyphAndText:
        return QStringLiteral(".GT_Action");
    case ButtonMode::Glyph:
        return QStringLiteral(".G_Action");
    case ButtonMode::Text:
        return QStringLiteral(".T_Action");
    }
    return {};
}

Qt::ToolButtonStyle styleOf(ButtonMode mode)
{
    switch (mode) {
    case ButtonMode::GlyphAndText:
        return Qt::ToolButtonTextBesideIcon;
    case ButtonMode::Glyph:
        return Qt::ToolButtonIconOnly;
    case ButtonMode::Text:
        return Qt::ToolButtonTextOnly;
    }
    return Qt::ToolButtonIconOnly;
}

// Climbs the parent chain starting at the toolbar itself. Gives null for a null toolbar or one
// with no main window above it.
QMainWindow* mainOf(QToolBar* toolbar)
{
    for (QObject* o = toolbar; o; o = o->parent()) {
        if (auto* main = qobject_cast<QMainWindow*>(o))
            return main;
    }
    return nullptr;
}

// An empty name gives null without asking the menu, which is how a button saved without a command
// comes back without one.
QAction* findActionByName(QToolBar* toolbar, const QString& name)
{
    MainMenu* menu = MainMenu::of(mainOf(toolbar));
    return menu && !name.isEmpty() ? menu->action(name) : nullptr;
}

// The control (button widget action or separator) of that name, last first.
QAction* controlByName(QToolBar* toolbar, const QString& name)
{
    // The name is read from the button for widget controls, because AddToolbarButton names the
    // QToolButton and not the QWidgetAction Qt wraps around it. Separators have no widget, so
    // their own name is used.
    const QList<QAction*> controls = toolbar->actions();
    for (auto it = controls.crbegin(); it != controls.crend(); ++it) {
        QAction* control = *it;
        auto* wa = qobject_cast<QWidgetAction*>(control);
        const QString controlName =
            wa && wa->defaultWidget() ? wa->defaultWidget()->objectName() : control->objectName();
        if (controlName == name)
            return control;
    }
    return nullptr;
}

// Takes the control out of the toolbar before destroying it, then frees the button and the action.
// Both pointers are dead afterwards, so callers must drop any copy they hold.
void freeControl(QToolBar* toolbar, QAction* control)
{
    toolbar->removeAction(control);
    if (auto* wa = qobject_cast<QWidgetAction*>(control))
        delete wa->defaultWidget();
    delete control;
}

void freeControlByName(QToolBar* toolbar, const QString& name)
{
    if (QAction* control = controlByName(toolbar, name))
        freeControl(toolbar, control);
}

// Drops from the customisation dialog's command list onto toolbars and
// toolbar buttons: the dropped command becomes a new glyph-only button.
class ToolbarDropFilter : public QObject
{
public:
    // Parented to the main window, which therefore owns the filter and is what dragButton gets
    // back from parent().
    explicit ToolbarDropFilter(QMainWindow* main) : QObject(main) { setObjectName(QStringLiteral("zavToolbarDrop")); }

    // One filter serves a main window: the first call creates it and later calls find it by its
    // object name among the direct children. Null without a window.
    static ToolbarDropFilter* of(QMainWindow* main)
    {
        if (!main)
            return nullptr;
        auto* f = main->findChild<ToolbarDropFilter*>(QStringLiteral("zavToolbarDrop"), Qt::FindDirectChildrenOnly);
        return f ? f : new ToolbarDropFilter(main);
    }

    // Only widgets are registered here, which is what makes the cast to QWidget in the drop branch
    // of eventFilter valid.
    void watch(QWidget* widget)
    {
        widget->setAcceptDrops(true);
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        // Both enter and move must be accepted, since Qt delivers the drop only where the last of
        // them was. Anything that is not a command from the list returns false and goes on to the
        // widget's own handling.
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDropEvent*>(event);
            if (commandOf(drag)) {
                drag->acceptProposedAction();
                return true;
            }
            return false;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            QAction* command = commandOf(drop);
            if (!command)
                return false;
            dropOn(static_cast<QWidget*>(watched), command, int(drop->position().x()));
            drop->acceptProposedAction();
            return true;
        }
        // Mouse events on a toolbar's bare area arrive here too; the cast then gives null and
        // dragButton lets them through.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            return dragButton(qobject_cast<QToolButton*>(watched), event->type(), static_cast<QMouseEvent*>(event));
        default:
            return false;
        }
    }

private:
    // Automatic drag mode: while customising, a press on a button starts
    // dragging it instead of running its command; a button dropped where
    // nothing takes it leaves its toolbar.
    bool dragButton(QToolButton* button, QEvent::Type type, QMouseEvent* mouse)
    {
        // Outside drag mode every mouse event passes through untouched, so buttons run their
        // commands as usual.
        auto* main = qobject_cast<QMainWindow*>(parent());
        if (!button || !ToolbarDragMode(main))
            return false;
        switch (type) {
        // Returning true keeps the press from the button, so it neither goes down nor triggers its
        // command. Only the left button arms a drag.
        case QEvent::MouseButtonPress:
            if (mouse->button() == Qt::LeftButton) {
                m_pressed = button;
                m_pressedAt = mouse->position().toPoint();
            }
            return true;
        case QEvent::MouseButtonRelease:
            m_pressed = nullptr;
            return true;
        case QEvent::MouseButtonDblClick:
            return true;
        default:
            break;
        }
        // Uses horizontal plus vertical distance: with a start distance of 10, a move of (4, 5)
        // gives 9 and waits, while (6, 4) gives 10 and starts the drag.
        if (m_pressed != button || !(mouse->buttons() & Qt::LeftButton) ||
            (mouse->position().toPoint() - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
            return false;
        // Cleared before exec, which runs its own event loop until the drop; a later move then
        // needs a new press to start another drag.
        m_pressed = nullptr;
        auto* drag = new QDrag(button);
        auto* mime = new QMimeData;
        mime->setData(QStringLiteral("application/x-zav-toolbar-button"), button->objectName().toUtf8());
        drag->setMimeData(mime);
        drag->setPixmap(button->grab());
        // This filter does not accept a dragged button, because commandOf wants an item view as
        // the source. Such a drop counts as taken only if some other widget accepts it.
        const Qt::DropAction result = drag->exec(Qt::MoveAction);
        QObject* target = result == Qt::IgnoreAction ? nullptr : drag->target();
        // The button is still inside its own event here: free it afterwards.
        QPointer<QToolButton> guard(button);
        QPointer<QObject> dropTarget(target);
        // Remembered apart from the guarded pointer, which also turns null when the target is
        // destroyed before the timer fires. Without this flag that case would look like a drop on
        // nothing and the button would be removed.
        const bool dropped = target != nullptr;
        QTimer::singleShot(0, this, [guard, dropTarget, dropped] {
            if (guard && (!dropped || dropTarget))
                ToolbarEndDrag(guard, dropped ? dropTarget.data() : nullptr);
        });
        return true;
    }

    // Identifies the command by the drag's source, not by its mime data: the source must be an
    // item view named "Commands", and the QAction pointer sits under Qt::UserRole in column 0 of
    // its current row. A drag from another program has no source widget here, so it gives null.
    static QAction* commandOf(QDropEvent* event)
    {
        auto* view = qobject_cast<QAbstractItemView*>(event->source());
        if (!view || view->objectName() != QStringLiteral("Commands"))
            return nullptr;
        const QModelIndex index = view->currentIndex();
        return index.isValid() ? index.siblingAtColumn(0).data(Qt::UserRole).value<QAction*>() : nullptr;
    }

    // Finds the toolbar and the control to insert before, then adds a button with a stamp name. On
    // a toolbar the x position decides; on a button the new one goes directly before it and x is
    // not used.
    void dropOn(QWidget* target, QAction* command, int x)
    {
        QToolBar* toolbar = qobject_cast<QToolBar*>(target);
        QAction* before = nullptr;
        if (toolbar) {
            // Position: the drop point over the width of a button.
            const int width = qMax(1, toolbar->iconSize().width() + 8);
            const QList<QAction*> controls = toolbar->actions();
            // With 16-pixel icons the width is 24, so x = 50 gives index 2 and the new button
            // lands before the third control. An index past the last control leaves before null,
            // which appends. Wider buttons and separators are counted as if they had this same
            // width.
            const int at = x / width;
            before = at < controls.size() ? controls.at(at) : nullptr;
        } else if (auto* button = qobject_cast<QToolButton*>(target)) {
            toolbar = qobject_cast<QToolBar*>(button->parentWidget());
            if (toolbar) {
                for (QAction* control : toolbar->actions()) {
                    auto* wa = qobject_cast<QWidgetAction*>(control);
                    if (wa && wa->defaultWidget() == button)
                        before = control;
                }
            }
        }
        if (toolbar)
            AddToolbarButton(toolbar, QStringLiteral("tbB") + MakeStampName(), command->objectName(), ButtonMode::Glyph,
                             before);
    }

    // The button holding an unfinished press, null otherwise. Guarded, because the button may be
    // freed before the mouse moves again.
    QPointer<QToolButton> m_pressed;
    QPoint m_pressedAt;
};

// The object name serves three purposes: lookup by name, the section name in the layout file, and
// the key by which Qt's saveState and restoreState recognise the toolbar.
QToolBar* newFileToolbar(QMainWindow* main, const QString& name, const QString& caption)
{
    auto* toolbar = new QToolBar(caption, main);
    toolbar->setObjectName(name);
    toolbar->setProperty(kFileToolbarProperty, true);
    main->addToolBar(Qt::TopToolBarArea, toolbar);
    return toolbar;
}

// Inverse of areaOf. Both fall back to the top area, so an unknown or misspelt value in the file
// docks the toolbar there.
QString areaName(Qt::ToolBarArea area)
{
    switch (area) {
    case Qt::LeftToolBarArea:
        return QStringLiteral("Left");
    case Qt::RightToolBarArea:
        return QStringLiteral("Right");
    case Qt::BottomToolBarArea:
        return QStringLiteral("Bottom");
    default:
        return QStringLiteral("Top");
    }
}

Qt::ToolBarArea areaOf(const QString& name)
{
    if (name.compare(QStringLiteral("Left"), Qt::CaseInsensitive) == 0)
        return Qt::LeftToolBarArea;
    if (name.compare(QStringLiteral("Right"), Qt::CaseInsensitive) == 0)
        return Qt::RightToolBarArea;
    if (name.compare(QStringLiteral("Bottom"), Qt::CaseInsensitive) == 0)
        return Qt::BottomToolBarArea;
    return Qt::TopToolBarArea;
}

// ReadToolbarLines: rebuilds a toolbar from its section's keys.
void readToolbarLines(QToolBar* toolbar, const os::IniFile& ini, const QString& section, bool reset)
{
    // A section without keys returns before anything is freed, so the toolbar keeps its present
    // buttons.
    const QStringList keys = ini.keys(section);
    if (keys.isEmpty())
        return;
    toolbar->setUpdatesEnabled(false);
    // Old controls go first, otherwise buttons missing from the file would survive the reload
    // beside the restored ones.
    if (reset) {
        const QList<QAction*> controls = toolbar->actions();
        for (auto it = controls.crbegin(); it != controls.crend(); ++it)
            freeControl(toolbar, *it);
    }
    for (const QString& key : keys) {
        const QString value = ini.readString(section, key);
        static const std::pair<const char*, ButtonMode> suffixes[] = {{".GT_Action", ButtonMode::GlyphAndText},
                                                                      {".G_Action", ButtonMode::Glyph},
                                                                      {".T_Action", ButtonMode::Text}};
        bool done = false;
        for (const auto& [suffix, mode] : suffixes) {
            // What stands before the suffix is the button's name and the value is its command:
            // "ToolbarButton971.G_Action" with "actSalir" becomes a glyph-only button
            // "ToolbarButton971". The suffixes cannot be confused, because ".G_Action" does not
            // occur inside ".GT_Action". Buttons are appended, so key order becomes visual order.
            const int at = key.indexOf(QLatin1String(suffix), 0, Qt::CaseInsensitive);
            if (at >= 0) {
                AddToolbarButton(toolbar, key.left(at), value, mode);
                done = true;
                break;
            }
        }
        if (done)
            continue;
        // "Visible", "DockedTo" and "WindowState" match none of these tests and are skipped;
        // LoadToolbars reads them itself.
        const int sep = key.indexOf(QLatin1String(".Separator"), 0, Qt::CaseInsensitive);
        if (sep >= 0)
            AddToolbarSeparator(toolbar, key.left(sep));
        else if (key.contains(QLatin1String("Caption"), Qt::CaseInsensitive))
            toolbar->setWindowTitle(value);
    }
    toolbar->setUpdatesEnabled(true);
}

} // namespace

// The privileged user is matched in any letter case and gets a fixed name. Otherwise letters,
// digits, "_" and "-" stay and other characters are replaced one by one, so "ana.p" gives
// "ana_p.ini"; an empty name gives "_.ini".
QString ToolbarFileFor(const QString& userName)
{
    QString base;
    if (userName.compare(QLatin1String(kPrivilegedUser), Qt::CaseInsensitive) == 0) {
        base = QStringLiteral("Oversee");
    } else {
        for (QChar c : userName)
            base += c.isLetterOrNumber() || c == u'_' || c == u'-' ? c : QChar(u'_');
        if (base.isEmpty())
            base = QStringLiteral("_");
    }
    return QDir(os::userConfigDir()).filePath(base + QStringLiteral(".ini"));
}

// The milliseconds are not padded: on 2 January of year 1, one second after midnight, days is 2
// and ms is 1000, giving "21000". The result starts with a digit, so callers put a prefix such as
// "tb_" or "tbB" before it.
QString MakeStampName()
{
    const QDateTime now = QDateTime::currentDateTime();
    const qint64 days = QDate(1, 1, 1).daysTo(now.date()) + 1;
    const qint64 ms = now.time().msecsSinceStartOfDay();
    return QString::number(days) + QString::number(ms);
}

QToolBar* CreateStandardToolbar(QMainWindow* main, MainMenu* menu)
{
    if (!main)
        return nullptr;
    // An existing standard toolbar is returned as it is, including any buttons the user added or
    // removed.
    if (auto* existing = main->findChild<QToolBar*>(kStandard, Qt::FindDirectChildrenOnly))
        return existing;
    QToolBar* toolbar = newFileToolbar(main, kStandard, QStringLiteral("Estandar"));
    Q_UNUSED(menu);
    // The buttons are named "ToolbarButton971" to "ToolbarButton974" in this order. The names are
    // stable across runs, so a saved layout replaces them instead of adding copies.
    const char* const actions[] = {"actSalir", "actCambPass", "actCambSesion", "actIniSesion"};
    for (int i = 0; i < 4; ++i)
        AddToolbarButton(toolbar, QStringLiteral("ToolbarButton97%1").arg(i + 1), QString::fromLatin1(actions[i]),
                         ButtonMode::Glyph);
    return toolbar;
}

QToolBar* CreateUserToolbar(QMainWindow* main, const QString& name, bool visible)
{
    if (!main)
        return nullptr;
    // The check runs on the final name, before any widget exists, so a refused name leaves nothing
    // to undo.
    const QString componentName = name.isEmpty() ? QStringLiteral("tb_") + MakeStampName() : name;
    if (!validComponentName(componentName)) {
        Dialogs::error(QStringLiteral("\"%1\" no es un nombre válido para una barra de herramientas: use solo "
                                      "letras, dígitos y \"_\".")
                           .arg(componentName));
        return nullptr;
    }
    // "tb_Ventas" is captioned "Ventas". When loading, a "Caption" key then replaces this text.
    const QString caption = name.isEmpty() ? QStringLiteral("Barra de Botones") : name.mid(3);
    QToolBar* toolbar = newFileToolbar(main, componentName, caption);
    ToolbarDropFilter::of(main)->watch(toolbar);
    toolbar->setVisible(visible);
    return toolbar;
}

// Looks at direct children only and in any visibility, so hidden toolbars are included. A null
// window gives an empty list, which callers such as FreeUserToolbars rely on.
QList<QToolBar*> FileToolbars(QMainWindow* main)
{
    QList<QToolBar*> result;
    if (!main)
        return result;
    for (QToolBar* toolbar : main->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (toolbar->property(kFileToolbarProperty).toBool())
            result.append(toolbar);
    }
    return result;
}

void FreeUserToolbars(QMainWindow* main)
{
    const QList<QToolBar*> toolbars = FileToolbars(main);
    // Works on a copy of the list, so deleting toolbars does not disturb the loop. Each is taken
    // out of the window's layout before it is freed.
    for (auto it = toolbars.crbegin(); it != toolbars.crend(); ++it) {
        if ((*it)->objectName().contains(QLatin1String("tb_"))) {
            main->removeToolBar(*it);
            delete *it;
        }
    }
}

QToolButton* AddToolbarButton(QToolBar* toolbar, const QString& name, const QString& actionName, ButtonMode mode,
                              QAction* before)
{
    if (!toolbar)
        return nullptr;
    if (QAction* old = controlByName(toolbar, name)) {
        // The control to insert before may be the very one being replaced. It is about to be
        // freed, so the pointer is dropped first and the new button goes to the end.
        if (old == before)
            before = nullptr;
        freeControl(toolbar, old);
    }
    auto* button = new QToolButton(toolbar);
    button->setObjectName(name);
    button->setAutoRaise(true);
    // A toolbar button is clicked, never given the keyboard: the keys the
    // user types belong to the window being worked in, and a space on
    // "Salir" would end the program.
    button->setFocusPolicy(Qt::NoFocus);
    // With a default action the button takes its text, icon and enabled state from the command, so
    // changes in user rights show on it without further work. If the name is not found the button
    // stays unbound and is later saved with an empty command.
    if (QAction* command = findActionByName(toolbar, actionName))
        button->setDefaultAction(command);
    button->setProperty("zavButtonMode", int(mode));
    button->setToolButtonStyle(styleOf(mode));
    if (QMainWindow* main = mainOf(toolbar))
        ToolbarDropFilter::of(main)->watch(button);
    // Either call hands the button to the toolbar and wraps it in a QWidgetAction, the control
    // that controlByName and freeControl deal with.
    if (before)
        toolbar->insertWidget(before, button);
    else
        toolbar->addWidget(button);
    return button;
}

QAction* AddToolbarSeparator(QToolBar* toolbar, const QString& name)
{
    if (!toolbar)
        return nullptr;
    freeControlByName(toolbar, name);
    QAction* separator = toolbar->addSeparator();
    separator->setObjectName(name);
    return separator;
}

// A button that never had the mode set reads as 0, which is GlyphAndText, while a null button
// gives Glyph.
ButtonMode ButtonModeOf(const QToolButton* button)
{
    return button ? ButtonMode(button->property("zavButtonMode").toInt()) : ButtonMode::Glyph;
}

bool SaveToolbars(QMainWindow* main, const QString& file)
{
    if (!main || file.isEmpty())
        return false;
    // Starting from an empty file drops the sections of toolbars that no longer exist; otherwise
    // the next load would create them again.
    QFile::remove(file);
    os::IniFile ini(file);
    const QList<QToolBar*> toolbars = FileToolbars(main);
    for (QToolBar* toolbar : toolbars) {
        // Collected in visual order, because readToolbarLines rebuilds the buttons in key order.
        // Widgets that are not tool buttons are left out.
        QList<QPair<QString, QString>> lines;
        lines.append({QStringLiteral("Caption"), toolbar->windowTitle()});
        for (QAction* control : toolbar->actions()) {
            auto* wa = qobject_cast<QWidgetAction*>(control);
            if (auto* button = wa ? qobject_cast<QToolButton*>(wa->defaultWidget()) : nullptr) {
                const QString action = button->defaultAction() ? button->defaultAction()->objectName() : QString();
                lines.append({button->objectName() + suffixOf(ButtonModeOf(button)), action});
            } else if (control->isSeparator()) {
                lines.append({control->objectName() + QStringLiteral(".Separator"), QStringLiteral("X")});
            }
        }
        // isVisibleTo ignores whether the main window itself is shown, so saving while it is
        // hidden or closing still records the user's choice.
        lines.append(
            {QStringLiteral("Visible"), toolbar->isVisibleTo(main) ? QStringLiteral("1") : QStringLiteral("0")});
        lines.append({QStringLiteral("DockedTo"),
                      toolbar->isFloating() ? QStringLiteral("Floating") : areaName(main->toolBarArea(toolbar))});
        // The window state covers all toolbars at once, so it is stored a single time. It is
        // binary, hence the Base64 text.
        if (toolbar->objectName() == kStandard)
            lines.append({QStringLiteral("WindowState"), QString::fromLatin1(main->saveState().toBase64())});
        if (!ini.rewriteSection(toolbar->objectName(), lines))
            return false;
    }
    return ini.save();
}

// Runs in three passes: create and fill the toolbars, restore the docking, then set visibility.
// restoreState can only place toolbars that already exist under their saved names, and it changes
// visibility as well, so the saved flags must come last. A toolbar without a section in the file
// is not rebuilt.
void LoadToolbars(QMainWindow* main, const QString& file)
{
    if (!main || file.isEmpty() || !QFile::exists(file))
        return;
    const os::IniFile ini(file);
    QByteArray state;
    QList<QPair<QToolBar*, bool>> shown;
    for (const QString& section : ini.sections()) {
        QToolBar* toolbar = nullptr;
        if (section.compare(kStandard, Qt::CaseInsensitive) == 0) {
            toolbar = main->findChild<QToolBar*>(kStandard, Qt::FindDirectChildrenOnly);
            if (!toolbar)
                toolbar = CreateStandardToolbar(main, MainMenu::of(main));
            state = QByteArray::fromBase64(ini.readString(section, QStringLiteral("WindowState")).toLatin1());
        } else {
            // Created hidden, so a half-filled toolbar is not shown. A section whose name is not a
            // valid toolbar name brings up the error message and is skipped.
            toolbar = main->findChild<QToolBar*>(section, Qt::FindDirectChildrenOnly);
            if (!toolbar)
                toolbar = CreateUserToolbar(main, section, false);
        }
        if (!toolbar)
            continue;
        readToolbarLines(toolbar, ini, section, true);
        // Gives a position even when no window state was saved. A floating toolbar is left for
        // restoreState, as no area describes it.
        const QString dock = ini.readString(section, QStringLiteral("DockedTo"));
        if (!dock.isEmpty() && dock != QStringLiteral("Floating"))
            main->addToolBar(areaOf(dock), toolbar);
        shown.append({toolbar, ini.readBool(section, QStringLiteral("Visible"), true)});
    }
    if (!state.isEmpty())
        main->restoreState(state);
    for (const auto& [toolbar, visible] : shown)
        toolbar->setVisible(visible);
}

void PopulateToolbarPopup(QMainWindow* main, QMenu* popup)
{
    if (!main || !popup)
        return;
    // Emptying first lets the same menu be filled again at each opening, with fresh captions and
    // ticks.
    popup->clear();
    for (QToolBar* toolbar : FileToolbars(main)) {
        QAction* entry = popup->addAction(toolbar->windowTitle());
        entry->setObjectName(QStringLiteral("pm") + toolbar->objectName());
        entry->setCheckable(true);
        entry->setChecked(toolbar->isVisibleTo(main));
        QPointer<QToolBar> guard(toolbar);
        // The toggle reads the toolbar's visibility at the click rather than the tick, so it stays
        // right if the toolbar was shown or hidden since the menu was filled. The toolbar is the
        // connection's context, so deleting it ends the connection.
        QObject::connect(entry, &QAction::triggered, toolbar, [guard, main] {
            if (guard)
                guard->setVisible(!guard->isVisibleTo(main));
        });
    }
    popup->addSeparator();
    QAction* customize = popup->addAction(QStringLiteral("&Personalizar..."));
    customize->setObjectName(QStringLiteral("pmCustomize"));
    QObject::connect(customize, &QAction::triggered, main, [main] { ShowCustomizeDialog(main); });
}

void SetToolbarDragMode(QMainWindow* main, bool automatic)
{
    if (main)
        main->setProperty(kDragModeProperty, automatic);
}

bool ToolbarDragMode(const QMainWindow* main)
{
    return main && main->property(kDragModeProperty).toBool();
}

// Frees the button together with its control, so it must not run inside one of that button's own
// events; dragButton therefore calls it from a timer. With a target the button stays where it was.
void ToolbarEndDrag(QToolButton* button, QObject* target)
{
    if (!button || target)
        return;
    auto* toolbar = qobject_cast<QToolBar*>(button->parentWidget());
    if (!toolbar)
        return;
    for (QAction* control : toolbar->actions()) {
        auto* wa = qobject_cast<QWidgetAction*>(control);
        if (wa && wa->defaultWidget() == button) {
            freeControl(toolbar, control);
            return;
        }
    }
}

// Reuses the dialog already parented to the window when one is found. Refreshing on each call
// picks up toolbars created or freed since it was last shown, and raise brings an already open
// dialog to the front.
void ShowCustomizeDialog(QMainWindow* main)
{
    if (!main)
        return;
    auto* dialog = main->findChild<TCustomizeDialog*>(QStringLiteral("CustomizeDialog"), Qt::FindDirectChildrenOnly);
    if (!dialog)
        dialog = new TCustomizeDialog(main);
    dialog->refresh();
    dialog->show();
    dialog->raise();
}

} // namespace zav
