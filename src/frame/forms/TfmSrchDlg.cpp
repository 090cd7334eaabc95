/*
 * Runs the modal lookup in which the user finds and picks rows of a table or a query. A Search
 * method sets the mode, then prepareAndRun opens the dataset, binds the grid, lets titleClick
 * choose the column searched and runs the dialog. Text typed in the box moves the dataset to a
 * matching row, and accept turns the rows chosen into record numbers in m_bookmarks, which stay
 * until the next search. Because SearchDialog hands out one shared dialog, each search must set or
 * clear whatever the last one left. For the item table, a context menu also opens a second grid
 * with the current item's stock, orders or invoicing.
 */
#include "frame/forms/TfmSrchDlg.h"

#include <QKeyEvent>

#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/GridSort.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace zav {

namespace {

// A null dataset or one that is not a Table gives an empty string, which matches none of the table
// names compared with it.
QString storedUpper(const data::Dataset* dataset)
{
    auto* table = dynamic_cast<const data::Table*>(dataset);
    return table ? data::Store::storedName(table->tableName()).toUpper() : QString();
}

} // namespace

// Builds the widgets first and connects them last. The selection and reset handlers are tied to
// the model objects the grid has at this point, so giving dbgSearch another model later would
// silently cut them off.
TfmSrchDlg::TfmSrchDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmSrchDlg"));
    setWindowTitle(QStringLiteral("Búsqueda"));
    resize(370, 352);
    auto* layout = new QVBoxLayout(this);

    pnlBuscar = new QWidget(this);
    pnlBuscar->setObjectName(QStringLiteral("pnlBuscar"));
    auto* top = new QHBoxLayout(pnlBuscar);
    Label1 = new QLabel(QStringLiteral("Búsqueda por :"), pnlBuscar);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("Buscar  :"), pnlBuscar);
    Label2->setObjectName(QStringLiteral("Label2"));
    SearchEd = new QLineEdit(pnlBuscar);
    SearchEd->setObjectName(QStringLiteral("SearchEd"));
    BtnTercero = new QPushButton(QStringLiteral("Terceros"), pnlBuscar);
    BtnTercero->setObjectName(QStringLiteral("BtnTercero"));
    BtnTercero->setToolTip(QStringLiteral("Terceros"));
    // Push buttons in a QDialog are auto-default, so Enter would press this one while it had the
    // focus. Turning that off here and on the other buttons leaves Enter to OKBtn.
    BtnTercero->setAutoDefault(false);
    top->addWidget(Label1);
    top->addWidget(Label2);
    top->addWidget(SearchEd, 1);
    top->addWidget(BtnTercero);
    layout->addWidget(pnlBuscar);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* panelLayout = new QVBoxLayout(Panel1);
    auto* panelTop = new QHBoxLayout;
    lbltitulo = new QLabel(Panel1);
    lbltitulo->setObjectName(QStringLiteral("lbltitulo"));
    LblNombArti = new QLabel(Panel1);
    LblNombArti->setObjectName(QStringLiteral("LblNombArti"));
    Button1 = new QPushButton(QStringLiteral("X"), Panel1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    panelTop->addWidget(lbltitulo);
    panelTop->addWidget(LblNombArti, 1);
    panelTop->addWidget(Button1);
    panelLayout->addLayout(panelTop);
    DBGrid1 = new ui::DBGrid(Panel1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    panelLayout->addWidget(DBGrid1);
    layout->addWidget(Panel1);
    Panel1->hide();

    dbgSearch = new ui::DBGrid(this);
    dbgSearch->setObjectName(QStringLiteral("dbgSearch"));
    dbgSearch->setReadOnly(true);
    dbgSearch->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgSearch->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // With this policy the grid emits customContextMenuRequested instead of handling the menu
    // itself; the handler below depends on it.
    dbgSearch->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(dbgSearch, 1);

    auto* bottom = new QHBoxLayout;
    Label6 = new QLabel(QStringLiteral("[F12]"), this);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label7 = new QLabel(QStringLiteral("Para Ordenar criterio de Busqueda"), this);
    Label7->setObjectName(QStringLiteral("Label7"));
    OKBtn = new QPushButton(QStringLiteral("Aceptar"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancelar"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAutoDefault(false);
    bottom->addWidget(Label6);
    bottom->addWidget(Label7, 1);
    bottom->addWidget(OKBtn);
    bottom->addWidget(CancelBtn);
    layout->addLayout(bottom);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // The position in this list is the view number showItemView switches on, so the two must keep
    // the same order; the last entry, 4, is its default case.
    const QStringList views = {QStringLiteral("Existencia"), QStringLiteral("Pedidos Pendientes"),
                               QStringLiteral("Pedidos Satisfechos"), QStringLiteral("Ordenes Pendientes"),
                               QStringLiteral("Facturación ")};
    for (int i = 0; i < views.size(); ++i)
        connect(PopupMenu1->addAction(views[i]), &QAction::triggered, this, [this, i] { showItemView(i); });

    // dmGlobal may still be null here; showItemView sets the connection again before each use. The
    // table gets no parent, so the destructor deletes it.
    m_viewTable = new data::Table(dmGlobal ? dmGlobal->AdsLocal() : nullptr);
    m_viewTable->setName(QStringLiteral("TblTemp"));
    m_viewSource = new data::DataSource(m_viewTable, this);
    DBGrid1->setDataSource(m_viewSource);

    // accept is the override that records the chosen rows, so the button and the double click must
    // both go through it.
    connect(OKBtn, &QPushButton::clicked, this, &TfmSrchDlg::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &TfmSrchDlg::reject);
    connect(dbgSearch, &QAbstractItemView::doubleClicked, this, &TfmSrchDlg::accept);
    connect(dbgSearch, &ui::DBGrid::titleClicked, this, [this](int column) { titleClick(column); });
    // The position arrives in viewport coordinates, hence the mapping through the viewport.
    // Outside the item table the menu has nothing to show and stays shut.
    connect(dbgSearch, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (m_itemMode)
            PopupMenu1->popup(dbgSearch->viewport()->mapToGlobal(at));
    });
    // The signal carries only what changed, so the list is kept up step by step and holds the rows
    // in the order they were chosen. It reports one index per cell: a row of three columns comes
    // three times and is added once.
    connect(dbgSearch->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                for (const QModelIndex& i : deselected.indexes())
                    m_selectedRows.removeAll(i.row());
                for (const QModelIndex& i : selected.indexes())
                    if (!m_selectedRows.contains(i.row()))
                        m_selectedRows << i.row();
            });
    // The rows read again (the list refreshed, sorted or filtered) leave no
    // row chosen: the row numbers chosen before would name other rows.
    connect(dbgSearch->model(), &QAbstractItemModel::modelReset, this, [this] { m_selectedRows.clear(); });
    // textEdited comes only from the user's typing, so the SearchEd->clear() calls in titleClick
    // start no search.
    connect(SearchEd, &QLineEdit::textEdited, this, [this](const QString& text) { searchKeyPress(text); });
    SearchEd->installEventFilter(this);
    connect(Button1, &QPushButton::clicked, Panel1, &QWidget::hide);
    // The hook is optional: with none set, the button does nothing.
    connect(BtnTercero, &QPushButton::clicked, this, [] {
        if (onNewThirdParty)
            onNewThirdParty();
    });
}

// F12 and Ctrl+T reach the dialog from whichever child has the focus (the
// edit and the grid leave them alone); handled here rather than as shortcuts
// so they work whether or not the window manager has activated the dialog.
void TfmSrchDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F12 && event->modifiers() == Qt::NoModifier) {
        nextSearchColumn();
        return;
    }
    if (event->key() == Qt::Key_T && event->modifiers() == Qt::ControlModifier) {
        reject();
        return;
    }
    // The base class gives Escape and Enter their usual meaning in a dialog, cancelling and
    // pressing the default button.
    QDialog::keyPressEvent(event);
}

