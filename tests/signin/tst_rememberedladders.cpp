// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "base/AppSettings.h"
#include "signin/PasswordStore.h"
#include "signin/RememberedLadders.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace RememberedLadders;

namespace {
// A fixed start makes every timestamp repeatable; the tests offset it by whole minutes.
const QDateTime Start = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);

// A secret store that two processes share: one file per key in a folder.
PasswordStore::Backend folderStore(const QString& folder)
{
    const auto file = [folder](const QString& key) {
        // Naming each file by the hex of the key's UTF-8 bytes turns any key, slashes included,
        // into one flat file name that storedKeys can turn back; for example key "ab" becomes file
        // "6162".
        return folder + QLatin1Char('/') + QString::fromLatin1(key.toUtf8().toHex());
    };
    // The first two members stay null; the three lambdas store, fetch and delete one password per
    // file.
    return { nullptr, nullptr,
        [file](const QString& key, const QString& pass) {
            QFile f(file(key));
            // A write of zero bytes still counts as success, so an empty password is stored.
            return f.open(QIODevice::WriteOnly) && f.write(pass.toUtf8()) >= 0;
        },
        [file](const QString& key) -> std::optional<QString> {
            QFile f(file(key));
            if (!f.open(QIODevice::ReadOnly))
                return std::nullopt;
            return QString::fromUtf8(f.readAll());
        },
        [file](const QString& key) {
            // The result of the remove is ignored, so deleting a key that was never stored also
            // reports success.
            QFile::remove(file(key));
            return true;
        } };
}

// The keys the folder's store holds.
QStringList storedKeys(const QString& folder)
{
    QStringList keys;
    const QStringList files = QDir(folder).entryList(QDir::Files);
    for (const QString& f : files)
        keys << QString::fromUtf8(QByteArray::fromHex(f.toLatin1()));
    keys.sort();
    return keys;
}

// The other copy of the program in the two-copies test: remembers count ladders named
// <prefix>1 to <prefix><count> on one code, one after the other.
int rememberMany(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // Argument layout, checked by main's argc == 6: [1] the flag, [2] the settings file, [3] the
    // store folder, [4] the name prefix, [5] the count.
    AppSettings::setFilePath(args.at(2));
    PasswordStore::setBackend(folderStore(args.at(3)));
    const int count = args.at(5).toInt();
    for (int i = 1; i <= count; ++i) {
        // The first failed remember ends the copy with exit code 1, which the parent test checks.
        if (!RememberedLadders::remember(
                args.at(4) + QString::number(i), QStringLiteral("pw"), QStringLiteral("demo")))
            return 1;
    }
    return 0;
}

// A list as "name on code" captions, newest first.
QStringList captions(const QList<Entry>& list)
{
    QStringList out;
    for (const Entry& e : list)
        out << caption(e) + (e.passwordKept ? QString() : QStringLiteral(" (no password)"));
    return out;
}
} // namespace

// The list of remembered ladders: what it keeps, in which order, and what it refuses to read.
class tst_RememberedLadders : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;
    // The in-memory store for every test except the two-copies one; m_answering set to false makes
    // it act like a store that refuses.
    QMap<QString, QString> m_store;
    bool m_answering = true;

    QString settingsFile() const { return m_home->filePath(QStringLiteral("rungsmith.conf")); }

