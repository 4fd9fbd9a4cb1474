/*
 * Builds lists of named cases from tables of rows: casesOf binds a copy of each row to the
 * function that runs it, so a harness gets self-contained Case objects and needs to know nothing
 * of the row types. A run first resets the Store, then calls the code under test, then compares
 * the outcome through a Check, which collects failures and does not stop the case. The stored
 * values and the process-wide error reporter are state that the cases share. They must therefore
 * run one after another, and BoxRecorder puts the earlier reporter back when it goes.
 */
#pragma once

// The cases of the settings store that hold for every back end: the two
// routines of ModRegistry and the registry calls below them. One table feeds
// two harnesses: the hive files of platforms without a registry
// (ModRegistryTest.cpp, under GoogleTest) and the real Windows registry
// (windows/WindowsRegistryTest.cpp, cross-built and run under Wine).
//
// Each case starts from a store that the harness has emptied and filled with
// the case's stored values by its own means, never through the code under
// test. A case writes what it found wrong as sentences into a Check, which
// both harnesses report through RunCases.h. Only the store's own API and the
// QString and QByteArray basics appear here, so that the Windows build needs
// no more of Qt than the code under test does.

#include "settings/ModRegistry.h"
#include "settings/Preference.h"
#include "settings/RegistryApi.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace bmi::settings::cases {

// ----------------------------------------------------------------- harness

// Every key of the cases lies below this one, so emptying it empties the
// store for them. Key and value names in the cases are ASCII: the same bytes
// in every ANSI code page.
inline constexpr char kCaseArea[] = "Software\\Kelvane";
// Must stay below kCaseArea: a reset promises to empty that area alone, so values stored elsewhere
// would leak from one case into the next.
inline constexpr char kBmiKey[] = "Software\\Kelvane\\BMI";
// Below HKEY_CURRENT_USER: where Windows put the per-machine writes of an
// earlier 32-bit copy run without elevation. Emptied with the case area.
inline constexpr char kVirtualStoreArea[] =
    "Software\\Classes\\VirtualStore\\MACHINE\\SOFTWARE\\WOW6432Node\\Kelvane";
// The counterpart of kBmiKey inside the virtual store, so it is to be changed together with that
// path. The preference cases store it below HKEY_CURRENT_USER.
inline constexpr char kVirtualBmiKey[] =
    "Software\\Classes\\VirtualStore\\MACHINE\\SOFTWARE\\WOW6432Node\\Kelvane\\BMI";

// "Größe" and its NUL in the ANSI code page the cases run under: UTF-8 on
// Linux (the tests run in a UTF-8 locale), Windows-1252 under Wine's English
// locale (the Windows harness checks that it is that code page).
#ifdef _WIN32
inline const QByteArray kGroesseAnsi("Gr\xf6\xdf"
                                     "e\0",
                                     6);
#else
// The literal is split before the "e" because a hex escape takes in all hex digits that follow:
// "\x9fe" would be one escape and not the byte 9f and a letter. The 8 bytes are G, r, two bytes
// each for the two letters beyond ASCII, e and the NUL.
inline const QByteArray kGroesseAnsi("Gr\xc3\xb6\xc3\x9f"
                                     "e\0",
                                     8);
#endif

// One value as the store holds it, below HKEY_LOCAL_MACHINE unless another
// root is given.
struct StoredValue {
    // Only a pointer is kept, and the row is used long after its table function has returned, so
    // it must point to a literal or a constant such as kBmiKey.
    const char *keyPath;
    const char *valueName; // "" is the key's default value
    std::uint32_t type;
    // The exact bytes, with a closing NUL only where the case writes one. Rows give the length
    // along with the literal, since a QByteArray made from a bare literal would end at its first
    // NUL.
    QByteArray data;
    // Stands last and has a default, so that a row for the per-machine root can leave it out.
    RegKey root = kHKeyLocalMachine;
};

// The back end's storage as the harness reaches it directly: the hive file
// written as text, or the registry through the platform's own functions.
class Store {
public:
    // Cases get the store by reference and never own it; the harness keeps it alive while they
    // run.
    virtual ~Store() = default;
    // Leaves nothing below kCaseArea under HKEY_LOCAL_MACHINE and
    // HKEY_CURRENT_USER, nor below kVirtualStoreArea, then stores `values` in their order; false
    // when that could not be done.
    virtual bool reset(const std::vector<StoredValue> &values) = 0;
};

