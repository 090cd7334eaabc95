#pragma once
// "Parámetros Facturación": the invoicing parameters of the company-year
// (PARAMFA.INI of its folder) and the user's own print mode of invoices.
//
// Two pages: "Cuentas y Encabezados" (accounts, discount accounts, the
// invoice's header and footer texts with its line count, the print mode)
// and "AutoRetenciones" (the three automatic withholdings on sales). Each
// page but the print mode has its own "Aceptar" and "Cancelar": a change
// enables them, "Aceptar" checks and saves the page's keys, "Cancelar"
// reads them back from the file. While a page has changes pending, no other
// page can be shown.
#include "frame/data/ParametrosFact.h"
#include "frame/forms/TfmOLM.h"
#include "sales/rules/InvoicingSettings.h"

#include <QList>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace zav {

namespace os {
class IniFile;
}

class TfmParamFA : public TfmOLM
{
    Q_OBJECT
public:
    explicit TfmParamFA(QWidget* owner = nullptr);
    ~TfmParamFA() override;

    // Opens the chart, the parameters file and the list of designed formats,
    // and shows every group. False when the window cannot work (the user was
    // told why).
    bool Create();

    using Group = InvoicingSettings::Group;
    void LoadInvoicingSettings(const QList<Group>& groups);
    void SaveInvoicingSettings(const QList<Group>& groups);
    // Warns and answers false when an automatic withholding lacks its debit
    // account or a percent above zero.
    bool ValidateWithholdingSettings(const QString& debitAccount, double percent);
    // Warns and answers false unless the account is a detail account
    // without interface.
    bool CheckParameterAccount(const QString& account);

    bool FormKeyDown(QKeyEvent* event) override;

    // An account box with its search button.
    struct AccountBox
    {
        QLineEdit* edit = nullptr;
        QPushButton* search = nullptr;
    };
    // A page's "Aceptar" and "Cancelar".
    struct ButtonPair
    {
        QPushButton* accept = nullptr;
        QPushButton* cancel = nullptr;
        bool enabled() const;
        void setEnabled(bool enabled);
    };
    // One of the three automatic withholdings.
    struct WithholdingPage
    {
        Group group;
        QWidget* page = nullptr;
        QCheckBox* chkAplica = nullptr;
        QWidget* pnlDatos = nullptr;
        AccountBox debit;
        AccountBox credit;
        QLineEdit* edtBase = nullptr;
        QLineEdit* edtPorcentaje = nullptr;
        QCheckBox* chkInventario = nullptr;
        QCheckBox* chkServicios = nullptr;
        ButtonPair buttons;
    };

    QTabWidget* pgcPrincipal = nullptr;
    QWidget* tbsCuentasEnc = nullptr;
    QWidget* tbsRetenciones = nullptr;
    QTabWidget* pgcCuentas = nullptr;
    QWidget* tbsCuentas = nullptr;
    QWidget* tbsDescuentos = nullptr;
    QWidget* tbsEncabezados = nullptr;
    QWidget* tbsImpresion = nullptr;
    QTabWidget* pgcRetenciones = nullptr;

    AccountBox ctaIva;
    AccountBox ctaDevIva;
    QCheckBox* chkAplicaCaja = nullptr;
    AccountBox ctaCaja;
    QLabel* lblCtaCaja = nullptr;
    QCheckBox* chkFactNeg = nullptr;
    QCheckBox* chkCostos = nullptr;
    ButtonPair btnCuentas;

    AccountBox ctaDescGravado;
    AccountBox ctaDescExento;
    AccountBox ctaDescExcluido;
    ButtonPair btnDescuentos;

    QPlainTextEdit* memEncIzq = nullptr;
    QPlainTextEdit* memEncDer = nullptr;
    QPlainTextEdit* memPie = nullptr;
    QSpinBox* edtItems = nullptr;
    ButtonPair btnTextos;

    QRadioButton* rbEstandar = nullptr;
    QRadioButton* rbPredisenado = nullptr;
    QLabel* lblFormato = nullptr;
    QComboBox* cbxFormato = nullptr;
    QLabel* lblFormatos = nullptr;
    QListWidget* lstFormatos = nullptr;
    QSpinBox* edtCopias = nullptr;
    QPushButton* btnGrabar = nullptr;

    WithholdingPage retFuente;
    WithholdingPage retIva;
    WithholdingPage retIca;

    data::Table* tblCuentas = nullptr;

    // The memo's lines as the file keeps them: none for an empty memo, and a
    // last line break closes the last line rather than starting another.
    static QStringList MemoLines(const QPlainTextEdit* memo);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildAccountsPages();
    void buildTextsPage();
    void buildPrintPage();
    void buildWithholdingPage(WithholdingPage& page, const QString& title, const QString& switchCaption);
    AccountBox accountBox(const QString& name, QWidget* parent, bool checkedOnLeaving);
    ButtonPair buttonPair(const QString& name, QWidget* parent);
    WithholdingPage* withholdingPage(Group group);
    QList<ButtonPair*> allPairs();

    void showGroup(Group group);
    void takeGroup(Group group);
    void accountsChanged();
    void showCashAccount();
    void pickAccount(QLineEdit* edit);
    void accountLeft(QLineEdit* edit);
    void acceptAccounts(bool cashChecked);
    void acceptWithholding(WithholdingPage& page);
    void showPrintChoice();
    void btnGrabarClick();
    void guardPages(QTabWidget* pages, const std::function<QList<ButtonPair*>()>& pairs);

    std::unique_ptr<os::IniFile> m_ini;
    ParametrosFact m_params;
    bool m_loading = false;
};

} // namespace zav
