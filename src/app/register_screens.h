#pragma once
// What the program plugs into the main window: every screen under its window
// name (ScreenName in core/screens.h) and the Load and Save commands.
void RegisterScreens();
