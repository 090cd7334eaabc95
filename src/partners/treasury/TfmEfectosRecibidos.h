#pragma once
// "Efectos Recibidos en pago": the money actually received for a cash receipt
// (cash, each cheque, card or other payment mean). Each instrument is one
// TBLKONCG row of type "R" and adds to the receipt the debit line on its
// payment mean's account; the dialog closes only when the instruments add up
// to the receipt's net value, which is how a receipt comes to balance.
#include <QDate>
#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace zav {

class FormTable;

namespace data {
class Connection;
class DataSource;
class Dataset;
class Table;
} // namespace data

namespace ui {
class DBGrid;
class DBLookupComboBox;
class DBNavigator;
class DBNumEdit;
} // namespace ui

// What the instruments dialog needs from the receipt it finishes. The receipt
// window implements it; the lines it appends and deletes follow the
// receipt's own line rules. The dialog saves an instrument and its line in
// one unit of work, and deletes them in one: the host's line writes join the
// unit the dialog holds open, so a failure or a crash between the two
// writes leaves neither.
class ReceiptInstrumentHost
{
public:
    virtual ~ReceiptInstrumentHost() = default;

    // The receipt's header key (FNTEDCT, PREFDCT, CBTEDCT) and date (FECHDCT).
    virtual QString ReceiptSource() const = 0;
    virtual QString ReceiptPrefix() const = 0;
    virtual QString ReceiptNumber() const = 0;
    virtual QDate ReceiptDate() const = 0;
    // CLPRDCT of the header: the customer, empty when the receipt has none.
    virtual QString ReceiptParty() const = 0;
    // The name an instrument's line carries after its number: the customer's
    // name when the receipt has a customer, else the header third party's.
    virtual QString ReceiptPartyName() const = 0;

    // Inside the dialog's unit of work: appends a line debiting the account
    // by the value, with the description, saves it and posts it by the
    // receipt's rules. False with the reason in *error when the receipt
    // refused it (the dialog then rolls the whole unit back). A lock or busy
    // error passes through, so the unit runs again.
    virtual bool AppendInstrumentLine(const QString& account, double debit, const QString& description,
                                      QString* error) = 0;
    // Before the delete's unit opens: asks the line delete's own confirmation
    // when the receipt has a line "CDGOCTA;VRDBMVK" to delete. False when the
    // user answers No.
    virtual bool ConfirmInstrumentLineDelete(const QString& account, double debit) = 0;
    // Inside the dialog's unit of work: finds the first receipt line by
    // "CDGOCTA;VRDBMVK" and deletes it with its postings, asking nothing.
    // True when the line is gone, also when there was no such line; false
    // when the delete failed, with the reason in *error (empty when it was
    // already shown). A lock or busy error passes through.
    virtual bool DeleteInstrumentLine(const QString& account, double debit, QString* error) = 0;
    // After a unit of the dialog rolled back or ran again: the receipt's
    // header and lines as stored.
    virtual void ReloadReceipt() {}

    // The company-year connection the receipt's tables live on; nullptr for
    // the session's (TdmGlobal's AdsLocal).
    virtual data::Connection* ReceiptConnection() const { return nullptr; }
};

// The dialog itself, shown by OpenInstrumentsDialog. Each refusal keeps it
// open with its data. By keys: Enter (or Insert) starts an instrument, Enter
// goes from the payment mean to the value and saves from there, Escape drops
// the instrument being typed, Ctrl+Supr deletes the one shown, and Enter
// with nothing typed closes a balanced receipt.
class TfmEfectosRecibidos : public QDialog
{
    Q_OBJECT
public:
    TfmEfectosRecibidos(ReceiptInstrumentHost& host, double netValue, QWidget* owner = nullptr);
    ~TfmEfectosRecibidos() override;

    // Opens the receipt's instruments and the payment means.
    void OpenInstruments();
    // Net value less every instrument of the voucher (of any type), rounded
    // to the value decimals; also shown in lblValorSaldo.
    double Balance() const { return m_balance; }
    void RecomputeBalance();
    // Closes with OK when balanced and no instrument is being typed; else
    // says why and stays open. False when it stayed open.
    bool TryClose();

    data::Table* tblEfectos = nullptr;
    data::Table* tblFormasPago = nullptr;
    data::DataSource* dtsEfectos = nullptr;
    ui::DBGrid* dbgEfectos = nullptr;
    ui::DBNavigator* dbnEfectos = nullptr;
    ui::DBLookupComboBox* cbxFormaPago = nullptr;
    ui::DBNumEdit* edtValor = nullptr;
    QLabel* lblSaldo = nullptr;
    QLabel* lblValorSaldo = nullptr;
    QPushButton* tbtCerrar = nullptr;

public Q_SLOTS:
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void tblEfectosNewRecord(data::Dataset& dataset);
    void tblEfectosBeforePost(data::Dataset& dataset);
    void tblEfectosBeforeDelete(data::Dataset& dataset);
    // The instrument's row and its receipt line, written or deleted in one
    // unit of work; write is the row's own insert or delete.
    void saveInstrumentWithLine(const std::function<void()>& write);
    void deleteInstrumentWithLine(const std::function<void()>& remove);
    void paymentMeanChanged();
    QVariant meanValue(const QString& code, const QString& field) const;

    ReceiptInstrumentHost& m_host;
    double m_netValue = 0;
    double m_balance = 0;
    bool m_closing = false;
    std::unique_ptr<FormTable> m_efectos;
    std::unique_ptr<data::Table> m_formasPago;
};

// Shows the instruments dialog of the receipt modally. Sets instrumentsFlag
// to true first, shows the balance still to cover and answers whether the
// dialog ended with OK, which is always so because it closes only balanced
// (false only when the instruments could not be opened: the reason was shown).
bool OpenInstrumentsDialog(ReceiptInstrumentHost& host, bool& instrumentsFlag, double netValue,
                           QWidget* parent = nullptr);

} // namespace zav
