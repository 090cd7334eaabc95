/*
 * Keeps the carriers (TBLTRASP) and, on a page of their own, each carrier's tariffs (TBLTFTRA),
 * linked by CODITRA. The two guard each other: a new tariff needs a saved carrier with a code, a
 * new carrier needs no tariff in edit, and changing page with either in edit asks to drop the
 * changes. Searches offer suppliers for the carrier's code, and departments and cities for the
 * tariff rows. The format button opens or creates the guide format named after the carrier's code.
 * FormCreate opens the tables and sets the tariff events, so it must run before the window is
 * used.
 */
#include "sales_reports/dispatch/TfmTransportador.h"

#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/prints/FormatCatalogue.h"
#include "frame/prints/ReportLibrary.h"
#include "frame/prints/TfmDisenoFormato.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBRadioGroup.h"
#include "sales_reports/dispatch/TRptDefTrans.h"
#include "sales_reports/rules/Dispatch.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zav {

namespace {

const QString kNoCode = QString::fromUtf8("Imposible Adicionar tarifa, transportador sin código");
// These two messages mirror each other: the first stops a new tariff while the carrier is in edit,
// the second a new carrier while a tariff is.
const QString kCarrierPending = QStringLiteral("Debe Salvar o cancelar los cambios en la tabla de transportadores");
const QString kTariffPending = QStringLiteral("Debe Salvar o cancelar los cambios en la tabla de tarifas");

} // namespace

