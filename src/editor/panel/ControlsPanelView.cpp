/*
 * Lays out the side panel as a scrolling column of boxes and binds their controls to the style
 * model, the redaction and the app state. Controls write through callbacks, and a change signal
 * from any of those three runs refresh(), which re-reads the values and decides what is shown. The
 * style and gradient pickers also have a remembered mode here, which setStyleMode() and
 * setGradientType() update along with the model, and which refresh() corrects when the model
 * changed by another way. The constructor must build all the boxes before its first refresh(),
 * since that call uses their widgets. Saved presets are read separately, through
 * loadUserPresets().
 */
#include "editor/panel/ControlsPanelView.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "editor/panel/CanvasSection.h"
#include "editor/panel/CanvasSizeSection.h"
#include "editor/panel/ColorWell.h"
#include "editor/panel/GradientArea.h"
#include "editor/panel/PanelSection.h"
#include "editor/panel/PanelSymbols.h"
#include "editor/panel/SegmentedControl.h"
#include "editor/panel/SliderRow.h"
#include "editor/panel/WheelGuard.h"
#include "editor/window/FadeTransition.h"
#include "platform/files/SettingsStore.h"
#include "styling/Styling.h"

namespace tavelo::editor {

namespace {
constexpr int kPadding = 12;
// A card is as wide as its controls plus the card's padding on both sides, so rows of
// controlsWidth fit exactly inside.
constexpr int kBoxWidth = ControlsPanelView::controlsWidth + 2 * PanelSection::cardPadding;
const QSize kWellSize{44, 28};

QHBoxLayout* flatRow(QWidget* owner) {
    auto* row = new QHBoxLayout(owner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    return row;
}
}  // namespace

// The model, redaction and app state are borrowed and must outlive the panel, because the
// callbacks built below read them on each refresh. The preset list is owned by the panel.
ControlsPanelView::ControlsPanelView(styling::StyleModel& model,
                                     styling::ScreenshotRedaction& redaction,
                                     styling::AppState& appState,
                                     platform::SettingsStore& presetStore, QWidget* parent)
    : QWidget(parent),
      model_(model),
      redaction_(redaction),
      appState_(appState),
      presets_(std::make_unique<styling::UserPresets>(presetStore)) {
    setObjectName(QStringLiteral("controlsPanel"));
    setFixedWidth(columnWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 6, 0, 6);  // keeps the scroll bar off the rounded corners
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Lets the content widget take the viewport's width and grow to the height its boxes need.
    scroll_->setWidgetResizable(true);
    // The viewport and the content leave their background unpainted, so the translucent card drawn
    // in paintEvent() shows through.
    scroll_->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll_);

    // Made without a parent; setWidget() below hands it to the scroll area, which then owns it.
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    // The layout has to be in place before the inset, redact and watermark builders run, as they
    // add their boxes through the parent's layout.
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(kPadding, kPadding, 4, kPadding);
    column->setSpacing(sectionSpacing);
    column->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    column->addWidget(buildPickers(content), 0, Qt::AlignLeft);

    // The gradient area shares the panel's preset list, so presets read later by loadUserPresets()
    // reach the same object.
    gradientArea_ = new GradientArea(model_, *presets_, content);
    column->addWidget(gradientArea_, 0, Qt::AlignLeft);

    blurBox_ = buildSection(QStringLiteral("water.waves"), QStringLiteral("Blur"), content);
    addSlider(
        blurBox_, QStringLiteral("Intensity"), 1, 40, [this] { return model_.blurRadius(); },
        [this](double v) { model_.setBlurRadius(v); });
    column->addWidget(blurBox_, 0, Qt::AlignLeft);

    canvasBox_ = new CanvasSection(model_, controlsWidth, content);
    canvasBox_->setFixedWidth(kBoxWidth);
    column->addWidget(canvasBox_, 0, Qt::AlignLeft);
    canvasSizeBox_ = new CanvasSizeSection(model_, controlsWidth, content);
    canvasSizeBox_->setFixedWidth(kBoxWidth);
    column->addWidget(canvasSizeBox_, 0, Qt::AlignLeft);

