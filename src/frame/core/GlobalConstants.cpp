/*
 * Builds the shared lists and character sets once, during static initialisation. The sets come
 * from charRange, which specialChars also uses before adding its accented signs. The lists are
 * read by position, so the order of their entries is part of their meaning. Initialisers of
 * globals in other source files must not rely on these values, since the order between files is
 * unspecified.
 */
#include "frame/core/GlobalConstants.h"

namespace zav {

namespace {

// Every character from first to last, both included.
QString charRange(char16_t first, char16_t last)
{
    QString s;
    // Needs last below 0xFFFF, where c would wrap to 0 and never pass it; a first above last gives
    // an empty text.
    for (char16_t c = first; c <= last; ++c)
        s.append(QChar(c));
    return s;
}

QString specialChars()
{
    // The four ranges are the printable ASCII gaps around the digits and letters, so the three
    // sets share no character.
    QString s = charRange(u' ', u'/') + charRange(u':', u'@') + charRange(u'[', u'`') + charRange(u'{', u'~');
    // The accented letters and signs of the Windows-1252 code page the key
    // filters accepted; in that range its code points are Unicode's.
    for (const int c : {161, 164, 168, 172, 176, 180, 191, 209, 229, 233, 241})
        s.append(QChar(c));
    return s;
}

} // namespace

const QStringList MonthNames{
    QStringLiteral("Enero"),      QStringLiteral("Febrero"), QStringLiteral("Marzo"),     QStringLiteral("Abril"),
    QStringLiteral("Mayo"),       QStringLiteral("Junio"),   QStringLiteral("Julio"),     QStringLiteral("Agosto"),
    QStringLiteral("Septiembre"), QStringLiteral("Octubre"), QStringLiteral("Noviembre"), QStringLiteral("Diciembre"),
    QStringLiteral("Cierre"),
};

const QStringList PeriodCodes{
    QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"), QStringLiteral("05"),
    QStringLiteral("06"), QStringLiteral("07"), QStringLiteral("08"), QStringLiteral("09"), QStringLiteral("10"),
    QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13"),
};

const QStringList ShortMonthNames13{
    QStringLiteral("Ene"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Abr"), QStringLiteral("May"),
    QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Ago"), QStringLiteral("Sep"), QStringLiteral("Oct"),
    QStringLiteral("Nov"), QStringLiteral("Dic"), QStringLiteral("Cie"),
};

// Entry 0 is filled so that the digit indexes directly: "1" gives ACTIVO, "9" ORDEN ACREEDORA.
const QStringList AccountClassNames{
    QStringLiteral("PRESUPUESTO"),     QStringLiteral("ACTIVO"),
    QStringLiteral("PASIVO"),          QStringLiteral("PATRIMONIO"),
    QStringLiteral("INGRESOS"),        QStringLiteral("GASTOS"),
    QStringLiteral("COSTOS DE VENTA"), QStringLiteral("COSTOS DE OPERACION"),
    QStringLiteral("ORDEN DEUDORA"),   QStringLiteral("ORDEN ACREEDORA"),
};

const QStringList InterfaceTypeNames{
    QStringLiteral("SIN INTERFASE"),
    QStringLiteral("CUENTAS POR COBRAR"),
    QStringLiteral("CUENTAS POR PAGAR"),
    QStringLiteral("INVENTARIO"),
    QStringLiteral("CAJA"),
};

const QString DigitChars = charRange(u'0', u'9');
const QString LetterChars = charRange(u'A', u'Z') + charRange(u'a', u'z');
const QString SpecialChars = specialChars();

// Each list holds "0" and the digits with its bit set: 5 is 4 + 1, so it appears under insert and
// delete but not under modify.
const QString gInsertAccessLevels = QStringLiteral("01357");
const QString gModifyAccessLevels = QStringLiteral("02367");
const QString gDeleteAccessLevels = QStringLiteral("04567");

} // namespace zav
