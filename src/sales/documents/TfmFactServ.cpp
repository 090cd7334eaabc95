#include "sales/documents/TfmFactServ.h"

#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/FormTable.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/posting/PostingContext.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBNavigator.h"
#include "sales/rules/InventoryInvoice.h"
#include "sales/rules/ServiceInvoice.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <utility>

namespace zav {

bool gServiceInvoicePostOK = false;

namespace {

// The figures of a line as the window shows and stores them.
ServiceInvoice::LineFigures figuresOf(const data::Dataset& line)
{
    return ServiceInvoice::FiguresOf(factNumber(line, "CANSFAC"), factNumber(line, "VUVTFAC"),
                                     factNumber(line, "PDESFAC"), factNumber(line, "PIVAFAC"), gParams.ValueDecimals);
}

} // namespace

TfmFactServ::TfmFactServ(QWidget* owner) : TfmNotaFact(owner)
{
    setObjectName(QStringLiteral("fmFactServ"));
    setWindowTitle(QString::fromUtf8("Facturación de Servicios"));
    tblMaestro->setIndexName(QStringLiteral("CBTEFAC"));
    TblServicios = makeTable(QStringLiteral("TblServicios"), QStringLiteral("TBLCFAEF"), QStringLiteral("CONCCFE"));
    dtsServicios = makeSource(TblServicios, QStringLiteral("dtsServicios"));

    // The lines: the concept's income account and its description, the
    // order column kept as stored, quantity, value and discount, then the
    // concept's VAT class and percent, which the grid does not change.
    struct Column
    {
        const char* field;
        const char* title;
        bool readOnly;
    };
    for (const Column& c : {Column{"CDGOINV", "Cuenta", false}, Column{"DESCFAC", "Descripción", false},
                            Column{"ORDENPR", "O.P.", true}, Column{"CANSFAC", "Cantidad", false},
                            Column{"VUVTFAC", "Valor Unitario", false}, Column{"PDESFAC", "% Descto", false},
                            Column{"GRAVAME", "Tipo", true}, Column{"PIVAFAC", "% I.V.A.", true},
                            Column{"TOTAL", "Total", true}, Column{"NOTAS", "Notas", true}})
        dbgDetalle->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.title), 0, c.readOnly);
    {
        ui::GridColumn description = dbgDetalle->column(1);
        description.upperCase = true;
        dbgDetalle->setColumn(1, description);
        // The class shows as the entry of its list the code stands for.
        ui::GridColumn taxClass = dbgDetalle->column(6);
        taxClass.displayText = [](const QVariant& value) {
            const QString code = value.toString().trimmed();
            for (const char* entry : {"G - Gravado", "E - Exento", "X - Excluido"})
                if (!code.isEmpty() && QString::fromLatin1(entry).startsWith(code + QLatin1Char(' ')))
                    return QString::fromLatin1(entry);
            return code;
        };
        taxClass.width = dbgDetalle->fontMetrics().horizontalAdvance(QStringLiteral("X - Excluido")) + 16;
        dbgDetalle->setColumn(6, taxClass);
    }
    // The service picker and the notes editor open on a double click of
    // their column too.
    connect(dbgDetalle, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        const QString field = dbgDetalle->columnFieldName(index.column());
        if (field == QLatin1String("NOTAS"))
            runCommand([this] { EditNotes(); });
        else if (field == QLatin1String("CDGOINV"))
            runCommand([this] { PickService(); });
    });
    for (const char* name : {"SubTotal", "VlrDcto", "VlrIVA", "TOTAL"})
        tblDetalle->addCalculatedField(QString::fromLatin1(name), data::FieldType::Double);
    tblDetalle->onCalcFields = [this](data::Dataset& d) { LineCalcFields(d); };
    tblDetalle->onNewRecord = [this](data::Dataset& d) { LineNewRecord(d); };

    ToolButton1->setToolTip(QStringLiteral("Anular Documento"));
    tbtImprimir->setToolTip(QStringLiteral("Imprimir Factura"));
    pgcDetalle->setTabText(pgcDetalle->indexOf(tbsArticulos), QStringLiteral("Detalle"));
    pgcControl->setTabText(pgcControl->indexOf(tbsDatos), QStringLiteral("Detalle Factura"));
    pgcControl->setTabText(pgcControl->indexOf(tbsGrid), QStringLiteral("Facturas"));
    // The header speaks of the invoice: its own captions in place of the
    // base's, which the other sales documents keep.
    const std::pair<const char*, const char*> captions[] = {{"Número", "Factura No."},
                                                            {"Orden Cliente", "O. Compra"},
                                                            {"Vendedor", "Rep. Venta"},
                                                            {"Fecha", "Fecha Factura"},
                                                            {"Forma Pago", "Forma de Pago"}};
    for (QLabel* caption : pnlCabecera->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        for (const auto& [base, own] : captions)
            if (caption->text() == QString::fromUtf8(base)) {
                caption->setText(QString::fromUtf8(own));
                break;
            }
    // A service has no cost: the panel shows no margin.
    for (QLabel* label : tbsArticulos->findChildren<QLabel*>())
        if (label == lblUtil || label->text() == QLatin1String("% Ut."))
            label->setVisible(false);
    // Services are not shipped.
    pgcDetalle->setTabVisible(pgcDetalle->indexOf(tbsEnvio), false);
    buildConceptsPage();
    ddFecha->installEventFilter(this);
    dedCust->installEventFilter(this);
}

