#pragma once
// What the two document base forms share: a header (tblMaestro) and its
// lines (tblDetalle, linked to it by the descendant's index and master
// fields) in a grid with its navigator under the header panel.
//
// Units of work: a line save runs PostDetailLine, the line's own write and
// UpdateHeaderTotals as one unit of the data engine; a line delete runs
// UnpostDetailLine, the delete and UpdateHeaderTotals as one (without the
// totals while DeleteAllDetailLines walks the lines); a document delete runs
// DeleteAllDetailLines and the header's delete as one. A failure anywhere
// rolls the whole unit back: header, lines and postings stay as they were,
// and the line stays in insert (or edit) for correction. A unit that meets a
// row another user holds is rolled back and run again after half a second,
// so the operations must be safe to run again: they read what they need
// (edit() reads a locked row afresh) and post or cancel every dataset they
// put in edit.
//
// While a line is written, tblDetalle is still in insert or edit (or in the
// delete) with the line current: PostDetailLine, UnpostDetailLine and
// UpdateHeaderTotals read the line through tblDetalle's fields, and must not
// move tblDetalle. The header may be edited and posted by them; the lines
// are not repositioned by it.
//
// The descendant places the lines: it gives buildLines the widget that
// holds them and adds that widget under pnlCabecera in tbsDatos's layout.
// Enter walks the header panel's controls in the order its layout shows
// them (row by row), then the lines' grid, however the descendant made them.
//
// A document whose header is a voucher header (TBLKONDC) takes the
// voucher-header piece (VoucherHeader) beside this base; the base calls it at
// every step of the header's life (creation, the header's open, insert, new
// row, save, cancel and delete, its number, the totals a line moves, the
// keys), so the window writes no header handling of its own.
//
// Virtual operations, after those of TfmMaestroSimple: UpdateHeaderTotals,
// UnpostDetailLine, PostDetailLine, DeleteAllDetailLines.
#include "frame/forms/TfmMaestroSimple.h"

class QVBoxLayout;

namespace zav {

class VoucherHeader;

class LineDocumentForm : public TfmMaestroSimple
{
    Q_OBJECT
public:
    // --- Virtual operations (slot order, after the master-file form's) ---------
    // The voucher header's totals move by the line's (FLineDebit,
    // FLineCredit); nothing without a voucher header.
    virtual void UpdateHeaderTotals();
    virtual void UnpostDetailLine() {}
    virtual void PostDetailLine() {}
    // Deletes every line of the current header, each reversed through
    // UnpostDetailLine; false (after the message) when one could not go.
    virtual bool DeleteAllDetailLines();

    // --- Numbering of the header ---------------------------------------------
    // A new header is written in one unit of work with its number:
    // TakeNumberOnInsert puts the number into the values written, while the
    // form's buffer keeps what was typed, so a rolled-back insert can be saved
    // again as typed. A document delete gives the number back through
    // ReleaseNumberOnDelete in its own unit, after the lines and before the
    // header row it reads leaves. A voucher header numbers from its source's
    // counters; other unnumbered documents leave both empty.
    virtual void TakeNumberOnInsert(QVariantList& values);
    virtual void ReleaseNumberOnDelete();

    // Each key field of the header must have a value, and the header's
    // required fields too.
    bool ValidateHeaderKey();
    // Before a line starts (in this grid or another one over the lines): the
    // header's key checked and a header being entered stored, so the line
    // hangs from a stored header; refused (OperationAborted) otherwise.
    void StartLineOnStoredHeader();

    // F4 in the voucher header's source edit.
    bool FormKeyDown(QKeyEvent* event) override;

    data::Table* tblDetalle = nullptr;
    data::DataSource* dtsDetalle = nullptr;
    QWidget* pnlCabecera = nullptr;
    ui::DBGrid* dbgDetalle = nullptr;
    ui::DBNavigator* DBNavigator2 = nullptr;

protected:
    explicit LineDocumentForm(QWidget* owner);

    // The base creation, then the lines open.
    void FormCreate() override;
    // Refused while a line is being entered or edited.
    bool FormClose() override;
    // The line being entered or edited counts as typed too, and is stored
    // (or dropped) before its header.
    bool TypingPending() const override;
    bool SaveTyping() override;
    void DiscardTyping() override;
    // The header's steps, with the voucher header's.
    void tblMaestroAfterOpen(data::Dataset& dataset) override;
    void tblMaestroBeforeInsert(data::Dataset& dataset) override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tblMaestroBeforeEdit(data::Dataset& dataset) override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;
    void tblMaestroAfterPost(data::Dataset& dataset) override;
    void tblMaestroAfterCancel(data::Dataset& dataset) override;
    void dtsMaestroDataChange() override;

    virtual void tblDetalleAfterOpen(data::Dataset& dataset);
    virtual void tblDetalleBeforeInsert(data::Dataset& dataset);
    virtual void tblDetalleAfterInsert(data::Dataset& dataset);
    virtual void tblDetalleBeforeEdit(data::Dataset& dataset);
    virtual void tblDetalleBeforePost(data::Dataset& dataset);
    virtual void tblDetalleAfterPost(data::Dataset& dataset);
    virtual void tblDetalleBeforeDelete(data::Dataset& dataset);
    virtual void tblDetalleAfterDelete(data::Dataset& dataset);
    // The keyboard left that column of the lines' grid.
    virtual void dbgDetalleColExit(int column);
    // A key typed in a column of the lines the user cannot type in (read
    // only, a looked-up value) is dropped and the selection moves on, when
    // FColumnsNotTyped passes them: to the next column, and from the last as
    // it says. True when the key was taken.
    virtual bool dbgDetalleKeyPress(QKeyEvent* event);
    // Enter in the lines stops only at the columns the user can type in or
    // pick in with their button, when FColumnsNotTyped passes the others.
    bool EnterStopsAt(const QTableView* grid, int column) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // How the lines' columns the user cannot type in meet the keyboard.
    // Kept: as any other column (a master with lines). Passed, what the
    // constructor sets for every document: Enter passes them (not one with
    // a picker's button), a key typed there is dropped and the selection
    // moves on, from the last column to the first of the next line.
    // PassedSteppingBack: the same, but from the last column the selection
    // steps back one (order documents).
    enum class ColumnsNotTyped
    {
        Kept,
        Passed,
        PassedSteppingBack,
    };
    ColumnsNotTyped FColumnsNotTyped = ColumnsNotTyped::Kept;

    // The header field the user types the document's number in, digits
    // alone: the number of a source, prefix and number key; a document
    // numbered by a field of its own names that field.
    virtual QString TypedNumberField();

    // The lines' grid and navigator, laid out in holder.
    void buildLines(QWidget* holder);
    // tbsDatos's layout: the header panel, then what the descendant adds.
    QVBoxLayout* dataPageLayout() const { return m_dataPage; }

    // From TakeNumberOnInsert: refuses the insert. The message is shown once
    // the unit has rolled back, so no dialog waits inside it.
    [[noreturn]] void RefuseNumber(const QString& message);

    bool FConfirmDetailDelete = true;
    bool FDeletingAllDetail = false;

private:
    friend class VoucherHeader;
    void orderHeaderKeyboardWalk();
    // The document's number, typed as the series digit or the whole manual
    // number, takes digits alone.
    void takeDigitsAloneInTheNumber();
    // The voucher header the window carries; null for other documents.
    VoucherHeader* m_voucherHeader = nullptr;
    FormTable* m_tblDetalle = nullptr;
    QVBoxLayout* m_dataPage = nullptr;
    QString m_numberRefusal;
};

} // namespace zav
