/*
 * Enters the opening consignments of one side, goods received from suppliers or goods given to
 * customers, as a header with lines. The side fixed at construction selects tables, field names
 * and messages through sideTables, so one window serves both. A header is checked before saving
 * and takes its numbers as it is inserted. A new line is checked against the current account and
 * the room left in its balance before it is changed; its stock value is then held until the stock
 * is posted. Totals are recomputed from the stored lines, not added up on screen.
 */
#include "ledger/opening/OpeningConsignmentForm.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/Parametros.h"
#include "frame/core/ZavUtils.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/FormTable.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/forms/VoucherHeader.h"
#include "frame/posting/CustomerOrderNumbering.h"
#include "frame/posting/PostingContext.h"
#include "frame/posting/RoundFloatFields.h"
#include "ledger/rules/OpeningBalances.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/DisplayFormat.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"

#include <QApplication>
#include <QDate>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>

namespace zav {

namespace {

// Stands for "no number yet". A new header carries it in its order field, and TakeNumberOnInsert
// reads it from the numbering calls as a failure, so it must never be stored as a real number.
const QString kNoConsignmentNumber = QStringLiteral("000000");

// Formats the amounts shown in the header with the session's value format, so they all look alike.
QString consignmentMoney(double value)
{
    return report::DisplayFormat::formatFloat(value, gParams.ValueFormat);
}

// Returns a reference, so the global data module and its local connection must exist before it is
// called.
data::Connection& consignmentYear()
{
    return *dmGlobal->AdsLocal();
}

} // namespace

// Prepares tables, lookups and panel for one side. The order matters: the lookup fields need the
// tables they read from, and the panel binds edits to the master source and names fields of the
// side.
OpeningConsignmentForm::OpeningConsignmentForm(QWidget* owner, OpeningConsignment::Side side)
    : TfmMaestroDetalle(owner), m_side(side)
{
    const OpeningConsignment::SideTables& t = sideTables();
    const bool received = side == OpeningConsignment::Side::Received;
    tblMaestro->setTableName(t.headers);
    tblMaestro->setIndexName(t.orderField);
    tblMaestro->setTag(1);
    tblDetalle->setTableName(t.lines);
    tblDetalle->setIndexName(received ? QStringLiteral("ORDENUM") : QStringLiteral("PEDINUM"));
    // Ties the lines to the current header by the order number, which is why tblDetalleNewRecord
    // copies that number into each new line.
    tblDetalle->setMasterFields(t.orderField);

    tblFuente = makeTable(QStringLiteral("tblFuente"), QStringLiteral("TBLPARFT"), QStringLiteral("CDGOFTE"));
    tblConsecutivo = makeTable(QStringLiteral("tblConsecutivo"), QStringLiteral("TBLFTEHI"), QStringLiteral("CDGOFTE"));
    tblArticulo = makeTable(QStringLiteral("tblArticulo"), QStringLiteral("TBLINVCB"), QStringLiteral("CDGOINV"));
    tblBodega = makeTable(QStringLiteral("Tblparwh"), QStringLiteral("TBLPARWH"), QStringLiteral("CDGOWHS"));
    // The party is a supplier or a customer, but the rest of the class works with it through the
    // same pointer and the field name in partyField.
    tblParty = makeTable(received ? QStringLiteral("tblProveedor") : QStringLiteral("tblClientes"),
                         received ? QStringLiteral("TBLPRVCB") : QStringLiteral("TBLCLICB"), t.partyField);
    dtsFuente = makeSource(tblFuente, QStringLiteral("dtsFuente"));
    dtsArticulo = makeSource(tblArticulo, QStringLiteral("dtsArticulo"));
    dtsBodega = makeSource(tblBodega, QStringLiteral("dtsBodega"));
    dtsParty = makeSource(tblParty, received ? QStringLiteral("dtsProveedor") : QStringLiteral("dtsClientes"));

    // Only the document sources of the side's class; the picker offers
    // detail items that carry no account of their own.
    tblFuente->setFilter(QStringLiteral("CLASFTE = :clase"), {{QStringLiteral("clase"), t.sourceClass}});
    tblFuente->setFiltered(true);
    tblArticulo->setFilter(QStringLiteral("TIPOMIN = 'D' AND CDGOCTA = ''"));
    tblArticulo->setFiltered(true);

    // Lookup fields are read from another table through a code and are not typed: here FNTEDCT is
    // searched in CDGOFTE and gives TIPOCONS.
    tblMaestro->addLookupField(QStringLiteral("TipoCons"), data::FieldType::Character, 1, QStringLiteral("FNTEDCT"),
                               tblFuente, QStringLiteral("CDGOFTE"), QStringLiteral("TIPOCONS"));
    tblMaestro->addLookupField(received ? QStringLiteral("NombProv") : QStringLiteral("NomCliente"),
                               data::FieldType::Character, received ? 35 : 60, t.partyField, tblParty, t.partyField,
                               received ? QStringLiteral("NOMBPRV") : QStringLiteral("NOMBCLI"));
    // Describes the item data shown beside a line: name of the lookup field, its type and size,
    // and the item column it comes from. All four are found by the line's CDGOINV. The size is 0
    // for the numbers, as only text needs a length.
    const struct
    {
        const char* name;
        data::FieldType type;
        int size;
        const char* result;
    } itemLookups[] = {{"NombArticulo", data::FieldType::Character, 50, "DESCMIN"},
                       {"Referencia", data::FieldType::Character, 20, "REFEMIN"},
                       {"PorcIva", data::FieldType::Double, 0, "PIVAMIN"},
                       {"Precio", data::FieldType::Double, 0, "VUPVMIN"}};
    for (const auto& l : itemLookups)
        tblDetalle->addLookupField(QString::fromLatin1(l.name), l.type, l.size, QStringLiteral("CDGOINV"), tblArticulo,
                                   QStringLiteral("CDGOINV"), QString::fromLatin1(l.result));
    // The supplier's discount is found by the CDGOPRV of the line itself, so the line must carry
    // its supplier. Goods given have no such lookup.
    if (received)
        tblDetalle->addLookupField(QStringLiteral("PorcDcto"), data::FieldType::Double, 0, QStringLiteral("CDGOPRV"),
                                   tblParty, QStringLiteral("CDGOPRV"), QStringLiteral("PORDMPR"));
    tblDetalle->onNewRecord = [this](data::Dataset& d) { tblDetalleNewRecord(d); };

    buildHeaderPanel();
    // Refreshes the totals when another document is shown. During editing the signal is ignored,
    // since the stored lines are not altered by what is typed in the header and summing them at
    // each change would be wasted work.
    connect(dtsMaestro, &data::DataSource::dataChanged, this, [this] {
        runCommand([this] {
            if (!tblMaestro->active() || tblMaestro->isEditing())
                return;
            RecomputeDocumentTotals();
            ShowAccountTotal();
        });
    });
}

const OpeningConsignment::SideTables& OpeningConsignmentForm::sideTables() const
{
    return OpeningConsignment::TablesOf(m_side);
}

// Empty when there is no data module; otherwise the account whose opening balance is being
// detailed. It is read anew at each call, so a change in the module is followed at once.
QString OpeningConsignmentForm::currentAccount() const
{
    return dmGlobal ? dmGlobal->OpeningAccountCode : QString();
}

// Builds the header edits, the grid columns and the search buttons. Object names and captions
// differ by side, while the member pointers are the same, so later code need not ask which side it
// is on.
void OpeningConsignmentForm::buildHeaderPanel()
{
    const OpeningConsignment::SideTables& t = sideTables();
    const bool received = m_side == OpeningConsignment::Side::Received;
    auto* grid = new QGridLayout(pnlCabecera);
    auto label = [this](const QString& name, const QString& text) {
        auto* l = new QLabel(text, pnlCabecera);
        l->setObjectName(name);
        return l;
    };
    auto edit = [this](const QString& name, const QString& field) {
        auto* e = ui::bind<ui::DBEdit>(dtsMaestro, field, name, pnlCabecera);
        e->setUpperCase(true);
        return e;
    };
    auto button = [this](const QString& name, const QString& tip) {
        auto* b = new QToolButton(pnlCabecera);
        b->setObjectName(name);
        b->setText(QStringLiteral("..."));
        b->setToolTip(tip);
        // Kept out of the focus order, so the keyboard walks the edits alone. FormKeyDown offers
        // the same searches by F4.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    edtOrden = edit(QStringLiteral("edtOrden"), t.orderField);
    // The order number is given on saving by TakeOrderNumber, so it is shown but cannot be typed
    // or reached by keyboard.
    edtOrden->setControlReadOnly(true);
    edtOrden->setFocusPolicy(Qt::NoFocus);
    edtTercero = edit(received ? QStringLiteral("edtProveedor") : QStringLiteral("edtCliente"), t.partyField);
    sbtTercero = button(received ? QStringLiteral("sbtProveedor") : QStringLiteral("sbtCliente"),
                        received ? QStringLiteral("Buscar Proveedor") : QStringLiteral("Buscar Cliente"));
    lblNombreTercero = label(received ? QStringLiteral("lblNombProv") : QStringLiteral("lblNomCliente"), QString());
    edtTipo = edit(QStringLiteral("edtTipo"), QStringLiteral("FNTEDCT"));
    sbtTipo = button(QStringLiteral("sbtTipo"), QStringLiteral("Buscar Tipo de Documento"));
    edtPrefijo = edit(QStringLiteral("edtPrefijo"), QStringLiteral("PREFDCT"));
    // The prefix follows from the source in sourceChanged, so the user does not type it.
    edtPrefijo->setControlReadOnly(true);
    edtPrefijo->setFocusPolicy(Qt::NoFocus);
    edtNumero = edit(QStringLiteral("edtNumero"), QStringLiteral("CBTEDCT"));
    // Digits only: letters and the special characters never reach a number.
    edtNumero->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), edtNumero));
    lblVlrMercancia = label(QStringLiteral("lblVlrMercancia"), QString());
    lblDescuento = label(QStringLiteral("lblDescuento"), QString());
    lblVlrIva = label(QStringLiteral("lblVlrIva"), QString());
    lblTotal = label(QStringLiteral("lblTotal"), QString());
    lblTotalCuenta = label(QStringLiteral("lblTotalCuenta"), QString());
    pnlCuentaActual = label(QStringLiteral("pnlCuentaActual"), QString());

    grid->addWidget(
        label(QStringLiteral("lblOrden"), received ? QStringLiteral("Nro. Orden :") : QStringLiteral("Nro. Pedido :")),
        0, 0);
    grid->addWidget(edtOrden, 0, 1);
    grid->addWidget(label(QStringLiteral("lblCuentaActual"), QStringLiteral("Cuenta Actual :")), 0, 3);
    grid->addWidget(pnlCuentaActual, 0, 4);
    grid->addWidget(label(QStringLiteral("lblCodigo"), QStringLiteral("Código :")), 1, 0);
    grid->addWidget(edtTercero, 1, 1);
    grid->addWidget(sbtTercero, 1, 2);
    grid->addWidget(lblNombreTercero, 1, 3, 1, 2);
    grid->addWidget(label(QStringLiteral("lblTipo"), QStringLiteral("Tipo")), 2, 0);
    grid->addWidget(edtTipo, 2, 1);
    grid->addWidget(sbtTipo, 2, 2);
    grid->addWidget(label(QStringLiteral("lblPrefijo"), QStringLiteral("Prefijo")), 2, 3);
    grid->addWidget(edtPrefijo, 2, 4);
    grid->addWidget(label(QStringLiteral("lblNumero"), QStringLiteral("Número")), 3, 0);
    grid->addWidget(edtNumero, 3, 1);
    const std::pair<const char*, QLabel*> totals[] = {
        {"Vlr. Mercancía", lblVlrMercancia}, {"Descuento", lblDescuento}, {"Vlr. IVA", lblVlrIva}, {"Total", lblTotal}};
    int column = 0;
    // Each total takes two cells of row 4, caption and then value, so the captions fall in columns
    // 0, 2, 4 and 6 and the amounts in 1, 3, 5 and 7.
    for (const auto& [caption, value] : totals) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), pnlCabecera), 4, column++);
        grid->addWidget(value, 4, column++);
    }
    grid->addWidget(label(QStringLiteral("lblCaptionTotalCuenta"), QStringLiteral("Total Cuenta :")), 5, 0);
    grid->addWidget(lblTotalCuenta, 5, 1);

    const QString q = received ? QStringLiteral("OCP") : QStringLiteral("PDC");
    const QList<std::pair<QString, QString>> lineColumns = {
        {QStringLiteral("CDGOINV"), QStringLiteral("Artículo")},
        {QStringLiteral("NombArticulo"), QStringLiteral("Descripción")},
        {QStringLiteral("Referencia"), QStringLiteral("Referencia")},
        {t.warehouse, QStringLiteral("Bodega")},
        {t.quantity, QStringLiteral("Cant. Ordenada")},
        {t.delivered, QStringLiteral("Cant. Recibida")},
        {t.unitValue, QStringLiteral("Vlr. Unit")},
        {t.discount, QStringLiteral("% Dscto")},
        {t.vat, QStringLiteral("% IVA")}};
    for (const auto& [field, title] : lineColumns) {
        ui::GridColumn c;
        c.fieldName = field;
        c.title = title;
        // These two are lookups from the item, not values of the line, so they cannot be typed
        // over.
        c.readOnly = field == QLatin1String("NombArticulo") || field == QLatin1String("Referencia");
        // Only the item and warehouse codes are put in upper case, as they are the keys searched
        // for in other tables.
        c.upperCase = field == QLatin1String("CDGOINV") || field == t.warehouse;
        dbgDetalle->setColumns(dbgDetalle->columns() << c);
    }
    const QList<std::pair<QString, QString>> listColumns = {{t.orderField, QStringLiteral("Orden")},
                                                            {t.partyField, QStringLiteral("Código")},
                                                            {QStringLiteral("FNTEDCT"), QStringLiteral("Ft")},
                                                            {QStringLiteral("PREFDCT"), QStringLiteral("Prefijo")},
                                                            {QStringLiteral("CBTEDCT"), QStringLiteral("Número")},
                                                            {t.dateField, QStringLiteral("Fecha")}};
    for (const auto& [field, title] : listColumns)
        dbgMaestro->addColumn(field, title);
    pgcControl->setTabText(pgcControl->indexOf(tbsGrid), QStringLiteral("Buscar"));

    connect(sbtTercero, &QToolButton::clicked, this, [this] { runCommand([this] { pickParty(); }); });
    connect(sbtTipo, &QToolButton::clicked, this, [this] { runCommand([this] { pickSource(); }); });
}

