#include "partners/suppliers/TrptEtiquetaProv.h"

namespace zav {

namespace {

// Six lines on the character printer (an inch at six lines to the inch, so a
// page of 66 lines holds eleven rows of labels and the stock runs on without
// gaps), 64 characters wide, the name on the first line; three rows of
// address on paper and on the twin.
PartyLabelLayout supplierLabelLayout()
{
    PartyLabelLayout layout;
    layout.objectName = QStringLiteral("rptEtiquetaProv");
    layout.title = QStringLiteral("Etiquetas de Proveedores");
    layout.previewTitle = layout.title;
    layout.table = QStringLiteral("TBLPRVCB");
    layout.index = QStringLiteral("CDGOPRV");
    layout.nameField = QStringLiteral("NOMBPRV");
    layout.addressFields = {QStringLiteral("DIR1MPR"), QStringLiteral("DIR2MPR"), QStringLiteral("DIR3MPR")};
    layout.paperAddressRows = 3;
    layout.textLines = 6;
    layout.textWidth = 64;
    layout.textNameLine = 0;
    layout.textAddressRows = 3;
    return layout;
}

} // namespace

TrptEtiquetaProv::TrptEtiquetaProv(const QString& filter, const QVariantMap& params, QObject* owner)
    : PartyLabels(supplierLabelLayout(), filter, params, owner)
{
}

} // namespace zav
