#pragma once
// "Certificados de Retencion en la Fuente": the accounts that certify a
// withholding concept (every detail account that demands a third party,
// added as the window opens), the certificate's clause, an optional third
// party and the choice of printing zero certificates; "Imprimir" previews
// the certificates.
#include "frame/prints/TfmReportLauncher.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace zav {
namespace ui {
class DBGrid;
}

class TfrmPreview;

class TfmCetiRetef : public TfmReportLauncher
{
    Q_OBJECT
public:
    explicit TfmCetiRetef(QWidget* owner = nullptr);

    // Lists the accounts not yet listed ("Error  Consultando Cuentas de
    // Retención" when that fails: the window still opens with what the table
    // holds) and opens the table; false when it will not open (told).
    bool Create();

    // "Imprimir": the certificates of the window's choices; nullptr when
    // nothing was previewed (told).
    TfrmPreview* btnImprimirClick();
    // "Guardar texto de la cláusula".
    void btnGuardarClick();
    // Enter in the third party's code: its name, or "Tercero no Existe" and
    // an empty code.
    void edtTerceroEnter();
    // The concept of the grid's row: chosen from the concepts' list, or
    // cleared (Delete), each under the row's lock.
    void chooseConcept();
    void clearConcept();

    data::Table* tblRetef = nullptr;
    ui::DBGrid* grdCuentas = nullptr;
    QLineEdit* edtTercero = nullptr;
    QToolButton* btnBuscarTercero = nullptr;
    QLabel* lblNombreTercero = nullptr;
    QPlainTextEdit* memClausula = nullptr;
    QPushButton* btnGuardar = nullptr;
    QCheckBox* chkCero = nullptr;
    QToolButton* btnImprimir = nullptr;
    QToolButton* btnSalir = nullptr;

    static constexpr int kConceptColumn = 2;

protected:
    // The size the MDI area opens it at: room for its choices and lines.
    QSize sizeHint() const override;
    bool FormKeyDown(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setConcept(const QString& code);

    data::Table* m_accounts = nullptr;
    data::Table* m_concepts = nullptr;
    data::Table* m_thirdParties = nullptr;
    data::DataSource* m_conceptSource = nullptr;
    data::DataSource* m_thirdPartySource = nullptr;
    bool m_clauseRead = false;
};

} // namespace zav
