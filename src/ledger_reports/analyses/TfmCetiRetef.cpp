/*
 * Prepares withholding certificates: it assigns a concept to each listed account, keeps the clause
 * text and previews the certificates for one third party or for all. Create adds the missing
 * accounts and opens the tables, the lookup tables before tblRetef, whose lookup fields read them.
 * Concept changes from the mouse or the keyboard go through setConcept, which locks the row, posts
 * it and cancels on failure. The third party's table is not opened by Create but on first use, so
 * code that reads it must check that it is active.
 */
#include "ledger_reports/analyses/TfmCetiRetef.h"

#include "frame/core/RecordLocking.h"
#include "frame/data/DataUtils.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/TfmSrchDlg.h"
#include "ledger_reports/analyses/TRptCertificadoRet.h"
#include "ledger_reports/rules/WithholdingCertificates.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/KeyboardReturn.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zav {

namespace {

// Field names shared by several tables: CDGOCTA links TBLRETEF to the accounts and CDGORET links
// it to the concepts, so the same constant serves both ends of a lookup.
const QString kRetefAccount = QStringLiteral("CDGOCTA");
const QString kRetefConcept = QStringLiteral("CDGORET");
const QString kRetefThirdParty = QStringLiteral("NITBTCR");
const QString kRetefThirdPartyName = QStringLiteral("BENETCR");

// The rows of TBLRETEF are the chart's: the window neither adds nor
// removes any.
void refuseRetefRows(data::Dataset&)
{
    // Throwing from a "before" hook stops the insert or delete. Create can still add accounts,
    // because AddCertificateAccounts works on the connection and not through tblRetef.
    throw data::OperationAborted();
}

} // namespace

TfmCetiRetef::TfmCetiRetef(QWidget* owner) : TfmReportLauncher(owner)
{
    setObjectName(QStringLiteral("fmCetiRetef"));
    setWindowTitle(QStringLiteral("Certificados de Retencion en la Fuente"));

    tblRetef = makeTable(QStringLiteral("tblRetef"), QStringLiteral("TBLRETEF"), kRetefAccount);
    m_accounts = makeTable(QStringLiteral("tblCuentas"), QStringLiteral("TBLKONCB"), kRetefAccount);
    // The concepts come from the global connection, while the accounts to certify are added
    // through the local one.
    m_concepts = makeTable(QStringLiteral("tblConceptos"), QStringLiteral("ZavRetef"), kRetefConcept, dmGlobal->AdsGlobal());
    m_thirdParties = makeTable(QStringLiteral("tblTerceros"), QStringLiteral("TBLKONTC"), QStringLiteral("NIT"));
    m_conceptSource = makeSource(m_concepts, QStringLiteral("dtsConceptos"));
    m_thirdPartySource = makeSource(m_thirdParties, QStringLiteral("dtsTerceros"));
    // Both lookup fields show a name for a code held in the row: CDGOCTA finds NOMBCTA in the
    // accounts, CDGORET finds DESCRET in the concepts.
    tblRetef->addLookupField(QStringLiteral("NombCta"), data::FieldType::Character, 32, kRetefAccount, m_accounts, kRetefAccount,
                             QStringLiteral("NOMBCTA"));
    tblRetef->addLookupField(QStringLiteral("DescRetef"), data::FieldType::Character, 32, kRetefConcept, m_concepts,
                             kRetefConcept, QStringLiteral("DESCRET"));
    tblRetef->beforeInsert = refuseRetefRows;
    tblRetef->beforeDelete = refuseRetefRows;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tlbCertificados"));
    layout->addWidget(bar);
    btnImprimir = addToolButton(bar, "btnImprimir", QStringLiteral("Imprimir"), [this] { btnImprimirClick(); });
    btnSalir = addToolButton(bar, "btnSalir", QStringLiteral("Salir"), [this] { closeForm(); });

    auto* party = new QGroupBox(QStringLiteral("Tercero"), this);
    auto* partyRow = new QHBoxLayout(party);
    edtTercero = codeEdit(QStringLiteral("edtTercero"), true);
    edtTercero->setMaxLength(20);
    Lookup lookup;
    lookup.rows = m_thirdParties;
    lookup.source = m_thirdPartySource;
    lookup.codeField = kRetefThirdParty;
    lookup.nameField = kRetefThirdPartyName;
    lookup.titles = {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")};
    lookup.caption = QStringLiteral("Buscar Tercero");
    // A cancelled search leaves no third party.
    lookup.blankOnCancel = true;
    btnBuscarTercero = searchButton(edtTercero, QStringLiteral("btnBuscarTercero"), QStringLiteral("Buscar Tercero"),
                                    lookup);
    lblNombreTercero = new QLabel(party);
    lblNombreTercero->setObjectName(QStringLiteral("lblNombreTercero"));
    // The name follows the code: a third party chosen in the search (the
    // table stands on it), none for anything else typed.
    connect(edtTercero, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The active test comes first because fields cannot be read from a table not yet opened.
        // With the table on "900123", typing "900" clears the name and completing the code brings
        // it back.
        const bool onIt = m_thirdParties->active() && !m_thirdParties->isEmpty() &&
                          m_thirdParties->fieldByName(kRetefThirdParty)->asString().trimmed() == text.trimmed();
        lblNombreTercero->setText(onIt ? m_thirdParties->fieldByName(kRetefThirdPartyName)->asString().trimmed()
                                       : QString());
    });
    partyRow->addWidget(edtTercero);
    partyRow->addWidget(btnBuscarTercero);
    partyRow->addWidget(lblNombreTercero, 1);
    layout->addWidget(party);

    layout->addWidget(new QLabel(QString::fromUtf8("Texto cláusula certificado :"), this));
    memClausula = new QPlainTextEdit(this);
    memClausula->setObjectName(QStringLiteral("memClausula"));
    // Tab leaves the memo for the next control instead of inserting a tab character in the clause.
    memClausula->setTabChangesFocus(true);
    memClausula->setMaximumHeight(90);
    layout->addWidget(memClausula);
    btnGuardar = new QPushButton(QString::fromUtf8("Guardar texto de la cláusula"), this);
    btnGuardar->setObjectName(QStringLiteral("btnGuardar"));
    btnGuardar->setAutoDefault(false);
    connect(btnGuardar, &QPushButton::clicked, this, [this] { runCommand([this] { btnGuardarClick(); }); });
    layout->addWidget(btnGuardar, 0, Qt::AlignLeft);

    grdCuentas = new ui::DBGrid(this);
    grdCuentas->setObjectName(QStringLiteral("grdCuentas"));
    // Cells are not typed into; a concept changes through chooseConcept or clearConcept, which
    // take the row's lock.
    grdCuentas->setReadOnly(true);
    grdCuentas->setDataSource(makeSource(tblRetef, QStringLiteral("dtsRetef")));
    grdCuentas->addColumn(kRetefAccount, QStringLiteral("Cuenta"), 110, true);
    grdCuentas->addColumn(QStringLiteral("NombCta"), QStringLiteral("Nombre Cuenta"), 240, true);
    // Has to remain the third column: kConceptColumn is 2, and the double click, the keys and
    // setConcept all go by that index.
    grdCuentas->addColumn(QStringLiteral("DescRetef"), QString::fromUtf8("Concepto de Retención"), 240, true);
    grdCuentas->horizontalHeader()->setStretchLastSection(true);
    connect(grdCuentas, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.column() == kConceptColumn)
            runCommand([this] { chooseConcept(); });
    });
    layout->addWidget(grdCuentas, 1);

    chkCero = new QCheckBox(QStringLiteral("Imprimir Certificados con valor Cero"), this);
    chkCero->setObjectName(QStringLiteral("chkCero"));
    chkCero->setChecked(true);
    layout->addWidget(chkCero);

    setTabOrder(edtTercero, memClausula);
    setTabOrder(memClausula, btnGuardar);
    setTabOrder(btnGuardar, grdCuentas);
    setTabOrder(grdCuentas, chkCero);
}

