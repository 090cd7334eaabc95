#include "sales/documents/TfmDevVentas.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/Parametros.h"
#include "frame/core/RuleError.h"
#include "frame/core/ZavUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/FormTable.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/posting/DocumentNumbering.h"
#include "frame/posting/PostingContext.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/os/IniFile.h"
#include "platform/report/DisplayFormat.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/DBNavigator.h"
#include "sales/documents/InstalmentPanel.h"
#include "sales/prints/TrptDevolucion.h"
#include "sales/rules/SalesReturn.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace zav {

namespace {

const QString kDevSource = QStringLiteral("FUENTE");
const QString kDevPrefix = QStringLiteral("PREFIJO");
const QString kDevNumber = QStringLiteral("CBNTE");
const QString kDevInvoice = QStringLiteral("FACTURA");

QString returnCurrency(double value)
{
    return QStringLiteral("%1").arg(report::DisplayFormat::formatFloat(value, gParams.ValueFormat), 14);
}

} // namespace

TfmDevVentas::TfmDevVentas(QWidget* owner) : TfmNotaFact(owner)
{
    setObjectName(QStringLiteral("fmDevVentas"));
    setWindowTitle(QString::fromUtf8("Devolución por Ventas"));
    tblMaestro->setTableName(QStringLiteral("TBLDEVCB"));
    tblMaestro->setIndexName(QStringLiteral("DEVOLUCION"));
    tblDetalle->setTableName(QStringLiteral("TBLDEVIT"));
    tblDetalle->setIndexName(QStringLiteral("DEVOLUCION"));
    tblDetalle->setMasterFields(QStringLiteral("FUENTE;PREFIJO;CBNTE"));
    TblConcAdi->setTableName(QStringLiteral("TBLDEVAD"));
    TblConcAdi->setIndexName(QStringLiteral("DEVOLUCION"));
    TblConcAdi->setMasterFields(QStringLiteral("FUENTE;PREFIJO;CBNTE"));
    if (data::Field* kind = tblMaestro->findField(QStringLiteral("TipoCons")))
        kind->setKeyFields(kDevSource);
    QryItems = makeQuery(QStringLiteral("QryItems"));

    dedFnte->setDataField(kDevSource);
    dedPref->setDataField(kDevPrefix);
    dedNumber->setDataField(kDevNumber);
    ddFecha->setDataField(QStringLiteral("FECHA"));
    ddFPedido->setDataField(QStringLiteral("FLLEDEV"));
    dedOrderNo->setDataField(QStringLiteral("PEDIDO"));
    dblcbZone->setDataField(QStringLiteral("ZONA"));
    disconnect(dedNumber, &QLineEdit::editingFinished, this, nullptr);
    // A return has no annulment: it is taken back by deleting it.
    for (QAction* a : ToolBar1->actions())
        if (ToolBar1->widgetForAction(a) == ToolButton1)
            a->setVisible(false);
    for (QLabel* caption : pnlCabecera->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        const QString text = caption->text();
        if (text == QString::fromUtf8("Número"))
            caption->setText(QStringLiteral("#Devolucion"));
        else if (text == QLatin1String("Cliente"))
            caption->setText(QStringLiteral("Id. Cliente"));
        else if (text == QLatin1String("Vendedor"))
            caption->setText(QStringLiteral("Rep. Venta"));
        else if (text == QLatin1String("Forma Pago"))
            caption->setText(QStringLiteral("F. de Pago"));
    }
    pgcControl->setTabText(pgcControl->indexOf(tbsDatos), QString::fromUtf8("Detalle Devolución"));
    pgcControl->setTabText(pgcControl->indexOf(tbsGrid), QStringLiteral("Devoluciones"));

    // The invoice returned against, with its search.
    auto* header = static_cast<QGridLayout*>(pnlCabecera->layout());
    dedFactura = ui::bind<ui::DBEdit>(dtsMaestro, kDevInvoice, QStringLiteral("dedFactura"), pnlCabecera);
    dedFactura->setUpperCase(true);
    sbSrchFac = new QToolButton(pnlCabecera);
    sbSrchFac->setObjectName(QStringLiteral("sbSrchFac"));
    sbSrchFac->setText(QStringLiteral("..."));
    sbSrchFac->setToolTip(QStringLiteral("Buscar Factura"));
    sbSrchFac->setFocusPolicy(Qt::NoFocus);
    connect(sbSrchFac, &QToolButton::clicked, this, [this] { runCommand([this] { sbSrchFacClick(); }); });
    lblExcenta = new QLabel(QStringLiteral("EXCENTA DE IVA"), pnlCabecera);
    lblExcenta->setObjectName(QStringLiteral("lblExcenta"));
    lblExcenta->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    lblExcenta->setVisible(false);
    header->addWidget(new QLabel(QStringLiteral("Factura"), pnlCabecera), 4, 0);
    header->addWidget(dedFactura, 4, 1);
    header->addWidget(sbSrchFac, 4, 2);
    header->addWidget(lblExcenta, 4, 3, 1, 2);
    // Enter goes from the customer to the invoice, then on.
    setTabOrder(dedCust, dedFactura);

    dbgDetalle->addColumn(QStringLiteral("CDGOINV"), QString::fromUtf8("Artículo"));
    dbgDetalle->addColumn(QStringLiteral("DESCDEV"), QString::fromUtf8("Descripción"), 0, true);
    dbgDetalle->addColumn(QStringLiteral("BODEGA"), QStringLiteral("Bodega"));
    dbgDetalle->addColumn(QStringLiteral("CANTIDAD"), QStringLiteral("Cantidad"));
    dbgDetalle->addColumn(QStringLiteral("VUVTDEV"), QStringLiteral("V. Unitario"));
    dbgDetalle->addColumn(QStringLiteral("PDESDEV"), QStringLiteral("% Descto"));
    dbgDetalle->addColumn(QStringLiteral("PIVADEV"), QStringLiteral("% I.V.A."));
    dbgDetalle->addColumn(QStringLiteral("CDGOIVA"), QStringLiteral("IVA"), 0, true);
    for (int i : {0, 2}) {
        ui::GridColumn c = dbgDetalle->column(i);
        c.upperCase = true;
        dbgDetalle->setColumn(i, c);
    }

    // "Miscelaneos": the return's additional concepts, on the return's own
    // rules (its totals and the concept base of its first concept).
    buildConceptsPage();

    // The save the user confirmed posts the return in the header save's own
    // unit: both are written, or neither.
    auto* headerTable = static_cast<FormTable*>(tblMaestro);
    auto inherited = headerTable->aroundWrite;
    headerTable->aroundWrite = [this, inherited](const FormTable::Write& write) {
        const bool posting = gReturnPostOK && tblMaestro->state() == data::DatasetState::Edit;
        const FormTable::Write withPosting = [this, write, posting] {
            if (posting) {
                m_return->instalments = document().instalments;
                m_return->PostReturnInUnit(SessionPostingContext());
            }
            write();
        };
        if (inherited)
            inherited(withPosting);
        else
            withPosting();
    };
    if (StatusBar) {
        auto* hint = new QLabel(QStringLiteral("Ctrl + Enter = Cartera"), StatusBar);
        hint->setObjectName(QStringLiteral("lblCartera"));
        StatusBar->addPermanentWidget(hint);
    }
}

