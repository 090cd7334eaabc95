/*
 * Builds the treasury report window and turns the chosen radio button into a report preview. The
 * id of each button equals a Report value, and that one number decides which panels show, whether
 * the source look-up is filtered and which report class is made. Create must follow construction:
 * it opens the source table and checks the first report. After that both tool buttons go through
 * tbReportClick to launch, which reads the dates and the source at that moment.
 */
#include "partners/treasury/TfmTessReports.h"

#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/data/DataUtils.h"
#include "frame/forms/ControlUtils.h"
#include "frame/prints/TfrmPreview.h"
#include "partners/treasury/TrptChequesDevueltos.h"
#include "partners/treasury/TrptCuadreCaja.h"
#include "partners/treasury/TrptEfectosRecibidos.h"
#include "partners/treasury/TrptFlujoCaja.h"
#include "partners/treasury/TrptPosfADepositar.h"
#include "partners/treasury/TrptPosfGirados.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DateEdit.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

namespace {

// The sources of cash receipts.
constexpr int kCashReceiptClass = 9;

} // namespace

TfmTessReports::TfmTessReports(QWidget* owner) : TfmReportLauncher(owner)
{
    setObjectName(QStringLiteral("fmTessReports"));
    setWindowTitle(QString::fromUtf8("Informes de Tesorería"));
    resize(560, 360);
    tblFuentes = makeTable(QStringLiteral("tblFuentes"), QStringLiteral("TBLPARFT"), QStringLiteral("CDGOFTE"));
    tblFuentes->setReadOnly(true);
    // This only prepares the condition; spbFuenteClick switches it on or off for the report chosen
    // at the time.
    tblFuentes->setFilter(QStringLiteral("CLASFTE = :clase"), {{QStringLiteral("clase"), kCashReceiptClass}});
    dtsFuentes = makeSource(tblFuentes, QStringLiteral("dtsFuentes"));
    dtsFuentes->setAutoEdit(false);
    buildControls();
}

