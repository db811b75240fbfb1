#include "platform/ApplicationId.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMetaClassInfo>

#include "platform/session/InstanceBus.h"

namespace {

using tavelo::platform::applicationId;

// The packaging files spell the id themselves; a desktop that finds one file by the id of
// another (the bus name, the desktop file, the icon) finds nothing.
TEST(ApplicationIdTest, PackagingFilesNameTheSameId) {
    const QString id = QString::fromLatin1(applicationId);
    const QDir source(QStringLiteral(TAVELO_RESOURCES_DIR "/.."));
    const struct {
        QString file;
        QString line;
    } cases[] = {
        {"resources/" + id + ".desktop", "Icon=" + id},
        {"resources/" + id + ".metainfo.xml", "<id>" + id + "</id>"},
        {"resources/" + id + ".metainfo.xml", "<dbus type=\"user\">" + id + "</dbus>"},
        {"resources/icons/hicolor/48x48/apps/" + id + ".png", {}},
        {"packaging/" + id + ".service.in", "Name=" + id},
        {"packaging/CMakeLists.txt", "set(app_id " + id + ")"},
        {"packaging/flatpak/" + id + ".yml", "app-id: " + id},
    };
    for (const auto& c : cases) {
        QFile file(source.filePath(c.file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(c.file);
        if (!c.line.isEmpty()) {
            EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(c.line))
                << qPrintable(c.file) << " lacks " << qPrintable(c.line);
        }
    }
}

// moc names the bus interface from the macro, not from the constant.
TEST(ApplicationIdTest, TheBusInterfaceIsTheId) {
    const QMetaObject& meta = tavelo::platform::InstanceBus::staticMetaObject;
    const int index = meta.indexOfClassInfo("D-Bus Interface");
    ASSERT_GE(index, 0);
    EXPECT_STREQ(meta.classInfo(index).value(), applicationId);
}

}  // namespace
