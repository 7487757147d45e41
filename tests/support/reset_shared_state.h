#pragma once
// Puts every piece of the program's shared state back to its start-up value,
// as before each test: the board set, the log, the link, and each screen's own.
void ResetSharedState();
