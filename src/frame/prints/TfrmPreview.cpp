/*
 * Shows a report's pages in a window with paging, zoom, printing, saving and loading. generate()
 * renders the report and takes over its pages one by one, and QRPreviewPageAvailable() updates the
 * caption and the screen as each arrives; setPages() and LoadClick() bring in ready-made pages
 * instead. All of them end in the same list, m_pages, from which painting, graphic printing and
 * export work. FInitPending marks that the next available page must reset paging and zoom, and the
 * toolbar stays disabled until the state becomes Finished. Text printing takes one of three
 * routes: draft mode, the report's text twin, or text extracted from the pages.
 */
#include "frame/prints/TfrmPreview.h"

#include "frame/forms/TFrmCarga.h"
#include "frame/prints/DraftPrintMode.h"
#include "frame/prints/FlowLayout_p.h"
#include "frame/prints/RawPrinting.h"
#include "frame/prints/TFM_ImpreTexto.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/PageList.h"
#include "platform/report/PageListFile.h"
#include "platform/report/PagePainter.h"
#include "platform/report/PagePrinter.h"
#include "platform/report/PdfExport.h"
#include "platform/report/PrinterControls.h"
#include "platform/report/Report.h"
#include "platform/report/TextExport.h"
#include "platform/report/TextPages.h"
#include "platform/report/TextRepagination.h"
#include "platform/report/TextReport.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QTemporaryFile>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

namespace zav {

// The preview created last. Destroying that one clears the pointer; it does not fall back to an
// older preview still open.
TfrmPreview* frmPreview = nullptr;
// An answer left by the TFM_ImpreTexto dialog: both text routes read it right after exec() and
// print nothing when it is false.
bool gTextPrintConfirmed = false;
QString gTextPrinterName;
// Set when the mouse goes down on the text button: with Ctrl held, the text twin goes to a new
// preview instead of the printer.
bool gTextPrintPreview = false;

namespace {

// Held inside a function so the list exists whenever the first preview asks for it. Constructors
// add to it and destructors remove, so it holds live windows in order of creation.
QList<TfrmPreview*>& registry()
{
    static QList<TfrmPreview*> list;
    return list;
}

// A guarded pointer: once the area is destroyed it reads as null, and previews open as windows of
// their own.
QPointer<QMdiArea>& registeredArea()
{
    static QPointer<QMdiArea> area;
    return area;
}

// At 96 dots per inch this is about 3.78 pixels per mm, so a letter page 215.9 mm wide takes 816
// pixels at 100%.
double pixelsPerMmAt100(const QWidget* widget)
{
    return widget->logicalDpiX() / 25.4;
}

// Graphic prints on a machine whose prints go to the spool folder become PDF
// files there, so nothing waits on a printer dialog and the print can be
// looked at afterwards.
QString spoolFolder()
{
    return qEnvironmentVariable("ZAVRINO_SPOOL_DIR");
}

// Takes the first free number, so gaps are filled: with graphic-1.pdf and graphic-3.pdf present
// the answer is graphic-2.pdf. Nothing is created here; the name is only taken once the print
// writes the file.
QString nextSpoolPdf(const QString& folder)
{
    QDir dir(folder);
    for (int n = 1;; ++n) {
        const QString name = dir.filePath(QStringLiteral("graphic-%1.pdf").arg(n));
        if (!QFileInfo::exists(name))
            return name;
    }
}

} // namespace

// The page on screen at the chosen zoom.
class TfrmPreview::PageView : public QWidget
{
public:
    explicit PageView(TfrmPreview* preview) : QWidget(nullptr), m_preview(preview)
    {
        setObjectName(QStringLiteral("PageView"));
    }
    // The index counts from 0, while the window counts pages from 1. The widget takes the page's
    // size in pixels, at least 1 by 1, and the scroll area around it supplies the scroll bars.
    void setPage(int index, double pixelsPerMm)
    {
        m_index = index;
        m_scale = pixelsPerMm;
        const QSizeF mm = m_preview->pages().pageSetup().pageSizeMm();
        resize(qMax(1, int(mm.width() * m_scale)), qMax(1, int(mm.height() * m_scale)));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        const report::PageList& pages = m_preview->pages();
        // The list can be replaced by a shorter one while the old index is still set, as when a
        // report is made again; the sheet is then painted blank instead of reading past the end.
        if (m_index >= 0 && m_index < pages.pageCount())
            report::PagePainter::paint(painter, pages.page(m_index), m_scale);
    }

private:
    TfrmPreview* m_preview;
    int m_index = -1;
    double m_scale = 1;
};

// Leaves a window that is waiting for pages: toolbar disabled, gauge moving. The caller fills in
// the report and title, then shows it and calls generate(), or hands over pages with setPages().
TfrmPreview::TfrmPreview(QWidget* owner) : TfmOLM(owner), m_pages(std::make_unique<report::PageList>())
{
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(QStringLiteral("Generando el Reporte Favor Esperar..."));
    setWindowFlags(windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint);
    buildControls();
    registry().append(this);
    frmPreview = this;
    // FormCreate: the moving gauge runs until the report is finished.
    FGraphicPrintAllowed = true;
    FTextMode = false;
    Timer1->start();
    Gauge1->setVisible(true);
}

TfrmPreview::~TfrmPreview()
{
    registry().removeAll(this);
    if (frmPreview == this)
        frmPreview = nullptr;
}

void TfrmPreview::buildControls()
{
    m_toolbar = new QWidget(this);
    m_toolbar->setObjectName(QStringLiteral("Panel1"));
    // Disabled until setCaptionFor() is told the report is finished, so nobody prints or saves
    // half a report.
    m_toolbar->setEnabled(false);
    // The buttons wrap onto a second row in a narrow window: the window never
    // has to be wider than the main window's area to show them all.
    auto* bar = new FlowLayout(m_toolbar, m_toolbar->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing));
    bar->setContentsMargins(2, 2, 2, 2);

