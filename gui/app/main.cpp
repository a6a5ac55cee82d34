/*
 * Entry point: passes the arguments to ProgramMain and returns its exit status.
 */
#include "gui/app/ProgramMain.h"

int main(int argc, char** argv) {
  return zel::ProgramMain(argc, argv);
}
