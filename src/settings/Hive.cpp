/*
 * Keeps the keys of one registry root in a map sorted by case-folded path, and value names and
 * data in two shared buffers that slots refer to by offset. A key without an entry is found
 * through the entries below it. Changes come through createKey and setValue, which prune entries
 * as they go, or through Builder, which only appends and leaves merging and pruning to settle() in
 * take(). Replaced bytes stay in the buffers until compactIfWasteful copies the live ones out. The
 * calls taking a QStringList do not check its names, so these must already keep the rules of
 * pathNames.
 */
#include "settings/Hive.h"

#include "settings/RegFormat.h"

#include <algorithm>
#include <limits>
#include <new>
#include <numeric>
#include <utility>

namespace bmi::settings {

namespace {

// Separates the names of a folded path: below every character a name may
// hold, so that a key's subkeys sort right after it.
constexpr QChar kFoldedSeparator = QChar(u'\0');

bool hasControlCharacter(QStringView text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        // This range includes U+0000, which keeps the folded separator out of every name pathNames
        // accepts.
        return u < 0x20 || u == 0x7f;
    });
}

// Appends `name` case-folded code point by code point, the folding
// QString::compare uses without regard to case.
void appendFolded(QString &out, QStringView name) {
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t point = name[i].unicode();
        // A surrogate without its partner is folded as a single unit, so malformed text still gets
        // a stable key.
        if (QChar::isHighSurrogate(point) && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            point = QChar::surrogateToUcs4(name[i], name[i + 1]);
            ++i;
        }
        const char32_t folded = QChar::toCaseFolded(point);
        if (QChar::requiresSurrogates(folded)) {
            out.append(QChar(QChar::highSurrogate(folded)));
            out.append(QChar(QChar::lowSurrogate(folded)));
        } else {
            out.append(QChar(static_cast<char16_t>(folded)));
        }
    }
}

// Simple case folding maps each code point to one code point of the same
// length, so the folded path is as long as the names and their separators.
template <typename Names> QString foldedPath(const Names &names) {
    qsizetype length = names.size();
    for (const auto &name : names)
        length += name.size();
    QString out;
    out.reserve(length);
    for (const auto &name : names) {
        // Relies on names not being empty: {"Software", "App"} becomes "software", U+0000, "app",
        // while an empty first name would vanish without a separator.
        if (!out.isEmpty())
            out.append(kFoldedSeparator);
        appendFolded(out, name);
    }
    return out;
}

// How many whole names two folded paths share from their start.
int sharedNames(QStringView a, QStringView b) {
    const qsizetype n = std::min(a.size(), b.size());
    qsizetype i = 0;
    int names = 0;
    while (i < n && a[i] == b[i]) {
        if (a[i] == kFoldedSeparator)
            ++names;
        ++i;
    }
    // The last name counts only if it ends in both paths. "software/app" and "software/apple"
    // (with "/" for the separator) match for 12 characters but share one name; "software/app" and
    // "software/app/view" share two.
    const bool aEnds = i == a.size() || a[i] == kFoldedSeparator;
    const bool bEnds = i == b.size() || b[i] == kFoldedSeparator;
    if (i > 0 && aEnds && bEnds)
        ++names;
    return names;
}

// Where the names of a "\"-separated UTF-8 path end after `names` of them.
qsizetype endOfNames(const QByteArray &path, int names) {
    // Needs at least one name, as zero would return -1; makeEntry calls it only when something is
    // shared. Two names of "Software\App\View" end at 12. Searching bytes is sound because UTF-8
    // never uses the byte of "\" inside a longer character.
    qsizetype at = -1;
    for (int k = 0; k < names; ++k) {
        at = path.indexOf('\\', at + 1);
        if (at < 0)
            return path.size();
    }
    return at;
}

bool isDescendant(QStringView folded, QStringView ancestor) {
    if (ancestor.isEmpty())
        return !folded.isEmpty();
    // Without the separator test, "apple" would pass for a subkey of "app". The size test comes
    // first so that the index stays in range.
    return folded.size() > ancestor.size() && folded.startsWith(ancestor) &&
           folded[ancestor.size()] == kFoldedSeparator;
}

bool sameName(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// An offset into a buffer of the hive: the whole store file is 64 KiB, so a
// buffer past 4 GiB is a program gone wrong, and stopped as one out of
// memory.
std::uint32_t offsetOf(qsizetype at) {
    if (at > static_cast<qsizetype>(std::numeric_limits<std::uint32_t>::max()))
        throw std::bad_alloc();
    return static_cast<std::uint32_t>(at);
}

} // namespace

