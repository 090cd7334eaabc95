#include "partners/suppliers/TfmParamCompra.h"

#include "frame/admin/TrptTablasBasicas.h"
#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/posting/PostingContext.h"
#include "frame/posting/RoundFloatFields.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/report/ReportLabel.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zav {

namespace {

const std::pair<const char*, const char*> kLists[] = {{"Títulos", "05"},
                                                      {"Rep. Compra", "06"},
                                                      {"Tipos de Proveedor", "07"},
                                                      {"Zonas Compras", "08"},
                                                      {"Tipo Credito Proveedor", "09"}};

} // namespace

TfmParamCompra::TfmParamCompra(QWidget* owner) : TfmMaestroSimple(owner)
{
    setObjectName(QStringLiteral("fmParamCompra"));
    setWindowTitle(QStringLiteral("Tablas Básicas Compras"));
    tblMaestro->setTableName(QStringLiteral("TBLPARMX"));
    tblMaestro->setIndexName(QStringLiteral("TIPOPMX"));
    tblMaestro->setTag(2);
    auto* split = new QHBoxLayout(tbsDatos);
    tvListas = new QTreeWidget(tbsDatos);
    tvListas->setObjectName(QStringLiteral("tvListas"));
    tvListas->setHeaderHidden(true);
    for (auto [text, number] : kLists) {
        auto* item = new QTreeWidgetItem(tvListas, {QString::fromUtf8(text)});
        item->setData(0, Qt::UserRole, QString::fromLatin1(number));
    }
    split->addWidget(tvListas, 1);
    auto* right = new QWidget(tbsDatos);
    auto* column = new QVBoxLayout(right);
    pnlCaption = new QLabel(QStringLiteral("Títulos"), right);
    pnlCaption->setObjectName(QStringLiteral("pnlCaption"));
    column->addWidget(pnlCaption);
    auto* form = new QFormLayout;
    column->addLayout(form);
    edtCodigo = MasterFormKit::AddEdit(form, QStringLiteral("CODIGO"), dtsMaestro, QStringLiteral("CDGOPMX"),
                                       QStringLiteral("edtCodigo"));
    edtNombre = MasterFormKit::AddEdit(form, QStringLiteral("NOMBRE"), dtsMaestro, QStringLiteral("NOMBPMX"),
                                       QStringLiteral("edtNombre"));
    split->addWidget(right, 2);
    // The list shown follows the tree however its current item moves: a
    // click, or the arrow keys (the keys alone used to leave the rows of
    // another list in the form).
    connect(tvListas, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!item || item->data(0, Qt::UserRole).toString() == m_list)
            return;
        // The row being edited stays, and the tree on its list.
        if (tblMaestro->isEditing()) {
            for (int i = 0; i < tvListas->topLevelItemCount(); ++i)
                if (tvListas->topLevelItem(i)->data(0, Qt::UserRole).toString() == m_list)
                    tvListas->setCurrentItem(tvListas->topLevelItem(i));
            return;
        }
        runCommand([this, item] { SelectList(item->data(0, Qt::UserRole).toString()); });
    });
    dbgMaestro->setColumns({MasterFormKit::Column(QStringLiteral("CDGOPMX"), QStringLiteral("CODIGO")),
                            MasterFormKit::Column(QStringLiteral("NOMBPMX"), QStringLiteral("NOMBRE"))});
}

void TfmParamCompra::FormCreate()
{
    TfmMaestroSimple::FormCreate();
    tblMaestro->fieldByName(QStringLiteral("CDGOPMX"))->setDisplayLabel(QStringLiteral("CODIGO"));
    tblMaestro->fieldByName(QStringLiteral("NOMBPMX"))->setDisplayLabel(QStringLiteral("NOMBRE"));
    for (const char* f : {"CDGOPMX", "NOMBPMX"})
        tblMaestro->fieldByName(QString::fromLatin1(f))->setConstraintErrorMessage(QStringLiteral("R"));
    SelectList(QStringLiteral("05"));
}

void TfmParamCompra::SelectList(const QString& listNumber)
{
    m_list = listNumber;
    tblMaestro->setFilter(QStringLiteral("TIPOPMX = :lista"), {{QStringLiteral("lista"), listNumber}});
    tblMaestro->setFiltered(true);
    for (int i = 0; i < tvListas->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tvListas->topLevelItem(i);
        if (item->data(0, Qt::UserRole).toString() == listNumber) {
            tvListas->setCurrentItem(item);
            pnlCaption->setText(item->text(0).toUpper());
        }
    }
}

void TfmParamCompra::tblMaestroNewRecord(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroNewRecord(dataset);
    // A new row joins the list on screen, so it never vanishes from the
    // grid into a list nobody chose.
    dataset.fieldByName(QStringLiteral("TIPOPMX"))->setAsString(m_list.isEmpty() ? QStringLiteral("05") : m_list);
    dataset.fieldByName(QStringLiteral("USERPMX"))->setAsString(gParams.UserName);
    edtCodigo->setFocus();
}

void TfmParamCompra::tblMaestroBeforePost(data::Dataset& dataset)
{
    // A row is list number and code: the key check is on those two, so the
    // same code may live in two lists but not twice in one.
    if (!ValidarRequeridos(dataset))
        throw data::OperationAborted();
    tblValida->close();
    tblValida->setConnection(tblMaestro->connection());
    tblValida->setTableName(QStringLiteral("TBLPARMX"));
    tblValida->setIndexName(QStringLiteral("TIPOPMX"));
    OpenTableOrAbort(*tblValida);
    bool found = tblValida->locate(QStringLiteral("TIPOPMX;CDGOPMX"),
                                   QVariantList{dataset.fieldByName(QStringLiteral("TIPOPMX"))->asString(),
                                                dataset.fieldByName(QStringLiteral("CDGOPMX"))->asString()});
    if (found && dataset.state() == data::DatasetState::Edit && tblValida->recNo() == dataset.recNo())
        found = false;
    tblValida->close();
    if (found) {
        Dialogs::error(QStringLiteral("Registro ya existe"));
        throw data::OperationAborted();
    }
    RoundFloatFields(dataset, SessionPostingContext());
}

void TfmParamCompra::tbtImprimirClick()
{
    const QString title = pnlCaption->text();
    if (ActivatePreviewIfOpen(title))
        return;
    // The shared basic-table listing, on the list shown and under its caption.
    TrptTablasBasicas listing;
    listing.qrlTitulo->setCaption(title);
    listing.tblReporte()->setFilter(QStringLiteral("TIPOPMX = :lista"), {{QStringLiteral("lista"), m_list}});
    listing.tblReporte()->setFiltered(true);
    listing.ReportePreview();
}

} // namespace zav
