#include "frame/admin/TfmDepartamento.h"

#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBEdit.h"

#include <QFormLayout>
#include <QToolBar>
#include <QToolButton>

namespace zav {

TfmDepartamento::TfmDepartamento(QWidget* owner) : TfmMaestroSimple(owner)
{
    setObjectName(QStringLiteral("fmDepartamento"));
    setWindowTitle(QStringLiteral("Departamento"));
    tblMaestro->setTableName(QStringLiteral("TBLDEPTO"));
    tblMaestro->setIndexName(QStringLiteral("DEPTO"));
    // The code is the key: it is checked against the tables that carry it
    // (third parties, customers) before a delete or a change.
    tblMaestro->setTag(1);
    m_zavDepto = std::make_unique<data::Table>(dmGlobal ? dmGlobal->AdsGlobal() : nullptr);
    m_zavDepto->setTableName(QStringLiteral("ZAVDEPTO"));
    m_zavDepto->setIndexName(QStringLiteral("DEPTO"));
    m_zavDepto->setReadOnly(true);

    auto* form = new QFormLayout(tbsDatos);
    edtDepto = ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("DEPTO"), QStringLiteral("edtDepto"));
    edtNombre = ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("NOMBRE"), QStringLiteral("edtNombre"));
    form->addRow(QStringLiteral("CODIGO"), edtDepto);
    form->addRow(QStringLiteral("DESCRIPCION"), edtNombre);

    ToolButton1 = new QToolButton;
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setText(QStringLiteral("Importar Departamentos"));
    ToolButton1->setToolTip(QStringLiteral("Importar Departamentos"));
    ToolBar1->addWidget(ToolButton1);
    connect(ToolButton1, &QToolButton::clicked, this, [this] { runCommand([this] { ToolButton1Click(); }); });
}

TfmDepartamento::~TfmDepartamento() = default;

void TfmDepartamento::ToolButton1Click()
{
    if (!tblMaestro->active())
        OpenTableOrAbort(*tblMaestro);
    if (!m_zavDepto->active())
        OpenTableOrAbort(*m_zavDepto);
    // A search table apart from the window's own, so the rows added do not
    // move the window while the list is walked; the insert itself goes
    // through the window's table, where the rights and checks apply.
    data::Table present(tblMaestro->connection());
    present.setTableName(QStringLiteral("TBLDEPTO"));
    present.setIndexName(QStringLiteral("DEPTO"));
    present.open();
    for (m_zavDepto->first(); !m_zavDepto->eof(); m_zavDepto->next()) {
        const QString code = m_zavDepto->fieldByName(QStringLiteral("DEPTO"))->asString();
        if (present.findKey({code}))
            continue;
        tblMaestro->append();
        tblMaestro->fieldByName(QStringLiteral("DEPTO"))->setAsString(code);
        tblMaestro->fieldByName(QStringLiteral("NOMBRE"))
            ->setAsString(m_zavDepto->fieldByName(QStringLiteral("NOMBRE"))->asString());
        tblMaestro->post();
        present.refresh();
    }
}

} // namespace zav
