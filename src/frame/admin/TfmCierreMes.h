#pragma once
// "Restricciones de acceso": closes periods of the session's company and year
// to individual users (ZAVMESES). The session start reads the same flags
// through IsPeriodRestricted. OVERSEE is never restricted and not listed.
#include "frame/forms/TfmOLM.h"

#include <memory>

class QListWidget;
class QPushButton;

namespace zav::data {
class Table;
} // namespace zav::data

namespace zav {

class TfmCierreMes : public TfmOLM
{
    Q_OBJECT
public:
    explicit TfmCierreMes(QWidget* owner = nullptr);
    ~TfmCierreMes() override;

    // Opens the tables and fills the lists; false when a table would not open.
    bool Create();
    void FillPeriodList();
    void FillUserPeriods();
    void ShowUserPeriods();
    void StoreUserPeriods();
    void GrabarClick();
    void SalirClick();

    QListWidget* lstUsuarios = nullptr;
    QListWidget* chkMeses = nullptr;
    QListWidget* lstPerfil = nullptr;
    QPushButton* btnGrabar = nullptr;
    QPushButton* btnSalir = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QString companyCode() const;
    int year() const;

    std::unique_ptr<data::Table> m_tblUsuarios;
    std::unique_ptr<data::Table> m_tblAnnos;
    QString m_defaultFlags;
    bool m_showing = false;
    bool m_closing = false;
};

} // namespace zav
