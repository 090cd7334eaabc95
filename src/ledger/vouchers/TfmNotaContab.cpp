/*
 * Runs the entry window for journal vouchers on top of TfmNota: it adds header controls for a
 * third party and an account, calls and saves voucher templates, and restricts entry in the
 * closing period. The constructor builds the controls, FormCreate then chooses the filters by
 * period and opens the template table, and dtsMaestroDataChange keeps the controls in step with
 * the header's state. Calling a template writes the header and then posts its lines one by one
 * through the same events as typed lines. FSavingLine links those events to the key handler, which
 * holds the Down arrow while a line is being saved.
 */
#include "ledger/vouchers/TfmNotaContab.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/FormTable.h"
#include "frame/forms/ShowMultiButtonDialog.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/posting/VoucherPosting.h"
#include "ledger/masters/TfmTerceros.h"
#include "ledger/rules/VoucherTemplates.h"
#include "ledger/vouchers/TFmPlantilla.h"
#include "ledger/vouchers/VoucherPrints.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/os/SystemLocale.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>

namespace zav {

namespace {

const QString kInflationAdjustmentDelete =
    QString::fromUtf8("No pueden borrar Ajustes por Inflación por esta opción. Efectue esta operación por Ajuste "
                      "otras cuentas.");

// The amount typed in the "Valor" box: its own default form ("0.00", a
// point and at most two decimals), or the session's number format with its
// thousands and decimal separators ("1.500,75").
bool parseAmount(const QString& text, double& amount)
{
    // With a point for thousands and a comma for decimals, "1.500,75" fails the plain pattern,
    // loses its point to become "1500,75", and is read as 1500.75. "1.50" matches the plain
    // pattern and stays 1.5, while "1.500" has three digits after the point, so the point counts
    // as a thousands separator and gives 1500.
    QString t = text.trimmed();
    t.remove(QLatin1Char(' '));
    static const QRegularExpression plain(QStringLiteral("^-?\\d+(\\.\\d{1,2})?$"));
    static const QRegularExpression number(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    if (!plain.match(t).hasMatch()) {
        const QChar thousands = os::SystemLocale::thousandSeparator();
        const QChar decimals = os::SystemLocale::decimalSeparator();
        // If both separators were the same character, removing the thousands one would also delete
        // the decimal mark and multiply the amount, so nothing is removed then.
        if (!thousands.isNull() && thousands != decimals)
            t.remove(thousands);
        if (!decimals.isNull() && decimals != QLatin1Char('.'))
            t.replace(decimals, QLatin1Char('.'));
        // The second pattern runs on the translated text and accepts more than two decimals;
        // letters, a second decimal point or an empty box end here with false, and amount is left
        // as it was.
        if (!number.match(t).hasMatch())
            return false;
    }
    bool ok = false;
    // By now the decimal mark is a point, so the C locale reads the text the same way whatever the
    // session's regional settings are.
    amount = QLocale::c().toDouble(t, &ok);
    return ok;
}

} // namespace

TfmNotaContab::TfmNotaContab(QWidget* owner) : TfmNota(owner)
{
    setObjectName(QStringLiteral("fmNotaContab"));
    setWindowTitle(QStringLiteral("Notas Contables (Débito / Crédito)"));
    // This value only holds until FormCreate, which assigns the filter again in both of its
    // branches according to the period.
    FSourceFilter = QStringLiteral("CLASFTE = 2");
    FOriginCode = QStringLiteral("02");

    // The templates are the installation's, on the global connection.
    tblPlantilla = makeTable(QStringLiteral("tblPlantilla"), QStringLiteral("ZAVKONDC"), QString(),
                             dmGlobal ? dmGlobal->AdsGlobal() : nullptr);
    dtsPlantilla = makeSource(tblPlantilla, QStringLiteral("dtsPlantilla"));

    // The two lookup fields take their text from tblTercero and tblCuenta by the header's codes,
    // so the header shows names that are not typed into these fields. edtNombreCuenta is bound to
    // the second one, by its name "Cuenta".
    tblMaestro->addLookupField(QStringLiteral("Tercero"), data::FieldType::Character, 32, QStringLiteral("BENEDCT"),
                               tblTercero, QStringLiteral("NITBTCR"), QStringLiteral("BENETCR"));
    tblMaestro->addLookupField(QStringLiteral("Cuenta"), data::FieldType::Character, 32, QStringLiteral("CUENDCT"),
                               tblCuenta, QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA"));

    // The mark of a line save in progress also goes when the line's write
    // fails after its checks passed (a post error of the line table).
    if (auto* lines = dynamic_cast<FormTable*>(tblDetalle))
        lines->dropOnFailedWrite(FSavingLine);

    // Runs last because it binds to dtsMaestro and places widgets in pnlCabecera and ToolBar1,
    // which must exist by then.
    buildJournalControls();
}

// The month is compared at each call and not remembered, so the answer follows the session's
// period if that changes while the window is open.
bool TfmNotaContab::closingPeriod()
{
    return gParams.Month == kClosingPeriod;
}

void TfmNotaContab::buildJournalControls()
{
    auto* grid = qobject_cast<QGridLayout*>(pnlCabecera->layout());
    auto edit = [this](const QString& name, const QString& field) {
        auto* e = ui::bind<ui::DBEdit>(dtsMaestro, field, name, pnlCabecera);
        e->setUpperCase(true);
        return e;
    };
    auto button = [this](QWidget* parent, const QString& name, const QString& text, const QString& hint) {
        auto* b = new QToolButton(parent);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(hint);
        return b;
    };
    auto label = [this](const QString& name, const QString& text) {
        auto* l = new QLabel(text, pnlCabecera);
        l->setObjectName(name);
        return l;
    };
    edtTercero = edit(QStringLiteral("edtTercero"), QStringLiteral("BENEDCT"));
    sbtTercero =
        button(pnlCabecera, QStringLiteral("sbtTercero"), QStringLiteral("..."), QStringLiteral("Buscar Tercero"));
    edtNombreTercero = edit(QStringLiteral("edtNombreTercero"), QStringLiteral("BENODCT"));
    sbtNuevoTercero =
        button(pnlCabecera, QStringLiteral("sbtNuevoTercero"), QStringLiteral("+"), QStringLiteral("Nuevo Tercero"));
    edtCuenta = edit(QStringLiteral("edtCuenta"), QStringLiteral("CUENDCT"));
    sbtCuenta =
        button(pnlCabecera, QStringLiteral("sbtCuenta"), QStringLiteral("..."), QStringLiteral("Buscar Cuenta"));
    edtNombreCuenta = edit(QStringLiteral("edtNombreCuenta"), QStringLiteral("Cuenta"));
    // The account's name is derived from CUENDCT, so the box takes neither typing nor focus; the
    // third party's name box stays open, because BENODCT is a field of the header itself.
    edtNombreCuenta->setControlReadOnly(true);
    edtNombreCuenta->setFocusPolicy(Qt::NoFocus);

    if (grid) {
        // The row count is taken before anything is added, so the new rows go below those already
        // laid out: with 4 rows in the grid, the third party lands on row 4 and the account on row
        // 5, counting from 0.
        const int row = grid->rowCount();
        grid->addWidget(label(QStringLiteral("lblTercero"), QStringLiteral("Tercero")), row, 0);
        grid->addWidget(edtTercero, row, 1);
        grid->addWidget(sbtTercero, row, 2);
        grid->addWidget(edtNombreTercero, row, 3);
        grid->addWidget(sbtNuevoTercero, row, 4);
        grid->addWidget(label(QStringLiteral("lblCuentaEnc"), QStringLiteral("Cuenta")), row + 1, 0);
        grid->addWidget(edtCuenta, row + 1, 1);
        grid->addWidget(sbtCuenta, row + 1, 2);
        grid->addWidget(edtNombreCuenta, row + 1, 3);
    }

    tbtLlamarPlantilla = button(ToolBar1, QStringLiteral("tbtLlamarPlantilla"), QStringLiteral("Llamar Plantilla"),
                                QStringLiteral("Llamar Plantilla"));
    tbtGrabarPlantilla = button(ToolBar1, QStringLiteral("tbtGrabarPlantilla"), QStringLiteral("Grabar Plantilla"),
                                QStringLiteral("Grabar Plantilla"));
    // Toolbar buttons take no keyboard focus: the templates are reached by
    // keys of the window, as its other commands are (Alt+L calls one, Alt+G
    // saves one), whatever control has the keyboard.
    auto commandKey = [this](const QKeySequence& keys, QToolButton* target) {
        auto* action = new QAction(this);
        action->setShortcut(keys);
        // The shortcut works while the focus is in this window or one of its children, so the same
        // keys pressed in another window do not reach this voucher.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
        connect(action, &QAction::triggered, target, [target] {
            // The action itself stays enabled, so the button's state is tested at the moment of
            // the key: Alt+L does nothing once dtsMaestroDataChange has disabled the button.
            if (target->isEnabled())
                target->click();
        });
    };
    commandKey(QKeySequence(Qt::ALT | Qt::Key_L), tbtLlamarPlantilla);
    commandKey(QKeySequence(Qt::ALT | Qt::Key_G), tbtGrabarPlantilla);
    ToolBar1->addWidget(tbtLlamarPlantilla);
    ToolBar1->addWidget(tbtGrabarPlantilla);

    // The account's name is a lookup of CUENDCT: the engine tells the
    // widgets of the field that changed, so the name is shown again here.
    connect(dtsMaestro, &data::DataSource::fieldChanged, this, [this](data::Field* field) {
        if (field && field->fieldName() == QLatin1String("CUENDCT"))
            edtNombreCuenta->revert();
    });
    connect(sbtTercero, &QToolButton::clicked, this, [this] { runCommand([this] { sbtTerceroClick(); }); });
    connect(sbtCuenta, &QToolButton::clicked, this, [this] { runCommand([this] { sbtCuentaClick(); }); });
    connect(sbtNuevoTercero, &QToolButton::clicked, this, [this] { runCommand([this] { sbtNuevoTerceroClick(); }); });
    connect(tbtLlamarPlantilla, &QToolButton::clicked, this,
            [this] { runCommand([this] { tbtLlamarPlantillaClick(); }); });
    connect(tbtGrabarPlantilla, &QToolButton::clicked, this,
            [this] { runCommand([this] { tbtGrabarPlantillaClick(); }); });
}

// ---------------------------------------------------------------------------
// Creation and header

void TfmNotaContab::FormCreate()
{
    // The closing period offers only the closing source, and accounts
    // without interface: the open documents keep no month 13.
    if (closingPeriod()) {
        FSourceFilter = QStringLiteral("CLASFTE = 2 AND CDGOFTE = :closingSource");
        FSourceFilterParams = {{QStringLiteral("closingSource"), QString(kClosingSource)}};
        tblCuenta->setFilter(QStringLiteral("TIPOCTA = 'D' AND IFSECTA = :none"),
                             {{QStringLiteral("none"), QString(kInterfaceNone)}});
        tblCuenta->setFiltered(true);
    } else {
        FSourceFilter = QStringLiteral("CLASFTE = 2");
        // The filter text and its bound values change together; a closingSource value left here
        // would belong to a placeholder that this filter does not have.
        FSourceFilterParams.clear();
    }
    TfmNota::FormCreate();
    OpenTableOrAbort(*tblPlantilla);
}

void TfmNotaContab::tblMaestroAfterOpen(data::Dataset& dataset)
{
    TfmNota::tblMaestroAfterOpen(dataset);
    // The handler is set after each opening, when the table's fields can be reached by name; from
    // then on a change of the code also brings the name.
    dataset.fieldByName(QStringLiteral("BENEDCT"))->onChange = [this](data::Field& f) { BENEDCTChange(f); };
}

void TfmNotaContab::BENEDCTChange(data::Field& sender)
{
    // A change outside insert or edit must not write BENODCT, as the record is not open for
    // writing.
    if (!tblMaestro->isEditing())
        return;
    // The name follows the code: the third party's name, or nothing for a
    // code that names none.
    const QString code = sender.asString().trimmed();
    QString name;
    if (!code.isEmpty() && tblTercero->active())
        name = tblTercero->lookup(QStringLiteral("NITBTCR"), code, QStringLiteral("BENETCR")).toString();
    tblMaestro->fieldByName(QStringLiteral("BENODCT"))->setAsString(name);
}

void TfmNotaContab::tblMaestroNewRecord(data::Dataset& dataset)
{
    TfmNota::tblMaestroNewRecord(dataset);
    // The closing values come after the base's defaults so that they replace them. The source goes
    // before the prefix, because a change of source runs a prefix rule of its own that would
    // otherwise have the last word.
    if (closingPeriod()) {
        dataset.fieldByName(QStringLiteral("FNTEDCT"))->setAsString(kClosingSource);
        dataset.fieldByName(QStringLiteral("PREFDCT"))->setAsString(kClosingPeriod);
    }
}

void TfmNotaContab::dtsMaestroDataChange()
{
    TfmNota::dtsMaestroDataChange();
    // sbtTercero is null until buildJournalControls creates it, so a data change that arrives
    // earlier gets the base's treatment and stops here.
    if (!sbtTercero || !tblMaestro->active())
        return;
    const bool closing = closingPeriod();
    const bool inserting = tblMaestro->state() == data::DatasetState::Insert;
    const bool editing = tblMaestro->isEditing();
    data::Field* source = tblMaestro->findField(QStringLiteral("FNTEDCT"));
    const bool sourceReadOnly = source && source->readOnly();
    // The source can be chosen only on a new header whose source field is still writable, and not
    // in the closing period, where tblMaestroNewRecord has already fixed it.
    sbtTipo->setVisible(inserting && !sourceReadOnly && !closing);
    dteFecha->setEnabled(editing && !closing);
    const QString kind = numberingKind();
    // Manual numbering gets an entry of 6 characters and the other kinds get 1; an empty kind
    // leaves the length as it was.
    if (!kind.isEmpty())
        SetNumberEntryLength(kind == kNumberingManual ? 6 : 1);
    dbnFuente->setEnabled(!editing);
    edtNombreTipo->setEnabled(!editing && !closing);
    edtTipo->setEnabled(!closing);
    if (data::Field* party = tblMaestro->findField(QStringLiteral("CLPRDCT")); party && source)
        party->setReadOnly(sourceReadOnly);
    // These buttons show only in insert or edit, the same condition the two search handlers test
    // for themselves, since F4 reaches them without a button.
    sbtTercero->setVisible(editing);
    sbtCuenta->setVisible(editing);
    sbtNuevoTercero->setVisible(editing);
    tbtLlamarPlantilla->setEnabled(inserting);
}

void TfmNotaContab::sbtTerceroClick()
{
    if (!tblMaestro->isEditing())
        return;
    // Third parties created meanwhile (the new third party button) count.
    tblTercero->refresh();
    // The dialog leaves tblTercero on the row chosen, so the code is read from its current record.
    // Writing it to BENEDCT sets off BENEDCTChange, which fills in the name.
    if (SearchDialog().SearchTable(dtsTercero, tblTercero, {QStringLiteral("NITBTCR"), QStringLiteral("BENETCR")},
                                   {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                                   QStringLiteral("Seleccione un Tercero")) == TfmSrchDlg::mrOk)
        tblMaestro->fieldByName(QStringLiteral("BENEDCT"))
            ->setAsString(tblTercero->fieldByName(QStringLiteral("NITBTCR"))->asString());
}

void TfmNotaContab::sbtCuentaClick()
{
    if (!tblMaestro->isEditing())
        return;
    // The search runs on tblCuenta with whatever filter it carries, so in the closing period it
    // offers only detail accounts without interface, as set in FormCreate.
    if (SearchDialog().SearchTable(dtsCuenta, tblCuenta, {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA")},
                                   {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                                   QStringLiteral("Seleccione una Cuenta")) == TfmSrchDlg::mrOk)
        tblMaestro->fieldByName(QStringLiteral("CUENDCT"))
            ->setAsString(tblCuenta->fieldByName(QStringLiteral("CDGOCTA"))->asString());
}

void TfmNotaContab::sbtNuevoTerceroClick()
{
    // A window of its own: the voucher stays as it is while the third party
    // is entered, and the lookup offers it once it is saved.
    TfmTerceros::NewThirdParty(nullptr);
}

void TfmNotaContab::tblMaestroBeforeDelete(data::Dataset& dataset)
{
    // Inflation adjustments are removed only from their own window, which
    // reverses what they adjusted.
    if (dataset.fieldByName(QStringLiteral("FNTEDCT"))->asString().trimmed() == QLatin1String("AI")) {
        Dialogs::info(kInflationAdjustmentDelete);
        // The exception is what gives up the delete after the message; it leaves before the base
        // handler runs, so none of its steps are taken for such a voucher.
        throw data::OperationAborted();
    }
    TfmNota::tblMaestroBeforeDelete(dataset);
}

void TfmNotaContab::tbtImprimirClick()
{
    if (!tblMaestro->active() || tblMaestro->isEmpty() || !dmGlobal || !dmGlobal->AdsLocal())
        return;
    const int choice =
        ShowMultiButtonDialog(QStringLiteral("Confirmación"), QStringLiteral("Formato de Impresión"), MsgIcon::Question,
                              {QStringLiteral("Estándar"), QStringLiteral("Zeravid")});
    // The choice counts the buttons from 1 in the order given: 1 prints the standard layout and 2
    // the pre-printed one. Any other result means no layout was picked, and nothing is printed.
    if (choice != 1 && choice != 2)
        return;
    const QString source = tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->asString();
    const QString prefix = tblMaestro->fieldByName(QStringLiteral("PREFDCT"))->asString();
    const QString number = tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->asString();
    if (choice == 1)
        PrintVoucherStandard(*dmGlobal->AdsLocal(), source, prefix, number);
    else
        PrintVoucherPreprinted(*dmGlobal->AdsLocal(), source, prefix, number);
}

// ---------------------------------------------------------------------------
// Lines

void TfmNotaContab::tblDetalleNewRecord(data::Dataset& dataset)
{
    TfmNota::tblDetalleNewRecord(dataset);
    // Written after the base handler, so this origin stands whatever the base put in the column;
    // it is the same code as FOriginCode.
    dataset.fieldByName(QStringLiteral("ORITMVK"))->setAsString(QStringLiteral("02"));
}

void TfmNotaContab::CDGOCTAChange(data::Field&)
{
    if (!tblDetalle->isEditing())
        return;
    // A description written for another account does not describe this one.
    tblDetalle->fieldByName(QStringLiteral("DESCMVK"))->clear();
    ClearWhatTheAccountDoesNotTake(*tblDetalle, lineAccount());
    // Every column stays editable here, the cost centre too.
    for (int i = 0; i < dbgDetalle->columnCount(); ++i) {
        // The column is held as a copy, so the change takes effect only when setColumn writes it
        // back, and that is done only for a cost centre column that is read-only.
        ui::GridColumn column = dbgDetalle->column(i);
        if (column.fieldName == QLatin1String("CDGOCCTO") && column.readOnly) {
            column.readOnly = false;
            dbgDetalle->setColumn(i, column);
        }
    }
}

void TfmNotaContab::tblDetalleBeforePost(data::Dataset& dataset)
{
    // The mark goes up before the checks, so it covers the whole save. It comes down in one of
    // three places: below when the checks refuse the line, through dropOnFailedWrite when the
    // write fails, or in tblDetalleAfterPost.
    FSavingLine = true;
    try {
        TfmNota::tblDetalleBeforePost(dataset);
    } catch (...) {
        // A save the checks refused is over: the grid's Down arrow works
        // again at once, on the line left in insert for correction.
        FSavingLine = false;
        throw;
    }
}

void TfmNotaContab::tblDetalleAfterPost(data::Dataset& dataset)
{
    try {
        TfmNota::tblDetalleAfterPost(dataset);
    } catch (...) {
        // The line is already written here, but an error in the base's follow-up must lower the
        // mark too, or the Down arrow would stay blocked in the grid.
        FSavingLine = false;
        throw;
    }
    FSavingLine = false;
}

// ---------------------------------------------------------------------------
// Keys

bool TfmNotaContab::FormKeyDown(QKeyEvent* event)
{
    QWidget* focus = QApplication::focusWidget();
    // The focus may be on the grid or on a cell editor inside it, and both count as being in the
    // grid.
    const bool inGrid = focus && (focus == dbgDetalle || dbgDetalle->isAncestorOf(focus));
    // Returning true consumes the key, so the grid cannot move to another line while the current
    // one is still being saved.
    if (inGrid && event->key() == Qt::Key_Down && FSavingLine)
        return true;
    // Only a bare F4 opens a search; with a modifier, as in Alt+F4, the key goes on to the base
    // form.
    if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier) {
        if (focus == edtTercero) {
            runCommand([this] { sbtTerceroClick(); });
            return true;
        }
        if (focus == edtCuenta) {
            runCommand([this] { sbtCuentaClick(); });
            return true;
        }
    }
    // Only keys that would type a character are looked at. Combinations with Ctrl or Alt and keys
    // without text, such as the arrows, pass through to the base.
    if (inGrid && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !event->text().isEmpty() &&
        event->text().at(0).isPrint()) {
        const int index = dbgDetalle->selectedIndex();
        bool readOnly = dbgDetalle->isReadOnly();
        // Without a valid selected column, only the grid's own read-only state decides. Otherwise
        // the grid, the column or the field can each make the cell read-only.
        if (index >= 0 && index < dbgDetalle->columnCount()) {
            readOnly = readOnly || dbgDetalle->column(index).readOnly;
            if (data::Field* field = dbgDetalle->columnField(index))
                readOnly = readOnly || field->readOnly();
        }
        if (readOnly) {
            // The key is dropped and the focus goes on as Enter takes it.
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            EnterAsTab(&enter);
            return true;
        }
    }
    return TfmNota::FormKeyDown(event);
}

// ---------------------------------------------------------------------------
// Templates

bool TfmNotaContab::askTemplateAmount(const QString& description, double& amount)
{
    QString value = QStringLiteral("0.00");
    for (;;) {
        // The same variable goes back into the box, so after a refused entry the user corrects the
        // typed text and does not start over. Confirming the initial "0.00" is accepted as zero.
        if (!Dialogs::askText(QStringLiteral("Valor"), description, value))
            return false;
        if (parseAmount(value, amount))
            return true;
        Dialogs::error(QStringLiteral("El valor digitado no es un número válido"));
    }
}

void TfmNotaContab::tbtLlamarPlantillaClick()
{
    // The lines are entered under a header that is still being inserted, so a saved or edited
    // voucher is left untouched even when this is called without the button.
    if (!tblMaestro->active() || tblMaestro->state() != data::DatasetState::Insert || !dmGlobal)
        return;
    if (!tblPlantilla->active())
        OpenTableOrAbort(*tblPlantilla);
    // Refreshed before the search so that templates saved since the table was opened are offered
    // too.
    tblPlantilla->refresh();
    if (SearchDialog().SearchTable(dtsPlantilla, tblPlantilla,
                                   {QStringLiteral("PLANTILLA"), QStringLiteral("NPLANTILLA")},
                                   {QStringLiteral("PLANTILLA"), QStringLiteral("DESCRIPCION")},
                                   QStringLiteral("Seleccione una Plantilla")) != TfmSrchDlg::mrOk)
        return;
    const QString code = tblPlantilla->fieldByName(QStringLiteral("PLANTILLA"))->asString();
    const std::optional<VoucherTemplate> plantilla = ReadVoucherTemplate(*dmGlobal->AdsGlobal(), code);
    // The list and the template are read separately, so a template picked from the list may no
    // longer be found; nothing has been written to the header at this point.
    if (!plantilla) {
        Dialogs::error(QStringLiteral("La plantilla ") + code.trimmed() + QStringLiteral(" no existe"));
        return;
    }

    // The header: the source first, so its prefix rule runs and the
    // template's prefix then replaces it.
    const TemplateHeader& h = plantilla->header;
    auto header = [this](const char* name) { return tblMaestro->fieldByName(QString::fromLatin1(name)); };
    header("FNTEDCT")->setAsString(h.source);
    header("PREFDCT")->setAsString(h.prefix);
    header("DESCDCT")->setAsString(h.conceptText);
    header("STATDCT")->setAsString(h.status);
    header("NUMADCT")->setAsFloat(h.lineCount);
    header("BENODCT")->setAsString(h.thirdPartyName);
    header("CUENDCT")->setAsString(h.account);
    header("USERDCT")->setAsString(h.user);
    // The third party comes after its name: this change runs BENEDCTChange, which replaces the
    // template's name with the one now on file, or empties it when the code is not found.
    header("BENEDCT")->setAsString(h.thirdParty);

    // The lines, each through the normal line save; the first insert saves
    // the header and so takes its number. A line that is refused stops the
    // call; the lines saved before it stay.
    auto line = [this](const QString& name) { return tblDetalle->fieldByName(name); };
    for (const TemplateLine& t : plantilla->lines) {
        tblDetalle->append();
        try {
            double debit = t.debit;
            double credit = t.credit;
            if (h.askValue) {
                double amount = 0;
                if (!askTemplateAmount(t.description, amount)) {
                    tblDetalle->cancel();
                    return;
                }
                // The template decides the side and the user only the amount: with 250 typed, a
                // template line of debit 100 becomes debit 250 and credit 0, and one of credit 80
                // becomes debit 0 and credit 250. A line without a debit goes to the credit side.
                debit = t.debit > 0 ? amount : 0;
                credit = t.debit > 0 ? 0 : amount;
            }
            line(QStringLiteral("VRDBMVK"))->setAsFloat(debit);
            line(QStringLiteral("VRCRMVK"))->setAsFloat(credit);
            // The account first: its change clears what the account does
            // not take, and the template's own values come after it.
            const QVariantMap fields = TemplateLineFields(t);
            line(QStringLiteral("CDGOCTA"))->setValue(fields.value(QStringLiteral("CDGOCTA")));
            // A QVariantMap is walked in key order, which need not put the account first, so the
            // account is written on its own above and skipped here.
            for (auto it = fields.cbegin(); it != fields.cend(); ++it)
                if (it.key() != QLatin1String("CDGOCTA"))
                    line(it.key())->setValue(it.value());
            tblDetalle->post();
        } catch (...) {
            // The refused line is discarded before the error goes on, so the grid is not left with
            // a half-filled line in insert.
            if (tblDetalle->isEditing())
                tblDetalle->cancel();
            throw;
        }
    }
}

void TfmNotaContab::tbtGrabarPlantillaClick()
{
    // The template is made from the voucher found by its source, prefix and number, so the header
    // must be saved first; changes still in the edit buffer would not be part of it.
    if (!tblMaestro->active() || tblMaestro->isEmpty() || tblMaestro->isEditing()) {
        Dialogs::info(QStringLiteral("Grabe el documento antes de crear una plantilla con él"));
        return;
    }
    OpenTemplateFromVoucher(this, tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->asString(),
                            tblMaestro->fieldByName(QStringLiteral("PREFDCT"))->asString(),
                            tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->asString());
}

} // namespace zav
