/*
 * Edits the invoicing parameters kept in an ini file, one settings group at a time. Create opens
 * the accounts and the file, then loads the groups into m_params and the controls. A change by the
 * user enables the page's Accept and Cancel, and those enabled buttons are themselves the mark of
 * pending changes that guardPages consults before a tab may turn. Accept checks, reads the
 * controls back into m_params, saves and shows the group again, while Cancel reloads it; both end
 * with the buttons disabled. The print page stands apart: its own button writes the print mode
 * under the user's name.
 */
#include "sales/masters/TfmParamFA.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/Parametros.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/forms/TfmSrchDlg.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/os/IniFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace zav {

namespace {

using Group = InvoicingSettings::Group;

const QString kPendingChanges = QStringLiteral("Debe Salvar o cancelar los cambios");
// The print-mode page's folder of designed invoice formats.
constexpr int kInvoiceFormatsFolder = 1;

double numberOf(const QLineEdit* edit)
{
    QString text = edit->text().trimmed();
    text.replace(u',', u'.');
    return text.toDouble();
}

QString textOf(const QLineEdit* edit)
{
    return edit->text().trimmed();
}

// Up to twelve digits and six decimals can be typed, such as 1500000 or 2,5, but no sign and no
// thousands separator. numberOf relies on this, since it turns each comma into a decimal point.
QLineEdit* numberEdit(const QString& name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAlignment(Qt::AlignRight);
    // Digits with one decimal separator, point or comma, as the file reads.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,12}([.,]\\d{0,6})?")), edit));
    return edit;
}

QCheckBox* checkBox(const QString& name, const QString& caption, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

QWidget* page(QTabWidget* pages, const QString& name, const QString& caption)
{
    auto* w = new QWidget(pages);
    w->setObjectName(name);
    pages->addTab(w, caption);
    return w;
}

} // namespace

// One enabled button is enough to count as pending. guardPages reads this state, so enabling or
// disabling a pair for some other reason also changes whether the tabs can be turned.
bool TfmParamFA::ButtonPair::enabled() const
{
    return accept->isEnabled() || cancel->isEnabled();
}

void TfmParamFA::ButtonPair::setEnabled(bool on)
{
    accept->setEnabled(on);
    cancel->setEnabled(on);
}

TfmParamFA::TfmParamFA(QWidget* owner) : TfmOLM(owner)
{
    setObjectName(QStringLiteral("fmParamFA"));
    setWindowTitle(QString::fromUtf8("Parámetros Facturación"));
    tblCuentas = makeTable(QStringLiteral("tblCuentas"), QStringLiteral("TBLKONCB"), QStringLiteral("CDGOCTA"));
    tblCuentas->setReadOnly(true);
    // The parameters post to detail accounts without interface only.
    tblCuentas->setFilter(
        QStringLiteral("TIPOCTA = :tipo AND IFSECTA = :interfase"),
        {{QStringLiteral("tipo"), QStringLiteral("D")}, {QStringLiteral("interfase"), QString(kInterfaceNone)}});
    tblCuentas->setFiltered(true);

    auto* layout = new QVBoxLayout(this);
    pgcPrincipal = new QTabWidget(this);
    pgcPrincipal->setObjectName(QStringLiteral("pgcPrincipal"));
    layout->addWidget(pgcPrincipal);
    tbsCuentasEnc = page(pgcPrincipal, QStringLiteral("tbsCuentasEnc"), QStringLiteral("Cuentas y Encabezados"));
    tbsRetenciones = page(pgcPrincipal, QStringLiteral("tbsRetenciones"), QStringLiteral("AutoRetenciones"));

    pgcCuentas = new QTabWidget(tbsCuentasEnc);
    pgcCuentas->setObjectName(QStringLiteral("pgcCuentas"));
    pgcCuentas->setTabPosition(QTabWidget::South);
    (new QVBoxLayout(tbsCuentasEnc))->addWidget(pgcCuentas);
    tbsCuentas = page(pgcCuentas, QStringLiteral("tbsCuentas"), QStringLiteral("Cuentas"));
    tbsDescuentos = page(pgcCuentas, QStringLiteral("tbsDescuentos"), QStringLiteral("Descuentos"));
    tbsEncabezados = page(pgcCuentas, QStringLiteral("tbsEncabezados"), QStringLiteral("Encabezados e Items"));
    tbsImpresion = page(pgcCuentas, QStringLiteral("tbsImpresion"), QString::fromUtf8("Impresión Factura"));

    pgcRetenciones = new QTabWidget(tbsRetenciones);
    pgcRetenciones->setObjectName(QStringLiteral("pgcRetenciones"));
    pgcRetenciones->setTabPosition(QTabWidget::South);
    (new QVBoxLayout(tbsRetenciones))->addWidget(pgcRetenciones);

    buildAccountsPages();
    buildTextsPage();
    buildPrintPage();
    retFuente.group = Group::SelfWithholding;
    retIva.group = Group::VatWithholding;
    retIca.group = Group::IcaWithholding;
    buildWithholdingPage(retFuente, QString::fromUtf8("Retención Fuente"),
                         QString::fromUtf8("Aplicar Auto-Retención Automática"));
    buildWithholdingPage(retIva, QString::fromUtf8("Retención I.V.A."),
                         QString::fromUtf8("Aplicar Retención de I.V.A  Automática"));
    buildWithholdingPage(retIca, QString::fromUtf8("Retención ICA"),
                         QString::fromUtf8("Aplicar Retención I.C.A  Automática"));

    // A page with changes pending keeps the others from being shown: the
    // bottom tabs look at their own pages' buttons, the top pages at all.
    guardPages(pgcPrincipal, [this] { return allPairs(); });
    guardPages(pgcCuentas, [this] { return QList<ButtonPair*>{&btnCuentas, &btnDescuentos, &btnTextos}; });
    guardPages(pgcRetenciones, [this] { return QList<ButtonPair*>{&retFuente.buttons, &retIva.buttons, &retIca.buttons}; });
    // The pages are turned with the mouse or Ctrl+Tab: Tab and Enter walk
    // the controls alone.
    for (QTabWidget* pages : findChildren<QTabWidget*>())
        pages->setFocusPolicy(Qt::NoFocus);
    for (QTabBar* tabs : findChildren<QTabBar*>())
        tabs->setFocusPolicy(Qt::NoFocus);
    resize(720, 520);
}

void TfmParamFA::showEvent(QShowEvent* event)
{
    TfmOLM::showEvent(event);
    // The window opens with the keyboard on the first control of its page.
    QWidget* kept = focusWidget();
    // Focus is left alone when it already rests on a visible control inside the window. It is
    // moved when there is none, when the window itself holds it, or when the control is outside
    // the window or on a hidden page.
    if (!kept || kept == this || !isAncestorOf(kept) || !kept->isVisibleTo(this))
        focusFirstControl(pgcCuentas->currentWidget());
}

TfmParamFA::~TfmParamFA() = default;

// Makes the code box and its search button but leaves placing them to addAccountRow. With
// checkedOnLeaving the code is looked up as soon as the box is left; the withholding pages pass
// false and have their debit account checked on Accept instead.
TfmParamFA::AccountBox TfmParamFA::accountBox(const QString& name, QWidget* parent, bool checkedOnLeaving)
{
    AccountBox box;
    box.edit = new QLineEdit(parent);
    box.edit->setObjectName(name);
    box.edit->setMaxLength(20);
    box.search = new QPushButton(QStringLiteral("..."), parent);
    // The first three letters are replaced, so "edtDevIva" gets the button "btnDevIva". Names
    // passed in need a three-letter prefix for this to hold.
    box.search->setObjectName(QStringLiteral("btn") + name.mid(3));
    // Without focus of its own the button does not take it from the code box when clicked, so a
    // half-typed code is not checked as a left one before the search opens.
    box.search->setFocusPolicy(Qt::NoFocus);
    box.search->setMaximumWidth(30);
    QLineEdit* edit = box.edit;
    connect(box.search, &QPushButton::clicked, this, [this, edit] { runCommand([this, edit] { pickAccount(edit); }); });
    MasterFormKit::OnF4(edit, [this, edit] { runCommand([this, edit] { pickAccount(edit); }); });
    if (checkedOnLeaving)
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { accountLeft(edit); });
    return box;
}