// Two lower-case digits for each byte with a space between them: the bytes 0, 255 and 16 give "00
// ff 10", and no bytes give an empty string.
inline std::string hexOf(const QByteArray &bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Where char is signed, the byte ff would be -1, and shifting it would give an index
        // before the start of kDigits.
        const auto byte = static_cast<unsigned char>(bytes.constData()[i]);
        if (i > 0)
            out += ' ';
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0xf];
    }
    return out;
}

// Printed as UTF-8 whatever the ANSI code page is. The string is built from a C string, so the
// output ends at a NUL inside the text.
inline std::string describe(const QString &text) {
    return '"' + std::string(text.toUtf8().constData()) + '"';
}
inline std::string describe(const QByteArray &bytes) {
    return '[' + hexOf(bytes) + ']';
}
// The kind comes first in the output, so that a failure tells the empty text (text "") from the
// empty result (empty), and the number 12 from the text "12".
inline std::string describe(const TaggedValue &value) {
    if (const auto *text = std::get_if<QString>(&value))
        return "text " + describe(*text);
    if (const auto *number = std::get_if<std::int32_t>(&value))
        return "int32 " + std::to_string(*number);
    if (const auto *bytes = std::get_if<QByteArray>(&value))
        return "bytes " + describe(*bytes);
    return "empty";
}
// bool is an integral type too, so without this overload the template below would take it and
// print 1 or 0.
inline std::string describe(bool flag) {
    return flag ? "true" : "false";
}
// Serves result codes, sizes, handles and variant indexes alike. A char is printed as its number:
// 'x' comes out as 120.
template <typename T>
requires std::is_integral_v<T> std::string describe(T number) {
    return std::to_string(number);
}

// What one case found wrong.
class Check {
public:
    // Records the sentence and returns, so one run can report several faults. A case that cannot
    // sensibly go on has to return by itself.
    void that(bool condition, const std::string &what) {
        if (!condition)
            m_failures.push_back(what);
    }
    // Both values must have the same type, or T cannot be deduced; hence the std::size_t{1} and
    // TaggedValue(...) at the calls. The describe overloads have to stand above this class: they
    // are found by ordinary lookup here, as the namespaces of QString or of a variant do not lead
    // to them.
    template <typename T> void equal(const T &got, const T &expected, const std::string &what) {
        if (!(got == expected))
            m_failures.push_back(what + ": got " + describe(got) + ", expected " +
                                 describe(expected));
    }
    // In the order of the checks; empty means the case passed.
    const std::vector<std::string> &failures() const { return m_failures; }

private:
    std::vector<std::string> m_failures;
};

// The function holds whatever it needs besides its two arguments, so a case can be kept and run
// after its table is gone.
struct Case {
    std::string sentence;
    std::function<void(Store &, Check &)> run;
};

// Records the error boxes of the two routines while it lives.
class BoxRecorder {
public:
    struct Box {
        QString text;
        QString title;
    };
    // The installed reporter captures this object's address, so the recorder must stay where it
    // was made. That is why copying is deleted, which rules out moving as well.
    BoxRecorder() {
        m_previous = setErrorReporter([this](const QString &text, const QString &title) {
            boxes.push_back({text, title});
        });
    }
    // Puts back the reporter found at construction. Nested recorders must end in the reverse order
    // of their making, as scopes do, or a reporter pointing to a dead recorder would be installed
    // again.
    ~BoxRecorder() { setErrorReporter(std::move(m_previous)); }
    BoxRecorder(const BoxRecorder &) = delete;
    BoxRecorder &operator=(const BoxRecorder &) = delete;

    // In the order in which the boxes were reported.
    std::vector<Box> boxes;

private:
    ErrorReporter m_previous;
};

// The raw type and bytes of a value, straight from the registry calls.
struct Raw {
    bool found = false;
    std::uint32_t type = 0;
    QByteArray data;
};
// Asks twice: first without a buffer for the type and size, then with a buffer of just that size
// for the bytes. For "Inch" and its NUL the first call gives 5 and the second fills 5 bytes. A
// missing key or value, or a failed second call, leaves found false, so callers look at found
// before they trust the rest.
inline Raw readRaw(const char *keyPath, const char *valueName, RegKey root = kHKeyLocalMachine) {
    Raw r;
    RegKey key = 0;
    if (regOpenKeyEx(root, keyPath, 0, kKeyRead, &key) != kErrorSuccess)
        return r;
    std::uint32_t size = 0;
    if (regQueryValueEx(key, valueName, &r.type, nullptr, &size) == kErrorSuccess) {
        r.data = QByteArray(static_cast<qsizetype>(size), '\0');
        r.found = regQueryValueEx(key, valueName, nullptr, r.data.data(), &size) == kErrorSuccess;
    }
    regCloseKey(key);
    return r;
}
// Looks below HKEY_LOCAL_MACHINE only. Opening is the test itself, so the handle has to be closed
// again on success.
inline bool keyExists(const char *keyPath) {
    RegKey key = 0;
    if (regOpenKeyEx(kHKeyLocalMachine, keyPath, 0, kKeyRead, &key) != kErrorSuccess)
        return false;
    regCloseKey(key);
    return true;
}

