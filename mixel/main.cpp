// mixel's entry: it shows nothing, so it runs headless even beside a
// display and never loads the window module.
#include "mixel/mixel.h"
#include "lib/batch_signals.h"
#include "platform/headless/headless.h"

int main(int argc, char** argv) {
  HandleBatchSignals();
  RunHeadless(mixel::MixelMain, argc, argv);
}
