/*
 * Offers two printer families as radio buttons and saves the picked one through TextPrinterConfig.
 * The constructor reads the stored value once and checks the matching button; from then on the
 * choice lives in the button group until sbtAceptarClick turns it back into a string. The ids 0
 * and 1 tie the captions, itemIndex and the stored values together.
 */
#include "frame/prints/TfmConfImpText.h"

#include "platform/dialogs/Dialogs.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zav {

TfmConfImpText::TfmConfImpText(const QString& companyYearFolder, QWidget* parent)
    : QWidget(parent, parent ? Qt::WindowFlags() : Qt::Tool), m_config(companyYearFolder)
{
    setObjectName(QStringLiteral("fmConfImpText"));
    setWindowTitle(QStringLiteral("Configuración Impresora Texto"));
    setAttribute(Qt::WA_DeleteOnClose);

    m_group = new QGroupBox(QStringLiteral("Tipo Impresora"), this);
    m_group->setObjectName(QStringLiteral("rgTipoImpresora"));
    m_items = new QButtonGroup(this);
    auto* groupLayout = new QVBoxLayout(m_group);
    const QString captions[] = {QStringLiteral("Epson"), QStringLiteral("HP Deskjet , Laserjet ,Thinkjet")};
    for (int i = 0; i < 2; ++i) {
        auto* item = new QRadioButton(captions[i], m_group);
        item->setObjectName(QStringLiteral("rgTipoImpresora_%1").arg(i));
        // The id is the caption's position, so reordering the captions changes what gets saved.
        m_items->addButton(item, i);
        groupLayout->addWidget(item);
    }

    m_accept = new QPushButton(QStringLiteral("&Aceptar"), this);
    m_accept->setObjectName(QStringLiteral("sbtAceptar"));
    m_cancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    m_cancel->setObjectName(QStringLiteral("sbtCancelar"));
    connect(m_accept, &QPushButton::clicked, this, &TfmConfImpText::sbtAceptarClick);
    connect(m_cancel, &QPushButton::clicked, this, &TfmConfImpText::sbtCancelarClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_accept);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_group);
    layout->addLayout(buttons);

    // Anything but "Epson", a missing key included, means the HP family.
    setItemIndex(m_config.printerKind() == QLatin1String(TextPrinterConfig::kEpson) ? 0 : 1);
}

int TfmConfImpText::itemIndex() const
{
    return m_items->checkedId();
}

void TfmConfImpText::setItemIndex(int index)
{
    // An index without a button, such as 2, leaves the selection as it was.
    if (QAbstractButton* item = m_items->button(index))
        item->setChecked(true);
}

void TfmConfImpText::sbtAceptarClick()
{
    // Accepting rewrites an unknown or missing value: a file without the key shows the HP item,
    // and holds "HP" once saved.
    const char* kind = itemIndex() == 0 ? TextPrinterConfig::kEpson : TextPrinterConfig::kHp;
    // A failed save leaves the radio selection untouched, so the user can press "Aceptar" again.
    if (!m_config.setPrinterKind(QString::fromLatin1(kind)))
        Dialogs::error(QStringLiteral("No se pudo guardar la configuración de la impresora\n") +
                       m_config.errorString());
}

void TfmConfImpText::sbtCancelarClick()
{
    close();
}

} // namespace zav
