#pragma once
// What the game asks of the settings service (the in-game menu with the
// settings dialog, the handbook and their detail dialogs). The service fills
// `services().settings` (slot `SLOT_SETTINGS`, Scripts/Global/ServiceSlot.h).

class SettingsControl {
public:
    virtual ~SettingsControl() = default;
    // Whether the in-game menu or one of its dialogs is open.
    virtual bool is_opened() const = 0;
    // The in-game menu over the camp or a battle (nothing elsewhere).
    virtual void open_setting_dialog() {}
    // The settings dialog (the main menu's settings button).
    virtual void open_settings() {}
};
