#include "platform/process/ProgramModule.h"

#include <dlfcn.h>

#include <QDir>
#include <QFileInfo>

namespace tavelo::platform {

QString ProgramModule::folder() {
    // The program's own file, not QCoreApplication's idea of it: a module may be wanted before
    // any application object exists.
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return QDir::cleanPath(QFileInfo(program).absolutePath() +
                           QStringLiteral("/" TAVELO_MODULES_FROM_PROGRAM));
}

void* ProgramModule::resolve(const char* name, const char* symbol, QString* error) {
    const QString path = folder() + QStringLiteral("/libtavelo-%1.so").arg(QLatin1String(name));
    // RTLD_LOCAL: the module keeps its own copies of the libraries it shares with the program.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        *error = QString::fromLocal8Bit(dlerror());
        return nullptr;
    }
    void* address = dlsym(handle, symbol);
    if (address == nullptr) {
        *error = QStringLiteral("%1 has no %2").arg(path, QLatin1String(symbol));
    }
    return address;
}

}  // namespace tavelo::platform
