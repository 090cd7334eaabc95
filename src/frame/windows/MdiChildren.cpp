/*
 * Keeps the main window's MDI area and opens, finds, raises and closes the module windows inside
 * it. Both opening routines go through openChild, which looks for a window of the class among
 * MdiChildWindows and otherwise has the window registry build one and puts it in a frame. Searches
 * by class compare WindowClassName, so a window is recognised by the name it was registered under.
 * SetMainMdiArea has to come first: without an area openChild returns nullptr and the list of
 * windows is empty.
 */
#include "frame/windows/MdiChildren.h"

#include "frame/core/HourglassCursor.h"
#include "frame/core/Parametros.h"
#include "frame/windows/WindowRegistry.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/data/DataSource.h"
#include "platform/data/Dataset.h"
#include "platform/dialogs/Dialogs.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace zav {

namespace {

// A QPointer turns null by itself when the area is destroyed, and the routines then act as if none
// were registered.
QPointer<QMdiArea> gMainMdiArea;

QWidget* windowOf(QMdiSubWindow* sub)
{
    return sub ? sub->widget() : nullptr;
}

// Activation belongs to the QMdiSubWindow, not to the widget inside it, so the frame is handled
// first. A window without a frame is just shown and raised.
void bringForward(QWidget* window)
{
    QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (sub) {
        // Restored only when minimized, as showNormal would also shrink a maximized frame.
        if (sub->isMinimized())
            sub->showNormal();
        sub->show();
        if (gMainMdiArea)
            gMainMdiArea->setActiveSubWindow(sub);
    }
    window->show();
    window->raise();
}

QWidget* openChild(const QString& className, const QString& caption)
{
    if (!gMainMdiArea)
        return nullptr;
    HourglassCursor hourglass;

    QWidget* found = nullptr;
    const QList<QWidget*> open = MdiChildWindows();
    // The loop runs to the end, so of several windows of the class the one created last is taken.
    for (QWidget* window : open) {
        if (WindowClassName(window) == className)
            found = window;
    }
    if (found) {
        bringForward(found);
        return found;
    }
    if (open.size() >= kMaxMdiChildren) {
        Dialogs::warning(TooManyWindowsMessage());
        return nullptr;
    }

    QWidget* owner = gMainMdiArea->window();
    QWidget* window = CreateWindowOfClass(className, owner);
    if (!window)
        return nullptr;
    if (!caption.isEmpty())
        window->setWindowTitle(caption);
    // A window whose own creation already put it into the area (or gave up
    // and deleted itself) is left as it is.
    QPointer<QWidget> guard(window);
    if (!qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        // The window becomes a child of the new frame. The delete-on-close attribute of the frame
        // is also what lets MdiChildWindows tell a closed frame from one that is merely hidden.
        QMdiSubWindow* sub = gMainMdiArea->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        window->setAttribute(Qt::WA_DeleteOnClose);
        // Closing the module window closes its frame with it.
        QPointer<QMdiSubWindow> frame(sub);
        // The frame pointer is null here when the frame went first and took the window with it.
        // Otherwise deleteLater puts the frame's deletion off until the window's destructor has
        // finished.
        QObject::connect(window, &QObject::destroyed, gMainMdiArea.data(), [frame]() {
            if (frame)
                frame->deleteLater();
        });
    }
    if (!guard)
        return nullptr;
    bringForward(window);
    return window;
}

// Source names win: the second pass, by the dataset's own name, is reached only when no source
// called name has a dataset. Sources nested deeper in the window count too, as findChildren
// searches recursively.
data::Dataset* datasetNamed(QWidget* window, const QString& name)
{
    const QList<data::DataSource*> sources = window->findChildren<data::DataSource*>();
    for (data::DataSource* source : sources) {
        if (source->objectName() == name && source->dataSet())
            return source->dataSet();
    }
    for (data::DataSource* source : sources) {
        if (source->dataSet() && source->dataSet()->name() == name)
            return source->dataSet();
    }
    return nullptr;
}

} // namespace

QString TooManyWindowsMessage()
{
    return QStringLiteral("Tiene demasiadas ventanas abiertas, cierre algunas para continuar");
}

void SetMainMdiArea(QMdiArea* area)
{
    gMainMdiArea = area;
    TfrmPreview::setMdiArea(area);
}

QMdiArea* MainMdiArea()
{
    return gMainMdiArea;
}

QList<QWidget*> MdiChildWindows()
{
    QList<QWidget*> windows;
    if (!gMainMdiArea)
        return windows;
    const QList<QMdiSubWindow*> subs = gMainMdiArea->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow* sub : subs) {
        // A closed frame waits hidden for its deletion: it is no longer open.
        if (sub->isHidden() && sub->testAttribute(Qt::WA_DeleteOnClose))
            continue;
        if (QWidget* window = windowOf(sub))
            windows.append(window);
    }
    return windows;
}

QWidget* OpenMdiChild(QObject* sender, const QString& className, const QString& caption)
{
    // The access level of the command: the first digit of its tag, so a
    // window can enable insert, modify and delete accordingly.
    QChar level = QLatin1Char('0');
    if (auto* action = qobject_cast<QAction*>(sender)) {
        const QVariant tag = action->property(kActionTagProperty);
        if (tag.isValid()) {
            // A tag of 35 becomes the text "35" and the level '3'; a tag that does not convert to
            // a number counts as 0 and gives '0'.
            const QString text = QString::number(tag.toInt());
            if (!text.isEmpty())
                level = text.at(0);
        }
    }
    // Set before openChild, so a window being built can already read it. It stays set when the
    // opening is refused or an open window is brought forward.
    gParams.OptionLevel = level;
    return openChild(className, caption);
}

QWidget* OpenMdiChildAndLocate(const QString& className, const QString& datasetName, const QString& keyFields,
                               const QVariant& keyValue, const QString& caption)
{
    QWidget* window = openChild(className, caption);
    if (!window)
        return nullptr;
    // Without a matching dataset the window stays open and is returned all the same, and the
    // result of locate is not passed on.
    if (data::Dataset* dataset = datasetNamed(window, datasetName))
        dataset->locate(keyFields, keyValue);
    return window;
}

bool IsMdiChildOpen(const QString& className, const QString& caption, bool show)
{
    QWidget* last = nullptr;
    for (QWidget* window : MdiChildWindows()) {
        if (WindowClassName(window) == className && window->windowTitle() == caption)
            last = window;
    }
    if (last && show)
        bringForward(last);
    return last != nullptr;
}

bool IsMdiChildNameOpen(const QString& formName, const QString& caption)
{
    HourglassCursor hourglass;
    for (QWidget* window : MdiChildWindows()) {
        if (window->objectName().compare(formName, Qt::CaseInsensitive) == 0 && window->windowTitle() == caption)
            return true;
    }
    return false;
}

// Works on a list taken beforehand, so closing windows does not disturb the loop. Closing the
// frame asks the window inside as well, and one that refuses stays open. An empty prefix matches
// every caption.
void CloseMdiChildrenByCaption(const QString& captionPrefix)
{
    HourglassCursor hourglass;
    for (QWidget* window : MdiChildWindows()) {
        if (window->windowTitle().startsWith(captionPrefix, Qt::CaseSensitive)) {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
                sub->close();
            else
                window->close();
        }
    }
}

} // namespace zav