// ----------------------------------------------------------------- reading

struct ReadRow {
    const char *sentence;
    // May be empty, which makes the case read from a store without any values.
    std::vector<StoredValue> stored;
    const char *keyPath;
    const char *valueName;
    // {} in a row is the empty result, which is a different value from QString() or QByteArray(),
    // the empty text and the empty byte array.
    TaggedValue expected;
};

// Each row states how stored bytes become a value, or that they do not. The bytes 01 02 00 00 are
// 1 + 2 * 256 = 513, that is 0x201; five bytes under the same type give the empty result and not
// the first four. The bytes M, e, NUL, x, NUL read as "Me", since the text ends at its first NUL.
inline std::vector<ReadRow> readRows() {
    const char *bmi = kBmiKey;
    return {
        {"nothing stored at all reads as the empty result", {}, bmi, "Units", {}},
        {"a value that does not exist reads as the empty result",
         {{bmi, "Other", kRegSz, QByteArray("Metric\0", 7)}},
         bmi,
         "Units",
         {}},
        {"a key that does not exist reads as the empty result",
         {{bmi, "Units", kRegSz, QByteArray("Metric\0", 7)}},
         "Software\\Kelvane\\Other",
         "Units",
         {}},
        {"a text stored as Metric reads as the six letters of Metric",
         {{bmi, "Units", kRegSz, QByteArray("Metric\0", 7)}},
         bmi,
         "Units",
         QStringLiteral("Metric")},
        {"a text with a NUL in the middle reads as the text before it",
         {{bmi, "Units", kRegSz, QByteArray("Me\0x\0", 5)}},
         bmi,
         "Units",
         QStringLiteral("Me")},
        {"a text of size 0 reads as the empty text, not the empty result",
         {{bmi, "Units", kRegSz, QByteArray()}},
         bmi,
         "Units",
         QString()},
        {"a text stored without its closing NUL reads whole",
         {{bmi, "Units", kRegSz, QByteArray("AB", 2)}},
         bmi,
         "Units",
         QStringLiteral("AB")},
        {"a text beyond ASCII reads as written",
         {{bmi, "Units", kRegSz, kGroesseAnsi}},
         bmi,
         "Units",
         QStringLiteral("Gr\u00f6\u00dfe")},
        {"a 32-bit value with all bits set reads as -1",
         {{bmi, "Units", kRegDword, QByteArray("\xff\xff\xff\xff", 4)}},
         bmi,
         "Units",
         std::int32_t{-1}},
        {"a 32-bit value reads least significant byte first",
         {{bmi, "Units", kRegDword, QByteArray("\x01\x02\x00\x00", 4)}},
         bmi,
         "Units",
         std::int32_t{0x201}},
        {"a 32-bit value longer than 4 bytes reads as the empty result",
         {{bmi, "Units", kRegDword, QByteArray("\x01\x00\x00\x00\x00", 5)}},
         bmi,
         "Units",
         {}},
        {"an expandable text (type 2) reads as the empty result",
         {{bmi, "Units", kRegExpandSz, QByteArray("M\0", 2)}},
         bmi,
         "Units",
         {}},
        {"multiple texts (type 7) read as the empty result",
         {{bmi, "Units", 7, QByteArray("M\0\0", 3)}},
         bmi,
         "Units",
         {}},
        {"bytes read as a byte array",
         {{bmi, "Units", kRegBinary, QByteArray("\x00\xff\x10", 3)}},
         bmi,
         "Units",
         QByteArray("\x00\xff\x10", 3)},
        {"bytes of size 0 read as a byte array without elements",
         {{bmi, "Units", kRegBinary, QByteArray()}},
         bmi,
         "Units",
         QByteArray()},
        {"key and value names match without regard to case",
         {{"SOFTWARE\\kelvane\\bmi", "UNITS", kRegSz, QByteArray("Metric\0", 7)}},
         bmi,
         "Units",
         QStringLiteral("Metric")},
        {"the value of the empty name is the key's default value",
         {{bmi, "", kRegSz, QByteArray("x\0", 2)}, {bmi, "Units", kRegSz, QByteArray("y\0", 2)}},
         bmi,
         "",
         QStringLiteral("x")},
        {"a subkey's value is not its parent's",
         {{bmi, "Units", kRegSz, QByteArray("Metric\0", 7)},
          {"Software\\Kelvane\\BMI\\Sub", "Units", kRegSz, QByteArray("Inch\0", 5)}},
         "Software\\Kelvane\\BMI\\Sub",
         "Units",
         QStringLiteral("Inch")},
    };
}

