/*
 * Runs the header half of a voucher window for a LineDocumentForm: it sets up the header, line,
 * source and counter tables, builds the header's controls and steers a header from insert to
 * delete. The form calls in at each stage of a record's life, while the field handlers and the
 * source navigator bring in what the user does. The filter on tblMaestro is shared state: it holds
 * ":source" while the list shows one source and loses it while a header is entered, and several
 * methods test for that text to decide whether to rebuild it. Record numbers noted before a delete
 * are used after it to stamp the deleted row. The period filter has to be built before a header is
 * inserted.
 */
#include "frame/forms/VoucherHeader.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/Parametros.h"
#include "frame/core/RuleError.h"
#include "frame/core/SilentAbort.h"
#include "frame/core/ZavUtils.h"
#include "frame/data/DataUtils.h"
#include "frame/forms/LineDocumentForm.h"
#include "frame/forms/RuleMessages.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/posting/DocumentNumbering.h"
#include "frame/posting/PostingContext.h"
#include "frame/posting/VoucherPosting.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBDateEdit.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "platform/ui/DBNumEdit.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

namespace zav {

namespace {

const QString kWrongDate = QStringLiteral("Fecha Incorrecta\rDebe Digitar una Fecha Dentro del Periodo Actual ");
const QString kForeignLine = QStringLiteral("La línea no pertenece al documento que se muestra");

// The session keeps its month as text, so "03" gives 3 and text that is no number gives 0. The
// closing period is not turned into December here; TakesDate does that for dates.
int sessionMonthNumber()
{
    return gParams.Month.toInt();
}

// A missing column and a null both read as empty, and blanks at either end are dropped, so key
// parts can be compared whatever their padding.
QString fieldText(const data::Dataset& dataset, const char* name)
{
    const data::Field* f = dataset.findField(QString::fromLatin1(name));
    return f && !f->isNull() ? f->asString().trimmed() : QString();
}

} // namespace

// Looks the typed source up among the sources and answers its TIPOCONS. The answer is empty when
// either table is closed, when no source is typed or when the code is unknown, and the callers
// read empty as "nothing to number by".
QString HeaderNumberingKind(const data::Table& header, data::Table& sources)
{
    if (!header.active() || !sources.active())
        return {};
    // Read from the source typed, not from a lookup field: a lookup
    // follows the field only after its change handlers ran.
    const QString source = header.fieldByName(QStringLiteral("FNTEDCT"))->asString().trimmed();
    if (source.isEmpty())
        return {};
    return sources.lookup(QStringLiteral("CDGOFTE"), source, QStringLiteral("TIPOCONS")).toString().trimmed();
}

// The dialog leaves the chosen row current in the sources table, so the code is read from there
// after mrOk. On any other result the header is left untouched, though the sources table may have
// moved. The header must already be in a state that accepts writes.
bool PickHeaderSource(data::Table& header, data::DataSource* sourcesSource, data::Table& sources)
{
    if (SearchDialog().SearchTable(sourcesSource, &sources, {QStringLiteral("CDGOFTE"), QStringLiteral("DESCFTE")},
                                   {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                                   QStringLiteral("Seleccione un Tipo de Documento")) != TfmSrchDlg::mrOk)
        return false;
    header.fieldByName(QStringLiteral("FNTEDCT"))
        ->setAsString(sources.fieldByName(QStringLiteral("CDGOFTE"))->asString());
    return true;
}

// ---------------------------------------------------------------------------
// Styles

VoucherHeader::Style VoucherHeader::VoucherStyle()
{
    // The flags that StockStyle sets are left at Style's own defaults here, so changing a default
    // changes this window.
    Style s;
    s.captions = {QStringLiteral("Tipo"), QStringLiteral("Prefijo"), QStringLiteral("Número"), QStringLiteral("Fecha"),
                  QStringLiteral("Concepto")};
    s.fieldLabels = {QStringLiteral("Tipo"), QStringLiteral("Prefijo"), QStringLiteral("Numero"),
                     QStringLiteral("Fecha "), QStringLiteral("Concepto")};
    s.listTitles = {QStringLiteral("Ft"),    QStringLiteral("Prefijo"),  QStringLiteral("Número"),
                    QStringLiteral("Fecha"), QStringLiteral("Concepto"), QStringLiteral("Usuario")};
    s.searchButtonName = QStringLiteral("sbtTipo");
    s.navigatorName = QStringLiteral("dbnFuente");
    s.debitsLabelName = QStringLiteral("lblTotalDebitos");
    s.creditsLabelName = QStringLiteral("lblTotalCreditos");
    return s;
}

VoucherHeader::Style VoucherHeader::StockStyle()
{
    Style s;
    s.captions = {QStringLiteral("FUENTE"), QStringLiteral("PREFIJO"), QStringLiteral("NUMERO"),
                  QStringLiteral("FECHA"), QStringLiteral("CONCEPTO")};
    s.fieldLabels = s.captions;
    // The list has one column more than the panel has captions: USERDCT is listed but has no edit,
    // so its title is added to the five shared ones.
    s.listTitles = s.captions;
    s.listTitles << QStringLiteral("USUARIO");
    s.searchButtonName = QStringLiteral("bbSrchFnte");
    s.navigatorName = QStringLiteral("DBNavigator3");
    s.debitsLabelName = QStringLiteral("lblDebitos");
    s.creditsLabelName = QStringLiteral("lblCreditos");
    // With this off, headerOpened sets the fields' required flag instead of the "R" constraint
    // message.
    s.requiredByMark = false;
    s.sourceNameTakesFocus = false;
    s.newDate = NewDate::SessionMonthDay;
    s.newHeaderOnShownSource = true;
    // Closes the date together with the number: headerEditing makes the number read-only on a
    // stored header, so headerShown then disables the date too.
    s.dateFollowsNumber = true;
    return s;
}

// ---------------------------------------------------------------------------
// Construction

VoucherHeader::VoucherHeader(LineDocumentForm& form, const Style& style)
    : m_form(form), m_style(style), m_context(std::make_unique<QObject>())
{
    // The tables and the source come first: the lookup field below needs tblFuente, and
    // buildControls binds an edit and the navigator to dtsFuente.
    tblFuente = MakeVoucherTable(VoucherTable::Sources);
    tblConsecutivo = MakeVoucherTable(VoucherTable::Counters);
    dtsFuente = form.makeSource(tblFuente, QStringLiteral("dtsFuente"));

    SetUpVoucherTable(*form.tblMaestro, VoucherTable::Headers);
    form.tblMaestro->setTag(3);
    SetUpVoucherTable(*form.tblDetalle, VoucherTable::Lines);
    // Lines hang from the whole three-part key of the header. checkLineHeader compares the same
    // three parts, so a change to the key has to be made in both places.
    form.tblDetalle->setMasterFields(QStringLiteral("FNTEDCT;PREFDCT;CBTEDCT"));
    form.tblMaestro->addLookupField(QStringLiteral("TipoCons"), data::FieldType::Character, 1,
                                    QStringLiteral("FNTEDCT"), tblFuente, QStringLiteral("CDGOFTE"),
                                    QStringLiteral("TIPOCONS"));
    // The row is already gone when this runs, so an abort raised while stamping it is told to the
    // user here and does not travel on through the delete.
    form.tblMaestro->afterDelete = [this](data::Dataset& d) {
        try {
            tblMaestroAfterDelete(d);
        } catch (const SilentAbort& e) {
            TellAbort(e);
        }
    };
    buildControls();
    // Registered last, so the form cannot reach a piece whose tables and controls are not there
    // yet.
    form.m_voucherHeader = this;
}

VoucherHeader::~VoucherHeader()
{
    // The form outlives its piece by its base classes: nothing of it calls
    // here any more.
    if (m_form.m_voucherHeader == this)
        m_form.m_voucherHeader = nullptr;
}

data::Table* VoucherHeader::MakeVoucherTable(VoucherTable which)
{
    data::Table* table = m_form.makeTable(QString());
    SetUpVoucherTable(*table, which);
    return table;
}

void VoucherHeader::buildControls()
{
    QWidget* panel = m_form.pnlCabecera;
    auto* grid = new QGridLayout(panel);
    // Labels and edits get object names as well as captions; the style supplies the names that
    // differ between the two windows.
    auto label = [panel](const QString& name, const QString& caption) {
        auto* l = new QLabel(caption, panel);
        l->setObjectName(name);
        return l;
    };
    auto edit = [panel](const QString& name, const QString& field, data::DataSource* source) {
        auto* e = ui::bind<ui::DBEdit>(source, field, name, panel);
        e->setUpperCase(true);
        return e;
    };
    data::DataSource* header = m_form.dtsMaestro;
    edtTipo = edit(QStringLiteral("edtTipo"), QStringLiteral("FNTEDCT"), header);
    sourceSearch = new QToolButton(panel);
    sourceSearch->setObjectName(m_style.searchButtonName);
    sourceSearch->setText(QStringLiteral("..."));
    sourceSearch->setToolTip(QStringLiteral("Buscar Tipo de Documento"));
    sourceSearch->setFocusPolicy(Qt::NoFocus);
    // Bound to the sources table, not to the header: it shows the name of the source the navigator
    // stands on, which is the one the list is filtered by.
    edtNombreTipo = edit(QStringLiteral("edtNombreTipo"), QStringLiteral("DESCFTE"), dtsFuente);
    edtNombreTipo->setControlReadOnly(true);
    if (!m_style.sourceNameTakesFocus)
        edtNombreTipo->setFocusPolicy(Qt::NoFocus);
    edtPrefijo = edit(QStringLiteral("edtPrefijo"), QStringLiteral("PREFDCT"), header);
    // The prefix follows the source's numbering: shown, never typed, so no
    // stop of the Enter walk.
    edtPrefijo->setControlReadOnly(true);
    edtPrefijo->setFocusPolicy(Qt::NoFocus);
    edtNumero = edit(QStringLiteral("edtNumero"), QStringLiteral("CBTEDCT"), header);
    // Digits only: letters and the special characters never reach a number.
    edtNumero->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), edtNumero));
    dteFecha = ui::bind<ui::DBDateEdit>(header, QStringLiteral("FECHDCT"), QStringLiteral("dteFecha"), panel);
    edtConcepto = edit(QStringLiteral("edtConcepto"), QStringLiteral("DESCDCT"), header);
    // Totals are shown but not typed: addLineToTotals changes them as lines come and go, so they
    // take no focus either.
    auto total = [panel, header](const QString& name, const QString& field) {
        auto* e = ui::bind<ui::DBNumEdit>(header, field, name, panel);
        e->setControlReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    nedDebitos = total(QStringLiteral("nedDebitos"), QStringLiteral("SUDBDCT"));
    nedCreditos = total(QStringLiteral("nedCreditos"), QStringLiteral("SUCRDCT"));
    lblDebitos = label(m_style.debitsLabelName, QStringLiteral("Total Débitos"));
    lblCreditos = label(m_style.creditsLabelName, QStringLiteral("Total Créditos"));

    const QStringList& captions = m_style.captions;
    grid->addWidget(label(QStringLiteral("lblTipo"), captions.value(0)), 0, 0);
    grid->addWidget(edtTipo, 0, 1);
    grid->addWidget(sourceSearch, 0, 2);
    grid->addWidget(edtNombreTipo, 0, 3);
    grid->addWidget(label(QStringLiteral("lblPrefijo"), captions.value(1)), 1, 0);
    grid->addWidget(edtPrefijo, 1, 1);
    grid->addWidget(label(QStringLiteral("lblNumero"), captions.value(2)), 1, 2);
    grid->addWidget(edtNumero, 1, 3);
    grid->addWidget(label(QStringLiteral("lblFecha"), captions.value(3)), 2, 0);
    grid->addWidget(dteFecha, 2, 1);
    grid->addWidget(label(QStringLiteral("lblConcepto"), captions.value(4)), 3, 0);
    grid->addWidget(edtConcepto, 3, 1, 1, 3);
    grid->addWidget(lblDebitos, 0, 4);
    grid->addWidget(nedDebitos, 0, 5);
    grid->addWidget(lblCreditos, 1, 4);
    grid->addWidget(nedCreditos, 1, 5);

    // Each move of this navigator changes the current source, which raises dataChanged and so
    // brings the header list to that source.
    sourceNavigator = new ui::DBNavigator(m_form.ToolBar1);
    sourceNavigator->setObjectName(m_style.navigatorName);
    sourceNavigator->setDataSource(dtsFuente);
    sourceNavigator->setVisibleButtons(ui::DBNavigator::First | ui::DBNavigator::Prior | ui::DBNavigator::Next |
                                       ui::DBNavigator::Last);
    m_form.ToolBar1->addWidget(sourceNavigator);

    // The order has to match listTitles in the style, as column and title are paired by position.
    // A title missing from the style would give an empty heading.
    static const char* const listFields[] = {"FNTEDCT", "PREFDCT", "CBTEDCT", "FECHDCT", "DESCDCT", "USERDCT"};
    for (int i = 0; i < 6; ++i)
        m_form.dbgMaestro->addColumn(QString::fromLatin1(listFields[i]), m_style.listTitles.value(i));
    m_form.pgcControl->setTabText(m_form.pgcControl->indexOf(m_form.tbsGrid), QStringLiteral("Listado Documentos"));

    // m_context is the receiver of both connections, so they end with this piece even though the
    // button and the source were made for the form and may outlive it.
    QObject::connect(sourceSearch, &QToolButton::clicked, m_context.get(),
                     [this] { m_form.runCommand([this] { searchSource(); }); });
    QObject::connect(dtsFuente, &data::DataSource::dataChanged, m_context.get(),
                     [this] { m_form.runCommand([this] { dtsFuenteDataChange(); }); });
}

