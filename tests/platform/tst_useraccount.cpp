/*
 * Checks UserAccount against the running system. The account name and identity must be non-empty
 * and stable, and the name must ignore the USER or USERNAME variable. Protect and unprotect must
 * round-trip a secret. privateFolder must pick XDG_RUNTIME_DIR only when it is a real folder
 * closed to group and others, and otherwise return the given fallback, closed. Tests that change
 * an environment variable put it back before their comparison, because a failing QCOMPARE returns
 * at once and would leave the change in place for the rows that follow.
 */
#include "platform/UserAccount.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

using namespace zenotra;

class TestUserAccount : public QObject {
    Q_OBJECT
private slots:
    void nameAndIdentity();
    void nameComesFromTheSystemNotTheEnvironment_data();
    void nameComesFromTheSystemNotTheEnvironment();
    void protectedSecretRoundTrip_data();
    void protectedSecretRoundTrip();
    void privateFolderIsTheUsersAlone_data();
    void privateFolderIsTheUsersAlone();
};

void TestUserAccount::nameAndIdentity() {
    QVERIFY(!UserAccount::name().isEmpty());
    const QByteArray identity = UserAccount::identity();
    QVERIFY(!identity.isEmpty());
    // A second call must give the same bytes, so the identity stays the same within a run.
    QCOMPARE(UserAccount::identity(), identity);
}

void TestUserAccount::nameComesFromTheSystemNotTheEnvironment_data() {
    QTest::addColumn<QByteArray>("value"); // empty: the variable is unset
    QTest::newRow("variable unset") << QByteArray();
    QTest::newRow("variable names another user") << QByteArray("sahte");
}

void TestUserAccount::nameComesFromTheSystemNotTheEnvironment() {
    QFETCH(QByteArray, value);
#ifdef Q_OS_UNIX
    const char* variable = "USER";
    // On Unix the expected name comes from the password entry of the real user id, whatever the
    // environment holds.
    const passwd* entry = ::getpwuid(::getuid());
    QVERIFY(entry && entry->pw_name);
    const QString account = QString::fromLocal8Bit(entry->pw_name);
#else
    const char* variable = "USERNAME";
    // Here the expected value is read before the variable changes. The comparison then shows that
    // setting or unsetting the variable has no effect on the result.
    const QString account = UserAccount::name(); // the system's, before the change
#endif
    const QByteArray saved = qgetenv(variable);
    // Both are kept because qgetenv gives an empty value both for an unset variable and for one
    // set to nothing, and restoring must know which case it was.
    const bool wasSet = qEnvironmentVariableIsSet(variable);
    if (value.isEmpty())
        qunsetenv(variable);
    else
        qputenv(variable, value);
    const QString name = UserAccount::name();
    // Restored before comparing, so a failed comparison cannot leave the variable changed.
    if (wasSet)
        qputenv(variable, saved);
    else
        qunsetenv(variable);
    QCOMPARE(name, account);
}

void TestUserAccount::protectedSecretRoundTrip_data() {
    QTest::addColumn<QByteArray>("secret");
    QTest::newRow("key") << QByteArray::fromHex(
        "00ff10203040506070808090a0b0c0d0e0f00112233445566778899aabbccddeeff");
    QTest::newRow("one byte") << QByteArray(1, '\0');
}

void TestUserAccount::protectedSecretRoundTrip() {
    QFETCH(QByteArray, secret);
    const QByteArray wrapped = UserAccount::protect(secret);
    QVERIFY(!wrapped.isEmpty());
    QCOMPARE(UserAccount::unprotect(wrapped), secret);
#ifdef Q_OS_WIN
    // Bound by the system: the key is not in the file, and a damaged blob opens to nothing.
    if (secret.size() >= 16)
        QVERIFY(!wrapped.contains(secret));
    QByteArray damaged = wrapped;
    // XOR with 0x55 always changes the last byte, so the blob is damaged whatever that byte held.
    damaged[damaged.size() - 1] = char(damaged.back() ^ 0x55);
    QVERIFY(UserAccount::unprotect(damaged).isEmpty());
#endif
}

void TestUserAccount::privateFolderIsTheUsersAlone_data() {
    QTest::addColumn<QString>("runtime"); // XDG_RUNTIME_DIR: "private", "open", "link" or none
    QTest::addColumn<bool>("runtimeUsed");
    QTest::newRow("the user's runtime folder") << "private" << true;
    QTest::newRow("a runtime folder open to others") << "open" << false;
    QTest::newRow("a runtime folder that is a link") << "link" << false;
    QTest::newRow("no runtime folder") << "" << false;
}

void TestUserAccount::privateFolderIsTheUsersAlone() {
#ifdef Q_OS_WIN
    QSKIP("Windows has no runtime folder; the fallback's access list decides");
#else
    QFETCH(QString, runtime);
    QFETCH(bool, runtimeUsed);
    QTemporaryDir dir;
    const QString runtimeFolder = dir.filePath("run");
    QVERIFY(QDir().mkpath(runtimeFolder));
    // In Qt's permission flags, 0x7700 is read, write and execute for owner and user only, and
    // 0x7777 adds group and others. The group and other bits together are 0x0077, which the final
    // permission check requires to be clear.
    QVERIFY(QFile::setPermissions(runtimeFolder,
                                  QFile::Permissions(runtime == "open" ? 0x7777 : 0x7700)));
    // The link leads to the private folder, yet the expected result is the fallback, because the
    // entry the variable names must itself be a folder.
    if (runtime == "link")
        QVERIFY(QFile::link(runtimeFolder, dir.filePath("link")));
    const QByteArray old = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR",
                QFile::encodeName(dir.filePath(runtime == "link" ? "link" : "run")));
    // The program folder's own, left open by a careless copy.
    const QString fallback = dir.filePath("program/run");
    QVERIFY(QDir().mkpath(fallback));
    // The fallback starts open to all, so the permission check below passes only if privateFolder
    // closes it.
    QVERIFY(QFile::setPermissions(fallback, QFile::Permissions(0x7777)));

    // The trailing slash passed here does not appear in the result, which is compared with the
    // bare path.
    const QString folder = UserAccount::privateFolder(fallback + "/");
    if (old.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", old);
    QCOMPARE(folder, runtimeUsed ? runtimeFolder : fallback);
    QVERIFY(UserAccount::owns(folder));
    QCOMPARE(QFile::permissions(folder) & QFile::Permissions(0x0077), QFile::Permissions());
    // A link is never the user's own entry, whatever it leads to.
    QVERIFY(QFile::link(folder, dir.filePath("elsewhere")));
    QVERIFY(!UserAccount::owns(dir.filePath("elsewhere")));
#endif
}

QTEST_GUILESS_MAIN(TestUserAccount)
#include "tst_useraccount.moc"