// Both buttons start enabled, as Qt makes them, and so count as pending until showGroup first
// disables them.
TfmParamFA::ButtonPair TfmParamFA::buttonPair(const QString& name, QWidget* parent)
{
    ButtonPair pair;
    pair.accept = new QPushButton(QStringLiteral("Aceptar"), parent);
    pair.accept->setObjectName(QStringLiteral("btnAceptar") + name);
    pair.cancel = new QPushButton(QStringLiteral("Cancelar"), parent);
    pair.cancel->setObjectName(QStringLiteral("btnCancelar") + name);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(pair.accept);
    row->addWidget(pair.cancel);
    // The parent must already have a box layout: the cast yields null for a missing layout or a
    // form layout. Callers set the column first, and ask for the pair last so that it lands at the
    // bottom.
    qobject_cast<QBoxLayout*>(parent->layout())->addLayout(row);
    return pair;
}

namespace {

// A labelled row of an account box: the code and its search button.
QLabel* addAccountRow(QFormLayout* form, const QString& caption, const TfmParamFA::AccountBox& box)
{
    auto* row = new QHBoxLayout;
    row->addWidget(box.edit, 1);
    row->addWidget(box.search);
    // The label is handed back so that a row can be hidden together with its box, as
    // showCashAccount does.
    auto* label = new QLabel(caption, box.edit->parentWidget());
    form->addRow(label, row);
    return label;
}

} // namespace

