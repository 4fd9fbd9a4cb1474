/*
 * Answers the registry calls from maps in memory, held in one state for the whole process. Each
 * call first resolves its handle to a root and a folded path, then looks up or changes the entry
 * there. Tests reach the same maps through putValue and value, which need no handle and are
 * neither refused nor counted. The state outlives a single test, so reset() has to run before a
 * test that must not see earlier keys.
 */
#include "FakeRegistry.h"

#include <cstring>
#include <map>
#include <utility>

namespace bmi::test::fake {

using namespace bmi::settings;

namespace {

// Key paths and names match without regard to case (ASCII is enough here).
QByteArray folded(const QByteArray &text) {
    // Trailing backslashes go too, so "Software\BMI\" and "software\bmi" name one key.
    QByteArray out = text.toLower();
    while (out.endsWith('\\'))
        out.chop(1);
    return out;
}

struct Key {
    std::map<QByteArray, Value> values; // by folded name
};

struct Root {
    std::map<QByteArray, Key> keys; // by folded path; every key on a path has an entry
    Writes writes = Writes::Allowed;
};

// Holds a path rather than a pointer to the key; an empty path is the root itself.
struct OpenKey {
    RegKey root;
    QByteArray path;
};

struct State {
    std::map<RegKey, Root> roots;
    std::map<RegKey, OpenKey> open;
    // Starts at 1 because 0 is what a failed open or create leaves in the result.
    RegKey next = 1;
    int writes = 0;
    int refusals = 0;
};

State &state() {
    static State s;
    return s;
}

bool isRoot(RegKey key) {
    return key == kHKeyClassesRoot || key == kHKeyCurrentUser || key == kHKeyLocalMachine ||
           key == kHKeyUsers || key == kHKeyCurrentConfig;
}

// Root handles need no opening. Other handles resolve only between being handed out and being
// closed or reset.
std::optional<OpenKey> resolve(RegKey key) {
    if (isRoot(key))
        return OpenKey{key, QByteArray()};
    const auto at = state().open.find(key);
    if (at == state().open.end())
        return std::nullopt;
    return at->second;
}

QByteArray below(const QByteArray &base, const QByteArray &subKey) {
    const QByteArray sub = folded(subKey);
    if (base.isEmpty())
        return sub;
    return sub.isEmpty() ? base : base + '\\' + sub;
}

RegKey handleFor(RegKey root, QByteArray path) {
    const RegKey handle = state().next++;
    state().open[handle] = OpenKey{root, std::move(path)};
    return handle;
}

} // namespace

void reset() {
    state() = State{};
}

void setWrites(RegKey root, Writes writes) {
    state().roots[root].writes = writes;
}

std::optional<Value> value(RegKey root, const QByteArray &keyPath, const QByteArray &name) {
    const Root &r = state().roots[root];
    const auto key = r.keys.find(folded(keyPath));
    if (key == r.keys.end())
        return std::nullopt;
    // Only lowercased, not folded: a trailing backslash stays part of a value's name.
    const auto v = key->second.values.find(name.toLower());
    if (v == key->second.values.end())
        return std::nullopt;
    return v->second;
}

void putValue(RegKey root, const QByteArray &keyPath, const QByteArray &name, const Value &value) {
    Root &r = state().roots[root];
    const QByteArray path = folded(keyPath);
    // Gives each parent its entry: for "a\b\c" the loop adds "a" and "a\b", and the line after it
    // adds the full path.
    for (qsizetype at = path.indexOf('\\'); at >= 0; at = path.indexOf('\\', at + 1))
        r.keys[path.first(at)];
    r.keys[path].values[name.toLower()] = value;
}

int writes() {
    return state().writes;
}

int refusals() {
    return state().refusals;
}

} // namespace bmi::test::fake

namespace bmi::settings {

using namespace bmi::test::fake;

RegResult regOpenKeyEx(RegKey root, const QByteArray &subKey, std::uint32_t, std::uint32_t,
                       RegKey *result) {
    *result = 0;
    const std::optional<OpenKey> base = resolve(root);
    if (!base)
        return kErrorInvalidHandle;
    const QByteArray path = below(base->path, subKey);
    Root &r = state().roots[base->root];
    // A root opens even when nothing was ever stored under it.
    if (!path.isEmpty() && r.keys.find(path) == r.keys.end())
        return kErrorFileNotFound;
    *result = handleFor(base->root, path);
    return kErrorSuccess;
}

RegResult regQueryValueEx(RegKey key, const QByteArray &valueName, std::uint32_t *type, char *data,
                          std::uint32_t *size) {
    const std::optional<OpenKey> open = resolve(key);
    if (!open)
        return kErrorInvalidHandle;
    const std::optional<Value> v = value(open->root, open->path, valueName);
    if (!v)
        return kErrorFileNotFound;
    if (type)
        *type = v->type;
    const auto bytes = static_cast<std::uint32_t>(v->data.size());
    // Without a buffer this is a question about the size alone.
    if (!data) {
        if (size)
            *size = bytes;
        return kErrorSuccess;
    }
    if (!size)
        return kErrorInvalidParameter;
    // A 7-byte value and a buffer of 4 give size 7 and kErrorMoreData, with nothing copied; the
    // type has been set by then.
    if (*size < bytes) {
        *size = bytes;
        return kErrorMoreData;
    }
    if (bytes > 0)
        std::memcpy(data, v->data.constData(), bytes);
    *size = bytes;
    return kErrorSuccess;
}

RegResult regCreateKeyEx(RegKey root, const QByteArray &subKey, std::uint32_t, std::uint32_t,
                         RegKey *result, std::uint32_t *disposition) {
    *result = 0;
    const std::optional<OpenKey> base = resolve(root);
    if (!base)
        return kErrorInvalidHandle;
    Root &r = state().roots[base->root];
    // Refused before any entry is made, so no key is left behind, and a key that exists is refused
    // as well.
    if (r.writes == Writes::RefusedAtCreate) {
        ++state().refusals;
        return kErrorAccessDenied;
    }
    const QByteArray path = below(base->path, subKey);
    // Must be worked out before the entries below are added, or every key would seem to have
    // existed.
    const bool existed = path.isEmpty() || r.keys.count(path) > 0;
    for (qsizetype at = path.indexOf('\\'); at >= 0; at = path.indexOf('\\', at + 1))
        r.keys[path.first(at)];
    if (!path.isEmpty())
        r.keys[path];
    if (disposition)
        *disposition = existed ? kRegOpenedExistingKey : kRegCreatedNewKey;
    *result = handleFor(base->root, path);
    return kErrorSuccess;
}

RegResult regSetValueEx(RegKey key, const QByteArray &valueName, std::uint32_t type,
                        const char *data, std::uint32_t size) {
    const std::optional<OpenKey> open = resolve(key);
    if (!open)
        return kErrorInvalidHandle;
    Root &r = state().roots[open->root];
    // Both refusing modes stop here, so a key got through regOpenKeyEx cannot be written either.
    if (r.writes != Writes::Allowed) {
        ++state().refusals;
        return kErrorAccessDenied;
    }
    r.keys[open->path].values[valueName.toLower()] =
        Value{type, QByteArray(data, static_cast<qsizetype>(size))};
    // Counts values set; creating a key adds nothing.
    ++state().writes;
    return kErrorSuccess;
}

// Closing a root does nothing and it stays usable; closing another handle twice gives
// kErrorInvalidHandle.
RegResult regCloseKey(RegKey key) {
    if (isRoot(key))
        return kErrorSuccess;
    return state().open.erase(key) > 0 ? kErrorSuccess : kErrorInvalidHandle;
}

} // namespace bmi::settings
