#include "frame/forms/TfmNota.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/HourglassCursor.h"
#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/core/ZavUtils.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/FormTable.h"
#include "frame/forms/RuleMessages.h"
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
#include <cmath>
#include <utility>

namespace zav {

namespace {

const QString kWrongDate = QStringLiteral("Fecha Incorrecta\rDebe Digitar una Fecha Dentro del Periodo Actual ");

// The amount in currency format with two decimals, whatever the company's
// value decimals.
QString currencyText(double value)
{
    return report::DisplayFormat::formatFloat(value, QStringLiteral("$###,##0.00"));
}

int sessionMonthNumber()
{
    return gParams.Month.toInt();
}

} // namespace

TfmNota::TfmNota(QWidget* owner) : TfmMaestroDetalle(owner)
{
    setObjectName(QStringLiteral("fmNota"));
    // The voucher's tables are described by the posting rules; the window
    // owns them (on the company-year connection) and its posting works on
    // them.
    auto make = [this](data::Table*& member, VoucherTable which) {
        member = makeTable(QString());
        SetUpVoucherTable(*member, which);
    };
    make(tblFuente, VoucherTable::Sources);
    make(tblConsecutivo, VoucherTable::Counters);
    make(tblCuenta, VoucherTable::Accounts);
    make(tblCCosto, VoucherTable::CostCentres);
    make(tblAnalisis, VoucherTable::AnalysisCodes);
    make(tblTercero, VoucherTable::ThirdParties);
    make(tblHistCta, VoucherTable::AccountHistory);
    make(tblHistTer, VoucherTable::ThirdPartyHistory);
    make(tblHistAnalis, VoucherTable::AnalysisHistory);
    make(tblHistCCosto, VoucherTable::CostCentreHistory);
    make(tblCliente, VoucherTable::Customers);
    make(tblHistCli, VoucherTable::CustomerHistory);
    make(tblProveedor, VoucherTable::Suppliers);
    make(tblHistProv, VoucherTable::SupplierHistory);
    make(tblDocCli, VoucherTable::CustomerDocuments);
    make(tblCheqCli, VoucherTable::CustomerCheques);
    make(tblDocPrv, VoucherTable::SupplierDocuments);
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
    dtsFuente = source(tblFuente, "dtsFuente");
    dtsCuenta = source(tblCuenta, "dtsCuenta");
    dtsCCosto = source(tblCCosto, "dtsCCosto");
    dtsAnalisis = source(tblAnalisis, "dtsAnalisis");
    dtsTercero = source(tblTercero, "dtsTercero");
    dtsCliente = source(tblCliente, "dtsCliente");
    dtsProveedor = source(tblProveedor, "dtsProveedor");
    dtsDocCli = source(tblDocCli, "dtsDocCli");
    dtsCheqCli = source(tblCheqCli, "dtsCheqCli");
    dtsDocPrv = source(tblDocPrv, "dtsDocPrv");
    tblDocCli->setMasterSource(dtsCliente);
    tblDocCli->setMasterFields(QStringLiteral("CDGOCLI"));
    tblCheqCli->setMasterSource(dtsCliente);
    tblCheqCli->setMasterFields(QStringLiteral("CDGOCLI"));
    tblDocPrv->setMasterSource(dtsProveedor);
    tblDocPrv->setMasterFields(QStringLiteral("CDGOPRV"));

    SetUpVoucherTable(*tblMaestro, VoucherTable::Headers);
    tblMaestro->setTag(3);
    SetUpVoucherTable(*tblDetalle, VoucherTable::Lines);
    tblDetalle->setMasterFields(QStringLiteral("FNTEDCT;PREFDCT;CBTEDCT"));

    tblMaestro->addLookupField(QStringLiteral("TipoCons"), data::FieldType::Character, 1, QStringLiteral("FNTEDCT"),
                               tblFuente, QStringLiteral("CDGOFTE"), QStringLiteral("TIPOCONS"));
    tblMaestro->addCalculatedField(QStringLiteral("Diferencia"), data::FieldType::Double);
    tblMaestro->onCalcFields = [this](data::Dataset& d) { tblMaestroCalcFields(d); };
    tblMaestro->afterDelete = [this](data::Dataset& d) {
        try {
            tblMaestroAfterDelete(d);
        } catch (const SilentAbort& e) {
            TellAbort(e);
        }
    };
    tblDetalle->addLookupField(QStringLiteral("CtaAfectada"), data::FieldType::Character, 32, QStringLiteral("CDGOCTA"),
                               tblCuenta, QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA"));
    tblDetalle->addLookupField(QStringLiteral("TipoInterfase"), data::FieldType::Character, 1,
                               QStringLiteral("CDGOCTA"), tblCuenta, QStringLiteral("CDGOCTA"),
                               QStringLiteral("IFSECTA"));
    tblDetalle->onNewRecord = [this](data::Dataset& d) { tblDetalleNewRecord(d); };

    buildHeaderPanel();
    connect(dtsFuente, &data::DataSource::dataChanged, this, [this] { runCommand([this] { dtsFuenteDataChange(); }); });
    connect(dtsDetalle, &data::DataSource::dataChanged, this, [this] {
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

void TfmNota::buildHeaderPanel()
{
    auto* grid = new QGridLayout(pnlCabecera);
    auto label = [this](const QString& name, const QString& text) {
        auto* l = new QLabel(text, pnlCabecera);
        l->setObjectName(name);
        return l;
    };
    auto edit = [this](const QString& name, const QString& field, data::DataSource* source) {
        auto* e = ui::bind<ui::DBEdit>(source, field, name, pnlCabecera);
        e->setUpperCase(true);
        return e;
    };
    edtTipo = edit(QStringLiteral("edtTipo"), QStringLiteral("FNTEDCT"), dtsMaestro);
    sbtTipo = new QToolButton(pnlCabecera);
    sbtTipo->setObjectName(QStringLiteral("sbtTipo"));
    sbtTipo->setText(QStringLiteral("..."));
    sbtTipo->setToolTip(QStringLiteral("Buscar Tipo de Documento"));
    edtNombreTipo = edit(QStringLiteral("edtNombreTipo"), QStringLiteral("DESCFTE"), dtsFuente);
    edtNombreTipo->setControlReadOnly(true);
    edtPrefijo = edit(QStringLiteral("edtPrefijo"), QStringLiteral("PREFDCT"), dtsMaestro);
    // The prefix follows the source's numbering: shown, never typed, so no
    // stop of the Enter walk.
    edtPrefijo->setControlReadOnly(true);
    edtPrefijo->setFocusPolicy(Qt::NoFocus);
    edtNumero = edit(QStringLiteral("edtNumero"), QStringLiteral("CBTEDCT"), dtsMaestro);
    // Digits only: letters and the special characters never reach a number.
    edtNumero->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), edtNumero));
    dteFecha = ui::bind<ui::DBDateEdit>(dtsMaestro, QStringLiteral("FECHDCT"), QStringLiteral("dteFecha"), pnlCabecera);
    edtConcepto = edit(QStringLiteral("edtConcepto"), QStringLiteral("DESCDCT"), dtsMaestro);
    auto number = [this](const QString& name, const QString& field) {
        auto* e = ui::bind<ui::DBNumEdit>(dtsMaestro, field, name, pnlCabecera);
        e->setControlReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    nedDebitos = number(QStringLiteral("nedDebitos"), QStringLiteral("SUDBDCT"));
    nedCreditos = number(QStringLiteral("nedCreditos"), QStringLiteral("SUCRDCT"));
    nedDiferencia = number(QStringLiteral("nedDiferencia"), QStringLiteral("Diferencia"));
    lblTotalDebitos = label(QStringLiteral("lblTotalDebitos"), QStringLiteral("Total Débitos"));
    lblTotalCreditos = label(QStringLiteral("lblTotalCreditos"), QStringLiteral("Total Créditos"));
    lblDiferencia = label(QStringLiteral("lblDiferencia"), QStringLiteral("Diferencia"));
    lblCuenta = label(QStringLiteral("lblCuenta"), QStringLiteral("Cuenta Afectada "));
    lblCuentaAfectada = label(QStringLiteral("lblCuentaAfectada"), QString());
    nedValorBase =
        ui::bind<ui::DBNumEdit>(dtsDetalle, QStringLiteral("VLRIMPCON"), QStringLiteral("nedValorBase"), pnlDetalle);
    // The line's base value is shown, as the totals are: the documents that
    // post a base write it.
    nedValorBase->setControlReadOnly(true);
    nedValorBase->setFocusPolicy(Qt::NoFocus);

    grid->addWidget(label(QStringLiteral("lblTipo"), QStringLiteral("Tipo")), 0, 0);
    grid->addWidget(edtTipo, 0, 1);
    grid->addWidget(sbtTipo, 0, 2);
    grid->addWidget(edtNombreTipo, 0, 3);
    grid->addWidget(label(QStringLiteral("lblPrefijo"), QStringLiteral("Prefijo")), 1, 0);
    grid->addWidget(edtPrefijo, 1, 1);
    grid->addWidget(label(QStringLiteral("lblNumero"), QStringLiteral("Número")), 1, 2);
    grid->addWidget(edtNumero, 1, 3);
    grid->addWidget(label(QStringLiteral("lblFecha"), QStringLiteral("Fecha")), 2, 0);
    grid->addWidget(dteFecha, 2, 1);
    grid->addWidget(label(QStringLiteral("lblConcepto"), QStringLiteral("Concepto")), 3, 0);
    grid->addWidget(edtConcepto, 3, 1, 1, 3);
    grid->addWidget(lblTotalDebitos, 0, 4);
    grid->addWidget(nedDebitos, 0, 5);
    grid->addWidget(lblTotalCreditos, 1, 4);
    grid->addWidget(nedCreditos, 1, 5);
    grid->addWidget(lblDiferencia, 2, 4);
    grid->addWidget(nedDiferencia, 2, 5);
    grid->addWidget(lblCuenta, 4, 0);
    grid->addWidget(lblCuentaAfectada, 4, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("lblValorBase"), QStringLiteral("Valor base")), 4, 4);
    grid->addWidget(nedValorBase, 4, 5);

    dbnFuente = new ui::DBNavigator(ToolBar1);
    dbnFuente->setObjectName(QStringLiteral("dbnFuente"));
    dbnFuente->setDataSource(dtsFuente);
    dbnFuente->setVisibleButtons(ui::DBNavigator::First | ui::DBNavigator::Prior | ui::DBNavigator::Next |
                                 ui::DBNavigator::Last);
    ToolBar1->addWidget(dbnFuente);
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
                       {"CDGOCCTO", "C. Costo"}},
      listColumns[] = {{"FNTEDCT", "Ft"},    {"PREFDCT", "Prefijo"},  {"CBTEDCT", "Número"},
                       {"FECHDCT", "Fecha"}, {"DESCDCT", "Concepto"}, {"USERDCT", "Usuario"}};
    for (const auto& c : lineColumns)
        dbgDetalle->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.title));
    for (const auto& c : listColumns)
        dbgMaestro->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.title));
    pgcControl->setTabText(pgcControl->indexOf(tbsGrid), QStringLiteral("Listado Documentos"));

    connect(sbtTipo, &QToolButton::clicked, this, [this] { runCommand([this] { sbtTipoClick(); }); });
    connect(tbtRefrescar, &QToolButton::clicked, this, [this] { runCommand([this] { tbtRefrescarClick(); }); });
    connect(dbgDetalle->selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
            [this](const QModelIndex&, const QModelIndex& previous) {
                if (previous.isValid())
                    runCommand([this, previous] { dbgDetalleColExit(previous.column()); });
            });
}

