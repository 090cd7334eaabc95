#pragma once
// "Movimientos": one accounting voucher of the session period, chosen by its
// source and number: its header with the debit and credit totals and their
// difference, and its lines; a thin strip over the lines marks a voucher
// whose totals differ or are both zero. In the closing period the window
// lists the year's closing vouchers of source "55" or "CC" (prefix "13"),
// whichever is chosen. It prints the voucher shown (TrptMovXComprv) and
// reads only.
#include "frame/forms/TfmMaestroConsultaSimple.h"
#include "ledger_reports/rules/VoucherMovements.h"

class QFrame;
class QGroupBox;
class QRadioButton;

namespace zav {

class TfrmPreview;

class TfmMovtoXComprob : public TfmMaestroConsultaSimple
{
    Q_OBJECT
public:
    explicit TfmMovtoXComprob(QWidget* owner = nullptr);

    bool Create();
    bool FormCreate() override;

    // The closing period's choice of closing vouchers (RgrFteCierre).
    void chooseClosingSource(ClosingVoucherSource source);
    // tbReportClick: the voucher into its preview; nullptr when none was
    // made (an open one came forward, or there is no voucher).
    TfrmPreview* tbReportClick();
    // Whether the marker over the lines shows for the current voucher.
    bool differenceMarked() const;

    bool FormKeyDown(QKeyEvent* event) override;

    QLineEdit* edtFuente = nullptr;
    QPushButton* bbFuente = nullptr;
    QGroupBox* RgrFteCierre = nullptr;
    QRadioButton* rbFuente55 = nullptr;
    QRadioButton* rbFuenteCC = nullptr;
    QFrame* pnlEncabezado = nullptr;
    QFrame* shpDiferencia = nullptr; // the marker strip
    data::Table* tblFuente = nullptr;
    data::Table* tblDocumento = nullptr;
    data::DataSource* dtsFuente = nullptr;
    data::DataSource* dtsDocumento = nullptr;

protected:
    void searchCode() override;
    bool locateCode() override;
    QWidget* firstControl() const override;

private:
    void searchSource();
    bool locateSource();
    void documentChanged();
    void filterDocuments(ClosingVoucherSource closing);

    bool m_closingPeriod = false;
};

} // namespace zav