// ---------------------------------------------------------------------------
// Creation and filters

void VoucherHeader::formCreating()
{
    // Leaves the counters of two months in view, the session's and the closing one. In month "03"
    // the rows with MES 3 or kClosingMonth remain, and the counter rows of other months are
    // filtered out.
    tblConsecutivo->setFilter(
        QStringLiteral("MES = :month OR MES = :closing"),
        {{QStringLiteral("month"), sessionMonthNumber()}, {QStringLiteral("closing"), kClosingMonth}});
    tblConsecutivo->setFiltered(true);
    // The filter goes on before the table opens, so the first current source, which the header
    // list is built on below, is already one this window admits.
    if (!FSourceFilter.isEmpty()) {
        tblFuente->setFilter(FSourceFilter, FSourceFilterParams);
        tblFuente->setFiltered(true);
    }
    OpenTableOrAbort(*tblFuente);
    ApplyPeriodFilter();
}

void VoucherHeader::formCreated()
{
    // The base form hooks its key-change mark on the key fields when it
    // opens the header; the source and number handlers go with it.
    hookFields();
    // Numbering opens the counters itself if they are closed, so a number can also be taken or
    // released before this point.
    OpenTableOrAbort(*tblConsecutivo);
    dteFecha->setToolTip(QLocale::system().dateFormat(QLocale::ShortFormat));
    // The list is read by document number when the window opens.
    m_form.dbgMaestroTitleClick(2);
}