void TfmParamFA::buildAccountsPages()
{
    auto* column = new QVBoxLayout(tbsCuentas);
    auto* form = new QFormLayout;
    column->addLayout(form);
    ctaIva = accountBox(QStringLiteral("edtIva"), tbsCuentas, true);
    addAccountRow(form, QStringLiteral("Cuenta de I.V.A."), ctaIva);
    ctaDevIva = accountBox(QStringLiteral("edtDevIva"), tbsCuentas, true);
    addAccountRow(form, QStringLiteral("Cuenta I.V.A. Devoluciones"), ctaDevIva);
    chkAplicaCaja =
        checkBox(QStringLiteral("chkAplicaCaja"), QStringLiteral("Ventas y Devoluciones Contado a cuenta de caja"), tbsCuentas);
    form->addRow(chkAplicaCaja);
    ctaCaja = accountBox(QStringLiteral("edtCtaCaja"), tbsCuentas, true);
    lblCtaCaja = addAccountRow(form, QStringLiteral("Cuenta de Caja"), ctaCaja);
    chkFactNeg = checkBox(QStringLiteral("chkFactNeg"),
                          QString::fromUtf8("Permitir facturación que genere saldo negativo en inventario"), tbsCuentas);
    form->addRow(chkFactNeg);
    chkCostos =
        checkBox(QStringLiteral("chkCostos"), QString::fromUtf8("Control en los costos de  la facturación"), tbsCuentas);
    form->addRow(chkCostos);
    column->addStretch();
    btnCuentas = buttonPair(QStringLiteral("Cuentas"), tbsCuentas);

    auto* discounts = new QVBoxLayout(tbsDescuentos);
    auto* discountForm = new QFormLayout;
    discounts->addLayout(discountForm);
    ctaDescGravado = accountBox(QStringLiteral("edtDescGravado"), tbsDescuentos, true);
    addAccountRow(discountForm, QStringLiteral("Descuentos Ventas Gravadas"), ctaDescGravado);
    ctaDescExento = accountBox(QStringLiteral("edtDescExento"), tbsDescuentos, true);
    addAccountRow(discountForm, QStringLiteral("Descuentos Ventas Exentas"), ctaDescExento);
    ctaDescExcluido = accountBox(QStringLiteral("edtDescExcluido"), tbsDescuentos, true);
    addAccountRow(discountForm, QStringLiteral("Descuentos Ventas Excluidas"), ctaDescExcluido);
    discounts->addStretch();
    btnDescuentos = buttonPair(QStringLiteral("Descuentos"), tbsDescuentos);

    // The VAT and VAT-return accounts, the cash account and the two
    // switches of the page make its changes; the cost control does not.
    for (QLineEdit* edit : {ctaIva.edit, ctaDevIva.edit, ctaCaja.edit})
        connect(edit, &QLineEdit::textChanged, this, [this] { accountsChanged(); });
    // The clicked signal does not fire when showGroup calls setChecked, so loading a group does
    // not pass through here and has to call showCashAccount itself.
    connect(chkAplicaCaja, &QCheckBox::clicked, this, [this] {
        showCashAccount();
        accountsChanged();
    });
    connect(chkFactNeg, &QCheckBox::clicked, this, [this] { accountsChanged(); });
    for (QLineEdit* edit : {ctaDescGravado.edit, ctaDescExento.edit, ctaDescExcluido.edit})
        connect(edit, &QLineEdit::textChanged, this, [this] {
            // Unlike clicked, textChanged also fires when showGroup fills the boxes. Without this
            // test, loading would mark the page as changed.
            if (!m_loading)
                btnDescuentos.setEnabled(true);
        });
    // Both pages save the same group and differ in the argument: true adds the cash account test,
    // which concerns a box on the accounts page alone.
    connect(btnCuentas.accept, &QPushButton::clicked, this, [this] { runCommand([this] { acceptAccounts(true); }); });
    connect(btnDescuentos.accept, &QPushButton::clicked, this,
            [this] { runCommand([this] { acceptAccounts(false); }); });
    // Either Cancel reloads the whole accounts group, so the boxes of both pages return to the
    // file's values and both pairs are disabled.
    for (QPushButton* cancel : {btnCuentas.cancel, btnDescuentos.cancel})
        connect(cancel, &QPushButton::clicked, this,
                [this] { runCommand([this] { LoadInvoicingSettings({Group::Accounts}); }); });
}

