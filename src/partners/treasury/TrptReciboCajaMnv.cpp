#include "partners/treasury/TrptReciboCajaMnv.h"

#include "frame/core/Parametros.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "platform/os/SystemLocale.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/TextReport.h"

#include <QSqlQuery>

namespace zav {

namespace {

const QStringList kReceiptHeaderFields = {
    QStringLiteral("Empresa"),  QStringLiteral("Nit"),    QStringLiteral("Numero"),
    QStringLiteral("Ciudad"),   QStringLiteral("Nombre"), QStringLiteral("Direccion"),
    QStringLiteral("Concepto"), QStringLiteral("Letras"), QStringLiteral("Valor")};
const QStringList kReceiptInstrumentFields = {QStringLiteral("NUMCHECK"), QStringLiteral("Banco"),
                                              QStringLiteral("Sucursal"), QStringLiteral("Efectivo"),
                                              QStringLiteral("VALOR_PAGO")};
const QStringList kReceiptLineFields = {QStringLiteral("CDGOCTA"), QStringLiteral("VRDBMVK"),
                                        QStringLiteral("VRCRMVK")};

QString receiptMoney(double value)
{
    return report::DisplayFormat::formatFloat(value, gParams.ValueFormat);
}

void receiptDataText(report::ReportBand* band, const QRectF& g, const QString& field, bool right = false)
{
    report::ReportDataText* t = band->addDataText(g, field);
    t->setName(QStringLiteral("qrdb") + field);
    if (right)
        t->setAlignment(Qt::AlignRight);
}

} // namespace

TrptReciboCajaMnv::TrptReciboCajaMnv(data::Connection* companyYear, QWidget* owner)
    : TfmMaestroFZeravid(owner), m_companyYear(companyYear),
      m_header(std::make_unique<report::MemoryDataSource>(kReceiptHeaderFields)),
      m_instruments(std::make_unique<report::MemoryDataSource>(kReceiptInstrumentFields)),
      m_lines(std::make_unique<report::MemoryDataSource>(kReceiptLineFields))
{
    setObjectName(QStringLiteral("rptReciboCajaMnv"));
    qrlTitulo->setCaption(QStringLiteral("RECIBO DE CAJA"));
    Reporte().setDataSource(m_header.get());
    // The text print runs the twin below, not the graphic pages as text.
    Reporte().setTag(1);
    const double width = sheetWidthMm();

    report::ReportBand* lines = addSubDetalle(m_lines.get(), 5);
    lines->setName(QStringLiteral("qrbLineas"));
    receiptDataText(lines, QRectF(15, 0, 40, 5), QStringLiteral("CDGOCTA"));
    receiptDataText(lines, QRectF(width - 80, 0, 32, 5), QStringLiteral("VRDBMVK"), true);
    receiptDataText(lines, QRectF(width - 45, 0, 32, 5), QStringLiteral("VRCRMVK"), true);

    qrbEncabezado = lines->master();
    qrbEncabezado->setName(QStringLiteral("qrbEncabezado"));
    qrbEncabezado->setHeight(62);
    receiptDataText(qrbEncabezado, QRectF(15, 2, width - 70, 5), QStringLiteral("Empresa"));
    receiptDataText(qrbEncabezado, QRectF(15, 7, 60, 5), QStringLiteral("Nit"));
    receiptDataText(qrbEncabezado, QRectF(width - 50, 2, 40, 5), QStringLiteral("Numero"));
    receiptDataText(qrbEncabezado, QRectF(width - 90, 12, 80, 5), QStringLiteral("Ciudad"));
    receiptDataText(qrbEncabezado, QRectF(35, 20, width - 50, 5), QStringLiteral("Nombre"));
    receiptDataText(qrbEncabezado, QRectF(35, 26, width - 50, 5), QStringLiteral("Direccion"));
    receiptDataText(qrbEncabezado, QRectF(35, 32, width - 50, 5), QStringLiteral("Concepto"));
    receiptDataText(qrbEncabezado, QRectF(35, 38, width - 85, 10), QStringLiteral("Letras"));
    receiptDataText(qrbEncabezado, QRectF(width - 45, 38, 32, 5), QStringLiteral("Valor"), true);

    // The instruments follow the header, one row each, before the lines.
    qrbEfectos = Reporte().addSubDetail(qrbEncabezado, m_instruments.get(), 5);
    qrbEfectos->setName(QStringLiteral("qrbEfectos"));
    receiptDataText(qrbEfectos, QRectF(15, 0, 25, 5), QStringLiteral("NUMCHECK"));
    receiptDataText(qrbEfectos, QRectF(42, 0, 35, 5), QStringLiteral("Banco"));
    receiptDataText(qrbEfectos, QRectF(79, 0, 35, 5), QStringLiteral("Sucursal"));
    receiptDataText(qrbEfectos, QRectF(116, 0, 10, 5), QStringLiteral("Efectivo"));
    receiptDataText(qrbEfectos, QRectF(width - 45, 0, 32, 5), QStringLiteral("VALOR_PAGO"), true);

    layText();
}

TrptReciboCajaMnv::~TrptReciboCajaMnv() = default;

void TrptReciboCajaMnv::layText()
{
    report::TextReport& text = Rpt_Texto();
    text.setDataSource(m_header.get());
    report::ReportBand* header = text.addBand(report::BandKind::Detail, 10);
    header->setName(QStringLiteral("txtEncabezado"));
    auto field = [](report::ReportBand* band, int line, int column, int width, const QString& name,
                    bool right = false) {
        report::ReportDataText* t = band->addDataText(report::TextReport::cell(line, column, width), name);
        if (right)
            t->setAlignment(Qt::AlignRight);
    };
    field(header, 0, 0, 50, QStringLiteral("Empresa"));
    field(header, 0, 60, 20, QStringLiteral("Numero"));
    field(header, 1, 0, 30, QStringLiteral("Nit"));
    field(header, 1, 40, 40, QStringLiteral("Ciudad"));
    field(header, 3, 0, 80, QStringLiteral("Nombre"));
    field(header, 4, 0, 80, QStringLiteral("Direccion"));
    field(header, 5, 0, 80, QStringLiteral("Concepto"));
    field(header, 7, 0, 60, QStringLiteral("Letras"));
    field(header, 7, 60, 20, QStringLiteral("Valor"), true);
    report::ReportBand* instruments = text.addSubDetail(header, m_instruments.get(), 1);
    field(instruments, 0, 0, 8, QStringLiteral("NUMCHECK"));
    field(instruments, 0, 9, 11, QStringLiteral("Banco"));
    field(instruments, 0, 21, 11, QStringLiteral("Sucursal"));
    field(instruments, 0, 33, 2, QStringLiteral("Efectivo"));
    field(instruments, 0, 60, 20, QStringLiteral("VALOR_PAGO"), true);
    report::ReportBand* lines = text.addSubDetail(header, m_lines.get(), 1);
    field(lines, 0, 0, 20, QStringLiteral("CDGOCTA"));
    field(lines, 0, 40, 20, QStringLiteral("VRDBMVK"), true);
    field(lines, 0, 60, 20, QStringLiteral("VRCRMVK"), true);
}

bool TrptReciboCajaMnv::LoadReceipt(const ReceiptPrintData& receipt)
{
    data::Store& store = *m_companyYear->store();
    const QVariantList key = {receipt.source, receipt.prefix, receipt.number};
    QSqlQuery header =
        store.execute(QStringLiteral("SELECT FECHDCT FROM TBLKONDC WHERE FNTEDCT = ? AND PREFDCT = ? AND CBTEDCT = ?"),
                      key, QStringLiteral("TBLKONDC"));
    if (!header.next())
        return false;
    const QDate date = receipt.date.isValid() ? receipt.date : header.value(0).toDate();

    m_header->clear();
    const QString number = receipt.source + receipt.prefix + receipt.number;
    const QString city = gParams.CompanyCity + u' ' + date.toString(os::SystemLocale::shortDatePattern());
    m_header->addRow({gParams.CompanyName, gParams.CompanyNit, number, city, receipt.partyName, receipt.partyAddress,
                      receipt.conceptText, ReceiptPrinting::AmountInWords(receipt.netValue),
                      receiptMoney(receipt.netValue)});

    m_instruments->clear();
    QSqlQuery instruments = store.execute(QStringLiteral("SELECT E.NUMCHECK, E.BENCHECK AS DETALLE_PAGO, "
                                                         "E.VALCHECK AS VALOR_PAGO FROM TBLKONCG E "
                                                         "WHERE E.FNTEMVK = ? AND E.PREFMVK = ? AND E.CBTEMVK = ? "
                                                         "ORDER BY E.RECNO"),
                                          key, QStringLiteral("TBLKONCG"));
    while (instruments.next()) {
        const QString detail = instruments.value(1).toString();
        const bool cash = detail.trimmed().isEmpty();
        // Bank and branch are the first two 10-character parts of the
        // support document's description.
        m_instruments->addRow({instruments.value(0).toString().trimmed(),
                               cash ? QString() : detail.mid(0, 10).trimmed(),
                               cash ? QString() : detail.mid(11, 10).trimmed(), cash ? QStringLiteral("X") : QString(),
                               receiptMoney(instruments.value(2).toDouble())});
    }

    m_lines->clear();
    QSqlQuery lines = store.execute(QStringLiteral("SELECT CDGOCTA, VRDBMVK, VRCRMVK FROM TBLKONTR "
                                                   "WHERE FNTEMVK = ? AND PREFMVK = ? AND CBTEMVK = ? ORDER BY RECNO"),
                                    key, QStringLiteral("TBLKONTR"));
    while (lines.next())
        m_lines->addRow({lines.value(0).toString().trimmed(), receiptMoney(lines.value(1).toDouble()),
                         receiptMoney(lines.value(2).toDouble())});
    return true;
}

} // namespace zav
