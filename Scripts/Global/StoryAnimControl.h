#pragma once
// What the game asks of the story animation service. The service fills
// `services().story_anim` (slot `SLOT_STORY`, Scripts/Global/ServiceSlot.h).

#include <string>

class StoryAnimControl {
public:
    virtual ~StoryAnimControl() = default;
    // Plays the story of a key ("fristGameBattleInfo", "1001EndInfo",
    // "task-1002"), recording it as under way.
    virtual void play_game_story(const std::string& key) = 0;
    // Ends the story animation that is playing.
    virtual void stop_story_anim() = 0;
    // Whether a story animation is playing now.
    virtual bool is_opened() const = 0;
    // The camp's start-up: plays again, from its start, a story whose key is
    // still recorded in the game record.
    virtual void check_and_play_unfinished_story() {}
    // Leaving for the main menu: the story stops where it is; its key stays
    // recorded so that the next camp entry plays it again.
    virtual void check_and_stop_unfinished_story() {}
};
