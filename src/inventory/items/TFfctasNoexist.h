#pragma once
// "RELACION CUENTAS NO CREADAS": the zone accounts found missing by the zone
// checks of the session, sorted. One window serves the whole run
// (MissingAccountsList()), shown without blocking the window that found
// them; the list keeps growing across checks until its OK button empties it.
#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

namespace zav {

class TFfctasNoexist : public QDialog
{
    Q_OBJECT
public:
    explicit TFfctasNoexist(QWidget* parent = nullptr);

    void AddAccounts(const QStringList& accounts);
    QStringList Accounts() const;
    bool isEmpty() const;
    // Centred on the screen and raised, without blocking its caller.
    void ShowList();

    QLabel* lblTitulo = nullptr;
    QListWidget* lstCuentas = nullptr;
    QPushButton* btnOk = nullptr;

private:
    void btnOkClick();
};

// The list of the run, made at first use.
TFfctasNoexist& MissingAccountsList();

} // namespace zav
