/*
 * Shows one supplier at a time with its pending purchase orders, goods on consignment, balances by
 * age, journal and open documents, a tab for each. The constructor builds the tables, grids and
 * labels without opening anything; Create then sets the filters that depend on the session's
 * cut-off, opens the tables and fills the first supplier. After that the supplier table drives the
 * pane: a change in its data source runs showSupplier, which works out the labels again, while
 * linked tables follow the supplier through their master fields. Finding a code, by typing or by
 * the search dialog, moves that same table.
 */
#include "partners/suppliers/TfmAnalisisProv.h"

#include "frame/core/HourglassCursor.h"
#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/windows/MdiChildren.h"
#include "partners/rules/SupplierAnalysis.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/FieldDisplay.h"

#include <QAction>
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

QString balanceText(const std::optional<double>& balance)
{
    // A supplier without history has no balance to show, not a zero one.
    return balance ? TfmAnalysisPane::valueText(*balance) : QString();
}

} // namespace

// The braces give the base pane its master table, key column, message for a missing supplier and
// object names. The build steps below follow a fixed order: the supplier source comes before the
// tables linked to it, and the tab widget before its pages.
TfmAnalisisProv::TfmAnalisisProv(QWidget* owner)
    : TfmAnalysisPane(owner,
                      {QStringLiteral("TBLPRVCB"), QStringLiteral("CDGOPRV"), QStringLiteral("Proveedor no existe"),
                       QStringLiteral("tblProveedor"), QStringLiteral("dtsProveedor"), false})
{
    setObjectName(QStringLiteral("fmAnalisisProv"));
    setWindowTitle(QStringLiteral("Análisis de Proveedores"));
    resize(760, 480);

    tblProveedor = masterTable();
    dtsProveedor = masterSource();
    // Articles, orders and shipments back the lookups of the grids and are not shown by
    // themselves, so they are opened read-only.
    tblArticulos = makeTable(QStringLiteral("tblArticulos"), QStringLiteral("TBLINVCB"), QStringLiteral("CDGOINV"));
    tblArticulos->setReadOnly(true);
    tblOrdenes = makeTable(QStringLiteral("tblOrdenes"), QStringLiteral("TBLOCPCB"), QStringLiteral("ORDENUM"));
    tblOrdenes->setReadOnly(true);
    tblDespachos = makeTable(QStringLiteral("tblDespachos"), QStringLiteral("TBLSHPBK"), QStringLiteral("CDGOPED"));
    tblDespachos->setReadOnly(true);

    // The tab widget made here is the parent of every page below, so this call has to come before
    // the build functions.
    pgcAnalisis = layOutColumn(tlbAnalisis, [this] { return buildHeader(); }, false);
    buildPending();
    buildConsigned();
    buildStatement();
    buildJournal();
    buildDocuments();

    // Both signals are needed, as the first follows moves and refreshes and the second the opening
    // and closing of the table. showSupplier queries the database, so it goes through runCommand.
    // While Create is still opening tables, m_opened makes it return at once.
    connect(dtsProveedor, &data::DataSource::dataChanged, this, [this] { runCommand([this] { showSupplier(); }); });
    connect(dtsProveedor, &data::DataSource::stateChanged, this, [this] { runCommand([this] { showSupplier(); }); });
    // Connected after the pages are built, because updateFollowUp uses the pending table, its page
    // and the toolbar button.
    connect(dtsPendientes, &data::DataSource::dataChanged, this, [this] { updateFollowUp(); });
    connect(dtsPendientes, &data::DataSource::stateChanged, this, [this] { updateFollowUp(); });
    connect(pgcAnalisis, &QTabWidget::currentChanged, this, [this] { updateFollowUp(); });
    // QTabWidget already emitted currentChanged when its first page was added, before the
    // connection above, so the button's first state is set by hand.
    updateFollowUp();
}

