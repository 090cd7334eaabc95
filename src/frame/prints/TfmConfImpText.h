#pragma once
// "Configuración Impresora Texto": the user picks the family of printer the
// text prints of the current company-year are meant for (Epson-compatible
// dot-matrix, or HP ink-jet and laser). The choice is kept by
// TextPrinterConfig in the company-year folder.
#include "frame/prints/TextPrinterConfig.h"

#include <QWidget>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace zav {

class TfmConfImpText : public QWidget
{
    Q_OBJECT
public:
    // Reads the file of that folder at once; the window frees itself on close.
    explicit TfmConfImpText(const QString& companyYearFolder, QWidget* parent = nullptr);

    // 0 for "Epson", 1 for the HP family.
    int itemIndex() const;
    void setItemIndex(int index);

public Q_SLOTS:
    // Writes the choice; the window stays open.
    void sbtAceptarClick();
    // Closes without writing.
    void sbtCancelarClick();

private:
    TextPrinterConfig m_config;
    QGroupBox* m_group = nullptr;
    QButtonGroup* m_items = nullptr;
    QPushButton* m_accept = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace zav
