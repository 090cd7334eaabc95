#pragma once
// "Informes de Facturación": the launcher of the invoicing reports. The user
// picks one of thirteen reports, fills the range controls it uses (only its
// panel shows) and presses "Vista Preliminar "; the window checks the
// ranges and codes and previews the report. Ranges and codes reach the
// reports as plain values, bound in their queries.
#include "frame/prints/TfmReportLauncher.h"
#include "sales_reports/reports/TrptDocumentosClientes.h"
#include "sales_reports/rules/InvoicingReportChoices.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QToolBar;
class QToolButton;

namespace zav {
namespace ui {
class DateEdit;
}

class TfrmPreview;

class TfmFacReports : public TfmReportLauncher
{
    Q_OBJECT
public:
    using Report = InvoicingReportChoices::Report;

    explicit TfmFacReports(QWidget* owner = nullptr);

    // Opens the masters the window's lists and checks read. False (told)
    // when they cannot be.
    bool Create();

    Report CurrentReport() const;
    void SetReport(Report report);

    // "Vista Preliminar ": the chosen report into its preview; nullptr when
    // a check refused it (told), an open preview came forward or nothing
    // was made.
    TfrmPreview* RunReport();

    // --- Components ----------------------------------------------------------
    data::Table* tblClientes = nullptr;
    data::Table* tblArticulos = nullptr;
    data::Table* tblVendedores = nullptr;
    data::Table* tblPedidos = nullptr;
    data::Table* tblBodegas = nullptr;

    QToolBar* tlbReportes = nullptr;
    QToolButton* tbtPreview = nullptr;
    QToolButton* tbtSalir = nullptr;
    QGroupBox* rgrReportes = nullptr;
    QButtonGroup* grpReportes = nullptr;

    // The price list.
    QGroupBox* pnlPrecios = nullptr;
    QLineEdit* edtCodIni = nullptr;
    QLineEdit* edtCodFin = nullptr;
    QComboBox* cbxBodega = nullptr;
    QComboBox* cbxLista = nullptr;
    QRadioButton* rbtCodigo = nullptr;
    QRadioButton* rbtAlfabetico = nullptr;

    // Dates, customer and order range.
    QGroupBox* pnlFechas = nullptr;
    QLineEdit* edtCliente = nullptr;
    ui::DateEdit* dtpDel = nullptr;
    ui::DateEdit* dtpAl = nullptr;
    QGroupBox* gbxSeleccion = nullptr;
    QRadioButton* rbtClienteFecha = nullptr;
    QRadioButton* rbtRango = nullptr;
    QLineEdit* edtPedIni = nullptr;
    QLineEdit* edtPedFin = nullptr;

    // Pending orders.
    QGroupBox* pnlPendientes = nullptr;
    QRadioButton* rbtPorCliente = nullptr;
    QRadioButton* rbtPorZona = nullptr;
    QRadioButton* rbtPorItem = nullptr;
    QRadioButton* rbtPorVendedor = nullptr;
    QLineEdit* edtCliIni = nullptr;
    QLineEdit* edtCliFin = nullptr;
    QComboBox* cbxZona = nullptr;
    QLineEdit* edtItemIni = nullptr;
    QLineEdit* edtItemFin = nullptr;
    QLineEdit* edtVendIni = nullptr;
    QLineEdit* edtVendFin = nullptr;

private:
    void buildControls();
    void reportChanged();
    void selectionChanged();
    void classificationChanged();
    // The range rule over two edits of master: both or neither, each
    // given code existing. False (told, focus on the failing edit) when not.
    bool checkRange(QLineEdit* first, QLineEdit* last, InvoicingReportChoices::Master master);
    bool checkCode(QLineEdit* edit, InvoicingReportChoices::Master master);

    TfrmPreview* showVatListing();
    TfrmPreview* showDianVoucher();
    TfrmPreview* showDocuments(TrptDocumentosClientes::Listing listing);
    TfrmPreview* showPendingOrders();
    TfrmPreview* showPriceList();
    TfrmPreview* showCashSales();
    TfrmPreview* showOrderForms();

    data::DataSource* dtsClientes = nullptr;
    data::DataSource* dtsArticulos = nullptr;
    data::DataSource* dtsVendedores = nullptr;
    data::DataSource* dtsPedidos = nullptr;
    QWidget* m_clienteRow = nullptr;
    QWidget* m_rangoCliente = nullptr;
    QWidget* m_rangoZona = nullptr;
    QWidget* m_rangoItem = nullptr;
    QWidget* m_rangoVendedor = nullptr;
};

} // namespace zav