TfmDevVentas::~TfmDevVentas() = default;

SalesDocument& TfmDevVentas::conceptDocument() const
{
    return *m_return;
}

bool TfmDevVentas::conceptsOpen() const
{
    return returnOpen();
}

SalesKind TfmDevVentas::DocumentKind() const
{
    return ReturnKind();
}

void TfmDevVentas::refuse(const QString& message)
{
    Dialogs::error(message);
    throw data::OperationAborted();
}

QString TfmDevVentas::sourceNumbering() const
{
    if (!tblMaestro->active() || !TblFuentes->active())
        return {};
    const QString source = tblMaestro->fieldByName(kDevSource)->asString().trimmed();
    if (source.isEmpty())
        return {};
    return TblFuentes->lookup(QStringLiteral("CDGOFTE"), source, QStringLiteral("TIPOCONS")).toString().trimmed();
}

void TfmDevVentas::sourceSearch()
{
    if (!tblMaestro->isEditing())
        return;
    if (SearchDialog().SearchTable(dtsFuentes, TblFuentes, {QStringLiteral("CDGOFTE"), QStringLiteral("DESCFTE")},
                                   {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                                   QStringLiteral("Seleccione un Tipo de Documento")) == TfmSrchDlg::mrOk) {
        tblMaestro->fieldByName(kDevSource)
            ->setAsString(TblFuentes->fieldByName(QStringLiteral("CDGOFTE"))->asString());
        dedFnte->setFocus();
    }
}

void TfmDevVentas::dtsMaestroDataChange()
{
    LineDocumentForm::dtsMaestroDataChange();
    if (!m_return)
        return;
    // Only a number being typed is the series digit alone.
    const QString kind = sourceNumbering();
    const bool series = tblMaestro->state() == data::DatasetState::Insert && !kind.isEmpty() && kind != kNumberingManual;
    dedNumber->setMaxLength(series ? 1 : 6);
}

bool TfmDevVentas::returnOpen() const
{
    return m_return && m_return->documentOpen;
}

// ---------------------------------------------------------------------------
// Opening

void TfmDevVentas::FormCreate()
{
    const ParametrosFact params =
        ReadInvoicingParameters(os::IniFile(QDir(gParams.WorkPath).filePath(QStringLiteral("PARAMFA.INI"))));
    if (params.ReturnVatAccount.trimmed().isEmpty())
        Dialogs::multiButton(QString::fromUtf8("Información"), kReturnVatAccountMissingMessage, MsgIcon::Warning,
                             {QStringLiteral("OK")});
    TblFuentes->setFilter(QStringLiteral("CLASFTE = :clase"), {{QStringLiteral("clase"), kReturnSourceClass}});
    TblFuentes->setFiltered(true);
    NumberedReturn.clear();
    gReturnPostOK = false;
    m_return = std::make_unique<SalesReturnDocument>(dmGlobal->AdsLocal(),
                                                     SalesDocumentTables{tblMaestro, tblDetalle, TblConcAdi, nullptr});
    m_return->params = params;
    m_return->decimalSeparator = gParams.DecimalSeparator;
    TfmNotaFact::FormCreate();
    // The returns of the session's period.
    tblMaestro->setFilter(QStringLiteral("FECHA >= :desde AND FECHA <= :hasta"),
                          {{QStringLiteral("desde"), gParams.PeriodStart}, {QStringLiteral("hasta"), gParams.PeriodEnd}});
    tblMaestro->setFiltered(true);
    tblMaestro->refresh();
    tblMaestro->last();
    connect(dtsMaestro, &data::DataSource::stateChanged, this, [this] { updateButtons(); });
    connect(dtsMaestro, &data::DataSource::dataChanged, this, [this] { updateButtons(); });
    updateButtons();
    pgcDetalle->setCurrentWidget(tbsArticulos);
}

bool TfmDevVentas::cancelAllowed() const
{
    // An open return whose lines already moved stock can only be saved.
    return tblMaestro->state() == data::DatasetState::Insert ||
           (tblMaestro->state() == data::DatasetState::Edit &&
            (NumberedReturn.isEmpty() || tblMaestro->fieldByName(kDevNumber)->asString().trimmed() != NumberedReturn));
}

void TfmDevVentas::updateButtons()
{
    if (!DBNavigator1 || !tblMaestro->active())
        return;
    DBNavigator1->button(ui::DBNavigator::Cancel)->setEnabled(cancelAllowed());
    DBNavigator1->button(ui::DBNavigator::Post)->setEnabled(tblMaestro->state() == data::DatasetState::Edit);
    // The instalments page while the return is open.
    const int page = pgcDetalle->indexOf(tbsCartera);
    const int kind = InvoiceCreditLineType(*dmGlobal->AdsLocal(),
                                           InvoiceKey::parse(tblMaestro->fieldByName(kDevInvoice)->asString()));
    const bool cash = m_return && m_return->params.CashSales && kind == 1;
    pgcDetalle->setTabVisible(page, returnOpen() && !cash);
}

bool TfmDevVentas::FormKeyDown(QKeyEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return TfmNotaFact::FormKeyDown(event);
    QWidget* focus = QApplication::focusWidget();
    const bool inGrid = focus && (focus == dbgDetalle || dbgDetalle->isAncestorOf(focus));
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & Qt::ControlModifier) && inGrid) {
        showInstalmentsPage();
        return true;
    }
    if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier) {
        if (inGrid) {
            const QString column = dbgDetalle->columnFieldName(dbgDetalle->selectedIndex());
            runCommand([this, column] {
                if (column == QLatin1String("BODEGA"))
                    warehouseSearch();
                else
                    itemSearch();
            });
            return true;
        }
        if (focus == dedFnte) {
            runCommand([this] { sourceSearch(); });
            return true;
        }
        if (focus == dedFactura) {
            runCommand([this] { sbSrchFacClick(); });
            return true;
        }
    }
    return TfmNotaFact::FormKeyDown(event);
}

