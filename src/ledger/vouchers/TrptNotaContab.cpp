/*
 * Builds an accounting voucher twice over the same header and line rows: as a graphic report in
 * millimetres and as a text report in character cells. The constructor makes the lookup tables and
 * the header's lookup fields, then the graphic layout, then the text one, which takes several
 * field names from the graphic items. Callers may then set the title, the key's place and page
 * breaks, or lend their own header and lines, and call OpenDatasets before printing. The graphic
 * items hold the state: just before a text run syncText copies their captions, fields, visibility
 * and page break into the twin.
 */
#include "ledger/vouchers/TrptNotaContab.h"

#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/prints/DatasetReportSource.h"
#include "frame/prints/VoucherPrintTables.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/os/SystemLocale.h"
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

#include <tuple>
#include <utility>

namespace zav {

using namespace report;

namespace {

const QString kDefaultVoucherTitle = QStringLiteral("COMPROBANTE DE CONTABILIDAD");
const QString kSignatureLine = QStringLiteral("_________________________");

// Dates with the session's day-month order and a four-digit year.
QString dateMask()
{
    // The session's pattern is kept apart from its year, which is widened to four digits: with
    // dd/MM/yy the mask becomes dd/MM/yyyy, so 5 March 2004 prints as 05/03/2004, not 05/03/04.
    QString pattern = os::SystemLocale::shortDatePattern();
    if (pattern.isEmpty())
        pattern = QStringLiteral("dd/MM/yyyy");
    // The test comes first because replace acts on each yy it finds: run on dd/MM/yyyy it would
    // turn the year into eight y's.
    if (!pattern.contains(QLatin1String("yyyy")))
        pattern.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return pattern;
}

} // namespace

TrptNotaContab::TrptNotaContab(data::Connection* companyYear, QObject* owner)
    : TfmMaestroReporte(owner), m_connection(companyYear),
      m_tables(std::make_unique<VoucherPrintTables>(companyYear, this, QStringLiteral("tblDetalle")))
{
    setObjectName(QStringLiteral("rptNotaContab"));
    // The lookup tables come before the header's lookup fields, since addLookupField takes the
    // table pointer itself.
    tblCuenta = addLookupTable(QStringLiteral("TBLKONCB"), QStringLiteral("CDGOCTA"));
    tblCuenta->setName(QStringLiteral("tblCuenta"));
    tblFuente = addLookupTable(QStringLiteral("TBLPARFT"), QStringLiteral("CDGOFTE"));
    tblFuente->setName(QStringLiteral("tblFuente"));

    tblReport = m_tables->header();
    // Cuenta is found by searching tblCuenta for the row whose CDGOCTA equals the header's CUENDCT
    // and taking its NOMBCTA. Fuente works the same way and is also the fallback for the voucher
    // title.
    tblReport->addLookupField(QStringLiteral("Cuenta"), data::FieldType::Character, 32, QStringLiteral("CUENDCT"),
                              tblCuenta, QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA"));
    tblReport->addLookupField(QStringLiteral("Fuente"), data::FieldType::Character, 32, QStringLiteral("FNTEDCT"),
                              tblFuente, QStringLiteral("CDGOFTE"), QStringLiteral("DESCFTE"));
    dtsReport = m_tables->headerSource();
    tblDetalle = m_tables->lines();

    // The text print of the preview goes through the twin.
    Reporte().setTag(1);
    // The graphic layout must exist before the twin: buildText calls field() on qrdbCuenta and
    // others, which are null until buildGraphic has run. UseDetailKey comes after it too, as it
    // walks the key lists filled there; it sets the starting state of one document with its key
    // under the title.
    buildGraphic();
    buildText();
    UseDetailKey(false);
}

// The lookup tables are created without an owner, so they are deleted here. Left to itself,
// m_tables would be destroyed after this body, with its header's lookup fields pointing at tables
// already deleted.
TrptNotaContab::~TrptNotaContab()
{
    // The header's lookups read these tables: the header goes first.
    m_tables.reset();
    qDeleteAll(m_lookupTables);
}

// Positions are in millimetres, and the right-hand columns are measured back from the printable
// width, so they keep to the right margin on another paper size. Items the class exposes as
// members are kept, because callers may change them and syncText reads several of them back.
void TrptNotaContab::buildGraphic()
{
    Report& r = Reporte();
    r.setDataSource(m_tables->headerRows());
    const double width = r.pageSetup().printableRectMm().width();
    const QString mask = gParams.ValueFormat;

    // The page band of the base carries the company in the draft font.
    qrlEntidad->setFont(ReportFont{QStringLiteral("Draft 12cpi"), 10, true, true, true});

    // Title: report title (disabled by the callers), voucher title, and the
    // key of a single document.
    TitleBand1->setHeight(22);
    qrlComprobante = TitleBand1->addLabel(QRectF(0, 8, width, 6), kDefaultVoucherTitle);
    qrlComprobante->setName(QStringLiteral("qrlComprobante"));
    qrlComprobante->setAlignment(Qt::AlignHCenter);
    qrlComprobante->setFont(VoucherBold(12));
    // Lays one document key at height y and returns its five items, so that UseDetailKey can
    // switch them together. On a width of 190 the source starts at 115, the dash at 122, the
    // prefix at 125, the number at 133 and the date at 155, ending at 190. The suffix keeps the
    // names of the two keys apart: qrdbFuente and qrdbFuente2.
    auto keyTexts = [&](ReportBand* band, double y, bool fromHeader, const QString& suffix) {
        QList<ReportElement*> items;
        auto data = [&](double x, double w, const QString& field, const QString& name) {
            ReportDataText* t = band->addDataText(QRectF(x, y, w, 5), field);
            t->setName(name + suffix);
            t->setFont(VoucherBold(10));
            if (fromHeader)
                t->setDataSource(m_tables->headerRows());
            items << t;
            return t;
        };
        data(width - 75, 7, QStringLiteral("FNTEDCT"), QStringLiteral("qrdbFuente"));
        ReportLabel* dash = band->addLabel(QRectF(width - 68, y, 3, 5), QStringLiteral("-"));
        dash->setName(QStringLiteral("qrlGuion") + suffix);
        dash->setFont(VoucherBold(10));
        items << dash;
        data(width - 65, 7, QStringLiteral("PREFDCT"), QStringLiteral("qrdbPrefijo"));
        data(width - 57, 20, QStringLiteral("CBTEDCT"), QStringLiteral("qrdbNumero"));
        ReportDataText* date = data(width - 35, 35, QStringLiteral("FECHDCT"), QStringLiteral("qrdbFecha"));
        date->setAlignment(Qt::AlignRight);
        date->setDisplayFormat(dateMask());
        return items;
    };
    // Title items read the header where it stands: the title prints before
    // the first row is taken.
    m_titleKey = keyTexts(TitleBand1, 15, true, QString());

    // The base's column header is not used: each document carries its own
    // column heads under its header rows.
    ColumnHeaderBand1->setEnabled(false);

    // Consecutive rows with the same DocumentKey form one group, which is what gives each document
    // its own header and footer when a range is printed.
    grpDocumento = r.addGroup(DetailBand1, &VoucherPrintTables::DocumentKey);
    GroupHeaderBand1 = r.addGroupHeader(grpDocumento, 30);
    GroupHeaderBand1->setName(QStringLiteral("GroupHeaderBand1"));
    const auto label = &AddVoucherLabel;
    const auto field = &AddVoucherField;
    // Four rows of 5 mm start at 1, 6, 11 and 16, the column heads at 23 and the rule at 28.5,
    // which fills the band's 30 mm. A further row needs a higher band.
    qrlCuentaBasica = label(GroupHeaderBand1, QRectF(0, 1, 35, 5), QString::fromUtf8("Cuenta Básica:"),
                            QStringLiteral("qrlCuentaBasica"));
    qrdbCuenta = field(GroupHeaderBand1, QRectF(36, 1, 35, 5), QStringLiteral("CUENDCT"), QStringLiteral("qrdbCuenta"));
    qrdbNombCuenta = field(GroupHeaderBand1, QRectF(72, 1, width - 72, 5), QStringLiteral("Cuenta"),
                           QStringLiteral("qrdbNombCuenta"));
    qrlIdentificacion = label(GroupHeaderBand1, QRectF(0, 6, 35, 5), QString::fromUtf8("Nro. Identificación"),
                              QStringLiteral("qrlIdentificacion"));
    qrdbIdentificacion =
        field(GroupHeaderBand1, QRectF(36, 6, 45, 5), QStringLiteral("BENEDCT"), QStringLiteral("qrdbIdentificacion"));
    qrlBeneficiario = label(GroupHeaderBand1, QRectF(0, 11, 35, 5), QStringLiteral("Beneficiario:"),
                            QStringLiteral("qrlBeneficiario"));
    qrdbBeneficiario = field(GroupHeaderBand1, QRectF(36, 11, width - 36, 5), QStringLiteral("BENODCT"),
                             QStringLiteral("qrdbBeneficiario"));
    label(GroupHeaderBand1, QRectF(0, 16, 35, 5), QStringLiteral("Concepto:"), QStringLiteral("qrlConcepto"));
    qrdbConcepto = field(GroupHeaderBand1, QRectF(36, 16, width - 36, 5), QStringLiteral("DESCDCT"),
                         QStringLiteral("qrdbConcepto"));
    label(GroupHeaderBand1, QRectF(0, 23, 35, 5), QString::fromUtf8("Código Cont."), QStringLiteral("qrlCodigo"));
    label(GroupHeaderBand1, QRectF(36, 23, 70, 5), QString::fromUtf8("Detalle Abreviado Transacción"),
          QStringLiteral("qrlDetalle"));
    label(GroupHeaderBand1, QRectF(width - 60, 23, 29, 5), QString::fromUtf8("Débitos"), QStringLiteral("qrlDebitos"))
        ->setAlignment(Qt::AlignRight);
    label(GroupHeaderBand1, QRectF(width - 30, 23, 30, 5), QString::fromUtf8("Créditos"), QStringLiteral("qrlCreditos"))
        ->setAlignment(Qt::AlignRight);
    GroupHeaderBand1->addShape(QRectF(0, 28.5, width, 0.5), ShapeKind::HorizontalLine);

    // The key band: each document's key when a range is printed.
    m_detailKey = keyTexts(DetailBand1, 0.5, false, QStringLiteral("2"));

    // The lines hang from the detail band, which therefore has to stay in the report even when its
    // key is hidden; UseDetailKey brings its height to 0 and does not disable it.
    QRSubDetail1 = r.addSubDetail(DetailBand1, m_tables->lineRows(), 5);
    QRSubDetail1->setName(QStringLiteral("QRSubDetail1"));
    qrdbCdgoCta = field(QRSubDetail1, QRectF(0, 0, 35, 5), QStringLiteral("CDGOCTA"), QStringLiteral("qrdbCdgoCta"));
    qrdbDescMvk = field(QRSubDetail1, QRectF(36, 0, 70, 5), QStringLiteral("DESCMVK"), QStringLiteral("qrdbDescMvk"));
    qrdbVrDbMvk =
        field(QRSubDetail1, QRectF(width - 60, 0, 29, 5), QStringLiteral("VRDBMVK"), QStringLiteral("qrdbVrDbMvk"));
    qrdbVrCrMvk =
        field(QRSubDetail1, QRectF(width - 30, 0, 30, 5), QStringLiteral("VRCRMVK"), QStringLiteral("qrdbVrCrMvk"));
    // Both amounts share the mask and right alignment. On a width of 190 the debit runs from 130
    // to 159 and the credit from 160 to 190, under their heads and above their totals.
    for (ReportDataText* amount : {qrdbVrDbMvk, qrdbVrCrMvk}) {
        amount->setAlignment(Qt::AlignRight);
        amount->setDisplayFormat(mask);
    }

    // Totals and signatures close each document: the footer of the group
    // prints after the document's last line (also when it has none).
    GroupFooterBand1 = r.addGroupFooter(grpDocumento, 32);
    GroupFooterBand1->setName(QStringLiteral("GroupFooterBand1"));
    GroupFooterBand1->addShape(QRectF(width - 60, 0.5, 60, 0.5), ShapeKind::HorizontalLine);
    label(GroupFooterBand1, QRectF(36, 2, 70, 5), QStringLiteral("T O T A L E S"), QStringLiteral("qrlTotales"));
    // The totals are read from SUDBDCT and SUCRDCT; nothing here adds up the printed lines. The
    // widths are written 29.0 and 30.0 because both tuples in the list must have the same type,
    // which an int beside a double would break.
    for (const auto& [x, w, f, name] :
         {std::tuple{width - 60, 29.0, "SUDBDCT", "qrdbSuDb"}, std::tuple{width - 30, 30.0, "SUCRDCT", "qrdbSuCr"}}) {
        ReportDataText* total = field(GroupFooterBand1, QRectF(x, 2, w, 5), QLatin1String(f), QLatin1String(name));
        total->setAlignment(Qt::AlignRight);
        total->setDisplayFormat(mask);
        total->setFont(VoucherBold());
    }
    label(GroupFooterBand1, QRectF(0, 22, 52, 5), QString::fromUtf8("Elaboró: _______________"),
          QStringLiteral("qrlElaboro"));
    label(GroupFooterBand1, QRectF(56, 22, 52, 5), QString::fromUtf8("Revisó: _______________"),
          QStringLiteral("qrlReviso"));
    label(GroupFooterBand1, QRectF(112, 22, 52, 5), QString::fromUtf8("Aprobó: _______________"),
          QStringLiteral("qrlAprobo"));
}

// Lays the twin on a grid of 132 condensed columns, though the items end at column 114. Captions
// and enabled states set here are starting values: syncText overwrites those that follow the
// graphic layout before each text run.
void TrptNotaContab::buildText()
{
    TextReport& t = Rpt_Texto();
    TextPageSetup setup;
    setup.columns = 132;
    setup.condensed = true;
    t.setPageSetup(setup);
    t.setDataSource(m_tables->headerRows());
    const QString mask = gParams.ValueFormat;
    // The arguments run line, column, width, the reverse of the x, y order of the graphic
    // rectangles: cell(1, 41, 60) is the second line, from column 41, 60 characters wide.
    auto cell = &TextReport::cell;

    ReportBand* page = t.addBand(BandKind::PageHeader, 3);
    page->addSystemData(cell(0, 0, 40), SystemDataKind::DateTime, QStringLiteral("IMPRESO "));
    m_textEntidad = page->addLabel(cell(0, 41, 60), QString());
    m_textEntidad->setAlignment(Qt::AlignHCenter);
    ReportSystemData* pageNo =
        page->addSystemData(cell(0, 102, 12), SystemDataKind::PageNumber, QStringLiteral("PAG "));
    pageNo->setAlignment(Qt::AlignRight);
    m_textCorte = page->addLabel(cell(1, 41, 60), QString());
    m_textCorte->setAlignment(Qt::AlignHCenter);

    ReportBand* title = t.addBand(BandKind::Title, 3);
    m_textComprobante = title->addLabel(cell(0, 0, 114), kDefaultVoucherTitle);
    m_textComprobante->setAlignment(Qt::AlignHCenter);
    // The twin's key, again returned as a list so that syncText can switch it whole. The source
    // takes columns 70 and 71, the dash 72, the prefix 73 and 74, the number starts at 76 and the
    // date at 94.
    auto keyTexts = [&](ReportBand* band, int line, bool fromHeader) {
        QList<ReportElement*> items;
        auto data = [&](int column, int w, const QString& f) {
            ReportDataText* d = band->addDataText(cell(line, column, w), f);
            if (fromHeader)
                d->setDataSource(m_tables->headerRows());
            items << d;
            return d;
        };
        data(70, 2, QStringLiteral("FNTEDCT"));
        items << band->addLabel(cell(line, 72, 1), QStringLiteral("-"));
        data(73, 2, QStringLiteral("PREFDCT"));
        data(76, 6, QStringLiteral("CBTEDCT"));
        items << band->addLabel(cell(line, 86, 8), QStringLiteral("FECHA : "));
        data(94, 10, QStringLiteral("FECHDCT"))->setDisplayFormat(dateMask());
        return items;
    };
    m_textTitleKey = keyTexts(title, 1, true);

    t.addBand(BandKind::Detail, 1);
    m_textDetail = t.band(BandKind::Detail);
    ReportGroup* group = t.addGroup(m_textDetail, &VoucherPrintTables::DocumentKey);
    m_textGroupHeader = t.addGroupHeader(group, 7);
    ReportBand* h = m_textGroupHeader;
    m_textHeadingLabel = h->addLabel(cell(0, 0, 16), QStringLiteral("CUENTA BASICA :"));
    // Each pair put in m_textFollows ties a twin text to the graphic one it copies. A caller that
    // points qrdbCuenta at another field changes the twin as well; a text left out of the list
    // keeps the field given here.
    m_textFollows << qMakePair(qrdbCuenta, h->addDataText(cell(0, 17, 20), qrdbCuenta->field()));
    h->addLabel(cell(0, 40, 9), QStringLiteral("CUENTA : "));
    m_textFollows << qMakePair(qrdbNombCuenta, h->addDataText(cell(0, 49, 32), qrdbNombCuenta->field()));
    ReportDataText* ident = h->addDataText(cell(1, 21, 20), QStringLiteral("BENEDCT"));
    m_textIdentificacion = {h->addLabel(cell(1, 0, 21), QStringLiteral("NRO IDENTIFICACION :")), ident};
    m_textFollows << qMakePair(qrdbIdentificacion, ident);
    ReportDataText* benef = h->addDataText(cell(1, 60, 32), QStringLiteral("BENODCT"));
    m_textBeneficiario = {h->addLabel(cell(1, 45, 15), QStringLiteral("BENEFICIARIO : ")), benef};
    m_textFollows << qMakePair(qrdbBeneficiario, benef);
    ReportDataText* conceptText = h->addDataText(cell(2, 11, 60), QStringLiteral("DESCDCT"));
    m_textConcepto = {h->addLabel(cell(2, 0, 11), QStringLiteral("CONCEPTO : ")), conceptText};
    m_textFollows << qMakePair(qrdbConcepto, conceptText);
    h->addLabel(cell(4, 0, 20), QStringLiteral("CODIGO CONTABLE"));
    h->addLabel(cell(4, 32, 36), QStringLiteral("DETALLE ABREVIADO TRANSACCION"));
    h->addLabel(cell(4, 70, 18), QStringLiteral("DEBITOS"))->setAlignment(Qt::AlignRight);
    h->addLabel(cell(4, 90, 18), QStringLiteral("CREDITOS"))->setAlignment(Qt::AlignRight);
    // The rule is 108 characters long to end with the credit column, which starts at 90 and is 18
    // wide.
    h->addLabel(cell(5, 0, 108), QString(108, QLatin1Char('-')));

    m_textDetailKey = keyTexts(m_textDetail, 0, false);

    ReportBand* lines = t.addSubDetail(m_textDetail, m_tables->lineRows(), 1);
    m_textFollows << qMakePair(qrdbCdgoCta, lines->addDataText(cell(0, 0, 20), qrdbCdgoCta->field()));
    // The analysis code only where the account takes one.
    lines->addExpression(cell(0, 21, 10), [this](const ReportContext& context) {
        const QString account = context.value(qrdbCdgoCta->field()).toString();
        return takesAnalysis(account) ? context.value(QStringLiteral("CDGOANA")) : QVariant(QString());
    });
    m_textFollows << qMakePair(qrdbDescMvk, lines->addDataText(cell(0, 32, 36), qrdbDescMvk->field()));
    for (const auto& [graphic, column] : {std::pair{qrdbVrDbMvk, 70}, std::pair{qrdbVrCrMvk, 90}}) {
        ReportDataText* amount = lines->addDataText(cell(0, column, 18), graphic->field());
        amount->setAlignment(Qt::AlignRight);
        amount->setDisplayFormat(mask);
        m_textFollows << qMakePair(graphic, amount);
    }

    // The totals repeat columns 70 and 90 of the lines, and the 38 dashes above them span both,
    // from 70 to 108. Any change to the amount columns has to be made in the heads, the lines and
    // here.
    ReportBand* f = t.addGroupFooter(group, 7);
    f->addLabel(cell(0, 70, 38), QString(38, QLatin1Char('-')));
    f->addLabel(cell(1, 32, 36), QStringLiteral("TOTALES"));
    for (const auto& [column, field] : {std::pair{70, "SUDBDCT"}, std::pair{90, "SUCRDCT"}}) {
        ReportDataText* total = f->addDataText(cell(1, column, 18), QLatin1String(field));
        total->setAlignment(Qt::AlignRight);
        total->setDisplayFormat(mask);
    }
    f->addLabel(cell(5, 0, 34), QStringLiteral("ELABORO :") + kSignatureLine);
    f->addLabel(cell(5, 38, 34), QStringLiteral("REVISO :") + kSignatureLine);
    f->addLabel(cell(5, 76, 34), QStringLiteral("APROBO :") + kSignatureLine);

    // The copy is made at print time rather than in each setter, since callers can change the
    // public graphic items directly and no setter would see it.
    t.setBeforePrint([this](ReportContext&) { syncText(); });
}

// Brings the twin into line with the graphic layout as it stands now. Each value is set anew in
// both directions, shown or hidden, so an earlier run leaves nothing behind when the form is
// printed again with other settings.
void TrptNotaContab::syncText()
{
    m_textEntidad->setCaption(qrlEntidad->caption().toUpper());
    m_textCorte->setCaption(lblFechaCorte->caption().toUpper());
    m_textComprobante->setCaption(resolvedVoucherTitle().toUpper());
    // The heading is taken as given, without toUpper, unlike the captions above; an empty one
    // brings back the standard heading.
    m_textHeadingLabel->setCaption(m_textHeading.isEmpty() ? QStringLiteral("CUENTA BASICA :") : m_textHeading);
    for (const auto& [graphic, text] : m_textFollows)
        text->setField(graphic->field());
    // The first item of the graphic key stands for all five, because UseDetailKey switches them
    // together. Enabling one of them by itself would mislead this test.
    const bool detailKey = m_detailKey.first()->isEnabled();
    for (ReportElement* e : m_textTitleKey)
        e->setEnabled(!detailKey);
    for (ReportElement* e : m_textDetailKey)
        e->setEnabled(detailKey);
    // The band keeps its place with height 0 when the key is under the title, since the twin's
    // lines hang from it.
    m_textDetail->setHeight(detailKey ? 1 : 0);
    m_textGroupHeader->setForceNewPage(GroupHeaderBand1->forceNewPage());

    // Items the graphic layout hides are hidden here too; with the
    // identification (or the beneficiary beside it) shown, the concept goes
    // to the third header row, else it takes the second.
    const bool ident = qrdbIdentificacion->isEnabled();
    const bool benef = qrdbBeneficiario->isEnabled();
    for (ReportElement* e : m_textIdentificacion)
        e->setEnabled(ident);
    for (ReportElement* e : m_textBeneficiario)
        e->setEnabled(benef);
    const int conceptLine = ident || benef ? 2 : 1;
    for (ReportElement* e : m_textConcepto) {
        QRectF g = e->geometry();
        g.moveTop(conceptLine);
        e->setGeometry(g);
        e->setEnabled(qrdbConcepto->isEnabled());
    }
}

// Trimming makes a title of blanks count as empty, which brings in the fallback of
// resolvedVoucherTitle.
void TrptNotaContab::SetVoucherTitle(const QString& title)
{
    m_voucherTitle = title.trimmed();
}

// Tries the title set by the caller, then the source name of the header's current row, then the
// standard title. Both layouts take their title from here, so they cannot differ except in the
// twin's upper case.
QString TrptNotaContab::resolvedVoucherTitle() const
{
    QString title = m_voucherTitle;
    // The lookup is read only from an open header with rows. In a range the name comes from the
    // row current at that moment, so one title serves the whole run.
    if (title.isEmpty() && tblReport->active() && !tblReport->isEmpty())
        title = tblReport->fieldByName(QStringLiteral("Fuente"))->asString().trimmed();
    return title.isEmpty() ? kDefaultVoucherTitle : title;
}

void TrptNotaContab::LinkHeader(data::DataSource* master)
{
    m_tables->LinkHeader(master);
}

// The graphic and the text sub-detail were both built on lineRows(), so this one call serves both.
// The member tblDetalle is not reassigned here.
void TrptNotaContab::SetLines(data::Dataset* lines)
{
    m_tables->SetLines(lines);
}

// Exactly one of the two keys is enabled after this call. The detail key sits at 0.5 and is 5
// high, so it fits the 6 mm of m_detailKeyHeight. The twin is not touched here: syncText reads the
// result before its own run.
void TrptNotaContab::UseDetailKey(bool detailKey)
{
    for (ReportElement* e : m_titleKey)
        e->setEnabled(!detailKey);
    for (ReportElement* e : m_detailKey)
        e->setEnabled(detailKey);
    // Without its key the band takes no room: it only carries the lines.
    DetailBand1->setHeight(detailKey ? m_detailKeyHeight : 0);
}

void TrptNotaContab::SetPageBreakPerDocument(bool pageBreak)
{
    GroupHeaderBand1->setForceNewPage(pageBreak);
    m_textGroupHeader->setForceNewPage(pageBreak);
}

// Creates the table closed and read-only, and enters it in m_lookupTables, which both opens it in
// OpenDatasets and deletes it in the destructor. Callers must not delete the pointer they get. The
// index should be on the field the lookup searches, as CDGOCTA is for tblCuenta.
data::Table* TrptNotaContab::addLookupTable(const QString& tableName, const QString& indexName)
{
    auto* table = new data::Table(m_connection);
    table->setTableName(tableName);
    table->setIndexName(indexName);
    table->setReadOnly(true);
    m_lookupTables << table;
    return table;
}

// Just stored; the twin's label takes it at the next text run.
void TrptNotaContab::setTextHeading(const QString& heading)
{
    m_textHeading = heading;
}

// Can be called again: lookup tables already active are skipped. They open ahead of the header
// because its Cuenta and Fuente fields read them.
void TrptNotaContab::OpenDatasets()
{
    for (data::Table* table : m_lookupTables)
        if (!table->active())
            OpenTableOrAbort(*table);
    m_tables->Open();
}

// Tells whether the account's AGPTCTA flag is set in tblCuenta. An empty account or a closed table
// gives false, so the analysis code stays blank instead of the lookup running on a table that
// cannot answer.
bool TrptNotaContab::takesAnalysis(const QString& account) const
{
    if (account.isEmpty() || !tblCuenta->active())
        return false;
    return tblCuenta->lookup(QStringLiteral("CDGOCTA"), account, QStringLiteral("AGPTCTA")).toBool();
}

// The title is settled here and not in SetVoucherTitle because the fallback needs the header open,
// which may happen after the title is set. This serves the graphic report; the twin gets the same
// title through syncText.
void TrptNotaContab::ReporteBeforePrint(ReportContext& context)
{
    TfmMaestroReporte::ReporteBeforePrint(context);
    qrlComprobante->setCaption(resolvedVoucherTitle());
}

} // namespace zav
