#include "data/ConnectionText.h"

#include <QTest>

class tst_ConnectionText : public QObject
{
    Q_OBJECT

private slots:
    void lookUp_data();
    void lookUp();
};

void tst_ConnectionText::lookUp_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("value");

    const QString crlf = QStringLiteral("SERVER NAME=ORCL\r\nUSER NAME=joao\r\nPASSWORD=x=y\r\nDEFAULT COMPANY=7");
    QTest::newRow("CR LF lines") << crlf << "USER NAME" << true << "joao";
    QTest::newRow("value keeps a later equals sign") << crlf << "PASSWORD" << true << "x=y";
    QTest::newRow("last line without line end") << crlf << "DEFAULT COMPANY" << true << "7";
    QTest::newRow("LF only") << "SERVER NAME=A\nUSER NAME=B\nPASSWORD=C"
                             << "USER NAME" << true << "B";
    QTest::newRow("CR only") << "SERVER NAME=A\rUSER NAME=B\rPASSWORD=C"
                             << "PASSWORD" << true << "C";
    QTest::newRow("mixed line ends") << "SERVER NAME=A\r\nUSER NAME=B\rPASSWORD=C\nX=1"
                                     << "PASSWORD" << true << "C";
    QTest::newRow("keys without regard to case") << "server name=ORCL"
                                                 << "SERVER NAME" << true << "ORCL";
    QTest::newRow("blank before equals: no match") << "SERVER NAME =ORCL"
                                                   << "SERVER NAME" << false << "";
    QTest::newRow("blank after equals kept in value") << "SERVER NAME= ORCL "
                                                      << "SERVER NAME" << true << " ORCL ";
    QTest::newRow("leading blank on the line: no match") << " SERVER NAME=ORCL"
                                                         << "SERVER NAME" << false << "";
    QTest::newRow("first of two lines wins") << "USER NAME=first\nUSER NAME=second"
                                             << "USER NAME" << true << "first";
    QTest::newRow("empty value is found") << "DEFAULT COMPANY=\nUSER NAME=x"
                                          << "DEFAULT COMPANY" << true << "";
    QTest::newRow("missing key") << "SERVER NAME=A"
                                 << "DEFAULT COMPANY" << false << "";
    QTest::newRow("line without equals ignored") << "SERVER NAME\nSERVER NAME=B"
                                                 << "SERVER NAME" << true << "B";
    QTest::newRow("empty lines between") << "\r\n\r\nUSER NAME=u\r\n\r\n"
                                         << "USER NAME" << true << "u";
    QTest::newRow("empty text") << ""
                                << "SERVER NAME" << false << "";
    // A text that is not valid UTF-16 is still cut into its lines.
    const QString loneSurrogate(QChar(0xD800));
    QTest::newRow("lone surrogate: lines still cut")
        << "SERVER NAME=a\r\nUSER NAME=b" + loneSurrogate << "USER NAME" << true << "b" + loneSurrogate;
    QTest::newRow("lone surrogate: value ends at its line") << "SERVER NAME=a" + loneSurrogate + "\nUSER NAME=b"
                                                            << "SERVER NAME" << true << "a" + loneSurrogate;
}

void tst_ConnectionText::lookUp()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(bool, found);
    QFETCH(QString, value);

    const ConnectionText connection(text);
    QCOMPARE(connection.find(key).has_value(), found);
    QCOMPARE(connection.value(key), value);
}

QTEST_GUILESS_MAIN(tst_ConnectionText)
#include "tst_connectiontext.moc"