TfmTransportador::TfmTransportador(QWidget* owner) : TfmMaestroSimple(owner)
{
    setObjectName(QStringLiteral("fmTransportador"));
    setWindowTitle(QString::fromUtf8("Definición Transportadores"));
    tblMaestro->setTableName(QStringLiteral("TBLTRASP"));
    tblMaestro->setIndexName(QStringLiteral("CODITRA"));
    tblMaestro->setTag(1);

    // Three read-only tables stand behind the searches; departments and cities also give the names
    // for the calculated tariff columns.
    tblProveedores = makeTable(QStringLiteral("tblProveedores"), QStringLiteral("TBLPRVCB"), QStringLiteral("CDGOPRV"));
    tblProveedores->setReadOnly(true);
    tblCiudades = makeTable(QStringLiteral("tblCiudades"), QStringLiteral("TBLPARCD"), QStringLiteral("DEPTO"));
    tblCiudades->setReadOnly(true);
    tblDeptos = makeTable(QStringLiteral("tblDeptos"), QStringLiteral("TBLDEPTO"), QStringLiteral("DEPTO"));
    tblDeptos->setReadOnly(true);
    tblTarifas = makeTable(QStringLiteral("tblTarifas"), QStringLiteral("TBLTFTRA"), QStringLiteral("CODITRA"));
    // The link on CODITRA makes the tariff rows follow the current carrier, so whatever moves
    // tblMaestro also changes the rows in the tariff grid.
    tblTarifas->setMasterSource(dtsMaestro);
    tblTarifas->setMasterFields(QStringLiteral("CODITRA"));
    // The names of the row's department and city, shown beside their codes.
    tblTarifas->addCalculatedField(QStringLiteral("Departamento"), data::FieldType::Character, 30);
    tblTarifas->addCalculatedField(QStringLiteral("Ciudad"), data::FieldType::Character, 50);
    // Fills the two names for a row. An empty code or a closed table leaves the name empty, and
    // both fields are written in every case, so no name from another row can remain.
    tblTarifas->onCalcFields = [this](data::Dataset& row) {
        const QString department = row.fieldByName(QStringLiteral("DEPTO"))->asString().trimmed();
        const QString city = row.fieldByName(QStringLiteral("CITYTRA"))->asString().trimmed();
        QString departmentName;
        QString cityName;
        if (!department.isEmpty() && tblDeptos->active()) {
            const QVariant name = tblDeptos->lookup(QStringLiteral("DEPTO"), department, QStringLiteral("NOMBRE"));
            departmentName = name.toString().trimmed();
        }
        if (!department.isEmpty() && !city.isEmpty() && tblCiudades->active()) {
            // The city is looked up by the pair, so its code counts within its department: 05 and
            // 001 find the row where DEPTO is 05 and CDGOCTY is 001, not a 001 of another
            // department. The values must follow the order of the names in the key.
            const QVariant name = tblCiudades->lookup(QStringLiteral("DEPTO;CDGOCTY"), QVariantList{department, city},
                                                      QStringLiteral("NOMBCTY"));
            cityName = name.toString().trimmed();
        }
        row.fieldByName(QStringLiteral("Departamento"))->setAsString(departmentName);
        row.fieldByName(QStringLiteral("Ciudad"))->setAsString(cityName);
    };

    pgcControl->setTabText(pgcControl->indexOf(tbsDatos), QStringLiteral("Datos "));
    pgcControl->setTabText(pgcControl->indexOf(tbsGrid), QStringLiteral("Listado"));
    auto* form = new QFormLayout(tbsDatos);
    edtCodigo = ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("CODITRA"), QStringLiteral("edtCodigo"));
    bbtBuscar = new QPushButton(QStringLiteral("..."), tbsDatos);
    bbtBuscar->setObjectName(QStringLiteral("bbtBuscar"));
    bbtBuscar->setToolTip(QStringLiteral("Seleccione un Transportador"));
    bbtBuscar->setFocusPolicy(Qt::NoFocus);
    bbtBuscar->setMaximumWidth(30);
    auto* codeRow = new QWidget(tbsDatos);
    auto* codeLayout = new QHBoxLayout(codeRow);
    codeLayout->setContentsMargins(0, 0, 0, 0);
    codeLayout->addWidget(edtCodigo);
    codeLayout->addWidget(bbtBuscar);
    form->addRow(QString::fromUtf8("Código Transportador"), codeRow);
    edtNombre = MasterFormKit::AddEdit(form, QStringLiteral("Nombre"), dtsMaestro, QStringLiteral("NOMBTRA"),
                                       QStringLiteral("edtNombre"));
    edtCuenta = MasterFormKit::AddEdit(form, QStringLiteral("No. Cuenta"), dtsMaestro, QStringLiteral("NCUETRA"),
                                       QStringLiteral("edtCuenta"));
    edtSigla = MasterFormKit::AddEdit(form, QStringLiteral("Sigla"), dtsMaestro, QStringLiteral("SIGLTRA"),
                                      QStringLiteral("edtSigla"));
    rgVia = ui::bind<ui::DBRadioGroup>(dtsMaestro, QStringLiteral("VIADTRA"), QStringLiteral("rgVia"),
                                       QString::fromUtf8("Vía de Transporte"), tbsDatos);
    rgVia->setItems({QStringLiteral("Terrestre"), QString::fromUtf8("Aéreo"), QString::fromUtf8("Marítimo"),
                     QStringLiteral("Otro")});
    // The stored letters match the captions by position: Aéreo, the second, stores A. A change in
    // one list needs the same in the other.
    rgVia->setValues({QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("M"), QStringLiteral("O")});
    form->addRow(rgVia);
    MasterFormKit::AddEdit(form, QStringLiteral("Cantidad Minima"), dtsMaestro, QStringLiteral("CANTMIN"),
                           QStringLiteral("edtCantMin"));
    MasterFormKit::AddEdit(form, QStringLiteral("Cantidad Maxima"), dtsMaestro, QStringLiteral("CANTMAX"),
                           QStringLiteral("edtCantMax"));
    MasterFormKit::AddEdit(form, QStringLiteral("Poliza"), dtsMaestro, QStringLiteral("POLIZA"),
                           QStringLiteral("edtPoliza"));
    MasterFormKit::AddEdit(form, QStringLiteral("Resolucion"), dtsMaestro, QStringLiteral("RESOLUC"),
                           QStringLiteral("edtResolucion"));
    chkSegACar = ui::bind<ui::DBCheckBox>(dtsMaestro, QStringLiteral("SEGACAR"), QStringLiteral("chkSegACar"),
                                          QStringLiteral("Seguro a Cargo"), tbsDatos);
    form->addRow(chkSegACar);
    chkManejo = ui::bind<ui::DBCheckBox>(dtsMaestro, QStringLiteral("MANEJO"), QStringLiteral("chkManejo"),
                                         QStringLiteral("Cobra Manejo"), tbsDatos);
    form->addRow(chkManejo);
    bbtFormato = new QPushButton(QStringLiteral("Modificar Formato Guia despacho"), tbsDatos);
    bbtFormato->setObjectName(QStringLiteral("bbtFormato"));
    bbtFormato->setFocusPolicy(Qt::NoFocus);
    connect(bbtFormato, &QPushButton::clicked, this, [this] { runCommand([this] { bbtFormatoClick(); }); });
    form->addRow(bbtFormato);

    tbsTarifas = new QWidget;
    tbsTarifas->setObjectName(QStringLiteral("tbsTarifas"));
    // The page is inserted before currentChanged is connected below, so inserting it cannot bring
    // up the question of LeavePage.
    pgcControl->insertTab(1, tbsTarifas, QStringLiteral("Tarifas"));
    auto* tariffLayout = new QVBoxLayout(tbsTarifas);
    auto* carrierName = ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("NOMBTRA"), QStringLiteral("edtNombreTarifas"),
                                             tbsTarifas);
    // A second, read-only view of the carrier's name, to show whose tariffs the grid holds.
    carrierName->setControlReadOnly(true);
    carrierName->setFocusPolicy(Qt::NoFocus);
    tariffLayout->addWidget(carrierName);
    dbgTarifas = new ui::DBGrid(tbsTarifas);
    dbgTarifas->setObjectName(QStringLiteral("dbgTarifas"));
    dbgTarifas->setDataSource(makeSource(tblTarifas, QStringLiteral("dtsTarifas")));
    ui::GridColumn department = MasterFormKit::Column(QStringLiteral("DEPTO"), QStringLiteral("DEPTO"));
    department.button = ui::GridColumn::CellButton::Ellipsis;
    ui::GridColumn city = MasterFormKit::Column(QStringLiteral("CITYTRA"), QStringLiteral("Ciudad"));
    city.button = ui::GridColumn::CellButton::Ellipsis;
    // The order counts: DEPTO at 0 and CITYTRA at 2 are the positions the grid handlers compare
    // with kDepartmentColumn and kCityColumn.
    QList<ui::GridColumn> columns{department,
                                  MasterFormKit::Column(QStringLiteral("Departamento"), QStringLiteral("Departamento"),
                                                        true),
                                  city,
                                  MasterFormKit::Column(QStringLiteral("Ciudad"), QStringLiteral("Nombre Ciudad"), true),
                                  MasterFormKit::Column(QStringLiteral("DIAS"), QStringLiteral("DIAS"))};
    for (int k = 1; k <= 5; ++k) {
        const QString n = QString::number(k);
        // Five pairs follow DIAS, which is at position 4. Tariff k has its description at 3 + 2k
        // and its value at 4 + 2k, so tariff 1 sits at 5 and 6, and tariff 5 at 13 and 14.
        columns << MasterFormKit::Column(QStringLiteral("DESCTF") + n, QStringLiteral("Tarifa ") + n)
                << MasterFormKit::Column(QStringLiteral("VLRTF") + n, QStringLiteral("Valor Tarifa ") + n);
    }
    dbgTarifas->setColumns(columns);
    tariffLayout->addWidget(dbgTarifas);
    connect(dbgTarifas, &ui::DBGrid::editButtonClicked, this,
            [this](int column) { runCommand([this, column] { dbgTarifasEditButtonClick(column); }); });
    // The connection is to the selection model the grid has now; a model set on the grid later
    // would bring another one without it.
    connect(dbgTarifas->selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                runCommand([&] { dbgTarifasColumnChanged(current.column(), previous.column()); });
            });
    // The signal comes after the tab has changed, so a refused leave has to switch back. m_page
    // holds the last accepted page, and the signals are blocked during the switch so that it does
    // not run this handler again.
    connect(pgcControl, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == m_page)
            return;
        if (!LeavePage()) {
            QSignalBlocker quiet(pgcControl);
            pgcControl->setCurrentIndex(m_page);
            return;
        }
        m_page = page;
    });

    dbgMaestro->setColumns({MasterFormKit::Column(QStringLiteral("CODITRA"), QStringLiteral("CODITRA")),
                            MasterFormKit::Column(QStringLiteral("NOMBTRA"), QStringLiteral("NOMBTRA")),
                            MasterFormKit::Column(QStringLiteral("VIADTRA"), QStringLiteral("VIADTRA"))});

    // Outside edit F4 and the button do nothing, since the choice is written straight into the
    // carrier row.
    auto search = [this] {
        if (tblMaestro->isEditing())
            runCommand([this] { bbtBuscarClick(); });
    };
    MasterFormKit::OnF4(edtCodigo, search);
    connect(bbtBuscar, &QPushButton::clicked, this, search);
}

