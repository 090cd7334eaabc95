/*
 * Drives a voucher window made of a header and its accounting lines, and moves the balances those
 * lines affect. A line is filled from the header, completed through grid keys and search dialogs,
 * checked as it is saved, then posted with one sign and unposted with the other. What an account
 * takes decides the rest: it governs which codes are kept, whether a cost centre can be typed and
 * whether an open customer or supplier document is moved. The window and its VoucherPosting object
 * work on the same table objects, so rows, filters and positions are shared. Saving must trim and
 * check first, then clear unwanted codes, and only then post.
 */
#include "frame/forms/TfmNota.h"
#include "frame/forms/TypedCodes.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/HourglassCursor.h"
#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/core/ZavUtils.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/FormTable.h"
#include "frame/forms/TfmDocumentos.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/posting/DocumentNumbering.h"
#include "frame/posting/DocumentReference.h"
#include "frame/posting/VoucherPosting.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/DisplayFormat.h"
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
#include <QLocale>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <utility>

namespace zav {

namespace {

// The amount in currency format with two decimals, whatever the company's
// value decimals.
QString currencyText(double value)
{
    return report::DisplayFormat::formatFloat(value, QStringLiteral("$###,##0.00"));
}

} // namespace

// The order of the steps matters. The tables are made first, since the posting object and the data
// sources take their pointers, and the calculated and lookup fields are declared before FormCreate
// opens anything. The panel is built last because its controls bind to Diferencia and to the line
// fields.
TfmNota::TfmNota(QWidget* owner) : TfmMaestroDetalle(owner), VoucherHeader(*this, VoucherStyle())
{
    setObjectName(QStringLiteral("fmNota"));
    // The voucher's tables are described by the posting rules; the window
    // owns them (on the company-year connection) and its posting works on
    // them.
    tblCuenta = MakeVoucherTable(VoucherTable::Accounts);
    tblCCosto = MakeVoucherTable(VoucherTable::CostCentres);
    tblAnalisis = MakeVoucherTable(VoucherTable::AnalysisCodes);
    tblTercero = MakeVoucherTable(VoucherTable::ThirdParties);
    tblHistCta = MakeVoucherTable(VoucherTable::AccountHistory);
    tblHistTer = MakeVoucherTable(VoucherTable::ThirdPartyHistory);
    tblHistAnalis = MakeVoucherTable(VoucherTable::AnalysisHistory);
    tblHistCCosto = MakeVoucherTable(VoucherTable::CostCentreHistory);
    tblCliente = MakeVoucherTable(VoucherTable::Customers);
    tblHistCli = MakeVoucherTable(VoucherTable::CustomerHistory);
    tblProveedor = MakeVoucherTable(VoucherTable::Suppliers);
    tblHistProv = MakeVoucherTable(VoucherTable::SupplierHistory);
    tblDocCli = MakeVoucherTable(VoucherTable::CustomerDocuments);
    tblCheqCli = MakeVoucherTable(VoucherTable::CustomerCheques);
    tblDocPrv = MakeVoucherTable(VoucherTable::SupplierDocuments);
    // The structure receives pointers, not separate tables. Cost centres, analysis codes,
    // suppliers and cheques are not handed over; here they serve for look-ups, picking and master
    // links.
    VoucherPosting::Tables posted;
    posted.accounts = tblCuenta;
    posted.thirdParties = tblTercero;
    posted.customers = tblCliente;
    posted.accountHistory = tblHistCta;
    posted.thirdPartyHistory = tblHistTer;
    posted.analysisHistory = tblHistAnalis;
    posted.costCentreHistory = tblHistCCosto;
    posted.customerHistory = tblHistCli;
    posted.supplierHistory = tblHistProv;
    posted.customerDocuments = tblDocCli;
    posted.supplierDocuments = tblDocPrv;
    m_posting = std::make_unique<VoucherPosting>(posted);

    auto source = [this](data::Dataset* d, const char* name) { return makeSource(d, QString::fromLatin1(name)); };
    dtsCuenta = source(tblCuenta, "dtsCuenta");
    dtsCCosto = source(tblCCosto, "dtsCCosto");
    dtsAnalisis = source(tblAnalisis, "dtsAnalisis");
    dtsTercero = source(tblTercero, "dtsTercero");
    dtsCliente = source(tblCliente, "dtsCliente");
    dtsProveedor = source(tblProveedor, "dtsProveedor");
    dtsDocCli = source(tblDocCli, "dtsDocCli");
    dtsCheqCli = source(tblCheqCli, "dtsCheqCli");
    dtsDocPrv = source(tblDocPrv, "dtsDocPrv");
    // These links narrow documents and cheques to the current customer or supplier row.
    // pickOpenDocument depends on that: it moves the party table first, and the documents follow.
    tblDocCli->setMasterSource(dtsCliente);
    tblDocCli->setMasterFields(QStringLiteral("CDGOCLI"));
    tblCheqCli->setMasterSource(dtsCliente);
    tblCheqCli->setMasterFields(QStringLiteral("CDGOCLI"));
    tblDocPrv->setMasterSource(dtsProveedor);
    tblDocPrv->setMasterFields(QStringLiteral("CDGOPRV"));

    // Diferencia exists only in memory and is computed per row from the two header totals, so
    // nothing has to keep a stored difference in step.
    tblMaestro->addCalculatedField(QStringLiteral("Diferencia"), data::FieldType::Double);
    tblMaestro->onCalcFields = [this](data::Dataset& d) { tblMaestroCalcFields(d); };
    // Both lookup fields find the tblCuenta row whose CDGOCTA equals the line's and show one of
    // its columns, so tblCuenta has to be open for them to have a value.
    tblDetalle->addLookupField(QStringLiteral("CtaAfectada"), data::FieldType::Character, 32, QStringLiteral("CDGOCTA"),
                               tblCuenta, QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA"));
    tblDetalle->addLookupField(QStringLiteral("TipoInterfase"), data::FieldType::Character, 1,
                               QStringLiteral("CDGOCTA"), tblCuenta, QStringLiteral("CDGOCTA"),
                               QStringLiteral("IFSECTA"));
    tblDetalle->onNewRecord = [this](data::Dataset& d) { tblDetalleNewRecord(d); };

    buildHeaderPanel();
    connect(dtsDetalle, &data::DataSource::dataChanged, this, [this] {
        // A voucher whose first line is being inserted still counts as empty, so emptiness alone
        // must not blank the label. It is cleared only when the table is closed, or empty with no
        // line being edited.
        if (!lblCuentaAfectada || !tblDetalle->active() || (tblDetalle->isEmpty() && !tblDetalle->isEditing())) {
            if (lblCuentaAfectada)
                lblCuentaAfectada->clear();
            return;
        }
        if (data::Field* f = tblDetalle->findField(QStringLiteral("CtaAfectada")))
            lblCuentaAfectada->setText(f->asString());
    });
}

// The posting rules' type is complete here; the window root takes the
// tables down.
TfmNota::~TfmNota() = default;

// Works on what the base window has already built: the panels, the toolbar, the line grid and the
// source search and navigator controls must exist before this runs.
void TfmNota::buildHeaderPanel()
{
    // The voucher header's controls, and beside its totals their difference,
    // under them the current line's account and base value.
    auto* grid = qobject_cast<QGridLayout*>(pnlCabecera->layout());
    // Makes a named label on the header panel but does not place it; each one appears where a
    // later addWidget call puts it.
    auto label = [this](const QString& name, const QString& text) {
        auto* l = new QLabel(text, pnlCabecera);
        l->setObjectName(name);
        return l;
    };
    // These two are second names for controls the base window made, not new controls, so changing
    // one changes the base's control too.
    sbtTipo = sourceSearch;
    dbnFuente = sourceNavigator;
    nedDiferencia =
        ui::bind<ui::DBNumEdit>(dtsMaestro, QStringLiteral("Diferencia"), QStringLiteral("nedDiferencia"), pnlCabecera);
    // The value is computed, so the box refuses typing, and without focus it is also skipped when
    // the user tabs through the header.
    nedDiferencia->setControlReadOnly(true);
    nedDiferencia->setFocusPolicy(Qt::NoFocus);
    lblDiferencia = label(QStringLiteral("lblDiferencia"), QStringLiteral("Diferencia"));
    lblCuenta = label(QStringLiteral("lblCuenta"), QStringLiteral("Cuenta Afectada "));
    lblCuentaAfectada = label(QStringLiteral("lblCuentaAfectada"), QString());
    nedValorBase =
        ui::bind<ui::DBNumEdit>(dtsDetalle, QStringLiteral("VLRIMPCON"), QStringLiteral("nedValorBase"), pnlDetalle);
    // The line's base value is shown, as the totals are: the documents that
    // post a base write it.
    nedValorBase->setControlReadOnly(true);
    nedValorBase->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(lblDiferencia, 2, 4);
    grid->addWidget(nedDiferencia, 2, 5);
    grid->addWidget(lblCuenta, 4, 0);
    grid->addWidget(lblCuentaAfectada, 4, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("lblValorBase"), QStringLiteral("Valor base")), 4, 4);
    grid->addWidget(nedValorBase, 4, 5);

    tbtRefrescar = new QToolButton(ToolBar1);
    tbtRefrescar->setObjectName(QStringLiteral("tbtRefrescar"));
    tbtRefrescar->setText(QStringLiteral("Recalcular Totales"));
    tbtRefrescar->setToolTip(QStringLiteral("Recalcular Totales"));
    ToolBar1->addWidget(tbtRefrescar);

    const struct
    {
        const char* field;
        const char* title;
    } lineColumns[] = {{"CDGOCTA", "Cuenta"},   {"DESCMVK", "Descripción"}, {"VRDBMVK", "Débitos"},
                       {"VRCRMVK", "Créditos"}, {"NITBMVK", "Tercero"},     {"CDGOANA", "Análisis"},
                       {"CDGOCCTO", "C. Costo"}};
    // Titles are read as UTF-8 because some carry accents; the field names are plain ASCII, for
    // which Latin-1 is enough.
    for (const auto& c : lineColumns)
        dbgDetalle->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.title));

    connect(tbtRefrescar, &QToolButton::clicked, this, [this] { runCommand([this] { tbtRefrescarClick(); }); });
    // A line column's button does what F4 does there.
    connect(dbgDetalle, &ui::DBGrid::editButtonClicked, this,
            [this](int) { runCommand([this] { dbgDetalleEditButtonClick(); }); });
}

