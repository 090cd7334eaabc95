/*
 * Lets the user keep the opening balances of one account's customers or suppliers, with the kind
 * choosing the tables, columns and captions while the logic stays shared. Saving a new row runs
 * through beforeRowPost, which checks the holder and asks for the entry, then stores the row at
 * zero; afterRowPost takes the entry parked in Private and hands it to writeInstalments. Adding a
 * document to a stored holder skips the row save and goes from askEntry straight to
 * writeInstalments. The tables stay closed until setAccount opens them and narrows the rows to the
 * account, so it has to be called before the page is of use.
 */
#include "ledger/opening/OpeningPartyPage.h"

#include "frame/core/Parametros.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/forms/RuleMessages.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/posting/BalanceHelpers.h"
#include "frame/posting/PostingContext.h"
#include "ledger/opening/TfmEntradaSaldoIni.h"
#include "ledger/opening/TfmEstadoCuenta.h"
#include "ledger/rules/OpeningBalances.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>
#include <optional>

namespace zav {

struct OpeningPartyPage::Private
{
    // Borrowed from the caller and not deleted here; the short-lived tables in holderOnAccount and
    // holderHasNoDocuments are built on it too.
    data::Connection* connection = nullptr;
    // Declared ahead of rows because rows looks up names in it: members are destroyed in reverse
    // order, so the lookup source outlives the table that uses it.
    std::unique_ptr<data::Table> master; // tblCliente / tblProveedor
    std::unique_ptr<data::Table> rows;
    // The flag last given to setAccount. It goes along with the rule checks and instalment writes,
    // and decides whether thirdPartiesChanged is emitted after a change.
    bool thirdParties = false;
    // The entry of a new holder row, checked before the row is stored and
    // written once it is.
    std::optional<InstalmentEntry> pending;
};

namespace {

// Uses the default locale's separators and a fixed number of decimals: with ValueDecimals at 2 and
// a US English locale, 1234.5 reads 1,234.50.
QString openingMoneyText(double value)
{
    return QLocale().toString(value, 'f', gParams.ValueDecimals);
}

} // namespace

OpeningPartyPage::OpeningPartyPage(OpeningPartyKind kind, data::Connection& connection, QWidget* parent)
    : QWidget(parent), d(new Private), m_kind(kind)
{
    const bool customer = kind == OpeningPartyKind::Customer;
    const OpeningPartyTables& t = OpeningDocuments::TablesOf(kind);
    setObjectName(customer ? QStringLiteral("tbsClientes") : QStringLiteral("tbsProveedores"));
    d->connection = &connection;

    d->master = std::make_unique<data::Table>(&connection);
    d->master->setName(customer ? QStringLiteral("tblCliente") : QStringLiteral("tblProveedor"));
    d->master->setTableName(t.master);
    d->master->setIndexName(t.code);

    d->rows = std::make_unique<data::Table>(&connection);
    tblRows = d->rows.get();
    tblRows->setName(customer ? QStringLiteral("tblClihi") : QStringLiteral("tblPrvHi"));
    tblRows->setTableName(t.history);
    // The index leads with the account and continues with the holder. setAccount relies on the
    // first part for its range, and holderOnAccount on the same order for its two-part key.
    tblRows->setIndexName(QStringLiteral("CDGOCTA"));
    const QString nameField = customer ? QStringLiteral("NombCli") : QStringLiteral("NombPrv");
    // The lookup fields are matched through the holder's code and read from the master table, so
    // they are shown with the row but not stored in the history table.
    tblRows->addLookupField(nameField, data::FieldType::Character, 35, t.code, d->master.get(), t.code, t.masterName);
    // This is the CDGOCTA of the holder's master record, a different value from the CDGOCTA of the
    // history row that the page's range works on.
    tblRows->addLookupField(QStringLiteral("Cuenta"), data::FieldType::Character, 20, t.code, d->master.get(), t.code,
                            QStringLiteral("CDGOCTA"));
    tblRows->addLookupField(customer ? QStringLiteral("NitCli") : QStringLiteral("NitPrv"), data::FieldType::Character,
                            20, t.code, d->master.get(), t.code, t.taxId);
    dtsRows = new data::DataSource(tblRows, this);
    dtsRows->setObjectName(customer ? QStringLiteral("dtsClihi") : QStringLiteral("dtsPrvHi"));

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    navRows = new ui::DBNavigator(this);
    navRows->setObjectName(customer ? QStringLiteral("navClientes") : QStringLiteral("navProveedores"));
    navRows->setDataSource(dtsRows);
    using N = ui::DBNavigator;
    // A holder's opening changes only through its documents: no Edit.
    navRows->setButtonVisible(N::Edit, false);
    bar->addWidget(navRows);
    spbNew = new QToolButton(this);
    spbNew->setObjectName(customer ? QStringLiteral("spbNewCli") : QStringLiteral("spbNewPrv"));
    spbNew->setText(QStringLiteral("Adicionar Documento"));
    spbDoc = new QToolButton(this);
    spbDoc->setObjectName(customer ? QStringLiteral("spbDocCli") : QStringLiteral("spbDocProv"));
    spbDoc->setText(QStringLiteral("Ver Documentos"));
    bar->addWidget(spbNew);
    bar->addWidget(spbDoc);
    bar->addStretch(1);
    lblTotal = new QLabel(this);
    lblTotal->setObjectName(customer ? QStringLiteral("lblTotalCliente") : QStringLiteral("lblTotalProveedor"));
    bar->addWidget(lblTotal);
    layout->addLayout(bar);

    dbgRows = new ui::DBGrid(this);
    dbgRows->setObjectName(customer ? QStringLiteral("dbgCliente") : QStringLiteral("dbgProveedor"));
    dbgRows->setDataSource(dtsRows);
    // The holder is picked (F4), never typed; the opening is the documents'.
    dbgRows->setReadOnly(true);
    dbgRows->setColumns(
        {MasterFormKit::Column(nameField, customer ? QStringLiteral("Cliente") : QStringLiteral("Proveedor"), true),
         MasterFormKit::Column(openingColumn(), QStringLiteral("Saldo Inicial"), true)});
    layout->addWidget(dbgRows, 1);

    MasterFormKit::OnF4(dbgRows, [this] { pickHolder(); });
    connect(spbNew, &QToolButton::clicked, this, [this] { addDocument(); });
    connect(spbDoc, &QToolButton::clicked, this, [this] { showDocuments(); });
    connect(dtsRows, &data::DataSource::stateChanged, this, [this] { updateButtons(); });
    connect(dtsRows, &data::DataSource::dataChanged, this, [this] { updateButtons(); });
    // Entering the "Saldo Inicial" column of a row being inserted saves it.
    connect(dbgRows->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        // The state test matters because the cursor also crosses this column while the user is
        // only browsing, and those moves must not post anything.
        if (current.column() == 1 && tblRows->state() == data::DatasetState::Insert)
            saveRow();
    });

