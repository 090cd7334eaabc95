#pragma once
// "ENTRADA DE DATOS": the one-line text entry that names what the user
// creates (a report design, a toolbar). Letters, digits, blanks and
// underscores only; an empty name is refused.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zav {

class TfmEntrada : public QDialog
{
    Q_OBJECT
public:
    explicit TfmEntrada(QWidget* owner = nullptr);

    QLabel* PromptLabel = nullptr;
    QLineEdit* InputEdit = nullptr;
    QPushButton* Button1 = nullptr; // "&OK"
    QPushButton* Button2 = nullptr; // "&Cancel"

    // Clears the edit and shows the window modally; true on OK.
    bool ShowInput();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Button1Click();
};

// Asks for a text under prompt; on OK value := the typed text without its
// surrounding blanks and true, on cancel false with value unchanged. Goes
// through the dialogs service when a responder answers for the user (tests),
// else through TfmEntrada.
bool AskText(const QString& prompt, QString& value);

} // namespace zav
