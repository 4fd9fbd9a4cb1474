#pragma once

#include "settings/Hive.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace bmi::settings {

// The registry's own export text (REGEDIT4), the form of a hive file: a
// header line, then one "[ROOT\key\path]" section per key with one
// "name"=data line per value. Reads a text into a Hive and writes a Hive
// as text; knows nothing of files, and the rules of key paths are Hive's.
//
// A whole text: at most Hive::kMaxTextSize bytes; every line ends with a line
// end ("\n", a "\r" before it allowed), as the registry editor and the store
// write it; a UTF-8 byte order mark first allowed; blank lines and lines
// starting with ";" skipped; "REGEDIT4" the first other line; names UTF-8;
// after "dword:" exactly eight hex digits, after "hex:" or "hex(type):"
// bytes of exactly two hex digits between commas, a list going on over the
// next line after a final "\". A text cut inside a line, or after a "\"
// that promises more of a list, is no whole text. A text cut at the end of
// a line is: it reads as the lines before the cut, and the format holds
// nothing that would tell (README, "Where the unit choice is kept").
//
// Cost. A text is read in one pass over its lines, never split into a list
// first. The text written is at most 3.2 times the text read: a quoted text
// that is no UTF-8 comes back as a wrapped hex list (fuzz_hive).
class RegFormat {
public:
    // The hive a text describes, or nullopt when the text is not a whole
    // such text for this root: longer than the limit, no header, a last line
    // without its line end, a key of another root or one that breaks the
    // rules of key paths, a line that is no key and no value, a deletion
    // entry, names that are no UTF-8, bad escapes, a number or byte not
    // written in full.
    static std::optional<Hive> read(QByteArrayView text, const QString &rootName);
    static QByteArray write(const Hive &hive);
};

} // namespace bmi::settings
