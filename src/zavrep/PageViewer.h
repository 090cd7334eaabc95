#pragma once
// A small viewer of rendered pages: one page at a time, paging buttons,
// print through the printer dialog and export to a PDF file.
#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;

namespace zav::report {
class PageList;
}

namespace zavrep {

class PageViewer : public QDialog
{
    Q_OBJECT
public:
    explicit PageViewer(const zav::report::PageList& pages, QWidget* parent = nullptr);
    ~PageViewer() override;

private:
    void showPage(int index);
    void print();
    void exportPdf();

    std::unique_ptr<zav::report::PageList> m_pages;
    int m_current = 0;
    QLabel* m_sheet = nullptr;
    QLabel* m_pageLabel = nullptr;
    QPushButton* m_prior = nullptr;
    QPushButton* m_next = nullptr;
};

} // namespace zavrep
