/*
 * Keeps the cities of TBLPARCD, each with a department taken from TBLDEPTO, and can bring in the
 * cities that are still absent from a global list. The current row of tblDepto serves as the
 * chosen department: starting an edit or typing a department moves it, and writing a city code
 * copies it into the row. Handlers on the two key fields keep row, department table and name label
 * in step. The import writes through the same table, so m_importing turns those handlers off while
 * it runs.
 */
#include "partners/customers/TfmCiudad.h"

#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/MasterFormKit.h"
#include "partners/customers/TRptCiudades.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBCheckBox.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace zav {

namespace {

// Shortens field access by name for any dataset; it is used on the department and global tables as
// well as on the cities.
data::Field* cityField(data::Dataset& d, const char* name)
{
    return d.fieldByName(QString::fromLatin1(name));
}

} // namespace

TfmCiudad::TfmCiudad(QWidget* owner) : TfmMaestroSimple(owner)
{
    setObjectName(QStringLiteral("fmCiudad"));
    setWindowTitle(QStringLiteral("Ciudades"));
    tblMaestro->setTableName(QStringLiteral("TBLPARCD"));
    tblMaestro->setIndexName(QStringLiteral("DEPTO"));
    // The key is the first two fields, code and department, which customers
    // and carrier tariffs carry.
    tblMaestro->setTag(2);

    tblDepto = makeTable(QStringLiteral("tblDepto"), QStringLiteral("TBLDEPTO"), QStringLiteral("DEPTO"));
    tblDepto->setReadOnly(true);
    // The global list has its own connection and stays closed here; ToolButton1Click opens it the
    // first time an import is asked for.
    m_zavParcd = std::make_unique<data::Table>(dmGlobal ? dmGlobal->AdsGlobal() : nullptr);
    m_zavParcd->setTableName(QStringLiteral("ZAVPARCD"));
    m_zavParcd->setIndexName(QStringLiteral("DEPTO"));
    m_zavParcd->setReadOnly(true);

    pgcControl->setTabText(pgcControl->indexOf(tbsDatos), QStringLiteral("Datos"));
    pgcControl->setTabText(pgcControl->indexOf(tbsGrid), QStringLiteral("Tabla"));
    auto* form = new QFormLayout(tbsDatos);
    edtCodigo = MasterFormKit::AddEdit(form, QStringLiteral("Código"), dtsMaestro, QStringLiteral("CDGOCTY"),
                                       QStringLiteral("edtCodigo"));
    edtNombre = MasterFormKit::AddEdit(form, QStringLiteral("Nombre"), dtsMaestro, QStringLiteral("NOMBCTY"),
                                       QStringLiteral("edtNombre"));
    edtPais = MasterFormKit::AddEdit(form, QStringLiteral("País"), dtsMaestro, QStringLiteral("CTRYCTY"),
                                     QStringLiteral("edtPais"));
    edtDepto = ui::bind<ui::DBEdit>(dtsMaestro, QStringLiteral("DEPTO"), QStringLiteral("edtDepto"));
    // The search is reached by F4, never by Enter.
    bbtDepto = new QPushButton(QStringLiteral("..."), tbsDatos);
    bbtDepto->setObjectName(QStringLiteral("bbtDepto"));
    bbtDepto->setToolTip(QStringLiteral("Seleccione un Departamento"));
    bbtDepto->setFocusPolicy(Qt::NoFocus);
    bbtDepto->setMaximumWidth(30);
    lblNombreDepto = new QLabel(tbsDatos);
    lblNombreDepto->setObjectName(QStringLiteral("lblNombreDepto"));
    auto* departmentRow = new QWidget(tbsDatos);
    auto* departmentLayout = new QHBoxLayout(departmentRow);
    departmentLayout->setContentsMargins(0, 0, 0, 0);
    departmentLayout->addWidget(edtDepto);
    departmentLayout->addWidget(bbtDepto);
    departmentLayout->addWidget(lblNombreDepto, 1);
    form->addRow(QStringLiteral("Departamento"), departmentRow);
    chkCodInt = ui::bind<ui::DBCheckBox>(dtsMaestro, QStringLiteral("CODINT"), QStringLiteral("chkCodInt"),
                                         QString::fromUtf8("Código Interno"), tbsDatos);
    form->addRow(chkCodInt);

    dbgMaestro->setColumns({MasterFormKit::Column(QStringLiteral("CDGOCTY"), QStringLiteral("CODIGO")),
                            MasterFormKit::Column(QStringLiteral("NOMBCTY"), QStringLiteral("NOMBRE")),
                            MasterFormKit::Column(QStringLiteral("CTRYCTY"), QStringLiteral("PAIS"))});

    ToolButton1 = new QToolButton;
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setText(QStringLiteral("Importar Ciudades Globales"));
    ToolButton1->setToolTip(QStringLiteral("Importar Ciudades Globales"));
    ToolBar1->addWidget(ToolButton1);
    connect(ToolButton1, &QToolButton::clicked, this, [this] { runCommand([this] { ToolButton1Click(); }); });

    // F4 in either the code or the department box opens the department search, provided the city
    // row is being edited.
    auto search = [this] {
        if (tblMaestro->isEditing())
            runCommand([this] { bbtDeptoClick(); });
    };
    MasterFormKit::OnF4(edtCodigo, search);
    MasterFormKit::OnF4(edtDepto, search);
    connect(bbtDepto, &QPushButton::clicked, this, [this] { runCommand([this] { bbtDeptoClick(); }); });
}

