#include "partners/reports/TrptComprasXProv.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/PreviewCommand.h"
#include "partners/reports/PayablesPrintKit.h"
#include "platform/data/Connection.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportContext.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportGroup.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/TextReport.h"

namespace zav {

using namespace PayablesPrint;

namespace {

const QString kPrvPurchasesTitle = QStringLiteral("Compras por Proveedor");
constexpr int kPrvPurchasesTextColumns = 80;

bool prvPurchasesPrintsFooter(report::ReportBand&, report::ReportContext& context)
{
    return !IsZeroAmount(context.value(QStringLiteral("ValorProveedor")).toDouble());
}

} // namespace

TrptComprasXProv::TrptComprasXProv(const PurchasesSelection& selection)
    : m_selection(selection),
      m_rows(std::make_unique<report::MemoryDataSource>(QStringList{
          QStringLiteral("CDGOPRV"), QStringLiteral("NOMBPRV"), QStringLiteral("NUIDMPR"), QStringLiteral("FECHMVK"),
          QStringLiteral("CBTEMVK"), QStringLiteral("VRDBMVK"), QStringLiteral("DESCMVK"), QStringLiteral("CANEMVI"),
          QStringLiteral("NPEDMVI"), QStringLiteral("CDGOINT"), QStringLiteral("ValorProveedor"),
          QStringLiteral("CantidadProveedor")}))
{
    setObjectName(QStringLiteral("rptComprasXProv"));
    qrlTitulo->setCaption(kPrvPurchasesTitle);
    Reporte().setTag(1);
    buildGraphic();
    buildText();
}

TrptComprasXProv::~TrptComprasXProv() = default;

void TrptComprasXProv::buildGraphic()
{
    report::Report& r = Reporte();
    r.setDataSource(m_rows.get());
    const QString value = gParams.ValueFormat;
    const QString quantity = gParams.QuantityFormat;
    const bool detailed = m_selection.detailed;

    // Lines and their headings print only in the detailed report.
    ColumnHeaderBand1->setEnabled(detailed);
    Label(ColumnHeaderBand1, 0, 1, 20, QStringLiteral("FECHA"), true);
    Label(ColumnHeaderBand1, 20, 1, 20, QStringLiteral("COMPROBANTE"), true);
    Label(ColumnHeaderBand1, 40, 1, 27, QStringLiteral("VALOR"), true, Qt::AlignRight);
    Label(ColumnHeaderBand1, 69, 1, 55, QStringLiteral("DESCRIPCION"), true);
    Label(ColumnHeaderBand1, 124, 1, 22, QStringLiteral("CANTIDAD"), true, Qt::AlignRight);
    Label(ColumnHeaderBand1, 148, 1, 16, QStringLiteral("PEDIDO"), true);
    Label(ColumnHeaderBand1, 164, 1, 31, QStringLiteral("ARTICULO"), true);
    DetailBand1->setEnabled(detailed);
    DetailBand1->setHeight(4.5);
    Field(DetailBand1, 0, 0, 20, QStringLiteral("FECHMVK"), DateMask());
    Field(DetailBand1, 20, 0, 20, QStringLiteral("CBTEMVK"));
    Field(DetailBand1, 40, 0, 27, QStringLiteral("VRDBMVK"), value);
    Field(DetailBand1, 69, 0, 55, QStringLiteral("DESCMVK"));
    Field(DetailBand1, 124, 0, 22, QStringLiteral("CANEMVI"), quantity);
    Field(DetailBand1, 148, 0, 16, QStringLiteral("NPEDMVI"));
    Field(DetailBand1, 164, 0, 31, QStringLiteral("CDGOINT"));

    report::ReportGroup* supplier = r.addGroup(DetailBand1, QStringLiteral("CDGOPRV"));
    report::ReportBand* foot = r.addGroupFooter(supplier, 6);
    foot->setName(QStringLiteral("GroupFooterProveedor"));
    Field(foot, 0, 1, 20, QStringLiteral("CDGOPRV"), {}, true);
    Field(foot, 20, 1, 70, QStringLiteral("NOMBPRV"), {}, true);
    Field(foot, 90, 1, 34, QStringLiteral("ValorProveedor"), value, true);
    Field(foot, 124, 1, 22, QStringLiteral("CantidadProveedor"), quantity, true);
    foot->setBeforePrint(prvPurchasesPrintsFooter);

    report::ReportBand* summary = r.addBand(report::BandKind::Summary, 7);
    summary->setName(QStringLiteral("SummaryBand1"));
    Label(summary, 20, 1, 40, QStringLiteral("TOTAL"), true);
    report::ReportExpression* total = summary->addExpression(
        QRectF(90, 1, 34, 4), [this](const report::ReportContext&) { return QVariant(m_purchases.value); });
    total->setDisplayFormat(value);
    total->setAlignment(Qt::AlignRight);
}

void TrptComprasXProv::buildText()
{
    report::TextReport& t = Rpt_Texto();
    t.setDataSource(m_rows.get());
    const QString value = gParams.ValueFormat;
    TextPageHeader(t, kPrvPurchasesTextColumns, kPrvPurchasesTitle.toUpper(), gParams.CompanyName,
                   lblFechaCorte->caption());
    report::ReportBand* columns = t.addBand(report::BandKind::ColumnHeader, 2);
    TextLabel(columns, 0, 0, 10, QStringLiteral("CODIGO"));
    TextLabel(columns, 0, 11, 20, QStringLiteral("NIT"));
    TextLabel(columns, 0, 32, 30, QStringLiteral("NOMBRE"));
    TextLabel(columns, 0, 63, 17, QStringLiteral("COMPRAS"))->setAlignment(Qt::AlignRight);

    report::ReportBand* detail = t.addBand(report::BandKind::Detail, 1);
    detail->setEnabled(false);
    report::ReportGroup* supplier = t.addGroup(detail, QStringLiteral("CDGOPRV"));
    report::ReportBand* foot = t.addGroupFooter(supplier, 1);
    TextField(foot, 0, 0, 10, QStringLiteral("CDGOPRV"));
    TextField(foot, 0, 11, 20, QStringLiteral("NUIDMPR"));
    TextField(foot, 0, 32, 30, QStringLiteral("NOMBPRV"));
    TextField(foot, 0, 63, 17, QStringLiteral("ValorProveedor"), value);
    foot->setBeforePrint(prvPurchasesPrintsFooter);

    report::ReportBand* summary = t.addBand(report::BandKind::Summary, 2);
    TextLabel(summary, 1, 32, 30, QStringLiteral("TOTAL"));
    report::ReportExpression* total =
        summary->addExpression(report::TextReport::cell(1, 63, 17),
                               [this](const report::ReportContext&) { return QVariant(m_purchases.value); });
    total->setDisplayFormat(value);
    total->setAlignment(Qt::AlignRight);
}

void TrptComprasXProv::Load(data::Connection& connection)
{
    m_purchases = PurchasesOfSuppliers(connection, m_selection);
    m_rows->clear();
    for (const SupplierPurchases& s : m_purchases.suppliers)
        for (const PurchaseLine& l : s.lines)
            m_rows->addRow({s.code, s.name, s.idNumber, l.date.isValid() ? QVariant(l.date) : QVariant(), l.voucher,
                            l.value, l.description, l.quantity, l.order, l.item, s.value, s.quantity});
}

TfrmPreview* TrptComprasXProv::Preview(std::unique_ptr<TrptComprasXProv> report)
{
    return RunPreviewCommand(kPrvPurchasesTitle, QStringLiteral("Error al imprimir las compras por proveedor\n"),
                             [&]() -> TfrmPreview* {
                                 report->Load(*dmGlobal->AdsLocal());
                                 // An empty preview would look like a failed print.
                                 if (report->m_rows->rowCount() == 0) {
                                     Dialogs::info(QStringLiteral("No hay información para imprimir"));
                                     return nullptr;
                                 }
                                 return PreviewAndKeep(std::move(report));
                             });
}

} // namespace zav
