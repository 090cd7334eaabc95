#pragma once
// "ZAVRINO REPORTES": the small options window behind each ledger report
// command. The command tells it the report kind (SetReportKind), it shows
// only that kind's panels, and "Aceptar" checks the options, runs the
// report into its preview and closes; a refusal leaves it open and usable.
// While a report is being made it cannot be closed. Several may be open at
// once, one per command used.
#include "ledger_reports/launchers/LedgerReportPanels.h"

class QCloseEvent;
class QLabel;
class QPushButton;

namespace zav {

class TfmOpcReporte : public LedgerReportPanels
{
    Q_OBJECT
    Q_PROPERTY(int reportKind READ reportKind)
public:
    explicit TfmOpcReporte(QWidget* owner = nullptr);

    // Shows the kind's panels at its height, remembers the kind and shows
    // the window (not modally).
    Q_INVOKABLE void SetReportKind(int kind);
    int reportKind() const { return m_kind; }
    bool mayClose() const { return m_mayClose; }

    // "Aceptar".
    void bbtOkClick();

    QWidget* pnlOpciones = nullptr;
    QLabel* lblTitulo = nullptr;
    QPushButton* bbtOk = nullptr;
    QPushButton* bbtCancel = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void choicesChanged() override;

private:
    Outcome runKind();

    int m_kind = -1;
    bool m_mayClose = true;
};

} // namespace zav