    tblRows->onNewRecord = [this](data::Dataset& row) {
        row.fieldByName(QStringLiteral("CDGOCTA"))->setValue(m_account);
    };
    tblRows->beforePost = [this](data::Dataset& row) { beforeRowPost(row); };
    tblRows->afterPost = [this](data::Dataset&) { afterRowPost(); };
    // Throwing OperationAborted is what stops the delete; a return would let it go on. The cast
    // holds because this handler is attached only to tblRows, which is a data::Table.
    tblRows->beforeDelete = [](data::Dataset& row) {
        const QString refusal = OpeningDocuments::HolderDeleteRefusal(static_cast<data::Table&>(row), SessionPostingContext());
        if (!refusal.isEmpty()) {
            Dialogs::warning(refusal);
            throw data::OperationAborted();
        }
    };
    tblRows->afterDelete = [this](data::Dataset&) { showTotal(); };
    // The table is still closed here, so this first call leaves both buttons disabled until an
    // account is set.
    updateButtons();
}

OpeningPartyPage::~OpeningPartyPage()
{
    // The widgets let go of the rows before the tables close.
    dbgRows->setDataSource(nullptr);
    navRows->setDataSource(nullptr);
    // The source is a child of this page and would otherwise be destroyed by the QWidget
    // destructor, after its table is gone. Deleting it here also takes it off the child list, so
    // it is not deleted twice.
    delete dtsRows;
    dtsRows = nullptr;
    d->rows->close();
    d->master->close();
    delete d;
}

