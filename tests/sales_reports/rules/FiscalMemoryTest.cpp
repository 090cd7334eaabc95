// The fiscal memory: the configuration with its defaults, an invoice's
// fiscal records and its shift's totals, partial and daily closes with the
// payment means, a new numbering interval, failures that leave nothing
// behind, and two processes numbering at once.
#include "sales_reports/rules/FiscalMemory.h"

#include "frame/core/RuleError.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/UnitOfWork.h"
#include "platform/os/IniFile.h"
#include "platform/os/InstallConfig.h"
#include "support/LedgerFixture.h"
#include "support/PeerTests.h"
#include "support/SourceTree.h"
#include "support/StoreEngineTest.h"
#include "support/TempStore.h"

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace fiscal_memory_test {

using namespace zav;

namespace {

// Fixed, consecutive days, so that no expected value depends on the clock.
const QDate kDay1(2024, 3, 5);
const QDate kDay2(2024, 3, 6);

// The tables of the year's store: invoice headers, lines and concepts, taxes, customers, and the
// receipts with their instruments. The fiscal tables live in a store of their own.
QString yearTables()
{
    return test::companyTables({"TBLFACCB", "TBLFACIT", "TBLFACAD", "TBLIMPTO", "TBLCLICB", "TBLCLIFC", "TBLKONCG"});
}

// Settings built in code, so the fiscal tests need no INI file. Several come back in the stored
// rows: the prefix heads each returned number, resolution "12" is stored padded with zeros, and
// the first authorised number is written to the daily close as "1000".
ParametrosKVO settings()
{
    ParametrosKVO p;
    p.MachineId = QStringLiteral("CAJA01");
    p.SellerName = QStringLiteral("EMPRESA FISCAL");
    p.SellerNit = QStringLiteral("800123");
    p.SellerCheckDigit = 4;
    p.SellerAddress = QStringLiteral("CALLE 1");
    p.FiscalClassText = fiscal::ClassText(QStringLiteral("0"));
    p.FiscalPrefix = QStringLiteral("FV");
    p.FirstAuthorisedNumber = 1000;
    p.LastAuthorisedNumber = 5000;
    p.ProviderCode = QStringLiteral("01234");
    p.ResolutionNumber = QStringLiteral("12");
    p.ResolutionYear = QStringLiteral("2004");
    p.InstallationNumber = QStringLiteral("LIC-7");
    return p;
}

// Both lists work by position. In the first, the place of a payment form plus one is its payment
// mean, and "**" marks an unused key. In the second, the place of a VAT rate picks one of the
// shift's rate totals.
FiscalMaps maps()
{
    // Cash "01" and cheques "02" (also under key "03": the later key wins).
    return {{"01", "02", "02", "**", "**", "**"}, {16, 10, 0, 0, 0, 0}};
}

// Closes pass a later hour than the default, so that they come after the invoices of the day.
QDateTime at(const QDate& day, int hour = 9)
{
    return QDateTime(day, QTime(hour, 0));
}

// Joins the two stores the fiscal memory works on: the year's, which holds the invoices, and the
// fiscal one, which holds numbers, shifts and closes. A test adds invoices to the first, records
// them through the memory, and then reads the second directly with SQL, so results are checked
// without the class under test.
class FiscalMemoryFixture
{
public:
    explicit FiscalMemoryFixture(data::Dialect::Engine engine = test::TempStore::defaultEngine())
        : year(engine, yearTables()), fiscalStore(engine)
    {
        // The fiscal store is created without a list of tables, so this has to run before anything
        // reads or writes it.
        FiscalMemory::BringUp(fiscalStore.connection(), test::sourcePath(QStringLiteral("data")));
        year.insertRows(QStringLiteral("TBLCLICB"), {"CDGOCLI", "NOMBCLI", "NUIDMCL"},
                        {{"C1", "CLIENTE UNO", "800100"}, {"C2", "CLIENTE DOS", "900200"}});
        // The type decides whether a concept added to an invoice is fiscal: FL, of type F, enters
        // the records and totals, while RT, of type C, stays out.
        year.insertRows(QStringLiteral("TBLIMPTO"), {"CDGOIMP", "TIPOIMP", "DESCIMP"},
                        {{"FL", "F", "FLETES"}, {"RT", "C", "RETENCION"}});
        // Built last, in the body, because it works on both connections and the fiscal one must
        // have been brought up first.
        memory = std::make_unique<FiscalMemory>(fiscalStore.connection(), year.connection(), settings(), maps());
    }

    // An invoice header of customer C1 with lines (taxed 16 %, by default).
    struct Line
    {
        // Selects the total that the line's base goes to: "G" taxed, "E" exempt, "X" excluded.
        const char* taxClass;
        double net;
        // An amount, not a percentage; it is taken off before VAT is computed.
        double discount;
        double vatPercent;
    };
    void addInvoice(const QString& number, const QList<Line>& lines, const QString& customer = QStringLiteral("C1"))
    {
        // The header is dated kDay1 whatever day the invoice is recorded on. The shift's day comes
        // from the moment passed to record(), which is how the tests move an invoice to kDay2.
        year.insertRows(QStringLiteral("TBLFACCB"), {"FNTEFAC", "PREFFAC", "CBTEFAC", "FECHFAC", "CDGOCLI"},
                        {{"F1", "01", number, kDay1, customer}});
        QList<QVariantList> rows;
        for (const Line& l : lines) {
            // VAT is charged on the discounted base: 200 less 50 at 16 % gives 24.
            const double vat = (l.net - l.discount) * l.vatPercent / 100.0;
            // With a quantity of 1 the unit price and the line total are the same amount.
            rows.append({"F1", "01", number, "A1", "ARTICULO", 1.0, l.net, l.net, l.discount, vat, l.vatPercent,
                         l.taxClass});
        }
        year.insertRows(QStringLiteral("TBLFACIT"),
                        {"FNTEFAC", "PREFFAC", "CBTEFAC", "CDGOINV", "DESCFAC", "CANSFAC", "VUVTFAC", "VTVTFAC",
                         "VTDSFAC", "VTIVFAC", "PIVAFAC", "GRAVAME"},
                        rows);
    }

    // Records invoice number in one unit of the fiscal store (as the
    // window's save does inside the year's unit).
    QString record(const QString& number, bool cash, const QDate& day = kDay1)
    {
        // One record object serves one invoice. It is created outside the year's unit because it
        // has to outlive it: Finish reports how that unit ended.
        FiscalInvoiceRecord record(*memory);
        QString fiscalNumber;
        // The unit may run its body more than once, so the number is assigned on each run and the
        // last run's value is the one returned.
        data::UnitOfWork::run(*year.store(), [&] {
            fiscalNumber = record.Write(QStringLiteral("F1"), QStringLiteral("01"), number, cash, at(day));
        });
        // Called only after the year's unit has succeeded. Confirming earlier would leave fiscal
        // records for an invoice that might still be rolled back.
        record.Finish(true);
        return fiscalNumber;
    }

    int count(const QString& table)
    {
        int n = 0;
        // A table name cannot be a bound parameter, so it is joined to the text. Pass only
        // constant names.
        fiscalStore.store()->executeRows(QStringLiteral("SELECT COUNT(*) FROM ") + table, {},
                                         [&](const QSqlQuery& q) { n = q.value(0).toInt(); });
        return n;
    }

    // Returns the first column of the last row read. Without a row the QVariant stays invalid,
    // which converts to 0 or to an empty text.
    QVariant value(const QString& sql, const QVariantList& values = {})
    {
        QVariant v;
        fiscalStore.store()->executeRows(sql, values, [&](const QSqlQuery& q) { v = q.value(0); });
        return v;
    }

    // Reads one counter. FACTURA holds the last invoice number given and CBTES_DIA the last daily
    // close. The query has no condition, as CONTA is read as a single row.
    double conta(const char* field)
    {
        return value(QStringLiteral("SELECT %1 FROM CONTA").arg(QString::fromLatin1(field))).toDouble();
    }

    test::TempStore year;
    test::TempStore fiscalStore;
    std::unique_ptr<FiscalMemory> memory;
};

} // namespace

TEST(FiscalSettings, ConfigurationDefaultsDriveMapAndPaymentMeans)
{
    // Serves as the install folder and holds both configuration files; it is deleted when the test
    // ends.
    QTemporaryDir dir;
    os::InstallConfig config;
    config.setInstallPath(dir.path());
    // Gives drive D a folder of its own, while C is left unset and falls back to a folder under
    // the install path. The cases below depend on this difference.
    config.setFiscalDriveFolder(u'D', QStringLiteral("/srv/unidad-d"));
    config.setProviderCode(QStringLiteral("01234"));
    config.setInstallationNumber(QStringLiteral("LIC-7"));
    // The installation config keeps them beside the machine's code.
    const QString configPath = dir.filePath(QStringLiteral("zavrino.ini"));
    ASSERT_TRUE(config.write(configPath)) << config.errorString().toStdString();
    // Reading the file back makes the provider code and the installation number go through the
    // disk, so the later checks cover writing as well as reading.
    config = os::InstallConfig::read(configPath);
    ASSERT_EQ(config.status(), os::InstallConfig::Status::Ok) << config.errorString().toStdString();

    struct Case
    {
        // Each text leaves out some keys to show their defaults. PATH_KVO=100 ends in the folder
        // set for D, 99 or no key at all in the one for C, and 7 in no directory.
        const char* text;
        QString directory;
        const char* classText;
        double first;
        const char* firstText;
    };
    const Case cases[] = {
        {"[PARAMETROS]\nPATH_KVO=100\nF_INICIAL=1000\n", QStringLiteral("/srv/unidad-d/memoria"),
         "No agente retenedor de IVA", 1000, "1000"},
        {"[PARAMETROS]\nC_FISCAL=0\n", QDir(dir.path()).filePath(QStringLiteral("fiscal/c/memoria")),
         "No agente retenedor de IVA", 0, "0"},
        {"[PARAMETROS]\nPATH_KVO=99\nC_FISCAL=2\nF_INICIAL=250\n",
         QDir(dir.path()).filePath(QStringLiteral("fiscal/c/memoria")), "Agente retenedor de IVA", 250, "250"},
        {"[PARAMETROS]\nPATH_KVO=7\n", QString(), "No agente retenedor de IVA", 0, "0"},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("KVO_CFG.INI"));
        QFile file(path);
        // Truncation matters because the cases share one file: a longer earlier text would
        // otherwise leave its tail behind.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.text);
        // Must come before the INI file is read, since QFile buffers its writes.
        file.close();
        // The path comes from the rules and not from the variable above, so this also checks that
        // they look for KVO_CFG.INI in the install folder.
        const os::IniFile ini(fiscal::ConfigFile(dir.path()));
        // None of the texts has an authorisation date, so the day passed here is the one expected
        // back.
        const ParametrosKVO p = fiscal::ReadSettings(ini, config, kDay1);
        EXPECT_EQ(p.FiscalDirectory, c.directory) << c.text;
        EXPECT_EQ(p.FiscalClassText, QString::fromLatin1(c.classText)) << c.text;
        EXPECT_EQ(p.FirstAuthorisedNumber, c.first) << c.text;
        EXPECT_EQ(fiscal::AmountText(p.FirstAuthorisedNumber), QString::fromLatin1(c.firstText)) << c.text;
        EXPECT_EQ(p.AuthorisationDate, kDay1) << c.text;
        EXPECT_EQ(p.ProviderCode, QStringLiteral("01234"));
        EXPECT_EQ(p.InstallationNumber, QStringLiteral("LIC-7"));
        // Without any map keys the result is still six entries in each list, so code that indexes
        // the slots needs no check of their size.
        const FiscalMaps m = fiscal::ReadMaps(ini);
        EXPECT_EQ(m.payments, QStringList(6, QStringLiteral("**")));
        EXPECT_EQ(m.rates, QList<int>(6, 0));
    }

    // The payment means: the later key holding a form wins, an unmapped or
    // empty form is "Otros".
    const QStringList payments = maps().payments;
    EXPECT_EQ(fiscal::MeanOfPaymentForm(QStringLiteral("01"), payments), 1);
    // Form "02" sits in the second and third places; the third wins, hence mean 3.
    EXPECT_EQ(fiscal::MeanOfPaymentForm(QStringLiteral("02"), payments), 3);
    EXPECT_EQ(fiscal::MeanOfPaymentForm(QStringLiteral("ZZ"), payments), 8);
    // An empty form must not match the empty second slot, which would give mean 2.
    EXPECT_EQ(fiscal::MeanOfPaymentForm(QString(), {"01", "", "**", "**", "**", "**"}), 8);
    // The fraction does not prevent a match: 16.2 finds the whole rate 16 in the first slot.
    EXPECT_EQ(fiscal::RateSlot(16.2, maps().rates), 0);
    // Four slots hold 0 and the first of them is returned, the opposite of the payment forms,
    // where the last match wins.
    EXPECT_EQ(fiscal::RateSlot(0, maps().rates), 2);
    // A rate that is not configured gives -1, so the result must be checked before it is used as
    // an index.
    EXPECT_EQ(fiscal::RateSlot(19, maps().rates), -1);
}

