/*
 * Asks for a raw printer and a page range in a modal dialog and leaves the printer and the yes or
 * no in two globals. Showing the dialog clears the confirmation; either button then runs
 * Btn_ImprimirClick, which tells them apart by their "Tag" property, stores the answer and ends
 * the dialog. The page range goes to no global: it stays in the public spin boxes.
 */
#include "frame/prints/TFM_ImpreTexto.h"

#include "frame/prints/RawPrinting.h"
#include "frame/prints/TfrmPreview.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zav {

TFM_ImpreTexto::TFM_ImpreTexto(QWidget* owner) : QDialog(owner, Qt::Tool)
{
    setObjectName(QStringLiteral("FM_ImpreTexto"));
    setWindowTitle(QStringLiteral("Impresión tipo texto"));
    setModal(true);

    auto* printerBox = new QGroupBox(QStringLiteral("Impresora"), this);
    Cbx_Impresoras = new QComboBox(printerBox);
    Cbx_Impresoras->setObjectName(QStringLiteral("Cbx_Impresoras"));
    Cbx_Impresoras->addItems(GetPrinterNames());
    // With an empty printer list the index is -1, and currentText() later gives an empty name.
    Cbx_Impresoras->setCurrentIndex(Cbx_Impresoras->count() > 0 ? 0 : -1);
    (new QVBoxLayout(printerBox))->addWidget(Cbx_Impresoras);

    auto* rangeBox = new QGroupBox(QStringLiteral("Rango de Impresión :"), this);
    auto* grid = new QGridLayout(rangeBox);
    auto makeEdit = [&](const char* name) {
        auto* edit = new QSpinBox(rangeBox);
        edit->setObjectName(QLatin1String(name));
        edit->setRange(1, 9999);
        edit->setValue(1);
        return edit;
    };
    CEdt_Desde = makeEdit("CEdt_Desde");
    CEdt_Hasta = makeEdit("CEdt_Hasta");
    grid->addWidget(new QLabel(QStringLiteral("Desde :"), rangeBox), 0, 0);
    grid->addWidget(CEdt_Desde, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Hasta :"), rangeBox), 0, 2);
    grid->addWidget(CEdt_Hasta, 0, 3);

    Btn_Imprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    Btn_Imprimir->setObjectName(QStringLiteral("Btn_Imprimir"));
    Btn_Imprimir->setProperty("Tag", 1);
    Btn_Imprimir->setDefault(true);
    Btn_Cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    Btn_Cancelar->setObjectName(QStringLiteral("Btn_Cancelar"));
    Btn_Cancelar->setProperty("Tag", 0);
    connect(Btn_Imprimir, &QPushButton::clicked, this, [this] { Btn_ImprimirClick(Btn_Imprimir); });
    connect(Btn_Cancelar, &QPushButton::clicked, this, [this] { Btn_ImprimirClick(Btn_Cancelar); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Btn_Imprimir);
    buttons->addWidget(Btn_Cancelar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(printerBox);
    layout->addWidget(rangeBox);
    layout->addLayout(buttons);
}

void TFM_ImpreTexto::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TFM_ImpreTexto::FormShow()
{
    // Cleared at each showing, so a dialog dismissed with Escape or its title bar does not leave
    // the "yes" of an earlier print behind.
    gTextPrintConfirmed = false;
}

void TFM_ImpreTexto::Btn_ImprimirClick(QPushButton* button)
{
    // Tag 1 is "Imprimir" and 0 is "Cancelar"; a null button counts as a cancel.
    gTextPrintConfirmed = button && button->property("Tag").toInt() == 1;
    // Written on a cancel too, so read it together with gTextPrintConfirmed.
    gTextPrinterName = Cbx_Impresoras->currentText();
    if (gTextPrintConfirmed)
        accept();
    else
        reject();
}

} // namespace zav