TfmTransportador::~TfmTransportador() = default;

void TfmTransportador::FormCreate()
{
    TfmMaestroSimple::FormCreate();
    tblMaestro->fieldByName(QStringLiteral("CODITRA"))->setDisplayLabel(QString::fromUtf8("Código Transportador"));
    tblMaestro->fieldByName(QStringLiteral("NOMBTRA"))->setDisplayLabel(QStringLiteral("Nombre"));
    tblMaestro->fieldByName(QStringLiteral("VIADTRA"))->setDisplayLabel(QString::fromUtf8("Vía de Transporte"));
    for (const char* name : {"CODITRA", "NOMBTRA", "VIADTRA"})
        tblMaestro->fieldByName(QString::fromLatin1(name))->setConstraintErrorMessage(QStringLiteral("R"));
    OpenTableOrAbort(*tblProveedores);
    // The list is cut to suppliers of the carrier type, so bbtBuscarClick can show the table as it
    // stands.
    tblProveedores->setFilter(QStringLiteral("TIPOMPR = :t"), {{QStringLiteral("t"), Dispatch::kCarrierSupplierType}});
    tblProveedores->setFiltered(true);
    OpenTableOrAbort(*tblDeptos);
    OpenTableOrAbort(*tblCiudades);
    OpenTableOrAbort(*tblTarifas);
    // Stops a new tariff unless the carrier row is saved and has a code, because onNewRecord
    // copies that code. A code of blanks counts as none. Throwing OperationAborted is what cancels
    // the insert.
    tblTarifas->beforeInsert = [this](data::Dataset&) {
        if (tblMaestro->isEditing()) {
            Dialogs::warning(kCarrierPending);
            throw data::OperationAborted();
        }
        if (tblMaestro->isEmpty() || tblMaestro->fieldByName(QStringLiteral("CODITRA"))->asString().trimmed().isEmpty()) {
            Dialogs::warning(kNoCode);
            throw data::OperationAborted();
        }
    };
    tblTarifas->onNewRecord = [this](data::Dataset& row) {
        row.fieldByName(QStringLiteral("USER"))->setAsString(gParams.UserName);
        // Copied from the carrier row so that the new tariff falls within the CODITRA link.
        row.fieldByName(QStringLiteral("CODITRA"))->setAsString(tblMaestro->fieldByName(QStringLiteral("CODITRA"))->asString());
    };
}

