// AddressSanitizer's defaults for every fuzz program. The stack kept for each
// allocation and release is cut to its innermost 8 frames: the drivers and
// the platform allocate on almost every call, and walking and storing the
// whole stack (up to 30 frames by default, the outer ones libFuzzer's own)
// each time took a tenth to a fifth of an input. The checks
// themselves are unchanged; to see whole stacks when replaying a crash, set
// ASAN_OPTIONS=malloc_context_size=30 (the environment overrides these).
extern "C" const char* __asan_default_options() { return "malloc_context_size=8"; }
