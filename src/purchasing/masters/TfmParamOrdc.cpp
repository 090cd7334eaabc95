/*
 * Shows the purchasing parameters in a tabbed window, tracks whether anything was changed and
 * writes them back to the parameters file. The constructor builds the controls; Create must
 * follow, since it opens the accounts table and makes the m_ini object that loading and saving
 * both go through. Loading copies the file into the controls, and shown() gathers them back into
 * the one structure that validation and saving work from. The enabled state of spbAceptar doubles
 * as the pending-changes flag: ActivarBotones raises it, Create, a cancel and a successful save
 * lower it, and closeEvent reads it.
 */
#include "purchasing/masters/TfmParamOrdc.h"

#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/TfmSrchDlg.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/os/IniFile.h"
#include "sales/rules/InvoicingSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

namespace {

using PurchasingParameters::Group;
using PurchasingParameters::Page;

double numberOf(const QLineEdit* edit)
{
    QString text = edit->text().trimmed();
    text.replace(u',', u'.');
    return text.toDouble();
}

// Limits what can be typed to digits before the separator and decimals after it. With 3 and 2,
// "100,25" is accepted and "1000" is not. Each part is optional, so the edit may be left empty,
// which numberOf reads as 0.
QLineEdit* numberEdit(const QString& name, QWidget* parent, int decimals, int digits)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAlignment(Qt::AlignRight);
    // Digits with one decimal separator, point or comma, as the file reads.
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,%1}([.,]\\d{0,%2})?").arg(digits).arg(decimals)), edit));
    return edit;
}

} // namespace

