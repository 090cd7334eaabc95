#pragma once
// Base of the order-type documents (purchase orders, goods receipts against
// them, consignment issues, transport guides): header and lines as in the
// master/detail form, with three differences: its lines may be edited, the
// header delete checks rights before it asks for confirmation, and line
// amounts are rounded to FValueDecimals (the company's value decimals unless
// the descendant changes them, as documents in foreign currency do). A
// second tab under the lines holds the document's free observations.
//
// The units of work are those of the master/detail form: a line save (new
// or edited) runs PostDetailLine, the write and UpdateHeaderTotals as one; a
// line delete UnpostDetailLine, the delete and UpdateHeaderTotals; a
// document delete DeleteAllDetailLines and the header's delete.
//
// Virtual operations, after those of TfmMaestroSimple: UpdateHeaderTotals,
// UnpostDetailLine, PostDetailLine, DeleteAllDetailLines.
#include "frame/forms/TfmMaestroSimple.h"

namespace zav::data {
class Query;
}

namespace zav::ui {
class DBMemo;
}

namespace zav {

class TfmNotaOrdc : public TfmMaestroSimple
{
    Q_OBJECT
public:
    explicit TfmNotaOrdc(QWidget* owner = nullptr);
    ~TfmNotaOrdc() override;

    virtual void UpdateHeaderTotals() {}
    virtual void UnpostDetailLine() {}
    virtual void PostDetailLine() {}
    virtual bool DeleteAllDetailLines();

    bool ValidateHeaderKey();

    data::Table* tblDetalle = nullptr;
    data::DataSource* dtsDetalle = nullptr;
    data::Query* TempQuery = nullptr;
    QWidget* pnlCabecera = nullptr;
    QTabWidget* pgcDetalle = nullptr;
    ui::DBGrid* dbgDetalle = nullptr;
    ui::DBNavigator* DBNavigator2 = nullptr;
    // The observations memo: each descendant binds it to its memo field.
    ui::DBMemo* dbmObservaciones = nullptr;

protected:
    void FormCreate() override;
    bool FormClose() override;
    void tblMaestroBeforeDelete(data::Dataset& dataset) override;

    virtual void tblDetalleAfterOpen(data::Dataset& dataset);
    virtual void tblDetalleBeforeInsert(data::Dataset& dataset);
    virtual void tblDetalleAfterInsert(data::Dataset& dataset);
    virtual void tblDetalleBeforeEdit(data::Dataset& dataset);
    virtual void tblDetalleBeforePost(data::Dataset& dataset);
    virtual void tblDetalleAfterPost(data::Dataset& dataset);
    virtual void tblDetalleBeforeDelete(data::Dataset& dataset);
    virtual void tblDetalleAfterDelete(data::Dataset& dataset);
    // A key typed in a read-only column is dropped and the selection moves
    // on (to the left from the last column). True when the key was taken.
    virtual bool dbgDetalleKeyPress(QKeyEvent* event);

    bool eventFilter(QObject* watched, QEvent* event) override;

    bool FConfirmDetailDelete = true;
    bool FDeletingAllDetail = false;
    int FValueDecimals = 0;

private:
    std::unique_ptr<FormTable> m_tblDetalle;
    std::unique_ptr<data::Query> m_tempQuery;
};

} // namespace zav
