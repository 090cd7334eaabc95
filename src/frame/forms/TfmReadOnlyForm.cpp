/*
 * Builds the controls that windows browsing a master's rows have in common, and turns amounts into
 * text or field formats. Each builder creates its widget under the parent it is given and sets its
 * object name; those taking a bar or a row also place it there, while the grid, the amount label
 * and the balance panel are returned for the caller to place. Searches and code lookups go through
 * runCommand, so their data errors end there. The formats come from gParams and are read at each
 * call, with two decimals when none is set.
 */
#include "frame/forms/TfmReadOnlyForm.h"

#include "frame/core/Parametros.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/report/DisplayFormat.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"

#include <QApplication>
#include <QBoxLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace zav {

TfmReadOnlyForm::TfmReadOnlyForm(QWidget* owner) : TfmOLM(owner) {}

// Returning false hands the key back to the caller, so Enter on a code that was found can still
// move on to the next control.
bool TfmReadOnlyForm::codeEditKeyDown(QKeyEvent* event, QLineEdit* code, const std::function<void()>& search,
                                      const std::function<bool()>& locate)
{
    // The form previews keys typed in any of its controls, so without the focus test F4 or Enter
    // in the grid would also run the code's search. A key with a modifier is left alone.
    if (QApplication::focusWidget() != code || event->modifiers() != Qt::NoModifier)
        return false;
    if (event->key() == Qt::Key_F4) {
        runCommand(search);
        return true;
    }
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    // Starts false because runCommand stops a locate that ends in an error: the assignment is then
    // skipped and the code counts as not found.
    bool found = false;
    runCommand([&] { found = locate(); });
    if (found)
        return false;
    // With the whole text selected, the next character typed replaces the wrong code, and taking
    // the key keeps the focus here.
    code->selectAll();
    return true;
}

ui::DBNavigator* TfmReadOnlyForm::browseNavigator(QToolBar* bar, const QString& objectName, data::DataSource* source)
{
    auto* navigator = new ui::DBNavigator(bar);
    navigator->setObjectName(objectName);
    navigator->setDataSource(source);
    navigator->setVisibleButtons(ui::DBNavigator::First | ui::DBNavigator::Prior | ui::DBNavigator::Next |
                                 ui::DBNavigator::Last | ui::DBNavigator::Refresh);
    bar->addWidget(navigator);
    return navigator;
}

QLineEdit* TfmReadOnlyForm::codeSearch(QBoxLayout* row, QWidget* parent, const QString& objectName, int maxLength,
                                       int width, QPushButton*& button, const std::function<void()>& search,
                                       const QString& buttonName)
{
    auto* code = new QLineEdit(parent);
    code->setObjectName(objectName);
    code->setMaxLength(maxLength);
    code->setMaximumWidth(width);
    row->addWidget(code);
    // The caller's pointer is set through the reference, so it is valid as soon as the call
    // returns.
    button = new QPushButton(parent);
    button->setObjectName(buttonName);
    button->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    // A click leaves the focus where it was, so a user working in the edit stays there and
    // codeEditKeyDown still answers.
    button->setFocusPolicy(Qt::NoFocus);
    // search is captured by copy: the parameter is only a reference and may be gone long before
    // the click.
    connect(button, &QPushButton::clicked, this, [this, search] { runCommand(search); });
    row->addWidget(button);
    return code;
}

QToolButton* TfmReadOnlyForm::exitButton(QToolBar* bar, const QString& objectName)
{
    auto* exit = new QToolButton(bar);
    exit->setObjectName(objectName);
    exit->setText(QStringLiteral("Salir"));
    exit->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    exit->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(exit, &QToolButton::clicked, this, [this] { closeForm(); });
    bar->addWidget(exit);
    return exit;
}

// A name the dataset has no field for is skipped, so one list can serve datasets that differ in
// their fields.
void TfmReadOnlyForm::showAmounts(data::Dataset& dataset, const QStringList& money, const QStringList& quantities)
{
    for (const QString& name : money)
        if (data::Field* field = dataset.findField(name))
            field->setCurrency(true);
    // An empty session format falls back to a mask with digit grouping and two decimals.
    const QString quantityMask =
        gParams.QuantityFormat.isEmpty() ? QStringLiteral("###,##0.00") : gParams.QuantityFormat;
    for (const QString& name : quantities)
        if (data::Field* field = dataset.findField(name))
            field->setDisplayFormat(quantityMask);
}

// Without a session format the text has two decimals and no grouping: 1234.5 gives 1234.50.
QString TfmReadOnlyForm::valueText(double value)
{
    if (gParams.ValueFormat.isEmpty())
        return QString::number(value, 'f', 2);
    return report::DisplayFormat::formatFloat(value, gParams.ValueFormat);
}

QString TfmReadOnlyForm::quantityText(double value)
{
    if (gParams.QuantityFormat.isEmpty())
        return QString::number(value, 'f', 2);
    return report::DisplayFormat::formatFloat(value, gParams.QuantityFormat);
}

ui::DBGrid* TfmReadOnlyForm::readOnlyGrid(QWidget* parent, const QString& objectName, data::DataSource* source)
{
    auto* grid = new ui::DBGrid(parent);
    grid->setObjectName(objectName);
    grid->setReadOnly(true);
    grid->setDataSource(source);
    return grid;
}

QLabel* TfmReadOnlyForm::amountLabel(QWidget* parent, const QString& objectName)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFrameShape(QFrame::StyledPanel);
    label->setMinimumWidth(110);
    return label;
}

// Both labels belong to the returned panel and die with it, so the pointers set here must not
// outlive it.
QWidget* TfmReadOnlyForm::balanceRow(QWidget* parent, const QString& suffix, QLabel*& previous, QLabel*& current)
{
    auto* panel = new QWidget(parent);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Saldo Anterior"), panel));
    previous = amountLabel(panel, QStringLiteral("lblSaldoAnterior") + suffix);
    row->addWidget(previous);
    row->addWidget(new QLabel(QStringLiteral("Saldo Actual"), panel));
    current = amountLabel(panel, QStringLiteral("lblSaldoActual") + suffix);
    row->addWidget(current);
    // The stretch takes the spare width, which keeps the captions and amounts together at the
    // left.
    row->addStretch(1);
    return panel;
}

} // namespace zav