inline void runReadRow(const ReadRow &row, Store &store, Check &check) {
    // Without its starting values the case proves nothing, so it ends with this one failure and
    // adds no misleading ones.
    if (!store.reset(row.stored)) {
        check.that(false, "the harness could not store the case's values");
        return;
    }
    // Made after the reset and before the read, so that it sees the boxes of the routine alone.
    BoxRecorder recorder;
    const TaggedValue got = RegistryGetKeyValue(kHKeyLocalMachine, QString::fromUtf8(row.keyPath),
                                                QString::fromUtf8(row.valueName));
    // Variants are equal only when they hold the same kind, so an empty text in place of the empty
    // result fails here.
    check.equal(got, row.expected, "the value read");
    check.that(recorder.boxes.empty(), "missing and odd values are no errors, yet a box was shown");
}

// --------------------------------------------------------------- writing

struct WriteRow {
    const char *sentence;
    TaggedValue value;
    // The number handed to the routine. In these rows 1, 3 and 4 can store a value, while 0 and 2
    // leave the store without one and show no box.
    std::int32_t valueType;
    // What the store then holds; an empty type means no value.
    std::uint32_t storedType;
    // Looked at only when storedType is not 0, so rows that store nothing leave it empty.
    QByteArray storedData;
    const char *box; // "" when no box
};

// The rows pair a conversion with its stored bytes, or a refusal with its box. "2.5" lies midway
// between 2 and 3 and goes to the even 2, where rounding up would store 3. "99999999999" is a
// number but passes 2147483647, so it is an overflow, while "abc" is no number and so a mismatch.
// The empty value is accepted both as a text and as a number.
inline std::vector<WriteRow> writeRows() {
    return {
        {"Inch as a text is its 4 letters and a NUL", QStringLiteral("Inch"), 1, kRegSz,
         QByteArray("Inch\0", 5), ""},
        {"the empty value as a text is the empty text", TaggedValue(), 1, kRegSz,
         QByteArray("\0", 1), ""},
        {"a number as a text is its usual text", std::int32_t{-12}, 1, kRegSz,
         QByteArray("-12\0", 4), ""},
        {"a text beyond ASCII is written in the ANSI code page", QStringLiteral("Gr\u00f6\u00dfe"),
         1, kRegSz, kGroesseAnsi, ""},
        {"a number as type 4 is 4 bytes, least significant first", std::int32_t{0x01020304}, 4,
         kRegDword, QByteArray("\x04\x03\x02\x01", 4), ""},
        {"-1 as type 4 sets all 32 bits", std::int32_t{-1}, 4, kRegDword,
         QByteArray("\xff\xff\xff\xff", 4), ""},
        {"a number text as type 4 is that number", QStringLiteral(" 12 "), 4, kRegDword,
         QByteArray("\x0c\0\0\0", 4), ""},
        {"a decimal text as type 4 is rounded half to even", QStringLiteral("2.5"), 4, kRegDword,
         QByteArray("\x02\0\0\0", 4), ""},
        {"the empty value as type 4 is 0", TaggedValue(), 4, kRegDword, QByteArray("\0\0\0\0", 4),
         ""},
        {"a byte array as type 3 is its bytes", QByteArray("\x00\xff\x7f", 3), 3, kRegBinary,
         QByteArray("\x00\xff\x7f", 3), ""},
        {"abc as type 4 is a type mismatch and writes nothing",
         QStringLiteral("abc"),
         4,
         0,
         {},
         "Error: 13. Type mismatch"},
        {"a number text beyond 32 bits as type 4 is an overflow",
         QStringLiteral("99999999999"),
         4,
         0,
         {},
         "Error: 6. Overflow"},
        {"a byte array as type 4 is a type mismatch",
         QByteArray("\x01", 1),
         4,
         0,
         {},
         "Error: 13. Type mismatch"},
        {"a text as type 3 is a type mismatch",
         QStringLiteral("abc"),
         3,
         0,
         {},
         "Error: 13. Type mismatch"},
        {"a byte array without elements as type 3 has no upper bound",
         QByteArray(),
         3,
         0,
         {},
         "Error: 9. Subscript out of range"},
        {"a byte array as a text is a type mismatch",
         QByteArray("ab", 2),
         1,
         0,
         {},
         "Error: 13. Type mismatch"},
        {"type 2 writes nothing and says nothing", QStringLiteral("Inch"), 2, 0, {}, ""},
        {"type 0 writes nothing and says nothing", QStringLiteral("Inch"), 0, 0, {}, ""},
    };
}

