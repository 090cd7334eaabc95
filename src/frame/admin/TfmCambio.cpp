/*
 * Edits the exchange rate of one day at a time, with the calendar choosing the row of TBLTASAS.
 * Create must succeed before the window is used: it opens the table and selects the first day.
 * From then on each change of date posts the row being edited, then finds the new day's row or
 * appends one, and the rate edit works on that row through m_source. Printing and closing also
 * post what is pending. m_changing keeps the dates set by the code itself from starting the same
 * work again.
 */
#include "frame/admin/TfmCambio.h"

#include "frame/admin/TrptTasaCambio.h"
#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/prints/PreviewCommand.h"
#include "frame/prints/TfrmPreview.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DBNumEdit.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

namespace {

} // namespace

TfmCambio::TfmCambio(QWidget* owner) : TfmOLM(owner)
{
    setObjectName(QStringLiteral("fmCambio"));
    setWindowTitle(QStringLiteral("Mantenimiento Tasa de Cambio"));
    // Qt destroys the form once a close is accepted, so no pointer to it may be used after
    // closeEvent.
    setAttribute(Qt::WA_DeleteOnClose);
    m_table = std::make_unique<data::Table>(dmGlobal ? dmGlobal->AdsLocal() : nullptr);
    m_table->setTableName(QStringLiteral("TBLTASAS"));
    m_table->setIndexName(QStringLiteral("FECHA"));
    m_source = new data::DataSource(m_table.get(), this);

    auto* layout = new QVBoxLayout(this);
    auto* title = new QHBoxLayout;
    title->addWidget(new QLabel(QStringLiteral("Tasa de Cambio para")));
    lblFecha = new QLabel;
    lblFecha->setObjectName(QStringLiteral("lblFecha"));
    title->addWidget(lblFecha);
    layout->addLayout(title);
    CalTasas = new QCalendarWidget;
    CalTasas->setObjectName(QStringLiteral("CalTasas"));
    CalTasas->setLocale(QLocale(QLocale::Spanish));
    CalTasas->setDateTextFormat(QDate::currentDate(), QTextCharFormat());
    layout->addWidget(CalTasas);
    edtCambio = ui::bind<ui::DBNumEdit>(m_source, QStringLiteral("CAMBIO"), QStringLiteral("edtCambio"));
    edtCambio->setToolTip(QStringLiteral("Una unidad de Moneda Extranjera expresada en moneda funcional"));
    layout->addWidget(edtCambio);
    auto* bottom = new QHBoxLayout;
    DBNavigator1 = new ui::DBNavigator;
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setDataSource(m_source);
    DBNavigator1->setVisibleButtons(ui::DBNavigator::Post | ui::DBNavigator::Cancel | ui::DBNavigator::Refresh);
    bottom->addWidget(DBNavigator1);
    spbPrint = new QToolButton;
    spbPrint->setObjectName(QStringLiteral("spbPrint"));
    spbPrint->setText(QStringLiteral("Imprimir"));
    bottom->addWidget(spbPrint);
    btnCerrar = new QPushButton(QStringLiteral("&Cerrar"));
    btnCerrar->setObjectName(QStringLiteral("btnCerrar"));
    bottom->addWidget(btnCerrar);
    layout->addLayout(bottom);

    // The buttons are reached by their keys (Alt+C closes): Enter goes
    // between the calendar and the rate alone.
    for (QToolButton* b : DBNavigator1->findChildren<QToolButton*>())
        b->setFocusPolicy(Qt::NoFocus);
    spbPrint->setFocusPolicy(Qt::NoFocus);
    btnCerrar->setFocusPolicy(Qt::NoFocus);

    connect(CalTasas, &QCalendarWidget::selectionChanged, this, [this] { CalTasasDateChange(); });
    connect(spbPrint, &QToolButton::clicked, this, [this] { spbPrintClick(); });
    connect(btnCerrar, &QPushButton::clicked, this, [this] { closeForm(); });
}

TfmCambio::~TfmCambio() = default;