    // Adds each button to the bar at once, so the order of the calls is the order on screen.
    auto button = [&](const char* name, const QString& hint, const QString& text) {
        auto* b = new QToolButton(m_toolbar);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        b->setText(text);
        bar->addWidget(b);
        return b;
    };
    auto* pageLabel = new QLabel(QStringLiteral("Pá&gina"), m_toolbar);
    sePage = new QSpinBox(m_toolbar);
    sePage->setObjectName(QStringLiteral("sePage"));
    sePage->setToolTip(QStringLiteral("Página actual"));
    // The upper limit never drops below 2, here or later. Asking for page 2 of a single page is
    // harmless: showPage() brings it back to 1 and corrects the box.
    sePage->setRange(1, 2);
    pageLabel->setBuddy(sePage);
    bar->addWidget(pageLabel);
    bar->addWidget(sePage);
    auto* zoomLabel = new QLabel(QStringLiteral("&Zoom"), m_toolbar);
    seZoom = new QSpinBox(m_toolbar);
    seZoom->setObjectName(QStringLiteral("seZoom"));
    seZoom->setToolTip(QStringLiteral("Escala"));
    seZoom->setRange(10, 300);
    seZoom->setSingleStep(10);
    seZoom->setValue(100);
    zoomLabel->setBuddy(seZoom);
    bar->addWidget(zoomLabel);
    bar->addWidget(seZoom);

    sbFirstPage = button("sbFirstPage", QStringLiteral("Primera página"), QStringLiteral("|<"));
    sbPreviousPage = button("sbPreviousPage", QStringLiteral("Página anterior"), QStringLiteral("<"));
    sbNextPage = button("sbNextPage", QStringLiteral("Página siguiente"), QStringLiteral(">"));
    sbLastPage = button("sbLastPage", QStringLiteral("Ultima página"), QStringLiteral(">|"));
    ZoomToWidth = button("ZoomToWidth", QStringLiteral("Ajustar ancho"), QStringLiteral("Ancho"));
    ZoomTo100 = button("ZoomTo100", QStringLiteral("Zoom al 100%"), QStringLiteral("100%"));
    ZoomToFit = button("ZoomToFit", QStringLiteral("Página Completa"), QStringLiteral("Página"));
    // Auto-exclusive buttons under one parent act as a group, so checking one of the three
    // releases the others.
    for (QToolButton* b : {ZoomToWidth, ZoomTo100, ZoomToFit}) {
        b->setCheckable(true);
        b->setAutoExclusive(true);
    }
    ZoomToWidth->setChecked(true);
    PrintSetup = button("PrintSetup", QStringLiteral("Configurar impresión"), QStringLiteral("Configurar"));
    Print = button("Print", QStringLiteral("Impresión Gráfica"), QStringLiteral("Imprimir"));
    lblCopies = new QLabel(QStringLiteral("Copias"), m_toolbar);
    lblCopies->setObjectName(QStringLiteral("lblCopies"));
    SpinEditCopies = new QSpinBox(m_toolbar);
    SpinEditCopies->setObjectName(QStringLiteral("SpinEditCopies"));
    SpinEditCopies->setRange(1, 999);
    SpinEditCopies->setValue(1);
    bar->addWidget(lblCopies);
    bar->addWidget(SpinEditCopies);
    Load = button("Load", QStringLiteral("Abrir Reporte"), QStringLiteral("Abrir"));
    Save = button("Save", QStringLiteral("Guardar Reporte"), QStringLiteral("Guardar"));
    Sbt_PrintText = button("Sbt_PrintText", QStringLiteral("Imprimir sin formato"), QStringLiteral("Texto"));
    // The filter sees the mouse press, which comes before the click, and notes there whether Ctrl
    // was held.
    Sbt_PrintText->installEventFilter(this);
    // The buttons are reached by the menu's keys (Ctrl+P, Ctrl+A, Ctrl+S,
    // Ctrl+U, Ctrl+I), not by walking the keyboard through them.
    for (QToolButton* b : m_toolbar->findChildren<QToolButton*>())
        b->setFocusPolicy(Qt::NoFocus);

    Gauge1 = new QProgressBar(m_toolbar);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setRange(0, 100);
    Gauge1->setTextVisible(false);
    Gauge1->setMaximumWidth(40);
    bar->addWidget(Gauge1);

    RadioGroup1 = new QGroupBox(QStringLiteral("Letra Condensada"), m_toolbar);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    rbCondensedYes = new QRadioButton(QStringLiteral("Si"), RadioGroup1);
    rbCondensedNo = new QRadioButton(QStringLiteral("No"), RadioGroup1);
    rbCondensedNo->setChecked(true);
    auto* radios = new QHBoxLayout(RadioGroup1);
    radios->addWidget(rbCondensedYes);
    radios->addWidget(rbCondensedNo);
    // Stays hidden until the first page arrives, and appears then only in draft mode.
    RadioGroup1->setVisible(false);
    bar->addWidget(RadioGroup1);

