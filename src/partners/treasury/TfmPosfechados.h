#pragma once
// The instrument picker of the bank vouchers: lists the instruments of the
// caller's TBLKONCG table (the caller sets its filter on type and state, and
// the caption), finds one by the start of its value as the user types, and
// says whether a row was chosen; the chosen row stays the current row of the
// caller's table. The deposit picks received instruments, the payment of
// drawn post-dated cheques a drawn cheque; the bank deposit uses the same
// dialog under the name "FMPENPORCONSIG" ("Pendientes por Consignar").
//
//     TfmPosfechados picker(this);
//     picker.setWindowTitle("Posfechados Consignados");
//     if (picker.PickInstrument(instruments)) ...
//
// OK, Enter (in the search or the list) and a double click on a row choose
// it; "Salir", Escape or closing the window choose nothing. Up and Down in
// the search walk the list.
#include <QDialog>

class QLabel;
class QLineEdit;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace zav::data {
class DataSource;
class Table;
} // namespace zav::data

namespace zav::ui {
class DBGrid;
}

namespace zav {

class TfmPosfechados : public QDialog
{
    Q_OBJECT
public:
    explicit TfmPosfechados(QWidget* owner = nullptr);
    // The bank deposit's dialog: the same picker, its own name and caption.
    static TfmPosfechados* PendingForDeposit(QWidget* owner);
    ~TfmPosfechados() override;

    // Binds the grid to the table (opened when closed) and shows the dialog
    // modally: true when a row was chosen.
    bool PickInstrument(data::Table* table);
    bool Execute(data::Table* table) { return PickInstrument(table); }

    // The text the value search reads after that key, or an empty text when
    // the key does not search (only digits and the session's decimal
    // separator do). The key goes after the text, as if appended, wherever
    // the cursor stands; a selection is replaced by it.
    QString SearchTextAfter(const QString& key) const;
    // Positions the table on the first instrument whose value, written with
    // two decimals and the session's separator, starts with the text.
    bool LocateByValue(const QString& text);

    data::DataSource* dtsPosfechados = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QToolButton* tbtOK = nullptr;
    QToolButton* tbtSalir = nullptr;
    QLabel* lblValor = nullptr;
    QLineEdit* edtValor = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void edtValorKeyPress(const QString& key);

    data::Table* m_table = nullptr;
};

} // namespace zav
