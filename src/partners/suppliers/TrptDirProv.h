#pragma once
// "Directorio de Proveedores": code, name, address, telephone and
// identification number of the suppliers, on paper and on its text twin for
// character printers. The supplier master prints every supplier by code;
// the payables reports print the suppliers their filter picks, under the
// caption of their classification ("Zona: ..." or "Tipo de Proveedor: ...").
#include "frame/prints/MasterListing.h"

#include <QStringList>
#include <QVariantMap>
#include <memory>

namespace zav {

class TrptDirProv : public MasterListing
{
    Q_OBJECT
public:
    // filter: an expression of the engine's language whose values come as
    // :name parameters in params (compared whole, never as the beginning of
    // a value); classification: the caption centred under the title, empty
    // when the listing is not classified.
    explicit TrptDirProv(const QString& filter = {}, const QVariantMap& params = {},
                         const QString& classification = {});

    // Opens the rows and previews them; the preview keeps the report, so its
    // text print runs this report's twin. The preview, or nullptr when none
    // was made (a table that would not open was told).
    static TfrmPreview* Preview(std::unique_ptr<TrptDirProv> report);
    // The supplier master's print: every supplier in code order, or the open
    // preview of the directory brought forward.
    static TfrmPreview* PreviewAllSuppliers();

    // The address as the listing prints it: the three lines with a blank
    // between each two, empty lines included.
    static QString AddressOf(const QString& line1, const QString& line2, const QString& line3);

    void ReporteBeforePrint(report::ReportContext& context) override;

    report::ReportLabel* lblEtiqueta = nullptr;

protected:
    QStringList TextHeading() const override;

private:
    // The address column on paper and the rows below its first that carry
    // the rest of a long address.
    report::ReportDataText* m_address = nullptr;
    QList<report::ReportText*> m_addressMore;
    QStringList m_addressRows;
    // The twin's page header lines copied from the paper's labels.
    report::ReportLabel* m_textCompany = nullptr;
    report::ReportLabel* m_textCutOff = nullptr;
    report::ReportLabel* m_textClassification = nullptr;
};

} // namespace zav
