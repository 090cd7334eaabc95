#include "sales/documents/HeldDocumentWindow.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/FormTable.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/posting/DocumentNumbering.h"
#include "frame/posting/PostingContext.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBNavigator.h"
#include "sales/rules/SalesDocument.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QToolBar>
#include <QToolButton>

namespace zav {

HeldDocumentWindow::HeldDocumentWindow(QWidget* owner, const QString& postQuestion, const Tables& tables)
    : TfmNotaFact(owner), m_postQuestion(postQuestion)
{
    tblMaestro->setTableName(tables.header);
    tblMaestro->setIndexName(tables.index);
    tblDetalle->setTableName(tables.lines);
    tblDetalle->setIndexName(tables.index);
    if (data::Field* kind = tblMaestro->findField(QStringLiteral("TipoCons")))
        kind->setKeyFields(kSourceField);
    dedFnte->setDataField(kSourceField);
    dedPref->setDataField(kPrefixField);
    dedNumber->setDataField(kNumberField);
    ddFecha->setDataField(QStringLiteral("FECHA"));
    ddFPedido->setDataField(tables.dueDate);
    dblcbZone->setDataField(QStringLiteral("ZONA"));
    tblDetalle->setMasterFields(kSourceField + u';' + kPrefixField + u';' + kNumberField);
    disconnect(dedNumber, &QLineEdit::editingFinished, this, nullptr);
    // An annulment does not apply: such a document is taken back by
    // deleting it.
    for (QAction* a : ToolBar1->actions())
        if (ToolBar1->widgetForAction(a) == ToolButton1)
            a->setVisible(false);
    // The save of the header the user confirmed posts the document with
    // the header's write in one unit of the rules (both are written, or
    // neither), after asking what the journal's accounts demand; a refusal
    // is told and leaves the header in edit, as typed.
    auto* header = static_cast<FormTable*>(tblMaestro);
    auto inherited = header->aroundWrite;
    header->aroundWrite = [this, inherited](const FormTable::Write& write) {
        const FormTable::Write writeHeader = [&inherited, &write] { inherited ? inherited(write) : write(); };
        const bool posting = PostOnSave && tblMaestro->state() == data::DatasetState::Edit;
        try {
            if (!posting) {
                writeHeader();
                return;
            }
            const SalesOutcome outcome = document().PostHeldDocument(SessionPostingContext(), writeHeader);
            if (!outcome) {
                for (const QString& message : outcome.messages)
                    Dialogs::error(message);
                throw data::OperationAborted();
            }
        } catch (...) {
            // The save refused posts nothing; the next save of the
            // header (a line's among them) must not post in its place.
            PostOnSave = false;
            throw;
        }
    };
    // The user's yes to posting holds for the save it was asked for and no
    // other: a save refused before it reached the table (a customer that
    // does not exist) must not leave it for the next save of the header,
    // such as the one a new line makes.
    connect(DBNavigator1, &ui::DBNavigator::clicked, this, [this](ui::DBNavigator::Button b) {
        if (b == ui::DBNavigator::Post)
            PostOnSave = false;
    });
    connect(mniGrabar, &QAction::triggered, this, [this] { PostOnSave = false; });
}

void HeldDocumentWindow::FormCreate()
{
    PostOnSave = false;
    NumberedDocument.clear();
    TfmNotaFact::FormCreate();
    // Connected after the navigator's own update, so the document being
    // entered keeps its cancel button disabled whatever the navigator
    // decides.
    connect(dtsMaestro, &data::DataSource::stateChanged, this, [this] { updateButtons(); });
    connect(dtsMaestro, &data::DataSource::dataChanged, this, [this] { updateButtons(); });
    updateButtons();
}

void HeldDocumentWindow::TakeNumberOnInsert(QVariantList& values)
{
    TfmNotaFact::TakeNumberOnInsert(values);
    NumberedDocument = FDocumentNumber;
}

void HeldDocumentWindow::PostDetailLine()
{
    PostOnSave = false;
    TfmNotaFact::PostDetailLine();
}

void HeldDocumentWindow::tblDetalleBeforeInsert(data::Dataset& dataset)
{
    PostOnSave = false;
    TfmNotaFact::tblDetalleBeforeInsert(dataset);
}

bool HeldDocumentWindow::enteringShown() const
{
    const QString number = tblMaestro->fieldByName(document().kind().keyFields.last())->asString().trimmed();
    return !NumberedDocument.isEmpty() && number == NumberedDocument;
}

void HeldDocumentWindow::WhenLineItemChanges(data::Dataset& lines,
                                             const std::function<void(const QString&, data::Table&)>& apply)
{
    lines.fieldByName(QStringLiteral("CDGOINV"))->onChange = [this, apply](data::Field& f) {
        if (tblDetalle->state() != data::DatasetState::Insert)
            return;
        const QString item = f.asString().trimmed();
        data::Table items(dmGlobal->AdsLocal());
        items.setTableName(QStringLiteral("TBLINVCB"));
        items.open();
        if (items.locate(QStringLiteral("CDGOINV"), item))
            apply(item, items);
    };
}

bool HeldDocumentWindow::cancelAllowed() const
{
    return tblMaestro->state() == data::DatasetState::Insert ||
           (tblMaestro->state() == data::DatasetState::Edit && !enteringShown());
}

void HeldDocumentWindow::updateButtons()
{
    if (!DBNavigator1 || !tblMaestro->active())
        return;
    DBNavigator1->button(ui::DBNavigator::Cancel)->setEnabled(cancelAllowed());
    // A new document is stored with its first line: the button saves only
    // the header of a stored one being edited.
    DBNavigator1->button(ui::DBNavigator::Post)->setEnabled(tblMaestro->isEditing() && !headerAwaitsFirstLine());
}

QString HeldDocumentWindow::sourceNumbering() const
{
    if (!tblMaestro->active() || !TblFuentes->active())
        return {};
    const QString source = tblMaestro->fieldByName(kSourceField)->asString().trimmed();
    if (source.isEmpty())
        return {};
    return TblFuentes->lookup(QStringLiteral("CDGOFTE"), source, QStringLiteral("TIPOCONS")).toString().trimmed();
}

void HeldDocumentWindow::sourceSearch()
{
    if (!tblMaestro->isEditing())
        return;
    if (SearchDialog().SearchTable(dtsFuentes, TblFuentes, {QStringLiteral("CDGOFTE"), QStringLiteral("DESCFTE")},
                                   {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                                   QStringLiteral("Seleccione un Tipo de Documento")) == TfmSrchDlg::mrOk) {
        tblMaestro->fieldByName(kSourceField)->setAsString(TblFuentes->fieldByName(QStringLiteral("CDGOFTE"))->asString());
        dedFnte->setFocus();
    }
}

bool HeldDocumentWindow::FormKeyDown(QKeyEvent* event)
{
    if (event->type() == QEvent::KeyPress && event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier &&
        QApplication::focusWidget() == dedFnte) {
        runCommand([this] { sourceSearch(); });
        return true;
    }
    return TfmNotaFact::FormKeyDown(event);
}

void HeldDocumentWindow::LlaveChange(data::Field& sender)
{
    LineDocumentForm::LlaveChange(sender);
    if (sender.fieldName().compare(kSourceField, Qt::CaseInsensitive) != 0 ||
        tblMaestro->state() != data::DatasetState::Insert)
        return;
    const QString kind = sourceNumbering();
    if (!kind.isEmpty())
        tblMaestro->fieldByName(document().kind().keyFields.value(1))->setAsString(DocumentPrefix(kind, gParams.Month));
    FitNumberWidth(kind);
}

void HeldDocumentWindow::tblMaestroBeforeInsert(data::Dataset& dataset)
{
    TfmNotaFact::tblMaestroBeforeInsert(dataset);
    document().linesSaved = false;
    PostOnSave = false;
    NumberedDocument.clear();
    FDocumentNumber.clear();
}

void HeldDocumentWindow::tblMaestroBeforePost(data::Dataset& dataset)
{
    try {
        TfmNotaFact::tblMaestroBeforePost(dataset);
    } catch (...) {
        PostOnSave = false;
        throw;
    }
}

void HeldDocumentWindow::tblMaestroAfterPost(data::Dataset& dataset)
{
    TfmNotaFact::tblMaestroAfterPost(dataset);
    if (!PostOnSave)
        return;
    // Posted: no line may be added any more.
    PostOnSave = false;
    document().documentOpen = false;
    document().autoOrder = false;
    NumberedDocument.clear();
    FDocumentNumber.clear();
    updateButtons();
}

void HeldDocumentWindow::tblMaestroAfterScroll(data::Dataset& dataset)
{
    if (!tblMaestro->isEditing()) {
        // Lines may be added only to the document this window is entering.
        document().documentOpen = enteringShown();
        if (!document().documentOpen)
            document().autoOrder = false;
    }
    TfmNotaFact::tblMaestroAfterScroll(dataset);
}

void HeldDocumentWindow::tblDetalleAfterPost(data::Dataset& dataset)
{
    TfmNotaFact::tblDetalleAfterPost(dataset);
    // The document being entered stays in edit, held against other users,
    // until the user saves it.
    if (document().documentOpen && tblMaestro->state() == data::DatasetState::Browse)
        tblMaestro->edit();
}

void HeldDocumentWindow::mniModificarClick()
{
    PostOnSave = false;
    TfmNotaFact::mniModificarClick();
}

bool HeldDocumentWindow::DBNavigator1BeforeAction(int button)
{
    if (button == ui::DBNavigator::Edit)
        PostOnSave = false;
    if (button == ui::DBNavigator::Cancel && !cancelAllowed())
        return false;
    if (!TfmNotaFact::DBNavigator1BeforeAction(button))
        return false;
    if (button != ui::DBNavigator::Post || tblMaestro->state() != data::DatasetState::Edit ||
        !document().documentOpen)
        return true;
    if (Dialogs::message(MsgIcon::Question, m_postQuestion, MsgButtons(Ok | Cancel)) != Ok)
        return false;
    PostOnSave = true;
    if (PostAccepted())
        return true;
    PostOnSave = false;
    return false;
}

} // namespace zav
