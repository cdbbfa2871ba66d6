/* A sample external without an entry: it links, but exports no main. */
__attribute__((visibility("default"))) int notmain(int* value) {
    *value = 0;
    return 0;
}
