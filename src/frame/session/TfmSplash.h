#pragma once
// The window shown while the program starts: borderless, centred on the
// screen, without title-bar buttons, with the program's name and version.
// Showing it runs the installation check, so its messages appear over it.
#include <QWidget>

class QLabel;

namespace zav {

class TfmSplash : public QWidget
{
    Q_OBJECT
public:
    explicit TfmSplash(QWidget* parent = nullptr);

    // Shows the window, runs the check and paints it before returning, as
    // the start-up steps that follow keep the event loop busy.
    void showNow();

    // What the check found; false until the window was shown.
    bool installationOk() const { return m_installationOk; }

    // The image: the program's name and version on a plain background.
    static QPixmap PaintImage(const QString& version);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();

    QLabel* m_image = nullptr;
    bool m_installationOk = false;
    bool m_checked = false;
};

} // namespace zav
