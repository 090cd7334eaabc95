#pragma once
// The open-document picker: lists the documents of one customer or supplier
// that still carry a balance at the start of the next month, and returns
// the reference text of the one the user picks (or of a new one typed in
// the add dialog), which the caller writes into the line's description.
//
// The caller positions the party table on the party and narrows the
// document table to the account (master link and filter) before the call;
// the picker adds "balance <> 0" to that filter while it runs and gives the
// caller's filter back when it closes.
#include <QDate>
#include <QDialog>
#include <QString>
#include <QVariantMap>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

namespace zav::data {
class DataSource;
class Table;
} // namespace zav::data

namespace zav::ui {
class DBGrid;
class DBEdit;
} // namespace zav::ui

namespace zav {

class TfmDocumentos : public QDialog
{
    Q_OBJECT
public:
    explicit TfmDocumentos(QWidget* parent = nullptr);
    ~TfmDocumentos() override;

    // kind: "Clientes" (any case) for customers, anything else for
    // suppliers. documents shows the open-document table (TBLCLIFC or
    // TBLPRVFC, a data::Table); party shows the customer or supplier table;
    // line is the caller's voucher line (its date seeds FLineDate). Returns
    // 1 when a document was picked or added, 0 otherwise.
    int SelectDocument(const QString& kind, data::DataSource* documents, data::Table* returned, data::Table* party,
                       data::DataSource* line, data::DataSource* returnedSource, data::DataSource* partySource);

    // Results, read by the caller after OK.
    QString FReferenceText;
    QString FPartyCode;
    double FDocumentBalance = 0.0;
    double FMonthDebits = 0.0;
    double FMonthCredits = 0.0;
    double FVatValue = 0.0;
    double FInitialValue = 0.0;
    QString FPickedType;
    QString FPickedPrefix;
    QString FPickedNumber;
    QString FPickedOriginNumber;

    // Settings, written by the caller before the call.
    bool FShowSalesFields = false;
    QDate FLineDate;
    // The party search button; the voucher form shows it only when the
    // session may cross documents between parties.
    void setPartySearchVisible(bool visible);

    // Components.
    ui::DBGrid* dbgEntries = nullptr;
    QLabel* lblParty = nullptr;
    ui::DBEdit* dedCode = nullptr;
    ui::DBEdit* dedName = nullptr;
    QToolButton* sbSrchCust = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnAdd = nullptr;
    QWidget* pnlSearch = nullptr;
    QLineEdit* edtSearch = nullptr;
    QPushButton* btnSearch = nullptr;

public Q_SLOTS:
    void okClicked();
    void addClicked();
    void searchParty();
    void showInvoiceSearch();
    void findInvoice();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void prepareColumns();

    bool m_customers = true;
    QString m_balanceColumn;
    QString m_debitColumn;
    QString m_creditColumn;
    QString m_addCaption;
    QString m_searchCaption;
    QStringList m_searchFields;
    data::DataSource* m_documents = nullptr;
    data::Table* m_documentTable = nullptr;
    data::Table* m_party = nullptr;
    data::DataSource* m_partySource = nullptr;
    bool m_filterSaved = false;
    QString m_savedFilter;
    QVariantMap m_savedParams;
    bool m_savedFiltered = false;
};

} // namespace zav