inline void runWriteRow(const WriteRow &row, Store &store, Check &check) {
    // Starting from nothing means that a key or value found afterwards was made by this write.
    if (!store.reset({})) {
        check.that(false, "the harness could not empty the store");
        return;
    }
    BoxRecorder recorder;
    RegistrySetKeyValue(kHKeyLocalMachine, QString::fromUtf8(kBmiKey), QStringLiteral("Units"),
                        row.value, row.valueType);

    // Checked for the refused rows as well: a write that ends in a box, or that ignores its type,
    // still leaves the key behind without the value.
    check.that(keyExists(kBmiKey), "the key is created before the value is converted");
    const Raw stored = readRaw(kBmiKey, "Units");
    // Fails in both directions: when an expected value is missing and when a refused write stored
    // something after all.
    check.equal(stored.found, row.storedType != 0, "a value is stored");
    // Skipped when the value is missing, so that one fault is not reported again as a wrong type
    // and wrong bytes.
    if (row.storedType != 0 && stored.found) {
        check.equal(stored.type, row.storedType, "the stored type");
        check.equal(stored.data, row.storedData, "the stored bytes");
    }
    // Tests the first character, which is the closing NUL when the row expects no box.
    if (*row.box) {
        check.equal(recorder.boxes.size(), std::size_t{1}, "the number of boxes");
        // Guards the index: the count check above records a failure but does not stop the case, so
        // the list may still be empty here.
        if (recorder.boxes.size() == 1) {
            check.equal(recorder.boxes[0].text, QString::fromUtf8(row.box), "the box's text");
            check.equal(recorder.boxes[0].title, QStringLiteral("RegistrySetKeyValue"),
                        "the box's title");
        }
    } else {
        check.equal(recorder.boxes.size(), std::size_t{0}, "the number of boxes");
    }
}

// ----------------------------------------------------- writing, then reading

struct RoundTripRow {
    const char *sentence;
    TaggedValue value;
    std::int32_t valueType;
};

// Only values whose kind survives the trip belong here. A number written as type 1 would come back
// as a text and fail the comparison of kinds.
inline std::vector<RoundTripRow> roundTripRows() {
    return {
        {"a text reads back as that text", QStringLiteral("Metric"), 1},
        {"the empty text reads back as the empty text", QString(), 1},
        {"a negative number reads back as that number", std::int32_t{-7}, 4},
        {"bytes read back as those bytes", QByteArray("\x00\x01", 2), 3},
    };
}

inline void runRoundTripRow(const RoundTripRow &row, Store &store, Check &check) {
    // The old value makes a write that does nothing visible: "Before" would be read back. It also
    // makes the number and byte rows replace a value of another type.
    if (!store.reset({{kBmiKey, "Units", kRegSz, QByteArray("Before\0", 7)}})) {
        check.that(false, "the harness could not store the case's values");
        return;
    }
    const QString key = QString::fromUtf8(kBmiKey);
    const QString name = QStringLiteral("Units");
    RegistrySetKeyValue(kHKeyLocalMachine, key, name, row.value, row.valueType);
    const TaggedValue back = RegistryGetKeyValue(kHKeyLocalMachine, key, name);
    // Compared apart from the value, so that a change of kind gets a sentence of its own. The
    // numbers printed are positions in the variant.
    check.equal(back.index(), row.value.index(), "the kind of value read back");
    check.equal(back, row.value, "the value read back");
}

// --------------------------------------------------- the registry calls alone

// Odd data a hand or another program may store: each kind is kept and comes
// back byte for byte.
struct RawRow {
    const char *sentence;
    std::uint32_t type;
    QByteArray data;
    // Left out where the bytes come back unchanged. Being optional, it can tell that from an
    // expected result of no bytes.
    std::optional<QByteArray> back = std::nullopt; // when it differs from data
};

