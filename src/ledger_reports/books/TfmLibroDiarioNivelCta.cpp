/*
 * Builds the small window that asks for a level and two dates, and checks them before running the
 * journal. The button goes through runCommand() to SpeedButton1Click(), which reads typed dates,
 * then tests the range, then the level, and stops at the first refusal.
 */
#include "ledger_reports/books/TfmLibroDiarioNivelCta.h"

#include "ledger_reports/books/TrptLibroDiarioNivel.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DateEdit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace zav {

TfmLibroDiarioNivelCta::TfmLibroDiarioNivelCta(QWidget* owner) : TfmReportLauncher(owner)
{
    setObjectName(QStringLiteral("fmLibroDiarioNivelCta"));
    setWindowTitle(QStringLiteral("Libro Diario X Nivel Cuenta"));

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    for (int level = 1; level <= 9; ++level)
        ComboBox1->addItem(QString::number(level));
    // The first item added to an empty combo box becomes current, so the choice is cleared after
    // filling. The index stays -1 until the user picks a level, which SpeedButton1Click() tests.
    ComboBox1->setCurrentIndex(-1);
    DateEdit1 = dateEdit(QStringLiteral("DateEdit1"), QDate::currentDate());
    DateEdit2 = dateEdit(QStringLiteral("DateEdit2"), QDate::currentDate());
    SpeedButton1 = new QPushButton(QStringLiteral("Imprimir"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setAutoDefault(false);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { runCommand([this] { SpeedButton1Click(); }); });

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Nivel Cuenta"), this), 0, 0);
    grid->addWidget(ComboBox1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Desde"), this), 1, 0);
    grid->addWidget(DateEdit1, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Hasta"), this), 2, 0);
    grid->addWidget(DateEdit2, 2, 1);
    grid->addWidget(SpeedButton1, 3, 1, Qt::AlignRight);
    setTabOrder(ComboBox1, DateEdit1);
    setTabOrder(DateEdit1, DateEdit2);
    setTabOrder(DateEdit2, SpeedButton1);
    // A single border: the window keeps its size.
    setFixedSize(sizeHint().expandedTo(QSize(300, 150)));
}

void TfmLibroDiarioNivelCta::showEvent(QShowEvent* event)
{
    TfmReportLauncher::showEvent(event);
    // focusWidget() gives the child that last had the focus in this window. Only when there is
    // none, or it is the window itself, does the first control get the keyboard.
    QWidget* kept = focusWidget();
    if (!kept || kept == this || !isAncestorOf(kept))
        focusFirstControl(this);
}

TfrmPreview* TfmLibroDiarioNivelCta::SpeedButton1Click()
{
    // A date still being typed is read first; a refused one keeps the
    // keyboard where it was (the user was told why).
    for (ui::DateEdit* edit : {DateEdit1, DateEdit2})
        if (!edit->acceptTyped())
            return nullptr;
    // Moved only after both dates were accepted, so a refused date keeps its focus. The two
    // refusals below leave the user on the level.
    ComboBox1->setFocus();
    // Equal dates pass, so a single day can be printed.
    if (DateEdit1->date() > DateEdit2->date()) {
        Dialogs::error(QStringLiteral("La fecha Inicio debe ser menor que fecha fin"));
        return nullptr;
    }
    if (ComboBox1->currentIndex() < 0) {
        Dialogs::error(QStringLiteral("Debe seleccionar el Nivel de la Cuenta"));
        return nullptr;
    }
    return TrptLibroDiarioNivel::RunJournalByLevel(ComboBox1->currentText(), DateEdit1->date(), DateEdit2->date());
}

} // namespace zav
