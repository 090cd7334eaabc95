#pragma once
// "Estado de Cuenta": the statement of a customer or a supplier. Here in its
// entry mode, which the opening-balances page opens hidden, prepares with
// ShowClientDocumentsForEntry / ShowSupplierDocumentsForEntry and shows
// modally: the holder's open documents of one account, of which only the
// initial value (VALOINI) may be changed, or a document deleted. Every change
// is carried in the same unit of work into the document's month columns,
// the holder's opening and, when the account keeps them, the third party
// row; a change that would make the holders exceed the account's opening is
// refused and the edit cancelled.
#include "frame/forms/TfmOLM.h"
#include "ledger/rules/OpeningDocuments.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace zav {

class FormTable;

namespace ui {
class DBGrid;
class DBNavigator;
} // namespace ui

class TfmEstadoCuenta : public TfmOLM
{
    Q_OBJECT
public:
    explicit TfmEstadoCuenta(QWidget* owner = nullptr);

    // Prepare the entry mode for a customer (supplier) on an account; the
    // window is then shown modally with ShowModal().
    void ShowClientDocumentsForEntry(const QString& customer, const QString& account, bool postThirdParty,
                                     double holdersTotal, double holderOpening, double accountOpening);
    void ShowSupplierDocumentsForEntry(const QString& supplier, const QString& account, bool postThirdParty,
                                       double holdersTotal, double holderOpening, double accountOpening);

    // Shows the window modally until it is closed (it is freed then).
    void ShowModal();

    // Ctrl+Delete in the document grid of the entry mode deletes the
    // document, once confirmed.
    bool FormKeyDown(QKeyEvent* event) override;

    // The entry values as they stand after the changes made so far.
    const OpeningDocuments::EntryState& entryState() const { return m_state; }

    QGroupBox* rgrOpcionConsulta = nullptr;
    QRadioButton* rbCuenta = nullptr;
    QRadioButton* rbCliente = nullptr;
    QRadioButton* rbProveedor = nullptr;
    QLabel* lblCodigo = nullptr;
    QLineEdit* edtCodCta = nullptr;
    QToolButton* bbSrchFnte = nullptr;
    QToolButton* tbReport = nullptr;
    QLabel* lblCuenta = nullptr;
    QLineEdit* edtCuenta = nullptr;
    ui::DBNavigator* navMaestro = nullptr;
    ui::DBGrid* dbgConsulta = nullptr;
    FormTable* tblConsultaCli = nullptr;
    FormTable* tblConsultaProv = nullptr;
    data::DataSource* dtsConsulta = nullptr;

private:
    void prepareEntry(OpeningPartyKind kind, const QString& holder, const QString& account, bool postThirdParty,
                      double holdersTotal, double holderOpening, double accountOpening);
    FormTable* makeDocuments(OpeningPartyKind kind);
    void showDocuments(OpeningPartyKind kind);

    OpeningDocuments::EntryState m_state;
    OpeningDocuments::DocumentBefore m_before;
};

} // namespace zav