TfmParamOrdc::TfmParamOrdc(QWidget* owner) : TfmOLM(owner)
{
    setObjectName(QStringLiteral("fmParamOrdc"));
    setWindowTitle(QStringLiteral("Parámetros de Ordenes de Compra"));
    TblCuentas = makeTable(QStringLiteral("TblCuentas"), QStringLiteral("TBLKONCB"), QStringLiteral("CDGOCTA"));
    TblCuentas->setReadOnly(true);
    TblCuentas->setFilter(PurchasingParameters::kAccountFilter);
    TblCuentas->setFiltered(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tlbParamOrdc"));
    auto tool = [&](const char* name, const QString& hint, QStyle::StandardPixmap icon) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        b->setIcon(style()->standardIcon(icon));
        // A click on the bar leaves the keyboard in the account edit, so no FocusOut reaches
        // eventFilter. That is why spbAceptarClick checks the focused account itself.
        b->setFocusPolicy(Qt::NoFocus);
        bar->addWidget(b);
        return b;
    };
    spbAceptar = tool("spbAceptar", QStringLiteral("Guardar Cambios"), QStyle::SP_DialogSaveButton);
    spbCancelar = tool("spbCancelar", QStringLiteral("Cancelar Cambios"), QStyle::SP_DialogCancelButton);
    bar->addSeparator();
    tbtSalir = tool("tbtSalir", QStringLiteral("Salir"), QStyle::SP_DialogCloseButton);
    // Save and cancel share one handler, which tells them apart by the button passed to it.
    for (QToolButton* b : {spbAceptar, spbCancelar})
        connect(b, &QToolButton::clicked, this, [this, b] { runCommand([this, b] { spbAceptarClick(b); }); });
    connect(tbtSalir, &QToolButton::clicked, this, [this] { closeForm(); });
    layout->addWidget(bar);

    pgcOpciones = new QTabWidget(this);
    pgcOpciones->setObjectName(QStringLiteral("pgcOpciones"));
    layout->addWidget(pgcOpciones);
    auto page = [this](const char* name, const QString& caption) {
        auto* w = new QWidget(pgcOpciones);
        w->setObjectName(QString::fromLatin1(name));
        pgcOpciones->addTab(w, caption);
        return w;
    };
    tbsCtaIva = page("tbsCtaIva", QStringLiteral("Cuenta IVA"));
    tbsRetefuente = page("tbsRetefuente", QStringLiteral("Retención en la Fuente"));
    tbsReteIca = page("tbsReteIca", QStringLiteral("Rete-ICA"));
    tbsReteIva = page("tbsReteIva", QStringLiteral("Rete - IVA"));

    auto* vat = new QFormLayout(tbsCtaIva);
    edtCtaIva = accountEdit(QStringLiteral("edtCtaIva"), tbsCtaIva);
    vat->addRow(QStringLiteral("Cuenta de Impuesto a las compras"), edtCtaIva->parentWidget());
    edtCtaDevIva = accountEdit(QStringLiteral("edtCtaDevIva"), tbsCtaIva);
    vat->addRow(QStringLiteral("Cuenta de Devoluciones Impuesto a las compras"), edtCtaDevIva->parentWidget());

    // One withholding page as data. The double pointers address this window's own members, so the
    // loop below fills chkReteFuente, edtCrReteIca and the rest as it builds each page.
    struct PageSpec
    {
        QWidget* page;
        QCheckBox** check;
        const char* checkName;
        QString caption;
        QGroupBox** group;
        QString suffix;
        QLineEdit** account;
        QLineEdit** base;
        QLineEdit** rate;
        int decimals;
    };
    // The last value is the number of decimals its rate takes: 1.2345 can be typed on the ICA
    // page, while the other two stop at 1.23.
    const PageSpec pages[] = {
        {tbsRetefuente, &chkReteFuente, "chkReteFuente", QStringLiteral("Aplicar Retención en la Fuente Automática"),
         &grbReteFuente, QStringLiteral("Retefuente"), &edtCrRetefuente, &edtBaseRetefuente, &edtPorcRetefuente, 2},
        {tbsReteIca, &chkReteIca, "chkReteIca", QStringLiteral("Aplicar Rete - ICA Automático"), &grbReteIca,
         QStringLiteral("ReteIca"), &edtCrReteIca, &edtBaseReteIca, &edtPorcReteIca, 4},
        {tbsReteIva, &chkReteIva, "chkReteIva", QStringLiteral("Aplicar Rete - IVA Automático"), &grbReteIva,
         QStringLiteral("ReteIva"), &edtCrReteIva, &edtBaseReteIva, &edtPorcReteIva, 2},
    };
    for (const PageSpec& s : pages) {
        auto* column = new QVBoxLayout(s.page);
        *s.check = new QCheckBox(s.caption, s.page);
        (*s.check)->setObjectName(QString::fromLatin1(s.checkName));
        column->addWidget(*s.check);
        *s.group = withholdingGroup(s.page, s.suffix, *s.account, *s.base, *s.rate, s.decimals);
        column->addWidget(*s.group);
        column->addStretch();
    }
    // At source and VAT withheld: switched off, the group is emptied and
    // closed. ICA: the switch alone changes.
    connect(chkReteFuente, &QCheckBox::clicked, this, [this](bool on) { SetGroupEnabled(grbReteFuente, on); });
    // clicked answers the user only, not setChecked. A load that sets the switches must therefore
    // call SetGroupEnabled itself.
    connect(chkReteIva, &QCheckBox::clicked, this, [this](bool on) { SetGroupEnabled(grbReteIva, on); });
    connect(chkReteIca, &QCheckBox::clicked, this, [this] { ActivarBotones(); });
    // textEdited is not sent for setText, so filling the edits from the file does not count as a
    // change here.
    for (QLineEdit* edit : {edtCtaIva, edtCtaDevIva, edtCrRetefuente, edtCrReteIca, edtCrReteIva, edtBaseRetefuente,
                            edtPorcRetefuente, edtBaseReteIca, edtPorcReteIca, edtBaseReteIva, edtPorcReteIva})
        connect(edit, &QLineEdit::textEdited, this, [this] { ActivarBotones(); });
    // Pages are turned with the mouse: Tab and Enter walk the controls.
    pgcOpciones->setFocusPolicy(Qt::NoFocus);
    // The tab bar is a child widget with a focus policy of its own, so setting the tab widget's is
    // not enough.
    for (QTabBar* tabs : findChildren<QTabBar*>())
        tabs->setFocusPolicy(Qt::NoFocus);
    resize(560, 300);
}

TfmParamOrdc::~TfmParamOrdc() = default;

