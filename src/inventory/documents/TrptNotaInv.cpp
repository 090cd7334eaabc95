#include "inventory/documents/TrptNotaInv.h"

#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/prints/DatasetReportSource.h"
#include "frame/prints/PreviewCommand.h"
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

#include <tuple>

namespace zav {

using namespace report;

namespace {

const QString kSignature = QStringLiteral("_________________________");

ReportFont bold(double points = 9)
{
    return ReportFont{QStringLiteral("Arial"), points, true};
}

ReportFont plain(double points = 9)
{
    return ReportFont{QStringLiteral("Arial"), points};
}

} // namespace

TrptNotaInv::TrptNotaInv(data::Connection* companyYear, QObject* owner)
    : TfmMaestroReporte(owner), m_connection(companyYear)
{
    setObjectName(QStringLiteral("rptNotaInv"));
    tblReport = new data::Table(companyYear);
    tblReport->setName(QStringLiteral("tblReport"));
    tblReport->setTableName(QStringLiteral("TBLKONDC"));
    tblReport->setIndexName(QStringLiteral("CMPBNTE"));
    tblReport->setReadOnly(true);
    dtsReport = new data::DataSource(tblReport, this);
    tblLineas = new data::Table(companyYear);
    tblLineas->setName(QStringLiteral("tblLineas"));
    tblLineas->setTableName(QStringLiteral("TBLKONTR"));
    tblLineas->setIndexName(QStringLiteral("CMPBNTE"));
    tblLineas->setReadOnly(true);
    tblLineas->setMasterSource(dtsReport);
    tblLineas->setMasterFields(QStringLiteral("FNTEDCT;PREFDCT;CBTEDCT"));
    tblLineas->addCalculatedField(QStringLiteral("Cantidad"), data::FieldType::Double);
    tblLineas->addCalculatedField(QStringLiteral("CdgoCtaInv"), data::FieldType::Character, 42);
    tblLineas->onCalcFields = [](data::Dataset& d) {
        const double in = d.fieldByName(QStringLiteral("CANEMVI"))->asFloat();
        const double out = d.fieldByName(QStringLiteral("CANSMVI"))->asFloat();
        d.fieldByName(QStringLiteral("Cantidad"))->setAsFloat(out < in ? in : -out);
        const QString account = d.fieldByName(QStringLiteral("CDGOCTA"))->asString().trimmed();
        const QString item = d.fieldByName(QStringLiteral("CDGOINT"))->asString().trimmed();
        d.fieldByName(QStringLiteral("CdgoCtaInv"))
            ->setAsString(item.isEmpty() ? account : account + QLatin1Char('-') + item);
    };
    m_headerSource = std::make_unique<DatasetReportSource>(tblReport);
    m_lineSource = std::make_unique<DatasetReportSource>(tblLineas);
    Reporte().setTag(1);
    buildGraphic();
    buildText();
}

TrptNotaInv::~TrptNotaInv()
{
    delete tblLineas;
    delete dtsReport;
    delete tblReport;
}

void TrptNotaInv::buildGraphic()
{
    Report& r = Reporte();
    r.setDataSource(m_headerSource.get());
    const double width = r.pageSetup().printableRectMm().width();
    const QString values = gParams.ValueFormat;
    const QString quantities = gParams.QuantityFormat;
    auto label = [](ReportBand* band, const QRectF& g, const QString& caption, const QString& name) {
        ReportLabel* l = band->addLabel(g, caption);
        l->setName(name);
        l->setFont(bold());
        return l;
    };
    auto field = [](ReportBand* band, const QRectF& g, const QString& f, const QString& name) {
        ReportDataText* t = band->addDataText(g, f);
        t->setName(name);
        t->setFont(plain());
        return t;
    };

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
    qrlCliProv->setEnabled(false);
    qrlClienteProveedor->setEnabled(false);
    qrlNumeroOrden = label(DetailBand1, QRectF(0, 13, 30, 5), QString::fromUtf8("Número Orden :"),
                           QStringLiteral("qrlNumeroOrden"));
    qrdNumeroOrden = field(DetailBand1, QRectF(31, 13, 20, 5), QStringLiteral("NPEDMVI"), QStringLiteral("qrdNumeroOrden"));
    label(DetailBand1, QRectF(0, 23, 45, 5), QString::fromUtf8("Código "), QStringLiteral("qrlCodigo"));
    label(DetailBand1, QRectF(46, 23, 60, 5), QString::fromUtf8("Detalle de la Transacción"),
          QStringLiteral("qrlDetalle"));
    label(DetailBand1, QRectF(width - 90, 23, 28, 5), QStringLiteral("Cantidad"), QStringLiteral("qrlCantidad"))
        ->setAlignment(Qt::AlignRight);
    label(DetailBand1, QRectF(width - 60, 23, 29, 5), QString::fromUtf8("Débitos"), QStringLiteral("qrlDebitos"))
        ->setAlignment(Qt::AlignRight);
    label(DetailBand1, QRectF(width - 30, 23, 30, 5), QString::fromUtf8("Créditos"), QStringLiteral("qrlCreditos"))
        ->setAlignment(Qt::AlignRight);
    DetailBand1->addShape(QRectF(0, 28.5, width, 0.5), ShapeKind::HorizontalLine);

    QRSubDetail1 = r.addSubDetail(DetailBand1, m_lineSource.get(), 5);
    QRSubDetail1->setName(QStringLiteral("QRSubDetail1"));
    field(QRSubDetail1, QRectF(0, 0, 45, 5), QStringLiteral("CdgoCtaInv"), QStringLiteral("qrdCuenta"));
    field(QRSubDetail1, QRectF(46, 0, width - 136, 5), QStringLiteral("DESCMVK"), QStringLiteral("qrdDescripcion"));
    ReportDataText* quantity =
        field(QRSubDetail1, QRectF(width - 90, 0, 28, 5), QStringLiteral("Cantidad"), QStringLiteral("qrdCantidad"));
    quantity->setAlignment(Qt::AlignRight);
    quantity->setDisplayFormat(quantities);
    for (const auto& [x, w, f, name] : {std::tuple{width - 60, 29.0, "VRDBMVK", "qrdDebito"},
                                        std::tuple{width - 30, 30.0, "VRCRMVK", "qrdCredito"}}) {
        ReportDataText* amount = field(QRSubDetail1, QRectF(x, 0, w, 5), QLatin1String(f), QLatin1String(name));
        amount->setAlignment(Qt::AlignRight);
        amount->setDisplayFormat(values);
    }

    ReportBand* footer = r.addBand(BandKind::Summary, 40);
    footer->setName(QStringLiteral("GroupFooterBand1"));
    label(footer, QRectF(46, 2, 60, 5), QStringLiteral("T O T A L E S"), QStringLiteral("qrlTotales"));
    for (const auto& [x, w, f, name] :
         {std::tuple{width - 60, 29.0, "SUDBDCT", "qrdSuDb"}, std::tuple{width - 30, 30.0, "SUCRDCT", "qrdSuCr"}}) {
        ReportDataText* total = field(footer, QRectF(x, 2, w, 5), QLatin1String(f), QLatin1String(name));
        total->setDataSource(m_headerSource.get());
        total->setAlignment(Qt::AlignRight);
        total->setDisplayFormat(values);
        total->setFont(bold());
    }
    label(footer, QRectF(0, 18, 52, 5), QString::fromUtf8("Elaboró: _______________"), QStringLiteral("qrlElaboro"));
    label(footer, QRectF(56, 18, 52, 5), QString::fromUtf8("Revisó: _______________"), QStringLiteral("qrlReviso"));
    label(footer, QRectF(112, 18, 52, 5), QString::fromUtf8("Aprobó: _______________"), QStringLiteral("qrlAprobo"));
    label(footer, QRectF(0, 30, 70, 5), QStringLiteral("_______________________________"),
          QStringLiteral("qrlFirma"));
    label(footer, QRectF(0, 35, 30, 5), QStringLiteral("C.C. :"), QStringLiteral("qrlCedula"));
    label(footer, QRectF(40, 35, 40, 5), QStringLiteral("Recibí Conforme"), QStringLiteral("qrlRecibi"));
}

void TrptNotaInv::buildText()
{
    TextReport& t = Rpt_Texto();
    t.setDataSource(m_headerSource.get());
    const QString values = gParams.ValueFormat;
    const QString quantities = gParams.QuantityFormat;
    auto cell = &TextReport::cell;

    ReportBand* page = t.addBand(BandKind::PageHeader, 3);
    page->addSystemData(cell(0, 0, 30), SystemDataKind::DateTime, QStringLiteral("Impreso  "));
    m_textTitulo = page->addLabel(cell(0, 31, 50), QStringLiteral("TITULO_REPORTE"));
    m_textTitulo->setAlignment(Qt::AlignHCenter);
    page->addSystemData(cell(0, 90, 12), SystemDataKind::PageNumber, QStringLiteral("Pag  "))
        ->setAlignment(Qt::AlignRight);
    m_textCorte = page->addLabel(cell(1, 31, 50), QStringLiteral("FECHACIERRE"));
    m_textCorte->setAlignment(Qt::AlignHCenter);

    ReportBand* heading = t.addBand(BandKind::ColumnHeader, 2);
    heading->addDataText(cell(0, 0, 2), QStringLiteral("FNTEDCT"));
    heading->addLabel(cell(0, 2, 1), QStringLiteral("-"));
    heading->addDataText(cell(0, 3, 2), QStringLiteral("PREFDCT"));
    heading->addDataText(cell(0, 6, 6), QStringLiteral("CBTEDCT"));
    heading->addDataText(cell(0, 14, 10), QStringLiteral("FECHDCT"));
    m_textTipo = heading->addLabel(cell(0, 26, 60), QStringLiteral("COMPROBANTE DE CONTABILIDAD"));

    ReportBand* detail = t.addBand(BandKind::Detail, 6);
    detail->addLabel(cell(0, 0, 10), QStringLiteral("CONCEPTO"));
    detail->addDataText(cell(0, 11, 60), QStringLiteral("DESCDCT"));
    m_textCliProv = detail->addLabel(cell(1, 0, 18), QStringLiteral("CLIENTE/PROVEEDOR"));
    m_textClienteProveedor = detail->addLabel(cell(1, 19, 60), QString());
    detail->addLabel(cell(2, 0, 15), QStringLiteral("NUMERO ORDEN :"));
    detail->addDataText(cell(2, 16, 6), QStringLiteral("NPEDMVI"));
    detail->addLabel(cell(4, 0, 22), QStringLiteral("CODIGO "));
    detail->addLabel(cell(4, 23, 30), QStringLiteral("DETALLE DE LA TRANSACCION"));
    detail->addLabel(cell(4, 54, 12), QStringLiteral("CANTIDAD"))->setAlignment(Qt::AlignRight);
    detail->addLabel(cell(4, 67, 16), QStringLiteral("DEBITOS"))->setAlignment(Qt::AlignRight);
    detail->addLabel(cell(4, 84, 16), QStringLiteral("CREDITOS"))->setAlignment(Qt::AlignRight);
    detail->addLabel(cell(5, 0, 100), QString(100, QLatin1Char('-')));

    ReportBand* lines = t.addSubDetail(detail, m_lineSource.get(), 1);
    TextSubDetail1 = lines;
    lines->addDataText(cell(0, 0, 22), QStringLiteral("CdgoCtaInv"));
    lines->addDataText(cell(0, 23, 30), QStringLiteral("DESCMVK"));
    ReportDataText* quantity = lines->addDataText(cell(0, 54, 12), QStringLiteral("Cantidad"));
    quantity->setAlignment(Qt::AlignRight);
    quantity->setDisplayFormat(quantities);
    for (const auto& [column, f] : {std::pair{67, "VRDBMVK"}, std::pair{84, "VRCRMVK"}}) {
        ReportDataText* amount = lines->addDataText(cell(0, column, 16), QLatin1String(f));
        amount->setAlignment(Qt::AlignRight);
        amount->setDisplayFormat(values);
    }

    ReportBand* footer = t.addBand(BandKind::Summary, 8);
    footer->addLabel(cell(0, 23, 30), QStringLiteral("TOTALES"));
    for (const auto& [column, f] : {std::pair{67, "SUDBDCT"}, std::pair{84, "SUCRDCT"}}) {
        ReportDataText* total = footer->addDataText(cell(0, column, 16), QLatin1String(f));
        total->setAlignment(Qt::AlignRight);
        total->setDisplayFormat(values);
    }
    footer->addLabel(cell(3, 0, 34), QStringLiteral("ELABORO :") + kSignature);
    footer->addLabel(cell(3, 36, 34), QStringLiteral("REVISO :") + kSignature);
    footer->addLabel(cell(3, 72, 34), QStringLiteral("APROBO :") + kSignature);
    footer->addLabel(cell(5, 0, 34), QStringLiteral("C.C. :"));
    footer->addLabel(cell(5, 36, 34), QStringLiteral("RECIBI CONFORME "));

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
    tblReport->setMasterSource(master);
    tblReport->setMasterFields(QStringLiteral("FNTEDCT;PREFDCT;CBTEDCT"));
}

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
    if (!tblReport->active())
        OpenTableOrAbort(*tblReport);
    if (!tblLineas->active())
        OpenTableOrAbort(*tblLineas);
}

