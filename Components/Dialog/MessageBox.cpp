/*
 * Shows one message at a time over a unit, as an emotion icon, a skill picture or a text in a
 * fitted box. play_message picks the kind from the text, hides all the parts and shows those it
 * needs; stop_message, called by hand or by the timer, closes by the kind remembered in msgType_.
 * The open or closed state decides whether a new message is taken and whether a stop does
 * anything. All three kinds are placed relative to the node's origin, where the tail's tip lies.
 */
#include "Components/Dialog/MessageBox.h"

#include <algorithm>

#include "Components/Common/PanelFrame.h"
#include "ComponentsEffect/ShakeEffect.h"
#include "Scripts/Global/Services.h"
#include "engine/animation/animation.h"
#include "engine/animation/tween.h"
#include "engine/core/log.h"
#include "engine/core/timer.h"
#include "engine/render/assets.h"
#include "engine/render/sprite.h"
#include "engine/text/font.h"
#include "engine/text/regex.h"

using dl::Vec2;

namespace {

constexpr int TEXT_BUBBLE_Z = 1;

constexpr const char* BOX_TEXTURE = "Assets/Images/GUI/MessageBox/msgbox-panel";
constexpr const char* BADGE_TEXTURE = "Assets/Images/GUI/MessageBox/msgbox-badge";
constexpr const char* MOJI_FOLDER = "Assets/Images/GUI/MessageBox/msgmoji-icon/";
constexpr int MOJI_FRAMES = 2;
constexpr double MOJI_FPS = 4;

// The part of a bubble text between its first colon and the next one (or
// the end): the emotion of "msgmoji:love", the skill of "msgskill:101-11".
std::string name_after_colon(const std::string& text) {
    // For "msgskill:101-11" the colon is at 8 and no second one follows, so the rest, "101-11", is
    // returned. "msgmoji:love:x" gives "love", and a text without a colon gives an empty name.
    size_t colon = text.find(':');
    if (colon == std::string::npos) return "";
    size_t end = text.find(':', colon + 1);
    return text.substr(colon + 1, end == std::string::npos ? std::string::npos : end - colon - 1);
}

// The tail: its picture when there is one, else a small triangle in the
// box's colours, its tip in the bottom left corner.
dl::TextureRef badge_texture() {
    if (!dl::assets::find_file(BADGE_TEXTURE, {".png", ".PNG"}).empty())
        return dl::assets::image(BADGE_TEXTURE);
    // Drawn once and then shared by every box that lacks the picture file.
    static dl::TextureRef made = [] {
        dl::TextureRef box = dl::assets::image(BOX_TEXTURE);
        const dl::Image& b = box->image();
        const uint32_t edge = b.empty() ? 0xFFE0E0E0u : b.at(0, 0);
        // The pixel at (4, 4) lies inside the box's 3-pixel border; the size check keeps the read
        // within a small or empty image, which gets a plain grey instead.
        const uint32_t fill = b.width > 4 && b.height > 4 ? b.at(4, 4) : 0xFF303030u;
        dl::Image img(6, 5, 0);
        // Row y is filled from x = 0 to 5 - y: six pixels in row 0, two in row 4. The first and
        // last pixel of a row take the edge colour, so row 4 is all edge and forms the tip.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x <= 5 - y && x < 6; ++x)
                img.set(x, y, (x == 0 || x == 5 - y) ? edge : fill);
        return dl::make_texture(std::move(img), BADGE_TEXTURE);
    }();
    return made;
}

} // namespace

// ---------------- AutoRichLabel ----------------

AutoRichLabel::AutoRichLabel(std::string name) : dl::RichTextLabel(std::move(name)) {
    set_font_size(FONT_SIZE);
    set_mouse_filter(dl::MouseFilter::Ignore);
    set_size({0, 0});
}