// Uses two levels of error handling: failing to add accounts is reported and the window goes on,
// while failing to open a table returns false.
bool TfmCetiRetef::Create()
{
    try {
        data::Connection& year = *dmGlobal->AdsLocal();
        try {
            // The additions run as one unit of work on the local store, before tblRetef is opened,
            // so the grid starts with the new rows.
            data::UnitOfWork::run(*year.store(), [&] { AddCertificateAccounts(year); });
        } catch (const data::OperationAborted&) {
            // Passes an abort to the outer handler, which returns false without a message. This
            // clause must precede the DataError one, which would otherwise catch the abort as
            // well.
            throw;
        } catch (const data::DataError&) {
            Dialogs::error(QString::fromUtf8("Error  Consultando Cuentas de Retención"));
        }
        OpenTableOrAbort(*m_accounts);
        OpenTableOrAbort(*m_concepts);
        OpenTableOrAbort(*tblRetef);
    } catch (const data::DataError& e) {
        if (!dynamic_cast<const data::OperationAborted*>(&e))
            Dialogs::error(e.message());
        return false;
    }
    return true;
}

// Reads the clause on the first show only; reading it again on a later show would overwrite text
// the user had not saved.
void TfmCetiRetef::showEvent(QShowEvent* event)
{
    TfmReportLauncher::showEvent(event);
    if (!m_clauseRead) {
        m_clauseRead = true;
        memClausula->setPlainText(ReadCertificateClause(dmGlobal->AdsLocal()->store()->folder()));
        edtTercero->setFocus();
    }
}

