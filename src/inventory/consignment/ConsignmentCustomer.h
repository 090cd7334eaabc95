#pragma once
// The customer of a consignment document, typed beside its date: the code
// (CLPRDCT of the header, in capitals), a search button that F4 presses and
// the customer's name after them. The issue and the return windows build and
// serve it alike.
#include <QString>
#include <functional>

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

namespace zav::ConsignmentCustomer {

struct Widgets
{
    QWidget* row = nullptr;
    ui::DBEdit* edit = nullptr;
    QToolButton* search = nullptr;
    QLabel* name = nullptr;
};

// The three on one row under parent, bound to the header's source; the name
// label is called nameObject.
Widgets Build(data::DataSource* header, QWidget* parent, const QString& nameObject);

// The header's customer required, and changed run after each change of it.
void Require(data::Table& header, const std::function<void()>& changed);

// The customer's name, empty for no code or one the table does not hold.
QString NameOf(data::Table& customers, const QString& code);

// The customers offered in the search dialog; the one chosen goes into the
// header.
void Search(data::Table& header, data::DataSource* customerSource, data::Table& customers);

} // namespace zav::ConsignmentCustomer
