/*
 * Runs a wizard that exports tables to a folder, imports them from one, or removes rows that an
 * earlier import added. The pages are widgets of Notebook1, and the action chosen on Inicio fixes
 * the route: export goes Origen, TablasExp, Folder, while import and removal go Origen, Folder,
 * TablasImp. btnNextClick checks each page before leaving it and btnAtrasClick walks the same
 * route back. The years, the table list and the selection marks belong to the data module m_dm;
 * the grids only show them and pass row numbers back to it. runProcess does the work on Proceso,
 * one table at a time, and returns to Inicio whether or not it succeeded.
 */
#include "admin/exchange/TfmImportExport.h"

#include "admin/exchange/TdmImportExport.h"
#include "frame/core/HourglassCursor.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/TfmAvance.h"
#include "platform/data/DataError.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/DateEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

namespace zav {

namespace {

// These captions are also state: btnSelectClick compares the button's text with kSelectAll to
// decide whether to mark or clear, so both select buttons must start with exactly this string.
const QString kSelectAll = QStringLiteral("Seleccionar Todas");
const QString kDeselectAll = QStringLiteral("De-Seleccionar Todas");

// The order matters: action() casts the list row straight to Action, so entry 0 must be the
// export, 1 the import and 2 the removal.
const char* const kActions[] = {"Exportar Información de ZAVRINO", "Importar información a ZAVRINO",
                                "Eliminar informacion adicionada por Importacion"};
// Indexed by the same Action value as kActions, so the two arrays must keep the same order and
// length. NoAction has no entry here and has to be tested for before indexing.
const char* const kDescriptions[] = {
    "Exporta información de ZAVRINO, para ser utilizada en otros programas",
    "Importa datos desde otros programas o archivos hacia ZAVRINO",
    "Elimina la informcion importada hacia ZAVRINO, tomando como base los archivos origen a partir de los cuales "
    "se adicionó informacion a ZAVRINO"};

// A table grid where the space bar toggles the current table as a double
// click does.
class ToggleGrid : public QTableWidget
{
public:
    // Starts with no rows; the code that fills the grid sets the row count.
    ToggleGrid(int columns, QWidget* parent) : QTableWidget(0, columns, parent) {}
    // Empty until the form's constructor assigns it, which it does for the two table grids. The
    // grid of years never gets one, so there the space bar keeps its usual meaning.
    std::function<void(int)> toggle;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // currentRow() is -1 when no cell is current, and such a row must not reach the callback.
        // A handled space bar stops here, so the base class does not act on it a second time.
        if (event->key() == Qt::Key_Space && toggle && currentRow() >= 0) {
            toggle(currentRow());
            return;
        }
        QTableWidget::keyPressEvent(event);
    }
};

// Returns the base type, but the object is a ToggleGrid in every case, and the constructor relies
// on that when it casts the pointer back to set toggle.
QTableWidget* makeGrid(QWidget* parent, const QString& name, const QStringList& headers)
{
    // The column count comes from the header list, so adding a header is enough to add a column.
    auto* grid = new ToggleGrid(int(headers.size()), parent);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels(headers);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

// Pages are reached later by the returned pointer and never by their index, so the order in which
// they are added does not affect navigation.
QWidget* page(QStackedWidget* book, const QString& name)
{
    auto* w = new QWidget(book);
    w->setObjectName(name);
    book->addWidget(w);
    return w;
}

} // namespace

TfmImportExport::TfmImportExport(QWidget* owner) : TfmOLM(owner)
{
    setObjectName(QStringLiteral("fmImportExport"));
    setWindowTitle(QStringLiteral("Asistente para Importar - Exportar"));
    // Without a global connection m_dm stays null, and the form still opens with empty grids. When
    // DataModuleCreate fails, the message is shown but m_dm is kept, so a non-null m_dm does not
    // prove that the module loaded its data.
    if (dmGlobal && dmGlobal->AdsGlobal()) {
        m_dm = std::make_unique<TdmImportExport>(*dmGlobal->AdsGlobal());
        try {
            m_dm->DataModuleCreate();
        } catch (const data::DataError& e) {
            Dialogs::error(e.message());
        }
    }

    auto* layout = new QVBoxLayout(this);
    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    layout->addWidget(Notebook1, 1);

    Inicio = page(Notebook1, QStringLiteral("Inicio"));
    {
        auto* v = new QVBoxLayout(Inicio);
        auto* note = new QLabel(QStringLiteral("Este asistente le guiará paso a paso para Importar o Exportar \n"
                                               "informacion relativa a ZAVRINO, de una manera amigable y ágil"),
                                Inicio);
        v->addWidget(note);
        v->addWidget(new QLabel(QStringLiteral("Seleccion la acción que desea ejecutar :"), Inicio));
        ListAccion = new QListWidget(Inicio);
        ListAccion->setObjectName(QStringLiteral("ListAccion"));
        for (const char* a : kActions)
            ListAccion->addItem(QString::fromUtf8(a));
        ListAccion->setCurrentRow(-1);
        v->addWidget(ListAccion);
        v->addWidget(new QLabel(QStringLiteral(" Descripción "), Inicio));
        mmDescripcion = new QPlainTextEdit(Inicio);
        mmDescripcion->setObjectName(QStringLiteral("mmDescripcion"));
        mmDescripcion->setReadOnly(true);
        mmDescripcion->setFocusPolicy(Qt::NoFocus);
        v->addWidget(mmDescripcion);
    }
    Origen = page(Notebook1, QStringLiteral("Origen"));
    {
        auto* v = new QVBoxLayout(Origen);
        lblOrigen = new QLabel(Origen);
        lblOrigen->setObjectName(QStringLiteral("lblOrigen"));
        v->addWidget(lblOrigen);
        dbgEjercicios = makeGrid(Origen, QStringLiteral("dbgEjercicios"),
                                 {QStringLiteral("Empresa"), QStringLiteral("Año")});
        v->addWidget(dbgEjercicios);
    }
    TablasImp = page(Notebook1, QStringLiteral("TablasImp"));
    {
        auto* v = new QVBoxLayout(TablasImp);
        // fillTables writes by column number: 0 the mark, 1 the title, 2 the source file.
        // dbgTblExp has the first two in the same order, which lets one method fill both grids.
        ExDBGrid1 = makeGrid(TablasImp, QStringLiteral("ExDBGrid1"),
                             {QStringLiteral("Seleccionar"), QStringLiteral("Tabla"), QStringLiteral("Archivo Origen")});
        v->addWidget(ExDBGrid1);
        auto* h = new QHBoxLayout;
        btnArchivo = new QToolButton(TablasImp);
        btnArchivo->setObjectName(QStringLiteral("btnArchivo"));
        btnArchivo->setText(QStringLiteral("..."));
        btnArchivo->setToolTip(QStringLiteral("Archivo Origen"));
        btnSelectImp = new QPushButton(kSelectAll, TablasImp);
        btnSelectImp->setObjectName(QStringLiteral("btnSelectImp"));
        h->addWidget(btnArchivo);
        h->addStretch();
        h->addWidget(btnSelectImp);
        v->addLayout(h);
    }
    TablasExp = page(Notebook1, QStringLiteral("TablasExp"));
    {
        auto* v = new QVBoxLayout(TablasExp);
        dbgTblExp = makeGrid(TablasExp, QStringLiteral("dbgTblExp"),
                             {QStringLiteral("Seleccionar"), QStringLiteral("Tabla")});
        v->addWidget(dbgTblExp);
        mmDescTabla = new QPlainTextEdit(TablasExp);
        mmDescTabla->setObjectName(QStringLiteral("mmDescTabla"));
        mmDescTabla->setReadOnly(true);
        mmDescTabla->setFocusPolicy(Qt::NoFocus);
        mmDescTabla->setMaximumHeight(60);
        v->addWidget(mmDescTabla);
        btnSelect = new QPushButton(kSelectAll, TablasExp);
        btnSelect->setObjectName(QStringLiteral("btnSelect"));
        v->addWidget(btnSelect, 0, Qt::AlignRight);
    }
    Proceso = page(Notebook1, QStringLiteral("Proceso"));
    {
        auto* v = new QVBoxLayout(Proceso);
        lblEstado = new QLabel(Proceso);
        lblEstado->setObjectName(QStringLiteral("lblEstado"));
        // A list, not a label: a run of every table would grow the window.
        mmTablas = new QPlainTextEdit(Proceso);
        mmTablas->setObjectName(QStringLiteral("mmTablas"));
        mmTablas->setReadOnly(true);
        mmTablas->setFocusPolicy(Qt::NoFocus);
        lblProcesando = new QLabel(Proceso);
        lblProcesando->setObjectName(QStringLiteral("lblProcesando"));
        pbProceso = new QProgressBar(Proceso);
        pbProceso->setObjectName(QStringLiteral("pbProceso"));
        v->addWidget(lblEstado);
        v->addWidget(mmTablas, 1);
        v->addWidget(lblProcesando);
        v->addWidget(pbProceso);
    }
    Folder = page(Notebook1, QStringLiteral("Folder"));
    {
        auto* v = new QVBoxLayout(Folder);
        lblFolder = new QLabel(Folder);
        lblFolder->setObjectName(QStringLiteral("lblFolder"));
        v->addWidget(lblFolder);
        auto* h = new QHBoxLayout;
        edPath = new QLineEdit(Folder);
        edPath->setObjectName(QStringLiteral("edPath"));
        SpeedButton5 = new QToolButton(Folder);
        SpeedButton5->setObjectName(QStringLiteral("SpeedButton5"));
        SpeedButton5->setText(QStringLiteral("..."));
        h->addWidget(edPath, 1);
        h->addWidget(SpeedButton5);
        v->addLayout(h);
        CheckBox1 = new QCheckBox(QStringLiteral(" Exportar por fechas "), Folder);
        CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
        v->addWidget(CheckBox1);
        // Holds both dates and their labels, so that one call enables or hides them together.
        pnlFechas = new QWidget(Folder);
        pnlFechas->setObjectName(QStringLiteral("pnlFechas"));
        auto* d = new QHBoxLayout(pnlFechas);
        d->addWidget(new QLabel(QStringLiteral("Desde "), pnlFechas));
        FechaIni = new ui::DateEdit(QDate::currentDate(), pnlFechas);
        FechaIni->setObjectName(QStringLiteral("FechaIni"));
        d->addWidget(FechaIni);
        d->addWidget(new QLabel(QStringLiteral("Hasta"), pnlFechas));
        FechaFin = new ui::DateEdit(QDate::currentDate(), pnlFechas);
        FechaFin->setObjectName(QStringLiteral("FechaFin"));
        d->addWidget(FechaFin);
        v->addWidget(pnlFechas);
        v->addStretch();
    }

    auto* buttons = new QHBoxLayout;
    btnAtras = new QPushButton(QStringLiteral("< Atras"), this);
    btnAtras->setObjectName(QStringLiteral("btnAtras"));
    btnNext = new QPushButton(QStringLiteral("Siguiente >"), this);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    btnCancel = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addStretch();
    buttons->addWidget(btnAtras);
    buttons->addWidget(btnNext);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    // Follows the selection and not the current row, because action() reads the selection too.
    connect(ListAccion, &QListWidget::itemSelectionChanged, this, [this] { ListAccionClick(); });
    connect(btnNext, &QPushButton::clicked, this, [this] { runCommand([this] { btnNextClick(); }); });
    connect(btnAtras, &QPushButton::clicked, this, [this] { btnAtrasClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { closeForm(); });
    // Both select buttons share one handler; the pointer passed tells it which grid to redraw.
    connect(btnSelect, &QPushButton::clicked, this, [this] { btnSelectClick(btnSelect); });
    connect(btnSelectImp, &QPushButton::clicked, this, [this] { btnSelectClick(btnSelectImp); });
    connect(btnArchivo, &QToolButton::clicked, this, [this] { ExDBGrid1EditButtonClick(); });
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { SpeedButton5Click(); });
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Click(); });
    // Double click and space bar both end in toggleTable. The cast below is valid only because
    // makeGrid built both grids; a plain QTableWidget added to this list would break it.
    for (QTableWidget* grid : {dbgTblExp, ExDBGrid1}) {
        connect(grid, &QTableWidget::cellDoubleClicked, this, [this, grid](int row, int) { toggleTable(grid, row); });
        static_cast<ToggleGrid*>(grid)->toggle = [this, grid](int row) { toggleTable(grid, row); };
    }
    // The row is -1 when the grid loses its current cell, and the description is then cleared. The
    // upper bound is tested as well before indexing the module's list.
    connect(dbgTblExp, &QTableWidget::currentCellChanged, this, [this](int row) {
        mmDescTabla->setPlainText(m_dm && row >= 0 && row < m_dm->tables().size() ? m_dm->tables()[row].description
                                                                                   : QString());
    });
    // Connected only after every control exists. Adding the first page to the stack already emits
    // currentChanged, and the handler touches the buttons, the check box and the date panel, which
    // were still null at that point.
    connect(Notebook1, &QStackedWidget::currentChanged, this, [this] { Notebook1PageChanged(); });

    // Grid row i is years()[i]. The row number is later handed to CheckCompanyYearFolder and
    // ConnectWorkFolder as it is, so this grid must not be sorted or filtered.
    if (m_dm) {
        dbgEjercicios->setRowCount(int(m_dm->years().size()));
        for (int i = 0; i < m_dm->years().size(); ++i) {
            const ExchangeYear& y = m_dm->years()[i];
            // The company's code stands in for a missing name, so the row can still be told apart.
            dbgEjercicios->setItem(i, 0, new QTableWidgetItem(y.companyName.isEmpty() ? y.companyCode : y.companyName));
            dbgEjercicios->setItem(i, 1, new QTableWidgetItem(QString::number(y.year)));
        }
        dbgEjercicios->resizeColumnsToContents();
        if (!m_dm->years().isEmpty())
            dbgEjercicios->setCurrentCell(0, 0);
    }
    // Called by hand because toggled is not emitted for the initial unchecked state; without it
    // the dates would start enabled.
    CheckBox1Click();
    showPage(Inicio);
    // The Tab key goes from the list to Next, Cancel and finally Back, although Back stands first
    // in the button row.
    setTabOrder(ListAccion, btnNext);
    setTabOrder(btnNext, btnCancel);
    setTabOrder(btnCancel, btnAtras);
    resize(560, 420);
}

