#include "frame/forms/TFrmCarga.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace zav {

TFrmCarga::TFrmCarga(QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FrmCarga"));
    // It shows that work is going on; the keyboard stays with the window
    // the user works in, which has it again as soon as this one goes.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("Imprimir Reporte"));
    auto* label = new QLabel(QStringLiteral("Generando..."), this);
    label->setObjectName(QStringLiteral("Label1"));
    m_animation = new QProgressBar(this);
    m_animation->setObjectName(QStringLiteral("Animate1"));
    m_animation->setTextVisible(false);
    m_animation->setRange(0, 100);
    m_timer = new QTimer(this);
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, [this] { m_animation->setValue((m_animation->value() + 10) % 110); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_animation);
    resize(260, 80);
}

TFrmCarga* TFrmCarga::instance()
{
    static QPointer<TFrmCarga> window;
    if (!window)
        window = new TFrmCarga;
    return window;
}

void TFrmCarga::showEvent(QShowEvent* event)
{
    // Centred on the main window, else on the screen.
    QWidget* main = QApplication::activeWindow();
    const QRect area = main && main != this               ? main->frameGeometry()
                       : QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                          : QRect();
    if (area.isValid())
        move(area.center() - rect().center());
    m_timer->start();
    QWidget::showEvent(event);
    QCoreApplication::processEvents();
}

void TFrmCarga::hideEvent(QHideEvent* event)
{
    m_timer->stop();
    QWidget::hideEvent(event);
}

} // namespace zav
