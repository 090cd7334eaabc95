/*
 * Keeps the text of an edit box a readable number while the user types, and converts between that
 * text and a double. Keys go through keyPressEvent, which handles or refuses them and leaves caret
 * moves and the like to DBEdit; accepted characters, typed or pasted, reach typeChar, which edits
 * the string and puts the caret back. formatNumber builds a mask that formatFloat renders, and
 * readNumber goes the other way. Typing, Backspace, cut and paste ask userChanged() first, and a
 * false answer leaves the text alone.
 */
#include "frame/forms/TOLMNumDBEdit.h"

#include "platform/os/SystemLocale.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <cmath>

namespace zav {

namespace {

QChar decimalSep()
{
    return os::SystemLocale::decimalSeparator();
}

QChar thousandSep()
{
    return os::SystemLocale::thousandSeparator();
}

// Groups the digits of a whole part in threes.
QString group(const QString& digits)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // A separator goes in where the count of digits still to come is a multiple of three:
        // 1234567 gets one before i = 1 and one before i = 4.
        if (i > 0 && (n - i) % 3 == 0)
            out += thousandSep();
        out += digits.at(i);
    }
    return out;
}

// A float mask of the kinds this control builds: an optional "," (group
// thousands), "0", then optionally "." with "0"s (always shown) and "#"s
// (shown when significant), then optionally "E-" (scientific notation, the
// exponent's sign shown only when negative).
QString formatFloat(double x, const QString& mask)
{
    const bool thousands = mask.startsWith(QLatin1Char(','));
    const bool scientific = mask.contains(QLatin1Char('E'));
    int zeros = 0;
    int hashes = 0;
    const int dot = int(mask.indexOf(QLatin1Char('.')));
    if (dot >= 0) {
        for (int i = dot + 1; i < mask.size(); ++i) {
            if (mask.at(i) == QLatin1Char('0'))
                ++zeros;
            else if (mask.at(i) == QLatin1Char('#'))
                ++hashes;
            else
                break;
        }
    }
    const bool negative = x < 0;
    QString whole;
    QString fraction;
    QString exponent;
    // Qt writes 1234.5 with four decimals as "1.2345e+03"; the text is cut at the e, and toInt
    // drops the plus and the leading zero, giving "1.2345E3".
    if (scientific) {
        const QString e = QString::number(std::fabs(x), 'e', zeros + hashes);
        const int ePos = int(e.indexOf(QLatin1Char('e')));
        const QString mantissa = e.left(ePos);
        const int exp = e.mid(ePos + 1).toInt();
        whole = mantissa.section(QLatin1Char('.'), 0, 0);
        fraction = mantissa.section(QLatin1Char('.'), 1, 1);
        exponent = QStringLiteral("E") + (exp < 0 ? QStringLiteral("-") : QString()) + QString::number(std::abs(exp));
    } else {
        const QString f = QString::number(std::fabs(x), 'f', zeros + hashes);
        whole = f.section(QLatin1Char('.'), 0, 0);
        fraction = f.section(QLatin1Char('.'), 1, 1);
    }
    // Trailing zeros are cut only down to the count of "0"s in the mask: 1.5 under "0.##" is first
    // "1.50" and ends as "1.5", while under "0.00" it stays "1.50".
    while (fraction.size() > zeros && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    QString out = thousands ? group(whole) : whole;
    if (!fraction.isEmpty())
        out += decimalSep() + fraction;
    out += exponent;
    // A negative number that rounds to nothing loses its sign: -0.001 under "0.00" gives "0.00".
    const bool allZero = !out.contains(QRegularExpression(QStringLiteral("[1-9]")));
    if (negative && !allZero)
        out.prepend(QLatin1Char('-'));
    return out;
}

} // namespace

TOLMNumDBEdit::TOLMNumDBEdit(QWidget* parent) : ui::DBEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    resize(100, sizeHint().height());
    setText(formatNumber(0));
}

int TOLMNumDBEdit::maxLengthSet() const
{
    // QLineEdit's own default stands for "no maximum".
    return maxLength() < 32767 ? maxLength() : 0;
}

