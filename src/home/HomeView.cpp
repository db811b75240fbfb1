/*
 * Builds the home window's page out of cards and keeps its widgets in step with the stored
 * settings. The card builders, run from the constructor, record switches, recorder fields and
 * status lines in member arrays, which the refresh methods later walk or index. User changes go
 * outwards: a switch or the appearance picker writes to the settings store and then tells
 * HomeActions where more has to happen, while the hot-key rows go through
 * HomeActions::updateHotkey(). Changes made elsewhere come back through onHomeAppear(),
 * refreshSwitches(), refreshSaveFolder() and the registry's statusChanged signal. The hot-key rows
 * share one optional type, currentlyListeningType_, so at most one of them counts as recording.
 */
#include "home/HomeView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "home/AccentButton.h"
#include "home/AppearancePicker.h"
#include "home/CaptureButtons.h"
#include "home/DesktopScreenshotPicker.h"
#include "home/DesktopShortcutsConsent.h"
#include "home/ElidedLabel.h"
#include "home/HomeActions.h"
#include "home/HomeCard.h"
#include "home/HotkeyRecorderField.h"
#include "home/HotkeyStatusLine.h"
#include "home/NoTrayNote.h"
#include "home/SymbolLabel.h"
#include "home/ToggleSwitch.h"
#include "intake/HotkeyConfig.h"
#include "intake/HotkeyRegistry.h"
#include "platform/LogLine.h"
#include "platform/files/AppearanceSetting.h"
#include "platform/files/SettingsKeys.h"
#include "platform/files/SettingsStore.h"
#include "styling/Styling.h"
#include "update/RunningVersion.h"
#include "update/UpdateSettings.h"

