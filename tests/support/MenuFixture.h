#pragma once
// A main window carrying the real menu and an MDI area, with every window and
// report class of the menu registered as a small probe, so a command's state
// depends only on rights and session rules. The probe window records the
// access level it was opened with.
#include "frame/core/Parametros.h"
#include "frame/menu/MainMenu.h"
#include "frame/windows/WindowRegistry.h"
#include "frame/prints/ReportRegistry.h"
#include "frame/windows/MdiChildren.h"

#include <QAction>
#include <QMainWindow>
#include <QMdiArea>
#include <QStringList>
#include <QWidget>
#include <memory>

namespace zav::test {

class ProbeWindow : public QWidget
{
public:
    // The level is copied at construction, so a later change to gParams.OptionLevel does not alter
    // what this window reports.
    explicit ProbeWindow(QWidget* owner) : QWidget(owner), level(gParams.OptionLevel) {}
    QChar level;
};

struct MenuFixture
{
    explicit MenuFixture(std::function<bool()> before = {})
    {
        // As the main window sets them when it is created.
        gParams.ShowReceivables = gParams.ShowPayables = gParams.ShowInventory = true;
        gParams.ShowTreasury = gParams.ShowInvoicing = gParams.ShowPurchasing = true;
        main = std::make_unique<QMainWindow>();
        area = new QMdiArea(main.get());
        main->setCentralWidget(area);
        SetMainMdiArea(area);
        // The default callback counts its calls in checks and lets the command go on. With a
        // callback of the caller's own, checks stays 0. The lambda holds this, so the fixture must
        // stay at one address while the menu lives.
        menu = BuildMainMenu(
            main.get(), before ? before : [this] {
                ++checks;
                return true;
            });
    }
    ~MenuFixture()
    {
        // The frame lets go of the area before main deletes it, and the windows inside die before
        // their classes are unregistered.
        SetMainMdiArea(nullptr);
        main.reset();
        for (const QString& cls : registered)
            UnregisterWindowClass(cls);
        for (const QString& cls : reports)
            UnregisterReportClass(cls);
    }

    void registerWindow(const QString& cls)
    {
        RegisterWindowClass(cls, [](QWidget* owner) { return new ProbeWindow(owner); });
        registered << cls;
    }

    // Every class any command of the menu opens.
    void registerEverything()
    {
        for (const MenuRow& row : MainMenuRows()) {
            // A target may name several classes: "A;B" registers both A and B, and an empty target
            // registers none.
            const QStringList targets = QString::fromUtf8(row.target).split(u';', Qt::SkipEmptyParts);
            switch (row.kind) {
            case CommandKind::Report:
            case CommandKind::ReportOrdered:
            case CommandKind::ReportUnchecked:
                for (const QString& cls : targets) {
                    // The factory yields no report: the class counts as registered, but nothing
                    // can be previewed or printed from it.
                    RegisterReportClass(cls, [](QObject*, const QString&) { return nullptr; });
                    reports << cls;
                }
                break;
            case CommandKind::Mdi:
            case CommandKind::Dialog:
            case CommandKind::Choice:
            case CommandKind::Options:
            case CommandKind::ClosingEntries:
            case CommandKind::OpeningBalances:
            case CommandKind::Reindex:
            case CommandKind::FiscalParams:
            case CommandKind::FiscalInvoice:
            case CommandKind::FiscalClose:
            case CommandKind::FiscalDaily:
            case CommandKind::FiscalNumbering:
                for (const QString& cls : targets)
                    registerWindow(cls);
                break;
            // The class is named here rather than taken from the row's target.
            case CommandKind::Comparative:
                registerWindow(QStringLiteral("TfmComparativo"));
                break;
            default:
                break;
            }
        }
    }

    // The first open window of the class, or null when there is none or when it is not a
    // ProbeWindow.
    ProbeWindow* open(const QString& cls) const
    {
        for (QWidget* w : MdiChildWindows()) {
            if (WindowClassName(w) == cls)
                return dynamic_cast<ProbeWindow*>(w);
        }
        return nullptr;
    }

    QAction* item(const char* name) const { return menu->item(QString::fromLatin1(name)); }
    QAction* action(const char* name) const { return menu->action(QString::fromLatin1(name)); }

    std::unique_ptr<QMainWindow> main;
    QMdiArea* area = nullptr;
    MainMenu* menu = nullptr;
    int checks = 0;
    QStringList registered;
    QStringList reports;
};

} // namespace zav::test
