/*
 * Supplies the measurements of the letter-size 25-12 form to the base class, which does the
 * building, loading and printing. Here the date boxes stand at the left, and the notes run nearly
 * the full width below the totals instead of beside them.
 */
#include "sales/prints/TrptFacMva2512.h"

namespace zav {

// The header takes 16 of the twin's 66 lines and the totals 12, leaving 38 for items on the first
// page. NOTAS can be 180 mm wide because it starts at 34 mm, below Total, which ends at 26 + 4 =
// 30 mm. Values are filled by name, so the order within a list need not match the other models.
TrptFacMva2512::TrptFacMva2512(data::Connection* companyYear, QWidget* owner)
    : TrptFacMva(companyYear,
                 Layout{TitleOf(Model::Mva2512),
                        modelPage(report::PageSetup::letter()),
                        66,
                        70,
                        16,
                        5,
                        52,
                        12,
                        {{"Numero", 140, 6, 50, true, 1, 56, 22},
                         {"Dia", 20, 18, 10, false, 3, 6, 2},
                         {"Mes", 34, 18, 10, false, 3, 10, 2},
                         {"Anio", 48, 18, 16, false, 3, 14, 4},
                         {"NOMBCLI", 20, 28, 120, false, 5, 6, 48},
                         {"NUIDMCL", 150, 28, 40, false, 5, 58, 20},
                         {"PHPBCLI", 150, 34, 40, false, 6, 58, 20},
                         {"DIR1MCL", 20, 34, 120, false, 6, 6, 48},
                         {"DIR1DSP", 20, 42, 120, false, 8, 6, 48},
                         {"NORDCLI", 20, 50, 30, false, 10, 6, 10},
                         {"CDGORPV", 60, 50, 10, false, 10, 20, 3},
                         {"NOMBRPV", 72, 50, 70, false, 10, 24, 30},
                         {"FormaPago", 20, 60, 170, false, 12, 0, 78}},
                        {{"CDGOINV", 12, 0, 30, false, 0, 0, 14},
                         {"DESCFAC", 44, 0, 76, false, 0, 15, 26},
                         {"CANSFAC", 122, 0, 18, true, 0, 42, 8},
                         {"VUVTFAC", 142, 0, 24, true, 0, 51, 12},
                         {"VTVTFAC", 168, 0, 25, true, 0, 64, 15}},
                        {{"SUBTFAC", 168, 2, 25, true, 0, 64, 15},
                         {"VTDSFAC", 168, 8, 25, true, 1, 64, 15},
                         {"RTE_ICA", 168, 14, 25, true, 2, 64, 15},
                         {"VTIVFAC", 168, 20, 25, true, 3, 64, 15},
                         {"Total", 168, 26, 25, true, 4, 64, 15},
                         {"NOTAS", 12, 34, 180, false, 6, 0, 79},
                         {"Letras", 12, 40, 181, false, 8, 0, 79},
                         {"Letras2", 12, 45, 181, false, 9, 0, 79}}},
                 owner)
{
    // Replaces the name given by the base constructor, which has already run.
    setObjectName(QStringLiteral("rptFacMva2512"));
}

} // namespace zav
