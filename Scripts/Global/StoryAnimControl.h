#pragma once
// What the dialogue player asks of the story animation service: ending the
// story animation that is playing. The service registers itself in
// `services().story_anim`.

class StoryAnimControl {
public:
    virtual ~StoryAnimControl() = default;
    virtual void stop_story_anim() = 0;
};