    PanelSection* shape =
        buildSection(QStringLiteral("circle"), QStringLiteral("Shape & Shadow"), content);
    addSlider(
        shape, QStringLiteral("Corner Radius"), 0, 150, [this] { return model_.cornerRadius(); },
        [this](double v) { model_.setCornerRadius(v); });
    addSlider(
        shape, QStringLiteral("Shadow Blur"), 0, 30, [this] { return model_.shadowBlur(); },
        [this](double v) { model_.setShadowBlur(v); });
    column->addWidget(shape, 0, Qt::AlignLeft);

    PanelSection* offset = buildSection(QStringLiteral("arrow.up.left.and.arrow.down.right"),
                                        QStringLiteral("Shadow Offset"), content);
    // Each offset slider moves its own component and leaves the other as it is.
    addSlider(
        offset, QStringLiteral("X Offset"), -20, 20,
        [this] { return model_.shadowOffset().width(); },
        [this](double v) {
            model_.setShadowOffset({v, model_.shadowOffset().height()});
        });
    addSlider(
        offset, QStringLiteral("Y Offset"), -20, 20,
        [this] { return model_.shadowOffset().height(); },
        [this](double v) {
            model_.setShadowOffset({model_.shadowOffset().width(), v});
        });
    column->addWidget(offset, 0, Qt::AlignLeft);

    // This builder adds its own box to the column, so the place of the call sets the place of the
    // box. The same goes for the redact and watermark calls below.
    buildInset(content);

    PanelSection* padding =
        buildSection(QStringLiteral("arrow.left.and.right"), QStringLiteral("Padding"), content);
    addSlider(
        padding, QStringLiteral("Horizontal"), 0, 300, [this] { return model_.padding(); },
        [this](double v) { model_.setPadding(v); });
    addSlider(
        padding, QStringLiteral("Vertical"), 40, 300, [this] { return model_.verticalPadding(); },
        [this](double v) { model_.setVerticalPadding(v); });
    column->addWidget(padding, 0, Qt::AlignLeft);

    buildRedact(content);
    buildWatermark(content);
    column->addStretch(1);
    // Done after the boxes are in, and before the hint is wired up, since updateBelowHint()
    // measures against scroll_->widget().
    scroll_->setWidget(content);

    // On a short screen the last sections lie below the fold; a line at the bottom says so and
    // takes the user there.
    belowHint_ = new QToolButton(this);
    belowHint_->setObjectName(QStringLiteral("moreBelow"));
    belowHint_->setText(QStringLiteral("Redact and Watermark below ↓"));
    belowHint_->setAutoRaise(true);
    belowHint_->setCursor(Qt::PointingHandCursor);
    outer->addWidget(belowHint_, 0, Qt::AlignHCenter);
    // Goes to the watermark, the last box, which brings the redact box above it along when the
    // view is tall enough.
    connect(belowHint_, &QToolButton::clicked, this,
            [this] { scroll_->ensureWidgetVisible(watermarkBox_, 0, 0); });
    // Both signals are needed: the value changes when the user scrolls, the range when boxes
    // appear, vanish or the view changes height.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &ControlsPanelView::updateBelowHint);
    connect(scroll_->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            &ControlsPanelView::updateBelowHint);

    // Scrolling the panel never changes a setting the pointer passes over.
    new WheelGuard(this);