TfmImportExport::~TfmImportExport() = default;

// Returns NoAction for an empty selection, since row -1 fails the range test. The limit of 2 is
// the last entry of kActions and must grow with that array.
TfmImportExport::Action TfmImportExport::action() const
{
    // The chosen action is the selected one: the list gives focus to its
    // first row without choosing it.
    const QList<QListWidgetItem*> chosen = ListAccion->selectedItems();
    const int row = chosen.isEmpty() ? -1 : ListAccion->row(chosen.first());
    return row >= 0 && row <= 2 ? Action(row) : NoAction;
}

// Refuses to close while runProcess is in its loop, because that loop lets events through and goes
// on using this form's widgets and m_dm. runProcess must therefore clear m_running on each way
// out, or the window could not be closed again.
void TfmImportExport::closeEvent(QCloseEvent* event)
{
    if (m_running) {
        event->ignore();
        return;
    }
    TfmOLM::closeEvent(event);
}

void TfmImportExport::showPage(QWidget* target)
{
    Notebook1->setCurrentWidget(target);
    // Called directly because the stack emits nothing when the target is already the current page,
    // as with Inicio at the end of the constructor. On a real change the handler runs twice, which
    // does no harm: it only derives captions and states from the page and the action.
    Notebook1PageChanged();
    // Each page starts on its own control, so the keyboard goes on from there.
    if (target == Inicio)
        ListAccion->setFocus();
    else if (target == Origen)
        dbgEjercicios->setFocus();
    else if (target == TablasExp)
        dbgTblExp->setFocus();
    else if (target == TablasImp)
        ExDBGrid1->setFocus();
    else if (target == Folder)
        edPath->setFocus();
    else
        btnCancel->setFocus();
}

