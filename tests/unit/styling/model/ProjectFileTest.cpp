/*
 * Takes a screenshot and a model's style document through save and load on disk, and through
 * serialize and parse in memory. A load result carries a screenshot, a document and an error, and
 * a null screenshot marks a failure. The cases cover intact projects, bytes damaged in different
 * ways, and saves that must fail without disturbing what is already on disk.
 */
#include "styling/model/ProjectFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "styling/model/StyleDocument.h"
#include "styling/model/StyleModel.h"
#include "support/TestImages.h"

namespace {

using tavelo::styling::Annotation;
using tavelo::styling::ProjectFile;
using tavelo::styling::StyleDocument;
using tavelo::styling::StyleModel;

// Alpha starts at 0 and wraps, so (49, 29) gets 372 % 256 = 116. Pixel (0, 0) is fully transparent
// yet has blue 77, which a detour through premultiplied colour would lose.
QImage translucent() {
    QImage image(50, 30, QImage::Format_ARGB32);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 50; ++x) {
            image.setPixel(x, y, qRgba(x * 5, y * 8, 77, (x * 7 + y) % 256));
        }
    }
    return image;
}

QJsonObject documentOf(const QImage& shot) {
    StyleModel model(shot);
    Annotation step;
    step.kind = Annotation::Kind::step;
    step.start = {20, 10};
    step.number = 3;
    model.setAnnotations({step});
    model.setCornerRadius(4.75);
    return StyleDocument::write(model);
}

TEST(ProjectFileTest, AProjectReopensWithTheSameScreenshotAndDocument) {
    QTemporaryDir dir;
    // Both images go to the same path, so the second save also has to replace an existing project.
    for (const QImage& shot : {tavelo::test::screenshotLike(90, 60), translucent()}) {
        const QString path = dir.filePath("shot.tavelo");
        const QJsonObject document = documentOf(shot);
        ASSERT_EQ(ProjectFile::save(path, shot, document), std::nullopt);
        const ProjectFile::Loaded loaded = ProjectFile::load(path);
        ASSERT_FALSE(loaded.screenshot.isNull()) << qPrintable(loaded.error);
        // QImage equality takes the format into account, so both sides become ARGB32 before their
        // pixels are compared.
        EXPECT_EQ(loaded.screenshot.convertToFormat(QImage::Format_ARGB32),
                  shot.convertToFormat(QImage::Format_ARGB32));
        EXPECT_EQ(loaded.document, document);
    }
}

// Whatever is wrong with a project, loading it gives no screenshot and one line saying why.
TEST(ProjectFileTest, ADamagedProjectOpensNothing) {
    QString error;
    const QByteArray good =
        *ProjectFile::serialize(tavelo::test::screenshotLike(40, 30),
                                documentOf(tavelo::test::screenshotLike(40, 30)), &error);
    const auto edited = [&](auto change) {
        QJsonObject project = QJsonDocument::fromJson(good).object();
        change(project);
        return QJsonDocument(project).toJson();
    };
    const auto editShot = [&](const char* key, const QJsonValue& value) {
        return edited([&](QJsonObject& p) {
            QJsonObject shot = p.value("screenshot").toObject();
            shot.insert(key, value);
            p.insert("screenshot", shot);
        });
    };
    QByteArray flipped = good;
    // Counted from the key's opening quote, 40 characters reach into the base64 text, where '*' is
    // not a legal character.
    flipped[good.indexOf("\"png\"") + 40] = '*';
    const QString png =
        QJsonDocument::fromJson(good).object().value("screenshot")["png"].toString();
    // Rounding the cut PNG text down to a multiple of 4 keeps whole base64 groups: 1004 characters
    // give 502, then 125 * 4 = 500. The text still decodes, so the refusal has to come from the
    // image data. The stated width of 41 is one more than the real 40.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", {}},
        {"cut short", good.left(good.size() / 2)},
        {"not base64", flipped},
        {"not a PNG", editShot("png", QString::fromLatin1(QByteArray("not a png").toBase64()))},
        {"a PNG cut short", editShot("png", png.left(png.size() / 2 / 4 * 4))},
        {"another size stated", editShot("width", 41)},
        {"no screenshot", edited([](QJsonObject& p) { p.remove("screenshot"); })},
        {"a bad document", edited([](QJsonObject& p) { p.insert("version", 99); })},
    };
    for (const auto& c : cases) {
        const ProjectFile::Loaded loaded = ProjectFile::parse(c.bytes);
        EXPECT_TRUE(loaded.screenshot.isNull()) << c.name;
        EXPECT_FALSE(loaded.error.isEmpty()) << c.name;
        EXPECT_FALSE(loaded.error.contains('\n')) << c.name;
    }
}

// A save that cannot be written leaves no file, and an existing project stays as it was.
TEST(ProjectFileTest, AFailedSaveLeavesNoPartialFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("kept.tavelo");
    const QImage shot = tavelo::test::screenshotLike(30, 20);
    ASSERT_EQ(ProjectFile::save(path, shot, documentOf(shot)), std::nullopt);
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    EXPECT_TRUE(ProjectFile::save(dir.filePath("missing/x.tavelo"), shot, documentOf(shot)));
    EXPECT_FALSE(QFile::exists(dir.filePath("missing/x.tavelo")));
    // A null image must be refused before the old file is replaced, or the byte comparison below
    // fails.
    EXPECT_TRUE(ProjectFile::save(path, QImage(), documentOf(shot)).has_value());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

}  // namespace