    // All three sources share one full refresh, so a rule that mixes them, such as the inset
    // disabling the watermark, holds whichever of them changed.
    connect(&model_, &styling::StyleModel::changed, this, &ControlsPanelView::refresh);
    connect(&redaction_, &styling::ScreenshotRedaction::changed, this, &ControlsPanelView::refresh);
    connect(&appState_, &styling::AppState::changed, this, &ControlsPanelView::refresh);
    refresh();
}

// Defined where the preset type is complete, which the unique_ptr needs in order to delete it.
ControlsPanelView::~ControlsPanelView() = default;

// Makes a box of the standard width but does not place it: the caller still has to add it to a
// layout, and may change the width or spacing afterwards, as buildPickers() and buildInset() do.
PanelSection* ControlsPanelView::buildSection(const QString& symbol, const QString& title,
                                              QWidget* parent) {
    auto* box = new PanelSection(symbol, title, parent);
    box->setFixedWidth(kBoxWidth);
    box->content().setSpacing(8);
    return box;
}

SliderRow* ControlsPanelView::addSlider(PanelSection* box, const QString& caption, double minimum,
                                        double maximum, std::function<double()> read,
                                        std::function<void(double)> write) {
    auto* row = new SliderRow(caption, minimum, maximum, std::move(read), std::move(write), box);
    row->setFixedWidth(controlsWidth);
    box->content().addWidget(row);
    // Being in this list is what gets a row re-read by refresh() and found by slider(). A row made
    // without addSlider() has to be added by hand.
    sliders_.push_back(row);
    return row;
}

// Finds a row by its caption and returns the first match, so captions must be unique within the
// list. Anything not found gives the gradient's angle row, which belongs to the gradient area and
// is not in the list. The rows of the two canvas boxes are not in it either and are reached
// through those boxes.
SliderRow& ControlsPanelView::slider(const QString& caption) {
    for (SliderRow* row : sliders_) {
        if (row->caption() == caption) {
            return *row;
        }
    }
    return gradientArea_->angleRow();
}

QWidget* ControlsPanelView::buildPickers(QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setFixedWidth(kBoxWidth);
    auto* layout = flatRow(row);
    layout->setSpacing(10);
    layout->setAlignment(Qt::AlignTop);

    PanelSection* style = buildSection(QStringLiteral("paintbrush"), QStringLiteral("Style"), row);
    gradientBox_ =
        buildSection(QStringLiteral("paint.bucket.classic"), QStringLiteral("Gradient"), row);
    // Both boxes and the gap between them must fill one card's width. With a width of 300 and the
    // gap of 10, each would get (300 - 10) / 2 = 145. This replaces the full width that
    // buildSection() gave them.
    const int half = (kBoxWidth - layout->spacing()) / 2;
    style->setFixedWidth(half);
    gradientBox_->setFixedWidth(half);

    stylePicker_ = new SegmentedControl(
        {segmentLabel(StyleMode::blur), segmentLabel(StyleMode::color)}, style);
    // Index 0 is blur and 1 is colour, here and wherever this picker is read or set. The starting
    // segment is set before the signal is connected, so building the panel writes nothing to the
    // model.
    stylePicker_->setCurrent(styleMode_ == StyleMode::blur ? 0 : 1);
    style->content().addWidget(stylePicker_);
    connect(stylePicker_, &SegmentedControl::chosen, this,
            [this](int index) { setStyleMode(index == 0 ? StyleMode::blur : StyleMode::color); });

    gradientPicker_ = new SegmentedControl(
        {segmentLabel(GradientType::linear), segmentLabel(GradientType::mesh)}, gradientBox_);
    gradientPicker_->setCurrent(gradientType_ == GradientType::linear ? 0 : 1);
    gradientBox_->content().addWidget(gradientPicker_);
    // Index 0 is linear and 1 is mesh; setGradientType() and refresh() use the same mapping.
    connect(gradientPicker_, &SegmentedControl::chosen, this, [this](int index) {
        setGradientType(index == 0 ? GradientType::linear : GradientType::mesh);
    });

    layout->addWidget(style, 0, Qt::AlignTop);
    layout->addWidget(gradientBox_, 0, Qt::AlignTop);
    layout->addStretch(1);
    return row;
}

void ControlsPanelView::buildInset(QWidget* parent) {
    PanelSection* box =
        buildSection(QStringLiteral("photo.artframe"), QStringLiteral("Inset"), parent);
    box->content().setSpacing(12);
    insetToggle_ = new QCheckBox(QStringLiteral("Show Inset Border"), box);
    box->content().addWidget(insetToggle_);
    connect(insetToggle_, &QCheckBox::toggled, this, [this](bool on) {
        // Switching on adopts the screenshot's own border colour, when there is one.
        if (on && !model_.useInset()) {
            model_.enableInset();
        } else {
            model_.setUseInset(on);
        }
    });

    // One widget holds the width and colour rows, so refresh() can hide or show them together with
    // a single call.
    insetDetails_ = new QWidget(box);
    auto* details = new QVBoxLayout(insetDetails_);
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(12);
    // Built directly because addSlider() would put the row in the box itself, where it would stay
    // visible with the inset off. That is why its fixed width and its entry in sliders_ are set
    // here.
    auto* width = new SliderRow(
        QStringLiteral("Inset Width"), 0, 100, [this] { return model_.insetWidth(); },
        [this](double v) { model_.setInsetWidth(v); }, insetDetails_);
    width->setFixedWidth(controlsWidth);
    sliders_.push_back(width);
    details->addWidget(width);

    auto* colorRow = new QWidget(insetDetails_);
    auto* colorLayout = flatRow(colorRow);
    insetWell_ =
        new ColorWell([this] { return model_.insetColor(); },
                      [this](styling::Color c) { model_.setInsetColor(c); }, kWellSize, colorRow);
    insetWell_->setObjectName(QStringLiteral("Inset Color"));
    insetWell_->setAccessibleName(QStringLiteral("Inset Color"));
    insetReset_ = new QToolButton(colorRow);
    insetReset_->setAutoRaise(true);
    showResetSymbol();
    insetReset_->setIconSize({16, 16});
    insetReset_->setToolTip(QStringLiteral("Use the screenshot's background colour"));
    connect(insetReset_, &QToolButton::clicked, this, [this] {
        // The screenshot may have given no colour. refresh() hides the button then, and this test
        // keeps the handler from reading an empty optional.
        if (const auto& extracted = model_.extractedBackgroundColor()) {
            model_.setInsetColor(*extracted);
        }
    });
    colorLayout->addWidget(insetWell_);
    colorLayout->addWidget(insetReset_);
    colorLayout->addStretch(1);
    details->addWidget(colorRow);
    box->content().addWidget(insetDetails_);
    // QLayout::addWidget() takes no alignment, unlike the box layout's own version used in the
    // constructor, so it is set in a second step.
    parent->layout()->addWidget(box);
    parent->layout()->setAlignment(box, Qt::AlignLeft);
}

void ControlsPanelView::buildRedact(QWidget* parent) {
    PanelSection* box = buildSection(QStringLiteral("eye.slash"), QStringLiteral("Redact"), parent);
    // Remembered for updateBelowHint(), which measures where this box lies in the scrolled
    // content.
    redactBox_ = box;
    auto* row = new QWidget(box);
    row->setFixedWidth(controlsWidth);
    auto* layout = flatRow(row);
    redactToggle_ = new QCheckBox(QStringLiteral("Redact Sensitive Text"), row);
    redactToggle_->setToolTip(redactToolTip);
    connect(redactToggle_, &QCheckBox::toggled, this,
            [this](bool on) { redaction_.setRedactSensitiveText(on); });
    redactionWell_ = new ColorWell([this] { return redaction_.redactionColor(); },
                                   [this](styling::Color c) { redaction_.setRedactionColor(c); },
                                   kWellSize, row);
    redactionWell_->setMaximumWidth(200);
    layout->addWidget(redactToggle_);
    layout->addWidget(redactionWell_, 0, Qt::AlignLeft);
    layout->addStretch(1);
    box->content().addWidget(row);

    auto* boxRow = new QWidget(box);
    boxRow->setFixedWidth(controlsWidth);
    auto* boxLayout = flatRow(boxRow);
    redactionStatus_ = new QLabel(boxRow);
    redactionStatus_->setForegroundRole(QPalette::PlaceholderText);
    drawBoxButton_ = new QToolButton(boxRow);
    drawBoxButton_->setText(QStringLiteral("Draw Box"));
    drawBoxButton_->setCheckable(true);
    drawBoxButton_->setToolTip(QStringLiteral(
        "Drag over the preview to cover anything with a box of your own. Click a box to remove "
        "it, or to switch a found line off and on."));
    // The panel only passes the switch on through its own signal and keeps no drawing state.
    // refresh() does not touch this button, so it stays as the user left it.
    connect(drawBoxButton_, &QToolButton::toggled, this, &ControlsPanelView::drawBoxesToggled);
    // The stretch gives the label all the spare width, which keeps the button at the right edge
    // however long the status text is.
    boxLayout->addWidget(redactionStatus_, 1);
    boxLayout->addWidget(drawBoxButton_);
    box->content().addWidget(boxRow);
    parent->layout()->addWidget(box);
    parent->layout()->setAlignment(box, Qt::AlignLeft);
}

// The icon is made in the palette's text colour at the time of the call, so it has to be made
// again when the palette changes; changeEvent() does that.
void ControlsPanelView::showResetSymbol() {
    insetReset_->setIcon(
        PanelSymbols::icon(QStringLiteral("arrow.trianglehead.2.clockwise.rotate.90"),
                           palette().color(QPalette::ButtonText)));
}

void ControlsPanelView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        showResetSymbol();
    }
}

