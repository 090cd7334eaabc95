#pragma once
// "Número de Autorización": a customer marked not to be sold to is taken on
// by a sales document with an authorisation number issued for him on the
// document's date. The number typed is looked up when its entry is left (or
// Enter is pressed in it) and spent at once: a number is good for one
// document only. When the caller allows it, "Autorización" opens the
// receivables' dialog that issues a new number, which is then spent the
// same way when accepted.
//
// One dialog serves the session, made on first use
// (SalesAuthorizationDialog()).
#include <QDate>
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zav::data {
class Connection;
} // namespace zav::data

namespace zav {

class TFmAutorizacion : public QDialog
{
    Q_OBJECT
public:
    enum Result
    {
        mrOk = 1,
        mrCancel = 2,
    };

    explicit TFmAutorizacion(QWidget* parent = nullptr);

    // Set by the caller before AskAuthorization.
    QString customerCode;
    QString customerName;
    QDate documentDate;
    // The company-year whose authorisations are read (nullptr: the session's).
    data::Connection* connection = nullptr;

    // Modal run: mrOk once a number was spent for the customer, else
    // mrCancel. allowNew shows "Autorización", which issues a new number.
    int AskAuthorization(bool allowNew);

    // Spends the number for the customer and the document date: true, and
    // the dialog closes with OK, when a pending one was found.
    bool FindAuthorization(const QString& number);

    // Components.
    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* SpeedButton2 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Edit1Exit();
    void SpeedButton1Click();
    void SpeedButton2Click();
    data::Connection* company() const;

    QString m_issuedNumber;
    QDate m_issuedOn;
    bool m_checking = false;
};

// The dialog of the session, created on first use.
TFmAutorizacion& SalesAuthorizationDialog();

} // namespace zav
