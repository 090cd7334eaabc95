/*
 * Shows the parameters of the open fiscal year in controls that cannot be edited. The constructor
 * builds the groups, and every show event runs FormShow, which opens two tables the first time and
 * then copies gParams into the controls. The tables supply none of the values shown: opening them
 * is a condition for showing the window, which closes again if either fails.
 */
#include "frame/admin/TfmDatosGral.h"

#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "platform/data/Table.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace zav {

namespace {

QLineEdit* readOnlyEdit(const char* name)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    return edit;
}

// The range is set before any value arrives, and QSpinBox pulls values into it: with a range of 0
// to 4, a value of 6 would show as 4.
QSpinBox* readOnlySpin(const char* name, int low, int high)
{
    auto* spin = new QSpinBox;
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(low, high);
    spin->setReadOnly(true);
    return spin;
}

} // namespace

TfmDatosGral::TfmDatosGral(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("fmDatosGral"));
    setWindowTitle(QStringLiteral("Parámetros Generales Año Contable"));
    auto* layout = new QVBoxLayout(this);
    auto* general = new QGroupBox(QStringLiteral("Datos Generales"));
    auto* g = new QFormLayout(general);
    g->addRow(QStringLiteral("Razón Social"), edtEmpresa = readOnlyEdit("edtEmpresa"));
    g->addRow(QStringLiteral("N.I.T."), edtNit = readOnlyEdit("edtNit"));
    g->addRow(QStringLiteral("Año :"), edtAnno = readOnlyEdit("edtAnno"));
    g->addRow(QStringLiteral("Inicio Contabilidad : "), speMesIni = readOnlySpin("speMesIni", 1, 12));
    layout->addWidget(general);
    // The edits come in by reference, so each call fills three members of the class. The tag
    // completes the object names, as in "edtCod" plus "Pri" giving edtCodPri. The temporary string
    // lives until the whole statement ends, which keeps its c_str() valid during the call.
    auto currency = [&](const char* title, QLineEdit*& code, QLineEdit*& symbol, QLineEdit*& name, const char* tag) {
        auto* group = new QGroupBox(QString::fromUtf8(title));
        auto* f = new QFormLayout(group);
        f->addRow(QStringLiteral("Código"), code = readOnlyEdit((std::string("edtCod") + tag).c_str()));
        f->addRow(QStringLiteral("Simbolo"), symbol = readOnlyEdit((std::string("edtSim") + tag).c_str()));
        f->addRow(QStringLiteral("Nombre"), name = readOnlyEdit((std::string("edtNom") + tag).c_str()));
        layout->addWidget(group);
    };
    currency("Moneda Funcional", edtCodPri, edtSimPri, edtNomPri, "Pri");
    currency("Moneda Extranjera", edtCodSec, edtSimSec, edtNomSec, "Sec");
    auto* decimals = new QGroupBox(QStringLiteral("Aproximación Decimal"));
    auto* d = new QFormLayout(decimals);
    d->addRow(QStringLiteral("En Valores"), speDecVlr = readOnlySpin("speDecVlr", 0, 4));
    d->addRow(QStringLiteral("En Cantidades"), speDecQtty = readOnlySpin("speDecQtty", 0, 4));
    d->addRow(QStringLiteral("Valores Moneda Extranjera"), speDecMons = readOnlySpin("speDecMons", 0, 4));
    layout->addWidget(decimals);
    btnSalir = new QPushButton(QStringLiteral("Salir"));
    btnSalir->setObjectName(QStringLiteral("btnSalir"));
    layout->addWidget(btnSalir);
    connect(btnSalir, &QPushButton::clicked, this, &QDialog::accept);
}

// Here data::Table is a complete type, which the unique_ptr members need for their destruction;
// the header only declares it.
TfmDatosGral::~TfmDatosGral() = default;

// The tables are made and opened once, and later shows go straight to the copy from gParams.
// Without dmGlobal there is nothing to open and the controls are still filled.
void TfmDatosGral::FormShow()
{
    if (dmGlobal && !m_tblEjercicio) {
        m_tblEjercicio = std::make_unique<data::Table>(dmGlobal->AdsGlobal());
        m_tblEjercicio->setTableName(QStringLiteral("ZavEjerc"));
        m_tblLineas = std::make_unique<data::Table>(dmGlobal->AdsLocal());
        m_tblLineas->setTableName(QStringLiteral("TBLKONTR"));
        try {
            OpenTableOrAbort(*m_tblEjercicio);
            OpenTableOrAbort(*m_tblLineas);
        } catch (const SilentAbort&) {
            // This runs inside the show event, so the rejection waits for the event loop instead
            // of closing a dialog that is still being shown. The controls stay unfilled.
            QTimer::singleShot(0, this, &QDialog::reject);
            return;
        }
    }
    // The session record, not the table: the year the session opened.
    edtEmpresa->setText(gParams.CompanyName);
    edtNit->setText(gParams.CompanyNit);
    edtAnno->setText(gParams.Year);
    speMesIni->setValue(gParams.FirstMonth);
    edtCodPri->setText(gParams.PrimaryCurrencyCode);
    edtSimPri->setText(gParams.PrimaryCurrencySymbol);
    edtNomPri->setText(gParams.PrimaryCurrencyName);
    edtCodSec->setText(gParams.SecondaryCurrencyCode);
    edtSimSec->setText(gParams.SecondaryCurrencySymbol);
    edtNomSec->setText(gParams.SecondaryCurrencyName);
    speDecVlr->setValue(gParams.ValueDecimals);
    speDecQtty->setValue(gParams.QuantityDecimals);
    speDecMons->setValue(gParams.ForeignDecimals);
}

// Runs on each show, so a dialog that is shown again picks up the current session values.
void TfmDatosGral::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

} // namespace zav
