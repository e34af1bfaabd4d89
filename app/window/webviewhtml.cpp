#include "webviewhtml.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QWebEngineView>

namespace {

// The longest address the web engine loads; setHtml() turns the text into a percent-encoded
// data: address of this prefix.
constexpr qsizetype maxAddressLength = 2 * 1024 * 1024;
const QByteArray dataAddressPrefix = "data:text/html;charset=UTF-8,";

const QString pageFileName = QStringLiteral("tunelo_longpage");

// The page with a base element in its head, so that it finds its relative links from a file too.
QString withBase(const QString &html, const QUrl &baseUrl)
{
    const QString base = QStringLiteral("<base href=\"") + QString::fromUtf8(baseUrl.toEncoded()).toHtmlEscaped()
                         + QStringLiteral("\">");
    const QRegularExpressionMatch head =
        QRegularExpression(QStringLiteral("<head[^>]*>"), QRegularExpression::CaseInsensitiveOption).match(html);
    if (!head.hasMatch())
        return base + html;
    return QString(html).insert(head.capturedEnd(), base);
}

} // namespace

void showHtml(QWebEngineView *view, const QString &html, const QUrl &baseUrl)
{
    const QByteArray utf8 = html.toUtf8();
    QList<QTemporaryFile *> earlierFiles =
        view->findChildren<QTemporaryFile *>(pageFileName, Qt::FindDirectChildrenOnly);

    if (dataAddressPrefix.size() + utf8.toPercentEncoding().size() <= maxAddressLength) {
        view->setHtml(html, baseUrl);
    } else {
        auto *file = new QTemporaryFile(QDir::tempPath() + QStringLiteral("/tunelo-XXXXXX.html"), view);
        file->setObjectName(pageFileName);
        if (!file->open() || file->write(withBase(html, baseUrl).toUtf8()) < 0 || !file->flush()) {
            delete file;
            return;
        }
        file->close();
        view->load(QUrl::fromLocalFile(file->fileName()));
    }
    qDeleteAll(earlierFiles);
}