// ---------------------------------------------------------------------------
// Creation and filters

void TfmNota::FormCreate()
{
    tblConsecutivo->setFilter(
        QStringLiteral("MES = :month OR MES = :closing"),
        {{QStringLiteral("month"), sessionMonthNumber()}, {QStringLiteral("closing"), kClosingMonth}});
    tblConsecutivo->setFiltered(true);
    if (!FSourceFilter.isEmpty()) {
        tblFuente->setFilter(FSourceFilter, FSourceFilterParams);
        tblFuente->setFiltered(true);
    }
    for (data::Table* t : {tblFuente, tblCuenta, tblCCosto, tblAnalisis, tblTercero, tblCliente, tblProveedor})
        OpenTableOrAbort(*t);
    ApplyPeriodFilter();
    TfmMaestroDetalle::FormCreate();
    // The base form hooks its key-change mark on the key fields when it
    // opens the header; the source and number handlers go with it.
    hookHeaderFields();
    for (data::Table* t : {tblDocCli, tblCheqCli, tblDocPrv, tblConsecutivo})
        OpenTableOrAbort(*t);
    dteFecha->setToolTip(QLocale::system().dateFormat(QLocale::ShortFormat));
    // The list is read by document number when the window opens.
    dbgMaestroTitleClick(2);
}

