/*
 * Prints a voucher's values at fixed places on a form, with a dash in the key as the one fixed
 * text. The constructor adds the calculated date parts and Numero to the header, binds the report
 * to the header rows and lays the line band and then its master, the header band. The layout and
 * calculated-field methods are static and keep no state, so another report can lay its own bands
 * alike. Callers may lend a header and lines, then call OpenDatasets before printing.
 */
#include "ledger/vouchers/TrptNotaContabMnv.h"

#include "frame/core/Parametros.h"
#include "frame/prints/VoucherPrintTables.h"
#include "frame/prints/DraftPrintMode.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/report/PageSetup.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportDataText.h"
#include "platform/report/ReportLabel.h"

#include <QDate>
#include <utility>

namespace zav {

using namespace report;

TrptNotaContabMnv::TrptNotaContabMnv(data::Connection* companyYear, QWidget* owner)
    : TfmMaestroFZeravid(owner),
      m_tables(std::make_unique<VoucherPrintTables>(companyYear, this, QStringLiteral("tblDetalle")))
{
    setObjectName(QStringLiteral("rptNotaContabMnv"));
    tblReport = m_tables->header();
    // The header band prints Dia, Mes and Ano, so these fields must be added before OpenDatasets
    // opens the table.
    AddCalculatedFields(*tblReport, true);
    dtsReport = m_tables->headerSource();
    tblDetalle = m_tables->lines();

    Reporte().setDataSource(m_tables->headerRows());
    const double width = sheetWidthMm();
    ReportBand* lines = addSubDetalle(m_tables->lineRows(), 5);
    LayLine(lines, width);
    // The header band is the master the line band hangs from, so it is reached through the lines
    // and not added separately.
    qrbEncabezado = lines->master();
    qrbEncabezado->setName(QStringLiteral("qrbEncabezado"));
    LayHeader(qrbEncabezado, width);
}

// Defined here, where VoucherPrintTables is a complete type: the header only declares it, and
// unique_ptr could not delete it there.
TrptNotaContabMnv::~TrptNotaContabMnv() = default;

// On a width of 140 the source starts at 90, the dash at 97, the prefix at 100 and the number at
// 108; day, month and year start at 90, 104 and 118. The band's rows need the fields of
// AddCalculatedFields.
void TrptNotaContabMnv::LayHeader(ReportBand* band, double width)
{
    band->setHeight(40);
    auto text = [band](const QRectF& g, const QString& field) {
        ReportDataText* t = band->addDataText(g, field);
        t->setName(QStringLiteral("qrdb") + field);
        return t;
    };
    // The key in Numero's box, its parts apart as the standard voucher
    // prints them: source, dash, prefix, number.
    const double key = width - 50;
    text(QRectF(key, 5, 7, 5), QStringLiteral("FNTEDCT"));
    band->addLabel(QRectF(key + 7, 5, 3, 5), QStringLiteral("-"))->setName(QStringLiteral("qrlGuion"));
    text(QRectF(key + 10, 5, 7, 5), QStringLiteral("PREFDCT"));
    text(QRectF(key + 18, 5, 20, 5), QStringLiteral("CBTEDCT"));
    text(QRectF(width - 50, 15, 12, 5), QStringLiteral("Dia"));
    text(QRectF(width - 36, 15, 12, 5), QStringLiteral("Mes"));
    text(QRectF(width - 22, 15, 22, 5), QStringLiteral("Ano"));
    text(QRectF(15, 30, width - 15, 5), QStringLiteral("DESCDCT"));
}

// The description takes what the other columns leave, so width must exceed 101. At 140 it runs
// from 37 to 76, the debit from 78 to 109 and the credit from 109 to 140.
void TrptNotaContabMnv::LayLine(ReportBand* band, double width)
{
    band->setHeight(5);
    const QString mask = gParams.ValueFormat;
    band->addDataText(QRectF(0, 0, 35, 5), QStringLiteral("CDGOCTA"))->setName(QStringLiteral("qrdbCDGOCTA"));
    band->addDataText(QRectF(37, 0, width - 101, 5), QStringLiteral("DESCMVK"))->setName(QStringLiteral("qrdbDESCMVK"));
    for (const auto& [x, field] : {std::pair{width - 62, "VRDBMVK"}, std::pair{width - 31, "VRCRMVK"}}) {
        ReportDataText* amount = band->addDataText(QRectF(x, 0, 31, 5), QLatin1String(field));
        amount->setName(QStringLiteral("qrdb") + QLatin1String(field));
        amount->setAlignment(Qt::AlignRight);
        amount->setDisplayFormat(mask);
    }
}

void TrptNotaContabMnv::AddCalculatedFields(data::Dataset& header, bool withNumero)
{
    header.addCalculatedField(QStringLiteral("Dia"), data::FieldType::Character, 2);
    header.addCalculatedField(QStringLiteral("Mes"), data::FieldType::Character, 2);
    header.addCalculatedField(QStringLiteral("Ano"), data::FieldType::Character, 4);
    if (withNumero)
        header.addCalculatedField(QStringLiteral("Numero"), data::FieldType::Character, 10);
    // withNumero is captured by value because the handler runs long after this call has returned.
    header.onCalcFields = [withNumero](data::Dataset& d) {
        // Plain numbers: no leading zeros.
        const QDate date = d.fieldByName(QStringLiteral("FECHDCT"))->asDate();
        // An invalid QDate gives 0 for day, month and year; the test prints blanks instead of
        // zeros.
        const auto number = [&](int n) { return date.isValid() ? QString::number(n) : QString(); };
        d.fieldByName(QStringLiteral("Dia"))->setAsString(number(date.day()));
        d.fieldByName(QStringLiteral("Mes"))->setAsString(number(date.month()));
        d.fieldByName(QStringLiteral("Ano"))->setAsString(number(date.year()));
        if (withNumero) {
            // Each part is padded or cut to its exact width, so the pieces keep their positions:
            // CD, 1 and 123 give "CD1 123   ", 10 characters.
            const auto part = [&](const char* field, int width) {
                return d.fieldByName(QLatin1String(field))->asString().leftJustified(width, QLatin1Char(' '), true);
            };
            d.fieldByName(QStringLiteral("Numero"))
                ->setAsString(part("FNTEDCT", 2) + part("PREFDCT", 2) + part("CBTEDCT", 6));
        }
    };
}

void TrptNotaContabMnv::LinkHeader(data::DataSource* master)
{
    m_tables->LinkHeader(master);
}

void TrptNotaContabMnv::SetLines(data::Dataset* lines)
{
    m_tables->SetLines(lines);
}

void TrptNotaContabMnv::OpenDatasets()
{
    m_tables->Open();
}

// The draft look is applied after the base's own preparation, so that step cannot undo it.
void TrptNotaContabMnv::ReporteBeforePrint(ReportContext& context)
{
    TfmMaestroFZeravid::ReporteBeforePrint(context);
    ApplyDraftPrintMode(Reporte());
}

} // namespace zav
