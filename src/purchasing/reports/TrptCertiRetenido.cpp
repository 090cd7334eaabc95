/*
 * Prints a withholding certificate for one of two taxes, on paper and on a text page.
 * RunCertificate is the way in: it reads the certificate, tells its error or warnings, and hands
 * the report to Run once there is something to print. The constructor lays out the heading, the
 * columns and the closing from that certificate, and Load turns the certificate's lines into rows.
 * The report keeps its own copy of the certificate, so Load reads no database.
 */
#include "purchasing/reports/TrptCertiRetenido.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/data/Connection.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportLabel.h"
#include "purchasing/rules/PurchasingParameters.h"

#include <QLocale>

namespace zav {

namespace {

constexpr double kLineMm = 5;

// The title also identifies an open preview: RunCertificate looks it up by this text and the
// constructor passes the same text to the base, so the two must stay equal.
QString titleOf(TrptCertiRetenido::Tax tax)
{
    return tax == TrptCertiRetenido::Tax::Ica ? PurchaseCertificates::kIcaTitle : PurchaseCertificates::kVatTitle;
}

QString companyAddress()
{
    // The two address lines run together, then one blank.
    return gParams.CompanyAddress1.trimmed() + gParams.CompanyAddress2.trimmed() + u' ';
}

} // namespace

TrptCertiRetenido::TrptCertiRetenido(Tax tax, const PurchaseCertificates::Certificate& certificate,
                                     const QString& clause, const QDate& issued)
    : GroupedReport(titleOf(tax), Style::ledger()), m_tax(tax), m_certificate(certificate)
{
    setObjectName(tax == Tax::Ica ? QStringLiteral("rptCertiICA") : QStringLiteral("rptCertiIVA"));
    setMargins(QMarginsF(20, 15, 20, 15));
    const QString year = QStringLiteral("AÑO GRAVABLE   ") + gParams.Year;
    // The certificate's title takes the place of the entity caption, so the usual title label is
    // switched off and its band closed to height 0.
    qrlEntidad->setCaption(title());
    setCutOffLine(year);
    qrlTitulo->setEnabled(false);
    TitleBand1->setHeight(0);

    setColumns({Column("CONCEPTO", "CONCEPTO", Kind::Text, 100, 35), Column("MONTO", "MONTO", Kind::Amount, 35, 18),
                Column("RETENCION", "RETEN", Kind::Amount, 35, 18)});

    struct Line
    {
        const char* caption;
        QString value;
    };
    QList<Line> lines{{"AGENTE RETENEDOR", gParams.CompanyName.trimmed()},
                      {"NIT", gParams.CompanyNit.trimmed()},
                      {"DIRECCION", companyAddress()},
                      {"LUGAR DONDE SE PRACTICO LA RETENCION", gParams.CompanyCity.trimmed()},
                      {"NOMBRE A QUIEN SE LE PRACTICO LA RETENCION", certificate.name},
                      {"NIT O C.C.", certificate.nit}};
    // These two lines make the ICA heading eight lines long instead of six. The positions below
    // follow from the size of the list, so nothing else has to be moved.
    if (tax == Tax::Ica) {
        lines.append({"ACTIVIDAD ECONOMICA", certificate.activityName});
        // Format 'g' drops trailing zeros: a rate of 9.66 prints as "9.66" and 11 as "11".
        lines.append({"PORCENTAJE", QString::number(certificate.activityRate, 'g', 10)});
    }
    // The two extra lines keep the column headings apart from the details. With six details
    // headLines is 8: the band is 9 * 5 + 2 = 47 high, the last detail ends at 31 and the headings
    // start at 36.
    const int headLines = int(lines.size()) + 2;
    // The body heads the concept lines: the agent, the third party and the
    // column headings.
    const Bands top{ColumnHeaderBand1, textColumnHeader(headLines + 1)};
    ColumnHeaderBand1->setHeight((headLines + 1) * kLineMm + 2);
    for (int i = 0; i < int(lines.size()); ++i) {
        const Line& l = lines[i];
        label(top, QRectF(0, 1 + i * kLineMm, 85, kLineMm), i, 0, QString::fromUtf8(l.caption), {}, true);
        paperLabel(top.paper, QRectF(85, 1 + i * kLineMm, 85, kLineMm), l.value);
        // On the text page the value starts at column 44 and takes 35 characters, which ends at
        // 79, inside the page width of 80.
        textLabel(top.text, i, 44, 35, l.value);
    }
    captions(top, 1 + (headLines - 1) * kLineMm, headLines);

    // The closing: the totals (the ICA certificate has one line and prints
    // none), the amount in words, the date of issue, the signature and the
    // clause.
    const QStringList clauseLines = clause.split(u'\n');
    // One line is added for each clause line, and an empty clause still splits into one empty
    // line. Three clause lines give 11 lines and a band 57 high, and the last of them ends at 56.
    const int footLines = 8 + int(clauseLines.size());
    const Bands foot = summary(footLines * kLineMm + 2, footLines);
    if (tax == Tax::Vat) {
        label(foot, QRectF(0, 1, 60, kLineMm), 0, 0, QStringLiteral("TOTAL RETENIDO"), {}, true);
        sumsUnder(foot, {QStringLiteral("MONTO"), QStringLiteral("RETEN")}, Under(1, 0).zeros().bolded());
    }
    const QString words = certificate.amountInWords();
    label(foot, QRectF(0, 1 + kLineMm, 170, kLineMm), 1, 0, QStringLiteral("Cantidad en Letras: ") + words);
    label(foot, QRectF(0, 1 + 2 * kLineMm, 100, kLineMm), 2, 0,
          QStringLiteral("FECHA DE EXPEDICION :  ") + QLocale().toString(issued, QLocale::ShortFormat));
    label(foot, QRectF(0, 1 + 5 * kLineMm, 100, kLineMm), 4, 0,
          QStringLiteral("_____________________________________"));
    label(foot, QRectF(0, 1 + 6 * kLineMm, 100, kLineMm), 5, 0, QStringLiteral("FIRMA DEL PAGADOR"));
    for (int i = 0; i < clauseLines.size(); ++i)
        label(foot, QRectF(0, 1 + (8 + i) * kLineMm, 170, kLineMm), 7 + i, 0, clauseLines[i].trimmed());

    setTextPage(80, {title(), year});
}

// A certificate marked as not printed gives no rows but still returns true, so being empty doesn't
// count as a failure to load.
bool TrptCertiRetenido::Load()
{
    if (!m_certificate.printed)
        return true;
    for (const PurchaseCertificates::Line& l : m_certificate.lines)
        addRow().set("CONCEPTO", l.conceptName, "MONTO", l.base, "RETEN", l.withheld);
    return true;
}

TfrmPreview* TrptCertiRetenido::RunCertificate(Tax tax, const QString& thirdParty, const QDate& from, const QDate& to,
                                               const QString& clause, const QDate& issued)
{
    // Asked before anything is read, so a second request only brings the open preview forward and
    // its dates and clause are not used.
    if (ActivatePreviewIfOpen(titleOf(tax)))
        return nullptr;
    data::Connection& year = *dmGlobal->AdsLocal();
    const PurchaseCertificates::Request request{thirdParty, from, to};
    QString error;
    std::optional<PurchaseCertificates::Certificate> certificate;
    if (tax == Tax::Ica) {
        const std::optional<ParametrosOrdc> parameters = PurchasingParameters::ReadFile(year.path());
        // The ICA withholding is looked up by its credit account, kept in the parameters file of
        // the year's folder. When that file can't be read the account goes on empty and
        // IcaCertificate decides what follows.
        const QString account = parameters ? parameters->IcaWithheld.creditAccount : QString();
        certificate = PurchaseCertificates::IcaCertificate(year, dmGlobal->AdsGlobal(), request, account, &error);
    } else {
        certificate = PurchaseCertificates::VatCertificate(year, request, &error);
    }
    if (!certificate) {
        Dialogs::error(error);
        return nullptr;
    }
    // Warnings are told before the check for an empty certificate, so they also appear when
    // nothing gets printed.
    for (const QString& warning : std::as_const(certificate->warnings))
        Dialogs::warning(warning);
    // An empty certificate says what it lacks, not only that it is empty.
    if (!certificate->printed) {
        Dialogs::info(certificate->missing.isEmpty() ? QStringLiteral("No hay información para imprimir")
                                                     : certificate->missing);
        return nullptr;
    }
    return Run(std::make_unique<TrptCertiRetenido>(tax, *certificate, clause, issued),
               QStringLiteral("Error al generar el certificado"));
}

} // namespace zav
