/*
 * Drives the accounts adjustment window with real keys and button clicks, then checks the result
 * in the form's fields and in the company's tables. Its grid edits TBLAXINF, where a row holds an
 * account, its adjustment and counterpart accounts and the mark that includes it in a run; a run
 * turns the marked rows into an AI voucher and a control record, and reverting removes both. Each
 * test calls prepareList first, and accounts or mark where rows need settings, before the window
 * is opened by created. Afterwards onCell places the keyboard and row reads back what the grid
 * shows.
 */
#include "frame/data/TdmGlobal.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/prints/TfrmPreview.h"
#include "ledger/yearend/TfmAjusteXInflacion.h"
#include "ledger/rules/InflationFixture.h"
#include "platform/data/Table.h"
#include "platform/ui/DBGrid.h"
#include "support/KeyTyping.h"
#include "platform/ui/DateEdit.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>

namespace zav::test::inflation_adjustment_window_test {
namespace {

class InflationAdjustmentWindow : public InflationFixture
{
protected:
    InflationAdjustmentWindow()
    {
        // The form reaches its data through dm, while the helpers use the fixture's own
        // connections; the same paths make both work on one set of books.
        dm.AdsGlobal()->disconnect();
        dm.AdsGlobal()->setConnectPath(global.path());
        dm.AdsLocal()->disconnect();
        dm.AdsLocal()->setConnectPath(yearFolder);
    }
    ~InflationAdjustmentWindow() override
    {
        // The list of previews is static, so a report left open would be taken for the next test's
        // own.
        for (TfrmPreview* p : TfrmPreview::openPreviews())
            delete p;
    }

    std::unique_ptr<TfmAjusteXInflacion> created()
    {
        auto form = std::make_unique<TfmAjusteXInflacion>();
        // Closing must not delete the form, because the unique_ptr returned here does.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        EXPECT_TRUE(form->Create());
        form->show();
        return form;
    }
    // The grid's keyboard on the account's row and the column.
    void onCell(TfmAjusteXInflacion& form, const char* account, int column)
    {
        // The row is chosen through the table and the column through the grid, so both are needed
        // to name a cell. A failed ASSERT leaves this helper alone; the calling test goes on.
        ASSERT_TRUE(form.tblAjuste->locate(QStringLiteral("CDGOCTA"), QString::fromLatin1(account)));
        KeyTyping::giveFocusTo(&form);
        form.dbgAjuste->setFocus();
        form.dbgAjuste->setSelectedIndex(column);
    }
    QString row(TfmAjusteXInflacion& form, const char* account, const char* field)
    {
        // Moves the form's current record, so call onCell again before typing if the keys are
        // meant for another row. The account must be in the list.
        form.tblAjuste->locate(QStringLiteral("CDGOCTA"), QString::fromLatin1(account));
        return form.tblAjuste->fieldByName(QString::fromLatin1(field))->asString();
    }
    // Sets the accounts of a row before the window opens; the flag stays off.
    void accounts(const char* account, const char* adjustment, const char* counter)
    {
        // Writes through the fixture's connection with a table of its own, so the form under test
        // has no part in preparing the row.
        data::Table t(&companyYear);
        t.setTableName(QStringLiteral("TBLAXINF"));
        t.open();
        ASSERT_TRUE(t.locate(QStringLiteral("CDGOCTA"), QString::fromLatin1(account)));
        t.edit();
        t.fieldByName(QStringLiteral("CODAJUS"))->setValue(QString::fromLatin1(adjustment));
        t.fieldByName(QStringLiteral("CODCONT"))->setValue(QString::fromLatin1(counter));
        t.post();
    }
    // Acts in the lookup dialog once it is open (a key that opens none
    // leaves the action unrun, and the test's checks say so).
    static void inSearch(const std::function<void(TfmSrchDlg&)>& user, int attempts = 100)
    {
        // The lookup holds up the key press that opens it, so the action has to be armed
        // beforehand and run from the dialog's own event loop. It looks again every 10 ms, up to
        // 100 more times, about a second in all. Variables the action captures by reference must
        // live that long.
        QTimer::singleShot(10, [user, attempts] {
            if (SearchDialog().isVisible())
                user(SearchDialog());
            else if (attempts > 0)
                inSearch(user, attempts - 1);
        });
    }

    // Positions of the grid's columns from 0, as setSelectedIndex and the model count them. The
    // order must follow the grid's.
    enum
    {
        colCuenta,
        colNombre,
        colAjuste,
        colContrapartida,
        colIndicador,
    };