void TOLMNumDBEdit::setDecimals(int decimals)
{
    if (decimals < 0)
        decimals = kAnyDecimals;
    else if (decimals > 14 && decimals != kAnyDecimals)
        decimals = 14;
    // Two places are kept for a whole digit and the separator: a maximum length of 6 turns 10
    // decimals into 4.
    if (decimals != kAnyDecimals && maxLengthSet() > 0)
        decimals = qMin(decimals, qMax(0, maxLengthSet() - 2));
    // The number is read before the setting changes and written after it. Fewer decimals round it
    // for good, since the box keeps no number beside its text.
    const double v = numberValue();
    m_decimals = decimals;
    setText(formatNumber(v));
}

void TOLMNumDBEdit::setNumberFormat(TNumberFormat format)
{
    const double v = numberValue();
    m_format = format;
    setText(formatNumber(v));
}

double TOLMNumDBEdit::readNumber(const QString& text)
{
    QString t = text;
    // The currency string is taken out whole first, because a symbol may hold an E or the decimal
    // separator, which the filter below would keep.
    const QString currency = QLocale().currencySymbol();
    if (!currency.isEmpty())
        t.remove(currency);
    QString kept;
    for (const QChar c : t) {
        if (c.isDigit() || c == decimalSep() || c == QLatin1Char('-') || c == QLatin1Char('E') || c == QLatin1Char('e'))
            kept += c == decimalSep() ? QLatin1Char('.') : c.toUpper();
    }
    if (kept.isEmpty())
        return 0;
    bool ok = false;
    double v = kept.toDouble(&ok);
    // A number still being typed ("12E", "3E-") reads without its open end.
    while (!ok && !kept.isEmpty()) {
        kept.chop(1);
        v = kept.toDouble(&ok);
    }
    // Text that does not start with a number, such as a lone "-", has been chopped down to nothing
    // by now and reads as 0.
    return ok ? v : 0;
}

double TOLMNumDBEdit::numberValue() const
{
    return readNumber(text());
}

QVariant TOLMNumDBEdit::value() const
{
    return numberValue();
}

void TOLMNumDBEdit::setNumberValue(double value)
{
    // setText moves the caret to the end, so a text that already matches is left as it is.
    const QString t = formatNumber(value);
    if (t != text())
        setText(t);
}

void TOLMNumDBEdit::display(const QVariant& value)
{
    if (value.isNull() && !field()) {
        setText(formatNumber(0));
        return;
    }
    setNumberValue(value.toDouble());
}

QString TOLMNumDBEdit::formatNumber(double x) const
{
    const bool any = m_decimals == kAnyDecimals;
    QString text;
    // The exponent is a multiple of three: for 12345 the logarithm is about 4.09, a third of it
    // truncates to 1, so e = 3 and the text is "12.345E3" with free decimals. Zero has no
    // logarithm and takes the mask further down, which gives "0E0".
    if (m_format == Engineering && x != 0) {
        const int e = 3 * int(std::trunc(std::log10(std::fabs(x)) / 3));
        x = x / std::pow(10.0, e);
        int d = 14;
        if (x > 99)
            d = 12;
        else if (x > 9)
            d = 13;
        if (!any)
            d = qMin(d, m_decimals);
        QString mask = QStringLiteral("0");
        if (any)
            mask = QStringLiteral("0.") + QString(d, QLatin1Char('#'));
        else if (m_decimals > 0)
            mask = QStringLiteral("0.") + QString(d, QLatin1Char('0'));
        return formatFloat(x, mask) + QStringLiteral("E") + QString::number(e);
    }
    QString mask = m_format == Thousands ? QStringLiteral(",0") : QStringLiteral("0");
    if (any)
        mask += QStringLiteral(".") + QString(14, QLatin1Char('#'));
    else if (m_decimals > 0)
        mask += QStringLiteral(".") + QString(m_decimals, QLatin1Char('0'));
    if (m_format == Scientific || m_format == Engineering)
        mask += QStringLiteral("E-");
    text = formatFloat(x, mask);
    // No more than fifteen significant digits come from the conversion; the
    // decimals asked for beyond them are zeros.
    const int sep = int(text.indexOf(decimalSep()));
    // n counts the whole part's digits without sign or grouping. For 12.5 with 14 decimals n is 2,
    // so a = 13 decimals are converted and one zero is appended.
    if (sep >= 0 && !text.contains(QLatin1Char('E'))) {
        int n = 0;
        for (int i = 0; i < sep; ++i)
            n += text.at(i).isDigit() ? 1 : 0;
        const int a = 15 - n;
        if (any && m_format == Thousands)
            text = formatFloat(x, QStringLiteral(",0.") + QString(qMax(0, a), QLatin1Char('#')));
        else if (!any && m_decimals > a)
            text = formatFloat(x, (m_format == Thousands ? QStringLiteral(",0.") : QStringLiteral("0.")) +
                                      QString(qMax(0, a), QLatin1Char('0'))) +
                   QString(m_decimals + n - 15, QLatin1Char('0'));
    }
    return text;
}

