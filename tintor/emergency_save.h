// Edits that survive the end of the run: on Esc, the window closed, SIGHUP,
// SIGINT, SIGQUIT, SIGPIPE, SIGTERM or a lost display, a working colormap
// that differs from the file as last loaded or saved is written, with the
// file's bytes around its levels, to "<colormap file>.save" beside it, or
// to ".save.1", ".save.2"... when that name is taken (the colormap's name
// cut where it would make too long a file name).
#pragma once

namespace tintor {

// Takes the colormap as loaded as the saved state, readies the names and
// installs the signal handlers. After LoadEditorFiles.
void PrepareEmergencySave();
// One line on standard error naming the "<colormap file>.save" files that
// earlier runs left beside the colormap, if any, so that their edits are
// found. After PrepareEmergencySave.
void ReportEarlierSaves();
// The handlers PrepareEmergencySave installed removed again, the end signals
// back at their default action: as the process exits, and for tests that run
// the editor again.
void RemoveEmergencySave();
// The working colormap is now what the file holds.
void MarkColormapSaved();
// Removes the temporary file of a save in progress, and writes the unsaved
// edits, if any, saying so on standard error; false when there were edits
// and they could not be kept (the line then names the file and the reason).
// Safe in a signal handler and on another thread than the program's.
bool EmergencySave();

}  // namespace tintor
