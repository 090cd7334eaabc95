/*
 * Prints a stock document as a voucher in two forms, a graphic page and a text twin, both laid out
 * from one list of columns. The constructor prepares the header and line tables and builds both
 * layouts, with the figures still to come. PrintStockDocument then creates the report, sets its
 * captions, filters the header down to one document, looks up the customer or supplier and opens
 * the tables. The twin copies its variable captions from the paper's labels just before printing,
 * so callers set them in one place.
 */
#include "inventory/documents/TrptNotaInv.h"

#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/prints/DatasetReportSource.h"
#include "frame/prints/PreviewCommand.h"
#include "frame/prints/PrintedText.h"
#include "frame/prints/VoucherPrintTables.h"
#include "inventory/documents/TfmNotaInv.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportContext.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/ReportShape.h"
#include "platform/report/ReportSystemData.h"
#include "platform/report/TextReport.h"

#include <QHash>
#include <algorithm>
#include <tuple>

namespace zav {

using namespace report;

namespace {

const QString kSignature = QStringLiteral("_________________________");

} // namespace

// The fixed paper widths add up to 94 mm, plus a gap for each column, so a printable width of 190
// mm leaves 92 mm for the description. In text the columns start at 0, 23, 60, 73 and 90, and the
// layout ends at 106. Where the fourth value is empty, the twin reads the same field as the paper.
QList<TrptNotaInv::LineColumn> TrptNotaInv::StandardColumns()
{
    // The line's detail holds 36 characters (DESCMVK): the twin prints them
    // all, and on paper it takes what the code and the figures leave, which
    // they keep to what they print.
    return {
        {QString::fromUtf8("Código "), QStringLiteral("CODIGO "), QStringLiteral("CdgoCtaInv"), {}, 28, 22},
        {QString::fromUtf8("Detalle de la Transacción"), QStringLiteral("DETALLE DE LA TRANSACCION"),
         QStringLiteral("DESCMVK"), {}, 0, 36},
        {QStringLiteral("Cantidad"), QStringLiteral("CANTIDAD"), QStringLiteral("Cantidad"), {}, 18, 12,
         LineColumn::Quantity},
        {QString::fromUtf8("Débitos"), QStringLiteral("DEBITOS"), QStringLiteral("VRDBMVK"), {}, 24, 16,
         LineColumn::Amount},
        {QString::fromUtf8("Créditos"), QStringLiteral("CREDITOS"), QStringLiteral("VRCRMVK"), {}, 24, 16,
         LineColumn::Amount},
    };
}

TrptNotaInv::TrptNotaInv(data::Connection* companyYear, QObject* owner)
    : TrptNotaInv(companyYear, owner, StandardColumns())
{
}

TrptNotaInv::TrptNotaInv(data::Connection* companyYear, QObject* owner, const QList<LineColumn>& columns)
    : TfmMaestroReporte(owner), m_connection(companyYear),
      m_tables(std::make_unique<VoucherPrintTables>(companyYear, this, QStringLiteral("tblLineas")))
{
    setObjectName(QStringLiteral("rptNotaInv"));
    tblReport = m_tables->header();
    dtsReport = m_tables->headerSource();
    tblLineas = m_tables->lines();
    // The calculated fields are added before the layouts that print them are built and before the
    // tables are opened.
    tblLineas->addCalculatedField(QStringLiteral("Cantidad"), data::FieldType::Double);
    tblLineas->addCalculatedField(QStringLiteral("CdgoCtaInv"), data::FieldType::Character, 42);
    tblLineas->onCalcFields = [](data::Dataset& d) {
        const double in = d.fieldByName(QStringLiteral("CANEMVI"))->asFloat();
        const double out = d.fieldByName(QStringLiteral("CANSMVI"))->asFloat();
        // Gives the quantity its direction: 5 in and 0 out prints 5, while 0 in and 5 out prints
        // -5.
        d.fieldByName(QStringLiteral("Cantidad"))->setAsFloat(out < in ? in : -out);
        const QString account = d.fieldByName(QStringLiteral("CDGOCTA"))->asString().trimmed();
        const QString item = d.fieldByName(QStringLiteral("CDGOINT"))->asString().trimmed();
        // Account 1435 with item 20 prints as 1435-20; without an item the account stands alone,
        // with no dash.
        d.fieldByName(QStringLiteral("CdgoCtaInv"))
            ->setAsString(item.isEmpty() ? account : account + QLatin1Char('-') + item);
    };
    Reporte().setTag(1);
    buildGraphic(columns);
    buildText(columns);
}

TrptNotaInv::~TrptNotaInv() = default;

// Places everything from the printable width, so the document number and date are measured back
// from the right edge and follow the page setup. It has to run before buildText's print hook is
// used, because that hook reads the labels created here.
void TrptNotaInv::buildGraphic(const QList<LineColumn>& columns)
{
    Report& r = Reporte();
    r.setDataSource(m_tables->headerRows());
    const double width = r.pageSetup().printableRectMm().width();
    const auto label = &AddVoucherLabel;
    const auto field = &AddVoucherField;

    ColumnHeaderBand1->setHeight(8);
    qrlTipoNota = label(ColumnHeaderBand1, QRectF(0, 1, width - 80, 6), QStringLiteral("COMPROBANTE DE CONTABILIDAD"),
                        QStringLiteral("qrlTipoNota"));
    field(ColumnHeaderBand1, QRectF(width - 78, 1, 7, 6), QStringLiteral("FNTEDCT"), QStringLiteral("qrdFuente"));
    label(ColumnHeaderBand1, QRectF(width - 71, 1, 3, 6), QStringLiteral("-"), QStringLiteral("qrlGuion"));
    field(ColumnHeaderBand1, QRectF(width - 68, 1, 7, 6), QStringLiteral("PREFDCT"), QStringLiteral("qrdPrefijo"));
    field(ColumnHeaderBand1, QRectF(width - 60, 1, 20, 6), QStringLiteral("CBTEDCT"), QStringLiteral("qrdNumero"));
    field(ColumnHeaderBand1, QRectF(width - 35, 1, 35, 6), QStringLiteral("FECHDCT"), QStringLiteral("qrdFecha"))
        ->setAlignment(Qt::AlignRight);

    DetailBand1->setHeight(30);
    label(DetailBand1, QRectF(0, 1, 25, 5), QStringLiteral("Concepto:"), QStringLiteral("qrlConcepto"));
    field(DetailBand1, QRectF(26, 1, width - 26, 5), QStringLiteral("DESCDCT"), QStringLiteral("qrdConcepto"));
    qrlCliProv = label(DetailBand1, QRectF(0, 7, 25, 5), QStringLiteral("Cliente: "), QStringLiteral("qrlCliProv"));
    qrlClienteProveedor =
        label(DetailBand1, QRectF(26, 7, width - 26, 5), QString(), QStringLiteral("qrlClienteProveedor"));
    // Hidden until SetParty receives a name, so a document without a customer or supplier shows no
    // empty line for it.
    qrlCliProv->setEnabled(false);
    qrlClienteProveedor->setEnabled(false);
    qrlNumeroOrden = label(DetailBand1, QRectF(0, 13, 30, 5), QString::fromUtf8("Número Orden :"),
                           QStringLiteral("qrlNumeroOrden"));
    qrdNumeroOrden = field(DetailBand1, QRectF(31, 13, 20, 5), QStringLiteral("NPEDMVI"), QStringLiteral("qrdNumeroOrden"));
    DetailBand1->addShape(QRectF(0, 28.5, width, 0.5), ShapeKind::HorizontalLine);
    QRSubDetail1 = r.addSubDetail(DetailBand1, m_tables->lineRows(), 5);
    QRSubDetail1->setName(QStringLiteral("QRSubDetail1"));

    // The columns left to right, a millimetre apart; the description takes
    // the room the others leave, and a text longer than its column is cut
    // where the column ends, clear of the next one.
    constexpr double kGap = 1;
    double fixed = 0;
    for (const LineColumn& c : columns)
        fixed += c.widthMm + kGap;
    // A gap was counted for each column, but none follows the last, so one is given back. The
    // description keeps at least 10 mm even if the fixed columns overrun the page. A column of
    // width 0 takes the whole remainder, so a layout has room for just one of them.
    const double stretch = std::max(10.0, width - fixed + kGap);
    double x = 0;
    QHash<QString, double> left;
    for (const LineColumn& c : columns) {
        const double w = c.widthMm > 0 ? c.widthMm : stretch;
        const QString name = c.field == QLatin1String("DESCMVK") ? QStringLiteral("Descripcion") : c.field;
        const Qt::Alignment align = c.kind == LineColumn::Text ? Qt::AlignLeft : Qt::AlignRight;
        ReportLabel* title = label(DetailBand1, QRectF(x, 23, w, 5), c.caption, QStringLiteral("qrl") + name);
        title->setAlignment(align);
        // A title wider than its column prints smaller, never over the next.
        const double ink = PrintedWidthMm(title->font(), c.caption);
        // A 10 point title that needs 20 mm in a 16 mm column becomes 0.97 * 10 * 16 / 20 = 7.76
        // points. The 0.97 leaves a little slack, and the size does not go below 6 points.
        if (ink > w) {
            ReportFont font = title->font();
            font.pointSize = std::max(6.0, 0.97 * font.pointSize * w / ink);
            title->setFont(font);
        }
        ReportDataText* value = field(QRSubDetail1, QRectF(x, 0, w, 5), c.field, QStringLiteral("qrd") + name);
        value->setAlignment(align);
        // Text is cut at print time, when the row's value is known, to one gap less than the
        // column. Numbers are not cut, since a shortened figure would read as a different amount;
        // they get a display format instead.
        if (c.kind == LineColumn::Text)
            value->setPrintHook([value, room = w - kGap](QString& text) {
                text.truncate(FittingLength(value->font(), text, room));
            });
        else
            value->setDisplayFormat(c.kind == LineColumn::Quantity ? gParams.QuantityFormat : gParams.ValueFormat);
        left.insert(c.field, x);
        x += w + kGap;
    }
    // Found by field name, so the totals follow their columns wherever the list puts them. The
    // second argument is the position used when a layout has no such column.
    const double debitX = left.value(QStringLiteral("VRDBMVK"), width - 60);
    const double creditX = left.value(QStringLiteral("VRCRMVK"), width - 30);

    // The totals close the document they sum, read from its own header row.
    ReportBand* footer = r.addGroupFooter(r.addGroup(DetailBand1, &VoucherPrintTables::DocumentKey), 40);
    footer->setName(QStringLiteral("GroupFooterBand1"));
    // Starts at 46 mm and is debitX - 47 wide, so it ends a millimetre before the debits. A layout
    // whose debits start at 47 mm or less would leave it no width.
    label(footer, QRectF(46, 2, debitX - 47, 5), QStringLiteral("T O T A L E S"), QStringLiteral("qrlTotales"));
    // Each total is as wide as its column. On the transfer voucher with 190 mm of width, debits
    // start at 137 and credits at 164, which gives 164 - 137 - 1 = 26 mm and 190 - 164 = 26 mm.
    for (const auto& [x, w, f, name] : {std::tuple{debitX, creditX - debitX - kGap, "SUDBDCT", "qrdSuDb"},
                                        std::tuple{creditX, width - creditX, "SUCRDCT", "qrdSuCr"}}) {
        ReportDataText* total = field(footer, QRectF(x, 2, w, 5), QLatin1String(f), QLatin1String(name));
        total->setAlignment(Qt::AlignRight);
        total->setDisplayFormat(gParams.ValueFormat);
        total->setFont(VoucherBold());
    }
    label(footer, QRectF(0, 18, 52, 5), QString::fromUtf8("Elaboró: _______________"), QStringLiteral("qrlElaboro"));
    label(footer, QRectF(56, 18, 52, 5), QString::fromUtf8("Revisó: _______________"), QStringLiteral("qrlReviso"));
    label(footer, QRectF(112, 18, 52, 5), QString::fromUtf8("Aprobó: _______________"), QStringLiteral("qrlAprobo"));
    label(footer, QRectF(0, 30, 70, 5), QStringLiteral("_______________________________"),
          QStringLiteral("qrlFirma"));
    label(footer, QRectF(0, 35, 30, 5), QStringLiteral("C.C. :"), QStringLiteral("qrlCedula"));
    label(footer, QRectF(40, 35, 40, 5), QStringLiteral("Recibí Conforme"), QStringLiteral("qrlRecibi"));
}

void TrptNotaInv::buildText(const QList<LineColumn>& columns)
{
    TextReport& t = Rpt_Texto();
    t.setDataSource(m_tables->headerRows());
    auto cell = &TextReport::cell;

    // The same columns as the paper, a blank apart; a layout wider than 80
    // columns goes to the printer condensed.
    QList<int> at;
    int edge = 0;
    for (const LineColumn& c : columns) {
        at << edge;
        edge += c.widthChars + 1;
    }
    // The blank counted after the last column is taken off again.
    const int width = edge - 1;
    // Found by position, unlike on paper: the last two columns of any list passed in must be debit
    // and credit, in that order, or the totals print under the wrong figures.
    const int debitAt = at.value(columns.size() - 2);
    const int creditAt = at.value(columns.size() - 1);
    // One width serves both totals and comes from the last column, so the debit and credit columns
    // need the same width.
    const int amountWidth = columns.isEmpty() ? 16 : columns.last().widthChars;

    ReportBand* page = t.addBand(BandKind::PageHeader, 3);
    page->addSystemData(cell(0, 0, 30), SystemDataKind::DateTime, QStringLiteral("Impreso  "));
    // The title begins at 31 and is width - 43 long, so it ends at width - 12, where the page
    // number starts. In a layout of 106 characters it runs from 31 to 94.
    m_textTitulo = page->addLabel(cell(0, 31, width - 43), QStringLiteral("TITULO_REPORTE"));
    m_textTitulo->setAlignment(Qt::AlignHCenter);
    page->addSystemData(cell(0, width - 12, 12), SystemDataKind::PageNumber, QStringLiteral("Pag  "))
        ->setAlignment(Qt::AlignRight);
    m_textCorte = page->addLabel(cell(1, 31, width - 43), QStringLiteral("FECHACIERRE"));
    m_textCorte->setAlignment(Qt::AlignHCenter);

    ReportBand* heading = t.addBand(BandKind::ColumnHeader, 2);
    heading->addDataText(cell(0, 0, 2), QStringLiteral("FNTEDCT"));
    heading->addLabel(cell(0, 2, 1), QStringLiteral("-"));
    heading->addDataText(cell(0, 3, 2), QStringLiteral("PREFDCT"));
    heading->addDataText(cell(0, 6, 6), QStringLiteral("CBTEDCT"));
    heading->addDataText(cell(0, 14, 10), QStringLiteral("FECHDCT"));
    m_textTipo = heading->addLabel(cell(0, 26, 60), QStringLiteral("COMPROBANTE DE CONTABILIDAD"));

    // Six rows: concept, party, order number, an empty one, the column captions on row 4 and the
    // dashed rule on row 5. The rule is as long as the layout is wide.
    ReportBand* detail = t.addBand(BandKind::Detail, 6);
    detail->addLabel(cell(0, 0, 10), QStringLiteral("CONCEPTO"));
    detail->addDataText(cell(0, 11, 60), QStringLiteral("DESCDCT"));
    m_textCliProv = detail->addLabel(cell(1, 0, 18), QStringLiteral("CLIENTE/PROVEEDOR"));
    m_textClienteProveedor = detail->addLabel(cell(1, 19, 60), QString());
    detail->addLabel(cell(2, 0, 15), QStringLiteral("NUMERO ORDEN :"));
    detail->addDataText(cell(2, 16, 6), QStringLiteral("NPEDMVI"));
    detail->addLabel(cell(5, 0, width), QString(width, QLatin1Char('-')));

    ReportBand* lines = t.addSubDetail(detail, m_tables->lineRows(), 1);
    TextSubDetail1 = lines;
    for (int i = 0; i < columns.size(); ++i) {
        const LineColumn& c = columns[i];
        const Qt::Alignment align = c.kind == LineColumn::Text ? Qt::AlignLeft : Qt::AlignRight;
        // A caption longer than its column takes the room of the blanks
        // before the next one.
        detail->addLabel(cell(4, at[i], c.widthChars), c.textCaption)->setAlignment(align);
        // A field given for the twin replaces the paper's field here alone; the transfer voucher
        // uses this to print account and item together where the paper has the account.
        ReportDataText* value =
            lines->addDataText(cell(0, at[i], c.widthChars), c.textField.isEmpty() ? c.field : c.textField);
        value->setAlignment(align);
        if (c.kind != LineColumn::Text)
            value->setDisplayFormat(c.kind == LineColumn::Quantity ? gParams.QuantityFormat : gParams.ValueFormat);
    }

    ReportBand* footer = t.addGroupFooter(t.addGroup(detail, &VoucherPrintTables::DocumentKey), 8);
    // Stands under the second column, or at 23 when the list has fewer than two.
    footer->addLabel(cell(0, at.value(1, 23), 30), QStringLiteral("TOTALES"));
    for (const auto& [column, f] : {std::pair{debitAt, "SUDBDCT"}, std::pair{creditAt, "SUCRDCT"}}) {
        ReportDataText* total = footer->addDataText(cell(0, column, amountWidth), QLatin1String(f));
        total->setAlignment(Qt::AlignRight);
        total->setDisplayFormat(gParams.ValueFormat);
    }
    // Three signature blocks of 34 characters at 0, 36 and 72 end at 106, the width of the
    // standard layout.
    footer->addLabel(cell(3, 0, 34), QStringLiteral("ELABORO :") + kSignature);
    footer->addLabel(cell(3, 36, 34), QStringLiteral("REVISO :") + kSignature);
    footer->addLabel(cell(3, 72, 34), QStringLiteral("APROBO :") + kSignature);
    footer->addLabel(cell(5, 0, 34), QStringLiteral("C.C. :"));
    footer->addLabel(cell(5, 36, 34), QStringLiteral("RECIBI CONFORME "));

    // Copied at print time because the paper's captions change after construction, through
    // SetParty and PrintStockDocument. The title depends on qrlEntidad being enabled, not on
    // qrlTitulo, so a title switched off on paper can still appear in the twin.
    t.setBeforePrint([this](ReportContext&) {
        m_textTitulo->setCaption(qrlEntidad->isEnabled() ? qrlTitulo->caption() : QString());
        m_textCorte->setCaption(lblFechaCorte->caption());
        m_textTipo->setCaption(qrlTipoNota->caption());
        m_textCliProv->setEnabled(qrlCliProv->isEnabled());
        m_textClienteProveedor->setEnabled(qrlClienteProveedor->isEnabled());
        m_textClienteProveedor->setCaption(qrlClienteProveedor->caption());
    });
}

void TrptNotaInv::LinkHeader(data::DataSource* master)
{
    m_tables->LinkHeader(master);
}

// A blank name hides the whole party line, even when there is a code, and this is how a party
// found in no table is left out. The text twin picks up the result in its print hook.
void TrptNotaInv::SetParty(bool customer, const QString& code, const QString& name)
{
    const bool shown = !name.trimmed().isEmpty();
    qrlCliProv->setEnabled(shown);
    qrlClienteProveedor->setEnabled(shown);
    qrlCliProv->setCaption(customer ? QStringLiteral("Cliente: ") : QStringLiteral("Proveedor: "));
    qrlClienteProveedor->setCaption(code.trimmed() + QStringLiteral("  ") + name.trimmed());
}

void TrptNotaInv::OpenDatasets()
{
    m_tables->Open();
}

void TrptNotaInv::ReporteBeforePrint(ReportContext& context)
{
    TfmMaestroReporte::ReporteBeforePrint(context);
    // Opened here as well, for a report that is printed without going through PrintStockDocument.
    OpenDatasets();
    // Applied at print time, so ShowOrderNumber may be set at any moment between construction and
    // printing.
    qrlNumeroOrden->setEnabled(ShowOrderNumber);
    qrdNumeroOrden->setEnabled(ShowOrderNumber);
}

namespace {

// Returns an empty text both when the code is not found and when the query fails. Callers take
// that as having no name, so a failed lookup costs the voucher a caption and does not stop the
// print.
QString lookupName(data::Connection* connection, const QString& sql, const QString& code)
{
    try {
        data::Query q(connection);
        q.setSql(sql);
        q.bind(QStringLiteral("code"), code);
        q.open();
        return q.isEmpty() ? QString() : q.fields().first()->asString().trimmed();
    } catch (const std::exception&) {
        return QString();
    }
}

} // namespace

TfrmPreview* PrintStockDocument(TfmNotaInv& window, bool showOrderNumber, StockDocumentParty party)
{
    // A null factory stands for the standard voucher.
    return PrintStockDocument(window, showOrderNumber, nullptr, party);
}

TfrmPreview* PrintStockDocument(TfmNotaInv& window, bool showOrderNumber,
                                const std::function<std::unique_ptr<TrptNotaInv>(data::Connection*)>& make,
                                StockDocumentParty party)
{
    return PrintStockDocument(window.windowTitle(), *window.tblMaestro, showOrderNumber, make, party);
}

TfrmPreview* PrintStockDocument(const QString& title, data::Table& header, bool showOrderNumber,
                                const std::function<std::unique_ptr<TrptNotaInv>(data::Connection*)>& make,
                                StockDocumentParty party)
{
    // The builder captures this function's arguments by reference, so it has to run before the
    // function returns; a builder kept for later would need its own copies.
    return PreviewCommand(title, QStringLiteral("Error al imprimir el documento"), [&]() -> std::unique_ptr<TrptNotaInv> {
        data::Connection* connection = header.connection();
        auto report = make ? make(connection) : std::make_unique<TrptNotaInv>(connection);
        report->qrlTitulo->setCaption(title);
        // The title is set but switched off on paper; the text twin still reads its caption.
        report->qrlTitulo->setEnabled(false);
        const QString source = header.fieldByName(QStringLiteral("FNTEDCT"))->asString().trimmed();
        const QString sourceName =
            lookupName(connection, QStringLiteral("SELECT DESCFTE FROM TBLPARFT WHERE CDGOFTE = :code"), source);
        // Without a name for the source, the general voucher caption set by buildGraphic stays.
        if (!sourceName.isEmpty())
            report->qrlTipoNota->setCaption(sourceName);
        // Source, prefix and number together pick out the one document shown in the window. The
        // values go in as the header stores them, not trimmed as for the lookup above, so that
        // they match the stored key.
        report->tblReport->setFilter(
            QStringLiteral("FNTEDCT = :fuente AND PREFDCT = :prefijo AND CBTEDCT = :numero"),
            {{QStringLiteral("fuente"), header.fieldByName(QStringLiteral("FNTEDCT"))->asString()},
             {QStringLiteral("prefijo"), header.fieldByName(QStringLiteral("PREFDCT"))->asString()},
             {QStringLiteral("numero"), header.fieldByName(QStringLiteral("CBTEDCT"))->asString()}});
        report->tblReport->setFiltered(true);
        const QString code = header.fieldByName(QStringLiteral("CLPRDCT"))->asString().trimmed();
        if (!code.isEmpty()) {
            // Customers are searched first and suppliers when that gives no name, so a code
            // present in both tables prints as a customer. A caller that passes Supplier skips the
            // first search, and the same code then prints as a supplier. If neither table has it,
            // SetParty gets an empty name and hides the line.
            const QString customer =
                party == StockDocumentParty::Supplier
                    ? QString()
                    : lookupName(connection, QStringLiteral("SELECT NOMBCLI FROM TBLCLICB WHERE CDGOCLI = :code"), code);
            const QString supplier = customer.isEmpty()
                                         ? lookupName(connection,
                                                      QStringLiteral("SELECT NOMBPRV FROM TBLPRVCB WHERE CDGOPRV = :code"),
                                                      code)
                                         : QString();
            report->SetParty(!customer.isEmpty(), code, customer.isEmpty() ? supplier : customer);
        }
        report->ShowOrderNumber = showOrderNumber;
        // Opened after the filter is in place, so that the tables start on the chosen document.
        report->OpenDatasets();
        return report;
    });
}

} // namespace zav
