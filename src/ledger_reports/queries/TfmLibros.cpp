/*
 * Browses seven kinds of auxiliary master, from accounts to items, showing the current row's
 * balances for a period and, on request, its voucher lines. The constructor builds tables, sources
 * and controls; FormCreate then opens the tables and selects the session's period. A kind, a
 * search, a typed code or the navigator's refresh all end in ControlSaldos, which recomputes
 * everything and opens the lines, while moving to another row goes through masterChanged. Two
 * flags are shared: m_settingKind silences handlers while code changes the controls, and
 * m_linesSet tells whether the lines should follow the row.
 */
#include "ledger_reports/queries/TfmLibros.h"

#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/posting/PostingContext.h"
#include "ledger/masters/TFmSelCentro.h"
#include "ledger/rules/AccountAncestors.h"
#include "ledger_reports/queries/TrptAuxCta.h"
#include "ledger_reports/queries/TrptLibAux.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Expression.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/GridColumn.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

namespace {

// Each kind's master as the window browses it.
struct KindMaster
{
    const char* caption;   // in "Auxiliar"
    const char* component; // the table's component name
    const char* index;
    const char* detailFilter; // the master's type field that must be 'D'; none when empty
    const char* missing;      // Enter on a code the master lacks
    const char* search;       // the search dialog's caption
    const char* nameTitle;    // the name's column in the search
    const char* label;        // over the code and name shown
};

// The order is that of AuxiliaryKind, because the kind's number indexes this table, m_masters,
// m_sources and rbAux alike. Entry 4, "Cliente", goes with m_masters[4] and rbAux[4]; moving one
// entry alone would pair captions with the wrong tables.
const KindMaster kMasters[] = {
    {"Cuenta", "tblCuenta", "CDGOCTA", "TIPOCTA", "Cuenta no es de detalle o no existe", "Seleccione Cuenta", "Nombre",
     ""},
    {"C. de Costo", "TblCCosto", "CDGOCCTO", "", "Centro de Costo no existe", "", "Nombre", "Centro de Costo"},
    {"Tercero", "TblTercero", "NIT", "", "Tercero no existe", "Seleccione Tercero", "Nombre", "Tercero"},
    {"Análisis", "TblAnalisis", "CDGOANA", "", "Análisis no no existe", "Seleccione Analisis", "Nombre", "Análisis"},
    {"Cliente", "tblCliente", "CDGOCLI", "", "Cliente no no existe", "Seleccione Cliente", "Nombre", "Cliente"},
    {"Proveedor", "tblProveedor", "CDGOPRV", "", "Proveedor no no existe", "Seleccione Proveedor", "Nombre",
     "Proveedor"},
    {"Artículo", "tblArticulo", "CDGOINV", "TIPOMIN", "Articulo no no existe", "Seleccione Artículo", "Descripción",
     "Artículo"},
};

// In the order of StockKind, since a button's position is cast to it.
const char* const kStockCaptions[] = {"Inventario Físico", "Consignación", "Recibida en Consignación"};

int kindIndex(AuxiliaryKind kind)
{
    return int(kind);
}

// Null while there is no dmGlobal. The balances are then cleared, the lines stay closed and
// periodCondition leaves out the accounts.
data::Connection* yearConnection()
{
    return dmGlobal ? dmGlobal->AdsLocal() : nullptr;
}

ui::GridColumn lineColumn(const char* title, const char* field, int width)
{
    ui::GridColumn c;
    c.title = QString::fromUtf8(title);
    c.fieldName = QString::fromLatin1(field);
    c.width = width;
    c.readOnly = true;
    return c;
}

} // namespace

