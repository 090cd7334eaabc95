/*
 * Adds a customer or supplier, and that party's account, to the header of the base note window;
 * m_party, fixed at construction, picks the tables, field names, texts and controls. Both kinds
 * store the party in CLPRDCT and the account in CUENDCT, with names shown through lookup fields.
 * The constructor makes the account table, then the lookups, then the controls bound to them, and
 * FormCreate opens that table before the base creation runs. After that, typing a code, using a
 * search button or pressing F4 changes the header row, and the party is checked again before
 * posting.
 */
#include "partners/vouchers/PartyNoteForm.h"

#include "partners/vouchers/HeadedVoucherPrint.h"

#include "frame/forms/ControlUtils.h"

#include "frame/core/DocumentCodes.h"
#include "frame/data/DataUtils.h"
#include "frame/forms/ControlUtils.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/posting/VoucherPosting.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBEdit.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <memory>

namespace zav {

PartyNoteForm::PartyNoteForm(QWidget* owner, Party party, const Setup& setup)
    : TfmNota(owner), m_party(party), m_printTitle(QString::fromUtf8(setup.printTitle)),
      m_sourceClass(setup.sourceClass)
{
    setObjectName(QString::fromLatin1(setup.objectName));
    setWindowTitle(QString::fromUtf8(setup.caption));
    // The base creation opens the sources with this filter, so the source
    // lookup and the list of documents only ever offer this window's class.
    FSourceFilter = QStringLiteral("CLASFTE = :clase");
    // The name "clase" must match the :clase placeholder of the filter above.
    FSourceFilterParams = {{QStringLiteral("clase"), m_sourceClass}};
    FOriginCode = QString::fromLatin1(setup.originCode);

    // A table of its own for the header account: the voucher's account
    // table also serves the lines, which take any detail account.
    tblCuentaParte = makeTable(QString());
    SetUpVoucherTable(*tblCuentaParte, VoucherTable::Accounts);
    tblCuentaParte->setName(QStringLiteral("tblCuentaParte"));
    dtsCuentaParte = makeSource(tblCuentaParte, QStringLiteral("dtsCuentaParte"));

    // Both branches look up the same CLPRDCT value, in the customer or the supplier table. The
    // lookup's name, "Cliente" or "Proveedor", is used again by buildPartyControls to bind the
    // name box and by the print heading.
    if (m_party == Party::Customer)
        tblMaestro->addLookupField(QStringLiteral("Cliente"), data::FieldType::Character, 35, QStringLiteral("CLPRDCT"),
                                   tblCliente, QStringLiteral("CDGOCLI"), QStringLiteral("NOMBCLI"));
    else
        tblMaestro->addLookupField(QStringLiteral("Proveedor"), data::FieldType::Character, 35,
                                   QStringLiteral("CLPRDCT"), tblProveedor, QStringLiteral("CDGOPRV"),
                                   QStringLiteral("NOMBPRV"));
    // Resolved in tblCuentaParte, so that table must already exist here.
    tblMaestro->addLookupField(QStringLiteral("Cuenta"), data::FieldType::Character, 32, QStringLiteral("CUENDCT"),
                               tblCuentaParte, QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA"));
    // Comes last because the name boxes are bound to the lookup fields just added.
    buildPartyControls();
}

data::Table* PartyNoteForm::partyTable() const
{
    return m_party == Party::Customer ? tblCliente : tblProveedor;
}

QString PartyNoteForm::partyCodeField() const
{
    return m_party == Party::Customer ? QStringLiteral("CDGOCLI") : QStringLiteral("CDGOPRV");
}

QString PartyNoteForm::partyNameField() const
{
    return m_party == Party::Customer ? QStringLiteral("NOMBCLI") : QStringLiteral("NOMBPRV");
}

// Gives an empty string for a blank code or while the party table is closed, and CLPRDCTChange
// takes that as "no account to propose".
QString PartyNoteForm::partyAccount(const QString& code) const
{
    data::Table* parties = partyTable();
    if (code.trimmed().isEmpty() || !parties->active())
        return {};
    return parties->lookup(partyCodeField(), code.trimmed(), QStringLiteral("CDGOCTA")).toString().trimmed();
}

QGridLayout* PartyNoteForm::headerGrid() const
{
    // Null when the panel has no layout or one of another type. buildPartyControls then still
    // creates its controls but places none of them.
    return qobject_cast<QGridLayout*>(pnlCabecera->layout());
}

void PartyNoteForm::buildPartyControls()
{
    const bool customer = m_party == Party::Customer;
    // One word serves as lookup field, label text and suffix of the control names: "Cliente" gives
    // edtCliente, sbtCliente and edtNombreCliente.
    const QString partyName = customer ? QStringLiteral("Cliente") : QStringLiteral("Proveedor");
    auto edit = [this](const QString& name, const QString& field) {
        return NewCodeEdit(dtsMaestro, field, name, pnlCabecera);
    };
    edtParte = edit(QStringLiteral("edt") + partyName, QStringLiteral("CLPRDCT"));
    sbtParte = NewLookupButton(pnlCabecera, QStringLiteral("sbt") + partyName, QStringLiteral("Buscar ") + partyName);
    // Names are shown, never typed: Enter passes over them.
    edtNombreParte = edit(QStringLiteral("edtNombre") + partyName, partyName);
    ShowOnly(edtNombreParte);
    edtCuenta = edit(QStringLiteral("edtCuenta"), QStringLiteral("CUENDCT"));
    // Only suppliers get an account button. For customers sbtCuenta stays null, so each use of it
    // elsewhere tests the pointer first.
    if (customer)
        ShowOnly(edtCuenta); // the customer's receivable account, never typed
    else
        sbtCuenta = NewLookupButton(pnlCabecera, QStringLiteral("sbtCuenta"), QStringLiteral("Buscar Cuenta"));
    edtNombreCuenta = edit(QStringLiteral("edtNombreCuenta"), QStringLiteral("Cuenta"));
    ShowOnly(edtNombreCuenta);

    if (QGridLayout* grid = headerGrid()) {
        // Read once, before anything is added, because adding widgets makes the count grow. With 3
        // rows present, the party goes to row 3 and the account to row 4.
        const int row = grid->rowCount();
        auto* partyLabel = new QLabel(partyName, pnlCabecera);
        partyLabel->setObjectName(QStringLiteral("lbl") + partyName);
        grid->addWidget(partyLabel, row, 0);
        grid->addWidget(edtParte, row, 1);
        grid->addWidget(sbtParte, row, 2);
        grid->addWidget(edtNombreParte, row, 3);
        auto* accountLabel = new QLabel(QStringLiteral("Cuenta"), pnlCabecera);
        accountLabel->setObjectName(QStringLiteral("lblCuentaEnc"));
        grid->addWidget(accountLabel, row + 1, 0);
        grid->addWidget(edtCuenta, row + 1, 1);
        if (sbtCuenta)
            grid->addWidget(sbtCuenta, row + 1, 2);
        grid->addWidget(edtNombreCuenta, row + 1, 3);
    }

    // The names are lookups of the codes: shown again when a code changes.
    connect(dtsMaestro, &data::DataSource::fieldChanged, this, [this](data::Field* field) {
        // A change may arrive without a particular field, and then there is no name to compare.
        if (!field)
            return;
        if (field->fieldName() == QLatin1String("CUENDCT"))
            edtNombreCuenta->revert();
        else if (field->fieldName() == QLatin1String("CLPRDCT"))
            edtNombreParte->revert();
    });
    // Button clicks and F4 both go through runCommand, so a search behaves alike however it is
    // started.
    connect(sbtParte, &QToolButton::clicked, this, [this] { runCommand([this] { sbtParteClick(); }); });
    if (sbtCuenta)
        connect(sbtCuenta, &QToolButton::clicked, this, [this] { runCommand([this] { sbtCuentaClick(); }); });
}

// ---------------------------------------------------------------------------
// Creation and header

void PartyNoteForm::FormCreate()
{
    // The account list is limited to the interface of this party kind, receivables for customers
    // and payables for suppliers, in addition to the account type.
    const QLatin1String interface = m_party == Party::Customer ? kInterfaceReceivables : kInterfacePayables;
    tblCuentaParte->setFilter(QStringLiteral("TIPOCTA = 'D' AND IFSECTA = :interfaz"),
                              {{QStringLiteral("interfaz"), QString(interface)}});
    tblCuentaParte->setFiltered(true);
    // The Cuenta lookup reads this table, so it is opened before the base creation. If opening
    // aborts, the base creation is not reached.
    OpenTableOrAbort(*tblCuentaParte);
    TfmNota::FormCreate();
}

void PartyNoteForm::tblMaestroAfterOpen(data::Dataset& dataset)
{
    // The base sets up the fields first; the labels, messages and change handler below are then
    // applied over its settings.
    TfmNota::tblMaestroAfterOpen(dataset);
    const bool customer = m_party == Party::Customer;
    data::Field* party = dataset.fieldByName(QStringLiteral("CLPRDCT"));
    party->setDisplayLabel(customer ? QStringLiteral("Cliente") : QStringLiteral("Proveedor"));
    party->setConstraintErrorMessage(QStringLiteral("R"));
    // Attached at each opening of the table, on the field object found in the dataset at that
    // moment.
    party->onChange = [this](data::Field& f) { CLPRDCTChange(f); };
    data::Field* account = dataset.fieldByName(QStringLiteral("CUENDCT"));
    account->setDisplayLabel(QStringLiteral("Cuenta"));
    // A customer note always names the receivable account it moves; a
    // supplier voucher may leave it empty (its lines then take an account
    // typed by hand).
    if (customer) {
        account->setConstraintErrorMessage(QStringLiteral("R"));
        dataset.fieldByName(QStringLiteral("BENEDCT"))->setDisplayLabel(QStringLiteral("Cliente"));
    }
}

void PartyNoteForm::tblMaestroBeforePost(data::Dataset& dataset)
{
    // A code that names no customer or supplier would open histories and
    // documents for a party that does not exist.
    const QString code = dataset.fieldByName(QStringLiteral("CLPRDCT"))->asString().trimmed();
    // A blank code is not judged here and goes on to the base checks. With the party table closed
    // the code cannot be verified, so it passes as well.
    if (!code.isEmpty() && partyTable()->active()) {
        // Reread first so that a party created or removed meanwhile in another window counts. The
        // locate that follows also moves the table's current row.
        partyTable()->refresh();
        if (!partyTable()->locate(partyCodeField(), code)) {
            Dialogs::error((m_party == Party::Customer ? QStringLiteral("No existe el cliente ")
                                                       : QStringLiteral("No existe el proveedor ")) +
                           code);
            // The user has already seen the message; this exception stops the post, and the base
            // checks below are not run.
            throw data::OperationAborted();
        }
    }
    TfmNota::tblMaestroBeforePost(dataset);
}

void PartyNoteForm::dtsMaestroDataChange()
{
    TfmNota::dtsMaestroDataChange();
    // Data changes can reach this handler before buildPartyControls has created the button, hence
    // the null test.
    if (!sbtParte || !tblMaestro->active())
        return;
    const bool editing = tblMaestro->isEditing();
    data::Field* party = tblMaestro->findField(QStringLiteral("CLPRDCT"));
    // The party button needs an editable field as well as a row in edit, while the account button
    // below follows the editing state alone.
    sbtParte->setVisible(editing && party && !party->readOnly());
    if (sbtCuenta)
        sbtCuenta->setVisible(editing);
}

void PartyNoteForm::CLPRDCTChange(data::Field& sender)
{
    // Only a change made while the row is being edited may propose an account; otherwise there is
    // no row open to write to.
    if (!tblMaestro->isEditing())
        return;
    data::Field* account = tblMaestro->fieldByName(QStringLiteral("CUENDCT"));
    // An account already present is kept. With CUENDCT empty, a party whose account is 220505
    // fills in 220505; a later change of code leaves that value in place.
    if (!account->asString().trimmed().isEmpty())
        return;
    const QString partyAccountCode = partyAccount(sender.asString());
    if (!partyAccountCode.isEmpty())
        account->setAsString(partyAccountCode);
}

void PartyNoteForm::sbtParteClick()
{
    data::Field* party = tblMaestro->active() ? tblMaestro->findField(QStringLiteral("CLPRDCT")) : nullptr;
    // The same conditions that show the button are tested again, so the method does nothing if it
    // is called at another moment. The party field is looked for only while the table is open, and
    // may be null.
    if (!tblMaestro->isEditing() || !party || party->readOnly())
        return;
    const bool customer = m_party == Party::Customer;
    data::Table* parties = partyTable();
    // Parties created meanwhile in their own window count.
    parties->refresh();
    // The dialog searches the party table itself, so after mrOk its current row is the chosen
    // party. Any other result leaves the header untouched.
    if (SearchDialog().SearchTable(customer ? dtsCliente : dtsProveedor, parties, {partyCodeField(), partyNameField()},
                                   {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                                   customer ? QStringLiteral("Seleccione un Cliente")
                                            : QStringLiteral("Seleccione un Proveedor")) != TfmSrchDlg::mrOk)
        return;
    // Both values are copied before the header is written, because setting the code runs
    // CLPRDCTChange, which looks into this same table.
    const QString code = parties->fieldByName(partyCodeField())->asString();
    const QString account = parties->fieldByName(QStringLiteral("CDGOCTA"))->asString();
    party->setAsString(code);
    // Unlike typing a code, choosing from the list replaces the account even when one was there,
    // and with an empty one if the party has none.
    tblMaestro->fieldByName(QStringLiteral("CUENDCT"))->setAsString(account);
}

void PartyNoteForm::sbtCuentaClick()
{
    // The list is the table filtered in FormCreate, so only accounts of this window's interface
    // can be chosen. Cancelling keeps the current account.
    if (!tblMaestro->isEditing())
        return;
    if (SearchDialog().SearchTable(dtsCuentaParte, tblCuentaParte,
                                   {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA")},
                                   {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                                   QStringLiteral("Seleccione una Cuenta")) == TfmSrchDlg::mrOk)
        tblMaestro->fieldByName(QStringLiteral("CUENDCT"))
            ->setAsString(tblCuentaParte->fieldByName(QStringLiteral("CDGOCTA"))->asString());
}

bool PartyNoteForm::FormKeyDown(QKeyEvent* event)
{
    // F4 opens the search of the focused box, but only while its button is visible, so the rules
    // set in dtsMaestroDataChange hold for the keyboard too. Returning true marks the key as used;
    // in all other cases, including F4 elsewhere, the base decides.
    if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        if (focus && focus == edtParte && sbtParte->isVisible()) {
            runCommand([this] { sbtParteClick(); });
            return true;
        }
        if (focus && focus == edtCuenta && sbtCuenta && sbtCuenta->isVisible()) {
            runCommand([this] { sbtCuentaClick(); });
            return true;
        }
    }
    return TfmNota::FormKeyDown(event);
}

// ---------------------------------------------------------------------------
// Print

void PartyNoteForm::tbtImprimirClick()
{
    const bool customer = m_party == Party::Customer;
    // The field names must be those of the header table: the code field and the lookup added in
    // the constructor. The final empty value leaves the beneficiary unset, so the report's layout
    // decides whether it shows.
    PrintHeadedVoucher(m_printTitle, *tblMaestro,
                       {customer ? QStringLiteral("Cliente:") : QStringLiteral("Proveedor:"),
                        QStringLiteral("CLPRDCT"),
                        customer ? QStringLiteral("Cliente") : QStringLiteral("Proveedor"),
                        {}});
}

} // namespace zav
