#pragma once
// The comparative of the chosen years and months: browses the master's
// codes of the range, charts the current code (one series per year, one
// value per month in the order chosen) and previews the report ("Ver
// Reporte"). Each year is read through a connection of its own to that
// year's store, which the window holds and frees. Closing it gives its
// options window back.
#include "frame/forms/TfmOLM.h"
#include "ledger_reports/rules/Comparatives.h"

#include <QPointer>
#include <memory>

class QLabel;
class QLineEdit;
class QToolButton;

namespace zav {

class ChartPresenter;
class StatementYears;
class TfmComparativo;

class TrptComparativo : public TfmOLM
{
    Q_OBJECT
public:
    explicit TrptComparativo(QWidget* owner = nullptr);
    ~TrptComparativo() override;

    // Connects the years and reads the master rows of the range; throws
    // std::exception (a year that cannot be read) before anything shows.
    void Setup(const ComparativeKind& kind, const ComparativeChoice& choice, TfmComparativo* options);

    QToolButton* btnVerReporte = nullptr;
    QToolButton* btnSalir = nullptr;
    QToolButton* btnPrimero = nullptr;
    QToolButton* btnAnterior = nullptr;
    QToolButton* btnSiguiente = nullptr;
    QToolButton* btnUltimo = nullptr;
    QToolButton* btnRefrescar = nullptr;
    QLineEdit* edtCodigo = nullptr;
    QToolButton* sbtCodigo = nullptr;
    QLabel* lblNombre = nullptr;
    ChartPresenter* chtComparativo = nullptr;
    QWidget* pnlCuenta = nullptr;
    QLabel* lblCuenta = nullptr;
    QToolButton* btnCtaPrimero = nullptr;
    QToolButton* btnCtaAnterior = nullptr;
    QToolButton* btnCtaSiguiente = nullptr;
    QToolButton* btnCtaUltimo = nullptr;

    // The current master code, and how many years are connected besides
    // the base year.
    QString currentCode() const;
    int furtherYears() const;
    // The report of what is browsed (for the code typed, or every code).
    void VerReporte();

    bool FormKeyDown(QKeyEvent* event) override;

private:
    void moveTo(int index);
    void moveToRow(int row);
    void drawChart();
    void locateTyped();
    void search();

    ComparativeKind m_kind;
    ComparativeChoice m_choice;
    QPointer<TfmComparativo> m_options;
    std::unique_ptr<StatementYears> m_store;
    QList<data::Connection*> m_years;
    QList<ComparativeMaster> m_masters;
    int m_current = -1;
    QList<ComparativeRow> m_rows;
    int m_row = 0;
    data::Table* m_master = nullptr;
};

} // namespace zav