// These rows go past the conversions of the two routines, so they can hold sizes and types that
// those would not write. The last type code has its top bit set, which would show a store that
// keeps the type as a signed or shorter number.
inline std::vector<RawRow> rawRows() {
    QByteArray all256;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // never end.
    for (int i = 0; i < 256; ++i)
        all256.append(static_cast<char>(i));
    return {
        {"a text with quotes and backslashes", kRegSz, QByteArray("say \"C:\\\"\0", 11)},
        {"a text with a line break", kRegSz, QByteArray("a\nb\0", 4)},
        {"a text with two NULs", kRegSz, QByteArray("a\0\0", 3)},
        {"a text that is no UTF-8", kRegSz, QByteArray("\xff\xfe\0", 3)},
#ifdef _WIN32
        // The platform's RegSetValueExA looks at the byte after a text and
        // counts it when it is a NUL, as it is after a QByteArray's bytes.
        {"a text without its NUL gets the NUL that follows it", kRegSz, QByteArray("ab", 2),
         QByteArray("ab\0", 3)},
#else
        {"a text without its NUL", kRegSz, QByteArray("ab", 2)},
#endif
        {"a text of size 0", kRegSz, QByteArray()},
        {"every byte value, over many wrapped lines", kRegBinary, all256},
        {"a 32-bit value of 3 bytes", kRegDword, QByteArray("\x01\x02\x03", 3)},
        {"an expandable text", kRegExpandSz, QByteArray("%PATH%\0", 7)},
        {"a type code of the full 32 bits", 0xfedcba98u, QByteArray("\x01", 1)},
    };
}

inline void runRawRow(const RawRow &row, Store &store, Check &check) {
    if (!store.reset({})) {
        check.that(false, "the harness could not empty the store");
        return;
    }
    // Starts at 0 so that, should creating the key fail, the write below gets a handle that is
    // refused, and the case reports both failures.
    RegKey key = 0;
    check.equal(regCreateKeyEx(kHKeyLocalMachine, kBmiKey, 0, kKeyReadWrite, &key, nullptr),
                kErrorSuccess, "creating the key");
    check.equal(regSetValueEx(key, "Odd", row.type, row.data.constData(),
                              static_cast<std::uint32_t>(row.data.size())),
                kErrorSuccess, "writing the value");
    // readRaw opens the key anew, so the bytes are read back through another handle than the one
    // that wrote them.
    regCloseKey(key);
    const Raw back = readRaw(kBmiKey, "Odd");
    check.that(back.found, "the value is there");
    check.equal(back.type, row.type, "the type read back");
    check.equal(back.data, row.back.value_or(row.data), "the bytes read back");
}

