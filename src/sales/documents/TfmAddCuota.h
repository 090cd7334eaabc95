#pragma once
// "Adición de cuotas": a series of instalments added to a document's plan
// in one go (how many, from which one of how many, the first due date, the
// value of each and the days between them). The caller gives the document's
// date, the amount already in the plan and the document's total; OK passes
// the plan's checks in their order (Instalments::CheckAddForm), a check
// that fails is told and the dialog stays open with the value it corrected.
#include "sales/rules/Instalments.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace zav::data {
class Connection;
} // namespace zav::data

namespace zav::ui {
class DateEdit;
}

namespace zav {

class TfmAddCuota : public QDialog
{
    Q_OBJECT
public:
    // The intervals are read from TBLPLAZO of the connection (nullptr: the
    // company-year's).
    explicit TfmAddCuota(QWidget* owner = nullptr, data::Connection* connection = nullptr);
    ~TfmAddCuota() override;

    // What the caller sets before showing it.
    void setDocument(const QDate& date, double applied, double total);
    // The total number of instalments of the document ("Total Cuotas"),
    // also the proposed number to add.
    void setTotalInstalments(int total);
    // The form as it stands (after OK: as accepted, applied grown by the
    // instalments' sum).
    Instalments::AddForm form() const;

    QSpinBox* sCuotas = nullptr;
    QSpinBox* SCuotaIni = nullptr;
    ui::DateEdit* dateVcto = nullptr;
    QLineEdit* VlrCuota = nullptr;
    QComboBox* dblLapso = nullptr;
    QLineEdit* edCuotas = nullptr;
    QPushButton* bbOk = nullptr;
    QPushButton* bbCancel = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void bbOkClick();
    void VlrCuotaChanged();
    void SCuotaIniChanged();
    void showForm(const Instalments::AddForm& form);

    Instalments::AddForm m_form;
    QChar m_decimal;
    int m_decimals = 2;
};

} // namespace zav
