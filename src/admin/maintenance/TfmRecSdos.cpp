/*
 * Lets the user choose a period, runs the balance recalculation for it and reports the result.
 * btnOkClick() turns the choice into a run, locks the window and calls the rules, which report
 * back through showProgress() on the same thread. When the run ends it shows the messages, and
 * showLog() then puts the log in place of the period list. m_running spans the run and is what
 * closeEvent() looks at.
 */
#include "admin/maintenance/TfmRecSdos.h"

#include "admin/rules/BalanceRecalculation.h"
#include "admin/rules/MonthReposting.h"
#include "frame/core/DocumentCodes.h"
#include "frame/core/GlobalConstants.h"
#include "frame/core/HourglassCursor.h"
#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Query.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBGrid.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace zav {

TfmRecSdos::TfmRecSdos(QWidget* owner) : TfmOLM(owner)
{
    setObjectName(QStringLiteral("fmRecSdos"));
    setWindowTitle(QStringLiteral("Recálculo de Saldos"));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Período a Procesar"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    cmbMeses = new QComboBox(this);
    cmbMeses->setObjectName(QStringLiteral("cmbMeses"));
    cmbMeses->setEditable(false);
    Label1->setBuddy(cmbMeses);
    top->addWidget(Label1);
    top->addWidget(cmbMeses, 1);
    layout->addLayout(top);

    QrLocal = makeQuery(QStringLiteral("QrLocal"));
    DSqrlocal = makeSource(QrLocal, QStringLiteral("DSqrlocal"));
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->addColumn(QStringLiteral("FECHA"), QStringLiteral("Fecha"), 90, true);
    DBGrid1->addColumn(QStringLiteral("COMENTARIO"), QStringLiteral("Comentario"), 600, true);
    DBGrid1->setDataSource(DSqrlocal);
    // The grid stays hidden until showLog() finds rows for it.
    DBGrid1->hide();
    layout->addWidget(DBGrid1, 1);

    pnlProgreso = new QWidget(this);
    pnlProgreso->setObjectName(QStringLiteral("pnlProgreso"));
    auto* progress = new QVBoxLayout(pnlProgreso);
    sText = new QLabel(QStringLiteral("Procesando: Diciembre"), pnlProgreso);
    sText->setObjectName(QStringLiteral("sText"));
    lblProceso = new QLabel(pnlProgreso);
    lblProceso->setObjectName(QStringLiteral("lblProceso"));
    gTrans = new QProgressBar(pnlProgreso);
    gTrans->setObjectName(QStringLiteral("gTrans"));
    gTrans->setRange(0, 100);
    progress->addWidget(sText);
    progress->addWidget(lblProceso);
    progress->addWidget(gTrans);
    pnlProgreso->hide();
    layout->addWidget(pnlProgreso);

    auto* buttons = new QHBoxLayout;
    btnOk = new QPushButton(QStringLiteral("Aceptar"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Salir"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    setTabOrder(cmbMeses, btnOk);
    setTabOrder(btnOk, btnCancel);

    // The months of the fiscal year from its first one, the closing period,
    // then the whole year; the session's month chosen.
    const int first = std::clamp(gParams.FirstMonth, 1, 12);
    // With a first month of 4 the list begins at the fourth month, so a row's position is not its
    // month number; choice() goes by the text for that reason.
    for (int m = first; m <= kClosingMonth; ++m)
        cmbMeses->addItem(RecalcPeriodName(m));
    cmbMeses->addItem(kRecalcWholeYearName);
    const int index = cmbMeses->findText(RecalcPeriodName(gParams.Month.toInt()));
    // findText() gives -1 when the session's month is not listed, for example month 2 in a year
    // that starts at 4; the first row is chosen then.
    cmbMeses->setCurrentIndex(std::max(index, 0));

    connect(btnOk, &QPushButton::clicked, this, [this] { runCommand([this] { btnOkClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &TfmRecSdos::btnCancelClick);
    resize(520, 220);
}

void TfmRecSdos::showEvent(QShowEvent* event)
{
    TfmOLM::showEvent(event);
    // A window can be shown more than once; only the first time moves the focus to the list.
    if (m_shown)
        return;
    m_shown = true;
    cmbMeses->setFocus();
}

void TfmRecSdos::closeEvent(QCloseEvent* event)
{
    // The run keeps the window painted; it cannot be closed under it.
    if (m_running) {
        event->ignore();
        return;
    }
    TfmOLM::closeEvent(event);
}

int TfmRecSdos::choice() const
{
    // The position in MonthNames counts from 0, so the name at position 3 gives period 4. A text
    // that is not found gives -1 + 1 = 0, which btnOkClick() turns away. The names
    // RecalcPeriodName() puts in the list must therefore match those of MonthNames.
    const QString text = cmbMeses->currentText();
    if (text == kRecalcWholeYearName)
        return kRecalcWholeYear;
    return int(MonthNames.indexOf(text)) + 1;
}

void TfmRecSdos::showProgress(const RecalcProgress& progress)
{
    sText->setText(progress.text);
    lblProceso->setText(progress.step);
    // A step without a total leaves the bar as it is; a maximum of 0 would turn it into a busy
    // indicator. The maximum goes first because QProgressBar ignores a value beyond its range: 120
    // of 250 would be lost while the maximum was still 100.
    if (progress.total > 0) {
        gTrans->setMaximum(progress.total);
        gTrans->setValue(progress.done);
    }
    // One thread: the window stays painted between the run's steps, and
    // takes no input meanwhile.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfmRecSdos::btnOkClick()
{
    const int period = choice();
    if (period < 1 || !dmGlobal || !dmGlobal->AdsLocal())
        return;
    // The run carries all it needs from the session, so the rules get the connection, folder,
    // decimals and period from here. The progress callback holds this window, which has to outlive
    // the run.
    RecalculationRun run;
    run.year = dmGlobal->AdsLocal();
    run.session = dmGlobal->SessionUse();
    run.userName = gParams.UserName;
    run.workFolder = gParams.WorkPath;
    run.sessionYear = gParams.Year.toInt();
    run.firstMonth = gParams.FirstMonth;
    run.choice = period;
    run.valueDecimals = gParams.ValueDecimals;
    run.quantityDecimals = gParams.QuantityDecimals;
    run.primaryCurrency = gParams.PrimaryCurrencyCode;
    run.foreignDecimals = gParams.ForeignDecimals;
    run.sessionPeriodStart = gParams.PeriodStart;
    run.progress = [this](const RecalcProgress& p) { showProgress(p); };

    // Locked before the run starts, because the callback processes events while the run is still
    // on the stack.
    cmbMeses->setEnabled(false);
    btnOk->setEnabled(false);
    btnCancel->setEnabled(false);
    m_running = true;
    RecalculationOutcome outcome;
    {
        // This scope restores the cursor before any message box asks for an answer.
        HourglassCursor hourglass;
        pnlProgreso->show();
        outcome = RunBalanceRecalculation(run);
        pnlProgreso->hide();
    }
    // Cleared before the messages, so that the window can be closed again from here on.
    m_running = false;
    btnCancel->setEnabled(true);
    cmbMeses->setEnabled(true);
    if (outcome.refused) {
        // Nothing was done: the window is as it was before.
        btnOk->setEnabled(true);
        Dialogs::warning(outcome.message);
        return;
    }
    sText->setText(kRecalcProcessing + RecalcPeriodName(12));
    // The run's own messages come first, one box each, and the box that says how it ended comes
    // last.
    for (const QString& message : outcome.messages)
        Dialogs::warning(message);
    if (outcome.done)
        Dialogs::showMessage(outcome.message);
    else
        Dialogs::error(outcome.message);
    // The log is shown after a failed run too; only a refused one returns before it.
    showLog();
}

void TfmRecSdos::showLog()
{
    // The query is closed before its text is replaced, and reads the log table afresh.
    QrLocal->close();
    QrLocal->setSql(QStringLiteral("SELECT FECHA, COMENTARIO FROM ") + kRepostLogTable);
    QrLocal->open();
    if (QrLocal->eof())
        return;
    // The grid takes the place of the list. The list is no longer needed, since btnOk stays
    // disabled after a run that was not refused.
    DBGrid1->show();
    cmbMeses->hide();
    Label1->hide();
}

void TfmRecSdos::btnCancelClick()
{
    closeForm();
}

} // namespace zav
