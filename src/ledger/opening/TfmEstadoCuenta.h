#pragma once
// "Estado de Cuenta": the statement of a general account, a customer or a
// supplier for the session period, on the ledger query base form.
// - Query mode (the menu's command): the option chooses the master; a
//   general account shows the history rows of its sub-accounts, a customer
//   (supplier) its documents still open at the period's end, optionally of
//   one receivable (payable) account only; the totals show over the grid and
//   the print is the statement of the option (TrptEstCta, TrptEstCtaCli,
//   TrptEstCtaProv). Nothing edits.
// - Entry mode, which the opening-balances page opens hidden, prepares with
//   ShowClientDocumentsForEntry / ShowSupplierDocumentsForEntry and shows
//   modally: the holder's open documents of one account, of which only the
//   initial value (VALOINI) may be changed, or a document deleted. Every
//   change is carried in the same unit of work into the document's month
//   columns, the holder's opening and, when the account keeps them, the
//   third party row; a change that would make the holders exceed the
//   account's opening is refused and the edit cancelled.
#include "frame/forms/TfmMaestroConsultaSimple.h"
#include "ledger/rules/OpeningDocuments.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zav {

class FormTable;
class TfrmPreview;

class TfmEstadoCuenta : public TfmMaestroConsultaSimple
{
    Q_OBJECT
public:
    // The options, as rgrOpcionConsulta lists them.
    enum Option
    {
        Cuenta,
        Cliente,
        Proveedor,
    };

    explicit TfmEstadoCuenta(QWidget* owner = nullptr);

    // The query mode: opens the masters on the session period (told and
    // false when a table will not open) and shows the first general account.
    bool Create();
    bool FormCreate() override;

    Option option() const;
    // rgrOpcionConsultaClick: the option's grid, master and restriction.
    void SetOption(Option option);
    // The restriction of the customer (supplier) documents to one account
    // (edtCuentaKeyDown): empty lifts it; an account that is not a
    // receivable (payable) detail account is told and changes nothing.
    bool RestrictToAccount(const QString& account);
    // tbReportClick: the option's statement into its preview; nullptr when
    // none was made (an open one came forward).
    TfrmPreview* tbReportClick();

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
    bool isEntryMode() const { return m_entryMode; }

    QRadioButton* rbCuenta = nullptr;
    QRadioButton* rbCliente = nullptr;
    QRadioButton* rbProveedor = nullptr;
    QLabel* lblCuenta = nullptr;
    QLineEdit* edtCuenta = nullptr;
    QPushButton* spbCuenta = nullptr;
    data::Table* tblCuenta = nullptr;     // the general accounts (tblConsulta)
    data::Table* tblDetalleCta = nullptr; // the sub-accounts' history rows
    data::Table* tblCliente = nullptr;
    data::Table* tblProveedor = nullptr;
    FormTable* tblConsultaCli = nullptr;
    FormTable* tblConsultaProv = nullptr;
    data::Table* tblCuentaCxC = nullptr;
    data::Table* tblCuentaCxP = nullptr;

protected:
    void searchCode() override;
    bool locateCode() override;

private:
    FormTable* makeDocuments(OpeningPartyKind kind);
    data::Table* makeParty(const QString& name, const QString& table, const QString& key);
    data::Table* masterOf(Option option) const;
    data::DataSource* sourceOf(data::Dataset* dataset) const;
    // The documents still open at the period's end, of the restriction's
    // account when there is one.
    void filterDocuments();
    void showDocuments(OpeningPartyKind kind, bool entry);
    // The master's current row changed: its code in edtCodCta, the
    // sub-accounts or documents it shows, the totals.
    void masterChanged();
    void showTotals();
    void prepareEntry(OpeningPartyKind kind, const QString& holder, const QString& account, bool postThirdParty,
                      double holdersTotal, double holderOpening, double accountOpening);

    QHash<data::Dataset*, data::DataSource*> m_sources;
    QString m_restriction; // the account of the customer (supplier) documents
    bool m_entryMode = false;
    bool m_settingOption = false;
    OpeningDocuments::EntryState m_state;
    OpeningDocuments::DocumentBefore m_before;
};

} // namespace zav
