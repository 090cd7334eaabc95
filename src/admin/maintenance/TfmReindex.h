#pragma once
// "ReIndexar Tablas": "Ejecutar Proceso" rebuilds the index tags of every
// global and company-year table of the index dictionary (Reindexing), table
// by table with the folder held alone; a table left as it was is named, then
// "Proceso Finalizado" and the window closes. "Salir" or Ctrl+T closes it.
#include "frame/forms/TfmOLM.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace zav {

class TfmReindex : public TfmOLM
{
    Q_OBJECT
public:
    explicit TfmReindex(QWidget* owner = nullptr);

    void btnExecuteClick();

    QLabel* Label1 = nullptr;
    QProgressBar* gNumFiles = nullptr;
    QLabel* lblTable = nullptr;
    QLabel* lblInformation = nullptr;
    QProgressBar* gIndexing = nullptr;
    QPushButton* btnExecute = nullptr;
    QPushButton* BitBtn1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_running = false;
};

} // namespace zav
