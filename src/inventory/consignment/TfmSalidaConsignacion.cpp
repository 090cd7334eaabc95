/*
 * Builds and runs the consignment issue form on top of TfmNotaInv, keeping three things in step:
 * the document header, its item lines and the customer order in tblPedCab. TakeNumberOnInsert
 * creates the order and puts its number in the header's NPEDMVI; followOrder then filters
 * tblPedCab on that number. While a line is typed, propose fills its account, value, price and VAT
 * from what typedLine gathers. PostDetailLine leaves the result in m_posted, and the prepareInsert
 * hook copies it into the row being stored, so m_posted has to be filled before that insert and
 * emptied afterwards.
 */
#include "inventory/consignment/TfmSalidaConsignacion.h"

#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/core/ZavUtils.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/FormTable.h"
#include "frame/posting/PostingContext.h"
#include "frame/prints/PreviewCommand.h"
#include "inventory/consignment/ConsignmentParty.h"
#include "inventory/orders/TrptPedidoStd.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/DBNumEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

TfmSalidaConsignacion::TfmSalidaConsignacion(QWidget* owner) : TfmNotaInv(owner)
{
    setObjectName(QStringLiteral("fmSalidaConsignacion"));
    setWindowTitle(QString::fromUtf8("Salidas de Mercancía en Consignación"));
    FSourceFilter = QStringLiteral("CLASFTE = :clase");
    FSourceFilterParams = {{QStringLiteral("clase"), 24}};
    FOriginCode = kConsignmentIssueOrigin;
    m_issue = std::make_unique<Consignment::ConsignmentIssue>(rules());

    tblClientes = makeTable(QStringLiteral("tblClientes"), QStringLiteral("TBLCLICB"), QStringLiteral("CDGOCLI"));
    dtsClientes = makeSource(tblClientes, QStringLiteral("dtsClientes"));
    tblPedCab = makeTable(QStringLiteral("tblPedCab"), QStringLiteral("TBLPDCCB"), QStringLiteral("NUMEPDC"));
    dtsPedCab = makeSource(tblPedCab, QStringLiteral("dtsPedCab"));
    tblConsecPedido = makeTable(QStringLiteral("tblConsecPedido"), QStringLiteral("TBLFTEHI"));
    // The offset of an issue is the inventory account of the line itself.
    tblCuentaContrapartida->setFilter(QStringLiteral("TIPOCTA = 'D' AND IFSECTA = '3'"));

    auto* grid = qobject_cast<QGridLayout*>(pnlCabecera->layout());
    // The party builds the customer's edit, search button and name label; the three members set
    // below only point at its widgets.
    m_customer = std::make_unique<ConsignmentParty>(
        *this,
        ConsignmentParty::Look{ConsignmentParty::Kind::Customer, QStringLiteral("CLIENTE"), QStringLiteral("NOMBCLI")},
        tblClientes, dtsClientes);
    edtCliente = m_customer->edit;
    spbCliente = m_customer->search;
    lblNombreCliente = m_customer->name;
    auto* orderCaption = new QLabel(QStringLiteral("PEDIDO"), pnlCabecera);
    orderCaption->setObjectName(QStringLiteral("lblPedido"));
    edtPedido = ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("NPEDMVI"), QStringLiteral("edtPedido"), pnlCabecera);
    // The order number is given by TakeNumberOnInsert and never typed, so the box takes neither
    // input nor focus.
    edtPedido->setControlReadOnly(true);
    edtPedido->setFocusPolicy(Qt::NoFocus);
    if (grid) {
        grid->addWidget(orderCaption, 2, 4);
        grid->addWidget(edtPedido, 2, 5);
    }
    connect(spbCliente, &QToolButton::clicked, this, [this] { runCommand([this] { spbClienteClick(); }); });

    // The lines, the shipping data and the notes on three pages.
    pgcDetalle = new QTabWidget(tbsDatos);
    pgcDetalle->setObjectName(QStringLiteral("pgcDetalle"));
    auto* detailPage = new QWidget(pgcDetalle);
    detailPage->setObjectName(QStringLiteral("tbsDetalle"));
    auto* detailLayout = new QVBoxLayout(detailPage);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    // The position of the line panel is read before the panel is taken out, so that the tab widget
    // can later go into the same slot.
    const int at = dataPageLayout()->indexOf(pnlDetalle);
    dataPageLayout()->removeWidget(pnlDetalle);
    detailLayout->addWidget(pnlDetalle);
    pgcDetalle->addTab(detailPage, QStringLiteral("Detalle"));

    auto* shipping = new QWidget(pgcDetalle);
    shipping->setObjectName(QStringLiteral("tbsEnvio"));
    auto* form = new QFormLayout(shipping);
    auto shipEdit = [&](const char* field, const char* name, const QString& title) {
        auto* e = ui::bind<ui::DBEdit>(dtsPedCab, QString::fromLatin1(field), QString::fromLatin1(name), shipping);
        e->setUpperCase(true);
        form->addRow(title, e);
        return e;
    };
    shipEdit("NOMBDSP", "edtNombreDespacho", QStringLiteral("Despachar a"));
    shipEdit("DIR1DSP", "edtDireccion1", QString::fromUtf8("Dirección"));
    shipEdit("DIR2DSP", "edtDireccion2", QString());
    form->addRow(QStringLiteral("Fecha Despacho"), ui::bind<ui::DBDateEdit>(dtsPedCab, QStringLiteral("FLLEPDC"),
                                                                            QStringLiteral("dteDespacho"), shipping));
    edtTransportador = shipEdit("CDGOTRP", "edtTransportador", QStringLiteral("Transportador"));
    shipEdit("CTFLPDC", "edtCuentaFletes", QStringLiteral("Cuenta Transportador"));
    edtCiudad = shipEdit("CDGOCTY", "edtCiudad", QStringLiteral("Ciudad"));
    cbxTarifa = new QComboBox(shipping);
    cbxTarifa->setObjectName(QStringLiteral("cbxTarifa"));
    form->addRow(QStringLiteral("Tarifa"), cbxTarifa);
    // Each choice stores the zero-based position of the chosen item as text: "Prepago/Fact." in
    // the insurance list is saved as "2". The order of the items is therefore part of the stored
    // data, and new items belong at the end.
    auto choice = [&](const char* field, const char* name, const QString& title, const QStringList& items) {
        auto* box = new QComboBox(shipping);
        box->setObjectName(QString::fromLatin1(name));
        box->addItems(items);
        form->addRow(title, box);
        const QString f = QString::fromLatin1(field);
        // QComboBox::activated fires only on a choice by the user, not on setCurrentIndex, so
        // showing a stored code below does not write it back. The field name is captured by value
        // because this handler outlives the constructor, where the name is a local.
        connect(box, &QComboBox::activated, this, [this, f](int index) {
            runCommand([this, f, index] {
                if (!tblPedCab->active() || tblPedCab->isEmpty())
                    return;
                if (!tblPedCab->isEditing())
                    tblPedCab->edit();
                tblPedCab->fieldByName(f)->setAsString(QString::number(index));
            });
        });
        connect(dtsPedCab, &data::DataSource::dataChanged, box, [this, box, f] {
            const QString code = tblPedCab->active() ? rowText(*tblPedCab, f.toLatin1().constData()) : QString();
            bool ok = false;
            const int index = code.toInt(&ok);
            // With four items, a stored "2" selects the third; an empty code, or a "7", leaves the
            // box without a selection instead of showing a wrong one.
            box->setCurrentIndex(ok && index < box->count() ? index : -1);
        });
    };
    choice("INSURANCE", "rgpSeguro", QStringLiteral("Condiciones Seguro"),
           {QStringLiteral("Cargo Cliente"), QStringLiteral("Transportador"), QStringLiteral("Prepago/Fact."),
            QStringLiteral("Su Riesgo")});
    choice("DELIVERY", "rgpEntrega", QStringLiteral("Entrega"),
           {QStringLiteral("Recoge Cliente"), QStringLiteral("Enviar Cliente")});
    choice("DISPATCH", "rgpDespacho", QStringLiteral("Despacho"), {QStringLiteral("Local"), QStringLiteral("Fuera")});
    choice("FREIGHT", "rgpFletes", QStringLiteral("Pago Fletes"),
           {QStringLiteral("C.O.D."), QStringLiteral("Prepago/Fact."), QStringLiteral("Nta. Cuenta")});
    pgcDetalle->addTab(shipping, QString::fromUtf8("Envío"));

    auto* notesPage = new QWidget(pgcDetalle);
    notesPage->setObjectName(QStringLiteral("tbsObservaciones"));
    auto* notesLayout = new QVBoxLayout(notesPage);
    dbmNotas = ui::bind<ui::DBMemo>(dtsPedCab, QStringLiteral("NOTAS"), QStringLiteral("dbmNotas"), notesPage);
    notesLayout->addWidget(dbmNotas);
    pgcDetalle->addTab(notesPage, QStringLiteral("Observaciones"));
    // The pages take the slot the line panel had, or slot 1 if the panel was not found in the
    // layout.
    dataPageLayout()->insertWidget(at < 0 ? 1 : at, pgcDetalle, 1);

    // The order's totals under the pages.
    tblPedCab->addCalculatedField(QStringLiteral("Total"), data::FieldType::Double);
    // Total is worked out on the fly and not stored: 100000 of goods plus 19000 of VAT less 5000
    // of discount shows 114000, rounded to the session's value decimals.
    tblPedCab->onCalcFields = [](data::Dataset& d) {
        d.fieldByName(QStringLiteral("Total"))
            ->setAsFloat(
                RoundToDecimals(rowNumber(d, "VLR_BRUTO") + rowNumber(d, "VLR_IVA") - rowNumber(d, "VLR_DSCTO"),
                                gParams.ValueDecimals));
    };
    auto* totals = new QWidget(tbsDatos);
    totals->setObjectName(QStringLiteral("pnlTotales"));
    auto* totalsRow = new QHBoxLayout(totals);
    const struct
    {
        const char* field;
        const char* name;
        const char* caption;
    } amounts[] = {{"VLR_BRUTO", "nedMercancia", "Vlr. Mercancía"},
                   {"VLR_IVA", "nedIva", "Vlr. IVA"},
                   {"VLR_DSCTO", "nedDescuento", "Vlr. Descuento"},
                   {"Total", "nedTotal", "Total"}};
    for (const auto& a : amounts) {
        totalsRow->addWidget(new QLabel(QString::fromUtf8(a.caption), totals));
        auto* e = ui::bind<ui::DBNumEdit>(dtsPedCab, QString::fromLatin1(a.field), QString::fromLatin1(a.name), totals);
        // The amounts are for display only; they change when tblPedCab is refreshed after a line
        // is saved or deleted.
        e->setControlReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        totalsRow->addWidget(e);
    }
    dataPageLayout()->insertWidget(dataPageLayout()->indexOf(pgcDetalle) + 1, totals);

    connect(cbxTarifa, &QComboBox::activated, this, [this](int index) {
        runCommand([this, index] {
            if (!tblPedCab->active() || tblPedCab->isEmpty())
                return;
            if (!tblPedCab->isEditing())
                tblPedCab->edit();
            // Rates are stored counting from one, unlike the choices above: the first item of the
            // list is saved as "1". RefillRates subtracts the one again when it selects the item.
            tblPedCab->fieldByName(QStringLiteral("CDTRIFA"))->setAsString(QString::number(index + 1));
        });
    });
    connect(dtsPedCab, &data::DataSource::dataChanged, this, [this] { runCommand([this] { RefillRates(); }); });

    if (auto* lines = dynamic_cast<FormTable*>(tblDetalle)) {
        // The item line is stored as posted: the consignment account, its
        // warehouse as the receiving one, its value, order line and pair.
        const auto previous = lines->prepareInsert;
        lines->prepareInsert = [this, previous](QVariantList& values) {
            if (previous)
                previous(values);
            // The offset row is stored with its own values. An empty item means that no issue has
            // just been posted, so there is nothing to copy.
            if (FInsertingOffset || m_posted.itemLine.item.isEmpty())
                return;
            const StockLine& l = m_posted.itemLine;
            auto set = [&](const char* name, const QVariant& value) {
                // Values are placed by field index, and a column the table does not have is
                // skipped.
                if (data::Field* f = tblDetalle->findField(QString::fromLatin1(name)))
                    values[f->index()] = value;
            };
            set("CDGOCTA", l.account);
            set("DESCMVK", l.description);
            set("VRDBMVK", l.debit);
            set("VRCRMVK", 0.0);
            set("BODEMVI", l.receiving);
            set("BODDMVI", QString());
            set("CANEMVI", l.quantityIn);
            set("CANSMVI", 0.0);
            set("NRRGMVK", double(l.pair));
            set("NUCJMVK", m_posted.sequence);
            set("NPEDMVI", rowText(*tblMaestro, "NPEDMVI"));
            set("CDCPMVI", rowText(*tblMaestro, "CLPRDCT"));
        };
    }
}

