#include "ui/dialogs/DownloadPages.h"

#include "controls/linklabel/LinkLabelModel.h"

namespace bmi::dialogs {

QString downloadPage(Product product) {
    const char *query = product == Product::WebAccelerator
                            ? "index.php?name=Downloads&d_op=viewdownload&cid=4"
                            : "index.php?name=Downloads&d_op=viewdownload&cid=5";
    return LinkLabelModel::kDefaultUrl + QLatin1String(query);
}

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
