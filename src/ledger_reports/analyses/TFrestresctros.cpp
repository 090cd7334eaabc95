/*
 * Collects the choices for the income statement by cost centre and hands them to Trepcc, which
 * makes the preview. The constructor only builds the controls; Create() must follow it to open the
 * accounts table behind the code search and to fill the list of centres. The check marks in that
 * list are the only record of which centres are chosen: invertChecks() changes them and
 * btnGenerarClick() reads them back. The months have no preset value, so a run stops until both
 * are picked.
 */
#include "ledger_reports/analyses/TFrestresctros.h"

#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "ledger_reports/analyses/Trepcc.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

TFrestresctros::TFrestresctros(QWidget* owner) : TfmReportLauncher(owner)
{
    setObjectName(QStringLiteral("Frestresctros"));
    setWindowTitle(QStringLiteral("Estados financiero por Centro de Costos"));
    // Only made here; Create() opens it. The account lookup below keeps this pointer, so the table
    // has to exist before the code range is built.
    m_accounts = makeTable(QStringLiteral("tblCuentas"), QStringLiteral("TBLKONCB"), QStringLiteral("CDGOCTA"));

    auto* layout = new QHBoxLayout(this);
    auto* centres = new QGroupBox(QStringLiteral("Centros de Costo"), this);
    auto* centreColumn = new QVBoxLayout(centres);
    lstCentros = new QListWidget(centres);
    lstCentros->setObjectName(QStringLiteral("lstCentros"));
    centreColumn->addWidget(lstCentros, 1);
    pnlTodos = new QPushButton(QStringLiteral("Seleccionar Todos"), centres);
    pnlTodos->setObjectName(QStringLiteral("pnlTodos"));
    // In a dialog an auto-default button is pressed by Enter. With this off, Enter in another
    // control does not turn the checks over.
    pnlTodos->setAutoDefault(false);
    // A click leaves the focus where it was, and Tab passes the button by, which is why it is
    // absent from the tab order below.
    pnlTodos->setFocusPolicy(Qt::NoFocus);
    connect(pnlTodos, &QPushButton::clicked, this, [this] { invertChecks(); });
    centreColumn->addWidget(pnlTodos);
    layout->addWidget(centres, 1);

    auto* right = new QVBoxLayout;
    auto* months = new QGroupBox(QStringLiteral("Periodos a Imprimir"), this);
    auto* monthGrid = new QGridLayout(months);
    cmbDesde = new QComboBox(months);
    cmbDesde->setObjectName(QStringLiteral("cmbDesde"));
    cmbHasta = new QComboBox(months);
    cmbHasta->setObjectName(QStringLiteral("cmbHasta"));
    for (QComboBox* box : {cmbDesde, cmbHasta}) {
        box->addItems(Trepcc::kMonths);
        // Adding items to an empty combo box selects the first one. Going back to -1 makes
        // "nothing chosen" visible, and btnGenerarClick() relies on it to ask for the period.
        box->setCurrentIndex(-1);
    }
    monthGrid->addWidget(new QLabel(QStringLiteral("de:"), months), 0, 0);
    monthGrid->addWidget(cmbDesde, 0, 1);
    monthGrid->addWidget(new QLabel(QStringLiteral("a:"), months), 1, 0);
    monthGrid->addWidget(cmbHasta, 1, 1);
    right->addWidget(months);

    Lookup accounts;
    accounts.rows = m_accounts;
    accounts.source = makeSource(m_accounts, QStringLiteral("dtsCuentas"));
    accounts.codeField = QStringLiteral("CDGOCTA");
    accounts.nameField = QStringLiteral("NOMBCTA");
    accounts.titles = {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")};
    accounts.caption = QStringLiteral("Seleccione una Cuenta");
    cuentas = codeRange(QStringLiteral("edtCtaIni"), QStringLiteral("edtCtaFin"), QStringLiteral("btnCtaIni"),
                        QStringLiteral("btnCtaFin"), QStringLiteral("Buscar Cuenta"), accounts, true);
    auto* account = new QGroupBox(QStringLiteral("Cuenta"), this);
    auto* accountGrid = new QGridLayout(account);
    accountGrid->addWidget(new QLabel(QStringLiteral("Cta Inicial"), account), 0, 0);
    accountGrid->addWidget(cuentas.from, 0, 1);
    accountGrid->addWidget(cuentas.searchFrom, 0, 2);
    accountGrid->addWidget(new QLabel(QStringLiteral("Cta Final"), account), 1, 0);
    accountGrid->addWidget(cuentas.to, 1, 1);
    accountGrid->addWidget(cuentas.searchTo, 1, 2);
    right->addWidget(account);

    auto* additions = new QGroupBox(QStringLiteral("Adiciones"), this);
    auto* additionColumn = new QVBoxLayout(additions);
    chkDetalle = new QCheckBox(QStringLiteral("Cuentas de Detalle"), additions);
    chkDetalle->setObjectName(QStringLiteral("chkDetalle"));
    // Kept as the window always had it; it changes nothing printed.
    chkGenerales = new QCheckBox(QStringLiteral("Cuentas Generales"), additions);
    chkGenerales->setObjectName(QStringLiteral("chkGenerales"));
    additionColumn->addWidget(chkDetalle);
    additionColumn->addWidget(chkGenerales);
    right->addWidget(additions);

    auto* buttons = new QHBoxLayout;
    btnGenerar = new QPushButton(QStringLiteral("Generar"), this);
    btnGenerar->setObjectName(QStringLiteral("btnGenerar"));
    btnGenerar->setAutoDefault(false);
    btnTerminar = new QPushButton(QStringLiteral("Terminar"), this);
    btnTerminar->setObjectName(QStringLiteral("btnTerminar"));
    btnTerminar->setAutoDefault(false);
    connect(btnGenerar, &QPushButton::clicked, this, [this] { runCommand([this] { btnGenerarClick(); }); });
    connect(btnTerminar, &QPushButton::clicked, this, [this] { closeForm(); });
    buttons->addWidget(btnGenerar);
    buttons->addWidget(btnTerminar);
    right->addLayout(buttons);
    right->addStretch(1);
    layout->addLayout(right);

    // Each call links one pair, and each pair starts where the one before ended. A new control has
    // to be put into the chain at both sides, or Tab will reach it out of turn.
    setTabOrder(lstCentros, cmbDesde);
    setTabOrder(cmbDesde, cmbHasta);
    setTabOrder(cmbHasta, cuentas.from);
    setTabOrder(cuentas.from, cuentas.to);
    setTabOrder(cuentas.to, chkDetalle);
    setTabOrder(chkDetalle, chkGenerales);
    setTabOrder(chkGenerales, btnGenerar);
    setTabOrder(btnGenerar, btnTerminar);
}

// Call it once, before the window is used: the list is not cleared first, so a second call would
// add the centres again. On false the window has no complete data and should not be shown.
bool TFrestresctros::Create()
{
    try {
        OpenTableOrAbort(*m_accounts);
        dmGlobal->AdsLocal()->store()->executeRows(
            QStringLiteral("SELECT CDGOCCTO, NOMBCCTO FROM TBLCTOCB ORDER BY NOMBCCTO, CDGOCCTO"), {},
            [this](const QSqlQuery& q) {
                // The name is shown and the code is kept in the item's user data, so two centres
                // with the same name stay distinct. Both are trimmed, as the codes go into the
                // request just as they are stored here.
                auto* item = new QListWidgetItem(q.value(1).toString().trimmed(), lstCentros);
                item->setData(Qt::UserRole, q.value(0).toString().trimmed());
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                // The check box appears only once the item has a check state, so setting
                // "unchecked" is what makes it visible.
                item->setCheckState(Qt::Unchecked);
            },
            QStringLiteral("TBLCTOCB"));
    } catch (const data::DataError& e) {
        // An aborted operation ends quietly, while other data errors show their own message. Both
        // return false.
        if (!dynamic_cast<const data::OperationAborted*>(&e))
            Dialogs::error(e.message());
        return false;
    }
    if (lstCentros->count() > 0)
        lstCentros->setCurrentRow(0);
    return true;
}

// Qt sends this event each time the window is shown. m_shown limits the focus change to the first
// time, so a window that is hidden and shown again keeps the user's place.
void TFrestresctros::showEvent(QShowEvent* event)
{
    TfmReportLauncher::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        lstCentros->setFocus();
    }
}

