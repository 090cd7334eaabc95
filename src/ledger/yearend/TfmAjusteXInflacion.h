#pragma once
// "Ajustes Por Inflación": the list of ledger accounts that take the
// inflation adjustment (which account takes the restatement, which its
// counterpart, whether the account is adjusted) and the run that restates
// them for one month or one year into an accounting voucher of source "AI",
// its reversal, its print and the way to the adjustment vouchers.
//
// Every company table is reached through the window's own connection
// (ConeccionAjuste), which follows the year chosen: a yearly run works in
// that year's folder. The rules (the list, the run, the control records,
// the reversal) are in ledger/rules/InflationAdjustment.h.
#include "frame/forms/TfmOLM.h"
#include "ledger/rules/InflationAdjustment.h"
#include "platform/data/Connection.h"

#include <QStringList>

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QRadioButton;
class QToolBar;
class QToolButton;

namespace zav::ui {
class DBGrid;
}

namespace zav {

class TfmAjusteXInflacion : public TfmOLM
{
    Q_OBJECT
public:
    explicit TfmAjusteXInflacion(QWidget* owner = nullptr);
    ~TfmAjusteXInflacion() override;

    // FormCreate: false when the list could not be opened (already told).
    bool Create();

    bool FormKeyDown(QKeyEvent* event) override;

    // Commands, under their design names.
    void tbtEjecutarClick();
    void tbtRevertirClick();
    void tbtBorrarClick();
    void tbtImprimirClick();
    void bbtHistoricoClick();
    void rgrOpcAjusteClick();
    void cmbAnoClick();
    void dbgAjusteEditButtonClick();
    void dbgAjusteKeyDown(int key);

    // Whether the account's row is painted as an inventory account.
    bool IsInventoryAccount(const QString& account) const;

    data::Connection ConeccionAjuste;
    data::Table* tblAjuste = nullptr; // TBLAXINF, tag CDGOCTA
    data::Table* tblCuenta = nullptr; // TBLKONCB, detail accounts
    data::DataSource* dtsAjuste = nullptr;
    data::DataSource* dtsCuenta = nullptr;

    QToolBar* ToolBar1 = nullptr;
    QToolButton* tbtEjecutar = nullptr;
    QToolButton* tbtRevertir = nullptr;
    QToolButton* tbtBorrar = nullptr;
    QToolButton* tbtImprimir = nullptr;
    QToolButton* bbtHistorico = nullptr;
    QToolButton* tbtSalir = nullptr;
    QGroupBox* rgrOpcAjuste = nullptr;
    QRadioButton* rbMes = nullptr;
    QRadioButton* rbAno = nullptr;
    QLabel* lblAno = nullptr;
    QComboBox* cmbAno = nullptr;
    QDoubleSpinBox* edtFactor = nullptr;
    QDateEdit* dtpFecha = nullptr;
    QProgressBar* pgbAvance = nullptr;
    QLabel* lblCuenta = nullptr;
    QLabel* lblProgreso = nullptr;
    ui::DBGrid* dbgAjuste = nullptr;

    // The last run of this window ("Revertir" undoes it).
    AdjustmentRun LastRun;
    AdjustmentOutcome LastOutcome;

private:
    void buildControls();
    void setUpFields();
    void fillYears();
    void openList();
    void reopenList();
    AdjustmentRun currentRun() const;
    void setToolbarEnabled(bool enabled);

    QStringList m_inventoryAccounts;
};

} // namespace zav
