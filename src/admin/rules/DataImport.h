#pragma once
// The copies of the data-import window: a company-year filled from another
// year of the company or another company. Every copy is a batch run: each
// copied row of a keyed copy, each whole table and each carried row is one
// unit of work, committed in bounded groups; a fault ends the run after the
// last whole unit with its message, and running the item again completes it
// (the keyed copies skip the rows already there, the whole tables are
// replaced again).
//
// The rules show no dialogs: each returns an outcome with the messages the
// window shows, in order, and whether the item succeeded. The window asks
// its questions ("Inicializa  saldos año actual?", "Ya existe un plan de
// Cuentas creado ...") before it runs them.
#include "admin/rules/ImportCatalogue.h"
#include "frame/posting/PostingContext.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zav::data {
class Connection;
}

namespace zav {

inline const QString kImportFinished = QStringLiteral("Operación Finalizada");
inline const QString kImportConcluded = QStringLiteral("Importacion Concluida");
inline const QString kImportNoYear = QStringLiteral("Debe Seleccionar un año");
inline const QString kImportIncomplete = QStringLiteral("Datos para operación incompletos");
inline const QString kImportSourceMissing = QStringLiteral("Archivo Origen Inexistente");
inline const QString kImportError = QStringLiteral("Error al importar datos");
inline const QString kImportInsertError = QStringLiteral("Error insertando datos\r");
inline const QString kImportUpdateError = QStringLiteral("Error Actualizando datos\r");
inline const QString kImportTargetError = QStringLiteral("Error Abriendo tabla Destino\r");
inline const QString kImportFileError = QStringLiteral("No he podido actualizar Tabla ");
inline const QString kImportChartExists = QStringLiteral("Ya existe un plan de Cuentas creado");
inline const QString kImportReplaceQuestion = QStringLiteral("Desea reemplazarlo?");
inline const QString kImportEmptyError = QStringLiteral("Error borrando tabla ");
inline const QString kImportItemBalances = QStringLiteral("Inicializa  saldos año actual?");
inline const QString kImportNoPeriod = QStringLiteral("periodo No seleccionado");
inline const QString kImportOrdersQuestion =
    QStringLiteral("Sobreescribe valores si el item esta mas de una vez en el pedido?");
inline const QString kCarryFinished = QStringLiteral("Proceso finalizado exitosamente");
inline const QString kStandardChartTable = QStringLiteral("ZAVPUC");

enum class ImportMessageKind
{
    Plain,
    Information,
    Warning,
    Error,
};

struct ImportMessage
{
    ImportMessageKind kind = ImportMessageKind::Plain;
    QString text;
};

struct ImportOutcome
{
    bool ok = true;
    QList<ImportMessage> messages;
    // Rows written (copied, replaced or carried).
    qint64 rows = 0;

    void say(ImportMessageKind kind, const QString& text) { messages.append({kind, text}); }
    // Ends the outcome as failed with that message.
    void fail(ImportMessageKind kind, const QString& text)
    {
        ok = false;
        say(kind, text);
    }
    void append(const ImportOutcome& other)
    {
        ok = ok && other.ok;
        messages += other.messages;
        rows += other.rows;
    }
};

// Rows grouped in one transaction by the copies (each row still its own
// unit: a group that fails is rolled back whole, the groups before it stay).
inline constexpr int kImportBatchRows = 200;

// The rows of the source table added to the target's where no target row
// has the same key (every key field equal, exactly), or with overwrite
// replacing that row; every target field takes the source field of the same
// name. A target field the source table lacks fails the copy before any row
// is written.
ImportOutcome CopyTableByKey(data::Connection& source, data::Connection& target, const QString& table,
                             const QString& keys, bool overwrite);

// Each table's rows replace the target's (one unit per table). A table
// missing on either side, or a target field the source lacks, leaves that
// table as it was with "No he podido actualizar Tabla" and its name.
ImportOutcome CopyWholeTables(data::Connection& source, data::Connection& target, const QStringList& tables);

// The INI file of the source folder (its name matched without regard to
// case) copied over the target folder's, which keeps its own spelling of
// the name when it has one; the target is replaced whole or left as it was.
ImportOutcome CopyIniFile(const QString& sourceFolder, const QString& targetFolder, const QString& fileName);

// The yearly statistics of a table copied from another year moved one year
// back (slot 1 := 2, 2 := 3, 3 := 0), in one unit.
void ShiftYearStatistics(data::Connection& target, YearStatistics which);

// Each month's price and margin take December's, in one unit.
void CopyDecemberPrices(data::Connection& target, const QString& table);

// The items of the target take slots 1 and 2 of their three statistics from
// the source year's slots 2 and 3; items the target lacks are skipped.
ImportOutcome CarryItemStatistics(data::Connection& source, data::Connection& target);

// Live rows of a table; -1 when the store has no such table.
qint64 CountTableRows(data::Connection& connection, const QString& table);

// The standard chart ZAVPUC of the installation replaces the company-year's
// chart of accounts (one unit); an empty or missing one is refused as
// "Archivo Origen Inexistente".
ImportOutcome LoadStandardChart(data::Connection& global, data::Connection& year);

// One catalogue item of the copy frame, from another year or company: what
// the window asks first is answered in run.
struct ImportRun
{
    data::Connection* source = nullptr;
    data::Connection* target = nullptr;
    QString sourceFolder;
    QString targetFolder;
    bool fromOtherYear = true;
    // The answer to "Inicializa  saldos año actual?" (items that ask it).
    bool initialiseBalances = true;
    // The answer to the orders' overwrite question.
    bool overwriteOrders = false;
    PostingContext context;
};
ImportOutcome RunImportItem(const ImportOption& option, const ImportRun& run);

} // namespace zav