// Gives the named columns a button that opens their picker. Names are matched against the column's
// field name, so one that is not in the grid has no effect, and calling this again with the same
// names changes nothing.
void TfmNota::GiveLineColumnsPickers(std::initializer_list<const char*> fields)
{
    for (int i = 0; i < dbgDetalle->columnCount(); ++i) {
        ui::GridColumn column = dbgDetalle->column(i);
        const bool picked = std::any_of(fields.begin(), fields.end(), [&column](const char* field) {
            return column.fieldName == QLatin1String(field);
        });
        // A column that already has a button keeps it, whatever its kind.
        if (!picked || column.button != ui::GridColumn::CellButton::None)
            continue;
        // The button is offered while inserting, which matches dbgDetalleEditButtonClick, where a
        // press in another state does nothing.
        column.button = ui::GridColumn::CellButton::EllipsisWhileInserting;
        // The column was changed as a local copy, so it has to be written back for the grid to see
        // the button.
        dbgDetalle->setColumn(i, column);
    }
}

// ---------------------------------------------------------------------------
// Creation and filters

void TfmNota::FormCreate()
{
    // The look-up tables come before the base step, so accounts can already be resolved for the
    // lines' lookup fields and the header's account check. Documents and cheques are opened
    // afterwards because they are details of the customer and supplier tables.
    for (data::Table* t : {tblCuenta, tblCCosto, tblAnalisis, tblTercero, tblCliente, tblProveedor})
        OpenTableOrAbort(*t);
    TfmMaestroDetalle::FormCreate();
    for (data::Table* t : {tblDocCli, tblCheqCli, tblDocPrv})
        OpenTableOrAbort(*t);
}

