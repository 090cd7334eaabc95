#pragma once
// "Asientos de Cierre": the year-end closing in one unattended run, started
// the first time the window is shown. A gauge over the detail accounts says
// which account is being processed. A refused run (someone else in the year,
// no closing accounts, a circular chain, a year already closed) leaves the
// window open with nothing done; a finished one marks the session's year
// closed, says "Proceso Finalizado" and closes the window. The work itself
// is YearClosing's.
#include "frame/forms/TfmOLM.h"

class QLabel;
class QProgressBar;

namespace zav {

class TfmAsientosCierre : public TfmOLM
{
    Q_OBJECT
public:
    explicit TfmAsientosCierre(QWidget* owner = nullptr);

    bool Create() { return true; }
    // The run; once per window.
    void Ejecutar();
    bool started() const { return FStarted; }

    QProgressBar* ggeAvance = nullptr;
    QLabel* lblProcesando = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool FStarted = false;
};

} // namespace zav