// Called back by layOutColumn, and it fills the toolbar as well as returning the header widget.
// The order of the calls on the toolbar is the order of its buttons.
QWidget* TfmAnalisisProv::buildHeader()
{
    nvgProveedor = browseNavigator(tlbAnalisis, QStringLiteral("nvgProveedor"), dtsProveedor);
    tbtSeguimiento = new QToolButton(tlbAnalisis);
    tbtSeguimiento->setObjectName(QStringLiteral("tbtSeguimiento"));
    tbtSeguimiento->setText(QStringLiteral("Seguimiento"));
    tbtSeguimiento->setToolTip(QStringLiteral("Seguimiento a Ordenes de Compra"));
    tbtSeguimiento->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    tbtSeguimiento->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(tbtSeguimiento, &QToolButton::clicked, this, [this] { runCommand([this] { tbtSeguimientoClick(); }); });
    // addWidget returns the action that wraps the button. In a QToolBar a widget is shown and
    // hidden through that action, and updateFollowUp looks it up again for this purpose.
    tlbAnalisis->addWidget(tbtSeguimiento)->setObjectName(QStringLiteral("actSeguimiento"));
    tbtSalir = exitButton(tlbAnalisis);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("pnlProveedor"));
    auto* grid = new QGridLayout(header);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* codeLabel = new QLabel(QStringLiteral("Proveedor"), header);
    grid->addWidget(codeLabel, 0, 0);
    auto* codeRow = new QHBoxLayout;
    // codeSearch also sets spbBuscar, so the tooltip below must come after this call.
    edtCodigo = codeSearch(codeRow, header, QStringLiteral("edtCodigo"), 10, 110, spbBuscar, [this] { spbBuscarClick(); });
    codeLabel->setBuddy(edtCodigo);
    spbBuscar->setToolTip(QStringLiteral("Buscar Proveedor"));
    grid->addLayout(codeRow, 0, 1);
    dbeNombre = masterEdit(header, QStringLiteral("dbeNombre"), QStringLiteral("NOMBPRV"));
    // The name spans columns 2 to 6. The second row ends at column 5, and column 6 takes the spare
    // width, so the short identity fields do not stretch with the window.
    grid->addWidget(dbeNombre, 0, 2, 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("Tipo ID."), header), 1, 0);
    dbeTipoId = masterEdit(header, QStringLiteral("dbeTipoId"), QStringLiteral("TIIDMPR"));
    dbeTipoId->setMaximumWidth(40);
    grid->addWidget(dbeTipoId, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Número ID."), header), 1, 2);
    dbeNumeroId = masterEdit(header, QStringLiteral("dbeNumeroId"), QStringLiteral("NUIDMPR"));
    grid->addWidget(dbeNumeroId, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Tipo"), header), 1, 4);
    dbeTipo = masterEdit(header, QStringLiteral("dbeTipo"), QStringLiteral("TIPOMPR"));
    dbeTipo->setMaximumWidth(40);
    grid->addWidget(dbeTipo, 1, 5);
    grid->setColumnStretch(6, 1);
    return header;
}

// The lines come from the order items, but several columns belong to the order's header or its
// shipment. Those are added as extra fields of the table, so the grid can show them like stored
// ones.
void TfmAnalisisProv::buildPending()
{
    using data::FieldType;
    tbsPendientes = new QWidget(pgcAnalisis);
    tbsPendientes->setObjectName(QStringLiteral("tbsPendientes"));
    auto* layout = new QVBoxLayout(tbsPendientes);

    tblPendientes = makeTable(QStringLiteral("tblPendientes"), QStringLiteral("TBLOCPIT"), QStringLiteral("CDGPRIV"));
    // A line is pending while less has been received than ordered: 4 of 10 stays, 10 of 10 drops
    // out.
    tblPendientes->setFilter(QStringLiteral("CADSOCP < CAPDOCP"));
    tblPendientes->setFiltered(true);
    // The order's own data, from its header, and its shipment.
    const QString order = QStringLiteral("NUMEOCP;CDGOPRV");
    // An order is matched by number and supplier together, and its shipment by number, item and
    // sequence. The sequence tells apart two lines of the same item in one order.
    linkOrderLines(tblPendientes, {tblOrdenes,
                                   order,
                                   order,
                                   {{QStringLiteral("NordOrden"), QStringLiteral("NORDPRV"), false, 8},
                                    {QStringLiteral("FordOrden"), QStringLiteral("FORDPRV"), true},
                                    {QStringLiteral("FechOrden"), QStringLiteral("FECHOCP"), true},
                                    {QStringLiteral("FlleOrden"), QStringLiteral("FLLEOCP"), true}},
                                   tblDespachos,
                                   QStringLiteral("NUMEOCP;CDGOINV;SEQUOCP")});
    // The line keeps a VAT rate of its own; the order's is shown.
    tblPendientes->addCalculatedField(QStringLiteral("PivaOrden"), FieldType::Character, 12);
    // Runs for each line the table calculates, and looks the header up by the line's own number
    // and supplier. It reads tblOrdenes, so that table has to be open before the pending lines
    // are; Create opens them in that order.
    tblPendientes->onCalcFields = [this](data::Dataset& lines) {
        lines.fieldByName(QStringLiteral("PivaOrden"))
            ->setValue(
                orderRateText(tblOrdenes->lookup(QStringLiteral("NUMEOCP;CDGOPRV"),
                                                 QVariantList{lines.fieldByName(QStringLiteral("NUMEOCP"))->value(),
                                                              lines.fieldByName(QStringLiteral("CDGOPRV"))->value()},
                                                 QStringLiteral("PIVAOCP"))));
    };
    dtsPendientes = makeSource(tblPendientes, QStringLiteral("dtsPendientes"));
    dbgPendientes = readOnlyGrid(tbsPendientes, QStringLiteral("dbgPendientes"), dtsPendientes);
    // The names have to match the fields of the table, including those added above with names
    // ending in Orden.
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

// Uses the same item table as the pending orders through a separate table object, so the two tabs
// keep their own filter and current row.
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
    // The master link limits the lines to the current supplier, and moving the supplier moves them
    // too.
    tblConsignados->setMasterSource(dtsProveedor);
    tblConsignados->setMasterFields(QStringLiteral("CDGOPRV"));
    tblConsignados->setFilter(QStringLiteral("VUNIOCP = 0 AND SALDOU <> 0"));
    tblConsignados->setFiltered(true);
    const QString item = QStringLiteral("CDGOINV");
    // The description is looked up in the article table by item code; it is not a column of the
    // order line.
    tblConsignados->addLookupField(QStringLiteral("DESCMIN"), FieldType::Character, 50, item, tblArticulos, item,
                                   QStringLiteral("DESCMIN"));
    tblConsignados->addCalculatedField(QStringLiteral("CostoUnit"), FieldType::Double, 0, 2);
    tblConsignados->onCalcFields = [](data::Dataset& lines) {
        const std::optional<double> cost = ConsignedUnitCost(lines.fieldByName(QStringLiteral("SALDOU"))->asFloat(),
                                                             lines.fieldByName(QStringLiteral("SALDOV"))->asFloat());
        // When no unit cost can be given the field is set to null, so the cell stays blank instead
        // of showing a zero cost.
        lines.fieldByName(QStringLiteral("CostoUnit"))->setValue(cost ? QVariant(*cost) : QVariant());
    };
    // The grid gets no columns here: which unit and value columns it shows depends on the cut-off,
    // so Create sets them.
    dtsConsignados = makeSource(tblConsignados, QStringLiteral("dtsConsignados"));
    dbgConsignados = readOnlyGrid(tbsConsignacion, QStringLiteral("dbgConsignados"), dtsConsignados);
    layout->addWidget(dbgConsignados);
    pgcAnalisis->addTab(tbsConsignacion, QStringLiteral("Mcia. Recibida en Consignación"));
}

// The balances on the left are labels that showSupplier fills, while the last movements and
// purchases on the right are built on columns of the supplier row.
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
    // The captions and the label names run in the same order as the amounts of AgeingTotals,
    // because showSupplier fills them by index. A change in one array needs the same change in the
    // other.
    static const char* const captions[kAgeingBucketCount] = {"Por Vencer", "15 Días", "30 Días", "60 Días",
                                                             "> 60 Días"};
    static const char* const names[kAgeingBucketCount] = {"lblPorVencer", "lbl15Dias", "lbl30Dias", "lbl60Dias",
                                                          "lblMas60Dias"};
    for (int i = 0; i < kAgeingBucketCount; ++i) {
        // The captions hold accented letters and are decoded as UTF-8; the object names below are
        // plain ASCII.
        balanceGrid->addWidget(new QLabel(QString::fromUtf8(captions[i]), balances), i + 1, 0);
        lblAgeing[i] = amountLabel(balances, QString::fromLatin1(names[i]));
        balanceGrid->addWidget(lblAgeing[i], i + 1, 1);
    }
    // The current balance and the ages take rows 0 to kAgeingBucketCount, so the next row absorbs
    // the spare height and keeps them together at the top.
    balanceGrid->setRowStretch(kAgeingBucketCount + 1, 1);
    layout->addWidget(balances);

    auto* right = new QVBoxLayout;
    right->addWidget(lastMovesBlock(tbsEstadoCuenta, {QStringLiteral("UCMPMPR"), QStringLiteral("UCMVMPR"),
                                                      QStringLiteral("UPGOMPR"), QStringLiteral("UPGVMPR")}));

    auto* purchases = new QGroupBox(tbsEstadoCuenta);
    purchases->setObjectName(QStringLiteral("gbxCompras"));
    auto* purchaseGrid = new QGridLayout(purchases);
    purchaseGrid->addWidget(new QLabel(QStringLiteral("# Facturas"), purchases), 0, 1);
    purchaseGrid->addWidget(new QLabel(QStringLiteral("Compras"), purchases), 0, 2);
    // Three rows of years and one of the month share the code, with column names put together from
    // n. Row 0 gives NFA1MPR and CMP1MPR, row 2 gives NFA3MPR and CMP3MPR, the pair that
    // RecountYearPurchases writes, and the last row gives NFAMMPR and CMPMMPR.
    for (int row = 0; row < 4; ++row) {
        auto* title = new QLabel(purchases);
        const QString n = row < 3 ? QString::number(row + 1) : QStringLiteral("M");
        // The year titles stay empty until Create knows the cut-off year; the month's title is
        // fixed.
        if (row < 3) {
            title->setObjectName(QStringLiteral("lblAnio%1").arg(row + 1));
            lblAnio[row] = title;
        } else {
            title->setText(QStringLiteral("Este Més"));
        }
        purchaseGrid->addWidget(title, row + 1, 0);
        // The object names end in Mes for the month, although its columns use M.
        const QString suffix = row < 3 ? n : QStringLiteral("Mes");
        purchaseGrid->addWidget(masterEdit(purchases, QStringLiteral("dbeFacturas") + suffix,
                                           QStringLiteral("NFA") + n + QStringLiteral("MPR")),
                                row + 1, 1);
        purchaseGrid->addWidget(masterEdit(purchases, QStringLiteral("dbeCompras") + suffix,
                                           QStringLiteral("CMP") + n + QStringLiteral("MPR")),
                                row + 1, 2);
    }
    right->addWidget(purchases);
    right->addStretch(1);
    layout->addLayout(right, 1);
    pgcAnalisis->addTab(tbsEstadoCuenta, QStringLiteral("Estado de Cuenta"));
}