Hive::Hive(QString rootName) : m_rootName(std::move(rootName)) {}

std::optional<QList<QStringView>> Hive::pathNames(QStringView path) {
    QList<QStringView> names;
    if (path.isEmpty())
        return names;
    // Only one "\" is taken off, after the test for the empty path: "App\" is valid, but "App\\"
    // and "\" alone still yield an empty name below and are refused.
    if (path.endsWith(u'\\'))
        path.chop(1);
    // The cap keeps a text full of separators from reserving room for far more names than can be
    // accepted.
    names.reserve(std::min(path.count(u'\\') + 1, kMaxKeyDepth + 1));
    for (qsizetype start = 0;;) {
        qsizetype end = path.indexOf(u'\\', start);
        if (end < 0)
            end = path.size();
        const QStringView name = path.sliced(start, end - start);
        // The depth is tested before appending, so the 512th name is taken and the 513th refuses
        // the whole path. Lengths count UTF-16 units.
        if (name.isEmpty() || name.size() > kMaxKeyNameLength || hasControlCharacter(name) ||
            names.size() == kMaxKeyDepth)
            return std::nullopt;
        names.append(name);
        if (end == path.size())
            return names;
        start = end + 1;
    }
}

std::optional<QStringList> Hive::splitPath(const QString &path) {
    const std::optional<QList<QStringView>> names = pathNames(path);
    if (!names)
        return std::nullopt;
    QStringList out;
    out.reserve(names->size());
    for (QStringView name : *names)
        out.append(name.toString());
    return out;
}

std::optional<Hive> Hive::parse(QByteArrayView text, const QString &rootName) {
    return RegFormat::read(text, rootName);
}

QByteArray Hive::serialize() const {
    return RegFormat::write(*this);
}

bool Hive::isValidValueName(QStringView name) {
    return !hasControlCharacter(name);
}

Hive::Keys::iterator Hive::makeEntry(const QString &folded, const QByteArray &path) {
    const auto at = m_keys.lower_bound(folded);
    if (at != m_keys.end() && at->first == folded)
        return at;
    // The names this key shares with existing keys keep the case they were
    // first written with; a neighbour in the sorted order spells them, as
    // every key below one name sorts next to it.
    int shared = 0;
    const Key *spelled = nullptr;
    if (at != m_keys.end()) {
        shared = sharedNames(folded, at->first);
        spelled = &at->second;
    }
    if (at != m_keys.begin()) {
        const auto before = std::prev(at);
        if (const int s = sharedNames(folded, before->first); s > shared) {
            shared = s;
            spelled = &before->second;
        }
    }
    QByteArray display = path;
    // With "Software\App" present, "SOFTWARE\Tool" is stored as "Software" plus "\Tool". Both cuts
    // are made in the display paths by counting names, not by folded length, since UTF-8 lengths
    // differ.
    if (shared > 0)
        display = spelled->path.first(endOfNames(spelled->path, shared)) +
                  path.sliced(endOfNames(path, shared));
    return m_keys.emplace_hint(at, folded, Key{std::move(display), {}});
}

bool Hive::isParentOfNext(Keys::const_iterator at) const {
    const auto next = std::next(at);
    return next != m_keys.end() && isDescendant(next->first, at->first);
}

// Expects the key at `at` to stay, since it is what keeps the keys above it in existence. Erasing
// from a std::map leaves `at` itself valid.
void Hive::dropEmptyEntriesAbove(Keys::iterator at) {
    const QString folded = at->first;
    if (folded.isEmpty())
        return;
    // Each key above: the root, then the path up to each separator.
    for (qsizetype end = 0; end >= 0; end = folded.indexOf(kFoldedSeparator, end + 1)) {
        // For "a/b/c" (with "/" for the separator) this looks up the root, "a" and "a/b", never
        // the key itself.
        const auto above = m_keys.find(folded.first(end));
        if (above != m_keys.end() && above->second.values.empty())
            m_keys.erase(above);
    }
}

bool Hive::hasKey(const QStringList &path) const {
    const QString folded = foldedPath(path);
    if (folded.isEmpty())
        return true;
    // The first entry not below the path is either the key or its first subkey if one exists,
    // because the separator sorts before every character of a name. One lookup therefore also
    // finds keys that have no entry.
    const auto at = m_keys.lower_bound(folded);
    return at != m_keys.end() && (at->first == folded || isDescendant(at->first, folded));
}

bool Hive::createKey(const QStringList &path) {
    if (hasKey(path))
        return false;
    // The entry is made before the ones above are dropped, as one of those may hold the spelling:
    // after "Software", creating "SOFTWARE\App" takes "Software" from the entry that is then
    // erased.
    dropEmptyEntriesAbove(makeEntry(foldedPath(path), path.join(QLatin1Char('\\')).toUtf8()));
    return true;
}

