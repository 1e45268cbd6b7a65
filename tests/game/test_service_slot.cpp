// The guard that fills a services() entry while its owner is in the tree,
// and the rule for reading an entry that is empty.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Scenes/LoadScene/LoadScene.h"
#include "Scripts/Global/Layers.h"
#include "Scripts/Global/ServiceSlot.h"
#include "Scripts/Global/ToastQueue.h"
#include "engine/ui/option_list.h"
#include "tests/support/headless.h"

namespace {

struct ToastScreen : dl::Node, ToastQueue {
    explicit ToastScreen(std::string name) : dl::Node(std::move(name)) {}
    void add_toast_info(const std::string&) override {}
    bool is_opened() const override { return false; }
    ServiceSlot<ToastQueue> slot{this, SLOT_TOASTS, this};
};

struct ServiceSlots : ::testing::Test {
    testing_support::Headless h;
    void SetUp() override { services().toasts = nullptr; }
    void TearDown() override { services().toasts = nullptr; }
    ToastQueue* entry() const { return services().toasts; }
};

TEST_F(ServiceSlots, TheEntryFollowsTheOwnerInAndOutOfTheTree) {
    std::unique_ptr<dl::Node> own = std::make_unique<ToastScreen>("Toasts");
    auto* a = static_cast<ToastScreen*>(own.get());
    EXPECT_EQ(entry(), nullptr) << "not in the tree yet";

    h.root()->add_child(std::move(own));
    EXPECT_EQ(entry(), a);
    EXPECT_TRUE(a->slot.holds());

    own = h.root()->remove_child(a);
    EXPECT_EQ(entry(), nullptr) << "left the tree";
    EXPECT_FALSE(a->slot.holds());

    // Entering inside a subtree counts as entering.
    auto holder = std::make_unique<dl::Node>("Holder");
    holder->add_child(std::move(own));
    dl::Node* held = h.root()->add_child(std::move(holder));
    EXPECT_EQ(entry(), a);

    // Freed inside the tree: cleared, and nothing is called on the freed guard.
    held->queue_free();
    h.frames(1);
    EXPECT_EQ(entry(), nullptr);

    // A guard made for an owner that is in the tree already fills at once;
    // its destruction alone clears the entry.
    struct Late : dl::Node, ToastQueue {
        void add_toast_info(const std::string&) override {}
        bool is_opened() const override { return true; }
    };
    auto* late = h.root()->make_child<Late>();
    {
        ServiceSlot<ToastQueue> guard(late, SLOT_TOASTS, late);
        EXPECT_EQ(entry(), late);
    }
    EXPECT_EQ(entry(), nullptr);
    // The owner's signals no longer reach the gone guard.
    std::unique_ptr<dl::Node> out = h.root()->remove_child(late);
    h.root()->add_child(std::move(out));
    EXPECT_EQ(entry(), nullptr);
}

TEST_F(ServiceSlots, ASecondOwnerIsRefusedAndDoesNotTakeOverLater) {
    auto* a = h.root()->make_child<ToastScreen>("First");
    testing_support::LogCapture logs;
    auto* b = h.root()->make_child<ToastScreen>("Second");
    EXPECT_EQ(entry(), a);
    EXPECT_FALSE(b->slot.holds());
    EXPECT_TRUE(logs.has(dl::LogLevel::Error,
                         "[Services] services().toasts already has an owner; /root/Second is "
                         "refused"));

    // The refused one leaving does not clear the holder's entry.
    std::unique_ptr<dl::Node> second = h.root()->remove_child(b);
    EXPECT_EQ(entry(), a);

    std::unique_ptr<dl::Node> first = h.root()->remove_child(a);
    EXPECT_EQ(entry(), nullptr);
    h.root()->add_child(std::move(second));
    EXPECT_EQ(entry(), b) << "tries again at its next entering";
    EXPECT_EQ(logs.count(dl::LogLevel::Error), 1);
}

TEST_F(ServiceSlots, AnEmptyEntryIsReportedOncePerAbsence) {
    testing_support::LogCapture logs;
    const char* message = "[Toaster] no toast service (services().toasts)";
    // Whatever ran before, a filled entry read once ends any absence.
    auto* a = h.root()->make_child<ToastScreen>("Toasts");
    EXPECT_EQ(need_service(SLOT_TOASTS, "Toaster"), a);
    std::unique_ptr<dl::Node> gone = h.root()->remove_child(a);

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(need_service(SLOT_TOASTS, "Toaster"), nullptr);
    EXPECT_EQ(logs.count(dl::LogLevel::Error, message), 1);

    // Filled again (by the guard) and emptied: a new absence, a new report.
    h.root()->add_child(std::move(gone));
    gone = h.root()->remove_child(a);
    EXPECT_EQ(need_service(SLOT_TOASTS, "Toaster"), nullptr);
    EXPECT_EQ(logs.count(dl::LogLevel::Error, message), 2);
    // Other entries keep their own count.
    services().tutorials = nullptr;
    EXPECT_EQ(need_service(SLOT_TUTORIALS, "Timeline"), nullptr);
    EXPECT_TRUE(logs.has(dl::LogLevel::Error, "[Timeline] no tutorial service"));
}

TEST(Layers, TheGameAndTheEngineAgreeOnTheLayersTheyShare) {
    EXPECT_EQ(LAYER_POPUPS, dl::OptionList::POPUP_LAYER);
    LoadScene overlay;
    EXPECT_EQ(overlay.layer(), LAYER_LOADING);
}

} // namespace
