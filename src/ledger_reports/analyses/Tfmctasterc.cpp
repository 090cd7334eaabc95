/*
 * Builds a launcher window where the user picks a span of third-party codes, a span of account
 * codes and two dates, and then previews the transactions report for them. The constructor only
 * makes the tables and widgets. Create opens both tables and fills the four code edits from their
 * first and last rows, so it has to run before those edits hold useful defaults. The print button
 * reads the same edits and dates back and hands them to TRptctasterc.
 */
#include "ledger_reports/analyses/Tfmctasterc.h"

#include "frame/data/DataUtils.h"
#include "ledger_reports/analyses/TRptctasterc.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DateEdit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

namespace {

// Lays a range out as two rows of caption, edit and search button, with the lower end on top. The
// edits and buttons already exist in the range; adding them to the grid makes the box their
// parent, as Qt layouts do with the widgets they manage.
QGroupBox* transactionsRangeBox(QWidget* owner, const QString& title, const QString& fromCaption, const QString& toCaption,
                    const TfmReportLauncher::CodeRange& range)
{
    auto* box = new QGroupBox(title, owner);
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(fromCaption, box), 0, 0);
    grid->addWidget(range.from, 0, 1);
    grid->addWidget(range.searchFrom, 0, 2);
    grid->addWidget(new QLabel(toCaption, box), 1, 0);
    grid->addWidget(range.to, 1, 1);
    grid->addWidget(range.searchTo, 1, 2);
    return box;
}

// The first and last codes of a master, in code order.
void transactionsFirstAndLast(data::Table& master, const QString& field, const TfmReportLauncher::CodeRange& range)
{
    // An empty master has no row to read a code from, so both edits keep the text they had.
    if (master.isEmpty())
        return;
    master.first();
    range.from->setText(master.fieldByName(field)->asString().trimmed());
    master.last();
    range.to->setText(master.fieldByName(field)->asString().trimmed());
    // Goes back to the first row, so that reading the defaults does not leave the table on its
    // last record.
    master.first();
}

} // namespace

Tfmctasterc::Tfmctasterc(QWidget* owner) : TfmReportLauncher(owner)
{
    setObjectName(QStringLiteral("fmctasterc"));
    setWindowTitle(QStringLiteral("Transacciones  Cuenta - Tercero"));
    m_accounts = makeTable(QStringLiteral("tblCuentas"), QStringLiteral("TBLKONCB"), QStringLiteral("CDGOCTA"));
    // The third argument here is NIT, while the code shown and read from this table is NITBTCR;
    // the two names are not interchangeable.
    m_parties = makeTable(QStringLiteral("tblTerceros"), QStringLiteral("TBLKONTC"), QStringLiteral("NIT"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tlbCtasTerc"));
    layout->addWidget(bar);
    btnImprimir = addToolButton(bar, "btnImprimir", QStringLiteral("Imprimir"), [this] { btnImprimirClick(); });
    btnSalir = addToolButton(bar, "btnSalir", QStringLiteral("Salir"), [this] { closeForm(); });

    Lookup parties;
    parties.rows = m_parties;
    parties.source = makeSource(m_parties, QStringLiteral("dtsTerceros"));
    parties.codeField = QStringLiteral("NITBTCR");
    parties.nameField = QStringLiteral("BENETCR");
    parties.titles = {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")};
    parties.caption = QStringLiteral("Seleccione un Tercero");
    terceros = codeRange(QStringLiteral("edtTerIni"), QStringLiteral("edtTerFin"), QStringLiteral("btnTerIni"),
                         QStringLiteral("btnTerFin"), QStringLiteral("Buscar Tercero"), parties, true);
    Lookup accounts;
    accounts.rows = m_accounts;
    accounts.source = makeSource(m_accounts, QStringLiteral("dtsCuentas"));
    accounts.codeField = QStringLiteral("CDGOCTA");
    accounts.nameField = QStringLiteral("NOMBCTA");
    accounts.titles = {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")};
    accounts.caption = QStringLiteral("Seleccione una Cuenta");
    cuentas = codeRange(QStringLiteral("edtCtaIni"), QStringLiteral("edtCtaFin"), QStringLiteral("btnCtaIni"),
                        QStringLiteral("btnCtaFin"), QStringLiteral("Buscar Cuenta"), accounts, true);

    auto* body = new QHBoxLayout;
    body->addWidget(transactionsRangeBox(this, QStringLiteral("Terceros"), QStringLiteral("De"), QStringLiteral("Hasta"), terceros));
    body->addWidget(
        transactionsRangeBox(this, QStringLiteral("Cuenta"), QStringLiteral("Cta Inicial"), QStringLiteral("Cta Final"), cuentas));
    layout->addLayout(body);
    auto* dates = new QGroupBox(QStringLiteral("Rango de Fechas"), this);
    auto* dateRow = new QHBoxLayout(dates);
    dtpDesde = periodStartEdit(QStringLiteral("dtpDesde"));
    dtpHasta = periodEndEdit(QStringLiteral("dtpHasta"));
    dateRow->addWidget(new QLabel(QStringLiteral("De"), dates));
    dateRow->addWidget(dtpDesde);
    dateRow->addWidget(new QLabel(QStringLiteral("Hasta"), dates));
    dateRow->addWidget(dtpHasta);
    layout->addWidget(dates);
    layout->addStretch(1);

    // Each call puts its second widget right after its first, so the calls must follow the chain
    // in order: third parties, accounts, dates.
    setTabOrder(terceros.from, terceros.to);
    setTabOrder(terceros.to, cuentas.from);
    setTabOrder(cuentas.from, cuentas.to);
    setTabOrder(cuentas.to, dtpDesde);
    setTabOrder(dtpDesde, dtpHasta);
}

bool Tfmctasterc::Create()
{
    try {
        // Both tables open before any edit is filled, so a failure in either one leaves all four
        // code edits untouched.
        OpenTableOrAbort(*m_accounts);
        OpenTableOrAbort(*m_parties);
    } catch (const data::DataError& e) {
        // An aborted operation adds no message here, while any other data error shows its own.
        // Both end in false.
        if (!dynamic_cast<const data::OperationAborted*>(&e))
            Dialogs::error(e.message());
        return false;
    }
    transactionsFirstAndLast(*m_accounts, QStringLiteral("CDGOCTA"), cuentas);
    transactionsFirstAndLast(*m_parties, QStringLiteral("NITBTCR"), terceros);
    return true;
}

void Tfmctasterc::showEvent(QShowEvent* event)
{
    TfmReportLauncher::showEvent(event);
    // The window opens with the keyboard on the first range.
    if (!m_shown) {
        // Set once and not cleared, so hiding and showing the window again does not pull the focus
        // back to the first edit.
        m_shown = true;
        terceros.from->setFocus();
    }
}

TfrmPreview* Tfmctasterc::btnImprimirClick()
{
    // The first date edit that refuses its typed text ends the print with nullptr, before either
    // date is read for the report.
    for (ui::DateEdit* edit : {dtpDesde, dtpHasta})
        if (!edit->acceptTyped())
            return nullptr;
    // Accounts go before third parties in this call, the reverse of their order in the window.
    return TRptctasterc::RunTransactions({cuentas.first(), cuentas.last()}, {terceros.first(), terceros.last()},
                                         dtpDesde->date(), dtpHasta->date());
}

QSize Tfmctasterc::sizeHint() const
{
    return QSize(640, 300);
}

} // namespace zav
