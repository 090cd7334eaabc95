#pragma once
// A master window with a third page "Saldos": the current code's history
// rows, one per account, with their month-end balances, and a navigator
// that may delete a row. A row that still carries balances or movements, or
// that movements refer to, is never deleted.
#include "frame/forms/TfmMaestroSimple.h"

class QLabel;

namespace zav {

namespace ui {
class DBGrid;
class DBNavigator;
} // namespace ui

class TfmMaestroSaldos : public TfmMaestroSimple
{
    Q_OBJECT
public:
    // historyTable on historyIndex, linked on masterField of the master;
    // nameField names the code on the page; referenceCode is the history
    // table's code in the reference table ("CTOHI").
    TfmMaestroSaldos(QWidget* owner, const QString& historyTable, const QString& historyIndex,
                     const QString& masterField, const QString& nameField, const QString& referenceCode);

    // The refusal of deleting the current history row, empty when it may go.
    QString HistoryDeleteRefusal();
    // The same refusal for any history row (the current row of history)
    // apart from the user's rights: movements that refer to it, as the
    // reference table lists them under referenceCode, or balances it still
    // carries. movementsOnly lets a row go whose only figures are its
    // openings (a split of a first-year opening entered by mistake), as long
    // as no month has debits or credits. children is a scratch table on the
    // row's connection.
    static QString HistoryRowDeleteRefusal(data::Table& history, const QString& referenceCode, data::Table& children,
                                           bool movementsOnly = false);

    QWidget* tbsSaldos = nullptr;
    QLabel* lblNombre = nullptr;
    ui::DBNavigator* navSaldos = nullptr;
    ui::DBGrid* dbgSaldos = nullptr;
    data::Table* tblSaldos = nullptr;
    data::DataSource* dtsSaldos = nullptr;

protected:
    void FormCreate() override;
    void dtsMaestroDataChange() override;
    bool FormClose() override;

private:
    // The tables that refer to the history rows, one at a time.
    data::Table* m_children = nullptr;
    QString m_nameField;
    QString m_referenceCode;
};

} // namespace zav