void TfmParamFA::buildTextsPage()
{
    auto* column = new QVBoxLayout(tbsEncabezados);
    auto* memos = new QHBoxLayout;
    // Builds a titled box with an editor inside, puts it in the upper row and returns the editor;
    // its parentWidget is the box. The lambda captures by reference, which holds because it is
    // called only within this method.
    auto memo = [&](const QString& name, const QString& caption) {
        auto* box = new QGroupBox(caption, tbsEncabezados);
        auto* edit = new QPlainTextEdit(box);
        edit->setObjectName(name);
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        // Tab moves to the next control instead of putting a tab character into the printed text.
        edit->setTabChangesFocus(true);
        (new QVBoxLayout(box))->addWidget(edit);
        memos->addWidget(box);
        connect(edit, &QPlainTextEdit::textChanged, this, [this] {
            if (!m_loading)
                btnTextos.setEnabled(true);
        });
        return edit;
    };
    memEncIzq = memo(QStringLiteral("memEncIzq"), QStringLiteral("Encabezado Izquierdo"));
    memEncDer = memo(QStringLiteral("memEncDer"), QStringLiteral("Encabezado Derecho"));
    column->addLayout(memos);
    auto* footer = new QHBoxLayout;
    memPie = memo(QStringLiteral("memPie"), QStringLiteral("Pie de Facturas Standar"));
    // The helper has already put this box in the upper row. Adding it to another layout moves it,
    // so the footer ends up below the two headers.
    footer->addWidget(memPie->parentWidget());
    column->addLayout(footer);
    auto* form = new QFormLayout;
    edtItems = new QSpinBox(tbsEncabezados);
    edtItems->setObjectName(QStringLiteral("edtItems"));
    edtItems->setRange(0, 999);
    form->addRow(QStringLiteral("Items a Imprimi en la factura."), edtItems);
    column->addLayout(form);
    connect(edtItems, &QSpinBox::valueChanged, this, [this] {
        if (!m_loading)
            btnTextos.setEnabled(true);
    });
    // Comes after the memos' and the counter's connections, which is fine because those lambdas
    // read btnTextos when they run and not when they are made.
    btnTextos = buttonPair(QStringLiteral("Textos"), tbsEncabezados);
    connect(btnTextos.accept, &QPushButton::clicked, this,
            [this] { runCommand([this] { SaveInvoicingSettings({Group::Texts}); }); });
    connect(btnTextos.cancel, &QPushButton::clicked, this,
            [this] { runCommand([this] { LoadInvoicingSettings({Group::Texts}); }); });
}

void TfmParamFA::buildPrintPage()
{
    auto* column = new QVBoxLayout(tbsImpresion);
    auto* kind = new QGroupBox(QString::fromUtf8("Tipo de Impresión"), tbsImpresion);
    auto* kinds = new QHBoxLayout(kind);
    rbEstandar = new QRadioButton(QStringLiteral("Estandar"), kind);
    rbEstandar->setObjectName(QStringLiteral("rbEstandar"));
    rbPredisenado = new QRadioButton(QString::fromUtf8("Prediseñado"), kind);
    rbPredisenado->setObjectName(QStringLiteral("rbPredisenado"));
    kinds->addWidget(rbEstandar);
    kinds->addWidget(rbPredisenado);
    column->addWidget(kind);
    auto* form = new QFormLayout;
    cbxFormato = new QComboBox(tbsImpresion);
    cbxFormato->setObjectName(QStringLiteral("cbxFormato"));
    cbxFormato->addItems({QString::fromUtf8("Gráfico"), QStringLiteral("Impresora Texto")});
    lblFormato = new QLabel(QStringLiteral("Formato"), tbsImpresion);
    form->addRow(lblFormato, cbxFormato);
    lstFormatos = new QListWidget(tbsImpresion);
    lstFormatos->setObjectName(QStringLiteral("lstFormatos"));
    lblFormatos = new QLabel(QString::fromUtf8("Formatos Prediseñados"), tbsImpresion);
    form->addRow(lblFormatos, lstFormatos);
    edtCopias = new QSpinBox(tbsImpresion);
    edtCopias->setObjectName(QStringLiteral("edtCopias"));
    edtCopias->setRange(0, 99);
    form->addRow(QStringLiteral("Copias"), edtCopias);
    column->addLayout(form);
    column->addStretch();
    btnGrabar = new QPushButton(QStringLiteral("Grabar"), tbsImpresion);
    btnGrabar->setObjectName(QStringLiteral("btnGrabar"));
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(btnGrabar);
    column->addLayout(row);
    // Checked before the signals are connected, so the first arrangement is made once, by the
    // explicit call at the end.
    rbEstandar->setChecked(true);
    // Switching from one choice to the other toggles both buttons and runs showPrintChoice twice.
    // It works from the current state alone, so the second run changes nothing.
    for (QRadioButton* b : {rbEstandar, rbPredisenado})
        connect(b, &QRadioButton::toggled, this, [this] { showPrintChoice(); });
    connect(btnGrabar, &QPushButton::clicked, this, [this] { runCommand([this] { btnGrabarClick(); }); });
    showPrintChoice();
}