// Defaulted here and not in the header, because unique_ptr needs the full ConsignmentParty type to
// destroy it and the header only declares the class.
TfmSalidaConsignacion::~TfmSalidaConsignacion() = default;

void TfmSalidaConsignacion::FormCreate()
{
    TfmNotaInv::FormCreate();
    OpenTableOrAbort(*tblConsecPedido);
    // An issue moves cost between own and consigned stock: no price list
    // follows it.
    OnUpdatePriceLists = nullptr;
    m_customer->Created(dteFecha, edtConcepto);
    QWidget::setTabOrder(edtConcepto, dbgDetalle);
    // The offset account follows from the item and warehouse, so its panel stays hidden. The
    // detail handlers below hide it again after their base versions have run.
    pnlContrapartida->setVisible(false);
    pgcDetalle->setCurrentIndex(0);
    // Going back to page 0 raises this signal again, but with index 0, which fails the first test,
    // so the handler does not loop.
    connect(pgcDetalle, &QTabWidget::currentChanged, this, [this](int index) {
        if (index != 0 && tblMaestro->active() && tblMaestro->state() == data::DatasetState::Insert)
            pgcDetalle->setCurrentIndex(0);
    });
    // This opens tblPedCab, so it comes before the field settings below.
    followOrder();
    for (const char* name : {"VLR_BRUTO", "VLR_IVA", "VLR_DSCTO", "Total"})
        if (data::Field* f = tblPedCab->findField(QString::fromLatin1(name)))
            f->setCurrency(true);
    // The rates follow the city (and the carrier) as they are typed.
    for (const char* name : {"CDGOCTY", "CDGOTRP"})
        if (data::Field* f = tblPedCab->findField(QString::fromLatin1(name)))
            f->onChange = [this](data::Field&) { RefillRates(); };
    showColumns();
}

