/*
 * Tests SecretStore, which turns the admin password into an Argon2id hash and seals the password
 * part of connection strings with a key kept in its own folder. Several checks go through
 * SettingsStore as well. A matching plain admin password is swapped for its hash in the settings
 * file, and sealed connection strings stored there stay unreadable. A sealer installed on the
 * store seals every secret each time the file is written. Threads that create the key at the same
 * moment must still end with one key on disk that opens every sealed value.
 */
#include "settings/ConnectionString.h"
#include "settings/IniFile.h"
#include "settings/SecretStore.h"
#include "settings/SettingsStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <latch>
#include <thread>
#include <vector>

using namespace zenotra;

class TestSecretStore : public QObject {
    Q_OBJECT
private slots:
    void plainAdminPasswordReplacedByHashAfterMatch();
    void hashedPasswordComparison_data();
    void hashedPasswordComparison();
    void connectionPasswordRoundTrip();
    void plainAndForeignConnectionStrings();
    void quotedPasswordsSealedWhole_data();
    void quotedPasswordsSealedWhole();
    void simultaneousFirstStartsShareOneKey();
    void secretsSealedWhenSettingsWritten();
};

void TestSecretStore::plainAdminPasswordReplacedByHashAfterMatch() {
    QTemporaryDir dir;
    SettingsStore store(dir.path() + u'/', nullptr);
    store.write("Common", "Admin Sifre", "Gizli1");
    // The comparison is case-sensitive, and a failed check must leave the plain stored value in
    // place.
    QVERIFY(!SecretStore::checkAdminPassword(store, "gizli1"));
    QCOMPARE(store.text("Common", "Admin Sifre", ""), QStringLiteral("Gizli1")); // no match, kept
    // A correct plain password is accepted and then replaced by its hash, so later checks compare
    // against the hash.
    QVERIFY(SecretStore::checkAdminPassword(store, "Gizli1"));
    const QString stored = store.text("Common", "Admin Sifre", "");
    QVERIFY(stored.startsWith("$argon2id$"));
    QVERIFY(!stored.contains("Gizli1"));
    QVERIFY(SecretStore::checkAdminPassword(store, "Gizli1"));
    QVERIFY(!SecretStore::checkAdminPassword(store, "GIZLI1"));
    // Checking against an existing hash does not rewrite it: the stored text is the same as after
    // the first match.
    QCOMPARE(store.text("Common", "Admin Sifre", ""), stored);
}

void TestSecretStore::hashedPasswordComparison_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("matches");
    QTest::newRow("exact") << "Şifre" << true;
    QTest::newRow("other case") << "şifre" << false;
    QTest::newRow("empty") << "" << false;
    // No trimming is done, so one added blank makes the typed password differ.
    QTest::newRow("trailing blank") << "Şifre " << false;
}

void TestSecretStore::hashedPasswordComparison() {
    QFETCH(QString, typed);
    QFETCH(bool, matches);
    // The hash is static, so it is made once and every data row compares against the same value.
    static const QString hash = SecretStore::hashPassword("Şifre");
    QCOMPARE(SecretStore::passwordMatches(hash, typed), matches);
}

void TestSecretStore::connectionPasswordRoundTrip() {
    QTemporaryDir dir;
    SecretStore secrets(dir.filePath("keys"));
    // The password holds an = sign, so it must be taken whole up to the next ; and not split again
    // at the inner =.
    const QString plain = "Provider=SQLOLEDB.1;Password=p@ss=w;Persist Security Info=True;"
                          "User ID=sa;Initial Catalog=OTEL;Data Source=SRV";
    const QString sealed = secrets.protectConnectionString(plain);
    QVERIFY(!sealed.contains("p@ss"));
    QVERIFY(sealed.contains("Password=" + SecretStore::protectedPrefix()));
    // Only the password value changes; the parts after it come through exactly as written.
    QVERIFY(sealed.endsWith("User ID=sa;Initial Catalog=OTEL;Data Source=SRV"));
    // Protecting an already sealed string returns it unchanged, so sealing can be applied again
    // without damage.
    QCOMPARE(secrets.protectConnectionString(sealed), sealed);
    QCOMPARE(secrets.revealConnectionString(sealed), plain);

    // Stored in the settings file, it is not readable there.
    SettingsStore store(dir.path() + u'/', nullptr);
    store.write("Vorsel Otel", "ConnectionStr", sealed);
    QFile f(store.settingsFile());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(!f.readAll().contains("p@ss"));
    QCOMPARE(secrets.revealConnectionString(store.text("Vorsel Otel", "ConnectionStr", "")), plain);

#ifdef Q_OS_UNIX
    // The key file is the user's alone. (Windows reports no group or other
    // permissions: the folder's access list decides there.)
    const auto perms = QFile::permissions(dir.filePath("keys/secret.key"));
    QVERIFY(!(perms & (QFile::ReadGroup | QFile::ReadOther)));
#endif
}

