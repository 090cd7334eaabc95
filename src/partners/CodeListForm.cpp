/*
 * Edits several code lists that live in one table, where TIPOPMX tells which list a row belongs
 * to. Control turns on m_list: SelectList sets it and filters the table by it, new rows take it,
 * and the print is limited to it. The tree and SelectList drive each other, and comparing with
 * m_list keeps them from going round in circles. Before a row is stored CheckRow tests it, and
 * stops the post by throwing.
 */
#include "partners/CodeListForm.h"

#include "frame/admin/TrptTablasBasicas.h"
#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/posting/PostingContext.h"
#include "frame/posting/RoundFloatFields.h"
#include "frame/prints/PreviewCommand.h"
#include "frame/prints/TfrmPreview.h"
#include "partners/rules/CodeLists.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLabel.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zav {

// Builds the tree and the edits on objects the base constructor must already have made, such as
// tbsDatos and dtsMaestro. The opening list is just remembered here; FormCreate selects it.
CodeListForm::CodeListForm(QWidget* owner, const QList<Node>& nodes, const QString& openingList,
                           const QString& openingCaption)
    : TfmMaestroSimple(owner), m_nodes(nodes), m_openingList(openingList), m_openingCaption(openingCaption)
{
    tblMaestro->setTableName(QStringLiteral("TBLPARMX"));
    tblMaestro->setIndexName(QStringLiteral("TIPOPMX"));
    tblMaestro->setTag(2);
    auto* split = new QHBoxLayout(tbsDatos);
    tvListas = new QTreeWidget(tbsDatos);
    tvListas->setObjectName(QStringLiteral("tvListas"));
    tvListas->setHeaderHidden(true);
    for (const Node& node : m_nodes) {
        auto* item = new QTreeWidgetItem(tvListas, {node.text});
        // The item carries its list number as data, and that number, not the text shown, is what
        // gets compared and filtered on.
        item->setData(0, Qt::UserRole, node.list);
    }
    split->addWidget(tvListas, 1);
    auto* right = new QWidget(tbsDatos);
    auto* column = new QVBoxLayout(right);
    pnlCaption = new QLabel(right);
    pnlCaption->setObjectName(QStringLiteral("pnlCaption"));
    column->addWidget(pnlCaption);
    auto* form = new QFormLayout;
    column->addLayout(form);
    edtCodigo = MasterFormKit::AddEdit(form, QStringLiteral("CODIGO"), dtsMaestro, QStringLiteral("CDGOPMX"),
                                       QStringLiteral("edtCodigo"));
    edtNombre = MasterFormKit::AddEdit(form, QStringLiteral("NOMBRE"), dtsMaestro, QStringLiteral("NOMBPMX"),
                                       QStringLiteral("edtNombre"));
    split->addWidget(right, 2);
    // The list shown follows the tree however its current item moves: a
    // click, or the arrow keys (the keys alone used to leave the rows of
    // another list in the form).
    connect(tvListas, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // The item is null when the tree is left without a current one. An equal list is the echo
        // of SelectList moving the tree itself, and needs no work.
        if (!item || item->data(0, Qt::UserRole).toString() == m_list)
            return;
        // The row being edited stays, and the tree on its list.
        if (tblMaestro->isEditing()) {
            // Putting the tree back raises this signal again, but the item then carries m_list and
            // the first test ends it. Without this the tree would point at one list while the form
            // edits a row of another.
            for (int i = 0; i < tvListas->topLevelItemCount(); ++i)
                if (tvListas->topLevelItem(i)->data(0, Qt::UserRole).toString() == m_list)
                    tvListas->setCurrentItem(tvListas->topLevelItem(i));
            return;
        }
        runCommand([this, item] { SelectList(item->data(0, Qt::UserRole).toString()); });
    });
    dbgMaestro->setColumns({MasterFormKit::Column(QStringLiteral("CDGOPMX"), QStringLiteral("CODIGO")),
                            MasterFormKit::Column(QStringLiteral("NOMBPMX"), QStringLiteral("NOMBRE"))});
}

