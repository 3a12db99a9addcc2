// packel's entry: it shows nothing, so it runs headless even beside a
// display and never loads the window module.
#include "lib/batch_signals.h"
#include "packel/packel.h"
#include "platform/headless/headless.h"

int main(int argc, char** argv) {
  HandleBatchSignals();
  RunHeadless(packel::PackelMain, argc, argv);
}
