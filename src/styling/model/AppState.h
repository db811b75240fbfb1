#pragma once

#include <QObject>

namespace tavelo::styling {

// The program-wide state shared by every editor: whether the watermark is shown. It starts off at
// every launch and is never stored.
class AppState : public QObject {
    Q_OBJECT

public:
    static AppState& shared();

    bool showWatermark() const { return showWatermark_; }
    void setShowWatermark(bool show);

signals:
    void willChange();
    void changed();

private:
    AppState() = default;

    bool showWatermark_ = false;
};

}  // namespace tavelo::styling