void CodeListForm::FormCreate()
{
    TfmMaestroSimple::FormCreate();
    tblMaestro->fieldByName(QStringLiteral("CDGOPMX"))->setDisplayLabel(QStringLiteral("CODIGO"));
    tblMaestro->fieldByName(QStringLiteral("NOMBPMX"))->setDisplayLabel(QStringLiteral("NOMBRE"));
    for (const char* f : {"CDGOPMX", "NOMBPMX"})
        tblMaestro->fieldByName(QString::fromLatin1(f))->setConstraintErrorMessage(QStringLiteral("R"));
    // SelectList writes the node's text into the panel, so the opening caption has to be set after
    // it. That caption lasts until another list is selected.
    SelectList(m_openingList);
    if (!m_openingCaption.isEmpty())
        pnlCaption->setText(m_openingCaption);
}

// Sets m_list before touching the tree, because setCurrentItem raises the signal handled in the
// constructor; with the old value still there, the handler would call back into this method. A
// number that no node carries still filters the table, but leaves the tree and the caption as they
// were.
void CodeListForm::SelectList(const QString& listNumber)
{
    m_list = listNumber;
    tblMaestro->setFilter(QStringLiteral("TIPOPMX = :lista"), {{QStringLiteral("lista"), listNumber}});
    tblMaestro->setFiltered(true);
    for (int i = 0; i < tvListas->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tvListas->topLevelItem(i);
        if (item->data(0, Qt::UserRole).toString() == listNumber) {
            tvListas->setCurrentItem(item);
            pnlCaption->setText(item->text(0).toUpper());
        }
    }
}

void CodeListForm::tblMaestroNewRecord(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroNewRecord(dataset);
    // A new row joins the list on screen, so it never vanishes from the
    // grid into a list nobody chose.
    const QString list = m_list.isEmpty() && !m_nodes.isEmpty() ? m_nodes.first().list : m_list;
    // When no list is selected the first node's is used, so the row still gets a list number; it
    // stays empty only if the tree has no nodes either.
    CodeLists::PrepareNewRow(dataset, list, gParams.UserName);
    edtCodigo->setFocus();
}

// Works on the form and row handed in and on no member of this class, so it can be called without
// a CodeListForm. The order matters: the code is looked up once the required fields have passed,
// and amounts are rounded only in a row that passed both checks.
void CodeListForm::CheckRow(TfmMaestroSimple& form, data::Dataset& row)
{
    if (!form.ValidarRequeridos(row))
        throw data::OperationAborted();
    // A row is list number and code: the key check is on those two, so the
    // same code may live in two lists but not twice in one.
    const qint64 own = row.state() == data::DatasetState::Edit ? row.recNo() : 0;
    // For a row being edited, own is its record number, so that saving it with its code unchanged
    // need not count as a duplicate of itself. A new row has no stored self and passes 0.
    if (CodeLists::CodeTaken(*form.tblMaestro->connection(), row.fieldByName(QStringLiteral("TIPOPMX"))->asString(),
                             row.fieldByName(QStringLiteral("CDGOPMX"))->asString(), own)) {
        Dialogs::error(QStringLiteral("Registro ya existe"));
        throw data::OperationAborted();
    }
    RoundFloatFields(row, SessionPostingContext());
}

void CodeListForm::tblMaestroBeforePost(data::Dataset& dataset)
{
    // An exception from here leaves the handler before the row is posted.
    CheckRow(*this, dataset);
}

TfrmPreview* CodeListForm::PrintList(const QString& title, const QString& list)
{
    // The listing filters a table of its own, so printing does not disturb the filter or the
    // current row of a form on screen.
    return PreviewCommand(title, QStringLiteral("Error al imprimir la tabla"), [&] {
        // The shared basic-table listing, on the list and under its title.
        auto listing = std::make_unique<TrptTablasBasicas>();
        listing->qrlTitulo->setCaption(title);
        listing->Reporte().setTag(1);
        listing->tblReporte()->setFilter(QStringLiteral("TIPOPMX = :lista"), {{QStringLiteral("lista"), list}});
        listing->tblReporte()->setFiltered(true);
        return listing;
    });
}

void CodeListForm::tbtImprimirClick()
{
    // The panel's text becomes the title, so the opening caption, when one was given, is printed
    // too until another list is selected.
    PrintList(pnlCaption->text(), m_list);
}

} // namespace zav
