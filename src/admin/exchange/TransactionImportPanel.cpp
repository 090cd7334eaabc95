/*
 * Builds the panel that asks for a transaction file and a date range, and runs the import from it.
 * The edits are the only state: SpeedButton1Click() writes the chosen path into edFile, and
 * ImportTransactionFile() reads file and dates back when it is called. Nothing in the panel itself
 * starts the import; its owner has to call it.
 */
#include "admin/exchange/TransactionImportPanel.h"

#include "admin/rules/JournalFileImport.h"
#include "frame/core/HourglassCursor.h"
#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "platform/data/Connection.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DateEdit.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace zav {

TransactionImportPanel::TransactionImportPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlTrans"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Archivo de Transacciones"), this), 0, 0, 1, 4);
    edFile = new QLineEdit(this);
    edFile->setObjectName(QStringLiteral("edFile"));
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("..."));
    SpeedButton1->setToolTip(QStringLiteral("Buscar Archivo"));
    grid->addWidget(edFile, 1, 0, 1, 3);
    grid->addWidget(SpeedButton1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Rango de Fechas a Importar"), this), 2, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Del"), this), 3, 0);
    dtmFchaIni = new ui::DateEdit(gParams.PeriodStart, this);
    dtmFchaIni->setObjectName(QStringLiteral("dtmFchaIni"));
    grid->addWidget(dtmFchaIni, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Al"), this), 3, 2);
    dtmFchaFin = new ui::DateEdit(gParams.PeriodEnd, this);
    dtmFchaFin->setObjectName(QStringLiteral("dtmFchaFin"));
    grid->addWidget(dtmFchaFin, 3, 3);
    grid->setRowStretch(4, 1);
    setTabOrder(edFile, SpeedButton1);
    setTabOrder(SpeedButton1, dtmFchaIni);
    setTabOrder(dtmFchaIni, dtmFchaFin);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
}

void TransactionImportPanel::SpeedButton1Click()
{
    // The folder typed is where the search starts; with none, the
    // installation's folder.
    QString folder = QFileInfo(edFile->text().trimmed()).absolutePath();
    // absolutePath() drops the file name, so /datos/MOV.DBF starts the search in /datos. An empty
    // edit has no folder to offer and takes the path of the global connection, if there is one.
    if (edFile->text().trimmed().isEmpty() && dmGlobal && dmGlobal->AdsGlobal())
        folder = dmGlobal->AdsGlobal()->path();
    const QString file = Dialogs::openFileName(QStringLiteral("Buscar Archivo"), folder,
                                               QStringLiteral("Tablas Transacciones (*.DBF *.dbf)"));
    // A cancelled dialog returns an empty name; the path typed before is then kept.
    if (!file.isEmpty())
        edFile->setText(file);
}

void TransactionImportPanel::ImportTransactionFile()
{
    // Without a company-year connection there is nowhere to import to, and the call ends with no
    // message.
    if (!dmGlobal || !dmGlobal->AdsLocal())
        return;
    JournalFileImportRun run;
    run.fileName = edFile->text().trimmed();
    run.first = dtmFchaIni->date();
    run.last = dtmFchaFin->date();
    run.sessionYear = gParams.Year.toInt();
    JournalFileImportOutcome out;
    {
        HourglassCursor hourglass;
        // The zav:: is needed: inside this method the plain name finds the member, which takes no
        // arguments and hides the free function.
        out = zav::ImportTransactionFile(*dmGlobal->AdsLocal(), run);
    }
    // Only the information icon is dropped; warnings and errors keep theirs.
    Dialogs::message(out.message.icon == MsgIcon::Information ? MsgIcon::None : out.message.icon, out.message.text);
}

} // namespace zav