// Adding a carrier moves the master, and the tariff rows with it, so a tariff in edit must be
// saved or cancelled first.
void TfmTransportador::tblMaestroBeforeInsert(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroBeforeInsert(dataset);
    if (tblTarifas->isEditing()) {
        Dialogs::warning(kTariffPending);
        throw data::OperationAborted();
    }
}

void TfmTransportador::tblMaestroNewRecord(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroNewRecord(dataset);
    dataset.fieldByName(QStringLiteral("USER"))->setAsString(gParams.UserName);
    // A new carrier starts with land transport, so the way is already filled when the row is first
    // shown; rgVia can change it.
    dataset.fieldByName(QStringLiteral("VIADTRA"))->setAsString(Dispatch::kLandWay);
}

void TfmTransportador::tbtImprimirClick()
{
    TRptDefTrans::Print();
}

// Returns true when the page may be left. With nothing in edit no question is asked. OK throws
// away the changes of both rows, as nothing is saved here; another answer keeps the edits and,
// through the caller, the page.
bool TfmTransportador::LeavePage()
{
    if (!tblMaestro->isEditing() && !tblTarifas->isEditing())
        return true;
    if (Dialogs::message(MsgIcon::Warning, QStringLiteral("Abandonar Cambios"), MsgButton::Ok | MsgButton::Cancel) !=
        MsgButton::Ok)
        return false;
    // The tariff is cancelled while its carrier row is still in place; cancelling a new carrier
    // first would move the master under it.
    if (tblTarifas->isEditing())
        tblTarifas->cancel();
    if (tblMaestro->isEditing())
        tblMaestro->cancel();
    return true;
}

