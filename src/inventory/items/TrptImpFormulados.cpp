/*
 * Prints item formulas: for an item, its components with their costs, then the accounts with their
 * values, and the totals. Load fetches the items into m_items and puts their codes and
 * descriptions in m_itemSource, which drives both the paper and the text layout. The component and
 * account sources read their rows through current(), which finds the item that m_itemSource stands
 * on. PrintFormulas sets the title, range and warehouse, loads once to see whether there is
 * anything to print, and the paper report loads again as it starts.
 */
#include "inventory/items/TrptImpFormulados.h"

#include "frame/core/Parametros.h"
#include "frame/posting/PostingContext.h"
#include "frame/prints/PreviewCommand.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/PageSetup.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportContext.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportGroup.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportShape.h"
#include "platform/report/ReportSystemData.h"
#include "platform/report/TextReport.h"

#include <QHash>
#include <tuple>

namespace zav {

using namespace report;

namespace {

// Used for the general total on paper; the text layout prints that figure with the ordinary value
// format.
const QString kGeneralTotalMask = QStringLiteral("$###,###.##");

ReportFont formulaBoldFont(double points = 9)
{
    return ReportFont{QStringLiteral("Arial"), points, true};
}

ReportFont formulaPlainFont(double points = 9)
{
    return ReportFont{QStringLiteral("Arial"), points};
}

const QStringList kItemFields{QStringLiteral("CDGOINV"), QStringLiteral("DESCMIN")};
// The order here is the order of the values in the rows built by the constructor, because a field
// is found by its position. CANFMIN is in both lists: a quantity for a component, an amount for an
// account.
const QStringList kComponentFields{QStringLiteral("CDGFINV"), QStringLiteral("DescMin"), QStringLiteral("CANFMIN"),
                                   QStringLiteral("UDALMIN"), QStringLiteral("Costo"),   QStringLiteral("Total")};
const QStringList kAccountFields{QStringLiteral("CDGOCTA"), QStringLiteral("NombCta"), QStringLiteral("CANFMIN"),
                                 QStringLiteral("DBCRMIN")};

} // namespace

// The rows of the item the report is on: its components, or its accounts.
class TrptImpFormulados::RowsOfItem : public ReportDataSource
{
public:
    RowsOfItem(const QStringList& fields, std::function<QList<QVariantList>()> rows)
        : m_fields(fields), m_read(std::move(rows))
    {
    }
    // Reads the rows afresh, which is how one source serves item after item: a pass begun with
    // first() gets the rows of the item current at that moment. Before the first call there are no
    // rows and eof() is true.
    void first() override
    {
        m_rows = m_read();
        m_row = 0;
    }
    void next() override { ++m_row; }
    // With no current item the read gives an empty list, so the pass ends at once.
    bool eof() const override { return m_row >= m_rows.size(); }
    // Field names match without regard to case. Past the end, or for a name not in the list, the
    // result is an invalid QVariant.
    QVariant value(const QString& field) const override
    {
        if (eof())
            return {};
        for (int i = 0; i < m_fields.size(); ++i)
            if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0)
                return m_rows[m_row].value(i);
        return {};
    }
    QStringList fieldNames() const override { return m_fields; }

private:
    QStringList m_fields;
    std::function<QList<QVariantList>()> m_read;
    QList<QVariantList> m_rows;
    qsizetype m_row = 0;
};

TrptImpFormulados::TrptImpFormulados(data::Connection* companyYear, QObject* owner)
    : TfmMaestroReporte(owner), m_connection(companyYear)
{
    setObjectName(QStringLiteral("rptImpFormulados"));
    qrlTitulo->setCaption(kFormulasReportTitle);
    // Holds the code and description alone; the other figures stay in m_items and are reached by
    // the code.
    m_itemSource = std::make_unique<MemoryDataSource>(kItemFields);
    m_componentSource = std::make_unique<RowsOfItem>(kComponentFields, [this] {
        QList<QVariantList> rows;
        if (const FormulaReportItem* item = current())
            for (const FormulaReportItem::Component& c : item->components)
                rows << QVariantList{c.code, c.description, c.quantity, c.unit, c.cost, c.total};
        return rows;
    });
    m_accountSource = std::make_unique<RowsOfItem>(kAccountFields, [this] {
        QList<QVariantList> rows;
        if (const FormulaReportItem* item = current())
            for (const FormulaCost& a : item->accounts)
                rows << QVariantList{a.account, a.name, a.value, a.side};
        return rows;
    });
    // The layouts take plain pointers to the three sources, so the sources have to exist by now
    // and outlast both reports.
    buildGraphic();
    buildText();
}

