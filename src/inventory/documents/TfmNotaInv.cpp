/*
 * Drives the entry form of a stock document, where saving an item line also posts its ledger
 * entry, moves its stock and writes a paired offset line. A save runs in three stages:
 * tblDetalleBeforePost checks and asks, PostDetailLine does the postings inside the row's unit,
 * and tblDetalleAfterPost refreshes the panes and price lists. A delete takes the same route with
 * the signs reversed. The stages share FSnapshot, a copy of the line that outlives the row, and
 * leave the amounts for the header totals in FLineDebit and FLineCredit.
 */
#include "inventory/documents/TfmNotaInv.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/core/ZavUtils.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/FormTable.h"
#include "frame/forms/RuleMessages.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/forms/TypedCodes.h"
#include "frame/posting/DocumentNumbering.h"
#include "frame/posting/LinePairs.h"
#include "frame/posting/VoucherPosting.h"
#include "inventory/documents/TrptNotaInv.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DBNumEdit.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace zav {

TfmNotaInv::TfmNotaInv(QWidget* owner) : TfmNotaInv(owner, StockStyle()) {}

// Builds and wires the tables, sources and panels without opening the tables made here; that is
// left to FormCreate. Filters, calculated fields and handlers are therefore in place before the
// first row is read.
TfmNotaInv::TfmNotaInv(QWidget* owner, const Style& style) : TfmMaestroDetalle(owner), VoucherHeader(*this, style)
{
    setObjectName(QStringLiteral("fmNotaInv"));
    // Without the global data module the rules object is still created, on a null connection.
    data::Connection* local = dmGlobal ? dmGlobal->AdsLocal() : nullptr;
    m_rules = std::make_unique<StockDocument>(local);

    tblTercero = MakeVoucherTable(VoucherTable::ThirdParties);
    tblAnalisis = MakeVoucherTable(VoucherTable::AnalysisCodes);
    tblCCosto = MakeVoucherTable(VoucherTable::CostCentres);
    tblCuenta = makeTable(QStringLiteral("tblCuenta"), QStringLiteral("TBLKONCB"), QStringLiteral("CDGOCTA"));
    // This lookup and tblCuentaContrapartida read the same table through filters that differ in
    // IFSECTA, so no account can be found in both. An account that is accepted for the offset is
    // never offered for a line.
    tblCuenta->setFilter(QStringLiteral("TIPOCTA = 'D' AND IFSECTA = '3'"));
    tblCuenta->setFiltered(true);
    tblCuentaContrapartida =
        makeTable(QStringLiteral("tblCuentaContrapartida"), QStringLiteral("TBLKONCB"), QStringLiteral("CDGOCTA"));
    tblCuentaContrapartida->setFilter(QStringLiteral("TIPOCTA = 'D' AND IFSECTA = '0'"));
    tblCuentaContrapartida->setFiltered(true);
    tblArticulo = makeTable(QStringLiteral("tblArticulo"), QStringLiteral("TBLINVCB"), QStringLiteral("CDGOINV"));
    tblArticulo->setFilter(QStringLiteral("TIPOMIN = 'D'"));
    tblArticulo->setFiltered(true);
    tblBodega = makeTable(QStringLiteral("tblBodega"), QStringLiteral("TBLPARWH"), QStringLiteral("CDGOWHS"));
    tblContrapartida =
        makeTable(QStringLiteral("tblContrapartida"), QStringLiteral("TBLKONTR"), QStringLiteral("CMPBNTE"));
    tblExistencias = makeTable(QStringLiteral("tblExistencias"), QStringLiteral("TBLINVHB"), QStringLiteral("CDGOINV"));

    auto source = [this](data::Dataset* d, const char* name) { return makeSource(d, QString::fromLatin1(name)); };
    dtsCuenta = source(tblCuenta, "dtsCuenta");
    dtsCuentaContrapartida = source(tblCuentaContrapartida, "dtsCuentaContrapartida");
    dtsArticulo = source(tblArticulo, "dtsArticulo");
    dtsBodega = source(tblBodega, "dtsBodega");
    dtsTercero = source(tblTercero, "dtsTercero");
    dtsAnalisis = source(tblAnalisis, "dtsAnalisis");
    dtsCCosto = source(tblCCosto, "dtsCCosto");
    dtsContrapartida = source(tblContrapartida, "dtsContrapartida");
    dtsExistencias = source(tblExistencias, "dtsExistencias");

    // The lines grid shows the item lines; the offset lines have a grid of
    // their own.
    tblDetalle->setFilter(QStringLiteral("CDGOINT <> ''"));
    tblDetalle->setFiltered(true);
    // The offset pane follows the header row through these three key columns, and its filter is
    // the complement of the one on the lines grid: a row without an item shows here, a row with
    // one shows there.
    tblContrapartida->setMasterSource(dtsMaestro);
    tblContrapartida->setMasterFields(QStringLiteral("FNTEDCT;PREFDCT;CBTEDCT"));
    tblContrapartida->setFilter(QStringLiteral("CDGOINT = ''"));
    tblContrapartida->setFiltered(true);

    // The calculated columns are filled by tblDetalleCalcFields. Some serve as input elsewhere:
    // tblExistenciasCalcFields reads CostoGlobal and CostoPromedio from the current line, so
    // renaming one here breaks the stock pane.
    tblDetalle->addCalculatedField(QStringLiteral("Valor"), data::FieldType::Double);
    tblDetalle->addCalculatedField(QStringLiteral("Cantidad"), data::FieldType::Double);
    tblDetalle->addCalculatedField(QStringLiteral("Bodega"), data::FieldType::Character, 2);
    tblDetalle->addCalculatedField(QStringLiteral("NombreArticulo"), data::FieldType::Character, 50);
    tblDetalle->addCalculatedField(QStringLiteral("CostoGlobal"), data::FieldType::Logical);
    tblDetalle->addCalculatedField(QStringLiteral("CtaGlobal"), data::FieldType::Character, 20);
    tblDetalle->addCalculatedField(QStringLiteral("CostoPromedio"), data::FieldType::Double);
    tblDetalle->addCalculatedField(QStringLiteral("CtaBodemvi"), data::FieldType::Character, 20);
    tblDetalle->addCalculatedField(QStringLiteral("CtaBoddmvi"), data::FieldType::Character, 20);
    tblDetalle->addCalculatedField(QStringLiteral("CostoBodemvi"), data::FieldType::Double);
    tblDetalle->addCalculatedField(QStringLiteral("CostoBoddmvi"), data::FieldType::Double);
    tblDetalle->onCalcFields = [this](data::Dataset& d) { tblDetalleCalcFields(d); };
    tblDetalle->onNewRecord = [this](data::Dataset& d) { tblDetalleNewRecord(d); };
    tblContrapartida->addCalculatedField(QStringLiteral("Valor"), data::FieldType::Double);
    tblContrapartida->onCalcFields = [this](data::Dataset& d) { tblContrapartidaCalcFields(d); };
    tblExistencias->addCalculatedField(QStringLiteral("Cantidad"), data::FieldType::Double);
    tblExistencias->addCalculatedField(QStringLiteral("CostoUnit"), data::FieldType::Double);
    tblExistencias->addCalculatedField(QStringLiteral("VlrTotal"), data::FieldType::Double);
    tblExistencias->onCalcFields = [this](data::Dataset& d) { tblExistenciasCalcFields(d); };

    if (auto* lines = dynamic_cast<FormTable*>(tblDetalle)) {
        // The pair number is taken inside the line's unit, with its postings.
        lines->prepareInsert = [this](QVariantList& values) {
            // The values are addressed by field position. The row itself carries 0 from
            // tblDetalleNewRecord, and the number reaches the insert only because PostDetailLine
            // has put it in FSnapshot beforehand.
            if (data::Field* f = tblDetalle->findField(QStringLiteral("NRRGMVK")))
                values[f->index()] = double(FSnapshot.pair);
        };
        // A line whose unit failed is over as a save: Down works again on
        // the line left in insert for correction.
        lines->dropOnFailedWrite(FSavingLine);
    }

    // Both hooks are optional. With the first one empty AverageUnitCost answers 0, and with the
    // second one empty no price list is touched; lineRules passes the same two facts on to the
    // delete of a whole document.
    OnAverageUnitCost = [this](const QString& warehouse, bool add) { return GetAverageUnitCost(warehouse, add); };
    OnUpdatePriceLists = [this] { UpdateItemPriceLists(); };

    buildHeaderPanel();
    connect(dtsDetalle, &data::DataSource::dataChanged, this,
            [this] { runCommand([this] { dtsDetalleDataChange(); }); });
}

