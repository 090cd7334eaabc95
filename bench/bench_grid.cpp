// A data grid over a 1,000,000-row table: opening it and paging down 100
// times, each step letting the view read what it shows. Prints the open and
// scroll times, the rows the grid read and peak memory (ru_maxrss). The
// table is built once (bulk inserts in bounded transactions) in a folder
// under the system's temporary folder and reused; ZAV_BENCH_DIR picks
// another folder.
#include "BenchSupport.h"
#include "platform/data/BulkInsert.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSource.h"
#include "platform/data/Dictionary.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DatasetModel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScrollBar>
#include <cstdio>
#include <sys/resource.h>

using namespace zav::data;

namespace {

// Sets both the rows to build and the pass limit: 1,000,000 rows allow 10,000 to be read, 5,000
// allow 50. A kept table of another size is refused by ensureTable().
const int kRows = zav::bench::sized(1000000, 5000);

// The bulk insert names no columns, so its values must stay in the order of these fields. The
// table and index names are repeated as literals below and must match.
const char* kLayout = R"(
table GRIDBENCH
  NUMERO  Integer
  CDGOCTA Character 20
  DESCMVK Character 36
  VRDBMVK Numeric 16 2
index NUMERO unique: NUMERO
)";

QString benchFolder()
{
    return zav::bench::keptFolder(QStringLiteral("zav_bench_grid"));
}

// ru_maxrss is a high-water mark that never falls, so memory freed before a call still counts in
// its result.
long peakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Returns only with a full table: one kept from an earlier run, or one built now. An incomplete
// one ends the process and is left on disk.
void ensureTable()
{
    Connection connection;
    connection.setConnectPath(benchFolder());
    auto store = connection.store();
    if (store->hasTable(QStringLiteral("GRIDBENCH"))) {
        Query count(&connection);
        count.setSql(QStringLiteral("SELECT COUNT(*) FROM GRIDBENCH"));
        count.open();
        // The table's existence is not enough: a load cut short between transactions leaves a
        // table with fewer rows, which would distort the timings.
        if (count.field(0)->asInteger() == kRows)
            return;
        std::fprintf(stderr, "Tabla de prueba incompleta: bórrela (%s) y vuelva a correr\n", qPrintable(benchFolder()));
        std::exit(1);
    }
    QElapsedTimer timer;
    timer.start();
    store->createTable(*Dictionary::parse(QString::fromUtf8(kLayout)).find(QStringLiteral("GRIDBENCH")));
    BulkInsert bulk(*store, QStringLiteral("GRIDBENCH"), {}, 20000);
    // Row 2345 gets the code 1105000345, the text MOVIMIENTO 2345 and the amount 345.25; codes
    // repeat every 2000 rows, amounts every 1000.
    for (int i = 0; i < kRows; ++i)
        bulk.add({i, QStringLiteral("1105%1").arg(i % 2000, 6, 10, QLatin1Char('0')),
                  QStringLiteral("MOVIMIENTO %1").arg(i), double(i % 1000) + 0.25});
    bulk.finish();
    std::fprintf(stderr, "Tabla de %d filas creada en %.1f s\n", kRows, timer.elapsed() / 1000.0);
}

} // namespace

int main(int argc, char** argv)
{
    // Must run before QApplication is constructed, which is when Qt picks its platform plugin; a
    // value already set is respected.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ensureTable();
    // Taken after ensureTable(), so on a run that builds the table this already includes the peak
    // of the build.
    const long rssBefore = peakRssKb();

    QElapsedTimer timer;
    timer.start();
    Connection connection;
    connection.setConnectPath(benchFolder());
    Table table(&connection);
    table.setTableName(QStringLiteral("GRIDBENCH"));
    table.setIndexName(QStringLiteral("NUMERO"));
    table.open();
    DataSource source(&table);
    zav::ui::DBGrid grid;
    grid.resize(800, 600);
    grid.setDataSource(&source);
    grid.show();
    // show() leaves painting to the event loop; without this call the open time would miss the
    // first paint and the reads it causes.
    QApplication::processEvents();
    const double openMs = timer.nsecsElapsed() / 1e6;

    timer.restart();
    grid.setFocus();
    for (int i = 0; i < 100; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
        QApplication::sendEvent(&grid, &press);
        // Handles the pending repaint after each key, so that a hundred steps are not merged into
        // one paint.
        QApplication::processEvents();
    }
    const double scrollMs = timer.nsecsElapsed() / 1e6;
    const int recordAfterScroll = table.fieldByName(QStringLiteral("NUMERO"))->asInteger();
    // Read before the jump to the last row, so it covers opening and paging but not the jump.
    const qint64 rowsReadScrolling = grid.datasetModel()->fetchedRows();

    timer.restart();
    table.last();
    QApplication::processEvents();
    const double lastMs = timer.nsecsElapsed() / 1e6;

    std::printf("grid over %d rows\n", kRows);
    std::printf("  open:             %8.1f ms\n", openMs);
    std::printf("  100 page-downs:   %8.1f ms (on record %d, %lld rows read)\n", scrollMs, recordAfterScroll,
                rowsReadScrolling);
    std::printf("  jump to last:     %8.1f ms\n", lastMs);
    std::printf("  rows read in all: %8lld (held now %d)\n", grid.datasetModel()->fetchedRows(),
                grid.datasetModel()->rowCount());
    std::printf("  peak memory:      %8ld KB (%ld KB before opening)\n", peakRssKb(), rssBefore);
    // Opening and paging a large table reads what is shown, never the table.
    const qint64 rowsRead = grid.datasetModel()->fetchedRows();
    // rowsRead covers opening, paging and the jump to the end together, so all three must fit
    // within the limit.
    zav::bench::figure(QStringLiteral("Filas leídas por la rejilla (de %1)").arg(kRows), QString::number(rowsRead),
                       QStringLiteral("<= 1 % de la tabla"), rowsRead <= kRows / 100);
    zav::bench::figure(QStringLiteral("Rejilla: abrir"), QStringLiteral("%1 ms").arg(openMs, 0, 'f', 1), {}, -1);
    zav::bench::figure(QStringLiteral("Rejilla: 100 avances de página"),
                       QStringLiteral("%1 ms").arg(scrollMs, 0, 'f', 1), {}, -1);
    return 0;
}