    TdmGlobal dm;
};

TEST_F(InflationAdjustmentWindow, SpaceOnIndicatorTogglesAMarkThatPassesItsChecks)
{
    prepareList();
    // The rows get one step further each: 1105 has no accounts, 1110 lacks the counterpart, 1115
    // has the same account twice and 1125 has two different ones.
    accounts("1110", "1110", "");
    accounts("1115", "4705", "4705");
    accounts("1125", "1125", "4705");
    auto form = created();
    EXPECT_EQ(row(*form, "1105", "NombreCuenta"), QStringLiteral("CAJA"));

    struct Case
    {
        const char* account;
        const char* message; // empty: the mark goes on
    };
    // 1105 lacks both accounts but gets a single message, so the checks stop at the first that
    // fails, starting with the adjustment account.
    const Case cases[] = {
        {"1105", "Cuenta de Ajuste Requerida"},
        {"1110", "Cuenta de Contrapartida Requerida"},
        {"1115", "La cuenta de Ajuste y de Contrapartida no pueden ser la misma"},
        {"1125", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        dialogs.clear();
        onCell(*form, c.account, colIndicador);
        KeyTyping::press(Qt::Key_Space);
        const bool marked = QString::fromLatin1(c.message).isEmpty();
        EXPECT_EQ(dialogs.texts(), marked ? QStringList() : QStringList{QString::fromLatin1(c.message)});
        // Whether the mark was accepted or refused, the row must not stay in edit mode, or a later
        // move could store a half-made change.
        EXPECT_FALSE(form->tblAjuste->isEditing());
        // Reads the stored flag apart from the text in the grid, so a mark that was shown but not
        // posted would be noticed.
        EXPECT_EQ(companyCount(QStringLiteral("SELECT COUNT(*) FROM TBLAXINF WHERE CDGOCTA = ? AND INDICAD = ?"),
                               {QString::fromLatin1(c.account), true}),
                  marked ? 1 : 0);
        EXPECT_EQ(row(*form, c.account, "Indicador"),
                  marked ? QStringLiteral("AJUSTAR") : QStringLiteral("NO AJUSTAR"));
    }
    // A marked account is unmarked without checks; a key on another column
    // does nothing to the mark.
    onCell(*form, "1125", colIndicador);
    // F4 toggles the mark as Space does. The row is marked by now, so this takes the mark off.
    KeyTyping::press(Qt::Key_F4);
    EXPECT_EQ(row(*form, "1125", "Indicador"), QStringLiteral("NO AJUSTAR"));
    onCell(*form, "1125", colCuenta);
    KeyTyping::press(Qt::Key_Space);
    EXPECT_EQ(row(*form, "1125", "Indicador"), QStringLiteral("NO AJUSTAR"));
}

TEST_F(InflationAdjustmentWindow, AccountColumnsTakeDetailAccountsOnly)
{
    prepareList();
    auto form = created();
    // F4 and Space on the two account columns open the account lookup.
    struct Case
    {
        int column;
        Qt::Key key;
        const char* field;
    };
    // One key is tried on each column, so together the two cases cover both keys and both columns.
    const Case cases[] = {{colAjuste, Qt::Key_F4, "CODAJUS"}, {colContrapartida, Qt::Key_Space, "CODCONT"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        onCell(*form, "1105", c.column);
        QString caption;
        // No count can be -1, so if the lookup never opens the check on the number offered fails.
        qint64 offered = -1;
        inSearch([&](TfmSrchDlg& dlg) {
            caption = dlg.windowTitle();
            offered = form->tblCuenta->recordCount();
            // The dialog shows the form's tblCuenta, so moving that table to 4705 is the same as
            // picking the row before OK.
            form->tblCuenta->locate(QStringLiteral("CDGOCTA"), QStringLiteral("4705"));
            dlg.OKBtn->click();
        });
        KeyTyping::press(c.key);
        EXPECT_EQ(caption, QStringLiteral("Seleccione una Cuenta"));
        EXPECT_EQ(offered, 7) << "the general account 11 is not offered";
        // A column name cannot be a bound parameter, so it is joined into the statement; it comes
        // from the table of cases above.
        EXPECT_EQ(companyValue(QStringLiteral("SELECT ") + QString::fromLatin1(c.field) +
                               QStringLiteral(" FROM TBLAXINF WHERE CDGOCTA = '1105'"))
                      .toString(),
                  QStringLiteral("4705"));
    }

    // A typed code must be a detail account.
    onCell(*form, "1110", colAjuste);
    // 11 exists, but as a general account. The message says it does not exist because the check
    // looks among detail accounts.
    KeyTyping::type(QStringLiteral("11"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Cuenta Ajuste No Existe"))) << dialogs.texts().join(u'|').toStdString();
    // The two Escapes give up the typed code and the row's edit, so the query below must find the
    // column still empty.
    KeyTyping::press(Qt::Key_Escape);
    KeyTyping::press(Qt::Key_Escape);
    EXPECT_EQ(companyValue(QStringLiteral("SELECT CODAJUS FROM TBLAXINF WHERE CDGOCTA = '1110'")).toString(),
              QString());
}

TEST_F(InflationAdjustmentWindow, RowsCannotBeAdded)
{
    prepareList();
    auto form = created();
    const qint64 rows = form->tblAjuste->recordCount();
    // Down on the last row is the key by which a data grid usually appends a record, so the test
    // starts from there.
    form->tblAjuste->last();
    KeyTyping::giveFocusTo(form.get());
    form->dbgAjuste->setFocus();
    form->dbgAjuste->setSelectedIndex(colAjuste);
    KeyTyping::press(Qt::Key_Down);
    KeyTyping::press(Qt::Key_Insert);
    EXPECT_FALSE(form->tblAjuste->isEditing());
    EXPECT_EQ(form->tblAjuste->recordCount(), rows);
    // The form's count could hide a record posted behind it, so the stored rows are counted too.
    EXPECT_EQ(companyCount(QStringLiteral("SELECT COUNT(*) FROM TBLAXINF")), rows);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
}

TEST_F(InflationAdjustmentWindow, InventoryRowsArePaintedGreenAndTheirFocusedCellRed)
{
    prepareList();
    auto form = created();
    form->resize(900, 500);
    // The colour inside a cell, away from its text; the current row stays.
    auto colourAt = [&](const char* account, int column) {
        QAbstractItemModel* model = form->dbgAjuste->model();
        int r = 0;
        // Finds the row by the account shown in the first column, trimmed of padding, without
        // moving the table's cursor, which would change the very colours being read.
        while (r < model->rowCount() &&
               model->index(r, colCuenta).data().toString().trimmed() != QString::fromLatin1(account))
            ++r;
        const QRect rect = form->dbgAjuste->visualRect(form->dbgAjuste->model()->index(r, column));
        const QImage image = form->dbgAjuste->viewport()->grab().toImage();
        // Two pixels in from the top right corner, clear of the text and of the cell's border.
        return QColor(image.pixel(rect.right() - 2, rect.top() + 2));
    };
    // The current record is put on 1105 first, so that 1435 shows its plain inventory colour.
    onCell(*form, "1105", colNombre);
    EXPECT_EQ(colourAt("1435", colNombre).name(), QStringLiteral("#ccffcc"));
    form->tblAjuste->locate(QStringLiteral("CDGOCTA"), QStringLiteral("1435"));
    form->dbgAjuste->setSelectedIndex(colNombre);
    EXPECT_EQ(colourAt("1435", colNombre).name(), QStringLiteral("#ffcccc"));
    // Red belongs to the focused cell alone; the rest of the current row keeps the green, and an
    // account outside the inventory has none.
    EXPECT_EQ(colourAt("1435", colCuenta).name(), QStringLiteral("#ccffcc"));
    EXPECT_NE(colourAt("1110", colCuenta).name(), QStringLiteral("#ccffcc"));
}

TEST_F(InflationAdjustmentWindow, ClearingTheConfigurationUnmarksEveryAccount)
{
    prepareList();
    mark(QStringLiteral("1105"), QStringLiteral("1105"));
    mark(QStringLiteral("1110"), QStringLiteral("1110"));
    auto form = created();
    EXPECT_EQ(row(*form, "1105", "Indicador"), QStringLiteral("AJUSTAR"));
    form->tbtBorrar->click();
    EXPECT_TRUE(dialogs.texts().isEmpty());
    // Counts rows that still have a mark or either account, so 0 means that all three columns were
    // cleared in the whole table, not just on the current row.
    EXPECT_EQ(companyCount(QStringLiteral("SELECT COUNT(*) FROM TBLAXINF WHERE INDICAD = ? OR CODAJUS <> '' OR "
                                          "CODCONT <> ''"),
                           {true}),
              0);
    EXPECT_EQ(row(*form, "1105", "Indicador"), QStringLiteral("NO AJUSTAR"));
    EXPECT_EQ(row(*form, "1435", "CODAJUS"), QString());
}

TEST_F(InflationAdjustmentWindow, RunRevertPrintAndHistory)
{
    prepareList();
    mark(QStringLiteral("1105"), QStringLiteral("1105"));
    auto form = created();
    // With no run in the month there is nothing to revert. The button comes on after a run and
    // goes off again after the reversal.
    EXPECT_FALSE(form->tbtRevertir->isEnabled());
    EXPECT_EQ(form->dtpFecha->date(), QDate(2006, 3, 1));

    // Factor 0 is refused before anything is written.
    form->tbtEjecutar->click();
    EXPECT_TRUE(dialogs.shown(kFactorZeroMessage));
    // The refusal has to come before the voucher's header is stored, not just before its lines.
    EXPECT_EQ(companyCount(QStringLiteral("SELECT COUNT(*) FROM TBLKONDC")), 0);

    form->edtFactor->setValue(3.5);
    form->tbtEjecutar->click();
    EXPECT_EQ(companyCount(QStringLiteral("SELECT COUNT(*) FROM TBLKONDC WHERE FNTEDCT = 'AI'")), 1);
    // The description carries the factor as the editor writes it, so the expected text is taken
    // from the editor and does not depend on the locale's decimal sign.
    EXPECT_EQ(companyValue(QStringLiteral("SELECT DESCMVK FROM TBLKONTR WHERE CDGOCTA = '1105'")).toString(),
              QString::fromUtf8("Inflación 1105 Paag:") + form->edtFactor->text());
    EXPECT_EQ(form->lblProgreso->text(), QStringLiteral("Proceso Ejecutado Exitosamente"));
    EXPECT_TRUE(form->tbtRevertir->isEnabled());
    EXPECT_TRUE(form->ToolBar1->isEnabled());

    // The second run of the month is refused.
    dialogs.clear();
    form->tbtEjecutar->click();
    EXPECT_TRUE(dialogs.shown(QString::fromUtf8("El proceso ya fué ejecutado para el mes de Marzo")));

    form->tbtImprimir->click();
    bool previewed = false;
    for (TfrmPreview* p : TfrmPreview::openPreviews())
        previewed = previewed || p->FReportTitle == QStringLiteral("AJUSTES POR INFLACION");
    EXPECT_TRUE(previewed);

    // The vouchers window comes with its own module; until it is there the
    // button opens nothing and breaks nothing.
    form->bbtHistorico->click();

    // Clears the refusal of the second run, so the message found next can only come from the
    // reversal.
    dialogs.clear();
    form->tbtRevertir->click();
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Proceso Ejecutado Exitosamente")));
    EXPECT_FALSE(form->tbtRevertir->isEnabled());
    EXPECT_EQ(companyCount(QStringLiteral("SELECT COUNT(*) FROM TBLKONDC WHERE FNTEDCT = 'AI'")), 0);
    // The control record must go with the voucher.
    EXPECT_EQ(controlRecords(), 0);
}

TEST_F(InflationAdjustmentWindow, RefusedRunsWriteNothing)
{
    prepareList();
    mark(QStringLiteral("1105"), QStringLiteral("1105"));
    // A year of the company whose folder is not there.
    add(global.connection(), "ZavEjerc", {{"CODI_EMPRE", "000001"}, {"YEAR", 2004}});
    struct Case
    {
        const char* name;
        // Runs after the window is open and the factor is set, so it can change the session or the
        // form just before the run.
        std::function<void(TfmAjusteXInflacion&)> prepare;
        QString message;
    };
    const std::vector<Case> cases = {
        {"monthly run in the closing period", [](TfmAjusteXInflacion&) { gParams.Month = QStringLiteral("13"); },
         kClosingPeriodMessage},
        {"yearly run for a year without folder",
         [](TfmAjusteXInflacion& form) {
             form.rbAno->click();
             // The folder of 2004 is missing though the year is registered, so it can be chosen in
             // the list and the run itself has to refuse it.
             form.cmbAno->setCurrentIndex(form.cmbAno->findText(QStringLiteral("2004")));
         },
         MissingFolderMessage(AdjustmentYearFolder(global.connection(), companyCode, QStringLiteral("2004")))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case leaves the month at 13, so it is set back before each window is created.
        gParams.Month = QStringLiteral("03");
        dialogs.clear();
        auto form = created();
        // A factor other than 0 gets past the factor check, so the refusal comes from the case's
        // own condition.
        form->edtFactor->setValue(3.5);
        c.prepare(*form);
        form->tbtEjecutar->click();
        EXPECT_TRUE(dialogs.shownContaining(c.message)) << dialogs.texts().join(u'|').toStdString();
        EXPECT_EQ(companyCount(QStringLiteral("SELECT COUNT(*) FROM TBLKONDC")), 0);
        EXPECT_EQ(controlRecords(), 0);
        // A refused run must give the toolbar back, or the user could not correct the choice and
        // run again.
        EXPECT_TRUE(form->ToolBar1->isEnabled());
    }
}

} // namespace
} // namespace zav::test