void TfmTessReports::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    tlbReportes = new QToolBar(this);
    tlbReportes->setObjectName(QStringLiteral("tlbReportes"));
    layout->addWidget(tlbReportes);
    // Adds a button to tlbReportes, which must therefore exist before the first call.
    const auto tool = [this](const QString& name, const QString& caption, const QString& hint) {
        auto* button = new QToolButton(tlbReportes);
        button->setObjectName(name);
        button->setText(caption);
        button->setToolTip(hint);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        tlbReportes->addWidget(button);
        return button;
    };
    tbPreview =
        tool(QStringLiteral("tbPreview"), QStringLiteral("Vista Preliminar"), QStringLiteral("Vista Preliminar "));
    tbPrint = tool(QStringLiteral("tbPrint"), QStringLiteral("Imprimir"), QStringLiteral("Imprimir"));
    tbExit = tool(QStringLiteral("tbExit"), QStringLiteral("Salir"), QStringLiteral("Salir"));
    // Both preview the report; it is printed from the preview.
    connect(tbPreview, &QToolButton::clicked, this, [this] { tbReportClick(); });
    connect(tbPrint, &QToolButton::clicked, this, [this] { tbReportClick(); });
    connect(tbExit, &QToolButton::clicked, this, [this] { tbExitClick(); });

    auto* body = new QHBoxLayout;
    layout->addLayout(body, 1);
    rgrOptionReport = new QGroupBox(QStringLiteral("Seleccione el Reporte"), this);
    rgrOptionReport->setObjectName(QStringLiteral("rgrOptionReport"));
    auto* reports = new QVBoxLayout(rgrOptionReport);
    // A button group is exclusive by default, so at most one report is checked. Its checkedId() is
    // -1 until FormCreate checks one.
    grpOptionReport = new QButtonGroup(this);
    // The position in this list becomes the button's id, so it must follow the order of the Report
    // enum, and the loop's bound must match its length. For example, position 3, "Documentos
    // Girados", is DocumentosGirados.
    const char* const names[] = {"Cuadre de Caja",       "Efectos Recibidos",        "Posfechados Recibidos",
                                 "Documentos Girados",   "Doc. Girados por Vencer",  "Documentos a Depositar",
                                 "Documentos Devueltos", "Posición de Caja al Corte"};
    for (int i = 0; i < 8; ++i) {
        auto* button = new QRadioButton(QString::fromUtf8(names[i]), rgrOptionReport);
        button->setObjectName(QStringLiteral("rbReporte%1").arg(i));
        grpOptionReport->addButton(button, i);
        reports->addWidget(button);
    }
    body->addWidget(rgrOptionReport);
    // A click on the chosen report too, as the arrows choosing another.
    connect(grpOptionReport, &QButtonGroup::idClicked, this, [this] { rgrOptionReportClick(); });
    // Moving the choice toggles two buttons, one off and one on; the test keeps the second. A
    // mouse click on another report runs the handler through both signals, so the handler must
    // stay harmless when repeated. It also uses panels that are made further down, which works
    // because no button is checked before FormCreate.
    connect(grpOptionReport, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            rgrOptionReportClick();
    });

    auto* panels = new QVBoxLayout;
    body->addLayout(panels, 1);
    pnlFechas = new QWidget(this);
    pnlFechas->setObjectName(QStringLiteral("pnlFechas"));
    // The layout makes the panel the parent of the edits and labels added to it, so hiding the
    // panel hides them together.
    auto* dates = new QHBoxLayout(pnlFechas);
    dtpFechaIni = periodStartEdit(QStringLiteral("dtpFechaIni"));
    dtpFechaFin = periodEndEdit(QStringLiteral("dtpFechaFin"));
    dates->addWidget(new QLabel(QStringLiteral("Fecha Inicial")));
    dates->addWidget(dtpFechaIni);
    dates->addWidget(new QLabel(QStringLiteral("Fecha Final")));
    dates->addWidget(dtpFechaFin);
    panels->addWidget(pnlFechas);

    pnlFuente = new QWidget(this);
    pnlFuente->setObjectName(QStringLiteral("pnlFuente"));
    auto* source = new QHBoxLayout(pnlFuente);
    edtFuente = codeEdit(QStringLiteral("edtFuente"), true);
    edtFuente->setMaxLength(2);
    // Passes the edit's events through eventFilter, which is where F4 is caught.
    edtFuente->installEventFilter(this);
    spbFuente = new QToolButton(pnlFuente);
    spbFuente->setObjectName(QStringLiteral("spbFuente"));
    spbFuente->setText(QStringLiteral("..."));
    spbFuente->setToolTip(QStringLiteral("Buscar Fuente"));
    // Reached by the mouse; the keyboard has F4 in the edit.
    spbFuente->setFocusPolicy(Qt::NoFocus);
    connect(spbFuente, &QToolButton::clicked, this, [this] { runCommand([this] { spbFuenteClick(); }); });
    source->addWidget(new QLabel(QStringLiteral("Fuente")));
    source->addWidget(edtFuente);
    source->addWidget(spbFuente);
    panels->addWidget(pnlFuente);
    panels->addStretch(1);
}

// Called once the window is fully constructed, so the virtual call reaches a descendant's
// FormCreate; from the constructor it would not.
bool TfmTessReports::Create()
{
    return FormCreate();
}

bool TfmTessReports::FormCreate()
{
    // When the table cannot be opened, the method ends with no report checked by it and the panels
    // as they were.
    if (!OpenedForWindow([&] {
            OpenTableOrAbort(*tblFuentes);
        }))
        return false;
    grpOptionReport->button(CuadreCaja)->setChecked(true);
    // Checking the button already runs this through idToggled, but only if it was unchecked
    // before; the direct call sets the panels in either case.
    rgrOptionReportClick();
    grpOptionReport->button(CuadreCaja)->setFocus();
    return true;
}

void TfmTessReports::FormClose() {}

void TfmTessReports::closeEvent(QCloseEvent* event)
{
    // Comes before the base handles the event, so a descendant's FormClose acts ahead of the
    // base's closing work.
    FormClose();
    TfmReportLauncher::closeEvent(event);
}

void TfmTessReports::tbExitClick()
{
    closeForm();
}

TfmTessReports::Report TfmTessReports::CurrentReport() const
{
    // With nothing checked the id is -1 and the answer falls back to CuadreCaja, which makes the
    // look-up filter to cash receipts. Launching uses the raw id instead, so there -1 makes no
    // report.
    const int id = grpOptionReport->checkedId();
    return id < 0 ? CuadreCaja : Report(id);
}

