#pragma once
// Base of every accounting voucher window (journal vouchers, closing
// entries, customer and supplier notes, bank notes and deposits): headers in
// TBLKONDC, lines in TBLKONTR. The header (its controls, numbering, period
// and source, defaults and checks) is the voucher-header piece; on top of it
// this window checks each line and posts each line into the monthly
// histories of its account, third party, analysis code and cost centre and,
// on receivable or payable interface accounts, into the customer or supplier
// history and the open document the line's reference text names. Deleting a
// line reverses exactly what it posted. The rules themselves (the line
// checks, what an account takes, the postings, the header totals, a new
// third party) are the headless VoucherPosting of frame/posting; the window
// reads the line, calls them inside its units of work and shows what they
// refuse.
//
// Units of work:
//  - a line save: PostDetailLine, the line's write and UpdateHeaderTotals
//    (the master/detail form's unit);
//  - a header save with its number, a document delete with its number
//    released (the voucher header's).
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
#include "frame/forms/VoucherHeader.h"

#include <QChar>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <initializer_list>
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

class TfmNota : public TfmMaestroDetalle, public VoucherHeader
{
    Q_OBJECT
public:
    explicit TfmNota(QWidget* owner = nullptr);
    ~TfmNota() override;

    // ORITMVK of the lines the window writes.
    QString lineOrigin() const { return FOriginCode; }

    // --- Virtual operations (after the master/detail form's) -------------------
    // Reverses the current line from every history and document.
    void UnpostDetailLine() override;
    // Posts the current line into every history and document.
    void PostDetailLine() override;
    // Updates the open document the current line names (customer: tblDocCli,
    // supplier: tblDocPrv); called by the line's posting after its histories.
    virtual void PostCustomerSupplierDocument(data::Table& documents, PostingSign sign, PartyKind kind);
    // Tests the current line before it is saved (after its message: false).
    virtual bool ValidateDetailLine();
    // The third party, analysis code and cost centre of the line name rows
    // of their masters, and its party (CDGOINT) a customer on a receivable
    // account or a supplier on a payable one; the message shown when one
    // does not.
    bool LineCodesExist();

    // --- Other operations -------------------------------------------------------
    // SUDBDCT/SUCRDCT := the sums of the current lines (the refresh button).
    void RecalcHeaderTotals();
    // The third party exists, or is created with the name; false (silently)
    // when it could not be created.
    bool EnsureThirdParty(const QString& identification, const QString& name);

    // F4, F5, F6 and Shift+A in the line grid.
    // Shift+A repeats the last line's description only as the first key in
    // the empty description cell of a line being entered; when a letter
    // follows at once the repeat is undone and the cell reads "A" and that
    // letter, as typed.
    bool FormKeyDown(QKeyEvent* event) override;

    // --- Components (names are part of the interface) --------------------------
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
    data::DataSource* dtsCuenta = nullptr;
    data::DataSource* dtsCCosto = nullptr;
    data::DataSource* dtsAnalisis = nullptr;
    data::DataSource* dtsTercero = nullptr;
    data::DataSource* dtsCliente = nullptr;
    data::DataSource* dtsProveedor = nullptr;
    data::DataSource* dtsDocCli = nullptr;
    data::DataSource* dtsCheqCli = nullptr;
    data::DataSource* dtsDocPrv = nullptr;

    // The voucher header's source navigator and source search button.
    ui::DBNavigator* dbnFuente = nullptr;
    QToolButton* sbtTipo = nullptr;
    // "Diferencia" beside the totals, and the value under it.
    QLabel* lblDiferencia = nullptr;
    ui::DBNumEdit* nedDiferencia = nullptr;
    // "Cuenta Afectada " and the name of the current line's account.
    QLabel* lblCuenta = nullptr;
    QLabel* lblCuentaAfectada = nullptr;
    ui::DBNumEdit* nedValorBase = nullptr;
    QToolButton* tbtRefrescar = nullptr;

    // --- Form state --------------------------------------------------------------
    double FDocumentValue = 0;
    QString FLastLineDescription;
    QString FLastCustomerCode;
    QString FLastCustomerName;
    QString FCopiedDescription;
    // Shift+A repeating the last line's description (and its party).
    std::unique_ptr<DescriptionRepeat> m_repeat;

protected:
    // --- Published handlers -------------------------------------------------------
    void FormCreate() override;
    void tblMaestroAfterOpen(data::Dataset& dataset) override;
    virtual void tblMaestroCalcFields(data::Dataset& dataset);
    virtual void tbtRefrescarClick();

    void tblDetalleAfterOpen(data::Dataset& dataset) override;
    void tblDetalleBeforeInsert(data::Dataset& dataset) override;
    virtual void tblDetalleNewRecord(data::Dataset& dataset);
    void tblDetalleBeforePost(data::Dataset& dataset) override;
    void tblDetalleBeforeDelete(data::Dataset& dataset) override;
    virtual void VRDBMVKChange(data::Field& sender);
    virtual void VRCRMVKChange(data::Field& sender);
    virtual void CDGOCTAValidate(data::Field& sender);
    virtual void CDGOCTAChange(data::Field& sender);
    void dbgDetalleColExit(int column) override;
    virtual void dbgDetalleEditButtonClick();
    // The line columns whose value a picker gives, read only or typed: each
    // gets the button that opens it while a line is entered, so Enter stops
    // there and the button (or F4) picks.
    void GiveLineColumnsPickers(std::initializer_list<const char*> fields);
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

private:
    void buildHeaderPanel();
    void postLine(PostingSign sign);

    std::unique_ptr<VoucherPosting> m_posting;
};

} // namespace zav
