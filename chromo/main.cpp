// chromo's entry: the program runs on the stand-in PC.
#include "chromo/chromo.h"
#include "lib/batch_signals.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  HandleBatchSignals();
  RunTool(chromo::ChromoMain, argc, argv);
}
