/*
 * Edits the opening units and value of stock items per warehouse, and carries each change into the
 * account's own row of the item. A save runs through a chain of table hooks: afterInsert or
 * afterEdit records the starting point, beforePost checks the row and works out the effects,
 * aroundWrite stores row and effects in one unit of work, and afterPost recomputes price lists and
 * redraws. A delete follows the same path without the starting snapshot. The hooks pass their
 * results along in Private, so they depend on running in that order. The tables are opened only
 * when one of the two pages is visible with an account set.
 */
#include "ledger/opening/OpeningStockPage.h"

#include "frame/core/Parametros.h"
#include "frame/forms/FormTable.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/forms/RuleMessages.h"
#include "frame/forms/TfmSrchDlg.h"
#include "ledger/rules/OpeningBalances.h"
#include "ledger/rules/OpeningStock.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"

#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QSplitter>
#include <QVBoxLayout>

#include <memory>

namespace zav {

// What a save or delete of a warehouse row carries into the account's row
// of the item, decided before the row is written and applied in its unit.
struct OpeningStockPendingEffects
{
    // The trimmed item code; it outlives the write, because afterPost and afterDelete still read
    // it for the price lists.
    QString item;
    // Comes from PrepareResult on a save and from the item's own facts on a delete, and is passed
    // unchanged to the rules that write the effects.
    bool globalCost = false;
    // On a save, units and value hold the differences reported by the rules. On a delete they hold
    // the row's whole opening, not negated: deleting a row of 15 units puts 15 here, and the
    // removal function is called in place of the opening one.
    double units = 0.0;
    double value = 0.0;
};

namespace {

// The columns of the lower grid, in order.
enum StockColumn
{
    // Counts from zero and must match the order given to dbgInventario's setColumns. pick compares
    // these values with the selected column, so a column moved in one place only would open the
    // wrong picker.
    ColCode,
    ColWarehouse,
    ColItem,
    ColUnits,
    ColValue,
    ColCost,
};

QString stockMoneyText(double value)
{
    return QLocale().toString(value, 'f', gParams.ValueDecimals);
}

// The rules' view of the session and the account.
OpeningStock::StockContext OpeningStockPageContext(const QString& account, double accountOpening)
{
    // Built anew for each use, so a changed session setting or account opening is not missed by
    // holding on to an old copy.
    OpeningStock::StockContext context;
    context.account = account;
    context.accountOpening = accountOpening;
    context.firstMonth = gParams.FirstMonth;
    // The session month is kept as text; toInt gives 0 when it does not hold a number.
    context.sessionMonth = gParams.Month.toInt();
    context.valueDecimals = gParams.ValueDecimals;
    context.quantityDecimals = gParams.QuantityDecimals;
    context.userName = gParams.UserName;
    return context;
}

} // namespace

struct OpeningStockPage::Private
{
    std::unique_ptr<data::Table> invHi;
    std::unique_ptr<FormTable> invHb;
    std::unique_ptr<data::Table> items;
    std::unique_ptr<data::Table> warehouses;
    std::unique_ptr<data::Query> byDescription;
    // The three sources are created without a parent, so the destructor has to delete them itself,
    // before the datasets they point to.
    data::DataSource* invHiSource = nullptr;
    data::DataSource* invHbSource = nullptr;
    data::DataSource* byDescriptionSource = nullptr;
    // The names of the opening columns for the first month, fixed when the page is built. The SQL
    // text, the grids and the calculated fields all read them from here and so agree on the month.
    OpeningColumns columns;
    // The row's openings when its entry started, and the other items'
    // openings in the account (OthersTotal).
    OpeningStock::OpeningSnapshot before;
    double othersTotal = 0.0;
    // Filled in beforePost or beforeDelete, then read by the matching around and after hooks of
    // the same operation.
    OpeningStockPendingEffects pending;
    // The item of the last row saved or deleted, for the price lists.
    QString lastItem;
};

OpeningStockPage::OpeningStockPage(data::Connection& connection, QWidget* parent)
    : QWidget(parent), d(new Private), m_connection(connection)
{
    setObjectName(QStringLiteral("pagInventario"));
    // Must come first: both build steps below put these column names into queries, grids and
    // hooks.
    d->columns = OpeningColumnsFor(gParams.FirstMonth);
    // Has to precede buildGrids, which attaches data sources to the tables and the query made
    // here.
    buildTables();
    buildGrids();
}

OpeningStockPage::~OpeningStockPage()
{
    // The widgets let go of the rows before the tables close.
    delete m_accountPage.data();
    // The third grid is missing from this list because it was a child of the account page and has
    // just been destroyed with it.
    for (ui::DBGrid* grid : {dbgInvHi, dbgInventario})
        grid->setDataSource(nullptr);
    navInventario->setDataSource(nullptr);
    delete d->invHiSource;
    delete d->invHbSource;
    delete d->byDescriptionSource;
    // An entry left open is given up explicitly, so closing the table does not meet a half-filled
    // row.
    if (d->invHb->isEditing())
        d->invHb->cancel();
    d->byDescription->close();
    d->invHb->close();
    d->invHi->close();
    d->items->close();
    d->warehouses->close();
    delete d;
}

// The item table is made before the warehouse rows, since their lookup fields take a pointer to
// it. Nothing is opened here; load does that.
void OpeningStockPage::buildTables()
{
    auto table = [this](const QString& name, const QString& tableName, const QString& index) {
        auto t = std::make_unique<data::Table>(&m_connection);
        t->setName(name);
        t->setTableName(tableName);
        t->setIndexName(index);
        return t;
    };
    d->items = table(QStringLiteral("tblInventario"), QStringLiteral("TBLINVCB"), QStringLiteral("CDGOINV"));
    // Narrows the item picker to records whose TIPOMIN is D. The value is bound as a parameter and
    // not written into the filter text.
    d->items->setFilter(QStringLiteral("TIPOMIN = :tipo"), {{QStringLiteral("tipo"), QStringLiteral("D")}});
    d->items->setFiltered(true);
    d->items->setReadOnly(true);
    tblInventario = d->items.get();
    d->warehouses = table(QStringLiteral("tblBodegas"), QStringLiteral("TBLPARWH"), QStringLiteral("CDGOWHS"));
    d->warehouses->setReadOnly(true);
    tblBodegas = d->warehouses.get();

    // The account's rows change only with the warehouse rows: typed here
    // they would leave the two stock histories in disagreement.
    d->invHi = table(QStringLiteral("tblInvHi"), QStringLiteral("TBLINVHI"), QStringLiteral("CDGOCTA"));
    d->invHi->setReadOnly(true);
    tblInvHi = d->invHi.get();

    // A FormTable because the page needs its aroundWrite and aroundDelete hooks, which put the
    // row's own write inside a larger unit of work.
    d->invHb = std::make_unique<FormTable>(&m_connection);
    tblInvHb = d->invHb.get();
    tblInvHb->setName(QStringLiteral("tblInvHb"));
    tblInvHb->setTableName(QStringLiteral("TBLINVHB"));
    // Ordered by item, and no range is set on this table: the lower grid is not narrowed to
    // m_account as the upper one is. The account reaches the rules through the context, or
    // directly in DeleteRefusal.
    tblInvHb->setIndexName(QStringLiteral("CDGOINV"));
    tblInvHb->addLookupField(QStringLiteral("DescMin"), data::FieldType::Character, 50, QStringLiteral("CDGOINV"),
                             tblInventario, QStringLiteral("CDGOINV"), QStringLiteral("DESCMIN"));
    tblInvHb->addLookupField(QStringLiteral("CostoGlobal"), data::FieldType::Logical, 0, QStringLiteral("CDGOINV"),
                             tblInventario, QStringLiteral("CDGOINV"), QStringLiteral("TPCSMIN"));
    tblInvHb->addCalculatedField(QStringLiteral("CostoPromedio"), data::FieldType::Double);
    // The cost is worked out from the value and units of the row and is not a stored column, so it
    // needs no write of its own when either changes.
    tblInvHb->onCalcFields = [this](data::Dataset& row) {
        row.fieldByName(QStringLiteral("CostoPromedio"))
            ->setAsFloat(OpeningStock::UnitCostOf(row.fieldByName(d->columns.value)->asFloat(),
                                                  row.fieldByName(d->columns.units)->asFloat(), gParams.ValueDecimals));
    };

    tblInvHb->afterInsert = [this](data::Dataset&) {
        // A new row has no earlier opening, so the snapshot is reset to its defaults and the whole
        // account total belongs to the others.
        d->before = {};
        d->othersTotal = total();
    };
    // Edit has read the locked row afresh: its openings are the previous ones.
    tblInvHb->afterEdit = [this](data::Dataset& row) {
        d->before = OpeningStock::SnapshotOf(row, gParams.FirstMonth);
        // The row's old value is taken out so that it is not counted twice once the new one is
        // added: with a total of 500 and a row of 120, the others make 380.
        d->othersTotal = total() - d->before.value;
    };
    tblInvHb->afterOpen = [this](data::Dataset& rows) {
        for (const QString& key : {QStringLiteral("CDGOINV"), QStringLiteral("BDGAMIN")}) {
            rows.fieldByName(key)->onValidate = [this](data::Field& f) {
                // The keys are fixed once a row is stored. A changed item would also break the
                // snapshot in d->before, which describes the item the edit began with.
                if (tblInvHb->state() == data::DatasetState::Edit) {
                    Dialogs::warning(QStringLiteral("Campo no puede ser modificado"));
                    throw data::OperationAborted();
                }
                // The key being validated is read from the field passed in and the other one from
                // the row, so the same handler serves both fields.
                const QString item = f.fieldName() == QLatin1String("CDGOINV")
                                         ? f.asString()
                                         : tblInvHb->fieldByName(QStringLiteral("CDGOINV"))->asString();
                const QString warehouse = f.fieldName() == QLatin1String("BDGAMIN")
                                              ? f.asString()
                                              : tblInvHb->fieldByName(QStringLiteral("BDGAMIN"))->asString();
                // Waits until both keys are filled. An item A1 entered first passes while the
                // warehouse is blank; choosing warehouse 01 next is what triggers the search for
                // A1 in 01.
                if (!item.trimmed().isEmpty() && !warehouse.trimmed().isEmpty() &&
                    OpeningStock::WarehouseRowExists(m_connection, item, warehouse)) {
                    Dialogs::error(QStringLiteral("Registro ya existe"));
                    throw data::OperationAborted();
                }
            };
        }
    };
    tblInvHb->beforePost = [this](data::Dataset& row) {
        const OpeningStock::StockContext context = OpeningStockPageContext(m_account, accountOpening());
        // The rules get the starting snapshot and the others' total, and return either a refusal
        // or the differences to carry over. They receive the row itself and may work on it before
        // it is stored.
        const OpeningStock::PrepareResult result =
            OpeningStock::PrepareWarehouseOpening(m_connection, row, d->before, d->othersTotal, context);
        // Shown before the refusal is looked at, so a user who is turned down can see the total
        // the rules arrived at.
        if (result.hasTotal)
            lblTotalInventario->setText(stockMoneyText(result.total));
        if (!result.refusal.isEmpty()) {
            // The duplicate is told apart by its text, which must therefore stay the same as the
            // wording used in the rules.
            if (result.refusal == QLatin1String("Registro ya existe"))
                Dialogs::error(result.refusal);
            else
                Dialogs::warning(result.refusal);
            throw data::OperationAborted();
        }
        // Set only after the row has passed, and just before the write that uses it. A refused row
        // leaves by the exception above and does not get this far.
        d->pending = {row.fieldByName(QStringLiteral("CDGOINV"))->asString().trimmed(), result.globalCost,
                      result.deltaUnits, result.deltaValue};
    };
    // The row, the account's row of its item and the item's average cost
    // are written whole or not at all.
    tblInvHb->aroundWrite = [this](const FormTable::Write& write) {
        const OpeningStock::StockContext context = OpeningStockPageContext(m_account, accountOpening());
        // Works on a copy, while d->pending itself stays in place for afterPost.
        const OpeningStockPendingEffects effects = d->pending;
        // Already told when it fails; the row stays in its entry.
        FormTable::RunAsEngineAbort([&] {
            // If writing the effects throws, the row written just before is undone with them, so
            // the warehouse rows and the account's row cannot end up apart.
            data::UnitOfWork::run(*m_connection.store(), [&] {
                write();
                OpeningStock::WriteWarehouseOpeningEffects(m_connection, context, effects.item, effects.globalCost,
                                                           effects.units, effects.value);
            });
        });
    };
    // The price lists are recomputed after the unit of work has ended, so a problem there is
    // reported as messages and does not take back the saved row.
    tblInvHb->afterPost = [this](data::Dataset&) {
        d->lastItem = d->pending.item;
        ShowRuleMessages(OpeningStock::RecomputeItemPriceList(
            m_connection, OpeningStockPageContext(m_account, accountOpening()), d->lastItem));
        refreshViews();
    };
    // Collects what the removal needs while the row can still be read; by the time of afterDelete
    // its fields are gone.
    tblInvHb->beforeDelete = [this](data::Dataset& row) {
        const QString refusal = OpeningStock::DeleteRefusal(m_connection, row, m_account);
        if (!refusal.isEmpty()) {
            Dialogs::warning(refusal);
            throw data::OperationAborted();
        }
        const QString item = row.fieldByName(QStringLiteral("CDGOINV"))->asString().trimmed();
        // Taken from the row as it stands now, because d->before belongs to the last insert or
        // edit and may describe another row.
        const OpeningStock::OpeningSnapshot opening = OpeningStock::SnapshotOf(row, gParams.FirstMonth);
        // There is no PrepareResult on a delete, so the cost flag is asked from the item directly.
        d->pending = {item, OpeningStock::ItemFactsOf(m_connection, item).globalCost, opening.units, opening.value};
    };
    tblInvHb->aroundDelete = [this](const FormTable::Write& remove) {
        const OpeningStock::StockContext context = OpeningStockPageContext(m_account, accountOpening());
        const OpeningStockPendingEffects effects = d->pending;
        FormTable::RunAsEngineAbort([&] {
            // Here the effects come first and remove() last, the reverse of a save, so the
            // warehouse row still exists while the account's row is being adjusted. A failure in
            // either step undoes both.
            data::UnitOfWork::run(*m_connection.store(), [&] {
                OpeningStock::WriteWarehouseRemovalEffects(m_connection, context, effects.item, effects.globalCost,
                                                           effects.units, effects.value);
                remove();
            });
        });
    };
    // Mirrors afterPost: the item's price lists are recomputed from what is left, then the views
    // are read again.
    tblInvHb->afterDelete = [this](data::Dataset&) {
        d->lastItem = d->pending.item;
        ShowRuleMessages(OpeningStock::RecomputeItemPriceList(
            m_connection, OpeningStockPageContext(m_account, accountOpening()), d->lastItem));
        refreshViews();
    };

    // The warehouse rows by description, with the item's cost.
    d->byDescription = std::make_unique<data::Query>(&m_connection);
    // The left join keeps warehouse rows whose item is not found in TBLINVCB; they appear without
    // a description. Rows with equal descriptions are ordered by item and then warehouse, so the
    // list does not shuffle between refreshes.
    qryCuentaInventario = d->byDescription.get();
    qryCuentaInventario->setName(QStringLiteral("qryCuentaInventario"));
    // Only the first month's digits are joined into the text.
    qryCuentaInventario->setSql(
        QStringLiteral("SELECT H.CDGOINV, H.BDGAMIN, I.DESCMIN, H.%1, H.%2 FROM TBLINVHB H "
                       "LEFT JOIN TBLINVCB I ON I.CDGOINV = H.CDGOINV ORDER BY I.DESCMIN, H.CDGOINV, H.BDGAMIN")
            .arg(d->columns.units, d->columns.value));
    qryCuentaInventario->addCalculatedField(QStringLiteral("CostoPromedio"), data::FieldType::Double);
    // The same calculation as for the editable rows, so both grids show the same cost for the same
    // row.
    qryCuentaInventario->onCalcFields = [this](data::Dataset& row) {
        row.fieldByName(QStringLiteral("CostoPromedio"))
            ->setAsFloat(OpeningStock::UnitCostOf(row.fieldByName(d->columns.value)->asFloat(),
                                                  row.fieldByName(d->columns.units)->asFloat(), gParams.ValueDecimals));
    };
}

void OpeningStockPage::buildGrids()
{
    using MasterFormKit::Column;
    // The sources connect the grids to datasets that are still closed; the grids fill once load
    // has opened them.
    d->invHiSource = new data::DataSource(tblInvHi);
    d->invHbSource = new data::DataSource(tblInvHb);
    d->invHbSource->setObjectName(QStringLiteral("dtsInvHb"));
    d->byDescriptionSource = new data::DataSource(qryCuentaInventario);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    dbgInvHi = new ui::DBGrid(this);
    dbgInvHi->setObjectName(QStringLiteral("dbgInvHi"));
    dbgInvHi->setReadOnly(true);
    dbgInvHi->setDataSource(d->invHiSource);
    dbgInvHi->setColumns({Column(QStringLiteral("CDGOCTA"), QStringLiteral("Cuenta"), true),
                          Column(QStringLiteral("CDGOINV"), QStringLiteral("Inventario"), true),
                          Column(d->columns.units, QStringLiteral("Cant. Inicial"), true),
                          Column(d->columns.value, QStringLiteral("Vlr.Inicial"), true)});
    layout->addWidget(dbgInvHi, 1);

    navInventario = new ui::DBNavigator(this);
    navInventario->setObjectName(QStringLiteral("navInventario"));
    navInventario->setDataSource(d->invHbSource);
    layout->addWidget(navInventario);

    dbgInventario = new ui::DBGrid(this);
    dbgInventario->setObjectName(QStringLiteral("dbgInventario"));
    dbgInventario->setDataSource(d->invHbSource);
    // The warehouse and the description come from their pickers (F4).
    dbgInventario->setColumns({Column(QStringLiteral("CDGOINV"), QStringLiteral("Código")),
                               Column(QStringLiteral("BDGAMIN"), QStringLiteral("Bodega"), true),
                               Column(QStringLiteral("DescMin"), QStringLiteral("Inventario"), true),
                               Column(d->columns.units, QStringLiteral("Cant. Inicial")),
                               Column(d->columns.value, QStringLiteral("Vlr. Inicial")),
                               Column(QStringLiteral("CostoPromedio"), QStringLiteral("Costo"), true)});
    // With stretch 2 against 1 for the upper grid, the editable rows get about twice the height.
    layout->addWidget(dbgInventario, 2);
    MasterFormKit::OnF4(dbgInventario, [this] { pick(); });

    lblTotalInventario = new QLabel(this);
    lblTotalInventario->setObjectName(QStringLiteral("lblTotalInventario"));
    lblTotalInventario->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(lblTotalInventario);

    // Created without a parent because it is shown apart from this widget. Until something takes
    // it over, only the destructor's delete frees it.
    m_accountPage = new QWidget;
    m_accountPage->setObjectName(QStringLiteral("pagCuentaInventario"));
    auto* accountLayout = new QVBoxLayout(m_accountPage);
    accountLayout->setContentsMargins(0, 0, 0, 0);
    dbgCuentaInventario = new ui::DBGrid(m_accountPage);
    dbgCuentaInventario->setObjectName(QStringLiteral("dbgCuentaInventario"));
    dbgCuentaInventario->setReadOnly(true);
    dbgCuentaInventario->setDataSource(d->byDescriptionSource);
    dbgCuentaInventario->setColumns({Column(QStringLiteral("CDGOINV"), QStringLiteral("Código"), true),
                                     Column(QStringLiteral("BDGAMIN"), QStringLiteral("Bodega"), true),
                                     Column(QStringLiteral("DESCMIN"), QStringLiteral("Descripción"), true),
                                     Column(d->columns.units, QStringLiteral("Cant. Inicial"), true),
                                     Column(d->columns.value, QStringLiteral("Vlr. Inicial"), true),
                                     Column(QStringLiteral("CostoPromedio"), QStringLiteral("Costo"), true)});
    accountLayout->addWidget(dbgCuentaInventario);
    // The account page is a plain QWidget, so its show event is caught from outside through this
    // filter, and either page can start the loading.
    m_accountPage->installEventFilter(this);
}

// Only records the account and marks the data as stale when neither page is visible; the reading
// then waits for showEvent or eventFilter. An account the user passes by costs no queries.
void OpeningStockPage::setAccount(const QString& account)
{
    m_account = account.trimmed();
    // An unsaved warehouse row is dropped here, as its snapshot and others' total were taken for
    // the former account.
    if (tblInvHb->isEditing())
        tblInvHb->cancel();
    m_loaded = false;
    if (isVisible() || (m_accountPage && m_accountPage->isVisible()))
        load();
}

void OpeningStockPage::load()
{
    // Set before the tables are opened, so a failure is reported once and not again at each show.
    // The next setAccount clears the flag and allows another try.
    m_loaded = true;
    try {
        // The lookup tables are opened ahead of the warehouse rows that read from them. The cast
        // gives the list a single pointer type, and tables already open from an earlier account
        // are left as they are.
        for (data::Table* t : {tblInventario, tblBodegas, static_cast<data::Table*>(tblInvHb), tblInvHi})
            if (!t->active())
                t->open();
        // Applied on each load, because an already open table still has the range of the previous
        // account.
        tblInvHi->setRange({m_account}, {m_account});
        refreshViews();
    } catch (const data::DataError& e) {
        // A stock table of the year that will not open: the page stays
        // empty, and the account's other pages keep working.
        Dialogs::error(e.message());
    }
}

// Covers the first showing after an account change. With no account set there is nothing to load,
// and the flag stays down for later.
void OpeningStockPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_loaded && !m_account.isEmpty())
        load();
}

