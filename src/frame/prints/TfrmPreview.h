#pragma once
// The one preview window of every report: the rendered pages, paged and
// zoomed, printed graphically, printed as plain text on a raw printer,
// saved, loaded and exported. An MDI child of the main window when an MDI
// area has been registered, a window of its own otherwise.
//
// Every preview while it exists is in a process-wide list, so that a report
// asked for again brings its open preview back (ActivatePreviewIfOpen)
// instead of running a second time.
#include "frame/forms/TfmOLM.h"

#include <QPointer>
#include <QString>
#include <memory>

class QCheckBox;
class QLabel;
class QMdiArea;
class QMenu;
class QPrinter;
class QProgressBar;
class QRadioButton;
class QGroupBox;
class QScrollArea;
class QSpinBox;
class QTimer;
class QToolButton;
class QWidget;
class QPushButton;

namespace zav::report {
class PageList;
class Report;
class TextReport;
} // namespace zav::report

namespace zav {

class TfrmPreview : public TfmOLM
{
    Q_OBJECT
public:
    explicit TfrmPreview(QWidget* owner = nullptr);
    ~TfrmPreview() override;

    QString FReportTitle;
    report::Report* FQuickReport = nullptr;
    report::TextReport* FTextReport = nullptr;
    bool FGraphicPrintAllowed = true;
    bool FDraftMode = false;
    int FTextHeaderLines = 2;
    bool FInitPending = false;
    bool FTextMode = false;

    void SetTextReport(report::TextReport* twin);
    // The object that owns FQuickReport and FTextReport (the report form):
    // once it is gone the preview keeps its pages but no longer touches the
    // report.
    void setReportOwner(QObject* owner);
    bool reportAlive() const;

    // Runs FQuickReport into pages, showing each as it is made.
    void generate();
    // Shows pages made elsewhere (a loaded file, a text twin).
    void setPages(const report::PageList& pages);
    const report::PageList& pages() const;

    // Shown as an MDI child of the registered area, else on its own;
    // maximised either way, in front, with the keyboard.
    void showPreview();
    // The keyboard goes to the pages, so the preview stays the active window
    // once the dialog that asked for it has closed.
    void takeKeyboard();
    // Enter in a spinner (page, zoom, copies) gives the keyboard back to the
    // pages, so the page keys work again; Esc closes the preview.
    bool FormKeyDown(QKeyEvent* event) override;
    static void setMdiArea(QMdiArea* area);
    static QMdiArea* mdiArea();
    static QList<TfrmPreview*> openPreviews();

    int currentPage() const; // from 1
    // Copies of each print, as the copies box says.
    void setCopies(int copies);
    int zoomPercent() const;
    bool condensedDraftFont() const; // "Letra Condensada" answered "Si"

    // Handlers, named as the window's design names them.
    void FormShow();
    void QRPreviewPageAvailable(int pageNumber);
    void sbFirstPageClick();
    void sbPreviousPageClick();
    void sbNextPageClick();
    void sbLastPageClick();
    void sePageChange();
    void seZoomChange();
    void ZoomToFitClick();
    void ZoomTo100Click();
    void ZoomToWidthClick();
    void PrintSetupClick();
    void PrintClick();
    void SaveClick();
    void LoadClick();
    void Sbt_PrintTextClick();
    void Timer1Timer();
    void BitBtnExitClick();

    // The states the caption ends with.
    enum class State
    {
        Ready,
        Busy,
        Finished,
    };

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class PageView;
    void buildControls();
    void setCaptionFor(int pageCount, State state);
    void showPage(int page);
    void setZoom(int percent);
    void fitZoom(bool wholePage);
    void finishGeneration();
    bool printPages(QPrinter& printer, int first, int last);
    bool preparePrinter(QPrinter& printer, bool askUser);
    void printTwin();
    void printPlainText();

    std::unique_ptr<report::PageList> m_pages;
    QPointer<QObject> m_reportOwner;
    bool m_hasOwner = false;
    bool m_shownOnce = false;
    State m_state = State::Ready;
    int m_page = 1;

    QWidget* m_toolbar = nullptr; // objectName "Panel1"
    QSpinBox* sePage = nullptr;
    QSpinBox* seZoom = nullptr;
    QToolButton* sbFirstPage = nullptr;
    QToolButton* sbPreviousPage = nullptr;
    QToolButton* sbNextPage = nullptr;
    QToolButton* sbLastPage = nullptr;
    QToolButton* ZoomToWidth = nullptr;
    QToolButton* ZoomTo100 = nullptr;
    QToolButton* ZoomToFit = nullptr;
    QToolButton* PrintSetup = nullptr;
    QToolButton* Print = nullptr;
    QLabel* lblCopies = nullptr;
    QSpinBox* SpinEditCopies = nullptr;
    QToolButton* Load = nullptr;
    QToolButton* Save = nullptr;
    QToolButton* Sbt_PrintText = nullptr;
    QProgressBar* Gauge1 = nullptr;
    QGroupBox* RadioGroup1 = nullptr;
    QRadioButton* rbCondensedYes = nullptr;
    QRadioButton* rbCondensedNo = nullptr;
    QScrollArea* QRPreview = nullptr;
    PageView* m_view = nullptr;
    QPushButton* BitBtnExit = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QTimer* Timer1 = nullptr;
    bool m_gaugeSwapped = false;
};

// The preview being built; set by the constructor of the latest preview and
// cleared when that one goes.
extern TfrmPreview* frmPreview;
// Answers of the text-print dialog, and whether Ctrl was held on its button.
extern bool gTextPrintConfirmed;
extern QString gTextPrinterName;
extern bool gTextPrintPreview;

// Brings back (normal size, shown) every open preview whose report title is
// title; true when there was one.
bool ActivatePreviewIfOpen(const QString& title);

} // namespace zav
