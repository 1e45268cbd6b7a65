// The toast service: at most one new toast a frame, in request order, the
// text translated when it is a key, and each toast gone about a second later.

#include <gtest/gtest.h>

#include "Components/Common/WidgetSupport.h"
#include "engine/ui/rich_text.h"
#include "tests/support/front_end_fixture.h"

namespace {

struct Toasts : FrontEndFixture {};

} // namespace

TEST_F(Toasts, ABurstShowsOneNewToastAFrameInRequestOrder) {
    // All three requests are made with no frame between them, so the whole burst waits in the
    // queue before the first toast can appear.
    for (const char* key : {"ToastInfo_addArchiveSuccess", "ToastInfo_deleteArchiveSuccess",
                            "ToastInfo_addArchiveFail"})
        toasts->add_toast_info(key);
    EXPECT_TRUE(toast_texts().empty()) << "nothing shows in the call itself";
    // A waiting request already counts as open, although nothing is on show yet.
    EXPECT_TRUE(toasts->is_opened());
    // Row i is what stands on the screen after frame i + 1. Rows only grow, because three frames
    // are far shorter than the life of a toast.
    const std::vector<std::vector<std::string>> expected = {
        {"存档创建成功"},
        {"存档创建成功", "存档已删除"},
        {"存档创建成功", "存档已删除", "存档创建失败，请检查存储空间"},
    };
    for (const auto& shown : expected) {
        s.frames(1);
        EXPECT_EQ(toast_texts(), shown);
    }
    EXPECT_TRUE(toasts->toastList.empty());
}

TEST_F(Toasts, TextsWithoutAKeyAndEmptyTextsShowAsTheyAre) {
    LogCapture log;
    toasts->add_toast_info("/home/player/.local/share/dewlane");
    s.frames(1);
    toasts->add_toast_info("");
    s.frames(1);
    EXPECT_EQ(toast_texts(), (std::vector<std::string>{"/home/player/.local/share/dewlane", ""}));
}

TEST_F(Toasts, AToastRisesTurnsToOutAndIsRemovedAtItsLastAlpha) {
    toasts->add_toast_info("ToastInfo_addArchiveSuccess");
    s.frames(1);
    auto* item = dynamic_cast<ToastInfoItem*>(toasts->get_node("ToastInfoItem"));
    ASSERT_NE(item, nullptr);
    // The item frees itself later in this test, so the weak reference is taken now and asked
    // before the pointer is used again.
    dl::Ref<ToastInfoItem> ref(item);
    EXPECT_EQ(item->currentState, "in");
    // The checks at 0.45 s and 0.55 s bracket the turn from "in" to "out".
    s.seconds(0.45);
    EXPECT_EQ(item->currentState, "in");
    s.seconds(0.1);
    EXPECT_EQ(item->currentState, "out");
    EXPECT_NEAR(item->Label()->position().y, ToastInfoItem::START_Y - ToastInfoItem::RISE, 0.6);
    EXPECT_NEAR(item->Label()->modulate().a, 1.0, 0.01);
    s.seconds(0.4);
    ASSERT_FALSE(ref.gone()) << "on show for about a second";
    EXPECT_LT(item->Label()->modulate().a, 0.7);
    EXPECT_GT(item->Label()->modulate().a, ToastInfoItem::OUT_ALPHA - 0.01);
    // This brings the total to 1.1 s.
    s.seconds(0.15);
    EXPECT_TRUE(ref.gone());
    EXPECT_FALSE(toasts->is_opened());
}

TEST_F(Toasts, TheWidgetsReachTheServiceThroughItsSlot) {
    // No frame runs here, so the key is still waiting, untranslated, in the list.
    widget_support::add_toast("ToastInfo_Medal_Info_Adv", "[Test]");
    EXPECT_EQ(toasts->toastList, (std::deque<std::string>{"ToastInfo_Medal_Info_Adv"}));
}
