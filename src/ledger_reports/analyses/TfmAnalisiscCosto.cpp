/*
 * Lists ledger lines by account range, cost centre range and dates, in a grid or as a report. The
 * constructor creates the tables, the query and the edits; Create opens the two master tables that
 * feed the code searches. Both commands first make the date edits accept what was typed, then hand
 * the same four choices on: btnGridClick to a statement for the grid's query, btnReporteClick to
 * the report. The report does not depend on the grid, so the two can be run in either order.
 */
#include "ledger_reports/analyses/TfmAnalisiscCosto.h"

#include "frame/core/HourglassCursor.h"
#include "frame/data/DataUtils.h"
#include "ledger_reports/analyses/TrptCtasCosto.h"
#include "ledger_reports/rules/AccountAnalyses.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DateEdit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

namespace {

// Lays out the edits and search buttons that codeRange has already made, the initial code on the
// first row and the final one on the second. Adding them to the grid layout makes the box their
// parent, so they move and hide with it.
QGroupBox* centreRangeBox(QWidget* owner, const QString& title, const QString& fromCaption, const QString& toCaption,
                          const TfmReportLauncher::CodeRange& range)
{
    auto* box = new QGroupBox(title, owner);
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(fromCaption, box), 0, 0);
    grid->addWidget(range.from, 0, 1);
    grid->addWidget(range.searchFrom, 0, 2);
    grid->addWidget(new QLabel(toCaption, box), 1, 0);
    grid->addWidget(range.to, 1, 1);
    grid->addWidget(range.searchTo, 1, 2);
    return box;
}

// The lines' voucher, "FNTEMVK-PREFMVK-CBTEMVK", for the grids.
void voucherOfLine(data::Dataset& line)
{
    line.fieldByName(QStringLiteral("Documento"))
        ->setValue(QString(line.fieldByName(QStringLiteral("FNTEMVK"))->asString() + u'-' +
                           line.fieldByName(QStringLiteral("PREFMVK"))->asString() + u'-' +
                           line.fieldByName(QStringLiteral("CBTEMVK"))->asString()));
}

} // namespace

