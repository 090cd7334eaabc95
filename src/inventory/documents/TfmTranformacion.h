#pragma once
// "Transformación de Equipos o Sub-ensambles": components leave stock at
// their average cost (the components grid, dbgDetalle) and finished items or
// sub-assemblies enter it at a value the user confirms (the produced grid,
// dbgEntran), in one accounting voucher balanced by the account lines of
// "Cuentas Contables" (TfmCuentas). Sources of class 17; lines of origin
// "17"; no offset line.
//
// Built on the stock document window for its header (numbering, period and
// source filter, the header warehouse added here), its lookups and its
// demanded codes; the postings are the headless Transformation rules. Each
// line save or delete, with its postings and the header totals, is one unit
// of work; a produced item's price lists follow once its line stands.
//
// Tab works as Enter in this window only: the filter is installed with the
// window and goes with it, and leaves Tab alone while the lookup dialog is
// showing.
#include "inventory/documents/TfmNotaInv.h"
#include "inventory/rules/Transformation.h"

class QLabel;
class QPushButton;

namespace zav {

class FormTable;

class TfmTranformacion : public TfmNotaInv
{
    Q_OBJECT
public:
    explicit TfmTranformacion(QWidget* owner = nullptr);
    ~TfmTranformacion() override;

    void UnpostDetailLine() override;
    void PostDetailLine() override;
    bool DeleteAllDetailLines() override;
    double GetAverageUnitCost(const QString& warehouse, bool add) override;

    bool ValidateOutgoingLine();
    bool ValidateIncomingLine();

    bool FormKeyDown(QKeyEvent* event) override;
    // Any date: one of another month or year is moved into the session's
    // month as it is taken.
    bool TakesDate(const QDate&) const override { return true; }

    data::Table* tblEntran = nullptr;
    data::DataSource* dtsEntran = nullptr;
    ui::DBGrid* dbgEntran = nullptr;
    ui::DBNavigator* DBNavigator2 = nullptr;
    ui::DBEdit* edbBodega = nullptr;
    QToolButton* spbBodega = nullptr;
    QPushButton* btnCuentas = nullptr;
    // "Existencias Total:" of the current line of the grid last focused.
    QLabel* lblExistenciaCantidad = nullptr;
    QLabel* lblExistenciaValor = nullptr;

protected:
    void FormCreate() override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tblMaestroBeforeEdit(data::Dataset& dataset) override;
    void dtsMaestroDataChange() override;
    void tbtImprimirClick() override;
    void tblDetalleAfterOpen(data::Dataset& dataset) override;
    void tblDetalleNewRecord(data::Dataset& dataset) override;
    void tblDetalleBeforePost(data::Dataset& dataset) override;
    void tblDetalleAfterPost(data::Dataset& dataset) override;
    void tblDetalleAfterDelete(data::Dataset& dataset) override;
    void tblDetalleAfterCancel(data::Dataset& dataset) override;
    void tblDetalleCDGOINTChange(data::Field& sender) override;
    void tblDetalleCANSMVIChange(data::Field& sender) override;
    void tblDetalleBODDMVIChange(data::Field& sender) override;
    void dtsDetalleDataChange() override;
    void dbgDetalleColExit(int column) override;
    void dedDetailExit() override;
    void restoreRequiredMarks() override;
    StockLineRules lineRules() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Whether a saved header whose date changed takes its lines' dates
    // along (a document written from a formula keeps them).
    virtual bool rewritesLineDates() const { return true; }
    // Ctrl+C in a grid: to the other grid with a line started there.
    virtual void switchGrids(bool fromComponents);

    void tblEntranBeforeInsert(data::Dataset& dataset);
    void showStockTotals();
    void tblEntranNewRecord(data::Dataset& dataset);
    void tblEntranBeforePost(data::Dataset& dataset);
    void tblEntranBeforeDelete(data::Dataset& dataset);
    void spbBodegaClick();
    void btnCuentasClick();
    void dbgEntranEditButtonClick();

private:
    void proposeComponentValue();
    void proposeProducedValue();
    void refreshLines();
    bool demandCodes(data::Dataset& lines);
    QString headerWarehouse() const;
    void startComponentLine();
    void descriptionLeft();
    void moveShownDate();

    std::unique_ptr<Transformation> m_transformation;
    // The grid that last had the keyboard: the navigator serves it.
    ui::DBGrid* m_activeGrid = nullptr;
    QList<StockLine> m_deletedProduced;
    QDate m_dateBeforeEdit;
    // Set while this window itself takes the keyboard from the description
    // to a new component line: that leaving needs no second line.
    bool m_startingComponent = false;
};

} // namespace zav