// ---------------------------------------------------------------------------
// Creation

void OpeningConsignmentForm::FormCreate()
{
    // The lookup tables are opened before the base class sets the window up, because headers and
    // lines draw their lookup fields from them.
    for (data::Table* table : {tblFuente, tblConsecutivo, tblArticulo, tblBodega, tblParty})
        OpenTableOrAbort(*table);
    TfmMaestroDetalle::FormCreate();
    // These handlers chain: choosing a source sets the prefix, and the new prefix runs the number
    // handler, which acts only for sources numbered by hand.
    tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->onChange = [this](data::Field&) { sourceChanged(); };
    const auto number = [this](data::Field&) { numberChanged(); };
    tblMaestro->fieldByName(QStringLiteral("PREFDCT"))->onChange = number;
    tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->onChange = number;
    // The window starts on stored documents, so their key is locked from the start;
    // tblMaestroBeforeInsert is what opens it.
    setDocumentKeyReadOnly(true);
    RecomputeDocumentTotals();
}

void OpeningConsignmentForm::FormShow()
{
    TfmMaestroDetalle::FormShow();
    pnlCuentaActual->setText(currentAccount());
    ShowAccountTotal();
}

void OpeningConsignmentForm::dtsMaestroDataChange()
{
    TfmMaestroDetalle::dtsMaestroDataChange();
    const bool editing = tblMaestro->active() && tblMaestro->isEditing();
    // The null tests here cover a signal that arrives before buildHeaderPanel has made the
    // widgets.
    if (sbtTercero) {
        sbtTercero->setVisible(editing);
        // The source is chosen for a new document only.
        sbtTipo->setVisible(tblMaestro->state() == data::DatasetState::Insert);
    }
    if (lblNombreTercero && tblMaestro->active()) {
        const QString name =
            m_side == OpeningConsignment::Side::Received ? QStringLiteral("NombProv") : QStringLiteral("NomCliente");
        // An empty table has no party to name, unless a first header is just being inserted; then
        // the name follows the code entered.
        lblNombreTercero->setText(tblMaestro->isEmpty() && !editing ? QString()
                                                                    : tblMaestro->fieldByName(name)->asString());
    }
    if (lblTotalCuenta)
        ShowAccountTotal();
}