// --- Typing ---------------------------------------------------------------------

void TOLMNumDBEdit::keyPressEvent(QKeyEvent* event)
{
    if (isReadOnly()) {
        DBEdit::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (m_format == Thousands)
            regroupThousands(true);
        pressEnter();
        return;
    }
    if (mods == Qt::ControlModifier && (key == Qt::Key_C || key == Qt::Key_X || key == Qt::Key_V)) {
        if (key == Qt::Key_V)
            paste();
        else
            copySelection(key == Qt::Key_X);
        return;
    }
    if (key == Qt::Key_Backspace) {
        if (!userChanged())
            return;
        backspace();
        return;
    }
    // The keypad's decimal key types the system's separator, whatever it prints.
    if (key == Qt::Key_Period && (event->modifiers() & Qt::KeypadModifier)) {
        if (userChanged())
            typeChar(decimalSep());
        return;
    }
    const QString typed = event->text();
    if (typed.size() != 1 || mods & (Qt::ControlModifier | Qt::AltModifier) || !typed.at(0).isPrint()) {
        // Caret moves, Delete, Tab, shortcuts: the edit's own.
        DBEdit::keyPressEvent(event);
        // Delete may have taken the last character, and an emptied box has to show zero again.
        ensureNotEmpty();
        return;
    }
    const QChar c = typed.at(0);
    if (c == QLatin1Char(' ')) {
        if (m_format == Thousands && !hasSelectedText())
            regroupThousands(true);
        return;
    }
    const bool acceptable = c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('E') || c == QLatin1Char('e') ||
                            (c == decimalSep() && m_decimals != 0);
    if (!acceptable) {
        Q_EMIT invalidEntry();
        return;
    }
    if (!userChanged())
        return;
    typeChar(c);
}

