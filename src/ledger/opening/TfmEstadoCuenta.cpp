/*
 * Shows the period's balances and open documents of an account, customer or supplier, and doubles
 * as the editor of the documents behind an opening balance. When browsing, the chosen option
 * selects a master table, its current row sets the code on display, and grid and balances follow
 * from that code. In entry mode one holder and account are fixed, and edits and deletions run
 * through hooks on the document table, which post their effects with the row and carry the new
 * values in m_state. Both modes need the period's column names before a grid is built.
 * m_settingOption and m_entryMode silence signals raised by the form's own changes.
 */
#include "ledger/opening/TfmEstadoCuenta.h"

#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/core/ZavUtils.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/FormTable.h"
#include "frame/posting/OpenDocumentColumns.h"
#include "ledger/opening/TrptEstCta.h"
#include "ledger/opening/TrptEstCtaCli.h"
#include "ledger/opening/TrptEstCtaProv.h"
#include "ledger/rules/AccountAncestors.h"
#include "ledger/rules/Statements.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Expression.h"
#include "platform/data/Field.h"
#include "platform/data/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"

#include <QAction>
#include <QComboBox>
#include <QEventLoop>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

namespace {

// Looked up on each call and not stored. It is null while there is no dmGlobal, a case
// showTotals() answers by clearing the balances.
data::Connection* statementConnection()
{
    return dmGlobal ? dmGlobal->AdsLocal() : nullptr;
}

ui::GridColumn statementGridColumn(const QString& field, const QString& title, int width)
{
    ui::GridColumn c;
    c.fieldName = field;
    c.title = title;
    c.width = width;
    c.readOnly = true;
    return c;
}

// The grid of a customer's (supplier's) documents on the period's columns.
QList<ui::GridColumn> statementDocumentColumns(OpeningPartyKind kind, const QueryPeriodColumns& period)
{
    // The position of VALOINI matters: showDocuments() unlocks it for editing by index, 4 in the
    // customer list and 7 in the supplier list. A column inserted before it shifts the index
    // there.
    if (kind == OpeningPartyKind::Customer)
        return {statementGridColumn(QStringLiteral("TIDOMFC"), QStringLiteral("TD"), 30),
                statementGridColumn(QStringLiteral("NUDOMFC"), QStringLiteral("Documento"), 60),
                statementGridColumn(QStringLiteral("VCTOMFC"), QStringLiteral("Vcto."), 60),
                statementGridColumn(QStringLiteral("REFEMFC"), QStringLiteral("Ref."), 60),
                statementGridColumn(QStringLiteral("VALOINI"), QStringLiteral("Valor Inicial"), 122),
                statementGridColumn(period.opening, QStringLiteral("Saldo Anterior"), 122),
                statementGridColumn(period.debit, QStringLiteral("Débitos"), 122),
                statementGridColumn(period.credit, QStringLiteral("Créditos"), 122),
                statementGridColumn(period.closing, QStringLiteral("Saldo Actual"), 122),
                statementGridColumn(QStringLiteral("Dias"), QStringLiteral("Dias"), 50),
                statementGridColumn(QStringLiteral("ORFTMFC"), QStringLiteral("FT"), 30),
                statementGridColumn(QStringLiteral("ORDCMFC"), QStringLiteral("D. Orig"), 50),
                statementGridColumn(QStringLiteral("VENDMFC"), QStringLiteral("Fecha Or"), 60),
                statementGridColumn(QStringLiteral("ABOGMFC"), QStringLiteral("Ab"), 30),
                statementGridColumn(QStringLiteral("DESCMFC"), QStringLiteral("Descripción"), 150),
                statementGridColumn(QStringLiteral("CODKMFC"), QStringLiteral("Cuenta"), 70)};
    return {statementGridColumn(QStringLiteral("ORFTMFP"), QStringLiteral("Ft"), 40),
            statementGridColumn(QStringLiteral("ORDCMFP"), QStringLiteral("Documento"), 70),
            statementGridColumn(QStringLiteral("ORFCMFP"), QStringLiteral("Fecha"), 70),
            statementGridColumn(QStringLiteral("TIDOMFP"), QStringLiteral("Tipo"), 40),
            statementGridColumn(QStringLiteral("NUDOMFP"), QStringLiteral("Nota"), 70),
            statementGridColumn(QStringLiteral("VCTOMFP"), QStringLiteral("Vcto"), 70),
            statementGridColumn(QStringLiteral("REFEMFP"), QStringLiteral("Referencia"), 60),
            statementGridColumn(QStringLiteral("VALOINI"), QStringLiteral("Valor Inicial"), 80),
            statementGridColumn(period.opening, QStringLiteral("Saldo Anterior"), 122),
            statementGridColumn(period.debit, QStringLiteral("Debitos"), 122),
            statementGridColumn(period.credit, QStringLiteral("Creditos"), 122),
            statementGridColumn(period.closing, QStringLiteral("Saldo Actual"), 122),
            statementGridColumn(QStringLiteral("Dias"), QStringLiteral("Dias"), 50)};
}

// Cuenta has no party kind and would come out as Customer, so callers deal with Cuenta before they
// ask.
OpeningPartyKind statementKind(TfmEstadoCuenta::Option option)
{
    return option == TfmEstadoCuenta::Proveedor ? OpeningPartyKind::Supplier : OpeningPartyKind::Customer;
}

} // namespace

