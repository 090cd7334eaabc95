#pragma once
// "Actualización de Clientes": the customer master (TBLCLICB) that every
// module reads, with the customer's contacts (TBLCLICN) and credit lines
// (TBLCLILC) on pages of their own, each edited in a small dialog
// (TfmContacto, TfmCredCli). Saving a customer mirrors it into its third
// party (TBLKONTC, by the tax id); the hold box offers the supervisor's
// one-day authorisation; a tool button opens the customer's analysis panes
// and recounts the year's sales of every customer.
#include "frame/forms/TfmMaestroSimple.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace zav {

namespace ui {
class DBCheckBox;
class DBComboBox;
class DBEdit;
class DBGrid;
class DBLookupComboBox;
class DBMemo;
class DBNavigator;
} // namespace ui

class TfmContacto;
class TfmCredCli;
enum class CustomerPane;

class TfmCliente : public TfmMaestroSimple
{
    Q_OBJECT
public:
    explicit TfmCliente(QWidget* owner = nullptr);
    ~TfmCliente() override;

    // The prefix of the captions of the panes this window opens; closing the
    // window closes them.
    static QString panePrefix();

    // Opens the customer table, starts a new customer and puts the code in
    // the code edit.
    void Activar(const QString& code);
    // "Ventas Anuales": the invoices, net sales and cost of the session's
    // year, stored on every customer through the customer's ordinary save.
    void RecomputeAnnualSales();
    // Opens an analysis pane for the current customer, captioned with the
    // prefix and the suffix.
    void showPane(CustomerPane pane, const QString& suffix);

    void bbtCiudadClick();
    void bbtDeptoClick();
    void bbtCuentaClick();
    void btnAutorizacionClick();
    void tbtTerceroClick();

    // The credit-line kind's longest term while a line is edited.
    int maxTermDays() const { return FMaxDias; }
    // A detail dialog is open.
    bool detailDialogOpen() const { return FDialogOpen; }

    // --- Components -------------------------------------------------------------
    QWidget* tbsEmbarque = nullptr;
    QWidget* tbsContactos = nullptr;
    QWidget* tbsCredito = nullptr;
    QWidget* tbsActividad = nullptr;
    QWidget* tbsAnotaciones = nullptr;

    ui::DBEdit* edtCodigo = nullptr;
    ui::DBEdit* edtNombre = nullptr;
    ui::DBLookupComboBox* cbxTipoId = nullptr;
    ui::DBEdit* edtNumeroId = nullptr;
    ui::DBLookupComboBox* cbxTipoCliente = nullptr;
    ui::DBEdit* edtDir1 = nullptr;
    ui::DBEdit* edtDir2 = nullptr;
    ui::DBLookupComboBox* cbxZona = nullptr;
    ui::DBLookupComboBox* cbxVendedor = nullptr;
    ui::DBLookupComboBox* cbxLista = nullptr;
    ui::DBEdit* edtCuenta = nullptr;
    QPushButton* bbtCuenta = nullptr;

    ui::DBEdit* edtDir4 = nullptr;
    ui::DBEdit* edtDir5 = nullptr;
    ui::DBEdit* edtDir6 = nullptr;
    ui::DBLookupComboBox* cbxTransportador = nullptr;
    ui::DBEdit* edtCuentaTransp = nullptr;
    ui::DBEdit* edtDepto = nullptr;
    QPushButton* bbtDepto = nullptr;
    ui::DBEdit* edtCiudad = nullptr;
    QPushButton* bbtCiudad = nullptr;
    ui::DBComboBox* cbxTarifa = nullptr;
    QComboBox* cbxSeguro = nullptr;
    QComboBox* cbxMetodo = nullptr;
    QComboBox* cbxTipoEnvio = nullptr;
    QComboBox* cbxFlete = nullptr;

    ui::DBGrid* dbgContactos = nullptr;
    ui::DBNavigator* nvgContactos = nullptr;
    ui::DBGrid* dbgCreditos = nullptr;
    ui::DBNavigator* nvgCreditos = nullptr;
    ui::DBCheckBox* chkCupo = nullptr;
    ui::DBCheckBox* chkHold = nullptr;
    ui::DBCheckBox* chkNoVender = nullptr;
    QPushButton* btnAutorizacion = nullptr;
    QLabel* lblAutorizacion = nullptr;

    QLabel* lblAno1 = nullptr;
    QLabel* lblAno2 = nullptr;
    QLabel* lblAno3 = nullptr;
    QLabel* lblMes = nullptr;

    ui::DBMemo* memNotas = nullptr;
    ui::DBGrid* dbgCheques = nullptr;

    QToolButton* tbtTercero = nullptr;
    QToolButton* tbtPaneles = nullptr;
    QMenu* mnuPaneles = nullptr;

    data::Table* tblContactos = nullptr;
    data::Table* tblCreditos = nullptr;
    data::Table* tblCheques = nullptr;
    data::Table* tblTerceros = nullptr;
    data::Table* tblTipoId = nullptr;
    data::Table* tblTipoCliente = nullptr;
    data::Table* tblZonas = nullptr;
    data::Table* tblTitulos = nullptr;
    data::Table* tblListas = nullptr;
    data::Table* tblMotivos = nullptr;
    data::Table* tblVendedores = nullptr;
    data::Table* tblTransportadores = nullptr;
    data::Table* tblCiudades = nullptr;
    data::Table* tblTarifas = nullptr;
    data::Table* tblLineas = nullptr;
    data::Table* tblDeptos = nullptr;
    data::Table* tblCuentas = nullptr;
    data::DataSource* dtsContactos = nullptr;
    data::DataSource* dtsCreditos = nullptr;
    data::DataSource* dtsCheques = nullptr;
    data::DataSource* dtsTitulos = nullptr;
    data::DataSource* dtsLineas = nullptr;

protected:
    void FormCreate() override;
    bool FormClose() override;
    void UpdateControlStates() override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;
    void tblMaestroAfterPost(data::Dataset& dataset) override;
    void tbtImprimirClick() override;

private:
    void buildBasicPage();
    void buildShippingPage();
    void buildContactsPage();
    void buildCreditPage();
    void buildActivityPage();
    void buildNotesPage();
    void buildToolButtons();
    void hookDetailRules();
    void hookCreditLineRules();

    data::Table* listTable(const QString& name, const QString& listCode);
    data::Table* lookupTable(const QString& name, const QString& tableName, const QString& indexName);
    QComboBox* codeCombo(const QString& name, const QString& field, const QStringList& captions);
    void showCodeCombos();
    void fillTariffs();
    void showHoldButton();

    void openContactDialog();
    void openCreditDialog();
    void rememberKindTerm();
    void creditLineBeforePost(data::Dataset& dataset);
    void setStatusHint(const QString& text);

    QList<QPair<QComboBox*, QString>> m_codeCombos;
    QPointer<TfmCredCli> m_credCli;
    data::Table* m_deptoNames = nullptr;
    int FMaxDias = 0;
    bool FDialogOpen = false;
    QString FPanePrefix;
};

} // namespace zav