bool TfmSalidaConsignacion::FormClose()
{
    // If the base refuses to close, the form stays open and the order header is left in edit, with
    // nothing posted.
    if (!TfmNotaInv::FormClose())
        return false;
    // Shipping data typed and not yet saved is kept.
    if (tblPedCab->active() && tblPedCab->isEditing())
        tblPedCab->post();
    return true;
}

// --- Header ----------------------------------------------------------------------------

void TfmSalidaConsignacion::lockPages()
{
    // The pages stay on the lines while a new header is entered.
    const bool inserting = tblMaestro->active() && tblMaestro->state() == data::DatasetState::Insert;
    if (inserting)
        pgcDetalle->setCurrentIndex(0);
    // Starts at 1 because the lines page stays enabled at all times; the others come back once the
    // header is no longer being inserted.
    for (int i = 1; i < pgcDetalle->count(); ++i)
        pgcDetalle->setTabEnabled(i, !inserting);
}

void TfmSalidaConsignacion::followOrder()
{
    // A header still being inserted counts as having no order, whatever its row holds.
    const QString order = tblMaestro->active() && tblMaestro->state() != data::DatasetState::Insert
                              ? rowText(*tblMaestro, "NPEDMVI")
                              : QString();
    if (tblPedCab->active() && tblPedCab->isEditing()) {
        // An order header left in edit is kept, not lost.
        if (tblPedCab->filterParams().value(QStringLiteral("order")).toString() == order)
            return;
        // The pending row has to be posted before the filter changes. Moving from order A to order
        // B with A in edit saves A first and then loads B.
        tblPedCab->post();
    }
    tblPedCab->setFilter(QStringLiteral("NUMEPDC = :order"), {{QStringLiteral("order"), order}});
    tblPedCab->setFiltered(true);
    if (!tblPedCab->active())
        OpenTableOrAbort(*tblPedCab);
    else
        tblPedCab->refresh();
    tblPedCab->first();
}

