#include "settings/IniFile.h"
#include "settings/SecretStore.h"
#include "settings/SettingsStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestSecretStore : public QObject {
    Q_OBJECT
private slots:
    void plainAdminPasswordReplacedByHashAfterMatch();
    void hashedPasswordComparison_data();
    void hashedPasswordComparison();
    void connectionPasswordRoundTrip();
    void plainAndForeignConnectionStrings();
};

void TestSecretStore::plainAdminPasswordReplacedByHashAfterMatch() {
    QTemporaryDir dir;
    SettingsStore store(dir.path() + u'/', nullptr);
    store.write("Common", "Admin Sifre", "Gizli1");
    QVERIFY(!SecretStore::checkAdminPassword(store, "gizli1"));
    QCOMPARE(store.text("Common", "Admin Sifre", ""), QStringLiteral("Gizli1")); // no match, kept
    QVERIFY(SecretStore::checkAdminPassword(store, "Gizli1"));
    const QString stored = store.text("Common", "Admin Sifre", "");
    QVERIFY(stored.startsWith("$argon2id$"));
    QVERIFY(!stored.contains("Gizli1"));
    QVERIFY(SecretStore::checkAdminPassword(store, "Gizli1"));
    QVERIFY(!SecretStore::checkAdminPassword(store, "GIZLI1"));
    QCOMPARE(store.text("Common", "Admin Sifre", ""), stored);
}

void TestSecretStore::hashedPasswordComparison_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("matches");
    QTest::newRow("exact") << "Şifre" << true;
    QTest::newRow("other case") << "şifre" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("trailing blank") << "Şifre " << false;
}

void TestSecretStore::hashedPasswordComparison() {
    QFETCH(QString, typed);
    QFETCH(bool, matches);
    static const QString hash = SecretStore::hashPassword("Şifre");
    QCOMPARE(SecretStore::passwordMatches(hash, typed), matches);
}

void TestSecretStore::connectionPasswordRoundTrip() {
    QTemporaryDir dir;
    SecretStore secrets(dir.filePath("keys"));
    const QString plain = "Provider=SQLOLEDB.1;Password=p@ss=w;Persist Security Info=True;"
                          "User ID=sa;Initial Catalog=OTEL;Data Source=SRV";
    const QString sealed = secrets.protectConnectionString(plain);
    QVERIFY(!sealed.contains("p@ss"));
    QVERIFY(sealed.contains("Password=" + SecretStore::protectedPrefix()));
    QVERIFY(sealed.endsWith("User ID=sa;Initial Catalog=OTEL;Data Source=SRV"));
    QCOMPARE(secrets.protectConnectionString(sealed), sealed);
    QCOMPARE(secrets.revealConnectionString(sealed), plain);

    // Stored in the settings file, it is not readable there.
    SettingsStore store(dir.path() + u'/', nullptr);
    store.write("Vorsel Otel", "ConnectionStr", sealed);
    QFile f(store.settingsFile());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(!f.readAll().contains("p@ss"));
    QCOMPARE(secrets.revealConnectionString(store.text("Vorsel Otel", "ConnectionStr", "")), plain);

    // The key file is the user's alone.
    const auto perms = QFile::permissions(dir.filePath("keys/secret.key"));
    QVERIFY(!(perms & (QFile::ReadGroup | QFile::ReadOther)));
}

void TestSecretStore::plainAndForeignConnectionStrings() {
    QTemporaryDir dir;
    SecretStore secrets(dir.filePath("a"));
    SecretStore elsewhere(dir.filePath("b")); // another user's key
    const QString plain = "Driver=QPSQL;Pwd=abc;Data Source=db";
    QCOMPARE(secrets.revealConnectionString(plain), plain);
    const QString sealed = secrets.protectConnectionString(plain);
    QCOMPARE(elsewhere.revealConnectionString(sealed),
             QStringLiteral("Driver=QPSQL;Pwd=;Data Source=db"));
}

QTEST_GUILESS_MAIN(TestSecretStore)
#include "tst_secretstore.moc"
