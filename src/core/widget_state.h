#pragma once
// Turning a window's controls on and off as a group.
#include <QWidget>

#include <initializer_list>

inline void SetEnabled(std::initializer_list<QWidget*> widgets, bool enabled)
{
    for (QWidget* widget : widgets) widget->setEnabled(enabled);
}
