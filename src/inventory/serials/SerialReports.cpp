/*
 * Builds three previews from rows held in memory: count cards, a list of serials and a packing
 * list. Each form owns a MemoryDataSource and lends its pointer to the base's report, whose bands
 * read the rows by field name. They differ in when the rows arrive: the cards load just before
 * printing, from the range in Items, while serials and packing lines are added by the static
 * function that starts the preview. Cards and serials are read through dmGlobal's local
 * connection, which must exist by then.
 */
#include "inventory/serials/SerialReports.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/PreviewCommand.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/PageSetup.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/TextReport.h"

#include <QLocale>

namespace zav {

using namespace report;

namespace {

ReportFont plain(double points = 9)
{
    return ReportFont{QStringLiteral("Arial"), points};
}

ReportFont bold(double points = 8)
{
    return ReportFont{QStringLiteral("Arial"), points, true};
}

data::Connection& companyYear()
{
    return *dmGlobal->AdsLocal();
}

} // namespace

// --- Physical count cards -------------------------------------------------

QString TrptTarjetaIF::Title()
{
    return QString::fromUtf8("Tarjetas de Inventario Físico");
}

TrptTarjetaIF::TrptTarjetaIF(QObject* owner)
    : TfmMaestroReporte(owner), m_cards(std::make_unique<MemoryDataSource>(QStringList{
                                    QStringLiteral("DEPDMIN"), QStringLiteral("CDGOINV"), QStringLiteral("DESCMIN")}))
{
    setObjectName(QStringLiteral("rptTarjetaIF"));
    qrlTitulo->setCaption(Title());
    // Cards only: nothing but the detail band prints, so every card is cut
    // the same.
    PageHeaderBand->setEnabled(false);
    TitleBand1->setEnabled(false);
    ColumnHeaderBand1->setEnabled(false);
    // The report holds a bare pointer while m_cards keeps ownership. load therefore refills this
    // same object; replacing it would leave both reports pointing at a deleted source.
    Reporte().setDataSource(m_cards.get());
    Reporte().setTag(1);
    Reporte().setBeforePrint([this](ReportContext& context) { ReporteBeforePrint(context); });
    DetailBand1->setHeight(76);
    const struct
    {
        const char* field;
        double top;
    } lines[] = {{"DEPDMIN", 6}, {"CDGOINV", 16}, {"DESCMIN", 25}};
    // Each row prints twice, at 3 to 88 mm and at 90 to 175 mm, which leaves 2 mm between the
    // copies. The last text line ends at 31 mm of the 76 mm band; the rest of the card stays
    // blank.
    for (const double left : {3.0, 90.0}) {
        for (const auto& l : lines)
            DetailBand1->addDataText(QRectF(left, l.top, 85, 6), QString::fromLatin1(l.field))->setFont(plain(11));
    }

    TextPageSetup text;
    text.columns = 96;
    text.condensed = true;
    Rpt_Texto().setPageSetup(text);
    Rpt_Texto().setTitle(Title());
    Rpt_Texto().setDataSource(m_cards.get());
    // The text report needs its own handler, since ReporteBeforePrint is attached to the graphic
    // one; without it a text print could run before any card was loaded.
    Rpt_Texto().setBeforePrint([this](ReportContext&) { load(); });
    ReportBand* card = Rpt_Texto().addBand(BandKind::Detail, 15);
    const struct
    {
        const char* field;
        int line;
    } textLines[] = {{"DEPDMIN", 4}, {"CDGOINV", 6}, {"DESCMIN", 8}};
    // Positions here count characters: 43 wide from column 1 and from column 45 gives 1 to 43 and
    // 45 to 87, inside the 96 columns set above.
    for (const int column : {1, 45}) {
        for (const auto& l : textLines)
            card->addDataText(TextReport::cell(l.line, column, 43), QString::fromLatin1(l.field));
    }
}

TrptTarjetaIF::~TrptTarjetaIF() = default;

// Clearing first keeps a second print from doubling the cards. Items is read at this moment, so
// the range may be set after construction but must be set before printing.
void TrptTarjetaIF::load()
{
    m_cards->clear();
    for (const SerialNumbers::CountCard& c : SerialNumbers::CountCards(companyYear(), Items))
        m_cards->addRow({c.group, c.item, c.description});
}

void TrptTarjetaIF::ReporteBeforePrint(ReportContext& context)
{
    TfmMaestroReporte::ReporteBeforePrint(context);
    load();
}

TfrmPreview* TrptTarjetaIF::Print(const SerialNumbers::Range& items)
{
    return PreviewCommand(Title(), QStringLiteral("Error al imprimir las tarjetas de inventario"), [&]() {
        auto form = std::make_unique<TrptTarjetaIF>();
        form->Items = items;
        return form;
    });
}

// --- Serials list -----------------------------------------------------------

namespace {

// The order is a contract: RunSerialsReport adds its values by position in this order, and the
// column table picks fields by index. A field inserted in the middle shifts both.
const QStringList kSerialFields{QStringLiteral("MANIFIESTO"), QStringLiteral("CDGOINV"), QStringLiteral("ARTICULO"),
                                QStringLiteral("FNTECOM"),    QStringLiteral("PREFCOM"), QStringLiteral("CBTECOM"),
                                QStringLiteral("FNTEFAC"),    QStringLiteral("PREFFAC"), QStringLiteral("CBTEFAC"),
                                QStringLiteral("CLIENTE"),    QStringLiteral("FECHA"),   QStringLiteral("CAC"),
                                QStringLiteral("PEDIPDC"),    QStringLiteral("SERIAL")};

} // namespace

QString TRptSeriales::Title()
{
    return QStringLiteral("Seriales");
}

TRptSeriales::TRptSeriales(QObject* owner)
    : TfmMaestroReporte(owner), m_rows(std::make_unique<MemoryDataSource>(kSerialFields))
{
    setObjectName(QStringLiteral("RptSeriales"));
    PageSetup setup = Reporte().pageSetup();
    setup.setOrientation(PageSetup::Orientation::Landscape);
    Reporte().setPageSetup(setup);
    Reporte().setDataSource(m_rows.get());
    Reporte().setPrintIfEmpty(true);
    qrlTitulo->setCaption(Title());

    // Columns: heading, field, width in millimetres.
    const struct
    {
        const char* caption;
        // Index into kSerialFields. Headings and field names do not always agree: heading ARTICULO
        // takes index 1, CDGOINV, and DESCRIPCION takes index 2, ARTICULO.
        int field;
        double width;
    } columns[] = {{"MANIFIESTO", 0, 22}, {"ARTICULO", 1, 30}, {"DESCRIPCION", 2, 32}, {"FUENTE", 3, 12},
                   {"PREFIJO", 4, 13},    {"ENTRADA", 5, 16},  {"FUENTE", 6, 12},      {"PREFIJO", 7, 13},
                   {"FACTURA", 8, 16},    {"CLIENTE", 9, 22},  {"FECHA", 10, 18},      {"ESTADO", 11, 12},
                   {"PEDIDO", 12, 14},    {"SERIAL", 13, 40}};
    ColumnHeaderBand1->setHeight(6);
    DetailBand1->setHeight(5);
    double x = 0;
    for (const auto& c : columns) {
        ColumnHeaderBand1->addLabel(QRectF(x, 0.5, c.width, 5), QString::fromLatin1(c.caption))->setFont(bold(7));
        DetailBand1->addDataText(QRectF(x, 0, c.width, 5), kSerialFields.at(c.field))->setFont(plain(7));
        // One millimetre parts the columns: the first, 22 wide, starts at 0, the second at 23 and
        // the third at 54. Heading and value share x, so a changed width moves both.
        x += c.width + 1;
    }
}

TRptSeriales::~TRptSeriales() = default;

// The period caption is made here because the dates are filled in after construction. They are
// written in the default locale's short form; a null date gives empty text.
TfrmPreview* TRptSeriales::ReportePreview()
{
    const QLocale locale;
    lblFechaCorte->setCaption(QStringLiteral("Del ") + locale.toString(DateFrom, QLocale::ShortFormat) +
                              QStringLiteral(" Al ") + locale.toString(DateTo, QLocale::ShortFormat));
    return buildPreview(false, true);
}

// Takes ownership of the form, whose DateFrom and DateTo the caller must already have set. The
// parameters put the item flag first, but SerialsList is given the manifest range before the item
// range.
TfrmPreview* TRptSeriales::RunSerialsReport(std::unique_ptr<TRptSeriales> form, bool itemRange, bool manifestRange,
                                            const QString& firstItem, const QString& lastItem,
                                            const QString& firstManifest, const QString& lastManifest)
{
    return PreviewCommand(
        Title(), QStringLiteral("Error al imprimir los seriales"), [&]() -> std::unique_ptr<TRptSeriales> {
            const QList<SerialNumbers::SerialRow> rows = SerialNumbers::SerialsList(
                companyYear(), form->DateFrom, form->DateTo, {manifestRange, firstManifest, lastManifest},
                {itemRange, firstItem, lastItem});
            for (const SerialNumbers::SerialRow& r : rows)
                form->m_rows->addRow({r.manifest, r.item, r.reference, r.purchaseSource, r.purchasePrefix,
                                      r.purchaseNumber, r.invoiceSource, r.invoicePrefix, r.invoiceNumber, r.customer,
                                      r.date, r.status, r.order, r.serial});
            // The lambda captures form by reference, so a plain return would try to copy the
            // unique_ptr, which cannot be copied.
            return std::move(form);
        });
}

// --- Packing list -------------------------------------------------------------

TRptpackList::TRptpackList(QObject* owner)
    : TfmMaestroReporte(owner), m_lines(std::make_unique<MemoryDataSource>(QStringList{QStringLiteral("Linea")}))
{
    setObjectName(QStringLiteral("RptpackList"));
    // The caller's lines are the whole print: no page heading, no title.
    PageHeaderBand->setEnabled(false);
    TitleBand1->setEnabled(false);
    ColumnHeaderBand1->setEnabled(false);
    Reporte().setDataSource(m_lines.get());
    Reporte().setPrintIfEmpty(true);
    DetailBand1->setHeight(5);
    // A fixed-pitch font keeps text that is aligned with spaces in straight columns. The width is
    // measured once, here, so a page setup changed later would not widen the line.
    DetailBand1->addDataText(QRectF(0, 0, Reporte().pageSetup().printableRectMm().width(), 5), QStringLiteral("Linea"))
        ->setFont(ReportFont{QStringLiteral("Courier New"), 10});
}

TRptpackList::~TRptpackList() = default;

TfrmPreview* TRptpackList::PreviewPackingList(const QStringList& lines)
{
    auto form = std::make_unique<TRptpackList>();
    for (const QString& line : lines)
        form->m_lines->addRow({line});
    return PreviewAndKeep(std::move(form));
}

} // namespace zav
