#pragma once
// What the two consignment returns share (goods a customer gives back, goods
// given back to their supplier): their lines are not typed but chosen, from
// the party's open consignment lines, with the quantity selection dialog
// ("Detalle de la Devolución"); a new header without a selection is refused
// before its number is taken; once the header is saved the chosen returns
// are written, each its own unit, by the window's rules. The differences
// are the order column's title and where the party's open lines come from.
#include "inventory/rules/Consignment.h"

#include <QList>
#include <QString>
#include <functional>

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
    };

    // The button on the header panel beside the totals, shown while a new
    // header is entered.
    ConsignmentReturnSelection(LineDocumentForm& form, const Side& side);

    // A new header starts with nothing chosen.
    void HeaderInserting();
    // A new header without a selection is refused (with the warning) before
    // its number is taken; a new one is remembered for HeaderSaved.
    void HeaderPosting(data::Dataset& header);
    // After the header's save: the returns chosen for a new header (taken,
    // so they are written once); nothing for a header that was only edited.
    QList<Consignment::ReturnChoice> HeaderSaved();
    // The party's open lines offered in the quantity dialog while a new
    // header is entered; false (nothing offered) otherwise.
    bool Choose();
    // Whether a selection waits for the header's save.
    bool chosen() const { return m_chosen; }
    void Shown();

    QPushButton* button = nullptr;

private:
    LineDocumentForm& m_form;
    Side m_side;
    QList<Consignment::ReturnChoice> m_choices;
    bool m_chosen = false;
    bool m_newDocument = false;
};

} // namespace zav