void TfmSalidaConsignacion::dtsMaestroDataChange()
{
    TfmNotaInv::dtsMaestroDataChange();
    // m_customer is null until the constructor has created it, so a data change that arrives
    // earlier goes no further than the base.
    if (!m_customer || !tblMaestro->active())
        return;
    lockPages();
    // The order is reloaded only while the header is being browsed; during an insert or edit the
    // order row stays as it is.
    if (tblMaestro->state() == data::DatasetState::Browse)
        followOrder();
}

void TfmSalidaConsignacion::RefillRates()
{
    if (!tblPedCab->active())
        return;
    const QString city = tblPedCab->isEmpty() ? QString() : rowText(*tblPedCab, "CDGOCTY");
    const QString carrier = tblPedCab->isEmpty() ? QString() : rowText(*tblPedCab, "CDGOTRP");
    // The list is reloaded only when this pair changes, since RefillRates runs on every data
    // change of the order. The separator keeps carrier "A" with city "BC" apart from carrier "AB"
    // with city "C".
    const QString key = carrier + QLatin1Char('|') + city;
    if (key != m_rateCity) {
        m_rateCity = key;
        // Cleared before the city is tested, so an order without a city, or a pair with no row in
        // the rate table, ends with an empty list.
        cbxTarifa->clear();
        if (!city.isEmpty()) {
            data::Query rates(tblPedCab->connection());
            rates.setSql(QStringLiteral("SELECT DESCTF1, DESCTF2, DESCTF3, DESCTF4, DESCTF5 FROM TBLTFTRA "
                                        "WHERE CODITRA = :carrier AND CITYTRA = :city"));
            rates.bind(QStringLiteral("carrier"), carrier);
            rates.bind(QStringLiteral("city"), city);
            rates.open();
            // Only the first row is used. All five descriptions are added, blank ones too, because
            // the position in the list is what gives the rate number.
            if (!rates.eof())
                for (int i = 0; i < 5; ++i)
                    cbxTarifa->addItem(rates.field(i)->asString().trimmed());
            rates.close();
        }
    }
    bool ok = false;
    // Done even when the list was not reloaded, as another order with the same carrier and city
    // may hold another rate. With five items, "3" selects index 2; zero, text or "6" selects
    // nothing. The stored rate itself is not changed here.
    const int rate = tblPedCab->isEmpty() ? 0 : rowText(*tblPedCab, "CDTRIFA").toInt(&ok);
    cbxTarifa->setCurrentIndex(ok && rate >= 1 && rate <= cbxTarifa->count() ? rate - 1 : -1);
}