TEST(FiscalMemory, InvoiceRecordsTotalsByTaxClassAndRateAndCashOrCredit)
{
    FiscalMemoryFixture f;
    // Two lines at 16 % (one with a discount), one exempt at 0 % and one
    // excluded at 19 % (no rate configured), and a fiscal concept with VAT.
    f.addInvoice(QStringLiteral("000001"),
                 {{"G", 100, 0, 16}, {"G", 200, 50, 16}, {"E", 40, 0, 0}, {"X", 10, 0, 19}});
    // The freight concept carries its own VAT, 10 % of 20 = 2, and this falls in the second rate
    // slot. The retention has none and must not appear in any fiscal figure.
    f.year.insertRows(QStringLiteral("TBLFACAD"),
                      {"FNTEFAC", "PREFFAC", "CBTEFAC", "CDGOCON", "CDGOCTA", "VALOR", "PIVACON", "VIVACON"},
                      {{"F1", "01", "000001", "FL", "413595", 20.0, 10.0, 2.0},
                       {"F1", "01", "000001", "RT", "236540", 5.0, 0.0, 0.0}});
    // A different customer, so that the name stored with each fiscal record can be told apart.
    f.addInvoice(QStringLiteral("000002"), {{"G", 100, 0, 16}}, QStringLiteral("C2"));

    // The number is the prefix followed by eleven digits. It comes from the fiscal counter, which
    // starts at 1 here and does not use the first authorised number.
    EXPECT_EQ(f.record(QStringLiteral("000001"), true), QStringLiteral("FV00000000001"));
    EXPECT_EQ(f.record(QStringLiteral("000002"), false), QStringLiteral("FV00000000002"));

    // Lines: 100 + 16, 150 + 24, 40, 10 + 1.9; the freight concept 20 + 2.
    const double total1 = 116 + 174 + 40 + 11.9 + 22;
    // The total is 363.9. It includes the 1.9 of VAT on the 19 % line, although that rate has no
    // slot of its own.
    EXPECT_NEAR(f.value("SELECT VLR_TOTAL FROM CTM_GRAL WHERE NUM_FACT = '00000000001'").toDouble(), total1, 1e-9);
    EXPECT_NEAR(f.value("SELECT PAGO_EFEC FROM CTM_GRAL WHERE NUM_FACT = '00000000001'").toDouble(), total1, 1e-9);
    // This invoice was recorded on credit, so its cash payment stays at 0.
    EXPECT_EQ(f.value("SELECT PAGO_EFEC FROM CTM_GRAL WHERE NUM_FACT = '00000000002'").toDouble(), 0.0);
    EXPECT_EQ(f.value("SELECT NOM_CLIE FROM CTM_GRAL WHERE NUM_FACT = '00000000002'").toString(),
              QStringLiteral("CLIENTE DOS"));
    // The resolution number is padded to five digits in this table; the daily close stores it with
    // three.
    EXPECT_EQ(f.value("SELECT AUTORI_KVO FROM CTM_GRAL WHERE NUM_FACT = '00000000001'").toString(),
              QStringLiteral("00012"));
    EXPECT_EQ(f.value("SELECT LICENC_KVO FROM CTM_GRAL WHERE NUM_FACT = '00000000001'").toString(),
              QStringLiteral("LIC-7"));
    // Four lines and one fiscal concept (the other concept is not fiscal).
    EXPECT_EQ(f.value("SELECT COUNT(*) FROM CTM_DET WHERE NUM_FACT = '00000000001'").toInt(), 5);
    // The freight concept is stored with its account as the product code and a quantity of 0,
    // which sets it apart from the invoice lines with their quantity of 1. Its VLR_IVA is 0 here,
    // although its VAT of 2 does count in the totals.
    EXPECT_EQ(f.value("SELECT COD_PROD FROM CTM_DET WHERE NUM_FACT = '00000000001' AND VLR_IVA = 0 AND "
                      "CANTIDAD = 0")
                  .toString(),
              QStringLiteral("413595"));

    // One shift holding both invoices.
    ASSERT_EQ(f.count(QStringLiteral("RAM")), 1);
    const auto ram = [&](const char* field) {
        return f.value(QStringLiteral("SELECT %1 FROM RAM").arg(QString::fromLatin1(field)));
    };
    // 40 from the first invoice and 16 from the second. The VAT of the 19 % line appears in none
    // of the three rate totals checked here.
    EXPECT_NEAR(ram("VLRTARI1").toDouble(), 16 + 24 + 16, 1e-9);
    EXPECT_NEAR(ram("VLRTARI2").toDouble(), 2, 1e-9);
    EXPECT_NEAR(ram("VLRTARI3").toDouble(), 0, 1e-9); // the 0 % line adds no VAT
    EXPECT_NEAR(ram("VLREXENT").toDouble(), 40, 1e-9);
    EXPECT_NEAR(ram("VLREXCLU").toDouble(), 10, 1e-9);
    // Bases go in after discount, so the second line adds 150 and not 200. With the freight and
    // the other invoice the sum is 370.
    EXPECT_NEAR(ram("VLRGRAVA").toDouble(), 100 + 150 + 20 + 100, 1e-9);
    EXPECT_NEAR(ram("VLRDESCU").toDouble(), 50, 1e-9);
    EXPECT_NEAR(ram("MEDEFECT").toDouble(), total1, 1e-9);
    // The credit invoice goes to the other means as a whole, VAT included: 100 + 16.
    EXPECT_NEAR(ram("MEDOTROS").toDouble(), 116, 1e-9);
    EXPECT_EQ(ram("NUMINI").toString(), QStringLiteral("00000000001"));
    EXPECT_EQ(ram("NUMFIN").toString(), QStringLiteral("00000000002"));
    EXPECT_EQ(f.conta("FACTURA"), 2.0);
}