QStringView Hive::nameOf(const Slot &slot) const {
    return QStringView(m_names).sliced(slot.nameAt, slot.nameLength);
}

QByteArrayView Hive::dataOf(const Slot &slot) const {
    return QByteArrayView(m_data).sliced(slot.dataAt, slot.dataLength);
}

const Hive::Slot *Hive::findSlot(const Key &key, QStringView name) const {
    for (const Slot &slot : key.values) {
        // A linear search in writing order; the first match wins, which matters only while a
        // builder still holds repeated names.
        if (sameName(nameOf(slot), name))
            return &slot;
    }
    return nullptr;
}

void Hive::appendValue(Key &key, QStringView name, std::uint32_t type, QByteArrayView data) {
    Slot slot;
    // Offsets are taken before appending: with 3 characters held, the name "Unit" gets nameAt 3
    // and nameLength 4.
    slot.nameAt = offsetOf(m_names.size());
    slot.nameLength = offsetOf(name.size());
    m_names.append(name);
    slot.dataAt = offsetOf(m_data.size());
    slot.dataLength = offsetOf(data.size());
    m_data.append(data);
    slot.type = type;
    key.values.push_back(slot);
}

std::optional<HiveValue> Hive::value(const QStringList &path, const QString &name) const {
    const auto at = m_keys.find(foldedPath(path));
    // A key that exists only through its subkeys also ends here, as it holds no values.
    if (at == m_keys.end())
        return std::nullopt;
    const Slot *slot = findSlot(at->second, name);
    if (!slot)
        return std::nullopt;
    return HiveValue{nameOf(*slot).toString(), slot->type, dataOf(*slot).toByteArray()};
}

void Hive::setValue(const QStringList &path, const QString &name, std::uint32_t type,
                    const QByteArray &data) {
    const QString folded = foldedPath(path);
    auto at = m_keys.find(folded);
    if (at == m_keys.end()) {
        // Has to be asked before makeEntry, after which the answer would always be true. A key
        // that already existed through a subkey has no empty entries above it, so only a new one
        // needs the pruning.
        const bool existed = hasKey(path);
        at = makeEntry(folded, path.join(QLatin1Char('\\')).toUtf8());
        if (!existed)
            dropEmptyEntriesAbove(at);
    }
    Key &key = at->second;
    if (const Slot *found = findSlot(key, name)) {
        // The slot keeps its place and its name as first written; only type and data change. The
        // new bytes go to the end of the buffer even when they would fit in the old place, and the
        // old ones count as unused.
        Slot &slot = key.values[static_cast<std::size_t>(found - key.values.data())];
        m_unusedBytes += slot.dataLength;
        slot.type = type;
        slot.dataAt = offsetOf(m_data.size());
        slot.dataLength = offsetOf(data.size());
        m_data.append(data);
    } else {
        appendValue(key, name, type, data);
    }
    compactIfWasteful();
}

void Hive::settle() {
    for (auto &[folded, key] : m_keys) {
        std::vector<Slot> &values = key.values;
        if (values.size() < 2)
            continue;
        std::vector<std::uint32_t> order(values.size());
        std::iota(order.begin(), order.end(), 0u);
        // Sorts indices, not slots, so the written order survives. Stability keeps equal names in
        // the order read, which makes the first of a run the oldest and the last the newest.
        std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            return nameOf(values[a]).compare(nameOf(values[b]), Qt::CaseInsensitive) < 0;
        });
        std::vector<bool> dropped(values.size(), false);
        for (std::size_t run = 0; run < order.size();) {
            std::size_t end = run + 1;
            while (end < order.size() &&
                   sameName(nameOf(values[order[run]]), nameOf(values[order[end]])))
                ++end;
            if (end - run > 1) {
                Slot &first = values[order[run]];
                const Slot &last = values[order[end - 1]];
                // For Unit=1, Size=2, unit=3 the run of "unit" is slots 0 and 2: slot 0 takes the
                // data 3 and slot 2 is dropped, leaving Unit=3, Size=2.
                first.type = last.type;
                first.dataAt = last.dataAt;
                first.dataLength = last.dataLength;
                for (std::size_t k = run + 1; k < end; ++k) {
                    dropped[order[k]] = true;
                    m_unusedBytes += values[order[k]].nameLength * 2 + values[order[k]].dataLength;
                }
            }
            run = end;
        }
        std::size_t kept = 0;
        // Closes the gaps in place and in writing order; `kept` never passes `i`, so no slot is
        // overwritten before it is read.
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (!dropped[i])
                values[kept++] = values[i];
        }
        values.resize(kept);
        values.shrink_to_fit();
    }
    // A key above another one needs no entry of its own unless it holds
    // values.
    for (auto at = m_keys.begin(); at != m_keys.end();) {
        // Looking at the next entry is enough, as subkeys directly follow their key. An entry with
        // no subkeys stays, so a branch never disappears as a whole.
        if (at->second.values.empty() && (at->first.isEmpty() || isParentOfNext(at)))
            at = m_keys.erase(at);
        else
            ++at;
    }
    compactIfWasteful();
    m_names.squeeze();
    m_data.squeeze();
}