void TfmSalidaConsignacion::tblMaestroBeforePost(data::Dataset& dataset)
{
    // Order lines have no closing columns: an issue of the closing period
    // is refused before anything is written.
    if (dataset.state() == data::DatasetState::Insert && SessionPostingContext().inClosingPeriod()) {
        Dialogs::error(kConsignmentClosingMessage);
        throw data::OperationAborted();
    }
    TfmNotaInv::tblMaestroBeforePost(dataset);
}

void TfmSalidaConsignacion::TakeNumberOnInsert(QVariantList& values)
{
    // The base goes first, as the order document below is built from the values it leaves in the
    // list.
    TfmNotaInv::TakeNumberOnInsert(values);
    // A header that already has an order keeps it; a second one is not created.
    if (!rowText(*tblMaestro, "NPEDMVI").isEmpty())
        return;
    // The customer order opens with the document, in the same unit.
    auto value = [&](const char* name) { return values[tblMaestro->fieldByName(QString::fromLatin1(name))->index()]; };
    Consignment::OrderDocument document{value("FNTEDCT").toString(), value("PREFDCT").toString(),
                                        value("CBTEDCT").toString(), value("FECHDCT").toDate(),
                                        value("CLPRDCT").toString().trimmed()};
    const QString order = Consignment::CreateOrderHeader(*tblMaestro->connection(), *tblConsecPedido, document,
                                                         gParams.OrdersNumbering, SessionPostingContext());
    // Without an order number the header is not stored: the exception leaves the insert.
    if (order.isEmpty())
        throw SilentAbort();
    values[tblMaestro->fieldByName(QStringLiteral("NPEDMVI"))->index()] = order;
}

void TfmSalidaConsignacion::tblMaestroAfterPost(data::Dataset& dataset)
{
    TfmNotaInv::tblMaestroAfterPost(dataset);
    followOrder();
}

void TfmSalidaConsignacion::tblMaestroBeforeDelete(data::Dataset& dataset)
{
    // The check comes before anything is touched, so a refused deletion leaves the shipping data
    // in edit as it was. Once the deletion may go on, those pending changes are cancelled instead
    // of posted.
    if (!Consignment::CanDeleteDocument(*tblMaestro->connection(), rowText(dataset, "FNTEDCT"),
                                        rowText(dataset, "PREFDCT"), rowText(dataset, "CBTEDCT"),
                                        dataset.fieldByName(QStringLiteral("FECHDCT"))->asDate())) {
        Dialogs::warning(kConsignmentDocumentUsedMessage);
        throw data::OperationAborted();
    }
    if (tblPedCab->active() && tblPedCab->isEditing())
        tblPedCab->cancel();
    TfmNotaInv::tblMaestroBeforeDelete(dataset);
}

