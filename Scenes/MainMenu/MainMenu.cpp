/*
 * Builds the main menu from the last played record and runs its opening. The constructor picks the
 * record; factory then lists three stages that must run in order: scenery, ground, dialogs. _ready
 * starts a clip on the nodes those stages made, and the clip's keys play the landing sound and may
 * open the notice. While the menu is in the tree it also answers close requests, which it gives up
 * again in _exit_tree.
 */
#include "Scenes/MainMenu/MainMenu.h"

#include <algorithm>

#include "Components/Common/BaseButton.h"
#include "Components/Common/Ground.h"
#include "Components/Common/MenuParts.h"
#include "Components/Dialog/DialogConatiner.h"
#include "Scenes/MainMenu/ArchiveView.h"
#include "Scenes/MainMenu/MenuArt.h"
#include "Scenes/MainMenu/NoticeDialog.h"
#include "Scenes/MainMenu/PlayGameDialog.h"
#include "Scripts/Global/AudioManager.h"
#include "Scripts/Global/DataManager.h"
#include "Scripts/Global/Edition.h"
#include "Scripts/Global/FlowManager.h"
#include "Scripts/Global/LoadManager.h"
#include "Scripts/Global/ServiceSlot.h"
#include "Scripts/Global/Services.h"
#include "Scripts/Global/SettingsControl.h"
#include "Scripts/Global/Utils.h"
#include "engine/animation/animation.h"
#include "engine/animation/tween.h"
#include "engine/core/random.h"
#include "engine/core/scene_tree.h"
#include "engine/core/timer.h"
#include "engine/platform/links.h"
#include "engine/render/sprite.h"
#include "engine/ui/rich_text.h"

using dl::Color;
using dl::Record;
using dl::Vec2;

namespace {

// Asks the current tree and not the node's own, because the build stages use it and the menu need
// not be in a tree by then. The fallback is the 288 x 162 base size.
Vec2 canvas() {
    if (dl::SceneTree* t = dl::SceneTree::current()) return t->canvas_size();
    return {288, 162};
}

void page_turn() {
    if (AudioManager* a = services().audio) a->play_once_repeat_effect("PageTurn");
}

} // namespace

// ---------------- birds ----------------

FlyBrid::FlyBrid() : dl::Node2D("FlyBrid") {
    sprite_ = make_child<dl::AnimatedSprite>("AnimatedSprite");
    auto frames = std::make_shared<dl::SpriteFrames>();
    for (int kind : {1, 2}) {
        const std::string anim = "fly-" + std::to_string(kind);
        frames->add_animation(anim, 6, true);
        frames->add_frame(anim, menu_art::bird(kind, 0));
        frames->add_frame(anim, menu_art::bird(kind, 1));
    }
    sprite_->set_frames(frames);
    tween_ = make_child<dl::Tween>("Tween");
}

// The tween moves the sprite and leaves the node at its spawn point: 400 px to the right and 30 to
// 120 px up in 2.5 to 5 s. A bird therefore removes itself at the moment its flight ends.
void FlyBrid::_ready() {
    dl::Random& r = dl::rng();
    sprite_->play(r.range_int(0, 1) == 0 ? "fly-1" : "fly-2");
    const Vec2 from = sprite_->position();
    const Vec2 to = from + Vec2{400, r.range_real(-120, -30)};
    const double time = r.range_real(2.5, 5);
    tween_->interpolate_property(sprite_, "position", from, to, time);
    tween_->interpolate_callback(
        this, time, [this] { queue_free(); }, "fly_end");
    tween_->start();
}

BridContainer::BridContainer() : dl::Node2D("BridContainer") {
    timer_ = make_child<dl::Timer>("Timer");
    // One shot, because each timeout picks a new random wait and starts the timer again.
    timer_->set_one_shot(true);
    timer_->timeout.connect(this, "_on_Timer_timeout", [this] { _on_Timer_timeout(); });
}

void BridContainer::add_brid(double x0, double x1, double y0, double y1) {
    dl::Random& r = dl::rng();
    auto* b = make_child<FlyBrid>();
    b->set_position({r.range_real(x0, x1), r.range_real(y0, y1)});
}