void TfmNota::ApplyPeriodFilter()
{
    FPeriodFilter = QStringLiteral("(FECHDCT >= :periodStart AND FECHDCT <= :periodEnd)");
    if (!tblFuente->active())
        OpenTableOrAbort(*tblFuente);
    rebuildHeaderFilter();
}

void TfmNota::rebuildHeaderFilter()
{
    // The period and the source go in as bound values, never as text.
    QVariantMap params{{QStringLiteral("periodStart"), gParams.PeriodStart},
                       {QStringLiteral("periodEnd"), gParams.PeriodEnd}};
    const bool onSource = tblFuente->active() && !tblFuente->isEmpty();
    if (onSource)
        params.insert(QStringLiteral("source"), tblFuente->fieldByName(QStringLiteral("CDGOFTE"))->asString());
    tblMaestro->setFilter(onSource ? FPeriodFilter + QStringLiteral(" AND FNTEDCT = :source")
                                   : FPeriodFilter + QStringLiteral(" AND FNTEDCT = ''"),
                          params);
    tblMaestro->setFiltered(true);
}

void TfmNota::dtsFuenteDataChange()
{
    if (!tblMaestro->active() || tblMaestro->isEditing())
        return;
    const QString shown = tblMaestro->filterParams().value(QStringLiteral("source")).toString();
    const QString current =
        tblFuente->isEmpty() ? QString() : tblFuente->fieldByName(QStringLiteral("CDGOFTE"))->asString();
    if (shown == current && tblMaestro->filter().contains(QStringLiteral(":source")))
        return;
    rebuildHeaderFilter();
}

