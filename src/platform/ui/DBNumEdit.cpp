#include "platform/ui/DBNumEdit.h"

#include "platform/data/Field.h"
#include "platform/os/SystemLocale.h"

#include <QRegularExpressionValidator>

namespace zav::ui {

namespace {

QString numberPattern(int decimals)
{
    const QString sep = QRegularExpression::escape(QString(os::SystemLocale::decimalSeparator()));
    if (decimals <= 0)
        return QStringLiteral("-?\\d*");
    return QStringLiteral("-?\\d*(%1\\d{0,%2})?").arg(sep).arg(decimals);
}

} // namespace

DBNumEdit::DBNumEdit(QWidget* parent) : QLineEdit(parent), DataAwareControl(this)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setDecimals(2);
    connect(this, &QLineEdit::textEdited, this, &DBNumEdit::onTextEdited);
    connect(this, &QLineEdit::editingFinished, this, [this] { updateRecord(); });
}

void DBNumEdit::setDecimals(int decimals)
{
    m_decimals = qMax(0, decimals);
    setValidator(new QRegularExpressionValidator(QRegularExpression(numberPattern(m_decimals)), this));
}

QVariant DBNumEdit::value() const
{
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

void DBNumEdit::display(const QVariant& value)
{
    if (value.isNull()) {
        setText(QString());
        return;
    }
    QString t = QString::number(value.toDouble(), 'f', m_decimals);
    t.replace(QLatin1Char('.'), os::SystemLocale::decimalSeparator());
    setText(t);
}

void DBNumEdit::applyEditable(bool editable)
{
    QLineEdit::setReadOnly(!editable);
}

void DBNumEdit::fieldBound(data::Field* field)
{
    if (data::fieldTypeNumeric(field->dataType()))
        setDecimals(field->dataType() == data::FieldType::Numeric ? field->decimals() : 0);
    if (field->dataType() == data::FieldType::Double)
        setDecimals(field->decimals() > 0 ? field->decimals() : 2);
}

void DBNumEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (modified())
        updateRecord();
}

void DBNumEdit::onTextEdited()
{
    userChanged();
}

} // namespace zav::ui
