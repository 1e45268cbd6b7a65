#pragma once
// A part of a screen whose content depends on the archive's language beyond
// its translated texts (the main menu's demo links). The settings dialog,
// which changes the language, finds it by its node path and asks it to
// follow, knowing no screen.

class LanguageFollower {
public:
    virtual ~LanguageFollower() = default;
    // Shows what the archive's language now allows.
    virtual void follow_language() = 0;
};
