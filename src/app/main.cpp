#include "cli/CommandLine.h"

int main(int argc, char** argv) {
    return tavelo::cli::runCommandLine(argc, argv);
}
