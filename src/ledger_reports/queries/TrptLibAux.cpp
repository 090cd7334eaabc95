/*
 * Prints the auxiliary book for the kinds other than a plain account, with one layout that adapts
 * to the kind. The constructor takes title, page, columns and heading from the kind: a name line
 * for customers and analysis codes, two unit lines for items. Load gets the book from
 * AuxiliaryBookOf, stores it in m_figures and writes a row per line, repeating the heading's
 * fields on each. The kind tested in the constructor and in Load must agree on which heading
 * fields exist.
 */
#include "ledger_reports/queries/TrptLibAux.h"

#include "frame/data/TdmGlobal.h"
#include "platform/os/SystemLocale.h"
#include "platform/report/ReportBand.h"

#include <QLocale>

namespace zav {

namespace {

// In both arrays index 0 is the opening figure and index 1 the closing one, matched by position in
// the constructor and in Load.
const QString kBookBalances[] = {"SaldoAnterior", "SaldoActual"};
const QString kBookUnits[] = {"CantidadAnterior", "CantidadActual"};

} // namespace

QString TrptLibAux::TitleOf(AuxiliaryKind kind)
{
    // There is no default label, so a compiler that checks enum switches can point out a kind
    // added later without a title. Account leaves the switch and takes the title after it.
    switch (kind) {
    case AuxiliaryKind::CostCentre:
        return QStringLiteral("Libro Auxiliar por Centro de Costo");
    case AuxiliaryKind::ThirdParty:
        return QStringLiteral("Libro Auxiliar por Tercero");
    case AuxiliaryKind::Analysis:
        return QStringLiteral("Libro Auxiliar por Análisis");
    case AuxiliaryKind::Customer:
        return QStringLiteral("Libro Auxiliar por Cliente");
    case AuxiliaryKind::Supplier:
        return QStringLiteral("Libro Auxiliar por Proveedor");
    case AuxiliaryKind::Item:
        return QStringLiteral("Libro Auxiliar por Artículo");
    case AuxiliaryKind::Account:
        break;
    }
    return QStringLiteral("Libros Auxiliares por Cuenta");
}

TrptLibAux::TrptLibAux(AuxiliaryKind kind, StockKind stock, const QString& code, int period, const QDate& from,
                       const QDate& to, const PostingContext& context)
    : GroupedReport(TitleOf(kind), Style::ledger()), m_kind(kind), m_stock(stock), m_code(code.trimmed()),
      m_period(period), m_from(from), m_to(to), m_context(context)
{
    setObjectName(QStringLiteral("rptLibAux"));
    setLandscape();
    setMargins(QMarginsF(10, 10, 10, 10));
    const QString pattern = os::SystemLocale::shortDatePattern();
    // The dates are written with the system's short pattern, while the fixed words stay in
    // Spanish.
    setCutOffLine(QStringLiteral("Del ") + from.toString(pattern) + QStringLiteral(" Al ") + to.toString(pattern));
    setColumns({Column("FECHA", "FECHMVK", Kind::Date, 18, 10), Column("DOCUMENTO", "Document", Kind::Text, 24, 12),
                Column("DESCRIPCION", "DESCMVK", Kind::Text, 46, 20), Column("VALOR", "Value", Kind::Amount, 26, 14),
                Column("TERCERO", "NITBMVK", Kind::Text, 22, 11),
                Column("CENTRO COSTO", "CDGOCCTO", Kind::Text, 14, 4).twin("CC"),
                Column("B E", "BODEMVI", Kind::Text, 7, 2).twin("BE"), Column("B S", "BODDMVI", Kind::Text, 7, 2).twin("BS"),
                Column("UNDS. E", "CANEMVI", Kind::Quantity, 16, 8), Column("UNDS. S", "CANSMVI", Kind::Quantity, 16, 8),
                Column("VLR. VENTA", "VlrVta", Kind::Amount, 24, 13),
                Column("% UTILIDAD", "PorcUtil", Kind::Text, 16, 7).aligned(Qt::AlignRight).twin("% UTIL"),
                Column("COD. CUENTA", "CDGOCTA", Kind::Text, 20, 11)});

    const bool items = kind == AuxiliaryKind::Item;
    // A customer's or an analysis code's book names it over its lines.
    const bool named = kind == AuxiliaryKind::Customer || kind == AuxiliaryKind::Analysis;
    // Offsets for everything below the optional name line: 6 on paper and 1 in text when it is
    // printed, otherwise 0, so the balance lines close up to the top.
    const double top = named ? 6 : 0;
    const int line = named ? 1 : 0;
    // The height is the name line plus the balance lines plus the captions. An item's book has 29
    // and 5 text lines, a customer's 6 + 17 = 23 and 1 + 3 = 4, a supplier's 17 and 3. Adding a
    // heading line means raising these figures and moving the captions below.
    const Bands head = addGroup(QStringLiteral("CODIGO")).header(top + (items ? 29 : 17), line + (items ? 5 : 3));
    if (named) {
        label(head, QRectF(0, 0, 25, 5), 0, 0, kind == AuxiliaryKind::Customer ? "Cliente :" : "Análisis :", {}, true);
        paperField(head.paper, QRectF(27, 0, 30, 5), QStringLiteral("CODIGO"), Kind::Text, true);
        paperField(head.paper, QRectF(60, 0, 120, 5), QStringLiteral("NOMBRE"), Kind::Text, true);
        textField(head.text, 0, 11, 12, QStringLiteral("CODIGO"));
        textField(head.text, 0, 24, 40, QStringLiteral("NOMBRE"));
    }
    label(head, QRectF(0, top, 40, 5), line, 0, "SALDO ANTERIOR", {}, true);
    fieldUnder(head, QStringLiteral("Value"), kBookBalances[0], Under(top, line).zeros().bolded());
    label(head, QRectF(0, top + 5, 40, 5), line + 1, 0, "SALDO ACTUAL", {}, true);
    fieldUnder(head, QStringLiteral("Value"), kBookBalances[1], Under(top + 5, line + 1).zeros().bolded());
    if (items) {
        label(head, QRectF(0, top + 10, 40, 5), line + 2, 0, "Cantidad", {}, true);
        // Both unit balances are placed by the column CANSMVI, as the money balances are by Value,
        // so renaming either column affects the heading too.
        fieldUnder(head, QStringLiteral("CANSMVI"), kBookUnits[0], Under(top + 10, line + 2).zeros().bolded());
        label(head, QRectF(0, top + 15, 40, 5), line + 3, 0, "Cantidad", {}, true);
        fieldUnder(head, QStringLiteral("CANSMVI"), kBookUnits[1], Under(top + 15, line + 3).zeros().bolded());
    }
    captions(head, top + (items ? 23 : 11), line + (items ? 4 : 2));

    fitPageHeader();
    setTextPage(136, {TextLine(qrlEntidad), TextLine(lblFechaCorte), TextLine(qrlTitulo, title().toUpper())});
}

bool TrptLibAux::Load()
{
    m_figures = AuxiliaryBookOf(*dmGlobal->AdsLocal(), m_kind, m_stock, m_code, m_period, m_from, m_to,
                                m_context.firstMonth, m_context.valueDecimals);
    const AuxiliaryBook& book = m_figures;
    const AuxiliaryBalances& b = book.balances;
    // Units are tested as well as money, since an item can hold units at a value of zero and must
    // still print its heading.
    if (book.lines.isEmpty() && b.opening == 0 && b.closing == 0 && b.openingUnits == 0 && b.closingUnits == 0)
        return true;
    const auto head = [&](Row row) {
        row.set("CODIGO", book.code, "NOMBRE", book.name, kBookBalances[0], b.opening, kBookBalances[1], b.closing);
        // Set for items alone, the one kind whose heading has the unit fields.
        if (m_kind == AuxiliaryKind::Item)
            row.set(kBookUnits[0], b.openingUnits, kBookUnits[1], b.closingUnits);
        return row;
    };
    // A book that held a balance without moving prints its heading.
    if (book.lines.isEmpty())
        head(addRow());
    // PorcUtil is a text column, so the percentage is formatted here with two decimals: 12.5
    // becomes 12,50 where the locale has a decimal comma. A line without a percentage gets an
    // empty text, which keeps it apart from a real 0,00.
    const QLocale locale;
    for (const AuxiliaryLine& l : book.lines)
        head(addRow())
            .set("FECHMVK", l.date, "Document", l.document(), "DESCMVK", l.description, "Value", l.value)
            .set("NITBMVK", l.nit, "CDGOCCTO", l.costCentre, "BODEMVI", l.inWarehouse, "BODDMVI", l.outWarehouse)
            .set("CANEMVI", l.unitsIn, "CANSMVI", l.unitsOut, "VlrVta", l.saleValue, "CDGOCTA", l.account)
            .set("PorcUtil", l.profitPercent ? locale.toString(*l.profitPercent, 'f', 2) : QString());
    return true;
}

} // namespace zav
