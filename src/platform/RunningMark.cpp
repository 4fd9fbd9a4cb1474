#include "platform/RunningMark.h"

#ifdef _WIN32
#include <windows.h>

#include <string>
#endif

namespace bmi::platform {

#ifdef _WIN32

namespace {

void *createMark(const wchar_t *nameSpace) {
    const std::wstring name = std::wstring(nameSpace) + RunningMark::kName;
    return CreateMutexW(nullptr, FALSE, name.c_str());
}

} // namespace

// A mark that cannot be made (a mutex of that name that another user made and
// we may not open) is no reason to keep the program from starting: the
// installer still finds that one, or the program's locked files.
RunningMark::RunningMark() : m_session(createMark(L"Local\\")), m_global(createMark(L"Global\\")) {}

RunningMark::~RunningMark() {
    if (m_global)
        CloseHandle(m_global);
    if (m_session)
        CloseHandle(m_session);
}

#else

RunningMark::RunningMark() = default;

#endif

} // namespace bmi::platform
