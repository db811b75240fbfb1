// The entry of the windowed program's module (libtavelo-app.so), the one symbol it exports.

#include "app/Application.h"

extern "C" __attribute__((visibility("default"))) int tavelo_run_application(int argc,
                                                                             char** argv) {
    return tavelo::app::runApplication(argc, argv);
}