void TestSecretStore::plainAndForeignConnectionStrings() {
    QTemporaryDir dir;
    SecretStore secrets(dir.filePath("a"));
    SecretStore elsewhere(dir.filePath("b")); // another user's key
    const QString plain = "Driver=QPSQL;Pwd=abc;Data Source=db";
    // A string that holds no sealed value is returned as it is.
    QCOMPARE(secrets.revealConnectionString(plain), plain);
    const QString sealed = secrets.protectConnectionString(plain);
    // A key from another folder cannot open the value: the password comes back empty while every
    // other part stays.
    QCOMPARE(elsewhere.revealConnectionString(sealed),
             QStringLiteral("Driver=QPSQL;Pwd=;Data Source=db"));
}

void TestSecretStore::quotedPasswordsSealedWhole_data() {
    QTest::addColumn<QString>("connection");
    QTest::addColumn<QString>("password"); // as the connection parser reads it
    QTest::newRow("double quotes with ;") << "Driver=QPSQL;Password=\"Gizli;Kalan\";Host=h"
                                          << "Gizli;Kalan";
    QTest::newRow("single quotes, a doubled quote") << "Driver=QPSQL;Pwd='O''Kalan;Kuyruk';Host=h"
                                                    << "O'Kalan;Kuyruk";
    QTest::newRow("braces") << "Driver=QODBC;PWD={a;Sonraki=c};Server=s"
                            << "a;Sonraki=c";
    QTest::newRow("blanks around") << "Driver=QPSQL; Password = \" iki ; Bosluklu \" ;Host=h"
                                   << " iki ; Bosluklu ";
    QTest::newRow("last part") << "Driver=QPSQL;Host=h;Password=\"son;\""
                               << "son;";
}

void TestSecretStore::quotedPasswordsSealedWhole() {
    QFETCH(QString, connection);
    QFETCH(QString, password);
    QTemporaryDir dir;
    SecretStore secrets(dir.filePath("keys"));
    // Returns the first Password or Pwd part in any case, as the connection parser splits it, or
    // an empty string when there is none.
    auto passwordOf = [](const QString& text) {
        for (const auto& part : connectionStringParts(text)) {
            if (part.first.compare("Password", Qt::CaseInsensitive) == 0 ||
                part.first.compare("Pwd", Qt::CaseInsensitive) == 0)
                return part.second;
        }
        return QString();
    };
    QCOMPARE(passwordOf(connection), password);

    const QString sealed = secrets.protectConnectionString(connection);
    // The text after the password's last ; serves as a sample that must not appear in clear once
    // the whole quoted value is sealed. For son; the sample is empty and the check is skipped.
    const QString parts = password.split(u';').last().trimmed();
    QVERIFY2(parts.isEmpty() || !sealed.contains(parts), qPrintable(sealed));
    QVERIFY(passwordOf(sealed).startsWith(SecretStore::protectedPrefix()));
    // Sealing the whole quoted value keeps the number of parts; a value cut at an inner ; would
    // leave extra parts behind.
    QCOMPARE(connectionStringParts(sealed).size(), connectionStringParts(connection).size());
    QCOMPARE(passwordOf(secrets.revealConnectionString(sealed)), password);
    QCOMPARE(connectionStringParts(secrets.revealConnectionString(sealed)),
             connectionStringParts(connection));
}