TfmLibros::TfmLibros(QWidget* owner) : TfmMaestroConsultaSimple(owner)
{
    setObjectName(QStringLiteral("fmLibros"));
    setWindowTitle(QStringLiteral("Libros Auxiliares"));

    // The detail accounts are the query's own table; the other masters are
    // the window's.
    tblCuenta = tblConsulta;
    tblCuenta->setTableName(QStringLiteral("TBLKONCB"));
    tblCuenta->setIndexName(QStringLiteral("CDGOCTA"));
    // Accounts reuse the table and source inherited from the query window; the other six kinds get
    // their own. Both lists are filled in kind order, which the named pointers after the loop rely
    // on.
    for (int i = 0; i < 7; ++i) {
        const auto kind = AuxiliaryKind(i);
        const AuxiliaryKindTables t = AuxiliaryTablesOf(kind);
        data::Table* table = kind == AuxiliaryKind::Account
                                 ? tblCuenta
                                 : makeTable(QString::fromLatin1(kMasters[i].component), t.master,
                                             QString::fromLatin1(kMasters[i].index));
        table->setReadOnly(true);
        // Tests the first character, so an empty string means no filter. For accounts the filter
        // reads "TIPOCTA = :tipo" with "D" as the value, which keeps the other rows out of
        // browsing and searching.
        if (*kMasters[i].detailFilter) {
            table->setFilter(QString::fromLatin1(kMasters[i].detailFilter) + QStringLiteral(" = :tipo"),
                             {{QStringLiteral("tipo"), QStringLiteral("D")}});
            table->setFiltered(true);
        }
        // The source is named after the table with its three-letter prefix replaced: "tblCliente"
        // gives "dtsCliente".
        data::DataSource* source = kind == AuxiliaryKind::Account
                                       ? DtsConsulta
                                       : makeSource(table, QStringLiteral("dts") + QLatin1String(kMasters[i].component).mid(3));
        source->setAutoEdit(false);
        m_masters << table;
        m_sources << source;
    }
    TblCCosto = m_masters[1];
    TblTercero = m_masters[2];
    TblAnalisis = m_masters[3];
    tblCliente = m_masters[4];
    tblProveedor = m_masters[5];
    tblArticulo = m_masters[6];
    // The account's parent and grandparent, for its panel and its book.
    for (int level = 1; level <= 2; ++level) {
        // Only declared here; FormCreate installs the handler that fills them once the chart can
        // be read.
        tblCuenta->addCalculatedField(QStringLiteral("CodCta_%1").arg(level), data::FieldType::Character, 20);
        tblCuenta->addCalculatedField(QStringLiteral("NombCta_%1").arg(level), data::FieldType::Character, 40);
    }

    // The lines: every column of the voucher lines with the document, the
    // value, the sale value and the profit computed.
    qryMvto = makeQuery(QStringLiteral("qryMvto"));
    qryMvto->addCalculatedField(QStringLiteral("Value"), data::FieldType::Double, 0, 2);
    qryMvto->addCalculatedField(QStringLiteral("Document"), data::FieldType::Character, 20);
    qryMvto->addCalculatedField(QStringLiteral("VlrVta"), data::FieldType::Double, 0, 2);
    qryMvto->addCalculatedField(QStringLiteral("PorcUtil"), data::FieldType::Double, 0, 2);
    qryMvto->onCalcFields = [](data::Dataset& row) {
        const auto amount = [&row](const char* field) { return row.fieldByName(QString::fromLatin1(field))->asFloat(); };
        const auto text = [&row](const char* field) {
            return row.fieldByName(QString::fromLatin1(field))->asString().trimmed();
        };
        // Signed: 1000 against 250 gives 750, and 0 against 400 gives -400.
        const double value = amount("VRDBMVK") - amount("VRCRMVK");
        row.fieldByName(QStringLiteral("Value"))->setValue(value);
        // The parts are trimmed before joining, so "CC", "13" and "105" give "CC-13-105". An empty
        // middle part still leaves both dashes, as in "CC--105".
        row.fieldByName(QStringLiteral("Document"))
            ->setValue(QString(text("FNTEMVK") + u'-' + text("PREFMVK") + u'-' + text("CBTEMVK")));
        const double sale =
            AuxiliarySaleValue(amount("CANSMVI"), amount("PVTAMVI"), amount("PDSCMVI"), gParams.ValueDecimals);
        row.fieldByName(QStringLiteral("VlrVta"))->setValue(sale);
        // Left empty when nothing was sold.
        const std::optional<double> profit = AuxiliaryProfitPercent(value, sale);
        // An empty QVariant leaves the field null, which is not the same as a profit of 0.
        row.fieldByName(QStringLiteral("PorcUtil"))->setValue(profit ? QVariant(*profit) : QVariant());
    };
    qryMvto->afterOpen = [](data::Dataset& set) {
        showAmounts(set, {QStringLiteral("Value"), QStringLiteral("VlrVta")},
                    {QStringLiteral("CANEMVI"), QStringLiteral("CANSMVI")});
    };
    dtsMvto = makeSource(qryMvto, QStringLiteral("dtsMvto"));
    dtsMvto->setAutoEdit(false);
    DBGrid1->setDataSource(dtsMvto);
    DBGrid1->setColumns({lineColumn("Cuenta", "CDGOCTA", 91),
                         lineColumn("Cl-Ar-Prv", "CDGOINT", 70),
                         lineColumn("Fecha", "FECHMVK", 75),
                         lineColumn("Documento", "Document", 79),
                         lineColumn("Descripción", "DESCMVK", 191),
                         lineColumn("Valor", "Value", 114),
                         lineColumn("BE", "BODEMVI", 30),
                         lineColumn("BS", "BODDMVI", 30),
                         lineColumn("Unds. E", "CANEMVI", 60),
                         lineColumn("Unds. S", "CANSMVI", 60),
                         lineColumn("Vlr. Venta", "VlrVta", 80),
                         lineColumn("% Utilidad", "PorcUtil", 70),
                         lineColumn("Tercero", "NITBMVK", 83),
                         lineColumn("Beneficiario", "BENEMVK", 81)});
    // A double click displays the condition text that periodCondition builds for the current kind
    // and period.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { runCommand([this] { Dialogs::showMessage(periodCondition()); }); });

    // "Auxiliar": the seven kinds in three columns.
    rdgAux = rgrOpcionConsulta;
    rdgAux->setObjectName(QStringLiteral("rdgAux"));
    // A widget holds one layout at a time, so the inherited one has to go before the grid can be
    // installed. Deleting a layout does not delete the widgets it arranged.
    delete rdgAux->layout();
    auto* kinds = new QGridLayout(rdgAux);
    for (int i = 0; i < 7; ++i) {
        auto* rb = new QRadioButton(QString::fromUtf8(kMasters[i].caption), rdgAux);
        rb->setObjectName(QStringLiteral("rbAux%1").arg(i));
        // Filled row by row: button 5 lands in row 1, column 2, and button 6 alone in row 2.
        kinds->addWidget(rb, i / 3, i % 3);
        rbAux << rb;
        // The signal also comes from the button being switched off, so only the one switched on
        // counts. The flag keeps changes made by the code itself from starting SetKind again.
        connect(rb, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && !m_settingKind)
                runCommand([this, i] { SetKind(AuxiliaryKind(i)); });
        });
    }
    // Checked under the flag because the tables are not open yet and SetKind would try to load
    // balances and lines.
    m_settingKind = true;
    rbAux[0]->setChecked(true);
    m_settingKind = false;
    // An item's stock kinds and how it is costed, on a row of their own
    // under the selection, so the code and the tool bar keep their room.
    auto* stockRow = new QHBoxLayout;
    rdgExistencias = new QGroupBox(QStringLiteral("Existencias en"), this);
    rdgExistencias->setObjectName(QStringLiteral("rdgExistencias"));
    auto* stocks = new QHBoxLayout(rdgExistencias);
    for (int i = 0; i < 3; ++i) {
        auto* rb = new QRadioButton(QString::fromUtf8(kStockCaptions[i]), rdgExistencias);
        rb->setObjectName(QStringLiteral("rbExistencias%1").arg(i));
        stocks->addWidget(rb);
        rbExistencias << rb;
        connect(rb, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && !m_settingKind)
                runCommand([this, i] { SetStockKind(StockKind(i)); });
        });
    }
    m_settingKind = true;
    rbExistencias[0]->setChecked(true);
    m_settingKind = false;
    rdgExistencias->hide();
    lbltipoInventario = new QLabel(this);
    lbltipoInventario->setObjectName(QStringLiteral("lbltipoInventario"));
    stockRow->addWidget(rdgExistencias);
    stockRow->addWidget(lbltipoInventario);
    stockRow->addStretch(1);
    // The cast relies on the window's layout being vertical; the row goes directly below
    // pnlOpciones.
    static_cast<QVBoxLayout*>(layout())->insertLayout(layout()->indexOf(pnlOpciones) + 1, stockRow);
    edtCodCta->setMinimumWidth(120);

    // The account's panel: the account, its parent and grandparent.
    pnlCuenta = new QFrame(this);
    pnlCuenta->setObjectName(QStringLiteral("pnlCuenta"));
    auto* account = new QGridLayout(pnlCuenta);
    auto* accountCaption = new QLabel(QStringLiteral("Código y Nombre de la Cuenta"), pnlCuenta);
    accountCaption->setObjectName(QStringLiteral("lblCuentaPanel"));
    account->addWidget(accountCaption, 0, 0, 1, 2);
    // Top to bottom from the widest account to the account itself: level 2 is the grandparent and
    // level 1 the parent. The caption holds grid row 0, so these start at row 1.
    const char* const levels[][2] = {{"CodCta_2", "NombCta_2"}, {"CodCta_1", "NombCta_1"}, {"CDGOCTA", "NOMBCTA"}};
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 2; ++c) {
            auto* text = new ui::DBEdit(pnlCuenta);
            const QString field = QString::fromLatin1(levels[row][c]);
            text->setObjectName(QStringLiteral("dbtCta_") + field);
            text->setDataSource(DtsConsulta);
            text->setDataField(field);
            text->setControlReadOnly(true);
            text->setFocusPolicy(Qt::NoFocus);
            account->addWidget(text, 1 + row, c);
        }
    account->setColumnStretch(1, 1);
    // Inserted at the position of pnlCliente, so the two panels sit next to each other and
    // showKindPanels can swap one for the other in the same place.
    static_cast<QVBoxLayout*>(layout())->insertWidget(layout()->indexOf(pnlCliente), pnlCuenta);
    Label7->hide();
    for (ui::DBEdit* text : std::as_const(accountTexts))
        text->hide();
    // The name takes the room the account texts leave.
    dbtCodigo->setMaximumWidth(160);

    // An item's units beside its balances.
    auto* balances = lblSaldoAnterior->parentWidget();
    auto* units = new QHBoxLayout;
    // Loops over the addresses of the two label members, so each pass fills in the member itself.
    // Caption and amount also go into m_units, which lets showBalancesOfPeriod show or hide all of
    // them together.
    for (QLabel** amount : {&lblCantidadAnterior, &lblCantidadActual}) {
        const bool before = amount == &lblCantidadAnterior;
        auto* caption = new QLabel(QStringLiteral("Cantidad:"), balances);
        caption->setObjectName(before ? QStringLiteral("lblCantidadAnt") : QStringLiteral("lblCantidadAct"));
        *amount = amountLabel(balances, before ? QStringLiteral("lblUnidadesAnterior")
                                               : QStringLiteral("lblUnidadesActual"));
        units->addWidget(caption);
        units->addWidget(*amount);
        m_units << caption << *amount;
    }
    units->addStretch(1);
    for (QLabel* label : std::as_const(m_units))
        label->hide();
    static_cast<QVBoxLayout*>(pnlContenido->layout())->insertLayout(1, units);

    // Only Refresh is handled here. Moving through the rows reaches the window through the
    // sources' dataChanged signal instead.
    connect(dvnNavegador, &ui::DBNavigator::clicked, this, [this](ui::DBNavigator::Button button) {
        if (button == ui::DBNavigator::Button::Refresh)
            runCommand([this] { ControlSaldos(); });
    });
    connect(tbReport, &QToolButton::clicked, this, [this] { runCommand([this] { tbReportClick(); }); });
    resize(1000, 600);
}