// Switches the page to another account, and may be called again for the same one. The tables are
// opened on the first call and stay open afterwards; only the range moves.
void OpeningPartyPage::setAccount(const QString& account, bool thirdParties)
{
    m_account = account.trimmed();
    d->thirdParties = thirdParties;
    // An unfinished row belongs to the former account. It is dropped before the range moves,
    // because beforeRowPost stamps m_account on whatever it posts and would file the row under the
    // new account.
    if (tblRows->isEditing())
        tblRows->cancel();
    if (!d->master->active())
        d->master->open();
    if (!tblRows->active())
        tblRows->open();
    // The same value as lower and upper bound leaves just the rows of this one account.
    tblRows->setRange({m_account}, {m_account});
    showTotal();
    updateButtons();
}

QString OpeningPartyPage::tableName() const
{
    return OpeningDocuments::TablesOf(m_kind).history;
}

QString OpeningPartyPage::openingColumn() const
{
    return OpeningDocuments::OpeningColumn(SessionPostingContext());
}

// Asked of the rules on each call through the connection instead of being added up from the grid,
// so it does not depend on the cursor or on an unsaved row.
double OpeningPartyPage::total() const
{
    return OpeningDocuments::HoldersTotal(*d->connection, m_kind, m_account, SessionPostingContext());
}

bool OpeningPartyPage::isEditing() const
{
    return tblRows->isEditing();
}

void OpeningPartyPage::showTotal()
{
    lblTotal->setText(QStringLiteral("TOTAL: ") + openingMoneyText(total()));
}

// An empty result stands for a closed table, no rows, or a new row without a holder yet. Callers
// treat it as nothing selected.
QString OpeningPartyPage::currentHolder() const
{
    if (!tblRows->active() || tblRows->isEmpty())
        return {};
    return tblRows->fieldByName(OpeningDocuments::TablesOf(m_kind).code)->asString().trimmed();
}

// Both actions need a stored holder row, so they are off during an insert or edit. The source's
// state and data signals call this again whenever the row or its state changes.
void OpeningPartyPage::updateButtons()
{
    const bool browsing = tblRows->active() && tblRows->state() == data::DatasetState::Browse;
    const bool enabled = browsing && !currentHolder().isEmpty();
    spbNew->setEnabled(enabled);
    spbDoc->setEnabled(enabled);
}

void OpeningPartyPage::pickHolder()
{
    if (m_account.isEmpty())
        return;
    const bool customer = m_kind == OpeningPartyKind::Customer;
    const OpeningPartyTables& t = OpeningDocuments::TablesOf(m_kind);
    if (!d->master->active())
        d->master->open();
    const QStringList fields{t.code, t.masterName};
    const QStringList titles{QStringLiteral("Código"),
                             customer ? QStringLiteral("Nombre") : QStringLiteral("Proveedor")};
    const QString caption =
        customer ? QStringLiteral("Seleccione un Cliente") : QStringLiteral("Seleccione un Proveedor");
    // The second test covers an OK given on an empty list, where there is no current record to
    // read a code from.
    if (SearchDialog().SearchTable(nullptr, d->master.get(), fields, titles, caption) != TfmSrchDlg::mrOk ||
        d->master->isEmpty())
        return;
    const QString chosen = d->master->fieldByName(t.code)->asString().trimmed();
    if (tblRows->state() != data::DatasetState::Insert) {
        // Outside an insert the pick finds the holder's row.
        tblRows->locate(t.code, chosen);
        return;
    }
    // An early check, so the user hears of a duplicate at the pick and not after filling in the
    // entry. beforeRowPost repeats it, since a row may have been stored in between.
    if (holderOnAccount(chosen)) {
        Dialogs::error(QStringLiteral("Registro ya existe"));
        return;
    }
    tblRows->fieldByName(t.code)->setValue(chosen);
}