void TfmNota::dtsMaestroDataChange()
{
    TfmMaestroDetalle::dtsMaestroDataChange();
    if (!sbtTipo || !tblMaestro->active())
        return;
    const bool inserting = tblMaestro->state() == data::DatasetState::Insert;
    const bool editing = tblMaestro->isEditing();
    data::Field* source = tblMaestro->findField(QStringLiteral("FNTEDCT"));
    sbtTipo->setVisible(inserting && !(source && source->readOnly()));
    dteFecha->setEnabled(editing);
    dbnFuente->setEnabled(!editing);
    edtNombreTipo->setEnabled(!editing);
    if (data::Field* party = tblMaestro->findField(QStringLiteral("CLPRDCT")); party && source)
        party->setReadOnly(source->readOnly());
}

QString TfmNota::numberingKind() const
{
    if (!tblMaestro->active())
        return {};
    const QString source = tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->asString().trimmed();
    if (source.isEmpty() || !tblFuente->active())
        return {};
    return tblFuente->lookup(QStringLiteral("CDGOFTE"), source, QStringLiteral("TIPOCONS")).toString().trimmed();
}

// ---------------------------------------------------------------------------
// Header

void TfmNota::tblMaestroAfterOpen(data::Dataset& dataset)
{
    TfmMaestroDetalle::tblMaestroAfterOpen(dataset);
    struct Label
    {
        const char* field;
        const char* label;
    };
    for (const Label& l : {Label{"FNTEDCT", "Tipo"}, Label{"PREFDCT", "Prefijo"}, Label{"CBTEDCT", "Numero"},
                           Label{"FECHDCT", "Fecha "}, Label{"DESCDCT", "Concepto"}}) {
        data::Field* f = dataset.fieldByName(QString::fromLatin1(l.field));
        f->setDisplayLabel(QString::fromLatin1(l.label));
        f->setConstraintErrorMessage(QStringLiteral("R"));
    }
    hookHeaderFields();
    for (const char* name : {"SUDBDCT", "SUCRDCT", "Diferencia"})
        dataset.fieldByName(QString::fromLatin1(name))->setCurrency(true);
}

void TfmNota::hookHeaderFields()
{
    tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->onChange = [this](data::Field& f) {
        LlaveChange(f);
        FNTEDCTChange(f);
    };
    tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->onChange = [this](data::Field& f) {
        LlaveChange(f);
        CBTEDCTChange(f);
    };
    tblMaestro->fieldByName(QStringLiteral("FECHDCT"))->onValidate = [this](data::Field& f) { FECHDCTValidate(f); };
    tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->onValidate = [this](data::Field& f) { FNTEDCTValidate(f); };
}

// A source typed that is not one of the sources would set no prefix, and the
// save would then ask for the prefix, which the user cannot type: the code is
// refused where it was typed.
void TfmNota::FNTEDCTValidate(data::Field& sender)
{
    if (tblMaestro->state() != data::DatasetState::Insert || !tblFuente->active())
        return;
    const QString source = sender.asString().trimmed();
    if (source.isEmpty() || !tblFuente->lookup(QStringLiteral("CDGOFTE"), source, QStringLiteral("CDGOFTE")).isNull())
        return;
    Dialogs::error(QStringLiteral("Tipo de Documento no existe"));
    throw data::OperationAborted();
}

void TfmNota::tblMaestroCalcFields(data::Dataset& dataset)
{
    dataset.fieldByName(QStringLiteral("Diferencia"))
        ->setAsFloat(dataset.fieldByName(QStringLiteral("SUDBDCT"))->asFloat() -
                     dataset.fieldByName(QStringLiteral("SUCRDCT"))->asFloat());
}

void TfmNota::tblMaestroBeforeInsert(data::Dataset& dataset)
{
    TfmMaestroDetalle::tblMaestroBeforeInsert(dataset);
    // A new header of any source stays in view while it is entered.
    tblMaestro->setFilter(FPeriodFilter, {{QStringLiteral("periodStart"), gParams.PeriodStart},
                                          {QStringLiteral("periodEnd"), gParams.PeriodEnd}});
}

void TfmNota::tblMaestroNewRecord(data::Dataset& dataset)
{
    TfmMaestroDetalle::tblMaestroNewRecord(dataset);
    dataset.fieldByName(QStringLiteral("STATDCT"))->setAsString(QStringLiteral("0"));
    dataset.fieldByName(QStringLiteral("USERDCT"))->setAsString(gParams.UserName);
    dataset.fieldByName(QStringLiteral("SUDBDCT"))->setAsFloat(0);
    dataset.fieldByName(QStringLiteral("SUCRDCT"))->setAsFloat(0);
    const QDate today = QDate::currentDate();
    const bool inPeriod = today > gParams.PeriodStart && today < gParams.PeriodEnd;
    dataset.fieldByName(QStringLiteral("FECHDCT"))->setAsDate(inPeriod ? today : gParams.PeriodStart);
    if (edtTipo->isEnabled() && !edtTipo->isControlReadOnly())
        edtTipo->setFocus();
    else
        edtNumero->setFocus();
}

