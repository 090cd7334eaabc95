#pragma once
// The base of the item attribute lists (units, brands, packings, colours,
// references): a code and a description on a master window that keeps the
// base's navigation, rights, record locks and the check that keeps a code
// other tables refer to, but adds no rule of its own: codes need not be
// unique nor filled in, as the lists were always kept.
#include "frame/forms/TfmMaestroSimple.h"

class QFormLayout;

namespace zav {

namespace ui {
class DBEdit;
}

class AttributeListForm : public TfmMaestroSimple
{
    Q_OBJECT
public:
    ui::DBEdit* edtCodigo = nullptr;
    ui::DBEdit* edtDescripcion = nullptr;

protected:
    // The table, its code field (also its index), the window's caption and
    // object name, and the code's label. A new row starts with the keyboard
    // on the code.
    AttributeListForm(QWidget* owner, const QString& tableName, const QString& codeField, const QString& caption,
                      const QString& objectName, const QString& codeLabel);
    // The form layout of the page "Datos", for the controls a list adds.
    QFormLayout* dataForm() const { return m_form; }

    void tblMaestroNewRecord(data::Dataset& dataset) override;
    void tblMaestroBeforePost(data::Dataset& dataset) override;

private:
    QFormLayout* m_form = nullptr;
};

class TFmMarcas : public AttributeListForm
{
    Q_OBJECT
public:
    explicit TFmMarcas(QWidget* owner = nullptr);
};

class TfmEmpaque : public AttributeListForm
{
    Q_OBJECT
public:
    explicit TfmEmpaque(QWidget* owner = nullptr);
};

class TFmColor : public AttributeListForm
{
    Q_OBJECT
public:
    explicit TFmColor(QWidget* owner = nullptr);
};

class TFmReferencia : public AttributeListForm
{
    Q_OBJECT
public:
    explicit TFmReferencia(QWidget* owner = nullptr);
};

} // namespace zav
