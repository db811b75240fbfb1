#pragma once

#include <optional>

#include <QEventLoop>
#include <QThread>

namespace tavelo::platform {

// Runs `work` on a thread of its own while this thread keeps handling events (the tray answers
// D-Bus and repaints meanwhile), and returns what it returned. Callers must expect events to
// arrive before it returns.
template <typename Work>
auto whileHandlingEvents(Work work) -> decltype(work()) {
    std::optional<decltype(work())> result;
    QThread* worker = QThread::create([&] { result.emplace(work()); });
    QEventLoop loop;
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    if (!worker->isFinished()) {
        loop.exec();
    }
    worker->wait();
    delete worker;
    return std::move(*result);
}

}  // namespace tavelo::platform
