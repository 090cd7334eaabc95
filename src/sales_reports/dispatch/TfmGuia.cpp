/*
 * Keeps transport guides: a header in TBLGUIACB, the dispatches that carry its number, and the
 * invoices of the chosen dispatch. The three tables are chained, so moving in one brings up the
 * matching rows of the next. A guide starts open, takes its number as it is first saved, and
 * becomes read-only once it is saved as closed. The rules in TransportGuides do the checks,
 * numbering, totals and freight changes, and the window refreshes its tables or shows the refusal.
 * Renumbering is offered on printing, and takes the dispatches along.
 */
#include "sales_reports/dispatch/TfmGuia.h"

#include "frame/core/Parametros.h"
#include "frame/core/RuleError.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/FormTable.h"
#include "frame/prints/ReportLibrary.h"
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
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/DBNavigator.h"
#include "sales_reports/rules/TransportGuides.h"

#include <QApplication>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace zav {

namespace TG = TransportGuides;

namespace {

const QString kGuide = QStringLiteral("CBTEGUIA");
const QString kCarrier = QStringLiteral("TRANSP");
const QString kClosedField = QStringLiteral("CERRADO");

// The connection is asked of dmGlobal at each call and not kept, so dmGlobal and its local
// connection must exist whenever a rule is run.
data::Connection& guideYear()
{
    return *dmGlobal->AdsLocal();
}

// A rule's refusal shown where the window's command ends.
[[noreturn]] void showRefusal(const RuleError& e)
{
    for (const RuleMessage& m : e.messages())
        Dialogs::message(m.icon, m.text);
    // The messages have been shown by now, so what travels on to the end of the command is an
    // abort and not the RuleError itself.
    throw data::OperationAborted();
}

} // namespace

