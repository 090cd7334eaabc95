#pragma once
// What the two consignment returns share (goods a customer gives back, goods
// given back to their supplier): their lines are not typed but chosen, from
// the party's open consignment lines, with the quantity selection dialog
// ("Detalle de la Devolución"); a new header without a selection is refused
// before its number is taken; once the header is saved the chosen returns
// are written, each its own unit, by the window's rules. The differences
// are the order column's title, where the party's open lines come from and
// how the returns are written. It takes its part of the header's life on
// its own (the header's insert, save and display, the refusal of typed
// lines), around the window's handlers.
#include "inventory/rules/Consignment.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QPushButton;

namespace zav::data {
class Connection;
class Dataset;
} // namespace zav::data

namespace zav {

class LineDocumentForm;

class ConsignmentReturnSelection
{
public:
    struct Side
    {
        // The title of the column of the order each open line belongs to.
        QString orderTitle;
        // The party's open lines with units still held.
        std::function<QList<Consignment::OpenLine>(data::Connection& connection, const QString& party)> openLines;
        // Writes the returns chosen, once the new header stands.
        std::function<void(const QList<Consignment::ReturnChoice>& choices)> write;
    };

    // The button on the header panel beside the totals, shown while a new
    // header is entered. From here on: a new header starts with nothing
    // chosen; without a selection it is refused (with the warning) before
    // its window's own checks and before its number is taken; once saved,
    // its returns are written, once; a line is never typed.
    ConsignmentReturnSelection(LineDocumentForm& form, const Side& side);
    ~ConsignmentReturnSelection();

    // The party's open lines offered in the quantity dialog while a new
    // header is entered; false (nothing offered) otherwise.
    bool Choose();
    // Whether a selection waits for the header's save.
    bool chosen() const { return m_chosen; }

    QPushButton* button = nullptr;

private:
    void shown();

    LineDocumentForm& m_form;
    Side m_side;
    std::unique_ptr<QObject> m_context;
    QList<Consignment::ReturnChoice> m_choices;
    bool m_chosen = false;
    bool m_newDocument = false;
};

} // namespace zav
