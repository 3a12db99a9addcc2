// Edits that survive an end the user did not choose: on SIGHUP, SIGTERM or
// a lost display, a working colormap that differs from the file as last
// loaded or saved is written to "<colormap file>.save" beside it.
#pragma once

// Takes the colormap as loaded as the saved state, readies the names and
// installs the signal handlers. After LoadEditorFiles.
void PrepareEmergencySave();
// The working colormap is now what the file holds.
void MarkColormapSaved();
// Writes "<colormap file>.save" when there are unsaved edits and says so on
// standard error. Safe in a signal handler.
void EmergencySave();