void TfmDevVentas::showInstalmentsPage()
{
    const int page = pgcDetalle->indexOf(tbsCartera);
    if (!pgcDetalle->isTabVisible(page))
        return;
    pgcDetalle->setCurrentIndex(page);
    pnlCartera->EdTotalCuotas->setFocus();
}

// ---------------------------------------------------------------------------
// Header

void TfmDevVentas::tblMaestroAfterOpen(data::Dataset& dataset)
{
    LineDocumentForm::tblMaestroAfterOpen(dataset);
    const std::pair<const char*, const char*> labels[] = {
        {"FUENTE", "Fuente"}, {"CBNTE", "#Devolucion"}, {"CDGOCLI", "Id. Cliente"}, {"CDGORPV", "Rep. Venta"}};
    for (const auto& [name, label] : labels)
        dataset.fieldByName(QString::fromLatin1(name))->setDisplayLabel(QString::fromUtf8(label));
    for (const char* required : {"FUENTE", "PREFIJO", "CBNTE", "FECHA", "CDGOCLI", "CDGORPV", "ZONA"})
        dataset.fieldByName(QString::fromLatin1(required))->setConstraintErrorMessage(QStringLiteral("R"));
    dataset.fieldByName(kDevSource)->onValidate = [this](data::Field& f) {
        data::Table sources(dmGlobal->AdsLocal());
        sources.setTableName(QStringLiteral("TBLPARFT"));
        sources.open();
        if (!sources.locate(QStringLiteral("CDGOFTE"), f.asString().trimmed()))
            refuse(QStringLiteral("Fuente Inexistente"));
        if (sources.fieldByName(QStringLiteral("CLASFTE"))->asInteger() != kReturnSourceClass)
            refuse(QStringLiteral("Fuente No Corresponde"));
    };
    dataset.fieldByName(QStringLiteral("CDGOCLI"))->onValidate = [this](data::Field& f) {
        TblClientes->refresh();
        if (!TblClientes->locate(QStringLiteral("CDGOCLI"), f.asString().trimmed()))
            refuse(QStringLiteral("Cliente Inexistente"));
    };
    dataset.fieldByName(QStringLiteral("CDGOCLI"))->onChange = [this](data::Field& f) {
        if (tblMaestro->state() != data::DatasetState::Insert ||
            !TblClientes->locate(QStringLiteral("CDGOCLI"), f.asString().trimmed()))
            return;
        tblMaestro->fieldByName(QStringLiteral("CDGORPV"))
            ->setValue(TblClientes->fieldByName(QStringLiteral("VENDMCL"))->value());
        tblMaestro->fieldByName(QStringLiteral("ZONA"))
            ->setValue(TblClientes->fieldByName(QStringLiteral("ZONAMCL"))->value());
    };
    dataset.fieldByName(QStringLiteral("CDGOLIN"))->onChange = [this](data::Field& f) {
        if (!tblMaestro->isEditing())
            return;
        data::Table lines(dmGlobal->AdsLocal());
        lines.setTableName(QStringLiteral("TBLCLILC"));
        lines.open();
        tblMaestro->fieldByName(QStringLiteral("TIPOLIN"))
            ->setValue(lines.lookup(QStringLiteral("CDGOCLI;CDGOLIN"),
                                    QVariantList{tblMaestro->fieldByName(QStringLiteral("CDGOCLI"))->asString().trimmed(),
                                                 f.asString().trimmed()},
                                    QStringLiteral("TIPLMLC")));
    };
    // An invoice typed into the header: one with lines the customer can
    // still return; its order, salesman and zone come with it.
    dataset.fieldByName(kDevInvoice)->onValidate = [this](data::Field& f) {
        const InvoiceKey invoice = InvoiceKey::parse(f.asString());
        if (invoice.isEmpty())
            return;
        const QString customer = tblMaestro->fieldByName(QStringLiteral("CDGOCLI"))->asString().trimmed();
        if (customer.isEmpty())
            refuse(QStringLiteral("No ha seleccionado Cliente"));
        const QList<ReturnableLine> lines =
            ReturnableLines(*dmGlobal->AdsLocal(), customer, invoice, gParams.PeriodEnd);
        bool ofCustomer = false;
        for (const ReturnableLine& l : lines)
            ofCustomer = ofCustomer || l.customer == customer;
        if (!ofCustomer)
            refuse(kReturnNotInInvoiceMessage);
    };
    dataset.fieldByName(kDevInvoice)->onChange = [this](data::Field& f) {
        if (tblMaestro->state() != data::DatasetState::Insert)
            return;
        const InvoiceKey invoice = InvoiceKey::parse(f.asString());
        const QList<ReturnableLine> lines = invoice.isEmpty()
                                                ? QList<ReturnableLine>()
                                                : ReturnableLines(*dmGlobal->AdsLocal(),
                                                                  tblMaestro->fieldByName(QStringLiteral("CDGOCLI"))->asString(),
                                                                  invoice, gParams.PeriodEnd);
        if (lines.isEmpty())
            return;
        const ReturnableLine& l = lines.first();
        tblMaestro->fieldByName(QStringLiteral("PEDIDO"))->setAsString(l.order);
        tblMaestro->fieldByName(QStringLiteral("CDGORPV"))->setAsString(l.salesRep);
        tblMaestro->fieldByName(QStringLiteral("ZONA"))->setAsString(l.zone);
        const bool exempt =
            TblZonas->lookup(QStringLiteral("CDGOPMX"), l.zone, QStringLiteral("EXCIVA")).toBool();
        lblExcenta->setVisible(exempt);
        m_return->vatExempt = exempt;
    };
}

