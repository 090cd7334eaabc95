#pragma once
// "Asistente para Importar - Exportar": a wizard that exports the rows of
// chosen tables of a company year not yet transmitted to exchange files,
// imports such files into a company year, or removes from a company year
// the rows an import brought. Pages "Inicio" (the action), "Origen" (company
// and year), "TablasExp"/"TablasImp" (the tables, double click or the space
// bar toggling one), "Folder" (the exchange folder, the export's dates) and
// "Proceso" (the run's progress); the work is TdmImportExport's.
#include "frame/forms/TfmOLM.h"

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QToolButton;

namespace zav {

namespace ui {
class DateEdit;
}

class TdmImportExport;

class TfmImportExport : public TfmOLM
{
    Q_OBJECT
public:
    enum Action
    {
        NoAction = -1,
        Export = 0,
        Import = 1,
        Remove = 2,
    };

    explicit TfmImportExport(QWidget* owner = nullptr);
    ~TfmImportExport() override;

    void ListAccionClick();
    void btnNextClick();
    void btnAtrasClick();
    void Notebook1PageChanged();
    void btnSelectClick(QPushButton* button);
    void toggleTable(QTableWidget* grid, int row);
    void ExDBGrid1EditButtonClick();
    void SpeedButton5Click();
    void CheckBox1Click();

    QStackedWidget* Notebook1 = nullptr;
    QWidget* Inicio = nullptr;
    QWidget* Origen = nullptr;
    QWidget* TablasImp = nullptr;
    QWidget* TablasExp = nullptr;
    QWidget* Proceso = nullptr;
    QWidget* Folder = nullptr;
    QListWidget* ListAccion = nullptr;
    QPlainTextEdit* mmDescripcion = nullptr;
    QLabel* lblOrigen = nullptr;
    QTableWidget* dbgEjercicios = nullptr;
    QTableWidget* ExDBGrid1 = nullptr;
    QToolButton* btnArchivo = nullptr;
    QPushButton* btnSelectImp = nullptr;
    QTableWidget* dbgTblExp = nullptr;
    QPlainTextEdit* mmDescTabla = nullptr;
    QPushButton* btnSelect = nullptr;
    QLabel* lblEstado = nullptr;
    QPlainTextEdit* mmTablas = nullptr;
    QLabel* lblProcesando = nullptr;
    QProgressBar* pbProceso = nullptr;
    QLabel* lblFolder = nullptr;
    QLineEdit* edPath = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QWidget* pnlFechas = nullptr;
    ui::DateEdit* FechaIni = nullptr;
    ui::DateEdit* FechaFin = nullptr;
    QPushButton* btnAtras = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnCancel = nullptr;

    Action action() const;
    TdmImportExport* dataModule() const { return m_dm.get(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showPage(QWidget* page);
    void fillTables(QTableWidget* grid, bool withFiles);
    void runProcess();
    bool prepareExportFolder();

    std::unique_ptr<TdmImportExport> m_dm;
    bool m_running = false;
};

} // namespace zav
