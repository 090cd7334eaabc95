/*
 * Copies invoices of another year of the same company into the current one, after the user has
 * picked them from a month's list. Create must succeed first, as it fills the years and, through
 * them, the months; "Ver Datos" then connects AdsOrigen to the chosen year and opens the query.
 * The ticks are kept in m_marks as joined keys, outside the data: the calculated INC field shows
 * them, reopen can restrict the list to them, and the import turns them back into invoice keys.
 * Year and month on show are remembered apart from the boxes, which may have moved on since.
 */
#include "admin/exchange/TFmImpFactura.h"

#include "admin/rules/InvoiceImport.h"
#include "frame/core/Parametros.h"
#include "frame/data/CompanyYearLocator.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/TfmSrchDlg.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

namespace ii = InvoiceImport;

namespace {

const QString kConfirmCaption = QStringLiteral("Confirmar");
const QString kMarkField = QStringLiteral("INC");

// Makes one text of the three key parts, trimmed so that padded field values still match a stored
// tick. Source "FV", an empty prefix and number "123" give "FV", tab, tab, "123".
QString joinedKey(const QString& source, const QString& prefix, const QString& number)
{
    return source.trimmed() + u'\t' + prefix.trimmed() + u'\t' + number.trimmed();
}

// Undoes joinedKey. The split keeps empty parts, so an empty prefix comes back as the empty middle
// part and the number stays third; a part that is lacking comes back empty.
ii::InvoiceKey splitKey(const QString& joined)
{
    const QStringList parts = joined.split(u'\t');
    return {parts.value(0), parts.value(1), parts.value(2)};
}

// The "Inc" column: a flat check box, ticked for a chosen invoice.
class MarkDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Draws the cell in two steps: first the plain item without its text, which keeps the
    // background and selection, then the box on top.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        // "T" is what the INC calculation writes for a ticked invoice; it must be read before the
        // text is cleared, or the letter would be painted under the box.
        const bool ticked = cell.text == QStringLiteral("T");
        cell.text.clear();
        QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
        QStyleOptionButton box;
        box.state = QStyle::State_Enabled | (ticked ? QStyle::State_On : QStyle::State_Off);
        box.features = QStyleOptionButton::Flat;
        const QSize size = style->sizeFromContents(QStyle::CT_CheckBox, &box, QSize(), cell.widget);
        // The box is as high as the style wants but at least 2 pixels lower than the row: a style
        // height of 16 in a row of 14 gives a side of 12, starting 6 left of and 6 above the
        // centre.
        const int side = qMin(size.height(), option.rect.height() - 2);
        box.rect = QRect(option.rect.center().x() - side / 2, option.rect.center().y() - side / 2, side, side);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, cell.widget);
    }
};

} // namespace

