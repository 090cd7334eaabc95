/*
 * Lays out and fills the withholding certificates, on paper and in an 80-column text twin.
 * RunCertificates() is the way in: it builds the report, reads the concepts from the global
 * database and the figures from the local one, stores them in m_figures and then starts the
 * preview. Load() only turns those stored figures into rows and reads no data itself, so m_figures
 * must be filled before the report runs. The constructor fixes the layout from the company
 * parameters, the clause and the issue date, so a change in any of these needs a new report
 * object.
 */
#include "ledger_reports/analyses/TRptCertificadoRet.h"

#include "frame/core/Parametros.h"
#include "frame/core/TNumWordsEspanol.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/TfmAvance.h"
#include "frame/core/HourglassCursor.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportLabel.h"

#include <QHash>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <cmath>

namespace zav {

namespace {

// These two serve both as row fields written by Load() and as the names the layout reads, so both
// sides must use the same constant.
const QString kCertificateNit = QStringLiteral("NIT");
const QString kCertificateWords = QStringLiteral("LETRAS");
constexpr double kCertificateLineMm = 5;

QString companyAddress()
{
    // The outer trim covers an empty half: with only the first address line filled, the joining
    // space would otherwise stay at the end.
    return QString(gParams.CompanyAddress1.trimmed() + u' ' + gParams.CompanyAddress2.trimmed()).trimmed();
}

} // namespace

const QString TRptCertificadoRet::kTitle = QStringLiteral("CERTIFICADO DE RETENCION EN LA FUENTE");

TRptCertificadoRet::TRptCertificadoRet(const CertificateRequest& request, const QString& clause, const QDate& issued)
    : GroupedReport(kTitle, Style::ledger()), m_request(request)
{
    setObjectName(QStringLiteral("RptCertificadoRet"));
    setMargins(QMarginsF(20, 15, 20, 15));
    const QString subtitle = QStringLiteral("Sobre Pagos o abonos en cuenta diferentes a salarios");
    const QString year = QStringLiteral("AÑO GRAVABLE   ") + gParams.Year;
    // The certificate's own heading takes the page header: the company is
    // named below, as the withholding agent.
    qrlEntidad->setCaption(kTitle);
    setCutOffLine(subtitle);
    // The year line starts at 15 mm and is 5 mm high, so it ends at 20 mm, inside the 21 mm band.
    PageHeaderBand->setHeight(21);
    paperLabel(PageHeaderBand, QRectF(0, 15, pageWidthMm(), 5), year, true, Qt::AlignHCenter);
    // The heading already stands in qrlEntidad, so the usual title is switched off and its band
    // gives up its height; otherwise the title would take space twice.
    qrlTitulo->setEnabled(false);
    TitleBand1->setHeight(0);

    setColumns({Column("CONCEPTO", "CONCEPTO", Kind::Text, 100, 35), Column("MONTO", "MONTO", Kind::Amount, 35, 18),
                Column("RETENCION", "RETEN", Kind::Amount, 35, 18)});

    Level& certificate = addGroup(kCertificateNit);
    // Eight rows of 5 mm make 40 mm: six lines of data, a blank row and the column captions.
    const Bands head = certificate.header(8 * kCertificateLineMm, 8);
    // On paper each certificate is a sheet of its own; the twin runs on
    // continuous paper.
    head.paper->setForceNewPage(true);
    // An entry has either a fixed value or a field. With a null field the company's value is
    // printed as it is now; otherwise the text is taken from the row, so it changes with each
    // third party.
    const struct
    {
        const char* caption;
        QString value;
        const char* field;
    } lines[] = {
        {"AGENTE RETENEDOR", gParams.CompanyName, nullptr},
        {"NIT", gParams.CompanyNit, nullptr},
        {"DIRECCION", companyAddress(), nullptr},
        {"LUGAR DONDE SE PRACTICO LA RETENCION", gParams.CompanyCity, nullptr},
        {"NOMBRE A QUIEN SE LE PRACTICO LA RETENCION", {}, "NOMBRE"},
        {"NIT O C.C.", {}, "NIT"},
    };
    for (int i = 0; i < int(std::size(lines)); ++i) {
        const auto& l = lines[i];
        label(head, QRectF(0, 1 + i * kCertificateLineMm, 85, kCertificateLineMm), i, 0, QString::fromUtf8(l.caption), {}, true);
        if (l.field) {
            paperField(head.paper, QRectF(85, 1 + i * kCertificateLineMm, 85, kCertificateLineMm), QString::fromLatin1(l.field));
            // In the twin the captions have columns 0 to 43, enough for the longest one at 42
            // characters. The value takes 35 more from column 44 and ends within the 80 of the
            // page.
            textField(head.text, i, 44, 35, QString::fromLatin1(l.field));
        } else {
            const QString value = l.value.trimmed();
            paperLabel(head.paper, QRectF(85, 1 + i * kCertificateLineMm, 85, kCertificateLineMm), value);
            textLabel(head.text, i, 44, 35, value);
        }
    }
    captions(head, 1 + 6 * kCertificateLineMm + 2, 7);

    // The footer: the sums, the withheld total in words, the date of issue,
    // the signature and the clause, one line each.
    const QStringList clauseLines = clause.split(u'\n');
    // The band grows with the clause. Two clause lines give 10 rows and 10 * 5 + 2 = 52 mm; the
    // last starts at 1 + 9 * 5 = 46 mm and ends at 51. An empty clause still splits into one empty
    // line, so there are at least 9 rows.
    const int footLines = 8 + int(clauseLines.size());
    const Bands foot = certificate.footer(footLines * kCertificateLineMm + 2, footLines);
    label(foot, QRectF(0, 1, 60, kCertificateLineMm), 0, 0, QStringLiteral("TOTAL RETENIDO"), {}, true);
    sumsUnder(foot, {QStringLiteral("MONTO"), QStringLiteral("RETEN")}, Under(1, 0).zeros().bolded());
    label(foot, QRectF(0, 1 + kCertificateLineMm, 40, kCertificateLineMm), 1, 0, QStringLiteral("Cantidad en Letras: "));
    paperField(foot.paper, QRectF(40, 1 + kCertificateLineMm, 130, kCertificateLineMm), kCertificateWords);
    textField(foot.text, 1, 20, 60, kCertificateWords);
    const QString issue = QStringLiteral("FECHA DE EXPEDICION :  ") + QLocale().toString(issued, QLocale::ShortFormat);
    label(foot, QRectF(0, 1 + 2 * kCertificateLineMm, 100, kCertificateLineMm), 2, 0, issue);
    // Paper leaves a gap of 10 mm above this line for the signature, while the twin leaves one
    // blank row. From here on the paper and text row numbers differ.
    label(foot, QRectF(0, 1 + 5 * kCertificateLineMm, 100, kCertificateLineMm), 4, 0, QStringLiteral("_____________________________________"));
    label(foot, QRectF(0, 1 + 6 * kCertificateLineMm, 100, kCertificateLineMm), 5, 0, QStringLiteral("FIRMA DEL PAGADOR"));
    for (int i = 0; i < clauseLines.size(); ++i)
        label(foot, QRectF(0, 1 + (8 + i) * kCertificateLineMm, 170, kCertificateLineMm), 7 + i, 0, clauseLines[i].trimmed());

    setTextPage(80, {kTitle, subtitle, year});
}

bool TRptCertificadoRet::Load()
{
    // The words of each certificate's withheld total, whole pesos.
    QHash<QString, double> withheld;
    // The total of a NIT must be complete before its first row is added, because each row carries
    // the words. Lines of 1000 and 500 both get the words for 1500.
    for (const CertificateLine& l : std::as_const(m_figures.lines))
        withheld[l.nit] += std::fabs(l.withheld);
    for (const CertificateLine& l : std::as_const(m_figures.lines))
        addRow().set(kCertificateNit, l.nit, "NOMBRE", l.name, "CODIGO", l.conceptCode, "CONCEPTO", l.conceptName)
            .set("MONTO", l.base, "RETEN", l.withheld, kCertificateWords, PesosInWords(withheld.value(l.nit)));
    return true;
}

TfrmPreview* TRptCertificadoRet::RunCertificates(bool printZero, const QString& thirdParty, const QString& clause,
                                                 const QDate& issued)
{
    CertificateRequest request;
    request.printZero = printZero;
    request.thirdParty = thirdParty.trimmed();
    request.decimals = gParams.ValueDecimals;
    auto report = std::make_unique<TRptCertificadoRet>(request, clause, issued);
    {
        HourglassCursor hourglass;
        // The concepts come first because the certificate lines are worked out from them.
        const QHash<QString, WithholdingConcept> concepts = ReadWithholdingConcepts(*dmGlobal->AdsGlobal());
        TfmAvance progress;
        progress.setWindowTitle(QStringLiteral("Procesando conceptos..."));
        progress.setFixedPosition(QPoint(300, 250));
        progress.show();
        report->m_figures = CertificateLines(*dmGlobal->AdsLocal(), concepts, request,
                                             [&progress](int percent) { progress.Gauge1->setValue(percent); });
        progress.hide();
    }
    // Told after the block has closed, so the hourglass and the progress window are gone before a
    // message waits for an answer.
    for (const QString& warning : std::as_const(report->m_figures.warnings))
        Dialogs::warning(warning);
    // Each print reads the balances and the clause anew.
    return Run(std::move(report), QStringLiteral("Error al generar los certificados"), false);
}

} // namespace zav