// Sends F4 to the search that belongs to the focused control and reports the key as handled. Other
// keys, and F4 anywhere else, go to the base class.
bool OpeningConsignmentForm::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F4) {
        QWidget* focus = QApplication::focusWidget();
        // While a cell is being edited the focus is in a child of the grid, not in the grid
        // itself, so both cases are tested.
        if (focus && (focus == dbgDetalle || dbgDetalle->isAncestorOf(focus))) {
            runCommand([this] { dbgDetalleEditButtonClick(); });
            return true;
        }
        // Visibility of the button stands for the right to search: dtsMaestroDataChange shows this
        // one while editing and the source's only for a new document.
        if (focus == edtTercero && sbtTercero->isVisible()) {
            runCommand([this] { pickParty(); });
            return true;
        }
        if (focus == edtTipo && sbtTipo->isVisible()) {
            runCommand([this] { pickSource(); });
            return true;
        }
    }
    return TfmMaestroDetalle::FormKeyDown(event);
}

// ---------------------------------------------------------------------------
// Header

void OpeningConsignmentForm::setDocumentKeyReadOnly(bool readOnly)
{
    // The lock is on the fields, not on the edits, so it holds for whatever control writes to
    // them.
    for (const char* name : {"FNTEDCT", "PREFDCT", "CBTEDCT"})
        tblMaestro->fieldByName(QString::fromLatin1(name))->setReadOnly(readOnly);
}

