/*
 * Runs a modal dialog where the charges of an import liquidation get their account, party, detail
 * and amounts, next to the exchange rate that turns them into pesos. ShowConcepts copies the
 * concepts into m_concepts and fill writes them to the grid; from then on cellChanged carries each
 * typed cell back into m_concepts, where row r of the grid is concept r. Touched rows wait in
 * m_changed until ValidateLiquidationConcept accepts them, on leaving the row or on closing. Code
 * that writes cells itself raises m_filling first, or cellChanged would take the text as typed.
 */
#include "purchasing/imports/TfmConceptosLiqImp.h"

#include "frame/core/Parametros.h"
#include "frame/core/ZavUtils.h"
#include "frame/core/DocumentCodes.h"
#include "platform/report/DisplayFormat.h"
#include "platform/dialogs/Dialogs.h"
#include "purchasing/rules/ReceiptOrderLines.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace zav {

using namespace ImportLiquidation;

namespace {

// The same separator serves NumberText when a cell is written and CellNumber when it is read, so
// an amount shown can be read back. A point stands in when the parameters hold no separator.
QChar conceptsSeparator()
{
    return gParams.DecimalSeparator.isNull() ? QLatin1Char('.') : gParams.DecimalSeparator;
}

} // namespace

TfmConceptosLiqImp::TfmConceptosLiqImp(data::Connection& connection, VoucherPosting& posting, QWidget* parent)
    : QDialog(parent), m_connection(connection), m_posting(posting)
{
    setObjectName(QStringLiteral("fmConceptosLiqImp"));
    setWindowTitle(kConceptsCaption);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto* rateLabel = new QLabel(QStringLiteral("Tasa de Cambio"), this);
    edtTasaCambio = new QLineEdit(this);
    edtTasaCambio->setObjectName(QStringLiteral("edtTasaCambio"));
    rateLabel->setBuddy(edtTasaCambio);
    lblTotal = new QLabel(QStringLiteral("Total:"), this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    bar->addWidget(rateLabel);
    bar->addWidget(edtTasaCambio);
    bar->addStretch();
    bar->addWidget(lblTotal);
    layout->addLayout(bar);
    dbgConceliq = new QTableWidget(0, ColumnCount, this);
    dbgConceliq->setObjectName(QStringLiteral("dbgConceliq"));
    dbgConceliq->setHorizontalHeaderLabels({QStringLiteral("CONCEPTO"), QStringLiteral("CUENTA"),
                                            QStringLiteral("CLI / PROV"), QStringLiteral("DETALLE"),
                                            QStringLiteral("VALOR US$"), QStringLiteral("VALOR PESOS")});
    dbgConceliq->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                                 QAbstractItemView::EditKeyPressed);
    dbgConceliq->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgConceliq->installEventFilter(this);
    edtTasaCambio->installEventFilter(this);
    layout->addWidget(dbgConceliq);
    auto* buttons = new QHBoxLayout;
    bbtOk = new QPushButton(QStringLiteral("Aceptar"), this);
    bbtOk->setObjectName(QStringLiteral("bbtOk"));
    // Push buttons in a QDialog are auto-default, so Enter could press one of them; here Enter
    // walks through the rate and the cells instead.
    bbtOk->setAutoDefault(false);
    bbtCancel = new QPushButton(QStringLiteral("Cancelar"), this);
    bbtCancel->setObjectName(QStringLiteral("bbtCancel"));
    bbtCancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(bbtOk);
    buttons->addWidget(bbtCancel);
    layout->addLayout(buttons);
    connect(bbtOk, &QPushButton::clicked, this, &TfmConceptosLiqImp::bbtOkClick);
    connect(bbtCancel, &QPushButton::clicked, this, &TfmConceptosLiqImp::bbtCancelClick);
    connect(dbgConceliq, &QTableWidget::cellChanged, this, &TfmConceptosLiqImp::cellChanged);
    connect(edtTasaCambio, &QLineEdit::textChanged, this, [this] { showTotal(); });
    // Leaving a changed row saves it, or keeps the cursor there.
    connect(dbgConceliq, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (previous < 0 || previous == row || !m_changed.contains(previous) || m_leaving)
            return;
        // The check waits for the event loop, so its message box and the move back happen after
        // the grid has finished changing cells.
        QTimer::singleShot(0, this, [this, previous] {
            if (!ValidateLiquidationConcept(previous)) {
                // Going back is itself a change of row: leaving row 2 for row 3 and returning
                // reports 3 as the row left. The flag stops that move from starting another check
                // when row 3 is also in m_changed.
                m_leaving = true;
                dbgConceliq->setCurrentCell(previous, ColAccount);
                m_leaving = false;
            }
        });
    });
    resize(860, 320);
}

