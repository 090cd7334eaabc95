/*
 * Supplies the measurements of the letter-size 25-04 form to the base class, which builds the
 * bands, loads the invoice and prints it. No other behaviour is added, so moving a box on this
 * form means changing its numbers here and nothing else.
 */
#include "sales/prints/TrptFacMva2504.h"

namespace zav {

// The twin has 66 lines, of which the header takes 14 and the totals 11, leaving 41 for items on
// the first page. The lowest header value, FormaPago, ends at 52 + 4 = 56 mm, inside the 62 mm
// header, and Letras2 ends at 39 + 4 = 43 mm, inside the 46 mm totals.
TrptFacMva2504::TrptFacMva2504(data::Connection* companyYear, QWidget* owner)
    : TrptFacMva(companyYear,
                 Layout{TitleOf(Model::Mva2504),
                        modelPage(report::PageSetup::letter()),
                        66,
                        62,
                        14,
                        5,
                        46,
                        11,
                        {{"Numero", 148, 4, 42, true, 0, 58, 20},
                         {"Dia", 148, 14, 10, false, 2, 58, 2},
                         {"Mes", 161, 14, 10, false, 2, 62, 2},
                         {"Anio", 174, 14, 16, false, 2, 66, 4},
                         {"NOMBCLI", 32, 24, 110, false, 4, 10, 45},
                         {"NUIDMCL", 148, 24, 42, false, 4, 58, 20},
                         {"DIR1MCL", 32, 30, 110, false, 5, 10, 45},
                         {"PHPBCLI", 148, 30, 42, false, 5, 58, 20},
                         {"DIR1DSP", 32, 36, 110, false, 6, 10, 45},
                         {"NORDCLI", 32, 44, 30, false, 8, 10, 10},
                         {"CDGORPV", 72, 44, 10, false, 8, 24, 3},
                         {"NOMBRPV", 84, 44, 60, false, 8, 28, 28},
                         {"FormaPago", 32, 52, 160, false, 10, 0, 78}},
                        {{"CDGOINV", 10, 0, 30, false, 0, 0, 14},
                         {"DESCFAC", 42, 0, 78, false, 0, 15, 26},
                         {"CANSFAC", 122, 0, 18, true, 0, 42, 8},
                         {"VUVTFAC", 142, 0, 24, true, 0, 51, 12},
                         {"VTVTFAC", 168, 0, 25, true, 0, 64, 15}},
                        {{"NOTAS", 10, 2, 110, false, 0, 0, 60},
                         {"SUBTFAC", 168, 2, 25, true, 0, 64, 15},
                         {"VTDSFAC", 168, 8, 25, true, 1, 64, 15},
                         {"RTE_ICA", 168, 14, 25, true, 2, 64, 15},
                         {"VTIVFAC", 168, 20, 25, true, 3, 64, 15},
                         {"Total", 168, 26, 25, true, 4, 64, 15},
                         {"Letras", 10, 34, 183, false, 7, 0, 79},
                         {"Letras2", 10, 39, 183, false, 8, 0, 79}}},
                 owner)
{
    // Runs after the base constructor and replaces the object name set there.
    setObjectName(QStringLiteral("rptFacMva2504"));
}

} // namespace zav