void TfmImportExport::ListAccionClick()
{
    const Action a = action();
    mmDescripcion->setPlainText(a == NoAction ? QString() : QString::fromUtf8(kDescriptions[a]));
}

// Sets the buttons and date controls from the current page and action alone, so it can be called
// at any moment and as often as needed.
void TfmImportExport::Notebook1PageChanged()
{
    QWidget* current = Notebook1->currentWidget();
    btnAtras->setEnabled(current != Inicio && current != Proceso);
    btnNext->setEnabled(current != Proceso);
    btnCancel->setText(current == Proceso ? QStringLiteral("Cerrar") : QStringLiteral("Cancelar"));
    QString next = QStringLiteral("Siguiente >");
    // The caption names the action only on the page from which btnNextClick starts runProcess:
    // Folder for an export, TablasImp for the other two. If the route changes, both places have to
    // change together.
    if (current == Folder && action() == Export)
        next = QStringLiteral("Exportar");
    else if (current == TablasImp && action() == Import)
        next = QStringLiteral("Importar");
    else if (current == TablasImp && action() == Remove)
        next = QStringLiteral("Eliminar");
    btnNext->setText(next);
    // The dates belong to the export alone.
    const bool dates = action() == Export;
    // These controls sit on Folder, which import and removal pass through as well, so their
    // visibility has to follow the action and not the page.
    CheckBox1->setVisible(dates);
    pnlFechas->setVisible(dates);
}

