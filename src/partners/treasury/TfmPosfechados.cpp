/*
 * A modal dialog in which the user picks one instrument from a table lent by the caller.
 * PickInstrument attaches the table, runs the dialog and detaches it again; the choice is returned
 * as the table's current row, with true or false telling whether it was accepted. Typing an amount
 * moves the current row to the first value beginning with those digits. The event filter joins the
 * search box and the grid, so the keyboard alone is enough to search, move and choose.
 */
#include "partners/treasury/TfmPosfechados.h"

#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBGrid.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

TfmPosfechados::TfmPosfechados(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("fmPosfechados"));
    setWindowTitle(QStringLiteral("Posfechados para Consignar"));
    setModal(true);
    resize(560, 380);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    tbtOK = new QToolButton(ToolBar1);
    tbtOK->setObjectName(QStringLiteral("tbtOK"));
    tbtOK->setText(QStringLiteral("OK"));
    tbtOK->setToolTip(QStringLiteral("Aceptar"));
    tbtSalir = new QToolButton(ToolBar1);
    tbtSalir->setObjectName(QStringLiteral("tbtSalir"));
    tbtSalir->setText(QStringLiteral("Salir"));
    tbtSalir->setToolTip(QStringLiteral("Salir"));
    ToolBar1->addWidget(tbtOK);
    ToolBar1->addWidget(tbtSalir);

    lblValor = new QLabel(QStringLiteral("Valor del Documento"), this);
    lblValor->setObjectName(QStringLiteral("lblValor"));
    edtValor = new QLineEdit(QStringLiteral("0"), this);
    edtValor->setObjectName(QStringLiteral("edtValor"));
    edtValor->setToolTip(QStringLiteral("Digite el valor del documento a buscar"));
    edtValor->installEventFilter(this);

    // The source starts without a table, so the grid is empty until PickInstrument supplies one.
    dtsPosfechados = new data::DataSource(nullptr, this);
    dtsPosfechados->setObjectName(QStringLiteral("dtsPosfechados"));
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setDataSource(dtsPosfechados);
    DBGrid1->addColumn(QStringLiteral("NUMCHECK"), QStringLiteral("NUMERO"), 0, true);
    DBGrid1->addColumn(QStringLiteral("FECCHECK"), QStringLiteral("FECHA"), 0, true);
    DBGrid1->addColumn(QStringLiteral("BENCHECK"), QStringLiteral("DETALLE"), 0, true);
    DBGrid1->addColumn(QStringLiteral("VALCHECK"), QStringLiteral("VALOR"), 0, true);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->addWidget(new QLabel(StatusBar1), 1);
    StatusBar1->addWidget(new QLabel(StatusBar1), 1);

    auto* search = new QHBoxLayout;
    search->addWidget(lblValor);
    search->addWidget(edtValor);
    search->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ToolBar1);
    layout->addLayout(search);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(StatusBar1);

    // The filter watches the grid as well, so Enter accepts from either control; the search keys
    // are handled for edtValor alone.
    DBGrid1->installEventFilter(this);

    connect(tbtOK, &QToolButton::clicked, this, &QDialog::accept);
    connect(tbtSalir, &QToolButton::clicked, this, &QDialog::reject);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) { accept(); });
}

// The same dialog under another name and title. The caller receives a new object, which is deleted
// with its owner if one was given.
TfmPosfechados* TfmPosfechados::PendingForDeposit(QWidget* owner)
{
    auto* dialog = new TfmPosfechados(owner);
    dialog->setObjectName(QStringLiteral("FMPENPORCONSIG"));
    dialog->setWindowTitle(QStringLiteral("Pendientes por Consignar"));
    return dialog;
}

TfmPosfechados::~TfmPosfechados()
{
    // The caller's table outlives the dialog: the grid lets go of it first.
    dtsPosfechados->setDataSet(nullptr);
}

bool TfmPosfechados::PickInstrument(data::Table* table)
{
    // Kept for the search and the arrow keys, which move the caller's own table: the row left
    // current is the answer.
    m_table = table;
    dtsPosfechados->setDataSet(table);
    if (table && !table->active())
        OpenTableOrAbort(*table);
    // Whatever the caller was waiting on, the user now chooses.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    edtValor->setFocus();
    const bool chosen = exec() == QDialog::Accepted;
    // Detached as soon as the dialog closes, so the caller can go on using the table without the
    // grid following it. The row position is not touched.
    dtsPosfechados->setDataSet(nullptr);
    return chosen;
}

// Works out what the search box will hold once the key is applied, because the filter sees the key
// before the box does. Only a single digit or the decimal separator counts; other keys give an
// empty text, which means no search.
QString TfmPosfechados::SearchTextAfter(const QString& key) const
{
    if (key.size() != 1)
        return {};
    const QChar c = key.at(0);
    const QChar separator = gParams.DecimalSeparator.isNull() ? QLatin1Char('.') : gParams.DecimalSeparator;
    if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && c != separator)
        return {};
    QString text = edtValor->text();
    // Typing replaces the selection, so it is dropped first: with "150" in the box, "50" selected
    // and "2" pressed, the result is "12".
    if (edtValor->hasSelectedText())
        text.remove(edtValor->selectionStart(), edtValor->selectedText().size());
    return text + c;
}

// Compares text, not amounts: with a comma as separator 1500 becomes "1500,00", which "15" and
// "1500,0" both match. The first match in the table's order becomes current and later ones are not
// considered.
bool TfmPosfechados::LocateByValue(const QString& text)
{
    if (!m_table || !m_table->active() || text.isEmpty())
        return false;
    const QChar separator = gParams.DecimalSeparator.isNull() ? QLatin1Char('.') : gParams.DecimalSeparator;
    // The scan moves the caller's table, so the starting row is remembered for when nothing
    // matches.
    const qint64 start = m_table->bookmark();
    for (m_table->first(); !m_table->eof(); m_table->next()) {
        QString value = QString::number(m_table->fieldByName(QStringLiteral("VALCHECK"))->asFloat(), 'f', 2);
        // QString::number writes a point whatever the locale, while the user types the configured
        // separator.
        value.replace(QLatin1Char('.'), separator);
        if (value.startsWith(text))
            return true;
    }
    // Nothing starts so: the grid stays where it was.
    if (start > 0)
        m_table->gotoBookmark(start);
    else
        m_table->first();
    return false;
}

void TfmPosfechados::edtValorKeyPress(const QString& key)
{
    const QString text = SearchTextAfter(key);
    // A key that is not part of an amount leaves the list where it is.
    if (!text.isEmpty())
        LocateByValue(text);
}

bool TfmPosfechados::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == edtValor || watched == DBGrid1) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter chooses the row shown, as OK does, from the search or the
        // list alike.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & ~Qt::KeypadModifier)) {
            // Returning true consumes the key, so Enter does not also reach the control or the
            // dialog's default button.
            accept();
            return true;
        }
        if (watched == edtValor) {
            // Up and Down walk the list without leaving the search.
            if (m_table && m_table->active() && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) {
                if (key->key() == Qt::Key_Down)
                    m_table->next();
                else
                    m_table->prior();
                // The arrow has done its work on the table and is kept from the search box.
                return true;
            }
            // The key is not consumed here: the search runs on the text to come, and the box then
            // receives the character as usual.
            if (!key->text().isEmpty())
                edtValorKeyPress(key->text());
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zav
