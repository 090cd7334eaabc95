#include "ledger/opening/TfmEstadoCuenta.h"

#include "frame/core/Parametros.h"
#include "frame/core/ZavUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/FormTable.h"
#include "frame/posting/OpenDocumentColumns.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"

#include <QEventLoop>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

namespace {

data::Connection* statementConnection()
{
    return dmGlobal ? dmGlobal->AdsLocal() : nullptr;
}

int statementMonth()
{
    bool ok = false;
    const int month = gParams.Month.toInt(&ok);
    return ok && month >= 1 && month <= 13 ? month : 12;
}

// The period's four columns: the month's opening, debits, credits and what
// is still open after it (the closing period reads the closing columns).
struct StatementPeriodColumns
{
    QString opening;
    QString debit;
    QString credit;
    QString closing;
};

StatementPeriodColumns statementPeriodColumns()
{
    const HistoryMonthColumns month = HistoryColumnsForMonth(statementMonth());
    return {month.opening, month.debit, month.credit, month.closing};
}

ui::GridColumn statementColumn(const QString& field, const QString& title, int width)
{
    ui::GridColumn c;
    c.fieldName = field;
    c.title = title;
    c.width = width;
    c.readOnly = true;
    return c;
}

} // namespace

TfmEstadoCuenta::TfmEstadoCuenta(QWidget* owner) : TfmOLM(owner)
{
    setObjectName(QStringLiteral("fmEstadoCuenta"));
    setWindowTitle(QStringLiteral("Estado de Cuenta"));

    auto* layout = new QVBoxLayout(this);
    rgrOpcionConsulta = new QGroupBox(this);
    rgrOpcionConsulta->setObjectName(QStringLiteral("rgrOpcionConsulta"));
    auto* options = new QHBoxLayout(rgrOpcionConsulta);
    rbCuenta = new QRadioButton(QStringLiteral("Cuenta"), rgrOpcionConsulta);
    rbCliente = new QRadioButton(QStringLiteral("Cliente"), rgrOpcionConsulta);
    rbProveedor = new QRadioButton(QStringLiteral("Proveedor"), rgrOpcionConsulta);
    for (QRadioButton* rb : {rbCuenta, rbCliente, rbProveedor})
        options->addWidget(rb);
    rbCuenta->setChecked(true);
    layout->addWidget(rgrOpcionConsulta);

    auto* codes = new QHBoxLayout;
    lblCodigo = new QLabel(QStringLiteral("Cuenta "), this);
    lblCodigo->setObjectName(QStringLiteral("lblCodigo"));
    edtCodCta = new QLineEdit(this);
    edtCodCta->setObjectName(QStringLiteral("edtCodCta"));
    bbSrchFnte = new QToolButton(this);
    bbSrchFnte->setObjectName(QStringLiteral("bbSrchFnte"));
    bbSrchFnte->setText(QStringLiteral("..."));
    lblCuenta = new QLabel(QStringLiteral("Cuenta Contable"), this);
    lblCuenta->setObjectName(QStringLiteral("lblCuenta"));
    edtCuenta = new QLineEdit(this);
    edtCuenta->setObjectName(QStringLiteral("edtCuenta"));
    edtCuenta->setReadOnly(true);
    tbReport = new QToolButton(this);
    tbReport->setObjectName(QStringLiteral("tbReport"));
    tbReport->setText(QStringLiteral("Imprimir"));
    for (QWidget* w : std::initializer_list<QWidget*>{lblCodigo, edtCodCta, bbSrchFnte, lblCuenta, edtCuenta, tbReport})
        codes->addWidget(w);
    codes->addStretch(1);
    layout->addLayout(codes);

    navMaestro = new ui::DBNavigator(this);
    navMaestro->setObjectName(QStringLiteral("navMaestro"));
    layout->addWidget(navMaestro);
    dbgConsulta = new ui::DBGrid(this);
    dbgConsulta->setObjectName(QStringLiteral("dbgConsulta"));
    dbgConsulta->setReadOnly(true);
    layout->addWidget(dbgConsulta, 1);
    resize(900, 420);
}