void ControlsPanelView::updateBelowHint() {
    // Shown while the redact section's top is out of sight below the scrolled view.
    const int top = redactBox_->mapTo(scroll_->widget(), QPoint(0, 0)).y();
    // The scroll value is the content's y at the top of the view; adding the view's height gives
    // the lowest y in sight.
    const int visibleBottom = scroll_->verticalScrollBar()->value() + scroll_->viewport()->height();
    // The box's middle decides. With its top at 900 and a height of 100 the middle is 950:
    // scrolled to 200 in a view 700 high, the bottom is 900 and the hint shows; scrolled to 250 or
    // more, it goes.
    belowHint_->setVisible(top + redactBox_->height() / 2 > visibleBottom);
}

void ControlsPanelView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new panel height moves the fold, even when the scroll position stays the same.
    updateBelowHint();
}

void ControlsPanelView::buildWatermark(QWidget* parent) {
    PanelSection* box = buildSection(QStringLiteral("drop"), QStringLiteral("Watermark"), parent);
    // Remembered as the place the hint at the bottom scrolls to, so it should stay the last box in
    // the column.
    watermarkBox_ = box;
    watermarkToggle_ = new QCheckBox(QStringLiteral("Show Watermark"), box);
    connect(watermarkToggle_, &QCheckBox::toggled, this,
            [this](bool on) { appState_.setShowWatermark(on); });
    box->content().addWidget(watermarkToggle_);
    watermarkHint_ = new QLabel(QStringLiteral("Not drawn with the inset border"), box);
    watermarkHint_->setObjectName(QStringLiteral("watermarkHint"));
    watermarkHint_->setForegroundRole(QPalette::PlaceholderText);
    box->content().addWidget(watermarkHint_);
    parent->layout()->addWidget(box);
    parent->layout()->setAlignment(box, Qt::AlignLeft);
}