    BitBtnExit = new QPushButton(QStringLiteral("&Cerrar"), this);
    BitBtnExit->setObjectName(QStringLiteral("BitBtnExit"));
    // Outside the toolbar panel: the window can be closed while the report
    // is still being made.

    QRPreview = new QScrollArea(this);
    QRPreview->setObjectName(QStringLiteral("QRPreview"));
    QRPreview->setAlignment(Qt::AlignHCenter);
    QRPreview->setBackgroundRole(QPalette::Dark);
    // The argument is the preview to read pages from, not a parent: the view becomes owned by the
    // scroll area in setWidget().
    m_view = new PageView(this);
    QRPreview->setWidget(m_view);

    auto* top = new QHBoxLayout;
    top->addWidget(m_toolbar, 1);
    top->addWidget(BitBtnExit);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(QRPreview, 1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Every half second the gauge advances 10, so one sweep takes a little over five seconds.
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &TfrmPreview::Timer1Timer);

    connect(sbFirstPage, &QToolButton::clicked, this, &TfrmPreview::sbFirstPageClick);
    connect(sbPreviousPage, &QToolButton::clicked, this, &TfrmPreview::sbPreviousPageClick);
    connect(sbNextPage, &QToolButton::clicked, this, &TfrmPreview::sbNextPageClick);
    connect(sbLastPage, &QToolButton::clicked, this, &TfrmPreview::sbLastPageClick);
    // valueChanged also fires when code sets the value, which is why the methods below block the
    // signals of sePage and seZoom before changing them.
    connect(sePage, &QSpinBox::valueChanged, this, &TfrmPreview::sePageChange);
    connect(seZoom, &QSpinBox::valueChanged, this, &TfrmPreview::seZoomChange);
    connect(ZoomToFit, &QToolButton::clicked, this, &TfrmPreview::ZoomToFitClick);
    connect(ZoomTo100, &QToolButton::clicked, this, &TfrmPreview::ZoomTo100Click);
    connect(ZoomToWidth, &QToolButton::clicked, this, &TfrmPreview::ZoomToWidthClick);
    connect(PrintSetup, &QToolButton::clicked, this, &TfrmPreview::PrintSetupClick);
    connect(Print, &QToolButton::clicked, this, &TfrmPreview::PrintClick);
    connect(Save, &QToolButton::clicked, this, &TfrmPreview::SaveClick);
    connect(Load, &QToolButton::clicked, this, &TfrmPreview::LoadClick);
    connect(Sbt_PrintText, &QToolButton::clicked, this, &TfrmPreview::Sbt_PrintTextClick);
    connect(BitBtnExit, &QPushButton::clicked, this, &TfrmPreview::BitBtnExitClick);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // An action in a closed menu needs a visible widget to take its keys, so those with a shortcut
    // are also added to the window. The context limits the keys to this window and its children,
    // so several open previews do not compete for them.
    auto item = [&](const QString& text, const QKeySequence& keys, auto handler) {
        QAction* action = PopupMenu1->addAction(text);
        if (!keys.isEmpty()) {
            action->setShortcut(keys);
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(action);
        }
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    item(QStringLiteral("Imprimir"), QKeySequence(QStringLiteral("Ctrl+I")), &TfrmPreview::PrintClick);
    item(QStringLiteral("Primera Página"), QKeySequence(QStringLiteral("Ctrl+P")), &TfrmPreview::sbFirstPageClick);
    item(QStringLiteral("Página Anterior"), QKeySequence(QStringLiteral("Ctrl+A")), &TfrmPreview::sbPreviousPageClick);
    item(QStringLiteral("Siguiente Página"), QKeySequence(QStringLiteral("Ctrl+S")), &TfrmPreview::sbNextPageClick);
    item(QStringLiteral("Ultima Página"), QKeySequence(QStringLiteral("Ctrl+U")), &TfrmPreview::sbLastPageClick);
    // Ctrl+T already closes every form through the root form's key preview.
    item(QStringLiteral("Terminar"), QKeySequence(), [this] { closeForm(); });
    QRPreview->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(QRPreview, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(QRPreview->mapToGlobal(at)); });
}

// ---------------------------------------------------------------------------
// Registry and showing

void TfrmPreview::setMdiArea(QMdiArea* area)
{
    registeredArea() = area;
}

QMdiArea* TfrmPreview::mdiArea()
{
    return registeredArea();
}

QList<TfrmPreview*> TfrmPreview::openPreviews()
{
    return registry();
}

// Used inside the main window's area when there is one, otherwise as a top-level window. Showing
// triggers showEvent(), which runs FormShow() the first time.
void TfrmPreview::showPreview()
{
    if (QMdiArea* area = mdiArea()) {
        // The area wraps the preview in a frame that becomes its parent. Closing the frame deletes
        // both, hence the attribute set next.
        QMdiSubWindow* frame = area->addSubWindow(this);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        // Its size when it is not maximised (restored by the user, or by the
        // area when a maximised window is activated) is the whole area, never
        // the strip its toolbar alone would ask for.
        frame->resize(area->viewport()->size());
        frame->showMaximized();
        area->setActiveSubWindow(frame);
    } else {
        showMaximized();
    }
    takeKeyboard();
}

void TfrmPreview::takeKeyboard()
{
    // The print was asked for in another window, often through a dialog.
    // When that dialog closes, the main window gives the keyboard back to
    // the control that had it, and the window holding that control would
    // come back in front of the preview: the pages take it instead.
    QRPreview->setFocus(Qt::OtherFocusReason);
}

