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

// Hands the browser its turn when the run has kept it waiting a while; for
// a headless run, whose waits take no real time, at each tick of its clock.
void GivePageItsTurn();

// The run is asked to end from outside: noted as the window's close (the
// program decides what that ends) and its wait woken.
void AskPageRunToEnd();
