#pragma once
// Base of every stock document window (exits, returns, adjustments,
// transfers and the consignment documents built on them): an accounting
// voucher on TBLKONDC / TBLKONTR whose item lines move stock. Each item line
// posts its value into the ledger histories of its inventory account and its
// units and value into the stock histories, and is written with an offset
// line on the account typed once in the window (edtContrapartida), so every
// document balances. The two lines carry the same pair number (NRRGMVK);
// deleting the item line reverses both and removes its offset line.
//
// The header (its controls, numbering, period and source, defaults and
// checks) is the voucher-header piece.
//
// Units of work (the master/detail form's, filled in here):
//  - a line save: the stock check of an issuing line under its row's lock,
//    the ledger and stock postings, the item row, its offset row and the
//    header totals commit whole; the price lists follow, each row its own
//    unit, once the line stands;
//  - a line delete: both rows reversed and deleted with the totals;
//  - a document delete with every line (and its number released, the
//    voucher header's).
//
// The rules are the headless StockDocument of inventory/rules; the window
// reads the line, asks what the account demands, and calls them.
//
// A descendant sets FSourceFilter / FSourceFilterParams (the source class it
// offers) and FOriginCode (ORITMVK of its rows) before Create(), may replace
// or clear the two hooks in its FormCreate after the inherited one, and
// overrides the virtual operations below.
#include "frame/forms/TfmMaestroDetalle.h"
#include "frame/forms/VoucherHeader.h"
#include "frame/posting/HistoryPosting.h"
#include "inventory/rules/StockDocument.h"

#include <QVariantMap>
#include <functional>
#include <memory>

class QKeyEvent;
class QLabel;
class QLineEdit;

namespace zav::ui {
class DBDateEdit;
class DBEdit;
class DBGrid;
class DBNavigator;
class DBNumEdit;
} // namespace zav::ui

namespace zav {

inline const QString kOffsetAccountNotFound = QStringLiteral("Cuenta no Existe o es de interface");

class TfmNotaInv : public TfmMaestroDetalle, public VoucherHeader
{
    Q_OBJECT
public:
    explicit TfmNotaInv(QWidget* owner = nullptr);
    ~TfmNotaInv() override;

    // ORITMVK of the lines the window writes.
    QString lineOrigin() const { return FOriginCode; }

    // --- Virtual operations (after the master/detail form's) -------------------------
    void UnpostDetailLine() override;
    void PostDetailLine() override;
    bool DeleteAllDetailLines() override;
    // The offset row of the item line being saved, written in its unit.
    virtual void InsertOffsetLine();
    // The offset row of the item line being deleted, removed in its unit.
    virtual void DeleteOffsetLine();
    // The line's units and value into the stock histories (entry at the
    // line's warehouse here); insertIfMissing false on a reversal.
    virtual void PostInventoryLineStock(bool insertIfMissing, PostingSign sign);
    // The average unit cost at the warehouse after adding or removing the
    // line (the default cost hook).
    virtual double GetAverageUnitCost(const QString& warehouse, bool add);
    // Demands what the account of the line asks for; false refuses it.
    virtual bool ValidateDetailLine();
    // The line's warehouses are warehouses; the message shown when not.
    bool LineWarehousesExist();
    // The codes of the line being posted (account, item, warehouses, third
    // party, analysis code, cost centre) without the blanks typed before
    // them, and an item's scan code as its code, before any check reads them
    // (TrimTypedCodes, StoreFoundCode).
    void SettleLineCodes(data::Dataset& lines);
    // What the offset account demands and the item line does not carry,
    // asked before the line's unit and kept for the offset line alone
    // (FOffsetCodes); false refuses the line.
    virtual bool DemandOffsetCodes();
    // The same for the offset account with carried(line field) telling what
    // the offset line already takes from its item line.
    bool DemandOffsetCodesBeyond(const std::function<bool(const QString& field)>& carried);

    // --- Other operations --------------------------------------------------------------
    double AverageUnitCost(const QString& warehouse, bool add);
    void UpdatePriceLists();
    void UpdateItemPriceLists();
    bool ValidateOffsetAccount();
    // For each code the account demands (third party, analysis code, cost
    // centre) that has(line field) says is missing: "La Cuenta … Requiere
    // Código de …" and its look-up until one is chosen, whose values go to
    // take(line field, value). False when there is nothing to choose from.
    bool DemandAccountCodes(const QString& account, const std::function<bool(const QString& field)>& has,
                            const std::function<void(const QString& field, const QVariant& value)>& take);

    bool FormKeyDown(QKeyEvent* event) override;

    // The two hooks: cleared, their call gives 0 or does nothing.
    std::function<double(const QString& warehouse, bool add)> OnAverageUnitCost;
    std::function<void()> OnUpdatePriceLists;

    // A line save has started and neither posted nor failed yet.
    bool lineSaveInProgress() const { return FSavingLine; }
    // The offset account the window keeps from line to line.
    QString offsetAccount() const;