TfmNotaInv::~TfmNotaInv() = default;

void TfmNotaInv::buildHeaderPanel()
{
    // These are second names for controls that already exist, so nothing is created here and there
    // is nothing extra to release.
    bbSrchFnte = sourceSearch;
    DBNavigator3 = sourceNavigator;

    // The offset account, typed once, kept from line to line; outside the
    // header's Enter walk (the lines reach it when they need it).
    pnlContrapartida = new QWidget(pnlDetalle);
    pnlContrapartida->setObjectName(QStringLiteral("pnlContrapartida"));
    auto* offsetRow = new QHBoxLayout(pnlContrapartida);
    offsetRow->setContentsMargins(0, 0, 0, 0);
    auto* offsetCaption = new QLabel(QStringLiteral("Contrapartida Contable"), pnlContrapartida);
    offsetCaption->setObjectName(QStringLiteral("lblContrapartida"));
    edtContrapartida = new QLineEdit(pnlContrapartida);
    edtContrapartida->setObjectName(QStringLiteral("edtContrapartida"));
    edtContrapartida->setMaxLength(20);
    // Digits only: a letter or a special character is refused as typed.
    edtContrapartida->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtContrapartida));
    spbCuenta = new QToolButton(pnlContrapartida);
    spbCuenta->setObjectName(QStringLiteral("spbCuenta"));
    spbCuenta->setText(QStringLiteral("..."));
    spbCuenta->setToolTip(QStringLiteral("Buscar Cuenta"));
    // Without a focus policy the button is skipped by Tab, and a click leaves the cursor in the
    // account field. F4 in that field opens the same search.
    spbCuenta->setFocusPolicy(Qt::NoFocus);
    lblNombreContrapartida = new QLabel(pnlContrapartida);
    lblNombreContrapartida->setObjectName(QStringLiteral("lblNombreContrapartida"));
    offsetRow->addWidget(offsetCaption);
    offsetRow->addWidget(edtContrapartida);
    offsetRow->addWidget(spbCuenta);
    offsetRow->addWidget(lblNombreContrapartida, 1);
    pnlContrapartida->setVisible(false);
    // The panel goes above the grid when the detail panel has a vertical layout, and to the end of
    // any other kind of layout.
    if (auto* box = qobject_cast<QVBoxLayout*>(pnlDetalle->layout()))
        box->insertWidget(0, pnlContrapartida);
    else if (pnlDetalle->layout())
        pnlDetalle->layout()->addWidget(pnlContrapartida);

    auto* lower = new QWidget(tbsDatos);
    lower->setObjectName(QStringLiteral("pnlInferior"));
    auto* lowerRow = new QHBoxLayout(lower);
    dbgContrapartida = new ui::DBGrid(lower);
    dbgContrapartida->setObjectName(QStringLiteral("dbgContrapartida"));
    dbgContrapartida->setDataSource(dtsContrapartida);
    // The pane is for display: its rows come from WriteOffsetLine and go with their item line, so
    // it takes neither edits nor the focus.
    dbgContrapartida->setReadOnly(true);
    dbgContrapartida->setFocusPolicy(Qt::NoFocus);
    dbgContrapartida->addColumn(QStringLiteral("CDGOCTA"), QStringLiteral("CUENTA"));
    dbgContrapartida->addColumn(QStringLiteral("DESCMVK"), QStringLiteral("DESCRIPCION"));
    dbgContrapartida->addColumn(QStringLiteral("Valor"), QStringLiteral("VALOR"));
    auto* stockBox = new QWidget(lower);
    auto* stockColumn = new QVBoxLayout(stockBox);
    auto* stockCaption = new QLabel(QStringLiteral("Existencias Discriminadas por Bodega"), stockBox);
    stockCaption->setObjectName(QStringLiteral("lblExistencias"));
    dbgExistencias = new ui::DBGrid(stockBox);
    dbgExistencias->setObjectName(QStringLiteral("dbgExistencias"));
    dbgExistencias->setDataSource(dtsExistencias);
    dbgExistencias->setReadOnly(true);
    dbgExistencias->setFocusPolicy(Qt::NoFocus);
    dbgExistencias->addColumn(QStringLiteral("BDGAMIN"), QStringLiteral("BOD"));
    dbgExistencias->addColumn(QStringLiteral("Cantidad"), QStringLiteral("CANTIDAD"));
    dbgExistencias->addColumn(QStringLiteral("CostoUnit"), QStringLiteral("COSTO UNIT."));
    dbgExistencias->addColumn(QStringLiteral("VlrTotal"), QStringLiteral("TOTAL"));
    stockColumn->addWidget(stockCaption);
    stockColumn->addWidget(dbgExistencias);
    lowerRow->addWidget(dbgContrapartida);
    lowerRow->addWidget(stockBox);
    dataPageLayout()->addWidget(lower);

    connect(spbCuenta, &QToolButton::clicked, this, [this] { runCommand([this] { spbCuentaClick(); }); });
    connect(edtContrapartida, &QLineEdit::textChanged, this, [this] {
        // Runs at each change of the text, typed or set by the search. The name stays blank for an
        // empty or unknown account, which is a hint and not a refusal; ValidateOffsetAccount is
        // what stops a save.
        const QString account = edtContrapartida->text().trimmed();
        QString name;
        if (!account.isEmpty() && tblCuentaContrapartida->active())
            name = tblCuentaContrapartida->lookup(QStringLiteral("CDGOCTA"), account, QStringLiteral("NOMBCTA"))
                       .toString()
                       .trimmed();
        lblNombreContrapartida->setText(name);
    });
    dbgDetalle->installEventFilter(this);
}