void TfmDevVentas::LlaveChange(data::Field& sender)
{
    LineDocumentForm::LlaveChange(sender);
    if (sender.fieldName().compare(kDevSource, Qt::CaseInsensitive) != 0 ||
        tblMaestro->state() != data::DatasetState::Insert)
        return;
    const QString kind = sourceNumbering();
    if (!kind.isEmpty())
        tblMaestro->fieldByName(kDevPrefix)->setAsString(DocumentPrefix(kind, gParams.Month));
    dedNumber->setMaxLength(kind.isEmpty() || kind == kNumberingManual ? 6 : 1);
}

void TfmDevVentas::tblMaestroBeforeInsert(data::Dataset& dataset)
{
    TfmNotaFact::tblMaestroBeforeInsert(dataset);
    m_return->documentOpen = true;
    m_return->linesSaved = false;
    m_return->conceptsChanged = false;
    m_return->vatExempt = false;
    gReturnPostOK = false;
    gReturnWithoutInvoice = false;
    NumberedReturn.clear();
    FDocumentNumber.clear();
    for (const char* f : {"CDGOCLI", "FECHA", "CDGOLIN", "FUENTE", "PREFIJO", "CBNTE", "FACTURA"})
        dataset.fieldByName(QString::fromLatin1(f))->setReadOnly(false);
}

void TfmDevVentas::tblMaestroNewRecord(data::Dataset& dataset)
{
    TfmNotaFact::tblMaestroNewRecord(dataset);
    dataset.fieldByName(QStringLiteral("FECHA"))
        ->setAsDate(DefaultReturnDate(QDate::currentDate(), gParams.Year.toInt(), gParams.Month.toInt()));
    for (const char* f : {"SUBTOTAL", "VTDSDEV", "VTIVDEV", "COSTO", "RTE_FTE", "RTE_IVA", "RTE_ICA"})
        dataset.fieldByName(QString::fromLatin1(f))->setAsFloat(0);
    lblExcenta->setVisible(false);
    sbSrchFac->setVisible(true);
    dedFactura->setEnabled(true);
    m_return->ReturnShown();
    ShowRunningTotals();
    dedFnte->setFocus();
}

void TfmDevVentas::tblMaestroBeforeEdit(data::Dataset& dataset)
{
    LineDocumentForm::tblMaestroBeforeEdit(dataset);
    // Numbered, the return's key and invoice are its lines'.
    for (const char* f : {"FUENTE", "PREFIJO", "CBNTE", "FACTURA", "CDGOCLI", "FECHA"})
        dataset.fieldByName(QString::fromLatin1(f))->setReadOnly(true);
}

void TfmDevVentas::tblMaestroBeforePost(data::Dataset& dataset)
{
    // A new return is stored with its first line, never alone.
    if (dataset.state() == data::DatasetState::Insert &&
        !(tblDetalle->active() && tblDetalle->state() == data::DatasetState::Insert)) {
        gReturnPostOK = false;
        refuse(kReturnWithoutLinesMessage);
    }
    try {
        LineDocumentForm::tblMaestroBeforePost(dataset);
    } catch (...) {
        gReturnPostOK = false;
        throw;
    }
}

void TfmDevVentas::tblMaestroAfterPost(data::Dataset& dataset)
{
    TfmNotaFact::tblMaestroAfterPost(dataset);
    if (!gReturnPostOK)
        return;
    // Posted: the return is closed.
    gReturnPostOK = false;
    m_return->documentOpen = false;
    NumberedReturn.clear();
    FDocumentNumber.clear();
    updateButtons();
}

void TfmDevVentas::tblMaestroAfterScroll(data::Dataset& dataset)
{
    if (m_return && !tblMaestro->isEditing()) {
        // Lines may be added only to the return this window is entering.
        m_return->documentOpen = !NumberedReturn.isEmpty() &&
                                 tblMaestro->fieldByName(kDevNumber)->asString().trimmed() == NumberedReturn;
        m_return->ReturnShown();
    }
    TfmNotaFact::tblMaestroAfterScroll(dataset);
}

