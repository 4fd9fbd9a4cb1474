#pragma once

#include "platform/PropertyBag.h"
#include "platform/StdFont.h"

#include <QObject>
#include <QString>
#include <QVariantList>

#include <functional>

class QWidget;

// The tooltip server each window carries as `TipServerCtl1`. It holds the
// two saved properties (`icon`, `font`) and takes late-bound calls by
// dispatch identifier. The one call the windows make, 0x6003000E with
// "Information", applies the saved font to the tool tips. It shows no tips
// itself: the controls' own tool tips do that.
class TipServerCtl : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultIcon = 0;
    static constexpr int kDispIdInformation = 0x6003000E;

    // Created on `window` with the window's saved values.
    TipServerCtl(QWidget *window, int icon, bmi::platform::FontRef font);
    // Created on `window` from its saved design; what the design leaves out
    // takes the component's defaults.
    static TipServerCtl *fromDesign(QWidget *window, const bmi::platform::PropertyBag &bag);

    int icon() const { return m_icon; }
    void setIcon(int icon) { m_icon = icon; }
    const bmi::platform::FontRef &font() const { return m_font; }
    void setFont(bmi::platform::FontRef font) { m_font = std::move(font); }

    // A method call by dispatch identifier, arguments by value. Returns false
    // for an identifier the component does not know.
    bool invoke(int dispatchId, const QVariantList &arguments);

    // Sees every call made on any instance; for tests. Returns the previous.
    using CallObserver =
        std::function<void(const TipServerCtl &, int dispatchId, const QVariantList &arguments)>;
    static CallObserver setCallObserver(CallObserver observer);

private:
    int m_icon = kDefaultIcon;
    bmi::platform::FontRef m_font;
};