FormTable* TfmEstadoCuenta::makeDocuments(OpeningPartyKind kind)
{
    const OpeningPartyTables& t = OpeningDocuments::TablesOf(kind);
    auto* documents = adoptDataset(std::make_unique<FormTable>(statementConnection()));
    documents->setName(kind == OpeningPartyKind::Customer ? QStringLiteral("tblConsultaCli")
                                                          : QStringLiteral("tblConsultaProv"));
    documents->setTableName(t.documents);
    documents->setIndexName(QStringLiteral("DCTO"));
    documents->addCalculatedField(QStringLiteral("Dias"), data::FieldType::Character, 10);
    documents->onCalcFields = [t](data::Dataset& row) {
        const QDate due = row.fieldByName(t.doc("VCTO"))->asDateTime().date();
        row.fieldByName(QStringLiteral("Dias"))
            ->setValue(due.isValid() && gParams.PeriodEnd.isValid() ? CommercialDaysBetween(due, gParams.PeriodEnd)
                                                                    : QString());
    };

    // The documents of the entry come from the instalment entries: none is
    // added here.
    documents->beforeInsert = [](data::Dataset&) { throw data::OperationAborted(); };
    documents->beforeEdit = [this, t](data::Dataset& row) {
        m_before.initial = row.fieldByName(QStringLiteral("VALOINI"))->asFloat();
        m_before.value = row.fieldByName(t.doc("VALO"))->asFloat();
    };
    documents->beforePost = [this, documents](data::Dataset&) {
        const QString refusal = OpeningDocuments::PrepareInitialValueChange(*documents, m_before, m_state,
                                                                            SessionPostingContext());
        if (refusal.isEmpty())
            return;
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

void TfmEstadoCuenta::showDocuments(OpeningPartyKind kind)
{
    const OpeningPartyTables& t = OpeningDocuments::TablesOf(kind);
    const StatementPeriodColumns period = statementPeriodColumns();
    FormTable* documents = kind == OpeningPartyKind::Customer ? tblConsultaCli : tblConsultaProv;
    QList<ui::GridColumn> columns;
    if (kind == OpeningPartyKind::Customer) {
        columns = {statementColumn(QStringLiteral("TIDOMFC"), QStringLiteral("TD"), 30),
                   statementColumn(QStringLiteral("NUDOMFC"), QStringLiteral("Documento"), 60),
                   statementColumn(QStringLiteral("VCTOMFC"), QStringLiteral("Vcto."), 60),
                   statementColumn(QStringLiteral("REFEMFC"), QStringLiteral("Ref."), 60),
                   statementColumn(QStringLiteral("VALOINI"), QStringLiteral("Valor Inicial"), 122),
                   statementColumn(period.opening, QStringLiteral("Saldo Anterior"), 122),
                   statementColumn(period.debit, QStringLiteral("Débitos"), 122),
                   statementColumn(period.credit, QStringLiteral("Créditos"), 122),
                   statementColumn(period.closing, QStringLiteral("Saldo Actual"), 122),
                   statementColumn(QStringLiteral("Dias"), QStringLiteral("Dias"), 50),
                   statementColumn(QStringLiteral("ORFTMFC"), QStringLiteral("FT"), 30),
                   statementColumn(QStringLiteral("ORDCMFC"), QStringLiteral("D. Orig"), 50),
                   statementColumn(QStringLiteral("VENDMFC"), QStringLiteral("Fecha Or"), 60),
                   statementColumn(QStringLiteral("ABOGMFC"), QStringLiteral("Ab"), 30),
                   statementColumn(QStringLiteral("DESCMFC"), QStringLiteral("Descripción"), 150),
                   statementColumn(QStringLiteral("CODKMFC"), QStringLiteral("Cuenta"), 70)};
    } else {
        columns = {statementColumn(QStringLiteral("ORFTMFP"), QStringLiteral("Ft"), 40),
                   statementColumn(QStringLiteral("ORDCMFP"), QStringLiteral("Documento"), 70),
                   statementColumn(QStringLiteral("ORFCMFP"), QStringLiteral("Fecha"), 70),
                   statementColumn(QStringLiteral("TIDOMFP"), QStringLiteral("Tipo"), 40),
                   statementColumn(QStringLiteral("NUDOMFP"), QStringLiteral("Nota"), 70),
                   statementColumn(QStringLiteral("VCTOMFP"), QStringLiteral("Vcto"), 70),
                   statementColumn(QStringLiteral("REFEMFP"), QStringLiteral("Referencia"), 60),
                   statementColumn(QStringLiteral("VALOINI"), QStringLiteral("Valor Inicial"), 80),
                   statementColumn(period.opening, QStringLiteral("Saldo Anterior"), 122),
                   statementColumn(period.debit, QStringLiteral("Debitos"), 122),
                   statementColumn(period.credit, QStringLiteral("Creditos"), 122),
                   statementColumn(period.closing, QStringLiteral("Saldo Actual"), 122),
                   statementColumn(QStringLiteral("Dias"), QStringLiteral("Dias"), 50)};
    }
    // In the entry mode the initial value is the one column that edits.
    const int initialColumn = kind == OpeningPartyKind::Customer ? 4 : 7;
    columns[initialColumn].readOnly = false;
    Q_UNUSED(t);
    if (!documents->active())
        documents->open();
    dtsConsulta->setDataSet(documents);
    dbgConsulta->setDataSource(dtsConsulta);
    dbgConsulta->setColumns(columns);
}

void TfmEstadoCuenta::prepareEntry(OpeningPartyKind kind, const QString& holder, const QString& account,
                                   bool postThirdParty, double holdersTotal, double holderOpening,
                                   double accountOpening)
{
    m_state.kind = kind;
    m_state.holder = holder.trimmed();
    m_state.account = account.trimmed();
    m_state.postThirdParty = postThirdParty;
    m_state.holdersTotal = holdersTotal;
    m_state.holderOpening = holderOpening;
    m_state.accountOpening = accountOpening;

    navMaestro->hide();
    if (!dtsConsulta)
        dtsConsulta = makeSource(nullptr, QStringLiteral("dtsConsulta"));
    FormTable*& documents = kind == OpeningPartyKind::Customer ? tblConsultaCli : tblConsultaProv;
    if (!documents)
        documents = makeDocuments(kind);
    (kind == OpeningPartyKind::Customer ? rbCliente : rbProveedor)->setChecked(true);
    lblCodigo->setText(kind == OpeningPartyKind::Customer ? QStringLiteral("Cliente") : QStringLiteral("Proveedor"));
    rgrOpcionConsulta->hide();
    edtCodCta->setText(m_state.holder);
    edtCuenta->setText(m_state.account);
    // The holder's documents of the account: the entry corrects what the
    // opening of this holder on this account is made of.
    if (!documents->active())
        documents->open();
    documents->setRange({m_state.account, m_state.holder}, {m_state.account, m_state.holder});
    showDocuments(kind);
    documents->first();
    for (QWidget* w : std::initializer_list<QWidget*>{edtCodCta, lblCodigo, bbSrchFnte, tbReport})
        w->hide();
    dbgConsulta->setReadOnly(false);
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

bool TfmEstadoCuenta::FormKeyDown(QKeyEvent* event)
{
    data::Dataset* documents = dtsConsulta ? dtsConsulta->dataSet() : nullptr;
    if (documents && event->key() == Qt::Key_Delete && (event->modifiers() & Qt::ControlModifier) &&
        dbgConsulta->hasFocus() && !dbgConsulta->isReadOnly()) {
        if (!documents->isEmpty() && !documents->isEditing() && Dialogs::confirm(QStringLiteral("¿Borrar registro?"))) {
            try {
                documents->deleteRecord();
            } catch (const data::OperationAborted&) {
            } catch (const data::DataError& error) {
                Dialogs::error(error.message());
            }
        }
        return true;
    }
    return TfmOLM::FormKeyDown(event);
}

void TfmEstadoCuenta::ShowModal()
{
    // A window of its own (not an MDI child), modal until it is closed and
    // freed.
    setWindowFlag(Qt::Window, true);
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    show();
    activateWindow();
    dbgConsulta->setFocus(Qt::OtherFocusReason);
    loop.exec();
}

} // namespace zav
