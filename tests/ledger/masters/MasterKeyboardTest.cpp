// The ledger's master windows typed as a bookkeeper types them, each opened
// from the menu as an MDI child and every key sent to whatever has the focus:
// Ctrl+Insert starts the record, the fields are typed with Enter between
// them (the walk passes over search buttons and the names a code looks up),
// F4 picks a code and gives the keyboard back to its edit, Ctrl+G saves;
// what is stored is what was typed.
#include "ledger/LedgerWindows.h"
#include "ledger/masters/TfmAuxiliares.h"
#include "ledger/masters/TfmCCosto.h"
#include "ledger/masters/TfmDctosValidos.h"
#include "ledger/masters/TfmPuc.h"
#include "ledger/masters/TfmTerceros.h"
#include "ledger/rules/DocumentSourcesFixture.h"

#include "frame/forms/TTreeDataOutline.h"
#include "frame/forms/TfmSrchDlg.h"
#include "frame/windows/MdiChildren.h"
#include "platform/data/Table.h"
#include "platform/ui/DBEdit.h"
#include "support/KeyTyping.h"
#include "support/MdiWindows.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTest>

namespace master_keyboard_test {

using namespace zav;
using zav::test::KeyTyping;

namespace {

class MasterKeyboardTest : public test::DocumentSourcesData
{
protected:
    MasterKeyboardTest()
    {
        ts.insertRows(QStringLiteral("TBLKONCB"),
                      {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA"), QStringLiteral("NIVECTA"),
                       QStringLiteral("TIPOCTA"), QStringLiteral("DEPDCTA"), QStringLiteral("CFINCTA"),
                       QStringLiteral("IFSECTA"), QStringLiteral("NATUCTA")},
                      {{"1", "ACTIVO", 1, "G", "", "1", "0", "D"},
                       {"11", "DISPONIBLE", 2, "G", "1", "1", "0", "D"},
                       {"1105", "CAJA", 3, "G", "11", "1", "0", "D"},
                       {"110505", "CAJA GENERAL", 4, "D", "1105", "1", "0", "D"}});
        ts.insertRows(QStringLiteral("TBLACTEC"),
                      {QStringLiteral("CDGOACT"), QStringLiteral("DESCACT"), QStringLiteral("PORCICA")},
                      {{"4711", "COMERCIO AL POR MENOR", 0.7}, {"6201", "DESARROLLO DE SOFTWARE", 0.9}});
        ts.insertRows(QStringLiteral("ZAVTDCTO"), {QStringLiteral("CLASE_DCT"), QStringLiteral("DESC_DCT")},
                      {{1, "EGRESOS"}, {2, "NOTAS DE CONTABILIDAD"}});
        RegisterLedgerWindows();
        m_area = test::ShowMainWithMdiArea(m_main, QSize(1024, 768));
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_main));
    }
    ~MasterKeyboardTest() override
    {
        for (QWidget* w : MdiChildWindows())
            if (auto* form = qobject_cast<TfmMaestroSimple*>(w); form && form->tblMaestro->isEditing())
                form->tblMaestro->cancel();
        SetMainMdiArea(nullptr);
    }

