#pragma once
// The table component of the base forms, public to their descendants in
// every subsystem: an ordinary table whose row writes can be wrapped by the
// form (the document forms run a line's postings and its write as one unit
// of work) and whose duplicate-key refusal by the
// unique index becomes the form's own "Registro ya existe".
#include "platform/data/Table.h"

#include <functional>

namespace zav::data {
class Store;
} // namespace zav::data

namespace zav {

class FormTable : public data::Table
{
public:
    using Write = std::function<void()>;
    // Runs write (the row's own insert, update or delete) and whatever must
    // go with it; unset: write alone.
    using Around = std::function<void(const Write& write)>;

    explicit FormTable(data::Connection* connection = nullptr) : data::Table(connection) {}

    Around aroundWrite;
    Around aroundDelete;
    // Called inside the wrapped insert, just before the row is written: may
    // change the values stored (a document number taken in the same unit of
    // work as the header's insert). The dataset's buffer keeps what was
    // typed, so a rolled-back insert can be posted again as it was.
    std::function<void(QVariantList& values)> prepareInsert;

    // Wraps the row writes (around what wraps them already) so that flag
    // drops when a write fails: the mark of a save in progress must not
    // outlive a save that failed after its checks passed.
    void dropOnFailedWrite(bool& flag);

    // The row being edited or inserted, or the row a delete is removing:
    // readable through the fields while the wrapped write runs.
    static bool isDuplicateKey(const data::DataError& error);

    // Runs call with the frame's silent abort (the user was already told)
    // turned into the engine's, the only one the engine's callers know; a
    // rule's error is told first, unless store (when given) still has a unit
    // of work open, whose end tells it. The form table's events (its own and
    // its fields') all run this way.
    static void RunAsEngineAbort(const std::function<void()>& call, const data::Store* store = nullptr);

protected:
    qint64 insertRow(const QVariantList& values) override;
    void updateRow(const Record& record, const QVariantList& values, const QList<bool>& changed) override;
    void deleteRow(const Record& record) override;
    void runEvent(const std::function<void()>& event) override;

private:
    void run(const Around& around, const Write& write);
};

} // namespace zav