// The journal's grid, table and source are made together by journalGrid. The table is kept in a
// member because Create still has to restrict it to the payable accounts before opening it.
void TfmAnalisisProv::buildJournal()
{
    tbsAuxiliar = new QWidget(pgcAnalisis);
    tbsAuxiliar->setObjectName(QStringLiteral("tbsAuxiliar"));
    auto* layout = new QVBoxLayout(tbsAuxiliar);
    // balanceRow sets the two label pointers. The documents tab has a pair of its own, and
    // showSupplier writes the same balances to both.
    layout->addWidget(balanceRow(tbsAuxiliar, QStringLiteral("Mov"), lblSaldoAnteriorMov, lblSaldoActualMov));

    const Journal journal = journalGrid(tbsAuxiliar);
    tblMovimientos = journal.table;
    dtsMovimientos = journal.source;
    dbgMovimientos = journal.grid;
    layout->addWidget(dbgMovimientos, 1);
    pgcAnalisis->addTab(tbsAuxiliar, QStringLiteral("Auxiliar Movimiento"));
}

// Like the consignment grid, this one is left without columns until Create knows which month's
// columns to show.
void TfmAnalisisProv::buildDocuments()
{
    tbsDocumentos = new QWidget(pgcAnalisis);
    tbsDocumentos->setObjectName(QStringLiteral("tbsDocumentos"));
    auto* layout = new QVBoxLayout(tbsDocumentos);
    layout->addWidget(balanceRow(tbsDocumentos, QStringLiteral("Doc"), lblSaldoAnteriorDoc, lblSaldoActualDoc));

    tblDocumentos = makeTable(QStringLiteral("tblDocumentos"), QStringLiteral("TBLPRVFC"), QStringLiteral("CDGOPRV"));
    tblDocumentos->setReadOnly(true);
    tblDocumentos->setMasterSource(dtsProveedor);
    tblDocumentos->setMasterFields(QStringLiteral("CDGOPRV"));
    tblDocumentos->addCalculatedField(QStringLiteral("DiasVencido"), data::FieldType::Integer);
    // The days overdue are not stored but worked out per row against m_referenceDay, read at the
    // moment of calculation. That is why Create sets the day before it opens the table.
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

// Returns true once the tables are open and the first supplier is shown, and false when a table
// cannot be opened or a query fails. The steps are ordered: reference day and filters, then
// opening, then columns and figures.
bool TfmAnalisisProv::Create()
{
    HourglassCursor hourglass;
    try {
        // The columns follow the session's cut-off as it stands now.
        const SupplierAnalysisColumns columns = SupplierAnalysisColumnsOf(gParams, QDate::currentDate());
        m_referenceDay = columns.referenceDay;

        // The filters are set while the tables are still closed, so they open already restricted.
        // The account values travel as parameters beside the expression.
        const AccountFilter payable = AnyOfAccounts(PayableAccounts(*dmGlobal->AdsLocal()));
        tblMovimientos->setFilter(payable.expression, payable.params);
        tblMovimientos->setFiltered(true);
        // The column is one of the row's own month columns, never user text.
        tblDocumentos->setFilter(columns.currentBalance + QStringLiteral(" <> 0"));
        tblDocumentos->setFiltered(true);

        // The supplier and the lookup tables open first, since the four tables of the next loop
        // take their master row or their lookup values from them.
        for (data::Table* table : {tblProveedor, tblArticulos, tblOrdenes, tblDespachos})
            OpenTableOrAbort(*table);
        for (data::Table* table : {tblPendientes, tblConsignados, tblMovimientos, tblDocumentos})
            OpenTableOrAbort(*table);

        // The first list holds the money columns and the second the quantities.
        showAmounts(*tblPendientes, {QStringLiteral("VUNIOCP")},
                    {QStringLiteral("CAPDOCP"), QStringLiteral("CADSOCP")});
        showAmounts(*tblConsignados, {columns.consignedValue, QStringLiteral("CostoUnit")}, {columns.consignedUnits});
        showAmounts(*tblMovimientos, {QStringLiteral("Valor")});
        showAmounts(*tblDocumentos, {columns.monthDebits, columns.monthCredits, columns.currentBalance});
        // The unit and value columns are those the cut-off selects, and their captions stay the
        // same whichever they are.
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

        // Without a valid cut-off date the current year is used.
        const int year = gParams.CutStartDate.isValid() ? gParams.CutStartDate.year() : QDate::currentDate().year();
        // The last title is the cut-off year itself: for 2024 the three read 2022, 2023 and 2024,
        // in step with the columns numbered 1 to 3.
        for (int i = 0; i < 3; ++i)
            lblAnio[i]->setText(QString::number(year - 2 + i));

        // Signals raised while the tables opened were ignored by showSupplier. From here on they
        // count, and the explicit call makes up for those missed.
        m_opened = true;
        showSupplier();
        edtCodigo->setFocus();
        return true;
    } catch (const SilentAbort&) {
        // The table that would not open has told the user already.
    } catch (const data::DataError& e) {
        // Unlike SilentAbort, a DataError has not been shown yet, so it is told here with the
        // engine's message.
        Dialogs::error(QStringLiteral("No se pudo consultar los proveedores: ") + e.message());
    }
    return false;
}

// Fills the code box and the labels from the current supplier row. It runs from the data source's
// signals and from the code and search handlers, possibly more than once for one move, so it
// starts clean each time and adds nothing to earlier figures.
void TfmAnalisisProv::showSupplier()
{
    if (!m_opened)
        return;
    // The field is read only with an open table that has a row; otherwise the code is empty and
    // the figures stay blank.
    const QString code = tblProveedor->active() && !tblProveedor->isEmpty()
                             ? tblProveedor->fieldByName(QStringLiteral("CDGOPRV"))->asString()
                             : QString();
    // With no supplier current, text the user is typing is not wiped; a supplier that is current
    // replaces it even while the box has the focus.
    if (!edtCodigo->hasFocus() || !code.isEmpty())
        edtCodigo->setText(code);
    // Figures are read again on every move and refresh, so what shows is
    // what is stored now.
    clearFigures();
    // Stops after the clearing, so the figures of the supplier shown before do not linger.
    if (code.isEmpty())
        return;

    data::Connection& local = *dmGlobal->AdsLocal();
    // The cut-off is read again for the labels, because the session's parameters may have changed
    // since the window was opened.
    const SupplierAnalysisColumns columns = SupplierAnalysisColumnsOf(gParams, QDate::currentDate());
    m_referenceDay = columns.referenceDay;
    // The ages are added up from the supplier's documents over the same balance column that heads
    // this query, and the current balance is their total. The label and the ages below it
    // therefore agree.
    const AgeingTotals ageing = AgeSupplierDocuments(local, code, columns.currentBalance, columns.referenceDay);
    lblActual->setText(valueText(ageing.total()));
    for (int i = 0; i < kAgeingBucketCount; ++i)
        lblAgeing[i]->setText(valueText(ageing.amounts[i]));

    // An empty text here means there is no history, while a balance of zero is written as an
    // amount. Both texts are worked out once and used on two tabs.
    const QString previous = balanceText(SupplierHistoryBalance(local, code, columns.previousBalance));
    const QString current = balanceText(SupplierHistoryBalance(local, code, columns.currentBalance));
    lblSaldoAnteriorMov->setText(previous);
    lblSaldoAnteriorDoc->setText(previous);
    lblSaldoActualMov->setText(current);
    lblSaldoActualDoc->setText(current);
}

// Blanks the nine or so labels that showSupplier writes; the data-bound edits follow the supplier
// row by themselves. A new figure label has to be added here too, or it would keep the former
// supplier's value when no supplier is current.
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
    // The toolbar is searched for the action wrapping the button, as hiding the button itself
    // would not hold in a toolbar's layout.
    for (QAction* action : tlbAnalisis->actions())
        if (tlbAnalisis->widgetForAction(action) == tbtSeguimiento)
            action->setVisible(onPending);
    // active() is tested first, so isEmpty() is not asked of a closed table.
    tbtSeguimiento->setEnabled(tblPendientes->active() && !tblPendientes->isEmpty());
}

