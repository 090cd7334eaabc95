/*
 * Prints one page per folio number by making each number a row and a group of its own. All visible
 * text sits in the group's header, which starts a new page, while the report's usual header,
 * title, columns and detail are switched off or emptied. Load() checks the run, asks the user if
 * there is a question, and only then adds the rows.
 */
#include "ledger_reports/books/TrptFolio.h"

#include "frame/core/Parametros.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportContext.h"
#include "platform/report/ReportText.h"
#include "platform/report/TextPageSetup.h"
#include "platform/report/TextReport.h"

namespace zav {

namespace {

const QString kFolioNumber = QStringLiteral("FOLIO");

} // namespace

TrptFolio::TrptFolio(const FolioRun& run) : GroupedReport(QString(), Style::ledger()), m_run(run)
{
    setObjectName("rptFolio");
    setDraftLook(true);
    // A folio carries its own four texts and nothing of the report header.
    PageHeaderBand->setEnabled(false);
    TitleBand1->setEnabled(false);
    ColumnHeaderBand1->setEnabled(false);
    // Rows exist only to open their group, so the detail takes no height on paper or twin.
    DetailBand1->setHeight(0);
    textDetail()->setHeight(0);
    setColumns({});

    Level& folio = addGroup(kFolioNumber);
    const Bands page = folio.header(26, 4);
    folio.startPage();
    const double width = pageWidthMm();
    const QString nit = QStringLiteral("Nit: ") + gParams.CompanyNit;
    // Called with the print context, so it reads the number of the folio being printed; paper and
    // twin share it.
    const auto number = [](const report::ReportContext& context) {
        return QVariant(FolioCaption(context.value(kFolioNumber).toLongLong()));
    };
    qrlText = paperLabel(page.paper, QRectF(0, 0, width * 0.7, 6), run.text, true);
    qrlText->setName(QStringLiteral("qrlText"));
    paperValue(page.paper, QRectF(width * 0.7, 0, width * 0.3, 6), number, true, Qt::AlignRight)
        ->setName(QStringLiteral("qrlPage"));
    paperLabel(page.paper, QRectF(0, 8, width, 5), gParams.CompanyName, true)->setName(QStringLiteral("qrlEntidad"));
    paperLabel(page.paper, QRectF(0, 14, width, 5), nit)->setName(QStringLiteral("qrlNit"));
    textLabel(page.text, 0, 0, 0, gParams.CompanyName)->setName(QStringLiteral("ZRL_Entidad"));
    textLabel(page.text, 1, 0, 0, nit)->setName(QStringLiteral("ZRL_Nit"));
    textLabel(page.text, 2, 0, 50, run.text)->setName(QStringLiteral("ZRLbl_Text"));
    // Starts at column 55 and is 25 wide, ending exactly at the 80 columns set below. The folio
    // text before it has 50.
    textValue(page.text, 2, 55, 25, number, Qt::AlignRight)->setName(QStringLiteral("ZRL_Page"));

    report::TextReport& twin = Rpt_Texto();
    // Changes the width on a copy of the current setup, so the other page settings stay as they
    // were.
    report::TextPageSetup setup = twin.pageSetup();
    setup.columns = 80;
    twin.setPageSetup(setup);
}

bool TrptFolio::Load()
{
    const QString refusal = CheckFolioRun(m_run);
    if (!refusal.isEmpty()) {
        Dialogs::error(refusal);
        return false;
    }
    // An empty question means nothing to confirm. A "no" returns false before any row is added.
    const QString question = FolioRunQuestion(m_run);
    if (!question.isEmpty() && !Dialogs::confirm(question))
        return false;
    // Both ends are included: 5 to 7 gives three pages, and equal numbers give one.
    for (qint64 n = m_run.first; n <= m_run.last; ++n)
        addRow().set(kFolioNumber, QVariant(n));
    return true;
}

TfrmPreview* TrptFolio::RunFolios(const QString& text, qint64 first, qint64 last)
{
    return Run(std::make_unique<TrptFolio>(FolioRun{text, first, last}),
               QStringLiteral("Error al imprimir el reporte"));
}

} // namespace zav
