#pragma once
// "Recálculo de Saldos": the period chosen ("Año Completo" for the whole
// year) and "Aceptar" rebuild every history of the company-year from its
// movements while every other user is kept out (BalanceRecalculation). The
// progress panel follows the run; at the end the window says how it ended
// and lists the run's log when it has rows. "Aceptar" stays disabled after a
// run: another one needs the window opened again.
#include "frame/forms/TfmOLM.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace zav::data {
class DataSource;
class Query;
} // namespace zav::data

namespace zav::ui {
class DBGrid;
}

namespace zav {

struct RecalcProgress;

class TfmRecSdos : public TfmOLM
{
    Q_OBJECT
public:
    explicit TfmRecSdos(QWidget* owner = nullptr);

    void btnOkClick();
    void btnCancelClick();

    bool running() const { return m_running; }

    QLabel* Label1 = nullptr;
    QComboBox* cmbMeses = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    QWidget* pnlProgreso = nullptr;
    QLabel* sText = nullptr;
    QLabel* lblProceso = nullptr;
    QProgressBar* gTrans = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The run's choice from the list's text: 1..13 or the whole year.
    int choice() const;
    void showProgress(const RecalcProgress& progress);
    void showLog();

    data::Query* QrLocal = nullptr;
    data::DataSource* DSqrlocal = nullptr;
    bool m_running = false;
    bool m_shown = false;
};

} // namespace zav
