// A login token kept through a real Secret Service: CTest runs this inside a D-Bus session of its own with an
// unlocked gnome-keyring (tests/common/with-keyring.sh). The token goes to the keyring and comes back from
// it, no file below the home folder holds it, and removing it removes it from the keyring; a store deleted
// while the keyring works on its request neither crashes nor loses the change.
#include "publish/core/SecretStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <qt6keychain/keychain.h>

namespace {
const QString Service = QStringLiteral("Pelicanstone Facebook");
const QString Key = QStringLiteral("access_token");
constexpr int Wait = 20000; // only keeps a broken run from hanging

// What the keyring itself holds under the key, asked through QtKeychain without the file fallback.
QString keyringValue(QKeychain::Error *error)
{
    QKeychain::ReadPasswordJob job(Service);
    job.setAutoDelete(false);
    job.setKey(Key);
    QSignalSpy finished(&job, &QKeychain::Job::finished);
    job.start();
    if (!finished.wait(Wait)) {
        *error = QKeychain::OtherError;
        return QString();
    }
    *error = job.error();
    return job.textData();
}

QString readThroughStore()
{
    SecretStore store(Service);
    QSignalSpy read(&store, &SecretStore::readFinished);
    store.read(Key);
    return read.wait(Wait) ? read.at(0).at(1).toString() : QStringLiteral("<no answer>");
}

QStringList filesHolding(const QString &folder, const QByteArray &text)
{
    QStringList found;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
            found << file.fileName();
    }
    return found;
}
} // namespace

class TestSecretKeyring : public QObject
{
    Q_OBJECT
private slots:
    void tokenRoundTripsThroughTheKeyring();
    void storeDeletedWhileTheKeyringWorks();
};

void TestSecretKeyring::tokenRoundTripsThroughTheKeyring()
{
    QVERIFY2(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"), "run through CTest: it starts the keyring session");
    const QString token = QStringLiteral("EAAB-keyring-%1|1-100001").arg(QRandomGenerator::global()->generate64(), 0, 16);

    SecretStore store(Service);
    QSignalSpy written(&store, &SecretStore::writeFinished);
    store.write(Key, token);
    QVERIFY(written.wait(Wait));
    QVERIFY2(written.at(0).at(1).toBool(), qPrintable(written.at(0).at(2).toString()));

    // The keyring took it: no fallback file, no notice, and QtKeychain reads it from the keyring itself.
    QVERIFY(SecretStore::takeFallbackNotice().isEmpty());
    QVERIFY(!QFile::exists(SecretStore::fallbackFilePath()));
    QKeychain::Error error = QKeychain::NoError;
    QCOMPARE(keyringValue(&error), token);
    QCOMPARE(int(error), int(QKeychain::NoError));
    QCOMPARE(readThroughStore(), token);

    // Not one file of the home folder (the keyring's own files, settings, data folder) holds it in clear.
    QCOMPARE(filesHolding(QDir::homePath(), token.toUtf8()), QStringList());
    QCOMPARE(filesHolding(QDir::homePath(), QUrl::toPercentEncoding(token)), QStringList());

    written.clear();
    store.remove(Key);
    QVERIFY(written.wait(Wait));
    QVERIFY(written.at(0).at(1).toBool());
    QCOMPARE(keyringValue(&error), QString());
    QCOMPARE(int(error), int(QKeychain::EntryNotFound));
    QCOMPARE(readThroughStore(), QString());
}

// A window (and its store) may go while the keyring still works on its request: the keyring library's
// answer must not reach a deleted job, and the change lands all the same.
void TestSecretKeyring::storeDeletedWhileTheKeyringWorks()
{
    auto *store = new SecretStore(Service);
    store->write(Key, QStringLiteral("written-by-a-closed-window"));
    delete store;
    store = new SecretStore(Service);
    store->read(Key);
    delete store;
    QTRY_COMPARE_WITH_TIMEOUT(readThroughStore(), QStringLiteral("written-by-a-closed-window"), Wait);
    QKeychain::Error error = QKeychain::NoError;
    QCOMPARE(keyringValue(&error), QStringLiteral("written-by-a-closed-window"));
}

QTEST_GUILESS_MAIN(TestSecretKeyring)
#include "tst_secret_keyring.moc"
