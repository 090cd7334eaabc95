/*
 * Lets an administrator open or close the periods of the session's company and year for one user
 * at a time. Create filters and opens the two tables, then builds the month list and after it the
 * user list, in that order because the users need the default flags the months produce. Picking a
 * user copies that user's flags into the check boxes, and ticking a box writes them back to a
 * hidden list. Nothing from the boxes reaches ZAVMESES until GrabarClick runs, from the button or
 * from the question asked on closing.
 */
#include "frame/admin/TfmCierreMes.h"
#include "frame/core/DocumentCodes.h"

#include "frame/core/GlobalConstants.h"
#include "frame/core/Parametros.h"
#include "frame/core/PeriodRestrictions.h"
#include "frame/core/SilentAbort.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace zav {

namespace {

} // namespace

TfmCierreMes::TfmCierreMes(QWidget* owner) : TfmOLM(owner)
{
    setObjectName(QStringLiteral("fmCierreMes"));
    setWindowTitle(QStringLiteral("Restricciones de acceso"));
    // The window frees itself when it closes, so it has to be created on the heap and not used
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    auto* users = new QVBoxLayout;
    users->addWidget(new QLabel(QStringLiteral("Usuarios")));
    lstUsuarios = new QListWidget;
    lstUsuarios->setObjectName(QStringLiteral("lstUsuarios"));
    users->addWidget(lstUsuarios);
    auto* months = new QVBoxLayout;
    months->addWidget(new QLabel(QStringLiteral("Meses")));
    chkMeses = new QListWidget;
    chkMeses->setObjectName(QStringLiteral("chkMeses"));
    months->addWidget(chkMeses);
    // Never shown: it is the working copy of the flags. Row n here belongs to row n of
    // lstUsuarios, so both lists must be filled and cleared together.
    lstPerfil = new QListWidget;
    lstPerfil->setObjectName(QStringLiteral("lstPerfil"));
    lstPerfil->hide();
    lists->addLayout(users);
    lists->addLayout(months);
    lists->addWidget(lstPerfil);
    layout->addLayout(lists);
    auto* legend = new QHBoxLayout;
    legend->addWidget(new QLabel(QStringLiteral("Acceso Permitido")));
    legend->addWidget(new QLabel(QStringLiteral("Acceso Denegado")));
    layout->addLayout(legend);
    auto* buttons = new QHBoxLayout;
    btnGrabar = new QPushButton(QStringLiteral("Grabar Cambios"));
    btnGrabar->setObjectName(QStringLiteral("btnGrabar"));
    // The enabled state doubles as the mark for unsaved changes: StoreUserPeriods sets it, a
    // successful save clears it and closeEvent reads it.
    btnGrabar->setEnabled(false);
    btnSalir = new QPushButton(QStringLiteral("Salir"));
    btnSalir->setObjectName(QStringLiteral("btnSalir"));
    buttons->addWidget(btnGrabar);
    buttons->addWidget(btnSalir);
    layout->addLayout(buttons);

    connect(lstUsuarios, &QListWidget::currentRowChanged, this, [this] { ShowUserPeriods(); });
    // itemChanged also fires when the code sets a check state. Without the m_showing test, showing
    // a user would store half-drawn flags over the real ones and mark the window as changed.
    connect(chkMeses, &QListWidget::itemChanged, this, [this] {
        if (!m_showing)
            StoreUserPeriods();
    });
    connect(btnGrabar, &QPushButton::clicked, this, [this] { GrabarClick(); });
    connect(btnSalir, &QPushButton::clicked, this, [this] { SalirClick(); });

    data::Connection* global = dmGlobal ? dmGlobal->AdsGlobal() : nullptr;
    m_tblUsuarios = std::make_unique<data::Table>(global);
    m_tblUsuarios->setTableName(QStringLiteral("ZAVMESES"));
    m_tblUsuarios->setIndexName(QStringLiteral("USUARIO"));
    m_tblAnnos = std::make_unique<data::Table>(global);
    m_tblAnnos->setTableName(QStringLiteral("ZavEjerc"));
}

