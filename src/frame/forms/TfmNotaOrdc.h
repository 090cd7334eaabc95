#pragma once
// Base of the order-type documents (purchase orders, goods receipts against
// them, consignment issues, transport guides): header and lines as in the
// master/detail form, with three differences: its lines may be edited, the
// header delete checks rights before it asks for confirmation, and line
// amounts are rounded to FValueDecimals (the company's value decimals unless
// the descendant changes them, as documents in foreign currency do). A
// second tab under the lines holds the document's free observations.
//
// The units of work are those of LineDocumentForm: a line save (new or
// edited) runs PostDetailLine, the write and UpdateHeaderTotals as one; a
// line delete UnpostDetailLine, the delete and UpdateHeaderTotals; a
// document delete DeleteAllDetailLines and the header's delete.
//
// Virtual operations, after those of TfmMaestroSimple: UpdateHeaderTotals,
// UnpostDetailLine, PostDetailLine, DeleteAllDetailLines.
#include "frame/forms/LineDocumentForm.h"

namespace zav::data {
class Query;
}

namespace zav::ui {
class DBMemo;
}

namespace zav {

class TfmNotaOrdc : public LineDocumentForm
{
    Q_OBJECT
public:
    explicit TfmNotaOrdc(QWidget* owner = nullptr);

    data::Query* TempQuery = nullptr;
    QTabWidget* pgcDetalle = nullptr;
    // The observations memo: each descendant binds it to its memo field.
    ui::DBMemo* dbmObservaciones = nullptr;

protected:
    void FormCreate() override;
    void tblMaestroBeforeDelete(data::Dataset& dataset) override;

    void tblDetalleBeforePost(data::Dataset& dataset) override;
    // The code of the item typed in a line's CDGOINT (by its code or scan
    // code), empty when none is found or the lines name no item; the line is
    // stored with it.
    virtual QString typedItemCode(const QString& typed) const;

    int FValueDecimals = 0;
};

} // namespace zav
