#pragma once
// The tests and the fuzz targets run the program whoever starts them: before
// anything else, the environment variables that the program, Qt or a started
// bridge read are taken away, so a caller's QUORVEL_MACHINE, locale, Qt
// settings or glibc tunables change no result. The locale is pinned to
// C.UTF-8, as on a machine where nothing was chosen.
void ClearCallerEnvironment();
