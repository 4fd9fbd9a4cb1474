#pragma once

#include <QString>

namespace bmi::mainwindow {

// The address of the donation page at the payment service, as the donation
// button hands it to the desktop: the service's path directly followed by
// the query keys (no "?"), the sales address and the thank-you page
// URL-encoded.
QString donationUrl();

} // namespace bmi::mainwindow
