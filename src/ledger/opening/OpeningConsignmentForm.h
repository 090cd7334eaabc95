#pragma once
// What the two opening windows of goods on consignment share: a document
// (an order header and its lines) whose lines load the opening stock of the
// consignment account the opening-balances window handed over in
// TdmGlobal's OpeningAccountCode and OpeningAccountBalance.
//
// The header takes its order number (and its document number, for a source
// that numbers itself) in the unit of work of its insert; a stored header
// keeps its source, prefix and number (its lines carry them, and the number
// belongs to its source's series); the lines post
// into the line, the consignment stock and TBLINVHI in the line's unit of
// work, and the header's totals are recomputed from the stored lines in the
// same unit, so what the header shows is always what its lines add up to.
// The rules are those of ledger/rules/OpeningConsignment.h.
#include "frame/forms/TfmMaestroDetalle.h"
#include "ledger/rules/OpeningConsignment.h"

class QLabel;
class QKeyEvent;

namespace zav {

namespace ui {
class DBEdit;
}

class OpeningConsignmentForm : public TfmMaestroDetalle
{
    Q_OBJECT
public:
    // --- Operations ----------------------------------------------------------
    QString TakeOrderNumber();
    QString TakeVoucherNumber();
    void ReleaseOrderNumber();
    // The order number (and the document number of a source that numbers
    // itself) taken as a new header is written; the order number back as a
    // document is deleted.
    void TakeNumberOnInsert(QVariantList& values) override;
    void ReleaseNumberOnDelete() override { ReleaseOrderNumber(); }
    QString NextLineSequence();
    // Whether amount fits in the current account; "Total Excede al saldo de
    // la cuenta" when it does not.
    bool CheckAccountRoom(double amount);
    void WriteHeaderTotals();
    // The current header's totals, from its stored lines, into the labels.
    void RecomputeDocumentTotals();
    void ShowAccountTotal();

    data::Table* tblFuente = nullptr;
    data::Table* tblConsecutivo = nullptr;
    data::Table* tblArticulo = nullptr;
    data::Table* tblBodega = nullptr;
    data::Table* tblParty = nullptr; // tblProveedor / tblClientes
    data::DataSource* dtsFuente = nullptr;
    data::DataSource* dtsArticulo = nullptr;
    data::DataSource* dtsBodega = nullptr;
    data::DataSource* dtsParty = nullptr;

    ui::DBEdit* edtOrden = nullptr;
    ui::DBEdit* edtTercero = nullptr; // the supplier's or customer's code
    QToolButton* sbtTercero = nullptr;
    QLabel* lblNombreTercero = nullptr;
    ui::DBEdit* edtTipo = nullptr;
    QToolButton* sbtTipo = nullptr;
    ui::DBEdit* edtPrefijo = nullptr;
    ui::DBEdit* edtNumero = nullptr;
    QLabel* lblVlrMercancia = nullptr;
    QLabel* lblDescuento = nullptr;
    QLabel* lblVlrIva = nullptr;
    QLabel* lblTotal = nullptr;
    QLabel* lblTotalCuenta = nullptr;
    QLabel* pnlCuentaActual = nullptr;

protected:
    OpeningConsignmentForm(QWidget* owner, OpeningConsignment::Side side);

    const OpeningConsignment::SideTables& sideTables() const;
    OpeningConsignment::Side side() const { return m_side; }
    QString currentAccount() const;
    // The value the line adds to the stock rows and the account's room:
    // the line's value (received) or its cost (given).
    virtual double StockValueOfNewLine() = 0;
    // The same amount for a stored line about to be deleted.
    virtual double StockValueOfStoredLine() = 0;
    // The side's own fields of a line about to be saved (after every check).
    virtual void FillLineBeforeSave(const OpeningConsignment::LineAmounts& amounts, double stockValue) = 0;
    // The value the line's own month columns take.
    virtual double LineOwnValue(const OpeningConsignment::LineAmounts& amounts) = 0;
    // After the item or the warehouse was picked in a new line.
    virtual void ItemPicked() {}
    virtual void WarehousePickerClosed() {}

    void FormCreate() override;
    void FormShow() override;
    bool FormKeyDown(QKeyEvent* event) override;
    void dtsMaestroDataChange() override;
    void tblMaestroBeforeInsert(data::Dataset& dataset) override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tblMaestroBeforeEdit(data::Dataset& dataset) override;
    void tblMaestroAfterPost(data::Dataset& dataset) override;
    void tblMaestroAfterCancel(data::Dataset& dataset) override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;
    void tblDetalleBeforePost(data::Dataset& dataset) override;
    void tblDetalleAfterPost(data::Dataset& dataset) override;
    void tblDetalleAfterDelete(data::Dataset& dataset) override;
    void PostDetailLine() override;
    void UnpostDetailLine() override;
    void UpdateHeaderTotals() override;
    virtual void tblDetalleNewRecord(data::Dataset& dataset);

    QString lineAccount();
    QString lineItem() const;
    QString lineWarehouse() const;
    void dbgDetalleEditButtonClick();
    // Leaving the warehouse of a line whose account is not the current one
    // tells so and keeps the column.
    void dbgDetalleColExit(int column) override;
    QString numberingKind() const;

    OpeningConsignment::DocumentTotals m_totals;

private:
    void buildHeaderPanel();
    void showTotals();
    void sourceChanged();
    void numberChanged();
    // What may be typed in the number: the series digit for a source that
    // numbers itself, the whole number for a manual one.
    void setNumberEntryLength(int length);
    // Source, prefix and number are typed for a new document only.
    void setDocumentKeyReadOnly(bool readOnly);
    void pickParty();
    void pickSource();

    OpeningConsignment::Side m_side;
    double m_pendingStockValue = 0.0;
    bool m_keepingColumn = false;
};

} // namespace zav