// Moves the supplier table to the typed code. On failure it tells the user and returns false,
// leaving the text as typed.
bool TfmAnalisisProv::edtCodigoLocate()
{
    const QString code = edtCodigo->text().trimmed();
    // An empty code is treated as a missing supplier and never reaches the search.
    if (code.isEmpty() || !tblProveedor->locate(QStringLiteral("CDGOPRV"), code)) {
        tellMissing();
        return false;
    }
    // Called directly as well, so the figures are refreshed even when the code typed is that of
    // the supplier already current.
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
    // The focus goes back to the code whether a supplier was chosen or the dialog was cancelled.
    edtCodigo->setFocus();
}

// Opens the follow-up window on the supplier of the current pending line.
void TfmAnalisisProv::tbtSeguimientoClick()
{
    // Checked again although the button is disabled in this state, so that the field below is not
    // read without a current line.
    if (!tblPendientes->active() || tblPendientes->isEmpty())
        return;
    const QString supplier = tblPendientes->fieldByName(QStringLiteral("CDGOPRV"))->asString();
    // The window is named by its class name, and the supplier is located in that window's own
    // tblProveedor by CDGOPRV.
    OpenMdiChildAndLocate(QStringLiteral("TfmFollowOrdc"), QStringLiteral("tblProveedor"), QStringLiteral("CDGOPRV"),
                          supplier);
}

// The code box gets the key first, with the search and the locate handler as its two actions. A
// key it reports as handled goes no further.
bool TfmAnalisisProv::FormKeyDown(QKeyEvent* event)
{
    // A code not found stays to be corrected.
    if (codeEditKeyDown(event, edtCodigo, [this] { spbBuscarClick(); }, [this] { return edtCodigoLocate(); }))
        return true;
    // Keys that the code box did not use keep the behaviour the form class gives them.
    return TfmOLM::FormKeyDown(event);
}

} // namespace zav
