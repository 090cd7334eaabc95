#pragma once
// The one way a window makes a data-aware control: of its kind (with the
// constructor's own arguments: parent, caption), named as the window's design
// names it, on a source's field.
#include <QString>
#include <utility>

namespace zav::data {
class DataSource;
} // namespace zav::data

namespace zav::ui {

template <class Control, class... Args>
Control* bind(data::DataSource* source, const QString& field, const QString& objectName, Args&&... args)
{
    auto* control = new Control(std::forward<Args>(args)...);
    control->setObjectName(objectName);
    control->setDataSource(source);
    control->setDataField(field);
    return control;
}

} // namespace zav::ui
