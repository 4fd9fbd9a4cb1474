#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace bmi::settings {

struct HiveValue {
    QString name; // as first written; the empty name is the key's default value
    std::uint32_t type = 0;
    QByteArray data;

    bool operator==(const HiveValue &) const = default;
};

// The keys and values of one registry root, read from and written as the
// registry's own export text (REGEDIT4): a header line, then one
// "[ROOT\key\path]" section per key with one "name"=data line per value.
// Key and value names match without regard to case and keep the case they
// were first written with. Every key lies below the one root the hive is
// for; a key path is the list of its names below that root, the empty list
// being the root itself. Keys form a tree, so that reading and writing cost
// time and memory in proportion to the text however deep or wide it is.
// Knows nothing of files: HiveStore reads and writes it.
class Hive {
public:
    // The platform's limits on keys: at most this many levels below the
    // root, names of at most this many characters.
    static constexpr qsizetype kMaxKeyDepth = 512;
    static constexpr qsizetype kMaxKeyNameLength = 255;

    explicit Hive(QString rootName);

    // The hive a REGEDIT4 text describes, or nullopt when the text is not
    // such a file for this root (no header, a key of another root, a line
    // that is no key and no value, a deletion entry, bad escapes or hex).
    static std::optional<Hive> parse(const QByteArray &text, const QString &rootName);
    QByteArray serialize() const;

    // A "\"-separated key path as its names. One trailing "\" is allowed;
    // an empty name, a leading "\", a control character or a path beyond
    // the limits above makes it invalid.
    static std::optional<QStringList> splitPath(const QString &path);
    // A value name may hold any character but control characters, which the
    // text format cannot carry.
    static bool isValidValueName(const QString &name);

    const QString &rootName() const { return m_rootName; }
    bool hasKey(const QStringList &path) const;
    // Creates the key and every missing key on its path; true when anything
    // was created.
    bool createKey(const QStringList &path);
    // Null when the key or the value does not exist.
    const HiveValue *value(const QStringList &path, const QString &name) const;
    // Creates the key when needed; an existing value of the same name is
    // replaced in place.
    void setValue(const QStringList &path, const QString &name, std::uint32_t type,
                  const QByteArray &data);

    // The same root, keys and values, with the same case and order of names.
    bool operator==(const Hive &) const = default;

private:
    struct Key {
        QString name;                              // as first written; empty for the root
        std::vector<HiveValue> values;             // in the order first written
        std::map<QString, std::size_t> valueIndex; // by case-folded name
        std::map<QString, Key> subkeys;            // by case-folded name

        bool operator==(const Key &) const = default;
    };
    const Key *findKey(const QStringList &path) const;
    // The key, created with every missing key on its path.
    Key &makeKey(const QStringList &path, bool *created);
    static void putValue(Key &key, const QString &name, std::uint32_t type, const QByteArray &data);
    static void appendKey(const Key &key, bool isRoot, QByteArray &section, QByteArray &out);

    QString m_rootName;
    Key m_root;
};

} // namespace bmi::settings
