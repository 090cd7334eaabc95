#pragma once
// The about box ("Acerca de ZAVRINO VORANTIQUE"): product name, version and
// release of the running program, as the log-in read them into the session
// record.
#include <QDialog>

class QLabel;

namespace zav {

class TfmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TfmAbout(QWidget* parent = nullptr);

    // Fills the version labels from the session record.
    void FormShow();

    QLabel* lblVer() const { return m_lblVer; }
    QLabel* lblRel() const { return m_lblRel; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_lblVer = nullptr;
    QLabel* m_lblRel = nullptr;
    QLabel* m_lblCpRight = nullptr;
};

} // namespace zav