// Copies the form's column descriptions into the grid's own type and replaces the whole column set
// in one call. insertField names the field a column uses while a line is being inserted.
void TfmNotaInv::setLineColumns(const QList<LineGridColumn>& columns)
{
    QList<ui::GridColumn> list;
    for (const LineGridColumn& column : columns) {
        ui::GridColumn c;
        c.fieldName = column.field;
        c.title = column.title;
        c.insertFieldName = column.insertField;
        c.readOnly = column.readOnly;
        list << c;
    }
    dbgDetalle->setColumns(list);
}

// ---------------------------------------------------------------------------
// Creation and filters

void TfmNotaInv::FormCreate()
{
    // The lookups are opened ahead of the base class step, and the two panes after it because
    // tblContrapartida takes its rows from the header through dtsMaestro.
    for (data::Table* t :
         {tblCuenta, tblCuentaContrapartida, tblArticulo, tblBodega, tblTercero, tblAnalisis, tblCCosto})
        OpenTableOrAbort(*t);
    TfmMaestroDetalle::FormCreate();
    for (data::Table* t : {tblContrapartida, tblExistencias})
        OpenTableOrAbort(*t);
    restoreRequiredMarks();
}

void TfmNotaInv::tblMaestroAfterDelete(data::Dataset& dataset)
{
    VoucherHeader::tblMaestroAfterDelete(dataset);
    // The price lists of the items that left, each row its own unit.
    const QList<StockLine> lines = std::exchange(FDeletedLines, {});
    if (OnUpdatePriceLists && !lines.isEmpty())
        ShowRuleMessages(m_rules->UpdatePriceListsOf(lines, SessionPostingContext()));
}

// ---------------------------------------------------------------------------
// Header

// ---------------------------------------------------------------------------
// Lines

void TfmNotaInv::tblDetalleAfterOpen(data::Dataset& dataset)
{
    struct Label
    {
        const char* field;
        const char* label;
    };
    for (const Label& l : {Label{"CDGOCTA", "Cuenta"}, Label{"CDGOINT", "Articulo"}, Label{"BODEMVI", "BODEGA"},
                           Label{"BODDMVI", "BODEGA"}, Label{"CANEMVI", "CANTIDAD"}, Label{"CANSMVI", "CANTIDAD"},
                           Label{"DESCMVK", "DESCRIPCION"}})
        dataset.fieldByName(QString::fromLatin1(l.field))->setDisplayLabel(QString::fromLatin1(l.label));
    // The handlers are stored in the field objects, so they are attached once the table is open,
    // and again at each later opening.
    auto hook = [&dataset](const char* name, auto handler) {
        dataset.fieldByName(QString::fromLatin1(name))->onChange = handler;
    };
    hook("CDGOINT", [this](data::Field& f) { tblDetalleCDGOINTChange(f); });
    hook("BODEMVI", [this](data::Field& f) { tblDetalleBODEMVIChange(f); });
    hook("BODDMVI", [this](data::Field& f) { tblDetalleBODDMVIChange(f); });
    hook("CANEMVI", [this](data::Field& f) { tblDetalleCANEMVIChange(f); });
    hook("CANSMVI", [this](data::Field& f) { tblDetalleCANSMVIChange(f); });
    dataset.fieldByName(QStringLiteral("CDGOINT"))->onValidate = [this](data::Field& f) {
        tblDetalleCDGOINTValidate(f);
    };
    for (const char* name : {"VRDBMVK", "VRCRMVK"})
        dataset.fieldByName(QString::fromLatin1(name))->setCurrency(true);
    restoreRequiredMarks();
    TfmMaestroDetalle::tblDetalleAfterOpen(dataset);
}

// Marks the four columns a line cannot do without. It does nothing while the table is closed, and
// may be repeated freely, which is why it is called after creation, after opening and after the
// refresh that follows a save.
void TfmNotaInv::restoreRequiredMarks()
{
    if (!tblDetalle->active())
        return;
    for (const char* name : {"CDGOCTA", "CDGOINT", "BODEMVI", "CANEMVI"})
        tblDetalle->fieldByName(QString::fromLatin1(name))->setRequired(true);
}

// Clears what the previous line left behind. Otherwise a line that fails before its postings would
// still carry the former line's amounts in FLineDebit and FLineCredit.
void TfmNotaInv::tblDetalleBeforeInsert(data::Dataset& dataset)
{
    TfmMaestroDetalle::tblDetalleBeforeInsert(dataset);
    FLineDebit = 0;
    FLineCredit = 0;
    FInsertingOffset = false;
    FDeletedOffsetRow = false;
}

// The pair number starts at 0 and is drawn only in PostDetailLine, so a line that is cancelled
// uses up no number.
void TfmNotaInv::tblDetalleNewRecord(data::Dataset& dataset)
{
    FillNewLine(dataset);
    dataset.fieldByName(QStringLiteral("NRRGMVK"))->setAsFloat(0);
    showOffsetPanel();
}