// ---------------------------------------------------------------------------
// Header

void TfmNota::tblMaestroAfterOpen(data::Dataset& dataset)
{
    TfmMaestroDetalle::tblMaestroAfterOpen(dataset);
    dataset.fieldByName(QStringLiteral("Diferencia"))->setCurrency(true);
    // The header's account is the account every new line starts with: one
    // that names no detail account would have each line refused as it
    // begins, so it is refused where it is typed (the frame's lookup check).
    data::Field* account = dataset.fieldByName(QStringLiteral("CUENDCT"));
    account->setLookupDataSet(tblCuenta);
    account->setLookupKeyFields(QStringLiteral("CDGOCTA"));
    account->setDisplayLabel(QStringLiteral("Cuenta"));
}

// Subtracts the second header total from the first: 1500 and 1200 give 300, 1200 and 1500 give
// -300, and zero means the two sides agree.
void TfmNota::tblMaestroCalcFields(data::Dataset& dataset)
{
    dataset.fieldByName(QStringLiteral("Diferencia"))
        ->setAsFloat(dataset.fieldByName(QStringLiteral("SUDBDCT"))->asFloat() -
                     dataset.fieldByName(QStringLiteral("SUCRDCT"))->asFloat());
}

void TfmNota::tbtRefrescarClick()
{
    RecalcHeaderTotals();
}

// Rebuilds the header totals from the lines instead of adjusting them by one line's amounts. It
// returns silently when the header is closed, empty or being edited, so a recalculation does not
// mix with header values that are not saved yet.
void TfmNota::RecalcHeaderTotals()
{
    if (!tblMaestro->active() || tblMaestro->isEmpty() || tblMaestro->isEditing())
        return;
    // Controls must be enabled again on both ways out. The catch block does so before passing the
    // error on; without it a failed recalculation would leave the header's controls disabled.
    tblMaestro->disableControls();
    try {
        // The totals are written inside one unit of work on the header's own store, so a failure
        // part way does not leave one total new and the other old.
        data::UnitOfWork::run(*tblMaestro->store(),
                              [this] { SetVoucherTotalsFromLines(*tblMaestro, *tblDetalle->connection(), SessionPostingContext()); });
    } catch (...) {
        tblMaestro->enableControls();
        throw;
    }
    tblMaestro->enableControls();
}

// ---------------------------------------------------------------------------
// Lines

void TfmNota::tblDetalleAfterOpen(data::Dataset& dataset)
{
    struct Label
    {
        const char* field;
        const char* label;
    };
    for (const Label& l : {Label{"FNTEMVK", "Tipo"}, Label{"PREFMVK", "Prefijo"}, Label{"CBTEMVK", "Numero"},
                           Label{"FECHMVK", "Fecha"}, Label{"CDGOCTA", "Cuenta"}, Label{"DESCMVK", "Descripción"}}) {
        data::Field* f = dataset.fieldByName(QString::fromLatin1(l.field));
        f->setDisplayLabel(QString::fromUtf8(l.label));
        f->setConstraintErrorMessage(QStringLiteral("R"));
    }
    // The two account hooks share the work: CDGOCTAValidate can refuse a code by throwing, and
    // CDGOCTAChange fits the rest of the line to the account. They are attached here because the
    // fields are reached through the opened dataset.
    dataset.fieldByName(QStringLiteral("CDGOCTA"))->onValidate = [this](data::Field& f) { CDGOCTAValidate(f); };
    dataset.fieldByName(QStringLiteral("CDGOCTA"))->onChange = [this](data::Field& f) { CDGOCTAChange(f); };
    dataset.fieldByName(QStringLiteral("VRDBMVK"))->onChange = [this](data::Field& f) { VRDBMVKChange(f); };
    dataset.fieldByName(QStringLiteral("VRCRMVK"))->onChange = [this](data::Field& f) { VRCRMVKChange(f); };
    for (const char* name : {"VRDBMVK", "VRCRMVK"})
        dataset.fieldByName(QString::fromLatin1(name))->setCurrency(true);
    TfmMaestroDetalle::tblDetalleAfterOpen(dataset);
}

