#pragma once
// What widgets ask of the toast service: a short notice by translation key,
// queued and shown one after the other. The toast service fills
// `services().toasts` (slot `SLOT_TOASTS`, Scripts/Global/ServiceSlot.h).

#include <string>

class ToastQueue {
public:
    virtual ~ToastQueue() = default;
    // Appends a translation key to the queue of toasts.
    virtual void add_toast_info(const std::string& key) = 0;
    // Whether a toast is on show now.
    virtual bool is_opened() const = 0;
};
