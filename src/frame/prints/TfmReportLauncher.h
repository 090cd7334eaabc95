#pragma once
// The base of the report launchers: the windows from which the user picks a
// report, narrows what it prints and runs it into the preview. It offers the
// choices every launcher shares, each written once:
// - a code range over any master (customers, suppliers, items, accounts):
//   two code edits, each with its search button and F4 opening the lookup
//   over the master; checked so that both ends or neither are given;
// - a date, or a date range, starting on the session's dates;
// - a list of codes shown by their names (zones, salesmen, partner types)
//   for a classification, and what was chosen in it.
// What the user chose comes back as plain values, for the subsystem's rules
// to turn into a filter whose values are bound, never into filter text.
#include "frame/forms/TfmOLM.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace zav {
namespace ui {
class DateEdit;
}

class TfmReportLauncher : public TfmOLM
{
    Q_OBJECT
public:
    explicit TfmReportLauncher(QWidget* owner = nullptr);

    // A master looked up from a code edit: its rows (opened on the first
    // look-up when closed), the code and name columns with their titles and
    // the lookup's caption.
    struct Lookup
    {
        data::Dataset* rows = nullptr;
        data::DataSource* source = nullptr;
        QString codeField, nameField;
        QStringList titles;
        QString caption;
        // Closing the lookup without a choice leaves a single blank in the
        // edit, which chooses no range; otherwise the edit keeps its text.
        bool blankOnCancel = false;
    };

    // Two code edits, each with its search button and F4.
    struct CodeRange
    {
        QLineEdit* from = nullptr;
        QLineEdit* to = nullptr;
        QToolButton* searchFrom = nullptr;
        QToolButton* searchTo = nullptr;

        // Both ends given (ranged), or neither (all): true. Only one: "Debe
        // Seleccionar " + word + " Inicial" (or " Final") is told and false.
        bool check(const QString& word, bool& ranged) const;
        QString first() const;
        QString last() const;
    };

    // A code chosen in a list of codes shown by their names.
    struct Choice
    {
        QString code, name;
        bool chosen() const { return !code.isEmpty(); }
    };
    static Choice chosenIn(const QComboBox* list);

protected:
    // An edit of a code (upperCase: typed letters become capitals).
    QLineEdit* codeEdit(const QString& name, bool upperCase);
    // The "..." button beside an edit and F4 in it, both looking up into
    // the edit; the keyboard reaches the search by F4 only.
    QToolButton* searchButton(QLineEdit* edit, const QString& name, const QString& hint, const Lookup& lookup);
    CodeRange codeRange(const QString& fromName, const QString& toName, const QString& searchFromName,
                        const QString& searchToName, const QString& hint, const Lookup& lookup, bool upperCase);
    // A lookup into edit; true when a row was chosen.
    bool lookUp(QLineEdit* edit, const Lookup& lookup);
    // The row of "Vista Preliminar ", "Imprimir" and "Salir": both print
    // commands run the report into the preview (which prints), the last
    // closes the window.
    QHBoxLayout* printButtons(QPushButton*& preview, QPushButton*& print, QPushButton*& exit,
                              const std::function<void()>& run);

    // A typed date entry (a calendar on demand) that never stays empty, on
    // date.
    static ui::DateEdit* dateEdit(const QString& name, const QDate& date);
    // "Del" and "Al" on the session's period.
    static ui::DateEdit* periodStartEdit(const QString& name);
    static ui::DateEdit* periodEndEdit(const QString& name);

    // The codes of rows, shown by their names, in the rows' order; with
    // blankFirst an empty item (nothing chosen) heads them, else nothing is
    // chosen until the user picks.
    static void fillChoices(QComboBox* list, data::Dataset& rows, const QString& codeField, const QString& nameField,
                            bool blankFirst);
    // The same from the rows of a code list table (TBLPARMX) of one kind,
    // by name.
    void fillCodeList(QComboBox* list, const QString& kind, bool blankFirst);
};

} // namespace zav