// Forgets the document balance and amounts of the previous line. A balance left in FDocumentValue
// would be used to check the new line and would be offered by the buttons of its value columns.
void TfmNota::tblDetalleBeforeInsert(data::Dataset& dataset)
{
    TfmMaestroDetalle::tblDetalleBeforeInsert(dataset);
    FDocumentValue = 0;
    FLineDebit = 0;
    FLineCredit = 0;
}

// The party is copied from the header before the account is set, because setting CDGOCTA runs the
// same validation and change steps as typing it. A blank header account is not copied, which
// leaves the line's account to the user.
void TfmNota::tblDetalleNewRecord(data::Dataset& dataset)
{
    FillNewLine(dataset);
    dataset.fieldByName(QStringLiteral("CDGOINT"))
        ->setValue(tblMaestro->fieldByName(QStringLiteral("CLPRDCT"))->value());
    const QString account = tblMaestro->fieldByName(QStringLiteral("CUENDCT"))->asString();
    if (!account.trimmed().isEmpty())
        dataset.fieldByName(QStringLiteral("CDGOCTA"))->setAsString(account);
}

// Keeps a line on one side only. With 80 in credit, entering a debit of 50 sets credit to 0; that
// change calls VRCRMVKChange, which sees 0 and stops, so the two handlers cannot call each other
// endlessly.
void TfmNota::VRDBMVKChange(data::Field& sender)
{
    if (tblDetalle->isEditing() && sender.asFloat() > 0)
        tblDetalle->fieldByName(QStringLiteral("VRCRMVK"))->setAsFloat(0);
}

// Mirror of VRDBMVKChange. The test is for values above zero, so entering zero or a negative
// credit leaves the debit as it is.
void TfmNota::VRCRMVKChange(data::Field& sender)
{
    if (tblDetalle->isEditing() && sender.asFloat() > 0)
        tblDetalle->fieldByName(QStringLiteral("VRDBMVK"))->setAsFloat(0);
}

// Besides answering whether the account exists, this leaves tblCuenta standing on it, and
// dbgDetalleColExit calls it for that effect alone. A blank code gives false without a search.
bool TfmNota::locateLineAccount()
{
    if (!tblCuenta->active())
        OpenTableOrAbort(*tblCuenta);
    const QString account = tblDetalle->fieldByName(QStringLiteral("CDGOCTA"))->asString().trimmed();
    return !account.isEmpty() && tblCuenta->locate(QStringLiteral("CDGOCTA"), account);
}

// Reads the account from the line's present code on each call, so a code just typed and not yet
// saved already counts. With the lines closed, the result is a default LineAccount.
LineAccount TfmNota::lineAccount() const
{
    if (!tblDetalle->active())
        return {};
    return m_posting->ReadAccount(tblDetalle->fieldByName(QStringLiteral("CDGOCTA"))->asString());
}

// The line's values come from its row, but the date is taken from the header, so checks and
// postings use the voucher's date as it now stands.
VoucherLine TfmNota::currentLine() const
{
    VoucherLine line = ReadVoucherLine(*tblDetalle);
    line.voucherDate = tblMaestro->fieldByName(QStringLiteral("FECHDCT"))->asDate();
    return line;
}

bool TfmNota::accountTakesCostCentre() const
{
    return lineAccount().takesCostCentre;
}

QString TfmNota::accountInterface() const
{
    return lineAccount().interface;
}

// Refuses an account by showing a message and aborting. A blank code passes, so the cell can be
// emptied; a code must exist and must not belong to the inventory interface.
void TfmNota::CDGOCTAValidate(data::Field& sender)
{
    if (sender.asString().trimmed().isEmpty())
        return;
    // When the field has a look-up attached, the frame's integrity check does the search;
    // otherwise the account is located here. Either way its existence is settled before its
    // interface is read.
    if (sender.lookupDataSet())
        ValidarIntegridad(sender);
    else if (!locateLineAccount()) {
        Dialogs::showMessage(QStringLiteral("Cuenta No Existe"));
        throw data::OperationAborted();
    }
    // accountInterface reads CDGOCTA from the line, not from the argument, so this test counts on
    // the new code already being in the field during validation.
    if (accountInterface() == kInterfaceInventory) {
        Dialogs::error(LineFaultText(LineFault::InventoryAccount));
        throw data::OperationAborted();
    }
}

// Fits the line to its new account while it is being edited. On receivable and payable accounts
// the description holds a document reference, so the old text is cleared: it could name a document
// of the previous account.
void TfmNota::CDGOCTAChange(data::Field&)
{
    if (!tblDetalle->isEditing())
        return;
    const LineAccount account = lineAccount();
    if (account.interface == kInterfaceReceivables || account.interface == kInterfacePayables)
        tblDetalle->fieldByName(QStringLiteral("DESCMVK"))->clear();
    // Codes left over from the previous account are removed before the grid column is locked, so a
    // cost centre cannot stay behind in a cell the user can no longer change.
    ClearWhatTheAccountDoesNotTake(*tblDetalle, account);
    applyAccountColumns();
}