TfmFactServ::~TfmFactServ() = default;

// ---------------------------------------------------------------------------
// Opening

void TfmFactServ::FormCreate()
{
    if (!ReadInvoicingParameters(FParams, gParams.WorkPath)) {
        Dialogs::error(kInvoicingSetupMessage);
        throw data::OperationAborted();
    }
    TblFuentes->setFilter(QStringLiteral("CLASFTE = 8"));
    TblFuentes->setFiltered(true);
    gServiceInvoicePostOK = false;
    FDocumentNumber.clear();
    ApplyPeriodFilter();
    TfmNotaFact::FormCreate();
    document().params = FParams;
    document().autoOrder = false;
    OpenTableOrAbort(*TblServicios);
    pgcDetalle->setCurrentWidget(tbsArticulos);
    pgcDetalle->setTabVisible(pgcDetalle->indexOf(tbsCartera), false);
    m_created = true;
    LoadDocumentTotals();
}

void TfmFactServ::ApplyPeriodFilter()
{
    // The session period's invoices that bill no customer order nor a
    // remission (each kind deletes and annuls by its own rules).
    tblMaestro->setFilter(QStringLiteral("FECHFAC >= :desde AND FECHFAC <= :hasta AND PEDIPDC = '' AND NUMREMI = ''"),
                          {{QStringLiteral("desde"), gParams.PeriodStart}, {QStringLiteral("hasta"), gParams.PeriodEnd}});
    tblMaestro->setFiltered(true);
}

// ---------------------------------------------------------------------------
// Header

void TfmFactServ::tblMaestroAfterOpen(data::Dataset& dataset)
{
    TfmNotaFact::tblMaestroAfterOpen(dataset);
    auto chain = [&dataset](const char* name, const std::function<void()>& handler) {
        ChainFieldChange(dataset, name, handler);
    };
    dataset.fieldByName(QStringLiteral("FNTEFAC"))->onValidate = [this](data::Field& f) { SourceValidate(f); };
    dataset.fieldByName(QStringLiteral("CDGOCLI"))->onValidate = [this](data::Field& f) { CustomerValidate(f); };
    dataset.fieldByName(QStringLiteral("FECHFAC"))->onValidate = [this](data::Field& f) { DateValidate(f); };
    chain("CDGOCLI", [this] { CustomerChange(); });
    chain("CDGOLIN", [this] { CreditLineChange(); });
    chain("FECHFAC", [this] { CreditLineChange(); });
}

void TfmFactServ::DateValidate(data::Field& field)
{
    if (!tblMaestro->isEditing() || field.isNull())
        return;
    if (ServiceInvoice::DateInSessionMonth(field.asDate(), gParams.Year.toInt(), gParams.Month.toInt()))
        return;
    Dialogs::error(ServiceInvoice::kDateOutsidePeriodMessage);
    throw data::OperationAborted();
}

void TfmFactServ::tblMaestroBeforeInsert(data::Dataset& dataset)
{
    TfmNotaFact::tblMaestroBeforeInsert(dataset);
    // A line's unit that failed brings back the header as typed: the
    // invoice being entered goes on as it was.
    if (m_inLineUnit)
        return;
    ApplyPeriodFilter();
    for (const char* f : {"CDGOCLI", "FECHFAC", "CDGOLIN", "FNTEFAC"})
        tblMaestro->fieldByName(QString::fromLatin1(f))->setReadOnly(false);
    document().autoOrder = false;
    gServiceInvoicePostOK = false;
    FDocumentNumber.clear();
}

