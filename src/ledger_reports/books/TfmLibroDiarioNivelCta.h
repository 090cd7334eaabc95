#pragma once
// "Libro Diario X Nivel Cuenta": the window that asks the chart level and
// the dates of the journal by account level and prints it.
#include "frame/prints/TfmReportLauncher.h"

class QComboBox;
class QPushButton;

namespace zav {
namespace ui {
class DateEdit;
}

class TfrmPreview;

class TfmLibroDiarioNivelCta : public TfmReportLauncher
{
    Q_OBJECT
public:
    explicit TfmLibroDiarioNivelCta(QWidget* owner = nullptr);

    // "Imprimir": checks the level and the dates and previews the journal;
    // nullptr when something was refused (told) or nothing was previewed.
    TfrmPreview* SpeedButton1Click();

    QComboBox* ComboBox1 = nullptr;    // "Nivel Cuenta": "1" to "9", none at first
    ui::DateEdit* DateEdit1 = nullptr; // "Desde"
    ui::DateEdit* DateEdit2 = nullptr; // "Hasta"
    QPushButton* SpeedButton1 = nullptr;

protected:
    // The window opens with the keyboard on the level (or where it was
    // left): the MDI frame alone would give it to the form itself.
    void showEvent(QShowEvent* event) override;
};

} // namespace zav
