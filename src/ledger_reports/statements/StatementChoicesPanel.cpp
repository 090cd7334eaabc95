/*
 * Builds the widgets of the print choices, fills their lists from two databases and turns their
 * state into a StatementChoices value. The clicks and setKind all end in arrange(), which alone
 * decides what is visible and how high the panel is, from m_kind and the check boxes. choices()
 * reads the same state afresh and keeps no copy. load() has to run before choices() can return
 * useful years and months, since the lists start empty.
 */
#include "ledger_reports/statements/StatementChoicesPanel.h"

#include "frame/core/GlobalConstants.h"
#include "platform/data/Connection.h"
#include "platform/data/Store.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace zav {

namespace {

// The widget is named after its member, so it can be found by that name; the parent owns it, and
// the member pointer only refers to it.
QCheckBox* checkBox(QWidget* parent, const char* name, const QString& caption)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QComboBox* comboBox(QWidget* parent, const char* name)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    return combo;
}

} // namespace

// The constructor ends with arrange(), so the panel starts in the state of kind 1 with nothing
// checked: options box shown, periods and cost-centre list hidden, height 50 + 30 = 80.
StatementChoicesPanel::StatementChoicesPanel(bool withBudget, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlOpciones"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(4, 2, 4, 2);
    box->setSpacing(2);

    auto* centre = new QHBoxLayout;
    chkCCosto = checkBox(this, "chkCCosto", QStringLiteral("Centro de Costo"));
    cmbCCosto = comboBox(this, "cmbCCosto");
    cmbCCosto->setVisible(false);
    centre->addWidget(chkCCosto);
    centre->addWidget(cmbCCosto, 1);
    box->addLayout(centre);

    grpOpciones = new QGroupBox(this);
    grpOpciones->setObjectName(QStringLiteral("grpOpciones"));
    auto* options = new QHBoxLayout(grpOpciones);
    options->setContentsMargins(4, 0, 4, 0);
    chkComparativo = checkBox(grpOpciones, "chkComparativo", QStringLiteral("Comparativo"));
    chkConsolidado = checkBox(grpOpciones, "chkConsolidado", QStringLiteral("Consolidado"));
    options->addWidget(chkComparativo);
    options->addWidget(chkConsolidado);
    // Without the budget box chkPresupuesto stays nullptr, so every use of it has to test the
    // pointer first.
    if (withBudget) {
        chkPresupuesto = checkBox(grpOpciones, "chkPresupuesto", QStringLiteral("Presupuesto"));
        options->addWidget(chkPresupuesto);
    }
    box->addWidget(grpOpciones);

    pnlAnosMeses = new QWidget(this);
    pnlAnosMeses->setObjectName(QStringLiteral("pnlAnosMeses"));
    auto* periods = new QGridLayout(pnlAnosMeses);
    periods->setContentsMargins(0, 0, 0, 0);
    periods->addWidget(new QLabel(QStringLiteral("Años"), pnlAnosMeses), 0, 0);
    periods->addWidget(new QLabel(QStringLiteral("Meses"), pnlAnosMeses), 1, 0);
    cmbAnoIni = comboBox(pnlAnosMeses, "cmbAnoIni");
    cmbAnoFin = comboBox(pnlAnosMeses, "cmbAnoFin");
    cmbMesIni = comboBox(pnlAnosMeses, "cmbMesIni");
    cmbMesFin = comboBox(pnlAnosMeses, "cmbMesFin");
    // Each year list with its caption before it, when a window names them.
    const auto captioned = [this](QComboBox* years, QLabel*& caption, const char* name) {
        caption = new QLabel(pnlAnosMeses);
        caption->setObjectName(QString::fromLatin1(name));
        caption->setBuddy(years);
        caption->setVisible(false);
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(caption);
        row->addWidget(years, 1);
        return row;
    };
    periods->addLayout(captioned(cmbAnoIni, lblAnoIni, "lblAnoIni"), 0, 1);
    periods->addLayout(captioned(cmbAnoFin, lblAnoFin, "lblAnoFin"), 0, 2);
    periods->addWidget(cmbMesIni, 1, 1);
    periods->addWidget(cmbMesFin, 1, 2);
    box->addWidget(pnlAnosMeses);
    box->addStretch(1);

    // The handlers hang on clicked, which only the user's action emits. setChecked() inside a
    // handler therefore doesn't start another handler, and the boxes can clear one another without
    // a loop.
    connect(chkCCosto, &QCheckBox::clicked, this, [this] { chkCCostoClick(); });
    for (QCheckBox* option : {chkComparativo, chkConsolidado, chkPresupuesto})
        if (option)
            connect(option, &QCheckBox::clicked, this, [this, option] { chkComparativoClick(option); });
    arrange();
}

