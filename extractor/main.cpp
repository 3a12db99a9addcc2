// chromo's entry: the program runs on the stand-in PC.
#include "extractor/chromo.h"
#include "platform/platform.h"

int main(int argc, char** argv) { RunTool(chromo::ChromoMain, argc, argv); }
