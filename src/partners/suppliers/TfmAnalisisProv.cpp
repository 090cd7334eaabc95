#include "partners/suppliers/TfmAnalisisProv.h"

#include "frame/core/HourglassCursor.h"
#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/windows/MdiChildren.h"
#include "partners/customers/TFrmCustomerPane.h"
#include "partners/rules/SupplierAnalysis.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/os/SystemLocale.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/FieldDisplay.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

namespace {

const QString kSupplierMissing = QStringLiteral("Proveedor no existe");

QLabel* amountLabel(QWidget* parent, const QString& objectName)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFrameShape(QFrame::StyledPanel);
    label->setMinimumWidth(110);
    return label;
}

ui::DBEdit* supplierEdit(QWidget* parent, const QString& objectName, data::DataSource* source, const QString& field)
{
    auto* edit = ui::bind<ui::DBEdit>(source, field, objectName, parent);
    edit->setControlReadOnly(true);
    return edit;
}

ui::DBGrid* readOnlyGrid(QWidget* parent, const QString& objectName, data::DataSource* source)
{
    auto* grid = new ui::DBGrid(parent);
    grid->setObjectName(objectName);
    grid->setReadOnly(true);
    grid->setDataSource(source);
    return grid;
}

// "Saldo Anterior" and "Saldo Actual" above a tab's grid.
QWidget* balancePanel(QWidget* parent, const QString& suffix, QLabel*& previous, QLabel*& current)
{
    auto* panel = new QWidget(parent);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Saldo Anterior"), panel));
    previous = amountLabel(panel, QStringLiteral("lblSaldoAnterior") + suffix);
    row->addWidget(previous);
    row->addWidget(new QLabel(QStringLiteral("Saldo Actual"), panel));
    current = amountLabel(panel, QStringLiteral("lblSaldoActual") + suffix);
    row->addWidget(current);
    row->addStretch(1);
    return panel;
}

QString balanceText(const std::optional<double>& balance)
{
    // A supplier without history has no balance to show, not a zero one.
    return balance ? TFrmCustomerPane::valueText(*balance) : QString();
}

} // namespace