void TfmParamFA::buildWithholdingPage(WithholdingPage& p, const QString& title, const QString& switchCaption)
{
    static const char* const kNames[] = {"Fuente", "Iva", "Ica"};
    // The name is picked by distance from SelfWithholding, so the three group values must be
    // consecutive and in the order of kNames. At distance 2 the suffix is "Ica" and the page is
    // named "tbsRetIca". The caller has to set p.group beforehand.
    const QString suffix = QString::fromLatin1(kNames[int(p.group) - int(Group::SelfWithholding)]);
    p.page = page(pgcRetenciones, QStringLiteral("tbsRet") + suffix, title);
    auto* column = new QVBoxLayout(p.page);
    p.chkAplica = checkBox(QStringLiteral("chkAplica") + suffix, switchCaption, p.page);
    column->addWidget(p.chkAplica);
    p.pnlDatos = new QWidget(p.page);
    p.pnlDatos->setObjectName(QStringLiteral("pnlDatos") + suffix);
    auto* form = new QFormLayout(p.pnlDatos);
    p.debit = accountBox(QStringLiteral("edtDebito") + suffix, p.pnlDatos, false);
    addAccountRow(form, QString::fromUtf8("Cuenta Débito"), p.debit);
    p.credit = accountBox(QStringLiteral("edtCredito") + suffix, p.pnlDatos, false);
    addAccountRow(form, QString::fromUtf8("Cuenta Crédito"), p.credit);
    p.edtBase = numberEdit(QStringLiteral("edtBase") + suffix, p.pnlDatos);
    form->addRow(QString::fromUtf8("Base Mínima"), p.edtBase);
    p.edtPorcentaje = numberEdit(QStringLiteral("edtPorcentaje") + suffix, p.pnlDatos);
    form->addRow(QStringLiteral("Porcentaje a Aplicar"), p.edtPorcentaje);
    p.chkInventario =
        checkBox(QStringLiteral("chkInventario") + suffix, QStringLiteral("Aplicar en Facturas de Inventario"), p.pnlDatos);
    form->addRow(p.chkInventario);
    p.chkServicios =
        checkBox(QStringLiteral("chkServicios") + suffix, QStringLiteral("Aplicar en Facturas de Servicios"), p.pnlDatos);
    form->addRow(p.chkServicios);
    column->addWidget(p.pnlDatos);
    column->addStretch();
    p.buttons = buttonPair(QStringLiteral("Ret") + suffix, p.page);

    // The lambdas outlive this call, so they keep the address of the page. The argument must be a
    // member of the form, as retFuente, retIva and retIca are, and not a temporary or an element
    // of a list that may move.
    WithholdingPage* self = &p;
    auto changed = [this, self] {
        if (!m_loading)
            self->buttons.setEnabled(true);
    };
    for (QLineEdit* edit : {p.debit.edit, p.credit.edit, p.edtBase, p.edtPorcentaje})
        connect(edit, &QLineEdit::textChanged, this, changed);
    for (QCheckBox* box : {p.chkInventario, p.chkServicios})
        connect(box, &QCheckBox::clicked, this, changed);
    // Turning the switch off hides the details without clearing them. takeGroup still reads them,
    // so accounts and percentages are kept for when the switch is turned on again.
    connect(p.chkAplica, &QCheckBox::clicked, this, [self, changed] {
        self->pnlDatos->setVisible(self->chkAplica->isChecked());
        changed();
    });
    connect(p.buttons.accept, &QPushButton::clicked, this,
            [this, self] { runCommand([this, self] { acceptWithholding(*self); }); });
    connect(p.buttons.cancel, &QPushButton::clicked, this,
            [this, self] { runCommand([this, self] { LoadInvoicingSettings({self->group}); }); });
}

// Gives null for the accounts and texts groups. showGroup and takeGroup dereference the result in
// their default branch, so a new group needs either its own case there or a page listed here.
TfmParamFA::WithholdingPage* TfmParamFA::withholdingPage(Group group)
{
    for (WithholdingPage* p : {&retFuente, &retIva, &retIca})
        if (p->group == group)
            return p;
    return nullptr;
}

QList<TfmParamFA::ButtonPair*> TfmParamFA::allPairs()
{
    return {&btnCuentas, &btnDescuentos, &btnTextos, &retFuente.buttons, &retIva.buttons, &retIca.buttons};
}

// Qt reports a tab change after it has happened, so a refusal means turning back. With page 0
// shown and its pair enabled, a click on tab 2 arrives here as index 2; the tabs return to 0 and
// the warning follows. The list of pairs is asked for at each change, so it reflects the buttons
// of that moment.
void TfmParamFA::guardPages(QTabWidget* pages, const std::function<QList<ButtonPair*>()>& pairs)
{
    // The last accepted page and the flag have to survive between signals and be changed from
    // inside the lambda, whose captured copies are const; the shared pointers allow both.
    auto shown = std::make_shared<int>(pages->currentIndex());
    auto turningBack = std::make_shared<bool>(false);
    connect(pages, &QTabWidget::currentChanged, this, [this, pages, pairs, shown, turningBack](int index) {
        // setCurrentIndex below emits the same signal again. This stops that inner call, which
        // would otherwise find the same pending changes and warn a second time.
        if (*turningBack)
            return;
        bool pending = false;
        for (const ButtonPair* pair : pairs())
            pending = pending || pair->enabled();
        if (!pending) {
            *shown = index;
            return;
        }
        *turningBack = true;
        pages->setCurrentIndex(*shown);
        *turningBack = false;
        // The warning comes once the old page is back, so the user sees the changes it speaks of
        // behind the message.
        Dialogs::warning(kPendingChanges);
    });
}

