// lumbrel's entry: the program runs on the stand-in PC.
#include "lumbrel/lumbrel.h"
#include "lib/batch_signals.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  HandleBatchSignals();
  RunTool(lumbrel::LumbrelMain, argc, argv);
}
