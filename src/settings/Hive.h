#pragma once

#include <QByteArray>
#include <QByteArrayView>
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
// being the root itself. Knows nothing of files: HiveStore reads and writes
// it.
//
// Cost. A text is read in one pass over its lines, never split into a list
// first. The keys are kept by their whole path, one entry for each section
// the text has, not one for every name on a path: a section 512 levels deep
// costs one entry, and the keys above it exist without entries of their own.
// Value names and data sit in two buffers shared by the whole hive, so a
// value costs its bytes and 20 more. The text written has a section for each
// key that holds values or has no subkeys (the keys above them come back
// when it is read), so it is never much longer than the text read: at most
// 3.2 times, for a quoted text that is no UTF-8 and so comes back as a
// wrapped hex list; see fuzz_hive.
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

    // The hive a REGEDIT4 text describes, or nullopt when the text is not a
    // whole such file for this root: longer than kMaxTextSize, no header, a
    // last line without its line end (a file cut short), a key of another
    // root, a line that is no key and no value, a deletion entry, names that
    // are no UTF-8, bad escapes, a number of other than eight hex digits
    // after "dword:", a byte of other than two hex digits in a hex list.
    static std::optional<Hive> parse(QByteArrayView text, const QString &rootName);
    // The text, at most 3.2 times the length of the text the hive was read
    // from; the store writes nothing longer than kMaxTextSize.
    QByteArray serialize() const;

    // A "\"-separated key path as its names. One trailing "\" is allowed;
    // an empty name, a leading "\", a control character or a path beyond
    // the limits above makes it invalid.
    static std::optional<QStringList> splitPath(const QString &path);
    // A value name may hold any character but control characters, which the
    // text format cannot carry.
    static bool isValidValueName(const QString &name);

    const QString &rootName() const { return m_rootName; }
    // The root, every key a section names and every key above one.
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

    // The same root, keys and values, with the same case and order of names.
    bool operator==(const Hive &other) const;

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
    // Keys by their folded path (foldedPath in Hive.cpp): case-folded names
    // separated by a character below every character a name may hold, so
    // that a key's subkeys follow it directly. Only keys that hold values or
    // have no subkeys have an entry; the root has one only while it holds
    // values.
    using Keys = std::map<QString, Key>;

    Keys::iterator findEntry(const QString &folded);
    Keys::const_iterator findEntry(const QString &folded) const;
    // The entry of a key, made when missing with the names a neighbouring
    // entry already spells for the part of the path they share.
    Keys::iterator makeEntry(const QString &folded, const QByteArray &path, bool *created);
    // Drops the entries of keys above `at` that hold no values: being above
    // a key, they exist without one.
    void dropEmptyEntriesAbove(Keys::iterator at);
    bool isParentOfNext(Keys::const_iterator at) const;
    QStringView nameOf(const Slot &slot) const;
    QByteArray dataOf(const Slot &slot) const;
    const Slot *findSlot(const Key &key, QStringView name) const;
    void putValue(Key &key, QStringView name, std::uint32_t type, QByteArrayView data,
                  bool checkExisting);
    // After a text is read: one value for each name (the first one's place
    // and name, the last one's data), and no entry for a key that neither
    // holds values nor lacks subkeys.
    void settle();
    void compactIfWasteful();

    QString m_rootName;
    Keys m_keys;
    QString m_names;             // every value's name
    QByteArray m_data;           // every value's data
    qsizetype m_unusedBytes = 0; // in m_data and m_names, by replaced values
};

} // namespace bmi::settings