namespace tavelo::home {

namespace {

using intake::HotkeyType;
namespace settings = platform::settings;

constexpr int logoSize = 70;
constexpr qreal logoCornerRadius = 18;
// Serves three purposes that must stay equal: the margin around the logo in its pixmap, the number
// of shadow rings, and the amount buildHeader() takes off its spacing.
constexpr int logoShadowRadius = 5;

QColor paletteColor(styling::SystemColor name) {
    return styling::systemColor(name).toQColor();
}

// The logo fitted into its frame, clipped to a rounded square, over its soft shadow.
QPixmap logoPixmap(qreal ratio) {
    // The pixmap has to hold the shadow as well as the logo: 70 + 2 * 5 = 80 points a side, which
    // at a ratio of 2 makes 160 pixels. With the device pixel ratio set on the pixmap, all the
    // drawing below stays in points.
    const int outer = logoSize + 2 * logoShadowRadius;
    QPixmap pixmap(QSize(outer, outer) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    const QImage logo(QStringLiteral(":/tavelo/logo.png"));
    QPainter painter(&pixmap);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF frame(logoShadowRadius, logoShadowRadius, logoSize, logoSize);
    painter.setPen(Qt::NoPen);
    // The rings are stacked, each with alpha 84 / 5 = 16 in integer division. The band next to the
    // frame lies under all five and is darkest; the outermost band is covered by the largest ring
    // alone. The corner radius grows with the ring so that the curves stay parallel to the logo's.
    for (int ring = logoShadowRadius; ring >= 1; --ring) {
        // Black at 33 % in all, fading outwards.
        painter.setBrush(QColor(0, 0, 0, 84 / logoShadowRadius));
        painter.drawRoundedRect(frame.adjusted(-ring, -ring, ring, ring), logoCornerRadius + ring,
                                logoCornerRadius + ring);
    }
    // The clip is set after the rings are painted, since it would otherwise cut away the shadow,
    // which lies outside the frame.
    QPainterPath clip;
    clip.addRoundedRect(frame, logoCornerRadius, logoCornerRadius);
    painter.setClipPath(clip);
    // If the image cannot be loaded, the pixmap still has its full size and shows the shadow shape
    // alone, so the header's layout does not change.
    if (!logo.isNull()) {
        // The longer side fills the frame and the other is centred. An image of 140 x 70 becomes
        // 70 x 35 and, with the frame's centre at (40, 40), starts at y = 22.5.
        const QSizeF fitted = QSizeF(logo.size()).scaled(frame.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(), fitted);
        target.moveCenter(frame.center());
        painter.drawImage(target, logo);
    }
    return pixmap;
}

// Scales a font in whichever unit it was given. The bold flag is set either way, so a bold base
// comes back regular unless bold is asked for.
QFont scaledFont(const QFont& base, qreal factor, bool bold = false) {
    QFont font = base;
    // pixelSize() is -1 for a font set in points, so a pixel font is scaled in pixels and any
    // other in points. With a factor of 1.25, 13 pixels become 16 (16.25 rounded) and 10 points
    // become 12.5.
    if (font.pixelSize() > 0) {
        font.setPixelSize(qRound(font.pixelSize() * factor));
    } else {
        font.setPointSizeF(font.pointSizeF() * factor);
    }
    font.setBold(bold);
    return font;
}

// Sets a palette role rather than a fixed colour, so the text takes its new colour when the
// palette changes between light and dark.
void useSecondaryColor(QWidget* widget) {
    widget->setForegroundRole(QPalette::PlaceholderText);
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// An icon and its text side by side, as a row's label.
QWidget* symbolAndText(const QString& title, const QStringList& iconNames, QWidget* parent) {
    auto* label = new QWidget(parent);
    auto* layout = new QHBoxLayout(label);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // The icon is as tall as a line of the parent's text. hotkeyRow() repeats this height and the
    // spacing of 8 to indent its status line, so a change to either has to be made there too.
    const int size = parent->fontMetrics().height();
    layout->addWidget(new SymbolLabel(iconNames, std::nullopt, size, label));
    layout->addWidget(new QLabel(title, label));
    return label;
}

}  // namespace

// Needs an actions object that can already answer settingsStore() and hotkeyRegistry(), because
// building the rows and reading the first statuses calls both. The save folder is not read here:
// its label stays empty until onHomeAppear() or refreshSaveFolder() runs.
HomeView::HomeView(HomeActions& actions, QWidget* parent) : QWidget(parent), actions_(actions) {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(24);
    layout->setContentsMargins(36, 36, 36, 36);
    layout->addWidget(buildHeader(), 0, Qt::AlignHCenter);
    // The note has its place in the layout from the start but takes up no room while hidden;
    // showNoTrayNote() reveals it.
    noTrayNote_ = new NoTrayNote(this);
    noTrayNote_->hide();
    connect(noTrayNote_, &NoTrayNote::dismissed, this, [this] {
        // The note counts as seen when it is dismissed, not when it is shown, so a user who closes
        // the window without dismissing it meets it again.
        settings::noTrayNoteSeen.write(actions_.settingsStore(), true);
        noTrayNote_->hide();
    });
    layout->addWidget(noTrayNote_);
    layout->addWidget(buildDescriptionCard());
    // The ways in first: the captures, then the keys that reach them (and whether they work).
    layout->addWidget(buildCaptureCard());
    layout->addWidget(buildHotkeysCard());
    layout->addWidget(buildPreferencesCard());
    // Takes up spare height below the cards, so they keep their own height in a tall window.
    layout->addStretch();
    setMinimumWidth(340);
    // The registry is optional. Without one nothing is connected, and the loop below leaves the
    // status lines as they were built.
    if (intake::HotkeyRegistry* registry = actions_.hotkeyRegistry()) {
        connect(registry, &intake::HotkeyRegistry::statusChanged, this,
                &HomeView::refreshHotkeyStatus);
    }
    // The signal reports later changes only, so the state the registry has now is fetched once per
    // key. This has to follow buildHotkeysCard(), which creates the status lines.
    for (HotkeyType type : {HotkeyType::screenshot, HotkeyType::clipboard, HotkeyType::selectArea,
                            HotkeyType::textFromArea}) {
        refreshHotkeyStatus(type);
    }
}

QWidget* HomeView::buildHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    // The logo's pixmap already carries 5 points of shadow margin on its right, so a spacing of 24
    // - 5 = 19 leaves 24 points between the logo itself and the name.
    row->setSpacing(24 - logoShadowRadius);
    auto* logo = new QLabel(header);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setPixmap(logoPixmap(devicePixelRatioF()));
    row->addWidget(logo, 0, Qt::AlignVCenter);

    auto* names = new QVBoxLayout;
    names->setSpacing(5);
    auto* name = new QLabel(QStringLiteral("Tavelo"), header);
    QFont nameFont = font();
    // Qt tries the families in order and uses the first one installed, ending with the page's own
    // font.
    nameFont.setFamilies({QStringLiteral("Quicksand"), QStringLiteral("Nunito"),
                          QStringLiteral("Comfortaa"), font().family()});
    nameFont.setPixelSize(36);
    nameFont.setBold(true);
    name->setFont(nameFont);
    auto* subtitle = new QLabel(QStringLiteral("Screenshot Designer"), header);
    subtitle->setFont(scaledFont(font(), 1.25));
    useSecondaryColor(subtitle);
    names->addWidget(name);
    names->addWidget(subtitle);
    row->addLayout(names);
    row->setAlignment(names, Qt::AlignVCenter);
    return header;
}

QWidget* HomeView::buildDescriptionCard() {
    auto* card = new HomeCard(0.10, this);
    auto* row = new QHBoxLayout(card);
    // HomeCard paints its rectangle 3 points inside the widget at the left and right to leave room
    // for the shadow. A margin of 16 + 3 = 19 therefore puts the content 16 points from the
    // visible side edges.
    row->setContentsMargins(16 + HomeCard::shadowMargin, 16 + HomeCard::shadowMargin,
                            16 + HomeCard::shadowMargin, 16 + HomeCard::shadowMargin);
    row->setSpacing(16);
    auto* frame = new QWidget(card);
    frame->setFixedSize(44, 44);
    auto* icon = new SymbolLabel(
        {QStringLiteral("image-x-generic-symbolic"), QStringLiteral("image-x-generic")},
        paletteColor(styling::SystemColor::cyan), 34, frame);
    // Centres the 34-point icon in its frame: 5 + 34 + 5 = 44.
    icon->move(5, 5);
    row->addWidget(frame, 0, Qt::AlignTop);
    auto* text = new QLabel(
        QStringLiteral("Tavelo instantly opens after you take a screenshot, letting you add "
                       "gradients, blurred backgrounds, corner radius, and shadows. Save gradients "
                       "as presets for quick reuse."),
        card);
    text->setWordWrap(true);
    useSecondaryColor(text);
    row->addWidget(text, 1, Qt::AlignTop);
    return card;
}

// A card with a section header (cyan symbol and headline title), a divider and a column of
// rows; returns the card and hands back the column to fill.
static QWidget* sectionCard(const QString& title, const QStringList& iconNames, QWidget* parent,
                            QVBoxLayout** rows) {
    auto* card = new HomeCard(0.09, parent);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16 + HomeCard::shadowMargin, 16 + HomeCard::shadowMargin,
                               16 + HomeCard::shadowMargin, 16 + HomeCard::shadowMargin);
    column->setSpacing(16);
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    const int iconSize = parent->fontMetrics().height() + 2;
    header->addWidget(
        new SymbolLabel(iconNames, paletteColor(styling::SystemColor::cyan), iconSize, card));
    auto* heading = new QLabel(title, card);
    heading->setFont(scaledFont(parent->font(), 1.0, true));
    header->addWidget(heading);
    header->addStretch();
    column->addLayout(header);
    column->addWidget(divider(card));
    *rows = new QVBoxLayout;
    (*rows)->setSpacing(14);
    // The column is created without a parent; adding it here gives it to the card's layout, which
    // then owns it. Rows added to it later become children of the card, even though the row
    // builders create them with the page as parent.
    column->addLayout(*rows);
    return card;
}

QWidget* HomeView::buildCaptureCard() {
    QVBoxLayout* rows = nullptr;
    QWidget* card = sectionCard(
        QStringLiteral("Capture"),
        {QStringLiteral("camera-photo-symbolic"), QStringLiteral("camera-photo")}, this, &rows);
    captureButtons_ = new CaptureButtons(card);
    connect(captureButtons_, &CaptureButtons::captureChosen, this,
            [this](intake::CaptureMode mode) { actions_.captureFromHome(mode); });
    rows->addWidget(captureButtons_);
    return card;
}

// Order matters inside: the final refreshSwitches() walks the switches and uses the appearance
// picker without a null check, so the switch rows and appearanceRow() have to come first.
QWidget* HomeView::buildPreferencesCard() {
    QVBoxLayout* rows = nullptr;
    QWidget* card = sectionCard(
        QStringLiteral("Preferences"),
        {QStringLiteral("emblem-system-symbolic"), QStringLiteral("preferences-system")}, this,
        &rows);
    rows->addWidget(
        switchRow(QStringLiteral("Launch at Login"),
                  {QStringLiteral("system-shutdown-symbolic"), QStringLiteral("system-shutdown")},
                  settings::launchAtLoginEnabled, {}));
    rows->addWidget(switchRow(
        QStringLiteral("Show this window after login"),
        {QStringLiteral("focus-windows-symbolic"), QStringLiteral("window-restore-symbolic")},
        settings::showHomeOnLogin,
        QStringLiteral("If enabled, Tavelo will show this Home window when it starts (e.g., at "
                       "login). If off, it stays in the tray.")));
    rows->addWidget(switchRow(
        QStringLiteral("Close window after Save"),
        {QStringLiteral("document-save-symbolic"), QStringLiteral("document-save")},
        settings::closeOnSaveEnabled,
        QStringLiteral("If enabled, Tavelo will automatically close the window after saving an "
                       "image.")));
    rows->addWidget(switchRow(
        QStringLiteral("Close window after Copy"),
        {QStringLiteral("edit-paste-symbolic"), QStringLiteral("edit-paste")},
        settings::closeOnCopyEnabled,
        QStringLiteral("If enabled, Tavelo will automatically close the window after copying an "
                       "image to the clipboard.")));
    rows->addWidget(switchRow(
        QStringLiteral("Play sound on screenshot"),
        {QStringLiteral("audio-volume-high-symbolic"), QStringLiteral("audio-volume-high")},
        settings::playSoundOnScreenshot,
        QStringLiteral("If enabled, Tavelo will play a sound effect when you take a screenshot via "
                       "its hotkeys.")));
    // A build without the update check leaves this row out. Five switches are then in use, the
    // sixth slot of switches_ keeps a null toggle, and switchFor() returns null for this setting's
    // key.
    if (update::updateCheckBuiltIn) {
        rows->addWidget(switchRow(
            QStringLiteral("Check for updates"),
            {QStringLiteral("software-update-available-symbolic"),
             QStringLiteral("system-software-update")},
            settings::checkForUpdatesEnabled,
            QStringLiteral("If enabled, Tavelo asks its website for the newest version each time "
                           "this window opens, and tells you when there is a newer one. Off, "
                           "Tavelo makes no network connection of its own.")));
    }

    rows->addWidget(appearanceRow());
    rows->addWidget(desktopScreenshotRow());

    auto* folderRow = new QHBoxLayout;
    folderRow->setSpacing(8);
    auto* choose = new AccentButton(QStringLiteral("Choose Save Location…"), this);
    choose->setObjectName(QStringLiteral("chooseSaveLocation"));
    choose->setToolTip(QStringLiteral("Lets you choose a folder where screenshots will be saved."));
    connect(choose, &QPushButton::clicked, this, &HomeView::chooseSaveLocation);
    // Kept as a member because setSaveFolderPath() writes to it without a null check. It gets the
    // stretch in the row, so the path has all the width the button leaves.
    saveFolderLabel_ = new ElidedLabel(this);
    saveFolderLabel_->setObjectName(QStringLiteral("saveFolderPath"));
    saveFolderLabel_->setFont(scaledFont(font(), 0.85));
    useSecondaryColor(saveFolderLabel_);
    folderRow->addWidget(choose);
    folderRow->addWidget(saveFolderLabel_, 1);
    rows->addLayout(folderRow);
    // The switches and the appearance picker are created without a value; this gives them the
    // stored ones before the page is first seen.
    refreshSwitches();
    return card;
}

// Creates a switch and registers it with its setting, so that refreshSwitches() can load it and
// switchChanged() can store it. The toggle's object name is the settings key.
QWidget* HomeView::switchRow(const QString& title, const QStringList& iconNames,
                             const platform::BoolSetting& setting, const QString& toolTip) {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(symbolAndText(title, iconNames, this));
    layout->addStretch();
    auto* toggle = new ToggleSwitch(row);
    toggle->setObjectName(setting.key);
    toggle->setAccessibleName(title);
    layout->addWidget(toggle);
    if (!toolTip.isEmpty()) {
        row->setToolTip(toolTip);
    }
    // Takes the next free slot with no bounds check. switches_ holds six entries and
    // buildPreferencesCard() adds up to six, so a seventh switch needs a larger array.
    const int index = switchCount_++;
    switches_[index] = SwitchRow{setting, toggle};
    // The lambda keeps the slot's index and looks the entry up when the switch is toggled. The
    // slot is filled above and not reassigned afterwards, so the index keeps meaning this row.
    connect(toggle, &ToggleSwitch::toggled, this,
            [this, index](bool value) { switchChanged(switches_[index], value); });
    return row;
}

// Shared by the appearance and desktop screenshot rows. The caller creates the picker and connects
// it where needed; adding it to the layout makes it a child of the row. The accessible name is
// passed separately because the title contains an ampersand for its mnemonic.
QWidget* HomeView::pickerRow(const QString& title, const QStringList& iconNames,
                             ChoicePicker* picker, const QString& accessibleName,
                             const QString& toolTip) {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* label = symbolAndText(title, iconNames, this);
    layout->addWidget(label);
    layout->addStretch();
    // The title's mnemonic (Alt+A, Alt+S) reaches it from the keyboard.
    label->findChild<QLabel*>()->setBuddy(picker);
    picker->setAccessibleName(accessibleName);
    layout->addWidget(picker);
    row->setToolTip(toolTip);
    return row;
}

QWidget* HomeView::appearanceRow() {
    appearancePicker_ = new AppearancePicker(this);
    appearancePicker_->setObjectName(QString(settings::appearance));
    connect(appearancePicker_, &AppearancePicker::chosen, this,
            [this](platform::AppearanceChoice choice) {
                // Written before the notification, since appearanceChangedFromHome() expects the
                // setting to hold the new choice already.
                platform::AppearanceSetting::write(actions_.settingsStore(), choice);
                actions_.appearanceChangedFromHome();
            });
    return pickerRow(
        QStringLiteral("&Appearance"),
        {QStringLiteral("weather-clear-night-symbolic"),
         QStringLiteral("preferences-desktop-appearance-symbolic")},
        appearancePicker_, QStringLiteral("Appearance"),
        QStringLiteral("System follows the desktop's light or dark style; Light or Dark keeps "
                       "Tavelo's windows that way whatever the desktop uses."));
}

QWidget* HomeView::desktopScreenshotRow() {
    // This picker receives the settings store itself, so no signal is connected here. It is not
    // kept in a member either, and refreshSwitches() does not touch it.
    auto* picker = new DesktopScreenshotPicker(actions_.settingsStore(), this);
    picker->setObjectName(QString(settings::desktopScreenshotAction));
    return pickerRow(
        QStringLiteral("Desktop &screenshots"),
        {QStringLiteral("camera-photo-symbolic"), QStringLiteral("camera-photo")}, picker,
        QStringLiteral("When the desktop takes a screenshot"),
        QStringLiteral("A screenshot taken with the desktop's own Print Screen key (saved to the "
                       "Desktop or to Pictures/Screenshots): Tavelo can offer to style it in a "
                       "notification, open it in the editor at once, or leave it alone."));
}

QWidget* HomeView::buildHotkeysCard() {
    QVBoxLayout* rows = nullptr;
    QWidget* card = sectionCard(
        QStringLiteral("Hot Keys"),
        {QStringLiteral("input-keyboard-symbolic"), QStringLiteral("input-keyboard")}, this, &rows);
    rows->addWidget(hotkeyRow(
        QStringLiteral("Take screenshot and edit:"),
        {QStringLiteral("insert-image-symbolic"), QStringLiteral("image-x-generic-symbolic")}, {},
        HotkeyType::screenshot));
    rows->addWidget(hotkeyRow(
        QStringLiteral("Take & copy screenshot to Clipboard:"),
        {QStringLiteral("edit-paste-symbolic"), QStringLiteral("edit-paste")},
        QStringLiteral("This hotkey takes a screenshot and copies it directly to the clipboard "
                       "without opening the preview."),
        HotkeyType::clipboard));
    rows->addWidget(hotkeyRow(
        QStringLiteral("Select Area Screenshot and edit:"),
        {QStringLiteral("zoom-fit-best-symbolic"), QStringLiteral("edit-select-all-symbolic")},
        QStringLiteral("This hotkey lets you drag over the part of the screen you want, or click a "
                       "window, and opens that area in the editor."),
        HotkeyType::selectArea));
    rows->addWidget(hotkeyRow(
        QStringLiteral("Copy text from an area:"),
        {QStringLiteral("edit-copy-symbolic"), QStringLiteral("edit-copy")},
        QStringLiteral("Pick an area of the screen: its text is read on this computer and copied. "
                       "Not set at first; press Backspace while recording to clear it again."),
        HotkeyType::textFromArea));

    auto* reset = new AccentButton(QStringLiteral("Reset Hotkeys to Default"), this);
    reset->setObjectName(QStringLiteral("resetHotkeys"));
    connect(reset, &QPushButton::clicked, this, &HomeView::resetHotkeys);
    auto* resetRow = new QVBoxLayout;
    resetRow->setContentsMargins(0, 8, 0, 0);
    resetRow->addWidget(reset, 0, Qt::AlignLeft);
    rows->addLayout(resetRow);
    return card;
}

// Builds one hot key's recorder field and status line and files both under the type's number,
// where recorderField() and statusLine() find them. The numbers of HotkeyType must therefore run
// from 0 to below hotkeyTypeCount.
QWidget* HomeView::hotkeyRow(const QString& title, const QStringList& iconNames,
                             const QString& toolTip, HotkeyType type) {
    // The row's key, and under it the line that says whether that key works.
    auto* block = new QWidget(this);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* row = new QWidget(block);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(symbolAndText(title, iconNames, this));
    layout->addStretch();
    column->addWidget(row);
    auto* statusLine = new HotkeyStatusLine(block);
    statusLine->setObjectName(QStringLiteral("hotkeyStatus-%1").arg(static_cast<int>(type)));
    // Indented under the title, past its icon.
    statusLine->setContentsMargins(fontMetrics().height() + 8, 0, 0, 0);
    column->addWidget(statusLine);
    statusLines_[static_cast<std::size_t>(type)] = statusLine;
    connect(statusLine, &HotkeyStatusLine::remedyChosen, this,
            [this, type](platform::HotkeyRemedy remedy) { applyRemedy(type, remedy); });

    // The field holds no recording state of its own here: these callbacks read and write the
    // page's currentlyListeningType_, which is how starting one row ends another.
    HotkeyRecorderField::Listening listening;
    listening.get = [this, type] { return currentlyListeningType_ == type; };
    listening.set = [this, type](bool value) {
        if (value) {
            // A field may give up recording after another has taken over. If the clipboard row has
            // just become current and the screenshot row then reports false, clearing without the
            // comparison below would stop the clipboard row.
            setCurrentlyListeningType(type);
        } else if (currentlyListeningType_ == type) {
            setCurrentlyListeningType(std::nullopt);
        }
    };
    listening.onStartListening = [this, type] { setCurrentlyListeningType(type); };
    auto* field = new HotkeyRecorderField(type, std::move(listening), &actions_, row);
    field->setMaximumWidth(100);

    // Read once: a stored value that does not decode shows the default and stays as stored.
    const std::optional<QByteArray> stored =
        actions_.settingsStore().data(intake::HotkeyRegistry::settingsKey(type));
    const intake::HotkeyConfig config =
        (stored ? intake::HotkeyConfig::decoded(*stored) : std::nullopt)
            .value_or(intake::HotkeyRegistry::defaultConfig(type));
    // Set before the signals are connected, so showing the stored combination does not run apply,
    // which would store it and register the hot keys again.
    field->setCombination(config.keyCode, config.modifierFlags);

    // Every change of either value applies the row's current pair.
    const auto apply = [this, field, type] {
        // Both values are read from the field when a signal arrives, so a change of one is sent
        // together with the current other. If both signals fire for one recording, the update runs
        // twice.
        actions_.updateHotkey(type, field->keyCode(), field->modifierFlags());
    };
    connect(field, &HotkeyRecorderField::keyCodeChanged, this, apply);
    connect(field, &HotkeyRecorderField::modifierFlagsChanged, this, apply);
    recorders_[static_cast<std::size_t>(type)] = field;
    layout->addWidget(field);
    if (!toolTip.isEmpty()) {
        row->setToolTip(toolTip);
    }
    return block;
}

// Null until hotkeyRow() has built the row for this type.
HotkeyRecorderField* HomeView::recorderField(HotkeyType type) const {
    return recorders_[static_cast<std::size_t>(type)];
}

HotkeyStatusLine* HomeView::statusLine(HotkeyType type) const {
    return statusLines_[static_cast<std::size_t>(type)];
}

// Does nothing when the row is not built yet or the host has no registry, so it can be called at
// any time.
void HomeView::refreshHotkeyStatus(HotkeyType type) {
    HotkeyStatusLine* line = statusLine(type);
    const intake::HotkeyRegistry* registry = actions_.hotkeyRegistry();
    if (!line || !registry) {
        return;
    }
    line->showStatus(registry->status(type));
}

// Recording another key works without a registry; both desktop remedies do nothing when there is
// none.
void HomeView::applyRemedy(HotkeyType type, platform::HotkeyRemedy remedy) {
    intake::HotkeyRegistry* registry = actions_.hotkeyRegistry();
    switch (remedy) {
        case platform::HotkeyRemedy::none:
            return;
        case platform::HotkeyRemedy::recordAnother: {
            // As two clicks on the field would: chosen, then armed for the next key.
            HotkeyRecorderField* field = recorderField(type);
            // Making this row current first refreshes all the fields, so a row that was recording
            // gives way before this one takes the focus and starts to listen.
            setCurrentlyListeningType(type);
            field->textField()->setFocus(Qt::OtherFocusReason);
            field->startListening();
            return;
        }
        case platform::HotkeyRemedy::setUpInDesktop:
            // This remedy goes through a question first; the registry's service is asked to apply
            // it from that question's callback, not here.
            askToSetUpInDesktop();
            return;
        case platform::HotkeyRemedy::openDesktopSettings:
            if (registry) {
                platform::logLine(QStringLiteral("⌨️ Opening the desktop's shortcut settings"));
                registry->service().applyRemedy(remedy);
            }
            return;
    }
}

void HomeView::askToSetUpInDesktop() {
    intake::HotkeyRegistry* registry = actions_.hotkeyRegistry();
    if (!registry) {
        return;
    }
    // The callback can outlast this call, so it holds a QPointer, which becomes null if the
    // registry is destroyed in the meantime. It captures nothing of the page, so it does not
    // depend on the page still existing.
    QPointer<intake::HotkeyRegistry> target(registry);
    DesktopShortcutsConsent::ask(
        window(),
        DesktopShortcutsConsent::shortcutsOf(*registry, QCoreApplication::applicationFilePath()),
        [target] {
            if (target) {
                platform::logLine(
                    QStringLiteral("⌨️ Adding Tavelo's hot keys to the desktop's shortcuts"));
                // Calls the service directly. Going through HomeView::applyRemedy() again would
                // ask the user once more instead of acting.
                target->service().applyRemedy(platform::HotkeyRemedy::setUpInDesktop);
            }
        });
}

void HomeView::showNoTrayNote() {
    if (settings::noTrayNoteSeen.read(actions_.settingsStore())) {
        return;
    }
    noTrayNote_->show();
}

// Searches the slots in use by settings key. The result is null for a key without a switch, so
// callers have to check it.
ToggleSwitch* HomeView::switchFor(const QString& settingsKey) const {
    for (int i = 0; i < switchCount_; ++i) {
        if (switches_[i].setting.key == settingsKey) {
            return switches_[i].toggle;
        }
    }
    return nullptr;
}

// Passing std::nullopt ends recording for all rows. The member is set before the fields are
// refreshed because they look it up through their get callback.
void HomeView::setCurrentlyListeningType(std::optional<HotkeyType> type) {
    currentlyListeningType_ = type;
    for (HotkeyRecorderField* field : recorders_) {
        // Entries are null while the hot-key rows are still being built.
        if (field) {
            field->refresh();
        }
    }
}

// Loads the stored values into the switches and the appearance picker. It walks up to
// switchCount_, not the array's size, because unused slots have no toggle.
void HomeView::refreshSwitches() {
    platform::SettingsStore& store = actions_.settingsStore();
    for (int i = 0; i < switchCount_; ++i) {
        const SwitchRow& row = switches_[i];
        // Without the blocker, a toggled signal from setChecked() would reach switchChanged().
        // Merely showing an autostart state changed elsewhere would then write the setting back
        // and call launchAtLoginChangedFromHome().
        const QSignalBlocker quiet(row.toggle);
        row.toggle->setChecked(row.setting.read(store));
    }
    appearancePicker_->showChoice(platform::AppearanceSetting::read(store));
}

void HomeView::switchChanged(const SwitchRow& row, bool value) {
    // The value is stored first because launchAtLoginChangedFromHome() relies on the setting
    // already being up to date.
    row.setting.write(actions_.settingsStore(), value);
    if (row.setting.key == settings::launchAtLoginEnabled.key) {
        actions_.launchAtLoginChangedFromHome(value);
    }
    // Switching the check on starts one at once instead of waiting for the page to appear again;
    // switching it off only stores the value.
    if (row.setting.key == settings::checkForUpdatesEnabled.key && value) {
        actions_.startUpdateCheck(update::runningVersion());
    }
}

void HomeView::setSaveFolderPath(const QString& path) {
    saveFolderPath_ = path;
    saveFolderLabel_->setText(path);
    // The label may cut the middle out of a long path, so the tooltip carries it whole.
    saveFolderLabel_->setToolTip(path);
}

void HomeView::onHomeAppear() {
    actions_.startUpdateCheck(update::runningVersion());
    // Has to run before refreshSwitches(): it brings the setting into line with the real autostart
    // registration, and the switch then shows that setting. The other way round, the switch would
    // show the old value until the next refresh.
    actions_.copyLaunchAtLoginStatusIntoSetting();
    refreshSwitches();
    // With no folder, the placeholder text is stored as if it were the path. Code that calls
    // saveFolderPath() has to compare with noFolderText before using the result as a folder.
    setSaveFolderPath(actions_.resolveSaveFolder().value_or(noFolderText));
}

void HomeView::refreshSaveFolder() {
    setSaveFolderPath(actions_.resolveSaveFolder().value_or(noFolderText));
}

void HomeView::chooseSaveLocation() {
    actions_.promptForSaveFolder();
    // The prompt returns no result, so the folder is read back afterwards, whatever the user did
    // in it.
    setSaveFolderPath(actions_.resolveSaveFolder().value_or(noFolderText));
    platform::logLine(QStringLiteral("Updated saveFolderPath: ") + saveFolderPath_);
}

// Puts the default combinations into the fields without their signals, then applies them in two
// rounds: each type once in any case, and again for each value that differed. All four recorder
// fields must exist, as they are used without a null check.
void HomeView::resetHotkeys() {
    struct Change {
        HotkeyType type;
        int changedValues;
    };
    std::array<Change, intake::hotkeyTypeCount> changes{};
    for (HotkeyType type : {HotkeyType::screenshot, HotkeyType::clipboard, HotkeyType::selectArea,
                            HotkeyType::textFromArea}) {
        HotkeyRecorderField* field = recorderField(type);
        const intake::HotkeyConfig config = intake::HotkeyRegistry::defaultConfig(type);
        // Counted before the field is overwritten, giving 0 to 2. A row with another key but the
        // default modifiers counts 1, so it is updated twice in all; an untouched row counts 0 and
        // is updated once.
        const int changed = int(field->keyCode() != config.keyCode) +
                            int(field->modifierFlags() != config.modifierFlags);
        changes[static_cast<std::size_t>(type)] = {type, changed};
        // Keeps setCombination() from running the row's apply while the other fields may still
        // show their old combinations.
        const QSignalBlocker quiet(field);
        field->setCombination(config.keyCode, config.modifierFlags);
    }
    const auto defaultFor = intake::HotkeyRegistry::defaultConfig;
    const intake::HotkeyConfig screenshot = defaultFor(HotkeyType::screenshot);
    const intake::HotkeyConfig clipboard = defaultFor(HotkeyType::clipboard);
    const intake::HotkeyConfig selectArea = defaultFor(HotkeyType::selectArea);
    // These calls do not depend on the counts. A stored value that does not decode is shown as the
    // default and so counts as unchanged, yet the reset still has to pass the default on for it.
    actions_.updateScreenshotHotkey(screenshot.keyCode, screenshot.modifierFlags);
    actions_.updateClipboardHotkey(clipboard.keyCode, clipboard.modifierFlags);
    actions_.updateSelectAreaHotkey(selectArea.keyCode, selectArea.modifierFlags);
    const intake::HotkeyConfig textFromArea = defaultFor(HotkeyType::textFromArea);
    actions_.updateTextFromAreaHotkey(textFromArea.keyCode, textFromArea.modifierFlags);
    // Then each value the reset changed applies its row once more, as any change does.
    for (const Change& change : changes) {
        for (int i = 0; i < change.changedValues; ++i) {
            const intake::HotkeyConfig config = intake::HotkeyRegistry::defaultConfig(change.type);
            actions_.updateHotkey(change.type, config.keyCode, config.modifierFlags);
        }
    }
}

}  // namespace tavelo::home