// Defined here because the header only declares data::Table, and unique_ptr needs the full type to
// destroy it.
TfmCierreMes::~TfmCierreMes() = default;

QString TfmCierreMes::companyCode() const
{
    return gParams.CompanyCode.trimmed();
}

int TfmCierreMes::year() const
{
    return gParams.Year.toInt();
}

// The filters go on before the tables open, so every later locate and walk sees just this company
// and year. A SilentAbort ends the call without a message here, while a DataError is shown first;
// both give false.
bool TfmCierreMes::Create()
{
    // Bound values: the company code is data, never part of the filter text.
    const QVariantMap params{{QStringLiteral("e"), companyCode()}, {QStringLiteral("y"), year()}};
    m_tblUsuarios->setFilter(QStringLiteral("CODI_EMPRE = :e AND YEAR = :y"), params);
    m_tblUsuarios->setFiltered(true);
    m_tblAnnos->setFilter(QStringLiteral("CODI_EMPRE = :e AND YEAR = :y"), params);
    m_tblAnnos->setFiltered(true);
    try {
        OpenTableOrAbort(*m_tblUsuarios);
        OpenTableOrAbort(*m_tblAnnos);
        FillPeriodList();
        FillUserPeriods();
    } catch (const SilentAbort&) {
        return false;
    } catch (const data::DataError& e) {
        Dialogs::error(e.message());
        return false;
    }
    return true;
}