// The codes of the platform's registry functions, which the file back end
// gives too.
inline void runResultCodes(Store &store, Check &check) {
    if (!store.reset({{kBmiKey, "Units", kRegSz, QByteArray("Metric\0", 7)}})) {
        check.that(false, "the harness could not store the case's values");
        return;
    }
    RegKey key = 0;
    check.equal(regOpenKeyEx(kHKeyLocalMachine, "Software\\Missing", 0, kKeyRead, &key),
                kErrorFileNotFound, "opening a missing key");
    check.equal(key, RegKey{0}, "the handle after a failed open");
    // The handle given is neither a root nor one returned by an open, so the call must refuse it
    // before it looks for the path.
    check.equal(regOpenKeyEx(0x1234, "Software", 0, kKeyRead, &key), kErrorInvalidHandle,
                "opening below a handle that was never opened");
    check.equal(regOpenKeyEx(kHKeyLocalMachine, "Software\\Kelvane", 0, kKeyRead, &key),
                kErrorSuccess, "opening an existing key");
    // A path below an open key.
    RegKey bmiKey = 0;
    // The path is relative: "BMI" below the open Software\Kelvane is the key that holds the stored
    // Units value.
    check.equal(regOpenKeyEx(key, "BMI", 0, kKeyRead, &bmiKey), kErrorSuccess,
                "opening a key below an open key");

    std::uint32_t type = 0;
    std::uint32_t size = 0;
    // With no buffer the call only reports, so the size of 0 passed in does not count as too
    // small.
    check.equal(regQueryValueEx(bmiKey, "Units", &type, nullptr, &size), kErrorSuccess,
                "asking for type and size");
    check.equal(type, kRegSz, "the type");
    // Six letters and the closing NUL; the size counts stored bytes, not characters.
    check.equal(size, std::uint32_t{7}, "the size");
    // Filled with a letter that "Metric" does not start with, so that a partial copy would show as
    // an M in the first place.
    char tooSmall[3] = {'x', 'x', 'x'};
    // The size goes in as the room in the buffer and comes out as the bytes needed. It still holds
    // 7 from the query above, and left so it would let the call write 7 bytes into 3.
    size = sizeof tooSmall;
    check.equal(regQueryValueEx(bmiKey, "Units", nullptr, tooSmall, &size), kErrorMoreData,
                "reading into a buffer that is too small");
    check.equal(size, std::uint32_t{7}, "the size needed");
    check.equal(tooSmall[0], 'x', "nothing is copied into a buffer that is too small");
    check.equal(regQueryValueEx(bmiKey, "Missing", &type, nullptr, &size), kErrorFileNotFound,
                "asking for a missing value");

    std::uint32_t disposition = 0;
    RegKey created = 0;
    check.equal(regCreateKeyEx(key, "BMI", 0, kKeyReadWrite, &created, &disposition), kErrorSuccess,
                "creating an existing key");
    check.equal(disposition, kRegOpenedExistingKey, "the disposition of an existing key");
    // Closed before the variable is used again, or the handle to BMI would be lost while still
    // open.
    regCloseKey(created);
    // Neither New nor Deeper exists yet, so this call has to make both levels.
    check.equal(regCreateKeyEx(key, "New\\Deeper", 0, kKeyReadWrite, &created, &disposition),
                kErrorSuccess, "creating a key two levels deep");
    check.equal(disposition, kRegCreatedNewKey, "the disposition of a new key");
    check.that(keyExists("Software\\Kelvane\\New"), "the key on the way is created too");

    // The size of 2 is the letter and its NUL: the data is well formed, so the handle is the only
    // thing to refuse.
    check.equal(regSetValueEx(0, "Units", kRegSz, "x", 2), kErrorInvalidHandle,
                "writing through no key");
    check.equal(regCloseKey(created), kErrorSuccess, "closing a key");
    // Closing does not clear the variable, so this and the query below use the old handle number.
    // No key may be opened in between: a number can be given out again, and the stale handle would
    // then be valid.
    check.equal(regCloseKey(created), kErrorInvalidHandle, "closing it again");
    check.equal(regQueryValueEx(created, "Units", &type, nullptr, &size), kErrorInvalidHandle,
                "reading through a closed key");
    regCloseKey(bmiKey);
    regCloseKey(key);
}

// ------------------------------------------ the unit choice's two stores

// Preference.h over the real back end (the refusal of the per-machine write
// is tested over a layer that refuses, PreferenceTest.cpp).
inline void runPreferenceReadOrder(Store &store, Check &check) {
    const QString key = QString::fromUtf8(kBmiKey);
    const QString name = QStringLiteral("Units");
    const QByteArray metric("Metric\0", 7);
    const QByteArray inch("Inch\0", 5);
    const struct {
        std::vector<StoredValue> values;
        const char *expected;
        const char *sentence;
    } rows[] = {
        {{{kBmiKey, "Units", kRegSz, metric}}, "Metric", "the per-machine value alone"},
        {{{kBmiKey, "Units", kRegSz, metric}, {kBmiKey, "Units", kRegSz, inch, kHKeyCurrentUser}},
         "Inch",
         "the per-user value before the per-machine one"},
        {{{kVirtualBmiKey, "Units", kRegSz, metric, kHKeyCurrentUser}},
         "Metric",
         "the virtual store's value alone"},
        {{{kBmiKey, "Units", kRegSz, inch},
          {kVirtualBmiKey, "Units", kRegSz, metric, kHKeyCurrentUser}},
         "Metric",
         "the virtual store's value before the per-machine one"},
        {{{kVirtualBmiKey, "Units", kRegSz, metric, kHKeyCurrentUser},
          {kBmiKey, "Units", kRegSz, inch, kHKeyCurrentUser}},
         "Inch",
         "the per-user value before the virtual store's"},
    };
    for (const auto &row : rows) {
        // Every row needs its own reset, since a per-user value left over from an earlier row
        // would hide what the later ones store.
        if (!store.reset(row.values)) {
            check.that(false, "the harness could not store the case's values");
            return;
        }
        // The expected text is wrapped in a TaggedValue so that both arguments have one type and
        // the kind is compared too.
        check.equal(readPreference(key, name), TaggedValue(QString::fromLatin1(row.expected)),
                    row.sentence);
    }
}

