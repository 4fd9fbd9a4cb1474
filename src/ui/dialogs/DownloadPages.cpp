#include "ui/dialogs/DownloadPages.h"

#include "maker/MakerValues.h"

namespace bmi::dialogs {

using bmi::maker::downloadPage;
using bmi::maker::Product;

std::optional<QString> downloadPageFor(AdControl control, int index) {
    // The two arrays were numbered the opposite way round: the upper button
    // is index 1, the upper picture index 0.
    const int upperIndex = control == AdControl::Command1 ? 1 : 0;
    const int lowerIndex = 1 - upperIndex;
    if (index == upperIndex)
        return downloadPage(Product::WebAccelerator);
    if (index == lowerIndex)
        return downloadPage(Product::WirelessToolkit);
    return std::nullopt;
}

} // namespace bmi::dialogs
