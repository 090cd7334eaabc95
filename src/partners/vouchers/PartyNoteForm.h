#pragma once
// What the customer and supplier vouchers add to the accounting voucher
// form: a party on the header (CLPRDCT, a customer or a supplier) with its
// search, the header account (CUENDCT) defaulted from the party, the sources
// of one class, the origin of every line and the standard voucher print with
// the window's own title and the party in the first header line.
//
// Posting is the voucher form's, unchanged: a line on a receivable or
// payable interface account goes into the party's history and the open
// document its reference text names.
//
// The party's account:
//  - typed party: the account is filled from the party only while the
//    header's account is still empty (an account already chosen stays);
//  - party chosen with the search: the account becomes the party's, even
//    an empty one.
#include "frame/forms/TfmNota.h"

class QGridLayout;
class QToolButton;

namespace zav {

class PartyNoteForm : public TfmNota
{
    Q_OBJECT
public:
    enum class Party
    {
        Customer,
        Supplier,
    };
    struct Setup
    {
        const char* objectName;
        const char* caption;
        int sourceClass;        // CLASFTE of the sources offered
        const char* originCode; // ORITMVK of every line
        const char* printTitle; // title of the print and of its preview
    };

    PartyNoteForm(QWidget* owner, Party party, const Setup& setup);

    Party party() const { return m_party; }
    QString printTitle() const { return m_printTitle; }

    // The party search ("Buscar Cliente" / "Buscar Proveedor"): CLPRDCT and
    // CUENDCT from the row chosen.
    void sbtParteClick();
    // The account search over the party's interface accounts (suppliers).
    void sbtCuentaClick();

    // F4 in the party or account edit while its search button is shown.
    bool FormKeyDown(QKeyEvent* event) override;

    // --- Components ---------------------------------------------------------------
    ui::DBEdit* edtParte = nullptr;       // CLPRDCT: edtCliente / edtProveedor
    QToolButton* sbtParte = nullptr;      // sbtCliente / sbtProveedor
    ui::DBEdit* edtNombreParte = nullptr; // the Cliente / Proveedor lookup
    ui::DBEdit* edtCuenta = nullptr;      // CUENDCT
    QToolButton* sbtCuenta = nullptr;     // suppliers only
    ui::DBEdit* edtNombreCuenta = nullptr;
    // The detail accounts of the party's interface (receivables "1",
    // payables "2"): the header account's name and its search.
    data::Table* tblCuentaParte = nullptr;
    data::DataSource* dtsCuentaParte = nullptr;

protected:
    void FormCreate() override;
    void tblMaestroAfterOpen(data::Dataset& dataset) override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;
    void dtsMaestroDataChange() override;
    void tbtImprimirClick() override;
    virtual void CLPRDCTChange(data::Field& sender);

    // The party's table and its code, name and account fields.
    data::Table* partyTable() const;
    QString partyCodeField() const;
    QString partyNameField() const;
    // The account (CDGOCTA) of the party with that code; empty when none.
    QString partyAccount(const QString& code) const;

    // The grid layout of the header panel, for a descendant's own rows.
    QGridLayout* headerGrid() const;

private:
    void buildPartyControls();

    Party m_party;
    QString m_printTitle;
    int m_sourceClass;
};

} // namespace zav