void TfmSalidaConsignacion::spbClienteClick()
{
    m_customer->Search();
}

bool TfmSalidaConsignacion::FormKeyDown(QKeyEvent* event)
{
    // The customer search key is taken here and reported as handled, so the base does not see it.
    if (m_customer->IsSearchKey(event)) {
        runCommand([this] { spbClienteClick(); });
        return true;
    }
    return TfmNotaInv::FormKeyDown(event);
}

// --- Lines -----------------------------------------------------------------------------

void TfmSalidaConsignacion::showColumns()
{
    // A line being typed shows the stored warehouse and quantity; saved lines
    // the ones of their side, and they stay in view while it is typed.
    setLineColumns({{QStringLiteral("CDGOINT"), QStringLiteral("ARTICULO")},
                    {QStringLiteral("DESCMVK"), QStringLiteral("DESCRIPCION")},
                    {QStringLiteral("Bodega"), QStringLiteral("BOD"), QStringLiteral("BODDMVI")},
                    {QStringLiteral("Cantidad"), QStringLiteral("CANTIDAD"), QStringLiteral("CANEMVI")},
                    {QStringLiteral("PVTAMVI"), QStringLiteral("VLR. UNIT")},
                    {QStringLiteral("PDSCMVI"), QStringLiteral("% DSCTO")},
                    {QStringLiteral("PIVAMVI"), QStringLiteral("% IVA")}});
}

void TfmSalidaConsignacion::dtsDetalleDataChange()
{
    TfmNotaInv::dtsDetalleDataChange();
    pnlContrapartida->setVisible(false);
}

void TfmSalidaConsignacion::tblDetalleNewRecord(data::Dataset& dataset)
{
    TfmNotaInv::tblDetalleNewRecord(dataset);
    // A zero in PVTAMVI also marks the price as not yet entered, which lets propose look one up.
    for (const char* name : {"CANEMVI", "CANSMVI", "PVTAMVI", "PIVAMVI", "PDSCMVI", "VRDBMVK", "VRCRMVK"})
        dataset.fieldByName(QString::fromLatin1(name))->setAsFloat(0);
    // Forgets the previous issue, so that prepareInsert cannot write its values into this new row.
    m_posted = {};
}

// Gathers the header's document, customer and order together with the detail row into the
// structure the issue rules take. It is the one source for proposing, checking and posting, so all
// three see the same line.
Consignment::IssueLine TfmSalidaConsignacion::typedLine() const
{
    Consignment::IssueLine l;
    l.source = rowText(*tblMaestro, "FNTEDCT");
    l.prefix = rowText(*tblMaestro, "PREFDCT");
    l.number = rowText(*tblMaestro, "CBTEDCT");
    l.date = tblMaestro->fieldByName(QStringLiteral("FECHDCT"))->asDate();
    l.customer = rowText(*tblMaestro, "CLPRDCT");
    l.order = rowText(*tblMaestro, "NPEDMVI");
    l.item = lineItem().code;
    l.warehouse = rowText(*tblDetalle, "BODDMVI");
    // The typed warehouse is in BODDMVI. An item row stored by prepareInsert has that column blank
    // and its warehouse in BODEMVI.
    if (l.warehouse.isEmpty())
        l.warehouse = rowText(*tblDetalle, "BODEMVI");
    l.quantity = rowNumber(*tblDetalle, "CANEMVI");
    l.description = tblDetalle->fieldByName(QStringLiteral("DESCMVK"))->asString();
    l.unitPrice = rowNumber(*tblDetalle, "PVTAMVI");
    l.discountPercent = rowNumber(*tblDetalle, "PDSCMVI");
    l.vatPercent = rowNumber(*tblDetalle, "PIVAMVI");
    l.thirdParty = rowText(*tblDetalle, "NITBMVK");
    l.analysis = rowText(*tblDetalle, "CDGOANA");
    l.costCentre = rowText(*tblDetalle, "CDGOCCTO");
    l.timeKey = rowText(*tblDetalle, "HORGMVK");
    return l;
}

