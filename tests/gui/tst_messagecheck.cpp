// The message check against a small HTTP server on 127.0.0.1, from the request through the checker
// to the window's error dialog and the disconnect demand.
#include "guitest.h"

#include "mwtestaccess.h"

#include <QErrorMessage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTextEdit>

#include <memory>

namespace {

// Answers every request with the same raw bytes; empty bytes: never answers.
class StubServer : public QTcpServer
{
public:
    StubServer()
    {
        // Port 0 lets the system pick a free port, and address() reads the chosen one back through
        // serverPort().
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // A request may arrive in several pieces, so bytes are gathered until the
                    // blank line that ends the HTTP header. All connections share this one buffer,
                    // so it must be cleared after each complete request.
                    received += socket->readAll();
                    // With an empty answer the connection stays open and nothing is added to
                    // requests, so the client can only give up by itself.
                    if (!received.contains("\r\n\r\n") || answer.isEmpty())
                        return;
                    requests << received.left(received.indexOf("\r\n"));
                    received.clear();
                    socket->write(answer);
                    // Closes only after the pending answer bytes have been written.
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }

    QByteArray answer;
    QList<QByteArray> requests;
    QByteArray received;
};

// Answers a request with status 200 and a body without announced length that goes on as long as the
// client reads it, up to a given size; counts the bytes the client took.
class StreamingServer : public QTcpServer
{
public:
    explicit StreamingServer(qint64 bodySize)
        : bodySize(bodySize)
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    // Without a Content-Length the body ends where the connection closes, so the
                    // client can't tell its size beforehand.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n\r\nTUNELOREPLY");
                    writeMore(socket);
                });
                // Each write that leaves the socket's buffer makes room for more, which keeps the
                // stream going at the client's pace. The count includes the response header and
                // also bytes that still lie in the system's buffers, so it is an upper bound for
                // what the client read.
                connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket](qint64 bytes) {
                    sent += bytes;
                    writeMore(socket);
                });
                connect(socket, &QTcpSocket::disconnected, socket, [this] { closed = true; });
            }
        });
    }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }

    const qint64 bodySize;
    qint64 queued = 0;
    qint64 sent = 0;
    bool closed = false;

private:
    // Tops the socket's buffer up to about four chunks, 256 KiB, so that a client that stops
    // reading also stops the queueing. queued counts the filler only, not the header or the
    // marker: a body size of 100 MiB takes exactly 1600 chunks.
    void writeMore(QTcpSocket *socket)
    {
        static const QByteArray chunk(64 * 1024, 'x');
        while (queued < bodySize && socket->bytesToWrite() < 4 * chunk.size()) {
            socket->write(chunk);
            queued += chunk.size();
        }
        if (queued >= bodySize && socket->bytesToWrite() == 0)
            socket->disconnectFromHost();
    }
};

// Extra headers go in verbatim ahead of Content-Length, so each must bring its own closing line
// break.
QByteArray response(const QByteArray &status, const QByteArray &body, const QByteArray &headers = "")
{
    return "HTTP/1.1 " + status + "\r\nContent-Type: text/html\r\nConnection: close\r\n" + headers
           + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// The values are those passed in checkOnce. The uid 0x80000001 is 2147483649, above the signed
// 32-bit range, so a signed conversion on the way would show up as a negative number; the -77 must
// in turn keep its sign.
const QByteArray expectedRequest =
    "GET /tunelomessage.php?tv=1.14.0&did=11001&snr=-77&fwv=1104&bfwv=1310&uid=2147483649 "
    "HTTP/1.1";

} // namespace

class MessageCheckTest : public QObject
{
    Q_OBJECT

private:
    // Declared before the window so that it is destroyed after it.
    std::unique_ptr<GuiTest::ScratchSettings> settings;
    std::unique_ptr<MW> w;
    QList<int> doneTasks;

    static void pointServerAt(const QString &address)
    {
        QSettings(QStringLiteral("Brenvik Devices"), QStringLiteral("Tunelo"))
            .setValue(QStringLiteral("MessageServerAddress"), address);
    }