// Returns true when the key has been used up here. Plain Escape closes the window, Enter in a
// number box goes to the pages, and the rest is left to the base form.
bool TfrmPreview::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        BitBtnExitClick();
        return true;
    }
    // Enter on the numeric keypad carries the keypad modifier, so that one is let through; with
    // Ctrl, Shift or Alt it does not count.
    const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                       !(event->modifiers() & ~Qt::KeypadModifier);
    QWidget* focus = QApplication::focusWidget();
    if (enter && focus) {
        for (QSpinBox* spinner : {sePage, seZoom, SpinEditCopies}) {
            // The focus may also sit in a child of the box, such as its text field.
            if (focus == spinner || spinner->isAncestorOf(focus)) {
                // Moving the focus out ends the editing of the number, and the page keys work
                // again at once.
                QRPreview->setFocus(Qt::OtherFocusReason);
                return true;
            }
        }
    }
    return TfmOLM::FormKeyDown(event);
}

// Brings every open preview with exactly this title to the front and tells whether there was one.
// With several, the one created last ends up active.
bool ActivatePreviewIfOpen(const QString& title)
{
    bool found = false;
    for (TfrmPreview* preview : TfrmPreview::openPreviews()) {
        if (preview->FReportTitle != title)
            continue;
        found = true;
        QWidget* window = preview;
        // Inside the area the preview is only the content of a frame; it is the frame that has to
        // be restored and raised.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(preview->parentWidget()))
            window = frame;
        // Brings a minimised window back; a maximised one returns to its normal size.
        window->showNormal();
        window->show();
        window->raise();
        if (auto* frame = qobject_cast<QMdiSubWindow*>(window))
            if (frame->mdiArea())
                frame->mdiArea()->setActiveSubWindow(frame);
        preview->takeKeyboard();
    }
    return found;
}

// ---------------------------------------------------------------------------
// Report and pages

void TfrmPreview::SetTextReport(report::TextReport* twin)
{
    FTextReport = twin;
}

void TfrmPreview::setReportOwner(QObject* owner)
{
    m_reportOwner = owner;
    // Tells two cases apart when m_reportOwner is null: no owner was ever given, or the owner is
    // gone. Only the second makes the report unusable.
    m_hasOwner = owner != nullptr;
}

// To be asked before each use of FQuickReport: the report belongs to its form, which can disappear
// while the preview stays open.
bool TfrmPreview::reportAlive() const
{
    return FQuickReport && (!m_hasOwner || m_reportOwner);
}

const report::PageList& TfrmPreview::pages() const
{
    return *m_pages;
}

// Makes the report from the start and returns when it is done or has failed. It serves the first
// showing as well as a repeat for another printer or draft mode. Without a usable report it does
// nothing and the pages on screen stay.
void TfrmPreview::generate()
{
    if (!reportAlive())
        return;
    m_state = State::Busy;
    // Override cursors stack, so both the normal way out and the error branch have to restore this
    // one.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Only the pages made since the last call are taken: sharing the
        // whole list would make the renderer copy every page again when it
        // adds the next one.
        bool first = true;
        // The renderer calls back as pages are made. Old pages are dropped at the first call, not
        // before, so a run that fails before producing anything keeps them on screen.
        report::PageList made = FQuickReport->render([this, &first](const report::PageList& sofar, int n) {
            if (first) {
                *m_pages = report::PageList();
                m_pages->setTitle(sofar.title());
                m_pages->setPageSetup(sofar.pageSetup());
                first = false;
            }
            // Starts at the number of pages already held: with 3 taken and 5 made, only indexes 3
            // and 4 are added. When rendering ends, the complete returned list replaces this
            // collected one.
            for (int p = m_pages->pageCount(); p < sofar.pageCount(); ++p)
                m_pages->append(sofar.page(p));
            QRPreviewPageAvailable(n);
        });
        *m_pages = std::move(made);
    } catch (const std::exception& e) {
        // The rows could not be read: the pages made so far stay on screen
        // and the window stays usable.
        QApplication::restoreOverrideCursor();
        // The wait window is normally hidden when page 1 arrives, which may never have happened
        // here.
        TFrmCarga::instance()->hide();
        Dialogs::error(QStringLiteral("Error generando el reporte\r") + QString::fromUtf8(e.what()));
        // Also needed after a failure: it enables the toolbar and stops the gauge.
        finishGeneration();
        return;
    }
    QApplication::restoreOverrideCursor();
    finishGeneration();
}

void TfrmPreview::setPages(const report::PageList& pages)
{
    *m_pages = pages;
    // Makes finishGeneration() treat these pages as a new report: page 1, fitted to the width.
    FInitPending = true;
    finishGeneration();
}

// Common end of a run, a failed run and ready-made pages. The state is set first, because the
// caption is built from it and Finished is what unlocks the toolbar.
void TfrmPreview::finishGeneration()
{
    m_state = State::Finished;
    if (m_pages->isEmpty()) {
        // A report with no pages still leaves a usable window behind.
        setCaptionFor(0, State::Finished);
        FInitPending = false;
        return;
    }
    // Announces the last page, so the caption gets the final count and the page limit is right.
    QRPreviewPageAvailable(m_pages->pageCount());
}

