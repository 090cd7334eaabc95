#pragma once

#include <utility>
// The common part of the customer analysis panes: small read-only MDI
// windows that each show one customer from one angle. A pane keeps its own
// copy of the customer table, ranged on the customer it shows, with the
// customer's name, type and identification number above its content; its
// detail tables follow the customer row. Nothing in a pane edits.
//
// Esc closes a pane; a closed pane is freed.
#include "frame/forms/TfmOLM.h"

#include <QSize>
#include <QStringList>

class QDateEdit;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace zav {

namespace ui {
class DBEdit;
class DBGrid;
} // namespace ui

class TFrmCustomerPane : public TfmOLM
{
    Q_OBJECT
public:
    // formName is the window's objectName, caption its title until the
    // host gives its own, size its designed size.
    TFrmCustomerPane(QWidget* owner, const QString& formName, const QString& caption, const QSize& size);

    // The size the pane opens with.
    QSize designedSize() const { return m_designedSize; }

    // Locates the customer of the entry and opens the pane's data. A code
    // without a customer shows "Cliente No existe" and leaves the pane
    // empty. True when the customer was found.
    bool Activar();

    bool FormKeyDown(QKeyEvent* event) override;

    // The customer entry, filled by ShowCustomerPane.
    QLineEdit* edtCliente = nullptr;
    // The customer's name, type and identification number.
    ui::DBEdit* dbeNombre = nullptr;
    ui::DBEdit* dbeTipo = nullptr;
    ui::DBEdit* dbeNuid = nullptr;

    data::Table* tblClientes = nullptr;
    data::DataSource* dtsClientes = nullptr;

    // Money fields show in the company's value format and quantities in its
    // quantity format, never as the bare whole numbers a Double field
    // without decimals would show. Fields are made anew on every open: call
    // it after opening.
    static void showAmounts(data::Dataset& dataset, const QStringList& money, const QStringList& quantities = {});

    // Amounts as the session shows them (the supplier analysis shows them
    // the same way).
    static QString valueText(double value);
    static QString quantityText(double value);

protected:
    // Opens the pane's data for the customer row now current.
    virtual void OpenPaneData() = 0;
    // Closes the pane's data, so nothing of another customer shows.
    virtual void ClosePaneData() = 0;

    // The code of the customer the pane shows (empty while none).
    QString customerCode() const { return m_customer; }

    // The layout below the customer header where a pane puts its content,
    // and the row of the header where a pane adds its own fields.
    QVBoxLayout* body() const { return m_body; }
    QWidget* headerRow() const { return m_header; }

    // A read-only edit bound to a field of the customer row, with its label,
    // added to the header.
    ui::DBEdit* addCustomerEdit(const QString& objectName, const QString& label, const QString& field, int width);
    // A read-only grid on source, added to the body.
    ui::DBGrid* addGrid(const QString& objectName, data::DataSource* source);
    // A date entry that applies the pane's date filter whenever it is left.
    QDateEdit* addDateEntry(QWidget* parent, const QString& objectName, const QDate& date);
    // A label showing an amount, right-aligned.
    static QLabel* amountLabel(QWidget* parent, const QString& objectName);

    // The period panel of the panes that list by date: "Desde" and "Hasta"
    // (the session's period at first) beside "Saldo Anterior" and "Saldo
    // Actual", added to the body.
    struct PeriodPanel
    {
        QDateEdit* from = nullptr;
        QDateEdit* to = nullptr;
        QLabel* previousBalance = nullptr;
        QLabel* currentBalance = nullptr;
    };
    PeriodPanel addPeriodPanel();
    // The period shown, not chosen: "Desde" and "Hasta" with a label each
    // (lblDesde, lblHasta), added to the body.
    std::pair<QLabel*, QLabel*> addPeriodLabels();

private:
    QString m_customer;
    QSize m_designedSize;
    QVBoxLayout* m_body = nullptr;
    QWidget* m_header = nullptr;
};

} // namespace zav
