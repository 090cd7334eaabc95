#pragma once
// The base of the read-only windows that look at the rows of a master: the
// analysis panes of a customer, a supplier or an item, and the ledger
// queries. It writes once what they share: the code edit's keys (F4 runs
// the search, Enter locates the code), the search button beside the edit,
// the navigator over the rows, the "Salir" button, the read-only grid, the
// amount labels with "Saldo Anterior" and "Saldo Actual" beside them, and
// amounts in the session's formats. Nothing in such a window edits.
#include "frame/forms/TfmOLM.h"

#include <QStringList>
#include <functional>

class QBoxLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class QToolButton;

namespace zav {

namespace ui {
class DBGrid;
class DBNavigator;
} // namespace ui

class TfmReadOnlyForm : public TfmOLM
{
    Q_OBJECT
public:
    explicit TfmReadOnlyForm(QWidget* owner = nullptr);

    // Money fields show in the company's value format and quantities in its
    // quantity format, never as the bare whole numbers a Double field
    // without decimals would show. Fields are made anew on every open: call
    // it after opening.
    static void showAmounts(data::Dataset& dataset, const QStringList& money, const QStringList& quantities = {});
    // Amounts as the session shows them.
    static QString valueText(double value);
    static QString quantityText(double value);

protected:
    // The keys of the code edit while it has the keyboard: F4 runs search,
    // Enter runs locate and, when that finds nothing, leaves the code
    // selected to be corrected. True when the key was taken.
    bool codeEditKeyDown(QKeyEvent* event, QLineEdit* code, const std::function<void()>& search,
                         const std::function<bool()>& locate);
    // On the window's tool bar: a navigator that moves through source
    // (first, prior, next, last, refresh), and "Salir" that closes the
    // window.
    ui::DBNavigator* browseNavigator(QToolBar* bar, const QString& objectName, data::DataSource* source);
    QToolButton* exitButton(QToolBar* bar, const QString& objectName = QStringLiteral("tbtSalir"));
    // The master's code edit ("edtCodigo" or the window's name) and its
    // search button (buttonName) beside it on row: the button never takes
    // the keyboard (F4 in the edit runs the search) and runs search when
    // clicked.
    QLineEdit* codeSearch(QBoxLayout* row, QWidget* parent, const QString& objectName, int maxLength, int width,
                          QPushButton*& button, const std::function<void()>& search,
                          const QString& buttonName = QStringLiteral("spbBuscar"));

    // A read-only grid on source.
    static ui::DBGrid* readOnlyGrid(QWidget* parent, const QString& objectName, data::DataSource* source);
    // A label showing an amount, right-aligned.
    static QLabel* amountLabel(QWidget* parent, const QString& objectName);
    // "Saldo Anterior" and "Saldo Actual", each with its amount label named
    // lblSaldoAnterior + suffix and lblSaldoActual + suffix, on one row.
    static QWidget* balanceRow(QWidget* parent, const QString& suffix, QLabel*& previous, QLabel*& current);
};

} // namespace zav
