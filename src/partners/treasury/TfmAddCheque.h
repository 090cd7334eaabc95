#pragma once
// "Cheques Devueltos": the details of a customer's returned cheque, typed
// while the returned-document voucher inserts its row into TBLCLIRC. The
// caller sets dtsCheque's dataset to its TBLCLIRC dataset (in insert state)
// and dtsCliente's to its customer dataset, runs Execute() and frees the
// dialog. The two sources are the dialog's own, bound to its controls, so
// they cannot be swapped for others.
// The dialog edits the row in place and never posts it: the caller posts,
// in its own unit of work with the voucher.
//
// Enter moves to the next field, as everywhere in the program.
#include <QDialog>
#include <memory>

class QGroupBox;
class QPushButton;

namespace zav::data {
class DataSource;
class Table;
} // namespace zav::data

namespace zav::ui {
class DataAwareControl;
class DBDateEdit;
class DBEdit;
class DBLookupComboBox;
class DBNumEdit;
} // namespace zav::ui

namespace zav {

class TfmAddCheque : public QDialog
{
    Q_OBJECT
public:
    explicit TfmAddCheque(QWidget* owner = nullptr);
    ~TfmAddCheque() override;

    // Opens the return reasons and the sales representatives and shows the
    // dialog modally: Accepted once the row passes the checks, Rejected when
    // cancelled (or when a list would not open: its message was shown).
    int Execute();

    // Their datasets are set by the caller.
    data::DataSource* const dtsCheque;
    data::DataSource* const dtsCliente;

    // The return reasons (list "10" of the code lists) and the sales
    // representatives.
    data::Table* tblMotivos = nullptr;
    data::Table* tblVendedores = nullptr;

    QGroupBox* grpCliente = nullptr;
    ui::DBEdit* edtCodigoCliente = nullptr;
    ui::DBEdit* edtNombreCliente = nullptr;
    ui::DBEdit* edtNumero = nullptr;
    ui::DBDateEdit* edtFecha = nullptr;
    ui::DBEdit* edtBanco = nullptr;
    ui::DBEdit* edtAgencia = nullptr;
    ui::DBEdit* edtNroCuenta = nullptr;
    ui::DBLookupComboBox* cbxMotivo = nullptr;
    ui::DBNumEdit* edtValor = nullptr;
    ui::DBLookupComboBox* cbxVendedor = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;

public Q_SLOTS:
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void btnAceptarClick();
    void closeLists();

    std::unique_ptr<data::Table> m_motivos;
    std::unique_ptr<data::Table> m_vendedores;
    QList<ui::DataAwareControl*> m_typed;
};

} // namespace zav
