// The end signals of the batch tools (lumbrel, chromo, lumpic, mixel): a signal
// that ends a run in the middle of a save removes the save's temporary file,
// and a reader that goes away fails the write instead of ending the run.
#pragma once

// SIGINT, SIGTERM, SIGHUP and SIGQUIT remove the temporary file of a save in
// progress, then end the process as they would have; one ignored from the
// start (nohup) stays ignored. SIGPIPE is ignored, so a write to a FIFO or
// pipe whose reader is gone fails with EPIPE and its message.
void HandleBatchSignals();