// Builds an account edit and its search button inside a row widget, and returns the edit. Callers
// must put edit->parentWidget() in their layout, or the button is left out. Joining m_accounts is
// what gives the edit F4, the check on leaving and blanking instead of "0" when its group is
// closed.
QLineEdit* TfmParamOrdc::accountEdit(const QString& name, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto* edit = new QLineEdit(row);
    edit->setObjectName(name);
    edit->setMaxLength(20);
    auto* search = new QPushButton(QStringLiteral("..."), row);
    // Drops the "edt" of the name: edtCtaIva gets the button btnCtaIva.
    search->setObjectName(QStringLiteral("btn") + name.mid(3));
    // If the button took the keyboard, clicking it would count as leaving the edit, and a
    // half-typed account would be refused before the search could open.
    search->setFocusPolicy(Qt::NoFocus);
    search->setMaximumWidth(30);
    h->addWidget(edit, 1);
    h->addWidget(search);
    connect(search, &QPushButton::clicked, this, [this, edit] { runCommand([this, edit] { BotonClick(edit); }); });
    edit->installEventFilter(this);
    m_accounts << edit;
    return edit;
}

// Builds the group of one withholding. The three edits are handed back through the reference
// parameters, which are the window's own members.
QGroupBox* TfmParamOrdc::withholdingGroup(QWidget* page, const QString& suffix, QLineEdit*& account, QLineEdit*& base,
                                          QLineEdit*& rate, int rateDecimals)
{
    auto* group = new QGroupBox(page);
    // The group's name is spelled grbReteFuente while its edits use the suffix as it comes
    // (edtCrRetefuente), hence the special case.
    group->setObjectName(QStringLiteral("grb") + (suffix == QLatin1String("Retefuente") ? QStringLiteral("ReteFuente")
                                                                                          : suffix));
    auto* form = new QFormLayout(group);
    account = accountEdit(QStringLiteral("edtCr") + suffix, group);
    form->addRow(QStringLiteral("Cuenta Contable"), account->parentWidget());
    base = numberEdit(QStringLiteral("edtBase") + suffix, group, 2, 15);
    form->addRow(QStringLiteral("Base Mínima"), base);
    rate = numberEdit(QStringLiteral("edtPorc") + suffix, group, rateDecimals, 3);
    form->addRow(QStringLiteral("% Aplicar"), rate);
    // A rate above 100 is taken back to 100 as it is left.
    connect(rate, &QLineEdit::editingFinished, this, [rate] {
        if (numberOf(rate) > 100)
            rate->setText(QStringLiteral("100"));
    });
    return group;
}

bool TfmParamOrdc::Create()
{
    try {
        // A table that will not open throws; it becomes a false return, and m_ini is then still
        // null, so the window must not be loaded or saved.
        OpenTableOrAbort(*TblCuentas);
    } catch (const std::exception&) {
        return false;
    }
    // Without a global module or local connection the path is built from an empty folder.
    data::Connection* local = dmGlobal ? dmGlobal->AdsLocal() : nullptr;
    m_ini = std::make_unique<os::IniFile>(PurchasingParameters::FilePath(local ? local->path() : QString()));
    pgcOpciones->setCurrentWidget(tbsCtaIva);
    LoadPurchasingParameters();
    SetGroupEnabled(grbReteFuente, chkReteFuente->isChecked());
    SetGroupEnabled(grbReteIva, chkReteIva->isChecked());
    // Must come after the load and the group calls: SetGroupEnabled ends by enabling both buttons,
    // and the window would open as if it had changes pending.
    spbAceptar->setEnabled(false);
    spbCancelar->setEnabled(false);
    return true;
}

// Needs the m_ini that Create makes. It leaves save and cancel enabled, so each caller turns them
// off afterwards.
void TfmParamOrdc::LoadPurchasingParameters()
{
    // What another user saved since is read too; a file that is not there
    // shows the defaults, and the first save makes it.
    if (!m_ini->load())
        Dialogs::error(PurchasingParameters::kReadErrorMessage);
    const ParametrosOrdc p = PurchasingParameters::Read(*m_ini);
    const QSignalBlocker blockVat(edtCtaIva);
    edtCtaIva->setText(p.VatAccount);
    edtCtaDevIva->setText(p.ReturnVatAccount);
    const std::tuple<QCheckBox*, QLineEdit*, QLineEdit*, QLineEdit*, ParametrosOrdc::Withholding> groups[] = {
        {chkReteFuente, edtCrRetefuente, edtBaseRetefuente, edtPorcRetefuente, p.AtSource},
        {chkReteIca, edtCrReteIca, edtBaseReteIca, edtPorcReteIca, p.IcaWithheld},
        {chkReteIva, edtCrReteIva, edtBaseReteIva, edtPorcReteIva, p.VatWithheld}};
    // The ICA group is not passed to SetGroupEnabled below, so its account and figures stay
    // visible with its switch off. The other two are blanked when theirs is off, whatever the file
    // holds.
    for (const auto& [check, account, base, rate, w] : groups) {
        check->setChecked(w.applies);
        account->setText(w.creditAccount);
        base->setText(InvoicingSettings::NumberText(w.minimumBase));
        rate->setText(InvoicingSettings::NumberText(w.percentage));
    }
    // The switches' own handlers, as their state is set.
    SetGroupEnabled(grbReteFuente, chkReteFuente->isChecked());
    SetGroupEnabled(grbReteIva, chkReteIva->isChecked());
}

