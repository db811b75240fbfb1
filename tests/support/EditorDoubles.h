/*
 * Test doubles for what the editor reaches outside itself: its host, the clipboard, notifications,
 * sharing and the search for sensitive lines. They record each request in public members that a
 * test reads afterwards, and take their answers from other public members that a test sets
 * beforehand. HeldRedactor differs in that it gives no answer by itself: the test calls the stored
 * completion when it wants the result to arrive.
 */
#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <QImage>
#include <QString>
#include <QStringList>

#include "editor/export/EditorHost.h"
#include "platform/clipboard/ClipboardWriter.h"
#include "platform/notify/DesktopNotifier.h"
#include "platform/share/ShareTargets.h"
#include "styling/redaction/ScreenshotRedaction.h"

namespace tavelo::test {

// The program that opened the editor: a save folder that a prompt may set, and the two
// close-after preferences.
class FakeEditorHost : public editor::EditorHost {
public:
    void promptForSaveFolder(QWindow* over) override {
        ++prompts;
        promptedOver = over;
        // An empty folderAfterPrompt acts like a cancelled prompt: the folder stored before, if
        // there was one, stays.
        if (folderAfterPrompt) {
            storedFolder = folderAfterPrompt;
        }
    }
    std::optional<QString> resolveSaveFolder() override { return storedFolder; }
    bool closeOnSaveEnabled() const override { return closeOnSave; }
    bool closeOnCopyEnabled() const override { return closeOnCopy; }

    int prompts = 0;
    QWindow* promptedOver = nullptr;
    std::optional<QString> storedFolder;
    std::optional<QString> folderAfterPrompt;
    bool closeOnSave = true;
    bool closeOnCopy = true;
};

class RecordingClipboard : public platform::ClipboardWriter {
public:
    bool writeText(const QString& text) override {
        texts << text;
        // The text is recorded before the answer is given, so a test that sets accepts to false
        // can still see what was offered.
        return accepts;
    }
    QStringList texts;
    bool writeImage(const QImage& image) override {
        images.push_back(image);
        return accepts;
    }
    std::vector<QImage> images;
    bool accepts = true;
};

class RecordingNotifier : public platform::DesktopNotifier {
public:
    void requestPermission() override { ++permissionRequests; }
    void notify(const QString& title, const QString& body) override {
        notifications.push_back({title, body});
    }
    void notifyFile(const QString& title, const QString& body, const QString& file) override {
        // A file notification lands in both lists, so an index into files need not match the same
        // index in notifications.
        notify(title, body);
        files.push_back(file);
    }
    std::vector<std::pair<QString, QString>> notifications;
    QStringList files;  // the files of the notifications about one
    int permissionRequests = 0;
};

class RecordingShareTargets : public platform::ShareTargets {
public:
    std::vector<Application> applications() override { return apps; }
    std::optional<QString> openWith(const QString& id, const QString& file) override {
        opened.push_back({id, file});
        return std::nullopt;
    }
    bool canEmail() override { return mailProgram; }
    std::optional<QString> email(const QString& file) override {
        emailed << file;
        return std::nullopt;
    }
    std::vector<Application> apps;
    bool mailProgram = true;
    std::vector<std::pair<QString, QString>> opened;
    QStringList emailed;
};

// A finder of sensitive lines that holds each request until the test answers it.
class HeldRedactor {
public:
    styling::ScreenshotRedaction::Finder finder() {
        // The finder captures this object's address, so the redactor must outlive it and must not
        // be moved while the finder is in use.
        return [this](const QImage& image, styling::SensitiveLinesCompletion done) {
            requests.push_back({image, std::move(done)});
        };
    }
    struct Request {
        QImage image;
        styling::SensitiveLinesCompletion complete;
    };
    // Answered requests stay in the list. A new request may reallocate it, so a reference to an
    // earlier entry must not be kept across one.
    std::vector<Request> requests;
};

}  // namespace tavelo::test
