#pragma once

namespace bmi::platform {

// Tells the installer and the uninstaller that a copy of the program is
// running, so that they ask for it to be closed instead of meeting its locked
// files. On Windows it holds two named mutexes for as long as it lives: one
// in the session's namespace, which an installation for the current user
// looks for, and one in the global namespace, which an installation for all
// users looks for, since their copies may run in any session. It marks the
// copy only: it neither keeps a second copy from starting nor ends one.
// Elsewhere there is no installer to tell, and it does nothing.
class RunningMark {
public:
    // The mutexes' name after the namespace ("Local\" or "Global\"); the
    // installer's script spells it too.
    static constexpr const wchar_t *kName = L"KelvaneBmiCalculatorRunning";

    RunningMark();
#ifdef _WIN32
    ~RunningMark();
#else
    ~RunningMark() = default;
#endif
    RunningMark(const RunningMark &) = delete;
    RunningMark &operator=(const RunningMark &) = delete;

#ifdef _WIN32
private:
    // The mutexes' handles (HANDLE); null where one could not be made.
    void *m_session = nullptr;
    void *m_global = nullptr;
#endif
};

} // namespace bmi::platform