// Starts with 5 to 14 birds scattered over the whole area, so the sky is not empty while the first
// ones would still be flying in. After one second the timer takes over.
void BridContainer::init_brids() {
    const int64_t n = dl::rng().range_int(0, 9) + 5;
    for (int64_t i = 0; i < n; ++i)
        add_brid(-50, 200, -90, 40);
    timer_->start(1);
}

// Later birds enter in groups of 0 to 2 from a narrow strip at the left, x -50 to -15, and the
// next group follows after 1 to 2 s.
void BridContainer::_on_Timer_timeout() {
    const int64_t n = dl::rng().range_int(0, 2);
    for (int64_t i = 0; i < n; ++i)
        add_brid(-50, -15, 30, 90);
    timer_->start(dl::rng().range_real(1, 2));
}

int BridContainer::bird_count() const {
    int n = 0;
    for (const auto& c : children())
        n += dynamic_cast<const FlyBrid*>(c.get()) && !c->is_queued_for_deletion();
    return n;
}

// ---------------- the ball and its party ----------------

RoleItem::RoleItem(const std::string& professionId)
    : dl::Node2D("RoleItem"), professionId_(professionId) {
    auto* figure = make_child<dl::Sprite>("Figure");
    figure->set_texture_path("Assets/Images/Role/" + professionId);
    figure->set_centered(false);
    const dl::TextureRef& t = figure->texture();
    // A missing picture is given a size of 24 x 32, so the offset becomes (-12, -32) and the node
    // still has a sensible foot point.
    const double w = t ? t->width() : 24, h = t ? t->height() : 32;
    figure->set_offset({-w / 2, -h}); // stands on its position
}

Ball::Ball() : dl::Node2D("Ball") {
    auto* s = make_child<dl::Sprite>("BallSprite");
    s->set_texture(menu_art::ball(DIAMETER));
    roles_ = make_child<dl::Node2D>("RoleContainer");
    // The ball's origin is its centre, so this is 3 px below its top edge: the figures stand
    // slightly inside the outline, not on a single point of it.
    roles_->set_position({0, -DIAMETER / 2.0 + 3});
}

// Clears the old figures first, so it can be called again with another record. A record without a
// readable party leaves the ball bare.
void Ball::render_party(const Record& game) {
    while (roles_->child_count() > 0)
        roles_->remove_child(roles_->child(0));
    for (const archive_view::BallFigure& f : archive_view::ball_party(game)) {
        auto* item = roles_->make_child<RoleItem>(f.professionId);
        item->set_position(f.offset);
        item->set_rotation_degrees(f.rotation);
    }
}

// ---------------- demo links ----------------

DemoLinkTagContainer::DemoLinkTagContainer() : dl::VBoxContainer("DemoLinkTagContainer") {
    set_separation(3);
    set_mouse_filter(dl::MouseFilter::Ignore);
    // `address` names a field of Links, not a value. The handler reads that field from links_ when
    // pressed, so the buttons can be made here before init_links supplies the addresses. The
    // pointer is captured by value because the parameter is gone by the time of the press.
    auto make = [this](const char* name, const char* key, std::string Links::*address) {
        auto* b = menu_parts::button(this, name, key, {{0, 0}, {58, 13}});
        b->set_min_size({58, 13});
        b->pressed.connect(this, std::string("_on_") + name + "_pressed",
                           [this, address] { dl::open_address(links_.*address); });
        return b;
    };
    store_ = make("StoreLinkButton", "MainMenu_LinkStore", &Links::store);
    video_ = make("VideoLinkButton", "MainMenu_LinkVideo", &Links::video);
    social_ = make("SocialLinkButton", "MainMenu_LinkSocial", &Links::social);
}

// Outside the demo the whole column is hidden and the single buttons are left as they are.
void DemoLinkTagContainer::init_links(bool isDemo, Links links) {
    isDemo_ = isDemo;
    links_ = std::move(links);
    if (!isDemo_) {
        hide();
        return;
    }
    show();
    show_link_tag_item();
}