bool TfmLibros::Create()
{
    return FormCreate();
}

// Must succeed before the window is used: false means that the inherited setup failed or that a
// master could not be opened. The voucher lines are not loaded here; they wait for the first
// ControlSaldos.
bool TfmLibros::FormCreate()
{
    if (!TfmMaestroConsultaSimple::FormCreate())
        return false;
    // The kinds the company keeps.
    rbAux[kindIndex(AuxiliaryKind::Customer)]->setEnabled(gParams.ShowReceivables);
    rbAux[kindIndex(AuxiliaryKind::Supplier)]->setEnabled(gParams.ShowPayables);
    rbAux[kindIndex(AuxiliaryKind::Item)]->setEnabled(gParams.ShowInventory);
    // Tables that are already active are passed over. An aborted opening arrives as SilentAbort
    // and becomes a plain false for the caller.
    try {
        for (data::Table* table : std::as_const(m_masters))
            if (!table->active())
                OpenTableOrAbort(*table);
    } catch (const SilentAbort&) {
        return false;
    }
    // Shared with the handler below, which keeps the chart's ancestry alive after this method
    // returns.
    auto chart = std::make_shared<ChartAncestry>(*yearConnection());
    tblCuenta->onCalcFields = [chart](data::Dataset& row) {
        const QList<AccountAncestor> up =
            chart->FillAncestorNames(row.fieldByName(QStringLiteral("CDGOCTA"))->asString());
        for (int level = 1; level <= 2; ++level) {
            // The list starts with the parent, so level 1 reads position 0. QList::value gives an
            // empty ancestor past the end: an account with a parent but no grandparent gets empty
            // level 2 fields.
            const AccountAncestor a = up.value(level - 1);
            row.fieldByName(QStringLiteral("CodCta_%1").arg(level))->setValue(a.code);
            row.fieldByName(QStringLiteral("NombCta_%1").arg(level))->setValue(a.name);
        }
    };
    // The table was opened before the handler was set, so its rows have to be read again for the
    // parent fields to be filled.
    tblCuenta->refresh();
    // Connected after the tables are opened and refreshed, so that work does not start
    // masterChanged. Signals from masters other than the current kind's are ignored.
    for (int i = 0; i < 7; ++i)
        connect(m_sources[i], &data::DataSource::dataChanged, this, [this, i] {
            if (!m_settingKind && AuxiliaryKind(i) == m_kind)
                runCommand([this, i] { masterChanged(AuxiliaryKind(i)); });
        });
    buildAccountLists();
    m_settingKind = true;
    rbAux[0]->setChecked(true);
    m_settingKind = false;
    dvnNavegador->setDataSource(sourceOf(AuxiliaryKind::Account));
    showKindPanels();
    // The session's period, chosen.
    const int month = SessionPostingContext().month.toInt();
    // When no entry matches the session's month, the selection stays as the inherited setup left
    // it.
    for (int i = 0; i < cmbMeses->count(); ++i) {
        const std::optional<QueryPeriod> p = QueryPeriodOf(cmbMeses->itemText(i), gParams.Year.toInt());
        if (p && p->period == month) {
            cmbMeses->setCurrentIndex(i);
            break;
        }
    }
    // Called outright because selecting the index that is already current emits no change, and the
    // columns and balances would then never be set.
    cmbMesesChange();
    edtCodCta->setText(currentCode());
    return true;
}

