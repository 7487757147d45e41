#pragma once
// How a failed comparison shows a QString: its text, quoted and escaped as
// GoogleTest shows a std::string, not the bytes of the object. GoogleTest
// finds it by argument-dependent lookup (QString is in the global namespace).
// Every test source has it included by the build, so that no two sources
// print a QString differently.
#include <QString>

#include <iosfwd>

void PrintTo(const QString& text, std::ostream* out);
