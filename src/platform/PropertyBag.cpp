/*
 * Keeps control properties as typed values and moves them to and from JSON. A design holds one bag
 * per control name; a control reads a value from its bag and passes it through a conversion that
 * yields nothing when the kind does not fit. Values that cannot be read from JSON stay in the bag
 * as an empty kind, so they are distinct from absent ones, which give the caller's default.
 */
#include "platform/PropertyBag.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <limits>

namespace bmi::platform {

bool samePropertyValue(const PropertyValue &a, const PropertyValue &b) {
    // The kinds must match first: integer 1 and true are different, and the std::get calls below
    // would throw on another kind.
    if (a.index() != b.index())
        return false;
    if (const auto *fa = std::get_if<FontRef>(&a)) {
        const FontRef &fb = std::get<FontRef>(b);
        // Two null fonts are equal through their pointers; two separate fonts are equal when their
        // contents are, and a null never equals a real one.
        return fa->get() == fb.get() || (*fa && fb && **fa == *fb);
    }
    // Pictures compare by identity, so two separately loaded copies of one image count as
    // different.
    if (const auto *pa = std::get_if<PictureRef>(&a))
        return pa->get() == std::get<PictureRef>(b).get();
    return a == b;
}

std::optional<std::int32_t> toInt32(const PropertyValue &value) {
    if (const auto *i = std::get_if<std::int32_t>(&value))
        return *i;
    // True is -1, all bits set, and toBool turns it back into true.
    if (const auto *b = std::get_if<bool>(&value))
        return *b ? -1 : 0;
    if (const auto *s = std::get_if<QString>(&value)) {
        bool ok = false;
        // Parsing in 64 bits lets the range test reject "3000000000" instead of wrapping it. Empty
        // text and "1.5" fail to parse.
        const qlonglong n = s->trimmed().toLongLong(&ok);
        if (ok && n >= std::numeric_limits<std::int32_t>::min() &&
            n <= std::numeric_limits<std::int32_t>::max())
            return static_cast<std::int32_t>(n);
    }
    return std::nullopt;
}

std::optional<bool> toBool(const PropertyValue &value) {
    if (const auto *b = std::get_if<bool>(&value))
        return *b;
    if (const auto *i = std::get_if<std::int32_t>(&value))
        return *i != 0;
    if (const auto *s = std::get_if<QString>(&value)) {
        if (s->compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (s->compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
        // Text that is neither word may still be a number: "2" is true, "0" is false, "yes" gives
        // nothing.
        if (const auto n = toInt32(value))
            return *n != 0;
    }
    return std::nullopt;
}

std::optional<QString> toText(const PropertyValue &value) {
    if (const auto *s = std::get_if<QString>(&value))
        return *s;
    if (const auto *i = std::get_if<std::int32_t>(&value))
        return QString::number(*i);
    if (const auto *b = std::get_if<bool>(&value))
        return *b ? QStringLiteral("True") : QStringLiteral("False");
    return std::nullopt;
}

std::optional<FontRef> toFont(const PropertyValue &value) {
    const auto *font = std::get_if<FontRef>(&value);
    // A null font counts as no value, whereas toPicture passes a null picture on as a valid
    // answer.
    if (font == nullptr || *font == nullptr)
        return std::nullopt;
    return *font;
}

std::optional<PictureRef> toPicture(const PropertyValue &value) {
    if (const auto *p = std::get_if<PictureRef>(&value))
        return *p;
    return std::nullopt;
}

PropertyValue PropertyBag::readProperty(const QString &name,
                                        const PropertyValue &defaultValue) const {
    const auto it = m_values.find(name.toLower());
    // An entry that is present but unreadable is returned as it is, not replaced by the default.
    return it == m_values.end() ? defaultValue : it->second;
}

void PropertyBag::writeProperty(const QString &name, const PropertyValue &value,
                                const PropertyValue &defaultValue) {
    const QString key = name.toLower();
    // "No picture" is stored as nothing, so it reads back as the default.
    const auto *picture = std::get_if<PictureRef>(&value);
    // Erasing matters when a property goes back to its default: with default 0, writing 5 and then
    // 0 must not leave the 5 behind.
    if (samePropertyValue(value, defaultValue) || (picture && !*picture))
        m_values.erase(key);
    else
        m_values[key] = value;
}

bool PropertyBag::contains(const QString &name) const {
    return m_values.count(name.toLower()) != 0;
}

namespace {

// Saved designs are the program's own resources, and so are the pictures
// they name: a path outside the resources would let a design read any file
// (a device that blocks, a file of any size), so it is not opened at all.
bool isResourcePath(const QString &path) {
    return path.startsWith(QLatin1String(":/"));
}

PropertyValue valueFromJson(const QJsonValue &v) {
    switch (v.type()) {
    case QJsonValue::Bool:
        return v.toBool();
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // JSON has only doubles, so 12.0 becomes the integer 12 while 12.5 is unreadable. The
        // range is tested before the cast, which would be undefined for a value that does not fit.
        if (std::trunc(d) == d && d >= std::numeric_limits<std::int32_t>::min() &&
            d <= std::numeric_limits<std::int32_t>::max())
            return static_cast<std::int32_t>(d);
        return std::monostate{};
    }
    case QJsonValue::Object: {
        const QJsonObject o = v.toObject();
        // An object with both "picture" and "name" is taken as a picture. A path that is not text
        // becomes empty and is refused below.
        if (o.contains(QLatin1String("picture"))) {
            const QString path = o.value(QLatin1String("picture")).toString();
            if (!isResourcePath(path))
                return std::monostate{};
            // A failed load must not be stored as a null picture, since toPicture would report
            // that as a deliberate "no picture".
            if (PictureRef picture = loadPicture(path))
                return picture;
            return std::monostate{};
        }
        // Only the name is required; a missing or wrongly typed member takes the fallback given on
        // its line.
        if (o.value(QLatin1String("name")).isString()) {
            auto font = std::make_shared<StdFont>();
            font->name = o.value(QLatin1String("name")).toString();
            font->size = o.value(QLatin1String("size")).toDouble(8.25);
            font->weight = o.value(QLatin1String("weight")).toInt(400);
            font->italic = o.value(QLatin1String("italic")).toBool(false);
            font->underline = o.value(QLatin1String("underline")).toBool(false);
            font->strikethrough = o.value(QLatin1String("strikethrough")).toBool(false);
            font->charset = o.value(QLatin1String("charset")).toInt(0);
            return font;
        }
        return std::monostate{};
    }
    default:
        return std::monostate{};
    }
}

QJsonValue valueToJson(const PropertyValue &value) {
    return std::visit(
        [](const auto &v) -> QJsonValue {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                // Null is read back as unreadable, so such an entry survives saving and loading.
                return QJsonValue(QJsonValue::Null);
            } else if constexpr (std::is_same_v<T, FontRef>) {
                if (!v)
                    return QJsonValue(QJsonValue::Null);
                return QJsonObject{{QStringLiteral("name"), v->name},
                                   {QStringLiteral("size"), v->size},
                                   {QStringLiteral("weight"), v->weight},
                                   {QStringLiteral("italic"), v->italic},
                                   {QStringLiteral("underline"), v->underline},
                                   {QStringLiteral("strikethrough"), v->strikethrough},
                                   {QStringLiteral("charset"), v->charset}};
            } else if constexpr (std::is_same_v<T, PictureRef>) {
                return QJsonObject{{QStringLiteral("picture"), v ? v->source() : QString()}};
            } else {
                // Integers, Booleans and texts are left here, each with a direct JSON form.
                return QJsonValue(v);
            }
        },
        value);
}

} // namespace

PropertyBag PropertyBag::fromJson(const QJsonObject &object) {
    PropertyBag bag;
    // Keys that differ only in case fall together, and the last one visited wins. Nothing is
    // compared with defaults here, as they are known only to the caller of writeProperty.
    for (auto it = object.begin(); it != object.end(); ++it)
        bag.m_values[it.key().toLower()] = valueFromJson(it.value());
    return bag;
}

QJsonObject PropertyBag::toJson() const {
    QJsonObject object;
    for (const auto &[key, value] : m_values)
        object.insert(key, valueToJson(value));
    return object;
}

SavedDesign SavedDesign::load(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Malformed JSON yields a null document whose object is empty, so it ends as an empty design,
    // just like a file that cannot be opened.
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    return fromJson(doc.object());
}

SavedDesign SavedDesign::fromJson(const QJsonObject &object) {
    SavedDesign design;
    // Members that are not objects are skipped. Control names keep their case, unlike property
    // keys.
    for (auto it = object.begin(); it != object.end(); ++it)
        if (it.value().isObject())
            design.m_bags[it.key()] = PropertyBag::fromJson(it.value().toObject());
    return design;
}

PropertyBag SavedDesign::bag(const QString &controlName) const {
    const auto it = m_bags.find(controlName);
    // The caller gets a copy; changes to it reach the design only through setBag.
    return it == m_bags.end() ? PropertyBag{} : it->second;
}

void SavedDesign::setBag(const QString &controlName, const PropertyBag &bag) {
    // Replaces the control's whole bag; old entries are not merged in.
    m_bags[controlName] = bag;
}

QJsonObject SavedDesign::toJson() const {
    QJsonObject object;
    // An empty bag is still written, as an empty object, so its control name is kept.
    for (const auto &[name, bag] : m_bags)
        object.insert(name, bag.toJson());
    return object;
}

} // namespace bmi::platform
