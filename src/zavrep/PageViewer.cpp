/*
 * Shows rendered pages in a dialog, one at a time, and sends them to a printer or a PDF file. The
 * constructor builds the widgets, connects the buttons and draws the first page; after that
 * m_current changes only in showPage, which also refreshes the buttons, the label and the picture.
 * Printing and exporting pass on the whole of m_pages, whichever page is on screen.
 */
#include "zavrep/PageViewer.h"

#include "platform/report/PageList.h"
#include "platform/report/PagePainter.h"
#include "platform/report/PagePrinter.h"
#include "platform/report/PdfExport.h"
#include "platform/report/TextExport.h"
#include "zavrep/DocumentPrinter.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zavrep {

namespace {

// Screen scale of the sheet: a letter page fits a laptop screen's height.
constexpr double kPixelsPerMm = 3.0;

} // namespace

PageViewer::PageViewer(const zav::report::PageList& pages, QWidget* parent)
    : QDialog(parent), m_pages(std::make_unique<zav::report::PageList>(pages))
{
    setObjectName(QStringLiteral("fmVistaPrevia"));
    setWindowTitle(QStringLiteral("Vista Previa - ") + pages.title());

    m_prior = new QPushButton(QStringLiteral("Anterior"), this);
    m_prior->setObjectName(QStringLiteral("btnAnterior"));
    m_next = new QPushButton(QStringLiteral("Siguiente"), this);
    m_next->setObjectName(QStringLiteral("btnSiguiente"));
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("lblPagina"));
    auto* print = new QPushButton(QStringLiteral("Imprimir"), this);
    print->setObjectName(QStringLiteral("btnImprimir"));
    auto* pdf = new QPushButton(QStringLiteral("Guardar"), this);
    pdf->setObjectName(QStringLiteral("btnPdf"));
    pdf->setToolTip(QStringLiteral("Guardar como PDF"));
    auto* close = new QPushButton(QStringLiteral("Cerrar"), this);
    close->setObjectName(QStringLiteral("btnCerrar"));

    auto* bar = new QHBoxLayout;
    bar->addWidget(m_prior);
    bar->addWidget(m_next);
    bar->addWidget(m_pageLabel);
    bar->addStretch();
    bar->addWidget(print);
    bar->addWidget(pdf);
    bar->addWidget(close);

    m_sheet = new QLabel;
    m_sheet->setObjectName(QStringLiteral("lblHoja"));
    auto* scroll = new QScrollArea(this);
    // The scroll area takes ownership of the label, which is why it was made without a parent. It
    // doesn't resize its widget by default, so showPage sets the label's size itself.
    scroll->setWidget(m_sheet);
    scroll->setAlignment(Qt::AlignHCenter);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(scroll);
    resize(700, 800);

    connect(m_prior, &QPushButton::clicked, this, [this] { showPage(m_current - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { showPage(m_current + 1); });
    connect(print, &QPushButton::clicked, this, &PageViewer::print);
    connect(pdf, &QPushButton::clicked, this, &PageViewer::exportPdf);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Comes last because showPage uses the buttons, the label and the sheet created above.
    showPage(0);
}

// Defined here, where PageList is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
PageViewer::~PageViewer() = default;

void PageViewer::showPage(int index)
{
    const int count = m_pages->pageCount();
    // The index is clamped, so with 3 pages a request for 3 shows page 2 and -1 shows 0. An empty
    // list is handled apart because its upper bound would be -1, below the lower one.
    m_current = count == 0 ? 0 : qBound(0, index, count - 1);
    m_prior->setEnabled(m_current > 0);
    m_next->setEnabled(m_current + 1 < count);
    m_pageLabel->setText(QStringLiteral("Página %1 de %2").arg(count == 0 ? 0 : m_current + 1).arg(count));
    const QSizeF sizeMm = m_pages->pageSetup().pageSizeMm();
    // Millimetres become whole pixels by truncation: a sheet of 215.9 by 279.4 mm gives 647 by
    // 838.
    QPixmap sheet(QSize(int(sizeMm.width() * kPixelsPerMm), int(sizeMm.height() * kPixelsPerMm)));
    sheet.fill(Qt::white);
    QString text;
    if (count > 0) {
        // The painter lives only in this block, so it has finished with the pixmap before the
        // label receives it.
        QPainter painter(&sheet);
        painter.setRenderHint(QPainter::Antialiasing);
        zav::report::PagePainter::paint(painter, m_pages->page(m_current), kPixelsPerMm);
        // The page is a picture: its text goes to assistive tools beside it.
        zav::report::PageList one;
        one.setPageSetup(m_pages->pageSetup());
        one.append(m_pages->page(m_current));
        text = zav::report::TextExport::lines(one).join(QLatin1Char('\n'));
    }
    m_sheet->setPixmap(sheet);
    m_sheet->resize(sheet.size());
    m_sheet->setAccessibleDescription(text);
}

void PageViewer::print()
{
    // A machine without a printer is told so, and where the PDF is made.
    if (zav::report::PagePrinter::installedPrinters().names.isEmpty() && !DocumentPrinter::spools()) {
        // Reached only when prints don't go to the spool folder, since spooling needs no installed
        // printer. The message is given the caption of this window's PDF button.
        QMessageBox::information(this, windowTitle(), zav::report::PagePrinter::noPrinterMessage(QStringLiteral("Guardar")));
        return;
    }
    QString error;
    if (!DocumentPrinter::print(*m_pages, &error))
        QMessageBox::warning(this, windowTitle(), QStringLiteral("No se pudo imprimir: ") + error);
}

void PageViewer::exportPdf()
{
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Exportar a PDF"), QString(),
                                                QStringLiteral("Documentos PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    // The check ignores case: "listado" becomes "listado.pdf", while "LISTADO.PDF" stays as typed.
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    QString error;
    if (!zav::report::PdfExport::write(*m_pages, path, &error))
        QMessageBox::warning(this, windowTitle(), QStringLiteral("No se pudo exportar el PDF: ") + error);
}

} // namespace zavrep
