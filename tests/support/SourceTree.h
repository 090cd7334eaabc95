#pragma once
// The source tree the tests read their dictionary, demo data and reference
// files from, found at run time (never compiled in, so a build in another
// folder reuses what the compiler cache holds).
#include <QString>

namespace zav::test {

// ZAV_SOURCE_DIR when set (CTest sets it), else the nearest folder above the
// test program that holds the data dictionary.
QString sourceDir();

// A path inside the source tree ("data/demo", "tests/frame/prints/expected/").
QString sourcePath(const QString& relative);

} // namespace zav::test