void TOLMNumDBEdit::typeChar(QChar c)
{
    // Removing a selection that covers everything leaves the formatted zero with the caret behind
    // its 0, so typing 7 over "123" ends as "7" when decimals are free.
    const bool hadSelection = hasSelectedText();
    if (hadSelection)
        removeSelection();
    QString t = text();
    int pos = cursorPosition();
    const int ePos = int(t.indexOf(QLatin1Char('E')));
    const int sepPos = int(t.indexOf(decimalSep()));

    if (c == QLatin1Char('-')) {
        // The minus is a toggle, for the exponent when the caret is past the E and for the whole
        // number otherwise: "1.5E3" with the caret at the end becomes "1.5E-3", and a second minus
        // brings "1.5E3" back.
        if (ePos >= 0 && pos > ePos) {
            if (t.mid(ePos + 1, 1) == QStringLiteral("-")) {
                t.remove(ePos + 1, 1);
                --pos;
            } else {
                t.insert(ePos + 1, QLatin1Char('-'));
                ++pos;
            }
        } else if (t.startsWith(QLatin1Char('-'))) {
            t.remove(0, 1);
            pos = qMax(0, pos - 1);
        } else {
            t.prepend(QLatin1Char('-'));
            ++pos;
        }
    } else if (c == decimalSep()) {
        // A separator already there is just stepped past. A new one goes before the E when
        // decimals are free, or at the end of a text without an E, wherever the caret stands. With
        // an E and a fixed count of decimals it is refused.
        if (sepPos >= 0) {
            pos = sepPos + 1;
        } else if (ePos >= 0 && m_decimals == kAnyDecimals) {
            t.insert(ePos, decimalSep());
            pos = ePos + 1;
        } else if (ePos < 0) {
            t.append(decimalSep());
            pos = int(t.size());
        } else {
            Q_EMIT invalidEntry();
            return;
        }
    } else if (c.toUpper() == QLatin1Char('E')) {
        // There is one E at most: a second press moves the caret behind it. A new one goes to the
        // end, and until a digit follows readNumber drops it.
        if (ePos >= 0) {
            pos = ePos + 1;
        } else {
            t.append(QLatin1Char('E'));
            pos = int(t.size());
        }
    } else {
        // A digit.
        const int signLen = t.startsWith(QLatin1Char('-')) ? 1 : 0;
        const bool inExponent = ePos >= 0 && pos > ePos;
        const bool inFraction = !inExponent && sepPos >= 0 && pos > sepPos;
        // A whole part that is just 0 is replaced, not extended: in "-0.00" with the caret at 2,
        // typing 5 gives "-5.00".
        if (!inExponent && !inFraction && t.mid(signLen, 1) == QStringLiteral("0") &&
            (t.size() == signLen + 1 || !t.at(signLen + 1).isDigit()) && pos <= signLen + 1) {
            t.replace(signLen, 1, c);
            pos = signLen + 1;
        } else if (inFraction) {
            // Digits already in the fraction are overwritten, which keeps a fixed count of
            // decimals: "1.00" with the caret at 2 becomes "1.50" when 5 is typed. Behind the last
            // allowed decimal the key is refused.
            if (m_decimals != kAnyDecimals && pos - sepPos - 1 >= m_decimals) {
                Q_EMIT invalidEntry();
                return;
            }
            const int fractionEnd = ePos >= 0 ? ePos : int(t.size());
            if (pos < fractionEnd && t.at(pos).isDigit())
                t.replace(pos, 1, c);
            else
                t.insert(pos, c);
            ++pos;
        } else {
            t.insert(pos, c);
            ++pos;
        }
    }
    // setText would silently cut a text longer than the maximum, so the key is refused first. A
    // selection removed above stays removed.
    if (maxLengthSet() > 0 && t.size() > maxLengthSet()) {
        Q_EMIT invalidEntry();
        return;
    }
    setText(t);
    setCursorPosition(pos);
    if (m_format == Thousands && !hadSelection)
        regroupThousands(false);
}

void TOLMNumDBEdit::removeSelection()
{
    if (!hasSelectedText())
        return;
    QString t = text();
    const int start = selectionStart();
    t.remove(start, selectedText().size());
    setText(t);
    setCursorPosition(start);
    ensureNotEmpty();
}

void TOLMNumDBEdit::backspace()
{
    if (hasSelectedText()) {
        removeSelection();
        return;
    }
    const int pos = cursorPosition();
    if (pos == 0)
        return;
    const QChar before = text().at(pos - 1);
    if (before == thousandSep() && m_format == Thousands) {
        // The separator is the format's, not the user's: step over it.
        setCursorPosition(pos - 1);
        return;
    }
    QString t = text();
    t.remove(pos - 1, 1);
    setText(t);
    setCursorPosition(pos - 1);
    ensureNotEmpty();
    if (m_format == Thousands)
        regroupThousands(false);
}

void TOLMNumDBEdit::ensureNotEmpty()
{
    if (text().isEmpty()) {
        setText(formatNumber(0));
        // Just after the whole part's 0, so the next digit replaces it.
        const int sep = int(text().indexOf(decimalSep()));
        setCursorPosition(sep >= 0 ? sep : int(text().size()));
    }
}

