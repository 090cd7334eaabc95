/*
 * Supplies the shared building blocks of the report launcher windows: code edits with a lookup,
 * date edits, code lists and the button row. Every search, by button or by F4, ends in lookUp(),
 * which opens the master when needed, runs the search dialog and writes the chosen code into the
 * edit. Code lists keep the code as item data behind the visible name, and chosenIn() reads that
 * pair back. The widgets are only created and wired here; placing them in a layout is left to the
 * launcher.
 */
#include "frame/prints/TfmReportLauncher.h"

#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/ControlUtils.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/forms/TfmSrchDlg.h"
#include "platform/data/Dataset.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/ui/DateEdit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace zav {

TfmReportLauncher::TfmReportLauncher(QWidget* owner) : TfmOLM(owner) {}

// Only the presence of the two ends is reported through ranged; the codes themselves are read with
// first() and last().
bool TfmReportLauncher::CodeRange::check(const QString& word, bool& ranged) const
{
    return CheckRangeEdits(*from, *to, word, ranged);
}

// The text as it stands, not trimmed: after a cancelled lookup with blankOnCancel this is a single
// blank, not an empty string.
QString TfmReportLauncher::CodeRange::first() const
{
    return from->text();
}

QString TfmReportLauncher::CodeRange::last() const
{
    return to->text();
}

// Both no selection and the blank first item give an empty code, so chosen() is false for either.
TfmReportLauncher::Choice TfmReportLauncher::chosenIn(const QComboBox* list)
{
    if (list->currentIndex() < 0)
        return {};
    return {list->currentData().toString().trimmed(), list->currentText().trimmed()};
}

QLineEdit* TfmReportLauncher::codeEdit(const QString& name, bool upperCase)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    if (upperCase)
        KeepUpperCase(edit);
    return edit;
}

QToolButton* TfmReportLauncher::searchButton(QLineEdit* edit, const QString& name, const QString& hint,
                                             const Lookup& lookup)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(QStringLiteral("..."));
    button->setToolTip(hint);
    // Reached by the mouse; the keyboard has F4 in the edit.
    button->setFocusPolicy(Qt::NoFocus);
    // The lookup is copied into the handler, which outlives the caller's variable. The dataset and
    // data source it points to are not copied and must live as long as the edit.
    const auto search = [this, edit, lookup] { runCommand([&] { lookUp(edit, lookup); }); };
    connect(button, &QToolButton::clicked, edit, search);
    MasterFormKit::OnF4(edit, search);
    return button;
}

// Both ends share one lookup, so they search the same rows, and each button writes only into its
// own edit.
TfmReportLauncher::CodeRange TfmReportLauncher::codeRange(const QString& fromName, const QString& toName,
                                                          const QString& searchFromName, const QString& searchToName,
                                                          const QString& hint, const Lookup& lookup, bool upperCase)
{
    CodeRange range;
    range.from = codeEdit(fromName, upperCase);
    range.to = codeEdit(toName, upperCase);
    range.searchFrom = searchButton(range.from, searchFromName, hint, lookup);
    range.searchTo = searchButton(range.to, searchToName, hint, lookup);
    return range;
}

bool TfmReportLauncher::lookUp(QLineEdit* edit, const Lookup& lookup)
{
    // Opened on first use and left open, so later searches skip this step.
    if (!lookup.rows->active())
        OpenTableOrAbort(*lookup.rows);
    // Accepting the dialog over an empty master chooses nothing: there would be no row to read the
    // code from. Otherwise the code comes from the row the dataset stands on after the dialog
    // closes.
    const bool chosen = SearchDialog().SearchTable(lookup.source, lookup.rows, {lookup.codeField, lookup.nameField},
                                                   lookup.titles, lookup.caption) == TfmSrchDlg::mrOk &&
                        !lookup.rows->isEmpty();
    if (chosen)
        edit->setText(lookup.rows->fieldByName(lookup.codeField)->asString().trimmed());
    else if (lookup.blankOnCancel)
        edit->setText(QStringLiteral(" "));
    // Done on a choice and on a cancel alike, so typing goes on in the edit the search was asked
    // from.
    edit->setFocus();
    return chosen;
}

ui::DateEdit* TfmReportLauncher::dateEdit(const QString& name, const QDate& date)
{
    // Created without a parent: it gets one when the launcher adds it to a window's layout.
    auto* edit = new ui::DateEdit;
    edit->setObjectName(name);
    edit->setAllowEmpty(false);
    // An invalid date is not passed on; the edit then keeps the date it was created with.
    if (date.isValid())
        edit->setDate(date);
    return edit;
}

ui::DateEdit* TfmReportLauncher::periodStartEdit(const QString& name)
{
    return dateEdit(name, gParams.PeriodStart);
}

ui::DateEdit* TfmReportLauncher::periodEndEdit(const QString& name)
{
    return dateEdit(name, gParams.PeriodEnd);
}

// The rows must already be open. The loop moves their cursor and leaves it at the end, so a caller
// that cares about the current row has to restore it.
void TfmReportLauncher::fillChoices(QComboBox* list, data::Dataset& rows, const QString& codeField,
                                    const QString& nameField, bool blankFirst)
{
    list->clear();
    if (blankFirst)
        list->addItem(QString(), QString());
    for (rows.first(); !rows.eof(); rows.next())
        list->addItem(rows.fieldByName(nameField)->asString().trimmed(),
                      rows.fieldByName(codeField)->asString().trimmed());
    // A combo box selects its first item by itself when items are added to an empty list, so
    // without the blank item the selection must be cleared explicitly.
    list->setCurrentIndex(blankFirst ? 0 : -1);
}

// The kind travels as a bound parameter. A kind without rows gives an empty list, or just the
// blank item. The query is local: the list holds copies of the texts and needs no open rows
// afterwards.
void TfmReportLauncher::fillCodeList(QComboBox* list, const QString& kind, bool blankFirst)
{
    data::Query rows(dmGlobal->AdsLocal());
    rows.setSql(QStringLiteral("SELECT CDGOPMX, NOMBPMX FROM TBLPARMX WHERE TIPOPMX = :tipo ORDER BY NOMBPMX"));
    rows.setParams({{QStringLiteral("tipo"), kind}});
    rows.open();
    fillChoices(list, rows, QStringLiteral("CDGOPMX"), QStringLiteral("NOMBPMX"), blankFirst);
}

// The three pointers are outputs, filled in so the launcher can enable or hide the buttons later.
// The buttons get their parent when the returned layout is set on a window.
QHBoxLayout* TfmReportLauncher::printButtons(QPushButton*& preview, QPushButton*& print, QPushButton*& exit,
                                             const std::function<void()>& run)
{
    auto* buttons = new QHBoxLayout;
    preview = new QPushButton(QStringLiteral("Vista Preliminar "));
    preview->setObjectName(QStringLiteral("btnVista"));
    print = new QPushButton(QStringLiteral("Imprimir"));
    print->setObjectName(QStringLiteral("btnImprimir"));
    exit = new QPushButton(QStringLiteral("Salir"));
    exit->setObjectName(QStringLiteral("btnSalir"));
    buttons->addWidget(preview);
    buttons->addWidget(print);
    buttons->addWidget(exit);
    connect(preview, &QPushButton::clicked, this, run);
    connect(print, &QPushButton::clicked, this, run);
    connect(exit, &QPushButton::clicked, this, [this] { closeForm(); });
    return buttons;
}

} // namespace zav