// Creates the item on first use. Writing a cell fires cellChanged, so callers raise m_filling
// unless they want the text handled as if typed.
void TfmConceptosLiqImp::setCell(int row, int column, const QString& text)
{
    QTableWidgetItem* item = dbgConceliq->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        dbgConceliq->setItem(row, column, item);
    }
    item->setText(text);
    if (column == ColConcept)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    if (column >= ColForeign)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// Needs the detail's item to exist, so it must come after setCell for that column; without an item
// it does nothing.
void TfmConceptosLiqImp::setDetailTyped(int row, bool typed)
{
    QTableWidgetItem* item = dbgConceliq->item(row, ColDetail);
    if (!item)
        return;
    item->setFlags(typed ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
}

// Tells whether the account belongs to receivables or payables, the two kinds whose detail is a
// picked document. For an empty account it returns before touching customers, so the caller must
// initialise that flag.
bool TfmConceptosLiqImp::interfaceAccount(const QString& account, bool* customers)
{
    if (account.trimmed().isEmpty())
        return false;
    const QString interface = AccountInterface(m_posting, account);
    if (customers)
        *customers = interface == kInterfaceReceivables;
    return interface == kInterfaceReceivables || interface == kInterfacePayables;
}

void TfmConceptosLiqImp::fill()
{
    m_filling = true;
    dbgConceliq->setRowCount(int(m_concepts.size()));
    const int decimals = gParams.ValueDecimals;
    for (int r = 0; r < m_concepts.size(); ++r) {
        const Concept& c = m_concepts[r];
        setCell(r, ColConcept, c.name);
        setCell(r, ColAccount, c.account);
        setCell(r, ColParty, c.party);
        setCell(r, ColDetail, c.detail);
        // A zero amount is shown as an empty cell, in this column and in the pesos one.
        setCell(r, ColForeign, c.foreign != 0 ? ReceiptOrderLines::NumberText(c.foreign, conceptsSeparator()) : QString());
        setCell(r, ColPesos, c.pesos != 0 ? ReceiptOrderLines::NumberText(c.pesos, conceptsSeparator()) : QString());
        setDetailTyped(r, !interfaceAccount(c.account));
    }
    Q_UNUSED(decimals);
    m_filling = false;
}

bool TfmConceptosLiqImp::ShowConcepts(const QList<Concept>& concepts)
{
    m_concepts = concepts;
    // Cleared before the grid is refilled, since row numbers left from an earlier list would now
    // point at other concepts.
    m_changed.clear();
    fill();
    dbgConceliq->resizeColumnsToContents();
    dbgConceliq->setColumnWidth(ColDetail, 220);
    showTotal();
    edtTasaCambio->setFocus();
    return exec() == QDialog::Accepted;
}

// Text that is not a number gives 0, which bbtOkClick refuses. The rate is used as rounded, not as
// typed: with two decimals, 4015.678 counts as 4015.68, and 0.004 becomes 0 and is refused too.
double TfmConceptosLiqImp::ExchangeRate() const
{
    bool ok = false;
    const double rate = ReceiptOrderLines::CellNumber(edtTasaCambio->text().trimmed(), conceptsSeparator(), &ok);
    return ok ? RoundToDecimals(rate, gParams.ValueDecimals) : 0.0;
}

// The namespace has to be written out: inside the class the plain name finds this method, which
// hides the function of the same name.
double TfmConceptosLiqImp::ConceptsTotalInPesos() const
{
    return ImportLiquidation::ConceptsTotalInPesos(m_concepts, ExchangeRate());
}

void TfmConceptosLiqImp::showTotal()
{
    // The charges in pesos at the rate typed.
    lblTotal->setText(QStringLiteral("Total: ") + report::DisplayFormat::formatFloat(ConceptsTotalInPesos(), gParams.ValueFormat));
}

// Checks one typed cell and stores it in its concept. A refused value returns early, so the
// concept keeps its old value and the row is not marked as changed by it. Only single cells are
// judged here; the row as a whole waits for ValidateLiquidationConcept.
void TfmConceptosLiqImp::cellChanged(int row, int column)
{
    if (m_filling || row < 0 || row >= m_concepts.size())
        return;
    Concept& c = m_concepts[row];
    const QString text = dbgConceliq->item(row, column) ? dbgConceliq->item(row, column)->text().trimmed() : QString();
    // Puts the stored value back in the cell under m_filling, so the correction is not taken as a
    // new entry.
    auto refuse = [&](const QString& message, const QString& previous) {
        Dialogs::error(message);
        m_filling = true;
        setCell(row, column, previous);
        m_filling = false;
    };
    switch (column) {
    case ColAccount: {
        const QString error = ConceptAccountError(m_connection, m_posting, text);
        if (!error.isEmpty()) {
            refuse(error, c.account);
            return;
        }
        c.account = text;
        // On a receivables or payables account the detail is the document
        // picked; the party belongs to such an account only.
        const bool documents = interfaceAccount(text);
        // For example, a typed detail "Flete" is wiped and locked when the account becomes a
        // receivables one; changing to an ordinary account wipes the party and opens the detail
        // for typing again.
        m_filling = true;
        if (documents) {
            c.detail.clear();
            setCell(row, ColDetail, QString());
        } else {
            c.party.clear();
            setCell(row, ColParty, QString());
        }
        setDetailTyped(row, !documents);
        m_filling = false;
        break;
    }
    case ColParty: {
        const QString error = PartyError(m_connection, AccountInterface(m_posting, c.account), text);
        // The party is judged against the interface of the account already stored, so the account
        // has to be entered first.
        if (!error.isEmpty()) {
            refuse(error, c.party);
            return;
        }
        c.party = text;
        break;
    }
    case ColDetail:
        c.detail = text;
        break;
    case ColForeign:
    case ColPesos: {
        bool ok = false;
        const double value = ReceiptOrderLines::CellNumber(text, conceptsSeparator(), &ok);
        const double previous = column == ColForeign ? c.foreign : c.pesos;
        if (!ok) {
            refuse(ReceiptOrderLines::kNotANumberMessage,
                   previous != 0 ? ReceiptOrderLines::NumberText(previous, conceptsSeparator()) : QString());
            return;
        }
        (column == ColForeign ? c.foreign : c.pesos) = value;
        showTotal();
        break;
    }
    default:
        return;
    }
    m_changed.insert(row);
}

bool TfmConceptosLiqImp::EnsureThirdParty(const QString& nit, const QString& name)
{
    return m_posting.EnsureThirdParty(nit, name, gParams.UserName);
}

// Fills detail and party from a document chosen through lookUpDocument, and does nothing if that
// callback is not set, the account is of another kind or the choice is abandoned. The customers
// flag tells the lookup which side to list.
void TfmConceptosLiqImp::pickDocument(int row)
{
    if (row < 0 || row >= m_concepts.size() || !lookUpDocument)
        return;
    Concept& c = m_concepts[row];
    bool customers = false;
    if (!interfaceAccount(c.account, &customers))
        return;
    const std::optional<ReceiptAccounting::PickedDocument> picked = lookUpDocument(customers, c.account);
    if (!picked)
        return;
    c.detail = picked->reference;
    c.party = picked->party;
    // The third party is noted in the concept only once EnsureThirdParty has reported success.
    if (EnsureThirdParty(picked->nit, picked->name)) {
        c.thirdParty = picked->nit;
        c.thirdPartyName = picked->name;
    }
    m_filling = true;
    setCell(row, ColDetail, c.detail);
    setCell(row, ColParty, c.party);
    m_filling = false;
    // The cells were written under m_filling, so cellChanged did not mark the row; without this
    // line the picked document would not bring on the row's check.
    m_changed.insert(row);
}

// Returns true when the row may be left. A row outside the list has nothing to check and passes.
bool TfmConceptosLiqImp::ValidateLiquidationConcept(int row)
{
    if (row < 0 || row >= m_concepts.size())
        return true;
    // Works on a copy, which replaces the stored concept only after both steps succeed. On failure
    // the stored concept stays as it was and the row stays in m_changed, to be checked again
    // later.
    Concept c = m_concepts[row];
    const QString error = ConceptError(c);
    if (!error.isEmpty()) {
        Dialogs::error(error);
        return false;
    }
    // With no lookup installed, a missing code gets an empty choice instead of a call through an
    // empty function.
    const auto lookup = lookUpCode ? lookUpCode : [](GoodsReceiptPosting::MissingCode) {
        return GoodsReceiptPosting::CodeChoice{};
    };
    if (!CompleteConceptCodes(m_posting, c, [](const QString& m) { Dialogs::error(m); }, lookup))
        return false;
    m_concepts[row] = c;
    m_changed.remove(row);
    return true;
}

// An open cell editor is a child of the grid that holds the focus, so focus inside the grid but
// not on the grid itself means a cell is being edited.
bool TfmConceptosLiqImp::cellEditing() const
{
    QWidget* focus = QApplication::focusWidget();
    return focus && focus != dbgConceliq && dbgConceliq->isAncestorOf(focus);
}

bool TfmConceptosLiqImp::validateChangedRows()
{
    // An open cell editor gives its text to the grid as it loses the focus.
    if (cellEditing())
        dbgConceliq->setFocus();
    // Taken after the focus change above, which may add the edited row to m_changed. It is a copy
    // because each accepted row is removed from the set during the loop, and it is sorted so that
    // the topmost failing row gets the cursor: with rows 4 and 1 changed, 1 is checked first.
    QList<int> rows(m_changed.begin(), m_changed.end());
    std::sort(rows.begin(), rows.end());
    for (int row : rows)
        if (!ValidateLiquidationConcept(row)) {
            dbgConceliq->setCurrentCell(row, ColAccount);
            dbgConceliq->setFocus();
            return false;
        }
    return true;
}

void TfmConceptosLiqImp::bbtOkClick()
{
    // Written as a negation so that NaN is refused along with zero and negative rates.
    if (!(ExchangeRate() > 0)) {
        Dialogs::warning(kRateMessage);
        edtTasaCambio->setFocus();
        return;
    }
    if (!validateChangedRows())
        return;
    accept();
}

void TfmConceptosLiqImp::bbtCancelClick()
{
    // Dropping the marks leaves nothing for a later row check to act on, and calling the base
    // reject directly skips the save question of the override below.
    m_changed.clear();
    QDialog::reject();
}

// Changed rows that fail their check keep the dialog open even after "Sí". The exchange rate is
// not checked on this path, unlike in bbtOkClick.
void TfmConceptosLiqImp::reject()
{
    // Closed otherwise (Escape, the title bar) with a row changed: kept on
    // "Sí" as its save does, the dialog stays on "No".
    if (!m_changed.isEmpty()) {
        if (Dialogs::message(MsgIcon::Question, kSaveQuestion, Yes | No) != Yes)
            return;
        if (!validateChangedRows())
            return;
    }
    QDialog::reject();
}

bool TfmConceptosLiqImp::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == edtTasaCambio && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        // Enter goes on to the first concept's account.
        dbgConceliq->setFocus();
        if (dbgConceliq->rowCount() > 0)
            dbgConceliq->setCurrentCell(0, ColAccount);
        return true;
    }
    if (watched == dbgConceliq && key->key() == Qt::Key_F4 && dbgConceliq->currentColumn() == ColAccount &&
        lookUpAccount) {
        const QString account = lookUpAccount();
        // Written without m_filling on purpose: cellChanged then checks the picked account and
        // adjusts party and detail just as for a typed one.
        if (!account.isEmpty())
            setCell(dbgConceliq->currentRow(), ColAccount, account);
        return true;
    }
    if (watched == dbgConceliq && key->key() == Qt::Key_F4 &&
        (dbgConceliq->currentColumn() == ColParty || dbgConceliq->currentColumn() == ColDetail)) {
        pickDocument(dbgConceliq->currentRow());
        return true;
    }
    // Enter pressed in an open cell editor can travel up to the grid; it is left to the default
    // handling, so that the cursor does not move during the edit. On the last cell of the last row
    // the key is consumed and the cursor stays.
    if (watched == dbgConceliq && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        !cellEditing()) {
        // Enter moves on to the next cell, then the next concept's account.
        const int row = dbgConceliq->currentRow();
        const int column = dbgConceliq->currentColumn();
        if (column + 1 < ColumnCount)
            dbgConceliq->setCurrentCell(row, column + 1);
        else if (row + 1 < dbgConceliq->rowCount())
            dbgConceliq->setCurrentCell(row + 1, ColAccount);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zav
