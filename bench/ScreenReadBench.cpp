// Reading a 1920 x 1080 screen in process, through MIT-SHM and through plain GetImage, from an
// Xvfb of the benchmark's own.
#include <benchmark/benchmark.h>

#include <xcb/xcb.h>

#include "platform/capture/XcbImageGrab.h"
#include "support/XvfbServer.h"

namespace {

using tavelo::platform::XcbImageGrab;

void readScreen(benchmark::State& state, const QStringList& options, XcbImageGrab::Transfer want) {
    tavelo::test::XvfbServer server(QStringLiteral("1920x1080x24"), options);
    if (server.display().isEmpty()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    xcb_connection_t* connection = xcb_connect(server.display().constData(), nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    {
        // The first read pays for fresh shared memory; the kept segment serves the rest.
        XcbImageGrab grab(connection, screen->root);
        for (auto _ : state) {
            QImage image = grab.read(QRect(0, 0, 1920, 1080));
            benchmark::DoNotOptimize(image.constBits());
        }
        if (grab.lastTransfer() != want) {
            state.SkipWithError("read another way than asked");
        }
    }
    xcb_disconnect(connection);
}

// A reader of its own for every read, as for the first capture after start.
void BM_SharedMemoryFirstRead(benchmark::State& state) {
    tavelo::test::XvfbServer server(QStringLiteral("1920x1080x24"));
    if (server.display().isEmpty()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    xcb_connection_t* connection = xcb_connect(server.display().constData(), nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    for (auto _ : state) {
        XcbImageGrab grab(connection, screen->root);
        QImage image = grab.read(QRect(0, 0, 1920, 1080));
        benchmark::DoNotOptimize(image.constBits());
    }
    xcb_disconnect(connection);
}

void BM_SharedMemory(benchmark::State& state) {
    readScreen(state, {}, XcbImageGrab::Transfer::sharedMemory);
}
void BM_GetImage(benchmark::State& state) {
    readScreen(state, {QStringLiteral("-extension"), QStringLiteral("MIT-SHM")},
               XcbImageGrab::Transfer::getImage);
}
BENCHMARK(BM_SharedMemoryFirstRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SharedMemory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GetImage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
