#pragma once
// Finding a window's controls by their object names in tests.
#include <gtest/gtest.h>

#include <QObject>
#include <QString>

// The child control `name` of `parent`; naming one that does not exist fails
// the test (and gives null).
template <typename T>
T* FindControl(const QObject* parent, const char* name)
{
    T* control = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}
