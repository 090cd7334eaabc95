#pragma once
// "Documento Soporte": the support document of a received instrument (a
// cheque, the voucher of a card): its number, bank, plaza, account number
// and date. Accepted only with the four texts filled and a valid date.
#include <QDate>
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace zav {

namespace ui {
class DBDateEdit;
}

class TfmDocSoporte : public QDialog
{
    Q_OBJECT
public:
    explicit TfmDocSoporte(QWidget* owner = nullptr);

    QLineEdit* edtDocumento = nullptr;
    QLineEdit* edtBanco = nullptr;
    QLineEdit* edtPlaza = nullptr;
    QLineEdit* edtCuenta = nullptr;
    ui::DBDateEdit* edtFecha = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;

    QString Documento() const;
    QDate Fecha() const;
    // Bank, plaza and account each left-aligned in 10 characters, joined by
    // single blanks: the blocks at 1, 12 and 23 that BENCHECK's readers take
    // apart. The edits take no more than 10; a longer part handed to
    // PackBank is cut at its 10th character rather than pushing the others
    // out of their places.
    static constexpr int kBankPartWidth = 10;
    QString PackedBank() const;
    static QString PackBank(const QString& bank, const QString& plaza, const QString& account);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void btnAceptarClick();
};

} // namespace zav