void TfmNota::FNTEDCTChange(data::Field&)
{
    if (tblMaestro->state() != data::DatasetState::Insert)
        return;
    const QString kind = numberingKind();
    if (kind.isEmpty())
        return;
    tblMaestro->fieldByName(QStringLiteral("PREFDCT"))->setAsString(DocumentPrefix(kind, gParams.Month));
    // Numbered sources take the series digit only; manual ones the whole number.
    SetNumberEntryLength(kind == kNumberingManual ? 6 : 1);
}

void TfmNota::SetNumberEntryLength(int length)
{
    // The limit is on what is typed, not on what is shown: a stored number
    // (series digit and counter) always shows whole, where a maximum length
    // would cut it to its series digit.
    if (auto* digits = qobject_cast<QRegularExpressionValidator*>(const_cast<QValidator*>(edtNumero->validator())))
        digits->setRegularExpression(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(length)));
}

void TfmNota::CBTEDCTChange(data::Field& sender)
{
    if (tblMaestro->state() != data::DatasetState::Insert || numberingKind() != kNumberingManual)
        return;
    const QString typed = sender.asString();
    const QString normal = NormaliseManualNumber(typed);
    if (normal != typed)
        sender.setAsString(normal);
}

void TfmNota::FECHDCTValidate(data::Field& sender)
{
    if (sender.isNull())
        return;
    const QDate date = sender.asDate();
    const int month = gParams.Month == kClosingPeriod ? 12 : sessionMonthNumber();
    if (date.year() != gParams.Year.toInt() || date.month() != month) {
        Dialogs::error(kWrongDate);
        throw data::OperationAborted();
    }
}

void TfmNota::sbtTipoClick()
{
    if (tblMaestro->state() != data::DatasetState::Insert)
        return;
    if (SearchDialog().SearchTable(dtsFuente, tblFuente, {QStringLiteral("CDGOFTE"), QStringLiteral("DESCFTE")},
                                   {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                                   QStringLiteral("Seleccione un Tipo de Documento")) == TfmSrchDlg::mrOk)
        tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))
            ->setAsString(tblFuente->fieldByName(QStringLiteral("CDGOFTE"))->asString());
}

void TfmNota::tblMaestroBeforePost(data::Dataset& dataset)
{
    if (!ValidarRequeridos(dataset))
        throw data::OperationAborted();
    const QString kind = numberingKind();
    if (dataset.state() == data::DatasetState::Insert && !kind.isEmpty() && kind != kNumberingManual) {
        // The number is taken with the insert, in its unit of work; what is
        // typed here is the series digit.
    } else if (!DocumentNumberAboveZero(dataset.fieldByName(QStringLiteral("CBTEDCT"))->asString())) {
        Dialogs::error(kNumberNotPositiveMessage);
        throw data::OperationAborted();
    }
    TfmMaestroDetalle::tblMaestroBeforePost(dataset);
}

void TfmNota::TakeNumberOnInsert(QVariantList& values)
{
    const QString kind = numberingKind();
    if (kind.isEmpty() || kind == kNumberingManual)
        return;
    QString number;
    try {
        number = TakeNextDocumentNumber();
    } catch (const RuleError& refusal) {
        // Why no number could be had, then why the header is not saved.
        throw refusal.followedBy({MsgIcon::Error, kNumberNotPositiveMessage});
    }
    if (!DocumentNumberAboveZero(number))
        RefuseNumber(kNumberNotPositiveMessage);
    values[tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->index()] = number;
}

QString TfmNota::TakeNextDocumentNumber()
{
    if (!tblConsecutivo->active())
        OpenTableOrAbort(*tblConsecutivo);
    return zav::TakeNextDocumentNumber(*tblConsecutivo, tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->asString(),
                                       numberingKind(), tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->asString(),
                                       sessionMonthNumber());
}

void TfmNota::ReleaseDocumentNumber()
{
    if (!tblConsecutivo->active())
        OpenTableOrAbort(*tblConsecutivo);
    zav::ReleaseDocumentNumber(*tblConsecutivo, tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->asString(),
                               numberingKind(), tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->asString(),
                               tblMaestro->fieldByName(QStringLiteral("PREFDCT"))->asString());
}