// Searches through a table of its own, because moving the cursor of tblRows would disturb the row
// being inserted.
bool OpeningPartyPage::holderOnAccount(const QString& holder) const
{
    data::Table rows(d->connection);
    rows.setTableName(tableName());
    rows.setIndexName(QStringLiteral("CDGOCTA"));
    rows.open();
    return rows.findKey({m_account, holder});
}

// Called when the cursor enters the opening column of a new row. An abort is swallowed silently:
// the hook has already shown its message, or the user closed the entry dialog. Other data errors
// are shown here.
void OpeningPartyPage::saveRow()
{
    try {
        tblRows->post();
    } catch (const data::OperationAborted&) {
    } catch (const data::DataError& error) {
        Dialogs::error(error.message());
    }
}

// Expects the holder to have passed HolderRefusal already, which both callers see to. Nothing is
// written here, so a caller that gets no value can simply stop.
std::optional<InstalmentEntry> OpeningPartyPage::askEntry(const QString& holder)
{
    // A window of its own: the keys of the opening-balances window (Enter as
    // Tab) do not reach it, so Enter is its OK button.
    TfmEntradaSaldoIni dialog(nullptr);
    if (dialog.ShowModal() != TfmEntradaSaldoIni::mrOk)
        return std::nullopt;
    const InstalmentEntry entry = dialog.Entry();
    // Every check before anything is written.
    const QString refusal = OpeningDocuments::EntryRefusal(*d->connection, m_kind, m_account,
                                                           OpeningDocuments::EntryAmount(entry), d->thirdParties,
                                                           SessionPostingContext());
    if (!refusal.isEmpty()) {
        // The kind of dialog is chosen by comparing texts, so the rules must return exactly the
        // wording of TotalExceedsMessage for the milder box to appear.
        if (refusal == TotalExceedsMessage())
            Dialogs::info(refusal);
        else
            Dialogs::warning(refusal);
        return std::nullopt;
    }
    Q_UNUSED(holder);
    return entry;
}

// Runs for posts of new and existing rows alike. The cheap checks come before the dialog, so the
// user is not asked for an entry that the holder or a duplicate would rule out anyway.
void OpeningPartyPage::beforeRowPost(data::Dataset& row)
{
    const OpeningPartyTables& t = OpeningDocuments::TablesOf(m_kind);
    row.fieldByName(QStringLiteral("CDGOCTA"))->setValue(m_account);
    const QString holder = row.fieldByName(t.code)->asString().trimmed();
    const QString refusal = OpeningDocuments::HolderRefusal(*d->connection, m_kind, holder, d->thirdParties);
    if (!refusal.isEmpty()) {
        Dialogs::warning(refusal);
        throw data::OperationAborted();
    }
    if (row.state() == data::DatasetState::Insert) {
        if (holderOnAccount(holder)) {
            Dialogs::error(QStringLiteral("Registro ya existe"));
            throw data::OperationAborted();
        }
        std::optional<InstalmentEntry> entry = askEntry(holder);
        // Cancelling the dialog aborts the whole post, so a new holder is not stored without an
        // entry to go with it.
        if (!entry)
            throw data::OperationAborted();
        // The row is stored at 0 and grows by each instalment written, in
        // the instalment's own unit of work.
        d->pending = entry;
        // Zero is needed because the instalments add themselves afterwards: a row stored at 300
        // with three instalments of 100 still to come would end at 600.
        SetOpeningBalanceAndCascade(row, gParams.FirstMonth, 12, 0, SessionPostingContext());
    }
    row.fieldByName(QStringLiteral("USER"))->setValue(gParams.UserName);
}

