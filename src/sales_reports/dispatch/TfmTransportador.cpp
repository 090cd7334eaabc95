#include "sales_reports/dispatch/TfmTransportador.h"

#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/forms/TfmSrchDlg.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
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

    tblProveedores = makeTable(QStringLiteral("tblProveedores"), QStringLiteral("TBLPRVCB"), QStringLiteral("CDGOPRV"));
    tblProveedores->setReadOnly(true);
    tblTarifas = makeTable(QStringLiteral("tblTarifas"), QStringLiteral("TBLTFTRA"), QStringLiteral("CODITRA"));
    tblTarifas->setMasterSource(dtsMaestro);
    tblTarifas->setMasterFields(QStringLiteral("CODITRA"));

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
    edtVia = MasterFormKit::AddEdit(form, QString::fromUtf8("Vía de Transporte"), dtsMaestro,
                                    QStringLiteral("VIADTRA"), QStringLiteral("edtVia"));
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

    tbsTarifas = new QWidget;
    tbsTarifas->setObjectName(QStringLiteral("tbsTarifas"));
    pgcControl->insertTab(1, tbsTarifas, QStringLiteral("Tarifas"));
    auto* tariffLayout = new QVBoxLayout(tbsTarifas);
    dbgTarifas = new ui::DBGrid(tbsTarifas);
    dbgTarifas->setObjectName(QStringLiteral("dbgTarifas"));
    dbgTarifas->setDataSource(makeSource(tblTarifas, QStringLiteral("dtsTarifas")));
    QList<ui::GridColumn> columns{MasterFormKit::Column(QStringLiteral("DEPTO"), QStringLiteral("DEPTO")),
                                  MasterFormKit::Column(QStringLiteral("CITYTRA"), QStringLiteral("Ciudad")),
                                  MasterFormKit::Column(QStringLiteral("DIAS"), QStringLiteral("DIAS"))};
    for (int k = 1; k <= 5; ++k) {
        const QString n = QString::number(k);
        columns << MasterFormKit::Column(QStringLiteral("DESCTF") + n, QStringLiteral("Tarifa ") + n)
                << MasterFormKit::Column(QStringLiteral("VLRTF") + n, QStringLiteral("Valor Tarifa ") + n);
    }
    dbgTarifas->setColumns(columns);
    tariffLayout->addWidget(dbgTarifas);

    dbgMaestro->setColumns({MasterFormKit::Column(QStringLiteral("CODITRA"), QStringLiteral("CODITRA")),
                            MasterFormKit::Column(QStringLiteral("NOMBTRA"), QStringLiteral("NOMBTRA")),
                            MasterFormKit::Column(QStringLiteral("VIADTRA"), QStringLiteral("VIADTRA"))});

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
    tblProveedores->setFilter(QStringLiteral("TIPOMPR = :t"), {{QStringLiteral("t"), Dispatch::kCarrierSupplierType}});
    tblProveedores->setFiltered(true);
    OpenTableOrAbort(*tblTarifas);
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
        row.fieldByName(QStringLiteral("CODITRA"))->setAsString(tblMaestro->fieldByName(QStringLiteral("CODITRA"))->asString());
    };
}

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
    dataset.fieldByName(QStringLiteral("VIADTRA"))->setAsString(Dispatch::kLandWay);
}

void TfmTransportador::tbtImprimirClick()
{
    TRptDefTrans::Print();
}

void TfmTransportador::bbtBuscarClick()
{
    if (!tblMaestro->isEditing())
        return;
    if (SearchDialog().SearchTable(nullptr, tblProveedores, {QStringLiteral("CDGOPRV"), QStringLiteral("NOMBPRV")},
                                   {QStringLiteral("PROVEEDOR        "), QStringLiteral("NOMBRE")},
                                   QStringLiteral("Seleccione un Transportador")) != TfmSrchDlg::mrOk ||
        tblProveedores->isEmpty())
        return;
    tblMaestro->fieldByName(QStringLiteral("CODITRA"))->setAsString(tblProveedores->fieldByName(QStringLiteral("CDGOPRV"))->asString());
    tblMaestro->fieldByName(QStringLiteral("NOMBTRA"))->setAsString(tblProveedores->fieldByName(QStringLiteral("NOMBPRV"))->asString());
    edtCodigo->setFocus();
}

} // namespace zav