void TfmNota::tblMaestroAfterPost(data::Dataset& dataset)
{
    TfmMaestroDetalle::tblMaestroAfterPost(dataset);
    if (!tblMaestro->filter().contains(QStringLiteral(":source")) ||
        tblMaestro->filterParams().value(QStringLiteral("source")).toString() !=
            dataset.fieldByName(QStringLiteral("FNTEDCT"))->asString()) {
        // Back to the list of the saved header's source, on the saved header.
        const QVariantList key{dataset.fieldByName(QStringLiteral("FNTEDCT"))->value(),
                               dataset.fieldByName(QStringLiteral("PREFDCT"))->value(),
                               dataset.fieldByName(QStringLiteral("CBTEDCT"))->value()};
        tblFuente->locate(QStringLiteral("CDGOFTE"), key[0]);
        rebuildHeaderFilter();
        tblMaestro->locate(QStringLiteral("FNTEDCT;PREFDCT;CBTEDCT"), key);
    }
}

void TfmNota::tblMaestroAfterCancel(data::Dataset& dataset)
{
    TfmMaestroDetalle::tblMaestroAfterCancel(dataset);
    if (!tblMaestro->filter().contains(QStringLiteral(":source")))
        rebuildHeaderFilter();
}

void TfmNota::tblMaestroBeforeDelete(data::Dataset& dataset)
{
    TfmMaestroDetalle::tblMaestroBeforeDelete(dataset);
    m_deletedHeader = dataset.recNo();
}

void TfmNota::tblMaestroAfterDelete(data::Dataset&)
{
    if (m_deletedHeader > 0)
        StampDeletedRecord(VoucherTableName(VoucherTable::Headers), QStringLiteral("USERDCT"), QString(),
                           m_deletedHeader);
}

void TfmNota::tbtRefrescarClick()
{
    RecalcHeaderTotals();
}

void TfmNota::UpdateHeaderTotals()
{
    AddToVoucherTotals(*tblMaestro, FLineDebit, FLineCredit, SessionPostingContext());
}

