#include "partners/rules/BankVouchers.h"

#include "frame/core/ZavUtils.h"
#include "platform/data/Dataset.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"

namespace zav::BankVouchers {

namespace {

QString text(const data::Dataset& d, const char* name)
{
    return d.fieldByName(QString::fromLatin1(name))->asString().trimmed();
}

// Left-aligned in its width, blank-filled, cut when longer.
QString cell(const QString& value, int width)
{
    return value.trimmed().left(width).leftJustified(width, QLatin1Char(' '));
}

} // namespace

Instrument ReadInstrument(const data::Dataset& d)
{
    Instrument i;
    i.means = text(d, "BANCOECK");
    i.number = text(d, "NUMCHECK");
    i.drawer = d.fieldByName(QStringLiteral("BENCHECK"))->asString();
    i.value = d.fieldByName(QStringLiteral("VALCHECK"))->asFloat();
    i.date = d.fieldByName(QStringLiteral("FECCHECK"))->asDate();
    i.source = text(d, "FNTEMVK");
    i.prefix = text(d, "PREFMVK");
    i.voucher = text(d, "CBTEMVK");
    i.voucherDate = d.fieldByName(QStringLiteral("FECHDCT"))->asDate();
    i.party = text(d, "CLPRDCT");
    i.state = text(d, "ESTDDCT");
    i.type = text(d, "TIPOCHECK");
    return i;
}

QString DrawerBlock(const QString& drawer, int block)
{
    return drawer.mid(block * 11, 10);
}

QString InstrumentReference(const Instrument& i)
{
    return cell(i.means, 2) + QLatin1Char(' ') + cell(DrawerBlock(i.drawer, 0), 10) + QLatin1Char(' ') +
           cell(DrawerBlock(i.drawer, 1), 10) + QLatin1Char(' ') + cell(i.number, 7);
}

QString ReturnReference(const QString& source, const QString& prefix, const QString& number, const QDate& date,
                        const QString& instrumentNumber)
{
    return cell(source, 2) + QLatin1Char(' ') + cell(prefix, 2) + QLatin1Char(' ') + cell(number, 6) +
           QLatin1Char(' ') + cell(DateToDottedText(date), 10) + QLatin1Char(' ') + cell(instrumentNumber, 7);
}

QString ReceiptReference(const Instrument& i)
{
    return ReturnReference(i.source, i.prefix, i.voucher, i.voucherDate, i.number);
}

QString DepositReference(const Instrument& i)
{
    return cell(i.means, 2) + QLatin1Char(' ') + cell(i.number, 7) + QLatin1Char(' ') +
           cell(DrawerBlock(i.drawer, 0), 10) + QLatin1Char(' ') + cell(DrawerBlock(i.drawer, 1), 10);
}

QString DrawnChequeReference(const Instrument& i)
{
    // The beneficiary is cut, not trimmed: its blanks stay where they are.
    return cell(i.means, 2) + QLatin1Char(' ') + i.drawer.left(22).leftJustified(22, QLatin1Char(' ')) +
           cell(i.number, 7);
}

bool LocateInstrument(data::Table& instruments, const QString& description, double value, NumberAt at,
                      const QString& type, const QStringList& states)
{
    const QString means = description.left(2).trimmed();
    const QString number = (at == NumberAt::End ? description.mid(25, 7) : description.mid(3, 7)).trimmed();
    if (means.isEmpty() && number.isEmpty())
        return false;
    QString filter = QStringLiteral("TIPOCHECK = :tipo");
    QVariantMap params{{QStringLiteral("tipo"), type}};
    if (!states.isEmpty()) {
        QStringList alternatives;
        for (int n = 0; n < states.size(); ++n) {
            const QString name = QStringLiteral("estado%1").arg(n);
            alternatives << QStringLiteral("ESTDDCT = :") + name;
            params.insert(name, states.at(n));
        }
        filter += QStringLiteral(" AND (") + alternatives.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    instruments.setFilter(filter, params);
    instruments.setFiltered(true);
    if (!instruments.active())
        instruments.open();
    else
        instruments.refresh();
    if (value > 0)
        return instruments.locate(QStringLiteral("BANCOECK;NUMCHECK;VALCHECK"), QVariantList{means, number, value});
    return instruments.locate(QStringLiteral("BANCOECK;NUMCHECK"), QVariantList{means, number});
}

QString MovedMessage(const Instrument& i)
{
    return QStringLiteral("El documento ") + (i.number.isEmpty() ? i.means : i.means + QLatin1Char(' ') + i.number) +
           QStringLiteral(" ya fue movido por otro usuario (estado ") + i.state +
           QStringLiteral("): la línea no se registró");
}

void ChangeInstrumentState(data::Connection& companyYear, qint64 instrument, const QStringList& from, const QString& to,
                           const QString& bank)
{
    // A table of its own, unfiltered: the caller's may hide the row once
    // another user has moved it.
    data::Table instruments(&companyYear);
    instruments.setTableName(QStringLiteral("TBLKONCG"));
    instruments.open();
    if (instrument <= 0 || !instruments.gotoBookmark(instrument))
        throw StateRefused(QStringLiteral("No se encontró el documento seleccionado"));
    // edit() locks the row and reads it again: the state seen here is the
    // stored one, whatever the picker showed.
    instruments.edit();
    const Instrument now = ReadInstrument(instruments);
    if (!from.contains(now.state)) {
        instruments.cancel();
        throw StateRefused(MovedMessage(now));
    }
    try {
        instruments.fieldByName(QStringLiteral("ESTDDCT"))->setAsString(to);
        if (!bank.trimmed().isEmpty())
            instruments.fieldByName(QStringLiteral("CDGOBAN"))->setAsString(bank.trimmed());
        instruments.post();
    } catch (...) {
        if (instruments.isEditing())
            instruments.cancel();
        throw;
    }
}

ReturnedCheque ReturnedChequeOf(const Instrument& i, const QString& salesRep, const QString& source,
                                const QString& prefix, const QString& number, const QDate& lineDate,
                                const QString& user)
{
    ReturnedCheque r;
    r.customer = i.party;
    r.salesRep = salesRep.trimmed();
    r.source = source.trimmed();
    r.prefix = prefix.trimmed();
    r.number = number.trimmed();
    r.chequeNumber = i.number;
    r.bank = DrawerBlock(i.drawer, 0).trimmed();
    r.place = DrawerBlock(i.drawer, 1).trimmed();
    r.account = DrawerBlock(i.drawer, 2).trimmed();
    r.returnDate = lineDate;
    r.chequeDate = i.date;
    r.value = i.value;
    r.user = user;
    return r;
}

void FillReturnedCheque(data::Dataset& d, const ReturnedCheque& r)
{
    auto set = [&d](const char* name, const QVariant& value) {
        d.fieldByName(QString::fromLatin1(name))->setValue(value);
    };
    set("CDGOCLI", r.customer);
    set("CDGORPV", r.salesRep);
    set("FTORMCH", r.source);
    set("PRORMCH", r.prefix);
    set("CBORMCH", r.number);
    set("NCHDMCH", r.chequeNumber);
    set("CBGIMCH", r.bank);
    set("PZGIMCH", r.place);
    set("CTGIMCH", r.account);
    set("MTVOMCH", QString());
    set("FCHDMCH", r.returnDate.isValid() ? QVariant(r.returnDate) : QVariant());
    set("FECHMCH", r.chequeDate.isValid() ? QVariant(r.chequeDate) : QVariant());
    set("VALOMCH", r.value);
    set("USERMCH", r.user);
}

bool DeleteReturnedCheque(data::Connection& companyYear, const QString& source, const QString& prefix,
                          const QString& number, const Instrument& i)
{
    data::Table returned(&companyYear);
    returned.setTableName(QStringLiteral("TBLCLIRC"));
    returned.open();
    if (!returned.locate(QStringLiteral("FTORMCH;PRORMCH;CBORMCH;NCHDMCH;CTGIMCH"),
                         QVariantList{source.trimmed(), prefix.trimmed(), number.trimmed(), i.number,
                                      DrawerBlock(i.drawer, 2).trimmed()}))
        return false;
    returned.deleteRecord();
    return true;
}

int SetReturnDocumentSalesRep(data::Connection& companyYear, const QString& source, const QString& prefix,
                              const QString& number, const QString& customer, const QString& salesRep)
{
    data::Query q(&companyYear);
    q.setSql(QStringLiteral("UPDATE TBLCLIFC SET VENDMFC = :vendedor WHERE TIDOMFC = :fuente AND PREFMFC = :prefijo"
                            " AND NUDOMFC = :numero AND CDGOCLI = :cliente"));
    q.bind(QStringLiteral("vendedor"), salesRep.trimmed());
    q.bind(QStringLiteral("fuente"), source.trimmed());
    q.bind(QStringLiteral("prefijo"), prefix.trimmed());
    q.bind(QStringLiteral("numero"), number.trimmed());
    q.bind(QStringLiteral("cliente"), customer.trimmed());
    return q.execSql();
}

} // namespace zav::BankVouchers
