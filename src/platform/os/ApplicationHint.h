#pragma once
// The application's hint: one line of text for the whole process that the
// main window shows in its status bar. Engine code sets it (the record-lock
// retry blinks its waiting text in it) without knowing any window; the main
// window connects to changed() and shows the text; tests connect to it to see
// what was shown.
//
//     zav::os::ApplicationHint::setText(QStringLiteral("..."));
//     QObject::connect(zav::os::ApplicationHint::instance(), &ApplicationHint::changed,
//                      statusLabel, &QLabel::setText);
//
// Setting the text it already has tells nobody. Used from the one thread of
// work only.
#include <QObject>
#include <QString>

namespace zav::os {

class ApplicationHint : public QObject
{
    Q_OBJECT

public:
    static ApplicationHint* instance();
    static QString text();
    static void setText(const QString& text);
    static void clear() { setText(QString()); }

Q_SIGNALS:
    void changed(const QString& text);

private:
    ApplicationHint() = default;
    QString m_text;
};

} // namespace zav::os
