// The one way windows make a control together with the object name tests and windows reach it by.
#pragma once

#include <QString>
#include <QWidget>
#include <utility>

namespace zs {

// A new T on parent, made from the arguments (followed by the parent) and named `name`.
template <class T, class... Args>
T* NewNamed(QWidget* parent, const char* name, Args&&... args) {
    auto* control = new T(std::forward<Args>(args)..., parent);
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

}  // namespace zs
