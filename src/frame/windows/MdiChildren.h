#pragma once
// The window routines that work on the main window's MDI children: open a
// module window once (at most ten at a time), open one and put it on a
// record, and find or close open windows by class, name and caption. The
// main window registers its MDI area once it exists; the routines do nothing
// (and answer "not open") while none is registered.
#include <QList>
#include <QString>
#include <QVariant>

class QMdiArea;
class QObject;
class QWidget;

namespace zav {

// Most MDI children open at once; the eleventh is refused.
inline constexpr int kMaxMdiChildren = 10;

// The message shown when the limit is reached.
QString TooManyWindowsMessage();

// The main window's MDI area; also handed to the report preview so previews
// open in the same area. nullptr unregisters.
void SetMainMdiArea(QMdiArea* area);
QMdiArea* MainMdiArea();

// The property of a command's QAction that holds its access-level digit
// (an int, e.g. 3 = insert and modify).
inline constexpr const char* kActionTagProperty = "Tag";

// Opens the module window of the class as an MDI child of the main window.
// gParams.OptionLevel becomes the first digit of the sender's "Tag" when the
// sender is a QAction carrying one, else '0'. An open window of exactly that
// class is brought forward instead (even with ten open); otherwise, with
// fewer than ten children, a new one is created through the window registry
// with the main window as owner, captioned with caption when given, and
// shown. Returns the window shown or created; nullptr when refused, when the
// class is not registered or when no MDI area is registered.
QWidget* OpenMdiChild(QObject* sender, const QString& className, const QString& caption = {});

// As OpenMdiChild, without touching gParams.OptionLevel; then the dataset
// named datasetName on the window (found by objectName among its children)
// locates keyFields = keyValue. Returns the window as OpenMdiChild does.
QWidget* OpenMdiChildAndLocate(const QString& className, const QString& datasetName, const QString& keyFields,
                               const QVariant& keyValue, const QString& caption = {});

// True when an MDI child of exactly that class has exactly that caption; with
// show, the last such child in the children's order is brought forward.
bool IsMdiChildOpen(const QString& className, const QString& caption, bool show = false);

// True when an MDI child's objectName equals formName ignoring case and its
// caption equals caption exactly.
bool IsMdiChildNameOpen(const QString& formName, const QString& caption);

// Closes every MDI child whose caption starts with the prefix (exact,
// case-sensitive comparison of the leading characters).
void CloseMdiChildrenByCaption(const QString& captionPrefix);

// The module window held by an MDI child (the sub-window's widget), and the
// windows open now, in the area's creation order.
QList<QWidget*> MdiChildWindows();

} // namespace zav
