/*
 * Starts the rebuilding of the table indexes and shows how far it is. btnExecuteClick() gathers
 * the connections into a run, hands it to ReindexTypes() and follows it through a callback on the
 * same thread. Once a run has started, every normal end of it closes the window, so the button is
 * not enabled again. m_running keeps closeEvent() from letting the window go in the meantime.
 */
#include "admin/maintenance/TfmReindex.h"

#include "admin/rules/Reindexing.h"
#include "frame/core/HourglassCursor.h"
#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace zav {

TfmReindex::TfmReindex(QWidget* owner) : TfmOLM(owner)
{
    setObjectName(QStringLiteral("fmReindex"));
    setWindowTitle(QStringLiteral("ReIndexar Tablas"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Base de Datos"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    gNumFiles = new QProgressBar(this);
    gNumFiles->setObjectName(QStringLiteral("gNumFiles"));
    gNumFiles->setRange(0, 100);
    gNumFiles->setValue(0);
    top->addWidget(Label1);
    top->addWidget(gNumFiles, 1);
    layout->addLayout(top);
    lblTable = new QLabel(QStringLiteral("Procesando Tabla"), this);
    lblTable->setObjectName(QStringLiteral("lblTable"));
    lblInformation = new QLabel(QStringLiteral("Llave No."), this);
    lblInformation->setObjectName(QStringLiteral("lblInformation"));
    gIndexing = new QProgressBar(this);
    gIndexing->setObjectName(QStringLiteral("gIndexing"));
    gIndexing->hide();
    layout->addWidget(lblTable);
    layout->addWidget(lblInformation);
    layout->addWidget(gIndexing);
    auto* buttons = new QHBoxLayout;
    btnExecute = new QPushButton(QStringLiteral("Ejecutar Proceso"), this);
    btnExecute->setObjectName(QStringLiteral("btnExecute"));
    btnExecute->setDefault(true);
    BitBtn1 = new QPushButton(QStringLiteral("Salir"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    buttons->addStretch();
    buttons->addWidget(btnExecute);
    buttons->addWidget(BitBtn1);
    layout->addLayout(buttons);
    setTabOrder(btnExecute, BitBtn1);
    connect(btnExecute, &QPushButton::clicked, this, [this] { runCommand([this] { btnExecuteClick(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { closeForm(); });
    resize(460, 180);
}

void TfmReindex::closeEvent(QCloseEvent* event)
{
    // The progress callback writes to this window's labels and bar, so the window has to stay
    // until ReindexTypes() has returned.
    if (m_running) {
        event->ignore();
        return;
    }
    TfmOLM::closeEvent(event);
}

void TfmReindex::btnExecuteClick()
{
    // The global connection is required; without it nothing starts and nothing is said.
    if (!dmGlobal || !dmGlobal->AdsGlobal())
        return;
    // The data module's own copy of the index dictionary is closed while
    // the dictionary is read.
    if (data::Table* indices = dmGlobal->TblIndices())
        indices->close();
    ReindexRun run;
    run.global = dmGlobal->AdsGlobal();
    data::Connection* year = dmGlobal->AdsLocal();
    // A company-year connection with an empty path counts as no company year, and run.year is null
    // then. The global connection goes into the run either way.
    run.year = year && !year->path().isEmpty() ? year : nullptr;
    run.session = dmGlobal->SessionUse();
    run.installationUse = dmGlobal->InstallationUse();
    run.userName = gParams.UserName;
    // An empty table or key means no change: a report with only a percentage of 40 moves the bar
    // and leaves both labels as they were. Events are processed so that the labels repaint, with
    // user input held back until the run is over.
    run.progress = [this](const ReindexProgress& p) {
        if (!p.table.isEmpty())
            lblTable->setText(p.table);
        if (!p.key.isEmpty())
            lblInformation->setText(p.key);
        gNumFiles->setValue(p.percent);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    btnExecute->setEnabled(false);
    m_running = true;
    ReindexOutcome outcome;
    // Keeps the failure until the hourglass scope has ended, so that the error box below opens
    // with the normal cursor.
    bool read = true;
    {
        HourglassCursor hourglass;
        try {
            outcome = ReindexTypes(run, kReindexTypes);
        } catch (const data::DataError&) {
            read = false;
        }
    }
    m_running = false;
    if (!read) {
        Dialogs::error(kReindexNoDictionary);
        closeForm();
        return;
    }
    // Fills the bar whatever percentage was reported last.
    gNumFiles->setValue(100);
    // One box for each table left out: two such tables give two error boxes, and then the closing
    // message.
    for (const QString& table : outcome.unavailable)
        Dialogs::error(table);
    Dialogs::showMessage(kReindexFinished);
    closeForm();
}

} // namespace zav
