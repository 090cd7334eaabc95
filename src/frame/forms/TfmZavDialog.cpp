#include "frame/forms/TfmZavDialog.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/ui/KeyboardReturn.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace zav {

using namespace zavdialog;

namespace {

// Half of an odd spare width rounds to the even neighbour, so the row lands on
// the same pixel as the long-standing dialog did.
int halfRoundedToEven(int spare)
{
    const int half = spare / 2;
    if (spare % 2 == 0)
        return half;
    return (half % 2 == 0) ? half : half + 1;
}

// One pixel a character beyond ten was enough in the narrow font the rule was
// made for; a wider font still gets the whole caption on the button.
int buttonWidthFor(const QString& caption, int textWidth)
{
    const int chars = int(caption.size());
    const int byCount = chars > kShortCaption ? chars + kButtonWidth : kButtonWidth;
    return textWidth > 0 ? std::max(byCount, textWidth + 2 * kTextPadding) : byCount;
}

// The caption as the button paints it: "&" marks the shortcut letter and "&&"
// stands for an ampersand.
QString shownText(QString caption)
{
    caption.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    caption.remove(QLatin1Char('&'));
    caption.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return caption;
}

QStyle::StandardPixmap iconFor(MsgIcon kind)
{
    switch (kind) {
    case MsgIcon::Warning:
        return QStyle::SP_MessageBoxWarning;
    case MsgIcon::Error:
        return QStyle::SP_MessageBoxCritical;
    case MsgIcon::Information:
        return QStyle::SP_MessageBoxInformation;
    case MsgIcon::Question:
        return QStyle::SP_MessageBoxQuestion;
    case MsgIcon::None:
        break;
    }
    return QStyle::SP_CustomBase;
}

} // namespace

MultiButtonLayout computeMultiButtonLayout(int labelWidth, int labelHeight, const QStringList& captions,
                                           const std::vector<int>& textWidths)
{
    MultiButtonLayout out;
    const int count = std::min(int(captions.size()), kMaxButtons);
    auto widthAt = [&](int i) {
        return buttonWidthFor(captions[i], i < int(textWidths.size()) ? textWidths[size_t(i)] : 0);
    };

    int needed = 8;
    for (int i = 0; i < count; ++i)
        if (!captions[i].isEmpty())
            needed += widthAt(i) + kButtonGap;

    int left = 8;
    if (needed < labelWidth + 70) {
        out.clientWidth = labelWidth + 70;
        left = halfRoundedToEven(out.clientWidth - needed) + 8;
    } else {
        out.clientWidth = needed;
    }

    for (int i = 0; i < count; ++i) {
        if (captions[i].isEmpty())
            continue;
        const int width = widthAt(i);
        out.buttons.push_back({i + 1, left, width});
        left += width + kButtonGap;
    }

    // A message of several lines pushes the buttons down instead of running
    // under them; with one line this is the icon's 32 + 40 + 20 = 92.
    const int contentBottom = std::max(kImageTop + kImageSize, kLabelTop + labelHeight);
    out.clientHeight = contentBottom + 12 + kPanelHeight;
    return out;
}

TfmZavDialog::TfmZavDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmZavDialog"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(kInitialClientWidth, kInitialClientHeight);

    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->setGeometry(kImageLeft, kImageTop, kImageSize, kImageSize);

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("Label1"));
    // Messages are plain text: a "<" in a name must not turn into markup.
    m_label->setTextFormat(Qt::PlainText);
    m_label->move(kLabelLeft, kLabelTop);

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("PnlBtns"));
    m_panel->setGeometry(0, kInitialClientHeight - kPanelHeight, kInitialClientWidth, kPanelHeight);
}

void TfmZavDialog::setup(const QString& caption, const QString& message, MsgIcon kind, const QStringList& captions)
{
    setWindowTitle(caption);

    QString text = message;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_label->setText(text);
    m_label->adjustSize();

    std::vector<int> textWidths;
    for (const QString& c : captions)
        textWidths.push_back(c.isEmpty() ? 0 : fontMetrics().horizontalAdvance(shownText(c)));
    const MultiButtonLayout layout =
        computeMultiButtonLayout(m_label->width(), m_label->height(), captions, textWidths);
    setFixedSize(layout.clientWidth, height());
    for (const auto& b : layout.buttons) {
        auto* button = new QPushButton(captions[b.number - 1], m_panel);
        button->setObjectName(QStringLiteral("Button%1").arg(b.number));
        button->setGeometry(b.left, kButtonTop, b.width, kButtonHeight);
        button->setProperty("number", b.number);
        connect(button, &QPushButton::clicked, this, &TfmZavDialog::buttonClicked);
    }

    if (kind == MsgIcon::None)
        m_image->clear();
    else
        m_image->setPixmap(style()->standardIcon(iconFor(kind), nullptr, this).pixmap(kImageSize, kImageSize));

    applyHeight();
}

void TfmZavDialog::applyHeight()
{
    const MultiButtonLayout layout = computeMultiButtonLayout(m_label->width(), m_label->height(), {});
    setFixedSize(width(), layout.clientHeight);
    // The panel sits docked to the bottom edge across the whole width.
    m_panel->setGeometry(0, layout.clientHeight - kPanelHeight, width(), kPanelHeight);
}

void TfmZavDialog::showEvent(QShowEvent* event)
{
    m_pressed = 0;
    applyHeight();
    QDialog::showEvent(event);
}

void TfmZavDialog::keyPressEvent(QKeyEvent* event)
{
    // No button is the cancel button: Escape neither picks one nor closes the
    // window; only the close box leaves without a choice.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfmZavDialog::buttonClicked()
{
    if (auto* button = qobject_cast<QPushButton*>(sender()))
        m_pressed = button->property("number").toInt();
    accept();
}

int TfmZavDialog::present(const DialogRequest& request)
{
    const ui::KeyboardReturn keyboard;
    TfmZavDialog dialog(keyboard.window());
    dialog.setup(request.caption, request.text, request.icon, request.captions);
    // Centred on the screen, not on the window that asked.
    if (QScreen* screen = dialog.screen())
        dialog.move(screen->availableGeometry().center() - dialog.rect().center());
    dialog.exec();
    return dialog.pressedButton();
}

} // namespace zav