void TfmCetiRetef::btnGuardarClick()
{
    // Writes to the same folder that showEvent reads from, so the saved text comes back the next
    // time the window is created.
    if (!SaveCertificateClause(dmGlobal->AdsLocal()->store()->folder(), memClausula->toPlainText()))
        Dialogs::error(QString::fromUtf8("No se pudo guardar el texto de la cláusula"));
}

// Checks the typed code against the third parties. An empty code is valid and just clears the
// name; an unknown one is reported, emptied and given the focus again.
void TfmCetiRetef::edtTerceroEnter()
{
    const QString code = edtTercero->text().trimmed();
    if (code.isEmpty()) {
        lblNombreTercero->clear();
        return;
    }
    // Opened on first need; if that fails, the exception leaves this method before any search.
    if (!m_thirdParties->active())
        OpenTableOrAbort(*m_thirdParties);
    if (!m_thirdParties->findKey({code})) {
        lblNombreTercero->clear();
        Dialogs::warning(QStringLiteral("Tercero no Existe"));
        edtTercero->clear();
        edtTercero->setFocus();
        return;
    }
    // The textChanged handler cannot do this: it ran while the table stood on another row, and
    // Enter does not change the text, so the name would stay blank.
    lblNombreTercero->setText(m_thirdParties->fieldByName(kRetefThirdPartyName)->asString().trimmed());
}

// Writes the concept, or an empty code to remove it, to the grid's current row. Without rows or
// without the lock it returns with nothing changed.
void TfmCetiRetef::setConcept(const QString& code)
{
    if (tblRetef->isEmpty())
        return;
    if (!LockRecordWithRetry(*tblRetef))
        return;
    try {
        tblRetef->fieldByName(kRetefConcept)->setAsString(code);
        tblRetef->post();
    } catch (...) {
        // A failed assignment or post can leave the row in edit mode; cancelling drops the change
        // before the error goes on to the caller.
        if (tblRetef->isEditing())
            tblRetef->cancel();
        throw;
    }
    // The grid stays on the concept it changed.
    grdCuentas->setSelectedIndex(kConceptColumn);
}

void TfmCetiRetef::chooseConcept()
{
    if (tblRetef->isEmpty())
        return;
    const QString current = tblRetef->fieldByName(kRetefConcept)->asString().trimmed();
    // Starts the list on the row's present concept. The result is not tested, because a code
    // missing from the list does not prevent choosing another.
    if (!current.isEmpty())
        m_concepts->findKey({current});
    const ui::KeyboardReturn back;
    // Anything but mrOk, or an empty list, leaves the row's concept as it was. After mrOk the
    // chosen concept is the row on which m_concepts stands.
    if (SearchDialog().SearchTable(m_conceptSource, m_concepts, {kRetefConcept, QStringLiteral("DESCRET")},
                                   {QStringLiteral("CODIGO"), QString::fromUtf8("CONCEPTO DE RETENCIÓN")},
                                   QString::fromUtf8("Seleccione un Concepto de Retención")) != TfmSrchDlg::mrOk ||
        m_concepts->isEmpty())
        return;
    setConcept(m_concepts->fieldByName(kRetefConcept)->asString().trimmed());
}

void TfmCetiRetef::clearConcept()
{
    setConcept(QString());
}

// Handles keys for the third party's edit and the concept column, and leaves the rest to the base
// class. Returning true marks the key as used.
bool TfmCetiRetef::FormKeyDown(QKeyEvent* event)
{
    QWidget* focus = QApplication::focusWidget();
    // Enter on the numeric keypad carries KeypadModifier, so that flag is masked out; with Shift,
    // Ctrl or Alt the key is not plain.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && focus == edtTercero && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // Noted before the check, which may empty the edit. An unknown "123" gives typed true and
        // an empty edit, so the focus stays; an edit that was empty from the start moves on like
        // Tab.
        const bool typed = !edtTercero->text().trimmed().isEmpty();
        runCommand([this] { edtTerceroEnter(); });
        // A code not found keeps the keyboard in the emptied edit.
        if (typed && edtTercero->text().isEmpty())
            return true;
        return EnterAsTab(event);
    }
    // Applies in the concept column alone: Delete clears the concept, F4 or Enter opens the list.
    if (plain && focus == grdCuentas && grdCuentas->currentIndex().column() == kConceptColumn) {
        if (event->key() == Qt::Key_Delete) {
            runCommand([this] { clearConcept(); });
            return true;
        }
        if (event->key() == Qt::Key_F4 || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            runCommand([this] { chooseConcept(); });
            return true;
        }
    }
    return TfmReportLauncher::FormKeyDown(event);
}

// Sends the clause as it stands in the memo, saved or not, and the third party's code as typed,
// without the check that Enter makes.
TfrmPreview* TfmCetiRetef::btnImprimirClick()
{
    return TRptCertificadoRet::RunCertificates(chkCero->isChecked(), edtTercero->text(), memClausula->toPlainText());
}

QSize TfmCetiRetef::sizeHint() const
{
    return QSize(720, 560);
}

} // namespace zav
