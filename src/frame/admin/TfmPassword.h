#pragma once
// "Cambio de Contraseña": the logged-in user changes the own password. The
// current one is checked against the stored hash; the new one is stored as a
// new salted hash and takes effect at the next log-in. The new one may not be
// the log-in name, the first password every user must leave behind.
//
// The log-in opens it for a user still on the first password, with the
// password just typed as the current one: the session starts only once the
// change is saved.
#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace zav::data {
class Table;
} // namespace zav::data

namespace zav {

class TfmPassword : public QDialog
{
    Q_OBJECT
public:
    explicit TfmPassword(QWidget* owner = nullptr);
    ~TfmPassword() override;

    // Finds the session user's row; false (told, and the window closes) when
    // it is missing.
    bool FormShow();
    void ActualizarClick();

    // The change the log-in asks of a user still on the first password:
    // current is what was typed there; the window says why it opened.
    void setFirstPasswordChange(const QString& current);

    QLineEdit* edtUsuario = nullptr;
    QLineEdit* edtActual = nullptr;
    QLineEdit* edtNueva = nullptr;
    QLineEdit* edtConfirmar = nullptr;
    QPushButton* btnActualizar = nullptr;
    QPushButton* btnCancelar = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* lblAviso = nullptr;
    data::Table* tblMaestro() const { return m_tblMaestro.get(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<data::Table> m_tblMaestro;
    bool m_found = false;
};

} // namespace zav
