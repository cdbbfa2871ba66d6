// The leak check's own settings for this test program in a sanitized build. The drop tests load enough
// libraries late (the image readers and writers among them) for GCC 12's LeakSanitizer to misread their
// dynamic thread-local blocks, and the check then stops with "Tracer caught signal 11"; so here it does
// not take thread-local storage as roots. That can only report more leaks, never hide one, and this
// program reports none. LSAN_OPTIONS, when set, still has the last word.
extern "C" const char* __lsan_default_options();
extern "C" const char* __lsan_default_options() {
    return "use_tls=0";
}