// Must succeed before the form is used, since loading and saving need m_ini. A false return means
// that the accounts could not be opened or the file could not be read; the second case has already
// been reported to the user here.
bool TfmParamFA::Create()
{
    try {
        OpenTableOrAbort(*tblCuentas);
    } catch (const std::exception&) {
        return false;
    }
    data::Connection* local = dmGlobal ? dmGlobal->AdsLocal() : nullptr;
    const QString folder = local ? local->path() : QString();
    m_ini = std::make_unique<os::IniFile>(QDir(folder).filePath(invoicingParametersFileName()));
    if (!m_ini->isReadable()) {
        Dialogs::error(InvoicingSettings::kReadError);
        return false;
    }
    // Besides filling the controls, this disables the button pairs, which have counted as pending
    // since they were made.
    LoadInvoicingSettings(
        {Group::Accounts, Group::Texts, Group::SelfWithholding, Group::VatWithholding, Group::IcaWithholding});
    // Placed after the load: with a pair still enabled, guardPages would turn these changes of
    // page back.
    pgcPrincipal->setCurrentWidget(tbsCuentasEnc);
    pgcCuentas->setCurrentWidget(tbsCuentas);

    // The designed invoice formats of the installation.
    lstFormatos->clear();
    data::Connection* global = dmGlobal ? dmGlobal->AdsGlobal() : nullptr;
    if (global) {
        try {
            data::Query formats(global);
            formats.setSql(QStringLiteral("SELECT NAME FROM RBITEM WHERE FOLDERID = :folder ORDER BY NAME"));
            formats.bind(QStringLiteral("folder"), kInvoiceFormatsFolder);
            formats.open();
            for (formats.first(); !formats.eof(); formats.next())
                lstFormatos->addItem(formats.field(0)->asString().trimmed());
        } catch (const std::exception&) {
            // Without the catalogue only the standard layout is offered.
        }
    }
    // A row is selected from the start, so choosing the designed kind already has a format to
    // save.
    if (lstFormatos->count() > 0)
        lstFormatos->setCurrentRow(0);
    // With no designed format listed the choice is closed.
    rbPredisenado->setEnabled(lstFormatos->count() > 0);
    showPrintChoice();
    return true;
}

// Replaces the given groups in m_params and on screen with what the file holds, so changes not yet
// accepted in them are lost. That is what makes it serve as Cancel; the other groups are left as
// they are.
void TfmParamFA::LoadInvoicingSettings(const QList<Group>& groups)
{
    // What another user saved since is read too.
    if (!m_ini->load()) {
        // Nothing has been touched yet, so the typed values stay on screen and the buttons keep
        // their state, which lets the user try again.
        Dialogs::error(InvoicingSettings::kReadError);
        return;
    }
    for (Group group : groups) {
        InvoicingSettings::Load(*m_ini, group, m_params);
        showGroup(group);
    }
}

// Saves each group in turn and stops at the first failure. Groups before it are already written,
// those after it are not.
void TfmParamFA::SaveInvoicingSettings(const QList<Group>& groups)
{
    for (Group group : groups) {
        takeGroup(group);
        // On failure showGroup is not reached, so the page keeps its typed values and its enabled
        // buttons and can be accepted again.
        if (!InvoicingSettings::Save(*m_ini, group, m_params)) {
            Dialogs::error(InvoicingSettings::kWriteError);
            return;
        }
        // Shows the values as they were taken, for example a code without the blanks typed around
        // it, and disables the buttons so that the tabs can turn again.
        showGroup(group);
    }
}

