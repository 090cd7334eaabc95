/*
 * Runs the year closing once for each window and shows its progress. The first show queues
 * Ejecutar() on the event loop; it packs the session's connections, year and user into a
 * ClosingRun and hands that to YearClosing, which calls back with a percentage and an account. The
 * Outcome then picks the message and decides whether the session counts as closed and the window
 * goes away.
 */
#include "ledger/yearend/TfmAsientosCierre.h"

#include "frame/core/HourglassCursor.h"
#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "ledger/rules/YearClosing.h"
#include "platform/dialogs/Dialogs.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace zav {

TfmAsientosCierre::TfmAsientosCierre(QWidget* owner) : TfmOLM(owner)
{
    setObjectName(QStringLiteral("fmAsientosCierre"));
    setWindowTitle(QStringLiteral("Asientos de Cierre"));
    setWindowFlag(Qt::FramelessWindowHint);
    auto* layout = new QVBoxLayout(this);
    lblProcesando = new QLabel(QStringLiteral("Procesando :"), this);
    lblProcesando->setObjectName(QStringLiteral("lblProcesando"));
    ggeAvance = new QProgressBar(this);
    ggeAvance->setObjectName(QStringLiteral("ggeAvance"));
    ggeAvance->setRange(0, 100);
    ggeAvance->setValue(0);
    layout->addWidget(lblProcesando);
    layout->addWidget(ggeAvance);
    // Wide enough for the title and an account's code and name as they pass.
    setMinimumWidth(420);
    resize(420, 90);
}

void TfmAsientosCierre::showEvent(QShowEvent* event)
{
    TfmOLM::showEvent(event);
    if (FStarted)
        return;
    // After the window has painted, so the gauge is seen moving.
    QTimer::singleShot(0, this, [this] { Ejecutar(); });
}

void TfmAsientosCierre::Ejecutar()
{
    // Two shows before the timer fires would queue two calls; the second ends here.
    if (FStarted)
        return;
    // Set before the work and not reset afterwards, so a refused or failed run needs a new window
    // to try again.
    FStarted = true;
    YearClosing::ClosingRun run;
    run.year = dmGlobal->AdsLocal();
    run.global = dmGlobal->AdsGlobal();
    run.companyCode = gParams.CompanyCode;
    run.fiscalYear = gParams.Year.toInt();
    run.userName = gParams.UserName;
    run.session = dmGlobal->SessionUse();
    run.progress = [this](int percent, const QString& code, const QString& name) {
        ggeAvance->setValue(percent);
        lblProcesando->setText(QStringLiteral("Procesando : ") + code + QLatin1Char(' ') + name);
        // Only the gauge is repainted: no user input is taken mid-run.
        ggeAvance->repaint();
        lblProcesando->repaint();
    };
    YearClosing::Outcome outcome;
    {
        HourglassCursor wait;
        outcome = YearClosing::RunYearClosing(run);
    }
    // Passed on before the result is tested, so the repairs of a refused or failed run are noted
    // too.
    NoteYearRecordRepairs(outcome.repairs);
    if (!outcome.done) {
        if (outcome.refused)
            Dialogs::warning(outcome.message);
        else
            Dialogs::error(outcome.message);
        return;
    }
    gParams.YearClosed = true;
    // A finished closing can still carry flagPending: it is told as an error, yet the session is
    // marked closed and the window closes.
    if (outcome.flagPending)
        Dialogs::error(outcome.message);
    else
        Dialogs::info(outcome.message);
    closeForm();
}

} // namespace zav