void VoucherHeader::ApplyPeriodFilter()
{
    // Both ends belong to the period, so a document dated on its last day is listed. The
    // parentheses let rebuildHeaderFilter append its source condition. Just the text is kept here;
    // the dates are bound from gParams each time the filter is set.
    FPeriodFilter = QStringLiteral("(FECHDCT >= :periodStart AND FECHDCT <= :periodEnd)");
    if (!tblFuente->active())
        OpenTableOrAbort(*tblFuente);
    rebuildHeaderFilter();
}

void VoucherHeader::rebuildHeaderFilter()
{
    // The period and the source go in as bound values, never as text.
    QVariantMap params{{QStringLiteral("periodStart"), gParams.PeriodStart},
                       {QStringLiteral("periodEnd"), gParams.PeriodEnd}};
    // With no source to stand on, the filter asks for an empty source code, which keeps the
    // documents of real sources out of the list. That form has no ":source" in it, so the methods
    // that test for the text treat the list as not tied to a source.
    const bool onSource = tblFuente->active() && !tblFuente->isEmpty();
    if (onSource)
        params.insert(QStringLiteral("source"), tblFuente->fieldByName(QStringLiteral("CDGOFTE"))->asString());
    m_form.tblMaestro->setFilter(onSource ? FPeriodFilter + QStringLiteral(" AND FNTEDCT = :source")
                                          : FPeriodFilter + QStringLiteral(" AND FNTEDCT = ''"),
                                 params);
    m_form.tblMaestro->setFiltered(true);
}

