#include "frame/forms/TfmMaestroSimple.h"

#include "frame/core/Parametros.h"
#include "frame/data/TdmGlobal.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/LockFileRecordLocker.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"
#include "support/LocaleFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TempStore.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace zav;
using zav::data::DatasetState;
using zav::ui::DBNavigator;

namespace {

const char* const kDictionary = R"(
table TBLPRUCB
  CODIGO     Character 6
  NOMBRE     Character 30
  CIUDAD     Character 4
index CODIGO unique: CODIGO
index NOMBRE: NOMBRE
table TBLPRUMV
  CODIGO     Character 6
  VALOR      Numeric 12 2
index CODIGO: CODIGO
table TBLCIUDA
  CODCIU     Character 4
index CODCIU unique: CODCIU
table ZavRefer
  TPADRE     Character 5
  CPADRE     Character 32
  THIJO      Character 5
  CHIJO      Character 32
index TPADRE: TPADRE
)";

// A small master window as a module would build it: the table and its key
// in the constructor, the fields' marks after the base creation opened it.
class TestMaster : public TfmMaestroSimple
{
public:
    ui::DBEdit* edtCodigo = new ui::DBEdit;
    ui::DBEdit* edtNombre = new ui::DBEdit;
    ui::DBEdit* edtCiudad = new ui::DBEdit;
    std::unique_ptr<data::Table> tblCiudad = std::make_unique<data::Table>(dmGlobal->AdsLocal());
    // Stands for another user storing a key between our check and our write.
    std::function<void()> betweenCheckAndWrite;

    TestMaster()
    {
        tblMaestro->setTableName(QStringLiteral("TBLPRUCB"));
        tblMaestro->setIndexName(QStringLiteral("CODIGO"));
        tblMaestro->setTag(1);
        tblCiudad->setTableName(QStringLiteral("TBLCIUDA"));
        auto* layout = new QVBoxLayout(tbsDatos);
        const std::pair<ui::DBEdit*, const char*> edits[] = {
            {edtCodigo, "CODIGO"}, {edtNombre, "NOMBRE"}, {edtCiudad, "CIUDAD"}};
        for (auto [edit, field] : edits) {
            edit->setObjectName(QStringLiteral("edt") + QString::fromLatin1(field));
            edit->setDataSource(dtsMaestro);
            edit->setDataField(QString::fromLatin1(field));
            layout->addWidget(edit);
        }
    }
    ~TestMaster() override
    {
        delete edtCodigo;
        delete edtNombre;
        delete edtCiudad;
    }

protected:
    void FormCreate() override
    {
        TfmMaestroSimple::FormCreate();
        tblMaestro->fieldByName(QStringLiteral("NOMBRE"))->setConstraintErrorMessage(QStringLiteral("R"));
        data::Field* ciudad = tblMaestro->fieldByName(QStringLiteral("CIUDAD"));
        ciudad->setDisplayLabel(QStringLiteral("Ciudad"));
        ciudad->setLookupDataSet(tblCiudad.get());
        ciudad->setLookupKeyFields(QStringLiteral("CODCIU"));
    }
    void tblMaestroBeforePost(data::Dataset& dataset) override
    {
        TfmMaestroSimple::tblMaestroBeforePost(dataset);
        if (betweenCheckAndWrite)
            betweenCheckAndWrite();
    }
};

