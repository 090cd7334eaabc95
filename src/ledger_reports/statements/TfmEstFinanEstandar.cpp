/*
 * Turns the catalogue form into a fixed print form: the constructor prunes what the base class
 * built and adds a hidden panel that lists accounts. A print runs the checks on the choices and
 * the accounts, then hands PrintStandardStatement a callback that reads m_cancel. FormKeyDown sets
 * that flag from Esc, so the two methods work together only through it.
 */
#include "ledger_reports/statements/TfmEstFinanEstandar.h"

#include "frame/data/TdmGlobal.h"
#include "ledger_reports/rules/StandardStatement.h"
#include "ledger_reports/rules/StatementTables.h"
#include "ledger_reports/statements/StatementChoicesPanel.h"
#include "ledger_reports/statements/StatementPrint.h"
#include "platform/data/DataError.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBGrid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zav {

TfmEstFinanEstandar::TfmEstFinanEstandar(QWidget* owner) : TfmDefEstadoFinanciero(owner)
{
    setObjectName(QStringLiteral("fmEstFinanEstandar"));
    setWindowTitle(QStringLiteral("Estados Financieros Estándar"));
    // Only the balance sheet and the income statement.
    QTreeWidgetItem* root = trvTipoReporte->topLevelItem(0);
    // Children go from the end, so with five kinds the indexes 4, 3 and 2 are removed and 0 and 1
    // stay. takeChild gives up ownership, hence the delete.
    while (root->childCount() > 2)
        delete root->takeChild(root->childCount() - 1);
    // A widget in a QToolBar is shown through the action that wraps it, so the action is hidden
    // rather than the button.
    for (QAction* action : ToolBar1->actions()) {
        QWidget* button = ToolBar1->widgetForAction(action);
        if (button == tbtAdicionar || button == tbtModificar || button == tbtEliminar)
            action->setVisible(false);
    }
    dbgReportes->setVisible(false);
    // The label is found by its exact text; with another text in the panel it would keep its
    // caption.
    for (QLabel* label : pnlOpciones->findChildren<QLabel*>())
        if (label->text() == QStringLiteral("Años"))
            label->setText(QStringLiteral("Año"));
    pnlOpciones->setYearCaptions(QStringLiteral("Ultimo"), QStringLiteral("Anterior"));

    pnlCuentas = new QWidget(this);
    pnlCuentas->setObjectName(QStringLiteral("pnlCuentas"));
    auto* panel = new QVBoxLayout(pnlCuentas);
    panel->addWidget(new QLabel(QStringLiteral("Las Siguientes  Cuentas No presentan Natuleza "), pnlCuentas));
    grdCuentas = new QTableWidget(0, 2, pnlCuentas);
    grdCuentas->setObjectName(QStringLiteral("grdCuentas"));
    grdCuentas->setHorizontalHeaderLabels({QStringLiteral("Cuenta"), QStringLiteral("Nombre")});
    grdCuentas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdCuentas->horizontalHeader()->setStretchLastSection(true);
    panel->addWidget(grdCuentas);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), pnlCuentas);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    connect(btnCancelar, &QPushButton::clicked, this, [this] { pnlCuentas->setVisible(false); });
    panel->addWidget(btnCancelar);
    pnlCuentas->setVisible(false);
    layout()->addWidget(pnlCuentas);
}

bool TfmEstFinanEstandar::Create()
{
    if (!TfmDefEstadoFinanciero::Create())
        return false;
    // The statements' list is hidden: the kinds take the keyboard.
    setFocusProxy(trvTipoReporte);
    trvTipoReporte->setFocus();
    return true;
}

bool TfmEstFinanEstandar::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        m_cancel = true;
        Dialogs::showMessage(QStringLiteral("Informe Cancelado"));
        return true;
    }
    return TfmDefEstadoFinanciero::FormKeyDown(event);
}

void TfmEstFinanEstandar::tbtImprimirClick()
{
    // While the accounts are listed a print does nothing. "Cancelar" hides the panel, and the next
    // print checks the accounts again.
    if (pnlCuentas->isVisible())
        return;
    const StatementChoices choices = pnlOpciones->choices();
    // Only a comparative print is checked; any other goes straight to printing.
    if (choices.comparative) {
        const QString refused = CheckStandardChoices(choices);
        if (!refused.isEmpty()) {
            Dialogs::showMessage(refused);
            return;
        }
        QList<std::pair<QString, QString>> accounts;
        try {
            accounts = AccountsWithoutNature(*dmGlobal->AdsLocal());
        } catch (const data::DataError& e) {
            Dialogs::error(e.message());
            return;
        }
        if (!accounts.isEmpty()) {
            // The new row count drops rows left from a longer list, and setItem replaces the old
            // items, which the table owns.
            grdCuentas->setRowCount(accounts.size());
            for (int r = 0; r < accounts.size(); ++r) {
                grdCuentas->setItem(r, 0, new QTableWidgetItem(accounts.at(r).first));
                grdCuentas->setItem(r, 1, new QTableWidgetItem(accounts.at(r).second));
            }
            pnlCuentas->setVisible(true);
            return;
        }
    }
    // Cleared just before the run, so an Esc pressed earlier does not stop this print. The
    // callback reads the member itself, not a copy, and so sees an Esc pressed meanwhile.
    m_cancel = false;
    PrintStandardStatement(statementKind(), StatementKindCaption(statementKind()), choices,
                           [this] { return m_cancel; });
}

} // namespace zav
