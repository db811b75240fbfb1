/*
 * Groups input into undo steps, loads a document into the model and saves it as a project. An
 * event filter on the whole application sees mouse and key events before their widgets do, so a
 * gesture of the history is open by the time a widget changes the model. Typing holds one gesture
 * open across many keys through a flag that the filter's delayed end checks. Opening fills the
 * model first, then the redaction, and clears the history last.
 */
#include "editor/export/DocumentActions.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include "platform/LogLine.h"
#include "styling/model/EditHistory.h"
#include "styling/model/ProjectFile.h"
#include "styling/model/StyleDocument.h"
#include "styling/model/StyleModel.h"
#include "styling/redaction/ScreenshotRedaction.h"

namespace tavelo::editor {

DocumentActions::DocumentActions(styling::StyleModel& model,
                                 styling::ScreenshotRedaction& redaction, QWidget& scope,
                                 QObject* parent)
    : QObject(parent),
      model_(model),
      redaction_(redaction),
      scope_(scope),
      history_(new styling::EditHistory(model, this)) {
    // With the redaction tracked as well as the model, its changes belong to the same history.
    history_->track(redaction_);
    chooser_ = [this](const QString& suggested) {
        return QFileDialog::getSaveFileName(&scope_, QStringLiteral("Save Project"), suggested,
                                            QStringLiteral("Tavelo projects (*.tavelo)"));
    };
    qApp->installEventFilter(this);
}

DocumentActions::~DocumentActions() {
    qApp->removeEventFilter(this);
}

bool DocumentActions::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool pointer = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                         type == QEvent::MouseButtonDblClick;
    // A key held down (an arrow key on a slider) repeats its press; its last release ends it.
    const bool key = (type == QEvent::KeyPress || type == QEvent::KeyRelease) &&
                     !static_cast<QKeyEvent*>(event)->isAutoRepeat();
    // Moves, wheel turns and auto-repeated keys pass by, so they neither open nor close a gesture.
    if (!pointer && !key) {
        return false;
    }
    // Inside the editor, or in a window it opened (a colour dialog, whose drags are one step
    // as well).
    bool inside = false;
    // isAncestorOf stops at window borders, so each round climbs from the widget's window to the
    // widget that window was opened on. A button in a colour dialog fails the first test, and the
    // dialog's parent inside the scope passes the second. Objects that are not widgets end the
    // loop at once.
    for (auto* w = qobject_cast<QWidget*>(watched); w && !inside; w = w->window()->parentWidget()) {
        inside = w == &scope_ || scope_.isAncestorOf(w);
    }
    if (!inside) {
        return false;
    }
    if (type == QEvent::MouseButtonRelease || type == QEvent::KeyRelease) {
        // After the release has been handled: a button that acts on release belongs to the
        // press's step.
        QTimer::singleShot(0, this, [this] {
            // Read when the timer fires, not at the release: if handling that release started
            // typing, the gesture stays open until setTyping(false).
            if (!typing_) {
                history_->endGesture();
            }
        });
    } else {
        history_->beginGesture();
    }
    // False lets the event go on to its widget; the filter only watches.
    return false;
}

void DocumentActions::setTyping(bool typing) {
    typing_ = typing;
    if (typing) {
        history_->beginGesture();
    } else {
        history_->endGesture();
    }
}

std::optional<QString> DocumentActions::openDocument(const QJsonObject& document) {
    // A failed read returns before the redaction and the history are touched.
    if (auto error = styling::StyleDocument::read(document, model_)) {
        return error;
    }
    // Boxes of the document are the user's own: the redaction keeps them through its switch.
    const std::vector<QRect> boxes = model_.redactionBoxes();
    // The boxes were copied above, so the model can be emptied before the redaction takes them
    // over as manual ones.
    model_.setRedactionBoxes({});
    for (const QRect& box : boxes) {
        redaction_.addManualBox(box);
    }
    history_->clear();
    return std::nullopt;
}

std::optional<QString> DocumentActions::saveProject(const QString& suggestedFolder) {
    const QString suggested =
        !projectPath_.isEmpty()
            ? projectPath_
            : QDir(suggestedFolder)
                  .filePath(QStringLiteral("Screenshot.%1").arg(styling::ProjectFile::extension));
    QString path = chooser_(suggested);
    // A cancelled dialog returns the same empty result as a successful save.
    if (path.isEmpty()) {
        return std::nullopt;
    }
    if (!styling::ProjectFile::hasProjectName(path)) {
        path += u'.' + styling::ProjectFile::extension;
    }
    return saveProjectTo(path);
}

std::optional<QString> DocumentActions::saveProjectTo(const QString& path) {
    const QJsonObject document = styling::StyleDocument::write(model_, model_.keptDocument);
    if (auto error = styling::ProjectFile::save(path, model_.originalImage(), document)) {
        platform::logLine(QStringLiteral("❌ Project not saved to %1: %2").arg(path, *error));
        return error;
    }
    // Set only after the write succeeded, so a failed save leaves the earlier suggestion in place.
    projectPath_ = path;
    platform::logLine(QStringLiteral("✅ Project saved to %1").arg(path));
    return std::nullopt;
}

}  // namespace tavelo::editor
