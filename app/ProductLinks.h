#pragma once
// The program's web addresses. The product has no site of its own, so each address is a
// section of the manual that ships with the program.

#include <QUrl>

enum class ProductPage { WebSite, QQ, Wangwang };

QUrl productPageUrl(ProductPage page);
// Opens the page in the user's browser; a failure is not reported.
void openProductPage(ProductPage page);