data::Table* TfmLibros::master() const
{
    return m_masters.value(kindIndex(m_kind));
}

data::DataSource* TfmLibros::sourceOf(AuxiliaryKind kind) const
{
    return m_sources.value(kindIndex(kind));
}

// Empty when the master is closed or has no rows. The callers take that as nothing to show, load
// or print.
QString TfmLibros::currentCode() const
{
    data::Table* table = master();
    if (!table || !table->active() || table->isEmpty())
        return QString();
    return table->fieldByName(AuxiliaryTablesOf(m_kind).masterCode)->asString().trimmed();
}

// Both conditions are needed: openLines raises the flag even when there is no code to query, and
// then the query stays closed.
bool TfmLibros::linesShown() const
{
    return m_linesSet && qryMvto->active();
}

// Keeps in m_lists the accounts that openLines and periodCondition work with. The costing question
// is asked only for items; for the other kinds the result is simply false. Without a connection
// the previous lists remain.
void TfmLibros::buildAccountLists()
{
    data::Connection* year = yearConnection();
    if (!year)
        return;
    const bool global = m_kind == AuxiliaryKind::Item && AuxiliaryItemCostedGlobally(*year, currentCode());
    m_lists = AuxiliaryAccountListsFor(*year, global);
}

void TfmLibros::cmbMesesChange()
{
    TfmMaestroConsultaSimple::cmbMesesChange();
    if (selectedPeriod() < 0)
        return;
    // The column names depend on the kind as well as the period, which is why ControlSaldos comes
    // through here after a change of kind too.
    m_columns = AuxiliaryPeriodColumns(m_kind, selectedPeriod(), gParams.FirstMonth);
    // Works on a copy of the inherited columns and replaces just the opening and closing ones, so
    // the rest keep their values.
    QueryPeriodColumns period = periodColumns();
    period.opening = m_columns.opening;
    period.closing = m_columns.closing;
    setPeriodColumns(period);
    showBalancesOfPeriod();
    // The lines wait for the next refresh.
    closeLines();
}