// The lock belongs to the grid column and not to a row, so it reflects the account of the line
// that was current when this last ran and has to be applied again when the account changes.
void TfmNota::applyAccountColumns()
{
    // The cost centre can be typed only on an account that takes one.
    for (int i = 0; i < dbgDetalle->columnCount(); ++i) {
        ui::GridColumn column = dbgDetalle->column(i);
        if (column.fieldName != QLatin1String("CDGOCCTO"))
            continue;
        const bool readOnly = !accountTakesCostCentre();
        // The column is written back only when its state differs, which spares the grid a needless
        // update.
        if (column.readOnly != readOnly) {
            column.readOnly = readOnly;
            dbgDetalle->setColumn(i, column);
        }
    }
}

// Leaving a third party, analysis or cost centre cell puts tblCuenta back on the line's account.
// Codes the account does not take are dropped at once only on a line being inserted; on an
// existing line tblDetalleBeforePost does it at saving.
void TfmNota::dbgDetalleColExit(int column)
{
    const QString name = dbgDetalle->column(column).fieldName;
    if (name != QLatin1String("NITBMVK") && name != QLatin1String("CDGOANA") && name != QLatin1String("CDGOCCTO"))
        return;
    locateLineAccount();
    if (tblDetalle->state() != data::DatasetState::Insert)
        return;
    ClearWhatTheAccountDoesNotTake(*tblDetalle, lineAccount());
}

// Tells the user what is wrong and returns false, leaving it to the caller to stop the save.
// FDocumentValue is the balance of the document picked for this line, or zero when none was picked
// since the insert began.
bool TfmNota::ValidateDetailLine()
{
    const LineFault fault = CheckVoucherLine(currentLine(), lineAccount(), FDocumentValue);
    if (fault == LineFault::None)
        return true;
    Dialogs::error(LineFaultText(fault, currencyText(FDocumentValue)));
    return false;
}

bool TfmNota::LineCodesExist()
{
    // A code typed into the third party, analysis or cost centre column
    // (any text goes into the cell) must name one of its master's rows: the
    // line would post to a history no report or look-up can name. Only the
    // columns the account takes; the others are cleared before the save.
    // Apart from ValidateDetailLine, which windows replace with their own.
    const LineAccount account = lineAccount();
    // Each entry pairs a line column with its master table, that table's key and a pointer to the
    // LineAccount flag that says whether the account takes the code, so one loop serves all three.
    struct Master
    {
        const char* column;
        bool LineAccount::*takes;
        data::Table* table;
        const char* key;
        const char* label;
    };
    const Master masters[] = {
        {"NITBMVK", &LineAccount::takesThirdParty, tblTercero, "NITBTCR", "Tercero"},
        {"CDGOANA", &LineAccount::takesAnalysis, tblAnalisis, "CDGOANA", "Código de Análisis"},
        {"CDGOCCTO", &LineAccount::takesCostCentre, tblCCosto, "CDGOCCTO", "Centro de Costo"},
    };
    for (const Master& m : masters) {
        const QString code = tblDetalle->fieldByName(QString::fromLatin1(m.column))->asString().trimmed();
        // A blank code is no fault here, and a code the account does not take is skipped because
        // it is cleared before the line is stored.
        if (code.isEmpty() || !(account.*m.takes))
            continue;
        if (!m.table->active())
            OpenTableOrAbort(*m.table);
        m.table->refresh(); // rows other users added count
        if (!m.table->locate(QString::fromLatin1(m.key), code)) {
            Dialogs::error(QString::fromUtf8(m.label) + QStringLiteral(" No Existe"));
            return false;
        }
    }
    // The party of a line on a receivable or payable account is whose history
    // and open document the line moves: it must be a customer or a supplier
    // as the account the line is saved with says. A new line takes the
    // header's party, and its account may change afterwards (a customer
    // note's line moved to a payable account keeps the customer's code).
    const bool receivable = account.interface == kInterfaceReceivables;
    // On accounts of other interfaces CDGOINT is not checked at all.
    if (receivable || account.interface == kInterfacePayables) {
        const QString party = tblDetalle->fieldByName(QStringLiteral("CDGOINT"))->asString().trimmed();
        data::Table* parties = receivable ? tblCliente : tblProveedor;
        if (!party.isEmpty()) {
            if (!parties->active())
                OpenTableOrAbort(*parties);
            parties->refresh(); // parties other users added count
            // Suppose a line carries customer C01 and its account is payable: C01 is sought among
            // the suppliers, and if none has that code the save stops. The search also moves the
            // customer or supplier table, and its linked documents with it.
            if (!parties->locate(receivable ? QStringLiteral("CDGOCLI") : QStringLiteral("CDGOPRV"), party)) {
                Dialogs::error(
                    (receivable ? QStringLiteral("Cliente No Existe: ") : QStringLiteral("Proveedor No Existe: ")) +
                    party);
                return false;
            }
        }
    }
    return true;
}