    // The window as its menu command opens it. The keys of the window work
    // only once the keyboard is inside it: a window that opens without it
    // is a fault, recorded, and the user's Tab brings the keyboard in.
    template <class T> T* open(const char* className)
    {
        return test::OpenFromMenu<T>(className, [this] { return dialogs.texts().join(u'|').toStdString(); });
    }
    // Ctrl+Insert starts the record wherever the keyboard is in the window
    // (an edit included: the window's command comes before the edit's own
    // use of the key).
    static void startRecord(TfmMaestroSimple* form)
    {
        KeyTyping::step([] { KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier); },
                        [form] { return form->tblMaestro->state() == data::DatasetState::Insert; },
                        [form] { form->mniAdicionar->trigger(); }, "Ctrl+Insert starts a new record");
    }
    // Ctrl+G saves the record from wherever the keyboard is.
    void saveRecord(TfmMaestroSimple* form)
    {
        KeyTyping::step([] { KeyTyping::press(Qt::Key_G, Qt::ControlModifier); },
                        [form] { return !form->tblMaestro->isEditing(); }, [form] { form->mniGrabar->trigger(); },
                        "Ctrl+G saves the record");
        EXPECT_FALSE(form->tblMaestro->isEditing()) << dialogs.texts().join(u'|').toStdString();
    }
    // F4 in the edit that has the keyboard, the lookup answered by typing
    // the code in its search edit and Enter; then the keyboard is back in
    // the edit.
    static void pickWithF4(QWidget* edit, const QString& code)
    {
        KeyTyping::expectFocus(edit, "before F4");
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmSrchDlg>(), [code] {
            KeyTyping::type(code);
            KeyTyping::press(Qt::Key_Return);
        });
        KeyTyping::press(Qt::Key_F4);
        KeyTyping::expectFocus(edit, "after the lookup of F4 closed");
    }
    // The columns of the first row the query finds, as "a|b|c".
    std::string row(const QString& sql, const QVariantList& values)
    {
        QSqlQuery q = ts.store()->execute(sql, values);
        QStringList columns;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                columns << q.value(i).toString();
        return columns.join(u'|').toStdString();
    }

    QMainWindow m_main;
    QMdiArea* m_area = nullptr;
};

// Windows whose record is a code and a name typed one after the other.
struct CodeAndNameCase
{
    const char* window;
    std::function<TfmMaestroSimple*()> open;
    const char* typedCode;
    const char* typedName;
    const char* sql; // the stored name of the stored code
    const char* storedCode;
    const char* storedName;
};

} // namespace

TEST_F(MasterKeyboardTest, CodeAndNameWindowsStoreWhatIsTyped)
{
    const CodeAndNameCase cases[] = {
        {"TfmCCosto", [this]() -> TfmMaestroSimple* { return open<TfmCCosto>("TfmCCosto"); }, "c03", "Planta Norte",
         "SELECT NOMBCCTO FROM TBLCTOCB WHERE CDGOCCTO = ?", "C03", "Planta Norte"},
        {"TfmAuxiliares", [this]() -> TfmMaestroSimple* { return open<TfmAuxiliares>("TfmAuxiliares"); }, "P9",
         "Obra Avenida Sur", "SELECT DESCANA FROM TBLANACB WHERE CDGOANA = ?", "P9", "Obra Avenida Sur"},
    };
    for (const CodeAndNameCase& c : cases) {
        SCOPED_TRACE(c.window);
        TfmMaestroSimple* form = c.open();
        ASSERT_NE(form, nullptr);
        startRecord(form);
        EXPECT_EQ(KeyTyping::focusName(), "edtCodigo");
        KeyTyping::type(QString::fromUtf8(c.typedCode));
        KeyTyping::press(Qt::Key_Return);
        EXPECT_EQ(KeyTyping::focusName(), "edtNombre");
        KeyTyping::type(QString::fromUtf8(c.typedName));
        saveRecord(form);
        EXPECT_EQ(value(QString::fromLatin1(c.sql), {QString::fromLatin1(c.storedCode)}).toString(),
                  QString::fromUtf8(c.storedName));
        form->closeForm();
    }
}