void TrptNotaInv::ReporteBeforePrint(ReportContext& context)
{
    TfmMaestroReporte::ReporteBeforePrint(context);
    OpenDatasets();
    qrlNumeroOrden->setEnabled(ShowOrderNumber);
    qrdNumeroOrden->setEnabled(ShowOrderNumber);
}

namespace {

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
    return PrintStockDocument(window, showOrderNumber, nullptr, party);
}

TfrmPreview* PrintStockDocument(TfmNotaInv& window, bool showOrderNumber,
                                const std::function<std::unique_ptr<TrptNotaInv>(data::Connection*)>& make,
                                StockDocumentParty party)
{
    const QString title = window.windowTitle();
    return PreviewCommand(title, QStringLiteral("Error al imprimir el documento"), [&]() -> std::unique_ptr<TrptNotaInv> {
        data::Connection* connection = window.tblMaestro->connection();
        auto report = make ? make(connection) : std::make_unique<TrptNotaInv>(connection);
        report->qrlTitulo->setCaption(title);
        report->qrlTitulo->setEnabled(false);
        const QString source = window.tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->asString().trimmed();
        const QString sourceName =
            lookupName(connection, QStringLiteral("SELECT DESCFTE FROM TBLPARFT WHERE CDGOFTE = :code"), source);
        if (!sourceName.isEmpty())
            report->qrlTipoNota->setCaption(sourceName);
        report->tblReport->setFilter(
            QStringLiteral("FNTEDCT = :fuente AND PREFDCT = :prefijo AND CBTEDCT = :numero"),
            {{QStringLiteral("fuente"), window.tblMaestro->fieldByName(QStringLiteral("FNTEDCT"))->asString()},
             {QStringLiteral("prefijo"), window.tblMaestro->fieldByName(QStringLiteral("PREFDCT"))->asString()},
             {QStringLiteral("numero"), window.tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->asString()}});
        report->tblReport->setFiltered(true);
        const QString code = window.tblMaestro->fieldByName(QStringLiteral("CLPRDCT"))->asString().trimmed();
        if (!code.isEmpty()) {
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
        report->OpenDatasets();
        return report;
    });
}

} // namespace zav
