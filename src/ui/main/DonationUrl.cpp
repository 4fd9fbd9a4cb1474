#include "ui/main/DonationUrl.h"

#include <QUrl>

namespace bmi {

namespace {

constexpr const char *kPaymentHost = "www.payments.example";
constexpr const char *kSalesEmail = "sales@kelvane.example";
constexpr const char *kPageStyle = "Kelvane";
constexpr const char *kThanksPage = "http://www.kelvane.example/index.php?name=Thanks&op=donation";

// Percent-encodes everything but letters, digits, "-", ".", "_", "~" and
// the characters in `keep`.
QString encoded(const char *text, const QByteArray &keep = {}) {
    return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(text), keep));
}

} // namespace

QString donationUrl() {
    return QStringLiteral("https://") + QLatin1String(kPaymentHost) + QStringLiteral("/xclick/") +
           QStringLiteral("business=") + encoded(kSalesEmail) +
           QStringLiteral("&item_name=Donation+to+Kelvane+Inc.") + QStringLiteral("&amount=10.00") +
           QStringLiteral("&page_style=") + QLatin1String(kPageStyle) +
           QStringLiteral("&no_shipping=0") + QStringLiteral("&return=") +
           encoded(kThanksPage, "/") + QStringLiteral("&no_note=1&tax=0&currency_code=USD");
}

} // namespace bmi
