#pragma once

#include "tray/NotifyArea.h"

namespace bmi::test {

// Makes the notification area report the given kind of tray host for the
// lifetime of the object, whatever runs on the machine.
class TrayHostOverride {
public:
    explicit TrayHostOverride(tray::TrayHostKind kind)
        : m_previous(tray::NotifyArea::setHostProbe([kind] { return kind; })) {}
    ~TrayHostOverride() { tray::NotifyArea::setHostProbe(std::move(m_previous)); }
    TrayHostOverride(const TrayHostOverride &) = delete;
    TrayHostOverride &operator=(const TrayHostOverride &) = delete;

    void set(tray::TrayHostKind kind) {
        tray::NotifyArea::setHostProbe([kind] { return kind; });
    }

private:
    tray::NotifyArea::HostProbe m_previous;
};

} // namespace bmi::test
