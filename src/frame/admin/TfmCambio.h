#pragma once
// "Mantenimiento Tasa de Cambio": one exchange rate per day of the working
// year (TBLTASAS), picked on a calendar. Every day visited keeps its row.
#include "frame/forms/TfmOLM.h"

#include <QDate>
#include <memory>

class QCalendarWidget;
class QLabel;
class QPushButton;
class QToolButton;

namespace zav::data {
class DataSource;
class Table;
} // namespace zav::data

namespace zav::ui {
class DBNavigator;
class DBNumEdit;
} // namespace zav::ui

namespace zav {

class TfmCambio : public TfmOLM
{
    Q_OBJECT
public:
    explicit TfmCambio(QWidget* owner = nullptr);
    ~TfmCambio() override;

    // Opens the table and shows the first day of the working period; false
    // when the table would not open.
    bool Create();
    void CalTasasDateChange();
    void spbPrintClick();

    // Enter in the calendar goes to the rate (the root form would take the
    // calendar for a grid and move the day); from the rate it comes back to
    // the calendar, the window's other data control.
    bool FormKeyDown(QKeyEvent* event) override;

    data::Table* TaCambio() const { return m_table.get(); }
    QCalendarWidget* CalTasas = nullptr;
    QLabel* lblFecha = nullptr;
    ui::DBNumEdit* edtCambio = nullptr;
    ui::DBNavigator* DBNavigator1 = nullptr;
    QToolButton* spbPrint = nullptr;
    QPushButton* btnCerrar = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    // The window opens with the keyboard on the calendar (or where it was
    // left): the MDI frame alone would keep it, and every key would be lost.
    void showEvent(QShowEvent* event) override;

private:
    void postPending();

    std::unique_ptr<data::Table> m_table;
    data::DataSource* m_source = nullptr;
    bool m_changing = false;
};

} // namespace zav