TfmEstadoCuenta::TfmEstadoCuenta(QWidget* owner) : TfmMaestroConsultaSimple(owner)
{
    setObjectName(QStringLiteral("fmEstadoCuenta"));
    setWindowTitle(QStringLiteral("Estado de Cuenta"));

    // The general accounts are the query's own master.
    tblCuenta = tblConsulta;
    tblCuenta->setTableName(QStringLiteral("TBLKONCB"));
    tblCuenta->setIndexName(QStringLiteral("CDGOCTA"));
    tblCuenta->setFilter(QStringLiteral("TIPOCTA = :tipo"), {{QStringLiteral("tipo"), QStringLiteral("G")}});
    tblCuenta->setFiltered(true);
    // The inherited table already has its data source. Registering it here lets sourceOf() serve
    // the three masters alike.
    m_sources.insert(tblCuenta, DtsConsulta);

    tblDetalleCta = makeTable(QStringLiteral("tblDetalleCta"), QStringLiteral("TBLKONHI"), QStringLiteral("CDGOCTA"));
    tblDetalleCta->setReadOnly(true);
    // The calculated fields are declared before the table opens; FormCreate() supplies the handler
    // that fills them.
    tblDetalleCta->addCalculatedField(QStringLiteral("NombCta"), data::FieldType::Character, 32);
    tblDetalleCta->addCalculatedField(QStringLiteral("MovtoMes"), data::FieldType::Double, 0, 2);
    m_sources.insert(tblDetalleCta, makeSource(tblDetalleCta, QStringLiteral("dtsDetalleCta")));
    tblCliente = makeParty(QStringLiteral("tblCliente"), QStringLiteral("TBLCLICB"), QStringLiteral("CDGOCLI"));
    tblProveedor = makeParty(QStringLiteral("tblProveedor"), QStringLiteral("TBLPRVCB"), QStringLiteral("CDGOPRV"));
    tblConsultaCli = makeDocuments(OpeningPartyKind::Customer);
    tblConsultaProv = makeDocuments(OpeningPartyKind::Supplier);
    // The two tables differ in the interface type alone: "1" gives the accounts offered for a
    // customer's documents, "2" those for a supplier's. The search button picks between them by
    // the current option.
    for (const auto& [table, interfaceType] :
         {std::pair{&tblCuentaCxC, QStringLiteral("1")}, std::pair{&tblCuentaCxP, QStringLiteral("2")}}) {
        *table = makeTable(interfaceType == QLatin1String("1") ? QStringLiteral("tblCuentaCxC")
                                                               : QStringLiteral("tblCuentaCxP"),
                           QStringLiteral("TBLKONCB"), QStringLiteral("CDGOCTA"));
        (*table)->setReadOnly(true);
        (*table)->setFilter(
            QStringLiteral("TIPOCTA = :tipo AND IFSECTA = :interfaz"),
            {{QStringLiteral("tipo"), QStringLiteral("D")}, {QStringLiteral("interfaz"), interfaceType}});
        (*table)->setFiltered(true);
        m_sources.insert(*table, makeSource(*table));
    }

    // The options, and the account restriction of the documents.
    auto* options = static_cast<QVBoxLayout*>(rgrOpcionConsulta->layout());
    rgrOpcionConsulta->setTitle(QString());
    rbCuenta = new QRadioButton(QStringLiteral("Cuenta"), rgrOpcionConsulta);
    rbCuenta->setObjectName(QStringLiteral("rbCuenta"));
    rbCliente = new QRadioButton(QStringLiteral("Cliente"), rgrOpcionConsulta);
    rbCliente->setObjectName(QStringLiteral("rbCliente"));
    rbProveedor = new QRadioButton(QStringLiteral("Proveedor"), rgrOpcionConsulta);
    rbProveedor->setObjectName(QStringLiteral("rbProveedor"));
    rbCuenta->setChecked(true);
    for (QRadioButton* rb : {rbCuenta, rbCliente, rbProveedor}) {
        options->addWidget(rb);
        // A change of option fires toggled twice, once for the button going off and once for the
        // one going on; testing on runs SetOption() once. The two flags leave out changes the form
        // makes itself.
        connect(rb, &QRadioButton::toggled, this, [this, rb](bool on) {
            if (on && !m_settingOption && !m_entryMode)
                runCommand([this, rb] { SetOption(rb == rbCuenta ? Cuenta : rb == rbCliente ? Cliente : Proveedor); });
        });
    }
    auto* selection = static_cast<QHBoxLayout*>(pnlOpciones->layout());
    lblCuenta = new QLabel(QStringLiteral("Cuenta Contable"), pnlOpciones);
    lblCuenta->setObjectName(QStringLiteral("lblCuenta"));
    edtCuenta = new QLineEdit(pnlOpciones);
    edtCuenta->setObjectName(QStringLiteral("edtCuenta"));
    edtCuenta->setMaxLength(20);
    spbCuenta = new QPushButton(pnlOpciones);
    spbCuenta->setObjectName(QStringLiteral("spbCuenta"));
    spbCuenta->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    spbCuenta->setFocusPolicy(Qt::NoFocus);
    connect(spbCuenta, &QPushButton::clicked, this, [this] {
        runCommand([this] {
            data::Table* accounts = option() == Proveedor ? tblCuentaCxP : tblCuentaCxC;
            const QString code = Busqueda(m_sources.value(accounts), accounts, QStringLiteral("Seleccione una Cuenta"),
                                          {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA")},
                                          {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")});
            // A blank code means nothing was chosen, and the present restriction stays. It is not
            // passed on, because RestrictToAccount() takes an empty account as a request to lift
            // the restriction.
            if (code.trimmed().isEmpty())
                return;
            edtCuenta->setText(code.trimmed());
            RestrictToAccount(code);
        });
    });
    for (QWidget* w : std::initializer_list<QWidget*>{lblCuenta, edtCuenta, spbCuenta})
        selection->insertWidget(selection->indexOf(rgrOpcionConsulta) + 1, w);
    // The statement is of the session period: no period to choose.
    Label8->hide();
    cmbMeses->hide();
    connect(tbReport, &QToolButton::clicked, this, [this] { runCommand([this] { tbReportClick(); }); });
}

data::Table* TfmEstadoCuenta::makeParty(const QString& name, const QString& table, const QString& key)
{
    data::Table* party = makeTable(name, table, key);
    party->setReadOnly(true);
    // The source's name is the table's with its first three letters replaced: tblCliente gives
    // dtsCliente.
    data::DataSource* source = makeSource(party, QStringLiteral("dts") + name.mid(3));
    source->setAutoEdit(false);
    m_sources.insert(party, source);
    return party;
}

data::DataSource* TfmEstadoCuenta::sourceOf(data::Dataset* dataset) const
{
    return m_sources.value(dataset);
}

data::Table* TfmEstadoCuenta::masterOf(Option option) const
{
    // The table whose current row decides what is shown. Navigator, search, code lookup and change
    // signals go through this one choice, so they cannot disagree about the master.
    return option == Cuenta ? tblCuenta : option == Cliente ? tblCliente : tblProveedor;
}

TfmEstadoCuenta::Option TfmEstadoCuenta::option() const
{
    return rbProveedor->isChecked() ? Proveedor : rbCliente->isChecked() ? Cliente : Cuenta;
}

// Builds the document table of one kind with its rules attached. The hooks divide the work:
// beforeEdit records the old values, beforePost may refuse the change, and the two around hooks
// post its consequences. They capture the form and the table by pointer, and the kind's field
// names by copy.
FormTable* TfmEstadoCuenta::makeDocuments(OpeningPartyKind kind)
{
    const OpeningPartyTables& t = OpeningDocuments::TablesOf(kind);
    auto* documents = adoptDataset(std::make_unique<FormTable>(statementConnection()));
    documents->setName(kind == OpeningPartyKind::Customer ? QStringLiteral("tblConsultaCli")
                                                          : QStringLiteral("tblConsultaProv"));
    documents->setTableName(t.documents);
    documents->setIndexName(t.code);
    documents->addCalculatedField(QStringLiteral("Dias"), data::FieldType::Character, 10);
    documents->onCalcFields = [t](data::Dataset& row) {
        // Days run from the due date to the end of the session period, not to today, so a
        // statement of a past period keeps its figures. If either date is invalid the field stays
        // blank.
        const QDate due = row.fieldByName(t.doc("VCTO"))->asDateTime().date();
        row.fieldByName(QStringLiteral("Dias"))
            ->setValue(due.isValid() && gParams.PeriodEnd.isValid() ? CommercialDaysBetween(due, gParams.PeriodEnd)
                                                                    : QString());
    };
    m_sources.insert(documents, makeSource(documents, QStringLiteral("dts") + documents->name().mid(3)));

    // No document is added here: they come from the instalment entries.
    documents->beforeInsert = [](data::Dataset&) { throw data::OperationAborted(); };
    documents->beforeEdit = [this, t](data::Dataset& row) {
        // Taken before the user types, as the row will hold the new values by the time it is
        // posted. The check in beforePost and the posting in aroundWrite both need the old ones to
        // work out the change.
        m_before.initial = row.fieldByName(QStringLiteral("VALOINI"))->asFloat();
        m_before.value = row.fieldByName(t.doc("VALO"))->asFloat();
    };
    documents->beforePost = [this, documents](data::Dataset&) {
        const QString refusal = OpeningDocuments::PrepareInitialValueChange(*documents, m_before, m_state,
                                                                            SessionPostingContext());
        if (refusal.isEmpty())
            return;
        // The edit is cancelled after the message, so the row shows its stored values again. The
        // exception then stops the post; without it the write would go on.
        Dialogs::warning(refusal);
        documents->cancel();
        throw data::OperationAborted();
    };
    // The document, the holder's opening and the third party row are one
    // unit of work; the entry values follow only once it is committed.
    documents->aroundWrite = [this, documents](const FormTable::Write& write) {
        OpeningDocuments::EntryState after;
        data::UnitOfWork::run(*documents->store(), [&] {
            write();
            after = OpeningDocuments::PostInitialValueChange(*statementConnection(), *documents, m_before, m_state,
                                                             SessionPostingContext());
        });
        m_state = after;
    };
    // The reverse order of a save: the removal is posted while the row can still be read, and then
    // the row is deleted. The result is held in after, so an exception from either step leaves
    // m_state as it was before the attempt.
    documents->aroundDelete = [this, documents](const FormTable::Write& write) {
        OpeningDocuments::EntryState after;
        data::UnitOfWork::run(*documents->store(), [&] {
            after = OpeningDocuments::PostDocumentRemoval(*statementConnection(), *documents, m_state,
                                                          SessionPostingContext());
            write();
        });
        m_state = after;
    };
    return documents;
}

// Opens the remaining tables once the base form is ready. False means the form is not usable; a
// SilentAbort ends here and does not reach the caller.
bool TfmEstadoCuenta::FormCreate()
{
    if (!TfmMaestroConsultaSimple::FormCreate())
        return false;
    try {
        for (data::Table* table : {tblDetalleCta, tblCliente, tblProveedor, tblCuentaCxC, tblCuentaCxP})
            OpenTableOrAbort(*table);
    } catch (const SilentAbort&) {
        return false;
    }
    // The sub-accounts' names and month's movement.
    const QueryPeriodColumns period = periodColumns();
    // Shared ownership keeps the chart alive inside the handler after this function returns. An
    // account missing from it is shown with a text in place of its name, and the row stays.
    auto chart = std::make_shared<ChartAncestry>(*statementConnection());
    tblDetalleCta->onCalcFields = [period, chart](data::Dataset& row) {
        const QString code = row.fieldByName(QStringLiteral("CDGOCTA"))->asString();
        row.fieldByName(QStringLiteral("NombCta"))
            ->setValue(chart->contains(code) ? chart->nameOf(code) : QStringLiteral("Cuenta no existe"));
        // Debits less credits: 500 against 200 gives 300, and a month with more credits than
        // debits comes out negative.
        row.fieldByName(QStringLiteral("MovtoMes"))
            ->setValue(row.fieldByName(period.debit)->asFloat() - row.fieldByName(period.credit)->asFloat());
    };
    // The three masters stay connected whichever option is chosen, so the handler ignores signals
    // from a master that is not on display. Entry mode ignores them all, because its holder does
    // not follow a master.
    for (data::Table* master : {tblCuenta, tblCliente, tblProveedor})
        connect(sourceOf(master), &data::DataSource::dataChanged, this, [this, master] {
            if (!m_settingOption && !m_entryMode && masterOf(option()) == master)
                runCommand([this] { masterChanged(); });
        });
    // rbCuenta was checked in the constructor, before its signal was connected, so the first grid
    // and balances have to be set up by this call.
    SetOption(Cuenta);
    return true;
}

bool TfmEstadoCuenta::Create()
{
    return FormCreate();
}

// Limits the browsed documents to those with a balance left at the end of the period, and to one
// account if a restriction is set. The account is bound as a parameter, but a column name cannot
// be, hence the check that precedes its use. It sets the filter alone; the caller opens or
// refreshes the table.
void TfmEstadoCuenta::filterDocuments()
{
    const QString closing = periodColumns().closing;
    // The closing column's name goes into the filter's text.
    if (!IsHistoryColumn(closing))
        return;
    const Option current = option();
    if (current == Cuenta)
        return;
    const OpeningPartyTables& t = OpeningDocuments::TablesOf(statementKind(current));
    FormTable* documents = current == Cliente ? tblConsultaCli : tblConsultaProv;
    if (m_restriction.isEmpty())
        documents->setFilter(closing + QStringLiteral(" <> 0"));
    else
        documents->setFilter(closing + QStringLiteral(" <> 0 AND ") + t.doc("CODK") + QStringLiteral(" = :cuenta"),
                             {{QStringLiteral("cuenta"), m_restriction}});
    documents->setFiltered(true);
}

// Switches one document table between its two uses. It is closed first because index, master link
// and filter all change, and the new rows are read by the open() in each branch.
void TfmEstadoCuenta::showDocuments(OpeningPartyKind kind, bool entry)
{
    const OpeningPartyTables& t = OpeningDocuments::TablesOf(kind);
    FormTable* documents = kind == OpeningPartyKind::Customer ? tblConsultaCli : tblConsultaProv;
    documents->close();
    if (entry) {
        // The holder's documents of the account: the entry corrects what
        // the opening of this holder on this account is made of.
        documents->setMasterSource(nullptr);
        documents->setIndexName(QStringLiteral("DCTO"));
        // With the filter off, documents whose closing balance is zero are listed too; they still
        // form part of the opening.
        documents->setFiltered(false);
        documents->open();
        // Lower and upper bounds are equal, so the range holds exactly this account and holder.
        // m_state has to be filled before this point.
        documents->setRange({m_state.account, m_state.holder}, {m_state.account, m_state.holder});
    } else {
        documents->setIndexName(t.code);
        documents->setMasterSource(sourceOf(kind == OpeningPartyKind::Customer ? tblCliente : tblProveedor));
        documents->setMasterFields(t.code);
        // The filter is set before open(), so settled documents are not read first and then
        // dropped.
        filterDocuments();
        documents->open();
    }
    const QueryPeriodColumns& period = periodColumns();
    showAmounts(*documents, {QStringLiteral("VALOINI"), period.opening, period.debit, period.credit, period.closing});
    QList<ui::GridColumn> columns = statementDocumentColumns(kind, period);
    // In the entry mode the initial value is the one column that edits.
    if (entry)
        columns[kind == OpeningPartyKind::Customer ? 4 : 7].readOnly = false;
    DBGrid1->setDataSource(sourceOf(documents));
    DBGrid1->setColumns(columns);
}

// Brings the whole form over to another option: button, restriction fields, navigator, captions
// and grid, and lastly the figures. It is also called directly, which is why it checks the button
// itself, under the flag that keeps the button's signal from calling it again.
void TfmEstadoCuenta::SetOption(Option chosen)
{
    m_settingOption = true;
    (chosen == Cuenta ? rbCuenta : chosen == Cliente ? rbCliente : rbProveedor)->setChecked(true);
    m_settingOption = false;
    const bool party = chosen != Cuenta;
    for (QWidget* w : std::initializer_list<QWidget*>{lblCuenta, edtCuenta, spbCuenta})
        w->setVisible(party);
    edtCuenta->clear();
    // A restriction belongs to the option it was made under and is dropped here. This has to come
    // before showDocuments(), whose filter would otherwise carry the old account over.
    m_restriction.clear();
    data::Table* master = masterOf(chosen);
    dvnNavegador->setDataSource(sourceOf(master));
    if (chosen == Cuenta) {
        lblCodigo->setText(QStringLiteral("Cuenta "));
        const QueryPeriodColumns& period = periodColumns();
        SetGrilla({QStringLiteral("CDGOCTA"), QStringLiteral("NombCta"), period.opening, period.closing,
                   QStringLiteral("MovtoMes")},
                  {70, 200, 122, 122, 122},
                  {QStringLiteral("Código"), QStringLiteral("Nombre Cuenta"), QStringLiteral("Saldo Anterior"),
                   QStringLiteral("Saldo Actual"), QStringLiteral("Movimiento del mes")});
        // The grid now shows the sub-accounts' history rows, while the navigator moves through the
        // general accounts; masterChanged() ties the two together.
        DBGrid1->setDataSource(sourceOf(tblDetalleCta));
        pnlCliente->hide();
    } else {
        const OpeningPartyKind kind = statementKind(chosen);
        const OpeningPartyTables& t = OpeningDocuments::TablesOf(kind);
        lblCodigo->setText(chosen == Cliente ? QStringLiteral("Cliente") : QStringLiteral("Proveedor"));
        lblNombre->setText(lblCodigo->text());
        for (ui::DBEdit* text : {dbtCodigo, dbtNombre})
            text->setDataSource(sourceOf(master));
        dbtCodigo->setDataField(t.code);
        dbtNombre->setDataField(t.masterName);
        Label7->hide();
        for (ui::DBEdit* text : std::as_const(accountTexts))
            text->hide();
        pnlCliente->show();
        showDocuments(kind, false);
    }
    // Nothing else fills in the code and balances after a switch. A master that is closed or past
    // its end has no row to read, so the balances are cleared.
    if (master->active() && !master->eof())
        masterChanged();
    else
        clearBalances();
}

// Makes code, detail rows and balances follow the master's current row. The code goes into
// edtCodCta first, because showTotals() and the report read it from there. The documents of a
// customer or supplier need no step here: their table is linked to the master.
void TfmEstadoCuenta::masterChanged()
{
    const Option current = option();
    data::Table* master = masterOf(current);
    const QString key =
        current == Cuenta ? QStringLiteral("CDGOCTA") : OpeningDocuments::TablesOf(statementKind(current)).code;
    const QString code = master->isEmpty() ? QString() : master->fieldByName(key)->asString().trimmed();
    edtCodCta->setText(code);
    if (current == Cuenta) {
        // The history rows of every account whose code begins with it.
        QString filter = QStringLiteral("CDGOCTA >= :desde");
        QVariantMap params{{QStringLiteral("desde"), code}};
        // Code 11 takes in 11, 1105 and 110505 and stops at the first code past that prefix. When
        // no upper bound can be formed, the lower limit stands alone.
        if (const std::optional<QString> bound = data::prefixUpperBound(code); bound && !code.isEmpty()) {
            filter += QStringLiteral(" AND CDGOCTA < :hasta");
            params.insert(QStringLiteral("hasta"), *bound);
        } else if (code.isEmpty()) {
            // With an empty code the lower limit would let through all accounts. The two
            // conditions contradict each other on purpose, so no row matches and the grid is
            // empty.
            filter = QStringLiteral("CDGOCTA = :desde AND CDGOCTA <> :desde");
        }
        tblDetalleCta->setFilter(filter, params);
        tblDetalleCta->setFiltered(true);
        tblDetalleCta->refresh();
        const QueryPeriodColumns& period = periodColumns();
        showAmounts(*tblDetalleCta, {period.opening, period.closing, QStringLiteral("MovtoMes")});
    }
    showTotals();
}

// Balances are computed afresh from the data and not added up from the grid, so they do not depend
// on what the grid has loaded.
void TfmEstadoCuenta::showTotals()
{
    data::Connection* year = statementConnection();
    const Option current = option();
    const QString code = edtCodCta->text().trimmed();
    if (!year || code.isEmpty()) {
        clearBalances();
        return;
    }
    if (current == Cuenta) {
        const AccountStatement s = GeneralAccountStatement(*year, code, periodColumns(), gParams.ValueDecimals);
        showBalances(s.opening, s.closing);
    } else {
        // The restriction is passed along so that the balances cover the same account as the
        // filtered documents. Both kinds show opening and closing here, whereas the printed
        // supplier statement is headed by the history figures.
        const PartyStatement s = PartyStatementOf(*year, statementKind(current), code, m_restriction, periodColumns(),
                                                  gParams.PeriodEnd, gParams.ValueDecimals);
        showBalances(s.opening, s.closing);
    }
}

// Sets or lifts the account restriction and returns whether it took effect. An empty account lifts
// it without a check. After a refusal the former restriction, its documents and its balances
// remain.
bool TfmEstadoCuenta::RestrictToAccount(const QString& account)
{
    const Option current = option();
    if (current == Cuenta)
        return false;
    const QString code = account.trimmed();
    if (!code.isEmpty()) {
        const QString refusal = StatementAccountRefusal(*statementConnection(), statementKind(current), code);
        if (!refusal.isEmpty()) {
            Dialogs::warning(refusal);
            return false;
        }
    }
    // The restriction is stored before the next calls because filterDocuments() and showTotals()
    // both read it from the member.
    m_restriction = code;
    FormTable* documents = current == Cliente ? tblConsultaCli : tblConsultaProv;
    filterDocuments();
    documents->refresh();
    showTotals();
    return true;
}

void TfmEstadoCuenta::searchCode()
{
    const Option current = option();
    data::Table* master = masterOf(current);
    QString code;
    if (current == Cuenta) {
        code = Busqueda(sourceOf(master), master, QStringLiteral("Seleccione Cuenta"),
                        {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA")},
                        {QStringLiteral("Codigo"), QStringLiteral("Nombre")});
    } else {
        const OpeningPartyTables& t = OpeningDocuments::TablesOf(statementKind(current));
        code =
            Busqueda(sourceOf(master), master,
                     current == Cliente ? QStringLiteral("Seleccione Cliente") : QStringLiteral("Seleccione Proveedor"),
                     {t.code, t.masterName}, {QStringLiteral("Código"), QStringLiteral("Nombre")});
    }
    // The returned code serves only to tell a choice from a cancelled search; masterChanged()
    // reads the code from the master's current row.
    if (!code.trimmed().isEmpty())
        masterChanged();
}

bool TfmEstadoCuenta::locateCode()
{
    const Option current = option();
    const QString key =
        current == Cuenta ? QStringLiteral("CDGOCTA") : OpeningDocuments::TablesOf(statementKind(current)).code;
    const QString message = current == Cuenta    ? QStringLiteral("Cuenta no es general o no existe")
                            : current == Cliente ? QStringLiteral("Cliente no existe")
                                                 : QStringLiteral("Proveedor no existe");
    // A code that is not found leaves the details and balances on display as they were, and the
    // caller learns of it from the result.
    if (!FindOrWarn(*masterOf(current), key, message, edtCodCta->text().trimmed()))
        return false;
    masterChanged();
    return true;
}

// Prints what the form is showing: the code in edtCodCta with the current restriction and period.
// A general account has no restriction, so its report takes none. The session context is read at
// the moment of printing, and Run() takes ownership of the report.
TfrmPreview* TfmEstadoCuenta::tbReportClick()
{
    const Option current = option();
    const QString code = edtCodCta->text().trimmed();
    const PostingContext context = SessionPostingContext();
    const QString failure = QStringLiteral("Error al imprimir el reporte");
    if (current == Cuenta)
        return GroupedReport::Run(std::make_unique<TrptEstCta>(code, periodColumns(), context), failure);
    if (current == Cliente)
        return GroupedReport::Run(std::make_unique<TrptEstCtaCli>(code, m_restriction, periodColumns(), context),
                                  failure);
    return GroupedReport::Run(std::make_unique<TrptEstCtaProv>(code, m_restriction, periodColumns(), context), failure);
}

// Turns the form into the editor of one holder's documents on one account. It takes the place of
// SetOption(), which would clear the account and link the documents to a master.
void TfmEstadoCuenta::prepareEntry(OpeningPartyKind kind, const QString& holder, const QString& account,
                                   bool postThirdParty, double holdersTotal, double holderOpening,
                                   double accountOpening)
{
    // Set before anything else, so that the changes below do not set off the handlers used for
    // browsing.
    m_entryMode = true;
    m_state.kind = kind;
    m_state.holder = holder.trimmed();
    m_state.account = account.trimmed();
    m_state.postThirdParty = postThirdParty;
    // Starting values for the checks and postings. Each committed save or deletion replaces
    // m_state with the values that result, so a second change builds on the first and not on these
    // arguments.
    m_state.holdersTotal = holdersTotal;
    m_state.holderOpening = holderOpening;
    m_state.accountOpening = accountOpening;
    // The grid below is built from the period's column names, so they are taken from the session
    // if they have not been set yet.
    if (periodColumns().opening.isEmpty())
        setPeriodColumns(SessionQueryColumns(SessionPostingContext()));

    // The tool bar's widgets hide through their actions.
    for (QAction* action : ToolBar1->actions())
        if (QWidget* w = ToolBar1->widgetForAction(action); w == dvnNavegador || w == tbReport)
            action->setVisible(false);
    m_settingOption = true;
    (kind == OpeningPartyKind::Customer ? rbCliente : rbProveedor)->setChecked(true);
    m_settingOption = false;
    lblCodigo->setText(kind == OpeningPartyKind::Customer ? QStringLiteral("Cliente") : QStringLiteral("Proveedor"));
    rgrOpcionConsulta->hide();
    edtCodCta->setText(m_state.holder);
    edtCuenta->setText(m_state.account);
    edtCuenta->setReadOnly(true);
    pnlCliente->hide();
    // Needs the holder and account stored above, as they form the range of documents that is
    // opened.
    showDocuments(kind, true);
    (kind == OpeningPartyKind::Customer ? tblConsultaCli : tblConsultaProv)->first();
    for (QWidget* w : std::initializer_list<QWidget*>{edtCodCta, lblCodigo, bbSrchFnte, spbCuenta})
        w->hide();
    // Opens the grid for editing and for Ctrl+Delete, which FormKeyDown() refuses on a read-only
    // grid. The columns keep their own read-only marks, so the initial value is the one that can
    // be typed into.
    DBGrid1->setReadOnly(false);
}

void TfmEstadoCuenta::ShowClientDocumentsForEntry(const QString& customer, const QString& account, bool postThirdParty,
                                                  double holdersTotal, double holderOpening, double accountOpening)
{
    prepareEntry(OpeningPartyKind::Customer, customer, account, postThirdParty, holdersTotal, holderOpening,
                 accountOpening);
}

void TfmEstadoCuenta::ShowSupplierDocumentsForEntry(const QString& supplier, const QString& account,
                                                    bool postThirdParty, double holdersTotal, double holderOpening,
                                                    double accountOpening)
{
    prepareEntry(OpeningPartyKind::Supplier, supplier, account, postThirdParty, holdersTotal, holderOpening,
                 accountOpening);
}

// Handles Ctrl+Delete in entry mode and Enter in the restriction field, and leaves other keys to
// the base form. Returning true marks a key as used.
bool TfmEstadoCuenta::FormKeyDown(QKeyEvent* event)
{
    data::Dataset* documents = DBGrid1->dataSource() ? DBGrid1->dataSource()->dataSet() : nullptr;
    if (m_entryMode && documents && event->key() == Qt::Key_Delete && (event->modifiers() & Qt::ControlModifier) &&
        DBGrid1->hasFocus() && !DBGrid1->isReadOnly()) {
        // A row being edited is not deleted, nor is anything when the table is empty. The key
        // counts as used even then, or when the user answers no, so the base form does not act on
        // it.
        if (!documents->isEmpty() && !documents->isEditing() && Dialogs::confirm(QStringLiteral("¿Borrar registro?"))) {
            try {
                // Runs through aroundDelete, so the opening is corrected along with the document.
                // An aborted operation ends without a message here; a data error is shown and the
                // form stays open.
                documents->deleteRecord();
            } catch (const data::OperationAborted&) {
            } catch (const data::DataError& error) {
                Dialogs::error(error.message());
            }
        }
        return true;
    }
    // Enter in the account of the restriction.
    if (!m_entryMode && focusWidget() == edtCuenta &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        runCommand([this] {
            // A refused account stays in the field, selected, so that typing replaces it.
            if (!RestrictToAccount(edtCuenta->text()))
                edtCuenta->selectAll();
        });
        return true;
    }
    return TfmMaestroConsultaSimple::FormKeyDown(event);
}

void TfmEstadoCuenta::ShowModal()
{
    // A window of its own (not an MDI child), modal until it is closed and
    // freed.
    setWindowFlag(Qt::Window, true);
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // The loop ends when the form is destroyed, not when it is hidden, so closing has to delete
    // it. By the time exec() returns the object is gone: no member may be used after that line,
    // and callers must not touch the form after ShowModal().
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    show();
    activateWindow();
    // The grid gets the focus at once, as Ctrl+Delete works only while it has it.
    DBGrid1->setFocus(Qt::OtherFocusReason);
    loop.exec();
}

} // namespace zav
