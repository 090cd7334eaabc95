/*
 * Restarts the fiscal numbering from a first invoice number the user confirms or types. The window
 * is used in a fixed order: the constructor builds it, the caller fills the controls with plain
 * values, and ConnectFiscalFolder rewrites those values in the locale's form and opens the fiscal
 * memory. GrabarClick then reads the number back and resets the counters over the connection kept
 * in m_memory. Without that connection the window can still show its data, but saving ends in the
 * error message.
 */
#include "sales_reports/fiscal/TfmUpdKVO.h"

#include "frame/core/HourglassCursor.h"
#include "frame/data/ProgramData.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/os/InstallConfig.h"
#include "platform/ui/DateEdit.h"
#include "sales_reports/rules/FiscalMemory.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace zav {

namespace {

// The object name matters beyond this class: the main menu finds the control by it, so a renamed
// control would stay empty.
QLineEdit* shownOnly(QWidget* owner, const char* name)
{
    auto* edit = new QLineEdit(owner);
    edit->setObjectName(QString::fromLatin1(name));
    // The configuration keeps these values: they are shown, not typed.
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

QString numberText(double value)
{
    return QLocale().toString(value, 'f', 0);
}

// A number typed with or without the locale's thousands separators.
bool readNumber(const QString& text, double& value)
{
    bool ok = false;
    // The locale's own reading comes first. Text it refuses is read again without group
    // separators: where a dot groups thousands, "150.00" becomes 15000. Empty or negative input
    // gives false.
    value = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        value = QLocale().toDouble(QString(text.trimmed()).remove(QLocale().groupSeparator()), &ok);
    return ok && value >= 0;
}

} // namespace

TfmUpdKVO::TfmUpdKVO(QWidget* owner) : TfmOLM(owner)
{
    setObjectName(QStringLiteral("fmUpdKVO"));
    setWindowTitle(QString::fromUtf8("Actualización Intervalo Facturación K.V.O."));
    auto* layout = new QVBoxLayout(this);
    auto* interval = new QGroupBox(QString::fromUtf8(" Numeración Autorizada "), this);
    auto* form = new QFormLayout(interval);
    EdPre = shownOnly(interval, "EdPre");
    form->addRow(QStringLiteral("Prefijo"), EdPre);
    edFini = new QLineEdit(interval);
    edFini->setObjectName(QStringLiteral("edFini"));
    edFini->setAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("Factura Inicial"), edFini);
    edFfinal = shownOnly(interval, "edFfinal");
    edFfinal->setAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("Factura Final"), edFfinal);
    EdAut = shownOnly(interval, "EdAut");
    form->addRow(QString::fromUtf8("Número Autorización"), EdAut);
    dtAut = new ui::DateEdit(interval);
    dtAut->setObjectName(QStringLiteral("dtAut"));
    dtAut->setReadOnly(true);
    dtAut->setFocusPolicy(Qt::NoFocus);
    form->addRow(QString::fromUtf8("Fecha Autorización"), dtAut);
    layout->addWidget(interval);

    auto* software = new QGroupBox(QStringLiteral(" Datos Software "), this);
    auto* softwareForm = new QFormLayout(software);
    StMaquina = new QLabel(software);
    StMaquina->setObjectName(QStringLiteral("StMaquina"));
    StMaquina->setFrameShape(QFrame::Panel);
    StMaquina->setFrameShadow(QFrame::Sunken);
    softwareForm->addRow(QString::fromUtf8("Código Máquina"), StMaquina);
    const os::InstallConfig config = os::InstallConfig::read();
    // The three values go into one arg() call, which fills the markers in a single pass, so a
    // percent sign inside a value is not taken for a marker.
    StSoftware = new QLabel(QString::fromUtf8("Proveedor Software: %1   Resolución No. %2 de %3")
                                .arg(config.providerCode(), config.resolutionNumber(), config.resolutionYear()),
                            software);
    StSoftware->setObjectName(QStringLiteral("StSoftware"));
    StSoftware->setAlignment(Qt::AlignCenter);
    softwareForm->addRow(StSoftware);
    layout->addWidget(software);

    auto* buttons = new QHBoxLayout;
    btnGrabar = new QPushButton(QStringLiteral("Grabar"), this);
    btnGrabar->setObjectName(QStringLiteral("btnGrabar"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    buttons->addStretch();
    buttons->addWidget(btnGrabar);
    buttons->addWidget(btnCancelar);
    layout->addLayout(buttons);
    connect(btnGrabar, &QPushButton::clicked, this, [this] { GrabarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { closeForm(); });
}

// Needs the complete data::Connection, which the header only forward-declares, to destroy
// m_memory.
TfmUpdKVO::~TfmUpdKVO() = default;

bool TfmUpdKVO::ConnectFiscalFolder(const QString& folder)
{
    // The values came in as the engine holds them (plain numbers, an ISO
    // date): shown in the locale's forms.
    for (QLineEdit* edit : {edFini, edFfinal}) {
        bool ok = false;
        const double value = edit->text().trimmed().toDouble(&ok);
        if (ok)
            edit->setText(numberText(value));
    }
    const QDate date = QDate::fromString(dtAut->text(), Qt::ISODate);
    if (date.isValid())
        dtAut->setDate(date);
    try {
        auto memory = std::make_unique<data::Connection>();
        memory->setConnectPath(folder);
        FiscalMemory::BringUp(*memory, ProgramDataDir());
        // Kept only after BringUp has succeeded; on a DataError the local connection is dropped
        // and m_memory stays unchanged, null on a first call.
        m_memory = std::move(memory);
    } catch (const data::DataError&) {
        return false;
    }
    return true;
}

void TfmUpdKVO::GrabarClick()
{
    double first = 0;
    if (!readNumber(edFini->text(), first)) {
        Dialogs::error(QString::fromUtf8("Factura Inicial debe ser un número"));
        edFini->setFocus();
        return;
    }
    try {
        // Thrown to reach the handler below, so a missing connection and a failed reset give the
        // same message and both leave the window open.
        if (!m_memory)
            throw data::DataError(QStringLiteral("sin conexión al directorio fiscal"));
        // Lives only inside the try block, so the cursor object is gone before either message is
        // shown.
        HourglassCursor wait;
        FiscalMemory::ResetInterval(*m_memory, first);
    } catch (const data::DataError&) {
        Dialogs::error(QString::fromUtf8("Error actualizando información fiscal"));
        return;
    }
    Dialogs::info(QString::fromUtf8("Información Fiscal actualizada satisfactoriamente"));
    closeForm();
}

} // namespace zav
