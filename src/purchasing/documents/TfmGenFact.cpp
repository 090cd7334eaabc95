#include "purchasing/documents/TfmGenFact.h"

#include "frame/core/Parametros.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/DisplayFormat.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "purchasing/rules/ReceiptAccounting.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

TfmGenFact::TfmGenFact(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmGenFact"));
    setWindowTitle(ReceiptAccounting::kDialogCaption);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    DBNavigator1 = new ui::DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    tbtSalir = new QToolButton(this);
    tbtSalir->setObjectName(QStringLiteral("tbtSalir"));
    tbtSalir->setText(QStringLiteral("Cerrar"));
    tbtSalir->setToolTip(QStringLiteral("Cerrar"));
    connect(tbtSalir, &QToolButton::clicked, this, &TfmGenFact::tbtSalirClick);
    bar->addWidget(DBNavigator1);
    bar->addStretch();
    bar->addWidget(tbtSalir);
    layout->addLayout(bar);
    lblNota = new QLabel(this);
    lblNota->setObjectName(QStringLiteral("lblNota"));
    layout->addWidget(lblNota);
    dbgDetalle = new ui::DBGrid(this);
    dbgDetalle->setObjectName(QStringLiteral("dbgDetalle"));
    connect(dbgDetalle, &ui::DBGrid::editButtonClicked, this, [this](int column) {
        if (lookUp)
            lookUp(dbgDetalle->column(column).fieldName);
    });
    layout->addWidget(dbgDetalle);
    auto* foot = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("Saldo:"), this);
    lblSaldo = new QLabel(this);
    lblSaldo->setObjectName(QStringLiteral("lblSaldo"));
    foot->addStretch();
    foot->addWidget(caption);
    foot->addWidget(lblSaldo);
    layout->addLayout(foot);
    resize(820, 420);
}

bool TfmGenFact::ShowAccounting(data::DataSource* lines)
{
    dbgDetalle->setDataSource(lines);
    DBNavigator1->setDataSource(lines);
    QList<ui::GridColumn> columns;
    const std::tuple<const char*, const char*, int> shown[] = {
        {"CDGOCTA", "CUENTA", 110}, {"DESCMVK", "DETALLE", 300}, {"VRDBMVK", "DEBITOS", 120}, {"VRCRMVK", "CREDITOS", 120}};
    for (const auto& [field, title, width] : shown) {
        ui::GridColumn c;
        c.fieldName = QString::fromLatin1(field);
        c.title = QString::fromLatin1(title);
        c.width = width;
        // The account and the detail are looked up (F4 or the cell's
        // button) on the line being typed: a payable's detail is the open
        // document picked there, never typed, and the button says so.
        if (c.fieldName == QLatin1String("CDGOCTA") || c.fieldName == QLatin1String("DESCMVK"))
            c.button = ui::GridColumn::CellButton::EllipsisWhileInserting;
        columns << c;
    }
    dbgDetalle->setColumns(columns);
    ShowBalance();
    dbgDetalle->setFocus();
    // The grid's keys are the dialog's before its cell editor's: an Enter
    // typed in an open cell is handled once, here, not again by the editor
    // (which would write the cell a second time, a refused value told twice).
    qApp->installEventFilter(this);
    const auto filtered = qScopeGuard([this] { qApp->removeEventFilter(this); });
    return exec() == QDialog::Accepted;
}

void TfmGenFact::ShowBalance()
{
    const double missing = balance ? -balance() : 0.0;
    lblSaldo->setText(report::DisplayFormat::formatFloat(missing, gParams.ValueFormat));
}

void TfmGenFact::dbgDetalleEditButtonClick()
{
    if (lookUp)
        lookUp(dbgDetalle->column(dbgDetalle->selectedIndex()).fieldName);
}

bool TfmGenFact::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::KeyPress && widget && (widget == dbgDetalle || dbgDetalle->isAncestorOf(widget))) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F4) {
            dbgDetalleEditButtonClick();
            return true;
        }
        // Enter moves on as in every form: the next column, and from the
        // last one the row is saved and the next one begins.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & ~Qt::KeypadModifier)) {
            if (!dbgDetalle->submitCell())
                return true;
            const int column = dbgDetalle->selectedIndex();
            if (column < dbgDetalle->columnCount() - 1)
                dbgDetalle->setSelectedIndex(column + 1);
            else
                dbgDetalle->advanceFromLastColumn(0);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfmGenFact::tbtSalirClick()
{
    ShowBalance();
    const double left = balance ? balance() : 0.0;
    if (left != 0 && !Dialogs::confirm(ReceiptAccounting::kUnbalancedQuestion))
        return;
    if (lineBeingTyped && lineBeingTyped()) {
        Dialogs::warning(ReceiptAccounting::kSaveOrCancelMessage);
        return;
    }
    accept();
}

void TfmGenFact::reject()
{
    // Escape and the window's close box close as "Cerrar" does.
    tbtSalirClick();
}

} // namespace zav
