#pragma once
// The journal-line file import as the data-import wizard's "Transacciones"
// shows it: "Archivo de Transacciones" with its "Buscar Archivo" button and
// "Rango de Fechas a Importar" "Del" / "Al", preset to the session's period.
// ImportTransactionFile() runs the import (JournalFileImport) into the
// session's company year and shows its messages.
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace zav {

namespace ui {
class DateEdit;
}

class TransactionImportPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TransactionImportPanel(QWidget* parent = nullptr);

    void SpeedButton1Click();
    void ImportTransactionFile();

    QLineEdit* edFile = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    ui::DateEdit* dtmFchaIni = nullptr;
    ui::DateEdit* dtmFchaFin = nullptr;
};

} // namespace zav