void TfmParamFA::showGroup(Group group)
{
    // Setting the texts and the counter below emits their change signals at once. The flag makes
    // those handlers ignore them, and it must be cleared on the way out, so a new case should
    // leave by break and not by return.
    m_loading = true;
    const ParametrosFact& p = m_params;
    switch (group) {
    case Group::Accounts:
        ctaIva.edit->setText(p.VatAccount);
        ctaDevIva.edit->setText(p.ReturnVatAccount);
        chkAplicaCaja->setChecked(p.CashSales);
        ctaCaja.edit->setText(p.CashAccount);
        chkFactNeg->setChecked(p.AllowNegativeStock);
        chkCostos->setChecked(p.CostControl);
        ctaDescGravado.edit->setText(p.GeneralDiscountAccount);
        ctaDescExento.edit->setText(p.ExemptDiscountAccount);
        ctaDescExcluido.edit->setText(p.ExcludedDiscountAccount);
        showCashAccount();
        btnCuentas.setEnabled(false);
        btnDescuentos.setEnabled(false);
        break;
    case Group::Texts:
        memEncIzq->setPlainText(p.HeaderLeft.join(u'\n'));
        memEncDer->setPlainText(p.HeaderRight.join(u'\n'));
        memPie->setPlainText(p.Footer.join(u'\n'));
        edtItems->setValue(p.LinesPerInvoice);
        btnTextos.setEnabled(false);
        break;
    default: {
        WithholdingPage& w = *withholdingPage(group);
        // The fields are pointers to members of ParametrosFact, so one branch serves the three
        // withholdings: p.*f.percentage is the percentage of whichever group was asked for.
        const InvoicingSettings::WithholdingFields f = InvoicingSettings::WithholdingFieldsOf(group);
        w.chkAplica->setChecked(p.*f.applies);
        w.debit.edit->setText(p.*f.debitAccount);
        w.credit.edit->setText(p.*f.creditAccount);
        w.edtBase->setText(InvoicingSettings::NumberText(p.*f.minimumBase));
        w.edtPorcentaje->setText(InvoicingSettings::NumberText(p.*f.percentage));
        w.chkInventario->setChecked(p.*f.onInventory);
        w.chkServicios->setChecked(p.*f.onServices);
        // Done here because setChecked above does not emit clicked, the signal that shows or hides
        // the details when the user works the switch.
        w.pnlDatos->setVisible(p.*f.applies);
        w.buttons.setEnabled(false);
        break;
    }
    }
    m_loading = false;
}

// The counterpart of showGroup: a control shown there has to be read here too, or saving would
// write the old value from m_params. It checks nothing, so validation belongs before
// SaveInvoicingSettings.
void TfmParamFA::takeGroup(Group group)
{
    ParametrosFact& p = m_params;
    switch (group) {
    case Group::Accounts:
        p.VatAccount = textOf(ctaIva.edit);
        p.ReturnVatAccount = textOf(ctaDevIva.edit);
        p.CashSales = chkAplicaCaja->isChecked();
        p.CashAccount = textOf(ctaCaja.edit);
        p.AllowNegativeStock = chkFactNeg->isChecked();
        p.CostControl = chkCostos->isChecked();
        p.GeneralDiscountAccount = textOf(ctaDescGravado.edit);
        p.ExemptDiscountAccount = textOf(ctaDescExento.edit);
        p.ExcludedDiscountAccount = textOf(ctaDescExcluido.edit);
        break;
    case Group::Texts:
        p.HeaderLeft = MemoLines(memEncIzq);
        p.HeaderRight = MemoLines(memEncDer);
        p.Footer = MemoLines(memPie);
        p.LinesPerInvoice = edtItems->value();
        break;
    default: {
        const WithholdingPage& w = *withholdingPage(group);
        const InvoicingSettings::WithholdingFields f = InvoicingSettings::WithholdingFieldsOf(group);
        p.*f.applies = w.chkAplica->isChecked();
        p.*f.debitAccount = textOf(w.debit.edit);
        p.*f.creditAccount = textOf(w.credit.edit);
        p.*f.minimumBase = numberOf(w.edtBase);
        p.*f.percentage = numberOf(w.edtPorcentaje);
        p.*f.onInventory = w.chkInventario->isChecked();
        p.*f.onServices = w.chkServicios->isChecked();
        break;
    }
    }
}

QStringList TfmParamFA::MemoLines(const QPlainTextEdit* memo)
{
    QString text = memo->toPlainText();
    // An empty memo gives no lines at all, whereas splitting an empty text would give a list with
    // one empty line.
    if (text.isEmpty())
        return {};
    // A single closing line break ends the last line and does not start another: "A", break, "B",
    // break gives two lines. A second closing break is kept as an empty line, so deliberate
    // spacing at the end survives.
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.split(u'\n');
}

void TfmParamFA::accountsChanged()
{
    if (m_loading)
        return;
    // The page can only be saved with both VAT accounts named.
    btnCuentas.setEnabled(!textOf(ctaIva.edit).isEmpty() && !textOf(ctaDevIva.edit).isEmpty());
}

// Hides the whole row, label included. The code stays in the hidden box and is still taken on
// saving, while accountLeft skips a box that cannot be seen.
void TfmParamFA::showCashAccount()
{
    const bool cash = chkAplicaCaja->isChecked();
    ctaCaja.edit->setVisible(cash);
    ctaCaja.search->setVisible(cash);
    lblCtaCaja->setVisible(cash);
}

