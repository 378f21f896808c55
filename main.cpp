// The program's entry: the run itself is program/vxProgramRun.h's.
#include "vxProgramRun.h"

int main(int argc, char** argv) { return farmrunner::runProgram(argc, argv); }
