#pragma once
// What the dialogue player asks of the story animation service: ending the
// story animation that is playing. The service registers itself in
// `services().story_anim`.

#include <string>

class StoryAnimControl {
public:
    virtual ~StoryAnimControl() = default;
    // Plays the story of a key ("fristGameBattleInfo", "1001EndInfo",
    // "task-1002"), recording it as under way.
    virtual void play_game_story(const std::string& /*key*/) {}
    virtual void stop_story_anim() = 0;
};
