/*
 * Lets the user pick a bank and print cheques already drawn on it, either the highlighted one or a
 * span of numbers. The banks table is master of the cheques table, so moving the bank cursor is
 * what changes the cheques in the grid. A row change in the bank list runs bankChosen, which moves
 * that cursor; the print button then reads both current rows, settles the format and hands
 * everything to the report library. Both tables are read-only, and Create must run after
 * construction because it opens them and fills the list.
 */
#include "partners/treasury/TfmPrintCheque.h"

#include "frame/core/SilentAbort.h"
#include "frame/data/DataUtils.h"
#include "frame/forms/MasterFormKit.h"
#include "frame/prints/ReportLibrary.h"
#include "partners/rules/ChequeIssue.h"
#include "partners/treasury/ReceiptPrinting.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBGrid.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

namespace {

const QString kPrintChequeModule = QStringLiteral("1");

} // namespace

TfmPrintCheque::TfmPrintCheque(QWidget* owner) : TfmOLM(owner)
{
    setObjectName(QStringLiteral("fmPrintCheque"));
    setWindowTitle(QStringLiteral("Impresión de Cheques girados"));
    setProperty("helpContext", 807);

    tblBancos = makeTable(QStringLiteral("tblBancos"), QStringLiteral("TBLPARBN"), QStringLiteral("CDGOBAN"));
    tblBancos->setReadOnly(true);
    // Only banks flagged with a chequebook are offered, since no cheque could have been drawn on
    // the others.
    tblBancos->setFilter(QStringLiteral("CHEQUERA = :chequera"), {{QStringLiteral("chequera"), true}});
    tblBancos->setFiltered(true);
    dtsBancos = makeSource(tblBancos, QStringLiteral("dtsBancos"));
    tblCheques = makeTable(QStringLiteral("tblCheques"), QStringLiteral("TBLKONCG"), QStringLiteral("BANCOECK"));
    tblCheques->setReadOnly(true);
    // Drawn cheques only: the received instruments share the table.
    tblCheques->setFilter(QStringLiteral("TIPOCHECK = :tipo"), {{QStringLiteral("tipo"), ChequeIssue::kDrawnType}});
    tblCheques->setFiltered(true);
    // The link compares BANCOECK, the index of the cheques table, with CDGOBAN of the current
    // bank. The filter on the drawn type applies on top of it, so a row must satisfy both to be
    // listed.
    tblCheques->setMasterSource(dtsBancos);
    tblCheques->setMasterFields(QStringLiteral("CDGOBAN"));
    dtsCheques = makeSource(tblCheques, QStringLiteral("dtsCheques"));

    auto* layout = new QVBoxLayout(this);
    auto* toolbar = new QToolBar(this);
    tbtImprimir = new QToolButton(toolbar);
    tbtImprimir->setObjectName(QStringLiteral("tbtImprimir"));
    tbtImprimir->setText(QStringLiteral("Imprimir"));
    tbtSalir = new QToolButton(toolbar);
    tbtSalir->setObjectName(QStringLiteral("tbtSalir"));
    tbtSalir->setText(QStringLiteral("Salir"));
    for (QToolButton* b : {tbtImprimir, tbtSalir}) {
        b->setFocusPolicy(Qt::NoFocus);
        toolbar->addWidget(b);
    }
    layout->addWidget(toolbar);

    auto* top = new QHBoxLayout;
    auto* banks = new QVBoxLayout;
    banks->addWidget(new QLabel(QStringLiteral("Bancos :"), this));
    lstBancos = new QListWidget(this);
    lstBancos->setObjectName(QStringLiteral("lstBancos"));
    banks->addWidget(lstBancos);
    top->addLayout(banks, 1);

    RGrpImp = new QGroupBox(QStringLiteral("Imprimir :"), this);
    RGrpImp->setObjectName(QStringLiteral("RGrpImp"));
    auto* choice = new QVBoxLayout(RGrpImp);
    rbtEspecifico = new QRadioButton(QStringLiteral("&Específico"), RGrpImp);
    rbtEspecifico->setObjectName(QStringLiteral("rbtEspecifico"));
    rbtRango = new QRadioButton(QStringLiteral("&Rango"), RGrpImp);
    rbtRango->setObjectName(QStringLiteral("rbtRango"));
    rbtEspecifico->setChecked(true);
    choice->addWidget(rbtEspecifico);
    choice->addWidget(rbtRango);
    top->addWidget(RGrpImp);
    layout->addLayout(top);

    auto* range = new QFormLayout;
    edtChequeInicial = new QLineEdit(this);
    edtChequeInicial->setObjectName(QStringLiteral("edtChequeInicial"));
    edtChequeFinal = new QLineEdit(this);
    edtChequeFinal->setObjectName(QStringLiteral("edtChequeFinal"));
    for (QLineEdit* e : {edtChequeInicial, edtChequeFinal})
        e->setMaxLength(7);
    range->addRow(QStringLiteral("Número de Cheque inicial :"), edtChequeInicial);
    range->addRow(QStringLiteral("Número de Cheque final :"), edtChequeFinal);
    layout->addLayout(range);

    dbgCheques = new ui::DBGrid(this);
    dbgCheques->setObjectName(QStringLiteral("dbgCheques"));
    dbgCheques->setDataSource(dtsCheques);
    dbgCheques->setReadOnly(true);
    dbgCheques->setColumns({MasterFormKit::Column(QStringLiteral("NUMCHECK"), QStringLiteral("Número"), true),
                            MasterFormKit::Column(QStringLiteral("FECCHECK"), QStringLiteral("Fecha"), true),
                            MasterFormKit::Column(QStringLiteral("BENCHECK"), QStringLiteral("Beneficiario"), true),
                            MasterFormKit::Column(QStringLiteral("VALCHECK"), QStringLiteral("Valor"), true)});
    layout->addWidget(dbgCheques, 1);

    connect(tbtImprimir, &QToolButton::clicked, this, [this] { runCommand([this] { tbtImprimirClick(); }); });
    connect(tbtSalir, &QToolButton::clicked, this, [this] { closeForm(); });
    // The two radio buttons share a parent and exclude each other, so choosing the range also
    // toggles this one off; one connection covers both directions.
    connect(rbtEspecifico, &QRadioButton::toggled, this, [this] { RGrpImpClick(); });
    connect(lstBancos, &QListWidget::currentRowChanged, this, [this] { runCommand([this] { bankChosen(); }); });
}

