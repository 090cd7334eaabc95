#pragma once
// "Impresión tipo texto": the raw printer and the page range of a plain-text
// print. Its answers go to gTextPrintConfirmed and gTextPrinterName.
#include <QDialog>

class QComboBox;
class QPushButton;
class QSpinBox;

namespace zav {

class TFM_ImpreTexto : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_ImpreTexto(QWidget* owner = nullptr);

    QComboBox* Cbx_Impresoras = nullptr;
    QSpinBox* CEdt_Desde = nullptr;
    QSpinBox* CEdt_Hasta = nullptr;
    QPushButton* Btn_Imprimir = nullptr;
    QPushButton* Btn_Cancelar = nullptr;

    void FormShow();
    void Btn_ImprimirClick(QPushButton* button);

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace zav
