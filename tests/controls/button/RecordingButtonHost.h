#pragma once

#include "controls/button/ButtonModel.h"

#include <QStringList>

namespace bmi::test {

// A stand-alone surface of 150 x 50 pixels for the button's model, whose
// text is 7 pixels a character: records what the model asks of it, in
// order.
class RecordingButtonHost : public controls::ButtonModel::Host {
public:
    // Measuring is a const service of the surface.
    mutable QStringList calls;

    void ReleaseCapture() override {}
    bool DoEvents() override { return true; }
    void SetCapture() override {}
    void Repaint() override { calls << QStringLiteral("paint"); }
    void RaiseEvent(controls::ButtonEvent) override {}
    QSizeF surfaceSizeTwips() const override { return {2250, 750}; }
    QSize textExtent(const platform::FontRef &, const QString &text) const override {
        calls << QStringLiteral("measure");
        return {7 * static_cast<int>(text.size()), 13};
    }
    void PropertyChanged(const QString &name) override {
        calls << QStringLiteral("notify:") + name;
    }
    void setSurfaceEnabled(bool enabled) override {
        calls << QStringLiteral("surface enabled=%1").arg(enabled);
    }
    void setSurfaceFont(const platform::FontRef &font) override {
        calls << QStringLiteral("surface font=") + (font ? font->name : QStringLiteral("none"));
    }

    // The properties the model notified, in order.
    QStringList notified() const {
        QStringList names;
        for (const QString &call : calls)
            if (call.startsWith(QLatin1String("notify:")))
                names << call.mid(7);
        return names;
    }
};

} // namespace bmi::test