// A stored document keeps its source, prefix and number: its lines carry
// them, and a number retyped (or a source changed under it) would leave its
// source's counter with a gap, or hold a number the counter never gave. They
// are read-only but while a new document is entered, so a stored one shown
// takes no typing in them at all.
void OpeningConsignmentForm::tblMaestroBeforeInsert(data::Dataset& dataset)
{
    TfmMaestroDetalle::tblMaestroBeforeInsert(dataset);
    // Unlocked before the new record is filled in, since sourceChanged must be able to write the
    // prefix and TakeNumberOnInsert finds the typed number in CBTEDCT.
    setDocumentKeyReadOnly(false);
}

void OpeningConsignmentForm::tblMaestroBeforeEdit(data::Dataset& dataset)
{
    TfmMaestroDetalle::tblMaestroBeforeEdit(dataset);
    setDocumentKeyReadOnly(true);
}

void OpeningConsignmentForm::tblMaestroAfterPost(data::Dataset& dataset)
{
    TfmMaestroDetalle::tblMaestroAfterPost(dataset);
    setDocumentKeyReadOnly(true);
}

void OpeningConsignmentForm::tblMaestroAfterCancel(data::Dataset& dataset)
{
    TfmMaestroDetalle::tblMaestroAfterCancel(dataset);
    // A cancelled insert leaves the fields unlocked, and the window falls back to a stored
    // document, so the lock is put back here as it is after saving.
    setDocumentKeyReadOnly(true);
}

// Changes how many digits the number edit accepts. With length 1 the pattern is [0-9]{0,1}: a 3 is
// taken, a second digit is refused, and an empty edit stays allowed. The cast is needed because
// QLineEdit hands out its validator as const.
void OpeningConsignmentForm::setNumberEntryLength(int length)
{
    // The limit is on what is typed, not on what is shown: a stored number
    // (series digit and counter) always shows whole.
    if (auto* digits = qobject_cast<QRegularExpressionValidator*>(const_cast<QValidator*>(edtNumero->validator())))
        digits->setRegularExpression(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(length)));
}

void OpeningConsignmentForm::tblMaestroNewRecord(data::Dataset& dataset)
{
    TfmMaestroDetalle::tblMaestroNewRecord(dataset);
    // The previous entry may have left the limit at one digit. A new header has no source yet, so
    // the full six are allowed until sourceChanged decides.
    setNumberEntryLength(6);
    const OpeningConsignment::SideTables& t = sideTables();
    // The placeholder also lets the header pass the check for a missing order number, as the real
    // one is only taken later, in TakeNumberOnInsert.
    dataset.fieldByName(t.orderField)->setAsString(kNoConsignmentNumber);
    dataset.fieldByName(t.dateField)->setAsDate(QDate::currentDate());
    dataset.fieldByName(t.currencyField)->setAsString(gParams.PrimaryCurrencyCode);
    // The totals on screen still belong to the document shown before, so they are zeroed along
    // with the new header.
    m_totals = {};
    showTotals();
    edtTercero->setFocus();
}