bool OpeningStockPage::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed: it goes on to the base class below, so the page is shown as
    // usual.
    if (watched == m_accountPage && event->type() == QEvent::Show && !m_loaded && !m_account.isEmpty())
        load();
    return QWidget::eventFilter(watched, event);
}

bool OpeningStockPage::isEditing() const
{
    return tblInvHb->isEditing();
}

// Read from the stored rows at each call, so a row still being typed is not in it. afterInsert and
// afterEdit depend on that when they work out the others' total.
double OpeningStockPage::total() const
{
    return OpeningStock::AccountStockTotal(m_connection, m_account, gParams.FirstMonth);
}

void OpeningStockPage::showTotal()
{
    lblTotalInventario->setText(QStringLiteral("TOTAL: ") + stockMoneyText(total()));
}

// Read when needed and not cached, so a change made to the account's opening elsewhere counts at
// the next check. A missing row and an empty column both give 0.
double OpeningStockPage::accountOpening() const
{
    data::Query q(&m_connection);
    q.setSql(QStringLiteral("SELECT %1 FROM TBLKONHI WHERE CDGOCTA = :account").arg(d->columns.money));
    q.bind(QStringLiteral("account"), m_account);
    q.open();
    return q.isEmpty() || q.field(0)->isNull() ? 0.0 : q.field(0)->asFloat();
}