namespace {

// Positions in the column list built by the constructor; a column inserted before either of them
// needs a change here too.
const int kDepartmentColumn = 0;
const int kCityColumn = 2;

} // namespace

// Keeps a city from standing without its department. Entering the city column without one only
// warns; leaving it with a city filled in and still no department clears the city and warns.
// Neither case moves the current cell, and outside edit nothing happens.
void TfmTransportador::dbgTarifasColumnChanged(int current, int previous)
{
    // Taken as empty when the table is closed or has no rows, since there is then no row to read
    // the field from.
    const QString department = tblTarifas->active() && !tblTarifas->isEmpty()
                                   ? tblTarifas->fieldByName(QStringLiteral("DEPTO"))->asString().trimmed()
                                   : QString();
    if (current == kCityColumn && department.isEmpty() && tblTarifas->isEditing()) {
        Dialogs::warning(QStringLiteral("Seleccione un Departamento primero"));
        return;
    }
    if (previous == kCityColumn && department.isEmpty() && tblTarifas->isEditing() &&
        !tblTarifas->fieldByName(QStringLiteral("CITYTRA"))->asString().trimmed().isEmpty()) {
        tblTarifas->fieldByName(QStringLiteral("CITYTRA"))->clear();
        Dialogs::warning(QStringLiteral("Seleccione el Departamento primero"));
    }
}

// The chosen code is written straight into the tariff row, so the search opens only while that row
// is in edit. Columns other than department and city are ignored.
void TfmTransportador::dbgTarifasEditButtonClick(int column)
{
    if (!tblTarifas->isEditing())
        return;
    if (column == kDepartmentColumn) {
        if (SearchDialog().SearchTable(nullptr, tblDeptos, {QStringLiteral("DEPTO"), QStringLiteral("NOMBRE")},
                                       {QString::fromUtf8("Código"), QStringLiteral("Departamento")},
                                       QStringLiteral("Seleccione Ciudad Destino")) == TfmSrchDlg::mrOk &&
            !tblDeptos->isEmpty())
            tblTarifas->fieldByName(QStringLiteral("DEPTO"))->setAsString(
                tblDeptos->fieldByName(QStringLiteral("DEPTO"))->asString());
        return;
    }
    if (column != kCityColumn)
        return;
    // The department is the value the city list is filtered by, so it has to be filled in before a
    // city can be offered.
    const QString department = tblTarifas->fieldByName(QStringLiteral("DEPTO"))->asString().trimmed();
    if (department.isEmpty()) {
        Dialogs::warning(QStringLiteral("Seleccione un Departamento primero"));
        return;
    }
    // The cities of the row's department only; the filter goes with the search.
    tblCiudades->setFilter(QStringLiteral("DEPTO = :d"), {{QStringLiteral("d"), department}});
    tblCiudades->setFiltered(true);
    const bool chosen =
        SearchDialog().SearchTable(nullptr, tblCiudades, {QStringLiteral("CDGOCTY"), QStringLiteral("NOMBCTY")},
                                   {QString::fromUtf8("Código"), QStringLiteral("Ciudad")},
                                   QStringLiteral("Seleccione Ciudad Destino")) == TfmSrchDlg::mrOk &&
        !tblCiudades->isEmpty();
    // Read while the filter is still on, because taking it off may move tblCiudades away from the
    // chosen row. CITYTRA is written only afterwards, when the table in which the calculated city
    // name is looked up is whole again.
    const QString city = chosen ? tblCiudades->fieldByName(QStringLiteral("CDGOCTY"))->asString() : QString();
    tblCiudades->setFiltered(false);
    if (chosen)
        tblTarifas->fieldByName(QStringLiteral("CITYTRA"))->setAsString(city);
}

