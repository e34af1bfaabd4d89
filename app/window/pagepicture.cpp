/*
 * Carries the page through print and render with one size, its contents size rounded up to whole
 * pixels, which sets both the paper and the picture; an empty size calls done before the function
 * returns.
 */
#include "pagepicture.h"

#include <QBuffer>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QWebEnginePage>

#include <QtMath>

namespace {

// The web engine lays out print pages at 96 CSS pixels per inch; page sizes are in points.
constexpr double pointsPerPixel = 72.0 / 96.0;

} // namespace

void renderWholePage(QWebEnginePage *page, std::function<void(const QImage &)> done)
{
    const QSize pixels(qCeil(page->contentsSize().width()), qCeil(page->contentsSize().height()));
    if (pixels.isEmpty()) {
        done(QImage());
        return;
    }

    // 800 by 600 pixels become 600 by 450 points. ExactMatch keeps that size from being swapped
    // for a nearby standard one.
    const QPageSize size(QSizeF(pixels) * pointsPerPixel, QPageSize::Point, QString(), QPageSize::ExactMatch);
    const QPageLayout layout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    page->printToPdf(
        [pixels, done](const QByteArray &pdf) {
            // Declared before the document, so that it outlives the document reading from it.
            QBuffer buffer;
            buffer.setData(pdf);
            buffer.open(QIODevice::ReadOnly);
            QPdfDocument document;
            document.load(&buffer);
            if (pdf.isEmpty() || document.status() != QPdfDocument::Status::Ready || document.pageCount() < 1) {
                done(QImage());
                return;
            }
            QImage image(pixels, QImage::Format_ARGB32);
            image.fill(Qt::white);
            QPainter(&image).drawImage(0, 0, document.render(0, pixels));
            done(image);
        },
        layout);
}
