#pragma once
// A window over some of the shared code lists (TBLPARMX): a tree of lists
// on the left, the list chosen shown on the right under its caption, its
// codes and names in the grid. New rows join the list shown; a code may
// repeat across lists but not within one. The print lists the list shown
// under its caption. The purchasing and the sales basic tables are this
// window with their own lists.
#include "frame/forms/TfmMaestroSimple.h"

#include <QList>

class QLabel;
class QTreeWidget;

namespace zav {

namespace ui {
class DBEdit;
}

class TfrmPreview;

class CodeListForm : public TfmMaestroSimple
{
    Q_OBJECT
public:
    // A node of the tree: its text and the list it shows.
    struct Node
    {
        QString text;
        QString list;
    };

    // Shows the list of that number; the node's text in capitals goes to
    // the caption panel.
    void SelectList(const QString& listNumber);
    // The list number new rows go to: the list shown.
    QString currentList() const { return m_list; }

    QTreeWidget* tvListas = nullptr;
    QLabel* pnlCaption = nullptr;
    ui::DBEdit* edtCodigo = nullptr;
    ui::DBEdit* edtNombre = nullptr;

    // The checks of a code-list row before it is stored: its required
    // fields and its code unique within its list; then its amounts
    // rounded. Throws OperationAborted after telling the user.
    static void CheckRow(TfmMaestroSimple& form, data::Dataset& row);
    // The listing of one list under a title; an open preview of that title
    // is brought forward instead.
    static TfrmPreview* PrintList(const QString& title, const QString& list);

protected:
    // The window opens on openingList, its panel reading openingCaption
    // (the node's text in capitals when empty).
    CodeListForm(QWidget* owner, const QList<Node>& nodes, const QString& openingList,
                 const QString& openingCaption = {});

    void FormCreate() override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;
    void tbtImprimirClick() override;

private:
    QList<Node> m_nodes;
    QString m_openingList;
    QString m_openingCaption;
    QString m_list;
};

} // namespace zav
