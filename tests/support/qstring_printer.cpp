/*
 * Converts to UTF-8 first, then lets GoogleTest's std::string printer write it.
 */
#include "support/qstring_printer.h"

#include <gtest/gtest.h>

#include <ostream>

void PrintTo(const QString& text, std::ostream* out) { *out << ::testing::PrintToString(text.toStdString()); }
