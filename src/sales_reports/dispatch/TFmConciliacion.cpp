/*
 * Lets the user enter a carrier's invoice, match dispatch lines to it and then open the accounting
 * voucher for it. The master row in TBLFACTRA supplies the carrier and invoice number; both feed
 * the filter on tblLineas, whose clicked line fills pnlEntrada, and accepting the panel records
 * the match through FreightInvoices and brings back new sums. Matches are recorded at once, before
 * the invoice itself is posted, so cancelling a new invoice or deleting a stored one has to
 * release its lines. Once the row has a voucher number, neither matching nor accounting is offered
 * again.
 */
#include "sales_reports/dispatch/TFmConciliacion.h"

#include "frame/core/Parametros.h"
#include "frame/core/RuleError.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/FormTable.h"
#include "partners/vouchers/TfmComprobCC.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/DisplayFormat.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DateEdit.h"
#include "sales_reports/rules/FreightInvoices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zav {

namespace FI = FreightInvoices;

namespace {

data::Connection& freightYear()
{
    return *dmGlobal->AdsLocal();
}

// Without a configured format, 1234.5 at 2 decimals gives 1234.50, with a point whatever the
// locale. This text is for labels; the amount box uses QLocale both ways.
QString money(double value)
{
    return gParams.ValueFormat.isEmpty() ? QString::number(value, 'f', gParams.ValueDecimals)
                                         : report::DisplayFormat::formatFloat(value, gParams.ValueFormat);
}

} // namespace