void TfmDevVentas::dtsMaestroStateChange()
{
    TfmNotaFact::dtsMaestroStateChange();
    sbSrchFac->setEnabled(tblMaestro->state() == data::DatasetState::Insert);
}

void TfmDevVentas::sbSrchFacClick()
{
    if (tblMaestro->state() != data::DatasetState::Insert)
        return;
    const QString customer = tblMaestro->fieldByName(QStringLiteral("CDGOCLI"))->asString().trimmed();
    if (customer.isEmpty())
        refuse(QStringLiteral("No ha seleccionado Cliente"));
    QryItems->close();
    QryItems->setSql(QStringLiteral(
        "SELECT FNTEFAC, PREFFAC, CBTEFAC, CDGOINV, DESCFAC, CANSFAC - BACKFAC AS CPEND, SEQUFAC FROM TBLFACIT "
        "WHERE CANSFAC - BACKFAC > 0 AND FECHFAC <= :FechaMes AND CDGOCLI = :Cliente AND NPEDFAC <> '' "
        "ORDER BY FNTEFAC, PREFFAC, CBTEFAC, CDGOINV"));
    QryItems->bind(QStringLiteral("FechaMes"), gParams.PeriodEnd);
    QryItems->bind(QStringLiteral("Cliente"), customer);
    QryItems->open();
    const QString name = TblClientes->lookup(QStringLiteral("CDGOCLI"), customer, QStringLiteral("NOMBCLI")).toString();
    if (SearchDialog().SearchQuery(
            nullptr, QryItems,
            {QStringLiteral("CBTEFAC"), QStringLiteral("CDGOINV"), QStringLiteral("DESCFAC"), QStringLiteral("CPEND")},
            {QStringLiteral("Factura #"), QString::fromUtf8("Artículo"), QString::fromUtf8("Descripción"),
             QStringLiteral("Cantidad")},
            QStringLiteral("Mercancía facturada cliente : ") + name.trimmed()) != TfmSrchDlg::mrOk)
        return;
    const InvoiceKey chosen{QryItems->fieldByName(QStringLiteral("FNTEFAC"))->asString().trimmed(),
                            QryItems->fieldByName(QStringLiteral("PREFFAC"))->asString().trimmed(),
                            QryItems->fieldByName(QStringLiteral("CBTEFAC"))->asString().trimmed()};
    tblMaestro->fieldByName(kDevInvoice)->setAsString(chosen.text());
    dedFactura->setFocus();
}

// ---------------------------------------------------------------------------
// Lines

void TfmDevVentas::applyInvoiceLine(const QString& item, const QString& sequence)
{
    const InvoiceKey invoice = InvoiceKey::parse(tblMaestro->fieldByName(kDevInvoice)->asString());
    if (invoice.isEmpty())
        return;
    const std::optional<ReturnableLine> l =
        m_return->InvoiceLineOf(invoice, item, sequence, SessionPostingContext());
    if (!l)
        return;
    const std::pair<const char*, QVariant> values[] = {
        {"SEQUDEV", l->sequence}, {"DESCDEV", l->description}, {"PIVADEV", m_return->vatExempt ? 0.0 : l->vatPercent},
        {"REFERENCIA", l->reference}, {"PEDIDO", l->order}, {"BODEGA", l->warehouse},
        {"VUVTDEV", l->unitValue}, {"PDESDEV", l->discountPercent}, {"COSTO", l->unitCost},
        {"GRAVAME", l->taxClass}, {"REMISION", l->remission}, {"FECHFAC", l->invoiceDate}};
    for (const auto& [field, value] : values)
        tblDetalle->fieldByName(QString::fromLatin1(field))->setValue(value);
}