// Banks are opened before cheques because the cheques follow the current bank. The list is filled
// by walking tblBancos itself, and each item keeps the trimmed code that bankChosen later searches
// for.
bool TfmPrintCheque::Create()
{
    try {
        OpenTableOrAbort(*tblBancos);
        OpenTableOrAbort(*tblCheques);
    } catch (const SilentAbort&) {
        return false;
    }
    // Whether there is something to print is judged once, as the window opens.
    tbtImprimir->setEnabled(!tblBancos->isEmpty() && !tblCheques->isEmpty());
    // A row change signalled during the fill would run bankChosen, which repositions the very
    // table this loop is walking.
    lstBancos->blockSignals(true);
    for (tblBancos->first(); !tblBancos->isEmpty() && !tblBancos->eof(); tblBancos->next()) {
        const QString code = tblBancos->fieldByName(QStringLiteral("CDGOBAN"))->asString().trimmed();
        auto* item = new QListWidgetItem(
            code + QLatin1Char(' ') + tblBancos->fieldByName(QStringLiteral("NOMBBAN"))->asString(), lstBancos);
        item->setData(Qt::UserRole, code);
    }
    lstBancos->blockSignals(false);
    // The loop leaves tblBancos past its last row. Selecting the first item, with signals back on,
    // runs bankChosen and brings the table, and with it the cheques, to the bank shown as
    // selected. An empty list selects nothing.
    if (lstBancos->count() > 0)
        lstBancos->setCurrentRow(0);
    RGrpImpClick();
    return true;
}

void TfmPrintCheque::bankChosen()
{
    QListWidgetItem* item = lstBancos->currentItem();
    if (item)
        tblBancos->findKey({item->data(Qt::UserRole).toString()});
}

// The grid serves to choose a single cheque, so it is hidden while a range is being printed.
// Create calls this too, to match the initial choice.
void TfmPrintCheque::RGrpImpClick()
{
    dbgCheques->setVisible(rbtEspecifico->isChecked());
}

void TfmPrintCheque::tbtImprimirClick()
{
    try {
        const bool hasCheque = tblCheques->active() && !tblCheques->isEmpty();
        const QString bank =
            tblBancos->isEmpty() ? QString() : tblBancos->fieldByName(QStringLiteral("CDGOBAN"))->asString().trimmed();
        // A range can be printed with no current cheque, so the bank's own code then stands in for
        // the cheque's when the format folder is searched.
        const QString chequeBank =
            hasCheque ? tblCheques->fieldByName(QStringLiteral("BANCOECK"))->asString().trimmed() : bank;
        const int folder = ReceiptPrinting::FindChequeFormatFolder(chequeBank);
        // Folder 0 means no format was found for the bank. With a folder and bank "07" the name
        // becomes "Formato Cheque07"; with folder 0 it is "Estandar", whatever the bank.
        const QString format = folder != 0 ? QStringLiteral("Formato Cheque") + bank : QStringLiteral("Estandar");
        if (rbtEspecifico->isChecked()) {
            // With no current cheque there is no number or voucher to send, so the command ends
            // without a message.
            if (!hasCheque)
                return;
            auto text = [this](const char* name) {
                return tblCheques->fieldByName(QString::fromLatin1(name))->asString();
            };
            // The cheque's voucher is identified by source, prefix and number joined without
            // separators. Those three parts go untrimmed, so any padding stays in the key; only
            // the cheque number is trimmed.
            ReportLibrary::ImprimirCheque(kPrintChequeModule, format, bank, text("NUMCHECK").trimmed(),
                                          text("FNTEMVK") + text("PREFMVK") + text("CBTEMVK"), folder);
        } else {
            ReportLibrary::ImprimirChequeRango(kPrintChequeModule, format, bank, edtChequeInicial->text(),
                                               edtChequeFinal->text(), folder);
        }
    } catch (const ReportLibraryError& e) {
        Dialogs::error(QStringLiteral("Error Generando Impresión\r") + e.message());
    } catch (const data::DataError& e) {
        // Handlers are tried in order, so the general one has to stay last. The first two take the
        // text from message(), the last from what(), and the user sees the same heading in each
        // case.
        Dialogs::error(QStringLiteral("Error Generando Impresión\r") + e.message());
    } catch (const std::exception& e) {
        Dialogs::error(QStringLiteral("Error Generando Impresión\r") + QString::fromUtf8(e.what()));
    }
}

} // namespace zav