// Builds texts such as "Ventas / Ventas - 3 páginas OCUPADO", with the singular only for exactly
// 1. It does more than its name says: with Finished it also enables the toolbar and stops and
// hides the gauge.
void TfrmPreview::setCaptionFor(int pageCount, State state)
{
    QString caption = FReportTitle + QStringLiteral(" / ") + m_pages->title();
    caption += pageCount == 1 ? QStringLiteral(" - 1 página")
                              : QStringLiteral(" - ") + QString::number(pageCount) + QStringLiteral(" páginas");
    switch (state) {
    case State::Ready:
        caption += QStringLiteral(" LISTO");
        break;
    case State::Busy:
        caption += QStringLiteral(" OCUPADO");
        break;
    case State::Finished:
        caption += QStringLiteral(" TERMINO");
        break;
    }
    setWindowTitle(caption);
    if (state == State::Finished) {
        m_toolbar->setEnabled(true);
        Timer1->stop();
        Gauge1->setVisible(false);
    }
}

// Called for each page made and once more at the end. The number serves both as the page that
// arrived and as the count in the caption.
void TfrmPreview::QRPreviewPageAvailable(int pageNumber)
{
    const int count = m_pages->pageCount();
    // Done once per report, on its first page: paging starts at 1 and the zoom is fitted to the
    // width. A report made again in the same window skips this and keeps the zoom the user chose.
    if (FInitPending) {
        {
            const QSignalBlocker block(sePage);
            sePage->setRange(1, qMax(2, count));
            sePage->setValue(1);
        }
        m_page = 1;
        RadioGroup1->setVisible(FDraftMode);
        FInitPending = false;
        ZoomToWidth->setChecked(true);
        showPage(1);
        fitZoom(false);
    }
    // With the first page there is something to look at, so the wait window goes away.
    if (pageNumber == 1)
        TFrmCarga::instance()->hide();
    setCaptionFor(pageNumber, m_state);
    {
        const QSignalBlocker block(sePage);
        sePage->setMaximum(qMax(2, count));
    }
    // Repaints only when it matters: a user reading page 1 while page 7 arrives sees just the
    // caption and the page limit change.
    if (m_page == pageNumber || pageNumber == 1)
        showPage(m_page);
}

// ---------------------------------------------------------------------------
// Start-up and closing

void TfrmPreview::showEvent(QShowEvent* event)
{
    TfmOLM::showEvent(event);
    // A window can be shown many times, for example after being minimised; the start-up work must
    // not reset the user's page and zoom again.
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
}

// Runs on the first showing and again after a file is loaded. It arms FInitPending, so page and
// zoom start afresh.
void TfrmPreview::FormShow()
{
    FInitPending = true;
    // Hidden as well as disabled. The menu and its keys remain, so the print handlers test the
    // flag again themselves.
    if (!FGraphicPrintAllowed) {
        for (QWidget* w : std::initializer_list<QWidget*>{Print, PrintSetup, lblCopies, SpinEditCopies}) {
            w->setEnabled(false);
            w->setVisible(false);
        }
    }
    FTextHeaderLines = 2;
    // Pages handed over before the window was shown were fitted to a size that was not final, so
    // they are set up again here. When generate() follows the showing, the list is still empty and
    // its first page does this.
    if (!m_pages->isEmpty())
        QRPreviewPageAvailable(m_pages->pageCount());
}

void TfrmPreview::closeEvent(QCloseEvent* event)
{
    // The pages stay with the window; the report itself is left to its form.
    FQuickReport = nullptr;
    FTextReport = nullptr;
    TfmOLM::closeEvent(event);
}

void TfrmPreview::BitBtnExitClick()
{
    // Closing may happen while generate() holds a wait cursor, and such cursors stack, so all of
    // them are removed. A later restore on an empty stack does nothing.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    TFrmCarga::instance()->hide();
    closeForm();
}

// Moves the gauge without measuring progress: it climbs to 100, the next step would be 110, so it
// returns to 0 and swaps colour, red on the first swap and yellow on the second.
void TfrmPreview::Timer1Timer()
{
    int value = Gauge1->value() + 10;
    if (value > 100) {
        value = 0;
        m_gaugeSwapped = !m_gaugeSwapped;
        Gauge1->setStyleSheet(m_gaugeSwapped ? QStringLiteral("QProgressBar::chunk { background: red; }")
                                             : QStringLiteral("QProgressBar::chunk { background: yellow; }"));
    }
    Gauge1->setValue(value);
}