// Lays out the inherited window for guides and hooks the save of an edited header. Tables are
// named and linked here; FormCreate opens the auxiliary ones.
TfmGuia::TfmGuia(QWidget* owner) : TfmNotaOrdc(owner)
{
    setObjectName(QStringLiteral("fmGuia"));
    setWindowTitle(QStringLiteral("GUIA DE TRANSPORTE"));
    tblMaestro->setTableName(QStringLiteral("TBLGUIACB"));
    tblMaestro->setIndexName(QStringLiteral("GUIA"));
    tblMaestro->setTag(1);
    // The guide's lines are its dispatches, which the dispatch window writes.
    tblDetalle->setTableName(QStringLiteral("TBLDESPCB"));
    tblDetalle->setIndexName(QStringLiteral("GUIA"));
    // The dispatches listed are those whose CBTEGUIA equals the header's, which is why a
    // renumbered guide must have its dispatches moved to the new number as well.
    tblDetalle->setMasterFields(kGuide);
    tblDetalle->setReadOnly(true);

    tblTransp = makeTable(QStringLiteral("tblTransp"), QStringLiteral("TBLTRASP"), QStringLiteral("CODITRA"));
    tblTransp->setReadOnly(true);
    // The drop-down shows code and name in one column while the code alone is stored. Both are
    // trimmed: code "07  " and name "NORTE  " give "07-NORTE".
    tblTransp->addCalculatedField(QStringLiteral("CodeName"), data::FieldType::Character, 60);
    tblTransp->onCalcFields = [](data::Dataset& d) {
        d.fieldByName(QStringLiteral("CodeName"))
            ->setAsString(d.fieldByName(QStringLiteral("CODITRA"))->asString().trimmed() + QLatin1Char('-') +
                          d.fieldByName(QStringLiteral("NOMBTRA"))->asString().trimmed());
    };
    tblCiudad = makeTable(QStringLiteral("tblCiudad"), QStringLiteral("TBLPARCD"));
    tblCiudad->setReadOnly(true);
    // Left writable, unlike the other auxiliary tables: guide numbers are taken and released
    // through it.
    tblConsecutivo = makeTable(QStringLiteral("tblConsecutivo"), QStringLiteral("TBLFTEHI"), QStringLiteral("CDGOFTE"));
    tblFacturas = makeTable(QStringLiteral("tblFacturas"), QStringLiteral("TBLDESPIT"), QStringLiteral("DESPACHO"));
    tblFacturas->setReadOnly(true);
    // The third link of the chain: the invoices follow the current row of the dispatches, which in
    // turn follow the guide.
    tblFacturas->setMasterSource(dtsDetalle);
    tblFacturas->setMasterFields(QStringLiteral("DESPACHO"));
    // A city is found by its code together with its DEPTO, so both fields must match for a name to
    // appear.
    tblDetalle->addLookupField(QStringLiteral("NOMBCTY"), data::FieldType::Character, 20, QStringLiteral("CDGOCTY;DEPTO"),
                               tblCiudad, QStringLiteral("CDGOCTY;DEPTO"), QStringLiteral("NOMBCTY"));

    // Header.
    auto* grid = new QGridLayout(pnlCabecera);
    auto edit = [this](const char* name, const char* field) {
        return ui::bind<ui::DBEdit>(dtsMaestro, QString::fromLatin1(field), QString::fromLatin1(name), pnlCabecera);
    };
    edtGuia = edit("edtGuia", "CBTEGUIA");
    // The number cannot be typed here. It is given on the first save and changed through the
    // question asked on printing.
    edtGuia->setControlReadOnly(true);
    edtGuia->setFocusPolicy(Qt::NoFocus);
    dbdFecha = ui::bind<ui::DBDateEdit>(dtsMaestro, QStringLiteral("FECHA"), QStringLiteral("dbdFecha"), pnlCabecera);
    dblcbCarrier = ui::bind<ui::DBLookupComboBox>(dtsMaestro, kCarrier, QStringLiteral("dblcbCarrier"), pnlCabecera);
    dblcbCarrier->setListSource(makeSource(tblTransp, QStringLiteral("dtsTransp")));
    dblcbCarrier->setKeyField(QStringLiteral("CODITRA"));
    dblcbCarrier->setListField(QStringLiteral("CodeName"));
    edtDetalle = edit("edtDetalle", "DETALLE");
    grid->addWidget(new QLabel(QStringLiteral("Guia"), pnlCabecera), 0, 0);
    grid->addWidget(edtGuia, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Fecha"), pnlCabecera), 0, 2);
    grid->addWidget(dbdFecha, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Transportador"), pnlCabecera), 1, 0);
    grid->addWidget(dblcbCarrier, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Concepto"), pnlCabecera), 2, 0);
    grid->addWidget(edtDetalle, 2, 1, 1, 3);

    auto* totals = new QGroupBox(pnlCabecera);
    totals->setObjectName(QStringLiteral("grbTotales"));
    auto* t = new QGridLayout(totals);
    edtTotalPes = edit("edtTotalPes", "TOTALPES");
    edtVlrTotal = edit("edtVlrTotal", "VLRTOTAL");
    edtTotalCaj = edit("edtTotalCaj", "TOTALCAJ");
    // The totals are filled in by closing the guide, not typed. The edits were made as children of
    // pnlCabecera and are moved into the group box.
    for (ui::DBEdit* e : {edtTotalPes, edtVlrTotal, edtTotalCaj}) {
        e->setParent(totals);
        e->setControlReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    lblFactor = new QLabel(totals);
    lblFactor->setObjectName(QStringLiteral("lblFactor"));
    t->addWidget(new QLabel(QStringLiteral("Total Peso"), totals), 0, 0);
    t->addWidget(edtTotalPes, 0, 1);
    t->addWidget(new QLabel(QStringLiteral("Valor Flete"), totals), 1, 0);
    t->addWidget(edtVlrTotal, 1, 1);
    t->addWidget(new QLabel(QStringLiteral("Total Cajas"), totals), 2, 0);
    t->addWidget(edtTotalCaj, 2, 1);
    t->addWidget(new QLabel(QStringLiteral("Factor Transporte"), totals), 3, 0);
    t->addWidget(lblFactor, 3, 1);
    grid->addWidget(totals, 0, 4, 4, 1);
    BitBtn1 = new QPushButton(QStringLiteral("Cerrar Guia"), pnlCabecera);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Without a focus policy a click on the button leaves the keyboard in the field being edited.
    BitBtn1->setFocusPolicy(Qt::NoFocus);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { runCommand([this] { BitBtn1Click(); }); });
    lblCerrada = new QLabel(QStringLiteral("GUIA CERRADA"), pnlCabecera);
    lblCerrada->setObjectName(QStringLiteral("lblCerrada"));
    lblCerrada->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    grid->addWidget(BitBtn1, 3, 0);
    grid->addWidget(lblCerrada, 3, 1);

    // "Detalle": the dispatches, and under them the chosen dispatch's invoices.
    dbgDetalle->setReadOnly(true);
    DBNavigator2->setVisible(false);
    // Some titles differ from their fields: BULTOS is shown as UNIDADES, AFORO as SEGURO and
    // CDTARIFA as FACTOR.
    const std::pair<const char*, const char*> dispatchColumns[] = {
        {"DESPACHO", "DESPACHO"}, {"BULTOS", "UNIDADES"}, {"PESO", "PESO"},      {"AFORO", "SEGURO"},
        {"FECHDES", "FECHA"},     {"CDTARIFA", "FACTOR"}, {"NOMBCTY", "NOMBCTY"}, {"CDGOCLI", "CDGOCLI"}};
    for (const auto& [field, title] : dispatchColumns)
        dbgDetalle->addColumn(QString::fromLatin1(field), QString::fromLatin1(title), 0, true);
    dbgFacturas = new ui::DBGrid(dbgDetalle->parentWidget());
    dbgFacturas->setObjectName(QStringLiteral("dbgFacturas"));
    dbgFacturas->setDataSource(makeSource(tblFacturas, QStringLiteral("dtsFacturas")));
    dbgFacturas->setReadOnly(true);
    const std::pair<const char*, const char*> invoiceColumns[] = {
        {"CBTEFAC", "FACTURA"}, {"PESO", "PESO"},     {"BULTOS", "UNIDADES"}, {"FACTOR", "VLR KGMO"},
        {"FLETE", "FLETE"},     {"SEGURO", "SEGURO"}, {"CONCEPTO", "CONCEPTO"}};
    for (const auto& [field, title] : invoiceColumns)
        dbgFacturas->addColumn(QString::fromLatin1(field), QString::fromLatin1(title), 0, true);
    dbgDetalle->parentWidget()->layout()->addWidget(dbgFacturas);
    connect(dbgFacturas, &QAbstractItemView::doubleClicked, this,
            [this] { runCommand([this] { cxGrid1DBTableView3DblClick(); }); });

    // "Observaciones": the freight of the chosen invoice.
    dbmObservaciones->setVisible(false);
    // Page 1 of the lower tabs holds the freight box; a double click on an invoice turns to it,
    // and SpeedButton2Click turns back to page 0.
    QWidget* notes = pgcDetalle->widget(1);
    grbFlete = new QGroupBox(QStringLiteral("MODIFICACION DEL FLETE EN LA FACTURA"), notes);
    grbFlete->setObjectName(QStringLiteral("grbFlete"));
    auto* f = new QGridLayout(grbFlete);
    lblFactura = new QLabel(grbFlete);
    lblFactura->setObjectName(QStringLiteral("lblFactura"));
    edtFlete = new QLineEdit(grbFlete);
    edtFlete->setObjectName(QStringLiteral("edtFlete"));
    edtConcepto = new QLineEdit(grbFlete);
    edtConcepto->setObjectName(QStringLiteral("edtConcepto"));
    edtConcepto->setMaxLength(50);
    SpeedButton1 = new QPushButton(QStringLiteral("Aceptar"), grbFlete);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton2 = new QPushButton(QStringLiteral("Cancelar"), grbFlete);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { runCommand([this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { runCommand([this] { SpeedButton2Click(); }); });
    f->addWidget(new QLabel(QStringLiteral("FACTURA"), grbFlete), 0, 0);
    f->addWidget(lblFactura, 0, 1);
    f->addWidget(new QLabel(QStringLiteral("FLETE"), grbFlete), 1, 0);
    f->addWidget(edtFlete, 1, 1);
    f->addWidget(new QLabel(QStringLiteral("CONCEPTO"), grbFlete), 2, 0);
    f->addWidget(edtConcepto, 2, 1);
    f->addWidget(SpeedButton1, 3, 0);
    f->addWidget(SpeedButton2, 3, 1);
    notes->layout()->addWidget(grbFlete);
    // Enabled by a double click on an invoice and disabled again by SpeedButton2Click.
    // SpeedButton1Click relies on this state to know that an invoice has been chosen.
    grbFlete->setEnabled(false);

    dbgMaestro->addColumn(kGuide, QStringLiteral("GUIA"), 0, true);
    dbgMaestro->addColumn(QStringLiteral("FECHA"), QStringLiteral("FECHA"), 0, true);
    dbgMaestro->addColumn(kCarrier, QStringLiteral("TRANSPORTADOR"), 0, true);
    dbgMaestro->addColumn(QStringLiteral("DETALLE"), QStringLiteral("CONCEPTO"), 0, true);
    dbgMaestro->addColumn(kClosedField, QStringLiteral("CERRADO"), 0, true);
    pgcControl->setTabText(pgcControl->indexOf(tbsDatos), QStringLiteral("Datos"));
    pgcControl->setTabText(pgcControl->indexOf(tbsGrid), QStringLiteral("Guias"));

    // An edited guide's save: the one open guide of its carrier checked
    // again, and a new number carried to its dispatches, in one unit.
    FormTable* header = formTable();
    // A copy of the inherited hook is kept before it is replaced, since the new one still hands
    // over to it any write that is not an edit, such as a new guide's.
    auto inherited = header->aroundWrite;
    header->aroundWrite = [this, inherited](const FormTable::Write& write) {
        if (tblMaestro->state() != data::DatasetState::Edit) {
            inherited(write);
            return;
        }
        data::Field* number = tblMaestro->fieldByName(kGuide);
        // The number as it stood when the edit began, kept by tblMaestroBeforeEdit; the row itself
        // already holds the new one. Both are trimmed, so padding makes no difference between
        // them.
        const QString before = FEditedNumber;
        const QString after = number->asString().trimmed();
        // Check, move and write go in this order within the unit: a refusal by the check leaves
        // before a dispatch is moved or the header is written.
        data::UnitOfWork::run(*tblMaestro->store(), [&] {
            // A guide being closed skips the check, as it will no longer count as open. For the
            // others the rule gets the number the row is still stored under, because write() has
            // not run yet.
            if (tblMaestro->fieldByName(kClosedField)->asString() != TG::kClosed)
                TG::CheckOneOpenGuide(guideYear(), tblMaestro->fieldByName(kCarrier)->asString(), before);
            TG::MoveGuideDispatches(guideYear(), before, after);
            write();
        });
    };
    resize(900, 620);
}

// The inherited creation runs first, and the handler on the carrier field is set after it. The
// states are settled at the end, with the tables open.
void TfmGuia::FormCreate()
{
    TfmNotaOrdc::FormCreate();
    OpenTableOrAbort(*tblTransp);
    OpenTableOrAbort(*tblCiudad);
    OpenTableOrAbort(*tblConsecutivo);
    OpenTableOrAbort(*tblFacturas);
    tblMaestro->fieldByName(kCarrier)->setDisplayLabel(QStringLiteral("Transportador"));
    tblMaestro->fieldByName(kCarrier)->setConstraintErrorMessage(QStringLiteral("R"));
    tblMaestro->fieldByName(kCarrier)->onChange = [this](data::Field&) {
        // Several changes of the carrier before the event loop turns lead to one check, made on
        // the last value. Edited guides are left out here; their carrier is checked when they are
        // saved.
        if (tblMaestro->state() == data::DatasetState::Insert && !FCarrierCheckPending) {
            // Checked once the choice has settled: cancelling a new guide
            // inside the control's own write would pull the row from under it.
            FCarrierCheckPending = true;
            // The window is the timer's context, so the check is dropped if the window is
            // destroyed first. The flag is cleared before the check so that a later choice can ask
            // for another.
            QTimer::singleShot(0, this, [this] {
                FCarrierCheckPending = false;
                runCommand([this] { carrierChosen(); });
            });
        }
    };
    UpdateControlStates();
}

// Warns and gives up the new guide when its carrier already has an open one. This is the early
// answer at the moment of choice; TakeNumberOnInsert checks again on saving.
void TfmGuia::carrierChosen()
{
    // The check runs later than the choice, and the guide may have been saved or cancelled in
    // between.
    if (tblMaestro->state() != data::DatasetState::Insert)
        return;
    const QString carrier = tblMaestro->fieldByName(kCarrier)->asString();
    // An empty carrier is let through here and refused by tblMaestroBeforePost.
    if (carrier.trimmed().isEmpty() || TG::OpenGuideCount(guideYear(), carrier) == 0)
        return;
    Dialogs::warning(TG::kOpenGuideMessage);
    // The whole new row is dropped, not just the carrier. No number is lost by it, since one is
    // taken only on saving.
    tblMaestro->cancel();
}

// A new guide starts open, set after the inherited defaults so that this value stands.
void TfmGuia::tblMaestroNewRecord(data::Dataset& dataset)
{
    TfmNotaOrdc::tblMaestroNewRecord(dataset);
    dataset.fieldByName(kClosedField)->setAsString(TG::kOpen);
}

// Runs as an edit begins. The closed test comes before the inherited step, so nothing of that step
// happens for a guide that cannot be edited.
void TfmGuia::tblMaestroBeforeEdit(data::Dataset& dataset)
{
    // A closed guide is read-only.
    if (dataset.fieldByName(kClosedField)->asString() == TG::kClosed)
        throw data::OperationAborted();
    TfmNotaOrdc::tblMaestroBeforeEdit(dataset);
    // Kept for the save: once the field is changed, this is what tells which dispatches belong to
    // the guide.
    FEditedNumber = dataset.fieldByName(kGuide)->asString().trimmed();
}

// A guide cannot be saved without a carrier. The abort leaves the row in edit, so the user can
// choose one and save again.
void TfmGuia::tblMaestroBeforePost(data::Dataset& dataset)
{
    TfmNotaOrdc::tblMaestroBeforePost(dataset);
    if (dataset.fieldByName(kCarrier)->asString().trimmed().isEmpty()) {
        Dialogs::warning(QStringLiteral("Debe seleccionar el Transportador"));
        throw data::OperationAborted();
    }
}

// Puts the new guide's number among the values about to be inserted, at the position of its field.
// The open-guide check comes before the number is taken, so a guide refused by it uses none up. A
// refusal by either rule ends in RefuseNumber with the rule's text.
void TfmGuia::TakeNumberOnInsert(QVariantList& values)
{
    try {
        TG::CheckOneOpenGuide(guideYear(), tblMaestro->fieldByName(kCarrier)->asString());
        values[tblMaestro->fieldByName(kGuide)->index()] =
            TG::TakeGuideNumber(*tblConsecutivo, gParams.PurchaseOrdersNumbering);
    } catch (const RuleError& e) {
        RefuseNumber(e.text());
    }
}

// The number is read from the current row, so the guide must still be there when this is called.
void TfmGuia::ReleaseNumberOnDelete()
{
    TG::ReleaseGuideNumber(*tblConsecutivo, guideNumber());
}

// The dispatches are handled by the rule and not through tblDetalle, which is read-only. A data
// error is shown and answered with false; any other exception passes on to the caller.
bool TfmGuia::DeleteAllDetailLines()
{
    try {
        TG::FreeGuideDispatches(guideYear(), guideNumber());
    } catch (const data::DataError& e) {
        Dialogs::error(QStringLiteral("Error borrando los registros del detalle\r") + e.message());
        return false;
    }
    return true;
}

// The table is tested before the field is read, so this can be asked with no table open or no
// rows: the answer is then false.
bool TfmGuia::guideClosed() const
{
    return tblMaestro->active() && !tblMaestro->isEmpty() &&
           tblMaestro->fieldByName(kClosedField)->asString() == TG::kClosed;
}

// Makes no such test: the caller needs an open table with a current row.
QString TfmGuia::guideNumber() const
{
    return tblMaestro->fieldByName(kGuide)->asString().trimmed();
}

// Runs for each change of the header's row; the factor is worked out from the stored dispatches
// each time and is not a field of the guide.
void TfmGuia::dtsMaestroDataChange()
{
    TfmNotaOrdc::dtsMaestroDataChange();
    // The label is null until the constructor makes it, and a change arriving earlier has nothing
    // to show yet.
    if (!lblFactor)
        return;
    // A guide being typed counts as a row even when the table has no saved ones. Without a row the
    // factor is 0 and the rule is not asked.
    const bool hasRow = tblMaestro->active() && (tblMaestro->isEditing() || !tblMaestro->isEmpty());
    const double factor = hasRow ? TG::GuideFreightFactor(guideYear(), guideNumber()) : 0.0;
    lblFactor->setText(report::DisplayFormat::formatFloat(factor, QStringLiteral("###,###.#0")));
    UpdateControlStates();
}

void TfmGuia::UpdateControlStates()
{
    TfmNotaOrdc::UpdateControlStates();
    if (!BitBtn1)
        return;
    // A guide is shown as closed only once it is saved. BitBtn1Click sets the mark while the guide
    // is still being edited: closed is false here then, and the header stays enabled so the user
    // can save or cancel.
    const bool closed = guideClosed() && !tblMaestro->isEditing();
    const bool hasGuide = tblMaestro->active() && (tblMaestro->isEditing() || !tblMaestro->isEmpty());
    // The keyboard is this window's when it is in it or on the frame that
    // holds it.
    const auto keyboardHere = [this] {
        QWidget* focused = QApplication::focusWidget();
        return focused && (focused == this || isAncestorOf(focused) || focused->isAncestorOf(this));
    };
    // Must be read before the panels are disabled, because Qt takes the focus away from a control
    // as it is disabled.
    const bool hadKeyboard = keyboardHere();
    pnlCabecera->setEnabled(!closed);
    pgcDetalle->setEnabled(!closed);
    // A closed guide leaves no control of the page that takes a key: the
    // keyboard would go out of the window with the controls it was in, and
    // the navigator's keys (a new guide, the next one) with it. The pages'
    // tab keeps it then.
    QWidget* focused = QApplication::focusWidget();
    if (hadKeyboard && closed && !(focused && isAncestorOf(focused)))
        for (QTabBar* tabs : findChildren<QTabBar*>())
            if (tabs->isVisibleTo(this) && tabs->isEnabled()) {
                tabs->setFocus(Qt::OtherFocusReason);
                break;
            }
    BitBtn1->setVisible(hasGuide && !closed);
    lblCerrada->setVisible(closed);
}

// Closes the guide within the edit in progress: the totals of its dispatches and the closed mark
// go into the row but are not posted here. Saving makes the closing final, and cancelling undoes
// totals and mark together.
void TfmGuia::BitBtn1Click()
{
    if (!tblMaestro->isEditing()) {
        Dialogs::warning(TG::kEditToCloseMessage);
        return;
    }
    const TG::GuideTotals totals = TG::TotalGuideDispatches(guideYear(), guideNumber());
    tblMaestro->fieldByName(QStringLiteral("TOTALCAJ"))->setAsFloat(totals.packages);
    tblMaestro->fieldByName(QStringLiteral("TOTALPES"))->setAsFloat(totals.weight);
    tblMaestro->fieldByName(QStringLiteral("VLRTOTAL"))->setAsFloat(totals.freight);
    tblMaestro->fieldByName(kClosedField)->setAsString(TG::kClosed);
}

// Loads the chosen invoice into the freight box. A closed guide, or a dispatch without invoices,
// offers nothing to change.
void TfmGuia::cxGrid1DBTableView3DblClick()
{
    if (guideClosed() || !tblFacturas->active() || tblFacturas->isEmpty())
        return;
    // The stored freight is kept apart from the text shown, which is rounded to ValueDecimals.
    // With 0 decimals a freight of 1234.56 is shown as 1235, with the locale's separators, while
    // FPreviousFreight remains 1234.56.
    FPreviousFreight = tblFacturas->fieldByName(QStringLiteral("FLETE"))->asFloat();
    lblFactura->setText(tblFacturas->fieldByName(QStringLiteral("CBTEFAC"))->asString());
    edtFlete->setText(QLocale().toString(FPreviousFreight, 'f', gParams.ValueDecimals));
    edtConcepto->setText(tblFacturas->fieldByName(QStringLiteral("CONCEPTO"))->asString());
    // The box is enabled and its page brought up before the focus is asked for, since a disabled
    // or hidden control does not receive the keyboard.
    grbFlete->setEnabled(true);
    pgcDetalle->setCurrentIndex(1);
    edtFlete->setFocus();
    edtFlete->selectAll();
}

// Sends the freight typed to the rule and, if it is accepted, shows the tables again and empties
// the box.
void TfmGuia::SpeedButton1Click()
{
    if (!grbFlete->isEnabled())
        return;
    bool ok = false;
    // Read with the same locale that wrote the text, so decimal and group separators agree. Text
    // that is not a number leaves the box as it is, ready to be corrected.
    const double freight = QLocale().toDouble(edtFlete->text().trimmed(), &ok);
    if (!ok) {
        Dialogs::warning(QStringLiteral("Valor del flete no válido"));
        return;
    }
    TG::FreightChange change{tblFacturas->fieldByName(QStringLiteral("DESPACHO"))->asString(),
                             tblFacturas->fieldByName(QStringLiteral("FNTEFAC"))->asString(),
                             tblFacturas->fieldByName(QStringLiteral("PREFFAC"))->asString(),
                             tblFacturas->fieldByName(QStringLiteral("CBTEFAC"))->asString(),
                             FPreviousFreight,
                             freight,
                             edtConcepto->text()};
    try {
        TG::LowerInvoiceFreight(guideYear(), change);
    } catch (const RuleError& e) {
        // This does not return: the refreshes and the clearing below are skipped, and the box
        // keeps what was typed.
        showRefusal(e);
    }
    // The dispatches are read again before the invoices that depend on them. The last call below
    // works out the guide's factor from the new freight.
    tblDetalle->refresh();
    tblFacturas->refresh();
    SpeedButton2Click();
    dtsMaestroDataChange();
}

// Empties and disables the freight box and goes back to the dispatches. It serves both the cancel
// button and the end of an accepted change; nothing is stored here.
void TfmGuia::SpeedButton2Click()
{
    grbFlete->setEnabled(false);
    lblFactura->clear();
    edtFlete->clear();
    edtConcepto->clear();
    pgcDetalle->setCurrentIndex(0);
}

// Offers the current number and asks again while the answer is blank. An empty result therefore
// means that the user cancelled, and tbtImprimirClick stops on it.
QString TfmGuia::askGuideNumber()
{
    QString answer = guideNumber();
    for (;;) {
        if (!Dialogs::askText(QStringLiteral("Guia de Despacho"), QString::fromUtf8("Número Guía "), answer))
            return {};
        if (!answer.trimmed().isEmpty())
            return answer.trimmed();
    }
}

// Asks for the number, renumbers the guide if the answer differs from the current one, and then
// prints it. The renumbering is stored before the print starts.
void TfmGuia::tbtImprimirClick()
{
    if (!tblMaestro->active() || tblMaestro->isEmpty() || tblMaestro->isEditing())
        return;
    const QString number = askGuideNumber();
    if (number.isEmpty())
        return;
    if (number != guideNumber()) {
        // A renumbered guide keeps its dispatches: they follow it in the
        // save's unit (the header's write above).
        try {
            // Closed and open guides take different ways, because tblMaestroBeforeEdit aborts the
            // edit of a closed one.
            const bool wasClosed = guideClosed();
            if (wasClosed) {
                // Stored directly: a closed guide is read-only on screen.
                data::UnitOfWork::run(*tblMaestro->store(), [&] {
                    TG::RenameGuide(guideYear(), guideNumber(), number);
                });
                // The rename went past tblMaestro, so its rows are read again and the guide is
                // found under its new number; the print below reads the carrier from that row.
                tblMaestro->refresh();
                tblMaestro->locate(kGuide, number);
            } else {
                // For 125 answered with 130, edit() keeps "125" in FEditedNumber and post() runs
                // the header's hook, which moves the dispatches from 125 to 130 and writes the
                // row. The usual checks on saving apply too.
                tblMaestro->edit();
                tblMaestro->fieldByName(kGuide)->setAsString(number);
                tblMaestro->post();
            }
        } catch (const std::exception&) {
            // A failed save leaves the row in edit; cancelling brings the old number back. The
            // print is given up as well, since the number asked for was not stored.
            if (tblMaestro->isEditing())
                tblMaestro->cancel();
            Dialogs::error(QString::fromUtf8("Fallo actualizando número de Guía"));
            return;
        }
    }
    const QString carrier = tblMaestro->fieldByName(kCarrier)->asString().trimmed();
    // Without a global connection the folder is 0. The same value goes into the format's name and
    // into the print call, so the two agree.
    const int folder = dmGlobal->AdsGlobal() ? TG::FindGuideFormatFolder(*dmGlobal->AdsGlobal(), carrier) : 0;
    try {
        ReportLibrary::ImprimirGuia(TG::kFormatModule, TG::GuideFormatName(carrier, folder), number, number, carrier,
                                    folder);
    } catch (const ReportLibraryError& e) {
        // A failed print is reported and nothing more: a number changed above stays changed, and
        // the guide can be printed again under it.
        Dialogs::error(QString::fromUtf8("Error Generando Impresión\r") + e.message());
    }
}

} // namespace zav
