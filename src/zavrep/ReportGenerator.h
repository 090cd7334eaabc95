#pragma once
// The free report generator: a plain listing of any table of the session's
// company-year, with the columns, order and title the user picks, previewed
// as pages that can be printed or exported to PDF. Rows are read through the
// data engine's table component only; the user never types SQL or filters.
#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace zav::data {
class Connection;
}

namespace zav::report {
class PageList;
}

namespace zavrep {

class ReportGenerator : public QDialog
{
    Q_OBJECT
public:
    // Most columns a listing takes: more do not fit a letter page legibly.
    static constexpr int kMaxColumns = 8;

    // Throws std::runtime_error with a Spanish reason when the company-year
    // folder is missing, so the caller shows it instead of an empty window.
    ReportGenerator(const QString& workPath, const QString& companyName, QWidget* parent = nullptr);
    ~ReportGenerator() override;

    // The listing of the current choices; empty, with the reason shown in
    // the window, when the choices are incomplete or the table cannot be read.
    zav::report::PageList render();

private:
    void tableChosen();
    void preview();
    void showMessage(const QString& text);

    std::unique_ptr<zav::data::Connection> m_connection;
    QString m_companyName;
    QListWidget* m_tables = nullptr;
    QListWidget* m_columns = nullptr;
    QComboBox* m_order = nullptr;
    QLineEdit* m_title = nullptr;
    QLabel* m_message = nullptr;
};

} // namespace zavrep
