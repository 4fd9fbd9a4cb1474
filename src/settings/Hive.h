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
};

// The keys and values of one registry root, read from and written as the
// registry's own export text (REGEDIT4): a header line, then one
// "[ROOT\key\path]" section per key with one "name"=data line per value.
// Key and value names match without regard to case and keep the case they
// were first written with. Every key lies below the one root the hive is
// for; a key path is the list of its names below that root, the empty list
// being the root itself. Knows nothing of files: HiveStore reads and writes
// it.
class Hive {
public:
    explicit Hive(QString rootName);

    // The hive a REGEDIT4 text describes, or nullopt when the text is not
    // such a file for this root (no header, a key of another root, a line
    // that is no key and no value, a deletion entry, bad escapes or hex).
    static std::optional<Hive> parse(const QByteArray &text, const QString &rootName);
    QByteArray serialize() const;

    // A "\"-separated key path as its names. One trailing "\" is allowed;
    // an empty name, a leading "\" or a control character makes it invalid.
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

private:
    struct Key {
        QStringList path;
        std::vector<HiveValue> values;
    };
    static QString foldedPath(const QStringList &path);

    QString m_rootName;
    // By the case-folded path, so a key is written after its parent.
    std::map<QString, Key> m_keys;
};

} // namespace bmi::settings
