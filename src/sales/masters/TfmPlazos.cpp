/*
 * Edits the instalment terms of TBLPLAZO and applies one rule to their interval of days,
 * SalesMasters::InstalmentDaysError. The constructor binds the controls, and FormCreate attaches
 * labels and the validator to the fields after the base class has run. The rule is reached through
 * refuseDays from two places, the field's validator and tblMaestroBeforePost, so both give the
 * same message and abort in the same way.
 */
#include "sales/masters/TfmPlazos.h"

#include "frame/core/Parametros.h"
#include "frame/forms/MasterFormKit.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNumEdit.h"
#include "sales/masters/TRptPlazosCuotas.h"
#include "sales/rules/SalesMasters.h"

#include <QFormLayout>
#include <QTabWidget>

namespace zav {

namespace {

const QString kDays = QStringLiteral("DIASPZO");

// Turns the rule's answer into a refusal: an empty text lets the caller continue, while any other
// text is shown and then ends the operation by exception.
void refuseDays(const data::Field& days)
{
    const QString error = SalesMasters::InstalmentDaysError(days.value());
    if (!error.isEmpty()) {
        Dialogs::error(error);
        throw data::OperationAborted();
    }
}

} // namespace

TfmPlazos::TfmPlazos(QWidget* owner) : TfmMaestroSimple(owner)
{
    setObjectName(QStringLiteral("fmPlazos"));
    setWindowTitle(QStringLiteral("Definición de intervalos de vencimiento"));
    tblMaestro->setTableName(QStringLiteral("TBLPLAZO"));
    tblMaestro->setIndexName(QStringLiteral("CDGOPZO"));
    tblMaestro->setTag(1);

    pgcControl->setTabText(pgcControl->indexOf(tbsDatos), QStringLiteral("Datos Básicos"));
    pgcControl->setTabText(pgcControl->indexOf(tbsGrid), QStringLiteral("Tabla"));
    auto* form = new QFormLayout(tbsDatos);
    edtCodigo = MasterFormKit::AddEdit(form, QStringLiteral("Código :"), dtsMaestro, QStringLiteral("CDGOPZO"),
                                       QStringLiteral("edtCodigo"));
    edtDescripcion = MasterFormKit::AddEdit(form, QStringLiteral("Descripción :"), dtsMaestro,
                                            QStringLiteral("DESCPZO"), QStringLiteral("edtDescripcion"));
    edtDias = ui::bind<ui::DBNumEdit>(dtsMaestro, kDays, QStringLiteral("edtDias"), tbsDatos);
    edtDias->setDecimals(0);
    // Three digits: 999 days at most.
    edtDias->setMaxLength(3);
    form->addRow(QStringLiteral("Intervalo en dias :"), edtDias);
    dbgMaestro->setColumns({MasterFormKit::Column(QStringLiteral("CDGOPZO"), QStringLiteral("Código")),
                            MasterFormKit::Column(QStringLiteral("DESCPZO"), QStringLiteral("Descripción")),
                            MasterFormKit::Column(kDays, QStringLiteral("Intervalo en dias"))});
}

void TfmPlazos::FormCreate()
{
    TfmMaestroSimple::FormCreate();
    // The labels go through fromUtf8 because they carry accents: in UTF-8 the "ó" of "Código"
    // takes two bytes, which fromLatin1 would turn into two wrong characters. The field names are
    // plain ASCII, so fromLatin1 suits them.
    for (auto [name, label] : {std::pair{"CDGOPZO", "Código"}, std::pair{"DESCPZO", "Descripción"}}) {
        data::Field* f = tblMaestro->fieldByName(QString::fromLatin1(name));
        f->setDisplayLabel(QString::fromUtf8(label));
        f->setConstraintErrorMessage(QStringLiteral("R"));
    }
    data::Field* days = tblMaestro->fieldByName(kDays);
    days->setDisplayLabel(QStringLiteral("Intervalo en dias"));
    // Refused as it is typed, and again at the save.
    days->onValidate = [](data::Field& f) { refuseDays(f); };
}

// Records the current user in USERPZO and proposes an interval of one day, so the user starts from
// a number and not from a blank.
void TfmPlazos::tblMaestroNewRecord(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroNewRecord(dataset);
    dataset.fieldByName(QStringLiteral("USERPZO"))->setAsString(gParams.UserName);
    dataset.fieldByName(kDays)->setAsInteger(1);
    edtCodigo->setFocus();
}

void TfmPlazos::tblMaestroBeforePost(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroBeforePost(dataset);
    // The validator acts when the field is assigned, so a value that was never touched in this
    // edit is checked only here.
    refuseDays(*dataset.fieldByName(kDays));
}

void TfmPlazos::tbtImprimirClick()
{
    TRptPlazosCuotas::Print();
}

} // namespace zav