bool TfrmPreview::eventFilter(QObject* watched, QEvent* event)
{
    // Only looks at the press and lets it through, so the button still clicks as usual.
    if (watched == Sbt_PrintText && event->type() == QEvent::MouseButtonPress)
        gTextPrintPreview = QApplication::keyboardModifiers() & Qt::ControlModifier;
    return TfmOLM::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Paging and zoom

int TfrmPreview::currentPage() const
{
    return m_page;
}

void TfrmPreview::setCopies(int copies)
{
    SpinEditCopies->setValue(copies);
}

int TfrmPreview::zoomPercent() const
{
    return seZoom->value();
}

bool TfrmPreview::condensedDraftFont() const
{
    return rbCondensedYes->isChecked();
}

// The single place that changes the page on screen: it clamps the number to the existing pages,
// corrects the page box and repaints at the current zoom. Asking for page 9 of 5 shows page 5;
// with no pages nothing happens.
void TfrmPreview::showPage(int page)
{
    const int count = m_pages->pageCount();
    if (count == 0)
        return;
    m_page = qBound(1, page, count);
    {
        // Without the block, setting the box would call sePageChange() and through it this method
        // again.
        const QSignalBlocker block(sePage);
        sePage->setValue(m_page);
    }
    // The view counts from 0. At 96 dots per inch and a zoom of 50 the scale is about 1.89 pixels
    // per mm.
    m_view->setPage(m_page - 1, pixelsPerMmAt100(this) * seZoom->value() / 100.0);
}

void TfrmPreview::setZoom(int percent)
{
    {
        const QSignalBlocker block(seZoom);
        // The same limits as the box itself. Its signal is blocked, so the repaint comes from the
        // call below, exactly once.
        seZoom->setValue(qBound(10, percent, 300));
    }
    showPage(m_page);
}

void TfrmPreview::fitZoom(bool wholePage)
{
    const QSizeF mm = m_pages->pageSetup().pageSizeMm();
    // A list without a page size would otherwise lead to a division by zero.
    if (mm.isEmpty())
        return;
    // Keeps 8 pixels free in each direction, so the sheet does not fill the viewport to its very
    // edge.
    const QSize room = QRPreview->viewport()->size() - QSize(8, 8);
    const double base = pixelsPerMmAt100(this);
    // With 1000 usable pixels and a letter page of 816, the width allows 122.5%. With 600 pixels
    // of height for 1056, the whole page allows 56.8%, and the smaller one wins. Cutting to 122 or
    // 56 rounds down, so the sheet does not outgrow the room unless the lower limit of 10 applies.
    double percent = room.width() / (mm.width() * base) * 100.0;
    if (wholePage)
        percent = qMin(percent, room.height() / (mm.height() * base) * 100.0);
    setZoom(int(percent));
}

void TfrmPreview::sbFirstPageClick()
{
    // Handles waiting events first, here and in the handlers below. They may change the page or
    // the list, so m_page and the page count are read only afterwards.
    QCoreApplication::processEvents();
    showPage(1);
}

void TfrmPreview::sbPreviousPageClick()
{
    QCoreApplication::processEvents();
    if (m_page > 1)
        showPage(m_page - 1);
}

void TfrmPreview::sbNextPageClick()
{
    QCoreApplication::processEvents();
    if (m_page < m_pages->pageCount())
        showPage(m_page + 1);
}

void TfrmPreview::sbLastPageClick()
{
    QCoreApplication::processEvents();
    // With no pages this passes 0, which showPage() ignores.
    showPage(m_pages->pageCount());
}

// Runs for each value typed or stepped. An out-of-range number is corrected by showPage(), which
// also writes the real page back into the box.
void TfrmPreview::sePageChange()
{
    QCoreApplication::processEvents();
    showPage(sePage->value());
}

// Reached by the user's own changes only, since setZoom() blocks the signal; the new scale is read
// from the box by showPage().
void TfrmPreview::seZoomChange()
{
    QCoreApplication::processEvents();
    showPage(m_page);
}

void TfrmPreview::ZoomToFitClick()
{
    QCoreApplication::processEvents();
    ZoomToFit->setChecked(true);
    fitZoom(true);
}

void TfrmPreview::ZoomTo100Click()
{
    QCoreApplication::processEvents();
    ZoomTo100->setChecked(true);
    setZoom(100);
}

void TfrmPreview::ZoomToWidthClick()
{
    QCoreApplication::processEvents();
    ZoomToWidth->setChecked(true);
    fitZoom(false);
}

// ---------------------------------------------------------------------------
// Graphic printing

bool TfrmPreview::preparePrinter(QPrinter& printer, bool askUser)
{
    // Fills in the printer and returns false when the user cancels or there is no printer. The
    // order of preference is the spool folder, then the default printer unless the user must be
    // asked, then the dialog.
    printer.setDocName(FReportTitle);
    printer.setCopyCount(SpinEditCopies->value());
    const QString spool = spoolFolder();
    // A spool folder wins over everything, even when the caller wants the dialog, and each print
    // gets a file of its own.
    if (!spool.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(nextSpoolPdf(spool));
        return true;
    }
    // Without a printer there is nothing to choose: the user is told where
    // a PDF is made instead. Without a default one the user picks it.
    const report::InstalledPrinters printers = report::PagePrinter::installedPrinters();
    if (printers.names.isEmpty()) {
        Dialogs::warning(report::PagePrinter::noPrinterMessage(QStringLiteral("Guardar")));
        return false;
    }
    if (!askUser && !printers.defaultName.isEmpty()) {
        printer.setPrinterName(printers.defaultName);
        return true;
    }
    QPrintDialog dialog(&printer, this);
    // The dialog needs a range of at least one page, also while the list is still empty.
    dialog.setMinMax(1, qMax(1, m_pages->pageCount()));
    dialog.setFromTo(1, qMax(1, m_pages->pageCount()));
    return dialog.exec() == QDialog::Accepted;
}

bool TfrmPreview::printPages(QPrinter& printer, int first, int last)
{
    if (m_pages->isEmpty())
        return false;
    // A disabled button also blocks Ctrl+I, because PrintClick() checks it; a second print cannot
    // start while this one runs.
    Print->setEnabled(false);
    const bool ok = report::PagePrinter::print(*m_pages, printer, first, last);
    // Goes back to what the report allows rather than simply to enabled.
    Print->setEnabled(FGraphicPrintAllowed);
    if (!ok)
        Dialogs::error(QStringLiteral("No se pudo imprimir el reporte en la impresora ") + printer.printerName());
    return ok;
}

// Printing through the dialog, always asking, where PrintClick() takes the default printer without
// a question. A cancelled dialog leaves the pages on screen as they were.
void TfrmPreview::PrintSetupClick()
{
    if (!FGraphicPrintAllowed)
        return;
    QPrinter printer(QPrinter::HighResolution);
    if (!preparePrinter(printer, true))
        return;
    int first = 1;
    // First 1 and last 0 stand for no range chosen, and are replaced only when the user picked one
    // in the dialog.
    int last = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        first = printer.fromPage();
        last = printer.toPage();
    }
    // The report is made again for the chosen printer when its form is
    // still there; otherwise the pages on screen are what there is.
    if (reportAlive())
        generate();
    printPages(printer, first, last);
}