std::string AutoRichLabel::strip_tags(std::string_view text) {
    // Only the brackets and what is inside them go: "[b]hi[/b]" becomes "hi". An empty pair "[]"
    // stays, since the pattern asks for at least one character between them.
    static const dl::Regex tag(R"(\[[^\]]+\])", dl::Regex::BYTES);
    return tag.replace(text, [](const dl::RegexMatch&) { return std::string(); });
}

void AutoRichLabel::set_text(const std::string& text) {
    if (text.empty()) {
        dl::RichTextLabel::set_text("");
        set_size({0, 0});
        return;
    }
    const std::string plain = strip_tags(text);
    double widest = 0;
    size_t start = 0;
    // For "ab\ncd" (size 5) the lines start at 0 and 3, then start becomes 6 and the loop ends. A
    // trailing newline leaves start equal to the size, which gives one empty line that is skipped.
    while (start <= plain.size()) {
        size_t end = plain.find('\n', start);
        if (end == std::string::npos) end = plain.size();
        std::string_view line(plain.data() + start, end - start);
        if (!line.empty())
            widest = std::max(widest, dl::Font::main().text_width(line, font_size()));
        start = end + 1;
    }
    const Vec2 need = dl::measure_rich_text(plain, font_size(), std::min(maxLabelLength, widest));
    set_size({need.x + 2, need.y + 1});
    dl::RichTextLabel::set_text(text);
}

// ---------------- MsgMoji ----------------

const std::vector<std::string>& MsgMoji::emotion_names() {
    static const std::vector<std::string> n = {"speak",    "music", "anger",    "sweat", "sleep",
                                               "question", "love",  "restless", "amaze"};
    return n;
}

MsgMoji::MsgMoji(std::string name) : dl::Control(std::move(name)) {
    set_size({SIZE, SIZE});
    // It stands on the origin of its bubble, centred over it.
    set_position({-SIZE / 2, -SIZE});
    set_mouse_filter(dl::MouseFilter::Ignore);
    bg_ = make_child<PanelFrame>("bg");
    bg_->set_texture_path(BOX_TEXTURE);
    bg_->set_patch_margins(3, 3, 3, 3);
    bg_->set_size({SIZE, SIZE});
    bg_->set_mouse_filter(dl::MouseFilter::Ignore);
    emotion_ = make_child<dl::AnimatedSprite>("Emotion");
    emotion_->set_position({SIZE / 2, SIZE / 2});
    auto frames = std::make_shared<dl::SpriteFrames>();
    for (const auto& e : emotion_names()) {
        frames->add_animation(e, MOJI_FPS, true);
        // Picture names count from 1, such as "love1" and "love2". Two frames at 4 a second make a
        // cycle of half a second.
        for (int i = 1; i <= MOJI_FRAMES; ++i)
            frames->add_frame(e, dl::assets::image(dl::str(MOJI_FOLDER, e, i)));
    }
    emotion_->set_frames(frames);
    emotion_->set_animation("speak");
}

void MsgMoji::play_msgmoji(const std::string& text) {
    bg_->set_flip_h(boxDirection != "left");
    std::string emotion = name_after_colon(text);
    // A text with nothing after its colon yields an empty name, which has no clip and so ends up
    // here too.
    if (!emotion_->frames()->has_animation(emotion)) {
        dl::log::warn(dl::str("[MsgMoji] play_msgmoji 动画不存在: ", emotion));
        emotion = "speak";
    }
    emotion_->play(emotion);
}

// ---------------- MsgSkill ----------------

