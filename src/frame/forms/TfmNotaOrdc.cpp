#include "frame/forms/TfmNotaOrdc.h"

#include "frame/core/Parametros.h"
#include "frame/forms/TypedCodes.h"
#include "frame/posting/PostingContext.h"
#include "frame/posting/RoundFloatFields.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBMemo.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace zav {

TfmNotaOrdc::TfmNotaOrdc(QWidget* owner) : LineDocumentForm(owner)
{
    setObjectName(QStringLiteral("fmNotaOrdc"));
    TempQuery = makeQuery(QStringLiteral("TempQuery"));

    pgcDetalle = new QTabWidget(tbsDatos);
    pgcDetalle->setObjectName(QStringLiteral("pgcDetalle"));
    pgcDetalle->setTabPosition(QTabWidget::South);
    dataPageLayout()->addWidget(pgcDetalle, 1);

    auto* lines = new QWidget;
    lines->setObjectName(QStringLiteral("tbsDetalle"));
    buildLines(lines);
    // Enter and the keys typed pass the columns the user cannot type in; a
    // key typed in the last column, read-only, steps back to the one before.
    FColumnsNotTyped = ColumnsNotTyped::PassedSteppingBack;
    auto* notes = new QWidget;
    notes->setObjectName(QStringLiteral("tbsObservaciones"));
    auto* notesLayout = new QVBoxLayout(notes);
    dbmObservaciones = new ui::DBMemo(notes);
    dbmObservaciones->setObjectName(QStringLiteral("dbmObservaciones"));
    dbmObservaciones->setDataSource(dtsMaestro);
    notesLayout->addWidget(dbmObservaciones);
    pgcDetalle->addTab(lines, QStringLiteral("Detalle"));
    pgcDetalle->addTab(notes, QStringLiteral("Observaciones"));
}

void TfmNotaOrdc::FormCreate()
{
    LineDocumentForm::FormCreate();
    FValueDecimals = gParams.ValueDecimals;
}

void TfmNotaOrdc::tblMaestroBeforeDelete(data::Dataset& dataset)
{
    // Rights and references first: a user who may not delete is not asked.
    TfmMaestroSimple::tblMaestroBeforeDelete(dataset);
    if (!Dialogs::confirm(QStringLiteral("Está seguro que desea borrar el Documento?")))
        throw data::OperationAborted();
    // The lines go with the header, in the header delete's unit of work.
}

void TfmNotaOrdc::tblDetalleBeforePost(data::Dataset& dataset)
{
    TrimTypedCodes(dataset, {"CDGOINT", "BODEMVI", "CDGOCTA", "CDGOANA", "CDGOCCTO"});
    if (const data::Field* item = dataset.findField(QStringLiteral("CDGOINT")); item && !item->asString().isEmpty())
        StoreFoundCode(dataset, "CDGOINT", typedItemCode(item->asString()));
    if (!ValidarRequeridos(dataset))
        throw data::OperationAborted();
    // The document's own decimals for money (foreign-currency documents
    // change them); quantities to the session's.
    RoundFloatFieldsTo(dataset, FValueDecimals, SessionPostingContext());
    // PostDetailLine runs with the line's write, in its unit of work.
}

QString TfmNotaOrdc::typedItemCode(const QString&) const
{
    return {};
}

} // namespace zav