void TfmFactServ::tblMaestroNewRecord(data::Dataset& dataset)
{
    TfmNotaFact::tblMaestroNewRecord(dataset);
    if (std::exchange(m_inLineUnit, false))
        return;
    factSet(dataset, "FECHFAC", ServiceInvoice::DefaultDate(QDate::currentDate(), gParams.PeriodStart, gParams.PeriodEnd));
    for (const char* f : {"SUBTFAC", "VTDSFAC", "VTIVFAC", "PESO", "COSTFAC", "UTILITY"})
        factSet(dataset, f, 0.0);
    factSet(dataset, "FMENPDC", QStringLiteral("0"));
    factSet(dataset, "FFISCAL", gParams.MachineCode);
    dedFnte->setFocus();
}

void TfmFactServ::tblMaestroBeforeEdit(data::Dataset& dataset)
{
    TfmNotaFact::tblMaestroBeforeEdit(dataset);
    // Only the invoice being entered in this window changes its customer,
    // date and payment form (its key is the base's to keep).
    const bool fixed = !newInvoice();
    for (const char* f : {"CDGOCLI", "FECHFAC", "CDGOLIN"})
        dataset.fieldByName(QString::fromLatin1(f))->setReadOnly(fixed);
}

void TfmFactServ::tblMaestroAfterScroll(data::Dataset& dataset)
{
    TfmNotaFact::tblMaestroAfterScroll(dataset);
    FDocumentNumber.clear();
    LoadDocumentTotals();
}

void TfmFactServ::dtsMaestroDataChange()
{
    TfmNotaFact::dtsMaestroDataChange();
    if (!tblMaestro->active())
        return;
    const bool instalments = factText(*tblMaestro, "TIPOLIN") == QLatin1String("03") && newInvoice();
    pgcDetalle->setTabVisible(pgcDetalle->indexOf(tbsCartera), instalments);
}

void TfmFactServ::UpdateControlStates()
{
    TfmNotaFact::UpdateControlStates();
    // The invoice being entered is saved from browse: its header was
    // written with its first line.
    if (m_created && lineCount() > 0 && newInvoice())
        mniGrabar->setEnabled(true);
}

void TfmFactServ::LoadDocumentTotals()
{
    TfmNotaFact::LoadDocumentTotals();
    ShowRunningTotals();
}

