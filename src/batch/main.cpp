/*
 * Hands the command line to batchMain and returns its result as the exit status.
 */
#include "batch/batch.h"

int main(int argc, char** argv) { return ac::batchMain(argc, argv); }