bool TfmSrchDlg::eventFilter(QObject* watched, QEvent* event)
{
    // The arrows and page keys typed in the search box move the list: the
    // user looks for a row by its first letters, then steps to the one wanted
    // without leaving the box.
    if (watched == SearchEd && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool step = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down || key->key() == Qt::Key_PageUp ||
                          key->key() == Qt::Key_PageDown;
        // Arrows may carry the keypad modifier, which is ignored here. With Shift, Ctrl or Alt the
        // key stays with the edit, so selecting text in the box still works.
        if (step && (key->modifiers() & ~Qt::KeypadModifier) == 0) {
            // The event is rebuilt for the grid and sent synchronously, so a local object is
            // enough. Returning true then keeps the edit from acting on the same key.
            QKeyEvent moved(key->type(), key->key(), key->modifiers());
            QApplication::sendEvent(dbgSearch, &moved);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The order goes from reader to source: the grid shows m_viewSource, which reads m_viewTable. Left
// to Qt, the grid and the data source would be destroyed as children only after this body, when
// the table is already gone.
TfmSrchDlg::~TfmSrchDlg()
{
    delete DBGrid1;
    DBGrid1 = nullptr;
    delete m_viewSource;
    delete m_viewTable;
}

QString TfmSrchDlg::StockColumnForMonth(const QString& month)
{
    // The opening units of the month after the working month are its
    // closing stock; the last month (and the closing period) has no month
    // after it within the year, and its stock is the year-end balance.
    const int m = month.toInt();
    // Text that is no number converts to 0 and also takes the year-end balance.
    if (m >= 12 || m < 1)
        return QStringLiteral("SALDOU");
    // Padded to two digits: month 03 gives SANU04 and month 11 gives SANU12, the highest reached
    // here.
    return QStringLiteral("SANU%1").arg(m + 1, 2, 10, QLatin1Char('0'));
}

// The stored table name decides the extras: BtnTercero appears for one table, and the context menu
// and added columns for another.
int TfmSrchDlg::SearchTable(data::DataSource* source, data::Dataset* dataset, const QStringList& fieldNames,
                            const QStringList& titles, const QString& caption)
{
    m_mode = Mode::Table;
    const QString name = storedUpper(dataset);
    BtnTercero->setVisible(name == QStringLiteral("TBLKONTC"));
    m_itemMode = name == QStringLiteral("TBLINVCB");
    m_highlight = palette().color(QPalette::Window);
    m_highlightFont = Qt::black;
    return prepareAndRun(source, dataset, fieldNames, titles, caption);
}

int TfmSrchDlg::SearchQuery(data::DataSource* source, data::Query* query, const QStringList& fieldNames,
                            const QStringList& titles, const QString& caption)
{
    m_mode = Mode::Query;
    // Cleared because the last search may have been on the item table, whose menu and extra
    // columns do not apply to a query.
    m_itemMode = false;
    // A query is no third party table: the dialog may have shown one last.
    BtnTercero->setVisible(false);
    return prepareAndRun(source, query, fieldNames, titles, caption);
}

int TfmSrchDlg::SearchQueryByColumns(data::DataSource* source, data::Query* query, const QStringList& fieldNames,
                                     const QStringList& titles, const QString& caption, const QList<bool>& searchable,
                                     const QColor& highlight, const QColor& highlightFont)
{
    m_mode = Mode::QueryByColumns;
    m_itemMode = false;
    BtnTercero->setVisible(false);
    // Matched to the columns by position; a column past the end of this list counts as not
    // searchable.
    m_searchable = searchable;
    m_highlight = highlight;
    m_highlightFont = highlightFont;
    QStringList padded;
    for (const QString& t : titles)
        padded << t + QStringLiteral("   ");
    return prepareAndRun(source, query, fieldNames, padded, caption);
}

// Returns mrCancel without showing the dialog when there is no dataset or it cannot be opened.
// Otherwise it blocks until the user closes the dialog, and on mrOk the caller finds the chosen
// records in m_bookmarks.
int TfmSrchDlg::prepareAndRun(data::DataSource* source, data::Dataset* dataset, const QStringList& fieldNames,
                              const QStringList& titles, const QString& caption)
{
    setWindowTitle(caption);
    Panel1->hide();
    pnlBuscar->hide();
    m_dataset = dataset;
    // State of the previous search goes before the early returns below, so a failed search cannot
    // leave old bookmarks to be taken for its result.
    m_searchField.clear();
    m_searchColumn = 0;
    m_selectedRows.clear();
    m_bookmarks.clear();
    if (!dataset)
        return mrCancel;
    try {
        if (!dataset->active()) {
            if (m_mode == Mode::Table)
                OpenTableOrAbort(*dataset);
            else
                dataset->open();
        }
        // A table is read again even if it was already open, so the list shows its present rows;
        // an open query is shown as it stands.
        if (m_mode == Mode::Table)
            dataset->refresh();
    } catch (const SilentAbort&) {
        // The abort ends the search as a cancel with no message from here, unlike a data error,
        // which is shown.
        return mrCancel;
    } catch (const data::DataError& e) {
        Dialogs::error(e.message());
        return mrCancel;
    }

    // The caller's data source is used only when it is already on this dataset; otherwise the
    // dialog makes its own, so the grid never lists another dataset's rows.
    if (!source || source->dataSet() != dataset) {
        delete m_ownSource;
        m_ownSource = new data::DataSource(dataset, this);
        source = m_ownSource;
    }
    dbgSearch->setDataSource(source);
    QList<ui::GridColumn> columns;
    // Names and titles pair by position, and whatever the longer list has in excess is dropped.
    for (int i = 0; i < titles.size() && i < fieldNames.size(); ++i) {
        ui::GridColumn c;
        c.fieldName = fieldNames[i];
        c.title = titles[i];
        columns << c;
    }
    if (m_itemMode) {
        // Adds a column only when the dataset has the field, so a table without it simply shows
        // fewer columns.
        auto add = [&](const QString& field, const QString& title) {
            if (!dataset->findField(field))
                return;
            ui::GridColumn c;
            c.fieldName = field;
            c.title = title;
            columns << c;
        };
        if (gParams.CompanyType.trimmed().compare(QStringLiteral("Librerias"), Qt::CaseInsensitive) == 0) {
            add(QStringLiteral("AUTOR"), QStringLiteral("AUTOR"));
            add(QStringLiteral("TEMA"), QStringLiteral("TEMA"));
        }
        // The caller may already have asked for this field; the test keeps it from appearing
        // twice.
        if (!fieldNames.contains(QStringLiteral("PLUPMIN"), Qt::CaseInsensitive))
            add(QStringLiteral("PLUPMIN"), QStringLiteral("CDG BARRAS"));
    }
    dbgSearch->setColumns(columns);
    // Must follow setColumns, since titleClick ignores a column the grid does not have yet. It
    // makes the first column the one searched at the start.
    titleClick(0);
    const int result = exec() == QDialog::Accepted ? mrOk : mrCancel;
    return result;
}

// Makes a column the one searched, whether from a title click, F12 or the start of a search.
// By-columns mode only moves the highlight among searchable columns; a table is also sorted, and
// its resulting index decides which column is searched; a plain query searches the column clicked.
void TfmSrchDlg::titleClick(int column)
{
    if (!m_dataset || column < 0 || column >= dbgSearch->columnCount())
        return;
    if (m_mode == Mode::QueryByColumns) {
        // Each column is put back to plain first, so only one can carry the highlight.
        for (int i = 0; i < dbgSearch->columnCount(); ++i) {
            ui::GridColumn c = dbgSearch->column(i);
            c.color = QColor();
            c.titleColor = Qt::black;
            c.titleBold = false;
            dbgSearch->setColumn(i, c);
        }
        // Recorded even for a column that cannot be searched: F12 counts on from here and would
        // otherwise never get past it.
        m_searchColumn = column;
        if (column < m_searchable.size() && m_searchable[column]) {
            ui::GridColumn c = dbgSearch->column(column);
            c.color = m_highlight;
            c.titleColor = m_highlightFont;
            dbgSearch->setColumn(column, c);
            Label1->setText(QStringLiteral("Busqueda por : ") + c.title);
            m_searchField = c.fieldName;
            pnlBuscar->show();
            SearchEd->clear();
        } else {
            // An empty search field makes searchKeyPress do nothing while the box is hidden.
            m_searchField.clear();
            pnlBuscar->hide();
        }
        return;
    }

    auto* table = dynamic_cast<data::Table*>(m_dataset);
    QString defaultOrder;
    QString indexName;
    if (m_mode == Mode::Table && table) {
        const QList<data::IndexDef> indexes = table->indexDefs();
        // The table's first index stands for its default order; a table without indexes has none.
        defaultOrder = indexes.isEmpty() ? QString() : indexes.first().name;
        ui::SortGridByColumn(*dbgSearch, *table, column);
        // Read after the sort, because the sort may have put the table on another index.
        indexName = table->indexName();
    } else {
        // A plain query leaves indexName empty, so with a named first field the two differ below
        // and the clicked column is searched.
        defaultOrder = dbgSearch->column(0).fieldName;
    }
    m_searchColumn = column;
    // With neither an index nor a default order there is nothing to search by, so the box goes
    // away.
    if (indexName.isEmpty() && defaultOrder.isEmpty()) {
        m_searchField.clear();
        pnlBuscar->hide();
        return;
    }
    pnlBuscar->show();
    SearchEd->clear();
    // On its default index the table is searched by column 0, whichever title was clicked.
    // Clicking column 2 searches column 2 if the sort left another index active, and column 0 if
    // it left the first one.
    const int shown = indexName.compare(defaultOrder, Qt::CaseInsensitive) != 0 ? column : 0;
    for (int i = 0; i < dbgSearch->columnCount(); ++i) {
        ui::GridColumn c = dbgSearch->column(i);
        const QColor wanted = i == shown ? QColor(Qt::blue) : QColor(Qt::black);
        // In table mode a bold title keeps the colour it has, and a title already in the wanted
        // colour is not set again.
        if (c.titleColor != wanted && !(m_mode == Mode::Table && c.titleBold)) {
            c.titleColor = wanted;
            dbgSearch->setColumn(i, c);
        }
    }
    const ui::GridColumn c = dbgSearch->column(shown);
    Label1->setText(QStringLiteral("Búsqueda por : ") + c.title);
    m_searchField = c.fieldName;
}

void TfmSrchDlg::nextSearchColumn()
{
    const int count = dbgSearch->columnCount();
    if (count == 0)
        return;
    // Wraps round: with four columns, 3 goes to (3 + 1) % 4 = 0. The check above keeps an empty
    // grid from dividing by zero.
    titleClick((m_searchColumn + 1) % count);
}

// Runs at each edit of the box. Emptying it leaves the list on its current row, and a text that
// matches nothing raises no message.
void TfmSrchDlg::searchKeyPress(const QString& text)
{
    if (!m_dataset || m_searchField.isEmpty() || text.isEmpty())
        return;
    try {
        m_dataset->locate(m_searchField, text, data::LocatePartialKey);
    } catch (const data::DataError& e) {
        Dialogs::error(e.message());
    }
}

// Turns the chosen row numbers into record numbers by visiting each row, in the order they were
// chosen. On an empty or closed dataset m_bookmarks stays empty although the dialog still ends
// with mrOk, so a caller must allow for that.
void TfmSrchDlg::rememberSelection()
{
    m_bookmarks.clear();
    if (!m_dataset || !m_dataset->active() || m_dataset->isEmpty())
        return;
    ui::DatasetModel* model = dbgSearch->datasetModel();
    // Kept so that the dataset can return to the row the user ended on after the visits below have
    // moved it.
    const int endedOn = model->currentRow();
    // Visiting the rows moves the grid's selection: work on a copy.
    const QList<int> rows = m_selectedRows;
    for (int row : rows) {
        if (model->moveToRow(row))
            m_bookmarks << m_dataset->recNo();
    }
    if (endedOn >= 0)
        model->moveToRow(endedOn);
    // With no row selected, the current record is the choice, so a row reached by typing can be
    // accepted directly.
    if (m_bookmarks.isEmpty())
        m_bookmarks << m_dataset->recNo();
}

// The rows are recorded before the dialog closes, while the grid still has its selection and the
// dataset its position.
void TfmSrchDlg::accept()
{
    rememberSelection();
    QDialog::accept();
}

void TfmSrchDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Deferred to the event loop so that the focus is set after the show has been handled.
    // SearchEd as context drops the call if the edit is deleted first.
    QTimer::singleShot(0, SearchEd, [this] { SearchEd->setFocus(); });
}

// Fills the upper grid with one view of the item on the current row. Each case supplies only a
// title, a table, a filter and columns; the steps after the switch are common to them.
void TfmSrchDlg::showItemView(int view)
{
    if (!m_dataset || m_dataset->isEmpty())
        return;
    const QString item = m_dataset->fieldByName(QStringLiteral("CDGOINV"))->asString();
    struct View
    {
        QString title;
        QString table;
        QString filter;
        QList<QPair<QString, QString>> columns;
    };
    // Only the parameter's name goes into the filter; the item code is handed over apart in
    // setFilter, so quotes in a code cannot break the expression.
    const QString code = QStringLiteral(":item");
    View v;
    switch (view) {
    case 0:
        // The stock column depends on the session's month: in month 05 the view shows SANU06.
        v = {QStringLiteral("EXISTENCIA"),
             QStringLiteral("TBLINVHB"),
             QStringLiteral("CDGOINV = ") + code,
             {{QStringLiteral("BDGAMIN"), QStringLiteral("BODEGA")},
              {StockColumnForMonth(gParams.Month), QStringLiteral("Existencia Actual")}}};
        break;
    case 1:
    case 2:
        // Both views read the same lines and split them by quantity: 10 ordered and 4 dispatched
        // is pending, 10 and 10 is satisfied, so no line with both quantities falls in both.
        v = {view == 1 ? QStringLiteral("PEDIDOS PENDIENTES") : QStringLiteral("PEDIDOS SATISFECHOS"),
             QStringLiteral("TBLPDCIT"),
             QStringLiteral("CDGOINV = ") + code +
                 (view == 1 ? QStringLiteral(" AND CAPDPDC > CADSPDC") : QStringLiteral(" AND CAPDPDC <= CADSPDC")),
             {{QStringLiteral("NUMEPDC"), QStringLiteral("PEDIDO Nº")},
              {QStringLiteral("CDGOCLI"), QStringLiteral("CLIENTE")},
              {QStringLiteral("CAPDPDC"), QStringLiteral("CANT. PEDIDA")},
              {QStringLiteral("CADSPDC"), QStringLiteral("CANT. DESPACHADA")}}};
        break;
    case 3:
        // Only lines with units still to be received appear: 10 ordered and 10 received drops out.
        v = {QStringLiteral("ORDENES PENDIENTES"),
             QStringLiteral("TBLOCPIT"),
             QStringLiteral("CDGOINV = ") + code + QStringLiteral(" AND CAPDOCP > CADSOCP"),
             {{QStringLiteral("NUMEOCP"), QStringLiteral("PEDIDO Nº")},
              {QStringLiteral("CDGOPRV"), QStringLiteral("PROVEEDOR")},
              {QStringLiteral("CAPDOCP"), QStringLiteral("CANT. PEDIDA")},
              {QStringLiteral("CADSOCP"), QStringLiteral("CANT. RECIBIDA")}}};
        break;
    default:
        // The item field has another name in this table, and the limit is quoted, so it is
        // compared as text.
        v = {QStringLiteral("FACTURACION AL ARTICULO"),
             QStringLiteral("TBLKONTR"),
             QStringLiteral("CDGOINT = ") + code + QStringLiteral(" AND ORITMVK <= '46'"),
             {{QStringLiteral("FNTEMVK"), QStringLiteral("FUENTE")},
              {QStringLiteral("PREFMVK"), QStringLiteral("PREFIJO")},
              {QStringLiteral("CBTEMVK"), QStringLiteral("FACTURA")},
              {QStringLiteral("CDCPMVI"), QStringLiteral("CLIENTE")},
              {QStringLiteral("CANSMVI"), QStringLiteral("CANTIDAD")},
              {QStringLiteral("VRCRMVK"), QStringLiteral("VALOR")},
              {QStringLiteral("FECHMVK"), QStringLiteral("FECHA")}}};
        break;
    }
    try {
        // The one table serves all the views, so it is closed before its connection, name and
        // filter change.
        m_viewTable->close();
        if (dmGlobal)
            m_viewTable->setConnection(dmGlobal->AdsLocal());
        // The table name and filter must be in place before the open below, which then reads only
        // this item's rows.
        m_viewTable->setTableName(v.table);
        m_viewTable->setFilter(v.filter, {{QStringLiteral("item"), item}});
        m_viewTable->setFiltered(true);
        OpenTableOrAbort(*m_viewTable);
    } catch (const SilentAbort&) {
        return;
    } catch (const data::DataError& e) {
        Dialogs::error(e.message());
        return;
    }
    QList<ui::GridColumn> columns;
    for (const auto& [field, title] : v.columns) {
        ui::GridColumn c;
        c.fieldName = field;
        c.title = title;
        columns << c;
    }
    DBGrid1->setColumns(columns);
    lbltitulo->setText(v.title);
    // The description is optional: without the field the heading shows just the item code and a
    // space.
    const data::Field* description = m_dataset->findField(QStringLiteral("DESCMIN"));
    LblNombArti->setText(item + QLatin1Char(' ') + (description ? description->asString() : QString()));
    Panel1->show();
}

// The dialog is created on first use and then shared, so a caller must read its selection before
// the next search clears it. The QPointer turns null if the dialog is deleted, and the next call
// makes a new one.
TfmSrchDlg& SearchDialog()
{
    static QPointer<TfmSrchDlg> dialog;
    if (!dialog)
        dialog = new TfmSrchDlg;
    return *dialog;
}

// Goes by the application's existing top-level windows, so any visible dialog of this type counts,
// not just the shared one.
bool IsSearchDialogVisible()
{
    // Asked by key hooks at any time: never creates the dialog.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<TfmSrchDlg*>(w); d && d->isVisible())
            return true;
    return false;
}

} // namespace zav