// Builds the window without opening any table. The order matters in places: the tables exist
// before the lookups that point at them, and the ranges before the boxes that show them.
TfmAnalisiscCosto::TfmAnalisiscCosto(QWidget* owner) : TfmReportLauncher(owner)
{
    setObjectName(QStringLiteral("fmAnalisiscCosto"));
    setWindowTitle(QString::fromUtf8("Análisis Por Cuenta/C. Costo"));
    m_accounts = makeTable(QStringLiteral("tblCuentas"), QStringLiteral("TBLKONCB"), QStringLiteral("CDGOCTA"));
    m_centres = makeTable(QStringLiteral("tblCentros"), QStringLiteral("TBLCTOCB"), QStringLiteral("CDGOCCTO"));
    qryMovimientos = makeQuery(QStringLiteral("qryMovimientos"));
    // Declared here because the statement does not supply it; voucherOfLine computes it and the
    // grid's "Documento" column shows it.
    qryMovimientos->addCalculatedField(QStringLiteral("Documento"), data::FieldType::Character, 12);
    qryMovimientos->onCalcFields = voucherOfLine;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tlbAnalisis"));
    layout->addWidget(bar);
    btnReporte = addToolButton(bar, "btnReporte", QStringLiteral("Ver reporte"), [this] { btnReporteClick(); });
    btnGrid = addToolButton(bar, "btnGrid", QStringLiteral("Consultar"), [this] { btnGridClick(); });
    btnSalir = addToolButton(bar, "btnSalir", QStringLiteral("Salir"), [this] { closeForm(); });

    // Describes the search behind both account buttons: the rows to show, the field that goes to
    // the edit, the field with the name, and the dialog's titles and caption.
    Lookup accounts;
    accounts.rows = m_accounts;
    accounts.source = makeSource(m_accounts, QStringLiteral("dtsCuentas"));
    accounts.codeField = QStringLiteral("CDGOCTA");
    accounts.nameField = QStringLiteral("NOMBCTA");
    accounts.titles = {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")};
    accounts.caption = QStringLiteral("Seleccione una Cuenta");
    // The returned range holds both edits and both buttons; the commands later read its codes
    // through first() and last().
    cuentas = codeRange(QStringLiteral("edtCtaIni"), QStringLiteral("edtCtaFin"), QStringLiteral("btnCtaIni"),
                        QStringLiteral("btnCtaFin"), QStringLiteral("Buscar Cuenta"), accounts, true);
    // The same arrangement for cost centres, over its own table and source, so that searching a
    // centre does not move the accounts' table.
    Lookup centres;
    centres.rows = m_centres;
    centres.source = makeSource(m_centres, QStringLiteral("dtsCentros"));
    centres.codeField = QStringLiteral("CDGOCCTO");
    centres.nameField = QStringLiteral("NOMBCCTO");
    centres.titles = {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")};
    centres.caption = QStringLiteral("Seleccione un Centro de Costo");
    centros = codeRange(QStringLiteral("edtCtoIni"), QStringLiteral("edtCtoFin"), QStringLiteral("btnCtoIni"),
                        QStringLiteral("btnCtoFin"), QStringLiteral("Buscar Centro de Costo"), centres, true);

    auto* ranges = new QHBoxLayout;
    ranges->addWidget(centreRangeBox(this, QStringLiteral("Cuenta"), QStringLiteral("Cta Inicial"),
                                     QStringLiteral("Cta Final"), cuentas));
    ranges->addWidget(centreRangeBox(this, QStringLiteral("Centro de Costo"), QStringLiteral("Inicial"),
                                     QStringLiteral("Final"), centros));
    auto* dates = new QGroupBox(QStringLiteral("Rango de Fechas"), this);
    auto* dateGrid = new QGridLayout(dates);
    // Empty dates take the session's period.
    dtpDesde = dateEdit(QStringLiteral("dtpDesde"), {});
    dtpHasta = dateEdit(QStringLiteral("dtpHasta"), {});
    // The edits start empty and must be able to return to empty, since that is how the user asks
    // for the session's period.
    dtpDesde->setAllowEmpty(true);
    dtpHasta->setAllowEmpty(true);
    dateGrid->addWidget(new QLabel(QStringLiteral("De"), dates), 0, 0);
    dateGrid->addWidget(dtpDesde, 0, 1);
    dateGrid->addWidget(new QLabel(QStringLiteral("Hasta"), dates), 1, 0);
    dateGrid->addWidget(dtpHasta, 1, 1);
    ranges->addWidget(dates);
    layout->addLayout(ranges);

    grdMovimientos = new ui::DBGrid(this);
    grdMovimientos->setObjectName(QStringLiteral("grdMovimientos"));
    grdMovimientos->setReadOnly(true);
    grdMovimientos->setDataSource(makeSource(qryMovimientos, QStringLiteral("dtsMovimientos")));
    // Columns in screen order. "Documento" is the calculated field, and the titles need fromUtf8
    // for their accents.
    const struct
    {
        const char* field;
        const char* title;
        int width;
    } columns[] = {{"CDGOCTA", "Cuenta", 90},        {"CDGOCCTO", "C. Costo", 60},
                   {"Documento", "Documento", 110}, {"FECHMVK", "Fecha", 80},
                   {"DESCMVK", "Descripción", 220}, {"VRDBMVK", "Débitos", 100},
                   {"VRCRMVK", "Créditos", 100}};
    for (const auto& c : columns)
        grdMovimientos->addColumn(QString::fromLatin1(c.field), QString::fromUtf8(c.title), c.width, true);
    // The stretch factor of 1 gives the grid the height left over by the toolbar and the choices.
    layout->addWidget(grdMovimientos, 1);

    // Each call places its second widget right after its first, so the pairs form one chain and
    // have to stay in this order. The chain goes from edit to edit and does not name the search
    // buttons.
    setTabOrder(cuentas.from, cuentas.to);
    setTabOrder(cuentas.to, centros.from);
    setTabOrder(centros.from, centros.to);
    setTabOrder(centros.to, dtpDesde);
    setTabOrder(dtpDesde, dtpHasta);
    setTabOrder(dtpHasta, grdMovimientos);
}

// Opens the masters that the code searches read. On failure it returns false, and the second table
// is not tried when the first one fails.
bool TfmAnalisiscCosto::Create()
{
    try {
        HourglassCursor hourglass;
        OpenTableOrAbort(*m_accounts);
        OpenTableOrAbort(*m_centres);
    } catch (const data::DataError& e) {
        // OperationAborted is a kind of DataError, so this handler receives both. An abort ends
        // without a message here; other errors show theirs. The cast works on a pointer because
        // that yields null on a mismatch, where a reference would throw.
        if (!dynamic_cast<const data::OperationAborted*>(&e))
            Dialogs::error(e.message());
        return false;
    }
    return true;
}

// Puts the keyboard in the initial account on the first show; later shows leave the focus alone.
void TfmAnalisiscCosto::showEvent(QShowEvent* event)
{
    TfmReportLauncher::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        cuentas.from->setFocus();
    }
}

// Reloads the grid for the current ranges and dates. Nothing is closed until both dates are
// accepted, so a wrong date leaves the earlier lines on screen.
void TfmAnalisiscCosto::btnGridClick()
{
    // Has to come before date() is read, so that text still being typed counts. The loop stops at
    // the first edit that refuses its text, and dtpHasta is then not checked.
    for (ui::DateEdit* edit : {dtpDesde, dtpHasta})
        if (!edit->acceptTyped())
            return;
    HourglassCursor hourglass;
    // Closed first because the statement is about to change; open() runs the new one.
    qryMovimientos->close();
    // A range whose initial code is empty is left out.
    qryMovimientos->setStatement(CostCentreGridStatement({cuentas.first(), cuentas.last()},
                                                         {centros.first(), centros.last()}, dtpDesde->date(),
                                                         dtpHasta->date()));
    qryMovimientos->open();
}

// Checks the dates as btnGridClick does, but returns nullptr when one is refused.
TfrmPreview* TfmAnalisiscCosto::btnReporteClick()
{
    for (ui::DateEdit* edit : {dtpDesde, dtpHasta})
        if (!edit->acceptTyped())
            return nullptr;
    // Reads the ranges and dates afresh, so changes made since the last grid query are reported
    // too.
    return TrptCtasCosto::RunAnalysis({cuentas.first(), cuentas.last()}, {centros.first(), centros.last()},
                                      dtpDesde->date(), dtpHasta->date());
}

QSize TfmAnalisiscCosto::sizeHint() const
{
    return QSize(860, 560);
}

} // namespace zav
