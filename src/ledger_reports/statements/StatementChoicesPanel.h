#pragma once
// The print choices of the user-defined statements, shared by the
// catalogue and the line editor: "Centro de Costo" with the cost-centre
// list, the options box ("Comparativo", "Consolidado" and, in the catalogue,
// "Presupuesto"), and the years-and-months panel ("Años": first and last
// year; "Meses": first and last month).
//
// The boxes exclude each other: "Comparativo" clears "Consolidado" and
// "Presupuesto"; "Consolidado" clears "Comparativo" and "Centro de Costo";
// "Presupuesto" clears "Comparativo" and "Centro de Costo"; "Centro de
// Costo" clears "Consolidado". The options box is for kinds 1 and 2; the
// years-and-months panel shows for kinds 3 to 5, and for kinds 1 and 2
// while "Comparativo" is checked. The panel is 50 pixels high, 100 with the
// years and months, and 30 more with the options box.
#include "ledger_reports/rules/StatementRun.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;

namespace zav::data {
class Connection;
}

namespace zav {

class StatementChoicesPanel : public QWidget
{
    Q_OBJECT
public:
    // withBudget: the catalogue's "Presupuesto" box.
    StatementChoicesPanel(bool withBudget, QWidget* parent = nullptr);

    // Fills the cost centres from the company-year and the years of the
    // company from the installation, presets the session's year and month.
    void load(data::Connection& year, data::Connection& global, const QString& company, int sessionYear,
              int sessionMonth);
    // Shows what the kind offers.
    void setKind(int kind);
    // Captions before the first and the last year's lists (none: empty).
    void setYearCaptions(const QString& first, const QString& last);

    StatementChoices choices() const;

    QCheckBox* chkCCosto = nullptr;
    QComboBox* cmbCCosto = nullptr;
    QGroupBox* grpOpciones = nullptr;
    QCheckBox* chkComparativo = nullptr;
    QCheckBox* chkConsolidado = nullptr;
    QCheckBox* chkPresupuesto = nullptr;
    QWidget* pnlAnosMeses = nullptr;
    QLabel* lblAnoIni = nullptr;
    QComboBox* cmbAnoIni = nullptr;
    QLabel* lblAnoFin = nullptr;
    QComboBox* cmbAnoFin = nullptr;
    QComboBox* cmbMesIni = nullptr;
    QComboBox* cmbMesFin = nullptr;

private:
    void chkCCostoClick();
    void chkComparativoClick(QCheckBox* clicked);
    void arrange();

    int m_kind = 1;
};

} // namespace zav