TEST(FiscalMemory, ShiftsCloseIntoTheirDayAndEachDayCountsItsOwn)
{
    FiscalMemoryFixture f;
    for (int n = 1; n <= 12; ++n)
        f.addInvoice(QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')), {{"G", 100, 0, 16}});
    // Day 1: shifts 1 (invoices 1-5) and 2 (6-9); day 2: shift 3 (10-12).
    for (int n = 1; n <= 12; ++n) {
        // A closed shift takes no more invoices, so the next one recorded opens a new shift.
        // Closing before 6 and before 10 gives three shifts.
        if (n == 6 || n == 10)
            f.memory->CloseShift();
        // Odd invoices are paid in cash: five of them on day 1 (1, 3, 5, 7, 9) and one on day 2
        // (11).
        f.record(QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')), n % 2 == 1, n < 10 ? kDay1 : kDay2);
    }
    ASSERT_EQ(f.count(QStringLiteral("RAM")), 3);

    // A date without shifts is refused and writes nothing.
    try {
        // The call must throw. If it returned, the next line would fail the test.
        f.memory->CloseDay(QDate(2024, 3, 7), at(QDate(2024, 3, 7)));
        ADD_FAILURE() << "closed a day without invoices";
    } catch (const RuleError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("No existen facturas para la fecha dada"));
    }
    EXPECT_EQ(f.count(QStringLiteral("PORDIA")), 0);

    // Day 2 is closed first: only its own shift.
    EXPECT_EQ(f.memory->CloseDay(kDay2, at(kDay2, 20)), 1);
    EXPECT_EQ(f.memory->CloseDay(kDay1, at(kDay2, 21)), 2);
    // Shifts leave RAM once their day is closed, so none of them can be counted in a second close.
    EXPECT_EQ(f.count(QStringLiteral("RAM")), 0);
    EXPECT_EQ(f.conta("CBTES_DIA"), 2.0);

    struct Day
    {
        int close;
        QDate date;
        double count;
        const char* first;
        const char* last;
        double cash;
        double cashCount;
    };
    for (const Day& d : {Day{1, kDay2, 3, "00000000010", "00000000012", 116.0, 1.0},
                         Day{2, kDay1, 9, "00000000001", "00000000009", 5 * 116.0, 5.0}}) {
        // The close number is bound as a number for PORDIA and ROM but as text for DEPAGO further
        // down, so the two lists are not interchangeable.
        const QVariantList close{double(d.close)};
        EXPECT_EQ(f.value("SELECT CANT_TRANS FROM PORDIA WHERE NUM_CBNTE = ?", close).toDouble(), d.count);
        EXPECT_EQ(f.value("SELECT FECHA FROM PORDIA WHERE NUM_CBNTE = ?", close).toDate(), d.date);
        EXPECT_EQ(f.value("SELECT FACT_INI FROM PORDIA WHERE NUM_CBNTE = ?", close).toString(), d.first);
        EXPECT_EQ(f.value("SELECT FACT_FIN FROM PORDIA WHERE NUM_CBNTE = ?", close).toString(), d.last);
        // Each invoice is worth 116, so the closes total 3 × 116 = 348 and 9 × 116 = 1044.
        EXPECT_NEAR(f.value("SELECT VLR_TRANS FROM PORDIA WHERE NUM_CBNTE = ?", close).toDouble(), d.count * 116,
                    1e-6);
        EXPECT_NEAR(f.value("SELECT VLRTOTAL FROM ROM WHERE ZETA_ENUSO = ?", close).toDouble(), d.count * 116, 1e-6);
        EXPECT_EQ(f.value("SELECT LICIAL FROM ROM WHERE ZETA_ENUSO = ?", close).toString(), QStringLiteral("1000"));
        EXPECT_EQ(f.value("SELECT SOFNUMAUT FROM ROM WHERE ZETA_ENUSO = ?", close).toString(), QStringLiteral("012"));
        const QVariantList text{QString::number(d.close)};
        // Each close writes all eight payment means, including those without any payment.
        EXPECT_EQ(f.value("SELECT COUNT(*) FROM DEPAGO WHERE NUM_CBNTE = ?", text).toInt(), 8);
        EXPECT_NEAR(f.value("SELECT VLR_TRANS FROM DEPAGO WHERE NUM_CBNTE = ? AND MEDIO_PAGO = 1", text).toDouble(),
                    d.cash, 1e-6);
        EXPECT_EQ(f.value("SELECT CAN_TRANS FROM DEPAGO WHERE NUM_CBNTE = ? AND MEDIO_PAGO = 1", text).toDouble(),
                  d.cashCount);
    }
    // The report reads each close with its own payment means.
    const QList<FiscalDayBlock> blocks = FiscalMemory::DayBlocks(*f.fiscalStore.store(), kDay2);
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_EQ(blocks[0].closeNumber, 1);
    ASSERT_EQ(blocks[0].payments.size(), 8);
    // The first entry is mean 1, cash: one invoice on day 2 and five on day 1, as recorded above.
    EXPECT_EQ(blocks[0].payments[0].count, 1);
    EXPECT_EQ(blocks[1].payments[0].count, 5);
    EXPECT_TRUE(blocks[1].hasDayTotal);
    EXPECT_EQ(blocks[1].firstNumber, QStringLiteral("FV00000000001"));
}

TEST(FiscalMemory, CreditInvoicesArePaidByTheMeansOfTheirInstruments)
{
    FiscalMemoryFixture f;
    // 2: a cheque (form 02, the later key "03") for half, the rest unexplained;
    // 3: an instrument of a form no key holds, for more than the invoice;
    // 4: nothing received.
    for (const char* n : {"000001", "000002", "000003", "000004"})
        f.addInvoice(QString::fromLatin1(n), {{"G", 100, 0, 0}});
    // A receipt is tied to its invoice by the invoice's document number and to its instruments by
    // the origin columns. The first row has the invoice itself as origin, so it leads to no
    // instrument, and invoice 4 has no row at all.
    f.year.insertRows(QStringLiteral("TBLCLIFC"),
                      {"CDGOCLI", "TIDOMFC", "PREFMFC", "NUDOMFC", "VCTOMFC", "ORFTMFC", "ORPRMFC", "ORDCMFC"},
                      {{"C1", "F1", "01", "000002", kDay1, "F1", "01", "000002"},
                       {"C1", "F1", "01", "000002", kDay2, "RC", "01", "000001"},
                       {"C1", "F1", "01", "000003", kDay1, "RC", "01", "000002"}});
    // The second instrument is worth 150 but its invoice only 100. No more than the invoice's
    // value may count, or the means would exceed the sales.
    f.year.insertRows(QStringLiteral("TBLKONCG"), {"NUMCHECK", "VALCHECK", "BANCOECK", "FNTEMVK", "PREFMVK", "CBTEMVK"},
                      {{"111", 50.0, "02", "RC", "01", "000001"}, {"222", 150.0, "ZZ", "RC", "01", "000002"}});
    // A cash invoice goes to mean 1 without any instrument.
    f.record(QStringLiteral("000001"), true);
    for (const char* n : {"000002", "000003", "000004"})
        f.record(QString::fromLatin1(n), false);
    f.memory->CloseDay(kDay1, at(kDay1, 20));

    struct Mean
    {
        int mean;
        double value;
        double count;
    };
    // Mean 3 (cheque), mean 8: 50 unexplained + 100 of the unmapped form +
    // 100 of the invoice without payments.
    for (const Mean& m : {Mean{1, 100, 1}, Mean{2, 0, 0}, Mean{3, 50, 1}, Mean{7, 0, 0}, Mean{8, 250, 3}}) {
        // The values add up to 400, the four invoices of 100 each.
        EXPECT_NEAR(f.value("SELECT VLR_TRANS FROM DEPAGO WHERE MEDIO_PAGO = ?", {m.mean}).toDouble(), m.value, 1e-9)
            << m.mean;
        // An invoice paid in two ways counts once in each mean. Invoice 2 is counted in means 3
        // and 8, so the counts add up to 5 for four invoices.
        EXPECT_EQ(f.value("SELECT CAN_TRANS FROM DEPAGO WHERE MEDIO_PAGO = ?", {m.mean}).toDouble(), m.count)
            << m.mean;
    }
}

TEST(FiscalMemory, NewIntervalRestartsNumbersShiftsAndCloses)
{
    FiscalMemoryFixture f;
    f.addInvoice(QStringLiteral("000001"), {{"G", 100, 0, 16}});
    f.addInvoice(QStringLiteral("000002"), {{"G", 100, 0, 16}});
    f.record(QStringLiteral("000001"), true);
    // The shift and its day are both closed before the reset, so no open shift is left under the
    // old numbering.
    f.memory->CloseShift();
    f.memory->CloseDay(kDay1, at(kDay1, 20));
    // The argument is the last number taken as used, so the next invoice gets 501.
    FiscalMemory::ResetInterval(f.fiscalStore.connection(), 500);
    EXPECT_EQ(f.record(QStringLiteral("000002"), true, kDay2), QStringLiteral("FV00000000501"));
    // One shift had already been closed, so counting on would give 2.
    EXPECT_EQ(f.value("SELECT TURNO FROM RAM").toInt(), 1);
    // The day closed before the reset also had number 1: close numbers start again with the
    // interval and are not unique across intervals.
    EXPECT_EQ(f.memory->CloseDay(kDay2, at(kDay2, 20)), 1);
}

TEST(FiscalMemory, FailuresLeaveNoNumberNorRowBehind)
{
    FiscalMemoryFixture f;
    f.addInvoice(QStringLiteral("000001"), {{"G", 100, 0, 16}});
    f.addInvoice(QStringLiteral("000002"), {{"G", 100, 0, 16}});
    f.record(QStringLiteral("000001"), true);

    // The invoice's year unit fails after its fiscal records were written:
    // neither the header's fiscal number nor the records stay.
    {
        FiscalInvoiceRecord record(*f.memory);
        auto headers = f.year.openTable(QStringLiteral("TBLFACCB"), QStringLiteral("FACTURA"));
        EXPECT_THROW(data::UnitOfWork::run(*f.year.store(),
                                           [&] {
                                               // A failed assertion returns from the lambda only.
                                               // Nothing would be thrown then, and the enclosing
                                               // EXPECT_THROW would fail as well.
                                               ASSERT_TRUE(headers->findKey({"F1", "01", "000002"}));
                                               headers->edit();
                                               // The fiscal records are written while the header is
                                               // being edited, so both stores hold unconfirmed
                                               // changes when the failure comes.
                                               headers->fieldByName(QStringLiteral("FFISCAL"))
                                                   ->setAsString(record.Write(QStringLiteral("F1"),
                                                                              QStringLiteral("01"),
                                                                              QStringLiteral("000002"), false,
                                                                              at(kDay1)));
                                               headers->post();
                                               // Thrown after the post, the latest point in the
                                               // body, when there is most to undo.
                                               throw data::DataError(QStringLiteral("falla inyectada"));
                                           }),
                     data::DataError);
        // The fiscal store is separate from the year's, so the rollback there does not reach it;
        // this call reports the failure to the fiscal side.
        record.Finish(false);
        // Reloads the rows, so that the check reads what is stored and not the values edited
        // above. The key is then looked up again.
        headers->refresh();
        ASSERT_TRUE(headers->findKey({"F1", "01", "000002"}));
        EXPECT_EQ(headers->fieldByName(QStringLiteral("FFISCAL"))->asString(), QString());
    }
    // All four figures are those of the first invoice alone: one number, one header, one detail
    // line and 116 in the shift.
    EXPECT_EQ(f.conta("FACTURA"), 1.0);
    EXPECT_EQ(f.count(QStringLiteral("CTM_GRAL")), 1);
    EXPECT_EQ(f.count(QStringLiteral("CTM_DET")), 1);
    EXPECT_NEAR(f.value("SELECT VLRTOTAL FROM RAM").toDouble(), 116, 1e-9);

    // A year unit that runs again (another process held a row) writes the
    // records once, under one number.
    {
        FiscalInvoiceRecord record(*f.memory);
        int runs = 0;
        QString number;
        data::UnitOfWork::run(*f.year.store(), [&] {
            number = record.Write(QStringLiteral("F1"), QStringLiteral("01"), QStringLiteral("000002"), false,
                                  at(kDay1));
            // The lock error makes the unit run its body again, so Write is called twice on the
            // same record object. It has to replace its first attempt and not add to it.
            if (++runs == 1)
                throw data::LockError(QStringLiteral("registro bloqueado"));
        });
        record.Finish(true);
        EXPECT_EQ(runs, 2);
        // The second run still gets 2: the abandoned first run used up no number.
        EXPECT_EQ(number, QStringLiteral("FV00000000002"));
    }
    EXPECT_EQ(f.count(QStringLiteral("CTM_GRAL")), 2);
    EXPECT_EQ(f.conta("FACTURA"), 2.0);

    // A daily close whose last row cannot be written keeps nothing of it:
    // the shifts stay to be closed again, the counter stays.
    f.fiscalStore.store()->setStatementObserver([](const QString& sql, const QVariantList&) {
        // The server spells the stored table's name in lower case.
        if (sql.contains(QLatin1String("INSERT"), Qt::CaseInsensitive) &&
            sql.contains(QLatin1String("DEPAGO"), Qt::CaseInsensitive))
            throw data::DataError(QStringLiteral("disco lleno"));
    });
    try {
        f.memory->CloseDay(kDay1, at(kDay1, 20));
        ADD_FAILURE() << "the close did not fail";
    } catch (const RuleError& e) {
        // The injected data error reaches the caller as a rule error with the close's own message.
        // Only its beginning is compared.
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("Error Insertando Resumen Formas de Pago"))) << e.what();
    }
    // Without removing the observer the repeated close below would be refused too.
    f.fiscalStore.store()->setStatementObserver({});
    EXPECT_EQ(f.count(QStringLiteral("PORDIA")), 0);
    EXPECT_EQ(f.count(QStringLiteral("ROM")), 0);
    EXPECT_EQ(f.count(QStringLiteral("DEPAGO")), 0);
    EXPECT_EQ(f.count(QStringLiteral("RAM")), 1);
    EXPECT_EQ(f.conta("CBTES_DIA"), 0.0);
    // The failed attempt left the counter at 0, so the retry becomes close 1, and the next check
    // finds both invoices in it.
    EXPECT_EQ(f.memory->CloseDay(kDay1, at(kDay1, 21)), 1);
    EXPECT_EQ(f.value("SELECT CANT_TRANS FROM PORDIA").toDouble(), 2.0);
}