// The five change handlers have no effect here, but tblDetalleAfterOpen connects them all, so code
// put into one of them runs without further wiring.
void TfmNotaInv::tblDetalleCDGOINTChange(data::Field&) {}
void TfmNotaInv::tblDetalleBODEMVIChange(data::Field&) {}
void TfmNotaInv::tblDetalleBODDMVIChange(data::Field&) {}
void TfmNotaInv::tblDetalleCANEMVIChange(data::Field&) {}
void TfmNotaInv::tblDetalleCANSMVIChange(data::Field&) {}

// Refuses a code by showing the reason and then throwing OperationAborted. An empty code passes,
// so that the field can be cleared; its required mark deals with that case. An item of kind G
// exists but cannot be put on a line.
void TfmNotaInv::tblDetalleCDGOINTValidate(data::Field& sender)
{
    if (sender.asString().trimmed().isEmpty())
        return;
    const StockItem item = m_rules->FindItem(sender.asString());
    if (!item.found) {
        Dialogs::error(QString::fromUtf8("Artículo Inexistente"));
        throw data::OperationAborted();
    }
    if (item.kind == QLatin1String("G")) {
        Dialogs::error(QString::fromUtf8("Artículo es de tipo General"));
        throw data::OperationAborted();
    }
}

StockItem TfmNotaInv::lineItem() const
{
    return m_rules->FindItem(rowText(*tblDetalle, "CDGOINT"));
}

// Folds each pair of columns into one signed figure for the grid. A debit of 500 shows as 500 and
// a credit of 500 as -500; 3 units in show as 3 and 3 units out as -3. If both columns of a pair
// are filled, the debit or the incoming quantity wins. The rest asks the rules object for item and
// stock data for each row calculated, so added lookups here slow down the whole grid.
void TfmNotaInv::tblDetalleCalcFields(data::Dataset& d)
{
    const double debit = rowNumber(d, "VRDBMVK");
    const double credit = rowNumber(d, "VRCRMVK");
    const double in = rowNumber(d, "CANEMVI");
    const double out = rowNumber(d, "CANSMVI");
    const QString receiving = rowText(d, "BODEMVI");
    const QString giving = rowText(d, "BODDMVI");
    d.fieldByName(QStringLiteral("Valor"))->setAsFloat(debit != 0 ? debit : -credit);
    d.fieldByName(QStringLiteral("Cantidad"))->setAsFloat(in != 0 ? in : -out);
    d.fieldByName(QStringLiteral("Bodega"))->setAsString(receiving.isEmpty() ? giving : receiving);
    const QString code = rowText(d, "CDGOINT");
    // The remaining columns all depend on the item, so a line without one keeps them unset.
    if (code.isEmpty())
        return;
    const StockItem item = m_rules->FindItem(code);
    const PostingContext context = SessionPostingContext();
    d.fieldByName(QStringLiteral("NombreArticulo"))->setAsString(item.name);
    d.fieldByName(QStringLiteral("CostoGlobal"))->setAsBoolean(item.globalCost);
    d.fieldByName(QStringLiteral("CtaGlobal"))->setAsString(item.globalAccount);
    // Before the line has its own account the item's global account stands in, which lets the
    // average cost appear as soon as an item is entered.
    const QString account = rowText(d, "CDGOCTA").isEmpty() ? item.globalAccount : rowText(d, "CDGOCTA");
    const StockDocument::StockRow global = m_rules->AccountStock(account, item.code, context);
    if (global.found)
        d.fieldByName(QStringLiteral("CostoPromedio"))->setAsFloat(global.cost);
    // The two sides are looked up independently, so a line that names both warehouses gets the
    // account and cost of each.
    if (!receiving.isEmpty()) {
        d.fieldByName(QStringLiteral("CtaBodemvi"))->setAsString(m_rules->WarehouseAccount(receiving));
        d.fieldByName(QStringLiteral("CostoBodemvi"))
            ->setAsFloat(m_rules->WarehouseStock(item.code, receiving, context).cost);
    }
    if (!giving.isEmpty()) {
        d.fieldByName(QStringLiteral("CtaBoddmvi"))->setAsString(m_rules->WarehouseAccount(giving));
        d.fieldByName(QStringLiteral("CostoBoddmvi"))
            ->setAsFloat(m_rules->WarehouseStock(item.code, giving, context).cost);
    }
}

// The sign is the reverse of the item line's, so that a pair reads alike in both grids: an item
// line with a debit of 500 shows 500, and its offset with a credit of 500 shows 500 as well.
void TfmNotaInv::tblContrapartidaCalcFields(data::Dataset& d)
{
    const double debit = rowNumber(d, "VRDBMVK");
    d.fieldByName(QStringLiteral("Valor"))->setAsFloat(debit != 0 ? -debit : rowNumber(d, "VRCRMVK"));
}

// The stock columns are chosen by the session's month. The result also depends on a row of another
// table, the current line of tblDetalle, so the pane is right only while its filter names that
// line's item.
void TfmNotaInv::tblExistenciasCalcFields(data::Dataset& d)
{
    const QString mm = gParams.Month;
    // The temporary byte array lives to the end of the full expression, which covers the call.
    // Keeping the pointer in a variable of its own would leave it dangling.
    const double units = rowNumber(d, ClosingUnitsColumn(mm).toLatin1().constData());
    d.fieldByName(QStringLiteral("Cantidad"))->setAsFloat(units);
    // An item costed globally has one average for all its warehouses, taken from the current line:
    // 10 units at 2.5 give a total of 25. Otherwise the unit cost and the value are read from the
    // warehouse's own row.
    if (tblDetalle->active() && tblDetalle->findField(QStringLiteral("CostoGlobal")) &&
        tblDetalle->fieldByName(QStringLiteral("CostoGlobal"))->asBoolean()) {
        const double cost = tblDetalle->fieldByName(QStringLiteral("CostoPromedio"))->asFloat();
        d.fieldByName(QStringLiteral("CostoUnit"))->setAsFloat(cost);
        d.fieldByName(QStringLiteral("VlrTotal"))->setAsFloat(units * cost);
        return;
    }
    d.fieldByName(QStringLiteral("CostoUnit"))
        ->setAsFloat(rowNumber(d, (QStringLiteral("VUCOSTO") + CostMonth(mm)).toLatin1().constData()));
    d.fieldByName(QStringLiteral("VlrTotal"))->setAsFloat(rowNumber(d, ClosingValueColumn(mm).toLatin1().constData()));
}