void DemoLinkTagContainer::show_link_tag_item() {
    const DataManager* dm = services().data;
    // "zh" is assumed when there is no data service or no stored language. The video button
    // belongs to that language and the social button to the others, so the two are not shown
    // together; a button with an empty address stays hidden.
    const bool zh = !dm || dl::rec_str(dm->archivedGameDataList, "trans", "zh") == "zh";
    store_->set_visible(!links_.store.empty());
    video_->set_visible(zh && !links_.video.empty());
    social_->set_visible(!zh && !links_.social.empty());
}

// ---------------- the screen ----------------

MainMenu::MainMenu() : dl::Control("MainMenu") {
    set_anchors_full_rect();
    set_mouse_filter(dl::MouseFilter::Ignore);
    // Everything the screen shows of the archive is read now, once.
    if (const DataManager* dm = services().data) {
        int64_t idx = dl::rec_int(dm->archivedGameDataList, "latestCurrentGameIdx", 0);
        // Checked as a 64-bit number before it is narrowed to int, so a damaged index cannot wrap
        // into a valid slot.
        if (idx >= 0 && idx < DataManager::SLOT_COUNT)
            lastGame_ = dm->slot_game_entry(static_cast<int>(idx));
    }
    // Covers a missing data service, an index out of range and a slot entry that is null: the menu
    // then shows the base record.
    if (lastGame_.is_null()) lastGame_ = DataManager::base_game_data();
}

MainMenu::~MainMenu() = default;

// The first stage, which needs just the record chosen by the constructor. Positions across the
// screen are taken from the canvas width and heights from the 162 px base, so a wider canvas keeps
// the centre column centred.
void MainMenu::build_scenery() {
    dl::rng().randomize();
    const Vec2 c = canvas();
    const double cx = c.x / 2;
    background_ = archive_view::menu_background(lastGame_, table("TASK_DATA"));
    auto* bg = make_child<dl::Node2D>("Bg");
    const char* names[] = {"Bg2", "Bg3", "Bg4"};
    for (int i = 0; i < 3; ++i) {
        bg_[i] = bg->make_child<dl::Sprite>(names[i]);
        bg_[i]->set_texture_path(std::string(BG_FOLDER) + background_[i]);
        bg_[i]->set_centered(false);
        // Wider canvases repeat the picture.
        bg_[i]->set_region_enabled(true);
        bg_[i]->set_region_rect({{0, 0}, {std::max(288.0, c.x), 162}});
    }
    brids_ = make_child<BridContainer>();
    brids_->set_position({cx - 124, 92});

    ball_ = make_child<Ball>();
    // Puts the top of the ball at y = 136 whatever its diameter is, so 26 px of it rise above the
    // lower edge.
    ball_->set_position({cx, 162 + Ball::DIAMETER / 2.0 - 26});
    ball_->render_party(lastGame_);

    title_ = make_child<dl::Sprite>("Title");
    title_->set_texture(menu_art::title_card());
    title_->set_position({cx, 30});
    title_->set_effect("bulge");

    buttons_ = make_child<dl::HBoxContainer>("HBoxContainer");
    buttons_->set_separation(6);
    buttons_->set_mouse_filter(dl::MouseFilter::Ignore);
    // Three buttons of 60 px and two gaps of 6 make 192 px; half of that, 96, centres the row.
    buttons_->set_position({cx - 96, 58});
    auto add = [this](const char* name, const char* key) {
        auto* b = menu_parts::button(buttons_, name, key, {{0, 0}, {60, 16}});
        b->set_min_size({60, 16});
        return b;
    };
    BaseButton* play = add("PlayButton", "MainMenu_Play");
    BaseButton* setting = add("SettingButton", "MainMenu_Setting");
    exit_ = add("ExitButton", "MainMenu_Exit");
    play->pressed.connect(this, "_on_PlayButton_pressed", [this] { _on_PlayButton_pressed(); });
    setting->pressed.connect(this, "_on_SettingButton_pressed",
                             [this] { _on_SettingButton_pressed(); });
    exit_->pressed.connect(this, "_on_ExitButton_pressed", [this] { _on_ExitButton_pressed(); });

    version_ = menu_parts::label(this, "VersionLabel", "", {{5, 127}, {100, 10}});
    // The text is a version number and not a key, so the lookup is off.
    version_->set_auto_translate(false);
    version_->set_font_color(Color(1, 1, 1, 0.8));

    auto* icons = make_child<dl::Control>("IconContainer");
    icons->set_mouse_filter(dl::MouseFilter::Ignore);
    // Below the top 7 pixels, which the test build's tool takes.
    icons->set_position({c.x - 40, 9});
    icons->set_size({36, 14});
    auto* notice = menu_parts::button(icons, "NoticeButton", "MainMenu_Notice", {{0, 0}, {36, 14}});
    notice->pressed.connect(this, "_on_NoticeButton_pressed",
                            [this] { _on_NoticeButton_pressed(); });

    links_ = make_child<DemoLinkTagContainer>();
    links_->set_position({6, 84});
    // The data service's flag goes first; the build's own setting stands in when the service is
    // absent.
    links_->init_links(services().data ? services().data->isDemo : edition::is_demo(),
                       {edition::store_link(), edition::video_link(), edition::social_link()});
}