// Three writes, each from its own starting state: an empty store, one with a per-user value, and
// one with a virtual store value. The stored bytes are read with readRaw root by root, because
// readPreference alone could not tell which store a value came from.
inline void runPreferenceWrites(Store &store, Check &check) {
    const QString key = QString::fromUtf8(kBmiKey);
    const QString name = QStringLiteral("Units");
    if (!store.reset({})) {
        check.that(false, "the harness could not empty the store");
        return;
    }
    check.that(writePreference(key, name, QStringLiteral("Metric"), kRegSz), "the write is stored");
    check.equal(readRaw(kBmiKey, "Units").data, QByteArray("Metric\0", 7), "the per-machine value");
    // On an empty store no copy hides the per-machine value, so a second one would be needless.
    check.that(!readRaw(kBmiKey, "Units", kHKeyCurrentUser).found, "no per-user value is made");

    // Both copies start as "Inch". Were only the per-machine one rewritten, the next read would
    // still give "Inch", as the per-user copy is read first.
    if (!store.reset({{kBmiKey, "Units", kRegSz, QByteArray("Inch\0", 5)},
                      {kBmiKey, "Units", kRegSz, QByteArray("Inch\0", 5), kHKeyCurrentUser}})) {
        check.that(false, "the harness could not store the case's values");
        return;
    }
    check.that(writePreference(key, name, QStringLiteral("Metric"), kRegSz), "the write is stored");
    check.equal(readRaw(kBmiKey, "Units").data, QByteArray("Metric\0", 7),
                "the per-machine value after the write");
    check.equal(readRaw(kBmiKey, "Units", kHKeyCurrentUser).data, QByteArray("Metric\0", 7),
                "the per-user value, kept in step");
    check.equal(readPreference(key, name), TaggedValue(QStringLiteral("Metric")),
                "the choice read back");

    // The virtual store is read before the per-machine value, so its old "Inch" would hide a write
    // made there alone. The new per-user value outranks both. What becomes of the virtual store's
    // own value is not checked.
    if (!store.reset(
            {{kBmiKey, "Units", kRegSz, QByteArray("Inch\0", 5)},
             {kVirtualBmiKey, "Units", kRegSz, QByteArray("Inch\0", 5), kHKeyCurrentUser}})) {
        check.that(false, "the harness could not store the case's values");
        return;
    }
    check.that(writePreference(key, name, QStringLiteral("Metric"), kRegSz), "the write is stored");
    check.equal(readRaw(kBmiKey, "Units", kHKeyCurrentUser).data, QByteArray("Metric\0", 7),
                "a per-user value over the virtual store's older one");
    check.equal(readPreference(key, name), TaggedValue(QStringLiteral("Metric")),
                "the choice read back over the virtual store's");
}

// ------------------------------------------------------------------ tables

template <typename Row>
std::vector<Case> casesOf(std::vector<Row> rows, void (*run)(const Row &, Store &, Check &)) {
    std::vector<Case> out;
    for (Row &row : rows) {
        // Read out before the row is moved from in the next statement.
        std::string sentence = row.sentence;
        // The lambda owns its row, as the vector of rows ends with this call. std::function needs
        // what it holds to be copyable, so a row type must be copyable too.
        out.push_back({std::move(sentence),
                       [row = std::move(row), run](Store &s, Check &c) { run(row, s, c); }});
    }
    return out;
}

inline std::vector<Case> readCases() {
    return casesOf(readRows(), runReadRow);
}
inline std::vector<Case> writeCases() {
    return casesOf(writeRows(), runWriteRow);
}
inline std::vector<Case> roundTripCases() {
    return casesOf(roundTripRows(), runRoundTripRow);
}
// These two build their own starting states and so have no row; their functions already have the
// signature that a Case runs.
inline std::vector<Case> preferenceCases() {
    return {{"a choice is read per user, then from the virtual store, then per machine",
             runPreferenceReadOrder},
            {"a choice is written per machine, and per user only where a copy read before it "
             "exists",
             runPreferenceWrites}};
}
// The result codes need a sequence of calls and do not fit a row, so that case is added by hand
// after the table's.
inline std::vector<Case> callCases() {
    std::vector<Case> out = casesOf(rawRows(), runRawRow);
    out.push_back({"the calls keep the platform's result codes", runResultCodes});
    return out;
}

} // namespace bmi::settings::cases
