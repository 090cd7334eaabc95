#pragma once
// Mailing labels of the suppliers (see PartyLabels).
#include "partners/PartyLabels.h"

namespace zav {

class TrptEtiquetaProv : public PartyLabels
{
    Q_OBJECT
public:
    // filter: an expression of the engine's language whose values come as
    // :name parameters in params (compared whole); empty for every supplier.
    explicit TrptEtiquetaProv(const QString& filter = {}, const QVariantMap& params = {}, QObject* owner = nullptr);

    static TfrmPreview* Preview(std::unique_ptr<TrptEtiquetaProv> form) { return PreviewLabels(std::move(form)); }
};

} // namespace zav
