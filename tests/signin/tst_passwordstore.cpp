// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Rungsmith developers
#include "base/Forms.h"
#include "signin/CredentialFiles.h"
#include "signin/PasswordStore.h"
#include "signin/frmLogin.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>

using namespace CredentialFiles;

// The remembered password with a real secret store answering on a private session bus.
class tst_PasswordStore : public QObject
{
    Q_OBJECT

    static frmLogin* restart()
    {
        // Unloads any live form and flushes deferred deletes so the old object is really gone
        // before Forms::get builds a new one, which must then start from whatever the old form
        // left on disk and in the store.
        if (frmLogin* old = Forms::existing<frmLogin>())
            Forms::unload(old);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return Forms::get<frmLogin>();
    }

    // Every file under the home and data folders that holds the text in the clear.
    static QStringList filesHolding(const QByteArray& secret)
    {
        QStringList found;
        const QStringList roots = { QDir::homePath(),
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) };
        for (const QString& root : roots) {
            QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile f(it.next());
                // Files that cannot be opened are passed over without notice, and the match is on
                // raw bytes, so only a verbatim copy of the secret counts as found.
                if (f.open(QIODevice::ReadOnly) && f.readAll().contains(secret))
                    found << f.fileName();
            }
        }
        return found;
    }

private slots:
    void initTestCase()
    {
        // Every later check relies on a working store, so a failed probe write stops the whole run
        // here rather than failing each test on its own.
        QVERIFY2(
            PasswordStore::write(QStringLiteral("probe")), "no secret store answers on this bus");
    }

    void cleanup()
    {
        if (frmLogin* d = Forms::existing<frmLogin>())
            Forms::unload(d);
        // Without this flush the old form could still be found by Forms::existing in the next
        // test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void passwordGoesToTheStoreNotToAFile()
    {
        frmLogin* d = restart();
        d->txtName->setText(QStringLiteral("alice"));
        d->txtPass->setText(QStringLiteral("s3cret-Wonderland"));
        d->txtLadder->setText(QStringLiteral("demo"));
        d->chkSave->setChecked(true);
        // Building a fresh form is what proves the values typed into the first one were saved and
        // read back.
        d = restart();
        QCOMPARE(d->txtPass->text(), QStringLiteral("s3cret-Wonderland"));
        QVERIFY(QFile::exists(path(LoadPass)));
        QCOMPARE(filesHolding("s3cret-Wonderland"), QStringList());
    }

    void passwordLeftInTheClearMovesIntoTheStore()
    {
        restart();
        // With no form alive, the files written below are exactly what the next form reads when it
        // opens.
        Forms::unload(Forms::existing<frmLogin>());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        {
            QFile f(path(LoadPass));
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // A plain-text password, together with SaveCheck "true", is the state the next form
            // must migrate.
            f.write("older-Secret");
        }
        {
            QFile f(path(SaveCheck));
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("true");
        }
        frmLogin* d = Forms::get<frmLogin>();
        QCOMPARE(d->txtPass->text(), QStringLiteral("older-Secret"));
        // value_or turns a missing store entry into an empty string, so the compare fails with a
        // readable value.
        QCOMPARE(PasswordStore::read().value_or(QString()), QStringLiteral("older-Secret"));
        QCOMPARE(filesHolding("older-Secret"), QStringList());
    }
};

QTEST_MAIN(tst_PasswordStore)
#include "tst_passwordstore.moc"
