#pragma once
// How every test program and fuzz target starts the program: an environment
// that no caller chose, an application on the offscreen platform with the
// tables that start-up builds, and a home folder of its own in which the
// shared state is that of a program that has just started. Written once, so
// no entry point starts with less.
class QApplication;
class QString;

// Takes away the caller's environment (ClearCallerEnvironment), sets the
// offscreen platform, makes the application and builds the tables of
// start-up. The caller keeps the application for as long as it runs.
QApplication* StartProgramOffscreen(int& argc, char** argv);

// Makes `home` (an existing folder) the home, settings and runtime folder,
// with the program folder inside it; puts the host's stand-ins (prompts,
// clock, random source, cursor, the file writer's lock wait) back to the real
// ones and every shared value back to its start-up value. The current folder
// stays: a fuzz run keeps its findings there.
void EnterFreshHome(const QString& home);
