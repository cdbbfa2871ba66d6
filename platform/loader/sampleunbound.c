/* A sample external that uses a name no library defines: binding it must fail the link. */
extern int tvnosuchfunction(int);

__attribute__((visibility("default"))) int main(int* value) {
    *value = tvnosuchfunction(*value);
    return 0;
}