void VoucherHeader::dtsFuenteDataChange()
{
    data::Table* headers = m_form.tblMaestro;
    // Refiltering during an insert or edit could take the header being worked on out of view, so
    // source moves are ignored until it is saved or cancelled.
    if (!headers->active() || headers->isEditing())
        return;
    const QString shown = headers->filterParams().value(QStringLiteral("source")).toString();
    const QString current =
        tblFuente->isEmpty() ? QString() : tblFuente->fieldByName(QStringLiteral("CDGOFTE"))->asString();
    // Both tests are needed. After headerInserting the filter has no source parameter, so shown is
    // empty, and with no sources current is empty too; equal texts alone would then pass for a
    // list that is already right.
    if (shown == current && headers->filter().contains(QStringLiteral(":source")))
        return;
    rebuildHeaderFilter();
}

// Brings the controls in line with the state of the current header. It can run before
// buildControls has made the controls, hence the test of sourceSearch.
void VoucherHeader::headerShown()
{
    data::Table* headers = m_form.tblMaestro;
    if (!sourceSearch || !headers->active())
        return;
    const bool inserting = headers->state() == data::DatasetState::Insert;
    const bool editing = headers->isEditing();
    data::Field* source = headers->findField(QStringLiteral("FNTEDCT"));
    sourceSearch->setVisible(inserting && !(source && source->readOnly()));
    dteFecha->setEnabled(editing &&
                         !(m_style.dateFollowsNumber && headers->fieldByName(QStringLiteral("CBTEDCT"))->readOnly()));
    // The source must not move under a header being entered or edited, since the list and the name
    // shown beside the code follow the navigator.
    sourceNavigator->setEnabled(!editing);
    edtNombreTipo->setEnabled(!editing);
    // The third party is locked and opened together with the source. A header table without that
    // column is passed over.
    if (data::Field* party = headers->findField(QStringLiteral("CLPRDCT")); party && source)
        party->setReadOnly(source->readOnly());
}

