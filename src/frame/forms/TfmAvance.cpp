/*
 * Shows a frameless progress window and holds it in place: once a position is fixed, moveEvent
 * returns the window to it after a move.
 */
#include "frame/forms/TfmAvance.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMoveEvent>
#include <QProgressBar>
#include <QScreen>

namespace zav {

TfmAvance::TfmAvance(QWidget* owner) : QWidget(owner, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("fmAvance"));
    setFixedSize(322, 41);
    lblDetalle = new QLabel(this);
    lblDetalle->setObjectName(QStringLiteral("lblDetalle"));
    lblDetalle->setGeometry(2, 4, 317, 14);
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setGeometry(0, 41 - 21, 322, 21);
    Gauge1->setRange(0, 100);
    Gauge1->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: navy; }"));
}

void TfmAvance::setFixedPosition(const QPoint& topLeft)
{
    // Both members are set before move(), because moveEvent compares against them and would
    // otherwise send the window back to its former place.
    m_fixed = topLeft;
    m_placed = true;
    move(topLeft);
}

void TfmAvance::centreOnScreen()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // Half the free space goes on each side: on a 1920 by 1080 screen the 322 by 41 window lands
    // at 799, 519.
    setFixedPosition(QPoint((area.width() - width()) / 2, (area.height() - height()) / 2));
}

void TfmAvance::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // The corrective move raises this event again; the position then matches, which ends the
    // recursion.
    if (m_placed && pos() != m_fixed)
        move(m_fixed);
}

} // namespace zav
