// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "LoadedView.h"
#include "NetworkParts.h"
#include "TlsLeagues.h"

#include <QFile>
#include <QTest>

// A page over https from a leaf the program's own trusted authority signed, in a real view: the
// override of the engine's "unknown authority" takes only what a browser would take.
class tst_PageTrust : public QObject
{
    Q_OBJECT

    TlsLeagues m_tls;

private slots:
    void initTestCase()
    {
        QByteArray error;
        // Points SSL_CERT_FILE at the test's own authority, which the engine does not know.
        QVERIFY2(m_tls.start(&error), error.constData());
    }

    void onlyWhatABrowserTakes_data() { NetworkParts::leafRows(); }

    void onlyWhatABrowserTakes()
    {
        QFETCH(QString, refused);
        const QString name = NetworkParts::makeRowLeaf(m_tls.certificates);
        QVERIFY(!name.isEmpty());
        const QString dir = m_tls.certificates.leaves();
        QFile page(dir + QStringLiteral("/page.html"));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html><body>served</body></html>\n");
        page.close();
        NetworkParts::OpenSslServer server;
        server.process.setWorkingDirectory(dir);
        QVERIFY(server.start(dir + QLatin1Char('/') + name + QStringLiteral(".pem"),
            dir + QLatin1Char('/') + name + QStringLiteral(".key"),
            { "-WWW", "-cipher", "DEFAULT@SECLEVEL=0" }));
        LoadedView loaded;
        QVERIFY(loaded.load(server.base() + QStringLiteral("/page.html")));
        const QString expected = refused.isEmpty()
            ? QString()
            : QStringLiteral("The page at %1 cannot be shown: its certificate is not trusted.")
                  .arg(server.address());
        QCOMPARE(loaded.failure(), expected);
    }
};

QTEST_MAIN(tst_PageTrust)
#include "tst_pagetrust.moc"
