#pragma once
// Mailing labels of the customers (see PartyLabels).
#include "partners/PartyLabels.h"

namespace zav {

class TrptEtiquetaCli : public PartyLabels
{
    Q_OBJECT
public:
    // filter: an expression of the engine's language whose values come as
    // :name parameters in params (compared whole); empty for every customer.
    explicit TrptEtiquetaCli(const QString& filter = {}, const QVariantMap& params = {}, QObject* owner = nullptr);

    static TfrmPreview* Preview(std::unique_ptr<TrptEtiquetaCli> form) { return PreviewLabels(std::move(form)); }
};

} // namespace zav
