#pragma once
// Check box bound to a Logical field; a null field shows unchecked. A click
// writes the field at once.
#include "platform/ui/DataAwareControl.h"

#include <QCheckBox>

namespace zav::ui {

class DBCheckBox : public QCheckBox, public DataAwareControl
{
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget* parent = nullptr);
    explicit DBCheckBox(const QString& text, QWidget* parent = nullptr);

    QVariant value() const override;
    bool isNull() const override { return m_null; }

protected:
    void display(const QVariant& value) override;
    void applyEditable(bool editable) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void onClicked(bool checked);
    bool m_null = true;
    bool m_editable = true;
};

} // namespace zav::ui