void TfmDevVentas::tblDetalleAfterOpen(data::Dataset& dataset)
{
    LineDocumentForm::tblDetalleAfterOpen(dataset);
    dataset.fieldByName(QStringLiteral("CDGOINV"))->onValidate = [this](data::Field& f) {
        const QString item = f.asString().trimmed();
        if (item.isEmpty())
            return;
        data::Table items(dmGlobal->AdsLocal());
        items.setTableName(QStringLiteral("TBLINVCB"));
        items.open();
        if (!items.locate(QStringLiteral("CDGOINV"), item))
            refuse(kReturnItemUnknownMessage);
        if (items.fieldByName(QStringLiteral("TIPOMIN"))->asString().trimmed() == QLatin1String("G"))
            refuse(kReturnItemGeneralMessage);
        const InvoiceKey invoice = InvoiceKey::parse(tblMaestro->fieldByName(kDevInvoice)->asString());
        if (invoice.isEmpty())
            return;
        // The item on a line of the invoice: the sequence picked, else its first returnable line.
        const QString sequence = tblDetalle->fieldByName(QStringLiteral("SEQUDEV"))->asString().trimmed();
        for (const ReturnableLine& l : ReturnableLines(*dmGlobal->AdsLocal(),
                                                       tblMaestro->fieldByName(QStringLiteral("CDGOCLI"))->asString(),
                                                       invoice, gParams.PeriodEnd))
            if (l.item == item && (sequence.isEmpty() || l.sequence == sequence))
                return;
        refuse(kReturnNotInInvoiceMessage);
    };
    dataset.fieldByName(QStringLiteral("CDGOINV"))->onChange = [this](data::Field& f) {
        if (tblDetalle->state() != data::DatasetState::Insert)
            return;
        const QString item = f.asString().trimmed();
        data::Table items(dmGlobal->AdsLocal());
        items.setTableName(QStringLiteral("TBLINVCB"));
        items.open();
        if (!items.locate(QStringLiteral("CDGOINV"), item))
            return;
        tblDetalle->fieldByName(QStringLiteral("CDGOIVA"))
            ->setValue(items.fieldByName(QStringLiteral("CDGOIVA"))->value());
        if (gReturnWithoutInvoice) {
            tblDetalle->fieldByName(QStringLiteral("DESCDEV"))
                ->setValue(items.fieldByName(QStringLiteral("DESCMIN"))->value());
            tblDetalle->fieldByName(QStringLiteral("PIVADEV"))
                ->setAsFloat(m_return->vatExempt ? 0.0 : items.fieldByName(QStringLiteral("PIVAMIN"))->asFloat());
            tblDetalle->fieldByName(QStringLiteral("REFERENCIA"))
                ->setValue(items.fieldByName(QStringLiteral("REFEMIN"))->value());
            tblDetalle->fieldByName(QStringLiteral("GRAVAME"))
                ->setValue(items.fieldByName(QStringLiteral("CMGEMIN"))->value());
            return;
        }
        QString sequence = tblDetalle->fieldByName(QStringLiteral("SEQUDEV"))->asString().trimmed();
        if (sequence.isEmpty()) {
            const InvoiceKey invoice = InvoiceKey::parse(tblMaestro->fieldByName(kDevInvoice)->asString());
            for (const ReturnableLine& l :
                 ReturnableLines(*dmGlobal->AdsLocal(), tblMaestro->fieldByName(QStringLiteral("CDGOCLI"))->asString(),
                                 invoice, gParams.PeriodEnd))
                if (l.item == item) {
                    sequence = l.sequence;
                    break;
                }
        }
        applyInvoiceLine(item, sequence);
    };
    dataset.fieldByName(QStringLiteral("BODEGA"))->onValidate = [this](data::Field& f) {
        if (!f.asString().trimmed().isEmpty() && !TblBdgas->locate(QStringLiteral("CDGOWHS"), f.asString().trimmed()))
            refuse(QString::fromUtf8("Código de bodega errado!"));
    };
    dataset.fieldByName(QStringLiteral("BODEGA"))->onChange = [this](data::Field& f) {
        // Without invoice the line is valued at the month's average cost.
        if (!gReturnWithoutInvoice || tblDetalle->state() != data::DatasetState::Insert)
            return;
        const double cost =
            ReturnAverageCost(*dmGlobal->AdsLocal(), tblDetalle->fieldByName(QStringLiteral("CDGOINV"))->asString(),
                              f.asString(), gParams.Month.toInt());
        tblDetalle->fieldByName(QStringLiteral("COSTO"))->setAsFloat(cost);
        tblDetalle->fieldByName(QStringLiteral("VUVTDEV"))->setAsFloat(cost);
    };
    dataset.fieldByName(QStringLiteral("CANTIDAD"))->onValidate = [this](data::Field& f) {
        const InvoiceKey invoice = InvoiceKey::parse(tblMaestro->fieldByName(kDevInvoice)->asString());
        if (invoice.isEmpty())
            return;
        const std::optional<ReturnableLine> l = m_return->InvoiceLineOf(
            invoice, tblDetalle->fieldByName(QStringLiteral("CDGOINV"))->asString(),
            tblDetalle->fieldByName(QStringLiteral("SEQUDEV"))->asString(), SessionPostingContext());
        if (!l)
            refuse(kReturnNotInInvoiceMessage);
        if (f.asFloat() > l->pending + 0.5 / std::pow(10.0, gParams.QuantityDecimals))
            refuse(ReturnQuantityLimitMessage(l->pending, gParams.QuantityDecimals));
    };
    for (const char* name : {"CANTIDAD", "VUVTDEV", "PIVADEV", "PDESDEV"})
        dataset.fieldByName(QString::fromLatin1(name))->onChange = [this](data::Field&) { ShowRunningTotals(); };
}