// Prints the pages as they are on screen, without making the report again. The menu and its key
// lead here even when the button is hidden or disabled, hence both tests.
void TfrmPreview::PrintClick()
{
    if (!FGraphicPrintAllowed || !Print->isEnabled())
        return;
    QPrinter printer(QPrinter::HighResolution);
    if (!preparePrinter(printer, false))
        return;
    int first = 1;
    int last = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        first = printer.fromPage();
        last = printer.toPage();
    }
    printPages(printer, first, last);
}

// ---------------------------------------------------------------------------
// Save, export and load

namespace {

// The file types "Guardar" offers, the report's own page file first.
enum class SaveFormat
{
    PageFile,
    Pdf,
    Text,
};

// The filter text has two uses: it is shown in the dialog and compared with the one the dialog
// returns, so both must stay identical. The suffix is lower case and without a dot, as the name's
// own suffix is compared in that form.
struct SaveType
{
    SaveFormat format;
    const char* filter;
    const char* suffix;
};

// The order matters: the first entry heads the dialog's list and is the type used when nothing
// else decides. A new type also needs a case in the switch of SaveClick().
constexpr SaveType kSaveTypes[] = {
    {SaveFormat::PageFile, "Reporte (*.qrp)", "qrp"},
    {SaveFormat::Pdf, "Documento PDF (*.pdf)", "pdf"},
    {SaveFormat::Text, "Archivo de texto (*.txt)", "txt"},
};

} // namespace

// Settles the file type from the name, then from the dialog, then by default, and writes the pages
// on screen, not a newly made report.
void TfrmPreview::SaveClick()
{
    QStringList filters;
    for (const SaveType& type : kSaveTypes)
        filters << QLatin1String(type.filter);
    QString chosen;
    QString name = Dialogs::saveFileName(QStringLiteral("Guardar Reporte"), QString(),
                                         filters.join(QStringLiteral(";;")), &chosen);
    if (name.isEmpty())
        return;
    // A name that ends in one of the offered extensions says its type
    // itself. Otherwise the type left chosen in the dialog decides, and its
    // extension is added; when the dialog does not say, the page file, a
    // name without one getting ".qrp".
    const QString suffix = QFileInfo(name).suffix().toLower();
    const SaveType* type = nullptr;
    for (const SaveType& t : kSaveTypes)
        if (suffix == QLatin1String(t.suffix))
            type = &t;
    if (!type) {
        for (const SaveType& t : kSaveTypes)
            if (chosen == QLatin1String(t.filter))
                type = &t;
        // Added after whatever the name holds: "lista.norte" with the PDF type becomes
        // "lista.norte.pdf".
        if (type)
            name += u'.' + QLatin1String(type->suffix);
    }
    if (!type) {
        type = &kSaveTypes[0];
        // Reached only when the dialog named none of the types: "ventas" becomes "ventas.qrp",
        // while "lista.norte" keeps its name and is still written as a page file.
        if (!QFileInfo(name).fileName().contains(u'.'))
            name += QStringLiteral(".qrp");
    }
    QString error;
    bool ok = false;
    switch (type->format) {
    case SaveFormat::Pdf:
        ok = report::PdfExport::write(*m_pages, name, &error);
        break;
    case SaveFormat::Text:
        ok = report::TextExport::write(*m_pages, name, &error);
        break;
    case SaveFormat::PageFile:
        ok = report::PageListFile::save(*m_pages, name, &error);
        break;
    }
    if (!ok)
        Dialogs::error(QStringLiteral("No se pudo guardar el reporte en ") + name + u'\r' + error);
}

// Replaces the pages with those of a saved file and cuts the tie to the report. From then on
// nothing can be made again, and text printing works from the loaded pages.
void TfrmPreview::LoadClick()
{
    const QString name = Dialogs::openFileName(QStringLiteral("Abrir Reporte"), QString(),
                                               QStringLiteral("Archivos de Reporte (*.qrp)"));
    if (name.isEmpty())
        return;
    if (!QFileInfo::exists(name)) {
        Dialogs::error(QStringLiteral("No se puede abrir el archivo: ") + name);
        return;
    }
    // Read into a list of its own first, so a file that cannot be read leaves the current pages
    // and report untouched.
    report::PageList loaded;
    QString error;
    if (!report::PageListFile::load(name, loaded, &error)) {
        Dialogs::error(QStringLiteral("No se puede abrir el archivo: ") + name + u'\r' + error);
        return;
    }
    // The title serves as the window's report title and as the name of the print job, so a file
    // without one lends its own name.
    if (loaded.title().isEmpty())
        loaded.setTitle(QFileInfo(name).fileName());
    // A loaded report stands on its own: the report it came from is not this one.
    FQuickReport = nullptr;
    FTextReport = nullptr;
    FReportTitle = loaded.title();
    *m_pages = std::move(loaded);
    m_state = State::Finished;
    FInitPending = true;
    FormShow();
    const int count = m_pages->pageCount();
    // Has to come after FormShow(), which writes the ordinary caption with title, page title and
    // state; a loaded file shows only its title and page count.
    setWindowTitle(FReportTitle + (count == 1
                                       ? QStringLiteral(" - 1 página")
                                       : QStringLiteral(" - ") + QString::number(count) + QStringLiteral(" páginas")));
    showPage(1);
}

