/*
 * Edits a number as plain text and shows it through the field's mask when it is not being typed
 * into. m_shown holds the last value displayed and m_formatted tells which of the two forms the
 * text has, so value() reads m_shown for a masked text and parses the text otherwise. Changes of
 * focus and of editability call showValue() to switch form, but not while typing is pending.
 * Leaving the edit or pressing Enter writes through updateRecord().
 */
#include "platform/ui/DBNumEdit.h"

#include "platform/data/Field.h"
#include "platform/os/SystemLocale.h"
#include "platform/ui/FieldDisplay.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>

namespace zav::ui {

namespace {

QString numberPattern(int decimals)
{
    const QString sep = QRegularExpression::escape(QString(os::SystemLocale::decimalSeparator()));
    if (decimals <= 0)
        return QStringLiteral("-?\\d*");
    // With a comma and two decimals, "-12,5" and "," match but "1,234" does not; a lone "-" also
    // matches, so isValid() still has to check the finished text.
    return QStringLiteral("-?\\d*(%1\\d{0,%2})?").arg(sep).arg(decimals);
}

} // namespace

QString TypedNumberText(const QKeyEvent& event)
{
    const QString sep(os::SystemLocale::decimalSeparator());
    if ((event.text() == QLatin1String(".") || event.text() == QLatin1String(",")) && event.text() != sep)
        return sep;
    return event.text();
}

DBNumEdit::DBNumEdit(QWidget* parent) : QLineEdit(parent), DataAwareControl(this)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setDecimals(2);
    connect(this, &QLineEdit::textEdited, this, &DBNumEdit::onTextEdited);
    connect(this, &QLineEdit::editingFinished, this, [this] {
        // Enter also emits editingFinished, outside any focus-out; m_leaving then has its resting
        // value, so the number is written.
        if (m_leaving != FocusLeaving::WithinTheWindow)
            return;
        m_finishTried = true;
        updateRecord();
    });
}

void DBNumEdit::setDecimals(int decimals)
{
    m_decimals = qMax(0, decimals);
    setValidator(new QRegularExpressionValidator(QRegularExpression(numberPattern(m_decimals)), this));
}

QVariant DBNumEdit::value() const
{
    // A formatted text is for reading only: the value is the one shown.
    if (m_formatted)
        return m_shown.isNull() ? QVariant() : QVariant(m_shown.toDouble());
    QString t = text().trimmed();
    if (t.isEmpty())
        return {};
    t.replace(os::SystemLocale::decimalSeparator(), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? QVariant(v) : QVariant();
}

bool DBNumEdit::isValid() const
{
    return isEmpty() || !value().isNull();
}

QString DBNumEdit::plainText(const QVariant& value) const
{
    if (value.isNull())
        return QString();
    QString t = QString::number(value.toDouble(), 'f', m_decimals);
    t.replace(QLatin1Char('.'), os::SystemLocale::decimalSeparator());
    return t;
}

bool DBNumEdit::showsFormatted() const
{
    if (FieldDisplay::mask(field()).isEmpty())
        return false;
    return isReadOnly() || !hasFocus();
}

void DBNumEdit::showValue()
{
    m_formatted = showsFormatted();
    // setText() does not emit textEdited, so showing a value never counts as typing.
    setText(m_formatted ? FieldDisplay::text(field(), m_shown) : plainText(m_shown));
}

void DBNumEdit::display(const QVariant& value)
{
    m_shown = value;
    showValue();
}

void DBNumEdit::applyEditable(bool editable)
{
    // Set first, because showsFormatted() reads isReadOnly().
    QLineEdit::setReadOnly(!editable);
    // Typing, once allowed, starts from the plain number; what the user has
    // typed already stays as it is.
    if (!modified() && m_formatted != showsFormatted())
        showValue();
}

void DBNumEdit::fieldBound(data::Field* field)
{
    if (data::fieldTypeNumeric(field->dataType()))
        setDecimals(field->dataType() == data::FieldType::Numeric ? field->decimals() : 0);
    // Must follow the test above, which gives 0 decimals to any numeric type other than Numeric; a
    // Double without decimals of its own gets 2.
    if (field->dataType() == data::FieldType::Double)
        setDecimals(field->decimals() > 0 ? field->decimals() : 2);
}

void DBNumEdit::focusInEvent(QFocusEvent* event)
{
    // Before the base class selects the text the focus came with.
    if (m_formatted && !showsFormatted())
        showValue();
    QLineEdit::focusInEvent(event);
}

void DBNumEdit::focusOutEvent(QFocusEvent* event)
{
    m_finishTried = false;
    // Set before the base class runs, because its focusOutEvent() may emit editingFinished, whose
    // handler reads it.
    m_leaving = focusLeaving(this, event);
    if (m_leaving == FocusLeaving::ToACancel)
        dropTyped();
    QLineEdit::focusOutEvent(event);
    const FocusLeaving leaving = m_leaving;
    // Back to the resting value, or a later Enter would be taken for a departure and not written.
    m_leaving = FocusLeaving::WithinTheWindow;
    // Once: when editingFinished already asked the field (and it refused),
    // the refusal was told.
    if (leaving == FocusLeaving::WithinTheWindow && modified() && !m_finishTried)
        updateRecord();
    // Written (or never changed): back to the formatted reading.
    if (!modified() && m_formatted != showsFormatted())
        showValue();
}

void DBNumEdit::keyPressEvent(QKeyEvent* event)
{
    // "2.5" typed in a Colombian session is two and a half, not 25.
    const QString typed = TypedNumberText(*event);
    if (m_decimals > 0 && typed != event->text()) {
        QKeyEvent translated(event->type(), event->key(), event->modifiers(), typed, event->isAutoRepeat());
        QLineEdit::keyPressEvent(&translated);
        // The base class saw only the copy; whether it took the key must be passed back, since an
        // ignored key goes on to the parent.
        event->setAccepted(translated.isAccepted());
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DBNumEdit::onTextEdited()
{
    userChanged();
}

} // namespace zav::ui