// The parameters as they stand on screen, unchecked. Each withholding is filled by position:
// switch, credit account, minimum base, percentage.
ParametrosOrdc TfmParamOrdc::shown() const
{
    ParametrosOrdc p;
    p.VatAccount = edtCtaIva->text().trimmed();
    p.ReturnVatAccount = edtCtaDevIva->text().trimmed();
    p.AtSource = {chkReteFuente->isChecked(), edtCrRetefuente->text().trimmed(), numberOf(edtBaseRetefuente),
                  numberOf(edtPorcRetefuente)};
    p.IcaWithheld = {chkReteIca->isChecked(), edtCrReteIca->text().trimmed(), numberOf(edtBaseReteIca),
                     numberOf(edtPorcReteIca)};
    p.VatWithheld = {chkReteIva->isChecked(), edtCrReteIva->text().trimmed(), numberOf(edtBaseReteIva),
                     numberOf(edtPorcReteIva)};
    return p;
}

QWidget* TfmParamOrdc::pageOf(Page page) const
{
    switch (page) {
    case Page::Vat:
        return tbsCtaIva;
    case Page::AtSource:
        return tbsRetefuente;
    case Page::Ica:
        return tbsReteIca;
    case Page::VatWithheld:
        break;
    }
    return tbsReteIva;
}

// Checks the screen, not the file, and writes nothing. The page is turned because the refused
// field may be on one that is hidden.
bool TfmParamOrdc::ValidatePurchasingParameters()
{
    const std::optional<PurchasingParameters::Refusal> refusal = PurchasingParameters::Validate(shown());
    if (!refusal)
        return true;
    Dialogs::warning(refusal->message);
    pgcOpciones->setCurrentWidget(pageOf(refusal->page));
    return false;
}

// Writes what is shown without checking it, so ValidatePurchasingParameters has to pass first, as
// spbAceptarClick ensures.
bool TfmParamOrdc::SavePurchasingParameters()
{
    if (!PurchasingParameters::Write(*m_ini, shown())) {
        Dialogs::error(PurchasingParameters::kWriteErrorMessage);
        return false;
    }
    return true;
}

void TfmParamOrdc::SetGroupEnabled(QGroupBox* group, bool enabled)
{
    // The search goes through all levels, so the account edit and its button are reached inside
    // their row widget.
    for (QWidget* w : group->findChildren<QWidget*>()) {
        w->setEnabled(enabled);
        auto* edit = qobject_cast<QLineEdit*>(w);
        if (!edit || enabled)
            continue;
        // Only closing a group changes its text. Opening it again does not bring the old values
        // back; a cancel does, by reading the file again.
        edit->setText(m_accounts.contains(edit) ? QString() : QStringLiteral("0"));
    }
    ActivarBotones();
}

// Nothing is compared with the file: a value typed and then typed back still counts as a pending
// change.
void TfmParamOrdc::ActivarBotones()
{
    spbAceptar->setEnabled(true);
    spbCancelar->setEnabled(true);
}

