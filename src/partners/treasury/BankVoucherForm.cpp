/*
 * Runs the header bank and the payment instruments of a voucher on top of TfmNota's line and
 * posting hooks. A bank code is validated and carries its ledger account into the header. An
 * instrument chosen in pickInstrument is remembered in FInstrumentPicked and FInstrumentRow, gets
 * a pair number in tblDetalleBeforePost, changes state in PostDetailLine, and is forgotten in
 * tblDetalleAfterPost before the offset line is asked for. Deleting goes the other way: the
 * before-delete hooks refuse instruments moved again, UnpostDetailLine gives the instrument its
 * earlier state back, and tblDetalleAfterDelete removes the line with the same pair number.
 */
#include "partners/treasury/BankVoucherForm.h"

#include "frame/data/DataUtils.h"
#include "frame/forms/ControlUtils.h"
#include "frame/forms/FormTable.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/posting/LinePairs.h"
#include "frame/posting/VoucherPosting.h"
#include "partners/treasury/TfmPosfechados.h"
#include "partners/vouchers/HeadedVoucherPrint.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/DisplayFormat.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <memory>
#include <utility>

namespace zav {

// The settings are stored, the tables made and the lookup fields added before buildBankControls
// runs, because its edits bind to NombBan and Cuenta. The defaults set here, such as
// FOfferedStates, can still be changed by a derived constructor, which runs afterwards.
BankVoucherForm::BankVoucherForm(QWidget* owner, const Setup& setup)
    : TfmNota(owner), m_printTitle(QString::fromUtf8(setup.printTitle)),
      m_bankLabel(QString::fromUtf8(setup.bankLabel)), m_bankRequired(setup.bankRequired)
{
    setObjectName(QString::fromLatin1(setup.objectName));
    setWindowTitle(QString::fromUtf8(setup.caption));
    // The line's account and description are picked as well as typed (the
    // account, the cheque or the document settled), also once the picked
    // instrument makes them read only: their buttons keep Enter stopping
    // there.
    GiveLineColumnsPickers({"CDGOCTA", "DESCMVK"});
    FSourceFilter = QStringLiteral("CLASFTE = :clase");
    FSourceFilterParams = {{QStringLiteral("clase"), setup.sourceClass}};
    FOriginCode = QString::fromLatin1(setup.originCode);
    FOfferedStates = {BankVouchers::kPending, BankVouchers::kReturned};

    tblBanco = makeTable(QStringLiteral("tblBanco"), QStringLiteral("TBLPARBN"), QStringLiteral("CDGOBAN"));
    dtsBanco = makeSource(tblBanco, QStringLiteral("dtsBanco"));
    tblCuentaBanco = makeTable(QString());
    SetUpVoucherTable(*tblCuentaBanco, VoucherTable::Accounts);
    tblCuentaBanco->setName(QStringLiteral("tblCuentaBanco"));
    tblFormaPago = makeTable(QStringLiteral("tblFormaPago"), QStringLiteral("TBLFPAGO"), QStringLiteral("CDGOPAG"));
    tblPosfechados =
        makeTable(QStringLiteral("tblPosfechados"), QStringLiteral("TBLKONCG"), QStringLiteral("VALCHECK"));

    // Both names are lookups, not stored text: NombBan follows BANCDCT through tblBanco, and
    // Cuenta follows CUENDCT through tblCuentaBanco. Changing either key changes the name with it.
    tblMaestro->addLookupField(QStringLiteral("NombBan"), data::FieldType::Character, 20, QStringLiteral("BANCDCT"),
                               tblBanco, QStringLiteral("CDGOBAN"), QStringLiteral("NOMBBAN"));
    tblMaestro->addLookupField(QStringLiteral("Cuenta"), data::FieldType::Character, 32, QStringLiteral("CUENDCT"),
                               tblCuentaBanco, QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA"));

    // A state change refused inside a line's unit is told once the unit has
    // rolled back, so no message waits inside an open transaction.
    auto* lines = static_cast<FormTable*>(tblDetalle);
    // Write and delete get the same wrapper, since both can reach moveInstrument, which leaves its
    // reason in m_refusal.
    for (FormTable::Around* around : {&lines->aroundWrite, &lines->aroundDelete}) {
        // The handler already installed is copied by value, because the slot it came from is
        // overwritten by the next statement. The wrapper calls this copy, so the unit of work
        // itself stays as it was.
        FormTable::Around inner = *around;
        *around = [this, inner](const FormTable::Write& write) {
            // A reason left from an earlier attempt must not be shown for this one.
            m_refusal.clear();
            try {
                inner(write);
            } catch (const data::OperationAborted&) {
                // An empty m_refusal means the abort came from elsewhere, so nothing more is shown
                // here. The exchange empties the text as it is read, so one refusal is told once.
                if (!m_refusal.isEmpty())
                    Dialogs::error(std::exchange(m_refusal, QString()));
                // The abort goes on to the caller, which must still learn that the line was not
                // written or deleted.
                throw;
            }
        };
    }
    buildBankControls(setup);
}

// Null when the header panel has no layout or one of another kind; callers must test it.
QGridLayout* BankVoucherForm::headerGrid() const
{
    return qobject_cast<QGridLayout*>(pnlCabecera->layout());
}

void BankVoucherForm::buildBankControls(const Setup&)
{
    auto edit = [this](const QString& name, const QString& field) {
        return NewCodeEdit(dtsMaestro, field, name, pnlCabecera);
    };
    edbBanco = edit(QStringLiteral("edbBanco"), QStringLiteral("BANCDCT"));
    spbBanco = NewLookupButton(pnlCabecera, QStringLiteral("spbBanco"), QStringLiteral("Buscar Banco"));
    // The bank's name and account are shown, never typed.
    edtNombreBanco = edit(QStringLiteral("edtNombreBanco"), QStringLiteral("NombBan"));
    edtCuentaBanco = edit(QStringLiteral("edtCuentaBanco"), QStringLiteral("CUENDCT"));
    edtNombreCuentaBanco = edit(QStringLiteral("edtNombreCuentaBanco"), QStringLiteral("Cuenta"));
    for (ui::DBEdit* shown : {edtNombreBanco, edtCuentaBanco, edtNombreCuentaBanco})
        ShowOnly(shown);
    // Without a grid the controls still exist but are not laid out, so the other methods can go on
    // using their pointers.
    if (QGridLayout* grid = headerGrid()) {
        // The row count is read once, before anything is added, because adding widgets makes it
        // grow. In a grid of 4 rows the bank goes into row 4 and its account into row 5, counting
        // from 0.
        const int row = grid->rowCount();
        auto* bankLabel = new QLabel(QStringLiteral("Banco"), pnlCabecera);
        bankLabel->setObjectName(QStringLiteral("lblBanco"));
        grid->addWidget(bankLabel, row, 0);
        grid->addWidget(edbBanco, row, 1);
        grid->addWidget(spbBanco, row, 2);
        grid->addWidget(edtNombreBanco, row, 3);
        auto* accountLabel = new QLabel(QStringLiteral("Cuenta"), pnlCabecera);
        accountLabel->setObjectName(QStringLiteral("lblCuentaBanco"));
        grid->addWidget(accountLabel, row + 1, 0);
        grid->addWidget(edtCuentaBanco, row + 1, 1);
        grid->addWidget(edtNombreCuentaBanco, row + 1, 3);
    }
    // The two name boxes are bound to lookup fields, while the change is reported for the key
    // field, so they are reloaded by hand when their key changes. A null field names no single
    // change and is ignored.
    connect(dtsMaestro, &data::DataSource::fieldChanged, this, [this](data::Field* field) {
        if (!field)
            return;
        if (field->fieldName() == QLatin1String("BANCDCT"))
            edtNombreBanco->revert();
        else if (field->fieldName() == QLatin1String("CUENDCT"))
            edtNombreCuentaBanco->revert();
    });
    connect(spbBanco, &QToolButton::clicked, this, [this] { runCommand([this] { spbBancoClick(); }); });
}

// The three tables are opened ahead of the base form's creation, so the header's lookups have
// something to read as soon as the base shows a voucher. tblPosfechados is not among them;
// pickInstrument sets its filter first.
void BankVoucherForm::FormCreate()
{
    for (data::Table* t : {tblBanco, tblCuentaBanco, tblFormaPago})
        OpenTableOrAbort(*t);
    TfmNota::FormCreate();
}

void BankVoucherForm::tblMaestroAfterOpen(data::Dataset& dataset)
{
    TfmNota::tblMaestroAfterOpen(dataset);
    data::Field* bank = dataset.fieldByName(QStringLiteral("BANCDCT"));
    bank->setDisplayLabel(m_bankLabel);
    if (m_bankRequired)
        bank->setConstraintErrorMessage(QStringLiteral("R"));
    // The handlers are attached on opening because the field objects are fetched from the opened
    // dataset. Validation can refuse a code by throwing; the change handler then fills in the
    // account.
    bank->onValidate = [this](data::Field& f) { BANCDCTValidate(f); };
    bank->onChange = [this](data::Field& f) { BANCDCTChange(f); };
    dataset.fieldByName(QStringLiteral("CUENDCT"))->setDisplayLabel(QStringLiteral("Cuenta"));
}

// Refuses an unknown code by throwing OperationAborted after the message. A blank code passes, so
// this method alone does not make the bank mandatory. The comparison uses the trimmed code: " 07 "
// is looked up as "07".
void BankVoucherForm::BANCDCTValidate(data::Field& sender)
{
    const QString code = sender.asString().trimmed();
    if (code.isEmpty())
        return;
    // Refreshed first, so that a bank added meanwhile by another user is found.
    tblBanco->refresh();
    if (tblBanco->lookup(QStringLiteral("CDGOBAN"), code, QStringLiteral("CDGOBAN")).isNull()) {
        Dialogs::error(QStringLiteral("No existe el banco ") + code);
        throw data::OperationAborted();
    }
}

// Copies the bank's CTA_KON into CUENDCT. Clearing the bank clears the account too, because
// bankField returns an empty string for a blank code. Outside an edit nothing is written, as the
// record could not take the value.
void BankVoucherForm::BANCDCTChange(data::Field& sender)
{
    if (!tblMaestro->isEditing())
        return;
    const QString account = bankField(sender.asString(), "CTA_KON");
    tblMaestro->fieldByName(QStringLiteral("CUENDCT"))->setAsString(account);
}

// Reads one column of the bank's row without refreshing tblBanco. A blank code, a closed table and
// an unknown bank all give an empty string, so callers cannot tell these cases apart.
QString BankVoucherForm::bankField(const QString& bank, const char* field) const
{
    if (bank.trimmed().isEmpty() || !tblBanco->active())
        return {};
    return tblBanco->lookup(QStringLiteral("CDGOBAN"), bank.trimmed(), QString::fromLatin1(field)).toString().trimmed();
}

void BankVoucherForm::dtsMaestroDataChange()
{
    TfmNota::dtsMaestroDataChange();
    // The data source can report changes before the bank controls are built or the master is open;
    // both are needed below.
    if (!spbBanco || !tblMaestro->active())
        return;
    data::Field* source = tblMaestro->findField(QStringLiteral("FNTEDCT"));
    // The bank follows the source field: once FNTEDCT is read-only the bank is locked as well,
    // even while the header is being edited. A master without FNTEDCT counts as not locked.
    const bool open = tblMaestro->isEditing() && !(source && source->readOnly());
    spbBanco->setVisible(open);
    edbBanco->setControlReadOnly(!open);
}

// Does nothing unless the header is being edited, and leaves it unchanged when the dialog is
// cancelled.
void BankVoucherForm::spbBancoClick()
{
    if (!tblMaestro->isEditing())
        return;
    tblBanco->refresh();
    if (SearchDialog().SearchTable(dtsBanco, tblBanco, {QStringLiteral("CDGOBAN"), QStringLiteral("NOMBBAN")},
                                   {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                                   QStringLiteral("Seleccione un Banco")) != TfmSrchDlg::mrOk)
        return;
    // Both values are copied before the first assignment. Setting BANCDCT runs BANCDCTValidate,
    // which refreshes tblBanco, so the chosen row should not be relied on after that.
    const QString code = tblBanco->fieldByName(QStringLiteral("CDGOBAN"))->asString();
    const QString account = tblBanco->fieldByName(QStringLiteral("CTA_KON"))->asString();
    tblMaestro->fieldByName(QStringLiteral("BANCDCT"))->setAsString(code);
    tblMaestro->fieldByName(QStringLiteral("CUENDCT"))->setAsString(account);
}

bool BankVoucherForm::FormKeyDown(QKeyEvent* event)
{
    // F4 is taken here only with the focus in the bank box and the search button visible, which
    // means the header is open for editing. In other cases the base form handles the key.
    if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier && QApplication::focusWidget() == edbBanco &&
        spbBanco->isVisible()) {
        runCommand([this] { spbBancoClick(); });
        return true;
    }
    return TfmNota::FormKeyDown(event);
}

// A pick made for a line that was then cancelled must not carry over to the next one, or that line
// would move an instrument it does not name.
void BankVoucherForm::tblDetalleBeforeInsert(data::Dataset& dataset)
{
    TfmNota::tblDetalleBeforeInsert(dataset);
    FInstrumentPicked = false;
    FInstrumentRow = 0;
}

// Finds the columns by field name, so their order in the grid does not matter. column(i) is
// changed as a copy and has to be handed back through setColumn; columns already in the wanted
// mode are skipped.
void BankVoucherForm::SetInstrumentColumnsReadOnly(bool readOnly)
{
    for (int i = 0; i < dbgDetalle->columnCount(); ++i) {
        ui::GridColumn column = dbgDetalle->column(i);
        const QString name = column.fieldName;
        if (name != QLatin1String("CDGOCTA") && name != QLatin1String("DESCMVK") && name != QLatin1String("VRDBMVK") &&
            name != QLatin1String("VRCRMVK"))
            continue;
        if (column.readOnly != readOnly) {
            column.readOnly = readOnly;
            dbgDetalle->setColumn(i, column);
        }
    }
}

// Builds the filter, shows the picker and remembers the choice for the later save. With the two
// states set in the constructor the filter reads TIPOCHECK = :tipo AND (ESTDDCT = :estado0 OR
// ESTDDCT = :estado1).
bool BankVoucherForm::pickInstrument(const QString& caption, bool pendingDialog)
{
    QString filter = QStringLiteral("TIPOCHECK = :tipo");
    QVariantMap params{{QStringLiteral("tipo"), FInstrumentType}};
    QStringList alternatives;
    for (int n = 0; n < FOfferedStates.size(); ++n) {
        const QString name = QStringLiteral("estado%1").arg(n);
        alternatives << QStringLiteral("ESTDDCT = :") + name;
        params.insert(name, FOfferedStates.at(n));
    }
    // The parentheses are needed because AND binds tighter than OR: without them the second state
    // would match instruments of any type. An empty FOfferedStates drops the condition, so all
    // states are offered.
    if (!alternatives.isEmpty())
        filter += QStringLiteral(" AND (") + alternatives.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    tblPosfechados->setFilter(filter, params);
    tblPosfechados->setFiltered(true);
    if (tblPosfechados->active())
        tblPosfechados->refresh();
    // The unique_ptr deletes the dialog on leaving this method; otherwise it would live as long as
    // the form that is its parent.
    std::unique_ptr<TfmPosfechados> picker(pendingDialog ? TfmPosfechados::PendingForDeposit(this)
                                                         : new TfmPosfechados(this));
    if (!pendingDialog)
        picker->setWindowTitle(caption);
    if (!picker->PickInstrument(tblPosfechados) || tblPosfechados->isEmpty())
        return false;
    FInstrumentPicked = true;
    // The bookmark is kept because tblPosfechados may stand on another row by the time the line is
    // saved; PostDetailLine moves the instrument by this value, not by the current row.
    FInstrumentRow = tblPosfechados->bookmark();
    FPickedInstrument = BankVouchers::ReadInstrument(*tblPosfechados);
    return true;
}

// Runs inside the line's unit, so it shows no message itself: it stores the reason in m_refusal
// and aborts, and the wrapper set in the constructor shows it after the rollback. The header's
// bank is passed along when FSetsDepositBank is set, otherwise an empty string.
void BankVoucherForm::moveInstrument(qint64 row, const QStringList& from, const QString& to)
{
    const QString bank =
        FSetsDepositBank ? tblMaestro->fieldByName(QStringLiteral("BANCDCT"))->asString().trimmed() : QString();
    try {
        BankVouchers::ChangeInstrumentState(*tblDetalle->connection(), row, from, to, bank);
    } catch (const BankVouchers::StateRefused& refused) {
        m_refusal = refused.message();
        throw data::OperationAborted();
    } catch (const data::LockError&) {
        // This handler has to stand before the general DataError one, so that a lock is passed on
        // rather than turned into a final refusal.
        throw; // the unit waits for the other user and runs again
    } catch (const data::DataError& e) {
        m_refusal = QStringLiteral("Error actualizando estado del documento\n") + e.message();
        throw data::OperationAborted();
    }
}

bool BankVoucherForm::askForMissingCode(LineFault fault)
{
    auto search = [](data::DataSource* source, data::Table* table, const char* code, const char* name,
                     const char* nameTitle, const QString& caption) {
        // Nothing to choose from: the line is refused at once, not asked for
        // again and again.
        if (!table->active() || table->isEmpty())
            return false;
        return SearchDialog().SearchTable(source, table, {QString::fromLatin1(code), QString::fromLatin1(name)},
                                          {QStringLiteral("CODIGO"), QString::fromLatin1(nameTitle)},
                                          caption) == TfmSrchDlg::mrOk;
    };
    // Copies from the row the searched table stands on, so it must follow a search that ended in a
    // choice.
    auto take = [this](data::Table* table, const char* from, const char* to) {
        tblDetalle->fieldByName(QString::fromLatin1(to))
            ->setValue(table->fieldByName(QString::fromLatin1(from))->value());
    };
    switch (fault) {
    case LineFault::ThirdPartyRequired:
        if (!search(dtsTercero, tblTercero, "NITBTCR", "BENETCR", "NOMBRE", QStringLiteral("Seleccione un Tercero")))
            return false;
        take(tblTercero, "NITBTCR", "NITBMVK");
        // The third party's code and name are written together, so the line does not show one
        // party's code beside another's name.
        take(tblTercero, "BENETCR", "BENEMVK");
        return true;
    case LineFault::AnalysisRequired:
        if (!search(dtsAnalisis, tblAnalisis, "CDGOANA", "DESCANA", "DESCRIPCION",
                    QStringLiteral("Seleccione un código de análisis")))
            return false;
        take(tblAnalisis, "CDGOANA", "CDGOANA");
        return true;
    case LineFault::CostCentreRequired:
        if (!search(dtsCCosto, tblCCosto, "CDGOCCTO", "NOMBCCTO", "NOMBRE",
                    QStringLiteral("Seleccione un Centro de Costo")))
            return false;
        take(tblCCosto, "CDGOCCTO", "CDGOCCTO");
        return true;
    // No other fault can be cured by picking a code. Returning false is also what ends the loop in
    // checkInstrumentLine.
    default:
        return false;
    }
}

// Repeats the check until the line passes or a fault cannot be cured. The line is read again in
// each round, because askForMissingCode writes the chosen code into it.
bool BankVoucherForm::checkInstrumentLine()
{
    for (;;) {
        const VoucherLine line = currentLine();
        // With FDocumentValue 500 and a credit of 600 the fault becomes AboveDocumentValue, even
        // if the account also lacks a code, so the user is not asked for a code on a line that is
        // refused anyway. InventoryAccount, NoAmount and AmountTooLarge keep their own message. A
        // FDocumentValue of 0 switches this limit off.
        LineFault fault = CheckVoucherLine(line, lineAccount(), FDocumentValue);
        // The value of the picked instrument holds both sides of the line.
        if (fault != LineFault::InventoryAccount && fault != LineFault::NoAmount &&
            fault != LineFault::AmountTooLarge && FDocumentValue > 0 &&
            (line.debit > FDocumentValue || line.credit > FDocumentValue))
            fault = LineFault::AboveDocumentValue;
        if (fault == LineFault::None)
            return true;
        // A code the account demands is asked for; chosen, the line is
        // checked again, cancelled, it is refused.
        if (askForMissingCode(fault))
            continue;
        Dialogs::error(
            LineFaultText(fault, report::DisplayFormat::formatFloat(FDocumentValue, QStringLiteral("$###,##0.00"))));
        return false;
    }
}

bool BankVoucherForm::ValidateDetailLine()
{
    return FMovesInstruments ? checkInstrumentLine() : TfmNota::ValidateDetailLine();
}

double BankVoucherForm::linePair() const
{
    return tblDetalle->fieldByName(QStringLiteral("NRRGMVK"))->asFloat();
}

// The line stores no key of its instrument, so it is found by the number in the text, the amount,
// the type and the state FStateOnPost. The amount is the debit when positive, else the credit:
// debit 0 and credit 250 search for 250.
bool BankVoucherForm::LocateDepositedInstrument()
{
    const double debit = tblDetalle->fieldByName(QStringLiteral("VRDBMVK"))->asFloat();
    const double value = debit > 0 ? debit : tblDetalle->fieldByName(QStringLiteral("VRCRMVK"))->asFloat();
    return BankVouchers::LocateInstrument(*tblPosfechados,
                                          tblDetalle->fieldByName(QStringLiteral("DESCMVK"))->asString(), value,
                                          FNumberAt, FInstrumentType, {FStateOnPost});
}

void BankVoucherForm::tblDetalleBeforePost(data::Dataset& dataset)
{
    // The pair number goes into the row before its write is prepared.
    if (FMovesInstruments && FPairsLines && FInstrumentPicked && dataset.state() == data::DatasetState::Insert) {
        FPendingPair = NextLinePairNumber(*tblDetalle->connection(),
                                          tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->asString(),
                                          tblMaestro->fieldByName(QStringLiteral("PREFDCT"))->asString(),
                                          tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->asString());
        dataset.fieldByName(QStringLiteral("NRRGMVK"))->setAsFloat(FPendingPair);
    }
    TfmNota::tblDetalleBeforePost(dataset);
}

// The base posts first, then the instrument moves. If the move is refused, the exception undoes
// the posting with the rest of the unit. FInstrumentPicked is left set here, so a unit that runs
// again after a lock still moves the instrument; tblDetalleAfterPost clears it.
void BankVoucherForm::PostDetailLine()
{
    TfmNota::PostDetailLine();
    if (!FMovesInstruments || !FInstrumentPicked || tblDetalle->state() != data::DatasetState::Insert)
        return;
    moveInstrument(FInstrumentRow, FOfferedStates, FStateOnPost);
}

void BankVoucherForm::UnpostDetailLine()
{
    TfmNota::UnpostDetailLine();
    // Manual lines name no instrument, whatever their text reads.
    if (!FMovesInstruments || (FPairsLines && linePair() <= 0))
        return;
    // No instrument in the posted state matches the line, so there is nothing to give back, and
    // the line's reversal stands by itself.
    if (!LocateDepositedInstrument())
        return;
    // Read before the move, so AfterInstrumentReleased receives the instrument as it was while
    // deposited.
    const BankVouchers::Instrument instrument = BankVouchers::ReadInstrument(*tblPosfechados);
    moveInstrument(tblPosfechados->bookmark(), {FStateOnPost}, FStateOnDelete);
    AfterInstrumentReleased(instrument);
}

void BankVoucherForm::tblDetalleAfterPost(data::Dataset& dataset)
{
    TfmNota::tblDetalleAfterPost(dataset);
    if (!FMovesInstruments || !FInstrumentPicked)
        return;
    // The offset line goes its own road and moves no instrument.
    FInstrumentPicked = false;
    FInstrumentRow = 0;
    if (tblPosfechados->active())
        tblPosfechados->refresh();
    AfterInstrumentSaved();
    InsertOffsetLine();
}

void BankVoucherForm::tblMaestroBeforeDelete(data::Dataset& dataset)
{
    // Before the question: an instrument a later voucher moved again keeps
    // this one.
    if (FMovesInstruments)
        refuseWhenMovedAgain(BankVouchers::VoucherMovedAgainRefusal(
            *tblDetalle->connection(), dataset.fieldByName(QStringLiteral("FNTEDCT"))->asString(),
            dataset.fieldByName(QStringLiteral("PREFDCT"))->asString(),
            dataset.fieldByName(QStringLiteral("CBTEDCT"))->asString(), FNumberAt, FInstrumentType));
    TfmNota::tblMaestroBeforeDelete(dataset);
}

void BankVoucherForm::refuseWhenMovedAgain(const QString& refusal)
{
    if (refusal.isEmpty())
        return;
    Dialogs::error(refusal);
    throw data::OperationAborted();
}

void BankVoucherForm::tblDetalleBeforeDelete(data::Dataset& dataset)
{
    // The check is left out when the whole detail goes, which tblMaestroBeforeDelete has dealt
    // with, and for the partner line, whose pair was checked with the first line.
    if (FMovesInstruments && !FDeletingAllDetail && !m_deletingPartner) {
        const QString source = dataset.fieldByName(QStringLiteral("FNTEMVK"))->asString();
        const QString prefix = dataset.fieldByName(QStringLiteral("PREFMVK"))->asString();
        const QString number = dataset.fieldByName(QStringLiteral("CBTEMVK"))->asString();
        const double pair = FPairsLines ? dataset.fieldByName(QStringLiteral("NRRGMVK"))->asFloat() : 0;
        // A paired line is checked by its pair number, and a voucher that does not pair its lines
        // by record number. In a pairing voucher a line with number 0 is a manual one and goes
        // unchecked.
        if (pair > 0)
            refuseWhenMovedAgain(BankVouchers::VoucherMovedAgainRefusal(*tblDetalle->connection(), source, prefix,
                                                                        number, FNumberAt, FInstrumentType, pair));
        else if (!FPairsLines)
            refuseWhenMovedAgain(BankVouchers::MovedAgainRefusal(*tblDetalle->connection(), source, prefix, number,
                                                                 dataset.recNo(), FNumberAt, FInstrumentType));
    }
    TfmNota::tblDetalleBeforeDelete(dataset);
    // Kept here because the row is gone when tblDetalleAfterDelete runs. It comes after the base
    // call, so a delete the base refuses by throwing leaves no number behind.
    m_deletedPair = FPairsLines ? dataset.fieldByName(QStringLiteral("NRRGMVK"))->asFloat() : 0;
}

void BankVoucherForm::tblDetalleAfterDelete(data::Dataset& dataset)
{
    TfmNota::tblDetalleAfterDelete(dataset);
    const double pair = std::exchange(m_deletedPair, 0);
    // The whole document going takes every line anyway; a partner deleted
    // here looks for no partner of its own.
    if (pair <= 0 || m_deletingPartner || FDeletingAllDetail)
        return;
    if (!tblDetalle->locate(QStringLiteral("NRRGMVK"), pair))
        return;
    m_deletingPartner = true;
    // The user has already agreed to delete the pair, so the partner goes without a second
    // question. The setting and m_deletingPartner are restored after success and in both handlers;
    // otherwise later deletes would skip their checks and the question.
    FConfirmDetailDelete = false;
    try {
        tblDetalle->deleteRecord();
    } catch (const data::OperationAborted&) {
        m_deletingPartner = false;
        FConfirmDetailDelete = !FDeletingAllDetail;
        throw;
    } catch (const data::DataError& e) {
        m_deletingPartner = false;
        FConfirmDetailDelete = !FDeletingAllDetail;
        Dialogs::error(QStringLiteral("Error eliminando contrapartida\n") + e.message());
        throw data::OperationAborted();
    }
    m_deletingPartner = false;
    FConfirmDetailDelete = !FDeletingAllDetail;
}

void BankVoucherForm::tbtImprimirClick()
{
    // The bank is passed as field names, which the print resolves against the current master
    // record.
    PrintHeadedVoucher(
        m_printTitle, *tblMaestro,
        {QStringLiteral("Banco:"), QStringLiteral("BANCDCT"), QStringLiteral("NombBan"), FPrintsBeneficiary});
}

} // namespace zav
