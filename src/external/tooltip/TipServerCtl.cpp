#include "external/tooltip/TipServerCtl.h"

#include <QToolTip>
#include <QWidget>

namespace {
TipServerCtl::CallObserver &observer() {
    static TipServerCtl::CallObserver instance;
    return instance;
}
} // namespace

TipServerCtl::TipServerCtl(QWidget *window, int icon, bmi::platform::FontRef font)
    : QObject(window), m_icon(icon), m_font(std::move(font)) {
    setObjectName(QStringLiteral("TipServerCtl1"));
}

bool TipServerCtl::invoke(int dispatchId, const QVariantList &arguments) {
    if (observer())
        observer()(*this, dispatchId, arguments);
    if (dispatchId != kDispIdInformation)
        return false;
    // Tool tips are drawn by the toolkit for the whole application; the saved
    // font is the same on every window.
    if (m_font)
        QToolTip::setFont(m_font->toQFont());
    return true;
}

TipServerCtl::CallObserver TipServerCtl::setCallObserver(CallObserver next) {
    CallObserver previous = std::move(observer());
    observer() = std::move(next);
    return previous;
}
