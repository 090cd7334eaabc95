#include "partners/treasury/TrptRecPagoMnv.h"

#include "frame/core/Parametros.h"
#include "frame/core/TNumWordsEspanol.h"
#include "frame/prints/DraftPrintMode.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"
#include "platform/os/SystemLocale.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/MemoryDataSource.h"
#include "platform/report/PageSetup.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/TextReport.h"

#include <QSqlQuery>
#include <cmath>

namespace zav {

namespace {

const QStringList kVoucherHeaderFields = {
    QStringLiteral("Numero"),   QStringLiteral("Ciudad"),   QStringLiteral("Tercero"),
    QStringLiteral("Letras"),   QStringLiteral("DESCDCT"),  QStringLiteral("NUMCHECK"),
    QStringLiteral("NombBan"),  QStringLiteral("FPago"),    QStringLiteral("Valor")};
const QStringList kVoucherLineFields = {QStringLiteral("CDGOCTA"), QStringLiteral("VRDBMVK"),
                                        QStringLiteral("VRCRMVK")};

QString voucherMoney(double value)
{
    return report::DisplayFormat::formatFloat(value, gParams.ValueFormat);
}

void voucherDataText(report::ReportBand* band, const QRectF& g, const QString& field, bool right = false)
{
    report::ReportDataText* t = band->addDataText(g, field);
    t->setName(QStringLiteral("qrdb") + field);
    if (right)
        t->setAlignment(Qt::AlignRight);
}

} // namespace

QString TrptRecPagoMnv::NetValueInWords(double value)
{
    // Whole pesos, counted after rounding to cents: a value stored as
    // 1135999.9999999 is read as 1,136,000.
    const auto cents = static_cast<qint64>(std::llround(std::fabs(static_cast<long double>(value)) * 100.0L));
    const TNumWordsEspanol words = TNumWordsEspanol::CreateForCountry(1, false);
    return words.NumberToWords(cents / 100).toUpper() + QStringLiteral(" PESOS M/CTE");
}

TrptRecPagoMnv::TrptRecPagoMnv(data::Connection* companyYear, QWidget* owner)
    : TfmMaestroFZeravid(owner), m_companyYear(companyYear),
      m_header(std::make_unique<report::MemoryDataSource>(kVoucherHeaderFields)),
      m_lines(std::make_unique<report::MemoryDataSource>(kVoucherLineFields))
{
    setObjectName(QStringLiteral("rptRecPagoMnv"));
    report::PageSetup setup = report::PageSetup::halfLetter();
    setup.setMarginsMm(QMarginsF(kLeftMarginMm, kTopMarginMm, kRightMarginMm, kBottomMarginMm));
    Reporte().setPageSetup(setup);
    Reporte().setDataSource(m_header.get());
    // The text print runs the twin below, not the graphic pages as text.
    Reporte().setTag(1);
    const double width = sheetWidthMm();

    report::ReportBand* lines = addSubDetalle(m_lines.get(), 5);
    lines->setName(QStringLiteral("qrbLineas"));
    voucherDataText(lines, QRectF(15, 0, 45, 5), QStringLiteral("CDGOCTA"));
    voucherDataText(lines, QRectF(width - 95, 0, 34, 5), QStringLiteral("VRDBMVK"), true);
    voucherDataText(lines, QRectF(width - 58, 0, 34, 5), QStringLiteral("VRCRMVK"), true);

    qrbEncabezado = lines->master();
    qrbEncabezado->setName(QStringLiteral("qrbEncabezado"));
    qrbEncabezado->setHeight(58);
    voucherDataText(qrbEncabezado, QRectF(width - 70, 2, 45, 5), QStringLiteral("Numero"));
    voucherDataText(qrbEncabezado, QRectF(15, 8, 90, 5), QStringLiteral("Ciudad"));
    voucherDataText(qrbEncabezado, QRectF(width - 70, 8, 45, 5), QStringLiteral("Valor"), true);
    voucherDataText(qrbEncabezado, QRectF(35, 15, width - 60, 5), QStringLiteral("Tercero"));
    voucherDataText(qrbEncabezado, QRectF(35, 21, width - 60, 10), QStringLiteral("Letras"));
    voucherDataText(qrbEncabezado, QRectF(35, 32, width - 60, 5), QStringLiteral("DESCDCT"));
    voucherDataText(qrbEncabezado, QRectF(15, 40, 30, 5), QStringLiteral("NUMCHECK"));
    voucherDataText(qrbEncabezado, QRectF(50, 40, 60, 5), QStringLiteral("NombBan"));
    voucherDataText(qrbEncabezado, QRectF(115, 40, 8, 5), QStringLiteral("FPago"));

    layText();
}

TrptRecPagoMnv::~TrptRecPagoMnv() = default;

void TrptRecPagoMnv::layText()
{
    report::TextReport& text = Rpt_Texto();
    text.setDataSource(m_header.get());
    report::ReportBand* header = text.addBand(report::BandKind::Detail, 9);
    header->setName(QStringLiteral("txtEncabezado"));
    auto field = [](report::ReportBand* band, int line, int column, int width, const QString& name,
                    bool right = false) {
        report::ReportDataText* t = band->addDataText(report::TextReport::cell(line, column, width), name);
        if (right)
            t->setAlignment(Qt::AlignRight);
    };
    field(header, 0, 60, 10, QStringLiteral("Numero"));
    field(header, 1, 0, 30, QStringLiteral("Ciudad"));
    field(header, 1, 55, 20, QStringLiteral("Valor"), true);
    field(header, 3, 0, 70, QStringLiteral("Tercero"));
    field(header, 4, 0, 75, QStringLiteral("Letras"));
    field(header, 6, 0, 20, QStringLiteral("NombBan"));
    field(header, 6, 22, 7, QStringLiteral("NUMCHECK"));
    field(header, 6, 31, 1, QStringLiteral("FPago"));
    field(header, 7, 0, 60, QStringLiteral("DESCDCT"));
    report::ReportBand* lines = text.addSubDetail(header, m_lines.get(), 1);
    field(lines, 0, 0, 20, QStringLiteral("CDGOCTA"));
    field(lines, 0, 36, 14, QStringLiteral("VRDBMVK"), true);
    field(lines, 0, 52, 14, QStringLiteral("VRCRMVK"), true);
}

bool TrptRecPagoMnv::LoadVoucher(const PaymentVoucherPrintData& voucher)
{
    data::Store& store = *m_companyYear->store();
    const QVariantList key = {voucher.source, voucher.prefix, voucher.number};
    QSqlQuery header =
        store.execute(QStringLiteral("SELECT FECHDCT FROM TBLKONDC WHERE FNTEDCT = ? AND PREFDCT = ? AND CBTEDCT = ?"),
                      key, QStringLiteral("TBLKONDC"));
    if (!header.next())
        return false;
    const QDate date = header.value(0).toDate();
    // Before anything is laid: a value without words stops the print here.
    const QString words = NetValueInWords(voucher.netValue);

    QString cheque;
    QString bankName;
    QSqlQuery instrument = store.execute(QStringLiteral("SELECT E.NUMCHECK, E.BANCOECK FROM TBLKONCG E "
                                                        "WHERE E.FNTEMVK = ? AND E.PREFMVK = ? AND E.CBTEMVK = ? "
                                                        "ORDER BY E.RECNO"),
                                         key, QStringLiteral("TBLKONCG"));
    if (instrument.next()) {
        cheque = instrument.value(0).toString().trimmed();
        QSqlQuery bank = store.execute(QStringLiteral("SELECT NOMBBAN FROM TBLPARBN WHERE CDGOBAN = ?"),
                                       {instrument.value(1).toString().trimmed()}, QStringLiteral("TBLPARBN"));
        if (bank.next())
            bankName = bank.value(0).toString().trimmed();
    }

    m_header->clear();
    const QString number = voucher.source + voucher.prefix + voucher.number;
    const QString city = gParams.CompanyCity + u' ' + date.toString(os::SystemLocale::shortDatePattern());
    m_header->addRow({number, city, voucher.partyName, words, voucher.conceptText, cheque, bankName,
                      cheque.isEmpty() ? QStringLiteral("X") : QString(), voucherMoney(voucher.netValue)});

    m_lines->clear();
    QSqlQuery lines = store.execute(QStringLiteral("SELECT CDGOCTA, VRDBMVK, VRCRMVK FROM TBLKONTR "
                                                   "WHERE FNTEMVK = ? AND PREFMVK = ? AND CBTEMVK = ? ORDER BY RECNO"),
                                    key, QStringLiteral("TBLKONTR"));
    while (lines.next())
        m_lines->addRow({lines.value(0).toString().trimmed(), voucherMoney(lines.value(1).toDouble()),
                         voucherMoney(lines.value(2).toDouble())});
    return true;
}

void TrptRecPagoMnv::ReporteBeforePrint(report::ReportContext& context)
{
    TfmMaestroFZeravid::ReporteBeforePrint(context);
    ApplyDraftPrintMode(Reporte());
}

} // namespace zav