// ---------------------------------------------------------------------------
// Two processes

namespace {
// The two processes get the folders of both stores and the engine through these environment
// variables.
const char* const kYearVariable = "ZAV_FISCAL_PEER_YEAR";
const char* const kFiscalVariable = "ZAV_FISCAL_PEER_FISCAL";
const char* const kEngineVariable = "ZAV_FISCAL_PEER_ENGINE";
// Used by the peers' loop and by the expected results, so both change together. Two peers record
// 16 invoices.
constexpr int kInvoicesPerPeer = 8;
} // namespace

// The body of each peer process. The DISABLED_ prefix keeps it out of normal runs; the concurrency
// test asks for it by its full name, so a rename has to be made there too.
TEST(FiscalMemoryConcurrencyTest, DISABLED_PeerRecordsItsInvoices)
{
    const QString yearFolder = qEnvironmentVariable(kYearVariable);
    // Without the variable there is no store to join, for example when disabled tests are run by
    // hand.
    if (yearFolder.isEmpty())
        GTEST_SKIP() << "only run by the concurrency test";
    // The engine is chosen before any connection is opened. Any value other than "postgres" leaves
    // the default.
    if (qEnvironmentVariable(kEngineVariable) == QLatin1String("postgres"))
        test::TempStore::useEngine(data::Dialect::Engine::Postgres);
    data::Connection year;
    year.setConnectPath(yearFolder);
    year.connect();
    data::Connection fiscalConnection;
    fiscalConnection.setConnectPath(qEnvironmentVariable(kFiscalVariable));
    // The fixture has already brought this store up, and both peers do it again, possibly at the
    // same moment, so it has to be repeatable.
    FiscalMemory::BringUp(fiscalConnection, test::sourcePath(QStringLiteral("data")));
    FiscalMemory memory(fiscalConnection, year, settings(), maps());
    for (int i = 0; i < kInvoicesPerPeer; ++i) {
        FiscalInvoiceRecord record(memory);
        data::UnitOfWork::run(*year.store(), [&] {
            // Both peers record the same invoice each time and do not touch its header. Each call
            // still takes a new fiscal number, so they compete for the counter and the shift.
            record.Write(QStringLiteral("F1"), QStringLiteral("01"), QStringLiteral("000001"), i % 2 == 0, at(kDay1));
        });
        record.Finish(true);
    }
}