// Trimming comes first so that the checks see the codes as they will be stored. A failed check
// aborts before the base step, so neither the row nor a balance has been touched.
void TfmNota::tblDetalleBeforePost(data::Dataset& dataset)
{
    TrimTypedCodes(dataset, {"CDGOCTA", "CDGOINT", "NITBMVK", "CDGOANA", "CDGOCCTO"});
    if (!ValidateDetailLine() || !LineCodesExist())
        throw data::OperationAborted();
    TfmMaestroDetalle::tblDetalleBeforePost(dataset);
    // What the account does not take is not stored, so it is not posted.
    ClearWhatTheAccountDoesNotTake(dataset, lineAccount());
    // Kept for the next line, where the A key can repeat it in an empty description cell.
    FLastLineDescription = dataset.fieldByName(QStringLiteral("DESCMVK"))->asString();
    FLineDebit = dataset.fieldByName(QStringLiteral("VRDBMVK"))->asFloat();
    FLineCredit = dataset.fieldByName(QStringLiteral("VRCRMVK"))->asFloat();
    // PostDetailLine, the write and UpdateHeaderTotals follow as one unit.
}

// The amounts are taken while the row can still be read and are negated: deleting a line with a
// debit of 500 leaves -500 in FLineDebit, where saving it leaves 500.
void TfmNota::tblDetalleBeforeDelete(data::Dataset& dataset)
{
    TfmMaestroDetalle::tblDetalleBeforeDelete(dataset);
    FLineDebit = -dataset.fieldByName(QStringLiteral("VRDBMVK"))->asFloat();
    FLineCredit = -dataset.fieldByName(QStringLiteral("VRCRMVK"))->asFloat();
}

// ---------------------------------------------------------------------------
// Posting

void TfmNota::PostDetailLine()
{
    postLine(PostingSign::Add);
}

// Takes the same path as posting with the opposite sign, so the current row must still hold the
// values it was posted with; changed values would take away a different amount.
void TfmNota::UnpostDetailLine()
{
    postLine(PostingSign::Remove);
}

// Moves the balances for the current line. PostLine returns a party kind only when an open
// document has to be moved as well; with no kind, the work ends with the histories.
void TfmNota::postLine(PostingSign sign)
{
    const bool closing = IsClosingVoucher(tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->asString(),
                                          tblMaestro->fieldByName(QStringLiteral("PREFDCT"))->asString());
    // The histories first, then the open document through the virtual
    // operation, which a descendant may override.
    DocumentPostingOptions options;
    // PostLine is told to leave the document alone because PostCustomerSupplierDocument moves it
    // next. With both doing so, the document would be moved twice.
    options.postDocument = false;
    if (const std::optional<PartyKind> kind =
            m_posting->PostLine(currentLine(), sign, closing, SessionPostingContext(), options))
        PostCustomerSupplierDocument(*m_posting->documentsOf(*kind), sign, *kind);
}

// The line is read again here instead of being passed in, so tblDetalle must stay on the same row
// between the history postings and this call.
void TfmNota::PostCustomerSupplierDocument(data::Table& documents, PostingSign sign, PartyKind kind)
{
    m_posting->PostDocument(documents, currentLine(), sign, kind, SessionPostingContext());
}

// pickOpenDocument writes the party's identification and name to the line only when this returns
// true.
bool TfmNota::EnsureThirdParty(const QString& identification, const QString& name)
{
    return m_posting->EnsureThirdParty(identification, name, gParams.UserName);
}

// ---------------------------------------------------------------------------
// Grid buttons and keys

