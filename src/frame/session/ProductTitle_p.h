#pragma once
// The product's name in two large lines, centred at the top of the log-in
// and of the about box.
#include <QFont>
#include <QLabel>
#include <QVBoxLayout>

namespace zav {

inline void AddProductTitle(QWidget* dialog, QVBoxLayout* layout)
{
    auto* product1 = new QLabel(QStringLiteral("ZAVRINO"), dialog);
    auto* product2 = new QLabel(QStringLiteral("VORANTIQUE"), dialog);
    QFont big = product1->font();
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    for (QLabel* label : {product1, product2}) {
        label->setFont(big);
        layout->addWidget(label, 0, Qt::AlignHCenter);
    }
}

} // namespace zav