MsgSkill::MsgSkill(std::string name) : dl::Node2D(std::move(name)) {
    bg_ = make_child<PanelFrame>("bg");
    bg_->set_texture_path(BOX_TEXTURE);
    bg_->set_patch_margins(3, 3, 3, 3);
    bg_->set_size({MsgMoji::SIZE, MsgMoji::SIZE});
    // Unlike MsgMoji, this node stays on the origin and its parts are shifted instead. The
    // background covers (-10, -20) to (10, 0), the same square as the emotion icon, and the
    // picture is centred in it at (0, -10).
    bg_->set_position({-MsgMoji::SIZE / 2, -MsgMoji::SIZE});
    bg_->set_mouse_filter(dl::MouseFilter::Ignore);
    skill_ = make_child<dl::Sprite>("Skill");
    skill_->set_position({0, -MsgMoji::SIZE / 2});
    shake_ = make_child<ShakeEffect>("ShakeEffect");
    anim_ = make_child<dl::AnimationPlayer>("AnimationPlayer");
    // The picture pops up; RESET puts it back as it stands at rest.
    auto init = std::make_shared<dl::Animation>("init", 0.2);
    // The Back curve carries the scale slightly past 1 before it settles, while the fade below is
    // complete at half the clip's length.
    init->value_track("Skill", "scale")
        .key(0, Vec2{0.4, 0.4}, dl::Trans::Back, dl::Ease::Out)
        .key(0.2, Vec2{1, 1});
    init->value_track("Skill", "modulate").key(0, dl::Color(1, 1, 1, 0)).key(0.1, dl::Color());
    anim_->add_animation(init);
    auto reset = std::make_shared<dl::Animation>("RESET", 0);
    reset->value_track("Skill", "scale").key(0, Vec2{1, 1});
    reset->value_track("Skill", "modulate").key(0, dl::Color());
    anim_->add_animation(reset);
}

void MsgSkill::play_msgskill(const std::string& text) {
    bg_->set_flip_h(boxDirection != "left");
    const std::string id = name_after_colon(text);
    // An unknown id is only logged; the bubble still opens and the picture is asked for under that
    // id.
    if (!dl::rec_has(table("ROLE_SKILL_DATA"), id))
        dl::log::warn(dl::str("[MsgSkill] play_msgskill skill 不存在: ", id));
    skill_->set_texture_path("Assets/Images/GUI/Skill/" + id);
    // A jitter that lasts as long as the bubble is used; later requests
    // are refused while it runs.
    shake_->shake_effect(skill_, 9999, 1.0);
    anim_->play("init");
}

void MsgSkill::reset_msgskill() {
    anim_->play("RESET");
    shake_->shake_effect(skill_, 0.1, 1.0);
    // Inside a MessageBox the parent is the bubble itself, so hiding it takes the whole message
    // away. Without a parent that can be hidden, this node hides itself.
    auto* bubble = dynamic_cast<dl::CanvasItem*>(parent());
    (bubble ? bubble : this)->hide();
}

// ---------------- MessageBox ----------------

MessageBox::MessageBox(std::string name) : dl::Node2D(std::move(name)) {
    box_ = make_child<PanelFrame>("BoxBg");
    box_->set_texture_path(BOX_TEXTURE);
    box_->set_patch_margins(3, 3, 3, 3);
    box_->set_mouse_filter(dl::MouseFilter::Ignore);
    badge_ = make_child<dl::Sprite>("Badge");
    badge_->set_texture(badge_texture());
    // fit_box places the tail by its top left corner, which holds only while the sprite is not
    // centred.
    badge_->set_centered(false);
    label_ = make_child<AutoRichLabel>("AutoRichLabel");
    moji_ = make_child<MsgMoji>("MsgMoji");
    skill_ = make_child<MsgSkill>("MsgSkill");
    timer_ = make_child<dl::Timer>("Timer");
    timer_->set_one_shot(true);
    timer_->timeout.connect(this, &MessageBox::stop_message);
    tween_ = make_child<dl::Tween>("Tween");
    // Needs the box, badge and label, so it comes after all of them are made.
    fit_box();
    hide();
}

