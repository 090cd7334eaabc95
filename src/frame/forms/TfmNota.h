#pragma once
// Base of every accounting voucher window (journal vouchers, closing
// entries, customer and supplier notes, bank notes and deposits): headers in
// TBLKONDC, lines in TBLKONTR. On top of the master/detail form it numbers
// the header from the source's counters, checks each line, and posts each
// line into the monthly histories of its account, third party, analysis
// code and cost centre and, on receivable or payable interface accounts,
// into the customer or supplier history and the open document the line's
// reference text names. Deleting a line reverses exactly what it posted.
// The rules themselves (the line checks, what an account takes, the
// postings, the header totals, a new third party) are the headless
// VoucherPosting of frame/posting; the window reads the line, calls them
// inside its units of work and shows what they refuse.
//
// Units of work:
//  - a line save: PostDetailLine, the line's write and UpdateHeaderTotals
//    (the master/detail form's unit);
//  - a header save with its number: the number is taken from the counter row
//    and the header inserted in one unit, so a header that is not stored
//    (cancelled, refused, rolled back) gives its number back, and two users
//    never get the same number; the typed series digit stays in the header
//    for a retry;
//  - a document delete: every line reversed, the header deleted and its
//    number released, in one unit.
//
// A descendant sets FSourceFilter (the source class it offers, e.g.
// "CLASFTE = 2", with its values in FSourceFilterParams) and FOriginCode
// (ORITMVK of its lines) before Create(), and may override the virtual
// operations below; it calls the inherited handler of the same name first.
//
// Virtual operations, after those of TfmMaestroDetalle: PostCustomerSupplierDocument,
// ValidateDetailLine.
#include "frame/forms/DescriptionRepeat.h"
#include "frame/forms/TfmMaestroDetalle.h"

#include <QChar>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

class QKeyEvent;
class QLabel;

namespace zav::data {
class Query;
}

namespace zav::ui {
class DBDateEdit;
class DBEdit;
class DBNumEdit;
} // namespace zav::ui

namespace zav {

struct LineAccount;
struct VoucherLine;
class VoucherPosting;
enum class PostingSign;
enum class PartyKind;

class TfmNota : public TfmMaestroDetalle
{
    Q_OBJECT
public:
    explicit TfmNota(QWidget* owner = nullptr);
    ~TfmNota() override;

    // ORITMVK of the lines the window writes.
    QString lineOrigin() const { return FOriginCode; }

    // --- Virtual operations (after the master/detail form's) -------------------
    // Adds the line deltas (FLineDebit, FLineCredit) to the header totals
    // under the header's row lock.
    void UpdateHeaderTotals() override;
    // Reverses the current line from every history and document.
    void UnpostDetailLine() override;
    // Posts the current line into every history and document.
    void PostDetailLine() override;
    // Updates the open document the current line names (customer: tblDocCli,
    // supplier: tblDocPrv); called by the line's posting after its histories.
    virtual void PostCustomerSupplierDocument(data::Table& documents, PostingSign sign, PartyKind kind);
    // Tests the current line before it is saved (after its message: false).
    virtual bool ValidateDetailLine();

    // --- Other operations -------------------------------------------------------
    // The next number of the header's source and typed series digit, taken
    // inside the caller's unit of work ("0" when the source has no counter).
    QString TakeNextDocumentNumber();
    // Gives the current header's number back when it is the last one issued
    // (inside the document delete's unit of work).
    void ReleaseDocumentNumber();
    // The header's number, taken as a new header is written, back as a
    // document is deleted (a number that is not above zero refuses the
    // header).
    void TakeNumberOnInsert(QVariantList& values) override;
    void ReleaseNumberOnDelete() override { ReleaseDocumentNumber(); }
    // FPeriodFilter from the session period, and the header filter on it and
    // the current source. A descendant that narrows the headers it shows
    // (the customer receipts) adds its condition after the inherited one.
    virtual void ApplyPeriodFilter();
    // SUDBDCT/SUCRDCT := the sums of the current lines (the refresh button).
    void RecalcHeaderTotals();
    // The third party exists, or is created with the name; false (silently)
    // when it could not be created.
    bool EnsureThirdParty(const QString& identification, const QString& name);

    // F4, F5, F6 and Shift+A in the line grid, F4 in the source edit.
    // Shift+A repeats the last line's description only as the first key in
    // the empty description cell of a line being entered; when a letter
    // follows at once the repeat is undone and the cell reads "A" and that
    // letter, as typed.
    bool FormKeyDown(QKeyEvent* event) override;

    // Numbering kind ("0", "1", "2") of the header's source; empty when the
    // source is unknown.
    QString numberingKind() const;
    // How many digits the number edit takes: the series digit alone (1) for
    // numbered sources, the whole number (6) for manual ones.
    void SetNumberEntryLength(int length);

    // --- Components (names are part of the interface) --------------------------
    data::Table* tblFuente = nullptr;
    data::Table* tblConsecutivo = nullptr;
    data::Table* tblCuenta = nullptr;
    data::Table* tblCCosto = nullptr;
    data::Table* tblAnalisis = nullptr;
    data::Table* tblTercero = nullptr;
    data::Table* tblHistCta = nullptr;
    data::Table* tblHistTer = nullptr;
    data::Table* tblHistAnalis = nullptr;
    data::Table* tblHistCCosto = nullptr;
    data::Table* tblCliente = nullptr;
    data::Table* tblHistCli = nullptr;
    data::Table* tblProveedor = nullptr;
    data::Table* tblHistProv = nullptr;
    data::Table* tblDocCli = nullptr;
    data::Table* tblCheqCli = nullptr;
    data::Table* tblDocPrv = nullptr;
    data::DataSource* dtsFuente = nullptr;
    data::DataSource* dtsCuenta = nullptr;
    data::DataSource* dtsCCosto = nullptr;
    data::DataSource* dtsAnalisis = nullptr;
    data::DataSource* dtsTercero = nullptr;
    data::DataSource* dtsCliente = nullptr;
    data::DataSource* dtsProveedor = nullptr;
    data::DataSource* dtsDocCli = nullptr;
    data::DataSource* dtsCheqCli = nullptr;
    data::DataSource* dtsDocPrv = nullptr;

