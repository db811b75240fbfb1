#include "cli/CommandLine.h"

#include <cstdio>

namespace tavelo::cli {

int runCommandLine(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    std::fputs("usage: tavelo style INPUT -o OUTPUT [options]\n", stderr);
    return 2;
}

}  // namespace tavelo::cli
