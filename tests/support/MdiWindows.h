#pragma once
// For window tests: the program's main window with the MDI area the frame
// opens its windows in, a window opened as its menu command opens it, and
// everything a test left open taken down.
#include "frame/prints/TfrmPreview.h"
#include "frame/windows/MdiChildren.h"
#include "support/KeyTyping.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace zav::test {

// Makes main the program's main window with an MDI area, shown and active
// (the caller checks that it became active); the area it made.
inline QMdiArea* ShowMainWithMdiArea(QMainWindow& main, const QSize& size)
{
    auto* area = new QMdiArea;
    main.resize(size);
    main.setCentralWidget(area);
    SetMainMdiArea(area);
    main.show();
    QApplication::setActiveWindow(&main);
    return area;
}

// Closes and frees every preview and every window of the area, and leaves
// the frame without an MDI area, as a window test ends.
inline void CloseTestWindows(QMdiArea* area)
{
    for (TfrmPreview* p : TfrmPreview::openPreviews())
        delete p;
    for (QWidget* w : MdiChildWindows())
        w->setAttribute(Qt::WA_DeleteOnClose);
    area->closeAllSubWindows();
    QApplication::processEvents();
    SetMainMdiArea(nullptr);
}

// The window a menu command of access level 0 opens for className, with
// the keyboard inside it: a window that opens without it is a fault,
// recorded, and the keyboard is put in it as the user's Tab would. told()
// says what the dialogs showed when the window did not open.
template <class T> T* OpenFromMenu(const char* className, const std::function<std::string()>& told)
{
    QAction command;
    command.setProperty(kActionTagProperty, 0);
    auto* form = qobject_cast<T*>(OpenMdiChild(&command, QString::fromLatin1(className)));
    EXPECT_NE(form, nullptr) << told();
    if (!form)
        return nullptr;
    QApplication::processEvents();
    KeyTyping::step([] {}, [form] { return KeyTyping::focusedIn(form); }, [form] { KeyTyping::giveFocusTo(form); },
                    QString::fromLatin1(className) + QStringLiteral(" opened from the menu has the keyboard"));
    return form;
}

} // namespace zav::test
