#pragma once

#include <array>
#include <optional>

#include <QString>
#include <QWidget>

#include "intake/HotkeyType.h"
#include "platform/files/BoolSetting.h"
#include "platform/hotkeys/HotkeyStatus.h"

class QLabel;
class QPushButton;

namespace tavelo::home {

class AppearancePicker;
class ChoicePicker;
class CaptureButtons;
class HomeActions;
class HotkeyRecorderField;
class HotkeyStatusLine;
class NoTrayNote;
class ToggleSwitch;

// The home window's page: the program introduces itself, and every preference is set here.
// The switches write their settings at once, the hot-key rows and the folder button call the
// delegate, and the page asks for updates each time it appears.
class HomeView : public QWidget {
    Q_OBJECT
public:
    // The delegate outlives the view.
    explicit HomeView(HomeActions& actions, QWidget* parent = nullptr);

    // Each time the page appears: the update check, the launch-at-login status, the save folder.
    void onHomeAppear();
    void chooseSaveLocation();
    void resetHotkeys();

    // Re-reads the switches from the settings (another part of the program may have changed
    // one).
    void refreshSwitches();
    // Re-reads the save folder (an editor may have asked for one).
    void refreshSaveFolder();

    std::optional<intake::HotkeyType> currentlyListeningType() const {
        return currentlyListeningType_;
    }
    void setCurrentlyListeningType(std::optional<intake::HotkeyType> type);

    // Re-reads one key's state from the registry.
    void refreshHotkeyStatus(intake::HotkeyType type);
    // Carries out the action a key's status line offers (after the user's consent where the
    // desktop's own settings change).
    void applyRemedy(intake::HotkeyType type, platform::HotkeyRemedy remedy);
    // Without a tray: how to reach Tavelo, until the user dismisses it (then never again).
    void showNoTrayNote();
    NoTrayNote* noTrayNote() const { return noTrayNote_; }

    QString saveFolderPath() const { return saveFolderPath_; }
    HotkeyRecorderField* recorderField(intake::HotkeyType type) const;
    HotkeyStatusLine* statusLine(intake::HotkeyType type) const;
    CaptureButtons* captureButtons() const { return captureButtons_; }
    // The switch bound to a settings key.
    ToggleSwitch* switchFor(const QString& settingsKey) const;
    AppearancePicker* appearancePicker() const { return appearancePicker_; }

    static inline const QString noFolderText = QStringLiteral("No folder selected");

private:
    struct SwitchRow {
        platform::BoolSetting setting;
        ToggleSwitch* toggle;
    };

    QWidget* buildHeader();
    QWidget* buildDescriptionCard();
    QWidget* buildCaptureCard();
    QWidget* buildPreferencesCard();
    QWidget* buildHotkeysCard();
    // A titled row holding a setting's picker, with its tooltip.
    QWidget* pickerRow(const QString& title, const QStringList& iconNames, ChoicePicker* picker,
                       const QString& accessibleName, const QString& toolTip);
    QWidget* appearanceRow();
    QWidget* desktopScreenshotRow();
    QWidget* switchRow(const QString& title, const QStringList& iconNames,
                       const platform::BoolSetting& setting, const QString& toolTip);
    QWidget* hotkeyRow(const QString& title, const QStringList& iconNames, const QString& toolTip,
                       intake::HotkeyType type);
    void switchChanged(const SwitchRow& row, bool value);
    void askToSetUpInDesktop();
    void setSaveFolderPath(const QString& path);

    HomeActions& actions_;
    std::array<SwitchRow, 6> switches_{};
    int switchCount_ = 0;
    std::array<HotkeyRecorderField*, intake::hotkeyTypeCount> recorders_{};
    std::array<HotkeyStatusLine*, intake::hotkeyTypeCount> statusLines_{};
    NoTrayNote* noTrayNote_ = nullptr;
    CaptureButtons* captureButtons_ = nullptr;
    std::optional<intake::HotkeyType> currentlyListeningType_;
    QString saveFolderPath_;
    QLabel* saveFolderLabel_ = nullptr;
    AppearancePicker* appearancePicker_ = nullptr;
};

}  // namespace tavelo::home