// The constructor does not call this, so the saved presets are read only when the panel's owner
// asks for them.
void ControlsPanelView::loadUserPresets() {
    presets_->loadUserLinearPresets();
    presets_->loadUserMeshPresets();
}

void ControlsPanelView::setStyleMode(StyleMode mode) {
    // Set before the early return, so the picker shows the right segment even when the mode itself
    // does not change.
    stylePicker_->setCurrent(mode == StyleMode::blur ? 0 : 1);
    if (mode == styleMode_) {
        return;
    }
    // The mode is recorded before the model is written. If that write leads straight to refresh(),
    // the mode there already matches and the picker is not set again.
    styleMode_ = mode;
    model_.setUseBlurredBackground(mode == StyleMode::blur);
}

void ControlsPanelView::setGradientType(GradientType type) {
    gradientPicker_->setCurrent(type == GradientType::linear ? 0 : 1);
    if (type == gradientType_) {
        return;
    }
    // As in setStyleMode(), the type is recorded before the model's flag is written, and the
    // gradient area is switched first too, so a refresh() set off by the write finds nothing left
    // to correct.
    gradientType_ = type;
    gradientArea_->setGradientType(type);
    model_.setUseMeshGradient(type == GradientType::mesh);
}

void ControlsPanelView::refresh() {
    // The gradient kind's boxes and the blur box follow the model's flag, not the picker.
    const bool blurred = model_.useBlurredBackground();
    // So do the pickers, when the flags change behind them (an undo, an opened project).
    const StyleMode mode = blurred ? StyleMode::blur : StyleMode::color;
    // Only a difference means the flag was changed by something other than setStyleMode(). The
    // model is not written here, so this correction cannot set off another change.
    if (mode != styleMode_) {
        styleMode_ = mode;
        stylePicker_->setCurrent(blurred ? 0 : 1);
    }
    const GradientType type = model_.useMeshGradient() ? GradientType::mesh : GradientType::linear;
    if (type != gradientType_) {
        gradientType_ = type;
        gradientPicker_->setCurrent(type == GradientType::linear ? 0 : 1);
        // The area has to be told as well, or it would stay on the old kind of gradient while the
        // picker shows the new one.
        gradientArea_->setGradientType(type);
    }
    // The gradient's picker and area give way to the blur box and come back with the colour style,
    // so only one of the two groups is on show.
    gradientBox_->setVisible(!blurred);
    gradientArea_->setVisible(!blurred);
    // The fade runs only when the box is about to appear in a panel already on screen.
    // isVisibleTo() tells whether the box itself is hidden, and isVisible() rules out the first
    // refresh(), made while the panel is being built. Later refreshes with blur still on do not
    // fade again.
    if (blurred && !blurBox_->isVisibleTo(this) && isVisible()) {
        blurBox_->setVisible(true);
        FadeTransition::fadeIn(blurBox_);
    }
    // Covers the remaining cases: hiding the box, and showing it without a fade while the panel is
    // not on screen.
    blurBox_->setVisible(blurred);

    for (SliderRow* row : sliders_) {
        row->refresh();
    }
    const auto show = [](QCheckBox* box, bool on) {
        // Without the blocker, setChecked() would send toggled and run the handler as if the user
        // had clicked. For the inset, that could call enableInset() and replace the border's
        // colour.
        const QSignalBlocker quiet(box);
        box->setChecked(on);
    };
    show(insetToggle_, model_.useInset());
    insetDetails_->setVisible(model_.useInset());
    // With no colour taken from the screenshot there is nothing to go back to, so the button is
    // not offered.
    insetReset_->setVisible(model_.extractedBackgroundColor().has_value());
    // A colour well reads its colour only when it paints, so asking for a repaint is enough to
    // bring it up to date.
    insetWell_->update();
    show(redactToggle_, redaction_.redactSensitiveText());
    redactionWell_->update();
    redactionStatus_->setText(redactionStatusText(redaction_));
    show(watermarkToggle_, appState_.showWatermark());
    // The inset frame leaves no margin for the label: the switch would do nothing.
    watermarkToggle_->setEnabled(!model_.useInset());
    watermarkHint_->setVisible(model_.useInset());
}