private slots:
    void init()
    {
        // A fresh temporary folder per test, so each test starts with no settings file.
        m_home = std::make_unique<QTemporaryDir>();
        AppSettings::setFilePath(settingsFile());
        m_store.clear();
        m_answering = true;
        PasswordStore::setBackend({ nullptr, nullptr,
            [this](const QString& key, const QString& pass) {
                if (m_answering)
                    m_store.insert(key, pass);
                // When not answering, nothing is stored and the write reports failure; remove
                // still drops the key but also reports failure.
                return m_answering;
            },
            [this](const QString& key) -> std::optional<QString> {
                if (!m_answering || !m_store.contains(key))
                    return std::nullopt;
                return m_store.value(key);
            },
            [this](const QString& key) {
                m_store.remove(key);
                return m_answering;
            } });
    }

    // Dropping the backend keeps the lambdas that capture this from being called after the test
    // ends.
    void cleanup() { PasswordStore::setBackend({}); }

    // Each step is a sign-in with "Save Info" ticked, a minute after the one before; "-" forgets.
    void signInsMakeTheList_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("list");
        QTest::newRow("one") << QStringList { "alice demo" } << QStringList { "alice on demo" };
        QTest::newRow("newest first") << QStringList { "alice demo", "bob demo" }
                                      << QStringList { "bob on demo", "alice on demo" };
        QTest::newRow("used again moves up, not twice") << QStringList { "alice demo", "bob demo",
            "alice demo" } << QStringList { "alice on demo", "bob on demo" };
        QTest::newRow("one name on two codes is two ladders") << QStringList { "alice demo",
            "alice chess" } << QStringList { "alice on chess", "alice on demo" };
        QTest::newRow("names and codes compared exactly")
            << QStringList { "alice demo", "Alice demo", "alice Demo" }
            << QStringList { "alice on Demo", "Alice on demo", "alice on demo" };
        QTest::newRow("forgotten") << QStringList { "alice demo", "alice chess", "- alice demo" }
                                   << QStringList { "alice on chess" };
        QTest::newRow("forgetting one not listed changes nothing")
            << QStringList { "alice demo", "- bob demo" } << QStringList { "alice on demo" };
        // Twenty-two ladders p1 to p22, one minute apart, against a limit of twenty, so p1 and p2
        // fall off and p22 down to p3 remain.
        QStringList many;
        for (int i = 1; i <= 22; ++i)
            many << QStringLiteral("p%1 demo").arg(i);
        QStringList newest;
        for (int i = 22; i >= 3; --i)
            newest << QStringLiteral("p%1 on demo").arg(i);
        QTest::newRow("the two least recently used go past twenty") << many << newest;
        // Index 19 puts a second p1 sign-in between p19 and p20, so p1 becomes the fourth newest
        // and p2 is now the only ladder beyond twenty; the expected list drops p3's slot at the
        // end and gains p1 after p20.
        many.insert(19, QStringLiteral("p1 demo"));
        newest.removeLast();
        newest.insert(3, QStringLiteral("p1 on demo"));
        QTest::newRow("one used lately stays") << many << newest;
    }

    void signInsMakeTheList()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, list);
        QDateTime now = Start;
        for (const QString& step : steps) {
            const QStringList parts = step.split(QLatin1Char(' '));
            // A step "- name code" forgets; any other step "name code" remembers with the password
            // "pw name code", which is what the check below rebuilds.
            if (parts.first() == QLatin1String("-"))
                forget(parts.at(1), parts.at(2));
            else
                remember(parts.at(0), QStringLiteral("pw ") + step, parts.at(1), now);
            // A minute between steps gives every sign-in a distinct time, so the order by time is
            // strict.
            now = now.addSecs(60);
        }
        QCOMPARE(captions(load()), list);
        // Each listed ladder's own password, and none left for a ladder gone from the list.
        QCOMPARE(m_store.size(), list.size());
        for (const Entry& e : load())
            QCOMPARE(password(e),
                std::optional<QString>(QStringLiteral("pw %1 %2").arg(e.name, e.code)));
    }

    // Two copies of the program remembering different ladders at once keep each other's, the
    // newest twenty in the order they were remembered, and a password for exactly those.
    void twoCopiesKeepEachOthersLadders_data()
    {
        QTest::addColumn<int>("each");
        QTest::newRow("ten each: all twenty kept") << 10;
        QTest::newRow("twenty each: the newest twenty kept") << 20;
    }

    void twoCopiesKeepEachOthersLadders()
    {
        QFETCH(int, each);
        const QString store = m_home->filePath(QStringLiteral("store"));
        QVERIFY(QDir().mkpath(store));
        // Two child processes run this same program in --remember-many mode at once, writing to
        // one settings file and one folder store.
        QProcess copies[2];
        const QString prefixes[2] = { QStringLiteral("a"), QStringLiteral("b") };
        for (int i = 0; i < 2; ++i) {
            // Forwarded channels let the children's output appear in this test's log.
            copies[i].setProcessChannelMode(QProcess::ForwardedChannels);
            copies[i].start(QCoreApplication::applicationFilePath(),
                { "--remember-many", settingsFile(), store, prefixes[i], QString::number(each) });
        }
        for (QProcess& copy : copies) {
            QVERIFY(copy.waitForFinished(120000));
            QCOMPARE(copy.exitStatus(), QProcess::NormalExit);
            QCOMPARE(copy.exitCode(), 0);
        }
        const QList<Entry> list = load();
        // Ten each gives 20 entries; twenty each gives 40, cut to MaxEntries.
        QCOMPARE(list.size(), std::min(2 * each, int(MaxEntries)));
        // Each copy's own ladders: its newest ones, newest first, none skipped in between.
        for (const QString& prefix : prefixes) {
            QList<int> numbers;
            for (const Entry& e : list) {
                if (e.name.startsWith(prefix))
                    numbers << e.name.mid(1).toInt();
            }
            QVERIFY(!numbers.isEmpty());
            // The numbers must run each, each-1, and so on down, so a gap means an entry was lost
            // to the other copy's write.
            for (int i = 0; i < numbers.size(); ++i)
                QCOMPARE(numbers.at(i), each - i);
        }
        QStringList keys;
        for (const Entry& e : list) {
            QVERIFY(e.passwordKept);
            keys << passwordKey(e.name, e.code);
        }
        keys.sort();
        // The store holds exactly the listed ladders' keys: nothing left behind for a ladder
        // pushed off the list.
        QCOMPARE(storedKeys(store), keys);
    }

    // A settings file that cannot be written: the list says so, and the store keeps exactly the
    // passwords the list names.
    void anUnwritableListLeavesNoPasswordBehind()
    {
        QVERIFY(remember(
            QStringLiteral("alice"), QStringLiteral("wonderland"), QStringLiteral("demo"), Start));
        const QString file = settingsFile();
        // A folder in the file's place: nothing can replace it.
        QVERIFY(QFile::rename(file, file + QStringLiteral(".kept")));
        QVERIFY(QDir().mkdir(file));
        // The guard also runs when a QVERIFY below returns early, so the folder never outlives the
        // test.
        const auto unblock = qScopeGuard([&file] {
            QDir(file).removeRecursively();
            QFile::rename(file + QStringLiteral(".kept"), file);
        });
        QVERIFY(!remember(QStringLiteral("bob"), QStringLiteral("p&ss=w0rd"),
            QStringLiteral("chess"), Start.addSecs(60)));
        // Forgetting fails as well because the list cannot be rewritten, which is why alice's
        // password must stay.
        QVERIFY(!forget(QStringLiteral("alice"), QStringLiteral("demo")));
        // bob's password went with the list that could not name it; alice's stays with hers.
        QCOMPARE(m_store.keys(),
            QStringList { passwordKey(QStringLiteral("alice"), QStringLiteral("demo")) });
    }

    void noKeyringKeepsNameAndCode()
    {
        remember(
            QStringLiteral("alice"), QStringLiteral("wonderland"), QStringLiteral("demo"), Start);
        // From here the store refuses, so bob is listed with no kept password.
        m_answering = false;
        remember(QStringLiteral("bob"), QStringLiteral("p&ss=w0rd"), QStringLiteral("demo"),
            Start.addSecs(60));
        QCOMPARE(captions(load()), (QStringList { "bob on demo (no password)", "alice on demo" }));
        QCOMPARE(password(load().first()), std::nullopt);
        m_answering = true;
        // A password the store took earlier and the list says is not kept is never offered.
        m_store.insert(
            passwordKey(QStringLiteral("bob"), QStringLiteral("demo")), QStringLiteral("old"));
        // Even with a password now in the store under bob's key, the list's flag decides, and no
        // password is offered.
        QCOMPARE(password(load().first()), std::nullopt);
        // No password ever reaches the settings file.
        QFile file(settingsFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.contains("bob"));
        QVERIFY(!text.contains("wonderland"));
        // "w0rd" is searched rather than the whole password, so even a copy whose "&" and "=" were
        // written escaped is caught.
        QVERIFY(!text.contains("w0rd"));
    }

    void keysNeverShared_data()
    {
        QTest::addColumn<QString>("name1");
        QTest::addColumn<QString>("code1");
        QTest::addColumn<QString>("name2");
        QTest::addColumn<QString>("code2");
        QTest::newRow("same name, two codes") << "alice"
                                              << "demo"
                                              << "alice"
                                              << "chess";
        // Joining code, a colon and name would give "a:b:c" for both rows, so the key must keep
        // the two parts apart some other way.
        QTest::newRow("a separator moved from code to name") << "b:c"
                                                             << "a"
                                                             << "c"
                                                             << "a:b";
        // The same check with a slash: code "a/b" with name "c" and code "a" with name "b/c" both
        // read "a/b/c" when joined code first.
        QTest::newRow("a slash moved") << "c"
                                       << "a/b"
                                       << "b/c"
                                       << "a";
    }

    void keysNeverShared()
    {
        QFETCH(QString, name1);
        QFETCH(QString, code1);
        QFETCH(QString, name2);
        QFETCH(QString, code2);
        QVERIFY(passwordKey(name1, code1) != passwordKey(name2, code2));
    }

    // What a damaged or hand-edited file holds in the group; each line "slot/key=value".
    void damagedEntriesAreSkipped_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("list");
        const QStringList good = { "1/Name=alice", "1/Code=demo",
            "1/LastUsed=2026-01-01T12:00:00.000Z", "1/PasswordKept=true" };
        const auto with = [&good](const QStringList& more) {
            return good + more;
        };
        const QStringList bob = { "2/Name=bob", "2/Code=demo",
            "2/LastUsed=2026-01-02T12:00:00.000Z", "2/PasswordKept=true" };
        QTest::newRow("whole") << with(bob) << QStringList { "bob on demo", "alice on demo" };
        QStringList broken = bob;
        broken[2] = QStringLiteral("2/LastUsed=yesterday");
        QTest::newRow("a time that is no time") << with(broken) << QStringList { "alice on demo" };
        broken = bob;
        broken.removeAt(1);
        QTest::newRow("no code") << with(broken) << QStringList { "alice on demo" };
        broken = bob;
        broken[0] = QStringLiteral("2/Name=");
        QTest::newRow("an empty name") << with(broken) << QStringList { "alice on demo" };
        broken = bob;
        // One character past MaxTextLength is too long for the list.
        broken[0] = QStringLiteral("2/Name=") + QString(MaxTextLength + 1, QLatin1Char('b'));
        QTest::newRow("an overlong name") << with(broken) << QStringList { "alice on demo" };
        broken = bob;
        // The doubled backslash leaves a literal \n in the file, which QSettings reads back as a
        // line end inside the name.
        broken[0] = QStringLiteral("2/Name=bob\\nevil");
        QTest::newRow("a line end in a name") << with(broken) << QStringList { "alice on demo" };
        broken = bob;
        // An unquoted comma makes QSettings read the code as a list of two strings rather than one
        // string.
        broken[1] = QStringLiteral("2/Code=demo, chess");
        QTest::newRow("a list for a code") << with(broken) << QStringList { "alice on demo" };
        broken = bob;
        broken[3] = QStringLiteral("2/PasswordKept=yes");
        QTest::newRow("a flag neither true nor false")
            << with(broken) << QStringList { "alice on demo" };
        broken = bob;
        for (QString& line : broken)
            line.replace(QLatin1String("bob"), QLatin1String("alice"));
        QTest::newRow("a ladder met twice counts once, the newer")
            << with(broken) << QStringList { "alice on demo" };
        // The size key is ignored, and slot 21 is past the twenty slots read, however new its
        // time.
        QTest::newRow("a size is not read, nor slots past twenty") << with(
            { "size=100000", "21/Name=zed", "21/Code=demo", "21/LastUsed=2026-02-01T12:00:00.000Z",
                "21/PasswordKept=true" }) << QStringList { "alice on demo" };
        // Slot 5 comes first in the file but holds the oldest time, so it ends last.
        QTest::newRow("slots out of order are sorted by time") << QStringList { "5/Name=old",
            "5/Code=demo", "5/LastUsed=2025-01-01T00:00:00.000Z", "5/PasswordKept=false" }
                + bob + good << QStringList { "bob on demo", "alice on demo", "old on demo" };
    }

    void damagedEntriesAreSkipped()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, list);
        QFile file(settingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The Settings group next to Ladders checks that saving the list does not touch other
        // groups.
        file.write("[Settings]\nMainLeft=1000\n\n[Ladders]\n"
            + lines.join(QLatin1Char('\n')).toUtf8() + "\n");
        file.close();
        QStringList shown;
        for (const Entry& e : load())
            shown << caption(e);
        QCOMPARE(shown, list);
        // The next save writes only what was read, and keeps the other groups.
        save(load());
        QCOMPARE(captions(load()).size(), list.size());
        QCOMPARE(
            AppSettings::GetSetting(QStringLiteral("Settings"), QStringLiteral("MainLeft"), {}),
            QStringLiteral("1000"));
    }

    // Values the list cannot hold still sign in; they are only not remembered.
    void unlistableLaddersAreLeftOut()
    {
        // An empty name, an empty code and an overlong name are each refused; the list stays empty
        // and no password is stored.
        remember(QString(), QStringLiteral("x"), QStringLiteral("demo"), Start);
        remember(QStringLiteral("alice"), QStringLiteral("x"), QString(), Start);
        remember(QString(MaxTextLength + 1, QLatin1Char('a')), QStringLiteral("x"),
            QStringLiteral("demo"), Start);
        QCOMPARE(load().size(), 0);
        QVERIFY(m_store.isEmpty());
    }
};

int main(int argc, char** argv)
{
    // The child mode is tested before any QCoreApplication exists, because rememberMany builds its
    // own.
    if (argc == 6 && qstrcmp(argv[1], "--remember-many") == 0)
        return rememberMany(argc, argv);
    QCoreApplication app(argc, argv);
    tst_RememberedLadders test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_rememberedladders.moc"