TFmImpFactura::TFmImpFactura(QWidget* owner) : TfmOLM(owner), AdsOrigen(std::make_unique<data::Connection>())
{
    setObjectName(QStringLiteral("FmImpFactura"));
    setWindowTitle(QStringLiteral("Importar Facturas"));
    setWindowFlag(Qt::Tool);

    QryFaccbOri = makeQuery(QStringLiteral("QryFaccbOri"), AdsOrigen.get());
    // INC is no column of the source table: it is worked out from m_marks for the record at hand,
    // so ticking writes nothing to the source year.
    QryFaccbOri->addCalculatedField(kMarkField, data::FieldType::Character, 1);
    QryFaccbOri->onCalcFields = [this](data::Dataset& ds) {
        const QString key = joinedKey(ds.fieldByName(QStringLiteral("FNTEFAC"))->asString(),
                                      ds.fieldByName(QStringLiteral("PREFFAC"))->asString(),
                                      ds.fieldByName(QStringLiteral("CBTEFAC"))->asString());
        ds.fieldByName(kMarkField)->setValue(m_marks.contains(key) ? QStringLiteral("T") : QString());
    };
    DtsFacOri = makeSource(QryFaccbOri, QStringLiteral("DtsFacOri"));

    auto* layout = new QVBoxLayout(this);
    auto* choice = new QHBoxLayout;
    choice->addWidget(new QLabel(QString::fromUtf8("Año:"), this));
    cbxAnos = new QComboBox(this);
    cbxAnos->setObjectName(QStringLiteral("cbxAnos"));
    choice->addWidget(cbxAnos);
    choice->addWidget(new QLabel(QStringLiteral("Mes:"), this));
    cbxMeses = new QComboBox(this);
    cbxMeses->setObjectName(QStringLiteral("cbxMeses"));
    cbxMeses->setMinimumContentsLength(10);
    choice->addWidget(cbxMeses);
    sbtVerDatos = new QPushButton(QStringLiteral("Ver Datos"), this);
    sbtVerDatos->setObjectName(QStringLiteral("sbtVerDatos"));
    choice->addWidget(sbtVerDatos);
    sbtBuscar = new QToolButton(this);
    sbtBuscar->setObjectName(QStringLiteral("sbtBuscar"));
    sbtBuscar->setText(QStringLiteral("..."));
    sbtBuscar->setToolTip(QStringLiteral("Ubicar factura"));
    choice->addWidget(sbtBuscar);
    choice->addStretch(1);
    layout->addLayout(choice);

    dbgFacturas = new ui::DBGrid(this);
    dbgFacturas->setObjectName(QStringLiteral("dbgFacturas"));
    dbgFacturas->setReadOnly(true);
    // A list to choose from: Tab leaves it for the next control.
    dbgFacturas->setTabKeyNavigation(false);
    dbgFacturas->setDataSource(DtsFacOri);
    dbgFacturas->addColumn(kMarkField, QStringLiteral("Inc"), 36, true);
    dbgFacturas->addColumn(QStringLiteral("FNTEFAC"), QStringLiteral("Fnte"), 0, true);
    dbgFacturas->addColumn(QStringLiteral("PREFFAC"), QStringLiteral("Pref"), 0, true);
    dbgFacturas->addColumn(QStringLiteral("CBTEFAC"), QStringLiteral("Comprobante"), 0, true);
    // Column 0 is INC, the first column added above; a column put before it would take over the
    // check box painting.
    dbgFacturas->setItemDelegateForColumn(0, new MarkDelegate(dbgFacturas));
    dbgFacturas->installEventFilter(this);
    connect(dbgFacturas, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex&) { runCommand([this] { dbgFacturasDblClick(); }); });
    layout->addWidget(dbgFacturas, 1);

    auto* below = new QHBoxLayout;
    lblNota = new QLabel(QStringLiteral("Doble click o barra espaciadora\r\npara seleccionar."), this);
    lblNota->setObjectName(QStringLiteral("lblNota"));
    below->addWidget(lblNota);
    chbxVer = new QCheckBox(QStringLiteral("Ver seleccionados"), this);
    chbxVer->setObjectName(QStringLiteral("chbxVer"));
    below->addWidget(chbxVer);
    layout->addLayout(below);
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    // A range of 0 to 0 would make Qt show a busy bar, so the idle gauge gets 0 to 1.
    Gauge1->setRange(0, 1);
    Gauge1->setValue(0);
    Gauge1->hide();
    layout->addWidget(Gauge1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    sbtImportar = new QPushButton(QStringLiteral("Importar"), this);
    sbtImportar->setObjectName(QStringLiteral("sbtImportar"));
    sbtImportar->setEnabled(false);
    buttons->addWidget(sbtImportar);
    sbtSalir = new QPushButton(QStringLiteral("Salir"), this);
    sbtSalir->setObjectName(QStringLiteral("sbtSalir"));
    buttons->addWidget(sbtSalir);
    layout->addLayout(buttons);

    connect(cbxAnos, &QComboBox::currentIndexChanged, this, [this](int) { loadMonths(); });
    // The commands that touch data go through runCommand, here and for the grid's double click and
    // space bar.
    connect(sbtVerDatos, &QPushButton::clicked, this, [this] { runCommand([this] { sbtVerDatosClick(); }); });
    connect(sbtBuscar, &QToolButton::clicked, this, [this] { runCommand([this] { sbtBuscarClick(); }); });
    connect(chbxVer, &QCheckBox::toggled, this, [this](bool) { runCommand([this] { chbxVerClick(); }); });
    connect(sbtImportar, &QPushButton::clicked, this, [this] { runCommand([this] { sbtImportarClick(); }); });
    connect(sbtSalir, &QPushButton::clicked, this, [this] { sbtSalirClick(); });
    setTabOrder(cbxAnos, cbxMeses);
    setTabOrder(cbxMeses, sbtVerDatos);
    setTabOrder(sbtVerDatos, dbgFacturas);
    setTabOrder(dbgFacturas, chbxVer);
    setTabOrder(chbxVer, sbtImportar);
    setTabOrder(sbtImportar, sbtSalir);
    resize(480, 420);
}

