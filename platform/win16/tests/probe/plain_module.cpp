// A shared object that is no module of the window system: it has no LibEntry.
extern "C" {
__attribute__((visibility("default"))) int plain_value = 1;
}
