#pragma once
// The base of the sales documents whose header stays in edit, held against
// other users, while its lines are entered, and whose save the user
// confirms posts them in the header save's own unit: the remission and the
// sales return. It keeps
//  - the number this window gave to the document being entered: lines go
//    only to that one, and once numbered it can only be saved, not cancelled;
//  - whether the next save of the header posts it (asked on the
//    navigator's post), for that save and no other;
//  - the source's numbering for a new header's prefix and number length,
//    and the source's search (F4).
#include "sales/documents/TfmNotaFact.h"

#include <functional>

namespace zav {

class HeldDocumentWindow : public TfmNotaFact
{
    Q_OBJECT
public:
    // The number this window gave to the document being entered; empty
    // otherwise.
    QString NumberedDocument;
    // The next save of the header posts the document: the user confirmed it.
    bool PostOnSave = false;

    void TakeNumberOnInsert(QVariantList& values) override;
    // The header being entered is written (and numbered) with the line, and
    // one in edit is saved before it: never as the confirmed save that
    // posts the document, which would leave this line out of it.
    void PostDetailLine() override;

    // The key fields of the header and of its lines.
    static inline const QString kSourceField = QStringLiteral("FUENTE");
    static inline const QString kPrefixField = QStringLiteral("PREFIJO");
    static inline const QString kNumberField = QStringLiteral("CBNTE");

protected:
    // The kind's tables: header and lines, both read by index; the header's
    // field of the date the goods are due.
    struct Tables
    {
        QString header;
        QString lines;
        QString index;
        QString dueDate;
    };
    // postQuestion: what the navigator's post of the document being
    // entered asks. The header's source, prefix, number, date, due date
    // and zone controls sit on the kind's fields.
    HeldDocumentWindow(QWidget* owner, const QString& postQuestion, const Tables& tables);

    // The checks of the confirmed save after its question; false (told)
    // when one refuses. None here.
    virtual bool PostAccepted() { return true; }

    void FormCreate() override;
    bool FormKeyDown(QKeyEvent* event) override;
    void tblMaestroBeforeInsert(data::Dataset& dataset) override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;
    void tblMaestroAfterPost(data::Dataset& dataset) override;
    void tblMaestroAfterScroll(data::Dataset& dataset) override;
    void LlaveChange(data::Field& sender) override;
    // A header in edit is saved before a line starts: never as the
    // confirmed save.
    void tblDetalleBeforeInsert(data::Dataset& dataset) override;
    void tblDetalleAfterPost(data::Dataset& dataset) override;
    void mniModificarClick() override;
    bool DBNavigator1BeforeAction(int button) override;

    // The document shown is the one this window is entering.
    bool enteringShown() const;
    // Once numbered, the document being entered can only be saved.
    bool cancelAllowed() const;
    // When the item of the line being entered changes to one the item
    // master holds, apply runs with its code and its master row (TBLINVCB),
    // from which the line takes the item's fields.
    void WhenLineItemChanges(data::Dataset& lines,
                             const std::function<void(const QString& item, data::Table& master)>& apply);
    // The navigator's cancel and post as the document allows them.
    virtual void updateButtons();
    // TIPOCONS of the header's source; empty when there is none.
    QString sourceNumbering() const;
    // The sources of the window's class; the one chosen into the header.
    void sourceSearch();


private:
    QString m_postQuestion;
};

} // namespace zav