void Hive::compactIfWasteful() {
    const qsizetype held = m_data.size() + 2 * m_names.size();
    // Copies only when at least 4096 bytes are unused and they make up half of the buffers or
    // more: 5000 unused of 12000 held stay, 5000 of 10000 are cleared. This keeps repeated small
    // changes from copying everything each time.
    if (m_unusedBytes < 4096 || m_unusedBytes * 2 < held)
        return;
    // New buffers are filled completely before the old ones go, because nameOf and dataOf still
    // read the old ones through the slot's old offsets. Each offset is therefore changed only
    // after its bytes are copied.
    QString names;
    QByteArray data;
    for (auto &[folded, key] : m_keys) {
        for (Slot &slot : key.values) {
            const qsizetype nameAt = names.size();
            names.append(nameOf(slot));
            const qsizetype dataAt = data.size();
            data.append(dataOf(slot));
            slot.nameAt = offsetOf(nameAt);
            slot.dataAt = offsetOf(dataAt);
        }
    }
    m_names = std::move(names);
    m_data = std::move(data);
    m_unusedBytes = 0;
}

void Hive::forEachKey(const std::function<void(QByteArrayView path)> &key,
                      const std::function<void(QStringView name, std::uint32_t type,
                                               QByteArrayView data)> &value) const {
    // The callbacks get views into the hive's own buffers, so they must not change the hive, and
    // must copy what they want to keep after it changes.
    for (auto at = m_keys.begin(); at != m_keys.end(); ++at) {
        if (at->second.values.empty() && (at->first.isEmpty() || isParentOfNext(at)))
            continue;
        key(at->second.path);
        for (const Slot &slot : at->second.values)
            value(nameOf(slot), slot.type, dataOf(slot));
    }
}

bool Hive::operator==(const Hive &other) const {
    // Equal entry counts let the loop below advance both maps together without testing the second
    // for its end.
    if (m_rootName != other.m_rootName || m_keys.size() != other.m_keys.size())
        return false;
    for (auto a = m_keys.begin(), b = other.m_keys.begin(); a != m_keys.end(); ++a, ++b) {
        if (a->first != b->first || a->second.path != b->second.path ||
            a->second.values.size() != b->second.values.size())
            return false;
        for (std::size_t i = 0; i < a->second.values.size(); ++i) {
            const Slot &x = a->second.values[i];
            const Slot &y = b->second.values[i];
            // Compares the bytes the slots refer to, not the offsets: equal hives can have laid
            // out their buffers differently. Names are compared with case here, unlike in lookups.
            if (x.type != y.type || nameOf(x) != other.nameOf(y) || dataOf(x) != other.dataOf(y))
                return false;
        }
    }
    return true;
}

bool Hive::Builder::openKey(QStringView path) {
    const std::optional<QList<QStringView>> names = pathNames(path);
    if (!names)
        return false;
    // pathNames shortened only its own copy; without this the stored path would keep the trailing
    // "\".
    if (path.endsWith(u'\\'))
        path.chop(1);
    // The pointer stays good while more keys are opened, since std::map does not move its nodes
    // and the builder erases no entry before take(). A path opened again returns to the same
    // entry, and its values are added to those already there.
    m_key = &m_hive.makeEntry(foldedPath(*names), path.toUtf8())->second;
    return true;
}

bool Hive::Builder::addValue(QStringView name, std::uint32_t type, QByteArrayView data) {
    if (!m_key)
        return false;
    // Names read twice are settled at the end, in one sort, not looked up
    // here for every value.
    m_hive.appendValue(*m_key, name, type, data);
    return true;
}

Hive Hive::Builder::take() {
    // Has to run before the hive is handed out, as lookups and forEachKey would otherwise meet
    // repeated names. Clearing m_key makes a later addValue return false instead of writing
    // through a pointer into the hive that was moved away.
    m_hive.settle();
    m_key = nullptr;
    return std::move(m_hive);
}

} // namespace bmi::settings
