/*
 * Asks for a run of instalments to add to a document: how many, from which number, first due date,
 * value and interval. m_form keeps the document's figures and the last accepted entries; form()
 * lays the current controls over a copy of it. The Instalments checks judge that copy, and after a
 * failure showForm writes the form they return back to the controls. The first number and the
 * value are checked as they change, the whole form on OK. setDocument and setTotalInstalments
 * supply the starting figures and should run before the dialog is shown.
 */
#include "sales/documents/TfmAddCuota.h"

#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/ControlUtils.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DateEdit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zav {

TfmAddCuota::TfmAddCuota(QWidget* owner, data::Connection* connection) : QDialog(owner)
{
    setObjectName(QStringLiteral("fmAddCuota"));
    setWindowTitle(QString::fromUtf8("Adición de cuotas"));
    setModal(true);
    // Validator, parsing and display all use this one separator, so a session without one falls
    // back to a point for all three.
    m_decimal = gParams.DecimalSeparator.isNull() ? QLatin1Char('.') : gParams.DecimalSeparator;
    m_decimals = gParams.ValueDecimals;

    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    auto spin = [this](const char* name) {
        auto* s = new QSpinBox(this);
        s->setObjectName(QString::fromLatin1(name));
        // QSpinBox clamps to this range, so a larger number passed to showForm appears, and is
        // read back by form(), as 999.
        s->setRange(0, 999);
        s->setValue(1);
        return s;
    };
    sCuotas = spin("sCuotas");
    SCuotaIni = spin("SCuotaIni");
    dateVcto = new ui::DateEdit(this);
    dateVcto->setObjectName(QStringLiteral("dateVcto"));
    dateVcto->setAllowEmpty(false);
    VlrCuota = new QLineEdit(this);
    VlrCuota->setObjectName(QStringLiteral("VlrCuota"));
    VlrCuota->setAlignment(Qt::AlignRight);
    // Digits and the session's decimal separator.
    VlrCuota->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,13}(") + QRegularExpression::escape(QString(m_decimal)) +
                           QStringLiteral("\\d{0,%1})?").arg(std::max(0, m_decimals))),
        VlrCuota));
    dblLapso = new QComboBox(this);
    dblLapso->setObjectName(QStringLiteral("dblLapso"));
    edCuotas = new QLineEdit(this);
    edCuotas->setObjectName(QStringLiteral("edCuotas"));
    edCuotas->setReadOnly(true);
    edCuotas->setFocusPolicy(Qt::NoFocus);
    edCuotas->setText(QStringLiteral("1"));
    fields->addRow(QStringLiteral("No. de Cuotas"), sCuotas);
    fields->addRow(QStringLiteral("Iniciar en la cuota"), SCuotaIni);
    fields->addRow(QStringLiteral("Vencimiento Primera cuota"), dateVcto);
    fields->addRow(QStringLiteral("Valor Cuota"), VlrCuota);
    fields->addRow(QStringLiteral("Lapso entre cuotas"), dblLapso);
    fields->addRow(QStringLiteral("Total Cuotas"), edCuotas);
    layout->addLayout(fields);
    auto* buttons = new QHBoxLayout;
    bbOk = new QPushButton(QStringLiteral("Aceptar"), this);
    bbOk->setObjectName(QStringLiteral("bbOk"));
    bbOk->setDefault(true);
    bbCancel = new QPushButton(QStringLiteral("Cancelar"), this);
    bbCancel->setObjectName(QStringLiteral("bbCancel"));
    buttons->addStretch();
    buttons->addWidget(bbOk);
    buttons->addWidget(bbCancel);
    layout->addLayout(buttons);

    // The intervals, as "code-description".
    data::Table intervals(connection ? connection : (dmGlobal ? dmGlobal->AdsLocal() : nullptr));
    intervals.setTableName(QStringLiteral("TBLPLAZO"));
    intervals.setIndexName(QStringLiteral("CDGOPZO"));
    intervals.setReadOnly(true);
    try {
        OpenTableOrAbort(intervals);
        for (intervals.first(); !intervals.eof(); intervals.next()) {
            // Code "30" with description "MENSUAL" is listed as "30-MENSUAL", cut at 35
            // characters. The days travel as item data, so form() needs neither the text nor the
            // table, which closes with this constructor.
            const QString name = QString(intervals.fieldByName(QStringLiteral("CDGOPZO"))->asString().trimmed() +
                                         QLatin1Char('-') +
                                         intervals.fieldByName(QStringLiteral("DESCPZO"))->asString())
                                     .left(35);
            dblLapso->addItem(name, intervals.fieldByName(QStringLiteral("DIASPZO"))->asInteger());
        }
    } catch (const SilentAbort&) {
        // Told: the dialog offers no interval, and OK says one is missing.
    }
    // Undoes the combo box's automatic choice of its first entry, so form() reports no interval
    // until the user picks one.
    dblLapso->setCurrentIndex(-1);

    connect(bbOk, &QPushButton::clicked, this, &TfmAddCuota::bbOkClick);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(VlrCuota, &QLineEdit::editingFinished, this, &TfmAddCuota::VlrCuotaChanged);
    connect(SCuotaIni, &QSpinBox::valueChanged, this, &TfmAddCuota::SCuotaIniChanged);
    m_form.count = m_form.first = m_form.total = 1;
    showForm(m_form);
}

