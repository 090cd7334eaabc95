#pragma once
// "Conceptos de la Liquidación": the exchange rate of an import liquidation
// and the amount of each import concept, in the foreign currency or in
// pesos, with the account it is credited to and its coding. Every concept of
// the master is listed; none is added or taken away here. The amounts are
// this window's alone (the session's memory), so two users prepare
// liquidations at the same time.
#include "purchasing/rules/ImportLiquidation.h"
#include "purchasing/rules/ReceiptAccounting.h"

#include <QDialog>
#include <QSet>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace zav {

class VoucherPosting;

namespace data {
class Connection;
}

class TfmConceptosLiqImp : public QDialog
{
    Q_OBJECT
public:
    enum Column
    {
        ColConcept = 0,
        ColAccount = 1,
        ColParty = 2,
        ColDetail = 3,
        ColForeign = 4,
        ColPesos = 5,
        ColumnCount = 6,
    };

    TfmConceptosLiqImp(data::Connection& connection, VoucherPosting& posting, QWidget* parent = nullptr);

    // The look-ups the window offers: an account (F4 on "CUENTA": the code
    // chosen, empty when none) and a code the account demands.
    std::function<QString()> lookUpAccount;
    std::function<GoodsReceiptPosting::CodeChoice(GoodsReceiptPosting::MissingCode)> lookUpCode;
    // The open-document picker of a receivables (customers) or payables
    // account (F4 on "CLI / PROV" or "DETALLE"): nothing when left.
    std::function<std::optional<ReceiptAccounting::PickedDocument>(bool customers, const QString& account)>
        lookUpDocument;

    // Lists concepts and shows the dialog modally: true on "Aceptar".
    bool ShowConcepts(const QList<ImportLiquidation::Concept>& concepts);
    const QList<ImportLiquidation::Concept>& concepts() const { return m_concepts; }
    double ExchangeRate() const;
    double ConceptsTotalInPesos() const;
    // The third party of a picked document's customer or supplier, added to
    // the third parties when missing; false when it could not be.
    bool EnsureThirdParty(const QString& nit, const QString& name);

    QLineEdit* edtTasaCambio = nullptr;
    QLabel* lblTotal = nullptr;
    QTableWidget* dbgConceliq = nullptr;
    QPushButton* bbtOk = nullptr;
    QPushButton* bbtCancel = nullptr;

public Q_SLOTS:
    void bbtOkClick();
    void bbtCancelClick();
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill();
    void cellChanged(int row, int column);
    // The checks of a row that was changed; false keeps it (and the cursor
    // on it).
    bool ValidateLiquidationConcept(int row);
    bool validateChangedRows();
    // A cell's editor is open.
    bool cellEditing() const;
    void showTotal();
    void setCell(int row, int column, const QString& text);
    // The detail of a concept on a receivables or payables account is the
    // picked document's reference: not typed.
    void setDetailTyped(int row, bool typed);
    bool interfaceAccount(const QString& account, bool* customers = nullptr);
    void pickDocument(int row);

    data::Connection& m_connection;
    VoucherPosting& m_posting;
    QList<ImportLiquidation::Concept> m_concepts;
    QSet<int> m_changed;
    bool m_filling = false;
    bool m_leaving = false;
};

} // namespace zav