// Needs ball_, so it must run after build_scenery.
void MainMenu::build_ground() {
    ground_ = make_child<Ground>();
    ground_->set_position({-8, 163});
    ground_->render_grass();
    // The grass stands before the ball and behind everything above it.
    move_child(ground_, ball_->index_in_parent());
}

// The last stage, so the dialog holder comes after the scenery among the children. The save list
// and the notices are filled here, before either dialog can be opened.
void MainMenu::build_dialogs() {
    dialogs_ = make_child<dl::Control>("Dialog");
    dialogs_->set_anchors_full_rect();
    dialogs_->set_mouse_filter(dl::MouseFilter::Ignore);
    play_dialog_ = dialogs_->make_child<PlayGameDialog>();
    play_dialog_->render_archived_file_list();
    notice_dialog_ = dialogs_->make_child<NoticeDialog>();
    notice_dialog_->render_notice_list(table("NOTICE_INFO_DATA"));
    close_modal_ = menu_parts::confirm_dialog(dialogs_, "CloseModal", canvas());
    // The text key is set at each opening, just before the dialog appears, together with the page
    // sound.
    close_modal_->dialog_before_open.connect(this, "_on_CloseModal_before_open", [this] {
        close_modal_->get_node_as<dl::RichTextLabel>("Bg/Content/Text")
            ->set_translation_key("MainMenu_CloseModalContent");
        page_turn();
    });
    close_modal_->get_node_as<BaseButton>("Bg/Content/OkButton")
        ->pressed.connect(this, "_on_CloseModal_OkButton_pressed", [this] {
            if (tree()) tree()->quit(0);
        });
}

// The tracks find their nodes by the names "Title" and "HBoxContainer", so renaming a node in
// build_scenery breaks the motion. The title ends at y = 30, the place build_scenery gave it.
void MainMenu::build_clip() {
    player_ = make_child<dl::AnimationPlayer>("AnimationPlayer");
    auto init = std::make_shared<dl::Animation>("init", CLIP_TIME);
    // The title drops in, squashes as it lands and settles.
    init->value_track("Title", "position:y")
        .key(0, -24.0, dl::Trans::Quad, dl::Ease::In)
        .key(0.35, 30.0);
    init->value_track("Title", "scale")
        .key(0, Vec2{0.9, 1.1})
        .key(0.35, Vec2{1.25, 0.65}, dl::Trans::Sine, dl::Ease::Out)
        .key(0.55, Vec2{0.92, 1.12}, dl::Trans::Sine, dl::Ease::InOut)
        .key(0.75, Vec2{1.04, 0.96})
        .key(0.9, Vec2{1, 1});
    init->value_track("HBoxContainer", "modulate")
        .key(0, Color(1, 1, 1, 0))
        .key(0.45, Color(1, 1, 1, 0), dl::Trans::Cubic, dl::Ease::Out)
        .key(0.9, Color(1, 1, 1, 1));
    init->method_track(".").call(0.35, [this] { _play_xiu(); }).call(CLIP_TIME, [this] {
        to_open_notice();
    });
    player_->add_animation(init);
}