// Defaulted here, where data::Table is a complete type, so that m_zavParcd can be destroyed.
TfmCiudad::~TfmCiudad() = default;

// The base form is set up first. The handlers go on the fields last, once tblDepto is open,
// because they read its current row.
void TfmCiudad::FormCreate()
{
    TfmMaestroSimple::FormCreate();
    for (auto [name, label] : {std::pair{"CDGOCTY", "CODIGO"}, std::pair{"DEPTO", "DEPARTAMENTO"},
                               std::pair{"NOMBCTY", "NOMBRE"}, std::pair{"CTRYCTY", "PAIS"}})
        cityField(*tblMaestro, name)->setDisplayLabel(QString::fromLatin1(label));
    OpenTableOrAbort(*tblDepto);
    // Until a department is picked or typed, or an existing row is edited, the first one counts as
    // chosen and is what a new city receives.
    tblDepto->first();
    data::Field* department = cityField(*tblMaestro, "DEPTO");
    department->setLookupDataSet(tblDepto);
    department->setLookupKeyFields(QStringLiteral("DEPTO"));
    // The city code written (the edit left): the chosen department with it.
    cityField(*tblMaestro, "CDGOCTY")->onChange = [this](data::Field&) {
        if (!m_importing)
            DBEdit1Exit();
    };
    cityField(*tblMaestro, "DEPTO")->onChange = [this](data::Field&) {
        if (!m_importing)
            departmentTyped();
    };
    dtsMaestroDataChange();
}

void TfmCiudad::dtsMaestroDataChange()
{
    TfmMaestroSimple::dtsMaestroDataChange();
    // The button is made before the label in the constructor, so once the label exists both can be
    // used.
    if (!lblNombreDepto)
        return;
    // A new row in an empty table counts as a row because it is being edited, so its department
    // name shows before it is saved.
    const bool hasRow = tblMaestro->active() && (tblMaestro->isEditing() || !tblMaestro->isEmpty());
    lblNombreDepto->setText(hasRow ? MasterFormKit::NameOf(*tblDepto, QStringLiteral("DEPTO"),
                                                           cityField(*tblMaestro, "DEPTO")->asString(),
                                                           QStringLiteral("NOMBRE"))
                                   : QString());
    bbtDepto->setEnabled(tblMaestro->isEditing());
}

void TfmCiudad::tblMaestroNewRecord(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroNewRecord(dataset);
    cityField(dataset, "USERCTY")->setAsString(gParams.UserName);
    // The import does not copy a country, so imported cities keep this default too.
    cityField(dataset, "CTRYCTY")->setAsString(QStringLiteral("Colombia"));
    // During an import rows are appended one after another, and the focus must not jump to the
    // code box for each.
    if (!m_importing)
        edtCodigo->setFocus();
}

void TfmCiudad::tblMaestroBeforeEdit(data::Dataset& dataset)
{
    TfmMaestroSimple::tblMaestroBeforeEdit(dataset);
    // The row's own department is the chosen one while it is changed.
    tblDepto->findKey({cityField(dataset, "DEPTO")->asString()});
}