bool TfmFactServ::eventFilter(QObject* watched, QEvent* event)
{
    // Once the box has given its value to the field.
    if (event->type() == QEvent::FocusOut && watched == dedCust)
        QTimer::singleShot(0, this, [this] {
            runCommand([this] {
                if (tblMaestro->state() == data::DatasetState::Insert)
                    CustomerExit(dblcbSRep);
            });
        });
    return TfmNotaFact::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Lines

void TfmFactServ::tblDetalleAfterOpen(data::Dataset& dataset)
{
    TfmNotaFact::tblDetalleAfterOpen(dataset);
    dataset.fieldByName(QStringLiteral("CDGOINV"))->onValidate = [this](data::Field& f) { AccountValidate(f); };
    for (const char* f : {"CANSFAC", "VUVTFAC", "PDESFAC", "PIVAFAC"})
        dataset.fieldByName(QString::fromLatin1(f))->onChange = [this](data::Field&) { LineFiguresChange(); };
}

void TfmFactServ::AccountValidate(data::Field& field)
{
    if (field.asString().trimmed().isEmpty())
        return;
    const QString refusal = ServiceInvoice::LineAccountRefusal(*dmGlobal->AdsLocal(), field.asString());
    if (refusal.isEmpty())
        return;
    Dialogs::error(refusal);
    throw data::OperationAborted();
}

void TfmFactServ::LineFiguresChange()
{
    if (tblDetalle->state() != data::DatasetState::Insert)
        return;
    const ServiceInvoice::LineFigures f = figuresOf(*tblDetalle);
    factSet(*tblDetalle, "VTVTFAC", f.subtotal);
    factSet(*tblDetalle, "VTDSFAC", f.discount);
    factSet(*tblDetalle, "VTIVFAC", f.vat);
    ShowRunningTotals();
}

void TfmFactServ::LineCalcFields(data::Dataset& d)
{
    const ServiceInvoice::LineFigures f = figuresOf(d);
    factSet(d, "SubTotal", f.subtotal);
    factSet(d, "VlrDcto", f.discount);
    factSet(d, "VlrIVA", f.vat);
    factSet(d, "TOTAL", f.total);
}

void TfmFactServ::LineNewRecord(data::Dataset& dataset)
{
    // The date and the key come from the header as the line is written.
    for (const char* f : {"CDGOCLI", "CDGORPV", "ZONAFAC", "FECHFAC"})
        factSet(dataset, f, tblMaestro->fieldByName(QString::fromLatin1(f))->value());
    factSet(dataset, "USERFAC", gParams.UserName);
    factSet(dataset, "NOTAS", QStringLiteral(" "));
    for (const char* f : {"PIVAFAC", "PDESFAC", "VUVTFAC", "BACKFAC"})
        factSet(dataset, f, 0.0);
    factSet(dataset, "FFISCAL", gParams.MachineCode);
    dbgDetalle->setSelectedIndex(0);
}

void TfmFactServ::tblDetalleBeforeInsert(data::Dataset& dataset)
{
    CheckInvoiceTakesLine();
    TfmNotaFact::tblDetalleBeforeInsert(dataset);
}

void TfmFactServ::tblDetalleBeforePost(data::Dataset& dataset)
{
    if (!document().detailEditAllowed && factNumber(dataset, "CANSFAC") <= 0) {
        Dialogs::error(kQuantityNotPositiveMessage);
        throw data::OperationAborted();
    }
    // An account left empty (the picker never used) is refused here too.
    const QString refusal = ServiceInvoice::LineRefusal(document(), factText(*tblMaestro, "ZONAFAC"));
    if (!refusal.isEmpty()) {
        Dialogs::error(refusal);
        throw data::OperationAborted();
    }
    const ServiceInvoice::LineFigures f = figuresOf(dataset);
    if (!CreditLineAccepts(f.total))
        throw data::OperationAborted();
    factSet(dataset, "VTVTFAC", f.subtotal);
    factSet(dataset, "VTDSFAC", f.discount);
    factSet(dataset, "VTIVFAC", f.vat);
    factSet(dataset, "SEQUFAC",
            document().NextLineSequence(factText(dataset, "NPEDFAC"), factText(dataset, "CDGOINV"),
                                        QStringLiteral("NPEDFAC"), QStringLiteral("SEQUFAC"), QStringLiteral("TBLFACIT")));
    TfmNotaFact::tblDetalleBeforePost(dataset);
}

void TfmFactServ::PostDetailLine()
{
    m_inLineUnit = true;
    TfmNotaFact::PostDetailLine();
}

void TfmFactServ::tblDetalleAfterPost(data::Dataset& dataset)
{
    m_inLineUnit = false;
    TfmNotaFact::tblDetalleAfterPost(dataset);
    UpdateControlStates();
}

void TfmFactServ::tblDetalleBeforeDelete(data::Dataset& dataset)
{
    m_deletedLine = tblDetalle->bookmark();
    TfmNotaFact::tblDetalleBeforeDelete(dataset);
}

void TfmFactServ::tblDetalleAfterDelete(data::Dataset& dataset)
{
    const bool single = !FDeletingAllDetail;
    TfmNotaFact::tblDetalleAfterDelete(dataset);
    // The deleted line keeps who deleted it and when; the lines of a whole
    // invoice go in its delete's unit.
    if (single && m_deletedLine != 0)
        StampDeletedRecord(QStringLiteral("TBLFACIT"), QStringLiteral("USERFAC"), QStringLiteral("FECHFAC"),
                           m_deletedLine);
    m_deletedLine = 0;
    UpdateControlStates();
}

void TfmFactServ::PickService()
{
    if (tblDetalle->state() != data::DatasetState::Insert)
        return;
    TblServicios->refresh();
    if (SearchDialog().SearchTable(nullptr, TblServicios,
                                   {QStringLiteral("CONCCFE"), QStringLiteral("DESCCFE"), QStringLiteral("VALOR")},
                                   {QString::fromUtf8("Código"), QString::fromUtf8("Descripción"), QStringLiteral("Valor")},
                                   QStringLiteral("Seleccione un servicio")) != TfmSrchDlg::mrOk)
        return;
    tblDetalle->fieldByName(QStringLiteral("CDGOINV"))->setAsString(factText(*TblServicios, "CNTACFE"));
    factSet(*tblDetalle, "DESCFAC", factText(*TblServicios, "DESCCFE"));
    factSet(*tblDetalle, "GRAVAME", factText(*TblServicios, "TMERMIN"));
    const QString vatCode = factText(*TblServicios, "CDGOIVA");
    factSet(*tblDetalle, "CDGOIVA", vatCode);
    // The percent of the concept's VAT parameter: none for a concept that
    // names no parameter (exempt and excluded ones).
    factSet(*tblDetalle, "PIVAFAC",
            vatCode.isEmpty() ? 0.0
                              : tblPaiva->lookup(QStringLiteral("CDGOIVA"), vatCode, QStringLiteral("PORCIVA")).toDouble());
    tblDetalle->fieldByName(QStringLiteral("VUVTFAC"))->setAsFloat(factNumber(*TblServicios, "VALOR"));
}

void TfmFactServ::EditNotes()
{
    // A saved line is not changed singly; its notes went with it.
    if (tblDetalle->state() != data::DatasetState::Insert)
        return;
    dbgDetalle->submitCell();
    EditLineNotes();
}

bool TfmFactServ::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier && dbgDetalle->hasFocus() &&
        tblDetalle->state() == data::DatasetState::Insert) {
        const QString field = dbgDetalle->columnFieldName(dbgDetalle->selectedIndex());
        if (field == QLatin1String("NOTAS")) {
            runCommand([this] { EditNotes(); });
            return true;
        }
        if (field == QLatin1String("CDGOINV")) {
            runCommand([this] { PickService(); });
            return true;
        }
    }
    return TfmNotaFact::FormKeyDown(event);
}

