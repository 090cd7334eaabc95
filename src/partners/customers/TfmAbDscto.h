#pragma once
// "Registro Abogado/Descuentos": the customers' open documents (those with
// a balance after the session's period-start month), for all customers or
// for one, in a grid where only the collection lawyer ("AB") and the
// description can be changed. A row is written under its lock when the user
// leaves it; rows are neither added nor removed here. A user whose access
// to the command does not let him modify only looks.
#include "frame/forms/TfmOLM.h"

#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolBar;
class QToolButton;

namespace zav {

namespace ui {
class DBEdit;
class DBGrid;
} // namespace ui

class TfmAbDscto : public TfmOLM
{
    Q_OBJECT
public:
    explicit TfmAbDscto(QWidget* owner = nullptr);

    // Opens the customers and the open documents of all of them. False (the
    // user told why) when a table cannot be opened.
    bool Create();

    // The radio buttons: "Todos" lists every customer's documents, "Cliente"
    // those of the customer chosen.
    void Rbt_TodosClick();
    // "Buscar Cliente" (F4 in the code): the customer chosen in the list.
    void spbBuscaClienteClick();
    // Enter in the code: the typed customer, or "Cliente no Existe" and the
    // code kept to be corrected.
    bool edtClienteLocate();

    bool FormKeyDown(QKeyEvent* event) override;

    // The balance column the documents are listed and shown by.
    QString balanceColumn() const { return m_balance; }

    data::Table* tblCliente = nullptr;
    data::DataSource* dtsCliente = nullptr;
    data::Table* tblDocumentos = nullptr;
    data::DataSource* dtsDocumentos = nullptr;

    QToolBar* tlbAbDscto = nullptr;
    QToolButton* tbtSalir = nullptr;
    QRadioButton* Rbt_Todos = nullptr;
    QRadioButton* Rbt_Cliente = nullptr;
    QGroupBox* gbxCliente = nullptr;
    QLabel* lblCliente = nullptr;
    QLineEdit* edtCliente = nullptr;
    QPushButton* spbBuscaCliente = nullptr;
    ui::DBEdit* edtNombre = nullptr;
    ui::DBGrid* dbgDocumentos = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setColumns(bool allCustomers);
    void showCustomerCode();
    // Writes the document row being changed; false when a typed value was
    // refused (the row stays in the grid to be corrected).
    bool saveRow();

    QString m_balance;
    bool m_mayModify = false;
};

} // namespace zav
