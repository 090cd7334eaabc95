#pragma once
// "Actualización Intervalo Facturación K.V.O.": starts a new authorised
// numbering interval in the fiscal memory. It shows the interval and the
// authorisation of the fiscal configuration (which the configuration keeps:
// only "Factura Inicial" can be typed) and, on "Grabar", resets the
// counters so that the next fiscal invoice is the first number plus one, the
// next shift 1 and the next daily close 1.
//
// The main menu fills it by its controls' names (StMaquina, EdPre, edFini,
// edFfinal, EdAut, dtAut) from the engine and connects it to the fiscal
// folder (ConnectFiscalFolder) before showing it.
#include "frame/forms/TfmOLM.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zav::data {
class Connection;
}

namespace zav::ui {
class DateEdit;
}

namespace zav {

class TfmUpdKVO : public TfmOLM
{
    Q_OBJECT
public:
    explicit TfmUpdKVO(QWidget* owner = nullptr);
    ~TfmUpdKVO() override;

    // Connects AdsMemoria to the fiscal folder (brought up to date); false
    // when it cannot be reached.
    Q_INVOKABLE bool ConnectFiscalFolder(const QString& folder);
    // "Grabar": the counters reset from "Factura Inicial"; told either way.
    void GrabarClick();

    QLabel* StMaquina = nullptr;
    QLabel* StSoftware = nullptr;
    QLineEdit* EdPre = nullptr;
    QLineEdit* edFini = nullptr;
    QLineEdit* edFfinal = nullptr;
    QLineEdit* EdAut = nullptr;
    ui::DateEdit* dtAut = nullptr;
    QPushButton* btnGrabar = nullptr;
    QPushButton* btnCancelar = nullptr;

private:
    std::unique_ptr<data::Connection> m_memory;
};

} // namespace zav
