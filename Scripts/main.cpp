#include "engine/log.h"

int main(int, char**) {
    dl::log::print("dewlane");
    return 0;
}
