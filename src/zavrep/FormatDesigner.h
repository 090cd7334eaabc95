#pragma once
// The format designer: a table of the items of a format (what prints, where
// on the page in millimetres, how large, bold or not) with the fields the
// document offers to choose from.
#include "zavrep/FormatLayout.h"

#include <QDialog>

class QTableWidget;

namespace zavrep {

class FormatDesigner : public QDialog
{
    Q_OBJECT
public:
    FormatDesigner(const QString& caption, const QStringList& headerFields, const QStringList& lineFields,
                   const FormatLayout& layout, QWidget* parent = nullptr);

    FormatLayout layout() const;

private:
    void addRow(const FormatLayout::Item& item);

    QTableWidget* m_items = nullptr;
    QStringList m_headerFields;
    QStringList m_lineFields;
};

} // namespace zavrep
