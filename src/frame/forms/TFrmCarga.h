#pragma once
// "Imprimir Reporte": the small wait window shown while a report is being
// made ("Generando..."), with a moving bar while it is visible. One for the
// whole program, made on first use.
#include <QWidget>

class QProgressBar;
class QTimer;

namespace zav {

class TFrmCarga : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmCarga(QWidget* owner = nullptr);

    // The program's wait window.
    static TFrmCarga* instance();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QProgressBar* m_animation = nullptr;
    QTimer* m_timer = nullptr;
};

} // namespace zav
