// A library in the Assembly folder without the GetAssembly export (never shipped).
extern "C" __attribute__((visibility("default"))) int NotAModule() {
    return 1;
}
