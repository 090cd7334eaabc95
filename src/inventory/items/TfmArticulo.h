#pragma once
// "Actualización de Artículos": the items of the company-year, their place in
// the item tree, their descriptive, logistic, import-cost and tax data, their
// sales price lists (company-wide or per warehouse) with the consignment
// twin of every price row, their substitutes and alternate suppliers and
// their picture; the stock by warehouse and the sales history are shown.
//
// Every month-dependent column (prices, margins, costs, stock) is the
// session's working month. The rules of the tree and the price runs are
// those of inventory/rules (ItemRules, ItemPriceRuns); the window adds the
// order in which the user is told and the enabling of its controls.
#include "frame/forms/TfmMaestroSimple.h"

#include <QList>

class QGroupBox;
class QKeyEvent;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace zav {

namespace ui {
class DBCheckBox;
class DBEdit;
class DBGrid;
class DBNavigator;
class DBNumEdit;
} // namespace ui

class TfmArticulo : public TfmMaestroSimple
{
    Q_OBJECT
public:
    explicit TfmArticulo(QWidget* owner = nullptr);

    // --- Operations ------------------------------------------------------------
    // The first broken rule of the tree told (error box); false then.
    bool CheckItemHierarchy();
    void SetDetailControls(bool on, const QColor& colour);
    void CopyPricesToSiblings(bool perWarehouse);
    void actualizames(const QString& list);
    void RefreshFixedPriceMargins();
    void AssignPicture();
    QString PictureFolder() const { return m_pictureFolder; }

    // --- Datasets ----------------------------------------------------------------
    data::Table* tblArticuloPadre = nullptr;
    data::Table* tblArticulo = nullptr;
    data::Table* tblPrecio = nullptr;
    data::Table* tblPrecioXBodega = nullptr;
    data::Table* tblSustituto = nullptr;
    data::Table* tblProvAlter = nullptr;
    data::Table* tblExistencias = nullptr;
    data::Table* tblParin = nullptr;
    data::Table* tblBodega = nullptr;
    data::Table* tblListaPrecio = nullptr;
    data::Table* tblProveedor = nullptr;
    data::Table* tblPaiva = nullptr;
    data::Table* TblPaiva2 = nullptr;
    data::Query* TempQuery = nullptr;
    data::DataSource* dtsPrecio = nullptr;
    data::DataSource* dtsPrecioXBodega = nullptr;
    data::DataSource* dtsSustituto = nullptr;
    data::DataSource* dtsProvAlter = nullptr;
    data::DataSource* dtsExistencias = nullptr;

    // --- Controls ----------------------------------------------------------------
    ui::DBEdit* edtCodigo = nullptr;
    ui::DBEdit* edtDescripcion = nullptr;
    QLabel* imgArticulo = nullptr;
    QToolButton* sbtImagen = nullptr;
    QGroupBox* rgTipo = nullptr;
    QList<QRadioButton*> rbTipo; // General, Detalle

    QWidget* tbsDetalle = nullptr;
    QWidget* tbsPrecios = nullptr;
    QWidget* tbsPreciosBodega = nullptr;
    QWidget* tbsExistencias = nullptr;
    QWidget* tbsHistoricos = nullptr;
    QWidget* tbsSustitutos = nullptr;
    QWidget* tbsProveedores = nullptr;

    ui::DBNumEdit* edtNivel = nullptr;
    ui::DBEdit* edtPadre = nullptr;
    QToolButton* sbtPadre = nullptr;
    ui::DBEdit* edtLocalizacion = nullptr;
    QWidget* pnlLibreria = nullptr;
    ui::DBEdit* edtAutor = nullptr;
    ui::DBEdit* edtTema = nullptr;
    ui::DBEdit* edtClaseStock = nullptr;
    ui::DBEdit* edtGarantia = nullptr;
    ui::DBEdit* edtProveedor = nullptr;
    QToolButton* sbtProveedor = nullptr;
    ui::DBEdit* edtReferencia = nullptr;
    ui::DBEdit* edtUnidadAlm = nullptr;
    ui::DBEdit* edtEmpOrigen = nullptr;
    ui::DBNumEdit* edtUnidEmpaque = nullptr;
    ui::DBNumEdit* edtPeso = nullptr;
    ui::DBEdit* edtPLU = nullptr;
    ui::DBNumEdit* edtCantMinima = nullptr;
    ui::DBNumEdit* edtReorden = nullptr;
    ui::DBNumEdit* edtTiempoRepos = nullptr;
    ui::DBCheckBox* chkImpConsumo = nullptr;
    QLabel* lblValorImpConsumo = nullptr;
    ui::DBNumEdit* edtValorImpConsumo = nullptr;

