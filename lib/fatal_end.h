// A fatal end on the stand-in PC: back to text mode before the message, out
// through the platform after it, so output is flushed and a window closed.
#pragma once

// Makes it FatalError's end; a tool's program sets it before anything can fail.
void SetPcFatalEnd();
