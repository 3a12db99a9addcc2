// The web backend: the screen on the page's <canvas id="screen">, the
// keyboard and mouse on it, the speaker through Web Audio, and the
// program's waits handed back to the browser, so the page stays responsive
// while a tool runs.
#pragma once

#include "platform/platform.h"

// Whether the page has the canvas the screen is shown on.
bool PageHasScreen();

// Runs the program on the page and ends the run with its status.
[[noreturn]] void RunOnPage(ToolProgram program, int argc, char** argv, ToolSound sound);

// The run is asked to end from outside: noted as the window's close (the
// program decides what that ends) and its wait woken.
void AskPageRunToEnd();

// The run is let go where it waits (it never comes back): the page's
// listeners removed, the drawing stopped, the sound let go.
void LetPageRunGo();