    ui::DBNavigator* dbnFuente = nullptr;
    ui::DBEdit* edtTipo = nullptr;
    QToolButton* sbtTipo = nullptr;
    ui::DBEdit* edtNombreTipo = nullptr;
    ui::DBEdit* edtPrefijo = nullptr;
    ui::DBEdit* edtNumero = nullptr;
    ui::DBDateEdit* dteFecha = nullptr;
    ui::DBEdit* edtConcepto = nullptr;
    // Captions "Total Débitos", "Total Créditos", "Diferencia" and the
    // read-only values under them (SUDBDCT, SUCRDCT, Diferencia).
    QLabel* lblTotalDebitos = nullptr;
    QLabel* lblTotalCreditos = nullptr;
    QLabel* lblDiferencia = nullptr;
    ui::DBNumEdit* nedDebitos = nullptr;
    ui::DBNumEdit* nedCreditos = nullptr;
    ui::DBNumEdit* nedDiferencia = nullptr;
    // "Cuenta Afectada " and the name of the current line's account.
    QLabel* lblCuenta = nullptr;
    QLabel* lblCuentaAfectada = nullptr;
    ui::DBNumEdit* nedValorBase = nullptr;
    QToolButton* tbtRefrescar = nullptr;

    // --- Form state --------------------------------------------------------------
    double FLineDebit = 0;
    double FLineCredit = 0;
    double FDocumentValue = 0;
    QString FLastLineDescription;
    QString FLastCustomerCode;
    QString FLastCustomerName;
    QString FCopiedDescription;
    QString FPeriodFilter;
    // Shift+A repeating the last line's description (and its party).
    std::unique_ptr<DescriptionRepeat> m_repeat;

protected:
    // --- Published handlers -------------------------------------------------------
    void FormCreate() override;
    void tblMaestroAfterOpen(data::Dataset& dataset) override;
    void tblMaestroBeforeInsert(data::Dataset& dataset) override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;
    void tblMaestroAfterPost(data::Dataset& dataset) override;
    void tblMaestroAfterCancel(data::Dataset& dataset) override;
    void tblMaestroBeforeDelete(data::Dataset& dataset) override;
    virtual void tblMaestroAfterDelete(data::Dataset& dataset);
    virtual void tblMaestroCalcFields(data::Dataset& dataset);
    void dtsMaestroDataChange() override;
    virtual void dtsFuenteDataChange();
    virtual void FNTEDCTChange(data::Field& sender);
    virtual void CBTEDCTChange(data::Field& sender);
    virtual void FECHDCTValidate(data::Field& sender);
    void FNTEDCTValidate(data::Field& sender);
    virtual void sbtTipoClick();
    virtual void tbtRefrescarClick();

    void tblDetalleAfterOpen(data::Dataset& dataset) override;
    void tblDetalleBeforeInsert(data::Dataset& dataset) override;
    virtual void tblDetalleNewRecord(data::Dataset& dataset);
    void tblDetalleBeforePost(data::Dataset& dataset) override;
    void tblDetalleBeforeDelete(data::Dataset& dataset) override;
    void tblDetalleAfterDelete(data::Dataset& dataset) override;
    virtual void VRDBMVKChange(data::Field& sender);
    virtual void VRCRMVKChange(data::Field& sender);
    virtual void CDGOCTAValidate(data::Field& sender);
    virtual void CDGOCTAChange(data::Field& sender);
    virtual void dbgDetalleColExit(int column);
    virtual void dbgDetalleEditButtonClick();
    // F4, F5, F6 and Shift+A in the grid; true when the key was taken.
    virtual bool dbgDetalleKeyDown(QKeyEvent* event);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Positions tblCuenta on the current line's account; false when it is
    // not a detail account of the chart.
    bool locateLineAccount();
    // What the current line's account takes and its interface (nothing and
    // none when there is no such detail account).
    LineAccount lineAccount() const;
    // The current line as the posting rules read it.
    VoucherLine currentLine() const;
    // Flags of the current line's account (false/"0" when none).
    bool accountTakesCostCentre() const;
    QString accountInterface() const;
    // The grid's look for the current line's account: buttons, read-only
    // cost centre.
    void applyAccountColumns();
    // The document picker on the current line (receivables or payables).
    void pickOpenDocument(bool customers);
    // The posting rules on the window's tables, for a descendant that posts
    // its lines its own way with the same histories (the cash receipts).
    VoucherPosting* postingRules() const { return m_posting.get(); }

    // Class filter of the sources offered (engine filter text, its values
    // bound from FSourceFilterParams); set by the descendant before
    // Create(). Empty: every source.
    QString FSourceFilter;
    QVariantMap FSourceFilterParams;
    // ORITMVK of the lines this window writes; set by the descendant.
    QString FOriginCode;
    // The header filter again from FPeriodFilter and the current source, for
    // a descendant that narrows FPeriodFilter (the customer receipts).
    void rebuildHeaderFilter();

private:
    void buildHeaderPanel();
    void hookHeaderFields();
    void postLine(PostingSign sign);

    std::unique_ptr<VoucherPosting> m_posting;
    qint64 m_deletedLine = 0;
    qint64 m_deletedHeader = 0;
};

} // namespace zav
