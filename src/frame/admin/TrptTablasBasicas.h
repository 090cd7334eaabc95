#pragma once
// Listing of one kind of row of the shared parameter table TBLPARMX: the
// caller copies its own table filter (the kind it shows) and sets the title.
#include "frame/prints/MasterListing.h"

namespace zav {

class TrptTablasBasicas : public MasterListing
{
    Q_OBJECT
public:
    explicit TrptTablasBasicas(QObject* owner = nullptr);
    ~TrptTablasBasicas() override;

    // tblReporte: TBLPARMX in CDGOPMX order; the caller sets its filter.
    data::Table* tblReporte() const { return &table(); }

protected:
    // The caller's title, as it stands when the twin prints.
    QStringList TextHeading() const override;
};

} // namespace zav
