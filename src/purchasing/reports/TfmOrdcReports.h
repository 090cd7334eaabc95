#pragma once
// "Reportes de Compras": the launcher of the purchasing reports. The user
// picks one of seven reports, fills what it takes (only its panels show) and
// asks for it; it is made and previewed. Supplier and item ranges reach the
// reports as plain values, bound in their queries. The window also keeps the
// account and source rows of the VAT listings and the closing clauses of
// the withholding certificates in the company-year folder.
#include "frame/prints/TfmReportLauncher.h"
#include "purchasing/rules/VatListings.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;

namespace zav {
namespace ui {
class DateEdit;
}

class TfrmPreview;

class TfmOrdcReports : public TfmReportLauncher
{
    Q_OBJECT
public:
    // The reports, in the order the choice lists them.
    enum Report
    {
        ArticulosXProveedor,
        PuntoReorden,
        OrdenesPendientes,
        OrdenesVencidas,
        ListadoIva,
        CertificadoIca,
        CertificadoIva,
    };

    explicit TfmOrdcReports(QWidget* owner = nullptr);

    // Opens the tables the look-ups read. False (told) when they cannot be.
    bool Create();

    Report CurrentReport() const;
    void SetReport(Report report);

    // Both print buttons: the chosen report into its preview; nullptr when
    // something was missing (told), an open preview came forward or nothing
    // was made.
    TfrmPreview* RunReport();

    // The account and source rows of the VAT listings, as the grid holds
    // them.
    QList<VatListings::AccountSource> ReportAccounts() const { return m_accounts; }

    // --- Components ----------------------------------------------------------
    data::Table* tblProveedor = nullptr;
    data::Table* tblArticulo = nullptr;
    data::Table* tblFuente = nullptr;
    data::Table* tblTercero = nullptr;
    data::Table* TblCuentas = nullptr;

    QToolBar* tlbReportes = nullptr;
    QToolButton* tbtPreview = nullptr;
    QToolButton* tbtImprimir = nullptr;
    QToolButton* tbtSalir = nullptr;

    QGroupBox* rgrOptionReport = nullptr;
    QButtonGroup* grpOptionReport = nullptr;
    QGroupBox* rgrOrdenadoPor = nullptr;
    QRadioButton* rbtnProveedor = nullptr;
    QRadioButton* rbtnArticulo = nullptr;

    QGroupBox* pnlProveedores = nullptr;
    QLineEdit* edtProvIni = nullptr;
    QLineEdit* edtProvFin = nullptr;
    QGroupBox* pnlArticulos = nullptr;
    QLineEdit* edtArtIni = nullptr;
    QLineEdit* edtArtFin = nullptr;

    QGroupBox* pnlTercero = nullptr;
    QLineEdit* edtTercero = nullptr;
    QToolButton* spbTercero = nullptr;
    ui::DateEdit* dtmFchaIni2 = nullptr;
    ui::DateEdit* dtmFchaFin2 = nullptr;
    QPlainTextEdit* MemClausula = nullptr;
    QPushButton* SbtClausula = nullptr;

    QGroupBox* PnlCtas = nullptr;
    ui::DateEdit* dedtFInicial = nullptr;
    ui::DateEdit* dedtFFinal = nullptr;
    QCheckBox* cbxCtasFtes = nullptr;
    QGroupBox* gbxFtes = nullptr;
    QLabel* lblCtaParCaption = nullptr;
    QLabel* lblCtaPar = nullptr;
    QRadioButton* rbtnEntDev = nullptr;
    QRadioButton* rbtnFntePar = nullptr;
    QLineEdit* EdtFntePar = nullptr;
    QRadioButton* rbtnOtras = nullptr;
    QCheckBox* cbxUsarCtas = nullptr;
    QLabel* lblVtasRpte = nullptr;
    QLineEdit* EdtVtasRpte = nullptr;
    QGroupBox* gbxCtasFtes = nullptr;
    QRadioButton* rbtnFnte = nullptr;
    QLineEdit* EdtFnteRpte = nullptr;
    QRadioButton* rbtnTodas = nullptr;
    QPushButton* sbtAdicionar = nullptr;
    QPushButton* sbtEliminar = nullptr;
    QTableWidget* sgrdCtas = nullptr;

    QGroupBox* pnlLista = nullptr;
    QTreeWidget* ListView1 = nullptr;

private:
    void buildControls();
    void reportChanged();
    void orderChanged();
    void modeChanged(QCheckBox* clicked);
    void sourceOptionsChanged();
    void loadReportAccounts();
    void showReportAccounts();
    void addReportAccount();
    void removeReportAccount();
    bool saveReportAccounts();
    void saveClause();
    void centerOnMainForm();

    TfrmPreview* showItemsBySupplier();
    TfrmPreview* showReorder();
    TfrmPreview* showOrders(bool overdue);
    TfrmPreview* showVatListing();
    TfrmPreview* showCertificate(bool ica);

    data::DataSource* dtsProveedor = nullptr;
    data::DataSource* dtsArticulo = nullptr;
    data::DataSource* dtsFuente = nullptr;
    data::DataSource* dtsTercero = nullptr;
    data::DataSource* dtsCuentas = nullptr;
    CodeRange m_suppliers, m_items;
    QList<VatListings::AccountSource> m_accounts;
    int m_designedHeight = 0;
};

} // namespace zav
