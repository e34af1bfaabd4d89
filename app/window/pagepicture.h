#pragma once

#include <QImage>

#include <functional>

class QWebEnginePage;

// Renders the whole page, not only its visible part, into a 32-bit ARGB image of the page's
// contents size (CSS pixels), form fields as the user left them. The page is printed to a PDF of
// one page of that size, which is then rendered; the view showing the page is not touched.
// Asynchronous: done receives the image, or a null image when the page could not be rendered.
void renderWholePage(QWebEnginePage *page, std::function<void(const QImage &)> done);
