// Any bytes as a hive file of the settings store: the reader must survive
// them, and whatever it accepts must come back unchanged when it is written
// out and read again, or a value would change each time the store rewrites
// its file.
#include "settings/Hive.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <optional>

using bmi::settings::Hive;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static const QString root = QStringLiteral("HKEY_LOCAL_MACHINE");
    const QByteArray text(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    const std::optional<Hive> first = Hive::parse(text, root);
    if (!first)
        return 0;
    const QByteArray written = first->serialize();
    const std::optional<Hive> second = Hive::parse(written, root);
    if (!second || !(*second == *first))
        std::abort();
    if (second->serialize() != written)
        std::abort();
    return 0;
}
