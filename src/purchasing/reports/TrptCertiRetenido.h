#pragma once
// The certificates the company gives a supplier for the taxes it withheld in
// a period: "CERTIFICADO DEL IMPUESTO DE IND, COMERCIO Y AVISOS RETENIDO"
// (TrptCertiICA, with the supplier's economic activity and its rate) and
// "CERTIFICADO DEL IMPUESTO A LAS VENTAS RETENIDO" (TrptCertiIVA, a line per
// VAT code and "TOTAL RETENIDO"); the amount in words, the date of issue,
// the payer's signature line and the clause; the text twin prints the same.
#include "frame/prints/GroupedReport.h"
#include "purchasing/rules/PurchaseCertificates.h"

namespace zav {

class TrptCertiRetenido : public GroupedReport
{
    Q_OBJECT
public:
    enum class Tax
    {
        Ica,
        Vat
    };

    TrptCertiRetenido(Tax tax, const PurchaseCertificates::Certificate& certificate, const QString& clause,
                      const QDate& issued);

    bool Load() override;

    // Reads the certificate of the third party (empty: the first in NIT
    // order) and previews it; an open preview of the same certificate comes
    // forward. "Tercero no existe" and a concept without rate are told;
    // nullptr when nothing was previewed.
    static TfrmPreview* RunCertificate(Tax tax, const QString& thirdParty, const QDate& from, const QDate& to,
                                       const QString& clause, const QDate& issued = QDate::currentDate());

private:
    Tax m_tax;
    PurchaseCertificates::Certificate m_certificate;
};

} // namespace zav
