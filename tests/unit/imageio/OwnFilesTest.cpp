/*
 * Checks the program's record of the files it has written itself, both by claiming a path directly
 * and by saving a picture.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include "imageio/ImageFile.h"
#include "imageio/OwnFiles.h"

namespace {

using tavelo::imageio::OwnFiles;

TEST(OwnFiles, AClaimCoversEverySpellingOfThePathAndNoOther) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Screenshot claimed.png");
    EXPECT_FALSE(OwnFiles::isOwn(path));
    // The folder "sub" is not created here, so the claim has to match without it existing.
    OwnFiles::claim(dir.path() + "/./sub/../Screenshot claimed.png");
    EXPECT_TRUE(OwnFiles::isOwn(path));
    EXPECT_TRUE(OwnFiles::isOwn(QDir::current().relativeFilePath(path)));
    EXPECT_FALSE(OwnFiles::isOwn(dir.filePath("Screenshot claimed 2.png")));
    EXPECT_FALSE(OwnFiles::isOwn(QString()));
}

// Every picture the program writes is its own, claimed before it appears in the folder.
TEST(OwnFiles, EveryPictureTheProgramWritesIsClaimed) {
    QTemporaryDir dir;
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::green);
    const QString saved = dir.filePath("Screenshot saved.png");
    ASSERT_FALSE(tavelo::imageio::ImageFile::savePng(image, saved).has_value());
    // The test makes no claim itself; savePng has to have made it.
    EXPECT_TRUE(OwnFiles::isOwn(saved));
}

}  // namespace
