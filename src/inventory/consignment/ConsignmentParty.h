#pragma once
// The party of a consignment document, typed beside its date: the customer
// of an issue to customers or of its return, the supplier of goods received
// on consignment or of their return (CLPRDCT of the header). Its code in
// capitals, a search button that F4 presses while the party can be typed,
// and the party's name after them; the code is required and the name
// follows it. The four consignment windows build and serve it alike.
#include <QObject>
#include <QString>
#include <memory>

class QKeyEvent;
class QLabel;
class QToolButton;
class QWidget;

namespace zav::data {
class DataSource;
class Table;
} // namespace zav::data

namespace zav::ui {
class DBEdit;
}

namespace zav {

class LineDocumentForm;

class ConsignmentParty
{
public:
    enum class Kind
    {
        Customer,
        Supplier,
    };
    struct Look
    {
        Kind kind = Kind::Customer;
        // The caption before the code ("Cliente", "PROVEEDOR").
        QString caption;
        // The name label's object name.
        QString nameObject;
        // The party can be changed while a stored header is edited, not
        // only while a new one is entered.
        bool changesWhileEditing = false;
    };

    // The row on the form's header panel beside the date (row 2, columns 2
    // and 3), bound to the header; parties: the form's table of customers
    // or suppliers (and its source).
    // The search button shows while the party can be typed, and the name
    // follows the header shown.
    ConsignmentParty(LineDocumentForm& form, const Look& look, data::Table* parties, data::DataSource* partiesSource);
    ~ConsignmentParty();

    // At the form's creation: the parties open, the header's party required
    // (a supplier's labelled "PROVEEDOR"), its name following it, and the
    // Enter walk from the date to the party and on to the concept.
    void Created(QWidget* date, QWidget* conceptEdit);
    // The search dialog, while the party can be typed; the party chosen goes
    // into the header and the keyboard back to the code.
    void Search();
    // F4 in the code while the search button shows.
    bool IsSearchKey(const QKeyEvent* event) const;
    // The party's name; empty for no code or one the table does not hold.
    QString NameOf(const QString& code) const;

    QLabel* caption = nullptr;
    QWidget* row = nullptr;
    ui::DBEdit* edit = nullptr;
    QToolButton* search = nullptr;
    QLabel* name = nullptr;

private:
    void shown();
    bool typable() const;
    QString codeField() const;
    QString nameField() const;

    LineDocumentForm& m_form;
    Look m_look;
    data::Table* m_parties;
    data::DataSource* m_partiesSource;
    std::unique_ptr<QObject> m_context;
};

} // namespace zav
