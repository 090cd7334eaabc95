/*
 * Builds a master window with two fields, a code and a description, over whatever table the
 * constructor is told; four lists derive from it and differ only in the strings they pass. The
 * constructor points tblMaestro at the table and binds both edits to dtsMaestro, so values move
 * between the controls and the current row through that source. Two dataset hooks add the rest:
 * one puts the keyboard on the code of a new row, the other decides what is checked before a row
 * is posted.
 */
#include "inventory/items/AttributeListForm.h"

#include "frame/forms/MasterFormKit.h"
#include "frame/posting/PostingContext.h"
#include "frame/posting/RoundFloatFields.h"
#include "platform/data/DataError.h"
#include "platform/data/Table.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"

#include <QFormLayout>
#include <QTabWidget>

namespace zav {

AttributeListForm::AttributeListForm(QWidget* owner, const QString& tableName, const QString& codeField,
                                     const QString& caption, const QString& objectName, const QString& codeLabel)
    : TfmMaestroSimple(owner)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    tblMaestro->setTableName(tableName);
    // codeField serves as index name, edit field and grid column alike, so the table needs an
    // index named as its code field: for TFmMarcas all three are MARCA.
    tblMaestro->setIndexName(codeField);
    // The code is the key other tables refer to: a referred code stays.
    tblMaestro->setTag(1);
    pgcControl->setTabText(pgcControl->indexOf(tbsDatos), QStringLiteral("Datos"));
    pgcControl->setTabText(pgcControl->indexOf(tbsGrid), QStringLiteral("Tabla"));
    m_form = new QFormLayout(tbsDatos);
    edtCodigo = MasterFormKit::AddEdit(m_form, codeLabel, dtsMaestro, codeField, QStringLiteral("edtCodigo"));
    edtCodigo->setUpperCase(true);
    edtDescripcion = MasterFormKit::AddEdit(m_form, QString::fromUtf8("Descripción"), dtsMaestro,
                                            QStringLiteral("DESCRIP"), QStringLiteral("edtDescripcion"));
    dbgMaestro->setColumns({MasterFormKit::Column(codeField, codeLabel),
                            MasterFormKit::Column(QStringLiteral("DESCRIP"), QString::fromUtf8("Descripción"))});
}

void AttributeListForm::tblMaestroNewRecord(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroNewRecord(dataset);
    // The focus moves after the base has prepared the row, so the code has the keyboard last.
    edtCodigo->setFocus();
}

void AttributeListForm::tblMaestroBeforePost(data::Dataset& dataset)
{
    // The base's required fields (none are marked) and rounding, without its
    // unique-key check: two rows may share a code.
    if (!ValidarRequeridos(dataset))
        throw data::OperationAborted();
    // Reached only when the required fields pass: a refused row leaves by the exception with its
    // numbers unrounded.
    RoundFloatFields(dataset, SessionPostingContext());
}

TFmMarcas::TFmMarcas(QWidget* owner)
    : AttributeListForm(owner, QStringLiteral("TBLMARCA"), QStringLiteral("MARCA"), QStringLiteral("Marcas"),
                        QStringLiteral("FmMarcas"), QStringLiteral("Marca"))
{
}

TfmEmpaque::TfmEmpaque(QWidget* owner)
    : AttributeListForm(owner, QStringLiteral("TBLEMPQ"), QStringLiteral("EMPAQ"), QStringLiteral("Empaques"),
                        QStringLiteral("fmEmpaque"), QStringLiteral("Empaque"))
{
}

TFmColor::TFmColor(QWidget* owner)
    : AttributeListForm(owner, QStringLiteral("TBLCOLOR"), QStringLiteral("COLOR"), QStringLiteral("Colores"),
                        QStringLiteral("FmColor"), QStringLiteral("Color"))
{
}

TFmReferencia::TFmReferencia(QWidget* owner)
    : AttributeListForm(owner, QStringLiteral("TBLREFER"), QStringLiteral("REFEMIN"), QStringLiteral("Referencias"),
                        QStringLiteral("FmReferencia"), QStringLiteral("Referencia"))
{
}

} // namespace zav
