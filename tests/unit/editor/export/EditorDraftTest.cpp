#include "editor/export/EditorDraft.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "editor/export/DraftFolder.h"
#include "editor/export/EditorDocument.h"
#include "styling/model/EditHistory.h"
#include "styling/model/StyleModel.h"
#include "styling/redaction/ScreenshotRedaction.h"
#include "support/LogCapture.h"
#include "support/TestImages.h"

namespace {

using tavelo::editor::DraftFolder;
using tavelo::editor::EditorDocument;
using tavelo::editor::EditorDraft;
using tavelo::styling::Annotation;
using tavelo::styling::ScreenshotRedaction;
using tavelo::styling::StyleModel;

int argc = 1;
char arg0[] = "EditorDraftTest";
char* argv[] = {arg0, nullptr};

// The role of the process the recovery test kills: where it keeps its draft.
constexpr const char* kChildFolder = "TAVELO_TEST_DRAFT_CHILD_FOLDER";

Annotation arrow() {
    Annotation a;
    a.start = {4, 5};
    a.end = {60, 30};
    return a;
}

// An editor's document without its widgets, with a draft in `folder`.
struct Editor {
    StyleModel model{tavelo::test::screenshotLike(80, 50)};
    ScreenshotRedaction redaction{model};
    EditorDocument document{model, redaction};

    explicit Editor(const QString& folder) {
        const auto held = DraftFolder(folder).create();
        EXPECT_TRUE(held);
        if (held) {
            document.keepDraft(*held);
        }
    }
    QString path() const { return document.draft() ? document.draft()->path() : QString(); }
    // Until the next write has ended.
    bool waitForWrite() {
        bool done = false;
        QObject::connect(document.draft(), &EditorDraft::written, [&done] { done = true; });
        return QTest::qWaitFor([&] { return done; }, 20000);
    }
};

QFileDevice::Permissions ownerOnly(bool executable) {
    QFileDevice::Permissions p = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                 QFileDevice::ReadUser | QFileDevice::WriteUser;
    if (executable) {
        p |= QFileDevice::ExeOwner | QFileDevice::ExeUser;
    }
    return p;
}

// The draft exists exactly while something is unsaved, readable by its owner only in a private
// folder: written after an edit, gone when undo returns to the start or a save keeps the work,
// back after the next edit, and gone for good with the lock on a clean close.
TEST(EditorDraftTest, TheDraftFollowsTheUnsavedWork) {
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    const QString folder = home.filePath("state/drafts");
    QDir().mkpath(home.filePath("state"));
    Editor editor(folder);
    const QString path = editor.path();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path)) << "nothing is unsaved yet";
    EXPECT_EQ(QFileInfo(folder).permissions(), ownerOnly(true));

    editor.model.setAnnotations({arrow()});
    ASSERT_TRUE(editor.waitForWrite());
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(QFileInfo(path).permissions(), ownerOnly(false));

    editor.document.history().undo();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(path); }, 20000));

    editor.model.setPadding(40);
    ASSERT_TRUE(editor.waitForWrite());
    EXPECT_TRUE(QFileInfo::exists(path));
    editor.document.history().setClean();  // a save
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(path); }, 20000));

    editor.model.setPadding(41);
    editor.document.discardDraft();
    QTest::qWait(EditorDraft::kDelayMs * 2);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(path + ".lock"));
}

// An editor that ends with its last change not yet written (the program quits at once) writes it
// as it goes.
TEST(EditorDraftTest, TheLastChangeIsWrittenWhenTheEditorGoesWithUnsavedWork) {
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    QString path;
    {
        Editor editor(home.filePath("drafts"));
        path = editor.path();
        editor.model.setPadding(40);
        ASSERT_TRUE(editor.waitForWrite());
        editor.model.setAnnotations({arrow()});
    }
    const auto opened = DraftFolder::open({path, nullptr});
    ASSERT_TRUE(opened);
    StyleModel model(opened->screenshot);
    ScreenshotRedaction redaction(model);
    EditorDocument document(model, redaction);
    ASSERT_FALSE(document.openDocument(opened->document));
    EXPECT_EQ(model.annotations(), std::vector<Annotation>{arrow()});
}

// The role of the killed process: an editor with a mark and a margin, its draft written; then it
// waits to be killed.
void keepADraftUntilKilled(const QString& folder) {
    QCoreApplication app(argc, argv);
    Editor editor(folder);
    editor.model.setAnnotations({arrow()});
    editor.model.setPadding(33);
    if (!editor.waitForWrite()) {
        std::printf("no draft\n");
        std::fflush(stdout);
        std::_Exit(1);
    }
    std::printf("ready %s\n", qPrintable(editor.path()));
    std::fflush(stdout);
    for (;;) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}

// A process killed with SIGKILL leaves its draft. While it ran, the draft was not offered (its
// lock was live); afterwards it is, once, and reopens with the mark and the style.
TEST(EditorDraftTest, AKilledEditorsDraftIsOfferedAndReopensWithItsMarks) {
    if (qEnvironmentVariableIsSet(kChildFolder)) {
        keepADraftUntilKilled(qEnvironmentVariable(kChildFolder));
    }
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    const DraftFolder folder(home.filePath("drafts"));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kChildFolder, folder.path());
    child.setProcessEnvironment(environment);
    child.start(
        QCoreApplication::applicationFilePath(),
        {"--gtest_filter=EditorDraftTest.AKilledEditorsDraftIsOfferedAndReopensWithItsMarks"});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return child.readAllStandardOutput().contains("ready") || !child.isOpen(); }, 30000));
    ASSERT_EQ(child.state(), QProcess::Running);
    EXPECT_TRUE(folder.claimLeftOvers().empty()) << "the draft of a running editor was offered";

    child.kill();
    ASSERT_TRUE(child.waitForFinished(10000));
    std::vector<tavelo::editor::HeldDraft> leftOver = folder.claimLeftOvers();
    ASSERT_EQ(leftOver.size(), 1u);
    EXPECT_TRUE(folder.claimLeftOvers().empty()) << "a draft this process holds was offered again";

    const auto opened = DraftFolder::open(leftOver.front());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->screenshot.size(), QSize(80, 50));
    StyleModel model(opened->screenshot);
    ScreenshotRedaction redaction(model);
    EditorDocument document(model, redaction);
    ASSERT_FALSE(document.openDocument(opened->document));
    EXPECT_EQ(model.annotations(), std::vector<Annotation>{arrow()});
    EXPECT_EQ(model.padding(), 33);
}

// A draft that is no project (a truncated write from elsewhere, a damaged disk) is said in the
// log and set aside: it never crashes the start and is not offered again.
TEST(EditorDraftTest, AnUnreadableDraftIsSetAside) {
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    const DraftFolder folder(home.path());
    const QString path = home.filePath("draft-damaged.tavelo");
    for (const QByteArray& bytes : {QByteArray("{\"format\": \"tav"), QByteArray("\x89PNG")}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        tavelo::test::LogCapture log;
        std::vector<tavelo::editor::HeldDraft> leftOver = folder.claimLeftOvers();
        ASSERT_EQ(leftOver.size(), 1u);
        EXPECT_FALSE(DraftFolder::open(leftOver.front()));
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.lines().front().contains("cannot be read"))
            << log.lines().front().toStdString();
        leftOver.clear();
        EXPECT_TRUE(folder.claimLeftOvers().empty());
    }
    EXPECT_TRUE(QFileInfo::exists(path + ".corrupt"));
    EXPECT_TRUE(QFileInfo::exists(path + ".2.corrupt"));
}

}  // namespace
