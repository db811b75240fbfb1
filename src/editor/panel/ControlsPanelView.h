#pragma once

#include <memory>

#include <QWidget>

#include "editor/panel/GradientType.h"
#include "editor/panel/StyleMode.h"

class QCheckBox;
class QLabel;
class QScrollArea;
class QToolButton;

namespace tavelo::platform {
class SettingsStore;
}

namespace tavelo::styling {
class AppState;
class ScreenshotRedaction;
class StyleModel;
class UserPresets;
}  // namespace tavelo::styling

namespace tavelo::editor {

class CanvasSection;
class CanvasSizeSection;
class ColorWell;
class GradientArea;
class PanelSection;
class SegmentedControl;
class SliderRow;

// The editor's side panel: a 400-point scrolling column of titled boxes that write every style
// setting straight into the model, the redaction switch and colour, and the shared watermark
// switch. It keeps no style state of its own: what it shows is re-read on every change, whoever
// made it. It holds the editor's background and gradient kind and the user's presets.
class ControlsPanelView : public QWidget {
    Q_OBJECT

public:
    static constexpr int columnWidth = 400;
    static constexpr int controlsWidth = 350;
    static constexpr int sectionSpacing = 20;
    static constexpr double cornerRadius = 23;
    static inline const QString redactToolTip = QStringLiteral(
        "Automatically covers emails, credit cards, IP addresses, and API keys visible in the "
        "screenshot.");

    // The presets are kept in `presetStore`, which outlives the panel. A new panel starts at
    // `color` and `linear`, in agreement with a new model.
    ControlsPanelView(styling::StyleModel& model, styling::ScreenshotRedaction& redaction,
                      styling::AppState& appState, platform::SettingsStore& presetStore,
                      QWidget* parent = nullptr);
    ~ControlsPanelView() override;

    // Reads the user's linear, then mesh presets; the editor calls it each time it appears.
    void loadUserPresets();

    StyleMode styleMode() const { return styleMode_; }
    GradientType gradientType() const { return gradientType_; }
    // As a click on the matching segment: writes the model only when the choice changes.
    void setStyleMode(StyleMode mode);
    void setGradientType(GradientType type);

    styling::UserPresets& userPresets() { return *presets_; }
    GradientArea& gradientArea() { return *gradientArea_; }
    SegmentedControl& stylePicker() { return *stylePicker_; }
    SegmentedControl& gradientPicker() { return *gradientPicker_; }
    PanelSection& gradientBox() { return *gradientBox_; }
    PanelSection& blurBox() { return *blurBox_; }
    CanvasSection& canvasBox() { return *canvasBox_; }
    CanvasSizeSection& canvasSizeBox() { return *canvasSizeBox_; }
    SliderRow& slider(const QString& caption);
    QCheckBox& insetToggle() { return *insetToggle_; }
    QWidget& insetDetails() { return *insetDetails_; }
    ColorWell& insetWell() { return *insetWell_; }
    QToolButton& insetResetButton() { return *insetReset_; }
    QCheckBox& redactToggle() { return *redactToggle_; }
    ColorWell& redactionWell() { return *redactionWell_; }
    // What the redaction covers ("4 lines redacted"), or why it covers nothing.
    QLabel& redactionStatus() { return *redactionStatus_; }
    QToolButton& drawBoxButton() { return *drawBoxButton_; }
    static QString redactionStatusText(const styling::ScreenshotRedaction& redaction);
    QCheckBox& watermarkToggle() { return *watermarkToggle_; }
    QScrollArea& scrollArea() { return *scroll_; }

signals:
    // The "Draw Box" button: dragging on the preview draws a redaction box while it is on.
    void drawBoxesToggled(bool on);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateBelowHint();
    void showResetSymbol();
    QWidget* buildPickers(QWidget* parent);
    PanelSection* buildSection(const QString& symbol, const QString& title, QWidget* parent);
    SliderRow* addSlider(PanelSection* box, const QString& caption, double minimum, double maximum,
                         std::function<double()> read, std::function<void(double)> write);
    void buildInset(QWidget* parent);
    void buildRedact(QWidget* parent);
    void buildWatermark(QWidget* parent);
    void refresh();

    styling::StyleModel& model_;
    styling::ScreenshotRedaction& redaction_;
    styling::AppState& appState_;
    std::unique_ptr<styling::UserPresets> presets_;
    StyleMode styleMode_ = StyleMode::color;
    GradientType gradientType_ = GradientType::linear;

    QScrollArea* scroll_ = nullptr;
    SegmentedControl* stylePicker_ = nullptr;
    SegmentedControl* gradientPicker_ = nullptr;
    PanelSection* gradientBox_ = nullptr;
    GradientArea* gradientArea_ = nullptr;
    PanelSection* blurBox_ = nullptr;
    CanvasSection* canvasBox_ = nullptr;
    CanvasSizeSection* canvasSizeBox_ = nullptr;
    std::vector<SliderRow*> sliders_;
    QCheckBox* insetToggle_ = nullptr;
    QWidget* insetDetails_ = nullptr;
    ColorWell* insetWell_ = nullptr;
    QToolButton* insetReset_ = nullptr;
    QCheckBox* redactToggle_ = nullptr;
    ColorWell* redactionWell_ = nullptr;
    QLabel* redactionStatus_ = nullptr;
    QToolButton* drawBoxButton_ = nullptr;
    QCheckBox* watermarkToggle_ = nullptr;
    QLabel* watermarkHint_ = nullptr;
    PanelSection* redactBox_ = nullptr;
    PanelSection* watermarkBox_ = nullptr;
    QToolButton* belowHint_ = nullptr;
};

}  // namespace tavelo::editor