// Worked out afresh on each call, so a source just typed or picked counts at once.
QString VoucherHeader::numberingKind() const
{
    return HeaderNumberingKind(*m_form.tblMaestro, *tblFuente);
}

// ---------------------------------------------------------------------------
// The header's fields

void VoucherHeader::headerOpened(data::Dataset& dataset)
{
    // Same order as fieldLabels in the style, which pairs each label with its field by position.
    static const char* const fields[] = {"FNTEDCT", "PREFDCT", "CBTEDCT", "FECHDCT", "DESCDCT"};
    for (int i = 0; i < 5; ++i) {
        data::Field* f = dataset.fieldByName(QString::fromLatin1(fields[i]));
        f->setDisplayLabel(m_style.fieldLabels.value(i));
        if (m_style.requiredByMark)
            f->setConstraintErrorMessage(QStringLiteral("R"));
        else
            f->setRequired(true);
    }
    hookFields();
    for (const char* name : {"SUDBDCT", "SUCRDCT"})
        dataset.fieldByName(QString::fromLatin1(name))->setCurrency(true);
}

// Each assignment replaces the handler the field had, so the form's key-change mark has to be
// called from here, ahead of the header's own handler. For the same reason hooking twice does no
// harm: headerOpened does it first and formCreated again.
void VoucherHeader::hookFields()
{
    data::Table* headers = m_form.tblMaestro;
    headers->fieldByName(QStringLiteral("FNTEDCT"))->onChange = [this](data::Field& f) {
        m_form.LlaveChange(f);
        FNTEDCTChange(f);
    };
    headers->fieldByName(QStringLiteral("CBTEDCT"))->onChange = [this](data::Field& f) {
        m_form.LlaveChange(f);
        CBTEDCTChange(f);
    };
    headers->fieldByName(QStringLiteral("FECHDCT"))->onValidate = [this](data::Field& f) { FECHDCTValidate(f); };
    headers->fieldByName(QStringLiteral("FNTEDCT"))->onValidate = [this](data::Field& f) { FNTEDCTValidate(f); };
}

// A source typed that is not one of the sources would set no prefix, and the
// save would then ask for the prefix, which the user cannot type: the code is
// refused where it was typed. So it is on a stored header without lines,
// whose source stays open: stored on a code that is no source, the header
// would leave its source's list and its number's counter.
void VoucherHeader::FNTEDCTValidate(data::Field& sender)
{
    // Outside insert and edit, or with the sources closed, there is nothing to judge the code
    // against, so it passes.
    const data::DatasetState state = m_form.tblMaestro->state();
    if ((state != data::DatasetState::Insert && state != data::DatasetState::Edit) || !tblFuente->active())
        return;
    // An empty source is not an unknown one: it passes here and is left to the required-field
    // check made when the header is posted.
    const QString source = sender.asString().trimmed();
    if (source.isEmpty() || !tblFuente->lookup(QStringLiteral("CDGOFTE"), source, QStringLiteral("CDGOFTE")).isNull())
        return;
    Dialogs::error(QStringLiteral("Tipo de Documento no existe"));
    throw data::OperationAborted();
}

void VoucherHeader::FNTEDCTChange(data::Field&)
{
    // Prefix and entry length are set just for a new header; a stored one keeps the prefix it was
    // saved with.
    if (m_form.tblMaestro->state() != data::DatasetState::Insert)
        return;
    const QString kind = numberingKind();
    if (kind.isEmpty())
        return;
    // The prefix depends on the kind of numbering and the session's month. It has to be filled in
    // by code, because its edit is read-only and the user could not supply it.
    m_form.tblMaestro->fieldByName(QStringLiteral("PREFDCT"))->setAsString(DocumentPrefix(kind, gParams.Month));
    // Numbered sources take the series digit only; manual ones the whole number.
    SetNumberEntryLength(kind == kNumberingManual ? 6 : 1);
}

