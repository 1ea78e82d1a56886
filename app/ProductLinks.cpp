/*
 * Every product page resolves to the local manual's index.html in the data folder; the QQ and
 * Wangwang pages both jump to its contact section.
 */
#include "app/ProductLinks.h"

#include "app/AppPaths.h"

#include <QDesktopServices>

QUrl productPageUrl(ProductPage page) {
    QUrl url = QUrl::fromLocalFile(DataFolder() + QStringLiteral("manual/index.html"));
    switch (page) {
    case ProductPage::WebSite:
        break;
    case ProductPage::QQ:
    case ProductPage::Wangwang:
        url.setFragment(QStringLiteral("contact"));
        break;
    }
    return url;
}

void openProductPage(ProductPage page) {
    QDesktopServices::openUrl(productPageUrl(page));
}