TFmConciliacion::TFmConciliacion(QWidget* owner) : TfmMaestroSimple(owner)
{
    setObjectName(QStringLiteral("FmConciliacion"));
    setWindowTitle(QStringLiteral("Entrega de Facturas Transportador"));
    tblMaestro->setTableName(QStringLiteral("TBLFACTRA"));
    tblTransp = makeTable(QStringLiteral("tblTransp"), QStringLiteral("TBLTRASP"), QStringLiteral("CODITRA"));
    tblTransp->setReadOnly(true);
    tblTransp->addCalculatedField(QStringLiteral("CodeName"), data::FieldType::Character, 60);
    // A carrier with code 12 and name ABC is listed as 12-ABC. The text is for display only; the
    // lookup still stores the key CODITRA in CDGOTRA.
    tblTransp->onCalcFields = [](data::Dataset& d) {
        d.fieldByName(QStringLiteral("CodeName"))
            ->setAsString(d.fieldByName(QStringLiteral("CODITRA"))->asString().trimmed() + QLatin1Char('-') +
                          d.fieldByName(QStringLiteral("NOMBTRA"))->asString().trimmed());
    };
    tblLineas = makeTable(QStringLiteral("tblLineas"), QStringLiteral("TBLDESPIT"), QStringLiteral("DESPACHO"));
    tblLineas->setReadOnly(true);

    pgcControl->setTabText(pgcControl->indexOf(tbsDatos), QString::fromUtf8("Conciliación"));
    pgcControl->setTabText(pgcControl->indexOf(tbsGrid), QStringLiteral("Datos"));
    auto* page = new QVBoxLayout(tbsDatos);
    auto* header = new QGridLayout;
    page->addLayout(header);
    auto edit = [this](const char* name, const char* field) {
        return ui::bind<ui::DBEdit>(dtsMaestro, QString::fromLatin1(field), QString::fromLatin1(name), tbsDatos);
    };
    dblcbCarrier = ui::bind<ui::DBLookupComboBox>(dtsMaestro, QStringLiteral("CDGOTRA"), QStringLiteral("dblcbCarrier"),
                                                  tbsDatos);
    dblcbCarrier->setListSource(makeSource(tblTransp, QStringLiteral("dtsTransp")));
    dblcbCarrier->setKeyField(QStringLiteral("CODITRA"));
    dblcbCarrier->setListField(QStringLiteral("CodeName"));
    edtFactura = edit("edtFactura", "FACTURA");
    dbdFecha = ui::bind<ui::DBDateEdit>(dtsMaestro, QStringLiteral("FECHA"), QStringLiteral("dbdFecha"), tbsDatos);
    edtValor = edit("edtValor", "VALOR");
    lblValorCalculado = new QLabel(tbsDatos);
    lblValorCalculado->setObjectName(QStringLiteral("lblValorCalculado"));
    edtVlrFlete = edit("edtVlrFlete", "VLRFLETE");
    edtFuente = edit("edtFuente", "FNTEDCT");
    edtPrefijo = edit("edtPrefijo", "PREFDCT");
    edtComprobante = edit("edtComprobante", "CBTEDCT");
    // Shown but not typed: VLRFLETE is set from the matched lines in SpeedButton1Click, and a
    // number in CBTEDCT is what marks the invoice as accounted.
    for (ui::DBEdit* e : {edtVlrFlete, edtFuente, edtPrefijo, edtComprobante}) {
        e->setControlReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    bbtFactProv = new QPushButton(QString::fromUtf8("Contabilización"), tbsDatos);
    bbtFactProv->setObjectName(QStringLiteral("bbtFactProv"));
    bbtFactProv->setFocusPolicy(Qt::NoFocus);
    connect(bbtFactProv, &QPushButton::clicked, this, [this] { runCommand([this] { bbtFactProvClick(); }); });
    const std::pair<const char*, QWidget*> cells[] = {{"Transportador", dblcbCarrier},
                                                      {"Factura del Transportador", edtFactura},
                                                      {"Fecha", dbdFecha},
                                                      {"Valor de la Factura", edtValor},
                                                      {"Valor Calculado", lblValorCalculado},
                                                      {"Valor Flete", edtVlrFlete}};
    int r = 0;
    for (const auto& [caption, widget] : cells) {
        header->addWidget(new QLabel(QString::fromUtf8(caption), tbsDatos), r, 0);
        header->addWidget(widget, r++, 1);
    }
    auto* key = new QHBoxLayout;
    key->addWidget(new QLabel(QStringLiteral("Fuente"), tbsDatos));
    key->addWidget(edtFuente);
    key->addWidget(new QLabel(QStringLiteral("Prefijo"), tbsDatos));
    key->addWidget(edtPrefijo);
    key->addWidget(new QLabel(QStringLiteral("Comprobante"), tbsDatos));
    key->addWidget(edtComprobante);
    key->addWidget(bbtFactProv);
    header->addLayout(key, r, 0, 1, 2);

    dbgLineas = new ui::DBGrid(tbsDatos);
    dbgLineas->setObjectName(QStringLiteral("dbgLineas"));
    dbgLineas->setDataSource(makeSource(tblLineas, QStringLiteral("dtsLineas")));
    dbgLineas->setReadOnly(true);
    // Two titles can mislead: CBTEFAC is headed FACTURA, while the field named FACTURA, which
    // holds the carrier's invoice number the line is matched to, is headed FACT CBR.
    const std::pair<const char*, const char*> columns[] = {
        {"CBTEFAC", "FACTURA"}, {"FLETE", "FLETE"},       {"VLRCOBRADO", "VLR FACTURADO"}, {"BULTOS", "BULTOS"},
        {"PESO", "PESO"},       {"FACTURA", "FACT CBR"}, {"FECHAENTR", "ENTREGO EL"}};
    for (const auto& [field, title] : columns)
        dbgLineas->addColumn(QString::fromLatin1(field), QString::fromLatin1(title), 0, true);
    page->addWidget(dbgLineas, 1);
    connect(dbgLineas, &QAbstractItemView::clicked, this,
            [this] { runCommand([this] { cxGrid1DBTableView3CellClick(); }); });

    pnlEntrada = new QGroupBox(tbsDatos);
    pnlEntrada->setObjectName(QStringLiteral("pnlEntrada"));
    auto* panel = new QGridLayout(pnlEntrada);
    lblFacturaProv = new QLabel(pnlEntrada);
    lblFacturaProv->setObjectName(QStringLiteral("lblFacturaProv"));
    dedFechaEntr = new ui::DateEdit(pnlEntrada);
    dedFechaEntr->setObjectName(QStringLiteral("dedFechaEntr"));
    lblFlete = new QLabel(pnlEntrada);
    lblFlete->setObjectName(QStringLiteral("lblFlete"));
    edtVlrCobrado = new QLineEdit(pnlEntrada);
    edtVlrCobrado->setObjectName(QStringLiteral("edtVlrCobrado"));
    // Fires on changes made by code too, such as the clear in closePanel, so showDifference has to
    // test that the panel is visible.
    connect(edtVlrCobrado, &QLineEdit::textChanged, this, [this] { showDifference(); });
    lblDiferencia = new QLabel(pnlEntrada);
    lblDiferencia->setObjectName(QStringLiteral("lblDiferencia"));
    chkFactura = new QCheckBox(QStringLiteral("Factura"), pnlEntrada);
    chkFactura->setObjectName(QStringLiteral("chkFactura"));
    chkRemision = new QCheckBox(QString::fromUtf8("Remisión"), pnlEntrada);
    chkRemision->setObjectName(QStringLiteral("chkRemision"));
    cxButton1 = new QPushButton(QString::fromUtf8("Anotación"), pnlEntrada);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    ComboBox1 = new QComboBox(pnlEntrada);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(FI::NoteReasons());
    ComboBox1->setCurrentIndex(-1);
    memNota = new QPlainTextEdit(pnlEntrada);
    memNota->setObjectName(QStringLiteral("memNota"));
    memNota->setTabChangesFocus(true);
    SpeedButton1 = new QPushButton(QStringLiteral("Aceptar"), pnlEntrada);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton2 = new QPushButton(QStringLiteral("Cancelar"), pnlEntrada);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    connect(cxButton1, &QPushButton::clicked, this, [this] { cxButton1Click(); });
    // This signal comes from a user's choice only, so resetting the index in closePanel adds no
    // text. The reason is appended after one space and the result cut at 250 characters: a
    // 245-character note plus a 10-character reason keeps 4 characters of the reason.
    connect(ComboBox1, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            memNota->setPlainText(
                QString(memNota->toPlainText().trimmed() + QLatin1Char(' ') + ComboBox1->itemText(index))
                    .trimmed()
                    .left(250));
    });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { runCommand([this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    const std::pair<const char*, QWidget*> entry[] = {{"Factura Proveedor", lblFacturaProv},
                                                      {"Fecha de Entrega", dedFechaEntr},
                                                      {"Valor Flete", lblFlete},
                                                      {"Valor Facturado", edtVlrCobrado},
                                                      {"Diferencia", lblDiferencia}};
    r = 0;
    for (const auto& [caption, widget] : entry) {
        panel->addWidget(new QLabel(QString::fromUtf8(caption), pnlEntrada), r, 0);
        panel->addWidget(widget, r++, 1);
    }
    panel->addWidget(chkFactura, r, 0);
    panel->addWidget(chkRemision, r++, 1);
    panel->addWidget(cxButton1, r, 0);
    panel->addWidget(ComboBox1, r++, 1);
    panel->addWidget(memNota, r++, 0, 1, 2);
    panel->addWidget(SpeedButton1, r, 0);
    panel->addWidget(SpeedButton2, r, 1);
    page->addWidget(pnlEntrada);
    pnlEntrada->hide();

    dbgMaestro->addColumn(QStringLiteral("CDGOTRA"), QStringLiteral("TRANSPORTADOR"), 0, true);
    dbgMaestro->addColumn(QStringLiteral("FACTURA"), QStringLiteral("FACTURA"), 0, true);
    dbgMaestro->addColumn(QStringLiteral("FECHA"), QStringLiteral("FECHA"), 0, true);
    dbgMaestro->addColumn(QStringLiteral("VALOR"), QStringLiteral("VALOR"), 0, true);
    dbgMaestro->addColumn(QStringLiteral("CBTEDCT"), QStringLiteral("COMPROBANTE"), 0, true);

    // A carrier invoice deleted frees its lines in the delete's unit.
    FormTable* table = formTable();
    // The handler already in place is kept and called from the new one, because assigning
    // aroundDelete replaces it and its delete steps would be lost.
    auto inherited = table->aroundDelete;
    table->aroundDelete = [this, inherited](const FormTable::Write& remove) {
        // Taken before the unit starts: once the row is removed the table no longer stands on it,
        // and a unit that is run again needs the same two values.
        const QString c = carrier();
        const QString i = invoice();
        data::UnitOfWork::run(*tblMaestro->store(), [&] {
            FI::ReleaseCarrierInvoiceLines(freightYear(), c, i);
            if (inherited)
                inherited(remove);
            else
                remove();
        });
    };
    resize(860, 680);
}

void TFmConciliacion::FormCreate()
{
    TfmMaestroSimple::FormCreate();
    OpenTableOrAbort(*tblTransp);
    OpenTableOrAbort(*tblLineas);
    for (const char* name : {"CDGOTRA", "FACTURA"})
        tblMaestro->fieldByName(QString::fromLatin1(name))->setConstraintErrorMessage(QStringLiteral("R"));
    tblMaestro->fieldByName(QStringLiteral("CDGOTRA"))->setDisplayLabel(QStringLiteral("Transportador"));
    tblMaestro->fieldByName(QStringLiteral("FACTURA"))->setDisplayLabel(QStringLiteral("Factura del Transportador"));
    // The filter uses both fields, so a change to either has to rebuild it; otherwise lines of the
    // former carrier or invoice would stay listed.
    tblMaestro->fieldByName(QStringLiteral("CDGOTRA"))->onChange = [this](data::Field&) { FilterCarrierLines(); };
    tblMaestro->fieldByName(QStringLiteral("FACTURA"))->onChange = [this](data::Field&) { FilterCarrierLines(); };
    // Runs while the row still holds its values, which are gone by tblMaestroAfterCancel. Both are
    // cleared first and filled only for a new row, so giving up changes to a stored invoice
    // releases none of its lines.
    tblMaestro->beforeCancel = [this](data::Dataset& d) {
        FCancelledCarrier.clear();
        FCancelledInvoice.clear();
        if (d.state() == data::DatasetState::Insert) {
            FCancelledCarrier = carrier();
            FCancelledInvoice = invoice();
        }
    };
    FilterCarrierLines();
    dtsMaestroDataChange();
}

// Empty on a closed table, so the filter and the sums can ask for it in any state. Filtering,
// matching and releasing all take this trimmed form, which keeps them on the same key.
QString TFmConciliacion::carrier() const
{
    return tblMaestro->active() ? tblMaestro->fieldByName(QStringLiteral("CDGOTRA"))->asString().trimmed() : QString();
}

QString TFmConciliacion::invoice() const
{
    return tblMaestro->active() ? tblMaestro->fieldByName(QStringLiteral("FACTURA"))->asString().trimmed() : QString();
}

// The voucher number in CBTEDCT is the mark; blanks count as no voucher, and a closed table as not
// accounted.
bool TFmConciliacion::accounted() const
{
    return tblMaestro->active() && !tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->asString().trimmed().isEmpty();
}

void TFmConciliacion::RefreshInvoiceSums()
{
    const FI::InvoiceSums sums = FI::RefreshInvoiceSums(freightYear(), carrier(), invoice());
    lblValorCalculado->setText(money(sums.charged));
}

void TFmConciliacion::FilterCarrierLines()
{
    if (!tblLineas->active())
        return;
    // With carrier 7 and invoice 500 the grid lists carrier 7's lines that are unmatched or
    // matched to 500, and hides those matched to 501. While the number is still empty, only
    // unmatched lines remain.
    tblLineas->setFilter(QStringLiteral("(FACTURA = '' OR FACTURA = :f) AND CDGOTRA = :c"),
                         {{QStringLiteral("f"), invoice()}, {QStringLiteral("c"), carrier()}});
    tblLineas->setFiltered(true);
    tblLineas->refresh();
}

void TFmConciliacion::dtsMaestroDataChange()
{
    TfmMaestroSimple::dtsMaestroDataChange();
    if (!bbtFactProv)
        return;
    RefreshInvoiceSums();
    FilterCarrierLines();
    // A new row in an empty table counts through isEditing, so the button shows during the first
    // entry too; bbtFactProvClick then posts the row itself.
    const bool hasRow = tblMaestro->active() && (tblMaestro->isEditing() || !tblMaestro->isEmpty());
    bbtFactProv->setVisible(hasRow && !accounted());
    bbtFactProv->setEnabled(hasRow && !accounted());
}

void TFmConciliacion::tblMaestroAfterCancel(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroAfterCancel(dataset);
    closePanel();
    // A new carrier invoice given up frees the lines matched to it, unless a
    // stored invoice of the carrier has that number (those are its own).
    if (!FCancelledInvoice.isEmpty()) {
        data::Query stored(&freightYear());
        stored.setSql(QStringLiteral("SELECT COUNT(*) AS N FROM TBLFACTRA WHERE CDGOTRA = :c AND FACTURA = :f"));
        stored.bind(QStringLiteral("c"), FCancelledCarrier);
        stored.bind(QStringLiteral("f"), FCancelledInvoice);
        stored.open();
        if (stored.fieldByName(QStringLiteral("N"))->asInteger() == 0)
            FI::ReleaseCarrierInvoiceLines(freightYear(), FCancelledCarrier, FCancelledInvoice);
        FCancelledInvoice.clear();
    }
    // Comes last, so that the sums and the filtered lines are read after the release and the freed
    // lines show as unmatched.
    dtsMaestroDataChange();
}

// Opens the entry panel for the clicked line, but only while the invoice is being edited and has
// no voucher. A missing invoice number is reported even outside editing; the other two cases are
// passed over without a message.
void TFmConciliacion::cxGrid1DBTableView3CellClick()
{
    if (!tblLineas->active() || tblLineas->isEmpty())
        return;
    if (invoice().isEmpty()) {
        Dialogs::warning(FI::kNoInvoiceNumberMessage);
        return;
    }
    if (!tblMaestro->isEditing() || accounted())
        return;
    const double freight = tblLineas->fieldByName(QStringLiteral("FLETE"))->asFloat();
    lblFacturaProv->setText(tblLineas->fieldByName(QStringLiteral("FACTURA"))->asString());
    const QDate delivered = tblLineas->fieldByName(QStringLiteral("FECHAENTR"))->asDate();
    dedFechaEntr->setDate(delivered.isValid() ? delivered : QDate::currentDate());
    lblFlete->setText(money(freight));
    // The freight itself is proposed as the charged amount, so accepting it unchanged means no
    // difference. It is written with QLocale because SpeedButton1Click reads it back the same way:
    // in a locale with a decimal comma and grouping points, 1234.5 becomes 1.234,50 and parses to
    // 1234.5 again.
    edtVlrCobrado->setText(QLocale().toString(freight, 'f', gParams.ValueDecimals));
    chkFactura->setChecked(tblLineas->fieldByName(QStringLiteral("ENTFACT"))->asBoolean());
    chkRemision->setChecked(tblLineas->fieldByName(QStringLiteral("ENTREMI"))->asBoolean());
    memNota->setPlainText(tblLineas->fieldByName(QStringLiteral("NOTA"))->asString());
    ComboBox1->setEnabled(false);
    memNota->setEnabled(false);
    pnlEntrada->show();
    edtVlrCobrado->setFocus();
    edtVlrCobrado->selectAll();
}

void TFmConciliacion::showDifference()
{
    if (!tblLineas->active() || tblLineas->isEmpty() || !pnlEntrada->isVisible())
        return;
    const double freight = tblLineas->fieldByName(QStringLiteral("FLETE"))->asFloat();
    // Positive when the carrier charged less than the freight: 100000 - 95000 = 5000. Text that is
    // not a number reads as 0 here, so the whole freight shows as difference; the refusal waits
    // for SpeedButton1Click.
    lblDiferencia->setText(money(freight - QLocale().toDouble(edtVlrCobrado->text().trimmed())));
}

// Also called by SpeedButton1Click when a line is refused, so that the user can write the note or
// pick a reason straight away.
void TFmConciliacion::cxButton1Click()
{
    ComboBox1->setEnabled(true);
    memNota->setEnabled(true);
    memNota->setFocus();
}

// Checks the amount, then the two ticks and the note, before anything is recorded; a refusal
// leaves the panel open with what was typed.
void TFmConciliacion::SpeedButton1Click()
{
    if (!pnlEntrada->isVisible())
        return;
    // Needed because a failed conversion returns 0, which would otherwise pass as a charge of
    // zero; an empty box fails as well.
    bool ok = false;
    const double charged = QLocale().toDouble(edtVlrCobrado->text().trimmed(), &ok);
    if (!ok) {
        Dialogs::warning(QStringLiteral("Valor facturado no válido"));
        return;
    }
    const QString refusal = FI::AcceptLineError(chkFactura->isChecked(), chkRemision->isChecked(), memNota->toPlainText());
    if (!refusal.isEmpty()) {
        Dialogs::warning(refusal);
        cxButton1Click();
        return;
    }
    // The dispatch and the three FAC fields name the line in the current row of tblLineas; the
    // carrier and invoice come from the master row. The list is positional, so its order must
    // follow the members of LineMatch.
    FI::LineMatch match{tblLineas->fieldByName(QStringLiteral("DESPACHO"))->asString(),
                        tblLineas->fieldByName(QStringLiteral("FNTEFAC"))->asString(),
                        tblLineas->fieldByName(QStringLiteral("PREFFAC"))->asString(),
                        tblLineas->fieldByName(QStringLiteral("CBTEFAC"))->asString(),
                        carrier(),
                        invoice(),
                        charged,
                        dedFechaEntr->date(),
                        chkFactura->isChecked(),
                        chkRemision->isChecked(),
                        memNota->toPlainText()};
    FI::InvoiceSums sums;
    // A RuleError means the match was refused: the panel stays open, and neither the master row
    // nor the calculated value changes. Other exceptions leave the method.
    try {
        sums = FI::MatchLine(freightYear(), match);
    } catch (const RuleError& e) {
        Dialogs::message(e.icon(), e.text());
        return;
    }
    // Writing the field needs the master row in edit, which cxGrid1DBTableView3CellClick required
    // before showing the panel. The sum reaches the table with the invoice's own post.
    tblMaestro->fieldByName(QStringLiteral("VLRFLETE"))->setAsFloat(sums.freight);
    lblValorCalculado->setText(money(sums.charged));
    tblLineas->refresh();
    closePanel();
}

void TFmConciliacion::SpeedButton2Click()
{
    closePanel();
}

void TFmConciliacion::closePanel()
{
    if (!pnlEntrada)
        return;
    // Hidden first: clearing the amount fires textChanged, and showDifference would otherwise
    // compute a difference from the empty box.
    pnlEntrada->hide();
    edtVlrCobrado->clear();
    memNota->clear();
    chkFactura->setChecked(false);
    chkRemision->setChecked(false);
    ComboBox1->setCurrentIndex(-1);
}

void TFmConciliacion::bbtFactProvClick()
{
    if (!tblMaestro->active() || accounted())
        return;
    // The row is posted before the voucher opens, so the voucher refers to a stored invoice; if
    // post throws, nothing below runs.
    if (tblMaestro->isEditing())
        tblMaestro->post();
    if (tblMaestro->isEmpty())
        return;
    // These stay empty when TBLPARTRA has no row; with several, the one lowest in RECNO is used.
    QString source, series, description;
    data::Query parameters(&freightYear());
    parameters.setSql(QStringLiteral("SELECT FUENTE, CONSEC, CONCEPTO FROM TBLPARTRA ORDER BY RECNO"));
    parameters.open();
    if (!parameters.eof()) {
        source = parameters.fieldByName(QStringLiteral("FUENTE"))->asString().trimmed();
        series = parameters.fieldByName(QStringLiteral("CONSEC"))->asString().trimmed();
        description = parameters.fieldByName(QStringLiteral("CONCEPTO"))->asString().trimmed();
    }
    // The charged sum is computed afresh here, while the freight and the invoice value come from
    // the master row.
    const FI::InvoiceSums sums = FI::RefreshInvoiceSums(freightYear(), carrier(), invoice());
    OpenCreditPurchaseVoucher(source, series, tblMaestro->fieldByName(QStringLiteral("VLRFLETE"))->asFloat(),
                              sums.charged, tblMaestro->fieldByName(QStringLiteral("VALOR"))->asFloat(), description,
                              carrier(), invoice());
}

} // namespace zav
