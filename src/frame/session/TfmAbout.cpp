/*
 * Builds a small box from the shared product title, three labels and one accepting button; the
 * constructor leaves the labels empty, and each showing fills them from gParams, so a reused box
 * follows the current session record.
 */
#include "frame/session/TfmAbout.h"

#include "frame/core/Parametros.h"
#include "frame/session/ProductTitle_p.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zav {

TfmAbout::TfmAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmAbout"));
    setWindowTitle(QStringLiteral("Acerca de ZAVRINO VORANTIQUE"));
    // CustomizeWindowHint turns off the default title-bar buttons, leaving the title alone; the
    // box is left through Aceptar or the keyboard.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    m_lblVer = new QLabel(this);
    m_lblVer->setObjectName(QStringLiteral("lblVer"));
    m_lblRel = new QLabel(this);
    m_lblRel->setObjectName(QStringLiteral("lblRel"));
    m_lblCpRight = new QLabel(this);
    m_lblCpRight->setObjectName(QStringLiteral("lblCpRight"));
    auto* ok = new QPushButton(QStringLiteral("Aceptar"), this);
    ok->setObjectName(QStringLiteral("btnAceptar"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    AddProductTitle(this, layout);
    layout->addWidget(m_lblVer);
    layout->addWidget(m_lblRel);
    layout->addWidget(m_lblCpRight);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    ok->setFocus();
}

void TfmAbout::FormShow()
{
    m_lblVer->setText(QStringLiteral("Version : ") + gParams.VersionText);
    // Release and build share one label, joined by a dot: "5" and "12" read "Release : 5.12".
    m_lblRel->setText(QStringLiteral("Release : ") + gParams.ReleaseText + QLatin1Char('.') + gParams.BuildText);
    m_lblCpRight->setText(gParams.LegalNotice);
}

void TfmAbout::showEvent(QShowEvent* event)
{
    // Filled before the base handler runs, so the box never appears with empty labels.
    FormShow();
    QDialog::showEvent(event);
}

} // namespace zav