void TfmNota::dbgDetalleEditButtonClick()
{
    // Existing lines are left alone: the pickers, like the amounts below, fill only a line being
    // inserted.
    if (tblDetalle->state() != data::DatasetState::Insert)
        return;
    // The selected column decides what is offered. On a value column the document balance goes in
    // without its sign, so a balance of -250 puts 250 on the side the user chose and zero on the
    // other; with no document picked, both become zero.
    const QString column = dbgDetalle->column(dbgDetalle->selectedIndex()).fieldName;
    auto set = [this](const char* name, const QVariant& value) {
        tblDetalle->fieldByName(QString::fromLatin1(name))->setValue(value);
    };
    auto from = [](data::Table* table, const char* name) {
        return table->fieldByName(QString::fromLatin1(name))->value();
    };
    // True means the user accepted a row. The search works on the table itself, so the values
    // copied afterwards are read from that table's current row.
    auto search = [](data::DataSource* source, data::Table* table, const char* code, const char* name,
                     const char* nameTitle, const QString& caption) {
        return SearchDialog().SearchTable(source, table, {QString::fromLatin1(code), QString::fromLatin1(name)},
                                          {QStringLiteral("CODIGO"), QString::fromLatin1(nameTitle)},
                                          caption) == TfmSrchDlg::mrOk;
    };
    const QString kind = accountInterface();
    if (column == QLatin1String("CDGOCTA")) {
        if (search(dtsCuenta, tblCuenta, "CDGOCTA", "NOMBCTA", "NOMBRE", QStringLiteral("Seleccione una Cuenta")))
            set("CDGOCTA", from(tblCuenta, "CDGOCTA"));
    } else if (column == QLatin1String("DESCMVK")) {
        // Only receivable and payable accounts have open documents to choose from; on others the
        // button does nothing in the description.
        if (kind == kInterfaceReceivables || kind == kInterfacePayables)
            pickOpenDocument(kind == kInterfaceReceivables);
    } else if (column == QLatin1String("NITBMVK")) {
        // For a payable account the search starts from the supplier's own identification: the
        // line's party code gives NUIDMPR, and the third party with that number becomes the
        // current row before the dialog opens.
        if (kind == kInterfacePayables) {
            const QVariant id = tblProveedor->lookup(QStringLiteral("CDGOPRV"),
                                                     tblDetalle->fieldByName(QStringLiteral("CDGOINT"))->asString(),
                                                     QStringLiteral("NUIDMPR"));
            if (!id.toString().trimmed().isEmpty())
                tblTercero->locate(QStringLiteral("NITBTCR"), id);
        }
        if (search(dtsTercero, tblTercero, "NITBTCR", "BENETCR", "NOMBRE", QStringLiteral("Seleccione un Tercero"))) {
            set("NITBMVK", from(tblTercero, "NITBTCR"));
            set("BENEMVK", from(tblTercero, "BENETCR"));
        }
    } else if (column == QLatin1String("CDGOANA")) {
        if (search(dtsAnalisis, tblAnalisis, "CDGOANA", "DESCANA", "DESCRIPCION",
                   QStringLiteral("Seleccione un código de análisis")))
            set("CDGOANA", from(tblAnalisis, "CDGOANA"));
    } else if (column == QLatin1String("CDGOCCTO")) {
        if (search(dtsCCosto, tblCCosto, "CDGOCCTO", "NOMBCCTO", "NOMBRE",
                   QStringLiteral("Seleccione un Centro de Costo")))
            set("CDGOCCTO", from(tblCCosto, "CDGOCCTO"));
    } else if (column == QLatin1String("VRDBMVK")) {
        set("VRDBMVK", std::abs(FDocumentValue));
        set("VRCRMVK", 0.0);
    } else if (column == QLatin1String("VRCRMVK")) {
        set("VRCRMVK", std::abs(FDocumentValue));
        set("VRDBMVK", 0.0);
    }
}

// Lets the user choose an open document and fills the line from it: reference, party, amount, side
// and third party. The flag chooses between customer and supplier tables, and cancelling leaves
// the line unchanged.
void TfmNota::pickOpenDocument(bool customers)
{
    data::Table* parties = customers ? tblCliente : tblProveedor;
    data::Table* documents = customers ? tblDocCli : tblDocPrv;
    const QString code = tblMaestro->fieldByName(QStringLiteral("CLPRDCT"))->asString().trimmed();
    const QString partyKey = customers ? QStringLiteral("CDGOCLI") : QStringLiteral("CDGOPRV");
    // Starts on the header's party; the documents follow through the master link. With a blank
    // header code, the party table stays on its current row.
    if (!code.isEmpty())
        parties->locate(partyKey, code);
    // Only the documents of the line's account, the account bound as a value.
    const QString previousFilter = documents->filter();
    // The document table is shared with the rest of the window, so its filter, parameters and
    // filtered state are all kept, to be put back after the picker closes.
    const QVariantMap previousParams = documents->filterParams();
    const bool previousFiltered = documents->filtered();
    // The filter works together with the master link, so the list holds the documents of one party
    // on one account.
    documents->setFilter(customers ? QStringLiteral("CODKMFC = :account") : QStringLiteral("CODKMFP = :account"),
                         {{QStringLiteral("account"), tblDetalle->fieldByName(QStringLiteral("CDGOCTA"))->asString()}});
    documents->setFiltered(true);
    TfmDocumentos picker(this);
    // The party search is shown only to users allowed to cross documents. It lets them leave the
    // header's party, which is why the party code is later taken from the picker.
    picker.setPartySearchVisible(gParams.CanCrossDocuments);
    const int result = picker.SelectDocument(customers ? QStringLiteral("Clientes") : QStringLiteral("Proveedores"),
                                             customers ? dtsDocCli : dtsDocPrv, tblCheqCli, parties, dtsDetalle,
                                             dtsCheqCli, customers ? dtsCliente : dtsProveedor);
    auto restore = [&] {
        documents->setFilter(previousFilter, previousParams);
        documents->setFiltered(previousFiltered);
    };
    // Only a result of 1 means a document was chosen.
    if (result != 1) {
        restore();
        return;
    }
    auto set = [this](const char* name, const QVariant& value) {
        tblDetalle->fieldByName(QString::fromLatin1(name))->setValue(value);
    };
    // For customers the document's account and cost centre are copied too. The account is set
    // before the description, because CDGOCTAChange clears DESCMVK on receivable and payable
    // accounts and would wipe a reference written earlier.
    if (customers) {
        DocumentReference picked;
        // The due date comes from parsing the reference text, the other four key values from the
        // picker. If the text cannot be parsed or no row matches, the line keeps its account and
        // cost centre and still receives the reference.
        if (ParseDocumentReference(picker.FReferenceText, &picked) &&
            documents->locate(QStringLiteral("TIDOMFC;PREFMFC;NUDOMFC;ORDCMFC;VCTOMFC"),
                              QVariantList{picker.FPickedType, picker.FPickedPrefix, picker.FPickedNumber,
                                           picker.FPickedOriginNumber, picked.dueDate})) {
            set("CDGOCTA", documents->fieldByName(QStringLiteral("CODKMFC"))->value());
            set("CDGOCCTO", documents->fieldByName(QStringLiteral("ENTIMFC"))->value());
        }
        set("DESCMVK", picker.FReferenceText.trimmed());
    } else {
        set("DESCMVK", picker.FReferenceText);
    }
    // Put back only after the document's fields have been read, since changing the filter can move
    // the table to another row.
    restore();
    set("CDGOINT", picker.FPartyCode);
    // The balance is kept with its sign, and ValidateDetailLine later checks the line against it.
    FDocumentValue = picker.FDocumentBalance;
    const double balance = picker.FDocumentBalance;
    // The sign picks the side, and the two kinds of party are opposite. A customer balance of 300
    // gives a debit of 300 and one of -300 a credit; a supplier balance of -300 gives the debit
    // and 300 the credit. Zero falls to the credit branch.
    if (customers ? balance > 0 : balance < 0) {
        set("VRDBMVK", std::abs(balance));
        set("VRCRMVK", 0.0);
    } else {
        set("VRCRMVK", std::abs(balance));
        set("VRDBMVK", 0.0);
    }
    // The identification and name are read from the current party row, so the table must first
    // stand on the party that was picked.
    parties->locate(partyKey, picker.FPartyCode);
    const QString idField = customers ? QStringLiteral("NUIDMCL") : QStringLiteral("NUIDMPR");
    const QString nameField = customers ? QStringLiteral("NOMBCLI") : QStringLiteral("NOMBPRV");
    const QString id = parties->fieldByName(idField)->asString();
    const QString name = parties->fieldByName(nameField)->asString();
    if (EnsureThirdParty(id, name)) {
        set("NITBMVK", id);
        set("BENEMVK", name);
        // Only customers are remembered, for the A key to repeat on the next line; picking a
        // supplier's document leaves the last customer in place.
        if (customers) {
            FLastCustomerCode = picker.FPartyCode;
            FLastCustomerName = name;
        }
    }
}

