// Which file a portal answer lets us remove: only the request's own new picture.
#include "platform/portal/PortalPictureFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

namespace tavelo::platform {
namespace {

// True only if the file opened and all three bytes were written.
bool writeFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("png") == 3;
}

// Moves the modification time back by the given seconds. ReadWrite opens the file without emptying
// it. Call this after writeFile(), since writing sets the time to now again.
bool setAge(const QString& path, int seconds) {
    QFile file(path);
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-seconds),
                            QFileDevice::FileModificationTime);
}

TEST(PortalPictureFile, RemovesOnlyTheRequestsOwnNewRegularFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString older = dir.filePath("Screenshot from last year.png");
    ASSERT_TRUE(writeFile(older) && setAge(older, 3600));
    const PortalPictureFile request;  // begins now: everything below is written after it
    const QString fresh = dir.filePath("Screenshot.png");
    const QString linkToOlder = dir.filePath("Screenshot-1.png");
    const QString linkToFresh = dir.filePath("Screenshot-2.png");
    const QString folder = dir.filePath("Screenshot-3.png");
    const QString justBefore = dir.filePath("Screenshot-4.png");
    ASSERT_TRUE(writeFile(fresh));
    // Both links are made after the request began, and one even leads to its new picture, yet
    // neither may be removed nor lead to the removal of its target.
    ASSERT_TRUE(QFile::link(older, linkToOlder) && QFile::link(fresh, linkToFresh));
    ASSERT_TRUE(QDir(dir.path()).mkdir("Screenshot-3.png"));
    // Within the file system's time granularity of the start: still the request's own.
    ASSERT_TRUE(writeFile(justBefore) && setAge(justBefore, 1));

    // The order matters: several rows name fresh as the survivor, so the row that removes it comes
    // last and checks older instead.
    const struct {
        const char* what;
        QString file;
        bool removed;
        QString survivor;  // what must still be there afterwards
    } cases[] = {
        {"a picture older than the request", older, false, older},
        {"a link to an older picture", linkToOlder, false, older},
        {"a link to the new picture", linkToFresh, false, fresh},
        {"a folder", folder, false, folder},
        {"no file named", QString(), false, fresh},
        {"a file that is not there", dir.filePath("gone.png"), false, fresh},
        {"written a moment before the answer's clock", justBefore, true, fresh},
        {"the new picture", fresh, true, older},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One request judges every row, so the moment it began is the same for all of them.
        EXPECT_EQ(request.removeIfOwn(c.file), c.removed);
        if (c.removed) {
            EXPECT_FALSE(QFileInfo::exists(c.file));
        }
        EXPECT_TRUE(QFileInfo::exists(c.survivor) || QFileInfo(c.survivor).isSymLink());
    }
    // The loop only looks at what the links point to, so a removed link would go unnoticed without
    // this check.
    EXPECT_TRUE(QFileInfo(linkToOlder).isSymLink()) << "the link itself went";
}

// Percent codes are decoded, so "My%20Pictures/a%23b.png" becomes "My Pictures/a#b.png". A web
// address, an empty uri and an answer without a uri all give an empty path.
TEST(PortalPictureFile, ReadsOnlyALocalFileFromTheAnswer) {
    const struct {
        QVariantMap results;
        QString file;
    } cases[] = {
        {{{QStringLiteral("uri"), QStringLiteral("file:///home/u/Pictures/Screenshot.png")}},
         QStringLiteral("/home/u/Pictures/Screenshot.png")},
        {{{QStringLiteral("uri"), QStringLiteral("file:///home/u/My%20Pictures/a%23b.png")}},
         QStringLiteral("/home/u/My Pictures/a#b.png")},
        {{{QStringLiteral("uri"), QStringLiteral("https://example.org/Screenshot.png")}}, {}},
        {{{QStringLiteral("uri"), QString()}}, {}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PortalPictureFile::fromAnswer(c.results), c.file) << c.results.size();
    }
}

}  // namespace
}  // namespace tavelo::platform