// Turns over each check by itself: with 5 centres of which 2 are checked, the other 3 are checked
// afterwards. Only from an empty selection does it select them all, and a second click undoes the
// first.
void TFrestresctros::invertChecks()
{
    for (int i = 0; i < lstCentros->count(); ++i) {
        QListWidgetItem* item = lstCentros->item(i);
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

TfrmPreview* TFrestresctros::btnGenerarClick()
{
    CentreStatementRequest request;
    for (int i = 0; i < lstCentros->count(); ++i)
        if (lstCentros->item(i)->checkState() == Qt::Checked)
            request.centres << lstCentros->item(i)->data(Qt::UserRole).toString();
    if (request.centres.isEmpty()) {
        Dialogs::info(QStringLiteral("Se Seleccionan todos los Centros de Costo"));
        for (int i = 0; i < lstCentros->count(); ++i)
            lstCentros->item(i)->setCheckState(Qt::Checked);
    }
    if (cmbDesde->currentIndex() < 0 || cmbHasta->currentIndex() < 0) {
        Dialogs::info(QStringLiteral("Seleccione el Periodo"));
        cmbDesde->setFocus();
        return nullptr;
    }
    // The combo index starts at 0 and the request counts months from 1, so the third entry, index
    // 2, is sent as 3.
    request.firstMonth = cmbDesde->currentIndex() + 1;
    request.lastMonth = cmbHasta->currentIndex() + 1;
    request.firstAccount = cuentas.first();
    request.lastAccount = cuentas.last();
    // The detail choice travels beside the request, not inside it. The preview comes straight from
    // Trepcc.
    return Trepcc::RunStatement(request, chkDetalle->isChecked());
}

QSize TFrestresctros::sizeHint() const
{
    return QSize(660, 440);
}

} // namespace zav
