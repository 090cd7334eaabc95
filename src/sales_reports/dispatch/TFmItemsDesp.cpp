/*
 * Fills a modal grid with a customer's candidate invoices and passes the ticked ones to the
 * Dispatch rules when the user accepts. Load keeps the candidates in m_candidates in the order of
 * the grid rows, and bbtOkClick reads the ticks back by row index, so the two must stay aligned.
 * Load also sets the dispatch and customer used for the stamping, so it has to run before
 * accepting; ShowPendingInvoices does both in turn.
 */
#include "sales_reports/dispatch/TFmItemsDesp.h"

#include "frame/core/Parametros.h"
#include "frame/core/RuleError.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/RuleMessages.h"
#include "platform/data/DataError.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/DisplayFormat.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zav {

namespace {

// Columns in display order, counted from 0. The header labels and the cells array in Load follow
// the same order, so a new column goes in at the same place in all three; ColumnCount stays last
// because it sizes the grid.
enum Column
{
    Sent,
    Source,
    Prefix,
    Number,
    Date,
    Subtotal,
    Discount,
    Packages,
    Weight,
    Insured,
    ColumnCount
};

} // namespace

// A null connection falls back to the one of dmGlobal. With neither, m_connection stays null, and
// Load and bbtOkClick both dereference it.
TFmItemsDesp::TFmItemsDesp(QWidget* parent, data::Connection* connection)
    : QDialog(parent), m_connection(connection ? connection : (dmGlobal ? dmGlobal->AdsLocal() : nullptr))
{
    setObjectName(QStringLiteral("FmItemsDesp"));
    setWindowTitle(QStringLiteral("Despachos Pendientes"));
    auto* layout = new QVBoxLayout(this);
    dbgFacturas = new QTableWidget(0, ColumnCount, this);
    dbgFacturas->setObjectName(QStringLiteral("dbgFacturas"));
    dbgFacturas->setHorizontalHeaderLabels({QStringLiteral("ENVIADO"), QStringLiteral("FNT"), QStringLiteral("PREF"),
                                            QStringLiteral("FACTURA"), QStringLiteral("FECHA"),
                                            QStringLiteral("SUB TOTAL"), QStringLiteral("DSCTO"),
                                            QStringLiteral("CJAS-BLTS"), QStringLiteral("PESO"),
                                            QStringLiteral("SEGURO")});
    dbgFacturas->verticalHeader()->hide();
    dbgFacturas->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Stops text editing only. The tick still toggles with a click, since Qt handles check boxes
    // through the item's flags and not through the edit triggers.
    dbgFacturas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(dbgFacturas, 1);
    auto* buttons = new QHBoxLayout;
    bbtOk = new QPushButton(QStringLiteral("Aceptar"), this);
    bbtOk->setObjectName(QStringLiteral("bbtOk"));
    bbtCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    bbtCancelar->setObjectName(QStringLiteral("bbtCancelar"));
    buttons->addStretch();
    buttons->addWidget(bbtOk);
    buttons->addWidget(bbtCancelar);
    layout->addLayout(buttons);
    connect(bbtOk, &QPushButton::clicked, this, &TFmItemsDesp::bbtOkClick);
    connect(bbtCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // Space ticks the invoice under the cursor.
    connect(dbgFacturas, &QTableWidget::cellActivated, this, [this](int row, int) {
        if (QTableWidgetItem* tick = dbgFacturas->item(row, Sent))
            tick->setCheckState(tick->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    resize(860, 420);
}

void TFmItemsDesp::Load(const QString& dispatch, const QString& customer)
{
    m_dispatch = dispatch.trimmed();
    m_customer = customer.trimmed();
    m_candidates = Dispatch::DispatchCandidates(*m_connection, m_customer);
    // On a second Load this drops surplus rows; the cells that remain are replaced by setItem,
    // which deletes the item it displaces.
    dbgFacturas->setRowCount(int(m_candidates.size()));
    auto amount = [](double v) { return report::DisplayFormat::formatFloat(v, gParams.ValueFormat); };
    auto quantity = [](double v) { return report::DisplayFormat::formatFloat(v, gParams.QuantityFormat); };
    for (int i = 0; i < m_candidates.size(); ++i) {
        const auto& c = m_candidates[i];
        auto* tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        tick->setCheckState(c.ticked ? Qt::Checked : Qt::Unchecked);
        dbgFacturas->setItem(i, Sent, tick);
        // Nine texts, for the columns after Sent. Taking Source from the column number gives the
        // index: Number is column 3 and reads cells[3 - 1], the third text.
        const QString cells[] = {c.key.source,         c.key.prefix,         c.key.number,
                                 QLocale().toString(c.date, QLocale::ShortFormat), amount(c.subtotal),
                                 amount(c.discount),   quantity(c.packages), quantity(c.weight),
                                 amount(c.insured)};
        for (int col = Source; col < ColumnCount; ++col) {
            auto* item = new QTableWidgetItem(cells[col - Source]);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            dbgFacturas->setItem(i, col, item);
        }
    }
}

int TFmItemsDesp::ShowPendingInvoices(const QString& dispatch, const QString& customer)
{
    Load(dispatch, customer);
    return exec();
}

void TFmItemsDesp::bbtOkClick()
{
    QList<Dispatch::InvoiceKey> ticked;
    // Row i stands for m_candidates[i]. Sorting the grid would break that pairing and stamp other
    // invoices than those ticked.
    for (int i = 0; i < m_candidates.size(); ++i)
        if (dbgFacturas->item(i, Sent)->checkState() == Qt::Checked)
            ticked << m_candidates[i].key;
    try {
        // Gets the whole ticked set, not the changes since Load, and is called with an empty list
        // when nothing is ticked.
        Dispatch::StampDispatchedInvoices(*m_connection, m_dispatch, m_customer, ticked);
    } catch (const RuleError& e) {
        // Both failures return before accept(), so the dialog stays open with its ticks and the
        // user can try again or cancel.
        ShowRuleMessages(e.messages());
        return;
    } catch (const data::DataError& e) {
        Dialogs::error(e.message());
        return;
    }
    accept();
}

} // namespace zav