// Defaulted here, after RowsOfItem is defined, since deleting one needs the complete type.
TrptImpFormulados::~TrptImpFormulados() = default;

// Ties the report's position to the loaded data: takes the code from m_itemSource and returns the
// first item of m_items with that code, so codes need to be unique there. Returns null at the end
// of the source. The pointer goes into m_items and holds until Load replaces that list.
const FormulaReportItem* TrptImpFormulados::current() const
{
    if (m_itemSource->eof())
        return nullptr;
    const QString code = m_itemSource->value(QStringLiteral("CDGOINV")).toString();
    for (const FormulaReportItem& item : m_items)
        if (item.code == code)
            return &item;
    return nullptr;
}

// Lays out the paper report: a detail band for the item and, hanging from it, one subdetail for
// the components and one for the accounts. Values and quantities take their masks from the
// parameters as they stand when the report is built.
void TrptImpFormulados::buildGraphic()
{
    Report& r = Reporte();
    r.setDataSource(m_itemSource.get());
    const QString values = gParams.ValueFormat;
    const QString quantities = gParams.QuantityFormat;
    auto label = [](ReportBand* band, const QRectF& g, const QString& caption, Qt::Alignment align = Qt::AlignLeft) {
        ReportLabel* l = band->addLabel(g, caption);
        l->setFont(formulaBoldFont());
        l->setAlignment(align);
        return l;
    };
    // A mask marks an amount, which is also aligned right; a field without one prints as plain
    // text.
    auto field = [](ReportBand* band, const QRectF& g, const QString& f, const QString& mask = {}) {
        ReportDataText* t = band->addDataText(g, f);
        t->setFont(formulaPlainFont());
        if (!mask.isEmpty()) {
            t->setDisplayFormat(mask);
            t->setAlignment(Qt::AlignRight);
        }
        return t;
    };
    auto total = [this](ReportBand* band, const QRectF& g, const QString& mask,
                        const std::function<double(const FormulaReportItem&)>& value) {
        // The figure is taken from the item when the band prints, not summed from the printed
        // rows. The function is captured by copy because the parameter may refer to a temporary
        // that is gone by then.
        ReportExpression* e = band->addExpression(g, [this, value](const ReportContext&) -> QVariant {
            const FormulaReportItem* item = current();
            return item ? value(*item) : 0.0;
        });
        e->setFont(formulaBoldFont());
        e->setAlignment(Qt::AlignRight);
        e->setDisplayFormat(mask);
        return e;
    };

    // Six columns across the letter page's printable width.
    struct Col
    {
        double x, w;
    };
    const double width = r.pageSetup().printableRectMm().width();
    // Position and width, with a gap of 1 between columns: quantity runs from 82 to 102 and unit
    // starts at 103. The total takes what is left, so a printable width of 190 gives it 51.
    const Col code{0, 26}, name{27, 54}, quantity{82, 20}, unit{103, 12}, cost{116, 22}, sum{139, width - 139};

    ColumnHeaderBand1->setHeight(6);
    for (const auto& [c, caption, align] :
         {std::tuple{code, "PRODUCTO", Qt::AlignLeft}, std::tuple{name, "DESCRIPCION", Qt::AlignLeft},
          std::tuple{quantity, "CANT. UTILIZADA", Qt::AlignRight}, std::tuple{unit, "UNIDAD", Qt::AlignLeft},
          std::tuple{cost, "COSTO", Qt::AlignRight}, std::tuple{sum, "TOTAL", Qt::AlignRight}})
        label(ColumnHeaderBand1, QRectF(c.x, 0, c.w, 5), QString::fromLatin1(caption), align);

    DetailBand1->setHeight(7);
    label(DetailBand1, QRectF(0, 1, 20, 5), QStringLiteral("FORMULA:"));
    // The helper sets the plain font, and the bold one then replaces it for the item's line.
    field(DetailBand1, QRectF(21, 1, 35, 5), QStringLiteral("CDGOINV"))->setFont(formulaBoldFont());
    field(DetailBand1, QRectF(57, 1, 100, 5), QStringLiteral("DESCMIN"))->setFont(formulaBoldFont());

    QRSubDetail1 = r.addSubDetail(DetailBand1, m_componentSource.get(), 5);
    QRSubDetail1->setName(QStringLiteral("QRSubDetail1"));
    field(QRSubDetail1, QRectF(code.x, 0, code.w, 5), QStringLiteral("CDGFINV"));
    field(QRSubDetail1, QRectF(name.x, 0, name.w, 5), QStringLiteral("DescMin"));
    field(QRSubDetail1, QRectF(quantity.x, 0, quantity.w, 5), QStringLiteral("CANFMIN"), quantities);
    field(QRSubDetail1, QRectF(unit.x, 0, unit.w, 5), QStringLiteral("UDALMIN"));
    field(QRSubDetail1, QRectF(cost.x, 0, cost.w, 5), QStringLiteral("Costo"), values);
    field(QRSubDetail1, QRectF(sum.x, 0, sum.w, 5), QStringLiteral("Total"), values);
    // The group has an empty expression, so no field value splits the components; it is there to
    // carry the footer with their total.
    ReportGroup* components = r.addGroup(QRSubDetail1, QString());
    ReportBand* costsFooter = r.addGroupFooter(components, 7);
    costsFooter->setName(QStringLiteral("GroupFooterBand1"));
    costsFooter->addShape(QRectF(sum.x, 0, sum.w, 0.5), ShapeKind::HorizontalLine);
    // Spans 82 to 138, which puts the right-aligned caption just before the total column at 139.
    label(costsFooter, QRectF(82, 1, 56, 5), QStringLiteral("TOTAL COSTOS: "), Qt::AlignRight);
    total(costsFooter, QRectF(sum.x, 1, sum.w, 5), values,
          [](const FormulaReportItem& item) { return item.costsTotal; });

    QRSubDetail2 = r.addSubDetail(DetailBand1, m_accountSource.get(), 5);
    QRSubDetail2->setName(QStringLiteral("QRSubDetail2"));
    field(QRSubDetail2, QRectF(code.x, 0, code.w, 5), QStringLiteral("CDGOCTA"));
    field(QRSubDetail2, QRectF(name.x, 0, name.w, 5), QStringLiteral("NombCta"));
    // Sits in the quantity column but holds money, hence the value mask.
    field(QRSubDetail2, QRectF(quantity.x, 0, quantity.w, 5), QStringLiteral("CANFMIN"), values);
    // Moved in by 2 with the same right edge: 105 plus 10 is 115, as is 103 plus 12.
    field(QRSubDetail2, QRectF(unit.x + 2, 0, unit.w - 2, 5), QStringLiteral("DBCRMIN"));
    ReportGroup* accounts = r.addGroup(QRSubDetail2, QString());
    // The column heading of the page names the component columns, so the accounts bring a heading
    // of their own.
    ReportBand* accountsHeader = r.addGroupHeader(accounts, 7);
    accountsHeader->setName(QStringLiteral("GroupHeaderBand1"));
    for (const auto& [c, caption, align] :
         {std::tuple{code, "CODIGO", Qt::AlignLeft}, std::tuple{name, "NOMBRE CUENTA", Qt::AlignLeft},
          std::tuple{quantity, "VALOR", Qt::AlignRight}, std::tuple{unit, "DB/CR", Qt::AlignRight}})
        label(accountsHeader, QRectF(c.x, 1, c.w, 5), QString::fromLatin1(caption), align);
    // Room for two lines of totals, one from 1 to 6 and the other from 7 to 12.
    ReportBand* accountsFooter = r.addGroupFooter(accounts, 13);
    accountsFooter->setName(QStringLiteral("GroupFooterBand2"));
    label(accountsFooter, QRectF(82, 1, 56, 5), QStringLiteral("TOTAL CUENTAS: "), Qt::AlignRight);
    total(accountsFooter, QRectF(sum.x, 1, sum.w, 5), values,
          [](const FormulaReportItem& item) { return item.accountsTotal; });
    label(accountsFooter, QRectF(82, 7, 56, 5), QStringLiteral("TOTAL GENERAL: "), Qt::AlignRight);
    total(accountsFooter, QRectF(sum.x, 7, sum.w, 5), kGeneralTotalMask,
          [](const FormulaReportItem& item) { return item.generalTotal(); });
    hookDataTexts();
}

