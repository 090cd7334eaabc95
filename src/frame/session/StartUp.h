#pragma once
// The program's entry sequence: one copy per user session, the splash
// window up while the installation config is checked, the global alias
// written and the global data module and the main window created, then the
// event loop; the main window's first activation runs the log-in and the
// session start.
#include <QString>

#include <functional>

namespace zav {

class TfmMain;

// The application property that names the help file, and its value.
inline constexpr const char* kHelpFileProperty = "helpFile";
inline constexpr const char* kHelpFileName = "ZavrHelp.Hlp";

class StartUp
{
public:
    struct Options
    {
        // Tests stop before the event loop and inspect what was created.
        bool runEventLoop = true;
        // Show the main window (and so trigger its first activation).
        bool showMainWindow = true;
        // Runs on the main window once everything is made, before the event
        // loop (tests run its first activation here, answering its dialogs).
        std::function<void(TfmMain&)> beforeLoop;
    };

    // Exit code of the program: 0 after a normal end, 1 when the start was
    // refused (another copy running, no installation, bad date settings).
    static int Run(const Options& options);
    static int Run() { return Run(Options{}); }

    // Where a start-up refusal or warning is told. The terminal always
    // hears it, so whoever looks after the machine and started the program
    // from a shell reads it there too; a box only where a window can open.
    enum class Telling
    {
        TerminalAndBox,
        TerminalOnly,
    };

    // The check of the splash window: the installation config exists and is
    // readable, the global alias names its folder, and the store engine it
    // names is the process's (the server answers). False after telling the
    // user which failed.
    static bool CheckInstallation(Telling telling = Telling::TerminalAndBox);

    // A start-up message on the terminal (the error stream), one line.
    static void TellTerminal(const QString& text);
};

} // namespace zav