// Runs on each change of item, warehouse or quantity and writes none of those three fields, so it
// does not set off its own handlers.
void TfmSalidaConsignacion::propose()
{
    // Stored rows keep their values, and a row that is being saved is no longer altered by
    // proposals.
    if (tblDetalle->state() != data::DatasetState::Insert || FSavingLine)
        return;
    const StockItem item = lineItem();
    if (!item.found)
        return;
    const Consignment::IssueLine line = typedLine();
    // A description already typed is kept; otherwise the item name is used, cut to 32 characters.
    if (tblDetalle->fieldByName(QStringLiteral("DESCMVK"))->asString().trimmed().isEmpty())
        tblDetalle->fieldByName(QStringLiteral("DESCMVK"))->setAsString(item.name.left(32));
    // The accounts, value and price all depend on the warehouse, so the proposal waits until there
    // is one.
    if (line.warehouse.isEmpty())
        return;
    const Consignment::ConsignmentAccounts accounts =
        Consignment::AccountsOf(*tblDetalle->connection(), item, line.warehouse);
    tblDetalle->fieldByName(QStringLiteral("CDGOCTA"))->setAsString(accounts.consignment);
    // Value and account are worked out again on every call, while the price below is filled in
    // only when it is zero or less. A typed price of 1500 thus survives a change of quantity from
    // 2 to 5, and the value follows the new quantity's line.
    tblDetalle->fieldByName(QStringLiteral("VRDBMVK"))
        ->setAsFloat(m_issue->ProposeValue(line, SessionPostingContext()));
    if (rowNumber(*tblDetalle, "PVTAMVI") <= 0) {
        // The customer's CLASMCL selects the price list; with no customer, or with the customer
        // table closed, the lookup gets an empty list.
        const QString list =
            tblClientes->active() && !line.customer.isEmpty()
                ? tblClientes->lookup(QStringLiteral("CDGOCLI"), line.customer, QStringLiteral("CLASMCL"))
                      .toString()
                      .trimmed()
                : QString();
        tblDetalle->fieldByName(QStringLiteral("PVTAMVI"))
            ->setAsFloat(Consignment::ListSalePrice(*tblDetalle->connection(), item.code, line.warehouse, list,
                                                    item.globalCost, SessionPostingContext()));
    }
    if (tblArticulo->active())
        tblDetalle->fieldByName(QStringLiteral("PIVAMVI"))
            ->setAsFloat(
                tblArticulo->lookup(QStringLiteral("CDGOINV"), item.code, QStringLiteral("PIVAMIN")).toDouble());
}

void TfmSalidaConsignacion::tblDetalleCDGOINTChange(data::Field&)
{
    propose();
}

void TfmSalidaConsignacion::tblDetalleBODDMVIChange(data::Field&)
{
    // The receiving warehouse mirrors the typed one until the line is saved. The copy is made
    // before the proposal, so both columns agree when it reads the line.
    if (tblDetalle->state() == data::DatasetState::Insert && !FSavingLine)
        tblDetalle->fieldByName(QStringLiteral("BODEMVI"))->setAsString(rowText(*tblDetalle, "BODDMVI"));
    propose();
}

void TfmSalidaConsignacion::tblDetalleCANEMVIChange(data::Field&)
{
    propose();
}

bool TfmSalidaConsignacion::ValidateDetailLine()
{
    // Quantity and issue rules are checked only for new lines. The quantity comes first, so
    // CheckIssue is never asked about zero or less; its answer is the text to show, and an empty
    // one accepts the line. The base checks follow in every case.
    if (tblDetalle->state() == data::DatasetState::Insert) {
        if (rowNumber(*tblDetalle, "CANEMVI") <= 0) {
            Dialogs::error(QStringLiteral("La cantidad debe ser mayor de cero"));
            return false;
        }
        const QString refusal = m_issue->CheckIssue(typedLine(), SessionPostingContext());
        if (!refusal.isEmpty()) {
            Dialogs::error(refusal);
            return false;
        }
    }
    return TfmNotaInv::ValidateDetailLine();
}