// While a text bubble shrinks, the state is already "close", so a new message is accepted then
// even without isCover.
void MessageBox::play_message(const std::string& text, bool isCover, double playTime) {
    if (msgBoxState_ == "open") {
        if (!isCover) return;
        // A message without a time starts no timer of its own, so the old one has to be stopped
        // here. Otherwise a 1.2 s message covered after 0.5 s by an endless one would close that
        // one 0.7 s later.
        timer_->stop();
    }
    show();
    // The mark counts wherever it stands in the text, not just at the start, and "msgmoji:" wins
    // when both occur.
    if (text.find("msgmoji:") != std::string::npos)
        msgType_ = "msgmoji";
    else if (text.find("msgskill:") != std::string::npos)
        msgType_ = "msgskill";
    else
        msgType_ = "msgtext";
    msgBoxState_ = "open";
    if (playTime > 0) timer_->start(playTime);
    // A shrinking text bubble gives way to the new message.
    tween_->remove_all();
    box_->hide();
    badge_->hide();
    label_->hide();
    moji_->hide();
    skill_->hide();
    // A bubble with words stands above the picture bubbles of the units
    // around it, so that a skill icon popping up beside it never covers them.
    set_z_index(msgType_ == "msgtext" ? TEXT_BUBBLE_Z : 0);
    if (msgType_ == "msgmoji") {
        moji_->show();
        // A text bubble leaves the node at the small scale when it closes, or somewhere between
        // when it is interrupted, so the picture kinds have to restore full size.
        set_scale({1, 1});
        // The direction is handed on at each play, so a change to boxDirection shows with the next
        // message.
        moji_->boxDirection = boxDirection;
        moji_->play_msgmoji(text);
    } else if (msgType_ == "msgskill") {
        skill_->show();
        set_scale({1, 1});
        skill_->boxDirection = boxDirection;
        skill_->play_msgskill(text);
    } else {
        box_->show();
        badge_->show();
        label_->show();
        label_->set_text(text);
        set_scale({SMALL_SCALE, SMALL_SCALE});
        tween_->ui(this, "scale", Vec2{1, 1}, TWEEN_TIME);
        tween_->start();
        // Comes after set_text, because the box is built from the label's new size.
        fit_box();
    }
}

void MessageBox::stop_message() {
    // A second stop during the shrinking does nothing, so the tween is not started over.
    if (msgBoxState_ == "close") return;
    msgBoxState_ = "close";
    // A timer left running would close the next message before its time.
    timer_->stop();
    if (msgType_ == "msgmoji") {
        hide();
    } else if (msgType_ == "msgskill") {
        skill_->reset_msgskill();
    } else {
        tween_->remove_all();
        tween_->ui(this, "scale", Vec2{SMALL_SCALE, SMALL_SCALE}, TWEEN_TIME);
        // The words stay until the shrinking is over; emptying the label at once would collapse
        // the box while it is still in view. The state is checked again so that a message opened
        // in the meantime is not cleared or hidden.
        tween_->interpolate_callback(
            this, TWEEN_TIME,
            [this] {
                if (msgBoxState_ != "close") return;
                label_->set_text("");
                fit_box();
                hide();
            },
            "closed");
        tween_->start();
    }
}

void MessageBox::fit_box() {
    const Vec2 l = label_->size();
    // The label sits 6 px from the left and 4 px from the top, leaving 3 px on the right and 4 px
    // below. A label of 27 x 13 gives a box of 36 x 21, from x = -6 to 30 for "left" and from -30
    // to 6 otherwise, with its lower edge at y = 0.
    const Vec2 box{l.x + 9, l.y + 8};
    const bool left = boxDirection == "left";
    const Vec2 at{left ? -6.0 : 6.0 - box.x, -box.y};
    box_->set_position(at);
    box_->set_size(box);
    label_->set_position(at + Vec2{6, 4});
    // The tail's tip stays on the origin.
    const Vec2 tail = badge_->texture() ? badge_->texture()->size() : Vec2{};
    badge_->set_flip_h(!left);
    // With a tail 6 x 5 its corner goes to (0, -5) for "left". Mirrored, the tip is at the lower
    // right of the picture, so the corner moves to (-6, -5) to keep the tip in place.
    badge_->set_position({left ? 0.0 : -tail.x, -tail.y});
}