TfmAddCuota::~TfmAddCuota() = default;

void TfmAddCuota::setDocument(const QDate& date, double applied, double total)
{
    m_form.documentDate = date;
    m_form.applied = applied;
    m_form.documentTotal = total;
    // The first due date starts out as the document's own date, and the user may then change it.
    m_form.firstDue = date;
    dateVcto->setDate(date);
}

void TfmAddCuota::setTotalInstalments(int total)
{
    // A total of 6 proposes 6 instalments starting at number 1, that is, the whole plan.
    m_form.total = total;
    m_form.count = total;
    m_form.first = 1;
    showForm(m_form);
}

Instalments::AddForm TfmAddCuota::form() const
{
    // Starting from m_form carries along the document date, amounts and total, which form() does
    // not read from any control.
    Instalments::AddForm f = m_form;
    f.count = sCuotas->value();
    f.first = SCuotaIni->value();
    f.firstDue = dateVcto->date();
    f.value = Instalments::ParseGridValue(VlrCuota->text(), m_decimal);
    f.lapseChosen = dblLapso->currentIndex() >= 0;
    // An interval of 0 days and no interval both give 0 here; lapseChosen tells them apart.
    f.lapseDays = f.lapseChosen ? dblLapso->currentData().toInt() : 0;
    return f;
}

void TfmAddCuota::showForm(const Instalments::AddForm& f)
{
    // Setting SCuotaIni would emit valueChanged and run SCuotaIniChanged in the middle of the
    // update, with a check on half-written controls and perhaps a second message.
    const QSignalBlocker block(SCuotaIni);
    sCuotas->setValue(f.count);
    SCuotaIni->setValue(f.first);
    edCuotas->setText(QString::number(f.total));
    // A field left empty stays empty while the value is 0, but text already there is always
    // rewritten. With a comma and two decimals, 1234.5 becomes "1234,50"; QString::number writes a
    // point whatever the session uses, hence the replacement.
    if (f.value > 0 || !VlrCuota->text().isEmpty()) {
        QString text = QString::number(f.value, 'f', std::max(0, m_decimals));
        text.replace(QLatin1Char('.'), m_decimal);
        VlrCuota->setText(text);
    }
}

void TfmAddCuota::bbOkClick()
{
    // A date still being typed is read first.
    if (!dateVcto->acceptTyped())
        return;
    const Instalments::AddCheck check = Instalments::CheckAddForm(form());
    if (!check.passed()) {
        showForm(check.form);
        Dialogs::error(check.message);
        return;
    }
    // m_form takes the entries over only once the whole check has passed, so a refused OK leaves
    // it unchanged.
    m_form = check.form;
    accept();
}

void TfmAddCuota::VlrCuotaChanged()
{
    const Instalments::AddCheck check = Instalments::CheckInstalmentValue(form());
    if (check.passed())
        return;
    // The controls are rewritten before the message opens, because the message box takes the focus
    // and editingFinished may fire again; that check then sees the returned form, not the refused
    // text.
    showForm(check.form);
    Dialogs::error(check.message);
}

void TfmAddCuota::SCuotaIniChanged()
{
    // By default a spin box emits valueChanged for each step and each typed digit, so typing 12
    // checks 1 first and then 12.
    const Instalments::AddCheck check = Instalments::CheckFirstInstalment(form());
    if (check.passed())
        return;
    showForm(check.form);
    Dialogs::error(check.message);
}

void TfmAddCuota::keyPressEvent(QKeyEvent* event)
{
    // Enter is offered to the helper first, with moving to the next field as its action; keys it
    // does not handle keep their usual QDialog meaning, such as Escape to cancel.
    if (HandleDialogEnter(this, event, [this] { focusNextChild(); }))
        return;
    QDialog::keyPressEvent(event);
}

} // namespace zav