TFmImpFactura::~TFmImpFactura() = default;

// Fills the year box and, from it, the month box. It returns false, after telling the user, when
// there is no other year to import from.
bool TFmImpFactura::Create()
{
    const QList<ii::YearChoice> years =
        ii::OtherYears(*dmGlobal->AdsGlobal(), gParams.CompanyCode, gParams.Year.trimmed().toInt());
    if (years.isEmpty()) {
        Dialogs::showMessage(ii::kNoEarlierYears);
        return false;
    }
    for (const ii::YearChoice& y : years) {
        // The entry goes in before the box item: the first item added to an empty box makes it
        // current and so calls loadMonths, which looks the year up in m_years by the same index.
        m_years << YearEntry{y.year, y.firstMonth};
        cbxAnos->addItem(QString::number(y.year));
    }
    cbxAnos->setCurrentIndex(0);
    loadMonths();
    return true;
}

// Rebuilds the months for the current year, since its first month can differ from another year's.
// With no valid year the box stays empty.
void TFmImpFactura::loadMonths()
{
    const int at = cbxAnos->currentIndex();
    cbxMeses->clear();
    if (at < 0 || at >= m_years.size())
        return;
    cbxMeses->addItems(ii::MonthChoices(m_years[at].firstMonth));
    cbxMeses->setCurrentIndex(0);
}

void TFmImpFactura::sbtVerDatosClick()
{
    const int at = cbxAnos->currentIndex();
    if (at < 0 || at >= m_years.size())
        return;
    const int year = m_years[at].year;
    // A month text that gives no period ends the command here, before the list on show is touched.
    const auto period = ii::MonthPeriod(cbxMeses->currentText(), year);
    if (!period)
        return;
    // The locator lives only for this call and serves to find and prepare the folder; the list and
    // the import read through AdsOrigen, which stays connected afterwards.
    CompanyYearLocator source(*dmGlobal->AdsGlobal(), gParams.CompanyCode.trimmed(), year);
    if (!source.exists()) {
        Dialogs::showMessage(source.folder() + QStringLiteral("\rNo existe"));
        return;
    }
    source.bringUpToDate();
    // The query closes before its connection is dropped and pointed at the new folder.
    QryFaccbOri->close();
    AdsOrigen->disconnect();
    AdsOrigen->setCreatesStore(false);
    AdsOrigen->setConnectPath(source.folder());
    AdsOrigen->connect();
    // The ticks belong to the data shown: another year or month starts
    // with none.
    if (year != m_shownYear || cbxMeses->currentText() != m_shownMonth)
        m_marks.clear();
    // These must be set before reopen, which takes its period from them and not from the boxes.
    m_shownYear = year;
    m_shownMonth = cbxMeses->currentText();
    reopen();
    updateButtons();
    dbgFacturas->setFocus();
}

// Runs the list query again for the month on show and returns to the invoice that was current, if
// it is still listed. Before the first "Ver Datos" the year is 0 and nothing happens.
void TFmImpFactura::reopen()
{
    if (!m_shownYear)
        return;
    // The period can be used unchecked below, because sbtVerDatosClick stores a month and year
    // only after MonthPeriod has accepted them.
    const auto period = ii::MonthPeriod(m_shownMonth, m_shownYear);
    // Read before the query is prepared anew, while the old record can still be reached.
    const QString at = QryFaccbOri->active() ? currentKey() : QString();
    QList<ii::InvoiceKey> chosen;
    for (const QString& k : m_marks)
        chosen << splitKey(k);
    // A null pointer means no restriction to the ticks. An empty list is not the same: it is what
    // gets passed when the box is checked and nothing is ticked.
    ii::PrepareSourceQuery(*QryFaccbOri, *period, chbxVer->isChecked() ? &chosen : nullptr);
    QryFaccbOri->open();
    if (!at.isEmpty()) {
        const ii::InvoiceKey key = splitKey(at);
        QryFaccbOri->locate(QStringLiteral("FNTEFAC;PREFFAC;CBTEFAC"), QVariantList{key.source, key.prefix, key.number});
    }
}

