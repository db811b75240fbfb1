#pragma once

#include <QString>

namespace tavelo::platform {

// A part of the program kept in a shared library of its own and loaded only when it is needed,
// so that a headless command starts without the libraries of the windows or of the text
// recogniser (loading those takes longer than styling a screenshot). Modules lie at a fixed
// place relative to the program (../lib/<arch>/tavelo for bin/tavelo), in an installed copy and
// in the build tree alike.
class ProgramModule {
public:
    // The address of `symbol` in the module `name` (libtavelo-<name>.so), loading it on first
    // use; the module stays loaded. Null with `error` set when it cannot be loaded.
    static void* resolve(const char* name, const char* symbol, QString* error);
    // The folder the modules are looked for in.
    static QString folder();
};

}  // namespace tavelo::platform
