#pragma once
// Message box whose buttons carry the caller's own words ("Por Cuenta",
// "Texto", "Si"/"No"), used wherever the program asks the user to choose
// between a few named alternatives. The platform's message boxes only know
// fixed button sets; this one sizes itself to the captions.
//
// Window code never opens it directly: it calls ShowMultiButtonDialog, which
// goes through the dialogs service so tests can answer in place of the user.

#include <QDialog>
#include <QStringList>
#include <vector>

class QLabel;
class QWidget;

namespace zav {

enum class MsgIcon;
struct DialogRequest;

// Geometry of the dialog in pixels, worked out from the message label's size
// and the captions alone, so it can be checked without a window.
struct MultiButtonLayout
{
    struct Button
    {
        int number = 0; // position 1..6 in the caption list, the value a click returns
        int left = 0;
        int width = 0;
    };
    int clientWidth = 0;
    int clientHeight = 0;
    std::vector<Button> buttons; // only the non-empty captions, in caption order
};

// Fixed places of the window's parts.
namespace zavdialog {
constexpr int kInitialClientWidth = 401;
constexpr int kInitialClientHeight = 96;
constexpr int kImageLeft = 8;
constexpr int kImageTop = 8;
constexpr int kImageSize = 32;
constexpr int kLabelLeft = 50;
constexpr int kLabelTop = 12;
constexpr int kPanelHeight = 40;
constexpr int kButtonTop = 7;
constexpr int kButtonHeight = 25;
constexpr int kButtonWidth = 75;
constexpr int kButtonGap = 5;
constexpr int kShortCaption = 10; // characters that fit the standard button width
constexpr int kTextPadding = 4;   // least room either side of a caption
constexpr int kMaxButtons = 6;
} // namespace zavdialog

// Width: the row of buttons (8 px margin, each button plus a 5 px gap) or the
// message plus 70 px, whichever is wider; a narrower row is centred.
// A button is 75 px, or its caption's character count + 75 beyond ten
// characters; textWidths (pixels per caption position, optional) widen a
// button whose caption would not fit that in the font actually used.
// Height: icon or message, whichever reaches lower, then 12 px and the button
// panel; a one-line message gives 92.
MultiButtonLayout computeMultiButtonLayout(int labelWidth, int labelHeight, const QStringList& captions,
                                           const std::vector<int>& textWidths = {});

class TfmZavDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TfmZavDialog(QWidget* parent = nullptr);

    // Title, message, icon and buttons; captions beyond the sixth are ignored
    // and an empty caption leaves its position without a button.
    void setup(const QString& caption, const QString& message, MsgIcon kind, const QStringList& captions);

    // Position 1..6 of the button pressed; 0 while none was, and after a close.
    int pressedButton() const { return m_pressed; }

    // Interactive presenter for the dialogs service: shows the window modally
    // and answers the pressed position.
    static int present(const DialogRequest& request);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buttonClicked();
    void applyHeight();

    QLabel* m_image = nullptr;
    QLabel* m_label = nullptr;
    QWidget* m_panel = nullptr;
    int m_pressed = 0;
};

} // namespace zav
