#include "partners/reports/TrptAnalizCxP.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "partners/reports/ReportParties.h"
#include "platform/report/ReportBand.h"

#include <QLocale>

namespace zav {

namespace {

// The document's value and the five ranges.
const QString kPrvAgeingAmounts[] = {"VALOMFP", "PorVencer", "Vencido_1", "Vencido_2", "Vencido_3", "Vencido_4"};

} // namespace

TrptAnalizCxP::TrptAnalizCxP(const PartnerFilter& suppliers, const QDate& analysisDate, const AccountRange& accounts)
    : GroupedReport("Análisis de Vencimientos Cuentas por Pagar", Style::payables()), m_suppliers(suppliers),
      m_analysisDate(analysisDate), m_accounts(accounts)
{
    setObjectName("rptAnalizCxP");
    setCutOffLine("Fecha Corte " + QLocale().toString(analysisDate, QLocale::ShortFormat));
    ColumnHeaderBand1->setEnabled(false);
    const char* const headings[] = {"Valor Total",     "Por Vencer",       "1      A     30",
                                    "31    A      60", "61     A      90", "Más  de  90"};
    const char* const textHeadings[] = {"Valor Total", "Por Vencer", "1  A  30", "31  A  60", "61  A  90", "Más de 90"};
    const double amountX[] = {60, 83, 105, 127, 149, 171};
    QList<Column> columns{Column("Td", "TIDOMFP", Kind::Text, 8, 2), Column("Documento", "NUDOMFP", Kind::Text, 14, 10),
                          Column("Fecha", "VCTOMFP", Kind::Date, 20, 10),
                          Column("Refer", "REFEMFP", Kind::Text, 16, 6)};
    for (int i = 0; i < 6; ++i)
        columns << Column(headings[i], kPrvAgeingAmounts[i], Kind::Amount, 22, 16)
                       .twin(textHeadings[i])
                       .at(amountX[i], 54 + 18 * i);
    setColumns(columns);

    Level& supplier = addGroup(kPartyCode);
    const Bands head = supplier.header(19, 6);
    partyBlock(head, PartyBlock::supplier("Proveedor", "Direcc:", "Teléfono"), 1, 0);
    captions(head, 14, 4);

    const Bands foot = supplier.footer(11, 3);
    label(foot, QRectF(0, 1, 20, 4), 0, 0, "Ultimo Pago");
    paperField(foot.paper, QRectF(20, 1, 25, 4), "UPGOMPR", Kind::Date);
    textField(foot.text, 0, 13, 10, "UPGOMPR", Kind::Date);
    label(foot, QRectF(0, 6, 40, 4), 1, 0, "TOTAL PROVEEDOR", "TOTAL VENDEDOR", true);
    sumsUnder(foot, QStringList(std::begin(kPrvAgeingAmounts), std::end(kPrvAgeingAmounts)), Under(6, 1).bolded());

    const Bands total = summary(18, 4);
    const char* const labels[] = {"TOTAL GENERAL", "% CUENTAS ATRASADAS", "TOTAL PROVEEDORES"};
    for (int i = 0; i < 3; ++i)
        label(total, QRectF(0, 1 + 5 * i, 40, 4), i, 0, labels[i], {}, true);
    // Percentages: the value format without its currency sign on paper; the
    // twin writes "100" and the shares of a negative grand total, "0"
    // everywhere otherwise.
    const PayablesAgeing& ageing = m_ageing;
    for (int i = 0; i < 6; ++i) {
        const QString column = kPrvAgeingAmounts[i];
        valueUnder(total, column, Under(1, 0).sized(10).zeros(), [&ageing, i] { return ageing.totals[i]; });
        valueUnder({total.paper, nullptr}, column, Under(6).sized(10).zeros().masked(gParams.ValueFormat.mid(1)),
                   [&ageing, i] { return ageing.percentages[i]; });
        valueUnder({nullptr, total.text}, column, Under::text(1).zeros(), [&ageing, i] {
            if (ageing.percentages[0] == 0)
                return QVariant("0");
            return i == 0 ? QVariant("100") : QVariant(ageing.percentages[i]);
        });
    }
    valueUnder(total, "VALOMFP", Under(11, 2).sized(10), [&ageing] { return QString::number(ageing.supplierCount()); });

    setTextPage(160, {gParams.CompanyName, cutOffLine(), title().toUpper()});
}

bool TrptAnalizCxP::Load()
{
    m_ageing = AgePayables(*dmGlobal->AdsLocal(), m_suppliers, m_analysisDate, m_accounts);
    for (const SupplierAgeing& s : m_ageing.suppliers)
        for (const AgedDocument& d : s.documents) {
            Row row = WriteSupplier(addRow(), s.supplier)
                          .set("TIDOMFP", d.type, "NUDOMFP", d.number, "VCTOMFP", d.due, "REFEMFP", d.reference,
                               "VALOMFP", d.balance);
            for (int c = 0; c < kPayablesAgeingColumns; ++c)
                row.set(kPrvAgeingAmounts[c + 1], c == d.column ? d.balance : 0.0);
        }
    return true;
}

} // namespace zav