    // --- Components ------------------------------------------------------------------
    data::Table* tblCuenta = nullptr;        // inventory accounts of the lines
    data::Table* tblCuentaContrapartida = nullptr; // detail accounts without interface
    data::Table* tblArticulo = nullptr;
    data::Table* tblBodega = nullptr;
    data::Table* tblTercero = nullptr;
    data::Table* tblAnalisis = nullptr;
    data::Table* tblCCosto = nullptr;
    data::Table* tblContrapartida = nullptr; // the document's offset rows
    data::Table* tblExistencias = nullptr;   // TBLINVHB of the current line's item
    data::DataSource* dtsCuenta = nullptr;
    data::DataSource* dtsCuentaContrapartida = nullptr;
    data::DataSource* dtsArticulo = nullptr;
    data::DataSource* dtsBodega = nullptr;
    data::DataSource* dtsTercero = nullptr;
    data::DataSource* dtsAnalisis = nullptr;
    data::DataSource* dtsCCosto = nullptr;
    data::DataSource* dtsContrapartida = nullptr;
    data::DataSource* dtsExistencias = nullptr;

    // The voucher header's source navigator and source search button.
    ui::DBNavigator* DBNavigator3 = nullptr;
    QToolButton* bbSrchFnte = nullptr;
    QWidget* pnlContrapartida = nullptr;
    QLineEdit* edtContrapartida = nullptr;
    QToolButton* spbCuenta = nullptr;
    QLabel* lblNombreContrapartida = nullptr;
    ui::DBGrid* dbgContrapartida = nullptr;
    ui::DBGrid* dbgExistencias = nullptr;

protected:
    // A window whose header differs from the stock documents' own (the
    // transformation's date stays open on a stored header).
    TfmNotaInv(QWidget* owner, const Style& style);
    void FormCreate() override;
    // The header's stamp, then the price lists of the items that left.
    void tblMaestroAfterDelete(data::Dataset& dataset) override;
    void tbtImprimirClick() override;

    void tblDetalleAfterOpen(data::Dataset& dataset) override;
    void tblDetalleBeforeInsert(data::Dataset& dataset) override;
    virtual void tblDetalleNewRecord(data::Dataset& dataset);
    void tblDetalleBeforePost(data::Dataset& dataset) override;
    void tblDetalleAfterPost(data::Dataset& dataset) override;
    void tblDetalleBeforeDelete(data::Dataset& dataset) override;
    void tblDetalleAfterDelete(data::Dataset& dataset) override;
    void tblDetalleAfterCancel(data::Dataset& dataset) override;
    virtual void tblDetalleCalcFields(data::Dataset& dataset);
    virtual void tblContrapartidaCalcFields(data::Dataset& dataset);
    virtual void tblExistenciasCalcFields(data::Dataset& dataset);
    virtual void tblDetalleCDGOINTChange(data::Field& sender);
    virtual void tblDetalleBODEMVIChange(data::Field& sender);
    virtual void tblDetalleBODDMVIChange(data::Field& sender);
    virtual void tblDetalleCANEMVIChange(data::Field& sender);
    virtual void tblDetalleCANSMVIChange(data::Field& sender);
    virtual void tblDetalleCDGOINTValidate(data::Field& sender);
    virtual void dtsDetalleDataChange();
    virtual void edtContrapartidaExit();
    virtual void dedDetailExit();
    void dbgDetalleColExit(int column) override;
    virtual void dbgDetalleEditButtonClick();
    virtual void spbCuentaClick();

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The lines grid's columns in order: the field saved lines show, the
    // title, and the stored field a new line is typed into when it differs.
    struct LineGridColumn
    {
        QString field;
        QString title;
        QString insertField = {};
        bool readOnly = false; // shown, never typed
    };
    void setLineColumns(const QList<LineGridColumn>& columns);
    // The required marks of the line fields as the window needs them.
    virtual void restoreRequiredMarks();
    // Whether the item lines' counterpart is an offset line on the account
    // chosen in the window (not a row of the document's own making).
    virtual bool writesChosenOffset() const { return true; }
    // The rules of this kind of document, from the hooks.
    virtual StockLineRules lineRules() const;
    // The current line as the rules read it.
    StockLine currentLine() const;
    StockDocument& rules() const { return *m_rules; }
    // A field of a row as text (trimmed) or as a number; empty or 0 when the
    // field is null or the row has none by that name.
    static QString rowText(const data::Dataset& dataset, const char* name);
    static double rowNumber(const data::Dataset& dataset, const char* name);
    // Runs a whole-detail delete with FDeletingAllDetail raised: a held lock
    // or a busy database goes up so the unit runs again, an abort refuses
    // quietly, any other data error is told and refuses.
    bool deleteAllDetailWith(const std::function<void()>& deleteAll);
    // The item the current line names, by code or scan code.
    StockItem lineItem() const;
    // Shows the offset panel while an item line is being inserted.
    void showOffsetPanel();
    void refreshOffsetRows();
    void refreshStockPane();

    // The snapshot of the line being saved or deleted.
    StockLine FSnapshot;
    QString FSnapshotItemName;
    double FSnapshotCost = 0;
    double FSnapshotSecondCost = 0;
    // The codes asked for the offset line of the line being saved.
    StockLine FOffsetCodes;
    bool FInsertingOffset = false;
    bool FSavingLine = false;
    bool FDeletedOffsetRow = false;
    QList<StockLine> FDeletedLines;

private:
    void buildHeaderPanel();

    std::unique_ptr<StockDocument> m_rules;
    StockLine m_offsetWritten;
};

} // namespace zav