class MasterForm : public ::testing::Test
{
protected:
    MasterForm()
    {
        gParams.UserName = QStringLiteral("ANA");
        gParams.OptionLevel = QLatin1Char('0');
        gParams.TablePrefix = QStringLiteral("TBL");
        for (data::Connection* c : {dm.AdsGlobal(), dm.AdsLocal()}) {
            c->disconnect();
            c->setConnectPath(ts.path());
        }
        ts.insertRows(QStringLiteral("TBLPRUCB"), {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                      {{"001", "CAJA"}, {"002", "BANCOS"}, {"003", "CLIENTES"}});
        ts.insertRows(QStringLiteral("TBLCIUDA"), {QStringLiteral("CODCIU")}, {{"BOG"}});
    }
    ~MasterForm() override
    {
        delete form.data();
        gParams = Parametros();
    }

    TestMaster& open()
    {
        form = new TestMaster;
        EXPECT_TRUE(form->Create());
        form->show();
        return *form;
    }
    int rowsWithKey(const QString& key)
    {
        QSqlQuery q = ts.store()->execute(QStringLiteral("SELECT COUNT(*) FROM TBLPRUCB WHERE CODIGO = ?"), {key});
        return q.next() ? q.value(0).toInt() : -1;
    }
    void referTo(const QString& childCode)
    {
        ts.insertRows(
            QStringLiteral("ZavRefer"),
            {QStringLiteral("TPADRE"), QStringLiteral("CPADRE"), QStringLiteral("THIJO"), QStringLiteral("CHIJO")},
            {{"PRUCB", "CODIGO;", childCode, "CODIGO;"}});
    }

    test::LocaleFixture locale{
        os::LocaleSettings{QLatin1Char(','), QLatin1Char('.'), QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')}};
    test::ScriptedDialogs dialogs;
    TdmGlobal dm;
    test::TempStore ts{QString::fromLatin1(kDictionary)};
    QPointer<TestMaster> form;
};

struct RightsCase
{
    char level;
    const char* user;
    bool insert, modify, remove;
};

} // namespace

TEST_F(MasterForm, AccessLevelShowsExactlyTheCommandsItGrants)
{
    const RightsCase cases[] = {
        {'0', "ANA", true, true, true},     {'1', "ANA", true, false, false}, {'2', "ANA", false, true, false},
        {'3', "ANA", true, true, false},    {'4', "ANA", false, false, true}, {'5', "ANA", true, false, true},
        {'6', "ANA", false, true, true},    {'7', "ANA", true, true, true},   {'8', "ANA", false, false, false},
        {'8', "OVERSEE", true, true, true},
    };
    for (const RightsCase& c : cases) {
        gParams.OptionLevel = QLatin1Char(c.level);
        gParams.UserName = QString::fromLatin1(c.user);
        TestMaster& f = open();
        const auto shown = f.DBNavigator1->visibleButtons();
        SCOPED_TRACE(std::string("level ") + c.level + " user " + c.user);
        EXPECT_EQ(bool(shown & DBNavigator::Insert), c.insert);
        EXPECT_EQ(bool(shown & DBNavigator::Edit), c.modify);
        EXPECT_EQ(bool(shown & DBNavigator::Delete), c.remove);
        EXPECT_EQ(f.mniAdicionar->isVisible(), c.insert);
        EXPECT_EQ(f.mniModificar->isVisible(), c.modify);
        EXPECT_EQ(f.mniBorrar->isVisible(), c.remove);
        delete form.data();
    }
}

TEST_F(MasterForm, CommandsOutsideTheLevelAreRefusedWithTheirMessages)
{
    gParams.OptionLevel = QLatin1Char('8');
    TestMaster& f = open();
    f.mniAdicionar->trigger();
    f.mniModificar->trigger();
    f.mniBorrar->trigger();
    EXPECT_EQ(dialogs.texts(), (QStringList{QStringLiteral("Usuario No autorizado para Ingresar registro"),
                                            QStringLiteral("Usuario No autorizado para Modificar registro"),
                                            QStringLiteral("Usuario No autorizado para retirar registro")}));
    EXPECT_EQ(f.tblMaestro->state(), DatasetState::Browse);
    EXPECT_EQ(rowsWithKey(QStringLiteral("001")), 1);
}

TEST_F(MasterForm, MissingRequiredFieldDuplicateKeyAndUnknownLookupAreRefusedAndTheRecordStaysInInsert)
{
    TestMaster& f = open();
    f.DBNavigator1->btnClick(DBNavigator::Insert);
    ASSERT_EQ(f.tblMaestro->state(), DatasetState::Insert);
    f.tblMaestro->fieldByName(QStringLiteral("CODIGO"))->setAsString(QStringLiteral("009"));
    f.DBNavigator1->btnClick(DBNavigator::Post);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("El Campo \"NOMBRE\" debe tener un valor")));
    EXPECT_EQ(f.tblMaestro->state(), DatasetState::Insert);

    f.tblMaestro->fieldByName(QStringLiteral("NOMBRE"))->setAsString(QStringLiteral("OTRA"));
    f.tblMaestro->fieldByName(QStringLiteral("CODIGO"))->setAsString(QStringLiteral("002"));
    f.DBNavigator1->btnClick(DBNavigator::Post);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Registro ya existe")));
    EXPECT_EQ(f.tblMaestro->state(), DatasetState::Insert);

    EXPECT_THROW(f.tblMaestro->fieldByName(QStringLiteral("CIUDAD"))->setAsString(QStringLiteral("XX")),
                 data::OperationAborted);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Ciudad No Existe")));
    f.tblMaestro->fieldByName(QStringLiteral("CIUDAD"))->setAsString(QStringLiteral("BOG"));

    f.tblMaestro->fieldByName(QStringLiteral("CODIGO"))->setAsString(QStringLiteral("009"));
    f.DBNavigator1->btnClick(DBNavigator::Post);
    EXPECT_EQ(f.tblMaestro->state(), DatasetState::Browse);
    EXPECT_EQ(rowsWithKey(QStringLiteral("009")), 1);
    EXPECT_EQ(rowsWithKey(QStringLiteral("002")), 1);
}

