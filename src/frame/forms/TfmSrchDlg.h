#pragma once
// The lookup dialog every code field opens: the rows of a table or query in
// a read-only grid with the caller's columns, incremental search on the
// search column (chosen by clicking a title or with F12), and Enter, a
// double click or "Aceptar" to choose. The chosen row stays the current row
// of the caller's dataset; the dialog also leaves the index it chose there.
//
// Several rows may be selected (Ctrl and Shift clicks): after an accepted
// search, selectedBookmarks() lists the record numbers of the selected rows
// in the order they were selected, and the dataset is on the row the user
// ended on.
//
// One dialog serves the whole run (SearchDialog()); the Tab-as-Enter hooks
// of the document windows ask IsSearchDialogVisible() before translating.
#include <QColor>
#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace zav::data {
class DataSource;
class Dataset;
class Query;
class Table;
} // namespace zav::data

namespace zav::ui {
class DBGrid;
}

namespace zav {

class TfmSrchDlg : public QDialog
{
    Q_OBJECT
public:
    // What the searches return.
    enum Result
    {
        mrOk = 1,
        mrCancel = 2,
    };

    explicit TfmSrchDlg(QWidget* parent = nullptr);
    ~TfmSrchDlg() override;

    int SearchTable(data::DataSource* source, data::Dataset* dataset, const QStringList& fieldNames,
                    const QStringList& titles, const QString& caption);
    int SearchQuery(data::DataSource* source, data::Query* query, const QStringList& fieldNames,
                    const QStringList& titles, const QString& caption);
    // Only the flagged columns can become the search column; the rows keep
    // the query's own order.
    int SearchQueryByColumns(data::DataSource* source, data::Query* query, const QStringList& fieldNames,
                             const QStringList& titles, const QString& caption, const QList<bool>& searchable,
                             const QColor& highlight, const QColor& highlightFont);

    // Record numbers of the rows selected in the last accepted search, in
    // the order of selection (the current row alone when none was selected).
    QList<qint64> selectedBookmarks() const { return m_bookmarks; }
    // The column incremental search locates on (empty: none).
    QString searchField() const { return m_searchField; }

    // The opening-units column of the stock view for a working month
    // ("01".."13"): the stock at the end of that month.
    static QString StockColumnForMonth(const QString& month);

    // Components.
    QWidget* pnlBuscar = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* SearchEd = nullptr;
    QPushButton* BtnTercero = nullptr;
    ui::DBGrid* dbgSearch = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* lbltitulo = nullptr;
    QLabel* LblNombArti = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    QPushButton* Button1 = nullptr;
    QMenu* PopupMenu1 = nullptr;

    // Opens a new third party from the dialog (the third-party window
    // installs it); unset, the button does nothing.
    static inline std::function<void()> onNewThirdParty;

public Q_SLOTS:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Mode
    {
        Table,
        Query,
        QueryByColumns,
    };

    int prepareAndRun(data::DataSource* source, data::Dataset* dataset, const QStringList& fieldNames,
                      const QStringList& titles, const QString& caption);
    void titleClick(int column);
    void nextSearchColumn();
    void searchKeyPress(const QString& text);
    void showItemView(int view);
    void rememberSelection();

    Mode m_mode = Mode::Table;
    data::Dataset* m_dataset = nullptr;
    data::DataSource* m_ownSource = nullptr;
    QString m_searchField;
    int m_searchColumn = 0;
    bool m_itemMode = false;
    QList<bool> m_searchable;
    QColor m_highlight;
    QColor m_highlightFont;
    QList<int> m_selectedRows;
    QList<qint64> m_bookmarks;
    data::Table* m_viewTable = nullptr;
    data::DataSource* m_viewSource = nullptr;
};

// The dialog of the run, created on first use.
TfmSrchDlg& SearchDialog();
bool IsSearchDialogVisible();

} // namespace zav
