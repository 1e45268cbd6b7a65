#pragma once
// Every service entry emptied while a test runs, and put back after: the
// method libraries are handed the tables and records they read, so their
// tests run with no service at all, and a library that reached for one
// would find nothing (and `table()` would log its missing registry).

#include "Scripts/Global/Services.h"

struct NoServices {
    NoServices() : before_(services()) { services() = Services{}; }
    ~NoServices() { services() = before_; }
    NoServices(const NoServices&) = delete;
    NoServices& operator=(const NoServices&) = delete;

private:
    Services before_;
};