// ---------------------------------------------------------------------------
// Plain-text printing

void TfrmPreview::Sbt_PrintTextClick()
{
    // Picks one of three routes. Draft mode prints graphically from a report adapted for it, a
    // report with a non-zero tag and a twin prints that twin, and everything else prints text
    // taken from the pages.
    FTextMode = false;
    if (FDraftMode) {
        FTextMode = true;
        QPrinter printer(QPrinter::HighResolution);
        if (!preparePrinter(printer, true))
            return;
        if (reportAlive()) {
            // The mode changes the report, not the pages, so the report has to be made again
            // before printing. When its form is gone, the pages on screen are printed as they are.
            ApplyDraftPrintMode(*FQuickReport);
            generate();
        }
        printPages(printer, 1, 0);
        return;
    }
    if (reportAlive() && FQuickReport->tag() != 0 && FTextReport) {
        printTwin();
        return;
    }
    printPlainText();
}

// Makes the text twin from scratch and either shows it in a second preview or sends it straight to
// the printer as bytes. The page range applies to the printer only; the second preview gets every
// page.
void TfrmPreview::printTwin()
{
    const int count = m_pages->pageCount();
    int first = 1;
    int last = count;
    QString printer;
    if (!gTextPrintPreview) {
        TFM_ImpreTexto dialog(this);
        // Offers the whole report by default, and at least page 1 when the list is empty.
        dialog.CEdt_Hasta->setValue(qMax(1, count));
        dialog.exec();
        if (!gTextPrintConfirmed)
            return;
        first = dialog.CEdt_Desde->value();
        last = dialog.CEdt_Hasta->value();
        printer = gTextPrinterName;
    }
    // The twin may run to more pages than the graphic report: asking for the
    // graphic report's last page means "to the end".
    if (last == count)
        last += 100;
    report::TextPages pages = FTextReport->render();
    if (gTextPrintPreview) {
        auto* twin = new TfrmPreview(parentWidget() ? parentWidget() : nullptr);
        twin->FReportTitle = FReportTitle;
        // The text pages are turned into ordinary pages, so this second window pages, zooms and
        // saves them like a graphic report.
        twin->setPages(pages.toPageList(FReportTitle));
        twin->showPreview();
        return;
    }
    report::PrinterControls controls;
    if (pages.setup().condensed)
        controls.condensed = QByteArray("\x0f", 1);
    // The copies are put one after the other into a single job: three copies send the same bytes
    // three times, without relying on the printer to repeat them.
    QByteArray bytes;
    for (int copy = 0; copy < SpinEditCopies->value(); ++copy)
        bytes += pages.toBytes(controls, first, last);
    if (!BeginRawDocument(printer, FReportTitle))
        return;
    if (WriteRaw(bytes))
        EndRawDocument();
}

// Turns the pages on screen into text, lays them out again for a text printer and sends the result
// as one raw job. It needs no live report, so it also works for loaded files.
void TfrmPreview::printPlainText()
{
    TFM_ImpreTexto dialog(this);
    dialog.CEdt_Hasta->setValue(qMax(1, m_pages->pageCount()));
    dialog.exec();
    if (!gTextPrintConfirmed)
        return;
    report::TextRepagination::Options options;
    options.title = FReportTitle;
    // How many lines at the top count as the heading; FormShow() sets it to 2.
    options.headerLines = FTextHeaderLines;
    options.firstPage = dialog.CEdt_Desde->value();
    options.lastPage = dialog.CEdt_Hasta->value();
    const QString printer = gTextPrinterName;

    // The export goes through a file of this user's own, away from the
    // company-year folder every user shares; it is removed when done.
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("zavrino-texto-XXXXXX.tmp")));
    // Opening comes first, because a temporary file gets its real name only then, and the export
    // needs that name. The file disappears when this object goes out of scope, on every way out.
    if (!file.open() || !report::TextExport::write(*m_pages, file.fileName())) {
        Dialogs::error(QStringLiteral("No se pudo preparar el texto del reporte para imprimirlo"));
        return;
    }
    QStringList lines;
    {
        // A separate block and a second handle: the text is read by name, and this handle is
        // closed again before printing starts.
        QFile in(file.fileName());
        if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
            Dialogs::error(QStringLiteral("No se pudo preparar el texto del reporte para imprimirlo"));
            return;
        }
        QTextStream stream(&in);
        stream.setEncoding(QStringConverter::Utf8);
        while (!stream.atEnd())
            lines.append(stream.readLine());
    }
    if (!BeginRawDocument(printer, FReportTitle))
        return;
    if (!WriteRaw(report::TextRepagination::job(lines, options)))
        return;
    // Sent after the text and before the job is closed, so it still belongs to the same job.
    if (!ResetTextPrinter())
        return;
    EndRawDocument();
}

} // namespace zav
