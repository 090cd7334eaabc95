#pragma once
// "Directorio de Clientes": code, name, address, identification number and
// telephone of the customers, on paper and on its text twin ("DIRECTORIO DE
// CLIENTES") for character printers. The customer master prints every
// customer by code; the receivables reports print the customers their
// filter picks, in the order they ask, under a subtitle of their own.
#include "frame/prints/MasterListing.h"

#include <QVariantMap>
#include <memory>

namespace zav {

class TrptDirCli : public MasterListing
{
    Q_OBJECT
public:
    // indexName: the order (a tag of TBLCLICB, empty for the natural
    // order); filter: an expression of the engine's language whose values
    // come as :name parameters in params (compared whole, never as the
    // beginning of a value); subtitle: the line under the title.
    explicit TrptDirCli(const QString& indexName = QStringLiteral("CDGOCLI"), const QString& filter = {},
                        const QVariantMap& params = {}, const QString& subtitle = {});

    // Opens the rows and previews them; the preview keeps the report, so
    // its text print runs this report's twin. The preview, or nullptr when
    // none was made (a table that would not open was told).
    static TfrmPreview* Preview(std::unique_ptr<TrptDirCli> report);

    report::ReportLabel* lblEtiqueta = nullptr;

protected:
    QStringList TextHeading() const override;
};

} // namespace zav