// Puts the thousands separators back in place and keeps the caret behind the same character. It
// counts the characters left of the caret that are not separators, then walks the new text until
// as many have passed: "1,2345" with the caret at 6 counts 5 and ends at 6 in "12,345". The full
// kind reads and reformats the number, which with free decimals would drop a decimal separator
// just typed, so typing uses the partial kind.
void TOLMNumDBEdit::regroupThousands(bool full)
{
    const QString t = text();
    const int pos = cursorPosition();
    int digitsBefore = 0;
    for (int i = 0; i < pos && i < t.size(); ++i)
        digitsBefore += t.at(i) == thousandSep() ? 0 : 1;
    QString result;
    if (full) {
        result = formatNumber(readNumber(t));
    } else {
        // Only the whole part's grouping follows the digits; the rest stays
        // as typed.
        const int sign = t.startsWith(QLatin1Char('-')) ? 1 : 0;
        int end = sign;
        while (end < t.size() && (t.at(end).isDigit() || t.at(end) == thousandSep()))
            ++end;
        QString digits = t.mid(sign, end - sign);
        digits.remove(thousandSep());
        result = t.left(sign) + group(digits) + t.mid(end);
    }
    if (result == t)
        return;
    setText(result);
    int newPos = 0;
    for (int seen = 0; newPos < result.size() && seen < digitsBefore; ++newPos)
        seen += result.at(newPos) == thousandSep() ? 0 : 1;
    setCursorPosition(newPos);
}

void TOLMNumDBEdit::pressEnter()
{
    QWidget* owner = window();
    QPushButton* defaultButton = nullptr;
    // Only direct children of the window are searched: a default button inside a panel is not
    // found, and Enter then just beeps.
    for (QPushButton* b : owner->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (b->isDefault()) {
            defaultButton = b;
            break;
        }
    }
    if (!defaultButton) {
        QApplication::beep();
        return;
    }
    // Selection and caret are read before the focus moves, because focusInEvent may select
    // everything on the way back. selectionStart is -1 when nothing was selected.
    const int start = selectionStart();
    const int length = int(selectedText().size());
    const int pos = cursorPosition();
    defaultButton->setFocus();
    defaultButton->click();
    setFocus();
    if (m_autoSelect) {
        selectAll();
    } else if (start >= 0) {
        setSelection(start, length);
    } else {
        setCursorPosition(pos);
    }
}

void TOLMNumDBEdit::copySelection(bool cut)
{
    if (!hasSelectedText())
        return;
    QString plain;
    // Thousands separators are left out, so "1,234.50" goes to the clipboard as "1234.50".
    for (const QChar c : selectedText()) {
        if (c.isDigit() || c == decimalSep() || c == QLatin1Char('-') || c == QLatin1Char('E'))
            plain += c;
    }
    QApplication::clipboard()->setText(plain);
    if (cut && !isReadOnly() && userChanged())
        removeSelection();
}

void TOLMNumDBEdit::paste()
{
    const QString clip = QApplication::clipboard()->text();
    if (!userChanged())
        return;
    // The selection goes even when nothing in the clipboard is accepted. The characters are then
    // typed one by one under the keyboard's rules, so grouping separators are skipped and a minus
    // toggles a sign.
    removeSelection();
    for (const QChar c : clip) {
        const bool acceptable = c.isDigit() || c == QLatin1Char('-') || c.toUpper() == QLatin1Char('E') ||
                                (c == decimalSep() && m_decimals != 0);
        if (acceptable)
            typeChar(c);
    }
}

// --- Focus -------------------------------------------------------------------

void TOLMNumDBEdit::focusInEvent(QFocusEvent* event)
{
    DBEdit::focusInEvent(event);
    if (m_autoSelect) {
        selectAll();
        // Focus by keyboard has just selected everything, so the next mouse press is swallowed
        // once and the selection survives it. Focus by click clears the flag, and that click acts
        // as usual.
        m_keepSelectionOnClick = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
                                 event->reason() == Qt::ShortcutFocusReason;
    }
}

void TOLMNumDBEdit::mousePressEvent(QMouseEvent* event)
{
    if (m_keepSelectionOnClick) {
        m_keepSelectionOnClick = false;
        event->accept();
        return;
    }
    DBEdit::mousePressEvent(event);
}

} // namespace zav
