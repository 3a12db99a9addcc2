// rampel's entry: it shows nothing, so it runs headless even beside a
// display and never loads the window module.
#include "rampel/rampel.h"
#include "lib/batch_signals.h"
#include "platform/headless/headless.h"

int main(int argc, char** argv) {
  HandleBatchSignals();
  RunHeadless(rampel::RampelMain, argc, argv);
}
