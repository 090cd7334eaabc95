#pragma once
// "Conceptos Adicionales - Recibo de Caja": the additional concepts of cash
// receipts (TBLIMPTO rows of kind "R"), the withholdings, discounts and
// charges a receipt carries besides the documents it pays. Each names its
// account (a detail account without interface), its side, its percentage
// and the base the percentage is taken on.
//
// The windows of the other kinds derive from this one through the protected
// constructor, which gives their kind and the base choices they offer; a
// descendant that redefines the new-record, data-change or save handler
// (tblMaestroBeforePost: the required fields and the unique code) calls
// this one's first.
#include "frame/forms/TfmMaestroSimple.h"

#include <QList>
#include <QStringList>
#include <QVariant>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zav {

namespace ui {
class DBCheckBox;
class DBEdit;
} // namespace ui

class TOLMNumDBEdit;

class TfmImpuesto : public TfmMaestroSimple
{
    Q_OBJECT
public:
    explicit TfmImpuesto(QWidget* owner = nullptr);
    ~TfmImpuesto() override;

    static const QString kPercentMessage;
    // A percentage from 0 to 100, both included.
    static bool PercentAccepted(double percent);
    // FIVAIMP of a base choice: 0 the VAT (true), 1 the value before VAT
    // (false), 2 the document's total (null); and the choice a stored value
    // shows.
    static QVariant BaseValueOf(int item);
    static int BaseItemOf(const QVariant& stored);

    // The kind of document whose concepts the window keeps.
    const QString& kind() const { return FKind; }

    void BtnCuentaClick();
    // A click on a base choice: written while the row is edited and its code
    // may change, otherwise the stored choice is shown again.
    void rgBaseClick(int item);
    void rgNaturalezaClick(const QString& side);

    ui::DBEdit* edtCodigo = nullptr;
    ui::DBEdit* edtDescripcion = nullptr;
    ui::DBEdit* edtCuenta = nullptr;
    QLineEdit* edtNombreCuenta = nullptr;
    QPushButton* BtnCuenta = nullptr;
    TOLMNumDBEdit* edtPorcentaje = nullptr;
    QGroupBox* rgNaturaleza = nullptr;
    QRadioButton* rbDebito = nullptr;
    QRadioButton* rbCredito = nullptr;
    ui::DBCheckBox* chkPorItem = nullptr;
    ui::DBCheckBox* chkRecaudos = nullptr;
    QGroupBox* rgBase = nullptr;
    // The base choices offered, in the order of BaseValueOf.
    QList<QRadioButton*> rbBase;
    data::Table* tblCuentas = nullptr;

protected:
    TfmImpuesto(QWidget* owner, const QString& kind, const QString& caption, const QStringList& baseItems);

    void FormCreate() override;
    void dtsMaestroDataChange() override;
    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void UpdateControlStates() override;
    void tbtImprimirClick() override;

    // Shows the side and base choices of the current row.
    void showChoices();

    QString FKind;

private:
    // The accounts the shown name is read from, whatever the search offers.
    data::Table* m_names = nullptr;
};

} // namespace zav
