#pragma once
// "Parámetros K.V.O.": the two sections of KVO_CFG.INI the user keeps: which
// payment form of the company stands for each of the six fiscal payment
// means ([PAGOS], page "Forma de Pago") and the six VAT rates of the fiscal
// register ([IVA], page "Porcentajes I.V.A."). A change enables saving and
// cancelling; saving writes both sections and closes the window, cancelling
// reads them back.
#include "frame/forms/TfmOLM.h"

#include <QStringList>
#include <array>
#include <memory>

class QComboBox;
class QLineEdit;
class QTabWidget;
class QToolButton;

namespace zav {

namespace os {
class IniFile;
}

class TfmParamKVO : public TfmOLM
{
    Q_OBJECT
public:
    explicit TfmParamKVO(QWidget* owner = nullptr);
    ~TfmParamKVO() override;

    // Opens the configuration and the payment forms and loads; false (told)
    // when they cannot be opened.
    bool Create();
    void Load();
    void Save();

    QTabWidget* pgcPrincipal = nullptr;
    std::array<QComboBox*, 6> cbPagos{};
    std::array<QLineEdit*, 6> edIva{};
    QToolButton* tbtGrabar = nullptr;
    QToolButton* tbtCancelar = nullptr;
    QToolButton* tbtSalir = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setChanged(bool changed);

    std::unique_ptr<os::IniFile> m_ini;
    // Parallel to the lists' items: "**", then each payment form's code.
    QStringList m_codes;
    bool m_loading = false;
};

} // namespace zav
