#pragma once

#include "platform/OleColor.h"
#include "platform/StdFont.h"
#include "platform/StdPicture.h"

#include <QJsonObject>
#include <QString>

#include <map>
#include <optional>
#include <variant>

// The persisted properties of one user control: named, typed values kept by
// the container. Keys match without regard to case and are stored in lower
// case. A value equal to its write default is not stored, so a stored set
// holds only what differs from the defaults; nor is "no picture".
namespace bmi::platform {

// std::monostate stands for a stored value that could not be read; it
// converts to nothing.
using PropertyValue =
    std::variant<std::monostate, std::int32_t, bool, QString, FontRef, PictureRef>;

bool samePropertyValue(const PropertyValue &a, const PropertyValue &b);

// Conversions used when a control reads its set. Each fails (nullopt) on a
// value of a kind that cannot stand for the wanted type.
std::optional<std::int32_t> toInt32(const PropertyValue &value);
std::optional<bool> toBool(const PropertyValue &value);
std::optional<QString> toText(const PropertyValue &value);
std::optional<FontRef> toFont(const PropertyValue &value);
std::optional<PictureRef> toPicture(const PropertyValue &value); // a null picture is "no picture"

class PropertyBag {
public:
    PropertyValue readProperty(const QString &name, const PropertyValue &defaultValue) const;
    void writeProperty(const QString &name, const PropertyValue &value,
                       const PropertyValue &defaultValue);

    bool contains(const QString &name) const;
    const std::map<QString, PropertyValue> &values() const { return m_values; }
    void clear() { m_values.clear(); }

    // The stored form: a JSON object whose members are the lower-case keys.
    // Integers, Booleans and texts are JSON values; a font is an object with
    // "name", "size", "weight", "italic", "underline", "strikethrough" and
    // "charset"; a picture is {"picture": "<resource path>"}, a path that
    // starts with ":/" (any other path is not opened). A member of any other
    // shape, or a picture that cannot be loaded, is kept as unreadable, so
    // reading it falls to the caller's skip rule.
    static PropertyBag fromJson(const QJsonObject &object);
    QJsonObject toJson() const;

private:
    std::map<QString, PropertyValue> m_values;
};

// What the container tells a control about itself and its surroundings.
struct AmbientProperties {
    FontRef font;
    QString displayName;
    bool userMode = true;
    OleColor backColor = systemColor(ColorButtonFace);
    OleColor foreColor = systemColor(ColorButtonText);
};

// A window's saved design: one property bag per user control, by control
// name. Read from a JSON resource whose top-level members are control names.
class SavedDesign {
public:
    static SavedDesign load(const QString &path);
    static SavedDesign fromJson(const QJsonObject &object);

    // An empty bag for a control the design does not name.
    PropertyBag bag(const QString &controlName) const;
    void setBag(const QString &controlName, const PropertyBag &bag);
    QJsonObject toJson() const;

private:
    std::map<QString, PropertyBag> m_bags;
};

} // namespace bmi::platform
