/*
 * Builds a window's component from saved values and answers calls by number. The observer is
 * shared by all instances, and the font a call applies reaches the whole application's tool tips.
 */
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

TipServerCtl *TipServerCtl::fromDesign(QWidget *window, const bmi::platform::PropertyBag &bag) {
    using namespace bmi::platform;
    const int icon = toInt32(bag.readProperty(QStringLiteral("icon"), std::int32_t{kDefaultIcon}))
                         .value_or(kDefaultIcon);
    FontRef font = toFont(bag.readProperty(QStringLiteral("font"), FontRef{}))
                       .value_or(makeFont(QStringLiteral("Tahoma"), 8.25));
    // The window is the QObject parent and deletes this object with itself.
    return new TipServerCtl(window, icon, std::move(font));
}

bool TipServerCtl::invoke(int dispatchId, const QVariantList &arguments) {
    // Runs before the identifier is checked, so unknown calls are observed too. An empty
    // std::function would throw if called.
    if (observer())
        observer()(*this, dispatchId, arguments);
    if (dispatchId != kDispIdInformation)
        return false;
    // Tool tips are drawn by the toolkit for the whole application; the saved
    // font is the same on every window.
    if (m_font)
        QToolTip::setFont(m_font->toQFont());
    // A null font changes nothing, yet the call still counts as known.
    return true;
}

TipServerCtl::CallObserver TipServerCtl::setCallObserver(CallObserver next) {
    CallObserver previous = std::move(observer());
    observer() = std::move(next);
    return previous;
}
