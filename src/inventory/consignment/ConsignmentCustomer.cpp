/*
 * Builds and serves the customer row of a consignment header as free functions without state of
 * their own. Build makes the widgets, Require hooks the header field so that the caller's callback
 * runs on a change, and the callback can use NameOf to fill the label. Search writes the chosen
 * code into that same field.
 */
#include "inventory/consignment/ConsignmentCustomer.h"

#include "frame/forms/TfmSrchDlg.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBEdit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace zav::ConsignmentCustomer {

Widgets Build(data::DataSource* header, QWidget* parent, const QString& nameObject)
{
    Widgets w;
    w.row = new QWidget(parent);
    w.row->setObjectName(QStringLiteral("pnlCliente"));
    auto* layout = new QHBoxLayout(w.row);
    layout->setContentsMargins(0, 0, 0, 0);
    w.edit = ui::bind<ui::DBEdit>(header, QStringLiteral("CLPRDCT"), QStringLiteral("edtCliente"), w.row);
    w.edit->setUpperCase(true);
    w.search = new QToolButton(w.row);
    w.search->setObjectName(QStringLiteral("spbCliente"));
    w.search->setText(QStringLiteral("..."));
    w.search->setToolTip(QStringLiteral("Buscar Cliente"));
    // Clicking the button leaves the keyboard where it was, and Tab skips it.
    w.search->setFocusPolicy(Qt::NoFocus);
    w.name = new QLabel(w.row);
    w.name->setObjectName(nameObject);
    layout->addWidget(w.edit);
    layout->addWidget(w.search);
    layout->addWidget(w.name, 1);
    return w;
}

void Require(data::Table& header, const std::function<void()>& changed)
{
    // A header without the field is left alone, and changed is then not hooked up.
    data::Field* customer = header.findField(QStringLiteral("CLPRDCT"));
    if (!customer)
        return;
    customer->setRequired(true);
    // The handler already there is kept and runs first. changed is called untested, so it must not
    // be an empty function; calling Require twice runs both callbacks.
    const auto previous = customer->onChange;
    customer->onChange = [previous, changed](data::Field& f) {
        if (previous)
            previous(f);
        changed();
    };
}

QString NameOf(data::Table& customers, const QString& code)
{
    if (code.isEmpty() || !customers.active())
        return {};
    return customers.lookup(QStringLiteral("CDGOCLI"), code, QStringLiteral("NOMBCLI")).toString().trimmed();
}

// Looks at no dataset state, so the caller decides when the header may take a new code. The code
// is read from the record on which the dialog left customers.
void Search(data::Table& header, data::DataSource* customerSource, data::Table& customers)
{
    if (SearchDialog().SearchTable(customerSource, &customers, {QStringLiteral("CDGOCLI"), QStringLiteral("NOMBCLI")},
                                   {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                                   QStringLiteral("Seleccione un Cliente")) == TfmSrchDlg::mrOk)
        header.fieldByName(QStringLiteral("CLPRDCT"))
            ->setAsString(customers.fieldByName(QStringLiteral("CDGOCLI"))->asString());
}

} // namespace zav::ConsignmentCustomer