// Lays out the same report in character cells, given as line, column and width. The structure
// follows the paper layout, so a column or total changed in one has to be changed in the other.
void TrptImpFormulados::buildText()
{
    TextReport& t = Rpt_Texto();
    // The text report walks the same source objects as the paper one, and they keep a single
    // position. The two can run one after the other but not interleaved.
    t.setDataSource(m_itemSource.get());
    // A hundred columns: condensed on the usual carriage.
    TextPageSetup setup = t.pageSetup();
    setup.columns = 132;
    setup.condensed = true;
    t.setPageSetup(setup);
    const QString values = gParams.ValueFormat;
    const QString quantities = gParams.QuantityFormat;
    auto cell = &TextReport::cell;

    ReportBand* page = t.addBand(BandKind::PageHeader, 5);
    page->addSystemData(cell(0, 0, 30), SystemDataKind::DateTime, QStringLiteral("Impreso  "));
    page->addSystemData(cell(0, 88, 12), SystemDataKind::PageNumber, QStringLiteral("Pag  "))
        ->setAlignment(Qt::AlignRight);
    // The three heading labels start blank and are kept as members, because their captions are
    // filled in when printing starts.
    m_textEntidad = page->addLabel(cell(1, 0, 100), QString());
    m_textEntidad->setAlignment(Qt::AlignHCenter);
    m_textCorte = page->addLabel(cell(2, 0, 100), QString());
    m_textCorte->setAlignment(Qt::AlignHCenter);
    m_textTitulo = page->addLabel(cell(3, 0, 100), QString());
    m_textTitulo->setAlignment(Qt::AlignHCenter);

    // Columns: code 0, name 21, quantity 52, unit 65, cost 72, total 87.
    ReportBand* heading = t.addBand(BandKind::ColumnHeader, 2);
    // The quantity caption has 15 characters and the figures below it 12 cells, so it starts at 49
    // instead of 52. Both end at 64, which keeps the right edges in line. It reaches into the
    // cells of DESCRIPCION, whose 11 characters end well before.
    for (const auto& [column, width, caption, align] :
         {std::tuple{0, 20, "PRODUCTO", Qt::AlignLeft}, std::tuple{21, 30, "DESCRIPCION", Qt::AlignLeft},
          std::tuple{49, 15, "CANT. UTILIZADA", Qt::AlignRight}, std::tuple{65, 6, "UNIDAD", Qt::AlignLeft},
          std::tuple{72, 14, "COSTO", Qt::AlignRight}, std::tuple{87, 14, "TOTAL", Qt::AlignRight}})
        heading->addLabel(cell(0, column, width), QString::fromLatin1(caption))->setAlignment(align);
    // As wide as the layout: the total column starts at 87 and takes 14, which makes 101.
    heading->addLabel(cell(1, 0, 101), QString(101, QLatin1Char('-')));

    ReportBand* item = t.addBand(BandKind::Detail, 1);
    item->addLabel(cell(0, 0, 9), QStringLiteral("FORMULA:"));
    item->addDataText(cell(0, 10, 20), QStringLiteral("CDGOINV"));
    item->addDataText(cell(0, 31, 60), QStringLiteral("DESCMIN"));

    auto amount = [](ReportBand* band, const QRectF& at, const QString& field, const QString& mask) {
        ReportDataText* a = band->addDataText(at, field);
        a->setAlignment(Qt::AlignRight);
        a->setDisplayFormat(mask);
    };
    // Works as on paper: the figure comes from the current item at print time, and 0 is printed
    // when there is none.
    auto total = [this](ReportBand* band, const QRectF& at, const QString& mask,
                        const std::function<double(const FormulaReportItem&)>& value) {
        ReportExpression* e = band->addExpression(at, [this, value](const ReportContext&) -> QVariant {
            const FormulaReportItem* item = current();
            return item ? value(*item) : 0.0;
        });
        e->setAlignment(Qt::AlignRight);
        e->setDisplayFormat(mask);
    };

    ReportBand* components = t.addSubDetail(item, m_componentSource.get(), 1);
    components->setName(QStringLiteral("Rpt_TextoSubDetail"));
    components->addDataText(cell(0, 0, 20), QStringLiteral("CDGFINV"));
    components->addDataText(cell(0, 21, 30), QStringLiteral("DescMin"));
    amount(components, cell(0, 52, 12), QStringLiteral("CANFMIN"), quantities);
    components->addDataText(cell(0, 65, 6), QStringLiteral("UDALMIN"));
    amount(components, cell(0, 72, 14), QStringLiteral("Costo"), values);
    amount(components, cell(0, 87, 14), QStringLiteral("Total"), values);
    ReportBand* costsFooter = t.addGroupFooter(t.addGroup(components, QString()), 1);
    // Ends at 58 plus 28, that is 86, one cell before the total column.
    costsFooter->addLabel(cell(0, 58, 28), QStringLiteral("TOTAL COSTOS: "))->setAlignment(Qt::AlignRight);
    total(costsFooter, cell(0, 87, 14), values, [](const FormulaReportItem& i) { return i.costsTotal; });

    ReportBand* accounts = t.addSubDetail(item, m_accountSource.get(), 1);
    accounts->setName(QStringLiteral("Rpt_TextoSubDetail0"));
    accounts->addDataText(cell(0, 0, 20), QStringLiteral("CDGOCTA"));
    accounts->addDataText(cell(0, 21, 30), QStringLiteral("NombCta"));
    amount(accounts, cell(0, 52, 12), QStringLiteral("CANFMIN"), values);
    // Five cells from 66 end at 71, the right edge of the DB/CR caption, which has six cells from
    // 65.
    accounts->addDataText(cell(0, 66, 5), QStringLiteral("DBCRMIN"));
    ReportGroup* accountRows = t.addGroup(accounts, QString());
    ReportBand* accountsHeader = t.addGroupHeader(accountRows, 1);
    for (const auto& [column, width, caption, align] :
         {std::tuple{0, 20, "CODIGO", Qt::AlignLeft}, std::tuple{21, 30, "NOMBRE CUENTA", Qt::AlignLeft},
          std::tuple{52, 12, "VALOR", Qt::AlignRight}, std::tuple{65, 6, "DB/CR", Qt::AlignRight}})
        accountsHeader->addLabel(cell(0, column, width), QString::fromLatin1(caption))->setAlignment(align);
    ReportBand* accountsFooter = t.addGroupFooter(accountRows, 2);
    accountsFooter->addLabel(cell(0, 58, 28), QStringLiteral("TOTAL CUENTAS: "))->setAlignment(Qt::AlignRight);
    total(accountsFooter, cell(0, 87, 14), values, [](const FormulaReportItem& i) { return i.accountsTotal; });
    accountsFooter->addLabel(cell(1, 58, 28), QStringLiteral("TOTAL GENERAL: "))->setAlignment(Qt::AlignRight);
    total(accountsFooter, cell(1, 87, 14), values, [](const FormulaReportItem& i) { return i.generalTotal(); });

    // Copied when printing starts because PrintFormulas sets the title after the constructor has
    // run; a copy made while building would keep the default title.
    t.setBeforePrint([this](ReportContext&) {
        m_textEntidad->setCaption(qrlEntidad->caption());
        m_textCorte->setCaption(lblFechaCorte->caption());
        m_textTitulo->setCaption(qrlTitulo->caption());
    });
}