// The grid gets the key before the base window does. Focus may be on a cell editor inside the grid
// and not on the grid itself, so its child widgets count as well.
bool TfmNota::FormKeyDown(QKeyEvent* event)
{
    QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == dbgDetalle || dbgDetalle->isAncestorOf(focus))) {
        bool taken = false;
        // The answer comes back through a captured variable that starts as false, so unless the
        // handler reports the key as used, the base window still receives it.
        runCommand([&] { taken = dbgDetalleKeyDown(event); });
        if (taken)
            return true;
    }
    return TfmMaestroDetalle::FormKeyDown(event);
}

// Returns true when the key was used up. The repeat helper is asked first, so typing that belongs
// to a repeated description is settled before any shortcut is considered.
bool TfmNota::dbgDetalleKeyDown(QKeyEvent* event)
{
    // Made at the first key press in the grid and kept afterwards, because it has to remember a
    // repeated description from one key to the next.
    if (!m_repeat)
        m_repeat = std::make_unique<DescriptionRepeat>(dbgDetalle, tblDetalle);
    if (m_repeat->typingThrough())
        return false;
    if (m_repeat->undoForTypedText(event))
        return true;
    const bool inserting = tblDetalle->active() && tblDetalle->state() == data::DatasetState::Insert;
    switch (event->key()) {
    // F4, F5 and F6 count as used even when the line's state lets them do nothing, so they do not
    // go on to the base window.
    case Qt::Key_F4:
        dbgDetalleEditButtonClick();
        return true;
    case Qt::Key_F5:
        // Copying works on saved lines and on the first line being inserted, when the table still
        // counts as empty. Pasting with F6 is limited to a line being inserted.
        if (tblDetalle->active() && (!tblDetalle->isEmpty() || inserting))
            FCopiedDescription = tblDetalle->fieldByName(QStringLiteral("DESCMVK"))->asString();
        return true;
    case Qt::Key_F6:
        if (inserting)
            tblDetalle->fieldByName(QStringLiteral("DESCMVK"))->setAsString(FCopiedDescription);
        return true;
    case Qt::Key_A:
        // Repeating the last line's description is a shortcut only where it
        // cannot be typing: as the first key in the empty description cell.
        // Anywhere else a capital A is a letter like any other.
        if (!tblDetalle->fieldByName(QStringLiteral("VRDBMVK"))->readOnly() &&
            m_repeat->repeat(event, [this]() -> DescriptionRepeat::Values {
                // The customer code is repeated only if the line's account has an interface;
                // otherwise an empty text is given in its place. The description and the customer
                // name are handed over in both cases.
                return {{QStringLiteral("DESCMVK"), FLastLineDescription},
                        {QStringLiteral("CDGOINT"),
                         accountInterface() != kInterfaceNone ? FLastCustomerCode : QString()},
                        {QStringLiteral("BENEMVK"), FLastCustomerName}};
            }))
            return true;
        return false;
    default:
        return false;
    }
}

// Events go straight to the base window; the grid's keys are handled in FormKeyDown.
bool TfmNota::eventFilter(QObject* watched, QEvent* event)
{
    return TfmMaestroDetalle::eventFilter(watched, event);
}

} // namespace zav
