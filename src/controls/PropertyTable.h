#pragma once

#include "platform/OleColor.h"
#include "platform/PropertyBag.h"
#include "platform/StdFont.h"
#include "platform/StdPicture.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <type_traits>

// A custom control's properties are declared once, as the rows of one table
// (a macro that calls its argument once per row, in the order of the
// control's persisted set). The macros below turn that table into the
// control's storage, getters and setters, the forwarding accessors of its
// widget, and the steps of InitProperties, ReadProperties and
// WriteProperties. A row reads:
//
//   P(Name, Type, param, unloaded, initial, readDefault, writeDefault, load, redraw, surface)
//
//   Name          the property; also its persisted key and the name it
//                 signals. Its value is kept in m_<Name>.
//   Type          the property's type: QString, bool, std::int32_t,
//                 bmi::platform::OleColor, FontRef or PictureRef.
//   param         the name of its setter's parameter.
//   unloaded      its value before InitProperties or ReadProperties runs.
//   initial       what InitProperties, a new instance, sets it to.
//   readDefault   what ReadProperties takes when the key is missing.
//   writeDefault  what WriteProperties leaves out (the bag's rule).
//   load          how ReadProperties applies the value: Setter, with every
//                 side effect of a write, or Surface, only stored with its
//                 surface part.
//   redraw        what a write redraws after storing: None, Repaint or
//                 LayOut (the layout again, then the paint).
//   surface       a member function called with the new value before it is
//                 stored, for the drawing surface's share of a write, or
//                 keepSurface.
//
// A write runs: surface part, store, redraw, notify. Defaults may name
// `ambient`, the container's ambient properties. The control that expands
// the table supplies `redrawFor(Redraw)` and `changed(const char *)`. A new
// property is one more row: its getter, setter, widget accessors and its
// place in the persisted set follow from it.
namespace bmi::controls {

// How a property's value is passed: small values by value, the rest by
// reference.
template <typename T> using PropertyArg = std::conditional_t<std::is_scalar_v<T>, T, const T &>;

enum class Redraw { None, Repaint, LayOut };

// What a control that expands a table takes from it: the surface part of a
// write that leaves the surface alone.
struct PropertyTableSupport {
    template <typename T> static void keepSurface(const T &) {}
};

// The value as the property bag keeps it. Colours travel as signed 32-bit
// integers, so system colours (top bit set) are stored as negative numbers.
inline platform::PropertyValue stored(const QString &value) {
    return value;
}
inline platform::PropertyValue stored(bool value) {
    return value;
}
inline platform::PropertyValue stored(std::int32_t value) {
    return value;
}
inline platform::PropertyValue stored(platform::OleColor value) {
    return static_cast<std::int32_t>(value);
}
inline platform::PropertyValue stored(const platform::FontRef &value) {
    return value;
}
inline platform::PropertyValue stored(const platform::PictureRef &value) {
    return value;
}
// A string literal would quietly become a Boolean.
platform::PropertyValue stored(const char *) = delete;

// A stored value converted back to the property's type; nothing when it
// cannot stand for one.
template <typename T> std::optional<T> fromStored(const platform::PropertyValue &value);
template <> inline std::optional<QString> fromStored(const platform::PropertyValue &value) {
    return platform::toText(value);
}
template <> inline std::optional<bool> fromStored(const platform::PropertyValue &value) {
    return platform::toBool(value);
}
template <> inline std::optional<std::int32_t> fromStored(const platform::PropertyValue &value) {
    return platform::toInt32(value);
}
template <>
inline std::optional<platform::OleColor> fromStored(const platform::PropertyValue &value) {
    if (const auto n = platform::toInt32(value))
        return static_cast<platform::OleColor>(*n);
    return std::nullopt;
}
template <>
inline std::optional<platform::FontRef> fromStored(const platform::PropertyValue &value) {
    return platform::toFont(value);
}
template <>
inline std::optional<platform::PictureRef> fromStored(const platform::PropertyValue &value) {
    return platform::toPicture(value);
}

} // namespace bmi::controls

// clang-format off
// A setter's parameter is a name being declared, which takes no parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)

// In the control's public part: the getter and the setter.
#define BMI_PROPERTY_ACCESSORS(Name, Type, param, unloaded, initial, readDefault, writeDefault,  \
                               load, redraw, surface)                                          \
    ::bmi::controls::PropertyArg<Type> Name() const { return m_##Name; }                       \
    void set##Name(::bmi::controls::PropertyArg<Type> param) {                                 \
        assign##Name(param);                                                                   \
        redrawFor(::bmi::controls::Redraw::redraw);                                            \
        changed(#Name);                                                                        \
    }

// In the control's private part: the value and its store.
#define BMI_PROPERTY_STORAGE(Name, Type, param, unloaded, initial, readDefault, writeDefault,    \
                             load, redraw, surface)                                            \
    void assign##Name(::bmi::controls::PropertyArg<Type> param) {                              \
        surface(param);                                                                        \
        m_##Name = param;                                                                      \
    }                                                                                          \
    Type m_##Name = unloaded;

// In InitProperties: every property through its setter.
#define BMI_PROPERTY_INIT(Name, Type, param, unloaded, initial, readDefault, writeDefault,       \
                          load, redraw, surface)                                               \
    set##Name(initial);

// In ReadProperties, with `bag` in scope: each key on its own; a value that
// cannot be converted leaves its property as it was.
#define BMI_PROPERTY_READ(Name, Type, param, unloaded, initial, readDefault, writeDefault,       \
                          load, redraw, surface)                                               \
    if (const auto value = ::bmi::controls::fromStored<Type>(                                  \
            bag.readProperty(QStringLiteral(#Name), ::bmi::controls::stored(readDefault))))    \
        BMI_PROPERTY_LOAD_##load(Name, *value);
#define BMI_PROPERTY_LOAD_Setter(Name, value) set##Name(value)
#define BMI_PROPERTY_LOAD_Surface(Name, value) assign##Name(value)

// In WriteProperties, with `bag` in scope.
#define BMI_PROPERTY_WRITE(Name, Type, param, unloaded, initial, readDefault, writeDefault,      \
                           load, redraw, surface)                                              \
    bag.writeProperty(QStringLiteral(#Name), ::bmi::controls::stored(m_##Name),                \
                      ::bmi::controls::stored(writeDefault));

// In the widget's public part: the control's properties as its model has
// them.
#define BMI_PROPERTY_FORWARD(Name, Type, param, unloaded, initial, readDefault, writeDefault,    \
                             load, redraw, surface)                                            \
    ::bmi::controls::PropertyArg<Type> Name() const { return model().Name(); }                 \
    void set##Name(::bmi::controls::PropertyArg<Type> param) { model().set##Name(param); }

// NOLINTEND(bugprone-macro-parentheses)
// clang-format on