void VoucherHeader::SetNumberEntryLength(int length)
{
    // The limit is on what is typed, not on what is shown: a stored number
    // (series digit and counter) always shows whole, where a maximum length
    // would cut it to its series digit.
    if (auto* digits = qobject_cast<QRegularExpressionValidator*>(const_cast<QValidator*>(edtNumero->validator())))
        digits->setRegularExpression(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(length)));
}

// Brings a manual number to its normal form as soon as it is entered. For the other kinds the
// field holds a series digit at this stage, which must stay as typed.
void VoucherHeader::CBTEDCTChange(data::Field& sender)
{
    if (m_form.tblMaestro->state() != data::DatasetState::Insert || numberingKind() != kNumberingManual)
        return;
    const QString typed = sender.asString();
    const QString normal = NormaliseManualNumber(typed);
    // Writing the field runs this handler again, and the comparison is what ends the round.
    // NormaliseManualNumber therefore has to leave its own result unchanged.
    if (normal != typed)
        sender.setAsString(normal);
}

bool VoucherHeader::TakesDate(const QDate& date) const
{
    // The closing period has no calendar month of its own and takes December dates. With Year
    // "2024" and Month "03", 31 March 2024 is taken and 1 April 2024 is not; in the closing period
    // 15 December 2024 is.
    const int month = gParams.Month == kClosingPeriod ? 12 : sessionMonthNumber();
    return date.year() == gParams.Year.toInt() && date.month() == month;
}

void VoucherHeader::FECHDCTValidate(data::Field& sender)
{
    // Refused where it is typed: a header of another month would be stored
    // with its number and then leave the list of the session's period.
    if (sender.isNull() || TakesDate(sender.asDate()))
        return;
    // The abort is thrown without a text, so the reason has to be shown first. An empty date never
    // gets this far.
    Dialogs::error(kWrongDate);
    throw data::OperationAborted();
}

void VoucherHeader::searchSource()
{
    // Only a new header may have its source picked. On a stored one F4 is still used up by keyDown
    // but changes nothing.
    if (m_form.tblMaestro->state() != data::DatasetState::Insert)
        return;
    // The answer can be ignored: a cancelled search leaves the header as it was.
    PickHeaderSource(*m_form.tblMaestro, dtsFuente, *tblFuente);
}

// F4 opens the source search while the source edit has the focus. True means the key was used
// here; false leaves it to the caller.
bool VoucherHeader::keyDown(QKeyEvent* event)
{
    if (event->key() != Qt::Key_F4 || QApplication::focusWidget() != edtTipo)
        return false;
    m_form.runCommand([this] { searchSource(); });
    return true;
}

// ---------------------------------------------------------------------------
// The header's life

void VoucherHeader::headerInserting()
{
    // A new header of any source stays in view while it is entered.
    m_form.tblMaestro->setFilter(FPeriodFilter, {{QStringLiteral("periodStart"), gParams.PeriodStart},
                                                 {QStringLiteral("periodEnd"), gParams.PeriodEnd}});
}

QDate VoucherHeader::newDocumentDate() const
{
    // When the session works in a month other than today's, the first day of the period is
    // proposed in place of today.
    if (m_style.newDate == NewDate::TodayInPeriod) {
        const QDate today = QDate::currentDate();
        return today > gParams.PeriodStart && today < gParams.PeriodEnd ? today : gParams.PeriodStart;
    }
    return DateInSessionMonth(QDate::currentDate(), SessionPostingContext());
}

void VoucherHeader::headerNew(data::Dataset& dataset)
{
    dataset.fieldByName(QStringLiteral("STATDCT"))->setAsString(QStringLiteral("0"));
    dataset.fieldByName(QStringLiteral("USERDCT"))->setAsString(gParams.UserName);
    // The totals start from zero because addLineToTotals adds to what is stored.
    dataset.fieldByName(QStringLiteral("SUDBDCT"))->setAsFloat(0);
    dataset.fieldByName(QStringLiteral("SUCRDCT"))->setAsFloat(0);
    // Starts on the source whose list is in view and proposes its name as the concept. Writing the
    // source also runs its change handler, which fills the prefix and sets how many digits the
    // number takes.
    if (m_style.newHeaderOnShownSource && tblFuente->active() && !tblFuente->isEmpty()) {
        dataset.fieldByName(QStringLiteral("FNTEDCT"))
            ->setAsString(tblFuente->fieldByName(QStringLiteral("CDGOFTE"))->asString());
        dataset.fieldByName(QStringLiteral("DESCDCT"))
            ->setAsString(tblFuente->fieldByName(QStringLiteral("DESCFTE"))->asString());
    }
    dataset.fieldByName(QStringLiteral("FECHDCT"))->setAsDate(newDocumentDate());
    if (m_style.newHeaderOnShownSource)
        return;
    // The cursor goes to the first field the user can fill: the source, or the number when the
    // source is closed.
    if (edtTipo->isEnabled() && !edtTipo->isControlReadOnly())
        edtTipo->setFocus();
    else
        edtNumero->setFocus();
}

