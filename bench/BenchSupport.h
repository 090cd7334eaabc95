#pragma once
// What every benchmark program needs from the source tree, found at run time
// above the folder the program runs from (never through __FILE__ or a
// compiled-in path), so a benchmark runs from any folder.
#include "platform/data/Dictionary.h"
#include "platform/data/Store.h"
#include "platform/os/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zav::bench {

// A small run (ZAV_BENCH_SMALL set, as the tests run every benchmark): the
// same work on a small store, over in seconds, so that a benchmark the code
// has broken fails there too; its figures say nothing of speed.
inline bool smallRun()
{
    return !qEnvironmentVariableIsEmpty("ZAV_BENCH_SMALL");
}

// A size (rows, iterations, seconds) for a full run, and the one a small run
// takes instead.
template <typename T> T sized(T full, T small)
{
    return smallRun() ? small : full;
}

// The folder a benchmark keeps its large table in between full runs
// (ZAV_BENCH_DIR, else name under the system's temporary folder); a small
// run works in a throw-away folder, so it never meets a full run's table.
inline QString keptFolder(const QString& name)
{
    if (smallRun()) {
        static QTemporaryDir small;
        return small.path();
    }
    const QString dir = qEnvironmentVariableIsSet("ZAV_BENCH_DIR")
                            ? qEnvironmentVariable("ZAV_BENCH_DIR")
                            : QDir(QDir::tempPath()).filePath(name);
    QDir().mkpath(dir);
    return dir;
}

// The store of a new folder, made as the installation makes a company-year's
// (the folder's database created empty), for a benchmark to fill.
inline std::shared_ptr<data::Store> newFolderStore(const QString& folder)
{
    return data::Store::open(folder, data::Store::Opening::CreateIfMissing);
}

// The checkout the benchmark was built from: ZAV_SOURCE_DIR when set, else
// the nearest folder above the program that holds the data dictionary.
inline QString sourceTree()
{
    QString tree = qEnvironmentVariable("ZAV_SOURCE_DIR");
    if (tree.isEmpty())
        tree = os::findUpwards(QCoreApplication::applicationDirPath(), QStringLiteral("data/dictionary"));
    if (tree.isEmpty()) {
        std::fprintf(stderr, "No se encuentra el árbol de fuentes (data/dictionary); indíquelo con ZAV_SOURCE_DIR\n");
        std::exit(1);
    }
    return tree;
}

// The tables named, created in the store from the program's own dictionary
// files (data/dictionary/<folder>: "company" or "global"), as an
// installation has them.
inline void createDictionaryTables(data::Store& store, const QString& folder, const QStringList& tables)
{
    const QDir dictionary(QDir(sourceTree()).filePath(QStringLiteral("data/dictionary/") + folder));
    QString text;
    for (const QString& name : tables) {
        QFile f(dictionary.filePath(name + QStringLiteral(".tbl")));
        if (!f.open(QIODevice::ReadOnly))
            qFatal("No se encuentra el diccionario de %s", qPrintable(name));
        text += QString::fromUtf8(f.readAll()) + QLatin1Char('\n');
    }
    const data::Dictionary parsed = data::Dictionary::parse(text, QStringLiteral("bench"));
    for (const data::TableDef& t : parsed.tables())
        store.createTable(t);
}

// Keeps the time per iteration of every run (in the benchmark's own unit)
// while printing as usual, so main() can compare runs and state figures.
class RunsReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            m_times[r.benchmark_name()] = r.GetAdjustedRealTime();
            m_failed = m_failed || r.error_occurred;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Whether a run stopped on an error (SkipWithError): the program's exit
    // code then says the benchmark is broken.
    bool failed() const { return m_failed; }
    // Time per iteration of the benchmark of that name (the reporter may add
    // "/iterations:N" and the like to it); 0 when it did not run.
    double find(const std::string& name) const
    {
        for (const auto& [reported, time] : m_times) {
            if (reported == name || reported.rfind(name + "/", 0) == 0)
                return time;
        }
        return 0;
    }

private:
    std::map<std::string, double> m_times;
    bool m_failed = false;
};

// One line of the summary scripts/bench.sh prints at the end: the figure,
// its aim and whether it is met (met < 0: the figure has no aim).
inline void figure(const QString& name, const QString& value, const QString& aim, int met)
{
    const char* verdict = met < 0 ? "-" : (met ? "sí" : "no");
    std::printf("FIGURE\t%s\t%s\t%s\t%s\n", qUtf8Printable(name), qUtf8Printable(value),
                qUtf8Printable(aim.isEmpty() ? QStringLiteral("-") : aim), verdict);
    std::fflush(stdout);
}

} // namespace zav::bench