// Runs at each data change of the lines, so it must end quickly when the item is still the same.
// The pane is filtered anew only when the code differs from the one in its filter.
void TfmNotaInv::dtsDetalleDataChange()
{
    showOffsetPanel();
    if (!tblExistencias->active() || !tblDetalle->active())
        return;
    // With no line at all and none being entered, the item counts as empty, whatever the fields
    // may still hold.
    const QString item =
        tblDetalle->isEmpty() && !tblDetalle->isEditing() ? QString() : rowText(*tblDetalle, "CDGOINT");
    // The test for filtered() matters on the first call. With no parameter set yet the stored item
    // reads as empty and equals an empty line, so without that test the pane would stay unfiltered
    // and list the stock of all items.
    if (tblExistencias->filterParams().value(QStringLiteral("item")).toString() == item && tblExistencias->filtered())
        return;
    // A new line that names no item yet (the one the grid opens after a
    // save) leaves the pane on the stock the last line just moved.
    if (item.isEmpty() && tblDetalle->isEditing() && tblExistencias->filtered())
        return;
    tblExistencias->setFilter(QStringLiteral("CDGOINV = :item"), {{QStringLiteral("item"), item}});
    tblExistencias->setFiltered(true);
}

// The offset account matters only while a new item line is being entered, so the panel appears
// once the item is known and goes away when the insert ends. The row is read only after the state
// test, since a closed table has no row to read.
void TfmNotaInv::showOffsetPanel()
{
    const bool inserting = tblDetalle->active() && tblDetalle->state() == data::DatasetState::Insert;
    pnlContrapartida->setVisible(inserting && !rowText(*tblDetalle, "CDGOINT").isEmpty());
}

QString TfmNotaInv::offsetAccount() const
{
    return edtContrapartida->text().trimmed();
}

// Finds the account in the filtered table, so one that exists but does not meet the offset filter
// is refused like an unknown one. Empty is refused too, although Enter in the account field lets
// it pass.
bool TfmNotaInv::ValidateOffsetAccount()
{
    const QString account = offsetAccount();
    if (account.isEmpty()) {
        Dialogs::error(kOffsetAccountRequired);
        return false;
    }
    if (!tblCuentaContrapartida->locate(QStringLiteral("CDGOCTA"), account)) {
        Dialogs::error(kOffsetAccountWrong);
        return false;
    }
    return true;
}

// The user is set from the session and not read from the row, so the postings carry whoever saves
// or deletes now.
StockLine TfmNotaInv::currentLine() const
{
    StockLine line = ReadStockLine(*tblDetalle);
    line.user = gParams.UserName;
    return line;
}

// Describes this document's lines to DeleteAllLines, which works outside the form and cannot see
// its hooks. The move kind must agree with the one used in PostInventoryLineStock, or a whole
// delete would reverse something other than what was posted.
StockLineRules TfmNotaInv::lineRules() const
{
    StockLineRules r;
    r.move = StockMove::Entry;
    r.averageCost = bool(OnAverageUnitCost);
    r.priceLists = bool(OnUpdatePriceLists);
    return r;
}

