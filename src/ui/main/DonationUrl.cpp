/*
 * Joins fixed query keys and the maker's values into one address, encoding only the values that
 * need it.
 */
#include "ui/main/DonationUrl.h"

#include "maker/MakerValues.h"

#include <QUrl>

namespace bmi::mainwindow {

namespace {

// Percent-encodes everything but letters, digits, "-", ".", "_", "~" and
// the characters in `keep`.
QString encoded(const QString &text, const QByteArray &keep = {}) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text, keep));
}

} // namespace

QString donationUrl() {
    using namespace bmi::maker;
    // The host and page style go in as they are, so they must already be fit for a URL. Keeping
    // "/" turns "a/b:c" into "a/b%3Ac".
    return QStringLiteral("https://") + QLatin1String(kPaymentHost) + QStringLiteral("/xclick/") +
           QStringLiteral("business=") + encoded(QLatin1String(kSalesAddress)) +
           QStringLiteral("&item_name=Donation+to+Kelvane+Inc.") + QStringLiteral("&amount=10.00") +
           QStringLiteral("&page_style=") + QLatin1String(kPageStyle) +
           QStringLiteral("&no_shipping=0") + QStringLiteral("&return=") +
           encoded(thanksPage(), "/") + QStringLiteral("&no_note=1&tax=0&currency_code=USD");
}

} // namespace bmi::mainwindow