// Can be called again for another company or year: each list is cleared before it is filled. The
// check boxes and the kind are left as they are.
void StatementChoicesPanel::load(data::Connection& year, data::Connection& global, const QString& company,
                                 int sessionYear, int sessionMonth)
{
    cmbCCosto->clear();
    year.store()->executeRows(
        QStringLiteral("SELECT CDGOCCTO, NOMBCCTO FROM TBLCTOCB ORDER BY CDGOCCTO"), {},
        [this](const QSqlQuery& q) {
            // The name is what the user sees and the code travels as item data, which is where
            // choices() takes it from. Both are trimmed.
            cmbCCosto->addItem(q.value(1).toString().trimmed(), q.value(0).toString().trimmed());
        },
        QStringLiteral("TBLCTOCB"));
    // An empty list gets index -1, which choices() treats as no cost centre even when the box is
    // checked.
    cmbCCosto->setCurrentIndex(cmbCCosto->count() > 0 ? 0 : -1);

    QStringList years;
    global.store()->executeRows(
        QStringLiteral("SELECT YEAR FROM ZavEjerc WHERE CODI_EMPRE = ? ORDER BY YEAR"), {company},
        [&years](const QSqlQuery& q) { years << QString::number(q.value(0).toInt()); }, QStringLiteral("ZavEjerc"));
    // The session's year must be in the list, because setCurrentText() on a list that can't be
    // edited selects nothing new when the text is absent. A missing year goes to the end, not into
    // its sorted place.
    if (!years.contains(QString::number(sessionYear)))
        years << QString::number(sessionYear);
    for (QComboBox* combo : {cmbAnoIni, cmbAnoFin}) {
        combo->clear();
        combo->addItems(years);
        combo->setCurrentText(QString::number(sessionYear));
    }
    for (QComboBox* combo : {cmbMesIni, cmbMesFin}) {
        combo->clear();
        combo->addItems(MonthNames);
    }
    // Months count from 1 and list positions from 0, so month 3 selects position 2. The bounds
    // keep a month of 0 on the first entry and one beyond the list on the last.
    cmbMesIni->setCurrentIndex(qBound(0, sessionMonth - 1, int(MonthNames.size()) - 1));
    cmbMesFin->setCurrentIndex(int(MonthNames.size()) - 1); // "Cierre"
}

// The two captions are independent: an empty text hides its own label and gives the room back to
// the year list beside it.
void StatementChoicesPanel::setYearCaptions(const QString& first, const QString& last)
{
    lblAnoIni->setText(first);
    lblAnoFin->setText(last);
    lblAnoIni->setVisible(!first.isEmpty());
    lblAnoFin->setVisible(!last.isEmpty());
}

// Changes only the visible parts. Boxes checked under an earlier kind stay checked, which is why
// choices() looks at the kind again.
void StatementChoicesPanel::setKind(int kind)
{
    m_kind = kind;
    arrange();
}

StatementChoices StatementChoicesPanel::choices() const
{
    StatementChoices c;
    // A checked box alone is not enough: with no entry selected the code and the name stay at
    // their defaults and the run is not limited to a cost centre.
    c.costCentre = chkCCosto->isChecked() && cmbCCosto->currentIndex() >= 0;
    if (c.costCentre) {
        c.costCentreCode = cmbCCosto->currentData().toString();
        c.costCentreName = cmbCCosto->currentText();
    }
    // The options box is the balance sheet's and the income statement's.
    const bool options = m_kind <= 2;
    c.comparative = options && chkComparativo->isChecked();
    c.consolidated = options && chkConsolidado->isChecked();
    c.firstYear = cmbAnoIni->currentText().toInt();
    c.lastYear = cmbAnoFin->currentText().toInt();
    // Turns the position back into a month number, so the first entry gives 1; with nothing
    // selected, position -1 gives 0. The years likewise give 0 from an empty list. First and last
    // are passed on as chosen, without a check of their order.
    c.firstMonth = cmbMesIni->currentIndex() + 1;
    c.lastMonth = cmbMesFin->currentIndex() + 1;
    return c;
}

void StatementChoicesPanel::chkCCostoClick()
{
    if (chkCCosto->isChecked())
        chkConsolidado->setChecked(false);
    arrange();
}

// Only checking a box clears others; unchecking one just rearranges the panel. One handler serves
// the three option boxes and tells them apart by the pointer it is given.
void StatementChoicesPanel::chkComparativoClick(QCheckBox* clicked)
{
    if (clicked->isChecked()) {
        if (clicked == chkComparativo) {
            chkConsolidado->setChecked(false);
            if (chkPresupuesto)
                chkPresupuesto->setChecked(false);
        } else {
            // "Consolidado" and "Presupuesto" both clear the comparison and
            // the cost centre.
            chkComparativo->setChecked(false);
            chkCCosto->setChecked(false);
        }
    }
    arrange();
}

// The height is fixed from the same two flags that show the parts, so both must change together.
// Kind 1 gives 50 + 30 = 80, with "Comparativo" 100 + 30 = 130, and kind 3 gives 100 + 0 = 100.
void StatementChoicesPanel::arrange()
{
    const bool options = m_kind <= 2;
    const bool periods = !options || chkComparativo->isChecked();
    grpOpciones->setVisible(options);
    pnlAnosMeses->setVisible(periods);
    cmbCCosto->setVisible(chkCCosto->isChecked());
    setFixedHeight((periods ? 100 : 50) + (options ? 30 : 0));
}

} // namespace zav