// Items and WarehouseCode must be set before the call. Returns false when no item came back, which
// PrintFormulas takes as nothing to print.
bool TrptImpFormulados::Load()
{
    m_items = ItemFormulas(m_connection).ReportItems(Items, WarehouseCode, SessionPostingContext());
    // Emptied before it is filled, since Load runs more than once on the same report and the rows
    // would otherwise be doubled.
    m_itemSource->clear();
    for (const FormulaReportItem& item : m_items)
        m_itemSource->addRow({item.code, item.description});
    return !m_items.isEmpty();
}

void TrptImpFormulados::ReporteBeforePrint(ReportContext& context)
{
    TfmMaestroReporte::ReporteBeforePrint(context);
    // Loads again so that the print shows the data as it is now and not as it was when the report
    // was made. The result is not looked at: with no items left there are simply no detail rows.
    Load();
}

TfrmPreview* PrintFormulas(data::Connection* companyYear, const FormulaItemRange& items, const QString& warehouse,
                           const QString& title)
{
    // The function captures the arguments by reference, so it can be called only while
    // PrintFormulas is still running.
    return PreviewCommand(title, QStringLiteral("Error al imprimir el reporte"),
                          [&]() -> std::unique_ptr<TrptImpFormulados> {
                              auto report = std::make_unique<TrptImpFormulados>(companyYear);
                              // Title, range and warehouse go in before Load, which reads the last
                              // two.
                              report->qrlTitulo->setCaption(title);
                              report->Items = items;
                              report->WarehouseCode = warehouse;
                              if (!report->Load()) {
                                  Dialogs::info(QString::fromUtf8("No hay información para imprimir"));
                                  // After the notice, a null pointer is returned in place of a
                                  // report to preview.
                                  return nullptr;
                              }
                              return report;
                          });
}

} // namespace zav
