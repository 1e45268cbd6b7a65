/*
 * Hands each libFuzzer input to the translation CSV property checks.
 */
#include "fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return dl::fuzz::translation_csv(data, size);
}