// The same name is used to look for the format, to create it and to file it, so it must come out
// alike each time: carrier 900 gives "Guia Despacho 900". Trimming keeps blanks around the code
// out of the name.
QString TfmTransportador::GuideFormatName() const
{
    return QStringLiteral("Guia Despacho ") + tblMaestro->fieldByName(QStringLiteral("CODITRA"))->asString().trimmed();
}

// Opens the carrier's guide format, or creates it the first time. The folder is obtained first; a
// format already filed there leads to the format manager, otherwise the report is created and then
// filed. The carrier must be saved, because its code names the format.
void TfmTransportador::bbtFormatoClick()
{
    if (!dmGlobal || tblMaestro->isEditing() || tblMaestro->isEmpty())
        return;
    const QString carrier = tblMaestro->fieldByName(QStringLiteral("CODITRA"))->asString().trimmed();
    FormatCatalogue catalogue(*dmGlobal->AdsGlobal());
    int folder = 0;
    try {
        // The number returned here is used both to look for the format and to file a new one.
        folder = catalogue.CreateFormatFolder(kGuideFormatModule, QString::fromUtf8("Guías de Despacho"));
    } catch (const data::DataError& e) {
        Dialogs::error(QStringLiteral("Error Creando carpeta de formatos\r") + e.message());
        return;
    }
    // Without its folder a new format could never be filed.
    if (folder <= 0)
        return;
    const QString name = GuideFormatName();
    if (catalogue.formatExists(folder, name)) {
        // This window is the parent, so it frees the format manager at the latest when it is
        // destroyed itself.
        auto* formats = new TfmDisenoFormato(this);
        formats->setProperty("HelpContext", 717);
        formats->ManageFormats(kGuideFormatModule, QStringLiteral("Diseño Guias Preimpresas"));
        return;
    }
    try {
        ReportLibrary::CrearReporte(kGuideFormatModule, name, carrier);
    } catch (const ReportLibraryError& e) {
        Dialogs::error(QString::fromUtf8("Error abriendo Diseñador de Formatos\r") + e.message());
        return;
    }
    try {
        // Filed last, so a report that could not be created leaves no entry in the catalogue. If
        // the filing itself fails, the message is shown and the created report is not taken back.
        catalogue.fileNewFormat(folder, name);
    } catch (const data::DataError& e) {
        Dialogs::error(QString::fromUtf8("Error Guardando Configuración del reporte\r") + e.message());
    }
}

void TfmTransportador::bbtBuscarClick()
{
    if (!tblMaestro->isEditing())
        return;
    // The dialog leaves tblProveedores on the chosen supplier; OK on an empty list has no row to
    // copy, hence the second test.
    if (SearchDialog().SearchTable(nullptr, tblProveedores, {QStringLiteral("CDGOPRV"), QStringLiteral("NOMBPRV")},
                                   {QStringLiteral("PROVEEDOR        "), QStringLiteral("NOMBRE")},
                                   QStringLiteral("Seleccione un Transportador")) != TfmSrchDlg::mrOk ||
        tblProveedores->isEmpty())
        return;
    // Code and name are taken together so that the carrier matches its supplier. They only fill
    // the row in edit, so cancelling it drops them too.
    tblMaestro->fieldByName(QStringLiteral("CODITRA"))->setAsString(tblProveedores->fieldByName(QStringLiteral("CDGOPRV"))->asString());
    tblMaestro->fieldByName(QStringLiteral("NOMBTRA"))->setAsString(tblProveedores->fieldByName(QStringLiteral("NOMBPRV"))->asString());
    edtCodigo->setFocus();
}

} // namespace zav
