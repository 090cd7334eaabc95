#pragma once
// Base of the document windows whose lines are posted one by one as they are
// entered: the header is tblMaestro, the lines tblDetalle (linked to it by
// the descendant's index and master fields). A posted line is never edited:
// it is deleted, which reverses its postings, and entered again. The header
// delete asks for confirmation before rights and references are checked.
//
// The units of work are those of LineDocumentForm: a line save runs
// PostDetailLine, the line's own write and UpdateHeaderTotals as one unit of
// the data engine; a line delete UnpostDetailLine, the delete and
// UpdateHeaderTotals; a document delete DeleteAllDetailLines and the
// header's delete.
//
// Virtual operations, after those of TfmMaestroSimple: UpdateHeaderTotals,
// UnpostDetailLine, PostDetailLine, DeleteAllDetailLines.
#include "frame/forms/LineDocumentForm.h"

namespace zav {

class TfmMaestroDetalle : public LineDocumentForm
{
    Q_OBJECT
public:
    explicit TfmMaestroDetalle(QWidget* owner = nullptr);

    QToolButton* tbtAnular = nullptr;
    QWidget* pnlDetalle = nullptr;

protected:
    void tblMaestroBeforeDelete(data::Dataset& dataset) override;

    void tblDetalleBeforeEdit(data::Dataset& dataset) override;
    virtual void tblDetalleAfterCancel(data::Dataset& dataset);
};

} // namespace zav
