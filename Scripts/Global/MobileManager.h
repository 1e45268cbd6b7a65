#pragma once
// Reserved for a phone platform's login and social hooks. Created at
// start-up like the other services; nothing calls it and it does nothing.

#include <string>

#include "engine/core/record.h"

class MobileManager {
public:
    std::string currentOS = "Android";
    dl::Record singleton; // nothing reads it

    void start() {}
    void _handle_android_phone_info(const dl::Record&) {}
    void _handle_on_taptap_login_result(const dl::Record&) {}
    void _handle_on_taptap_login_access_token(const dl::Record&) {}
    void _handle_on_taptap_moment_callback(const dl::Record&) {}
};
