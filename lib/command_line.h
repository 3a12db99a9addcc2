// What every tool's command line takes beside its own arguments: "--help"
// and "--version" as the first argument, and a word on standard error for
// a flag that comes where the tool reads no more.
#pragma once

// With "--help" as the first argument prints the usage text, with
// "--version" the line "<tool> (colormap kit) <version>", both on standard
// output, and ends the program with status 0; else returns.
void AnswerHelpOrVersion(int argc, char** argv, const char* tool, void (*printUsage)());
// One line on standard error, "<tool>: ARG after <after> is ignored", for
// each argument from first on that begins with "-".
void WarnIgnoredArguments(int argc, char** argv, int first, const char* after);