// Runs after loads, saves and deletes, and ends with stockChanged in each case, so a listener also
// hears of a plain account change.
void OpeningStockPage::refreshViews()
{
    if (tblInvHi->active())
        tblInvHi->refresh();
    // Left alone during an entry, because reading the rows again would interfere with the values
    // being typed.
    if (tblInvHb->active() && !tblInvHb->isEditing())
        tblInvHb->refresh();
    // Closing and opening runs the SELECT again, which is how the list by description picks up the
    // new openings.
    qryCuentaInventario->close();
    qryCuentaInventario->open();
    showTotal();
    Q_EMIT stockChanged();
}

// Handles F4 by column: the warehouse column opens the warehouse list, the code and description
// columns open the item list, and other columns do nothing.
void OpeningStockPage::pick()
{
    if (!tblInvHb->active())
        return;
    const int column = dbgInventario->selectedIndex();
    try {
        if (column == ColWarehouse) {
            // The warehouse is part of the key and can be chosen only for a new row; the key check
            // would refuse it on a stored one.
            if (tblInvHb->state() != data::DatasetState::Insert)
                return;
            if (SearchDialog().SearchTable(nullptr, tblBodegas, {QStringLiteral("CDGOWHS"), QStringLiteral("NOMBWHS")},
                                           {QStringLiteral("Código"), QStringLiteral("Nombre")},
                                           QStringLiteral("Seleccione una  bodega")) != TfmSrchDlg::mrOk ||
                tblBodegas->isEmpty())
                return;
            // Setting the field runs the key check attached in afterOpen, which may throw when the
            // item already has a row in this warehouse. The catch at the end takes that up.
            tblInvHb->fieldByName(QStringLiteral("BDGAMIN"))
                ->setValue(tblBodegas->fieldByName(QStringLiteral("CDGOWHS"))->asString());
            return;
        }
        if (column != ColItem && column != ColCode)
            return;
        if (SearchDialog().SearchTable(
                nullptr, tblInventario,
                {QStringLiteral("CDGOINV"), QStringLiteral("DESCMIN"), QStringLiteral("REFEMIN")},
                {QStringLiteral("Código"), QStringLiteral("Descripción"), QStringLiteral("Referencia")},
                QStringLiteral("Seleccione un artículo")) != TfmSrchDlg::mrOk ||
            tblInventario->isEmpty())
            return;
        const QString chosen = tblInventario->fieldByName(QStringLiteral("CDGOINV"))->asString();
        // In a new row the pick fills the code; while browsing it moves to a row of that item.
        // During an edit neither branch applies and the pick has no effect.
        if (tblInvHb->state() == data::DatasetState::Insert)
            tblInvHb->fieldByName(QStringLiteral("CDGOINV"))->setValue(chosen);
        else if (!tblInvHb->isEditing())
            tblInvHb->locate(QStringLiteral("CDGOINV"), chosen);
    } catch (const data::OperationAborted&) {
        // Refused by the key's check, which has told why.
    }
}

} // namespace zav