// Redraws the whole grid from m_dm, with grid row i showing tables()[i]. Other methods pass the
// current row back as a table index, so this one-to-one order must hold. withFiles adds the source
// file column, which only ExDBGrid1 has.
void TfmImportExport::fillTables(QTableWidget* grid, bool withFiles)
{
    if (!m_dm)
        return;
    // Taken before the redraw so that the user stays on the same row after toggling a mark.
    const int current = grid->currentRow();
    grid->setRowCount(int(m_dm->tables().size()));
    for (int i = 0; i < m_dm->tables().size(); ++i) {
        const ExchangeTable& t = m_dm->tables()[i];
        auto* mark = new QTableWidgetItem(m_dm->selected(i) ? QStringLiteral("Sí") : QString());
        mark->setData(Qt::CheckStateRole, m_dm->selected(i) ? Qt::Checked : Qt::Unchecked);
        grid->setItem(i, 0, mark);
        grid->setItem(i, 1, new QTableWidgetItem(t.title.isEmpty() ? t.table : t.title));
        if (withFiles)
            grid->setItem(i, 2, new QTableWidgetItem(QDir::toNativeSeparators(m_dm->exchangeFile(i))));
    }
    // On a first fill current is -1 and becomes row 0; with 5 tables a remembered row 7 would
    // become 4. An empty grid is skipped because the upper bound would be -1, below the lower one.
    if (grid->rowCount() > 0)
        grid->setCurrentCell(qBound(0, current, grid->rowCount() - 1), 1);
}

