/*
 * Edits the six payment mappings and six VAT rates of the fiscal configuration. The constructor
 * only builds the controls; Create must follow, since it opens the configuration file, fills the
 * lists with the company's payment forms and calls Load. Load copies the file into the controls
 * and Save copies them back, both pairing control i with entry i. The save and cancel buttons
 * follow unsaved edits through setChanged, which m_loading silences while Load writes the
 * controls.
 */
#include "sales_reports/fiscal/TfmParamKVO.h"

#include "frame/data/DataUtils.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/os/IniFile.h"
#include "sales_reports/fiscal/TfmApiKVO.h"

#include <QComboBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

namespace {

const QString kPayments = QStringLiteral("PAGOS");
const QString kRates = QStringLiteral("IVA");
// Index i ties this label, cbPagos[i] and fiscal::PaymentKeys().at(i) together, so the order here
// must stay that of the keys.
const char* const kMeanLabels[] = {"Efectivo", "Cheque", "Tarjeta Débito", "Tarjeta Crédito", "Bonos", "Vales"};

} // namespace

TfmParamKVO::TfmParamKVO(QWidget* owner) : TfmOLM(owner)
{
    setObjectName(QStringLiteral("fmParamKVO"));
    setWindowTitle(QString::fromUtf8("Parámetros K.V.O."));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    tbtGrabar = addToolButton(bar, "tbtGrabar", QStringLiteral("Grabar"), [this] { Save(); });
    tbtCancelar = addToolButton(bar, "tbtCancelar", QStringLiteral("Cancelar"), [this] { Load(); });
    tbtSalir = addToolButton(bar, "tbtSalir", QStringLiteral("Salir"), [this] { closeForm(); });
    layout->addWidget(bar);

    pgcPrincipal = new QTabWidget(this);
    pgcPrincipal->setObjectName(QStringLiteral("pgcPrincipal"));
    pgcPrincipal->setFocusPolicy(Qt::NoFocus);
    auto* payments = new QWidget(pgcPrincipal);
    payments->setObjectName(QStringLiteral("tbsFormaPago"));
    auto* paymentsForm = new QFormLayout(payments);
    auto* rates = new QWidget(pgcPrincipal);
    rates->setObjectName(QStringLiteral("tbsIva"));
    auto* ratesForm = new QFormLayout(rates);
    for (int i = 0; i < 6; ++i) {
        cbPagos[i] = new QComboBox(payments);
        cbPagos[i]->setObjectName(QStringLiteral("cbPago%1").arg(i + 1));
        cbPagos[i]->setEditable(false);
        paymentsForm->addRow(QString::fromUtf8(kMeanLabels[i]), cbPagos[i]);
        connect(cbPagos[i], &QComboBox::currentIndexChanged, this, [this] { setChanged(true); });
        edIva[i] = new QLineEdit(rates);
        edIva[i]->setObjectName(QStringLiteral("IVA%1").arg(i + 1));
        edIva[i]->setAlignment(Qt::AlignRight);
        edIva[i]->setValidator(new QIntValidator(0, 999, edIva[i]));
        ratesForm->addRow(QString::fromUtf8("%1° Tarifa I.V.A ").arg(i + 1), edIva[i]);
        connect(edIva[i], &QLineEdit::textChanged, this, [this] { setChanged(true); });
    }
    pgcPrincipal->addTab(payments, QStringLiteral("Forma de Pago"));
    pgcPrincipal->addTab(rates, QStringLiteral("Porcentajes I.V.A."));
    layout->addWidget(pgcPrincipal);
    setChanged(false);
}

// Defined here, where os::IniFile is a complete type: the header only forward-declares it and the
// unique_ptr has to delete it.
TfmParamKVO::~TfmParamKVO() = default;

void TfmParamKVO::showEvent(QShowEvent* event)
{
    TfmOLM::showEvent(event);
    focusFirstControl(pgcPrincipal->currentWidget());
}

bool TfmParamKVO::Create()
{
    m_ini = std::make_unique<os::IniFile>(fiscal::ConfigFile(TfmApiKVO::ConfigFolder()));
    if (!m_ini->isReadable()) {
        Dialogs::error(QStringLiteral("Error al abrir archivo fiscal"));
        return false;
    }
    data::Table* forms = makeTable(QStringLiteral("tblFPago"), QStringLiteral("TBLFPAGO"));
    try {
        OpenTableOrAbort(*forms);
    } catch (const std::exception&) {
        return false;
    }
    // "**" takes index 0 in both lists and each form is added to both in the same pass, so a
    // code's index in m_codes is its row in the combos. Create is meant for one call per window:
    // another would append the items again while m_codes starts afresh.
    m_codes = {QStringLiteral("**")};
    QStringList items = {QStringLiteral("**-< No Aplicable >")};
    for (forms->first(); !forms->eof(); forms->next()) {
        const QString code = forms->fieldByName(QStringLiteral("CDGOPAG"))->asString().trimmed();
        m_codes << code;
        items << code + QLatin1Char('-') + forms->fieldByName(QStringLiteral("DESCPAG"))->asString().trimmed();
    }
    forms->close();
    for (QComboBox* list : cbPagos)
        list->addItems(items);
    // Filling the empty lists selected their first row and so enabled the buttons; Load sets the
    // configured selections and disables them again.
    Load();
    return true;
}

void TfmParamKVO::Load()
{
    m_loading = true;
    if (m_ini)
        m_ini->load();
    const FiscalMaps maps = m_ini ? fiscal::ReadMaps(*m_ini) : FiscalMaps{};
    for (int i = 0; i < 6; ++i) {
        // A form no longer among the payment forms shows no selection.
        cbPagos[i]->setCurrentIndex(int(m_codes.indexOf(maps.payments.value(i))));
        edIva[i]->setText(QString::number(maps.rates.value(i)));
    }
    // Cleared before setChanged(false), which would otherwise return at once and leave the buttons
    // as they were.
    m_loading = false;
    setChanged(false);
}

void TfmParamKVO::Save()
{
    if (!m_ini)
        return;
    const QStringList paymentKeys = fiscal::PaymentKeys();
    const QStringList rateKeys = fiscal::RateKeys();
    for (int i = 0; i < 6; ++i) {
        // The first two characters of the item are its code: "**-< No Aplicable >" is written as
        // "**".
        m_ini->writeString(kPayments, paymentKeys.at(i), cbPagos[i]->currentText().left(2));
        // An empty rate is written as 0, because toInt() gives 0 for text that is no number.
        m_ini->writeString(kRates, rateKeys.at(i), QString::number(edIva[i]->text().trimmed().toInt()));
    }
    // A failed save leaves the window open with the edits and both buttons as they are, so the
    // user can try again or cancel.
    if (!m_ini->save()) {
        Dialogs::error(QStringLiteral("Error al grabar archivo fiscal\r") + m_ini->errorString());
        return;
    }
    setChanged(false);
    closeForm();
}

void TfmParamKVO::setChanged(bool changed)
{
    if (m_loading)
        return;
    tbtGrabar->setEnabled(changed);
    tbtCancelar->setEnabled(changed);
}

} // namespace zav