QString ControlsPanelView::redactionStatusText(const styling::ScreenshotRedaction& redaction) {
    using State = styling::ScreenshotRedaction::State;
    // The found text and the boxes drawn by hand are reported as separate parts. Three found lines
    // and one box give "3 lines redacted · 1 box drawn"; with redaction off and no boxes, the list
    // is empty and so is the text.
    QStringList parts;
    switch (redaction.state()) {
        case State::pending:
            parts << QStringLiteral("Reading the text…");
            break;
        case State::failed:
            parts << QStringLiteral("Not redacted: the text could not be read");
            break;
        case State::ready: {
            // Only exactly 1 takes the singular, so a screenshot with nothing found reads "0 lines
            // redacted".
            const int lines = redaction.redactedLineCount();
            parts << (lines == 1 ? QStringLiteral("1 line redacted")
                                 : QStringLiteral("%1 lines redacted").arg(lines));
            break;
        }
        case State::off:
            break;
    }
    // Boxes are counted in every state, so they are still reported when text redaction is off,
    // pending or failed.
    const auto drawn = static_cast<int>(redaction.manualBoxes().size());
    if (drawn > 0) {
        parts << (drawn == 1 ? QStringLiteral("1 box drawn")
                             : QStringLiteral("%1 boxes drawn").arg(drawn));
    }
    return parts.join(QStringLiteral(" · "));
}

void ControlsPanelView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    // Slightly lighter than the window colour and 85% opaque, so the panel stands out while what
    // lies behind it still shows faintly. Taking it from the palette makes it follow light and
    // dark themes.
    QColor material = palette().color(QPalette::Window).lighter(104);
    material.setAlphaF(0.85f);
    painter.fillPath(shape, material);
}

}  // namespace tavelo::editor