    QLabel* lblParametro = nullptr;
    ui::DBEdit* edtParametro = nullptr;
    QToolButton* sbtParametro = nullptr;
    QLabel* lblNombParin = nullptr;
    ui::DBNumEdit* edtFOB = nullptr;
    ui::DBNumEdit* edtCambio = nullptr;
    ui::DBNumEdit* edtFactorCIF = nullptr;
    ui::DBNumEdit* edtCostoCIF = nullptr;
    ui::DBEdit* edtGarantiaVenta = nullptr;
    ui::DBNumEdit* edtPorcIva = nullptr;
    QLabel* lblIva = nullptr;
    ui::DBEdit* edtIva = nullptr;
    QToolButton* sbtIva = nullptr;
    QLabel* lblNombIva = nullptr;
    ui::DBEdit* edtIvaCompra = nullptr;
    QToolButton* sbtIvaCompra = nullptr;
    QLabel* lblNombIvaCompra = nullptr;
    QGroupBox* rgAplicacionIva = nullptr;
    QList<QRadioButton*> rbAplicacionIva; // Gravado, Exento, Excluido
    QGroupBox* rgNivelCosto = nullptr;
    QList<QRadioButton*> rbNivelCosto; // Global, Por Bodega
    QLabel* lblCostoProm = nullptr;
    QLabel* lblCostoCalc = nullptr;
    // The same month's costs of the goods received on consignment.
    QLabel* lblCostoPromRc = nullptr;
    QLabel* lblCostoCalcRc = nullptr;

    ui::DBNavigator* nvgPrecio = nullptr;
    ui::DBGrid* dbgPrecio = nullptr;
    QPushButton* btnCopiarPrecio = nullptr;
    ui::DBNavigator* nvgPrecioBodega = nullptr;
    ui::DBGrid* dbgPrecioBodega = nullptr;
    QPushButton* btnCopiarPrecioBodega = nullptr;
    ui::DBGrid* dbgExistencias = nullptr;
    QList<QLabel*> lblAnios;
    ui::DBNavigator* nvgSustituto = nullptr;
    ui::DBGrid* dbgSustituto = nullptr;
    ui::DBNavigator* nvgProvAlter = nullptr;
    ui::DBGrid* dbgProvAlter = nullptr;
    QProgressBar* pbProgreso = nullptr;
    QToolButton* tbtMargenes = nullptr;

protected:
    void FormCreate() override;
    void dtsMaestroDataChange() override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void mniModificarClick() override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;
    void tblMaestroAfterPost(data::Dataset& dataset) override;
    void tblMaestroAfterCancel(data::Dataset& dataset) override;
    void tbtImprimirClick() override;
    bool FormKeyDown(QKeyEvent* event) override;

private:
    void buildHeader();
    void buildDataPage();
    void buildDetailPage();
    void buildPricePages();
    void buildStockAndHistoryPages();
    void buildSubstitutePages();
    void hookItemFields();
    void hookPriceRows(data::Table* prices, bool perWarehouse);
    void hookSubstituteRows(data::Table* rows, const QString& kind);

    bool inInsertOrEdit() const;
    bool isDetailItem() const;
    bool globalCost() const;
    QString text(const char* field) const;
    void showRadios();
    void levelChanged();
    void parentChosen();
    void kindChosen(int index);
    void vatKindChosen(int index);
    void costLevelChosen(int index);
    void importCostChanged();
    void showPicture();
    void showNames();
    void updateCopyButtons();
    void priceFieldChanged(data::Table* prices, bool perWarehouse, data::Field& field);
    void lockPriceColumns(data::Table* prices, const QString& base);
    double rowCost(data::Dataset& row, bool perWarehouse, const QString& base);
    void tabLeft(int previous);
    void pickParent();
    void pickInto(data::Table* lookup, const QStringList& fields, const QString& caption, const QString& target,
                  const QString& result);
    void pickCell(ui::DBGrid* grid);

    QString m_month;
    int m_monthNumber = 1;
    int m_parentLevel = 0;
    // Set as the level and the kind are chosen: a level above 1 or a detail
    // item then needs its parent.
    bool m_parentRequired = false;
    int m_previousTab = 0;
    QString m_pictureFolder;
    bool m_showing = false;
};

} // namespace zav
