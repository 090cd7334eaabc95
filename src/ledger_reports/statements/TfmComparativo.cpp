/*
 * Collects the options of a multi-year comparison and opens the window that shows it. Years and
 * months are moved between paired lists, and each move refreshes the buttons, so accepting is
 * possible only with at least one of each chosen. accept() checks the code range, the number of
 * years and each year's folder before it builds a ComparativeChoice and hands it to a new
 * TrptComparativo. From then on m_busy keeps this window disabled and open until
 * ComparativeClosed() is called.
 */
#include "ledger_reports/statements/TfmComparativo.h"

#include "frame/core/Parametros.h"
#include "frame/data/CompanyYearLocator.h"
#include "frame/data/TdmGlobal.h"
#include "frame/windows/MdiChildren.h"
#include "ledger_reports/rules/Comparatives.h"
#include "ledger_reports/statements/TrptComparativo.h"
#include "platform/data/Connection.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

namespace zav {

namespace {

// The button takes no focus, so a click leaves the keyboard in the list being worked on.
QPushButton* comparativeMoveButton(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// A group of two lists with the four move buttons between them.
QGroupBox* comparativeListPair(QWidget* parent, const QString& title, QListWidget* left, QListWidget* right,
                    QPushButton* buttons[4])
{
    auto* box = new QGroupBox(title, parent);
    // Adding the lists and buttons to this layout makes the box their parent. The box itself sits
    // in pnlContenido, so disabling that panel still reaches them.
    auto* row = new QHBoxLayout(box);
    row->addWidget(left);
    auto* column = new QVBoxLayout;
    // Exactly four buttons are expected; the array arrives as a plain pointer and its length
    // cannot be checked here. Their order in the array is their order from top to bottom.
    for (int i = 0; i < 4; ++i)
        column->addWidget(buttons[i]);
    column->addStretch(1);
    row->addLayout(column);
    row->addWidget(right);
    for (QListWidget* l : {left, right})
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return box;
}

} // namespace

TfmComparativo::TfmComparativo(QWidget* owner) : TfmReportLauncher(owner)
{
    setObjectName(QStringLiteral("fmComparativo"));
    setWindowTitle(QStringLiteral("COMPARATIVOS"));
    // The kind is read once, here: a later change of gComparativeKind does not affect a window
    // already open. An unknown name falls back to CUENTAS, which must therefore exist, since
    // m_kind is used without a test from here on.
    m_kind = ComparativeKindNamed(gComparativeKind);
    if (!m_kind)
        m_kind = ComparativeKindNamed(QStringLiteral("CUENTAS"));

    auto* layout = new QVBoxLayout(this);
    lblTitulo = new QLabel(m_kind->kind, this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont bold = lblTitulo->font();
    bold.setBold(true);
    lblTitulo->setFont(bold);
    lblTitulo->setAlignment(Qt::AlignCenter);
    layout->addWidget(lblTitulo);

    pnlContenido = new QWidget(this);
    pnlContenido->setObjectName(QStringLiteral("pnlContenido"));
    auto* content = new QVBoxLayout(pnlContenido);
    content->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pnlContenido, 1);

    // Both halves of each pair are made alike; the left list holds what is available, the right
    // one what is chosen.
    const auto list = [this](const QString& name) {
        auto* l = new QListWidget(pnlContenido);
        l->setObjectName(name);
        return l;
    };
    lstAnos = list(QStringLiteral("lstAnos"));
    lstAnosSel = list(QStringLiteral("lstAnosSel"));
    lstMeses = list(QStringLiteral("lstMeses"));
    lstMesesSel = list(QStringLiteral("lstMesesSel"));
    btnAnoDer = comparativeMoveButton(pnlContenido, QStringLiteral("btnAnoDer"), QStringLiteral(">"));
    btnAnosDer = comparativeMoveButton(pnlContenido, QStringLiteral("btnAnosDer"), QStringLiteral(">>"));
    btnAnoIzq = comparativeMoveButton(pnlContenido, QStringLiteral("btnAnoIzq"), QStringLiteral("<"));
    btnAnosIzq = comparativeMoveButton(pnlContenido, QStringLiteral("btnAnosIzq"), QStringLiteral("<<"));
    btnMesDer = comparativeMoveButton(pnlContenido, QStringLiteral("btnMesDer"), QStringLiteral(">"));
    btnMesesDer = comparativeMoveButton(pnlContenido, QStringLiteral("btnMesesDer"), QStringLiteral(">>"));
    btnMesIzq = comparativeMoveButton(pnlContenido, QStringLiteral("btnMesIzq"), QStringLiteral("<"));
    btnMesesIzq = comparativeMoveButton(pnlContenido, QStringLiteral("btnMesesIzq"), QStringLiteral("<<"));
    QPushButton* yearButtons[4] = {btnAnoDer, btnAnosDer, btnAnoIzq, btnAnosIzq};
    QPushButton* monthButtons[4] = {btnMesDer, btnMesesDer, btnMesIzq, btnMesesIzq};
    auto* lists = new QHBoxLayout;
    lists->addWidget(comparativeListPair(pnlContenido, QStringLiteral("Años"), lstAnos, lstAnosSel, yearButtons));
    lists->addWidget(comparativeListPair(pnlContenido, QStringLiteral("Meses"), lstMeses, lstMesesSel, monthButtons));
    content->addLayout(lists, 1);
    // The same two methods serve both directions and both pairs; only the order of the arguments
    // tells where the items go.
    connect(btnAnoDer, &QPushButton::clicked, this, [this] { moveSelected(lstAnos, lstAnosSel); });
    connect(btnAnosDer, &QPushButton::clicked, this, [this] { moveAll(lstAnos, lstAnosSel); });
    connect(btnAnoIzq, &QPushButton::clicked, this, [this] { moveSelected(lstAnosSel, lstAnos); });
    connect(btnAnosIzq, &QPushButton::clicked, this, [this] { moveAll(lstAnosSel, lstAnos); });
    connect(btnMesDer, &QPushButton::clicked, this, [this] { moveSelected(lstMeses, lstMesesSel); });
    connect(btnMesesDer, &QPushButton::clicked, this, [this] { moveAll(lstMeses, lstMesesSel); });
    connect(btnMesIzq, &QPushButton::clicked, this, [this] { moveSelected(lstMesesSel, lstMeses); });
    connect(btnMesesIzq, &QPushButton::clicked, this, [this] { moveAll(lstMesesSel, lstMeses); });

    // Without the global connection the year list stays empty, and as no year can then be chosen,
    // Aceptar never becomes enabled.
    if (dmGlobal && dmGlobal->AdsGlobal())
        for (int year : CompanyFiscalYears(*dmGlobal->AdsGlobal(), gParams.CompanyCode))
            lstAnos->addItem(QString::number(year));
    lstMeses->addItems(ComparativeMonthItems());

    // The kind supplies the table, index, fields and search caption, so one form serves every kind
    // of comparison without branching on it.
    data::Table* master = makeTable(QStringLiteral("tblMaestro"), m_kind->masterTable, m_kind->masterIndex);
    m_range = codeRange(QStringLiteral("edtCodigoIni"), QStringLiteral("edtCodigoFin"), QStringLiteral("spbCodigoIni"),
                        QStringLiteral("spbCodigoFin"), QStringLiteral("Buscar Código"),
                        {master, makeSource(master), m_kind->codeField, m_kind->nameField,
                         {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")}, m_kind->searchCaption, false},
                        true);
    edtCodigoIni = m_range.from;
    edtCodigoFin = m_range.to;
    auto* range = new QGridLayout;
    range->addWidget(new QLabel(QStringLiteral("Código Inicial"), pnlContenido), 0, 0);
    range->addWidget(edtCodigoIni, 0, 1);
    range->addWidget(m_range.searchFrom, 0, 2);
    range->addWidget(new QLabel(QStringLiteral("Código Final"), pnlContenido), 1, 0);
    range->addWidget(edtCodigoFin, 1, 1);
    range->addWidget(m_range.searchTo, 1, 2);
    content->addLayout(range);

    chkDetallado = new QCheckBox(QStringLiteral("Comparativo Detallado por Cuenta"), pnlContenido);
    chkDetallado->setObjectName(QStringLiteral("chkDetallado"));
    // A comparison of accounts is already by account, so the option is hidden for it; accept()
    // also ignores it in that case.
    chkDetallado->setVisible(!m_kind->accounts());
    content->addWidget(chkDetallado);
    rgpComparar = new QGroupBox(QStringLiteral("Comparar:  "), pnlContenido);
    rgpComparar->setObjectName(QStringLiteral("rgpComparar"));
    auto* modes = new QHBoxLayout(rgpComparar);
    rbSaldos = new QRadioButton(QStringLiteral("Saldos"), rgpComparar);
    rbSaldos->setObjectName(QStringLiteral("rbSaldos"));
    rbSaldos->setChecked(true);
    rbMovimiento = new QRadioButton(QStringLiteral("Movimiento"), rgpComparar);
    rbMovimiento->setObjectName(QStringLiteral("rbMovimiento"));
    modes->addWidget(rbSaldos);
    modes->addWidget(rbMovimiento);
    content->addWidget(rgpComparar);

    auto* buttons = new QHBoxLayout;
    btnAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnSalir = new QPushButton(QStringLiteral("&Salir"), this);
    btnSalir->setObjectName(QStringLiteral("btnSalir"));
    buttons->addStretch(1);
    buttons->addWidget(btnAceptar);
    buttons->addWidget(btnCancelar);
    buttons->addWidget(btnSalir);
    layout->addLayout(buttons);
    connect(btnAceptar, &QPushButton::clicked, this, [this] { accept(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { closeForm(); });
    connect(btnSalir, &QPushButton::clicked, this, [this] { closeForm(); });
    // Both chosen lists start empty, so this leaves Aceptar and the buttons that move items back
    // disabled until the first move.
    updateButtons();
    resize(640, 520);
}

// Moves the selected items and leaves a neighbour selected, so repeated clicks walk through the
// list. takeItem() gives up the item and addItem() takes it over, so an item is in one list at a
// time and no year or month can be chosen twice.
void TfmComparativo::moveSelected(QListWidget* from, QListWidget* to)
{
    // From the last item to the first, as the lists always did: several
    // items moved at once arrive in reverse order.
    int firstSelected = -1;
    for (int i = from->count() - 1; i >= 0; --i)
        if (from->item(i)->isSelected()) {
            // The loop runs downwards, so this ends as the lowest selected row. With rows 1 and 3
            // of four selected, it ends as 1.
            firstSelected = i;
            to->addItem(from->takeItem(i));
        }
    from->setFocus();
    if (from->count() > 0) {
        // The row that slid into the gap is selected next, or the last one when the gap was at the
        // end: with two rows left and firstSelected 3, row 1. With nothing selected beforehand,
        // row 0 is taken.
        const int at = firstSelected < 0 ? 0 : std::min(firstSelected, from->count() - 1);
        from->clearSelection();
        from->setCurrentRow(at);
        from->item(at)->setSelected(true);
    }
    updateButtons();
}

void TfmComparativo::moveAll(QListWidget* from, QListWidget* to)
{
    // Items are taken from the top, so they keep their order and follow those already there: 2019
    // and 2020 moved onto a list holding 2021 give 2021, 2019, 2020.
    while (from->count() > 0)
        to->addItem(from->takeItem(0));
    from->setFocus();
    updateButtons();
}

void TfmComparativo::updateButtons()
{
    // The buttons depend on whether a list has items, not on whether any is selected; moveSelected
    // copes with an empty selection.
    btnAnoDer->setEnabled(lstAnos->count() > 0);
    btnAnosDer->setEnabled(lstAnos->count() > 0);
    btnAnoIzq->setEnabled(lstAnosSel->count() > 0);
    btnAnosIzq->setEnabled(lstAnosSel->count() > 0);
    btnMesDer->setEnabled(lstMeses->count() > 0);
    btnMesesDer->setEnabled(lstMeses->count() > 0);
    btnMesIzq->setEnabled(lstMesesSel->count() > 0);
    btnMesesIzq->setEnabled(lstMesesSel->count() > 0);
    btnAceptar->setEnabled(lstAnosSel->count() > 0 && lstMesesSel->count() > 0);
}

void TfmComparativo::setBusy(bool busy)
{
    m_busy = busy;
    for (QWidget* w : {pnlContenido, static_cast<QWidget*>(btnAceptar), static_cast<QWidget*>(btnCancelar),
                       static_cast<QWidget*>(btnSalir)})
        w->setEnabled(!busy);
    // The loop above enables Aceptar whatever the lists hold, so the rules of updateButtons() have
    // to be applied again.
    if (!busy)
        updateButtons();
}

// Every check comes before setBusy(true), so a refusal leaves the window usable with its choices
// intact.
void TfmComparativo::accept()
{
    bool ranged = false;
    if (!m_range.check(QStringLiteral("Código"), ranged))
        return;
    // Five years pass and a sixth is refused; the months have no such limit.
    if (lstAnosSel->count() > 5) {
        Dialogs::warning(QStringLiteral("No Puede Seleccionar más de cinco años"));
        return;
    }
    ComparativeChoice choice;
    // The lists are read from top to bottom, which carries the order chosen by the user into the
    // comparison.
    for (int i = 0; i < lstAnosSel->count(); ++i)
        choice.years << lstAnosSel->item(i)->text().toInt();
    for (int i = 0; i < lstMesesSel->count(); ++i)
        choice.months << ComparativeMonthOfItem(lstMesesSel->item(i)->text());
    if (choice.years.isEmpty() || choice.months.isEmpty())
        return;
    // Every year's folder is checked before anything is opened, and the first one missing stops
    // the command with its path in the message.
    for (int year : choice.years) {
        CompanyYearLocator locator(*dmGlobal->AdsGlobal(), gParams.CompanyCode, year);
        if (!locator.exists()) {
            Dialogs::error(QStringLiteral("RUTA DE TRABAJO \n") + locator.folder() + QStringLiteral("\n NO EXISTE"));
            return;
        }
    }
    choice.balances = rbSaldos->isChecked();
    choice.detailed = chkDetallado->isChecked() && !m_kind->accounts();
    // Without a range the choice keeps its initial from and to.
    if (ranged) {
        choice.from = m_range.first();
        choice.to = m_range.last();
    }

    // Set before Setup so that the form cannot be used or closed meanwhile. Once the comparative
    // is open, only ComparativeClosed() lifts it.
    setBusy(true);
    auto* comparative = new TrptComparativo;
    try {
        comparative->Setup(*m_kind, choice, this);
    } catch (const std::exception& e) {
        // No window has taken charge of the comparative yet, so it is deleted by hand.
        delete comparative;
        Dialogs::error(QStringLiteral("Error creando gráfica\n") + QString::fromUtf8(e.what()));
        // This has to precede closeForm(): closeEvent() ignores a close while m_busy is set.
        setBusy(false);
        closeForm();
        return;
    }
    if (QMdiArea* area = MainMdiArea()) {
        QMdiSubWindow* frame = area->addSubWindow(comparative);
        // Both the frame and the comparative inside it are deleted on closing; neither is kept in
        // a member here.
        frame->setAttribute(Qt::WA_DeleteOnClose);
        comparative->setAttribute(Qt::WA_DeleteOnClose);
        frame->resize(900, 620);
        frame->show();
        // Centred in the area, but never at a negative position: a 900-wide frame in an 800-wide
        // area would start at -50 and is put at 0, which keeps its title bar within reach.
        frame->move(std::max(0, (area->width() - frame->width()) / 2),
                    std::max(0, (area->height() - frame->height()) / 2));
    } else {
        comparative->setAttribute(Qt::WA_DeleteOnClose);
        comparative->show();
    }
}

// Only the enabled state is restored; the chosen years, months and options remain for another
// comparison.
void TfmComparativo::ComparativeClosed()
{
    setBusy(false);
}

void TfmComparativo::closeEvent(QCloseEvent* event)
{
    // Its comparative is still open: the close is silently refused.
    if (m_busy) {
        event->ignore();
        return;
    }
    TfmReportLauncher::closeEvent(event);
}

} // namespace zav