// Gives the current invoice in the form used by m_marks, or empty text when the query is closed or
// has no rows.
QString TFmImpFactura::currentKey() const
{
    if (!QryFaccbOri->active() || QryFaccbOri->isEmpty())
        return {};
    return joinedKey(QryFaccbOri->fieldByName(QStringLiteral("FNTEFAC"))->asString(),
                     QryFaccbOri->fieldByName(QStringLiteral("PREFFAC"))->asString(),
                     QryFaccbOri->fieldByName(QStringLiteral("CBTEFAC"))->asString());
}

// Flips the tick of the current invoice; double click and space bar both end here. With an empty
// list there is no key and nothing changes.
void TFmImpFactura::dbgFacturasDblClick()
{
    const QString key = currentKey();
    if (key.isEmpty())
        return;
    if (m_marks.contains(key))
        m_marks.remove(key);
    else
        m_marks.insert(key);
    if (chbxVer->isChecked())
        reopen(); // a cleared invoice leaves the ticked ones' list
    else
        QryFaccbOri->refresh();
    dbgFacturas->viewport()->update();
    updateButtons();
}

void TFmImpFactura::chbxVerClick()
{
    reopen();
}

// Opens the search dialog over the listed invoices. The three lists of fields, titles and flags
// run parallel, one entry per key column.
void TFmImpFactura::sbtBuscarClick()
{
    if (!QryFaccbOri->active())
        return;
    SearchDialog().SearchQueryByColumns(
        DtsFacOri, QryFaccbOri, {QStringLiteral("FNTEFAC"), QStringLiteral("PREFFAC"), QStringLiteral("CBTEFAC")},
        {QStringLiteral("Fuente"), QStringLiteral("Prefijo"), QStringLiteral("Comprobante")},
        QStringLiteral("Facturas Clientes "), {true, true, true}, QColor(Qt::blue),
        QApplication::palette().color(QPalette::ToolTipBase));
    dbgFacturas->setFocus();
}

// Imports the ticked invoices after a confirmation, in this order: lock the buttons, run, unlock,
// rebuild the list, tell a failure.
void TFmImpFactura::sbtImportarClick()
{
    if (m_marks.isEmpty() || !Dialogs::confirm(ii::kConfirmImport, kConfirmCaption))
        return;
    sbtImportar->setEnabled(false);
    sbtSalir->setEnabled(false);
    // One step per ticked invoice; the check above keeps the maximum at 1 or more.
    Gauge1->setRange(0, int(m_marks.size()));
    Gauge1->setValue(0);
    Gauge1->show();
    ii::Run run;
    run.source = AdsOrigen.get();
    run.target = dmGlobal->AdsLocal();
    for (const QString& k : m_marks)
        run.invoices << splitKey(k);
    // Lets the import put its own questions to the user during the run, under the same caption as
    // the first one.
    run.confirm = [](const QString& question) { return Dialogs::confirm(question, kConfirmCaption); };
    run.progress = [this](int done, int) {
        Gauge1->setValue(done);
        // Paints at once instead of waiting for the event loop, which does not regain control
        // while the import works inside this handler.
        Gauge1->repaint();
    };
    const ii::Outcome outcome = ii::ImportInvoices(run);
    Gauge1->hide();
    Gauge1->setValue(0);
    // After a failure the ticks stay, so the run can be completed.
    if (outcome.done)
        m_marks.clear();
    sbtSalir->setEnabled(true);
    // The ticks are settled by now, so a checked "Ver seleccionados" lists only what is still
    // ticked, and updateButtons enables "Importar" only if something is left to import.
    reopen();
    updateButtons();
    // The message comes last, when the window is already usable and up to date behind it.
    if (!outcome.done)
        Dialogs::error(outcome.message);
}

void TFmImpFactura::sbtSalirClick()
{
    closeForm();
}

// "Importar" follows the ticks alone, so this has to be called after a change to m_marks.
void TFmImpFactura::updateButtons()
{
    sbtImportar->setEnabled(!m_marks.isEmpty());
}

// Catches the space bar before the grid does and treats it as a double click; returning true keeps
// the grid from handling the key as well.
bool TFmImpFactura::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dbgFacturas && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        runCommand([this] { dbgFacturasDblClick(); });
        return true;
    }
    return TfmOLM::eventFilter(watched, event);
}

} // namespace zav
