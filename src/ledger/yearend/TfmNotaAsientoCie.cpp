#include "ledger/yearend/TfmNotaAsientoCie.h"

#include "frame/core/HourglassCursor.h"
#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/ShowMultiButtonDialog.h"
#include "frame/forms/TFrmCarga.h"
#include "frame/prints/PreviewCommand.h"
#include "ledger/vouchers/TrptNotaContab.h"
#include "ledger/rules/YearClosing.h"
#include "platform/data/DataError.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/ReportLabel.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace zav {

namespace {

// The program's wait window with the reversal's caption while it runs, and
// its own caption back afterwards.
class ReversalWait
{
public:
    ReversalWait()
    {
        m_window = TFrmCarga::instance();
        if (!m_window)
            return;
        setTexts(QStringLiteral("Revertir cierre"), QStringLiteral("Revirtiendo..."));
        m_window->show();
    }
    ~ReversalWait()
    {
        if (!m_window)
            return;
        setTexts(QStringLiteral("Imprimir Reporte"), QStringLiteral("Generando..."));
        m_window->hide();
    }

private:
    void setTexts(const QString& caption, const QString& label)
    {
        m_window->setWindowTitle(caption);
        if (auto* l = m_window->findChild<QLabel*>(QStringLiteral("Label1")))
            l->setText(label);
    }
    QPointer<TFrmCarga> m_window;
    HourglassCursor m_cursor;
};

} // namespace

TfmNotaAsientoCie::TfmNotaAsientoCie(QWidget* owner) : TfmNota(owner)
{
    setObjectName(QStringLiteral("fmNotaAsientoCie"));
    setWindowTitle(QStringLiteral("Nota Contable por Asientos de Cierre"));
    FSourceFilter = QStringLiteral("CDGOFTE = :closingSource");
    FSourceFilterParams = {{QStringLiteral("closingSource"), QString(YearClosing::kSource)}};
    FOriginCode = QString(YearClosing::kSource);
}

void TfmNotaAsientoCie::FormCreate()
{
    TfmNota::FormCreate();
    showClosingVouchers();
}

void TfmNotaAsientoCie::showClosingVouchers()
{
    // The closing voucher is dated 31 December whatever the session month:
    // the list is the source alone, with no period condition.
    tblMaestro->setFilter(QStringLiteral("FNTEDCT = :source"),
                          {{QStringLiteral("source"), QString(YearClosing::kSource)}});
    tblMaestro->setFiltered(true);
    tblMaestro->first();
}

void TfmNotaAsientoCie::dtsFuenteDataChange()
{
    // The list stays on the closing source.
}

void TfmNotaAsientoCie::tbtImprimirClick()
{
    PreviewCommand(QString(YearClosing::kTitle), QStringLiteral("Error al imprimir el comprobante"),
                   [&]() -> std::unique_ptr<TrptNotaContab> {
                       if (tblMaestro->isEmpty())
                           return nullptr;
                       auto report = std::make_unique<TrptNotaContab>(dmGlobal->AdsLocal());
                       report->qrlTitulo->setCaption(QString(YearClosing::kTitle));
                       report->qrlTitulo->setEnabled(false);
                       report->LinkHeader(dtsMaestro);
                       report->SetLines(tblDetalle);
                       report->OpenDatasets();
                       return report;
                   });
}

void TfmNotaAsientoCie::refuseWriting()
{
    Dialogs::warning(QStringLiteral("Los Asientos de Cierre sólo los genera el cierre del año\r"
                                    "Aquí se consultan, se imprimen o se revierten borrando el documento"));
    throw data::OperationAborted();
}

void TfmNotaAsientoCie::tblMaestroBeforeInsert(data::Dataset&)
{
    refuseWriting();
}

void TfmNotaAsientoCie::tblMaestroBeforeEdit(data::Dataset&)
{
    refuseWriting();
}

void TfmNotaAsientoCie::tblDetalleBeforeInsert(data::Dataset&)
{
    refuseWriting();
}

void TfmNotaAsientoCie::tblMaestroBeforeDelete(data::Dataset&)
{
    // Reverting a closing changes every history of the year: it takes the
    // delete right of the command like any other delete.
    if (!canDelete()) {
        Dialogs::error(QStringLiteral("Usuario No autorizado para retirar registro"));
        throw data::OperationAborted();
    }
    if (ShowMultiButtonDialog(QStringLiteral("Confirmación"), QStringLiteral("Seguro de Revertir Asientos de Cierre"),
                              MsgIcon::Question,
                              {QStringLiteral("Aceptar"), QStringLiteral("Cancelar"), {}, {}, {}, {}}) != 1)
        throw data::OperationAborted();
    YearClosing::Outcome outcome;
    {
        ReversalWait wait;
        outcome = YearClosing::RevertYearClosing(*dmGlobal->AdsLocal(), *dmGlobal->AdsGlobal(), gParams.CompanyCode,
                                                 gParams.Year.toInt(), gParams.UserName, dmGlobal->SessionUse());
    }
    NoteYearRecordRepairs(outcome.repairs);
    if (!outcome.done) {
        Dialogs::error(outcome.message);
        throw data::OperationAborted();
    }
    gParams.YearClosed = false;
    if (outcome.flagPending)
        Dialogs::error(outcome.message);
    // The reversal deleted and stamped the voucher itself, in its own unit
    // of work; the dataset's own delete (which would post the lines back
    // out of the histories) does not run. The list is read again once the
    // dataset has left its delete.
    QTimer::singleShot(0, this, [this] {
        try {
            tblMaestro->refresh();
            tblDetalle->refresh();
        } catch (const data::DataError& e) {
            Dialogs::error(e.message());
        }
    });
    throw data::OperationAborted();
}

void TfmNotaAsientoCie::tblDetalleBeforeDelete(data::Dataset&)
{
    Dialogs::warning(QStringLiteral("Las líneas de los Asientos de Cierre no se borran una a una\r"
                                    "Borre el documento para revertir el cierre"));
    throw data::OperationAborted();
}

} // namespace zav
