/*
 * Shows a fixed-size start-up window whose picture is drawn in code, and checks the installation
 * the first time it appears. showNow() shows the window, which leads through showEvent() to
 * FormShow(), where the check result is stored and the picture is set.
 */
#include "frame/session/TfmSplash.h"

#include "frame/core/FrameVersion.h"
#include "frame/session/StartUp.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace zav {

namespace {

constexpr int kImageWidth = 420;
constexpr int kImageHeight = 240;

} // namespace

TfmSplash::TfmSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("fmSplash"));
    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("Image1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_image);
    setFixedSize(kImageWidth, kImageHeight);
    // Needs the fixed size set above: on a 1920x1080 work area, the 420x240 frame lands at (750,
    // 420).
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

QPixmap TfmSplash::PaintImage(const QString& version)
{
    QPixmap image(kImageWidth, kImageHeight);
    image.fill(QColor(0x40, 0x60, 0x80));
    QPainter painter(&image);
    painter.setPen(Qt::white);
    // drawRect's outline reaches one pixel past the rectangle's width and height, so -5 against 4
    // leaves an even 4-pixel margin.
    painter.drawRect(image.rect().adjusted(4, 4, -5, -5));
    QFont name = painter.font();
    name.setPointSize(32);
    name.setBold(true);
    painter.setFont(name);
    painter.drawText(QRect(0, 0, kImageWidth, kImageHeight * 2 / 3), Qt::AlignCenter, QStringLiteral("ZAVRINO"));
    QFont small = painter.font();
    small.setPointSize(11);
    small.setBold(false);
    painter.setFont(small);
    painter.drawText(QRect(0, kImageHeight * 2 / 3, kImageWidth, kImageHeight / 3), Qt::AlignHCenter | Qt::AlignTop,
                     QStringLiteral("Versión ") + version);
    return image;
}

void TfmSplash::showNow()
{
    // The first show event is handled inside this call, so the picture is already set when events
    // are processed below.
    show();
    // Painted at once: nothing returns to the event loop before the
    // long-lived objects exist, so the window would otherwise stay blank.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    repaint();
}

void TfmSplash::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_checked)
        FormShow();
}

void TfmSplash::FormShow()
{
    // Set before the check, so a show event arriving during it cannot start a second one.
    m_checked = true;
    m_installationOk = StartUp::CheckInstallation();
    m_image->setPixmap(PaintImage(programVersion()));
}

} // namespace zav