void TestSecretStore::simultaneousFirstStartsShareOneKey() {
    // Several first starts seal their password at the same moment: every
    // sealed value must open with the one key left on disk.
    constexpr int kStarts = 8;
    // Five rounds, each in a new folder, give a race in key creation several chances to show.
    for (int round = 0; round < 5; ++round) {
        QTemporaryDir dir;
        QStringList sealed(kStarts);
        // The latch holds every thread until all have built their SecretStore, so they all seal at
        // nearly the same moment.
        std::latch ready(kStarts);
        std::vector<std::thread> starts;
        for (int i = 0; i < kStarts; ++i) {
            starts.emplace_back([&, i] {
                // Each thread has its own SecretStore over the same key folder, as separate
                // program starts would.
                SecretStore secrets(dir.filePath("keys"));
                ready.arrive_and_wait();
                sealed[i] = secrets.protectConnectionString("Driver=QPSQL;Password=pg-sir");
            });
        }
        for (std::thread& start : starts)
            start.join();
        // A store made after all threads have finished reads whichever key remained on disk.
        SecretStore later(dir.filePath("keys"));
        for (const QString& value : std::as_const(sealed)) {
            QVERIFY(value.contains(SecretStore::protectedPrefix()));
            QCOMPARE(later.revealConnectionString(value),
                     QStringLiteral("Driver=QPSQL;Password=pg-sir"));
        }
    }
}

void TestSecretStore::secretsSealedWhenSettingsWritten() {
    QTemporaryDir dir;
    SecretStore secrets(dir.filePath("keys"));
    SettingsStore store(dir.path() + u'/', nullptr);
    // The sealer gets the in-memory document so it can replace secrets before the file is written.
    store.setSealer([&secrets](IniFile& ini) { secrets.seal(ini); });
    // Typed into the file by hand: still readable as they are until the system writes.
    QFile file(store.settingsFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Common]\r\nAdmin Sifre=Gizli1\r\n[Kimlik Veritabani]\r\nConnection String="
               "Driver=QPSQL;Host=h;Password=pg-sir\r\n[Vorsel Otel]\r\nConnectionStr="
               "Provider=SQLOLEDB;Pwd=otel;User ID=sa\r\n");
    file.close();
    // passwordMatches also accepts a stored value that is not a hash yet, comparing it as plain
    // text.
    QVERIFY(SecretStore::passwordMatches(store.text("Common", "Admin Sifre", ""), "Gizli1"));

    // text writes the default for a missing key, and that write runs the sealer over the whole
    // file.
    store.text("Common", "Tarih Ayiraci", "."); // any write of the file seals it
    QFile after(store.settingsFile());
    QVERIFY(after.open(QIODevice::ReadOnly));
    const QByteArray bytes = after.readAll();
    for (const char* plain : {"Gizli1", "pg-sir", "otel"})
        QVERIFY2(!bytes.contains(plain), plain);
    QVERIFY(bytes.contains("Admin Sifre=$argon2id$"));
    QVERIFY(SecretStore::checkAdminPassword(store, "Gizli1"));
    const QString record = store.text("Kimlik Veritabani", "Connection String", "");
    // Only the password part is replaced; the parts before it keep their order.
    QVERIFY(record.startsWith("Driver=QPSQL;Host=h;Password=ENC1:"));
    QCOMPARE(secrets.revealConnectionString(record),
             QStringLiteral("Driver=QPSQL;Host=h;Password=pg-sir"));
    QCOMPARE(secrets.revealConnectionString(store.text("Vorsel Otel", "ConnectionStr", "")),
             QStringLiteral("Provider=SQLOLEDB;Pwd=otel;User ID=sa"));
    // Sealing again leaves sealed values alone.
    const QString hash = store.text("Common", "Admin Sifre", "");
    // Another missing key forces a second write, which must leave both the hash and the sealed
    // string unchanged.
    store.text("Common", "Default Scanner", "");
    QCOMPARE(store.text("Common", "Admin Sifre", ""), hash);
    QCOMPARE(store.text("Kimlik Veritabani", "Connection String", ""), record);
}

QTEST_GUILESS_MAIN(TestSecretStore)
#include "tst_secretstore.moc"