// Searches the accounts under the filter set in the constructor. An accepted search over an empty
// list has no row to read, hence the test for emptiness after it.
void TfmParamFA::pickAccount(QLineEdit* edit)
{
    tblCuentas->refresh();
    if (SearchDialog().SearchTable(nullptr, tblCuentas, {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA")},
                                   {QString::fromUtf8("Código"), QStringLiteral("Nombre")},
                                   QStringLiteral("Seleccione un tipo de Cliente")) != TfmSrchDlg::mrOk ||
        tblCuentas->isEmpty())
        return;
    // Setting the text emits textChanged, so a picked code marks the page as changed just as
    // typing does.
    edit->setText(tblCuentas->fieldByName(QStringLiteral("CDGOCTA"))->asString().trimmed());
    edit->setFocus();
}

void TfmParamFA::accountLeft(QLineEdit* edit)
{
    const QString code = textOf(edit);
    // A blank code is allowed here, and a hidden box is not questioned because the user could not
    // go back to correct it.
    if (code.isEmpty() || !edit->isVisible())
        return;
    data::Connection* local = tblCuentas->connection();
    // Without a connection the code cannot be confirmed and is treated as not found.
    if (local && InvoicingSettings::IsParameterAccount(*local, code))
        return;
    Dialogs::warning(InvoicingSettings::kAccountNotFoundMessage);
    // The signal arrives while focus is still on its way to another control, so taking it back
    // waits for the event loop. Naming the edit as context drops the call if the box is destroyed
    // first.
    QTimer::singleShot(0, edit, [edit] { edit->setFocus(); });
}

bool TfmParamFA::CheckParameterAccount(const QString& account)
{
    const QString error = InvoicingSettings::ParameterAccountError(*tblCuentas->connection(), account);
    if (error.isEmpty())
        return true;
    Dialogs::warning(error);
    return false;
}

// An empty error text means that the settings pass. Otherwise the message is shown here, so
// callers just stop on false and need not warn again.
bool TfmParamFA::ValidateWithholdingSettings(const QString& debitAccount, double percent)
{
    const QString error = InvoicingSettings::WithholdingSettingsError(*tblCuentas->connection(), debitAccount, percent);
    if (error.isEmpty())
        return true;
    Dialogs::warning(error);
    return false;
}

// A refused cash account returns before anything is read into m_params, so the page stays as typed
// with its buttons enabled.
void TfmParamFA::acceptAccounts(bool cashChecked)
{
    // The discounts page saves the same group without the cash test.
    if (cashChecked) {
        const QString error = InvoicingSettings::CashAccountError(chkAplicaCaja->isChecked(), textOf(ctaCaja.edit));
        if (!error.isEmpty()) {
            Dialogs::warning(error);
            return;
        }
    }
    SaveInvoicingSettings({Group::Accounts});
}

void TfmParamFA::acceptWithholding(WithholdingPage& page)
{
    // With the switch off the account and percentage are not questioned, so a withholding can be
    // turned off even when its details are incomplete; they are saved as they stand.
    if (page.chkAplica->isChecked() && !ValidateWithholdingSettings(textOf(page.debit.edit), numberOf(page.edtPorcentaje)))
        return;
    SaveInvoicingSettings({page.group});
}

// The layout list and the designed formats replace each other, labels included. The number of
// copies applies to both kinds and stays visible.
void TfmParamFA::showPrintChoice()
{
    const bool designed = rbPredisenado->isChecked();
    cbxFormato->setVisible(!designed);
    lstFormatos->setVisible(designed);
    lblFormato->setVisible(!designed);
    lblFormatos->setVisible(designed);
}

void TfmParamFA::btnGrabarClick()
{
    const bool designed = rbPredisenado->isChecked();
    const QListWidgetItem* chosen = lstFormatos->currentItem();
    InvoicingSettings::InvoicePrintMode mode;
    // The standard kind with "Impresora Texto", item 1 of the list, passes false, an empty name
    // and true. The designed kind passes the name of the selected row, or an empty one if none is
    // selected.
    mode.invoice = InvoicingSettings::PrintModeValue(designed, designed && chosen ? chosen->text() : QString(),
                                                     cbxFormato->currentIndex() == 1);
    mode.copies = edtCopias->value();
    if (!InvoicingSettings::WritePrintMode(gParams.UserName, mode))
        Dialogs::error(InvoicingSettings::kWriteError);
}

bool TfmParamFA::FormKeyDown(QKeyEvent* event)
{
    // A header or footer memo holds 14 lines: no line break past them, and
    // nothing typed while it holds more (text from elsewhere); the keys that
    // take text away still work.
    auto* memo = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget());
    // Applies only while one of the three memos has the focus; other controls, and a null focus
    // widget, go straight to the inherited handling.
    if (memo && (memo == memEncIzq || memo == memEncDer || memo == memPie)) {
        const int lines = memo->blockCount();
        const bool lineBreak = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        const QString typed = event->text();
        // Backspace and Delete carry control characters and the arrows no text, so none of them
        // counts as adding.
        const bool adds = !typed.isEmpty() && typed.at(0).isPrint();
        // With the limit at 14, Enter is refused on the 14th line but letters still go in. At 15
        // lines letters are refused too, until enough has been deleted.
        if ((lineBreak && lines >= InvoicingSettings::kMaxTextLines) ||
            (adds && lines > InvoicingSettings::kMaxTextLines)) {
            Dialogs::warning(InvoicingSettings::kTooManyLinesMessage);
            // The key ends here: the inherited handling is not called for it.
            return true;
        }
    }
    return TfmOLM::FormKeyDown(event);
}

} // namespace zav
