/*
 * Follows cheques and other instruments (TBLKONCG) through the voucher lines that move them
 * (TBLKONTR). The link between the two is the line's description, a fixed-width text: the
 * reference builders compose it, while LocateInstrument, LatestMoveOf and movedAgain cut means and
 * number out of it by position. A width changed in one place must therefore change in the others.
 * ChangeInstrumentState applies a move to the stored row, and the refusal functions look for
 * another voucher's move before something is deleted, returning a message or an empty text.
 */
#include "partners/rules/BankVouchers.h"

#include "frame/core/ZavUtils.h"
#include "platform/data/Dataset.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Table.h"

namespace zav::BankVouchers {

namespace {

// Codes are compared after trimming throughout, so this reader suits them; texts whose blanks
// carry positions are read directly instead.
QString text(const data::Dataset& d, const char* name)
{
    return d.fieldByName(QString::fromLatin1(name))->asString().trimmed();
}

// Left-aligned in its width, blank-filled, cut when longer.
QString cell(const QString& value, int width)
{
    return value.trimmed().left(width).leftJustified(width, QLatin1Char(' '));
}

// The origins of the vouchers that move instruments of a type.
QStringList movingOrigins(const QString& type)
{
    if (type == kDrawn)
        return {QStringLiteral("02")};                   // payment of drawn post-dated cheques
    return {QStringLiteral("19"), QStringLiteral("29")}; // deposits (either window) and returns
}

QString movedVerb(const QString& origin)
{
    if (origin == QLatin1String("29"))
        return QStringLiteral("devuelto");
    if (origin == QLatin1String("02"))
        return QStringLiteral("pagado");
    return QStringLiteral("consignado");
}

QString instrumentName(const Instrument& i)
{
    // An instrument without a number is named by its means alone.
    return i.number.isEmpty() ? i.means : i.means + QLatin1Char(' ') + i.number;
}

QString refusal(const QString& what, const Instrument& i, const InstrumentMove& move)
{
    return QStringLiteral("No puede borrar ") + what + QStringLiteral(": el efecto ") + instrumentName(i) +
           QStringLiteral(" fue ") + movedVerb(move.origin) + QStringLiteral(" en el comprobante ") + move.source +
           QLatin1Char('-') + move.prefix + QLatin1Char('-') + move.number +
           QStringLiteral(". Borre primero ese comprobante.");
}

QString rtrimmed(const QString& s)
{
    // Blanks on the left and in the middle stay, because they hold the columns of a fixed-width
    // text in place.
    int n = int(s.size());
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

// The texts a moving line gives the instrument: the deposit's and the
// return's, the bank deposit's, the payment's of a drawn cheque.
QStringList movingTexts(const Instrument& i)
{
    // Right-trimmed like the stored descriptions they are compared with, so it does not matter
    // whether the padding at the end was kept.
    return {rtrimmed(InstrumentReference(i)), rtrimmed(DepositReference(i)), rtrimmed(DrawnChequeReference(i))};
}

} // namespace

Instrument ReadInstrument(const data::Dataset& d)
{
    Instrument i;
    i.means = text(d, "BANCOECK");
    i.number = text(d, "NUMCHECK");
    // Read without trimming: DrawerBlock cuts this text by position, and a lost leading blank
    // would shift its blocks.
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
    // Blocks are ten characters long with one between them: block 0 starts at 0, block 1 at 11 and
    // block 2 at 22. A block beyond the end of a short text comes back empty.
    return drawer.mid(block * 11, 10);
}

QString InstrumentReference(const Instrument& i)
{
    // Counting from 0, means stands at 0, the drawer's blocks at 3 and 14, and the number at 25 (2
    // + 1 + 10 + 1 + 10 + 1). That is where NumberAt::End looks for it.
    return cell(i.means, 2) + QLatin1Char(' ') + cell(DrawerBlock(i.drawer, 0), 10) + QLatin1Char(' ') +
           cell(DrawerBlock(i.drawer, 1), 10) + QLatin1Char(' ') + cell(i.number, 7);
}

QString ReturnReference(const QString& source, const QString& prefix, const QString& number, const QDate& date,
                        const QString& instrumentNumber)
{
    // Source stands at 0, prefix at 3, voucher number at 6, date at 13 and instrument number at
    // 24. A voucher number longer than six characters loses its end.
    return cell(source, 2) + QLatin1Char(' ') + cell(prefix, 2) + QLatin1Char(' ') + cell(number, 6) +
           QLatin1Char(' ') + cell(DateToDottedText(date), 10) + QLatin1Char(' ') + cell(instrumentNumber, 7);
}

QString ReceiptReference(const Instrument& i)
{
    // The voucher named here is the one stored in the instrument's own row, not the one moving it.
    return ReturnReference(i.source, i.prefix, i.voucher, i.voucherDate, i.number);
}

QString DepositReference(const Instrument& i)
{
    // Here the number follows the means, at position 3, with the drawer's blocks at 11 and 22.
    // Readers of this layout must not ask for NumberAt::End.
    return cell(i.means, 2) + QLatin1Char(' ') + cell(i.number, 7) + QLatin1Char(' ') +
           cell(DrawerBlock(i.drawer, 0), 10) + QLatin1Char(' ') + cell(DrawerBlock(i.drawer, 1), 10);
}

QString DrawnChequeReference(const Instrument& i)
{
    // The beneficiary is cut, not trimmed: its blanks stay where they are.
    return cell(i.means, 2) + QLatin1Char(' ') + i.drawer.left(22).leftJustified(22, QLatin1Char(' ')) +
           cell(i.number, 7);
}

// Leaves the table open on the instruments recorded by one voucher, ready to be walked from
// first().
void OpenVoucherInstruments(data::Table& instruments, const QString& source, const QString& prefix,
                            const QString& number)
{
    instruments.setTableName(QStringLiteral("TBLKONCG"));
    instruments.setFilter(QStringLiteral("FNTEMVK = :source AND PREFMVK = :prefix AND CBTEMVK = :number"),
                          {{QStringLiteral("source"), source.trimmed()},
                           {QStringLiteral("prefix"), prefix.trimmed()},
                           {QStringLiteral("number"), number.trimmed()}});
    instruments.setFiltered(true);
    instruments.open();
}

// Finds the instrument a line's description names and leaves the table positioned on it. The
// filter on type and states stays set afterwards, so the caller goes on seeing the restricted
// rows.
bool LocateInstrument(data::Table& instruments, const QString& description, double value, NumberAt at,
                      const QString& type, const QStringList& states)
{
    const QString means = description.left(2).trimmed();
    // Both positions follow the reference builders: 25 for InstrumentReference and
    // DrawnChequeReference, 3 for DepositReference.
    const QString number = (at == NumberAt::End ? description.mid(25, 7) : description.mid(3, 7)).trimmed();
    // A text with neither means nor number names no instrument, and the table is left as it was.
    if (means.isEmpty() && number.isEmpty())
        return false;
    QString filter = QStringLiteral("TIPOCHECK = :tipo");
    QVariantMap params{{QStringLiteral("tipo"), type}};
    if (!states.isEmpty()) {
        QStringList alternatives;
        // Each state gets its own bound name. Two states give "TIPOCHECK = :tipo AND (ESTDDCT =
        // :estado0 OR ESTDDCT = :estado1)"; an empty list leaves the state unrestricted.
        for (int n = 0; n < states.size(); ++n) {
            const QString name = QStringLiteral("estado%1").arg(n);
            alternatives << QStringLiteral("ESTDDCT = :") + name;
            params.insert(name, states.at(n));
        }
        filter += QStringLiteral(" AND (") + alternatives.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    instruments.setFilter(filter, params);
    instruments.setFiltered(true);
    // A table that is already open has to be refreshed for the new filter to count in the search.
    if (!instruments.active())
        instruments.open();
    else
        instruments.refresh();
    // The value helps to tell apart instruments with the same means and number; zero or less means
    // it is not known, and it is left out of the search.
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

// Moves one instrument to the state |to|, provided its stored state is one of |from|. Every
// refusal is thrown as StateRefused with a text for the user; an error while storing passes
// through unchanged.
void ChangeInstrumentState(data::Connection& companyYear, qint64 instrument, const QStringList& from, const QString& to,
                           const QString& bank)
{
    // A table of its own, unfiltered: the caller's may hide the row once
    // another user has moved it.
    data::Table instruments(&companyYear);
    instruments.setTableName(QStringLiteral("TBLKONCG"));
    instruments.open();
    // |instrument| is the row's bookmark; zero or a negative one stands for no selection.
    if (instrument <= 0 || !instruments.gotoBookmark(instrument))
        throw StateRefused(QStringLiteral("No se encontró el documento seleccionado"));
    // edit() locks the row and reads it again: the state seen here is the
    // stored one, whatever the picker showed.
    instruments.edit();
    const Instrument now = ReadInstrument(instruments);
    if (!from.contains(now.state)) {
        // The edit is ended before throwing, so the row is not left in edit by a refusal.
        instruments.cancel();
        throw StateRefused(MovedMessage(now));
    }
    try {
        instruments.fieldByName(QStringLiteral("ESTDDCT"))->setAsString(to);
        // An empty bank leaves the one already stored.
        if (!bank.trimmed().isEmpty())
            instruments.fieldByName(QStringLiteral("CDGOBAN"))->setAsString(bank.trimmed());
        instruments.post();
    } catch (...) {
        // The edit may already have ended when the error arrives, hence the test. The bare throw
        // passes on the original error.
        if (instruments.isEditing())
            instruments.cancel();
        throw;
    }
}

// Source, prefix and number are the return voucher's, given by the caller, and not those in the
// instrument, which name the voucher that recorded it. Bank, place and account come from the
// drawer's three blocks.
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

// Sets the fields and no more: the caller puts the row into insert or edit beforehand and posts it
// afterwards. An invalid date goes in as a null value, and the reason MTVOMCH starts empty.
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
    // The key is trimmed the way ReturnedChequeOf trims what it stores. The drawer's account is
    // part of it, so equal cheque numbers on different accounts in one return are not confused.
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
    // The customer is part of the condition, so a document with the same source, prefix and number
    // under another customer keeps its salesman.
    q.setSql(QStringLiteral("UPDATE TBLCLIFC SET VENDMFC = :vendedor WHERE TIDOMFC = :fuente AND PREFMFC = :prefijo"
                            " AND NUDOMFC = :numero AND CDGOCLI = :cliente"));
    q.bind(QStringLiteral("vendedor"), salesRep.trimmed());
    q.bind(QStringLiteral("fuente"), source.trimmed());
    q.bind(QStringLiteral("prefijo"), prefix.trimmed());
    q.bind(QStringLiteral("numero"), number.trimmed());
    q.bind(QStringLiteral("cliente"), customer.trimmed());
    return q.execSql();
}

// Searches the voucher lines for the last one that moved the instrument, going by record number
// and passing over lines up to |after| and those of the given voucher. With |after| at 40 and
// matches at 35, 52 and 47, the answer is 52; without a match it is empty.
std::optional<InstrumentMove> LatestMoveOf(data::Connection& companyYear, const Instrument& i, qint64 after,
                                           const QString& source, const QString& prefix, const QString& number)
{
    const QStringList texts = movingTexts(i);
    const QStringList origins = movingOrigins(i.type);
    // SUBSTR counts from 1, so 26 and 4 are the positions 25 and 3 used elsewhere. This filter
    // just narrows the rows; the number may sit in either place and the value on either side, and
    // the whole text is compared in the loop.
    QString filter =
        QStringLiteral("LEFT(DESCMVK, 2) = :means AND (SUBSTR(DESCMVK, 26, 7) = :number OR "
                       "SUBSTR(DESCMVK, 4, 7) = :number) AND (VRDBMVK = :value OR VRCRMVK = :value) AND (");
    QVariantMap params{
        {QStringLiteral("means"), i.means}, {QStringLiteral("number"), i.number}, {QStringLiteral("value"), i.value}};
    // Fills the bracket opened above, for example "ORITMVK = :origen0 OR ORITMVK = :origen1".
    // movingOrigins returns at least one origin, so the bracket does not stay empty.
    for (int n = 0; n < origins.size(); ++n) {
        const QString name = QStringLiteral("origen%1").arg(n);
        filter += (n ? QStringLiteral(" OR ORITMVK = :") : QStringLiteral("ORITMVK = :")) + name;
        params.insert(name, origins.at(n));
    }
    filter += QLatin1Char(')');
    data::Table lines(&companyYear);
    lines.setTableName(QStringLiteral("TBLKONTR"));
    lines.setFilter(filter, params);
    lines.setFiltered(true);
    lines.open();
    std::optional<InstrumentMove> latest;
    for (lines.first(); !lines.eof(); lines.next()) {
        const qint64 line = lines.recNo();
        // Record numbers are compared explicitly, so the result does not depend on the order in
        // which the table delivers its lines.
        if (line <= after || (latest && line < latest->line))
            continue;
        // Two instruments can share means, number and value; the drawer's part of the text
        // separates them.
        if (!texts.contains(rtrimmed(lines.fieldByName(QStringLiteral("DESCMVK"))->asString())))
            continue;
        InstrumentMove move{text(lines, "FNTEMVK"), text(lines, "PREFMVK"), text(lines, "CBTEMVK"),
                            text(lines, "ORITMVK"), line};
        // The voucher being checked does not stand in its own way.
        if (move.source == source.trimmed() && move.prefix == prefix.trimmed() && move.number == number.trimmed())
            continue;
        latest = move;
    }
    return latest;
}

// Tells why a voucher that recorded instruments cannot be deleted: the first one found moved by
// another voucher gives the message.
QString RecordedInstrumentsRefusal(data::Connection& companyYear, const QString& source, const QString& prefix,
                                   const QString& number)
{
    data::Table instruments(&companyYear);
    OpenVoucherInstruments(instruments, source, prefix, number);
    for (instruments.first(); !instruments.eof(); instruments.next()) {
        const Instrument i = ReadInstrument(instruments);
        // The state alone does not tell: a means may record its instrument
        // collected or deposited already, and a drawn cheque is recorded
        // cashed unless post-dated. The moving voucher's line does.
        if (i.state == QLatin1String("A"))
            continue;
        // Zero as the starting line makes the search cover the whole table, whichever line
        // recorded the instrument.
        const std::optional<InstrumentMove> move = LatestMoveOf(companyYear, i, 0, source, prefix, number);
        if (move)
            return refusal(QStringLiteral("el documento"), i, *move);
    }
    return {};
}

namespace {

// Works back from a voucher line to the instrument it moved, then asks whether another voucher
// moved that instrument later. An empty text means no objection, also when the line no longer
// exists or names no instrument.
QString movedAgain(data::Connection& companyYear, const QString& source, const QString& prefix, const QString& number,
                   qint64 line, NumberAt at, const QString& type, const QString& what)
{
    data::Table lines(&companyYear);
    lines.setTableName(QStringLiteral("TBLKONTR"));
    lines.open();
    if (!lines.gotoBookmark(line))
        return {};
    const QString description = lines.fieldByName(QStringLiteral("DESCMVK"))->asString();
    const double debit = lines.fieldByName(QStringLiteral("VRDBMVK"))->asFloat();
    // The amount is taken from the debit side when it is positive, otherwise from the credit side.
    const double value = debit > 0 ? debit : lines.fieldByName(QStringLiteral("VRCRMVK"))->asFloat();
    // Look-alikes (one means, number and value) are told apart by the
    // whole text; a line that names none (an offset line, a manual one)
    // moved nothing.
    const QString means = description.left(2).trimmed();
    // Cut exactly as in LocateInstrument, so |at| must be the layout the line was written with.
    const QString instrumentNumber = (at == NumberAt::End ? description.mid(25, 7) : description.mid(3, 7)).trimmed();
    data::Table instruments(&companyYear);
    instruments.setTableName(QStringLiteral("TBLKONCG"));
    instruments.setFilter(
        QStringLiteral("TIPOCHECK = :type AND BANCOECK = :means AND NUMCHECK = :number AND VALCHECK = :value"),
        {{QStringLiteral("type"), type},
         {QStringLiteral("means"), means},
         {QStringLiteral("number"), instrumentNumber},
         {QStringLiteral("value"), value}});
    instruments.setFiltered(true);
    instruments.open();
    for (instruments.first(); !instruments.eof(); instruments.next()) {
        const Instrument i = ReadInstrument(instruments);
        if (!movingTexts(i).contains(rtrimmed(description)))
            continue;
        // The line itself is the starting point, so earlier moves do not count: undoing the latest
        // move is allowed, undoing one beneath it is not.
        const std::optional<InstrumentMove> later = LatestMoveOf(companyYear, i, line, source, prefix, number);
        // The first instrument whose text matches decides; the rest are not examined.
        return later ? refusal(what, i, *later) : QString();
    }
    return {};
}

} // namespace

QString MovedAgainRefusal(data::Connection& companyYear, const QString& source, const QString& prefix,
                          const QString& number, qint64 line, NumberAt at, const QString& type)
{
    return movedAgain(companyYear, source, prefix, number, line, at, type, QStringLiteral("la línea"));
}

// Applies the same check to a whole voucher, or to the lines numbered |pair| when it is above
// zero, and stops at the first refusal.
QString VoucherMovedAgainRefusal(data::Connection& companyYear, const QString& source, const QString& prefix,
                                 const QString& number, NumberAt at, const QString& type, double pair)
{
    QString filter = QStringLiteral("FNTEMVK = :source AND PREFMVK = :prefix AND CBTEMVK = :number");
    QVariantMap params{{QStringLiteral("source"), source.trimmed()},
                       {QStringLiteral("prefix"), prefix.trimmed()},
                       {QStringLiteral("number"), number.trimmed()}};
    // Zero or less leaves NRRGMVK out of the filter, so all the voucher's lines are checked.
    if (pair > 0) {
        filter += QStringLiteral(" AND NRRGMVK = :pair");
        params.insert(QStringLiteral("pair"), pair);
    }
    data::Table lines(&companyYear);
    lines.setTableName(QStringLiteral("TBLKONTR"));
    lines.setFilter(filter, params);
    lines.setFiltered(true);
    lines.open();
    const QString what = pair > 0 ? QStringLiteral("la línea") : QStringLiteral("el documento");
    for (lines.first(); !lines.eof(); lines.next()) {
        // The record number read here serves movedAgain both as the bookmark of the line and as
        // the point after which later moves count.
        const QString why = movedAgain(companyYear, source, prefix, number, lines.recNo(), at, type, what);
        if (!why.isEmpty())
            return why;
    }
    return {};
}

} // namespace zav::BankVouchers