void TfmParamOrdc::BotonClick(QLineEdit* edit)
{
    // F4 and the button both arrive here, and a closed group must keep its account blank.
    if (!edit->isEnabled())
        return;
    TblCuentas->refresh();
    if (SearchDialog().SearchTable(nullptr, TblCuentas, {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA")},
                                   {QStringLiteral("Código"), QStringLiteral("Nombre")},
                                   QStringLiteral("Seleccione una Cuenta")) != TfmSrchDlg::mrOk ||
        TblCuentas->isEmpty())
        return;
    // setText does not send textEdited, so the change has to be flagged by hand on the next line.
    edit->setText(TblCuentas->fieldByName(QStringLiteral("CDGOCTA"))->asString().trimmed());
    ActivarBotones();
}

bool TfmParamOrdc::ValidarCuenta(QLineEdit* edit, QWidget* next)
{
    // Moving to a check box passes unchecked, so a withholding can be switched off without first
    // completing its account. A null next, as the save passes, is no check box and gets the full
    // check.
    if (qobject_cast<QCheckBox*>(next))
        return true;
    data::Connection* connection = TblCuentas->connection();
    const QString error = connection ? PurchasingParameters::AccountError(*connection, edit->text())
                                     : PurchasingParameters::kAccountRequiredMessage;
    if (error.isEmpty())
        return true;
    Dialogs::warning(error);
    return false;
}

bool TfmParamOrdc::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && m_accounts.contains(edit) && event->type() == QEvent::FocusOut && !m_checking) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Qt has already set the new focus widget when FocusOut arrives, so this is the control
        // being entered, or null when the keyboard leaves the application.
        QWidget* next = QApplication::focusWidget();
        // Only a move to another control of this window is checked: a
        // message box or another window taking the keyboard is not leaving.
        if (edit->isEnabled() && isVisible() && next && next != edit && isAncestorOf(next) &&
            reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // The warning box moves the keyboard itself; without the flag those focus events could
            // start a second check inside this one.
            m_checking = true;
            const bool passed = ValidarCuenta(edit, next);
            m_checking = false;
            if (!passed) {
                // The focus change is still under way here, so the return to the edit waits for
                // the event loop. By then the loop below has turned to the edit's page, so it is
                // visible to take the keyboard. With edit as context, the call is dropped if it is
                // destroyed first.
                QTimer::singleShot(0, edit, [edit] { edit->setFocus(); });
                for (QWidget* page : {tbsCtaIva, tbsRetefuente, tbsReteIca, tbsReteIva})
                    if (page->isAncestorOf(edit))
                        pgcOpciones->setCurrentWidget(page);
            }
        }
    }
    return TfmOLM::eventFilter(watched, event);
}

bool TfmParamOrdc::FormKeyDown(QKeyEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (event->key() == Qt::Key_F4 && edit && m_accounts.contains(edit)) {
        runCommand([this, edit] { BotonClick(edit); });
        return true;
    }
    return TfmOLM::FormKeyDown(event);
}

void TfmParamOrdc::spbAceptarClick(QObject* sender)
{
    // Cancel reads the file again, which enables both buttons, so they are turned off after it and
    // not before.
    if (sender == spbCancelar) {
        LoadPurchasingParameters();
        spbAceptar->setEnabled(false);
        spbCancelar->setEnabled(false);
        return;
    }
    // The account being typed is checked as if it were left.
    auto* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (focused && m_accounts.contains(focused) && focused->isEnabled() && !ValidarCuenta(focused, nullptr))
        return;
    // Nothing is written unless validation passes. Either failure returns with spbAceptar still
    // enabled, which closeEvent takes as a refused save.
    if (!ValidatePurchasingParameters() || !SavePurchasingParameters())
        return;
    spbAceptar->setEnabled(false);
    spbCancelar->setEnabled(false);
}

void TfmParamOrdc::showEvent(QShowEvent* event)
{
    TfmOLM::showEvent(event);
    // The window opens with the keyboard in its first account.
    QWidget* kept = focusWidget();
    // A window shown again keeps its focused control, unless that is the window itself or sits on
    // a page now hidden.
    if (!kept || kept == this || !isAncestorOf(kept) || !kept->isVisibleTo(this))
        edtCtaIva->setFocus();
}

void TfmParamOrdc::closeEvent(QCloseEvent* event)
{
    // Answering no closes the window and drops the changes.
    if (spbAceptar->isEnabled() && Dialogs::confirm(QStringLiteral("Desea guardar los cambios?"))) {
        spbAceptarClick(spbAceptar);
        // A refused save keeps the window open with what was typed.
        if (spbAceptar->isEnabled()) {
            event->ignore();
            return;
        }
    }
    TfmOLM::closeEvent(event);
}

} // namespace zav