void MainMenu::_ready() {
    Services& s = services();
    // The exit button is hidden on the web. The pointers made by the stages are tested here and
    // below because the constructor alone does not build those nodes.
    if (s.utils && s.utils->get_current_os() == "web" && exit_) exit_->hide();
    build_clip();
    player_->play("init");
    const std::string version =
        s.data ? dl::rec_str(s.data->archivedGameDataList, "version", "") : "";
    const bool demo = s.data ? s.data->isDemo : edition::is_demo();
    if (version_) version_->set_text("v" + version + (demo ? " (DEMO)" : ""));
    // The in-game menu of the settings service is closed here once that
    // service runs, so that it never stays open over the main menu.
    if (s.audio) s.audio->play_main_bgm("MainMenu");
    // The menu registers under its own address, which _exit_tree uses to withdraw the answer.
    // Without that the load service would keep a callback into a menu that is gone.
    if (s.load) s.load->set_close_request_answer(this, [this] { open_close_modal(); });
    set_process(true);
}

void MainMenu::_exit_tree() {
    if (LoadManager* lm = services().load) lm->clear_close_request_answer(this);
}

void MainMenu::_process(double) {
    if (!title_) return;
    // Ties the bulge to the squash of the clip: a height scale of 0.65 gives 0.35, a stretch to
    // 1.12 gives -0.12, and the settled title gives 0.
    title_->set_effect_param("bulge", std::clamp(1.0 - title_->scale().y, -1.0, 1.0));
}

void MainMenu::_play_xiu() {
    if (AudioManager* a = services().audio) a->play_once_effect("Xiu");
}

// Called by the clip's last key. The notice opens by itself just when the flow service exists and
// its save call returns true; the notice button opens it without that condition.
void MainMenu::to_open_notice() {
    FlowManager* f = services().flow;
    if (f && f->save_main_menu_game_notice()) _on_NoticeButton_pressed();
}

void MainMenu::_on_NoticeButton_pressed() {
    if (!notice_dialog_) return;
    auto* b = get_node_as<BaseButton>("IconContainer/NoticeButton");
    // Passes the button's pivot point in global coordinates, so the dialog is given the place of
    // the button it belongs to.
    notice_dialog_->open_dialog("default", b->global_position() + b->pivot_offset());
}

void MainMenu::_on_PlayButton_pressed() {
    if (play_dialog_) play_dialog_->open_dialog("center");
}

void MainMenu::_on_SettingButton_pressed() {
    if (SettingsControl* settings = need_service(SLOT_SETTINGS, "MainMenu"))
        settings->open_settings();
}

// Quits at once, unlike a close request, which goes through open_close_modal and asks first.
void MainMenu::_on_ExitButton_pressed() {
    if (tree()) tree()->quit(0);
}

void MainMenu::open_close_modal() {
    if (close_modal_) close_modal_->open_dialog("center");
}

// Each call of the returned function makes a new menu, whose constructor reads the archive afresh.
// The steps are returned as separate stages for the caller to run, and each reports success.
dl::SceneFactory MainMenu::factory() {
    return [] {
        dl::SceneBuild b;
        b.root = std::make_unique<MainMenu>();
        auto stage = [](void (MainMenu::*step)()) {
            // `step` is copied because the parameter of `stage` ends before the stage runs. The
            // cast to MainMenu holds because root is made as one just above.
            return [step](dl::Node& root, std::string*) {
                (static_cast<MainMenu&>(root).*step)();
                return true;
            };
        };
        // The order matters: build_ground uses the ball that build_scenery makes.
        b.stages.push_back(stage(&MainMenu::build_scenery));
        b.stages.push_back(stage(&MainMenu::build_ground));
        b.stages.push_back(stage(&MainMenu::build_dialogs));
        return b;
    };
}