TfmAnalisisProv::TfmAnalisisProv(QWidget* owner) : TfmOLM(owner)
{
    setObjectName(QStringLiteral("fmAnalisisProv"));
    setWindowTitle(QStringLiteral("Análisis de Proveedores"));
    resize(760, 480);

    tblProveedor = makeTable(QStringLiteral("tblProveedor"), QStringLiteral("TBLPRVCB"), QStringLiteral("CDGOPRV"));
    tblProveedor->setReadOnly(true);
    dtsProveedor = makeSource(tblProveedor, QStringLiteral("dtsProveedor"));
    dtsProveedor->setAutoEdit(false);
    tblArticulos = makeTable(QStringLiteral("tblArticulos"), QStringLiteral("TBLINVCB"), QStringLiteral("CDGOINV"));
    tblArticulos->setReadOnly(true);
    tblOrdenes = makeTable(QStringLiteral("tblOrdenes"), QStringLiteral("TBLOCPCB"), QStringLiteral("ORDENUM"));
    tblOrdenes->setReadOnly(true);
    tblDespachos = makeTable(QStringLiteral("tblDespachos"), QStringLiteral("TBLSHPBK"), QStringLiteral("CDGOPED"));
    tblDespachos->setReadOnly(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    tlbAnalisis = new QToolBar(this);
    tlbAnalisis->setObjectName(QStringLiteral("tlbAnalisis"));
    layout->addWidget(tlbAnalisis);
    buildHeader();
    layout->addWidget(findChild<QWidget*>(QStringLiteral("pnlProveedor")));

    pgcAnalisis = new QTabWidget(this);
    pgcAnalisis->setObjectName(QStringLiteral("pgcAnalisis"));
    layout->addWidget(pgcAnalisis, 1);
    buildPending();
    buildConsigned();
    buildStatement();
    buildJournal();
    buildDocuments();

    connect(dtsProveedor, &data::DataSource::dataChanged, this, [this] { runCommand([this] { showSupplier(); }); });
    connect(dtsProveedor, &data::DataSource::stateChanged, this, [this] { runCommand([this] { showSupplier(); }); });
    connect(dtsPendientes, &data::DataSource::dataChanged, this, [this] { updateFollowUp(); });
    connect(dtsPendientes, &data::DataSource::stateChanged, this, [this] { updateFollowUp(); });
    connect(pgcAnalisis, &QTabWidget::currentChanged, this, [this] { updateFollowUp(); });
    updateFollowUp();
}

void TfmAnalisisProv::buildHeader()
{
    nvgProveedor = new ui::DBNavigator(tlbAnalisis);
    nvgProveedor->setObjectName(QStringLiteral("nvgProveedor"));
    nvgProveedor->setDataSource(dtsProveedor);
    nvgProveedor->setVisibleButtons(ui::DBNavigator::First | ui::DBNavigator::Prior | ui::DBNavigator::Next |
                                    ui::DBNavigator::Last | ui::DBNavigator::Refresh);
    tlbAnalisis->addWidget(nvgProveedor);
    tbtSeguimiento = new QToolButton(tlbAnalisis);
    tbtSeguimiento->setObjectName(QStringLiteral("tbtSeguimiento"));
    tbtSeguimiento->setText(QStringLiteral("Seguimiento"));
    tbtSeguimiento->setToolTip(QStringLiteral("Seguimiento a Ordenes de Compra"));
    tbtSeguimiento->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    tbtSeguimiento->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(tbtSeguimiento, &QToolButton::clicked, this, [this] { runCommand([this] { tbtSeguimientoClick(); }); });
    tlbAnalisis->addWidget(tbtSeguimiento)->setObjectName(QStringLiteral("actSeguimiento"));
    tbtSalir = new QToolButton(tlbAnalisis);
    tbtSalir->setObjectName(QStringLiteral("tbtSalir"));
    tbtSalir->setText(QStringLiteral("Salir"));
    tbtSalir->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    tbtSalir->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(tbtSalir, &QToolButton::clicked, this, [this] { closeForm(); });
    tlbAnalisis->addWidget(tbtSalir);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("pnlProveedor"));
    auto* grid = new QGridLayout(header);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* codeLabel = new QLabel(QStringLiteral("Proveedor"), header);
    grid->addWidget(codeLabel, 0, 0);
    auto* codeRow = new QHBoxLayout;
    edtCodigo = new QLineEdit(header);
    edtCodigo->setObjectName(QStringLiteral("edtCodigo"));
    edtCodigo->setMaxLength(10);
    edtCodigo->setMaximumWidth(110);
    codeLabel->setBuddy(edtCodigo);
    codeRow->addWidget(edtCodigo);
    spbBuscar = new QPushButton(header);
    spbBuscar->setObjectName(QStringLiteral("spbBuscar"));
    spbBuscar->setToolTip(QStringLiteral("Buscar Proveedor"));
    spbBuscar->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    spbBuscar->setFocusPolicy(Qt::NoFocus);
    connect(spbBuscar, &QPushButton::clicked, this, [this] { runCommand([this] { spbBuscarClick(); }); });
    codeRow->addWidget(spbBuscar);
    grid->addLayout(codeRow, 0, 1);
    dbeNombre = supplierEdit(header, QStringLiteral("dbeNombre"), dtsProveedor, QStringLiteral("NOMBPRV"));
    grid->addWidget(dbeNombre, 0, 2, 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("Tipo ID."), header), 1, 0);
    dbeTipoId = supplierEdit(header, QStringLiteral("dbeTipoId"), dtsProveedor, QStringLiteral("TIIDMPR"));
    dbeTipoId->setMaximumWidth(40);
    grid->addWidget(dbeTipoId, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Número ID."), header), 1, 2);
    dbeNumeroId = supplierEdit(header, QStringLiteral("dbeNumeroId"), dtsProveedor, QStringLiteral("NUIDMPR"));
    grid->addWidget(dbeNumeroId, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Tipo"), header), 1, 4);
    dbeTipo = supplierEdit(header, QStringLiteral("dbeTipo"), dtsProveedor, QStringLiteral("TIPOMPR"));
    dbeTipo->setMaximumWidth(40);
    grid->addWidget(dbeTipo, 1, 5);
    grid->setColumnStretch(6, 1);
}

void TfmAnalisisProv::buildPending()
{
    using data::FieldType;
    tbsPendientes = new QWidget(pgcAnalisis);
    tbsPendientes->setObjectName(QStringLiteral("tbsPendientes"));
    auto* layout = new QVBoxLayout(tbsPendientes);

    tblPendientes = makeTable(QStringLiteral("tblPendientes"), QStringLiteral("TBLOCPIT"), QStringLiteral("CDGPRIV"));
    tblPendientes->setReadOnly(true);
    tblPendientes->setMasterSource(dtsProveedor);
    tblPendientes->setMasterFields(QStringLiteral("CDGOPRV"));
    tblPendientes->setFilter(QStringLiteral("CADSOCP < CAPDOCP"));
    tblPendientes->setFiltered(true);
    // The order's own data, from its header; an order or shipment that is not
    // there leaves its columns empty.
    const QString order = QStringLiteral("NUMEOCP;CDGOPRV");
    tblPendientes->addLookupField(QStringLiteral("NordOrden"), FieldType::Character, 8, order, tblOrdenes, order,
                                  QStringLiteral("NORDPRV"));
    tblPendientes->addLookupField(QStringLiteral("FordOrden"), FieldType::Date, 0, order, tblOrdenes, order,
                                  QStringLiteral("FORDPRV"));
    tblPendientes->addLookupField(QStringLiteral("FechOrden"), FieldType::Date, 0, order, tblOrdenes, order,
                                  QStringLiteral("FECHOCP"));
    tblPendientes->addLookupField(QStringLiteral("FlleOrden"), FieldType::Date, 0, order, tblOrdenes, order,
                                  QStringLiteral("FLLEOCP"));
    // The line keeps a VAT rate of its own; the order's is shown, as text so
    // that an order that is not there shows nothing rather than a zero rate.
    tblPendientes->addCalculatedField(QStringLiteral("PivaOrden"), FieldType::Character, 12);
    tblPendientes->onCalcFields = [this](data::Dataset& lines) {
        const QVariant rate = tblOrdenes->lookup(QStringLiteral("NUMEOCP;CDGOPRV"),
                                                 QVariantList{lines.fieldByName(QStringLiteral("NUMEOCP"))->value(),
                                                              lines.fieldByName(QStringLiteral("CDGOPRV"))->value()},
                                                 QStringLiteral("PIVAOCP"));
        QString text;
        if (rate.isValid()) {
            text = QString::number(rate.toDouble(), 'f', 2);
            text.replace(QLatin1Char('.'), os::SystemLocale::decimalSeparator());
        }
        lines.fieldByName(QStringLiteral("PivaOrden"))->setValue(text);
    };
    const QString line = QStringLiteral("NUMEOCP;CDGOINV;SEQUOCP");
    const QString shipment = QStringLiteral("NUMEPDC;CDGOINV;SEQUPDC");
    tblPendientes->addLookupField(QStringLiteral("FCHKBSK"), FieldType::Date, 0, line, tblDespachos, shipment,
                                  QStringLiteral("FCHKBSK"));
    tblPendientes->addLookupField(QStringLiteral("GUIABSK"), FieldType::Character, 12, line, tblDespachos, shipment,
                                  QStringLiteral("GUIABSK"));
    dtsPendientes = makeSource(tblPendientes, QStringLiteral("dtsPendientes"));
    dbgPendientes = readOnlyGrid(tbsPendientes, QStringLiteral("dbgPendientes"), dtsPendientes);
    dbgPendientes->setColumns({MasterFormKit::Column(QStringLiteral("NUMEOCP"), QStringLiteral("Orden #")),
                               MasterFormKit::Column(QStringLiteral("CDGOINV"), QStringLiteral("Cod. Item")),
                               MasterFormKit::Column(QStringLiteral("NordOrden"), QStringLiteral("# Confirmación")),
                               MasterFormKit::Column(QStringLiteral("FordOrden"), QStringLiteral("Fecha Confirm.")),
                               MasterFormKit::Column(QStringLiteral("FechOrden"), QStringLiteral("Fecha Orden")),
                               MasterFormKit::Column(QStringLiteral("FlleOrden"), QStringLiteral("Fecha Esperada")),
                               MasterFormKit::Column(QStringLiteral("CAPDOCP"), QStringLiteral("Cant. Ordenada")),
                               MasterFormKit::Column(QStringLiteral("CADSOCP"), QStringLiteral("Cant. Recibida")),
                               MasterFormKit::Column(QStringLiteral("VUNIOCP"), QStringLiteral("Vlr. Unitario")),
                               MasterFormKit::Column(QStringLiteral("PivaOrden"), QStringLiteral("% IVA")),
                               MasterFormKit::Column(QStringLiteral("DCRCOCP"), QStringLiteral("Doc. Ingreso")),
                               MasterFormKit::Column(QStringLiteral("FCHKBSK"), QStringLiteral("Fecha Despacho")),
                               MasterFormKit::Column(QStringLiteral("GUIABSK"), QStringLiteral("# Guía"))});
    layout->addWidget(dbgPendientes);
    pgcAnalisis->addTab(tbsPendientes, QStringLiteral("Ordenes Pendientes"));
}

void TfmAnalisisProv::buildConsigned()
{
    using data::FieldType;
    tbsConsignacion = new QWidget(pgcAnalisis);
    tbsConsignacion->setObjectName(QStringLiteral("tbsConsignacion"));
    auto* layout = new QVBoxLayout(tbsConsignacion);

    // Lines without a unit value are goods the supplier left on
    // consignment; those still held have units pending.
    tblConsignados = makeTable(QStringLiteral("tblConsignados"), QStringLiteral("TBLOCPIT"), QStringLiteral("CDGPRIV"));
    tblConsignados->setReadOnly(true);
    tblConsignados->setMasterSource(dtsProveedor);
    tblConsignados->setMasterFields(QStringLiteral("CDGOPRV"));
    tblConsignados->setFilter(QStringLiteral("VUNIOCP = 0 AND SALDOU <> 0"));
    tblConsignados->setFiltered(true);
    const QString item = QStringLiteral("CDGOINV");
    tblConsignados->addLookupField(QStringLiteral("DESCMIN"), FieldType::Character, 50, item, tblArticulos, item,
                                   QStringLiteral("DESCMIN"));
    tblConsignados->addCalculatedField(QStringLiteral("CostoUnit"), FieldType::Double, 0, 2);
    tblConsignados->onCalcFields = [](data::Dataset& lines) {
        const std::optional<double> cost = ConsignedUnitCost(lines.fieldByName(QStringLiteral("SALDOU"))->asFloat(),
                                                             lines.fieldByName(QStringLiteral("SALDOV"))->asFloat());
        lines.fieldByName(QStringLiteral("CostoUnit"))->setValue(cost ? QVariant(*cost) : QVariant());
    };
    dtsConsignados = makeSource(tblConsignados, QStringLiteral("dtsConsignados"));
    dbgConsignados = readOnlyGrid(tbsConsignacion, QStringLiteral("dbgConsignados"), dtsConsignados);
    layout->addWidget(dbgConsignados);
    pgcAnalisis->addTab(tbsConsignacion, QStringLiteral("Mcia. Recibida en Consignación"));
}

void TfmAnalisisProv::buildStatement()
{
    tbsEstadoCuenta = new QWidget(pgcAnalisis);
    tbsEstadoCuenta->setObjectName(QStringLiteral("tbsEstadoCuenta"));
    auto* layout = new QHBoxLayout(tbsEstadoCuenta);

    auto* balances = new QGroupBox(QStringLiteral("Saldos"), tbsEstadoCuenta);
    balances->setObjectName(QStringLiteral("gbxSaldos"));
    auto* balanceGrid = new QGridLayout(balances);
    balanceGrid->addWidget(new QLabel(QStringLiteral("Actual"), balances), 0, 0);
    lblActual = amountLabel(balances, QStringLiteral("lblActual"));
    balanceGrid->addWidget(lblActual, 0, 1);
    static const char* const captions[kAgeingBucketCount] = {"Por Vencer", "15 Días", "30 Días", "60 Días",
                                                             "> 60 Días"};
    static const char* const names[kAgeingBucketCount] = {"lblPorVencer", "lbl15Dias", "lbl30Dias", "lbl60Dias",
                                                          "lblMas60Dias"};
    for (int i = 0; i < kAgeingBucketCount; ++i) {
        balanceGrid->addWidget(new QLabel(QString::fromUtf8(captions[i]), balances), i + 1, 0);
        lblAgeing[i] = amountLabel(balances, QString::fromLatin1(names[i]));
        balanceGrid->addWidget(lblAgeing[i], i + 1, 1);
    }
    balanceGrid->setRowStretch(kAgeingBucketCount + 1, 1);
    layout->addWidget(balances);

    auto* right = new QVBoxLayout;
    auto* last = new QGroupBox(tbsEstadoCuenta);
    auto* lastGrid = new QGridLayout(last);
    lastGrid->addWidget(new QLabel(QStringLiteral("Ultima Compra"), last), 0, 0);
    lastGrid->addWidget(supplierEdit(last, QStringLiteral("dbeUltCompra"), dtsProveedor, QStringLiteral("UCMPMPR")), 0,
                        1);
    lastGrid->addWidget(supplierEdit(last, QStringLiteral("dbeVlrCompra"), dtsProveedor, QStringLiteral("UCMVMPR")), 0,
                        2);
    lastGrid->addWidget(new QLabel(QStringLiteral("Ultimo Pago"), last), 1, 0);
    lastGrid->addWidget(supplierEdit(last, QStringLiteral("dbeUltPago"), dtsProveedor, QStringLiteral("UPGOMPR")), 1,
                        1);
    lastGrid->addWidget(supplierEdit(last, QStringLiteral("dbeVlrPago"), dtsProveedor, QStringLiteral("UPGVMPR")), 1,
                        2);
    right->addWidget(last);

    auto* purchases = new QGroupBox(tbsEstadoCuenta);
    purchases->setObjectName(QStringLiteral("gbxCompras"));
    auto* purchaseGrid = new QGridLayout(purchases);
    purchaseGrid->addWidget(new QLabel(QStringLiteral("# Facturas"), purchases), 0, 1);
    purchaseGrid->addWidget(new QLabel(QStringLiteral("Compras"), purchases), 0, 2);
    for (int row = 0; row < 4; ++row) {
        auto* title = new QLabel(purchases);
        const QString n = row < 3 ? QString::number(row + 1) : QStringLiteral("M");
        if (row < 3) {
            title->setObjectName(QStringLiteral("lblAnio%1").arg(row + 1));
            lblAnio[row] = title;
        } else {
            title->setText(QStringLiteral("Este Més"));
        }
        purchaseGrid->addWidget(title, row + 1, 0);
        const QString suffix = row < 3 ? n : QStringLiteral("Mes");
        purchaseGrid->addWidget(supplierEdit(purchases, QStringLiteral("dbeFacturas") + suffix, dtsProveedor,
                                             QStringLiteral("NFA") + n + QStringLiteral("MPR")),
                                row + 1, 1);
        purchaseGrid->addWidget(supplierEdit(purchases, QStringLiteral("dbeCompras") + suffix, dtsProveedor,
                                             QStringLiteral("CMP") + n + QStringLiteral("MPR")),
                                row + 1, 2);
    }
    right->addWidget(purchases);
    right->addStretch(1);
    layout->addLayout(right, 1);
    pgcAnalisis->addTab(tbsEstadoCuenta, QStringLiteral("Estado de Cuenta"));
}

void TfmAnalisisProv::buildJournal()
{
    tbsAuxiliar = new QWidget(pgcAnalisis);
    tbsAuxiliar->setObjectName(QStringLiteral("tbsAuxiliar"));
    auto* layout = new QVBoxLayout(tbsAuxiliar);
    layout->addWidget(balancePanel(tbsAuxiliar, QStringLiteral("Mov"), lblSaldoAnteriorMov, lblSaldoActualMov));

    tblMovimientos = makeTable(QStringLiteral("tblMovimientos"), QStringLiteral("TBLKONTR"), QStringLiteral("CDGOINT"));
    tblMovimientos->setReadOnly(true);
    tblMovimientos->setMasterSource(dtsProveedor);
    tblMovimientos->setMasterFields(QStringLiteral("CDGOPRV"));
    tblMovimientos->addCalculatedField(QStringLiteral("Documento"), data::FieldType::Character, 9);
    tblMovimientos->addCalculatedField(QStringLiteral("Valor"), data::FieldType::Double, 0, 2);
    tblMovimientos->onCalcFields = [](data::Dataset& line) {
        line.fieldByName(QStringLiteral("Documento"))
            ->setValue(QString(line.fieldByName(QStringLiteral("FNTEMVK"))->asString() + QLatin1Char('-') +
                               line.fieldByName(QStringLiteral("CBTEMVK"))->asString()));
        line.fieldByName(QStringLiteral("Valor"))
            ->setValue(line.fieldByName(QStringLiteral("VRDBMVK"))->asFloat() -
                       line.fieldByName(QStringLiteral("VRCRMVK"))->asFloat());
    };
    dtsMovimientos = makeSource(tblMovimientos, QStringLiteral("dtsMovimientos"));
    dbgMovimientos = readOnlyGrid(tbsAuxiliar, QStringLiteral("dbgMovimientos"), dtsMovimientos);
    dbgMovimientos->setColumns({MasterFormKit::Column(QStringLiteral("FECHMVK"), QStringLiteral("Fecha")),
                                MasterFormKit::Column(QStringLiteral("Documento"), QStringLiteral("Documento")),
                                MasterFormKit::Column(QStringLiteral("DESCMVK"), QStringLiteral("Descripción")),
                                MasterFormKit::Column(QStringLiteral("Valor"), QStringLiteral("Valor")),
                                MasterFormKit::Column(QStringLiteral("NITBMVK"), QStringLiteral("Tercero")),
                                MasterFormKit::Column(QStringLiteral("BENEMVK"), QStringLiteral("Beneficiario")),
                                MasterFormKit::Column(QStringLiteral("CDGOCTA"), QStringLiteral("Cuenta"))});
    layout->addWidget(dbgMovimientos, 1);
    pgcAnalisis->addTab(tbsAuxiliar, QStringLiteral("Auxiliar Movimiento"));
}

void TfmAnalisisProv::buildDocuments()
{
    tbsDocumentos = new QWidget(pgcAnalisis);
    tbsDocumentos->setObjectName(QStringLiteral("tbsDocumentos"));
    auto* layout = new QVBoxLayout(tbsDocumentos);
    layout->addWidget(balancePanel(tbsDocumentos, QStringLiteral("Doc"), lblSaldoAnteriorDoc, lblSaldoActualDoc));

    tblDocumentos = makeTable(QStringLiteral("tblDocumentos"), QStringLiteral("TBLPRVFC"), QStringLiteral("CDGOPRV"));
    tblDocumentos->setReadOnly(true);
    tblDocumentos->setMasterSource(dtsProveedor);
    tblDocumentos->setMasterFields(QStringLiteral("CDGOPRV"));
    tblDocumentos->addCalculatedField(QStringLiteral("DiasVencido"), data::FieldType::Integer);
    tblDocumentos->onCalcFields = [this](data::Dataset& document) {
        document.fieldByName(QStringLiteral("DiasVencido"))
            ->setValue(
                CommercialDaysOverdue(document.fieldByName(QStringLiteral("VCTOMFP"))->asDate(), m_referenceDay));
    };
    dtsDocumentos = makeSource(tblDocumentos, QStringLiteral("dtsDocumentos"));
    dbgDocumentos = readOnlyGrid(tbsDocumentos, QStringLiteral("dbgDocumentos"), dtsDocumentos);
    layout->addWidget(dbgDocumentos, 1);
    pgcAnalisis->addTab(tbsDocumentos, QStringLiteral("Documentos"));
}

bool TfmAnalisisProv::Create()
{
    HourglassCursor hourglass;
    try {
        // The columns follow the session's cut-off as it stands now.
        const SupplierAnalysisColumns columns = SupplierAnalysisColumnsOf(gParams, QDate::currentDate());
        m_referenceDay = columns.referenceDay;

        const AccountFilter payable = AnyOfAccounts(PayableAccounts(*dmGlobal->AdsLocal()));
        tblMovimientos->setFilter(payable.expression, payable.params);
        tblMovimientos->setFiltered(true);
        // The column is one of the row's own month columns, never user text.
        tblDocumentos->setFilter(columns.currentBalance + QStringLiteral(" <> 0"));
        tblDocumentos->setFiltered(true);

        for (data::Table* table : {tblProveedor, tblArticulos, tblOrdenes, tblDespachos})
            OpenTableOrAbort(*table);
        for (data::Table* table : {tblPendientes, tblConsignados, tblMovimientos, tblDocumentos})
            OpenTableOrAbort(*table);

        TFrmCustomerPane::showAmounts(*tblPendientes, {QStringLiteral("VUNIOCP")},
                                      {QStringLiteral("CAPDOCP"), QStringLiteral("CADSOCP")});
        TFrmCustomerPane::showAmounts(*tblConsignados, {columns.consignedValue, QStringLiteral("CostoUnit")},
                                      {columns.consignedUnits});
        TFrmCustomerPane::showAmounts(*tblMovimientos, {QStringLiteral("Valor")});
        TFrmCustomerPane::showAmounts(*tblDocumentos,
                                      {columns.monthDebits, columns.monthCredits, columns.currentBalance});
        dbgConsignados->setColumns({MasterFormKit::Column(QStringLiteral("CDGOINV"), QStringLiteral("CODIGO")),
                                    MasterFormKit::Column(QStringLiteral("DESCMIN"), QStringLiteral("DESCRIPCION")),
                                    MasterFormKit::Column(columns.consignedUnits, QStringLiteral("CANTIDAD")),
                                    MasterFormKit::Column(columns.consignedValue, QStringLiteral("VALOR")),
                                    MasterFormKit::Column(QStringLiteral("CostoUnit"), QStringLiteral("VLR. UNIT"))});
        dbgDocumentos->setColumns({MasterFormKit::Column(QStringLiteral("TIDOMFP"), QStringLiteral("TD")),
                                   MasterFormKit::Column(QStringLiteral("NUDOMFP"), QStringLiteral("Documento")),
                                   MasterFormKit::Column(QStringLiteral("VCTOMFP"), QStringLiteral("Vence")),
                                   MasterFormKit::Column(QStringLiteral("REFEMFP"), QStringLiteral("Ref.")),
                                   MasterFormKit::Column(columns.monthDebits, QStringLiteral("Débitos")),
                                   MasterFormKit::Column(columns.monthCredits, QStringLiteral("Créditos")),
                                   MasterFormKit::Column(columns.currentBalance, QStringLiteral("Saldo")),
                                   MasterFormKit::Column(QStringLiteral("DiasVencido"), QStringLiteral("Días Vencido")),
                                   MasterFormKit::Column(QStringLiteral("ORFTMFP"), QStringLiteral("Ft Origen")),
                                   MasterFormKit::Column(QStringLiteral("ORDCMFP"), QStringLiteral("Doc. Origen")),
                                   MasterFormKit::Column(QStringLiteral("DESCMFP"), QStringLiteral("Descripción"))});

        const int year = gParams.CutStartDate.isValid() ? gParams.CutStartDate.year() : QDate::currentDate().year();
        for (int i = 0; i < 3; ++i)
            lblAnio[i]->setText(QString::number(year - 2 + i));

        m_opened = true;
        showSupplier();
        edtCodigo->setFocus();
        return true;
    } catch (const SilentAbort&) {
        // The table that would not open has told the user already.
    } catch (const data::DataError& e) {
        Dialogs::error(QStringLiteral("No se pudo consultar los proveedores: ") + e.message());
    }
    return false;
}

void TfmAnalisisProv::showSupplier()
{
    if (!m_opened)
        return;
    const QString code = tblProveedor->active() && !tblProveedor->isEmpty()
                             ? tblProveedor->fieldByName(QStringLiteral("CDGOPRV"))->asString()
                             : QString();
    if (!edtCodigo->hasFocus() || !code.isEmpty())
        edtCodigo->setText(code);
    // Figures are read again on every move and refresh, so what shows is
    // what is stored now.
    clearFigures();
    if (code.isEmpty())
        return;

    data::Connection& local = *dmGlobal->AdsLocal();
    const SupplierAnalysisColumns columns = SupplierAnalysisColumnsOf(gParams, QDate::currentDate());
    m_referenceDay = columns.referenceDay;
    const AgeingTotals ageing = AgeSupplierDocuments(local, code, columns.currentBalance, columns.referenceDay);
    lblActual->setText(TFrmCustomerPane::valueText(ageing.total()));
    for (int i = 0; i < kAgeingBucketCount; ++i)
        lblAgeing[i]->setText(TFrmCustomerPane::valueText(ageing.amounts[i]));

    const QString previous = balanceText(SupplierHistoryBalance(local, code, columns.previousBalance));
    const QString current = balanceText(SupplierHistoryBalance(local, code, columns.currentBalance));
    lblSaldoAnteriorMov->setText(previous);
    lblSaldoAnteriorDoc->setText(previous);
    lblSaldoActualMov->setText(current);
    lblSaldoActualDoc->setText(current);
}

void TfmAnalisisProv::clearFigures()
{
    lblActual->clear();
    for (QLabel* label : lblAgeing)
        label->clear();
    for (QLabel* label : {lblSaldoAnteriorMov, lblSaldoActualMov, lblSaldoAnteriorDoc, lblSaldoActualDoc})
        label->clear();
}

void TfmAnalisisProv::updateFollowUp()
{
    // The button belongs to the pending orders: shown on their tab only, and
    // of use only while one of their lines is current.
    const bool onPending = pgcAnalisis->currentWidget() == tbsPendientes;
    for (QAction* action : tlbAnalisis->actions())
        if (tlbAnalisis->widgetForAction(action) == tbtSeguimiento)
            action->setVisible(onPending);
    tbtSeguimiento->setEnabled(tblPendientes->active() && !tblPendientes->isEmpty());
}

bool TfmAnalisisProv::edtCodigoLocate()
{
    const QString code = edtCodigo->text().trimmed();
    if (code.isEmpty() || !tblProveedor->locate(QStringLiteral("CDGOPRV"), code)) {
        Dialogs::showMessage(kSupplierMissing);
        return false;
    }
    showSupplier();
    return true;
}

void TfmAnalisisProv::spbBuscarClick()
{
    // The chosen supplier becomes current; nothing of it is written, so a
    // supplier another user is editing can still be looked at.
    if (SearchDialog().SearchTable(dtsProveedor, tblProveedor, {QStringLiteral("CDGOPRV"), QStringLiteral("NOMBPRV")},
                                   {QStringLiteral("Código"), QStringLiteral("Nombre")},
                                   QStringLiteral("Seleccione un Proveedor")) == TfmSrchDlg::mrOk)
        showSupplier();
    edtCodigo->setFocus();
}

void TfmAnalisisProv::tbtSeguimientoClick()
{
    if (!tblPendientes->active() || tblPendientes->isEmpty())
        return;
    const QString supplier = tblPendientes->fieldByName(QStringLiteral("CDGOPRV"))->asString();
    OpenMdiChildAndLocate(QStringLiteral("TfmFollowOrdc"), QStringLiteral("tblProveedor"), QStringLiteral("CDGOPRV"),
                          supplier);
}

bool TfmAnalisisProv::FormKeyDown(QKeyEvent* event)
{
    if (QApplication::focusWidget() == edtCodigo && event->modifiers() == Qt::NoModifier) {
        if (event->key() == Qt::Key_F4) {
            runCommand([this] { spbBuscarClick(); });
            return true;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            bool found = false;
            runCommand([this, &found] { found = edtCodigoLocate(); });
            // A code not found stays to be corrected.
            if (!found) {
                edtCodigo->selectAll();
                return true;
            }
        }
    }
    return TfmOLM::FormKeyDown(event);
}

void TfmAnalisisProv::runCommand(const std::function<void()>& command)
{
    try {
        command();
    } catch (const SilentAbort&) {
    } catch (const data::OperationAborted&) {
    } catch (const data::DataError& e) {
        Dialogs::error(e.message());
    }
}

} // namespace zav
