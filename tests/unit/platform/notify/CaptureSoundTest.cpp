#include "platform/notify/CaptureSound.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include <unistd.h>
#include <memory>

#include <QFile>
#include <QTemporaryFile>

namespace tavelo::platform {
namespace {

const QString kPear = QStringLiteral(TAVELO_RESOURCES_DIR "/sounds/pear.wav");

// Without a sound device (as on a build machine) or with a missing file, playing must neither
// block nor fail: every choice is tried and the capture goes on.
TEST(CaptureSoundTest, PlayingNeverFailsLoudly) {
    QTemporaryFile errors;
    ASSERT_TRUE(errors.open());
    std::fflush(stderr);
    const int savedStderr = ::dup(2);
    ::dup2(errors.handle(), 2);
    for (const QString& file : {kPear, QStringLiteral("/nonexistent/pear.wav"), QString()}) {
        const std::unique_ptr<CaptureSound> sound = CaptureSound::create(file);
        sound->play();
        sound->play();
    }
    std::fflush(stderr);
    ::dup2(savedStderr, 2);
    ::close(savedStderr);
    errors.seek(0);
    EXPECT_EQ(errors.readAll(), QByteArray());
}

// Our own sound is a short chime of plain PCM, which every libcanberra backend reads.
TEST(CaptureSoundTest, OurSoundIsAShortPcmWave) {
    QFile file(kPear);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GE(bytes.size(), 44);
    EXPECT_EQ(bytes.mid(0, 4), QByteArray("RIFF"));
    EXPECT_EQ(bytes.mid(8, 8), QByteArray("WAVEfmt "));
    auto u16 = [&](int at) { return quint16(uchar(bytes[at]) | uchar(bytes[at + 1]) << 8); };
    auto u32 = [&](int at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
    EXPECT_EQ(u16(20), 1);  // PCM
    const int channels = u16(22);
    const quint32 rate = u32(24);
    const int bits = u16(34);
    ASSERT_EQ(bytes.mid(36, 4), QByteArray("data"));
    const double seconds = double(u32(40)) / (rate * channels * bits / 8);
    EXPECT_GT(seconds, 0.08);
    EXPECT_LT(seconds, 0.3);
}

}  // namespace
}  // namespace tavelo::platform
