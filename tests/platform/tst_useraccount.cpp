#include "platform/UserAccount.h"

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
};

void TestUserAccount::nameAndIdentity() {
    QVERIFY(!UserAccount::name().isEmpty());
    const QByteArray identity = UserAccount::identity();
    QVERIFY(!identity.isEmpty());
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
    const passwd* entry = ::getpwuid(::getuid());
    QVERIFY(entry && entry->pw_name);
    const QString account = QString::fromLocal8Bit(entry->pw_name);
#else
    const char* variable = "USERNAME";
    const QString account = UserAccount::name(); // the system's, before the change
#endif
    const QByteArray saved = qgetenv(variable);
    const bool wasSet = qEnvironmentVariableIsSet(variable);
    if (value.isEmpty())
        qunsetenv(variable);
    else
        qputenv(variable, value);
    const QString name = UserAccount::name();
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
    damaged[damaged.size() - 1] = char(damaged.back() ^ 0x55);
    QVERIFY(UserAccount::unprotect(damaged).isEmpty());
#endif
}

QTEST_GUILESS_MAIN(TestUserAccount)
#include "tst_useraccount.moc"