// ---------------------------------------------------------------------------
// Virtual operations

bool TfmFactServ::PostSalesLineStock(int, double, double, const PostingContext&)
{
    // A service moves no stock and has no cost.
    return true;
}

SalesLineAccounts TfmFactServ::AccountsOfLine() const
{
    const data::Table& line = document().lines();
    return ServiceInvoice::LineAccounts(*dmGlobal->AdsLocal(), factText(line, "CDGOINV"), factText(line, "GRAVAME"),
                                        factText(line, "CDGOIVA"), FParams);
}

bool TfmFactServ::CanChangeDetail()
{
    return InvoiceLinesChangeable();
}

// ---------------------------------------------------------------------------
// Save, delete, annul, print

bool TfmFactServ::SaveInvoice()
{
    gServiceInvoicePostOK = false;
    if (!newInvoice() || tblMaestro->state() == data::DatasetState::Insert)
        return false;
    if (!ConfirmInvoiceSave())
        return false;
    gServiceInvoicePostOK = true;
    if (tblMaestro->isEditing())
        tblMaestro->post();
    // A save that did not post leaves the flag down: nothing was posted.
    gServiceInvoicePostOK =
        ConfirmedSave(ServiceInvoice::PostingSwitches(factText(*tblMaestro, "ZONAFAC"), FParams));
    if (gServiceInvoicePostOK)
        FDocumentNumber.clear();
    return gServiceInvoicePostOK;
}

QString TfmFactServ::HeaderWithoutLinesMessage() const
{
    return ServiceInvoice::kNoLinesMessage;
}

bool TfmFactServ::DBNavigator1BeforeAction(int button)
{
    if (button == ui::DBNavigator::Edit)
        gServiceInvoicePostOK = false;
    if (!TfmNotaFact::DBNavigator1BeforeAction(button))
        return false;
    if (button != ui::DBNavigator::Post)
        return true;
    if (tblMaestro->state() == data::DatasetState::Insert && lineCount() == 0) {
        gServiceInvoicePostOK = false;
        Dialogs::error(ServiceInvoice::kNoLinesMessage);
        return false;
    }
    if (newInvoice() && tblMaestro->state() != data::DatasetState::Insert) {
        SaveInvoice();
        return false;
    }
    return true;
}

QString TfmFactServ::DeleteRefusal()
{
    // A payment, a crossing or a return applied to the invoice keeps it.
    return InventoryInvoiceRules::DeleteRefusal(document());
}

void TfmFactServ::PrintDocumentStandard()
{
    PrintStandardInvoice(FParams, ServiceInvoice::kPrintLead);
}

} // namespace zav