// Reads the balances for the current row, kind and stock kind. Without a connection, a code or
// period columns, everything is blanked, so the figures of an earlier row never stay beside a new
// one.
void TfmLibros::showBalancesOfPeriod()
{
    const bool item = m_kind == AuxiliaryKind::Item;
    for (QLabel* label : std::as_const(m_units))
        label->setVisible(item);
    data::Connection* year = yearConnection();
    const QString code = currentCode();
    if (!year || code.isEmpty() || m_columns.opening.isEmpty()) {
        m_balances = AuxiliaryBalances();
        clearBalances();
        lblCantidadAnterior->clear();
        lblCantidadActual->clear();
        return;
    }
    m_balances = AuxiliaryBalancesOf(*year, m_kind, m_stock, code, m_columns, gParams.ValueDecimals);
    showBalances(m_balances.opening, m_balances.closing);
    lblCantidadAnterior->setText(quantityText(m_balances.openingUnits));
    lblCantidadActual->setText(quantityText(m_balances.closingUnits));
}

void TfmLibros::showKindPanels()
{
    const bool item = m_kind == AuxiliaryKind::Item;
    rdgExistencias->setVisible(item);
    // An item costed by warehouse says so; one costed globally says nothing.
    data::Connection* year = yearConnection();
    // The checks stand in this order so that the costing is looked up only for an item, with a
    // connection and a current code.
    lbltipoInventario->setText(item && year && !currentCode().isEmpty() &&
                                       !AuxiliaryItemCostedGlobally(*year, currentCode())
                                   ? QStringLiteral("Costo por Bodega")
                                   : QString());
    const int i = kindIndex(m_kind);
    if (m_kind == AuxiliaryKind::Account) {
        pnlCliente->hide();
        pnlCuenta->show();
        return;
    }
    const AuxiliaryKindTables t = AuxiliaryTablesOf(m_kind);
    lblNombre->setText(QString::fromUtf8(kMasters[i].label));
    // The six kinds other than accounts share these two texts, so each change of kind points them
    // at its own master and then at its code and name fields.
    for (ui::DBEdit* text : {dbtCodigo, dbtNombre})
        text->setDataSource(m_sources[i]);
    dbtCodigo->setDataField(t.masterCode);
    dbtNombre->setDataField(t.masterName);
    pnlCuenta->hide();
    pnlCliente->show();
}