// The mark is changed in m_dm first and the grid is then redrawn from it. Both table grids read
// the same marks, so a table chosen for an export also shows as chosen on the import page.
void TfmImportExport::toggleTable(QTableWidget* grid, int row)
{
    if (!m_dm)
        return;
    m_dm->ToggleTableSelection(row);
    fillTables(grid, grid == ExDBGrid1);
}

void TfmImportExport::btnSelectClick(QPushButton* button)
{
    if (!m_dm)
        return;
    // The caption says what the click will do: "Seleccionar Todas" gives true, every table is
    // marked and the caption turns to "De-Seleccionar Todas", so the next click gives false and
    // clears them.
    const bool all = button->text() == kSelectAll;
    {
        HourglassCursor hourglass;
        m_dm->SelectAllTables(all);
    }
    button->setText(all ? kDeselectAll : kSelectAll);
    fillTables(button == btnSelect ? dbgTblExp : ExDBGrid1, button == btnSelectImp);
    QTableWidget* grid = button == btnSelect ? dbgTblExp : ExDBGrid1;
    // fillTables has just restored the previous row; after a change to the whole list the grid
    // goes back to its top instead.
    if (grid->rowCount() > 0)
        grid->setCurrentCell(0, 1);
}

// Replaces the source file of the current table alone. The dialog starts in the folder typed on
// the Folder page, and cancelling it leaves the row's file as it was.
void TfmImportExport::ExDBGrid1EditButtonClick()
{
    const int row = ExDBGrid1->currentRow();
    if (!m_dm || row < 0)
        return;
    const QString file = Dialogs::openFileName(QStringLiteral("Seleccionar Archivo Origen"), edPath->text(),
                                               QStringLiteral("Archivos Foxpro (*.DBF *.dbf)"));
    if (file.isEmpty())
        return;
    m_dm->SetExchangeFile(row, file);
    fillTables(ExDBGrid1, true);
}

void TfmImportExport::SpeedButton5Click()
{
    const QString caption = action() == Export ? QStringLiteral("Seleccionar Carpeta Destino")
                                               : QStringLiteral("Seleccionar Carpeta Origen");
    const QString folder = Dialogs::directory(caption, edPath->text());
    if (folder.isEmpty())
        return;
    // Shown as an absolute path with a closing separator: on Windows, choosing C:/datos gives
    // C:\datos\.
    edPath->setText(QDir::toNativeSeparators(QDir(folder).absolutePath() + u'/'));
}

