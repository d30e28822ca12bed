// A stand-in for the box maker's driver library: records the calls it receives.
#include <QtGlobal>
#include <string>

namespace {

std::string& log() {
    static std::string text;
    return text;
}

} // namespace

extern "C" {

Q_DECL_EXPORT int InitDll() {
    log() += "InitDll;";
    return 1;
}

Q_DECL_EXPORT int BindWindow(void* window) {
    log() += window ? "BindWindow;" : "BindWindow(none);";
    return 1;
}

Q_DECL_EXPORT int UnBindWindow() {
    log() += "UnBindWindow;";
    return 1;
}

Q_DECL_EXPORT int OffHookCtrl(int line) {
    log() += "OffHookCtrl(" + std::to_string(line) + ");";
    return 1;
}

#ifndef VT_FAKE_WITHOUT_HANGUP
Q_DECL_EXPORT int HangUpCtrl(int line) {
    log() += "HangUpCtrl(" + std::to_string(line) + ");";
    return 1;
}
#endif

Q_DECL_EXPORT const char* FakeDriverLog() {
    return log().c_str();
}

} // extern "C"
