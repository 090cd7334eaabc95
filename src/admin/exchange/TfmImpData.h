#pragma once
// "Importar Datos": fills the session's company-year from another year of
// the company or from another company: masters and parameters copied by key,
// whole parameter tables, parameter files, the standard chart, balances
// carried as openings, open documents, pending orders and remissions. The
// pages and their items are the catalogue's (ImportCatalogue); every copy is
// a rule of admin/rules that the window runs and whose outcome it shows.
//
// Two items have pages of their own built elsewhere and hooked in here by
// their action (setImportHook): "Entradas Ordenes de Compra" fills the panel
// PnlImpEntOrdComp and "Transacciones" runs from pnlTrans.
#include "admin/rules/ImportCatalogue.h"
#include "frame/forms/TfmOLM.h"

#include <QStringList>

#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace zav::data {
class Query;
}
namespace zav::ui {
class DateEdit;
}

namespace zav {

class CompanyYearLocator;
struct ImportOutcome;

class TfmImpData : public TfmOLM
{
    Q_OBJECT
public:
    explicit TfmImpData(QWidget* owner = nullptr);
    ~TfmImpData() override;

    // What another page adds to an item of the catalogue: build fills the
    // item's panel once when the window is made (panel: PnlImpEntOrdComp for
    // the receipts, pnlTrans for the journal lines), run runs the item,
    // sourceChanged follows a change of the year (cmbAnnos, cmbAnnoEmp),
    // the company (cmbEmpresa) or the source kind (rdgEmprAnno).
    struct ImportHook
    {
        std::function<void(TfmImpData&, QWidget* panel)> build;
        std::function<void(TfmImpData&)> run;
        std::function<void(TfmImpData&)> sourceChanged;
    };
    static void setImportHook(ImportAction action, ImportHook hook);

    // The source a copy reads: the session's company in another year, or
    // another company. Empty company or zero year when not chosen.
    struct SourceChoice
    {
        bool otherCompany = false;
        QString company;
        int year = 0;
    };
    SourceChoice sourceChoice() const;
    // The locator of the chosen source (nullptr with the message shown when
    // none is chosen or its folder is missing).
    std::unique_ptr<CompanyYearLocator> chosenSource();

    // The item chosen on the page shown; nullptr when none.
    const ImportOption* chosenOption() const;
    const ImportPage& shownPage() const;

    void ToolButton2Click();
    void optionClick();
    void rdgTipoPUCClick();
    void rdgEmprAnnoClick();
    void PageControl1Change();
    void cmbEmpresaChange();
    void cmbEmp2Change();
    void cmbAnnos2Change();
    void Load_Meses();
    void SpeedButton1Click();
    // Fills the combo with the company's years (ZavEjerc) and the first-month
    // list with each year's first month, in the same order.
    void LoadCompanyYears(const QString& companyCode, QComboBox* years);

    QToolButton* ToolButton2 = nullptr;
    QToolButton* ToolButton3 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QList<QButtonGroup*> optionGroups;
    QWidget* pnlGral = nullptr;
    QLabel* lblTitle = nullptr;
    QWidget* pnlPUC = nullptr;
    QButtonGroup* rdgTipoPUC = nullptr;
    QWidget* pnlCodes = nullptr;
    QButtonGroup* rdgEmprAnno = nullptr;
    QWidget* pnlAnnos = nullptr;
    QComboBox* cmbAnnos = nullptr;
    QWidget* pnlEmpresa = nullptr;
    QComboBox* cmbEmpresa = nullptr;
    QComboBox* cmbAnnoEmp = nullptr;
    QWidget* pnlSaldos = nullptr;
    QComboBox* cmbEmp2 = nullptr;
    QComboBox* cmbAnnos2 = nullptr;
    QComboBox* cmbMeses = nullptr;
    QWidget* PnlPase = nullptr;
    QCheckBox* ChkPase = nullptr;
    QWidget* pnlTrans = nullptr;
    QLineEdit* edFile = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    ui::DateEdit* dtmFchaIni = nullptr;
    ui::DateEdit* dtmFchaFin = nullptr;
    QWidget* PnlImpEntOrdComp = nullptr;
    QWidget* PnlAvanceProc = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildPages();
    void buildPanels();
    void FormShow();
    // Tells the chosen item's hook that the year, company or source kind
    // changed.
    void sourceChanged();
    // The month chosen in cmbMeses as 1..12, 13 for "Cierre"; 0 when none.
    int chosenMonth() const;
    void showOutcome(const ImportOutcome& outcome);
    void runChosen(const ImportOption& option);
    void runCopy(const ImportOption& option);
    void runStandardChart();
    void runCarry(const ImportOption& option);
    void runConsigned(const ImportOption& option);
    void progress(bool shown);

    data::Query* m_years = nullptr;
    QStringList m_firstMonths;
    bool m_shown = false;
};

} // namespace zav