void TfmSalidaConsignacion::tblDetalleBeforePost(data::Dataset& dataset)
{
    const StockItem item = lineItem();
    const QString warehouse = rowText(dataset, "BODDMVI");
    // The accounts are looked up again at saving, so they match the final item and warehouse
    // whatever was proposed before. With an unknown item or no typed warehouse, the row goes to
    // the base unchanged.
    if (item.found && !warehouse.isEmpty()) {
        const Consignment::ConsignmentAccounts accounts =
            Consignment::AccountsOf(*dataset.connection(), item, warehouse);
        dataset.fieldByName(QStringLiteral("CDGOCTA"))->setAsString(accounts.consignment);
        dataset.fieldByName(QStringLiteral("BODEMVI"))->setAsString(warehouse);
        // The base checks the offset account where the user would type it.
        edtContrapartida->setText(accounts.inventory);
    }
    TfmNotaInv::tblDetalleBeforePost(dataset);
}

void TfmSalidaConsignacion::PostDetailLine()
{
    // m_posted has to be kept until the row is written: prepareInsert takes the account, quantity,
    // value, sequence and pair number from it. The item line is also handed to the base through
    // FSnapshot.
    m_posted = m_issue->PostIssueLine(typedLine(), SessionPostingContext());
    FSnapshot = m_posted.itemLine;
}

void TfmSalidaConsignacion::UpdateHeaderTotals()
{
    Consignment::UpdateDocumentTotals(*tblMaestro, *tblMaestro->connection(), SessionPostingContext());
}

void TfmSalidaConsignacion::UnpostDetailLine()
{
    // The snapshot is taken from the current row before the reversal, which needs it to find the
    // pair to undo.
    FSnapshot = currentLine();
    m_issue->ReversePair(FSnapshot, true, SessionPostingContext());
}

bool TfmSalidaConsignacion::DeleteAllDetailLines()
{
    // Deletion goes by pairs through the issue rules; the base helper receives it as a callback
    // and its result is returned.
    return deleteAllDetailWith([this] { m_issue->DeleteAllPairs(*tblMaestro, SessionPostingContext()); });
    return true;
}

void TfmSalidaConsignacion::tblDetalleAfterPost(data::Dataset& dataset)
{
    TfmNotaInv::tblDetalleAfterPost(dataset);
    // The row is stored, so the posted issue is dropped and cannot reach a later insert.
    m_posted = {};
    // Both rows of the pair show, and the order's totals follow.
    tblDetalle->refresh();
    tblDetalle->last();
    // An order header in edit is not refreshed, so shipping data being typed stays; its totals
    // then wait for a later refresh.
    if (tblPedCab->active() && !tblPedCab->isEditing())
        tblPedCab->refresh();
    pnlContrapartida->setVisible(false);
}

void TfmSalidaConsignacion::tblDetalleAfterDelete(data::Dataset& dataset)
{
    TfmNotaInv::tblDetalleAfterDelete(dataset);
    // The reversal works on the pair, not only on the row deleted in the grid, so the lines are
    // read again.
    tblDetalle->refresh();
    if (tblPedCab->active() && !tblPedCab->isEditing())
        tblPedCab->refresh();
}

// --- Print -----------------------------------------------------------------------------

void TfmSalidaConsignacion::tbtImprimirClick()
{
    PrintConsignmentIssue();
}

void TfmSalidaConsignacion::PrintConsignmentIssue()
{
    if (!tblMaestro->active() || tblMaestro->isEmpty())
        return;
    // The order is looked up from the document's source, prefix and number, not from the box on
    // the form. No order means a warning and no preview.
    const QString order = m_issue->FindIssueOrderNumber(
        rowText(*tblMaestro, "FNTEDCT"), rowText(*tblMaestro, "PREFDCT"), rowText(*tblMaestro, "CBTEDCT"));
    if (order.isEmpty()) {
        Dialogs::warning(QStringLiteral("No Existe un pedido generado para este documento"));
        return;
    }
    const QString title = QString::fromUtf8("Salida en Consignación No.") + rowText(*tblMaestro, "CBTEDCT");
    PreviewCommand(TrptPedidoStd::PreviewTitle(), QStringLiteral("Error al imprimir el pedido"),
                   [&]() -> std::unique_ptr<TrptPedidoStd> {
                       auto report = std::make_unique<TrptPedidoStd>(tblMaestro->connection());
                       // The same number at both ends limits the report to this one order. Range
                       // and title are set before the datasets are opened. Order and title are
                       // captured by reference, so the report has to be built before this method
                       // returns.
                       report->SetRange(order, order);
                       report->SetTitle(title, title);
                       report->OpenDatasets();
                       return report;
                   });
}

} // namespace zav
