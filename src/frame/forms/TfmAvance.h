#pragma once
// The borderless progress window long report preparations show while they
// work through their rows: a line of detail and a gauge. It stays where its
// user placed it; a request to move it puts it back.
#include <QWidget>

class QLabel;
class QProgressBar;

namespace zav {

class TfmAvance : public QWidget
{
    Q_OBJECT
public:
    explicit TfmAvance(QWidget* owner = nullptr);

    QLabel* lblDetalle = nullptr;
    QProgressBar* Gauge1 = nullptr;

    // The position the window keeps.
    void setFixedPosition(const QPoint& topLeft);
    QPoint fixedPosition() const { return m_fixed; }
    // Centres the fixed position on the screen.
    void centreOnScreen();

protected:
    void moveEvent(QMoveEvent* event) override;

private:
    QPoint m_fixed;
    bool m_placed = false;
};

} // namespace zav
