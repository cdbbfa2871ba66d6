/* A sample external: its entry doubles the number it is given, and loading it marks the environment,
   so a test can see whether its code ever ran. */
#include <stdlib.h>

__attribute__((constructor)) static void markloaded(void) {
    setenv("TV_SAMPLE_EXTERNAL_RAN", "1", 1);
}

__attribute__((visibility("default"))) int main(int* value) {
    *value *= 2;
    return 0;
}
