#pragma once
// "Facturación en Lotes": a batch-invoice format turned into one invoice per
// customer of its list. The user browses the formats, sets the date, a note
// and (for an instalment payment form) the plan every invoice gets, then
// validates and processes; a run of the period can be undone or annulled.
// The checks, the run and its undo are the rules'
// (sales/rules/BatchInvoicing); the window fills their settings and shows
// the outcome.
#include "frame/data/ParametrosFact.h"
#include "frame/forms/TfmOLM.h"
#include "sales/rules/Instalments.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QToolButton;

namespace zav {



namespace ui {
class DBGrid;
class DBNavigator;
class DateEdit;
} // namespace ui

class TfmFactLotes : public TfmOLM
{
    Q_OBJECT
public:
    explicit TfmFactLotes(QWidget* owner = nullptr);

    // Opens the tables and reads the invoicing parameters; false (told) when
    // the window cannot work.
    bool Create();

    void btnValidarClick();
    void btnProcesarClick();
    void btnDeshacerClick();
    void btnAnularClick();
    // "+ I": a series of instalments added to the plan.
    void sbAddQuotaClick();
    // "+ D": the current instalment taken off.
    void sbDelQuotaClick();
    bool validated() const { return m_validated; }
    const Instalments::Grid& plan() const { return m_plan; }

    ui::DBNavigator* navFormatos = nullptr;
    QLineEdit* edtFormato = nullptr;
    ui::DateEdit* dedFecha = nullptr;
    QLineEdit* edtFuente = nullptr;
    QLineEdit* edtPrefijo = nullptr;
    QLineEdit* edtCons = nullptr;
    QLineEdit* edtFormaPago = nullptr;
    QTabWidget* pgcFactura = nullptr;
    QWidget* tbsArticulos = nullptr;
    QWidget* tbsMiscelaneos = nullptr;
    QWidget* tbsCartera = nullptr;
    QWidget* tbsNotas = nullptr;
    ui::DBGrid* dbgLineas = nullptr;
    ui::DBGrid* dbgConceptos = nullptr;
    QTableWidget* stgCartera = nullptr;
    QLineEdit* edTotalFactura = nullptr;
    QLineEdit* edTotalCartera = nullptr;
    QToolButton* sbAddQuota = nullptr;
    QToolButton* sbDelQuota = nullptr;
    QPlainTextEdit* memNotas = nullptr;
    QWidget* pnlTotales = nullptr;
    QLineEdit* edtSubTotal = nullptr;
    QLineEdit* edtDescuento = nullptr;
    QLineEdit* edtIva = nullptr;
    QLineEdit* edtTotal = nullptr;
    QLabel* lblProceso = nullptr;
    QPushButton* btnValidar = nullptr;
    QPushButton* btnProcesar = nullptr;
    QPushButton* btnDeshacer = nullptr;
    QPushButton* btnAnular = nullptr;
    data::Table* tblFormatos = nullptr;
    data::Table* tblLineas = nullptr;
    data::Table* tblConceptos = nullptr;

private:
    void formatChanged();
    void showPlan();
    QString paymentKind() const;
    QString formatCode() const;
    void takeBack(bool annul);
    bool allowed(const QString& levels, const QString& refusal) const;

    data::Table* m_sources = nullptr;
    data::Table* m_paymentForms = nullptr;
    data::Table* m_runs = nullptr;
    ParametrosFact m_params;
    QChar m_level;
    Instalments::Grid m_plan;
    double m_invoiceTotal = 0;
    bool m_validated = false;
    QString m_shownFormat;
};

} // namespace zav