void TfmNota::RecalcHeaderTotals()
{
    if (!tblMaestro->active() || tblMaestro->isEmpty() || tblMaestro->isEditing())
        return;
    tblMaestro->disableControls();
    try {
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
    dataset.fieldByName(QStringLiteral("CDGOCTA"))->onValidate = [this](data::Field& f) { CDGOCTAValidate(f); };
    dataset.fieldByName(QStringLiteral("CDGOCTA"))->onChange = [this](data::Field& f) { CDGOCTAChange(f); };
    dataset.fieldByName(QStringLiteral("VRDBMVK"))->onChange = [this](data::Field& f) { VRDBMVKChange(f); };
    dataset.fieldByName(QStringLiteral("VRCRMVK"))->onChange = [this](data::Field& f) { VRCRMVKChange(f); };
    for (const char* name : {"VRDBMVK", "VRCRMVK"})
        dataset.fieldByName(QString::fromLatin1(name))->setCurrency(true);
    TfmMaestroDetalle::tblDetalleAfterOpen(dataset);
}

void TfmNota::tblDetalleBeforeInsert(data::Dataset& dataset)
{
    TfmMaestroDetalle::tblDetalleBeforeInsert(dataset);
    FDocumentValue = 0;
    FLineDebit = 0;
    FLineCredit = 0;
}

void TfmNota::tblDetalleNewRecord(data::Dataset& dataset)
{
    auto set = [&dataset](const char* name, const QVariant& value) {
        dataset.fieldByName(QString::fromLatin1(name))->setValue(value);
    };
    set("USERMVK", gParams.UserName);
    set("FECHMVK", tblMaestro->fieldByName(QStringLiteral("FECHDCT"))->value());
    set("FCORMVK", QDate::currentDate());
    set("HORGMVK", MakeTimeKey());
    set("VRDBMVK", 0.0);
    set("VRCRMVK", 0.0);
    set("CDGOINT", tblMaestro->fieldByName(QStringLiteral("CLPRDCT"))->value());
    const QString account = tblMaestro->fieldByName(QStringLiteral("CUENDCT"))->asString();
    if (!account.trimmed().isEmpty())
        set("CDGOCTA", account);
    if (!FOriginCode.isEmpty())
        set("ORITMVK", FOriginCode);
}

void TfmNota::VRDBMVKChange(data::Field& sender)
{
    if (tblDetalle->isEditing() && sender.asFloat() > 0)
        tblDetalle->fieldByName(QStringLiteral("VRCRMVK"))->setAsFloat(0);
}

void TfmNota::VRCRMVKChange(data::Field& sender)
{
    if (tblDetalle->isEditing() && sender.asFloat() > 0)
        tblDetalle->fieldByName(QStringLiteral("VRDBMVK"))->setAsFloat(0);
}

bool TfmNota::locateLineAccount()
{
    if (!tblCuenta->active())
        OpenTableOrAbort(*tblCuenta);
    const QString account = tblDetalle->fieldByName(QStringLiteral("CDGOCTA"))->asString().trimmed();
    return !account.isEmpty() && tblCuenta->locate(QStringLiteral("CDGOCTA"), account);
}

LineAccount TfmNota::lineAccount() const
{
    if (!tblDetalle->active())
        return {};
    return m_posting->ReadAccount(tblDetalle->fieldByName(QStringLiteral("CDGOCTA"))->asString());
}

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

void TfmNota::CDGOCTAValidate(data::Field& sender)
{
    if (sender.asString().trimmed().isEmpty())
        return;
    if (sender.lookupDataSet())
        ValidarIntegridad(sender);
    else if (!locateLineAccount()) {
        Dialogs::showMessage(QStringLiteral("Cuenta No Existe"));
        throw data::OperationAborted();
    }
    if (accountInterface() == kInterfaceInventory) {
        Dialogs::error(LineFaultText(LineFault::InventoryAccount));
        throw data::OperationAborted();
    }
}

void TfmNota::CDGOCTAChange(data::Field&)
{
    if (!tblDetalle->isEditing())
        return;
    const LineAccount account = lineAccount();
    if (account.interface == kInterfaceReceivables || account.interface == kInterfacePayables)
        tblDetalle->fieldByName(QStringLiteral("DESCMVK"))->clear();
    ClearWhatTheAccountDoesNotTake(*tblDetalle, account);
    applyAccountColumns();
}

void TfmNota::applyAccountColumns()
{
    // The cost centre can be typed only on an account that takes one.
    for (int i = 0; i < dbgDetalle->columnCount(); ++i) {
        ui::GridColumn column = dbgDetalle->column(i);
        if (column.fieldName != QLatin1String("CDGOCCTO"))
            continue;
        const bool readOnly = !accountTakesCostCentre();
        if (column.readOnly != readOnly) {
            column.readOnly = readOnly;
            dbgDetalle->setColumn(i, column);
        }
    }
}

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

bool TfmNota::ValidateDetailLine()
{
    const LineFault fault = CheckVoucherLine(currentLine(), lineAccount(), FDocumentValue);
    if (fault == LineFault::None)
        return true;
    Dialogs::error(LineFaultText(fault, currencyText(FDocumentValue)));
    return false;
}

void TfmNota::tblDetalleBeforePost(data::Dataset& dataset)
{
    if (!ValidateDetailLine())
        throw data::OperationAborted();
    TfmMaestroDetalle::tblDetalleBeforePost(dataset);
    // What the account does not take is not stored, so it is not posted.
    ClearWhatTheAccountDoesNotTake(dataset, lineAccount());
    FLastLineDescription = dataset.fieldByName(QStringLiteral("DESCMVK"))->asString();
    FLineDebit = dataset.fieldByName(QStringLiteral("VRDBMVK"))->asFloat();
    FLineCredit = dataset.fieldByName(QStringLiteral("VRCRMVK"))->asFloat();
    // PostDetailLine, the write and UpdateHeaderTotals follow as one unit.
}

void TfmNota::tblDetalleBeforeDelete(data::Dataset& dataset)
{
    TfmMaestroDetalle::tblDetalleBeforeDelete(dataset);
    FLineDebit = -dataset.fieldByName(QStringLiteral("VRDBMVK"))->asFloat();
    FLineCredit = -dataset.fieldByName(QStringLiteral("VRCRMVK"))->asFloat();
    m_deletedLine = dataset.recNo();
}

void TfmNota::tblDetalleAfterDelete(data::Dataset& dataset)
{
    TfmMaestroDetalle::tblDetalleAfterDelete(dataset);
    if (m_deletedLine > 0)
        StampDeletedRecord(VoucherTableName(VoucherTable::Lines), QStringLiteral("USERMVK"), QStringLiteral("FCORMVK"),
                           m_deletedLine);
}

// ---------------------------------------------------------------------------
// Posting

void TfmNota::PostDetailLine()
{
    postLine(PostingSign::Add);
}

void TfmNota::UnpostDetailLine()
{
    postLine(PostingSign::Remove);
}

void TfmNota::postLine(PostingSign sign)
{
    const bool closing = IsClosingVoucher(tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->asString(),
                                          tblMaestro->fieldByName(QStringLiteral("PREFDCT"))->asString());
    // The histories first, then the open document through the virtual
    // operation, which a descendant may override.
    DocumentPostingOptions options;
    options.postDocument = false;
    if (const std::optional<PartyKind> kind =
            m_posting->PostLine(currentLine(), sign, closing, SessionPostingContext(), options))
        PostCustomerSupplierDocument(*m_posting->documentsOf(*kind), sign, *kind);
}

void TfmNota::PostCustomerSupplierDocument(data::Table& documents, PostingSign sign, PartyKind kind)
{
    m_posting->PostDocument(documents, currentLine(), sign, kind, SessionPostingContext());
}

bool TfmNota::EnsureThirdParty(const QString& identification, const QString& name)
{
    return m_posting->EnsureThirdParty(identification, name, gParams.UserName);
}

// ---------------------------------------------------------------------------
// Grid buttons and keys

void TfmNota::dbgDetalleEditButtonClick()
{
    if (tblDetalle->state() != data::DatasetState::Insert)
        return;
    const QString column = dbgDetalle->column(dbgDetalle->selectedIndex()).fieldName;
    auto set = [this](const char* name, const QVariant& value) {
        tblDetalle->fieldByName(QString::fromLatin1(name))->setValue(value);
    };
    auto from = [](data::Table* table, const char* name) {
        return table->fieldByName(QString::fromLatin1(name))->value();
    };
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
        if (kind == kInterfaceReceivables || kind == kInterfacePayables)
            pickOpenDocument(kind == kInterfaceReceivables);
    } else if (column == QLatin1String("NITBMVK")) {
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

void TfmNota::pickOpenDocument(bool customers)
{
    data::Table* parties = customers ? tblCliente : tblProveedor;
    data::Table* documents = customers ? tblDocCli : tblDocPrv;
    const QString code = tblMaestro->fieldByName(QStringLiteral("CLPRDCT"))->asString().trimmed();
    const QString partyKey = customers ? QStringLiteral("CDGOCLI") : QStringLiteral("CDGOPRV");
    if (!code.isEmpty())
        parties->locate(partyKey, code);
    // Only the documents of the line's account, the account bound as a value.
    const QString previousFilter = documents->filter();
    const QVariantMap previousParams = documents->filterParams();
    const bool previousFiltered = documents->filtered();
    documents->setFilter(customers ? QStringLiteral("CODKMFC = :account") : QStringLiteral("CODKMFP = :account"),
                         {{QStringLiteral("account"), tblDetalle->fieldByName(QStringLiteral("CDGOCTA"))->asString()}});
    documents->setFiltered(true);
    TfmDocumentos picker(this);
    picker.setPartySearchVisible(gParams.CanCrossDocuments);
    const int result = picker.SelectDocument(customers ? QStringLiteral("Clientes") : QStringLiteral("Proveedores"),
                                             customers ? dtsDocCli : dtsDocPrv, tblCheqCli, parties, dtsDetalle,
                                             dtsCheqCli, customers ? dtsCliente : dtsProveedor);
    auto restore = [&] {
        documents->setFilter(previousFilter, previousParams);
        documents->setFiltered(previousFiltered);
    };
    if (result != 1) {
        restore();
        return;
    }
    auto set = [this](const char* name, const QVariant& value) {
        tblDetalle->fieldByName(QString::fromLatin1(name))->setValue(value);
    };
    if (customers) {
        DocumentReference picked;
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
    restore();
    set("CDGOINT", picker.FPartyCode);
    FDocumentValue = picker.FDocumentBalance;
    const double balance = picker.FDocumentBalance;
    if (customers ? balance > 0 : balance < 0) {
        set("VRDBMVK", std::abs(balance));
        set("VRCRMVK", 0.0);
    } else {
        set("VRCRMVK", std::abs(balance));
        set("VRDBMVK", 0.0);
    }
    parties->locate(partyKey, picker.FPartyCode);
    const QString idField = customers ? QStringLiteral("NUIDMCL") : QStringLiteral("NUIDMPR");
    const QString nameField = customers ? QStringLiteral("NOMBCLI") : QStringLiteral("NOMBPRV");
    const QString id = parties->fieldByName(idField)->asString();
    const QString name = parties->fieldByName(nameField)->asString();
    if (EnsureThirdParty(id, name)) {
        set("NITBMVK", id);
        set("BENEMVK", name);
        if (customers) {
            FLastCustomerCode = picker.FPartyCode;
            FLastCustomerName = name;
        }
    }
}

bool TfmNota::FormKeyDown(QKeyEvent* event)
{
    QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == dbgDetalle || dbgDetalle->isAncestorOf(focus))) {
        bool taken = false;
        runCommand([&] { taken = dbgDetalleKeyDown(event); });
        if (taken)
            return true;
    } else if (focus && focus == edtTipo && event->key() == Qt::Key_F4) {
        runCommand([this] { sbtTipoClick(); });
        return true;
    }
    return TfmMaestroDetalle::FormKeyDown(event);
}

bool TfmNota::dbgDetalleKeyDown(QKeyEvent* event)
{
    if (!m_repeat)
        m_repeat = std::make_unique<DescriptionRepeat>(dbgDetalle, tblDetalle);
    if (m_repeat->typingThrough())
        return false;
    if (m_repeat->undoForTypedText(event))
        return true;
    const bool inserting = tblDetalle->active() && tblDetalle->state() == data::DatasetState::Insert;
    switch (event->key()) {
    case Qt::Key_F4:
        dbgDetalleEditButtonClick();
        return true;
    case Qt::Key_F5:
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

bool TfmNota::eventFilter(QObject* watched, QEvent* event)
{
    return TfmMaestroDetalle::eventFilter(watched, event);
}

} // namespace zav