void TfmLibros::closeLines()
{
    // Clearing the flag also stops row changes from reloading the lines until openLines runs
    // again.
    m_linesSet = false;
    qryMvto->close();
}

void TfmLibros::openLines()
{
    data::Connection* year = yearConnection();
    qryMvto->close();
    // Raised before the checks below, so an empty master still counts as having its lines wanted
    // and the next row with a code loads them.
    m_linesSet = true;
    const QString code = currentCode();
    if (!year || code.isEmpty() || selectedPeriod() < 0)
        return;
    qryMvto->setStatement(AuxiliaryLinesStatement(*year, m_kind, m_stock, code, selectedPeriod(), FDateFrom, FDateTo,
                                                  m_lists));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Override cursors stack in Qt, so the one set above has to be taken off on the failing path
    // as well. The error then goes on to the caller.
    try {
        qryMvto->open();
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
}

// The order matters. The account lists come first because the lines' statement uses them, and
// openLines comes last because cmbMesesChange closes the lines and clears m_linesSet.
void TfmLibros::ControlSaldos()
{
    buildAccountLists();
    cmbMesesChange();
    showKindPanels();
    edtCodCta->setText(currentCode());
    openLines();
}

// Follows the master to a new row. Only items rebuild the account lists and the panels, as their
// costing can differ from one item to the next; the period's columns stay valid because the kind
// has not changed.
void TfmLibros::masterChanged(AuxiliaryKind kind)
{
    edtCodCta->setText(currentCode());
    if (kind == AuxiliaryKind::Item) {
        buildAccountLists();
        showKindPanels();
    }
    showBalancesOfPeriod();
    // The lines follow the row once shown.
    if (m_linesSet)
        openLines();
}

// Serves a click as well as a call from code: a clicked button is already checked, otherwise this
// checks it under the flag. m_kind must be set before ControlSaldos, which takes the master, the
// columns and the panels from it.
void TfmLibros::SetKind(AuxiliaryKind kind)
{
    m_settingKind = true;
    rbAux[kindIndex(kind)]->setChecked(true);
    m_settingKind = false;
    m_kind = kind;
    dvnNavegador->setDataSource(sourceOf(kind));
    ControlSaldos();
}

// The stock kind affects the balances and the lines but not the period's columns or the account
// lists, so those are not rebuilt. The lines are reopened only if they were wanted already.
void TfmLibros::SetStockKind(StockKind stock)
{
    m_settingKind = true;
    rbExistencias[int(stock)]->setChecked(true);
    m_settingKind = false;
    m_stock = stock;
    showBalancesOfPeriod();
    if (m_linesSet)
        openLines();
}

void TfmLibros::searchCode()
{
    const int i = kindIndex(m_kind);
    data::Table* table = master();
    QString code;
    if (m_kind == AuxiliaryKind::CostCentre) {
        // The cost centres' own picker, sub-centres only.
        TFmSelCentro picker(this);
        if (picker.SelectCostCentre(QStringLiteral("S")) != QDialog::Accepted)
            return;
        // The picker has its own selection, so the window's master must be moved to that row.
        // ControlSaldos reads the code from the current row, and a code not found here changes
        // nothing.
        if (!table->locate(QStringLiteral("CDGOCCTO"), picker.selectedCode()))
            return;
        code = picker.selectedCode();
    } else {
        const AuxiliaryKindTables t = AuxiliaryTablesOf(m_kind);
        code = Busqueda(m_sources[i], table, QString::fromUtf8(kMasters[i].search), {t.masterCode, t.masterName},
                        {QStringLiteral("Código"), QString::fromUtf8(kMasters[i].nameTitle)});
    }
    if (code.trimmed().isEmpty())
        return;
    edtCodCta->setText(code.trimmed());
    ControlSaldos();
}

// Looks up the typed code in the current kind's master, warning with that kind's own message. True
// means the row was found and its balances and lines have been loaded.
bool TfmLibros::locateCode()
{
    const int i = kindIndex(m_kind);
    const bool found = FindOrWarn(*master(), AuxiliaryTablesOf(m_kind).masterCode,
                                  QString::fromUtf8(kMasters[i].missing), edtCodCta->text().trimmed());
    if (!found) {
        // The balances stay those of the row still current.
        showBalancesOfPeriod();
        return false;
    }
    ControlSaldos();
    return true;
}

QString TfmLibros::periodCondition() const
{
    const int period = selectedPeriod();
    // The outer parentheses let the NOT used below cover both alternatives; without them it would
    // apply to the first one only.
    const QString closing = QStringLiteral("((FNTEMVK = 'CC' AND PREFMVK = '13') OR FNTEMVK = '55')");
    QString accounts;
    data::Connection* year = yearConnection();
    // Quoted and joined, the accounts 1305 and 1310 become " AND CDGOCTA IN ('1305','1310')". An
    // empty list adds no account condition at all.
    QStringList list = year ? AuxiliaryLineAccounts(*year, m_kind, m_lists) : QStringList();
    if (!list.isEmpty()) {
        for (QString& code : list)
            code = u'\'' + code + u'\'';
        accounts = QStringLiteral(" AND CDGOCTA IN (") + list.join(u',') + u')';
    }
    // Period 13 takes only the closing vouchers, and periods 1 to 12 take everything but them:
    // period 5 adds " AND NOT " and the condition. Any other value, including no selection, leaves
    // just the accounts.
    if (period == 13)
        return accounts + QStringLiteral(" AND ") + closing;
    if (period >= 1 && period <= 12)
        return accounts + QStringLiteral(" AND NOT ") + closing;
    return accounts;
}

// Prints from the code, period and dates now set and not from the lines on screen, so the lines
// need not be loaded. Null is returned after the notice when there is no current code or no
// selected period.
TfrmPreview* TfmLibros::tbReportClick()
{
    const QString code = currentCode();
    if (code.isEmpty() || selectedPeriod() < 0) {
        Dialogs::info(QStringLiteral("No hay información para imprimir"));
        return nullptr;
    }
    const PostingContext context = SessionPostingContext();
    const QString failure = QStringLiteral("Error al imprimir el reporte");
    // Each request prints what the window shows now: another code or period
    // is another book.
    if (m_kind == AuxiliaryKind::Account)
        return GroupedReport::Run(
            std::make_unique<TrptAuxCta>(code, selectedPeriod(), FDateFrom, FDateTo, context), failure, false);
    // The other six kinds share one book, which therefore also needs the kind and the stock kind;
    // the account's book takes neither.
    return GroupedReport::Run(
        std::make_unique<TrptLibAux>(m_kind, m_stock, code, selectedPeriod(), FDateFrom, FDateTo, context), failure,
        false);
}

} // namespace zav