// Works out the numbering of the header's present source at each call, so it follows a change of
// FNTEDCT. The callers treat an empty result like manual numbering when they decide whether a
// counter gives the number.
QString OpeningConsignmentForm::numberingKind() const
{
    return HeaderNumberingKind(*tblMaestro, *tblFuente);
}

void OpeningConsignmentForm::sourceChanged()
{
    // A stored document keeps its prefix; only a new one takes it from the source.
    if (tblMaestro->state() != data::DatasetState::Insert)
        return;
    const QString kind = numberingKind();
    // With gParams.Month at 03, a source numbered by month gives prefix 03, and every other kind
    // gives 00.
    tblMaestro->fieldByName(QStringLiteral("PREFDCT"))
        ->setAsString(kind == kNumberingMonthly ? gParams.Month : QStringLiteral("00"));
    // A source that numbers itself takes the series digit only; the rest
    // of the number comes from its counter as the document is saved.
    setNumberEntryLength(kind.isEmpty() || kind == kNumberingManual ? 6 : 1);
}

// Completes a number typed for a manual source. For a source that numbers itself, the single digit
// typed must stay as it is, because TakeVoucherNumber passes it on to the numbering call.
void OpeningConsignmentForm::numberChanged()
{
    if (!tblMaestro->isEditing() || numberingKind() != kNumberingManual)
        return;
    data::Field* number = tblMaestro->fieldByName(QStringLiteral("CBTEDCT"));
    // Writing the padded number may run this handler again. By then it has six characters, the
    // length test fails and nothing more is written, so the chain ends there.
    const QString typed = number->asString().trimmed();
    // A typed number is stored in six digits; an empty one stays empty, so
    // that the save asks for it.
    if (!typed.isEmpty() && typed.size() < 6)
        number->setAsString(PadText(6, QLatin1Char('R'), QLatin1Char('0'), typed));
}

