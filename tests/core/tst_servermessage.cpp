/*
 * Checks how a reply of the message server is read and how the request address is built. A reply
 * counts only if it holds the marker word; further words in it can ask for a disconnect or
 * suppress the text, and what remains is returned as HTML. The address tests pin the query string
 * and what becomes of the host, port and path given.
 */
#include "coretest.h"
#include "servermessage.h"

#include <QTest>

class TestServerMessage : public QObject
{
    Q_OBJECT

private slots:
    void reply_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("mustDisconnect");

        QTest::newRow("message") << QByteArray("TUNELOREPLY<b>New firmware available.</b>")
                                 << "<b>New firmware available.</b>" << false;
        QTest::newRow("no message") << QByteArray("TUNELOREPLYNOMESSAGE") << "" << false;
        // NOMESSAGE empties the whole text, so the blanks between the words do not survive either.
        QTest::newRow("disconnect without message") << QByteArray("TUNELOREPLY MUSTDISCONNECT NOMESSAGE") << "" << true;
        QTest::newRow("disconnect with message")
            << QByteArray("TUNELOREPLYMUSTDISCONNECT<p>Recalled drive</p>") << "<p>Recalled drive</p>" << true;
        QTest::newRow("no marker") << QByteArray("<b>Hello</b>") << "" << false;
        // Without the marker the disconnect word has no effect.
        QTest::newRow("disconnect without marker") << QByteArray("MUSTDISCONNECT") << "" << false;
        QTest::newRow("marker twice") << QByteArray("TUNELOREPLY\nline one<br>\nline two TUNELOREPLY")
                                      << "\nline one<br>\nline two " << false;
        // The length is passed because the text would end at the zero byte otherwise: 11 + 4 + 1 +
        // 14 = 30 bytes. The disconnect word behind the zero byte is not obeyed.
        QTest::newRow("zero byte ends the text")
            << QByteArray("TUNELOREPLYkept\0MUSTDISCONNECT", 30) << "kept" << false;
        QTest::newRow("marker after zero byte") << QByteArray("text\0TUNELOREPLY", 16) << "" << false;
        // The literal is split because a hex escape takes up following hex digits, and d is one.
        QTest::newRow("bytes as Latin-1") << QByteArray("TUNELOREPLYsm\xf8rrebr\xf8"
                                                        "d")
                                          << "sm\u00f8rrebr\u00f8d" << false;
        QTest::newRow("words are case-sensitive")
            << QByteArray("TUNELOREPLY mustdisconnect nomessage") << " mustdisconnect nomessage" << false;
        QTest::newRow("empty") << QByteArray() << "" << false;
    }

    void reply()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, html);
        QFETCH(bool, mustDisconnect);
        QCOMPARE(interpretServerReply(body), (ServerMessage{html, mustDisconnect}));
    }

    void url_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<qint32>("serial");
        QTest::addColumn<quint32>("uid");
        QTest::addColumn<QString>("expected");

        const QString query = "tunelomessage.php?tv=1.14.0&did=11001&snr=%1&fwv=1104&bfwv=-2&uid=%2";
        QTest::newRow("https host") << "https://messages.example.com" << 77 << 5u
                                    << "https://messages.example.com/" + query.arg(77).arg(5);
        // The id must be printed as unsigned: 0x80000001 is 2147483649, where a signed 32-bit
        // number would give -2147483647.
        QTest::newRow("top bit of the unique id") << "https://messages.example.com" << -77 << 0x80000001u
                                                  << "https://messages.example.com/" + query.arg(-77).arg(2147483649u);
        QTest::newRow("port and trailing slash")
            << "http://127.0.0.1:8080/" << 0 << 0xFFFFFFFFu << "http://127.0.0.1:8080/" + query.arg(0).arg(4294967295u);
        // The path /news/ is dropped and the page name is put at the root.
        QTest::newRow("path replaced by the root")
            << "https://example.com/news/" << 1 << 1u << "https://example.com/" + query.arg(1).arg(1);
    }

    void url()
    {
        QFETCH(QString, server);
        QFETCH(qint32, serial);
        QFETCH(quint32, uid);
        QFETCH(QString, expected);
        QCOMPARE(messageCheckUrl(server, "1.14.0", 11001, serial, 1104, -2, uid).toString(), expected);
    }
};

CORE_TEST(TestServerMessage)
#include "tst_servermessage.moc"