void TfmCiudad::bbtDeptoClick()
{
    // Called from the button as well as from F4, so the editing state is tested here for both.
    if (!tblMaestro->isEditing())
        return;
    MasterFormKit::PickInto(*tblDepto, {QStringLiteral("DEPTO"), QStringLiteral("NOMBRE")},
                            {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                            QStringLiteral("Seleccione un Departamento"), *tblMaestro, QStringLiteral("DEPTO"),
                            QStringLiteral("DEPTO"));
}

// Copies the chosen department into the city being edited. If tblDepto stands on "B" and the row
// holds "A", the row gets "B"; if they already agree nothing is written, and the DEPTO handler
// does not run.
void TfmCiudad::DBEdit1Exit()
{
    if (!tblMaestro->isEditing() || !tblDepto->active() || tblDepto->isEmpty())
        return;
    const QString chosen = cityField(*tblDepto, "DEPTO")->asString();
    data::Field* department = cityField(*tblMaestro, "DEPTO");
    if (department->asString() != chosen)
        department->setAsString(chosen);
}

void TfmCiudad::departmentTyped()
{
    const QString typed = cityField(*tblMaestro, "DEPTO")->asString();
    // Moves tblDepto to the typed department, so that a later change of the city code copies the
    // same one back. A blank value moves nothing, and a value just copied from tblDepto needs no
    // search.
    if (tblMaestro->isEditing() && !typed.trimmed().isEmpty() && cityField(*tblDepto, "DEPTO")->asString() != typed)
        tblDepto->findKey({typed});
    dtsMaestroDataChange();
}

void TfmCiudad::ToolButton1Click()
{
    if (!tblMaestro->active())
        OpenTableOrAbort(*tblMaestro);
    if (!m_zavParcd->active())
        OpenTableOrAbort(*m_zavParcd);
    // An import appends to this same table, so it does not start while the user has a row open.
    if (tblMaestro->isEditing())
        return;
    // A search table apart from the window's own, so the rows added do not
    // move the window while the list is walked; the insert itself goes
    // through the window's table, where the rights and checks apply.
    data::Table present(tblMaestro->connection());
    present.setTableName(QStringLiteral("TBLPARCD"));
    present.setIndexName(QStringLiteral("DEPTO"));
    present.setReadOnly(true);
    // With the handlers active, setting the code below would fill DEPTO from tblDepto's current
    // row, and each imported department would move tblDepto.
    m_importing = true;
    try {
        // The whole import is one unit of work: an exception from any row leaves through it and
        // undoes the rows added before.
        data::UnitOfWork::run(*tblMaestro->store(), [&] {
            if (!present.active())
                present.open();
            present.refresh();
            for (m_zavParcd->first(); !m_zavParcd->eof(); m_zavParcd->next()) {
                const QString department = cityField(*m_zavParcd, "DEPTO")->asString();
                const QString code = cityField(*m_zavParcd, "CDGOCTY")->asString();
                // The values follow the order of the DEPTO index, department before code. A city
                // already present is skipped and not updated, so importing twice adds nothing the
                // second time.
                if (present.findKey({department, code}))
                    continue;
                tblMaestro->append();
                try {
                    cityField(*tblMaestro, "CDGOCTY")->setAsString(code);
                    cityField(*tblMaestro, "DEPTO")->setAsString(department);
                    cityField(*tblMaestro, "NOMBCTY")->setAsString(cityField(*m_zavParcd, "NOMBCTY")->asString());
                    tblMaestro->post();
                } catch (...) {
                    // The unfinished row is dropped first, so the table is no longer in an edit
                    // when the error travels on and the window is refreshed.
                    tblMaestro->cancel();
                    throw;
                }
                // Lets the next search see the row just added, so a city repeated in the global
                // list is added once.
                present.refresh();
            }
        });
    } catch (...) {
        // The flag is cleared on failure as well; left set, it would keep the code and department
        // handlers off for normal editing.
        m_importing = false;
        // Nothing of the import stays: the window shows the cities as stored.
        tblMaestro->refresh();
        throw;
    }
    m_importing = false;
    tblMaestro->refresh();
}

void TfmCiudad::tbtImprimirClick()
{
    // The returned preview is not needed here; a null result can simply mean that an open one was
    // brought forward.
    TRptCiudades::Print();
}

} // namespace zav
