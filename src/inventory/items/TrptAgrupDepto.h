#pragma once
// "Agrupación por Departamentos": every department with all its items, a
// group per department headed by its code and name and a line per item with
// its code and description; a department without items prints its heading
// alone. The text twin prints the same for character printers.
#include "frame/prints/GroupedReport.h"

namespace zav {

class TrptAgrupDepto : public GroupedReport
{
    Q_OBJECT
public:
    TrptAgrupDepto();

    static QString Title();
    bool Load() override;
    // The open preview of the listing brought forward, or a new preview
    // (nullptr when one was brought forward or none was made).
    static TfrmPreview* Print();
};

} // namespace zav
