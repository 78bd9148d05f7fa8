/*
 * Hands the process arguments to the application class and returns its exit code.
 */
#include "shell/TarnwickApp.h"

int main(int argc, char** argv) {
    return tarnwick::TarnwickApp::main(argc, argv);
}