void TfmTessReports::rgrOptionReportClick()
{
    // Index 2 shows both panels, index 3 only the dates, and index 7 (PosicionCaja) neither.
    const int index = grpOptionReport->checkedId();
    pnlFuente->setVisible(index >= CuadreCaja && index <= PosfRecibidos);
    pnlFechas->setVisible(index != PosicionCaja);
    // isVisibleTo asks about the panel's own state, so it also answers correctly before the window
    // is shown. Clearing keeps a source entered for one report from being used for the next; a
    // click on the report already chosen clears it too.
    if (pnlFechas->isVisibleTo(this))
        edtFuente->clear();
}

void TfmTessReports::spbFuenteClick()
{
    // Cash balancing reads cash receipts only; the other reports any source.
    tblFuentes->setFiltered(CurrentReport() == CuadreCaja);
    // The same table serves each look-up, so its cursor may still be where the last one left it.
    if (tblFuentes->active())
        tblFuentes->first();
    lookUp(edtFuente, {tblFuentes,
                       dtsFuentes,
                       QStringLiteral("CDGOFTE"),
                       QStringLiteral("DESCFTE"),
                       {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                       QStringLiteral("Seleccione un Tipo de Documento"),
                       false});
}

bool TfmTessReports::edtFuenteKeyDown(QKeyEvent* event)
{
    // Only a plain F4 counts; with a modifier, as in Alt+F4, the key goes on to its usual
    // handling.
    if (event->key() != Qt::Key_F4 || event->modifiers() != Qt::NoModifier)
        return false;
    runCommand([this] { spbFuenteClick(); });
    return true;
}

bool TfmTessReports::eventFilter(QObject* watched, QEvent* event)
{
    // The event type is tested before the cast, since only a key event may be treated as one.
    // Returning true keeps the key from reaching the edit.
    if (watched == edtFuente && event->type() == QEvent::KeyPress && edtFuenteKeyDown(static_cast<QKeyEvent*>(event)))
        return true;
    return TfmReportLauncher::eventFilter(watched, event);
}

// Writes the trimmed text to source even when it answers false. A text of two blanks becomes empty
// and brings the warning, while " 1" passes as "1". The code is not compared with tblFuentes here.
bool TfmTessReports::sourceChosen(QString& source) const
{
    source = edtFuente->text().trimmed();
    if (!source.isEmpty())
        return true;
    Dialogs::warning(QStringLiteral("Debe seleccionar el tipo de Fuente"));
    return false;
}

TfrmPreview* TfmTessReports::tbReportClick()
{
    // A tool button does not take the focus when clicked, so the focus is moved out of the date
    // and source edits before launch reads them.
    rgrOptionReport->setFocus();
    if (QAbstractButton* chosen = grpOptionReport->checkedButton())
        chosen->setFocus();
    return launch(grpOptionReport->checkedId());
}

TfrmPreview* TfmTessReports::launch(int index)
{
    const QDate from = dtpFechaIni->date();
    const QDate to = dtpFechaFin->date();
    QString source;
    // Reports from DocumentosGirados on skip this check, and source stays empty for them. A
    // missing source stops the launch before a report object is made.
    if (index >= CuadreCaja && index <= PosfRecibidos && !sourceChosen(source))
        return nullptr;
    // An open preview of the report comes forward; otherwise it is made.
    const auto run = [](std::unique_ptr<GroupedReport> report) {
        // The report is moved into Run, so nothing here may use it afterwards; the caller gets
        // only the preview.
        return GroupedReport::Run(std::move(report), QStringLiteral("Error al imprimir el reporte\n"));
    };
    switch (index) {
    case CuadreCaja:
        return run(std::make_unique<TrptCuadreCaja>(from, to, source));
    case EfectosRecibidos:
        return run(std::make_unique<TrptEfectosRecibidos>(from, to, source));
    case PosfRecibidos:
        return run(std::make_unique<TrptPosfRecibidos>(from, to, source));
    case DocumentosGirados:
        return run(std::make_unique<TrptPosfGirados>(from, to));
    case GiradosPorVencer:
        return run(std::make_unique<TrptGiradosAVencer>(from, to));
    case DocumentosADepositar:
        return run(std::make_unique<TrptPosfADepositar>(from, to));
    case DocumentosDevueltos:
        return run(std::make_unique<TrptChequesDevueltos>(from, to));
    // Takes the working month from the parameters instead of the date range, whose panel is hidden
    // for this report. A month that is not a number would arrive as 0.
    case PosicionCaja:
        return run(std::make_unique<TrptFlujoCaja>(gParams.Month.toInt()));
    // Reached with -1, when no report is checked.
    default:
        return nullptr;
    }
}

} // namespace zav