class FiscalMemoryConcurrency : public test::StoreEngineTest
{
};

TEST_P(FiscalMemoryConcurrency, TwoProcessesRecordingInvoicesGetDistinctConsecutiveNumbers)
{
    // The stores must exist and hold the invoice before the peers start, because the peers only
    // connect to them.
    FiscalMemoryFixture f(engine());
    f.addInvoice(QStringLiteral("000001"), {{"G", 100, 0, 16}});
    // The peer index is ignored: both processes get the same environment and do the same work.
    test::RunPeerCopies(QStringLiteral("FiscalMemoryConcurrencyTest.DISABLED_PeerRecordsItsInvoices"), 2,
                        [&](int) -> QList<std::pair<QString, QString>> {
                            return {{QLatin1String(kYearVariable), f.year.path()},
                                    {QLatin1String(kFiscalVariable), f.fiscalStore.path()},
                                    {QLatin1String(kEngineVariable), test::PeerEngineName(engine())}};
                        });
    QStringList numbers;
    // The numbers are padded with zeros, so sorting them as text is also sorting by value.
    f.fiscalStore.store()->executeRows(QStringLiteral("SELECT NUM_FACT FROM CTM_GRAL ORDER BY NUM_FACT"), {},
                                       [&](const QSqlQuery& q) { numbers << q.value(0).toString(); });
    // Comparing with the full run from 1 to 16 catches gaps as well as duplicates.
    QStringList expected;
    for (int n = 1; n <= 2 * kInvoicesPerPeer; ++n)
        expected << fiscal::NumberText(n);
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(f.conta("FACTURA"), 2.0 * kInvoicesPerPeer);
    EXPECT_EQ(f.count(QStringLiteral("CTM_DET")), 2 * kInvoicesPerPeer);
    // Both processes add to one shift: 16 × 116 = 1856. An update lost between them would leave a
    // smaller total.
    EXPECT_NEAR(f.value("SELECT VLRTOTAL FROM RAM").toDouble(), 2 * kInvoicesPerPeer * 116.0, 1e-6);
    EXPECT_EQ(f.value("SELECT NUMINI FROM RAM").toString(), fiscal::NumberText(1));
}

// A parameterised suite runs only once it is instantiated with its engines.
ZAV_INSTANTIATE_ENGINE_SUITE(FiscalMemoryConcurrency);

} // namespace fiscal_memory_test
