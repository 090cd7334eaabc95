#include "partners/customers/TrptEtiquetaCli.h"

namespace zav {

namespace {

// Five lines, 53 characters wide on the character printer, the name on the
// second line and the address wrapped over the third and the fourth; two
// rows of address on paper.
PartyLabelLayout customerLabelLayout()
{
    PartyLabelLayout layout;
    layout.objectName = QStringLiteral("rptEtiquetaCli");
    layout.title = QStringLiteral("Etiquetas de Clientes");
    // The preview's title is left empty, as the labels print none.
    layout.table = QStringLiteral("TBLCLICB");
    layout.index = QStringLiteral("CDGOCLI");
    layout.nameField = QStringLiteral("NOMBCLI");
    layout.addressFields = {QStringLiteral("DIR1MCL"), QStringLiteral("DIR2MCL"), QStringLiteral("DIR3MCL")};
    layout.paperAddressRows = 2;
    layout.textLines = 5;
    layout.textWidth = 53;
    layout.textNameLine = 1;
    layout.textAddressRows = 2;
    return layout;
}

} // namespace

TrptEtiquetaCli::TrptEtiquetaCli(const QString& filter, const QVariantMap& params, QObject* owner)
    : PartyLabels(customerLabelLayout(), filter, params, owner)
{
}

} // namespace zav