    // Sends one check and waits until its reply has been handled; then waits until every task the
    // window queued in answer has been taken by the worker.
    void checkOnce()
    {
        // The spy must exist before the request is sent, or it could miss the signal.
        QSignalSpy finished(inside(w).updateChecker.findChild<QNetworkAccessManager *>(),
                            &QNetworkAccessManager::finished);
        inside(w).updateChecker.sendCheckRequest("1.14.0", 11001, -77, 1104, 1310, 0x80000001u);
        // A failing check in this helper returns from the helper only; the calling test goes on,
        // already marked as failed.
        QVERIFY(finished.wait(10000));
        QCoreApplication::processEvents();
        // This task serves as an end mark: it is queued behind whatever the reply caused, so once
        // it is reported done, a missing TaskDisconnect means that none was demanded.
        inside(w).connection.command(Connection::TaskCheckErrors, true);
        QTRY_VERIFY_WITH_TIMEOUT(doneTasks.contains(Connection::TaskCheckErrors), 10000);
    }

    QString shownText() const
    {
        // Plain text drops the markup, so a reply with bold text is compared without its tags. A
        // hidden dialog counts as an empty text.
        return inside(w).errorDialog->isVisible() ? inside(w).errorDialog->findChild<QTextEdit *>()->toPlainText()
                                                  : QString();
    }

private slots:
    void init()
    {
        settings = std::make_unique<GuiTest::ScratchSettings>();
        w = std::make_unique<MW>(nullptr, true);
        // Short, so that the row with the silent server ends well within the 10 seconds checkOnce
        // waits.
        inside(w).updateChecker.timeoutMs = 500;
        doneTasks.clear();
        connect(&inside(w).connection, &Connection::taskDone, this, [this](int task) { doneTasks << task; });
    }
    void cleanup()
    {
        w.reset();
        QCoreApplication::sendPostedEvents(); // the worker's last reports, before the next window
    }

    void reply_data()
    {
        // signalled tells whether showMessage is emitted at all, which is separate from shown: a
        // valid reply with nothing to display still emits it once.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("disconnects");
        QTest::addColumn<bool>("signalled");

        QTest::newRow("message") << response("200 OK", "TUNELOREPLY<b>Firmware 1.2 is out.</b>")
                                 << "Firmware 1.2 is out." << false << true;
        QTest::newRow("no message") << response("200 OK", "TUNELOREPLYNOMESSAGE") << "" << false << true;
        QTest::newRow("disconnect, no message")
            << response("200 OK", "TUNELOREPLY MUSTDISCONNECT NOMESSAGE") << "" << true << true;
        QTest::newRow("disconnect with message")
            << response("200 OK", "TUNELOREPLYMUSTDISCONNECT<p>Recalled.</p>") << "Recalled." << true << true;
        QTest::newRow("no marker") << response("200 OK", "MUSTDISCONNECT") << "" << false << true;
        // The body would demand a disconnect under status 200, so this row shows that the status
        // decides.
        QTest::newRow("404") << response("404 Not Found", "TUNELOREPLYMUSTDISCONNECT lost") << "" << false << false;
        QTest::newRow("redirect not followed")
            << response("302 Found", "TUNELOREPLYMUSTDISCONNECT moved", "Location: /elsewhere.php\r\n") << "" << false
            << false;
        // The body is 25 + 70000 = 70025 bytes, which the Content-Length header reveals before any
        // of it is read.
        QTest::newRow("announced over the limit")
            << response("200 OK", "TUNELOREPLYMUSTDISCONNECT" + QByteArray(70000, 'x')) << "" << false << false;
        // The same body, but its size comes to light only while reading.
        QTest::newRow("over the limit without length")
            << "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nTUNELOREPLYMUSTDISCONNECT" + QByteArray(70000, 'x') << ""
            << false << false;
        QTest::newRow("stall past the time-out") << QByteArray() << "" << false << false;
    }

