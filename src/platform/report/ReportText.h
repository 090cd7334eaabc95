#pragma once
// Base of every printed text: font, alignment, display format and the print
// hook, which sees the final text and may change it (the report base blanks
// zero amounts through it).

#include "platform/report/ReportElement.h"
#include "platform/report/ReportFont.h"

#include <QtCore/qnamespace.h>
#include <functional>

namespace zav::report {

class ReportContext;

class ReportText : public ReportElement
{
public:
    using PrintHook = std::function<void(QString& text)>;

    ReportFont font() const { return m_font; }
    void setFont(const ReportFont& font) { m_font = font; }
    // Horizontal alignment inside the element's width.
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; }
    // Mask applied to the value (see DisplayFormat); a label prints its
    // caption as it is.
    QString displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString& mask) { m_displayFormat = mask; }
    const PrintHook& printHook() const { return m_printHook; }
    void setPrintHook(PrintHook hook) { m_printHook = std::move(hook); }

    // The text as it prints: the value, formatted, through the print hook.
    QString printText(const ReportContext& context) const;

protected:
    ReportText(Kind kind, const QRectF& geometry);
    virtual QString valueText(const ReportContext& context) const = 0;

private:
    ReportFont m_font;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    QString m_displayFormat;
    PrintHook m_printHook;
};

} // namespace zav::report
