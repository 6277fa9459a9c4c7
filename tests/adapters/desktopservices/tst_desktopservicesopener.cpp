/*
 * Checks that links built by SupportLinks reach the desktop unchanged when opened by
 * DesktopServicesOpener. A Receiver is registered with QDesktopServices as the handler for the
 * https and mailto schemes. The updates page and the feedback mail are opened, and the URLs that
 * arrive are compared with the links. The handlers are removed at the end so later code reaches
 * the real desktop again.
 */
#include "DesktopServicesOpener.h"

#include "settings/SettingsStore.h"
#include "support/SupportLinks.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace zenotra;

// Stands in for the desktop's browser and mail program: Qt hands a registered
// scheme to its handler instead of the session's default program.
class Receiver : public QObject {
    Q_OBJECT
public:
    QList<QUrl> received;
public slots:
    void take(const QUrl& url) { received << url; }
};

class TestDesktopServicesOpener : public QObject {
    Q_OBJECT
private slots:
    void linksReachTheDesktopIntact();
};

void TestDesktopServicesOpener::linksReachTheDesktopIntact() {
    Receiver receiver;
    for (const char* scheme : {"https", "mailto"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &receiver, "take");
    QTemporaryDir dir;
    SettingsStore store(dir.path() + u'/', nullptr);
    const SupportLinks links(store);
    DesktopServicesOpener opener;
    QVERIFY(opener.open(links.updatesPage()));
    QVERIFY(opener.open(links.feedbackMail()));
    // One URL per open call, in call order: index 0 is the updates page and index 1 is the mail.
    QCOMPARE(receiver.received.size(), 2);
    QCOMPARE(QUrlQuery(receiver.received.at(0)).queryItemValue("q_PROGADI"),
             QStringLiteral("Zenotra"));
    const QUrl mail = receiver.received.at(1);
    // Encoded forms are compared so that any change in percent-encoding shows, which a decoded
    // comparison would hide.
    QCOMPARE(mail.toEncoded(), links.feedbackMail().toEncoded());
    QCOMPARE(QUrlQuery(mail).queryItemValue("body", QUrl::FullyDecoded),
             SupportLinks::feedbackBody());
    for (const char* scheme : {"https", "mailto"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

QTEST_MAIN(TestDesktopServicesOpener)
#include "tst_desktopservicesopener.moc"
