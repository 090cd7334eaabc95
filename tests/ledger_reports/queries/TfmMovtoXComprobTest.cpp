// "Movimientos" as the bookkeeper uses it on the report company: a source
// and a voucher number typed with Enter (and told when they are not there),
// the voucher's totals, difference and marker strip, its lines, the closing
// period's closing vouchers, and the print, whose second request brings the
// open preview forward.
#include "ledger_reports/queries/TfmMovtoXComprob.h"

#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBGrid.h"
#include "support/KeyTyping.h"
#include "support/LedgerReportsFixture.h"
#include "support/PrintedPageChecks.h"
#include "support/VoucherLedger.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

namespace tfm_movto_x_comprob_test {

using namespace zav;
using test::KeyTyping;

namespace {

// Drives the movements window by keystrokes and clicks and reads back what it then holds. The rows
// a test needs and its working period go in before open(), so that the window starts with them.
// typeInto() searches by source or number, then current() reads the voucher the table stands on
// and shown() the edits that display it. Messages are read through told(), and dialogs is cleared
// after an expected one so that the next check sees its own step alone.
class VoucherMovementsWindowTest : public test::LedgerReportsFixture
{
protected:
    // The window must be active before it is returned, because the keys go to the widget that has
    // the focus. The area takes the form into a sub-window, so the tests do not delete it.
    TfmMovtoXComprob* open()
    {
        auto* form = new TfmMovtoXComprob;
        EXPECT_TRUE(form->Create()) << told();
        m_area->addSubWindow(form);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        return form;
    }
    // Selecting the old text first makes the typing replace it instead of running into it; Enter
    // then starts the search.
    static void typeInto(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        KeyTyping::type(text);
        KeyTyping::press(Qt::Key_Return);
    }
    // Adds a voucher header with no lines, so its two totals can be set apart freely, as 1000
    // against 900.
    void header(const char* source, const char* prefix, const char* number, const QDate& date, double debit,
                double credit)
    {
        test::VoucherLedger(&company.year())
            .add("TBLKONDC", {{"FNTEDCT", source},
                              {"PREFDCT", prefix},
                              {"CBTEDCT", number},
                              {"FECHDCT", date},
                              {"DESCDCT", "DESCUADRADO"},
                              {"SUDBDCT", debit},
                              {"SUCRDCT", credit}});
    }
    static QString current(TfmMovtoXComprob* form, const char* field)
    {
        return form->tblDocumento->fieldByName(QString::fromLatin1(field))->asString().trimmed();
    }
    static QString shown(TfmMovtoXComprob* form, const char* field)
    {
        return form->findChild<QLineEdit*>(QStringLiteral("dbt") + QLatin1String(field))->text().trimmed();
    }
};

} // namespace

TEST_F(VoucherMovementsWindowTest, AVoucherTypedShowsItsTotalsItsLinesAndTheMarkerWhenTheyDoNotBalance)
{
    header("NC", "03", "000009", QDate(2024, 3, 25), 1000, 900);
    header("NC", "03", "000010", QDate(2024, 3, 26), 0, 0);
    TfmMovtoXComprob* form = open();
    // The window opens with the keyboard on the source, typed over; Enter
    // finds it and goes on to the number.
    EXPECT_EQ(KeyTyping::focusName(), "edtFuente");
    KeyTyping::type(QStringLiteral("NC"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(form->edtFuente->text(), QStringLiteral("NC"));
    EXPECT_EQ(KeyTyping::focusName(), "edtCodCta");
    KeyTyping::type(QStringLiteral("000002"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(told(), "");
    EXPECT_EQ(current(form, "CBTEDCT"), QStringLiteral("000002"));
    EXPECT_EQ(shown(form, "DESCDCT"), QStringLiteral("PAGO DE NOMINA"));
    // The two lines are 200 on 5105 and -200 on 1105: they cancel, hence no marker.
    EXPECT_EQ(form->tblConsulta->recordCount(), 2);
    EXPECT_FALSE(form->differenceMarked());
    // The lines' columns by their titles; the time key carries none.
    QStringList titles;
    for (int c = 0; c < form->DBGrid1->model()->columnCount(); ++c)
        titles << form->DBGrid1->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{"Cuenta", "Cl-Ar-Prv", "Descripción", "Valor Transacción", "Nit", "BE", "BS",
                                   "Uds. E", "Uds. S", "Beneficiario", "C. de Costo", "Cod. Análisis", ""}));

    // The marker does not follow the difference alone: 000010 and 000001 both show $0,00, yet the
    // first is marked because its totals are zero, and the second, with 500 on each side, is not.
    const struct
    {
        const char* number;
        const char* difference;
        bool marked;
    } cases[] = {
        {"000009", "$100,00", true}, // debits 1000, credits 900
        {"000010", "$0,00", true},   // no amounts at all
        {"000001", "$0,00", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        typeInto(form->edtCodCta, QString::fromLatin1(c.number));
        EXPECT_EQ(current(form, "CBTEDCT"), QString::fromLatin1(c.number));
        EXPECT_EQ(shown(form, "Diferencia"), QString::fromLatin1(c.difference));
        EXPECT_EQ(form->differenceMarked(), c.marked);
    }
}

TEST_F(VoucherMovementsWindowTest, ASourceOrANumberNotThereIsToldAndTheVoucherStays)
{
    // A second source with a voucher in the same period: 000077 then exists, but not under NC, so
    // a search that ignored the source would find it.
    test::VoucherLedger(&company.year())
        .add("TBLPARFT", {{"CDGOFTE", "NG"}, {"DESCFTE", "OTRA FUENTE"}, {"CLASFTE", 2}, {"TIPOCONS", "1"}});
    header("NG", "03", "000077", QDate(2024, 3, 10), 10, 10);
    TfmMovtoXComprob* form = open();
    typeInto(form->edtFuente, QStringLiteral("NC"));
    typeInto(form->edtCodCta, QStringLiteral("000002"));
    // A number only another source has.
    typeInto(form->edtCodCta, QStringLiteral("000077"));
    EXPECT_EQ(told(), "Documento no Existe");
    EXPECT_EQ(current(form, "CBTEDCT"), QStringLiteral("000002"));
    dialogs.clear();
    typeInto(form->edtFuente, QStringLiteral("ZZ"));
    EXPECT_EQ(told(), "Fuente no Existe");
    dialogs.clear();
    // A quote is part of the number typed.
    typeInto(form->edtCodCta, QStringLiteral("0' OR '1"));
    EXPECT_EQ(told(), "Documento no Existe");
    dialogs.clear();
    typeInto(form->edtFuente, QStringLiteral("NG"));
    EXPECT_EQ(told(), "");
    // Entering the source is enough to land on its voucher; no number was typed after it.
    EXPECT_EQ(current(form, "CBTEDCT"), QStringLiteral("000077"));
    // Outside the period: the number of April is not listed in March.
    typeInto(form->edtFuente, QStringLiteral("NC"));
    typeInto(form->edtCodCta, QStringLiteral("000001"));
    // The company has both NC-03-000001 and NC-04-000001, so the number alone does not tell them
    // apart; the prefix shows which was found.
    EXPECT_EQ(current(form, "PREFDCT"), QStringLiteral("03"));
}

TEST_F(VoucherMovementsWindowTest, TheClosingPeriodListsTheClosingVouchersOfTheChosenKind)
{
    workIn(13);
    TfmMovtoXComprob* form = open();
    EXPECT_TRUE(form->RgrFteCierre->isVisible());
    // Walks the listed vouchers from first to last as source/prefix, so one too many or out of
    // order fails the comparison too.
    const auto keys = [form] {
        QStringList keys;
        for (form->tblDocumento->first(); !form->tblDocumento->eof(); form->tblDocumento->next())
            keys << current(form, "FNTEDCT") + u'/' + current(form, "PREFDCT");
        return keys;
    };
    EXPECT_EQ(keys(), QStringList{QStringLiteral("55/00")});
    // The click relists by itself, with no Enter: the 55 voucher gives way to the CC one.
    QTest::mouseClick(form->rbFuenteCC, Qt::LeftButton);
    EXPECT_EQ(keys(), QStringList{QStringLiteral("CC/13")});
}

TEST_F(VoucherMovementsWindowTest, APrintShowsTheVoucherAndASecondBringsItForward)
{
    TfmMovtoXComprob* form = open();
    typeInto(form->edtFuente, QStringLiteral("NC"));
    typeInto(form->edtCodCta, QStringLiteral("000001"));
    TfrmPreview* preview = form->tbReportClick();
    ASSERT_NE(preview, nullptr) << told();
    EXPECT_TRUE(test::paperFaults(preview->pages()).isEmpty())
        << test::paperFaults(preview->pages()).join(u'\n').toStdString();
    const QStringList paper = paperTexts(preview);
    for (const char* text : {"Movimientos", "VENTA A CREDITO", "000001", "$500,00", "-$500,00", "C001", "4135"})
        EXPECT_TRUE(paper.contains(QString::fromUtf8(text))) << text;
    // The preview must still be open at this call, so it is deleted afterwards; null says that no
    // second one was made.
    EXPECT_EQ(form->tbReportClick(), nullptr);
    delete preview;
}

} // namespace tfm_movto_x_comprob_test