TEST_F(MasterForm, KeyStoredByAnotherUserAfterTheCheckIsRefusedByTheUniqueIndex)
{
    TestMaster& f = open();
    f.betweenCheckAndWrite = [this] {
        ts.insertRows(QStringLiteral("TBLPRUCB"), {QStringLiteral("CODIGO"), QStringLiteral("NOMBRE")},
                      {{"005", "DE OTRO"}});
    };
    f.DBNavigator1->btnClick(DBNavigator::Insert);
    f.tblMaestro->fieldByName(QStringLiteral("CODIGO"))->setAsString(QStringLiteral("005"));
    f.tblMaestro->fieldByName(QStringLiteral("NOMBRE"))->setAsString(QStringLiteral("MIA"));
    f.DBNavigator1->btnClick(DBNavigator::Post);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Registro ya existe")});
    EXPECT_EQ(f.tblMaestro->state(), DatasetState::Insert);
    EXPECT_EQ(rowsWithKey(QStringLiteral("005")), 1);
}

TEST_F(MasterForm, ReferencedRowCannotBeDeletedNorItsKeyEdited)
{
    referTo(QStringLiteral("PRUMV"));
    ts.insertRows(QStringLiteral("TBLPRUMV"), {QStringLiteral("CODIGO"), QStringLiteral("VALOR")}, {{"001", 5.0}});
    TestMaster& f = open();
    f.tblMaestro->first();
    f.DBNavigator1->btnClick(DBNavigator::Delete);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("No puede borrar el registro porque es referenciado en otra tabla")));
    EXPECT_EQ(rowsWithKey(QStringLiteral("001")), 1);

    f.DBNavigator1->btnClick(DBNavigator::Edit);
    ASSERT_EQ(f.tblMaestro->state(), DatasetState::Edit);
    EXPECT_TRUE(f.tblMaestro->fieldByName(QStringLiteral("CODIGO"))->readOnly());
    f.DBNavigator1->btnClick(DBNavigator::Cancel);

    f.tblMaestro->next(); // "002": nobody refers to it
    f.DBNavigator1->btnClick(DBNavigator::Edit);
    EXPECT_FALSE(f.tblMaestro->fieldByName(QStringLiteral("CODIGO"))->readOnly());
    f.DBNavigator1->btnClick(DBNavigator::Cancel);
    f.DBNavigator1->btnClick(DBNavigator::Delete);
    EXPECT_EQ(rowsWithKey(QStringLiteral("002")), 0);
}

TEST_F(MasterForm, ReferenceCheckThatCannotRunKeepsTheKeyReadOnlyAndShowsWhy)
{
    referTo(QStringLiteral("NOEXI"));
    TestMaster& f = open();
    f.tblMaestro->first();
    f.DBNavigator1->btnClick(DBNavigator::Edit);
    EXPECT_EQ(f.tblMaestro->state(), DatasetState::Edit);
    EXPECT_TRUE(f.tblMaestro->fieldByName(QStringLiteral("CODIGO"))->readOnly());
    EXPECT_TRUE(dialogs.shownContaining(QStringLiteral("TBLNOEXI")));
    f.DBNavigator1->btnClick(DBNavigator::Cancel);
    f.DBNavigator1->btnClick(DBNavigator::Delete);
    EXPECT_EQ(rowsWithKey(QStringLiteral("001")), 1);
}

TEST_F(MasterForm, RowHeldByAnotherProcessAsksAndCancelDropsTheEdit)
{
    TestMaster& f = open();
    f.tblMaestro->first();
    data::LockFileRecordLocker otherUser(ts.path());
    otherUser.lockRecord(QStringLiteral("TBLPRUCB"), f.tblMaestro->recNo());
    dialogs.reply(Cancel);
    f.DBNavigator1->btnClick(DBNavigator::Edit);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Registro Ocupado Por Otro Usuario")});
    EXPECT_EQ(f.tblMaestro->state(), DatasetState::Browse);
    otherUser.unlockRecord(QStringLiteral("TBLPRUCB"), f.tblMaestro->recNo());
}

TEST_F(MasterForm, EnterWalksTheControlsAndTheGridAndCtrlTCloses)
{
    TestMaster& f = open();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.edtCodigo->setFocus();
    QTest::keyClick(f.edtCodigo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.edtNombre);

    f.tbtBuscar->click();
    EXPECT_EQ(f.pgcControl->currentWidget(), f.tbsGrid);
    f.dbgMaestro->setFocus();
    f.dbgMaestro->setCurrentIndex(f.dbgMaestro->model()->index(0, 0));
    QTest::keyClick(f.dbgMaestro, Qt::Key_Return);
    EXPECT_EQ(f.dbgMaestro->currentIndex().column(), 1);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::ControlModifier);
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}