void VoucherHeader::headerEditing()
{
    // A stored header keeps its prefix and number whatever the master-file
    // form allows for an unreferenced key: a number retyped would leave a
    // gap in its source's counter and a number outside the series. With
    // lines it keeps its source too: they hang from the whole key, and no
    // relation row holds them, so nothing else would keep it.
    data::Table* headers = m_form.tblMaestro;
    for (const char* name : {"PREFDCT", "CBTEDCT"})
        headers->fieldByName(QString::fromLatin1(name))->setReadOnly(true);
    if (m_form.tblDetalle->active() && !m_form.tblDetalle->isEmpty())
        headers->fieldByName(QStringLiteral("FNTEDCT"))->setReadOnly(true);
}

// Last checks before the header is written. Required fields come first, then the number, which
// must be above zero if it was typed by hand, if the source has no known numbering or if the
// header is already stored. A new header with automatic numbering is let through, as takeNumber
// checks the number it draws.
void VoucherHeader::headerPosting(data::Dataset& dataset)
{
    if (!m_form.ValidarRequeridos(dataset))
        throw data::OperationAborted();
    const QString kind = numberingKind();
    if (dataset.state() == data::DatasetState::Insert && !kind.isEmpty() && kind != kNumberingManual) {
        // The number is taken with the insert, in its unit of work; what is
        // typed here is the series digit.
    } else if (!DocumentNumberAboveZero(dataset.fieldByName(QStringLiteral("CBTEDCT"))->asString())) {
        Dialogs::error(kNumberNotPositiveMessage);
        throw data::OperationAborted();
    }
}

// Puts the drawn number straight into the values about to be written, at the position of CBTEDCT.
// The field itself still holds the series digit, which TakeNextDocumentNumber reads. Manual
// numbers and sources without a known kind keep what was typed.
void VoucherHeader::takeNumber(QVariantList& values)
{
    const QString kind = numberingKind();
    if (kind.isEmpty() || kind == kNumberingManual)
        return;
    QString number;
    try {
        number = TakeNextDocumentNumber();
    } catch (const RuleError& refusal) {
        // Why no number could be had, then why the header is not saved.
        throw refusal.followedBy({MsgIcon::Error, kNumberNotPositiveMessage});
    }
    if (!DocumentNumberAboveZero(number))
        m_form.RefuseNumber(kNumberNotPositiveMessage);
    values[m_form.tblMaestro->fieldByName(QStringLiteral("CBTEDCT"))->index()] = number;
}

QString VoucherHeader::TakeNextDocumentNumber()
{
    if (!tblConsecutivo->active())
        OpenTableOrAbort(*tblConsecutivo);
    data::Table* headers = m_form.tblMaestro;
    // The qualifier is needed: inside this method the bare name would find the method itself and
    // not the function that works on the counters. The number passed is the series digit the user
    // typed.
    return zav::TakeNextDocumentNumber(*tblConsecutivo, headers->fieldByName(QStringLiteral("FNTEDCT"))->asString(),
                                       numberingKind(), headers->fieldByName(QStringLiteral("CBTEDCT"))->asString(),
                                       sessionMonthNumber());
}

void VoucherHeader::ReleaseDocumentNumber()
{
    if (!tblConsecutivo->active())
        OpenTableOrAbort(*tblConsecutivo);
    data::Table* headers = m_form.tblMaestro;
    // Source, number and prefix are read from the current header, so this has to run while the row
    // to be deleted is still there and current.
    zav::ReleaseDocumentNumber(*tblConsecutivo, headers->fieldByName(QStringLiteral("FNTEDCT"))->asString(),
                               numberingKind(), headers->fieldByName(QStringLiteral("CBTEDCT"))->asString(),
                               headers->fieldByName(QStringLiteral("PREFDCT"))->asString());
}

void VoucherHeader::releaseNumber()
{
    ReleaseDocumentNumber();
    // Stamped with the user who deleted it once the delete stands.
    m_deletedHeader = m_form.tblMaestro->recNo();
}