// Asks for the codes an account demands and the line lacks. The callback has tells whether a field
// is already filled, and take receives each chosen value, which lets the item line and the offset
// line share this code. If an account demands a third party and a cost centre and the line carries
// the third party, only the cost centre is asked. It answers false only when a demanded table is
// empty; codes taken before that point stay taken.
bool TfmNotaInv::DemandAccountCodes(const QString& account, const std::function<bool(const QString&)>& has,
                                    const std::function<void(const QString&, const QVariant&)>& take)
{
    const LineAccount demands = m_rules->ledger().ReadAccount(account);
    const struct
    {
        bool demanded;
        QString what;
        data::Table* table;
        data::DataSource* source;
        QStringList fields;
        QStringList titles;
        QString caption;
        QStringList lineFields;
    } codes[] = {
        {demands.takesThirdParty,
         QStringLiteral("Tercero"),
         tblTercero,
         dtsTercero,
         {QStringLiteral("NITBTCR"), QStringLiteral("BENETCR")},
         {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
         QStringLiteral("Seleccione un Tercero"),
         {QStringLiteral("NITBMVK"), QStringLiteral("BENEMVK")}},
        {demands.takesAnalysis,
         QString::fromUtf8("Análisis"),
         tblAnalisis,
         dtsAnalisis,
         {QStringLiteral("CDGOANA"), QStringLiteral("DESCANA")},
         {QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION")},
         QString::fromUtf8("Seleccione un código de análisis"),
         {QStringLiteral("CDGOANA")}},
        {demands.takesCostCentre,
         QStringLiteral("Centro de Costo"),
         tblCCosto,
         dtsCCosto,
         {QStringLiteral("CDGOCCTO"), QStringLiteral("NOMBCCTO")},
         {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
         QStringLiteral("Seleccione un Centro de Costo"),
         {QStringLiteral("CDGOCCTO")}},
    };
    for (const auto& code : codes) {
        // Only the first line field decides whether a code is present. A third party's name is
        // thus not asked for separately, but filled together with its number.
        if (!code.demanded || has(code.lineFields.first()))
            continue;
        if (!code.table->active())
            OpenTableOrAbort(*code.table);
        // Reads the table again so that codes added since it was opened can be chosen.
        code.table->refresh();
        // Asked again until a code is chosen; with nothing to choose from the
        // line cannot be completed, and stays in edit for another account.
        for (;;) {
            Dialogs::error(QStringLiteral("La Cuenta ") + account + QStringLiteral(" Requiere Código de ") + code.what);
            if (code.table->isEmpty())
                return false;
            if (SearchDialog().SearchTable(code.source, code.table, code.fields, code.titles, code.caption) ==
                TfmSrchDlg::mrOk)
                break;
        }
        // The two lists match by position, and the shorter one, lineFields, sets the count. A
        // third party stores code and name; an analysis code or a cost centre stores its code
        // alone, its second field serving only the search dialog.
        for (int i = 0; i < code.lineFields.size(); ++i)
            take(code.lineFields.at(i), code.table->fieldByName(code.fields.at(i))->value());
    }
    return true;
}

// The chosen codes go straight into the row being saved. This works because the check runs before
// the write, while the line is still in edit.
bool TfmNotaInv::ValidateDetailLine()
{
    return DemandAccountCodes(
        rowText(*tblDetalle, "CDGOCTA"),
        [this](const QString& field) { return !rowText(*tblDetalle, field.toLatin1().constData()).isEmpty(); },
        [this](const QString& field, const QVariant& value) { tblDetalle->fieldByName(field)->setValue(value); });
}

bool TfmNotaInv::DemandOffsetCodes()
{
    // The offset line takes what the item line carries; what its account
    // demands beyond that is asked here, before the line's unit, and kept
    // for the offset line alone.
    FOffsetCodes = StockLine();
    // The codes have been cleared by now, so the early exit cannot leave those of the previous
    // line to be written with this one.
    if (!writesChosenOffset() || rowText(*tblDetalle, "CDGOINT").isEmpty())
        return true;
    return DemandOffsetCodesBeyond(
        [this](const QString& field) { return !rowText(*tblDetalle, field.toLatin1().constData()).isEmpty(); });
}

// The carried callback says what the offset already has from elsewhere; here that is the item
// line's own codes. The answers are gathered in FOffsetCodes and joined to the line in
// InsertOffsetLine, so the item row does not change.
bool TfmNotaInv::DemandOffsetCodesBeyond(const std::function<bool(const QString& field)>& carried)
{
    // Maps a line field to its place in FOffsetCodes. A name that is not one of the three tested
    // ends up in the cost centre, so a new kind of code in DemandAccountCodes needs its own branch
    // here.
    auto kept = [this](const QString& field) -> QString* {
        if (field == QLatin1String("NITBMVK"))
            return &FOffsetCodes.thirdParty;
        if (field == QLatin1String("BENEMVK"))
            return &FOffsetCodes.thirdPartyName;
        if (field == QLatin1String("CDGOANA"))
            return &FOffsetCodes.analysis;
        return &FOffsetCodes.costCentre;
    };
    return DemandAccountCodes(offsetAccount(), carried, [&kept](const QString& field, const QVariant& value) {
        *kept(field) = value.toString().trimmed();
    });
}

bool TfmNotaInv::LineWarehousesExist()
{
    // A warehouse typed into its column (any two characters go in) must be
    // one of the warehouses: stock under a code that names none is stock no
    // listing shows.
    for (const char* column : {"BODEMVI", "BODDMVI"}) {
        const QString code = rowText(*tblDetalle, column).trimmed();
        // An empty column is no error here, since a line may name just one of the two warehouses.
        if (code.isEmpty())
            continue;
        if (!tblBodega->active())
            OpenTableOrAbort(*tblBodega);
        tblBodega->refresh();
        if (!tblBodega->locate(QStringLiteral("CDGOWHS"), code)) {
            Dialogs::error(QStringLiteral("Bodega No Existe"));
            return false;
        }
    }
    return true;
}

// Runs before the checks so that they, the postings and the stored row all see the same codes. The
// item code is replaced by the form the rules object found it under, so later comparisons do not
// depend on how it was typed.
void TfmNotaInv::SettleLineCodes(data::Dataset& lines)
{
    TrimTypedCodes(lines, {"CDGOCTA", "CDGOINT", "BODEMVI", "BODDMVI", "NITBMVK", "CDGOANA", "CDGOCCTO"});
    if (!rowText(lines, "CDGOINT").isEmpty())
        StoreFoundCode(lines, "CDGOINT", m_rules->FindItem(rowText(lines, "CDGOINT")).code);
}

// All questions to the user are asked here, before the unit starts, so that no dialog holds the
// postings open. The codes are settled first, then warehouses and accounts are checked, then
// missing codes are asked for. Each failed check has already shown its message, so
// OperationAborted only stops the save.
void TfmNotaInv::tblDetalleBeforePost(data::Dataset& dataset)
{
    SettleLineCodes(dataset);
    // From here until the save ends, or fails, the Down key opens no new line. The catch block
    // below clears the flag when a check fails; tblDetalleAfterPost and tblDetalleAfterCancel
    // clear it otherwise.
    FSavingLine = true;
    try {
        if (!LineWarehousesExist() || !ValidateOffsetAccount())
            throw data::OperationAborted();
        if (!ValidateDetailLine() || !DemandOffsetCodes())
            throw data::OperationAborted();
        TfmMaestroDetalle::tblDetalleBeforePost(dataset);
    } catch (...) {
        FSavingLine = false;
        throw;
    }
    // Taken last, when the codes picked in the dialogs are in the row. The item's name is kept
    // too, because InsertOffsetLine needs it for the offset.
    FSnapshot = currentLine();
    FSnapshotItemName = lineItem().name;
    // PostDetailLine, the write and UpdateHeaderTotals follow as one unit.
}

// Posts one line inside the row's unit. A line without an item goes to the ledger only. An item
// line gets a pair number, then ledger, stock and offset line, and its deltas cover both rows: 500
// debit on the item and 500 credit on the offset give FLineDebit 500 and FLineCredit 500. An
// exception from a step must pass through so that the unit fails as a whole.
void TfmNotaInv::PostDetailLine()
{
    const PostingContext context = SessionPostingContext();
    FSnapshot = currentLine();
    if (!FSnapshot.isItemLine()) {
        m_rules->PostLedger(FSnapshot, PostingSign::Add, context);
        FLineDebit = FSnapshot.debit;
        FLineCredit = FSnapshot.credit;
        return;
    }
    // The number must be set before the postings and the offset line, which all work from this
    // snapshot, and before the row is written, since prepareInsert copies it from here. Reading
    // the line again afterwards would lose it.
    FSnapshot.pair = NextLinePairNumber(*tblDetalle->connection(), FSnapshot.source, FSnapshot.prefix,
                                        FSnapshot.number);
    m_rules->PostLedger(FSnapshot, PostingSign::Add, context);
    PostInventoryLineStock(true, PostingSign::Add);
    InsertOffsetLine();
    FLineDebit = FSnapshot.debit + m_offsetWritten.debit;
    FLineCredit = FSnapshot.credit + m_offsetWritten.credit;
}

// The flag is up only while the offset is being written, and is lowered on failure as well. The
// amounts actually written are kept in m_offsetWritten, because PostDetailLine adds them to the
// header deltas.
void TfmNotaInv::InsertOffsetLine()
{
    FInsertingOffset = true;
    try {
        m_offsetWritten = m_rules->WriteOffsetLine(WithOffsetCodes(FSnapshot, FOffsetCodes), FSnapshotItemName,
                                                   offsetAccount(), SessionPostingContext());
    } catch (...) {
        FInsertingOffset = false;
        throw;
    }
    FInsertingOffset = false;
}

// The sign alone decides the direction; the first argument is ignored. The cost is obtained before
// PostStock changes the stock, and is asked for with the direction, since adding and removing may
// average differently.
void TfmNotaInv::PostInventoryLineStock(bool, PostingSign sign)
{
    const double cost = AverageUnitCost(FSnapshot.warehouse(), sign == PostingSign::Add);
    m_rules->PostStock(FSnapshot, StockMove::Entry, sign, cost, SessionPostingContext());
}

double TfmNotaInv::AverageUnitCost(const QString& warehouse, bool add)
{
    return OnAverageUnitCost ? OnAverageUnitCost(warehouse, add) : 0.0;
}

// Works on FSnapshot and not on the current row, so it may be called only after PostDetailLine or
// UnpostDetailLine has filled it.
double TfmNotaInv::GetAverageUnitCost(const QString& warehouse, bool add)
{
    return m_rules->AverageUnitCost(FSnapshot, m_rules->FindItem(FSnapshot.item).globalCost, warehouse, add,
                                    SessionPostingContext());
}

void TfmNotaInv::UpdatePriceLists()
{
    if (OnUpdatePriceLists)
        OnUpdatePriceLists();
}

// Uses the snapshot because it also runs after a delete, when the grid already stands on another
// row. Whatever the rules have to say is shown to the user and does not undo the saved line.
void TfmNotaInv::UpdateItemPriceLists()
{
    ShowRuleMessages(m_rules->UpdateItemPriceLists(
        FSnapshot.item, FSnapshot.account, m_rules->FindItem(FSnapshot.item).globalCost, SessionPostingContext()));
}

// Runs after the write. Lines without an item stop early, as they have moved no stock and written
// no offset. For the others the panes need an explicit refresh, because their filters have not
// changed.
void TfmNotaInv::tblDetalleAfterPost(data::Dataset& dataset)
{
    FSavingLine = false;
    TfmMaestroDetalle::tblDetalleAfterPost(dataset);
    if (!FSnapshot.isItemLine())
        return;
    // The row shows what was stored (its pair number with it).
    const qint64 saved = tblDetalle->recNo();
    // The record number was read before the refresh, which can move the cursor, and the grid is
    // put back on the saved line.
    tblDetalle->refresh();
    tblDetalle->gotoBookmark(saved);
    UpdatePriceLists();
    refreshOffsetRows();
    refreshStockPane();
    restoreRequiredMarks();
    showOffsetPanel();
}

// A cancel also ends a save that was under way, so the Down key works again and the offset panel
// is hidden.
void TfmNotaInv::tblDetalleAfterCancel(data::Dataset& dataset)
{
    FSavingLine = false;
    TfmMaestroDetalle::tblDetalleAfterCancel(dataset);
    showOffsetPanel();
}

void TfmNotaInv::refreshStockPane()
{
    // The pane's rows are filtered by the item, which a saved or deleted
    // line leaves as it was: its stock moved under the same filter.
    if (tblExistencias->active())
        tblExistencias->refresh();
}

void TfmNotaInv::refreshOffsetRows()
{
    if (!tblContrapartida->active())
        return;
    tblContrapartida->refresh();
    // Goes to the last row so that the offset just written is in view.
    tblContrapartida->last();
}

// The copy must be taken now: once the row is gone tblDetalleAfterDelete has only FSnapshot to
// tell it which item to update.
void TfmNotaInv::tblDetalleBeforeDelete(data::Dataset& dataset)
{
    FSnapshot = currentLine();
    FSnapshotItemName = lineItem().name;
    FDeletedOffsetRow = false;
    TfmMaestroDetalle::tblDetalleBeforeDelete(dataset);
}

// Reverses what PostDetailLine did. An item line with a debit of 500 first gives FLineDebit -500
// and FLineCredit 0; removing its offset then takes 500 from FLineCredit, so both end at -500 and
// cancel the amounts of the save. A line without an item stops after the ledger and is noted in
// FDeletedOffsetRow.
void TfmNotaInv::UnpostDetailLine()
{
    const PostingContext context = SessionPostingContext();
    FSnapshot = currentLine();
    FLineDebit = -FSnapshot.debit;
    FLineCredit = -FSnapshot.credit;
    m_rules->PostLedger(FSnapshot, PostingSign::Remove, context);
    if (!FSnapshot.isItemLine()) {
        FDeletedOffsetRow = true;
        return;
    }
    PostInventoryLineStock(false, PostingSign::Remove);
    DeleteOffsetLine();
}

void TfmNotaInv::DeleteOffsetLine()
{
    // While the whole detail is being deleted no single offset is looked for, and the deltas stay
    // those of the item line.
    if (FDeletingAllDetail)
        return;
    // The offset mirrors its item line, so the line's credit comes off the debit total and its
    // debit off the credit total. If no offset is found the user is warned and the delete goes on,
    // with deltas for the item line alone.
    if (m_rules->DeleteOffsetLine(FSnapshot, SessionPostingContext())) {
        FLineDebit -= FSnapshot.credit;
        FLineCredit -= FSnapshot.debit;
    } else {
        Dialogs::warning(kOffsetNotFoundMessage);
    }
}

void TfmNotaInv::tblDetalleAfterDelete(data::Dataset& dataset)
{
    TfmMaestroDetalle::tblDetalleAfterDelete(dataset);
    if (FSnapshot.isItemLine()) {
        UpdatePriceLists();
        refreshOffsetRows();
        refreshStockPane();
    }
}

bool TfmNotaInv::DeleteAllDetailLines()
{
    // The header delete stamps the user who deleted it.
    return deleteAllDetailWith(
        [this] { FDeletedLines = m_rules->DeleteAllLines(*tblMaestro, lineRules(), SessionPostingContext()); });
}

// A missing column and a null both read as an empty string, and padding is trimmed, so callers can
// test isEmpty() for a blank code. A misspelt column name therefore raises no error but looks like
// an empty field.
QString TfmNotaInv::rowText(const data::Dataset& dataset, const char* name)
{
    const data::Field* f = dataset.findField(QString::fromLatin1(name));
    return f && !f->isNull() ? f->asString().trimmed() : QString();
}

// A missing column or a null reads as 0, so the caller cannot tell it from a stored zero.
double TfmNotaInv::rowNumber(const data::Dataset& dataset, const char* name)
{
    const data::Field* f = dataset.findField(QString::fromLatin1(name));
    return f && !f->isNull() ? f->asFloat() : 0.0;
}

// Runs a whole-detail delete with FDeletingAllDetail raised, which keeps DeleteOffsetLine from
// acting, and lowers it in each handler below. Lock, busy and rule errors go on to the caller; a
// silent abort answers false without a word; any other data error is shown here and answers false.
bool TfmNotaInv::deleteAllDetailWith(const std::function<void()>& deleteAll)
{
    FDeletingAllDetail = true;
    try {
        // The first handler that matches wins, so the lock and busy handlers have to stay above
        // the general DataError one, or they could be swallowed by it and never reach the caller.
        deleteAll();
    } catch (const data::LockError&) {
        FDeletingAllDetail = false;
        throw;
    } catch (const data::BusyError&) {
        FDeletingAllDetail = false;
        throw;
    } catch (const RuleError&) {
        // Told when the document's unit has rolled back.
        FDeletingAllDetail = false;
        throw;
    } catch (const SilentAbort&) {
        FDeletingAllDetail = false;
        return false;
    } catch (const data::DataError& e) {
        FDeletingAllDetail = false;
        Dialogs::error(QStringLiteral("Error borrando los registros del detalle") + QLatin1Char('\r') + e.message());
        return false;
    }
    FDeletingAllDetail = false;
    return true;
}

// ---------------------------------------------------------------------------
// Lookups and keys

void TfmNotaInv::spbCuentaClick()
{
    // Setting the text fires textChanged, which fills in the account's name, so nothing more is
    // needed here. Closing the dialog without a choice keeps the account that was there.
    if (SearchDialog().SearchTable(dtsCuentaContrapartida, tblCuentaContrapartida,
                                   {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA")},
                                   {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                                   QStringLiteral("Seleccione una Cuenta")) == TfmSrchDlg::mrOk)
        edtContrapartida->setText(tblCuentaContrapartida->fieldByName(QStringLiteral("CDGOCTA"))->asString().trimmed());
}

// Opens the lookup that belongs to the selected column. It works only during an insert, so a saved
// line cannot be altered this way, and a column without a lookup does nothing.
void TfmNotaInv::dbgDetalleEditButtonClick()
{
    if (tblDetalle->state() != data::DatasetState::Insert)
        return;
    const QString column = dbgDetalle->columnFieldName(dbgDetalle->selectedIndex());
    // The first name in fields is the column whose value is copied into the line; the others are
    // only shown in the search. That order must be kept when a lookup is added.
    auto pick = [this](data::DataSource* source, data::Table* table, const QStringList& fields,
                       const QStringList& titles, const QString& caption, const char* target) {
        if (SearchDialog().SearchTable(source, table, fields, titles, caption) == TfmSrchDlg::mrOk)
            tblDetalle->fieldByName(QString::fromLatin1(target))->setValue(table->fieldByName(fields.first())->value());
    };
    if (column == QLatin1String("CDGOCTA"))
        pick(dtsCuenta, tblCuenta, {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA")},
             {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")}, QStringLiteral("Seleccione una Cuenta"), "CDGOCTA");
    else if (column == QLatin1String("CDGOINT"))
        pick(dtsArticulo, tblArticulo,
             {QStringLiteral("CDGOINV"), QStringLiteral("DESCMIN"), QStringLiteral("REFEMIN")},
             {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE"), QStringLiteral("REFERENCIA")},
             QString::fromUtf8("Seleccione un Artículo"), "CDGOINT");
    else if (column == QLatin1String("BODEMVI") || column == QLatin1String("BODDMVI"))
        pick(dtsBodega, tblBodega, {QStringLiteral("CDGOWHS"), QStringLiteral("NOMBWHS")},
             {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")}, QStringLiteral("Seleccione una Bodega"),
             column.toLatin1().constData());
}

void TfmNotaInv::dbgDetalleColExit(int) {}

void TfmNotaInv::edtContrapartidaExit()
{
    // On to the third column of the lines.
    dbgDetalle->setFocus();
    if (dbgDetalle->columnCount() > 2)
        dbgDetalle->setSelectedIndex(2);
}

void TfmNotaInv::dedDetailExit()
{
    dbgDetalle->setFocus();
    // Goes to the first line only when none is being edited, so that a line already started stays
    // the current one.
    if (tblDetalle->active() && !tblDetalle->isEditing())
        tblDetalle->first();
    dbgDetalle->setSelectedIndex(0);
}

// Stops Down before the grid can act on it. Child widgets are included because the key may go to
// an editor inside the grid rather than to the grid itself. FormKeyDown holds the same guard for
// keys that arrive through the form.
bool TfmNotaInv::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((watched == dbgDetalle || dbgDetalle->isAncestorOf(qobject_cast<QWidget*>(watched))) &&
                   key->key() == Qt::Key_Down && FSavingLine) {
            // No new line while the one being saved has not stood or failed.
            return true;
        }
    }
    return TfmMaestroDetalle::eventFilter(watched, event);
}

// Answers true when the key has been used up. F4 means the column's lookup in the grid and the
// account search in the offset field; keys not handled here go on to the base class.
bool TfmNotaInv::FormKeyDown(QKeyEvent* event)
{
    QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == dbgDetalle || dbgDetalle->isAncestorOf(focus))) {
        if (event->key() == Qt::Key_Down && FSavingLine)
            return true;
        if (event->key() == Qt::Key_F4) {
            runCommand([this] { dbgDetalleEditButtonClick(); });
            return true;
        }
    } else if (focus && focus == edtContrapartida) {
        if (event->key() == Qt::Key_F4) {
            runCommand([this] { spbCuentaClick(); });
            return true;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // The account is checked where it is typed; a good one hands
            // over to the lines.
            bool ok = true;
            // The result is captured by reference and read right after, so this relies on
            // runCommand finishing the command before it returns. An empty account counts as good
            // and moves on to the lines; ValidateOffsetAccount refuses it at the save.
            runCommand([this, &ok] {
                const QString account = offsetAccount();
                if (!account.isEmpty() && !tblCuentaContrapartida->locate(QStringLiteral("CDGOCTA"), account)) {
                    Dialogs::error(kOffsetAccountNotFound);
                    ok = false;
                }
            });
            if (ok)
                runCommand([this] { edtContrapartidaExit(); });
            return true;
        }
    }
    return TfmMaestroDetalle::FormKeyDown(event);
}

// With no header row there is no document to print, so the click is ignored without a message.
void TfmNotaInv::tbtImprimirClick()
{
    if (!tblMaestro->active() || tblMaestro->isEmpty())
        return;
    PrintStockDocument(*this);
}

} // namespace zav
