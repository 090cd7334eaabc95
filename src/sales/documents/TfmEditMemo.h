#pragma once
// The notes editor of a sales document's line: its two notes on the pages
// "Memo 1" and "Memo 2" (tabs at the bottom), each in a memo that keeps its
// lines as typed (no wrap, tabs taken), and "&Aceptar" to close. The edits
// go into the line's dataset, which the caller saves with the line.
#include <QDialog>

class QPushButton;
class QTabWidget;

namespace zav::data {
class DataSource;
}

namespace zav::ui {
class DBMemo;
}

namespace zav {

class TfmEditMemo : public QDialog
{
    Q_OBJECT
public:
    explicit TfmEditMemo(QWidget* owner = nullptr);

    // Shows the dialog modally with the two fields of source: the caption is
    // field1, the first page in front.
    void EditMemos(data::DataSource* source, const QString& field1, const QString& field2);

    QTabWidget* pgctrlMemos = nullptr;
    ui::DBMemo* dbmMemo1 = nullptr;
    ui::DBMemo* dbmMemo2 = nullptr;
    QPushButton* bbtAceptar = nullptr;
};

} // namespace zav
