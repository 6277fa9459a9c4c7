/*
 * Checks that SupportLinks builds its pages, feedback mail and contacts from the settings of a
 * SettingsStore in a fresh temporary folder. Each test writes a key only when its data gives a
 * value, so the placeholder rows show what SupportLinks uses when the key is absent. The mail test
 * checks both the encoded form a mail program would be handed and the subject and body read back
 * out of it. The contacts test also checks that reading leaves the absent keys in the settings
 * file.
 */
#include "settings/SettingsStore.h"
#include "support/SupportLinks.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace zenotra;

class TestSupportLinks : public QObject {
    Q_OBJECT
private slots:
    void pagesOnTheConfiguredHosts_data();
    void pagesOnTheConfiguredHosts();
    void feedbackMailRoundTrips_data();
    void feedbackMailRoundTrips();
    void contactsWrittenAndRead();
};

void TestSupportLinks::pagesOnTheConfiguredHosts_data() {
    QTest::addColumn<QString>("manualHost");
    QTest::addColumn<QString>("manual");
    QTest::addColumn<QString>("video");
    QTest::addColumn<QString>("updates");
    QTest::newRow("placeholders") << QString()
                                  << "https://destek.example.com/ftpmirav/Zenotra/klavuz/klavuz.mht"
                                  << "https://destek.example.com/ftpmirav/ZenotraVideo/Zenotra.html"
                                  << "https://guncelleme.example.com/yeniservis/newservis/"
                                     "guncellemeler.asp?q_PROGADI=Zenotra";
    // With a host that has a folder, the manual and video pages are built below that folder, while
    // the updates page stays on its own host.
    QTest::newRow("base address with a folder")
        << "http://intranet:8080/yardim"
        << "http://intranet:8080/yardim/ftpmirav/Zenotra/klavuz/klavuz.mht"
        << "http://intranet:8080/yardim/ftpmirav/ZenotraVideo/Zenotra.html"
        << "https://guncelleme.example.com/yeniservis/newservis/"
           "guncellemeler.asp?q_PROGADI=Zenotra";
}

void TestSupportLinks::pagesOnTheConfiguredHosts() {
    QFETCH(QString, manualHost);
    QFETCH(QString, manual);
    QFETCH(QString, video);
    QFETCH(QString, updates);
    QTemporaryDir dir;
    SettingsStore store(dir.path() + u'/', nullptr);
    // An empty host leaves the key unwritten, so the first row checks the defaults.
    if (!manualHost.isEmpty())
        store.write("Destek", "Klavuz ve Video Sunucusu", manualHost);
    const SupportLinks links(store);
    // FullyEncoded compares the exact text with every escape in place.
    QCOMPARE(links.manualPage().toString(QUrl::FullyEncoded), manual);
    QCOMPARE(links.trainingVideoPage().toString(QUrl::FullyEncoded), video);
    QCOMPARE(links.updatesPage().toString(QUrl::FullyEncoded), updates);
}

void TestSupportLinks::feedbackMailRoundTrips_data() {
    QTest::addColumn<QString>("address");
    QTest::newRow("placeholder") << QString();
    QTest::newRow("address with a plus") << "destek+zenotra@otel.example.com.tr";
}

void TestSupportLinks::feedbackMailRoundTrips() {
    QFETCH(QString, address);
    QTemporaryDir dir;
    SettingsStore store(dir.path() + u'/', nullptr);
    if (!address.isEmpty())
        store.write("Destek", "Destek EMail", address);
    // toEncoded gives the bytes of the URL with all escapes applied, which the loop below checks
    // byte by byte.
    const QByteArray sent = SupportLinks(store).feedbackMail().toEncoded();

    // What the mail program is handed: plain ASCII, the break and letters escaped.
    for (const char c : sent)
        QVERIFY2(uchar(c) > 0x20 && uchar(c) < 0x7F, sent.constData());
    // The loop above rejects 0x20, so spaces must appear as %20, and the body's CR LF break must
    // appear as %0D%0A right after "Yetkili ".
    QVERIFY2(sent.contains("Yetkili%20%0D%0AZenotra"), sent.constData());
    QVERIFY2(sent.contains("Say%C4%B1n"), sent.constData()); // "ı" as UTF-8

    // ... and what it reads back out of it.
    const QUrl received = QUrl::fromEncoded(sent, QUrl::StrictMode);
    // StrictMode turns a malformed encoding into an invalid URL, so it fails this compare instead
    // of being read loosely.
    QCOMPARE(received.scheme(), QStringLiteral("mailto"));
    // The plus in the second row must survive as a literal character of the address.
    QCOMPARE(received.path(), address.isEmpty() ? QStringLiteral("destek@example.com") : address);
    const QUrlQuery query(received);
    QCOMPARE(query.queryItemValue("subject", QUrl::FullyDecoded),
             QStringLiteral("Zenotra V2.1 Otomatik Email"));
    // FullyDecoded turns the escapes back into the Turkish letters and the CR LF break, so the
    // body must match exactly, including the space before the break.
    QCOMPARE(query.queryItemValue("body", QUrl::FullyDecoded),
             QStringLiteral("Sayın Yetkili \r\nZenotra programı ile ilgili istek ve yorumlarım "
                            "aşağıdadır :"));
}

void TestSupportLinks::contactsWrittenAndRead() {
    QTemporaryDir dir;
    SettingsStore store(dir.path() + u'/', nullptr);
    // Entries split at ';' into place and telephone at ':' with spaces trimmed; the empty piece
    // after the last ';' gives no office, so two come out.
    store.write("Destek", "Bolge Ofisleri", "Muğla: 0 (252) 111 22 33 ;Şanlıurfa:0 (414) 1; ");
    const SupportContacts contacts = SupportLinks(store).contacts();
    QCOMPARE(contacts.offices.size(), 2);
    QCOMPARE(contacts.offices.at(0).place, QStringLiteral("Muğla"));
    QCOMPARE(contacts.offices.at(0).telephone, QStringLiteral("0 (252) 111 22 33"));
    QCOMPARE(contacts.offices.at(1).place, QStringLiteral("Şanlıurfa"));
    // No web address was written, so its placeholder comes back.
    QCOMPARE(contacts.web, QUrl("https://www.example.com"));
    // The other keys were absent: their placeholders are now in the file for the
    // supplier to fill in.
    const QString saved = store.readFile("Zenotra").text();
    // Only the key names with their '=' are checked, not the values written for them.
    for (const char* key : {"Firma Adi=", "Cagri Merkezi=", "Web Adresi=", "Destek EMail="})
        QVERIFY2(saved.contains(QString::fromUtf8(key)), key);
}

// Runs the slots with a core application only, as none of these tests needs widgets.
QTEST_GUILESS_MAIN(TestSupportLinks)
#include "tst_supportlinks.moc"
