#pragma once
// "Informes de Tesorería": the window from which the treasury reports are
// chosen, given a date range and, for the first three, a document source,
// and previewed. The carrier reports' window derives from it and may
// replace its creation, closing, exit, report choice and source look-up.
#include "frame/prints/TfmReportLauncher.h"

class QButtonGroup;
class QGroupBox;
class QKeyEvent;
class QLineEdit;
class QToolBar;
class QToolButton;

namespace zav {
namespace ui {
class DateEdit;
}

class TfrmPreview;

class TfmTessReports : public TfmReportLauncher
{
    Q_OBJECT
public:
    // The reports, in the order the choice lists them.
    enum Report
    {
        CuadreCaja,
        EfectosRecibidos,
        PosfRecibidos,
        DocumentosGirados,
        GiradosPorVencer,
        DocumentosADepositar,
        DocumentosDevueltos,
        PosicionCaja,
    };

    explicit TfmTessReports(QWidget* owner = nullptr);

    // Opens the document sources. False (the user told why) when they
    // cannot be read.
    bool Create();

    Report CurrentReport() const;

    // --- Handlers ------------------------------------------------------------
    virtual bool FormCreate();
    // Nothing to keep when the window goes; a descendant may add its own.
    virtual void FormClose();
    virtual void tbExitClick();
    // Shows the panels the chosen report takes; the source is cleared
    // whenever the dates show.
    virtual void rgrOptionReportClick();
    // The look-up of the document sources (cash receipts only for the cash
    // balancing); the chosen code goes into the source edit.
    virtual void spbFuenteClick();
    // F4 looks up the source; true when the key was taken.
    virtual bool edtFuenteKeyDown(QKeyEvent* event);
    // Preview and print: the chosen report into its preview (or its open
    // preview brought forward). nullptr when none was made.
    virtual TfrmPreview* tbReportClick();

    // --- Components ----------------------------------------------------------
    data::Table* tblFuentes = nullptr;

    QToolBar* tlbReportes = nullptr;
    QToolButton* tbPreview = nullptr;
    QToolButton* tbPrint = nullptr;
    QToolButton* tbExit = nullptr;
    QGroupBox* rgrOptionReport = nullptr;
    QButtonGroup* grpOptionReport = nullptr;
    QWidget* pnlFechas = nullptr;
    ui::DateEdit* dtpFechaIni = nullptr;
    ui::DateEdit* dtpFechaFin = nullptr;
    QWidget* pnlFuente = nullptr;
    QLineEdit* edtFuente = nullptr;
    QToolButton* spbFuente = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The launcher of the report at index of the choice.
    virtual TfrmPreview* launch(int index);

    data::DataSource* dtsFuentes = nullptr;

private:
    void buildControls();
    // The typed source, or nothing after the warning.
    bool sourceChosen(QString& source) const;
};

} // namespace zav