// Without a pending entry the post was one of an existing row, and there are no instalments to
// write.
void OpeningPartyPage::afterRowPost()
{
    if (!d->pending)
        return;
    const InstalmentEntry entry = *d->pending;
    // Cleared before the writing starts, because writeInstalments works on tblRows again and a
    // later post must not find the same entry and write it twice.
    d->pending.reset();
    writeInstalments(currentHolder(), entry);
}

void OpeningPartyPage::writeInstalments(const QString& holder, const InstalmentEntry& entry)
{
    const OpeningPartyTables& t = OpeningDocuments::TablesOf(m_kind);
    const InstalmentRun run =
        OpeningDocuments::CreateInstalments(*d->connection, m_kind, m_account, holder, entry, d->thirdParties,
                                            SessionPostingContext());
    ShowRuleMessages(run.told);
    // A new holder none of whose instalments could be written keeps no
    // empty row behind.
    if (run.written == 0 && tblRows->locate(t.code, holder) &&
        OpeningDocuments::HolderDeleteRefusal(*tblRows, SessionPostingContext()).isEmpty() && holderHasNoDocuments(holder)) {
        try {
            // A delete that fails with a data error is passed over; the row then remains at zero
            // and the refresh below shows it.
            tblRows->deleteRecord();
        } catch (const data::DataError&) {
        }
    }
    // The instalments were written through the connection and not through tblRows, so the grid has
    // to read the rows again before it shows the new opening.
    tblRows->refresh();
    if (run.written > 0)
        tblRows->locate(t.code, holder);
    showTotal();
    // With nothing written there is no change to pass on, and the window is spared a refresh.
    if (d->thirdParties && run.written > 0)
        Q_EMIT thirdPartiesChanged();
}

// Looks for the holder and the account together, since the same holder may have documents under
// another account. The values must follow the order of the field names joined by the semicolon.
bool OpeningPartyPage::holderHasNoDocuments(const QString& holder) const
{
    const OpeningPartyTables& t = OpeningDocuments::TablesOf(m_kind);
    data::Table documents(d->connection);
    documents.setTableName(t.documents);
    documents.open();
    return !documents.locate(t.code + QStringLiteral(";") + t.doc("CODK"), QVariantList{holder, m_account});
}

// The holder's row is already stored, so no post is involved. The holder is checked before the
// dialog opens, as in beforeRowPost.
void OpeningPartyPage::addDocument()
{
    const QString holder = currentHolder();
    if (holder.isEmpty() || tblRows->isEditing())
        return;
    const QString refusal = OpeningDocuments::HolderRefusal(*d->connection, m_kind, holder, d->thirdParties);
    if (!refusal.isEmpty()) {
        Dialogs::warning(refusal);
        return;
    }
    std::optional<InstalmentEntry> entry = askEntry(holder);
    if (!entry)
        return;
    writeInstalments(holder, *entry);
}

void OpeningPartyPage::showDocuments()
{
    const QString holder = currentHolder();
    if (holder.isEmpty() || tblRows->isEditing())
        return;
    auto* statement = new TfmEstadoCuenta(this);
    // The three amounts are read before the window opens and handed over as they stand at that
    // moment; changes made inside it are picked up by the refresh afterwards.
    const double holders = total();
    const double holderOpening = OpeningDocuments::HolderOpening(*d->connection, m_kind, m_account, holder, SessionPostingContext());
    const double accountOpening = OpeningDocuments::AccountOpening(*d->connection, m_account, SessionPostingContext());
    if (m_kind == OpeningPartyKind::Customer)
        statement->ShowClientDocumentsForEntry(holder, m_account, d->thirdParties, holders, holderOpening,
                                               accountOpening);
    else
        statement->ShowSupplierDocumentsForEntry(holder, m_account, d->thirdParties, holders, holderOpening,
                                                 accountOpening);
    statement->ShowModal();
    tblRows->refresh();
    showTotal();
    // The page does not learn whether the session changed anything, so the signal goes out each
    // time and may lead to a refresh that finds nothing new.
    if (d->thirdParties)
        Q_EMIT thirdPartiesChanged();
}

} // namespace zav
