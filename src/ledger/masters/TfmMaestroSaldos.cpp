/*
 * Adds a balances page to a master window: a history table linked to the current code, shown in a
 * read-only grid, with a navigator stripped of its editing buttons except delete. A deletion
 * passes through beforeDelete, which asks HistoryDeleteRefusal; that checks the user's right and
 * then calls HistoryRowDeleteRefusal, which looks for referring movements and remaining figures.
 * An empty text lets the row go. A change of the current master row renews the name label and the
 * visibility of the delete button.
 */
#include "ledger/masters/TfmMaestroSaldos.h"

#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/posting/BalanceHelpers.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zav {

namespace {

// Splits a list of field names at the semicolons, trims them and drops blank parts: " CDGOCTA ;
// ;CDGOCTO" gives two names, not three.
QStringList closedNames(const QString& text)
{
    QStringList names;
    for (const QString& p : text.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!p.trimmed().isEmpty())
            names << p.trimmed();
    return names;
}

} // namespace

TfmMaestroSaldos::TfmMaestroSaldos(QWidget* owner, const QString& historyTable, const QString& historyIndex,
                                   const QString& masterField, const QString& nameField, const QString& referenceCode)
    : TfmMaestroSimple(owner), m_nameField(nameField), m_referenceCode(referenceCode)
{
    tblSaldos = makeTable(QStringLiteral("tblSaldos"), historyTable, historyIndex);
    // Left without a table name here; HistoryRowDeleteRefusal gives it one for each relation it
    // examines.
    m_children = makeTable({});
    tblSaldos->setMasterSource(dtsMaestro);
    tblSaldos->setMasterFields(masterField);
    // The history's own key: its first two fields (account and code).
    tblSaldos->setTag(2);
    tblSaldos->beforeDelete = [this](data::Dataset&) {
        const QString refusal = HistoryDeleteRefusal();
        if (!refusal.isEmpty()) {
            Dialogs::warning(refusal);
            throw data::OperationAborted();
        }
    };
    dtsSaldos = makeSource(tblSaldos);

    tbsSaldos = new QWidget;
    tbsSaldos->setObjectName(QStringLiteral("tbsSaldos"));
    pgcControl->addTab(tbsSaldos, QStringLiteral("Saldos"));
    auto* layout = new QVBoxLayout(tbsSaldos);
    // The cost centres delete a history row without asking; the others ask.
    lblNombre = new QLabel(tbsSaldos);
    lblNombre->setObjectName(QStringLiteral("lblNombre"));
    layout->addWidget(lblNombre);
    navSaldos = new ui::DBNavigator(tbsSaldos);
    navSaldos->setObjectName(QStringLiteral("navSaldos"));
    navSaldos->setDataSource(dtsSaldos);
    navSaldos->setConfirmDelete(referenceCode != QLatin1String("CTOHI"));
    using N = ui::DBNavigator;
    for (N::Button b : {N::Insert, N::Edit, N::Post, N::Cancel, N::Refresh})
        navSaldos->setButtonVisible(b, false);
    layout->addWidget(navSaldos);
    dbgSaldos = new ui::DBGrid(tbsSaldos);
    dbgSaldos->setObjectName(QStringLiteral("dbgSaldos"));
    dbgSaldos->setReadOnly(true);
    dbgSaldos->setDataSource(dtsSaldos);
    QList<ui::GridColumn> columns{MasterFormKit::Column(QStringLiteral("CDGOCTA"), QStringLiteral("Cuenta"))};
    // The balance at the end of each month is the next month's opening.
    static const char* const names[] = {"Enero", "Febrero", "Marzo",      "Abril",   "Mayo",     "Junio",
                                        "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre"};
    // Column m reads the opening of month m + 2: m = 0 gives SAN02 under "Enero" and m = 10 gives
    // SAN12 under "Noviembre". December has no following opening in the row, so it takes SALDO
    // below.
    for (int m = 0; m < 11; ++m)
        columns << MasterFormKit::Column(QStringLiteral("SAN%1").arg(m + 2, 2, 10, QLatin1Char('0')),
                                         QString::fromLatin1(names[m]));
    columns << MasterFormKit::Column(QStringLiteral("SALDO"), QStringLiteral("Diciembre"));
    dbgSaldos->setColumns(columns);
    layout->addWidget(dbgSaldos, 1);
}

