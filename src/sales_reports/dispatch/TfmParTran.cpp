/*
 * Edits the transport parameter rows of TBLPARTRA on a data page and a grid. While a row is being
 * inserted, F4 or the "..." button offers the document sources of tblFuentes and copies the chosen
 * code into FUENTE; on existing rows the search does nothing. Posting goes through
 * tblMaestroBeforePost, which refuses a series or an insurance percentage out of range. FormCreate
 * has to run before the search is used, as it opens tblFuentes and limits it to class 5.
 */
#include "sales_reports/dispatch/TfmParTran.h"

#include "frame/data/DataUtils.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/forms/TfmSrchDlg.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>

namespace zav {

TfmParTran::TfmParTran(QWidget* owner) : TfmMaestroSimple(owner)
{
    setObjectName(QStringLiteral("fmParTran"));
    setWindowTitle(QString::fromUtf8("Parámetro para Transportadora"));
    tblMaestro->setTableName(QStringLiteral("TBLPARTRA"));
    tblFuentes = makeTable(QStringLiteral("tblFuentes"), QStringLiteral("TBLPARFT"), QStringLiteral("CDGOFTE"));
    tblFuentes->setReadOnly(true);

    pgcControl->setTabText(pgcControl->indexOf(tbsDatos), QString::fromUtf8("Parámetro"));
    pgcControl->setTabText(pgcControl->indexOf(tbsGrid), QStringLiteral("Tabla"));
    auto* form = new QFormLayout(tbsDatos);
    edtFuente = MasterFormKit::AddEdit(form, QStringLiteral("Fuente"), dtsMaestro, QStringLiteral("FUENTE"),
                                       QStringLiteral("edtFuente"));
    sbtFuente = new QPushButton(QStringLiteral("..."), tbsDatos);
    sbtFuente->setObjectName(QStringLiteral("sbtFuente"));
    sbtFuente->setToolTip(QStringLiteral("Buscar Tipo de Documento"));
    // Without focus of its own the button leaves the keyboard in the field being typed in when it
    // is clicked.
    sbtFuente->setFocusPolicy(Qt::NoFocus);
    sbtFuente->setMaximumWidth(30);
    form->addRow(QString(), sbtFuente);
    edtConsec = MasterFormKit::AddEdit(form, QStringLiteral("Consecutrivo"), dtsMaestro, QStringLiteral("CONSEC"),
                                       QStringLiteral("edtConsec"));
    edtConcepto = MasterFormKit::AddEdit(form, QStringLiteral("Concepto"), dtsMaestro, QStringLiteral("CONCEPTO"),
                                         QStringLiteral("edtConcepto"));
    edtSeguro = MasterFormKit::AddEdit(form, QStringLiteral("Factor Seguro %"), dtsMaestro, QStringLiteral("SEGURO"),
                                       QStringLiteral("edtSeguro"));
    edtPorcenta = MasterFormKit::AddEdit(form, QStringLiteral("Porcentaje para el Seguro"), dtsMaestro,
                                         QStringLiteral("PORCENTA"), QStringLiteral("edtPorcenta"));
    dbgMaestro->setColumns({MasterFormKit::Column(QStringLiteral("FUENTE"), QStringLiteral("FUENTE")),
                            MasterFormKit::Column(QStringLiteral("CONSEC"), QStringLiteral("CONSEC")),
                            MasterFormKit::Column(QStringLiteral("CONCEPTO"), QStringLiteral("CONCEPTO")),
                            MasterFormKit::Column(QStringLiteral("SEGURO"), QStringLiteral("SEGURO")),
                            MasterFormKit::Column(QStringLiteral("PORCENTA"), QStringLiteral("PORCENTA"))});
    auto search = [this] { runCommand([this] { sbtFuenteClick(); }); };
    MasterFormKit::OnF4(edtFuente, search);
    connect(sbtFuente, &QPushButton::clicked, this, search);
}

void TfmParTran::FormCreate()
{
    TfmMaestroSimple::FormCreate();
    OpenTableOrAbort(*tblFuentes);
    // The filter stays on while the form lives, so sbtFuenteClick can show the table as it stands
    // and offers class 5 alone.
    tblFuentes->setFilter(QStringLiteral("CLASFTE = :c"), {{QStringLiteral("c"), 5}});
    tblFuentes->setFiltered(true);
    UpdateControlStates();
}

// The search button shows only while a new row is being inserted. The null test covers a state
// change that arrives before the constructor has made the button.
void TfmParTran::UpdateControlStates()
{
    TfmMaestroSimple::UpdateControlStates();
    if (sbtFuente)
        sbtFuente->setVisible(tblMaestro->active() && tblMaestro->state() == data::DatasetState::Insert);
}

void TfmParTran::tblMaestroBeforePost(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroBeforePost(dataset);
    // The series is one digit and the insured part a percentage.
    const QString series = dataset.fieldByName(QStringLiteral("CONSEC"))->asString().trimmed();
    // An empty series passes; otherwise exactly one digit must remain after trimming: " 7 " passes
    // as 7, while 12 and A are refused.
    if (!series.isEmpty() && !(series.size() == 1 && series.at(0).isDigit())) {
        Dialogs::warning(QString::fromUtf8("El consecutivo debe ser un dígito de 0 a 9"));
        // The exception is what stops the post; the warning alone would let the row be written.
        throw data::OperationAborted();
    }
    const double percent = dataset.fieldByName(QStringLiteral("PORCENTA"))->asFloat();
    // Both ends are allowed: 0 and 100 pass, 100.5 and -1 are refused.
    if (percent < 0 || percent > 100) {
        Dialogs::warning(QStringLiteral("El porcentaje para el seguro debe estar entre 0 y 100"));
        throw data::OperationAborted();
    }
}

void TfmParTran::sbtFuenteClick()
{
    // F4 on edtFuente reaches this method even when the button is hidden, so the insert state is
    // tested again here.
    if (tblMaestro->state() != data::DatasetState::Insert)
        return;
    // The dialog leaves tblFuentes on the chosen row. The emptiness test comes after it, since OK
    // on an empty list leaves no row to read.
    if (SearchDialog().SearchTable(nullptr, tblFuentes, {QStringLiteral("CDGOFTE"), QStringLiteral("DESCFTE")},
                                   {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                                   QStringLiteral("Seleccione un Tipo de Documento")) != TfmSrchDlg::mrOk ||
        tblFuentes->isEmpty())
        return;
    tblMaestro->fieldByName(QStringLiteral("FUENTE"))
        ->setAsString(tblFuentes->fieldByName(QStringLiteral("CDGOFTE"))->asString());
    edtFuente->setFocus();
}

} // namespace zav