void TfmImportExport::CheckBox1Click()
{
    // Disabling the panel keeps the dates in it. runProcess passes them to ExportTable in either
    // case, together with the state of the check box.
    pnlFechas->setEnabled(CheckBox1->isChecked());
}

// Returns true only when the folder exists or has just been created, so btnNextClick can start the
// export on that answer. A refusal or a failed creation leaves the user on the Folder page.
bool TfmImportExport::prepareExportFolder()
{
    const QString path = edPath->text().trimmed();
    if (!path.isEmpty() && QFileInfo(path).isDir())
        return true;
    if (!Dialogs::confirm(QStringLiteral("No existe Directorio de envio, desea crearlo ahora?")))
        return false;
    // mkpath also creates missing parent folders.
    if (path.isEmpty() || !QDir().mkpath(path)) {
        Dialogs::warning(QStringLiteral("No he podido crear el directorio "));
        return false;
    }
    return true;
}

// Each branch either shows a message and stays, or moves on. Leaving Origen requires m_dm, which
// is why the later pages and runProcess use it without testing it again.
void TfmImportExport::btnNextClick()
{
    QWidget* current = Notebook1->currentWidget();
    const Action a = action();
    if (current == Inicio) {
        if (a == NoAction) {
            Dialogs::showMessage(QStringLiteral("Debe Seleccionar acción a ejecutar"));
            return;
        }
        lblOrigen->setText(a == Export   ? QStringLiteral("Seleccione la empresa y año origen de la información :")
                           : a == Import ? QStringLiteral("Seleccione la empresa y año destino de la información :")
                                         : QStringLiteral("Seleccione la empresa y año donde reside la información :"));
        showPage(Origen);
    } else if (current == Origen) {
        QString why;
        if (!m_dm || !m_dm->CheckCompanyYearFolder(dbgEjercicios->currentRow(), &why)) {
            Dialogs::showMessage(why);
            return;
        }
        // An export chooses its tables first and the folder last. Import and removal need the
        // folder first, because their table page shows the source file of each table.
        if (a == Export) {
            fillTables(dbgTblExp, false);
            showPage(TablasExp);
        } else {
            lblFolder->setText(QStringLiteral("Abrir archivos del proceso de : "));
            showPage(Folder);
        }
    } else if (current == TablasExp) {
        lblFolder->setText(QStringLiteral("Guardar archivos del proceso en :"));
        showPage(Folder);
    } else if (current == Folder) {
        if (a == Export) {
            if (prepareExportFolder())
                runProcess();
            return;
        }
        const QString path = edPath->text().trimmed();
        if (path.isEmpty() || !QFileInfo(path).isDir()) {
            Dialogs::warning(QStringLiteral("Directorio origen inexistente"));
            return;
        }
        // The module must know the folder before the grid is filled, since fillTables asks it for
        // each table's file.
        m_dm->SetExchangeFolder(path);
        fillTables(ExDBGrid1, true);
        showPage(TablasImp);
    } else if (current == TablasImp) {
        runProcess();
    }
}

// Undoes the route of btnNextClick. In an export Folder goes back to TablasExp and TablasExp to
// Origen; otherwise TablasImp goes back to Folder and Folder to Origen. The final alternatives are
// left for Proceso, where the button is disabled.
void TfmImportExport::btnAtrasClick()
{
    QWidget* current = Notebook1->currentWidget();
    if (current == Origen)
        showPage(Inicio);
    else if (action() == Export)
        showPage(current == TablasExp ? Origen : current == Folder ? TablasExp : Folder);
    else
        showPage(current == Folder ? Origen : current == TablasImp ? Folder : TablasImp);
}

