#pragma once

#include <QString>

#include <optional>

// Which control of the promotional window opens which of the maker's
// download pages. Values only; opening a page is the window's business, and
// the pages themselves are the maker's values.
namespace bmi::dialogs {

// The two clickable control arrays of the promotional window.
enum class AdControl { Command1, Image1 };

// The page that the member `index` of `control` opens: the upper button
// (Command1 index 1) and the upper picture (Image1 index 0) open the web
// accelerator's page, the lower ones (Command1 index 0, Image1 index 1) the
// wireless toolkit's. Any other index opens nothing.
std::optional<QString> downloadPageFor(AdControl control, int index);

} // namespace bmi::dialogs
