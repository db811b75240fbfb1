// GLib names a struct field `signals`, which Qt defines as a keyword; GIO comes first.
#include <gio/gio.h>

#include "platform/share/GioShareTargets.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace tavelo::platform {

namespace {

QString fromUtf8(const char* text) {
    return text ? QString::fromUtf8(text) : QString();
}

QString iconNameOf(GAppInfo* info) {
    GIcon* icon = g_app_info_get_icon(info);  // owned by info
    if (icon && G_IS_THEMED_ICON(icon)) {
        const gchar* const* names = g_themed_icon_get_names(G_THEMED_ICON(icon));
        if (names && names[0]) {
            return QString::fromUtf8(names[0]);
        }
    }
    return {};
}

// Calls `visit` for each application registered for PNG pictures that the desktop shows in
// menus; stops when it returns true.
template <typename Visit>
void forEachPngApplication(Visit visit) {
    GList* all = g_app_info_get_all_for_type("image/png");
    for (GList* node = all; node; node = node->next) {
        auto* info = static_cast<GAppInfo*>(node->data);
        if (g_app_info_should_show(info) && visit(info)) {
            break;
        }
    }
    g_list_free_full(all, g_object_unref);
}

}  // namespace

std::vector<ShareTargets::Application> GioShareTargets::applications() {
    std::vector<Application> result;
    forEachPngApplication([&](GAppInfo* info) {
        result.push_back({fromUtf8(g_app_info_get_id(info)),
                          fromUtf8(g_app_info_get_display_name(info)), iconNameOf(info)});
        return false;
    });
    return result;
}

std::optional<QString> GioShareTargets::openWith(const QString& applicationId,
                                                 const QString& file) {
    std::optional<QString> outcome = QStringLiteral("no application %1").arg(applicationId);
    const QByteArray id = applicationId.toUtf8();
    const QByteArray path = QFile::encodeName(file);
    forEachPngApplication([&](GAppInfo* info) {
        if (id != g_app_info_get_id(info)) {
            return false;
        }
        GFile* target = g_file_new_for_path(path.constData());
        GList files{target, nullptr, nullptr};
        GError* error = nullptr;
        if (g_app_info_launch(info, &files, nullptr, &error)) {
            outcome.reset();
        } else {
            outcome = error ? fromUtf8(error->message) : QStringLiteral("could not start");
            g_clear_error(&error);
        }
        g_object_unref(target);
        return true;
    });
    return outcome;
}

bool GioShareTargets::canEmail() {
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty()) {
        return false;
    }
    // xdg-email hands the message to the program registered for mailto: links; without one it
    // fails after the menu has long closed.
    GAppInfo* mail = g_app_info_get_default_for_uri_scheme("mailto");
    if (mail == nullptr) {
        return false;
    }
    g_object_unref(mail);
    return true;
}

std::optional<QString> GioShareTargets::email(const QString& file) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty()) {
        return QStringLiteral("xdg-email is not installed");
    }
    // The path goes to the program as one argument; no shell ever reads it.
    if (!QProcess::startDetached(program, {QStringLiteral("--attach"), file})) {
        return QStringLiteral("could not start %1").arg(program);
    }
    return std::nullopt;
}

std::unique_ptr<ShareTargets> ShareTargets::create() {
    return std::make_unique<GioShareTargets>();
}

}  // namespace tavelo::platform
