#pragma once

#include <QString>

// The maker's and its payment service's values in one place: the addresses
// the program hands to the desktop (home page, sales address, donation and
// download pages) and the names of the maker's other products. Values only;
// building the donation page's query and choosing a page per control belong
// to the windows that open them. Every address is on the reserved
// ".example" domain, so nothing reaches a real site. On the floor of the
// custom controls, the lowest that uses it: the link label takes its
// default address from here, the windows the rest.
namespace bmi::maker {

// The maker's web address, which is also its home page.
inline constexpr char kHomePage[] = "http://www.kelvane.example/";
inline constexpr char kSalesAddress[] = "sales@kelvane.example";

// The payment service that takes donations, and the maker's page style there.
inline constexpr char kPaymentHost[] = "www.payments.example";
inline constexpr char kPageStyle[] = "Kelvane";

// The maker's page the payment service returns to after a donation.
inline QString thanksPage() {
    return QString::fromLatin1(kHomePage) + QLatin1String("index.php?name=Thanks&op=donation");
}

enum class Product { WebAccelerator, WirelessToolkit };

inline QString productName(Product product) {
    return product == Product::WebAccelerator ? QStringLiteral("Kelvane Web Accelerator")
                                              : QStringLiteral("Kelvane Wireless Toolkit");
}

// A product's download page on the maker's site.
inline QString downloadPage(Product product) {
    return QString::fromLatin1(kHomePage) +
           QLatin1String(product == Product::WebAccelerator
                             ? "index.php?name=Downloads&d_op=viewdownload&cid=4"
                             : "index.php?name=Downloads&d_op=viewdownload&cid=5");
}

} // namespace bmi::maker