// False means that the table did not open; the window then has no row to work on and must not be
// shown.
bool TfmCambio::Create()
{
    try {
        OpenTableOrAbort(*m_table);
    } catch (const SilentAbort&) {
        return false;
    }
    // The flag silences selectionChanged, and the handler is then called directly. Relying on the
    // signal would not do: the calendar sends none when PeriodStart is already the selected date.
    m_changing = true;
    CalTasas->setSelectedDate(gParams.PeriodStart);
    m_changing = false;
    CalTasasDateChange();
    return true;
}

bool TfmCambio::FormKeyDown(QKeyEvent* event)
{
    // The keypad's Enter carries KeypadModifier, so that one is allowed; with Shift, Ctrl or Alt
    // the key goes to the base class.
    const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                       !(event->modifiers() & ~Qt::KeypadModifier);
    QWidget* focus = QApplication::focusWidget();
    // Focus sits on a widget inside the calendar, not on the calendar itself, hence the ancestor
    // test.
    if (enter && focus && CalTasas->isAncestorOf(focus)) {
        edtCambio->setFocus(Qt::TabFocusReason);
        return true;
    }
    return TfmOLM::FormKeyDown(event);
}

void TfmCambio::postPending()
{
    // Every day visited keeps its row, with or without a rate typed.
    if (m_table->isEditing())
        m_table->post();
}

void TfmCambio::CalTasasDateChange()
{
    if (m_changing)
        return;
    QDate date = CalTasas->selectedDate();
    // Only days of the session's year are kept. With Year "2024", choosing 3 January 2025 puts the
    // calendar back on PeriodStart, and the rest of the method works with that date.
    if (date.year() != gParams.Year.toInt()) {
        m_changing = true;
        CalTasas->setSelectedDate(gParams.PeriodStart);
        m_changing = false;
        date = CalTasas->selectedDate();
    }
    try {
        // The row of the day being left is stored before locate moves the table away from it.
        postPending();
        if (!m_table->locate(QStringLiteral("FECHA"), date)) {
            // The new row stays in edit mode with its date and user filled in; the next change of
            // date, a print or the closing posts it.
            m_table->append();
            m_table->fieldByName(QStringLiteral("FECHA"))->setValue(date);
            m_table->fieldByName(QStringLiteral("USER"))->setAsString(gParams.UserName);
        }
    } catch (const data::DataError& e) {
        // An aborted operation is passed over in silence; other data errors are shown.
        if (!dynamic_cast<const data::OperationAborted*>(&e))
            Dialogs::error(e.message());
    }
    // Uses the program's default locale, which main sets to Colombian Spanish: 5 March 2024 reads
    // "marzo 5 de 2024".
    const QLocale locale;
    lblFecha->setText(locale.monthName(date.month(), QLocale::LongFormat) + QLatin1Char(' ') +
                      QString::number(date.day()) + QStringLiteral(" de ") + QString::number(date.year()));
}

void TfmCambio::spbPrintClick()
{
    // With a preview of this title already open, nothing is posted and no second report is built.
    if (ActivatePreviewIfOpen(QStringLiteral("Tasa de Cambio")))
        return;
    try {
        // Stores the rate still being typed before the report is created.
        if (m_table->isEditing())
            m_table->post();
        // The preview keeps the report for its text printing, and frees it.
        PreviewAndKeep(std::make_unique<TrptTasaCambio>());
    } catch (const SilentAbort&) {
    } catch (const data::DataError& e) {
        if (!dynamic_cast<const data::OperationAborted*>(&e))
            Dialogs::error(e.message());
    }
}

void TfmCambio::showEvent(QShowEvent* event)
{
    TfmOLM::showEvent(event);
    // Focus stays on the child that last had it, provided it is visible in this window; otherwise,
    // as on first opening, it goes to the calendar.
    QWidget* kept = focusWidget();
    if (!kept || !isAncestorOf(kept) || !kept->isVisibleTo(this))
        CalTasas->setFocus(Qt::OtherFocusReason);
}

void TfmCambio::closeEvent(QCloseEvent* event)
{
    // Closing is never held up: a row that cannot be posted is dropped without a message, so that
    // the table can be closed and the event accepted.
    try {
        postPending();
    } catch (const data::DataError&) {
        m_table->cancel();
    }
    m_table->close();
    event->accept();
}

} // namespace zav