void TfmMaestroSaldos::FormCreate()
{
    TfmMaestroSimple::FormCreate();
    OpenTableOrAbort(*tblSaldos);
    // Repeated after the history is open, so that the label and the delete button match the first
    // row.
    dtsMaestroDataChange();
}

bool TfmMaestroSaldos::FormClose()
{
    // When the base refuses to close, the window goes on working and its history table has to stay
    // open.
    if (!TfmMaestroSimple::FormClose())
        return false;
    tblSaldos->close();
    return true;
}

void TfmMaestroSaldos::dtsMaestroDataChange()
{
    TfmMaestroSimple::dtsMaestroDataChange();
    if (lblNombre && tblMaestro->active())
        lblNombre->setText(tblMaestro->isEmpty() ? QString() : tblMaestro->fieldByName(m_nameField)->asString());
    // The null tests here and above cover a data change that comes before the constructor has made
    // these controls.
    if (navSaldos)
        navSaldos->setButtonVisible(ui::DBNavigator::Delete, canDelete());
}

QString TfmMaestroSaldos::HistoryDeleteRefusal()
{
    // The button is hidden from users without the right, but a deletion started in another way
    // also arrives here and is stopped.
    if (!canDelete())
        return QStringLiteral("Usuario No autorizado para retirar registro");
    return HistoryRowDeleteRefusal(*tblSaldos, m_referenceCode, *m_children);
}

QString TfmMaestroSaldos::HistoryRowDeleteRefusal(data::Table& history, const QString& referenceCode,
                                                  data::Table& children, bool movementsOnly)
{
    // Movements that refer to the row, as the reference table lists them.
    data::Table* relations = dmGlobal ? dmGlobal->tblRelacion() : nullptr;
    if (relations) {
        relations->setFilter(QStringLiteral("TPADRE = :code"), {{QStringLiteral("code"), referenceCode}});
        relations->setFiltered(true);
        if (!relations->active())
            OpenTableOrAbort(*relations);
        relations->refresh();
        const QString prefix = gParams.TablePrefix.isEmpty() ? QStringLiteral("TBL") : gParams.TablePrefix;
        for (relations->first(); !relations->eof(); relations->next()) {
            // CPADRE and CHIJO pair up by position. With "A;B" against "C;D", a child row refers
            // to this one when its C equals the value of A and its D equals the value of B.
            const QStringList masterNames = closedNames(relations->fieldByName(QStringLiteral("CPADRE"))->asString());
            const QStringList childNames = closedNames(relations->fieldByName(QStringLiteral("CHIJO"))->asString());
            QVariantList values;
            for (const QString& n : masterNames)
                values << history.fieldByName(n)->value();
            // One scratch table serves all relations in turn, so it is closed before it takes the
            // next name. THIJO holds the name without prefix: "XX" becomes "TBLXX" when no prefix
            // is configured.
            children.close();
            children.setTableName(prefix + relations->fieldByName(QStringLiteral("THIJO"))->asString().trimmed());
            OpenTableOrAbort(children);
            // A single field is matched against a bare value, several fields against a list of
            // values.
            const bool referenced = children.locate(childNames.join(QLatin1Char(';')),
                                                    values.size() == 1 ? values.first() : QVariant(values));
            // Closed before the result is tested, so both ways out leave the scratch table closed.
            children.close();
            if (referenced)
                return QStringLiteral("Cuenta Tiene Transacciones");
        }
    }
    // This branch returns before the balance test, which is how a row with nothing but openings
    // passes. The figures are tested one by one and not summed: a debit of 100 and a credit of 100
    // still refuse the row.
    if (movementsOnly) {
        for (const data::Field* f : history.fields()) {
            const QString name = f->fieldName().toUpper();
            if ((name.startsWith(QLatin1String("MDB")) || name.startsWith(QLatin1String("MCR"))) && f->asFloat() != 0.0)
                return QStringLiteral("Cuenta Tiene Transacciones");
        }
        return {};
    }
    if (HasHistoryBalances(history))
        return QStringLiteral("Cuenta Posee Saldos");
    return {};
}

} // namespace zav
