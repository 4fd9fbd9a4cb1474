#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace bmi::settings {

struct HiveValue {
    QString name; // as first written; the empty name is the key's default value
    std::uint32_t type = 0;
    QByteArray data;

    bool operator==(const HiveValue &) const = default;
};

// The keys and values of one registry root. Key and value names match
// without regard to case and keep the case they were first written with.
// Every key lies below the one root the hive is for; a key path is the list
// of its names below that root, the empty list being the root itself. The
// rules a key path keeps are here, once (pathNames). Knows neither the text
// nor files: RegFormat reads and writes the text (parse and serialize are
// its), HiveStore the files.
//
// Cost. The keys are kept by their whole path, one entry for each key that
// holds values or has no subkeys, not one for every name on a path: a key
// 512 levels deep costs one entry, and the keys above it exist without
// entries of their own. The text written names each such key once (the
// keys above them come back when it is read), so it is never much longer
// than the text read. Value names and data sit in two buffers shared by the
// whole hive, so a value costs its bytes and 20 more. A QString and a
// QByteArray of its own for each value cost about 100 bytes more, too much
// for a file of short values: reading 64 KiB files of them then held 1.1 to
// 1.7 MB at its peak, where these buffers hold 0.35 to 0.52 MB and
// fuzz_hive allows 0.8 MB.
class Hive {
public:
    // The platform's limits on keys: at most this many levels below the
    // root, names of at most this many characters.
    static constexpr qsizetype kMaxKeyDepth = 512;
    static constexpr qsizetype kMaxKeyNameLength = 255;
    // The largest text the store reads or writes (README, "Where the unit
    // choice is kept"): the program's own file holds one value in about 110
    // bytes; this leaves room for hundreds of values a person may keep by
    // hand and for the registry's advice to keep values under 2 KB, while
    // reading the largest text takes a few milliseconds and at most about
    // 540 KB of memory (fuzz_hive). A longer text is no store file: treated
    // as damaged.
    static constexpr qsizetype kMaxTextSize = 64 * 1024;

    explicit Hive(QString rootName);

    // The text, read and written by RegFormat (RegFormat.h says what a
    // whole text is): the hive a text describes, or nullopt when it is no
    // whole text for this root; and the text of this hive.
    static std::optional<Hive> parse(QByteArrayView text, const QString &rootName);
    QByteArray serialize() const;

    // The names of a "\"-separated key path, as views into it: the one
    // check of a key path, for the registry calls and the text alike. One
    // trailing "\" is allowed and the empty path is the root; an empty name,
    // a leading "\", a control character, a name longer than
    // kMaxKeyNameLength or more than kMaxKeyDepth names make it invalid.
    static std::optional<QList<QStringView>> pathNames(QStringView path);
    // The same names as texts of their own.
    static std::optional<QStringList> splitPath(const QString &path);
    // A value name may hold any character but control characters, which the
    // text cannot carry.
    static bool isValidValueName(QStringView name);

    const QString &rootName() const { return m_rootName; }
    // The root, every key made and every key above one.
    bool hasKey(const QStringList &path) const;
    // Creates the key and every missing key on its path; true when anything
    // was created.
    bool createKey(const QStringList &path);
    // Nullopt when the key or the value does not exist.
    std::optional<HiveValue> value(const QStringList &path, const QString &name) const;
    // Creates the key when needed; an existing value of the same name is
    // replaced in place.
    void setValue(const QStringList &path, const QString &name, std::uint32_t type,
                  const QByteArray &data);

    // Each key that holds values or has no subkeys, subkeys right after
    // their key: `key` with its path as first written ("\"-separated UTF-8,
    // empty for the root), then `value` for each of its values in the order
    // first written. Every other key lies above one of these.
    void forEachKey(const std::function<void(QByteArrayView path)> &key,
                    const std::function<void(QStringView name, std::uint32_t type,
                                             QByteArrayView data)> &value) const;

    // The same root, keys and values, with the same case and order of names.
    bool operator==(const Hive &other) const;

    class Builder;

private:
    // Where a value's name and data sit in the shared buffers.
    struct Slot {
        std::uint32_t nameAt = 0;
        std::uint32_t nameLength = 0;
        std::uint32_t dataAt = 0;
        std::uint32_t dataLength = 0;
        std::uint32_t type = 0;
    };
    struct Key {
        QByteArray path; // UTF-8, names as first written, "\"-separated; empty for the root
        std::vector<Slot> values; // in the order first written
    };
    // Keys by their folded path (Hive.cpp): case-folded names separated by a
    // character below every character a name may hold, so that a key's
    // subkeys follow it directly. Only keys that hold values or have no
    // subkeys have an entry; the root has one only while it holds values.
    using Keys = std::map<QString, Key>;

    // The entry of a key, made when missing with the names a neighbouring
    // entry already spells for the part of the path they share.
    Keys::iterator makeEntry(const QString &folded, const QByteArray &path);
    // Drops the entries of keys above `at` that hold no values: being above
    // a key, they exist without one.
    void dropEmptyEntriesAbove(Keys::iterator at);
    bool isParentOfNext(Keys::const_iterator at) const;

    QStringView nameOf(const Slot &slot) const;
    QByteArrayView dataOf(const Slot &slot) const;
    const Slot *findSlot(const Key &key, QStringView name) const;
    // Appends the value, also when the key holds one of the same name: the
    // builder leaves those to settle().
    void appendValue(Key &key, QStringView name, std::uint32_t type, QByteArrayView data);
    // One value for each name of each key (the first one's place and name,
    // the last one's type and data), no entry for a key that neither holds
    // values nor lacks subkeys, and the buffers squeezed.
    void settle();
    // Replaced values leave their old bytes behind; once they are most of
    // the buffers, the values in use are copied into new ones.
    void compactIfWasteful();

    QString m_rootName;
    Keys m_keys;
    QString m_names;             // every value's name
    QByteArray m_data;           // every value's data
    qsizetype m_unusedBytes = 0; // in m_data and m_names, by replaced values
};

// Fills a hive in one pass, as a reader of a text does: each key as the
// text names it, then its values in the order read. A name read again for
// the same key keeps the first one's place and name and takes the last
// one's type and data, as setValue would, without looking each name up on
// the way. Checks key paths (Hive::pathNames) but no value names: the reader
// does.
class Hive::Builder {
public:
    explicit Builder(QString rootName) : m_hive(std::move(rootName)) {}

    // The key below the root `path` names, made when missing, takes the
    // values added next; false when the path breaks the rules, and nothing
    // is made.
    bool openKey(QStringView path);
    // False when no key is open.
    bool addValue(QStringView name, std::uint32_t type, QByteArrayView data);
    // The hive, with every name once.
    Hive take();

private:
    Hive m_hive;
    Key *m_key = nullptr;
};

} // namespace bmi::settings