void TfmImportExport::runProcess()
{
    const Action a = action();
    // These are row numbers into tables(), taken once, so the run works on a fixed list. An empty
    // list must stop here: a progress bar with the range 0 to 0 would show as busy without end.
    const QList<int> chosen = m_dm->ListSelectedTables();
    if (chosen.isEmpty()) {
        Dialogs::showMessage(QStringLiteral("Debe seleccionar al menos una tabla"));
        return;
    }
    QStringList names;
    for (const int row : chosen)
        names << m_dm->tables()[row].table;
    lblEstado->setText(a == Export   ? QStringLiteral("Estado exportación de datos ...")
                       : a == Import ? QStringLiteral("Estado importación de datos ...")
                                     : QStringLiteral("Estado eliminación de datos ..."));
    mmTablas->setPlainText(names.join(u'\n'));
    // Counts whole tables: with 3 chosen the bar goes from 0 to 3, one step after each table that
    // succeeds. The rows within a table are shown by the separate progress window.
    pbProceso->setRange(0, int(chosen.size()));
    pbProceso->setValue(0);
    showPage(Proceso);
    // Raised before the first call that processes events, so closeEvent is already guarding the
    // form when the loop starts.
    m_running = true;
    bool stopped = false;
    {
        HourglassCursor hourglass;
        try {
            // Both connections are made inside the try, so a folder that cannot be opened is
            // reported in the same way as a failure in a table.
            m_dm->ConnectWorkFolder(dbgEjercicios->currentRow());
            m_dm->ConnectExchangeFolder(edPath->text().trimmed());
            for (const int row : chosen) {
                const QString table = m_dm->tables()[row].table;
                const QString doing = a == Export   ? QStringLiteral("Procesando ") + table
                                      : a == Import ? QStringLiteral("Importando datos de ") + table
                                                    : QStringLiteral("Eliminando datos de ") + table;
                lblProcesando->setText(doing);
                const QString copying = (a == Export   ? QStringLiteral("Copiando registros de ")
                                         : a == Import ? QStringLiteral("Copiando registros de ")
                                                       : QStringLiteral("Borrando registros de ")) +
                                        table;
                // Each table's rows in the progress window, beside the wizard.
                TfmAvance avance(this);
                avance.setWindowTitle(a == Export   ? QStringLiteral("Exportando datos...")
                                      : a == Import ? QStringLiteral("Importando datos...")
                                                    : QStringLiteral("Eliminando datos..."));
                // Placed relative to the wizard's top left corner in screen coordinates, so it
                // follows wherever the user has moved the wizard.
                avance.setFixedPosition(mapToGlobal(QPoint(0, 0)) + QPoint(140, 130));
                avance.lblDetalle->setText(copying);
                avance.show();
                // Turns rows into a percentage: 50 of 200 gives 25, and 1 of 3 rounds to 33. A
                // total of 0 shows 100 and avoids the division. The lambda holds avance by
                // reference, so it must not be kept beyond this pass of the loop.
                const ExchangeProgress progress = [&](qint64 done, qint64 total) {
                    avance.Gauge1->setValue(total > 0 ? qRound(100.0 * double(done) / double(total)) : 100);
                    // The work runs on the interface thread, so windows repaint only when events
                    // are processed here. Mouse and keyboard input is held back, which keeps a
                    // click from starting another command in the middle of a table.
                    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                };
                // Lets the progress window paint before the first rows are reported, which may
                // take a while on a large table.
                QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                // Only the export takes the date range; import and removal work without one.
                const ExchangeOutcome out =
                    a == Export ? m_dm->ExportTable(row, CheckBox1->isChecked(), FechaIni->date(), FechaFin->date(),
                                                    progress)
                    : a == Import ? m_dm->ImportTable(row, progress)
                                  : m_dm->DeleteImportedRows(row, progress);
                // The first table that fails ends the run. Tables already finished are not undone
                // here, and the rest are not started. The flag is cleared before the message so
                // that closeEvent no longer refuses while it is on screen.
                if (!out.done) {
                    m_running = false;
                    Dialogs::message(out.message.icon, out.message.text);
                    stopped = true;
                    break;
                }
                pbProceso->setValue(pbProceso->value() + 1);
            }
        } catch (const data::DataError& e) {
            // Reached from the connections or from any table; the progress window of that table
            // has already been destroyed when the message appears.
            m_running = false;
            Dialogs::error(e.message());
            stopped = true;
        }
    }
    // Covers the normal end of the loop; the two failure paths have cleared the flag already.
    m_running = false;
    if (!stopped)
        Dialogs::showMessage(a == Export   ? QStringLiteral("Proceso de exportación finalizado")
                             : a == Import ? QStringLiteral("Proceso de importación  de datos finalizado")
                                           : QStringLiteral("Proceso de eliminación de informació finalizado"));
    // The wizard returns to its first page after success and failure alike. This method does not
    // clear the chosen action or the table marks.
    showPage(Inicio);
}

} // namespace zav
