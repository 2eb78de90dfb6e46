#pragma once

// The system's default beep, with which the windows answer a refused keystroke. A handler may
// take its place (tests count beeps so).
using BeepHandler = void (*)();

void defaultBeep();
// Installs a handler in place of the system beep (nullptr restores it); returns the previous one.
BeepHandler setBeepHandler(BeepHandler handler);
