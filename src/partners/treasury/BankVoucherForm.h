#pragma once
// What the bank vouchers add to the accounting voucher form: the bank of the
// header (BANCDCT, its name and its ledger account CUENDCT shown read-only)
// with its search, the sources of one class, the origin of every line and the
// standard voucher print with the bank in its first header line; and, for
// the vouchers that move payment instruments (TBLKONCG), the instrument
// table, the picker and the line checks against the picked value.
//
// A bank code typed in the header must be one of TBLPARBN and brings its
// ledger account into CUENDCT, as the search does: the header never names one
// bank while its lines post to another's account.
//
// An instrument's state changes inside the unit of work that saves (or
// deletes) its line, from a state the voucher offered, read again under the
// instrument's row lock (BankVouchers): when another user moved it first the
// line is refused, nothing is posted, and the user is told why.
#include "frame/forms/TfmNota.h"
#include "frame/posting/VoucherPosting.h"
#include "partners/rules/BankVouchers.h"

#include <QStringList>

class QGridLayout;
class QToolButton;

namespace zav {

class BankVoucherForm : public TfmNota
{
    Q_OBJECT
public:
    struct Setup
    {
        const char* objectName;
        const char* caption;
        int sourceClass;        // CLASFTE of the sources offered
        const char* originCode; // ORITMVK of every line
        const char* bankLabel;  // display label of BANCDCT
        bool bankRequired;
        const char* printTitle;
    };
    BankVoucherForm(QWidget* owner, const Setup& setup);

    // The bank search ("Seleccione un Banco"): BANCDCT and CUENDCT from the
    // row chosen.
    void spbBancoClick();
    bool FormKeyDown(QKeyEvent* event) override;

    QString printTitle() const { return m_printTitle; }

    // Sets the first four line columns (account, description, debits,
    // credits) read-only or editable.
    void SetInstrumentColumnsReadOnly(bool readOnly);

    // --- Virtual operations (instrument vouchers) ---------------------------------
    // Appends the offset line of the instrument line just saved (none here).
    virtual void InsertOffsetLine() {}
    // Positions tblPosfechados on the instrument the current line names, in
    // the state its save gave it; false when the line names none.
    virtual bool LocateDepositedInstrument();
    // Writes the instrument tblPosfechados is on into the line being entered.
    virtual void FillFromInstrument() {}

    // Posts the line; an instrument line also takes its pair number and moves
    // its instrument to FStateOnPost, in the same unit.
    void PostDetailLine() override;
    // Reverses the line; the instrument it names goes back to FStateOnDelete
    // in the same unit.
    void UnpostDetailLine() override;

    // --- Components ---------------------------------------------------------------
    ui::DBEdit* edbBanco = nullptr; // BANCDCT
    QToolButton* spbBanco = nullptr;
    ui::DBEdit* edtNombreBanco = nullptr; // NombBan
    ui::DBEdit* edtCuentaBanco = nullptr; // CUENDCT, shown
    ui::DBEdit* edtNombreCuentaBanco = nullptr;
    data::Table* tblBanco = nullptr;       // TBLPARBN
    data::Table* tblCuentaBanco = nullptr; // the header account's name
    data::Table* tblFormaPago = nullptr;   // TBLFPAGO
    data::Table* tblPosfechados = nullptr; // TBLKONCG, on VALCHECK
    data::DataSource* dtsBanco = nullptr;

    // --- Form state ----------------------------------------------------------------
    bool FInstrumentPicked = false;
    qint64 FInstrumentRow = 0;                  // bookmark of the picked instrument
    BankVouchers::Instrument FPickedInstrument; // as the picker showed it
    QStringList FOfferedStates;                 // the states the picker offers
    QString FInstrumentType = BankVouchers::kReceived;
    QString FStateOnPost = BankVouchers::kDeposited;
    QString FStateOnDelete = BankVouchers::kPending;
    bool FSetsDepositBank = true;
    // Whether the print shows the header's beneficiary.
    bool FPrintsBeneficiary = false;
    // Whether this voucher moves instruments at all (not the bank notes).
    bool FMovesInstruments = true;
    // Whether an instrument line gets an offset line paired with it; a pair
    // number then marks the two, and only paired lines name an instrument.
    bool FPairsLines = true;
    // Where the instrument line's text holds the number.
    BankVouchers::NumberAt FNumberAt = BankVouchers::NumberAt::End;
    // The pair number of the instrument line last saved.
    double FPendingPair = 0;

protected:
    void FormCreate() override;
    void tblMaestroAfterOpen(data::Dataset& dataset) override;
    void dtsMaestroDataChange() override;
    void tbtImprimirClick() override;
    void tblDetalleBeforeInsert(data::Dataset& dataset) override;
    void tblDetalleBeforePost(data::Dataset& dataset) override;
    void tblDetalleAfterPost(data::Dataset& dataset) override;
    void tblMaestroBeforeDelete(data::Dataset& dataset) override;
    void tblDetalleBeforeDelete(data::Dataset& dataset) override;
    void tblDetalleAfterDelete(data::Dataset& dataset) override;
    bool ValidateDetailLine() override;
    // After the instrument line is saved, before its offset line.
    virtual void AfterInstrumentSaved() {}
    // Inside the delete's unit, after the instrument went back.
    virtual void AfterInstrumentReleased(const BankVouchers::Instrument& instrument) { Q_UNUSED(instrument) }
    // The current line's pair number (0: a manual line).
    double linePair() const;
    virtual void BANCDCTValidate(data::Field& sender);
    virtual void BANCDCTChange(data::Field& sender);

    // Opens the picker with the caption on the instruments of FInstrumentType
    // in FOfferedStates; true when one was chosen (tblPosfechados is on it).
    bool pickInstrument(const QString& caption, bool pendingDialog = false);
    // The voucher's bank's ledger and post-dated accounts.
    QString bankField(const QString& bank, const char* field) const;
    // The state change of the picked instrument inside the line's unit: a
    // refusal is told after the unit has rolled back.
    void moveInstrument(qint64 row, const QStringList& from, const QString& to);
    // The line checks of the instrument vouchers: the voucher form's, with
    // both the debit and the credit held to the picked value.
    bool checkInstrumentLine();
    // The search for the code the line's account demands: true when one was
    // chosen and written into the line.
    bool askForMissingCode(LineFault fault);

    QGridLayout* headerGrid() const;
    QString m_refusal;
    double m_deletedPair = 0;
    bool m_deletingPartner = false;

private:
    void buildBankControls(const Setup& setup);
    // Shows the refusal and aborts the delete, when there is one.
    void refuseWhenMovedAgain(const QString& refusal);
    QString m_printTitle;
    QString m_bankLabel;
    bool m_bankRequired;
};

} // namespace zav