    void reply()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, shown);
        QFETCH(bool, disconnects);
        QFETCH(bool, signalled);

        StubServer server;
        server.answer = answer;
        pointServerAt(server.address());
        QSignalSpy messages(&inside(w).updateChecker, &UpdateChecker::showMessage);

        checkOnce();

        // The silent server records no request, so that row has nothing to compare.
        if (!answer.isEmpty())
            QCOMPARE(server.requests, QList<QByteArray>{expectedRequest}); // one request, no redirect followed
        QCOMPARE(messages.size(), signalled ? 1 : 0);
        QCOMPARE(shownText(), shown);
        QCOMPARE(doneTasks.contains(Connection::TaskDisconnect), disconnects);
    }

    void connectionRefused()
    {
        pointServerAt(QStringLiteral("http://127.0.0.1:%1").arg(GuiTest::unusedPort()));
        QSignalSpy messages(&inside(w).updateChecker, &UpdateChecker::showMessage);
        // The manager emits finished for failed requests too, so the same helper works without a
        // server.
        checkOnce();
        QCOMPARE(messages.size(), 0);
        QVERIFY(!inside(w).errorDialog->isVisible());
    }

    // A reply far over the size limit is never held whole: the checker reads no further than the
    // limit, the server cannot push the rest, and the request ends without a message.
    void largeReplyStaysBounded()
    {
        constexpr qint64 hundredMegabytes = 100 * 1024 * 1024;
        StreamingServer server(hundredMegabytes);
        pointServerAt(server.address());
        // Longer than the 20 seconds waited below. A transfer time-out can end in the same error
        // code as an abort, so it must not be able to strike first.
        inside(w).updateChecker.timeoutMs = 60000; // ended by the size, not by the time
        QSignalSpy messages(&inside(w).updateChecker, &UpdateChecker::showMessage);
        auto *manager = inside(w).updateChecker.findChild<QNetworkAccessManager *>();
        QSignalSpy finished(manager, &QNetworkAccessManager::finished);

        inside(w).updateChecker.sendCheckRequest("1.14.0", 1, 2, 3, 4, 5);
        // Fetched before the event loop runs again, so the connections below are in place before
        // the first data arrives.
        QNetworkReply *reply = manager->findChild<QNetworkReply *>();
        QVERIFY(reply);
        qint64 mostHeld = 0;
        connect(reply, &QNetworkReply::readyRead, this,
                [reply, &mostHeld] { mostHeld = qMax(mostHeld, reply->bytesAvailable()); });
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        connect(reply, &QNetworkReply::errorOccurred, this, [&error](QNetworkReply::NetworkError e) { error = e; });

        QVERIFY(finished.wait(20000));
        QCOMPARE(error, QNetworkReply::OperationCanceledError);
        QCOMPARE(messages.size(), 0);
        // One byte past the limit is allowed, as it is enough to tell an oversized reply from one
        // of exactly the limit.
        QVERIFY2(mostHeld <= UpdateChecker::replySizeLimit + 1, qPrintable(QString::number(mostHeld)));
        // Once the connection is closed, sent no longer grows and can be compared.
        QTRY_VERIFY_WITH_TIMEOUT(server.closed, 10000);
        // What the loopback connection's buffers hold at most, far below the whole reply.
        QVERIFY2(server.sent < 32 * 1024 * 1024, qPrintable(QString::number(server.sent)));
    }

    // Each reply is handled by itself, in the order the replies finish.
    void twoChecksInFlight()
    {
        StubServer server;
        server.answer = response("200 OK", "TUNELOREPLY<i>news</i>");
        pointServerAt(server.address());
        QSignalSpy messages(&inside(w).updateChecker, &UpdateChecker::showMessage);
        // No events are processed between the two calls, so the second request starts while the
        // first is still open.
        inside(w).updateChecker.sendCheckRequest("1.14.0", 1, 2, 3, 4, 5);
        inside(w).updateChecker.sendCheckRequest("1.14.0", 1, 2, 3, 4, 5);
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 2, 10000);
        // The signal carries the text without the leading marker but with its markup.
        QCOMPARE(messages.at(1).at(0).toString(), "<i>news</i>");
    }
};

TUNELO_GUI_TEST_MAIN(MessageCheckTest)
#include "tst_messagecheck.moc"