void VoucherHeader::headerPosted(data::Dataset& dataset)
{
    data::Table* headers = m_form.tblMaestro;
    // Nothing to do when the list is already that of the saved header's source, as after an
    // ordinary edit. After an insert the filter has no source, and after an edit that changed the
    // source it names the old one.
    if (headers->filter().contains(QStringLiteral(":source")) &&
        headers->filterParams().value(QStringLiteral("source")).toString() ==
            dataset.fieldByName(QStringLiteral("FNTEDCT"))->asString())
        return;
    // Back to the list of the saved header's source, on the saved header.
    const QVariantList key{dataset.fieldByName(QStringLiteral("FNTEDCT"))->value(),
                           dataset.fieldByName(QStringLiteral("PREFDCT"))->value(),
                           dataset.fieldByName(QStringLiteral("CBTEDCT"))->value()};
    // The key was copied beforehand because refiltering can move the dataset off the saved header.
    // The source is located first, since rebuildHeaderFilter takes the source from that table's
    // current row; only then can the header be found again in the list.
    tblFuente->locate(QStringLiteral("CDGOFTE"), key[0]);
    rebuildHeaderFilter();
    headers->locate(QStringLiteral("FNTEDCT;PREFDCT;CBTEDCT"), key);
}

void VoucherHeader::headerCancelled()
{
    // A cancelled insert leaves the wide filter of headerInserting behind, so the list goes back
    // to its source. A cancelled edit still has ":source" in its filter and needs nothing.
    if (!m_form.tblMaestro->filter().contains(QStringLiteral(":source")))
        rebuildHeaderFilter();
}

void VoucherHeader::tblMaestroAfterDelete(data::Dataset&)
{
    // Above zero means releaseNumber noted a row before the delete; by now the header's current
    // row is no longer the deleted one.
    if (m_deletedHeader > 0)
        m_form.StampDeletedRecord(VoucherTableName(VoucherTable::Headers), QStringLiteral("USERDCT"), QString(),
                                  m_deletedHeader);
}

// ---------------------------------------------------------------------------
// Lines

void VoucherHeader::FillNewLine(data::Dataset& line) const
{
    // A line carries two dates: FECHMVK is the document's and FCORMVK the day of entry. A line
    // typed on 8 March into a document of 5 March gets 5 March in the first and 8 March in the
    // second. The header must therefore be current and have its date before lines are added.
    auto set = [&line](const char* name, const QVariant& value) {
        line.fieldByName(QString::fromLatin1(name))->setValue(value);
    };
    set("USERMVK", gParams.UserName);
    set("FECHMVK", m_form.tblMaestro->fieldByName(QStringLiteral("FECHDCT"))->value());
    set("FCORMVK", QDate::currentDate());
    set("HORGMVK", MakeTimeKey());
    set("VRDBMVK", 0.0);
    set("VRCRMVK", 0.0);
    if (!FOriginCode.isEmpty())
        set("ORITMVK", FOriginCode);
}

void VoucherHeader::checkLineHeader() const
{
    // A line is written or deleted with its own header current: the totals
    // and every posting that reads the header go there, never to another
    // header the window shows.
    const data::Table& header = *m_form.tblMaestro;
    const data::Table& line = *m_form.tblDetalle;
    // One differing part of the key is enough to refuse the line. Blanks around the codes do not
    // count, because fieldText trims both sides.
    if (fieldText(line, "FNTEMVK") != fieldText(header, "FNTEDCT") ||
        fieldText(line, "PREFMVK") != fieldText(header, "PREFDCT") ||
        fieldText(line, "CBTEMVK") != fieldText(header, "CBTEDCT"))
        throw data::DataError(kForeignLine);
}

void VoucherHeader::addLineToTotals()
{
    // FLineDebit and FLineCredit must hold the amounts to add before this is called. They go to
    // the header that is current, which is why checkLineHeader matters to the totals.
    AddToVoucherTotals(*m_form.tblMaestro, FLineDebit, FLineCredit, SessionPostingContext());
}

void VoucherHeader::lineDeleting(qint64 row)
{
    // Noted before the delete, because afterwards the line's record number can no longer be read
    // from the current row; lineDeleted uses it.
    m_deletedLine = row;
}

void VoucherHeader::lineDeleted()
{
    // Stamps the deleted line with its user and entry-date columns, found by the number
    // lineDeleting kept. Zero or less means there is no row to stamp.
    if (m_deletedLine > 0)
        m_form.StampDeletedRecord(VoucherTableName(VoucherTable::Lines), QStringLiteral("USERMVK"),
                                  QStringLiteral("FCORMVK"), m_deletedLine);
}

} // namespace zav
