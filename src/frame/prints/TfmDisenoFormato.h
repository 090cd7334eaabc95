#pragma once
// "Diseño de Formatos": the print formats of one module (document family),
// managed (new, modify, delete through the report library's designer) or
// chosen for a print. Shown modally; not an MDI child.
#include "frame/forms/TfmOLM.h"

#include <QString>

class QEventLoop;
class QPushButton;
class QTableWidget;
class QToolButton;
class QWidget;

namespace zav::data {
class Connection;
}

namespace zav {

// The extra buttons a format choice offers beside "OK" and "Cancelar".
enum FormatChoiceButton : int
{
    NoExtraButton = 0,
    StandardButton = 0x1, // "Estándar": the caller's standard layout, answered 0
    ZeravidButton = 0x2,  // "Zeravid": the pre-printed stationery layout, answered -1
};
using FormatChoiceButtons = int;

class TfmDisenoFormato : public TfmOLM
{
    Q_OBJECT
public:
    // global: the installation's store; by default the data module's.
    explicit TfmDisenoFormato(QWidget* owner = nullptr, data::Connection* global = nullptr);
    ~TfmDisenoFormato() override;

    static constexpr int Cancelled = -2;
    static constexpr int Zeravid = -1;
    static constexpr int Standard = 0;

    // Managing mode; the window frees itself when closed.
    void ManageFormats(const QString& module, const QString& caption);
    // -2 cancelled or closed, 0 "Estándar", -1 "Zeravid", else the FOLDERID
    // of the chosen format, whose name currentFormatName() then gives.
    int ChooseFormat(const QString& module, const QString& caption,
                     FormatChoiceButtons buttons = StandardButton | ZeravidButton);
    // The same with the extra buttons stated by the caller.
    int ChooseFormatOrStandard(const QString& module, const QString& caption, FormatChoiceButtons buttons);

    QString currentFormatName() const;
    int folderId() const { return m_folder; }
    QString module() const { return FModule; }

    // Toolbar commands.
    void tbtNuevoClick();
    void tbtModificarClick();
    void tbtEliminarClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void open(const QString& module, const QString& caption);
    void refreshList();
    void showModal();
    void finish(int choice);
    data::Connection* connection() const;

    bool FManageMode = false;
    QString FModule;
    int FChoice = Cancelled;
    int m_folder = 0;
    data::Connection* m_global = nullptr;
    QEventLoop* m_loop = nullptr;

    QWidget* m_toolbar = nullptr;
    QToolButton* tbtNuevo = nullptr;
    QToolButton* tbtModificar = nullptr;
    QToolButton* tbtEliminar = nullptr;
    QToolButton* tbtImprimir = nullptr;
    QToolButton* tbtSalir = nullptr;
    QTableWidget* dbgReport = nullptr;
    QWidget* m_buttons = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnEstandar = nullptr;
    QPushButton* btnZeravid = nullptr;
    QPushButton* btnCancelar = nullptr;
};

} // namespace zav
