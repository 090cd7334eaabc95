/*
 * Keeps a table of named values, each holding a paper label and its text twin together with the
 * width each may fill. Every name is registered through place before set, setOverTwo or hide can
 * act on it, since those look the name up and do nothing when it is absent. Paper text is measured
 * in its font against millimetres and twin text is counted in characters, so the two may be cut at
 * different points.
 */
#include "sales/prints/StationeryValues.h"

#include "frame/prints/PrintedText.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportLabel.h"
#include "platform/report/TextReport.h"

#include <QStringList>

namespace zav {

void StationeryValues::place(const QString& name, report::ReportBand* paper, const QRectF& box,
                             const report::ReportFont& font, report::ReportBand* twin, int line, int column,
                             int textWidth, bool right)
{
    Value v;
    v.paper = paper->addLabel(box, QString());
    v.paper->setName(QStringLiteral("qrl") + name);
    v.paper->setFont(font);
    v.widthMm = box.width();
    v.text = twin->addLabel(report::TextReport::cell(line, column, textWidth), QString());
    v.textWidth = textWidth;
    if (right) {
        v.paper->setAlignment(Qt::AlignRight);
        v.text->setAlignment(Qt::AlignRight);
    }
    // Placing a name again replaces its entry here, but the earlier labels stay on their bands,
    // out of reach of set and hide.
    m_values.insert(name, v);
}

void StationeryValues::set(const QString& name, const QString& text)
{
    const auto found = m_values.constFind(name);
    if (found == m_values.constEnd())
        return;
    found->paper->setCaption(text.left(FittingLength(found->paper->font(), text, found->widthMm)));
    found->text->setCaption(text.left(found->textWidth));
}

void StationeryValues::setOverTwo(const QString& first, const QString& second, const QString& text)
{
    const auto one = m_values.constFind(first);
    const auto two = m_values.constFind(second);
    if (one == m_values.constEnd() || two == m_values.constEnd())
        return;
    // Wrapped to the first box's width; the rows after the first are joined again with blanks and
    // cut to the second box, which may be wider or narrower. If a text wraps into three rows, the
    // second value receives rows two and three as one line. A text that fits the first leaves the
    // second empty.
    const QStringList paperRows = WrapToWidthMm(one->paper->font(), text, one->widthMm);
    const QStringList textRows = WrapToCharacters(text, one->textWidth);
    one->paper->setCaption(paperRows.value(0));
    one->text->setCaption(textRows.value(0));
    const QString paperRest = paperRows.mid(1).join(u' ');
    two->paper->setCaption(paperRest.left(FittingLength(two->paper->font(), paperRest, two->widthMm)));
    two->text->setCaption(textRows.mid(1).join(u' ').left(two->textWidth));
}

void StationeryValues::hide(const QString& name)
{
    const auto found = m_values.constFind(name);
    if (found == m_values.constEnd())
        return;
    for (report::ReportLabel* label : {found->paper, found->text}) {
        label->setCaption(QString());
        // A later set fills the caption but does not enable the label again, so a hidden value
        // stays hidden.
        label->setEnabled(false);
    }
}

QString StationeryValues::paperText(const QString& name) const
{
    const auto found = m_values.constFind(name);
    // Checks the enabled state as well as the name, so a caption set after hide is still reported
    // as empty.
    return found == m_values.constEnd() || !found->paper->isEnabled() ? QString() : found->paper->caption();
}

QString StationeryValues::twinText(const QString& name) const
{
    const auto found = m_values.constFind(name);
    return found == m_values.constEnd() || !found->text->isEnabled() ? QString() : found->text->caption();
}

} // namespace zav