TEST_F(MasterKeyboardTest, ThirdPartyIsTypedFieldAfterFieldWithItsActivityPickedByF4)
{
    auto* form = open<TfmTerceros>("TfmTerceros");
    ASSERT_NE(form, nullptr);
    startRecord(form);
    EXPECT_EQ(KeyTyping::focusName(), "edtCodigo");
    KeyTyping::type(QStringLiteral("800300"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("Ferretería El Tornillo"));
    KeyTyping::press(Qt::Key_Return);
    pickWithF4(form->DBEdit3, QStringLiteral("6201"));
    // The walk goes from one typed field to the next: the search buttons
    // and the looked-up names take no keys.
    std::vector<std::string> walk;
    for (int i = 0; i < 5; ++i) {
        KeyTyping::press(Qt::Key_Return);
        walk.push_back(KeyTyping::focusName());
        if (walk.back() == "edtDireccion")
            KeyTyping::type(QStringLiteral("Calle 10 # 5-20"));
        if (walk.back() == "edtTelefono")
            KeyTyping::type(QStringLiteral("6012345678"));
    }
    EXPECT_EQ(walk, (std::vector<std::string>{"edtDireccion", "edtTelefono", "edtDpto", "DBEdit6", "cbxTipoId"}));
    KeyTyping::type(QStringLiteral("N")); // the identification kind, by its letter
    saveRecord(form);
    EXPECT_EQ(
        row(QStringLiteral("SELECT BENETCR, CDGOACT, DIRECCION, TELEFONO, TIPOID FROM TBLKONTC WHERE NITBTCR = ?"),
            {QStringLiteral("800300")}),
        "Ferretería El Tornillo|6201|Calle 10 # 5-20|6012345678|N");
}

TEST_F(MasterKeyboardTest, DetailAccountIsTypedWithItsTypeByArrowAndItsParentByF4)
{
    auto* form = open<TfmPuc>("TfmPuc");
    ASSERT_NE(form, nullptr);
    startRecord(form);
    EXPECT_EQ(KeyTyping::focusName(), "EdtCDGOCTA");
    KeyTyping::type(QStringLiteral("110510"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("Caja Menor"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focused(), static_cast<QWidget*>(form->rbGeneral)) << KeyTyping::focusName();
    KeyTyping::press(Qt::Key_Right); // "Detalle"
    KeyTyping::pressTimes(3, Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "EdtDEPDCTA");
    pickWithF4(form->EdtDEPDCTA, QStringLiteral("1105"));
    // From the parent, past its search button, to the nature.
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focused(), static_cast<QWidget*>(form->rbDebito)) << KeyTyping::focusName();
    saveRecord(form);
    EXPECT_EQ(row(QStringLiteral("SELECT NOMBCTA, TIPOCTA, NIVECTA, DEPDCTA, CFINCTA, NATUCTA FROM TBLKONCB "
                                 "WHERE CDGOCTA = ?"),
                  {QStringLiteral("110510")}),
              "Caja Menor|D|4|1105|1|D");
    EXPECT_TRUE(form->TdoDirectorio->hasId(QStringLiteral("110510")));

    // The next account starts as "General", and Enter enters the kind on
    // it, though "Detalle" had the keyboard last.
    startRecord(form);
    KeyTyping::type(QStringLiteral("1120"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("Bancos"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_TRUE(form->rbGeneral->isChecked());
    EXPECT_EQ(KeyTyping::focused(), static_cast<QWidget*>(form->rbGeneral)) << KeyTyping::focusName();
}

// "Buscar" (Ctrl+B) starts a new search each time: what is typed replaces
// the last search. The data page then shows the account found, and the
// outline with it.
TEST_F(MasterKeyboardTest, EachSearchReplacesTheLastAndTheDataPageShowsTheAccountFound)
{
    auto* form = open<TfmPuc>("TfmPuc");
    ASSERT_NE(form, nullptr);
    auto code = [form] { return form->tblMaestro->fieldByName(QStringLiteral("CDGOCTA"))->asString(); };
    for (const char* wanted : {"1105", "110505", "11"}) {
        KeyTyping::press(Qt::Key_B, Qt::ControlModifier);
        KeyTyping::expectFocus(form->EdtBuscar, "after Ctrl+B");
        KeyTyping::type(QString::fromLatin1(wanted));
        EXPECT_EQ(form->EdtBuscar->text().toStdString(), wanted);
        EXPECT_EQ(code().toStdString(), wanted);
        KeyTyping::press(Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(form->pgcControl->currentWidget(), form->tbsDatos);
        EXPECT_EQ(code().toStdString(), wanted) << "the data page shows the account found";
        EXPECT_EQ(form->TdoDirectorio->selectedId().toStdString(), wanted);
    }
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
}

TEST_F(MasterKeyboardTest, ChartOutlineAndRecordMoveTogetherByKeysAndADeleteLeavesTheOutline)
{
    ts.insertRows(QStringLiteral("TBLKONCB"),
                  {QStringLiteral("CDGOCTA"), QStringLiteral("NOMBCTA"), QStringLiteral("NIVECTA"),
                   QStringLiteral("TIPOCTA"), QStringLiteral("DEPDCTA"), QStringLiteral("CFINCTA"),
                   QStringLiteral("IFSECTA"), QStringLiteral("NATUCTA")},
                  {{"110510", "CAJA MENOR", 4, "D", "1105", "1", "0", "D"}});
    auto* form = open<TfmPuc>("TfmPuc");
    ASSERT_NE(form, nullptr);
    auto code = [form] { return form->tblMaestro->fieldByName(QStringLiteral("CDGOCTA"))->asString(); };
    TTreeDataOutline* tree = form->TdoDirectorio;
    tree->setFocus(Qt::MouseFocusReason); // as a click in the outline gives it the keyboard
    ASSERT_EQ(code(), QStringLiteral("1"));
    ASSERT_EQ(tree->selectedId(), QStringLiteral("1"));

    // Down to the next account, Right opens a general account's branch.
    const std::pair<Qt::Key, const char*> walk[] = {{Qt::Key_Down, "11"},     {Qt::Key_Right, "11"},
                                                    {Qt::Key_Down, "1105"},   {Qt::Key_Right, "1105"},
                                                    {Qt::Key_Down, "110505"}, {Qt::Key_Down, "110510"},
                                                    {Qt::Key_Up, "110505"}};
    for (const auto& [key, expected] : walk) {
        KeyTyping::press(key);
        EXPECT_EQ(tree->selectedId().toStdString(), expected);
        EXPECT_EQ(code().toStdString(), expected) << "the form follows the outline";
    }

    // Ctrl+Supr deletes the account both show; the outline loses it and
    // shows the account the form holds next.
    KeyTyping::press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLKONCB WHERE CDGOCTA = ?"), {QStringLiteral("110505")}), "0");
    EXPECT_EQ(row(QStringLiteral("SELECT COUNT(*) FROM TBLKONCB WHERE CDGOCTA = ?"), {QStringLiteral("110510")}), "1");
    EXPECT_FALSE(tree->hasId(QStringLiteral("110505")));
    EXPECT_EQ(tree->selectedId(), code());

    // While an account is edited the outline stays on it.
    KeyTyping::press(Qt::Key_M, Qt::ControlModifier);
    ASSERT_TRUE(form->tblMaestro->isEditing());
    const QString edited = code();
    tree->setFocus(Qt::MouseFocusReason);
    KeyTyping::press(Qt::Key_Up);
    EXPECT_EQ(tree->selectedId(), edited);
    EXPECT_EQ(code(), edited);
    form->tblMaestro->cancel();
}

TEST_F(MasterKeyboardTest, DocumentSourceIsTypedWithItsClassAndNumberingChosenByKeys)
{
    auto* form = open<TfmDctosValidos>("TfmDctosValidos");
    ASSERT_NE(form, nullptr);
    startRecord(form);
    EXPECT_EQ(KeyTyping::focusName(), "edtCodigo");
    KeyTyping::type(QStringLiteral("7"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("Notas Bancarias"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "cbxClase");
    KeyTyping::type(QStringLiteral("N")); // "NOTAS DE CONTABILIDAD"
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focused(), static_cast<QWidget*>(form->rbMensual)) << KeyTyping::focusName();
    KeyTyping::press(Qt::Key_Down); // "Consecutivo Anual"
    saveRecord(form);
    EXPECT_EQ(row(QStringLiteral("SELECT DESCFTE, CLASFTE, TIPOCONS FROM TBLPARFT WHERE CDGOFTE = ?"),
                  {QStringLiteral("07")}),
              "Notas Bancarias|2|2");
    EXPECT_EQ(counters("07"), 13);
}

}  // namespace master_keyboard_test
