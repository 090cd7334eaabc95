#include "partners/reports/TrptAnalizCxP.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "partners/reports/ReportParties.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/ReportBand.h"

#include <QLocale>

namespace zav {

namespace {

// The document's value and the five ranges.
const QString kPrvAgeingAmounts[] = {QStringLiteral("VALOMFP"),   QStringLiteral("PorVencer"),
                                     QStringLiteral("Vencido_1"), QStringLiteral("Vencido_2"),
                                     QStringLiteral("Vencido_3"), QStringLiteral("Vencido_4")};

} // namespace

TrptAnalizCxP::TrptAnalizCxP(const PartnerFilter& suppliers, const QDate& analysisDate, const AccountRange& accounts)
    : GroupedReport(QStringLiteral("Análisis de Vencimientos Cuentas por Pagar"), Style::payables()),
      m_suppliers(suppliers), m_analysisDate(analysisDate), m_accounts(accounts)
{
    setObjectName(QStringLiteral("rptAnalizCxP"));
    setCutOffLine(QStringLiteral("Fecha Corte ") + QLocale().toString(analysisDate, QLocale::ShortFormat));
    ColumnHeaderBand1->setEnabled(false);
    const QString headings[] = {QStringLiteral("Valor Total"),     QStringLiteral("Por Vencer"),
                                QStringLiteral("1      A     30"), QStringLiteral("31    A      60"),
                                QStringLiteral("61     A      90"), QStringLiteral("Más  de  90")};
    const QString textCaptions[] = {QStringLiteral("Valor Total"), QStringLiteral("Por Vencer"),
                                    QStringLiteral("1  A  30"),    QStringLiteral("31  A  60"),
                                    QStringLiteral("61  A  90"),   QStringLiteral("Más de 90")};
    const double amountX[] = {60, 83, 105, 127, 149, 171};
    QList<Column> columns{Column("Td", "TIDOMFP", Kind::Text, 8, 2), Column("Documento", "NUDOMFP", Kind::Text, 14, 10),
                          Column("Fecha", "VCTOMFP", Kind::Date, 20, 10), Column("Refer", "REFEMFP", Kind::Text, 16, 6)};
    for (int i = 0; i < 6; ++i)
        columns.append(Column(headings[i], kPrvAgeingAmounts[i], Kind::Amount, 22, 16)
                           .twin(textCaptions[i])
                           .at(amountX[i], 54 + 18 * i));
    setColumns(columns);

    Level& supplier = addGroup(kPartyCode);
    const Bands head = supplier.header(19, 6);
    partyBlock(head, PartyBlock::supplier(QStringLiteral("Proveedor"), QStringLiteral("Direcc:"),
                                          QStringLiteral("Teléfono")),
               1, 0);
    captions(head, 14, 4);

    const Bands foot = supplier.footer(11, 3);
    paperLabel(foot.paper, QRectF(0, 1, 20, 4), QStringLiteral("Ultimo Pago"));
    paperField(foot.paper, QRectF(20, 1, 25, 4), QStringLiteral("UPGOMPR"), Kind::Date);
    paperLabel(foot.paper, QRectF(0, 6, 40, 4), QStringLiteral("TOTAL PROVEEDOR"), true);
    textLabel(foot.text, 0, 0, 12, QStringLiteral("Ultimo Pago"));
    textField(foot.text, 0, 13, 10, QStringLiteral("UPGOMPR"), Kind::Date);
    textLabel(foot.text, 1, 0, 20, QStringLiteral("TOTAL VENDEDOR"));
    const QStringList amounts(std::begin(kPrvAgeingAmounts), std::end(kPrvAgeingAmounts));
    sumsUnder(foot, amounts, Under(6, 1).bolded());

    const Bands total = summary(18, 4);
    const char* const labels[] = {"TOTAL GENERAL", "% CUENTAS ATRASADAS", "TOTAL PROVEEDORES"};
    for (int i = 0; i < 3; ++i) {
        paperLabel(total.paper, QRectF(0, 1 + 5 * i, 40, 4), QString::fromUtf8(labels[i]), true);
        textLabel(total.text, i, 0, 20, QString::fromUtf8(labels[i]));
    }
    // Percentages: the value format without its currency sign on paper; the
    // twin writes "100" and the shares of a negative grand total, "0"
    // everywhere otherwise.
    const QString percent = gParams.ValueFormat.mid(1);
    for (int i = 0; i < 6; ++i) {
        valueUnder(total, kPrvAgeingAmounts[i], [this, i] { return QVariant(m_ageing.totals[i]); },
                   Under(1, 0).sized(10).zeros());
        valueUnder({total.paper, nullptr}, kPrvAgeingAmounts[i], [this, i] { return QVariant(m_ageing.percentages[i]); },
                   Under(6).sized(10).zeros().masked(percent));
        valueUnder({nullptr, total.text}, kPrvAgeingAmounts[i],
                   [this, i] {
                       if (m_ageing.percentages[0] == 0)
                           return QVariant(QStringLiteral("0"));
                       if (i == 0)
                           return QVariant(QStringLiteral("100"));
                       return QVariant(m_ageing.percentages[i]);
                   },
                   Under::text(1).zeros());
    }
    valueUnder(total, kPrvAgeingAmounts[0], [this] { return QVariant(QString::number(m_ageing.supplierCount())); },
               Under(11, 2).sized(10));

    setTextPage(160, {gParams.CompanyName, cutOffLine(), title().toUpper()});
}

bool TrptAnalizCxP::Load()
{
    m_ageing = AgePayables(*dmGlobal->AdsLocal(), m_suppliers, m_analysisDate, m_accounts);
    for (const SupplierAgeing& s : m_ageing.suppliers)
        for (const AgedDocument& d : s.documents) {
            Row row = addRow();
            WriteSupplier(row, s.supplier);
            row.set(QStringLiteral("TIDOMFP"), d.type)
                .set(QStringLiteral("NUDOMFP"), d.number)
                .set(QStringLiteral("VCTOMFP"), d.due)
                .set(QStringLiteral("REFEMFP"), d.reference)
                .set(kPrvAgeingAmounts[0], d.balance);
            for (int c = 0; c < kPayablesAgeingColumns; ++c)
                row.set(kPrvAgeingAmounts[c + 1], c == d.column ? d.balance : 0.0);
        }
    return true;
}

} // namespace zav
