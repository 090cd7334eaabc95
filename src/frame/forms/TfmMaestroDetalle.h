#pragma once
// Base of the document windows whose lines are posted one by one as they are
// entered: the header is tblMaestro, the lines tblDetalle (linked to it by
// the descendant's index and master fields). A posted line is never edited:
// it is deleted, which reverses its postings, and entered again.
//
// Units of work: a line save runs PostDetailLine, the line's own write and
// UpdateHeaderTotals as one unit of the data engine; a line delete runs
// UnpostDetailLine, the delete and UpdateHeaderTotals as one; a document
// delete runs DeleteAllDetailLines and the header's delete as one. A failure
// anywhere rolls the whole unit back: header, lines and postings stay as
// they were, and the line stays in insert for correction. A unit that meets
// a row another user holds is rolled back and run again after half a second,
// so the operations must be safe to run again: they read what they need
// (edit() reads a locked row afresh) and post or cancel every dataset they
// put in edit.
//
// While a line is written, tblDetalle is still in insert (or in the delete)
// with the line current: PostDetailLine, UnpostDetailLine and
// UpdateHeaderTotals read the line through tblDetalle's fields, and must not
// move tblDetalle. The header may be edited and posted by them; the lines
// are not repositioned by it.
//
// Virtual operations, after those of TfmMaestroSimple: UpdateHeaderTotals,
// UnpostDetailLine, PostDetailLine, DeleteAllDetailLines.
#include "frame/forms/TfmMaestroSimple.h"

namespace zav {

class TfmMaestroDetalle : public TfmMaestroSimple
{
    Q_OBJECT
public:
    explicit TfmMaestroDetalle(QWidget* owner = nullptr);
    ~TfmMaestroDetalle() override;

    // --- Virtual operations (slot order, after the master-file form's) ---------
    virtual void UpdateHeaderTotals() {}
    virtual void UnpostDetailLine() {}
    virtual void PostDetailLine() {}
    // Deletes every line of the current header, each reversed through
    // UnpostDetailLine; false (after the message) when one could not go.
    virtual bool DeleteAllDetailLines();

    // Each key field of the header must have a value, and the header's
    // required fields too.
    bool ValidateHeaderKey();

    data::Table* tblDetalle = nullptr;
    data::DataSource* dtsDetalle = nullptr;
    QToolButton* tbtAnular = nullptr;
    QWidget* pnlCabecera = nullptr;
    QWidget* pnlDetalle = nullptr;
    ui::DBGrid* dbgDetalle = nullptr;
    ui::DBNavigator* DBNavigator2 = nullptr;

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
    virtual void tblDetalleAfterCancel(data::Dataset& dataset);
    virtual void tblDetalleBeforeDelete(data::Dataset& dataset);
    virtual void tblDetalleAfterDelete(data::Dataset& dataset);

    bool FConfirmDetailDelete = true;
    bool FDeletingAllDetail = false;

private:
    std::unique_ptr<FormTable> m_tblDetalle;
};

} // namespace zav
