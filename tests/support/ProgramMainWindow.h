#pragma once
// For window tests: the program's own main window (its menu, toolbars and
// MDI area, "Salir" and its close) in place of the fixture's bare one while
// it lives. The fixture's session stays as it is: no log-in runs and the
// session's settings are those the fixture set. Windows opened meanwhile
// open in its MDI area; at its end they are closed, and the fixture's area
// and main window are back.
#include "frame/core/Parametros.h"
#include "frame/session/TfmMain.h"
#include "frame/windows/MdiChildren.h"

#include <QApplication>
#include <QMdiArea>
#include <QPointer>
#include <memory>

namespace zav::test {

class ProgramMainWindow
{
public:
    ProgramMainWindow()
        : m_previousArea(MainMdiArea()), m_firstActivation(gFirstActivation),
          m_quitOnLastWindow(QApplication::quitOnLastWindowClosed())
    {
        if (m_previousArea)
            m_fixtureMain = m_previousArea->window();
        gFirstActivation = false;
        const Parametros params = gParams;
        m_main = std::make_unique<TfmMain>();
        gParams = params;
        // The test, not the toolkit, says what the program's end means.
        QApplication::setQuitOnLastWindowClosed(false);
        if (m_fixtureMain)
            m_fixtureMain->hide();
        m_main->resize(1280, 1000);
        m_main->show();
        QApplication::setActiveWindow(m_main.get());
        QApplication::processEvents();
    }
    ~ProgramMainWindow()
    {
        for (QWidget* w : MdiChildWindows())
            w->setAttribute(Qt::WA_DeleteOnClose);
        m_main->mdiArea()->closeAllSubWindows();
        QApplication::processEvents();
        m_main.reset();
        SetMainMdiArea(m_previousArea);
        if (m_fixtureMain) {
            m_fixtureMain->show();
            QApplication::setActiveWindow(m_fixtureMain);
        }
        QApplication::setQuitOnLastWindowClosed(m_quitOnLastWindow);
        gFirstActivation = m_firstActivation;
        QApplication::processEvents();
    }
    ProgramMainWindow(const ProgramMainWindow&) = delete;
    ProgramMainWindow& operator=(const ProgramMainWindow&) = delete;

    TfmMain& main() const { return *m_main; }
    // The program ended: its main window closed, or was told to end.
    bool ended() const { return !m_main->isVisible() || m_main->terminateRequested(); }

private:
    QPointer<QMdiArea> m_previousArea;
    QPointer<QWidget> m_fixtureMain;
    bool m_firstActivation;
    bool m_quitOnLastWindow;
    std::unique_ptr<TfmMain> m_main;
};

} // namespace zav::test