void TfmDevVentas::itemSearch()
{
    if (tblDetalle->state() != data::DatasetState::Insert)
        return;
    if (gReturnWithoutInvoice) {
        if (SearchDialog().SearchTable(
                nullptr, TblArticulo, {QStringLiteral("CDGOINV"), QStringLiteral("DESCMIN"), QStringLiteral("REFEMIN")},
                {QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"), QStringLiteral("REFERENCIA")},
                QString::fromUtf8("Seleccione un Artículo")) != TfmSrchDlg::mrOk)
            return;
        const QString item = TblArticulo->fieldByName(QStringLiteral("CDGOINV"))->asString();
        tblDetalle->fieldByName(QStringLiteral("SEQUDEV"))->setAsString(m_return->NextReturnLineSequence(item));
        tblDetalle->fieldByName(QStringLiteral("CDGOINV"))->setAsString(item);
        // The average cost of the year's first month.
        tblDetalle->fieldByName(QStringLiteral("COSTO"))
            ->setAsFloat(ReturnAverageCost(*dmGlobal->AdsLocal(), item,
                                           tblDetalle->fieldByName(QStringLiteral("BODEGA"))->asString(),
                                           gParams.FirstMonth));
        return;
    }
    const InvoiceKey invoice = InvoiceKey::parse(tblMaestro->fieldByName(kDevInvoice)->asString());
    QryItems->close();
    QryItems->setSql(QStringLiteral("SELECT CBTEFAC, CDGOINV, DESCFAC, CANSFAC - BACKFAC AS CPEND, SEQUFAC FROM TBLFACIT "
                                    "WHERE CANSFAC - BACKFAC > 0 AND FNTEFAC = :s AND PREFFAC = :p AND CBTEFAC = :n "
                                    "AND NPEDFAC <> '' ORDER BY CDGOINV, SEQUFAC"));
    QryItems->bind(QStringLiteral("s"), invoice.source);
    QryItems->bind(QStringLiteral("p"), invoice.prefix);
    QryItems->bind(QStringLiteral("n"), invoice.number);
    QryItems->open();
    if (SearchDialog().SearchQuery(
            nullptr, QryItems,
            {QStringLiteral("CBTEFAC"), QStringLiteral("CDGOINV"), QStringLiteral("DESCFAC"), QStringLiteral("CPEND")},
            {QStringLiteral("Factura"), QString::fromUtf8("Artículo"), QString::fromUtf8("Descripción"),
             QStringLiteral("Cantidad")},
            QStringLiteral("Seleccione Item")) != TfmSrchDlg::mrOk)
        return;
    const QString item = QryItems->fieldByName(QStringLiteral("CDGOINV"))->asString();
    // The sequence first: the item's check looks for the pair.
    tblDetalle->fieldByName(QStringLiteral("SEQUDEV"))
        ->setAsString(QryItems->fieldByName(QStringLiteral("SEQUFAC"))->asString());
    tblDetalle->fieldByName(QStringLiteral("CDGOINV"))->setAsString(item);
    // The whole quantity still returnable is proposed.
    if (const std::optional<ReturnableLine> l = m_return->InvoiceLineOf(
            invoice, item, tblDetalle->fieldByName(QStringLiteral("SEQUDEV"))->asString(), SessionPostingContext()))
        tblDetalle->fieldByName(QStringLiteral("CANTIDAD"))->setAsFloat(l->pending);
}

void TfmDevVentas::warehouseSearch()
{
    if (tblDetalle->state() != data::DatasetState::Insert || !gReturnWithoutInvoice)
        return;
    if (SearchDialog().SearchTable(nullptr, TblBdgas, {QStringLiteral("CDGOWHS"), QStringLiteral("NOMBWHS")},
                                   {QStringLiteral("CODIGO"), QStringLiteral("BODEGA")},
                                   QStringLiteral("Seleccione una Bodega")) == TfmSrchDlg::mrOk)
        tblDetalle->fieldByName(QStringLiteral("BODEGA"))
            ->setAsString(TblBdgas->fieldByName(QStringLiteral("CDGOWHS"))->asString());
}

void TfmDevVentas::tblDetalleBeforeInsert(data::Dataset& dataset)
{
    if (!returnOpen())
        refuse(kReturnNotOpenMessage);
    if (m_return->conceptsChanged)
        refuse(kReturnConceptsSavedMessage);
    if (tblMaestro->state() == data::DatasetState::Insert && !ValidateHeaderKey())
        throw data::OperationAborted();
    const bool noInvoice = InvoiceKey::parse(tblMaestro->fieldByName(kDevInvoice)->asString()).isEmpty();
    if (noInvoice && !gReturnWithoutInvoice) {
        if (Dialogs::multiButton(QStringLiteral("Confirmar"), kReturnWithoutInvoiceQuestion, MsgIcon::Warning,
                                 {QString::fromUtf8("Sí"), QStringLiteral("No")}) != 1)
            throw data::OperationAborted();
        gReturnWithoutInvoice = true;
    }
    sbSrchFac->setVisible(!gReturnWithoutInvoice);
    dedFactura->setEnabled(!gReturnWithoutInvoice);
    // The open return's header stays in edit while its lines are entered
    // (held against other users); the base would save it first.
    Q_UNUSED(dataset)
    dbgDetalle->setFocus();
    BeforeChangeHook();
}

void TfmDevVentas::tblDetalleBeforeDelete(data::Dataset& dataset)
{
    m_deletedLine = tblDetalle->bookmark();
    TfmNotaFact::tblDetalleBeforeDelete(dataset);
}

void TfmDevVentas::tblDetalleAfterDelete(data::Dataset& dataset)
{
    const bool single = !FDeletingAllDetail;
    TfmNotaFact::tblDetalleAfterDelete(dataset);
    if (single && m_deletedLine != 0)
        StampDeletedRecord(QStringLiteral("TBLDEVIT"), QStringLiteral("USER"), QStringLiteral("FECHA"), m_deletedLine);
    m_deletedLine = 0;
    m_return->ReturnShown();
    ShowRunningTotals();
}

void TfmDevVentas::tblDetalleAfterPost(data::Dataset& dataset)
{
    TfmNotaFact::tblDetalleAfterPost(dataset);
    m_return->linesSaved = true;
    m_return->ReturnShown();
    ShowRunningTotals();
    // The return being entered stays in edit, held against other users,
    // until the user saves it.
    if (returnOpen() && tblMaestro->state() == data::DatasetState::Browse)
        tblMaestro->edit();
}

void TfmDevVentas::mniModificarClick()
{
    gReturnPostOK = false;
    TfmNotaFact::mniModificarClick();
}

void TfmDevVentas::AddCrossedDocumentsToNotes()
{
    const Instalments::Grid& grid = document().instalments;
    const QList<QStringList> rows = grid.dataRows();
    if (!tblMaestro->isEditing() || rows.isEmpty() || rows.first().value(0).trimmed().isEmpty())
        return;
    QString text = QStringLiteral(" Cruza con el Documento ");
    for (const QStringList& row : rows)
        text += row.value(0) + u' ' + row.value(1) + u' ' + row.value(2) + u' ' +
                DateToDottedText(Instalments::ParseGridDate(row.value(3))) + u' ' + row.value(4);
    data::Field* notes = tblMaestro->fieldByName(QStringLiteral("NOTAS"));
    notes->setAsString(notes->asString() + text);
}

bool TfmDevVentas::DBNavigator1BeforeAction(int button)
{
    if (!TfmNotaFact::DBNavigator1BeforeAction(button))
        return false;
    if (button == ui::DBNavigator::Edit)
        gReturnPostOK = false;
    if (button == ui::DBNavigator::Cancel && !cancelAllowed())
        return false;
    if (button != ui::DBNavigator::Post)
        return true;
    if (returnOpen() && tblMaestro->state() == data::DatasetState::Edit) {
        if (Dialogs::message(MsgIcon::Question, kReturnPostQuestion, MsgButtons(Ok | Cancel)) != Ok)
            return false;
        AddCrossedDocumentsToNotes();
        gReturnPostOK = true;
    }
    const bool instalmentsShown = pgcDetalle->isTabVisible(pgcDetalle->indexOf(tbsCartera));
    const double total = RoundToDecimals(m_return->ReturnTotal(), 2);
    const double applied = RoundToDecimals(document().instalments.SumInstalments(gParams.DecimalSeparator), 2);
    if (instalmentsShown && total < applied) {
        Dialogs::error(kReturnInstalmentsDifferMessage);
        gReturnPostOK = false;
        return false;
    }
    const int kind =
        InvoiceCreditLineType(*dmGlobal->AdsLocal(), InvoiceKey::parse(tblMaestro->fieldByName(kDevInvoice)->asString()));
    if (gReturnPostOK && !CheckReturnInstalments(kind, m_return->params.CashSales, document().instalments.hasDataRows())) {
        Dialogs::error(kReturnCreditCustomerMessage);
        gReturnPostOK = false;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Numbering and the units of work

void TfmDevVentas::TakeNumberOnInsert(QVariantList& values)
{
    const SalesDocument::NewHeaderKey key = m_return->NumberNewHeader(
        tblMaestro->fieldByName(kDevSource)->asString(), tblMaestro->fieldByName(kDevPrefix)->asString(),
        tblMaestro->fieldByName(kDevNumber)->asString(), QString(), SessionPostingContext());
    values[tblMaestro->fieldByName(kDevPrefix)->index()] = key.prefix;
    values[tblMaestro->fieldByName(kDevNumber)->index()] = key.number;
    NumberedReturn = key.number;
    FDocumentNumber = key.number;
}

void TfmDevVentas::PostDetailLine()
{
    // The header being entered is written (and numbered) with the line;
    // every check of the line runs before its stock moves.
    TfmNotaFact::PostDetailLine();
    m_return->PrepareReturnLine(SessionPostingContext());
    m_lineWriting = true;
}

void TfmDevVentas::UpdateHeaderTotals()
{
    if (!m_lineWriting)
        return;
    m_lineWriting = false;
    m_return->ReturnLineStored(SessionPostingContext());
}

void TfmDevVentas::UnpostDetailLine()
{
    m_lineWriting = false;
    if (FDeletingAllDetail)
        return;
    m_return->ReverseDetailLine(SessionPostingContext());
}

bool TfmDevVentas::DeleteAllDetailLines()
{
    const bool confirm = FConfirmDetailDelete;
    FDeletingAllDetail = true;
    FConfirmDetailDelete = false;
    struct Restore
    {
        TfmDevVentas& w;
        bool confirm;
        ~Restore()
        {
            w.FDeletingAllDetail = false;
            w.FConfirmDetailDelete = confirm;
        }
    } restore{*this, confirm};
    return m_return->DeleteDocumentRows(SessionPostingContext());
}

bool TfmDevVentas::CanChangeDetail()
{
    if (returnOpen() || FDeletingAllDetail)
        return true;
    return false;
}

void TfmDevVentas::ReverseDetailLine(const PostingContext& context)
{
    m_return->ReverseDetailLine(context);
}

bool TfmDevVentas::DeleteDocumentLines(const PostingContext& context)
{
    return m_return->DeleteDocumentLines(context);
}

void TfmDevVentas::UpdateCustomerStatistics(PostingSign sign, const PostingContext& context)
{
    m_return->UpdateCustomerStatistics(sign, context);
}

void TfmDevVentas::PostCustomerDocument(const CustomerDocumentPosting& posting, const PostingContext& context)
{
    m_return->PostCustomerDocument(posting, context);
}

void TfmDevVentas::LoadDocumentTotals()
{
    if (m_return)
        m_return->ReturnShown();
}

void TfmDevVentas::ShowRunningTotals()
{
    if (!m_return || !lblSubTotal)
        return;
    const SalesReturnDocument& r = *m_return;
    double subtotal = r.runningSubtotal, discount = r.runningDiscount, vat = r.runningVat;
    if (tblDetalle->active() && tblDetalle->state() == data::DatasetState::Insert) {
        const auto number = [this](const char* name) {
            const data::Field* f = tblDetalle->findField(QString::fromLatin1(name));
            return f && !f->isNull() ? f->asFloat() : 0.0;
        };
        const double gross = RoundToDecimals(number("CANTIDAD") * number("VUVTDEV"), gParams.ValueDecimals);
        const double off = RoundToDecimals(gross * number("PDESDEV") / 100.0, gParams.ValueDecimals);
        subtotal += gross;
        discount += off;
        if (!r.vatExempt)
            vat += RoundToDecimals((gross - off) * number("PIVADEV") / 100.0, gParams.ValueDecimals);
    }
    lblSubTotal->setText(returnCurrency(subtotal));
    lblDescto->setText(returnCurrency(discount));
    lblIva->setText(returnCurrency(vat));
    lblTotal->setText(returnCurrency(subtotal - discount + vat));
    lblUtil->setText(QString());
    if (pnlCartera)
        pnlCartera->refresh();
}

void TfmDevVentas::tbtImprimirClick()
{
    LineDocumentForm::tbtImprimirClick();
    if (tblMaestro->isEmpty() || tblMaestro->state() == data::DatasetState::Insert)
        return;
    PrintDocumentStandard();
}

void TfmDevVentas::PrintDocumentStandard()
{
    TrptDevolucion::Print(tblMaestro->fieldByName(kDevSource)->asString(),
                          tblMaestro->fieldByName(kDevPrefix)->asString(),
                          tblMaestro->fieldByName(kDevNumber)->asString());
}

} // namespace zav
