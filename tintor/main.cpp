// tintor's entry: the program runs on the stand-in PC.
#include "tintor/tintor.h"
#include "platform/platform.h"

int main(int argc, char** argv) { RunTool(tintor::TintorMain, argc, argv, ToolSound::kTones); }
