#pragma once
// "Parámetros de Ordenes de Compra": the purchasing parameters of the
// company-year (PARORDC.INI of its folder). Four pages: the two VAT
// accounts, then the three automatic withholdings (at source, ICA, VAT),
// each a switch and a group with its credit account, minimum base and
// rate. Any change enables the save and cancel buttons; the save checks
// the accounts in the pages' order and writes every key; closing with
// changes pending asks whether to save them.
#include "frame/forms/TfmOLM.h"
#include "purchasing/rules/PurchasingParameters.h"

#include <memory>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace zav {

namespace os {
class IniFile;
}

class TfmParamOrdc : public TfmOLM
{
    Q_OBJECT
public:
    explicit TfmParamOrdc(QWidget* owner = nullptr);
    ~TfmParamOrdc() override;

    // Opens the accounts and the parameters file (which need not exist) and
    // shows it. False when the accounts cannot be opened (told).
    bool Create();

    void LoadPurchasingParameters();
    // True when the file was written.
    bool SavePurchasingParameters();
    // Warns and shows the page of the first refusal.
    bool ValidatePurchasingParameters();
    // Every control of the group takes the state; disabling empties its
    // account and zeroes its numbers. Enables save and cancel.
    void SetGroupEnabled(QGroupBox* group, bool enabled);
    // The check of an account edit left for control next: nothing when next
    // is a check box; false (after the message) when the edit must keep
    // the keyboard.
    bool ValidarCuenta(QLineEdit* edit, QWidget* next);
    // Save (the save button) or cancel (the cancel button).
    void spbAceptarClick(QObject* sender);

    bool FormKeyDown(QKeyEvent* event) override;

    QTabWidget* pgcOpciones = nullptr;
    QWidget* tbsCtaIva = nullptr;
    QWidget* tbsRetefuente = nullptr;
    QWidget* tbsReteIca = nullptr;
    QWidget* tbsReteIva = nullptr;
    QLineEdit* edtCtaIva = nullptr;
    QLineEdit* edtCtaDevIva = nullptr;
    QCheckBox* chkReteFuente = nullptr;
    QCheckBox* chkReteIca = nullptr;
    QCheckBox* chkReteIva = nullptr;
    QGroupBox* grbReteFuente = nullptr;
    QGroupBox* grbReteIca = nullptr;
    QGroupBox* grbReteIva = nullptr;
    QLineEdit* edtCrRetefuente = nullptr;
    QLineEdit* edtCrReteIca = nullptr;
    QLineEdit* edtCrReteIva = nullptr;
    QLineEdit* edtBaseRetefuente = nullptr;
    QLineEdit* edtPorcRetefuente = nullptr;
    QLineEdit* edtBaseReteIca = nullptr;
    QLineEdit* edtPorcReteIca = nullptr;
    QLineEdit* edtBaseReteIva = nullptr;
    QLineEdit* edtPorcReteIva = nullptr;
    QToolButton* spbAceptar = nullptr;
    QToolButton* spbCancelar = nullptr;
    QToolButton* tbtSalir = nullptr;
    data::Table* TblCuentas = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* accountEdit(const QString& name, QWidget* parent);
    QGroupBox* withholdingGroup(QWidget* page, const QString& suffix, QLineEdit*& account, QLineEdit*& base,
                                QLineEdit*& rate, int rateDecimals);
    void BotonClick(QLineEdit* edit);
    void ActivarBotones();
    ParametrosOrdc shown() const;
    QWidget* pageOf(PurchasingParameters::Page page) const;

    std::unique_ptr<os::IniFile> m_ini;
    QList<QLineEdit*> m_accounts;
    bool m_checking = false;
};

} // namespace zav