// Row 0 of chkMeses is the first month, not always January. With MESINI at 4 the loop starts at
// period 4, takes MonthNames.value(3) for row 0, and flag position 0 then means that month. The
// session's first month stands in when the year has no row, and anything outside 1 to 12 becomes
// 1.
void TfmCierreMes::FillPeriodList()
{
    // The periods the session dialog lists for the year: from its first month
    // to the closing period.
    int firstMonth = gParams.FirstMonth;
    if (m_tblAnnos->active() && !m_tblAnnos->isEmpty())
        firstMonth = m_tblAnnos->fieldByName(QStringLiteral("MESINI"))->asInteger();
    if (firstMonth < 1 || firstMonth > 12)
        firstMonth = 1;
    m_showing = true;
    chkMeses->clear();
    for (int period = firstMonth; period <= kClosingMonth; ++period) {
        auto* item = new QListWidgetItem(MonthNames.value(period - 1), chkMeses);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    m_showing = false;
    m_defaultFlags = PeriodRestrictions::openFlags(firstMonth);
}

// First gives a row to every listed user who has none for this company and year, then loads both
// lists from the table. A second run adds nothing for users already found by locate.
void TfmCierreMes::FillUserPeriods()
{
    auto store = m_tblUsuarios->connection()->store();
    QSqlQuery users = store->execute(
        QStringLiteral("SELECT USUARIO, TIPO FROM ZAVUSERS WHERE TIPO = 'U' AND USUARIO <> 'OVERSEE' ORDER BY RECNO"),
        {}, QStringLiteral("ZAVUSERS"));
    for (bool any = users.next(); any; any = users.next()) {
        const QString user = users.value(0).toString();
        if (m_tblUsuarios->locate(QStringLiteral("USUARIO"), user))
            continue;
        // PERFIL is not set on the new row. A row whose PERFIL reads empty is listed below with
        // m_defaultFlags, and those flags are stored at the next save.
        m_tblUsuarios->append();
        m_tblUsuarios->fieldByName(QStringLiteral("USUARIO"))->setAsString(user);
        m_tblUsuarios->fieldByName(QStringLiteral("TIPO"))->setAsString(users.value(1).toString());
        m_tblUsuarios->fieldByName(QStringLiteral("YEAR"))->setAsInteger(year());
        m_tblUsuarios->fieldByName(QStringLiteral("CODI_EMPRE"))->setAsString(companyCode());
        m_tblUsuarios->post();
    }
    lstUsuarios->clear();
    lstPerfil->clear();
    // Listed in table order, which is the order the rows were made in.
    m_tblUsuarios->setIndexName(QString());
    for (m_tblUsuarios->first(); !m_tblUsuarios->eof(); m_tblUsuarios->next()) {
        lstUsuarios->addItem(m_tblUsuarios->fieldByName(QStringLiteral("USUARIO"))->asString());
        const QString flags = m_tblUsuarios->fieldByName(QStringLiteral("PERFIL"))->asString();
        lstPerfil->addItem(flags.isEmpty() ? m_defaultFlags : flags);
    }
    // The user index was dropped just for the walk above; it is put back for the lookups by user
    // that GrabarClick makes.
    m_tblUsuarios->setIndexName(QStringLiteral("USUARIO"));
    if (lstUsuarios->count() > 0)
        lstUsuarios->setCurrentRow(0);
    // Called outright as well as through the row signal, so that with no users at all the months
    // still get the default flags.
    ShowUserPeriods();
}

// A '0' means open and ticks the box; another character, or a position past the end of the text,
// leaves it unticked. With "0010", rows 0, 1 and 3 are ticked, row 2 is not, and neither is any
// row from 4 on.
void TfmCierreMes::ShowUserPeriods()
{
    const int row = lstUsuarios->currentRow();
    const QString flags = row >= 0 && row < lstPerfil->count() ? lstPerfil->item(row)->text() : m_defaultFlags;
    m_showing = true;
    for (int i = 0; i < chkMeses->count(); ++i)
        chkMeses->item(i)->setCheckState(i < flags.size() && flags.at(i) == QLatin1Char('0') ? Qt::Checked
                                                                                             : Qt::Unchecked);
    m_showing = false;
}

// Rebuilds the whole text from the boxes, one character per row in list order, so its length
// always equals the number of periods shown. With no user selected there is nowhere to keep it and
// the click changes no flags.
void TfmCierreMes::StoreUserPeriods()
{
    const int row = lstUsuarios->currentRow();
    if (row < 0 || row >= lstPerfil->count())
        return;
    btnGrabar->setEnabled(true);
    QString flags;
    for (int i = 0; i < chkMeses->count(); ++i)
        flags += chkMeses->item(i)->checkState() == Qt::Checked ? QLatin1Char('0') : QLatin1Char('1');
    lstPerfil->item(row)->setText(flags);
}

// Writes the flags of all listed users, changed or not, and skips a user whose row is no longer
// found. On an error the row being edited is cancelled and the button stays enabled, so the save
// can be tried again.
void TfmCierreMes::GrabarClick()
{
    try {
        for (int i = 0; i < lstUsuarios->count(); ++i) {
            if (!m_tblUsuarios->locate(QStringLiteral("USUARIO"), lstUsuarios->item(i)->text()))
                continue;
            m_tblUsuarios->edit();
            m_tblUsuarios->fieldByName(QStringLiteral("PERFIL"))->setAsString(lstPerfil->item(i)->text());
            m_tblUsuarios->post();
        }
    } catch (const data::DataError& e) {
        if (m_tblUsuarios->isEditing())
            m_tblUsuarios->cancel();
        // OperationAborted is a kind of DataError, so it lands here too, but it ends the save
        // without a message.
        if (!dynamic_cast<const data::OperationAborted*>(&e))
            Dialogs::error(QStringLiteral("Error Grabando Restricciones\r") + e.message());
        return;
    }
    btnGrabar->setEnabled(false);
}

void TfmCierreMes::SalirClick()
{
    closeForm();
}

// The question appears just when there are unsaved changes; answering no closes the window and
// leaves the table as it was.
void TfmCierreMes::closeEvent(QCloseEvent* event)
{
    if (btnGrabar->isEnabled() &&
        Dialogs::message(MsgIcon::Question, QStringLiteral("Desea Grabar los cambios?"), Yes | No) == Yes)
        GrabarClick();
    event->accept();
}

} // namespace zav
