/*
 * Switches a report between its graphic and draft looks, keeping the graphic state as text in the
 * components' hints. Going to draft encodes frames and fonts into empty hints before overwriting
 * them; going back decodes the hints and then clears them, ready for the next switch. Elements
 * that are not text save nothing and are only enabled or disabled by their tag. The short overload
 * takes its settings from the current preview.
 */
#include "frame/prints/DraftPrintMode.h"

#include "frame/prints/TfrmPreview.h"
#include "platform/report/Report.h"
#include "platform/report/ReportBand.h"
#include "platform/report/ReportElement.h"
#include "platform/report/ReportText.h"

namespace zav {

using report::BandFrame;
using report::ReportElement;
using report::ReportFont;
using report::ReportText;

namespace {

// Four characters, top, bottom, left, right.
QString frameText(const BandFrame& frame)
{
    auto c = [](bool on) { return on ? QLatin1Char('1') : QLatin1Char('0'); };
    return QString() + c(frame.top) + c(frame.bottom) + c(frame.left) + c(frame.right);
}

// Only the sides saved as "1" come back; the others are left as they are.
void restoreFrame(BandFrame& frame, const QString& saved)
{
    // An empty hint, as on a component not in the draft look, fails this length test and leaves
    // the frame alone. A saved "1100" turns on top and bottom only.
    if (saved.size() != 4)
        return;
    if (saved[0] == u'1')
        frame.top = true;
    if (saved[1] == u'1')
        frame.bottom = true;
    if (saved[2] == u'1')
        frame.left = true;
    if (saved[3] == u'1')
        frame.right = true;
}

// The font is saved as its family and, after a "|", its style letters, so
// a bold or italic heading is bold or italic again after the draft print.
QString fontText(const ReportFont& font)
{
    QString style;
    if (font.bold)
        style += u'b';
    if (font.italic)
        style += u'i';
    if (font.fixedPitch)
        style += u'f';
    // Bold italic Arial gives "Arial|bi"; a plain Arial gives just "Arial", with no bar.
    return style.isEmpty() ? font.family : font.family + u'|' + style;
}

void restoreFont(ReportText& text, const QString& saved)
{
    // Starting from the current font keeps whatever else it holds, while the family and the three
    // style flags are all overwritten from the saved text.
    ReportFont font = text.font();
    const qsizetype bar = saved.lastIndexOf(u'|');
    font.family = bar < 0 ? saved : saved.left(bar);
    const QString style = bar < 0 ? QString() : saved.mid(bar + 1);
    font.bold = style.contains(u'b');
    font.italic = style.contains(u'i');
    font.fixedPitch = style.contains(u'f');
    text.setFont(font);
}

} // namespace

void ApplyDraftPrintMode(report::Report& report, bool draft, bool condensed)
{
    const QString draftFamily = condensed ? QStringLiteral("Draft 17cpi") : QStringLiteral("Draft 12cpi");
    // A component already in the draft look keeps what it saved the first
    // time: saving again would save the draft look over the graphic one.
    if (draft) {
        if (report.hint().isEmpty()) {
            report.setHint(frameText(report.frame()));
            // The sides go off but the line width is carried over, since the hint does not record
            // it.
            report.setFrame(BandFrame{false, false, false, false, report.frame().widthMm});
        }
        for (report::ReportBand* band : report.bands()) {
            if (band->hint().isEmpty()) {
                band->setHint(frameText(band->frame()));
                band->setFrame(BandFrame{false, false, false, false, band->frame().widthMm});
            }
        }
        for (ReportElement* element : report.elements()) {
            if (!element->isText()) {
                if (element->tag() == 1)
                    element->setEnabled(false);
                continue;
            }
            auto* text = static_cast<ReportText*>(element);
            if (text->hint().isEmpty())
                text->setHint(fontText(text->font()));
            // Applied even when the hint was already filled, so a second draft call with the other
            // condensed value still changes the family.
            ReportFont font = text->font();
            font.family = draftFamily;
            font.bold = false;
            font.italic = false;
            font.fixedPitch = true;
            text->setFont(font);
        }
        return;
    }

    BandFrame frame = report.frame();
    restoreFrame(frame, report.hint());
    report.setFrame(frame);
    // Emptied so that the next draft switch saves the frame afresh, with any change made to it in
    // the graphic look.
    report.setHint(QString());
    for (report::ReportBand* band : report.bands()) {
        BandFrame f = band->frame();
        restoreFrame(f, band->hint());
        band->setFrame(f);
        band->setHint(QString());
    }
    for (ReportElement* element : report.elements()) {
        if (!element->isText()) {
            if (element->tag() == 1)
                element->setEnabled(true);
            continue;
        }
        auto* text = static_cast<ReportText*>(element);
        // A text with an empty hint has nothing saved, and decoding it would blank the font's
        // family.
        if (!text->hint().isEmpty()) {
            restoreFont(*text, text->hint());
            text->setHint(QString());
        }
    }
}

void ApplyDraftPrintMode(report::Report& report)
{
    TfrmPreview* preview = frmPreview;
    if (!preview) {
        ApplyDraftPrintMode(report, false, false);
        return;
    }
    ApplyDraftPrintMode(report, preview->FTextMode, preview->condensedDraftFont());
}

} // namespace zav
