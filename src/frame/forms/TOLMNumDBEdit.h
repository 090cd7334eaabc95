#pragma once
// Data-aware number box: takes only what can form a number, formats it as it
// is typed (plain, with thousands separators, or in scientific or
// engineering notation) and lets Enter press the window's default button.
// It is a DBEdit, so its field is written the ordinary way; the value given
// to the field is the number read from the text.
#include "platform/ui/DBEdit.h"

namespace zav {

class TOLMNumDBEdit : public zav::ui::DBEdit
{
    Q_OBJECT
public:
    enum TNumberFormat
    {
        Standard,
        Thousands,
        Scientific,
        Engineering,
    };
    static constexpr int kAnyDecimals = 255;

    explicit TOLMNumDBEdit(QWidget* parent = nullptr);

    int decimals() const { return m_decimals; }
    // 0..14, or 255 for as many as typed; above 14 becomes 14, negative 255;
    // with a maximum length set, at most that length - 2.
    void setDecimals(int decimals);
    TNumberFormat numberFormat() const { return m_format; }
    void setNumberFormat(TNumberFormat format);
    bool autoSelect() const { return m_autoSelect; }
    void setAutoSelect(bool value) { m_autoSelect = value; }

    // The number the text reads as.
    double numberValue() const;
    // Shows a number; the text is rewritten only when its formatting differs.
    void setNumberValue(double value);

    QVariant value() const override;

    // The text of a number under the control's decimals and format.
    QString formatNumber(double value) const;
    // The number of a text: the currency string and every character other
    // than digits, the decimal separator, "-" and "E" are dropped; empty is 0.
    static double readNumber(const QString& text);

Q_SIGNALS:
    // A key that cannot form a number was refused.
    void invalidEntry();

protected:
    void display(const QVariant& value) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void typeChar(QChar c);
    void pressEnter();
    void backspace();
    void removeSelection();
    void regroupThousands(bool full);
    void copySelection(bool cut);
    void paste();
    void ensureNotEmpty();
    int maxLengthSet() const;

    int m_decimals = kAnyDecimals;
    TNumberFormat m_format = Standard;
    bool m_autoSelect = true;
    bool m_keepSelectionOnClick = false;
};

} // namespace zav