// Searches the party and copies its code into the header. The dialog leaves tblParty on the chosen
// row, which is where the code is read from; a cancelled search changes nothing.
void OpeningConsignmentForm::pickParty()
{
    if (!tblMaestro->isEditing())
        return;
    const bool received = m_side == OpeningConsignment::Side::Received;
    const QString code = sideTables().partyField;
    const QString name = received ? QStringLiteral("NOMBPRV") : QStringLiteral("NOMBCLI");
    if (SearchDialog().SearchTable(dtsParty, tblParty, {code, name},
                                   {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                                   received ? QStringLiteral("Seleccione un Proveedor")
                                            : QStringLiteral("Seleccione un Cliente")) == TfmSrchDlg::mrOk)
        tblMaestro->fieldByName(code)->setAsString(tblParty->fieldByName(code)->asString());
}

void OpeningConsignmentForm::pickSource()
{
    // Repeats the condition of the button's visibility, so the source of a stored document cannot
    // be changed by any route to this method.
    if (tblMaestro->state() == data::DatasetState::Insert)
        PickHeaderSource(*tblMaestro, dtsFuente, *tblFuente);
}

// Checks the header and cleans its codes, leaving the base class's step for last, so that a
// refused header never gets that far. Each refusal shows one message and throws OperationAborted.
void OpeningConsignmentForm::tblMaestroBeforePost(data::Dataset& dataset)
{
    if (!ValidarRequeridos(dataset))
        throw data::OperationAborted();
    const OpeningConsignment::SideTables& t = sideTables();
    // The order is that of the messages: the loop stops at the first blank field. The number is
    // required even from a source with its own counter, since the series digit is typed in the
    // same field.
    const std::pair<QString, QString> required[] = {
        {t.partyField, t.missingParty},
        {QStringLiteral("FNTEDCT"), QStringLiteral("Falta la Fuente")},
        {QStringLiteral("PREFDCT"), QStringLiteral("Falta el Prefijo")},
        {QStringLiteral("CBTEDCT"), QStringLiteral("Falta el Número de Comprobante")},
        {t.orderField, t.missingOrder},
    };
    for (const auto& [field, message] : required) {
        if (dataset.fieldByName(field)->asString().trimmed().isEmpty()) {
            Dialogs::error(message);
            throw data::OperationAborted();
        }
    }
    // The document's supplier or customer is one there is: its goods are
    // held for, or by, that party, named by its code without the spaces it
    // may have been typed with.
    data::Field* party = dataset.fieldByName(t.partyField);
    // Written only when trimming changes something, so a clean code causes no needless field
    // change. It is done before findKey, which must search with the code that will be stored.
    if (party->asString() != party->asString().trimmed())
        party->setAsString(party->asString().trimmed());
    if (!tblParty->findKey({party->asString()})) {
        Dialogs::error(m_side == OpeningConsignment::Side::Received ? QStringLiteral("Proveedor no existe")
                                                                     : QStringLiteral("Cliente no existe"));
        throw data::OperationAborted();
    }
    // A new document's source is one of the window's class: another (or
    // none) has no counter of these documents and no numbering to follow.
    if (dataset.state() == data::DatasetState::Insert) {
        data::Field* source = dataset.fieldByName(QStringLiteral("FNTEDCT"));
        if (source->asString() != source->asString().trimmed())
            source->setAsString(source->asString().trimmed());
        // Looks the code up for itself, purely as a test of existence. The table is filtered by
        // class, so a source that exists under another class is to be refused too.
        if (tblFuente->lookup(QStringLiteral("CDGOFTE"), source->asString(), QStringLiteral("CDGOFTE")).isNull()) {
            Dialogs::error(QStringLiteral("Tipo de Documento no existe"));
            throw data::OperationAborted();
        }
    }
    TfmMaestroDetalle::tblMaestroBeforePost(dataset);
}

// Puts the new numbers into the list of values about to be inserted, at the position of each
// field, so the list must be in field order. The order number is taken first, then the voucher
// number if the source has a counter.
void OpeningConsignmentForm::TakeNumberOnInsert(QVariantList& values)
{
    const QString order = TakeOrderNumber();
    // The numbering service has said why; the header is not saved.
    if (order == kNoConsignmentNumber)
        throw data::OperationAborted();
    values[tblMaestro->fieldByName(sideTables().orderField)->index()] = order;
    // Without a counter the number typed by the user is left in the values; with one, the full
    // number replaces the series digit.
    const QString kind = numberingKind();
    if (kind.isEmpty() || kind == kNumberingManual)
        return;
    const QString number = TakeVoucherNumber();
    if (number == kNoConsignmentNumber)
        throw data::OperationAborted();
    values[tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->index()] = number;
}

// Each side has its own numbering and its own setting for it. In both cases kNoConsignmentNumber
// coming back means that no number was given.
QString OpeningConsignmentForm::TakeOrderNumber()
{
    // A customer order is numbered as every customer order is.
    if (m_side == OpeningConsignment::Side::Given)
        return CustomerOrder::TakeOrderNumber(*tblConsecutivo, QString(), gParams.OrdersNumbering,
                                              sideTables().missingCounter);
    return OpeningConsignment::TakeSupplierOrderNumber(*tblConsecutivo, gParams.PurchaseOrdersNumbering);
}

// The typed CBTEDCT goes in as the series digit, and the month as a number, so 03 is passed as 3.
// It must therefore run while the field still holds what the user typed.
QString OpeningConsignmentForm::TakeVoucherNumber()
{
    return OpeningConsignment::TakeVoucherNumber(
        *tblConsecutivo, tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->asString(), numberingKind(),
        tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->asString(), gParams.Month.toInt());
}

// Gives back the order number held by the current header, so the header must still be on that
// document when this is called.
void OpeningConsignmentForm::ReleaseOrderNumber()
{
    OpeningConsignment::ReleaseOrderNumber(*tblConsecutivo, m_side,
                                           tblMaestro->fieldByName(sideTables().orderField)->asString());
}

// ---------------------------------------------------------------------------
// Lines

QString OpeningConsignmentForm::lineItem() const
{
    // Trimmed at every reading, so checks made before the line's codes are cleaned already see the
    // code that will be stored.
    return tblDetalle->fieldByName(QStringLiteral("CDGOINV"))->asString().trimmed();
}

QString OpeningConsignmentForm::lineWarehouse() const
{
    return tblDetalle->fieldByName(sideTables().warehouse)->asString().trimmed();
}

// Derived from item and warehouse at each call and not remembered, so it changes as soon as either
// of them is edited.
QString OpeningConsignmentForm::lineAccount()
{
    return OpeningConsignment::ConsignmentAccountOf(consignmentYear(), m_side, lineItem(), lineWarehouse()).account;
}

// Starts a line from its header. Order and party are copied because the line is tied to the
// document by the first and carries the second itself. Quantity starts at one and delivered at
// zero, as nothing has moved yet.
void OpeningConsignmentForm::tblDetalleNewRecord(data::Dataset& dataset)
{
    const OpeningConsignment::SideTables& t = sideTables();
    const QString party = tblMaestro->fieldByName(t.partyField)->asString();
    dataset.fieldByName(t.orderField)->setValue(tblMaestro->fieldByName(t.orderField)->value());
    dataset.fieldByName(t.partyField)->setAsString(party);
    dataset.fieldByName(t.quantity)->setAsFloat(1);
    dataset.fieldByName(t.delivered)->setAsFloat(0);
    dataset.fieldByName(t.state)->setAsString(QStringLiteral("0"));
    dataset.fieldByName(t.user)->setAsString(gParams.UserName);
}

void OpeningConsignmentForm::dbgDetalleEditButtonClick()
{
    // Item and warehouse decide which stock the line loads, so they can be searched only while the
    // line is new.
    if (!tblDetalle->active() || tblDetalle->state() != data::DatasetState::Insert)
        return;
    const QString column = dbgDetalle->column(dbgDetalle->selectedIndex()).fieldName;
    if (column == QLatin1String("CDGOINV")) {
        if (SearchDialog().SearchTable(
                dtsArticulo, tblArticulo,
                {QStringLiteral("CDGOINV"), QStringLiteral("DESCMIN"), QStringLiteral("REFEMIN")},
                {QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"), QStringLiteral("REFERENCIA")},
                QStringLiteral("Seleccione un Artículo")) == TfmSrchDlg::mrOk) {
            tblDetalle->fieldByName(QStringLiteral("CDGOINV"))
                ->setAsString(tblArticulo->fieldByName(QStringLiteral("CDGOINV"))->asString());
            // Runs only when an item was chosen, after its code is in the line.
            ItemPicked();
        }
    } else if (column == sideTables().warehouse) {
        if (SearchDialog().SearchTable(dtsBodega, tblBodega, {QStringLiteral("CDGOWHS"), QStringLiteral("NOMBWHS")},
                                       {QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION")},
                                       QStringLiteral("Seleccione una bodega")) == TfmSrchDlg::mrOk)
            tblDetalle->fieldByName(sideTables().warehouse)
                ->setAsString(tblBodega->fieldByName(QStringLiteral("CDGOWHS"))->asString());
        // Runs however the search ended, even when it was cancelled and the warehouse is
        // unchanged.
        WarehousePickerClosed();
    }
}

// Checks the line's account as the user leaves the warehouse column of a new line. Stored lines
// are passed over, since their item and warehouse are settled.
void OpeningConsignmentForm::dbgDetalleColExit(int column)
{
    if (m_keepingColumn || dbgDetalle->column(column).fieldName != sideTables().warehouse || !tblDetalle->active() ||
        tblDetalle->state() != data::DatasetState::Insert)
        return;
    const QString message =
        OpeningConsignment::CheckLineAccount(consignmentYear(), m_side, lineItem(), lineWarehouse(), currentAccount());
    if (message.isEmpty())
        return;
    Dialogs::error(message);
    // The user stays in "Bodega" until the line fits the account.
    m_keepingColumn = true;
    // Moving the selection leaves a column and can call this method again; the flag set around it
    // makes that inner call return at once instead of repeating the message.
    dbgDetalle->setSelectedIndex(column);
    m_keepingColumn = false;
}

// Tells whether the account can take another amount, given what is already loaded into it and the
// opening balance it must not exceed. It shows the message itself, so a caller only has to stop on
// false.
bool OpeningConsignmentForm::CheckAccountRoom(double amount)
{
    const double total = OpeningConsignment::AccountTotal(consignmentYear(), currentAccount(),
                                                          OpeningColumnsFor(gParams.FirstMonth).value);
    if (OpeningConsignment::CheckAccountRoom(total, amount, dmGlobal ? dmGlobal->OpeningAccountBalance : 0.0))
        return true;
    Dialogs::info(OpeningConsignment::RoomExceededMessage());
    return false;
}

// Asks for the next sequence of the current item in this order. An empty answer means none is
// left, and tblDetalleBeforePost then refuses the line.
QString OpeningConsignmentForm::NextLineSequence()
{
    const OpeningConsignment::SideTables& t = sideTables();
    return OpeningConsignment::NextLineSequence(consignmentYear(), m_side,
                                                tblMaestro->fieldByName(t.orderField)->asString(), lineItem());
}

// Validates every line, then completes the new ones. Unit value and size of the amounts are
// checked on each save; account, sequence, stock value and opening data are worked out only on
// insertion.
void OpeningConsignmentForm::tblDetalleBeforePost(data::Dataset& dataset)
{
    TfmMaestroDetalle::tblDetalleBeforePost(dataset);
    const OpeningConsignment::SideTables& t = sideTables();
    // Zero is refused as well as negative values.
    if (dataset.fieldByName(t.unitValue)->asFloat() <= 0) {
        Dialogs::warning(QStringLiteral("El valor unitario debe ser mayor que cero"));
        throw data::OperationAborted();
    }
    const QString tooLarge = OpeningConsignment::LineAmountError(
        dataset.fieldByName(t.quantity)->asFloat(), dataset.fieldByName(t.unitValue)->asFloat(),
        dataset.fieldByName(t.discount)->asFloat(), dataset.fieldByName(t.vat)->asFloat());
    if (!tooLarge.isEmpty()) {
        Dialogs::warning(tooLarge);
        throw data::OperationAborted();
    }
    // An edited line ends here: it already has its sequence, document key and opening data, and
    // working them out again would number it a second time.
    if (dataset.state() != data::DatasetState::Insert)
        return;
    // The line names its item and warehouse by their codes, without the
    // spaces they may have been typed with: the stock rows go by them.
    for (const QString& code : {QStringLiteral("CDGOINV"), t.warehouse}) {
        data::Field* f = dataset.fieldByName(code);
        if (f->asString() != f->asString().trimmed())
            f->setAsString(f->asString().trimmed());
    }
    // Every check comes before the first change of the line.
    const QString sequence = NextLineSequence();
    // The sequence is asked for after the item code has been trimmed and before anything else is
    // written, so a refused line is still as the user typed it, apart from the spaces.
    if (sequence.isEmpty()) {
        Dialogs::error(OpeningConsignment::TenthLineMessage());
        throw data::OperationAborted();
    }
    // The account is checked again here: a line whose "Bodega" was never
    // left would otherwise load another account's stock.
    const QString wrongAccount =
        OpeningConsignment::CheckLineAccount(consignmentYear(), m_side, lineItem(), lineWarehouse(), currentAccount());
    if (!wrongAccount.isEmpty()) {
        Dialogs::error(wrongAccount);
        throw data::OperationAborted();
    }
    const OpeningConsignment::LineAmounts amounts = OpeningConsignment::AmountsOf(
        dataset.fieldByName(t.quantity)->asFloat(), dataset.fieldByName(t.unitValue)->asFloat(),
        dataset.fieldByName(t.discount)->asFloat(), dataset.fieldByName(t.vat)->asFloat(), gParams.ValueDecimals);
    // This is the value that enters the stock, kept apart from the line's own amounts. The same
    // figure is tested against the account here and posted later, so the account receives exactly
    // what was checked.
    const double stockValue = StockValueOfNewLine();
    if (!CheckAccountRoom(stockValue))
        throw data::OperationAborted();

    dataset.fieldByName(t.sequence)->setAsString(sequence);
    // The line repeats the source, prefix and number of its header, which by now must hold the
    // final number.
    for (const char* field : {"FNTEDCT", "PREFDCT", "CBTEDCT"})
        dataset.fieldByName(QString::fromLatin1(field))
            ->setValue(tblMaestro->fieldByName(QString::fromLatin1(field))->value());
    FillLineBeforeSave(amounts, stockValue);
    OpeningConsignment::SetLineOpening(dataset, SessionPostingContext(), dataset.fieldByName(t.quantity)->asFloat(),
                                       LineOwnValue(amounts));
    // Rounding comes last so that it also covers the fields filled by the two steps before it;
    // done earlier, those would keep their extra decimals.
    RoundFloatFields(dataset, SessionPostingContext());
    // Handed to PostDetailLine, which relies on this method having run for the same line. It is
    // set at the very end, so a refused line does not leave its value behind.
    m_pendingStockValue = stockValue;
}

// Loads the saved line into the stock with the value that passed the account check, rather than
// working it out again from the stored fields.
void OpeningConsignmentForm::PostDetailLine()
{
    const OpeningConsignment::SideTables& t = sideTables();
    OpeningConsignment::PostLineStock(consignmentYear(), m_side, lineItem(), lineWarehouse(), lineAccount(),
                                      SessionPostingContext(), tblDetalle->fieldByName(t.quantity)->asFloat(),
                                      m_pendingStockValue);
}

// Takes a stored line out of the stock, the reverse of PostDetailLine. The value comes from the
// stored line, because m_pendingStockValue belongs to the last line entered, which may be another
// one.
void OpeningConsignmentForm::UnpostDetailLine()
{
    const OpeningConsignment::SideTables& t = sideTables();
    // A given line keeps the account it was loaded into; a received line's
    // is the one its item and warehouse give.
    const QString account = m_side == OpeningConsignment::Side::Given
                                ? tblDetalle->fieldByName(QStringLiteral("CDGOCTA"))->asString()
                                : lineAccount();
    OpeningConsignment::UnpostLineStock(consignmentYear(), m_side, lineItem(), lineWarehouse(), account,
                                        SessionPostingContext(), tblDetalle->fieldByName(t.quantity)->asFloat(),
                                        StockValueOfStoredLine());
}

// Sums the lines of the document again and writes the result into the header.
// RecomputeDocumentTotals does the same sum but only shows it.
void OpeningConsignmentForm::UpdateHeaderTotals()
{
    m_totals = OpeningConsignment::RecomputeDocumentTotals(
        consignmentYear(), m_side, tblMaestro->fieldByName(sideTables().orderField)->asString(),
            gParams.ValueDecimals);
    WriteHeaderTotals();
}

void OpeningConsignmentForm::WriteHeaderTotals()
{
    OpeningConsignment::WriteHeaderTotals(*tblMaestro, m_totals, SessionPostingContext());
}

void OpeningConsignmentForm::tblDetalleAfterPost(data::Dataset& dataset)
{
    TfmMaestroDetalle::tblDetalleAfterPost(dataset);
    // Shows m_totals as it stands, without summing again. The account total is asked for anew, as
    // the line has just changed it.
    showTotals();
    ShowAccountTotal();
}

void OpeningConsignmentForm::tblDetalleAfterDelete(data::Dataset& dataset)
{
    TfmMaestroDetalle::tblDetalleAfterDelete(dataset);
    // The deleted line must leave the totals too, so they are summed again from the lines that
    // remain.
    RecomputeDocumentTotals();
    ShowAccountTotal();
}

// ---------------------------------------------------------------------------
// Totals

void OpeningConsignmentForm::RecomputeDocumentTotals()
{
    // Cleared first, so that a closed or empty table shows zeros and not the amounts of the
    // document seen before.
    m_totals = {};
    if (tblMaestro->active() && !tblMaestro->isEmpty())
        m_totals = OpeningConsignment::RecomputeDocumentTotals(
            consignmentYear(), m_side, tblMaestro->fieldByName(sideTables().orderField)->asString(),
            gParams.ValueDecimals);
    showTotals();
}

// Only displays m_totals, so whoever changes it must call this afterwards. The grand total is
// calculated from the other amounts at each call and can't disagree with them.
void OpeningConsignmentForm::showTotals()
{
    lblVlrMercancia->setText(consignmentMoney(m_totals.gross));
    lblDescuento->setText(consignmentMoney(m_totals.discount));
    lblVlrIva->setText(consignmentMoney(m_totals.vat));
    lblTotal->setText(consignmentMoney(m_totals.total()));
}

// Covers the current account and not just this document, using the value column that belongs to
// the first month. CheckAccountRoom measures a new line against the same figure, so the user sees
// what the check will use.
void OpeningConsignmentForm::ShowAccountTotal()
{
    lblTotalCuenta->setText(consignmentMoney(OpeningConsignment::AccountTotal(
        consignmentYear(), currentAccount(), OpeningColumnsFor(gParams.FirstMonth).value)));
}

} // namespace zav
