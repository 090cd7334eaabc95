/*
 * Records, on invoices that already exist, whether the goods were handed over, when and to whom,
 * and prints a delivery note for the current one. The rules in DirectDelivery supply the row
 * filter and the values a tick puts into the invoice; the window carries them to the TBLFACCB
 * fields. UpdateControlStates works out the check box and the enabled fields again from the
 * current row, and runs at creation, on each data change and after a click. The check box is not
 * bound to its field, so that method and dbcbEntrClick keep the two in step.
 */
#include "sales_reports/dispatch/TfmEntDirecta.h"

#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/forms/MasterFormKit.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "sales_reports/dispatch/TRptEntregaDtaCia.h"
#include "sales_reports/rules/DirectDelivery.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFormLayout>
#include <QLocale>
#include <QTabWidget>
#include <QToolButton>

namespace zav {

namespace DD = DirectDelivery;

// Builds the controls and binds them to the tables without opening any; FormCreate opens the
// customers and sets the filter.
TfmEntDirecta::TfmEntDirecta(QWidget* owner) : TfmMaestroSimple(owner)
{
    setObjectName(QStringLiteral("fmEntDirecta"));
    setWindowTitle(QString::fromUtf8("Datos Entrega Directa de Mercancía"));
    tblMaestro->setTableName(QStringLiteral("TBLFACCB"));
    tblMaestro->setIndexName(QStringLiteral("FACTURA"));
    tblClientes = makeTable(QStringLiteral("tblClientes"), QStringLiteral("TBLCLICB"), QStringLiteral("CDGOCLI"));
    tblClientes->setReadOnly(true);
    // The customer's name is looked up by CDGOCLI in tblClientes, so that table must be open for
    // the name to show; FormCreate opens it first.
    tblMaestro->addLookupField(QStringLiteral("NombCliente"), data::FieldType::Character, 50, QStringLiteral("CDGOCLI"),
                               tblClientes, QStringLiteral("CDGOCLI"), QStringLiteral("NOMBCLI"));

    pgcControl->setTabText(pgcControl->indexOf(tbsDatos), QStringLiteral("Detalle Entrega"));
    pgcControl->setTabText(pgcControl->indexOf(tbsGrid), QStringLiteral("Listado Facturas"));
    auto* form = new QFormLayout(tbsDatos);
    const std::pair<const char*, const char*> shown[] = {
        {"Tipo", "FNTEFAC"},       {"Pref.", "PREFFAC"},     {"Factura No.", "CBTEFAC"}, {"Fecha Factura", "FECHFAC"},
        {"Pedido No.", "PEDIPDC"}, {"O. Compra ", "NORDCLI"}, {"Cliente :", "NombCliente"}};
    for (const auto& [caption, field] : shown) {
        ui::DBEdit* e = MasterFormKit::AddEdit(form, QString::fromUtf8(caption), dtsMaestro, QString::fromLatin1(field),
                                               QStringLiteral("edt") + QString::fromLatin1(field));
        // Read-only, yet reached by the keyboard: the window opens on them.
        e->setControlReadOnly(true);
    }
    dbcbEntr = new QCheckBox(QStringLiteral("Entrega Efectuada"), tbsDatos);
    dbcbEntr->setObjectName(QStringLiteral("dbcbEntr"));
    form->addRow(dbcbEntr);
    // Connected to clicked, which Qt emits for the user's action and not for setChecked.
    // UpdateControlStates can therefore set the tick from the row without writing the delivery
    // fields again.
    connect(dbcbEntr, &QCheckBox::clicked, this, [this](bool ticked) { runCommand([this, ticked] { dbcbEntrClick(ticked); }); });
    dbdFechaEntrega = ui::bind<ui::DBDateEdit>(dtsMaestro, QStringLiteral("FLLEFAC"), QStringLiteral("dbdFechaEntrega"),
                                               tbsDatos);
    form->addRow(QStringLiteral("Fecha Entrega"), dbdFechaEntrega);
    edtHora = MasterFormKit::AddEdit(form, QStringLiteral("Hora Entrega"), dtsMaestro, QStringLiteral("VIADPDC"),
                                     QStringLiteral("edtHora"));
    edtEntregadoA = MasterFormKit::AddEdit(form, QStringLiteral("Entregado A "), dtsMaestro, QStringLiteral("CONT"),
                                           QStringLiteral("edtEntregadoA"));
    dbgMaestro->setColumns({MasterFormKit::Column(QStringLiteral("FNTEFAC"), QStringLiteral("Fuente"), true),
                            MasterFormKit::Column(QStringLiteral("PREFFAC"), QStringLiteral("Prefijo"), true),
                            MasterFormKit::Column(QStringLiteral("CBTEFAC"), QStringLiteral("Comprobante"), true),
                            MasterFormKit::Column(QStringLiteral("CDGOCLI"), QStringLiteral("Id. Cliente"), true),
                            MasterFormKit::Column(QStringLiteral("PEDIPDC"), QStringLiteral("# Pedido"), true),
                            MasterFormKit::Column(QStringLiteral("NORDCLI"), QStringLiteral("O. Compra"), true)});
}

// The customers are opened and the filter is set before the inherited creation runs, so whatever
// it does with tblMaestro already meets the filtered rows. The states are settled last.
void TfmEntDirecta::FormCreate()
{
    OpenTableOrAbort(*tblClientes);
    ApplyDeliveryFilter();
    TfmMaestroSimple::FormCreate();
    UpdateControlStates();
}

// The period is read from gParams at each call; a period changed later has no effect on the rows
// until this is called again.
void TfmEntDirecta::ApplyDeliveryFilter()
{
    const DD::Filter filter = DD::ApplyDeliveryFilter(gParams.PeriodStart, gParams.PeriodEnd);
    tblMaestro->setFilter(filter.expression, filter.params);
    tblMaestro->setFiltered(true);
}

void TfmEntDirecta::UpdateControlStates()
{
    // The inherited states come first, so that the settings below have the last word on the
    // navigator and the menu.
    TfmMaestroSimple::UpdateControlStates();
    // Invoices are edited here, never added or deleted.
    DBNavigator1->setButtonVisible(ui::DBNavigator::Insert, false);
    DBNavigator1->setButtonVisible(ui::DBNavigator::Delete, false);
    mniAdicionar->setVisible(false);
    mniBorrar->setVisible(false);
    mniAdicionar->setEnabled(false);
    mniBorrar->setEnabled(false);
    const bool editing = tblMaestro->active() && tblMaestro->isEditing();
    const bool hasRows = tblMaestro->active() && !tblMaestro->isEmpty();
    tbtImprimir->setEnabled(!editing && hasRows);
    mniImprimir->setEnabled(!editing && hasRows);
    // The pointer is null until the constructor makes the check box; a call that comes earlier
    // stops here, before the delivery controls are touched.
    if (!dbcbEntr)
        return;
    // The tick follows the row's FMENPDC and is off when there are no rows; hasRows is tested
    // first so that no field is read without a row.
    const bool ticked = hasRows && tblMaestro->fieldByName(QStringLiteral("FMENPDC"))->asString() == DD::kDelivered;
    dbcbEntr->setChecked(ticked);
    dbcbEntr->setEnabled(editing);
    // Date, time and receiver need both an edit in progress and the tick. While an invoice not yet
    // delivered is being edited, the check box is enabled and these three are not; ticking it
    // enables them.
    for (QWidget* w : {static_cast<QWidget*>(dbdFechaEntrega), static_cast<QWidget*>(edtHora),
                       static_cast<QWidget*>(edtEntregadoA)})
        w->setEnabled(editing && ticked);
}

void TfmEntDirecta::dtsMaestroDataChange()
{
    TfmMaestroSimple::dtsMaestroDataChange();
    UpdateControlStates();
}

void TfmEntDirecta::dbcbEntrClick(bool ticked)
{
    // Qt has already flipped the box when the click arrives. With no edit in progress nothing is
    // written, and the box is set back to what the row holds.
    if (!tblMaestro->isEditing()) {
        UpdateControlStates();
        return;
    }
    // The rule works out the mark, date, time and receiver together from the tick, the present
    // moment and the receiver already on the invoice. All four are written to the row being
    // edited, so they are stored or dropped with that edit.
    const DD::DeliveryFields fields = DD::DeliveryTicked(
        ticked, QDateTime::currentDateTime(), tblMaestro->fieldByName(QStringLiteral("CONT"))->asString());
    tblMaestro->fieldByName(QStringLiteral("FMENPDC"))->setAsString(fields.mark);
    data::Field* date = tblMaestro->fieldByName(QStringLiteral("FLLEFAC"));
    // An invalid date stands for no delivery date, and the field is then emptied with a null
    // value.
    if (fields.date.isValid())
        date->setValue(fields.date);
    else
        date->setValue(QVariant());
    tblMaestro->fieldByName(QStringLiteral("VIADPDC"))->setAsString(fields.time);
    tblMaestro->fieldByName(QStringLiteral("CONT"))->setAsString(fields.receiver);
    // The fields must be enabled before the focus is moved: a disabled control cannot take the
    // keyboard.
    UpdateControlStates();
    if (ticked)
        edtEntregadoA->setFocus();
}

// Prints the current invoice's note. Nothing is printed while the invoice is being edited, so the
// note shows no values still to be saved.
void TfmEntDirecta::tbtImprimirClick()
{
    if (!tblMaestro->active() || tblMaestro->isEmpty() || tblMaestro->isEditing())
        return;
    auto text = [this](const char* name) { return tblMaestro->fieldByName(QString::fromLatin1(name))->asString().trimmed(); };
    const QDate date = tblMaestro->fieldByName(QStringLiteral("FLLEFAC"))->asDate();
    // An invoice without a delivery date gets an empty text there; otherwise the date is written
    // in the short form of the user's locale.
    TRptEntregaDtaCia::Note note{text("FNTEFAC"), text("CBTEFAC"), text("PEDIPDC"), text("NORDCLI"),
                                 date.isValid() ? QLocale().toString(date, QLocale::ShortFormat) : QString(),
                                 text("VIADPDC"), text("CONT")};
    GroupedReport::Run(std::make_unique<TRptEntregaDtaCia>(note), QStringLiteral("Error al imprimir el reporte\n"));
}

} // namespace zav
