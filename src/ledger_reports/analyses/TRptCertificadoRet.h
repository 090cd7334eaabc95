#pragma once
// "CERTIFICADO DE RETENCION EN LA FUENTE": one certificate per third party,
// each on a page of its own, with the company as withholding agent, a line
// per withholding concept (base and withheld amount), "TOTAL RETENIDO", the
// withheld total in words, the date of issue, the payer's signature line and
// the clause; the text twin prints the same on continuous paper.
#include "frame/prints/GroupedReport.h"
#include "ledger_reports/rules/WithholdingCertificates.h"

namespace zav {

class TRptCertificadoRet : public GroupedReport
{
    Q_OBJECT
public:
    static const QString kTitle;

    // issued: the date of issue printed on every certificate.
    TRptCertificadoRet(const CertificateRequest& request, const QString& clause, const QDate& issued);

    bool Load() override;

    // Prepares the lines under the progress window ("Procesando
    // conceptos..."), tells the concepts without a percentage, and previews;
    // nothing to print is told. nullptr when nothing was previewed.
    static TfrmPreview* RunCertificates(bool printZero, const QString& thirdParty, const QString& clause,
                                        const QDate& issued = QDate::currentDate());

    const CertificateFigures& figures() const { return m_figures; }

private:
    CertificateRequest m_request;
    CertificateFigures m_figures;
};

} // namespace zav
