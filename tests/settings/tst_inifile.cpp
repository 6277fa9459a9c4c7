/*
 * Tests an INI text model, a Windows-1254 codec, a language file and how saves fail. The INI tests
 * cover lookup rules, edits that leave hand-written lines untouched, where new keys go, and
 * byte-exact save and load. The codec is checked against the C library's iconv where that header
 * exists. Other tests check that a refused or failed save leaves no new file and keeps the old
 * one. Qt Test runs each private slot as a test, and a slot ending in _data feeds table rows to
 * the slot of the same name, which reads them with QFETCH.
 */
#include "settings/IniFile.h"
#include "settings/LanguageFile.h"
#include "settings/Windows1254.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#if __has_include(<iconv.h>)
#include <iconv.h>

#ifdef Q_OS_UNIX
#include <csignal>

#include <sys/resource.h>
#endif
// Defined only when iconv.h exists; it chooses which body of windows1254AgreesWithIconv is
// compiled.
#define ZENOTRA_HAVE_ICONV 1
#endif

using namespace zenotra;

class TestIniFile : public QObject {
    Q_OBJECT
private slots:
    void lookup_data();
    void lookup();
    void handEditedFileSurvivesWrite();
    void newKeyGoesToEndOfItsSection();
    void windows1254Bytes();
    void windows1254AgreesWithIconv();
    void savedFileReadsBackAsSaved_data();
    void savedFileReadsBackAsSaved();
    void languageFileKeepsPresentEntries();
    void failedWriteKeepsTheOldFile();
};

void TestIniFile::lookup_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected"); // "<absent>" when missing

    // The text mixes cases the lookup rules must keep apart: blanks around a value, an empty
    // value, a value holding '=', a comment line, a key with two blanks in a row, and a second
    // section spelled [common].
    const QString text = QStringLiteral("[Common]\r\nTarih Ayiraci = / \r\nBos=\r\n"
                                        "Esit=a=b\r\n; Yorum=1\r\n[Aktarim]\r\n"
                                        "SendKeys den  Once Gonder=^A{DEL}\r\n[common]\r\nX=2\r\n");
    QTest::newRow("trimmed value") << text << "Common"
                                   << "Tarih Ayiraci"
                                   << "/";
    QTest::newRow("section and key ignore case") << text << "COMMON"
                                                 << "tarih ayiraci"
                                                 << "/";
    QTest::newRow("empty value is present") << text << "Common"
                                            << "Bos"
                                            << "";
    QTest::newRow("text after first equals") << text << "Common"
                                             << "Esit"
                                             << "a=b";
    QTest::newRow("comment is no key") << text << "Common"
                                       << "; Yorum"
                                       << "<absent>";
    QTest::newRow("doubled blank matters") << text << "Aktarim"
                                           << "SendKeys den  Once Gonder"
                                           << "^A{DEL}";
    QTest::newRow("single blank differs") << text << "Aktarim"
                                          << "SendKeys den Once Gonder"
                                          << "<absent>";
    // [common] matches [Common] without regard to case, yet X=2 under it is absent, so only the
    // first section of a name is read.
    QTest::newRow("first of duplicate sections") << text << "Common"
                                                 << "X"
                                                 << "<absent>";
    QTest::newRow("missing section") << text << "Yok"
                                     << "X"
                                     << "<absent>";
}

void TestIniFile::lookup() {
    QFETCH(QString, text);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    const auto value = IniFile::fromText(text).value(section, key);
    // value returns an optional, and value_or turns absence into the marker so that a missing key
    // and the empty "Bos" compare differently.
    QCOMPARE(value.value_or(QStringLiteral("<absent>")), expected);
}

void TestIniFile::handEditedFileSurvivesWrite() {
    // A comment, blank lines, a line without '=' and a line of only blanks must all come back byte
    // for byte, '\n' endings included.
    const QString text =
        QStringLiteral("; elle yazılmış\n\n[Common]\n  garip satır\n"
                       "tarih ayiraci=.\n   \n[Scanner]\nDefault Resolution=300\n");
    IniFile ini = IniFile::fromText(text);
    // The stored key keeps its own spelling "tarih ayiraci", and only the text after '=' changes.
    ini.setValue(QStringLiteral("COMMON"), QStringLiteral("Tarih Ayiraci"), QStringLiteral("/"));
    QCOMPARE(ini.text(),
             QStringLiteral("; elle yazılmış\n\n[Common]\n  garip satır\n"
                            "tarih ayiraci=/\n   \n[Scanner]\nDefault Resolution=300\n"));
}

void TestIniFile::newKeyGoesToEndOfItsSection() {
    IniFile ini = IniFile::fromText(QStringLiteral("[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n"));
    // z lands after x=1 but before the blank line, so the blank line still separates A from B.
    ini.setValue(QStringLiteral("A"), QStringLiteral("z"), QStringLiteral("3"));
    // C does not exist, so its header and key are appended at the end with the file's \r\n
    // endings.
    ini.setValue(QStringLiteral("C"), QStringLiteral("w"), QStringLiteral("4"));
    QCOMPARE(ini.text(), QStringLiteral("[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n[C]\r\nw=4\r\n"));
    // The section is matched without regard to case, and keys come back in file order.
    QCOMPARE(ini.keys(QStringLiteral("a")), QStringList({"x", "z"}));

    // Keys come from the first section of a name, in file order, without comments.
    const IniFile repeated =
        IniFile::fromText(QStringLiteral("[A]\nx=1\n;c=2\nx=5\n[B]\ny=2\n[a]\nq=3\n"));
    // The duplicate x is listed twice, the ";c" comment is skipped, and [a] adds nothing because
    // [A] comes first.
    QCOMPARE(repeated.keys(QStringLiteral("a")), QStringList({"x", "x"}));
    QCOMPARE(repeated.keys(QStringLiteral("B")), QStringList({"y"}));
    QVERIFY(repeated.keys(QStringLiteral("C")).isEmpty());
}

void TestIniFile::windows1254Bytes() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.Ini"));
    IniFile ini;
    ini.setValue(QStringLiteral("Aktarim"), QStringLiteral("ÜÇÖİŞĞ ile UCOSIG ile degistir"),
                 QStringLiteral("ığşç"));
    // The expected bytes below show one byte per character and \r\n line endings.
    QVERIFY(ini.save(path));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QCOMPARE(bytes, QByteArray("[Aktarim]\r\n\xDC\xC7\xD6\xDD\xDE\xD0 ile UCOSIG ile degistir="
                               "\xFD\xF0\xFE\xE7\r\n"));
    IniFile back;
    // The section is spelled in lower case on lookup and is still found.
    QVERIFY(back.load(path));
    QCOMPARE(
        back.value(QStringLiteral("aktarim"), QStringLiteral("ÜÇÖİŞĞ ile UCOSIG ile degistir")),
        QStringLiteral("ığşç"));
    // Each character gives one byte, or "?" when the code page has none for it.
    QCOMPARE(Windows1254::encode(QStringLiteral("€→")), QByteArray("\x80?"));
}

#ifdef ZENOTRA_HAVE_ICONV
namespace {

// One character through the C library's converter; empty when it has no such character.
QByteArray iconvOnce(const char* to, const char* from, const QByteArray& in) {
    iconv_t handle = iconv_open(to, from);
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = size_t(in.size());
    char buffer[16];
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    // iconv returns size_t(-1) when it cannot convert the input; the empty result then means the
    // character is missing.
    const size_t rc = iconv(handle, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(handle);
    return rc == size_t(-1) ? QByteArray() : QByteArray(buffer, qsizetype(dst - buffer));
}

} // namespace

void TestIniFile::windows1254AgreesWithIconv() {
    // Our own table, checked against the C library's on every byte and every
    // character of the Basic Multilingual Plane.
    for (int byte = 1; byte < 256; ++byte) {
        const QByteArray one(1, char(byte));
        const QByteArray utf8 = iconvOnce("UTF-8", "WINDOWS-1254", one);
        // A byte iconv cannot decode must decode to the replacement character U+FFFD.
        QCOMPARE(Windows1254::decode(one),
                 utf8.isEmpty() ? QString(QChar(0xFFFD)) : QString::fromUtf8(utf8));
    }
    for (char32_t c = 1; c < 0x10000; ++c) {
        // Surrogate halves are not characters on their own, so the code checks them separately
        // below.
        if (c >= 0xD800 && c < 0xE000)
            continue;
        const QString one{QChar(char16_t(c))};
        const QByteArray expected = iconvOnce("WINDOWS-1254", "UTF-8", one.toUtf8());
        QCOMPARE(Windows1254::encode(one), expected.isEmpty() ? QByteArray("?") : expected);
        // missingCharacters is empty exactly when iconv could encode the character.
        QCOMPARE(Windows1254::missingCharacters(one).isEmpty(), !expected.isEmpty());
    }
    // Outside the plane and a lone surrogate: one "?" each.
    QCOMPARE(Windows1254::encode(QStringLiteral("a\U0001F600b") + QChar(0xD800)),
             QByteArray("a?b?"));
}
#else
void TestIniFile::windows1254AgreesWithIconv() {
    // The table is the same code everywhere; the C library's converter to check it
    // against is there on Linux.
    QSKIP("no iconv in this C library");
}
#endif

void TestIniFile::savedFileReadsBackAsSaved_data() {
    QTest::addColumn<QString>("fixture");
    // saved says whether save must succeed, and namedLine is the line its error must quote when it
    // does not.
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("namedLine");
    QTest::newRow("UTF-8 file in Turkish") << "ini-utf8-turkish.ini" << true << "";
    // Found by fuzzing: "Ç°" written as Windows-1254 is the UTF-8 of "ǰ".
    QTest::newRow("code-page bytes that are UTF-8")
        << "ini-code-page-bytes-read-as-utf8.ini" << false << "k=Ç°";
    // Found by fuzzing: "ï»¿" at the start is written as the UTF-8 mark.
    QTest::newRow("text that writes the mark")
        << "ini-starts-with-mark-text.ini" << false << "ï»¿ÿ[a]";
}

void TestIniFile::savedFileReadsBackAsSaved() {
    QFETCH(QString, fixture);
    QFETCH(bool, saved);
    QFETCH(QString, namedLine);
    IniFile ini;
    // ZENOTRA_TEST_DATA is a string literal that joins "/fuzz/" by literal concatenation.
    QVERIFY(ini.load(QStringLiteral(ZENOTRA_TEST_DATA "/fuzz/") + fixture));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.Ini"));
    QString error;
    QCOMPARE(ini.save(path, &error), saved);
    if (!saved) {
        // The error must quote the offending line in double quotes, and qPrintable shows the whole
        // message if it does not.
        QVERIFY2(error.contains(u'"' + namedLine + u'"'), qPrintable(error));
        // A refused save must not create the file.
        QVERIFY(!QFile::exists(path));
        return;
    }
    IniFile back;
    QVERIFY(back.load(path));
    // The text read back must equal the text saved, character for character.
    QCOMPARE(back.text(), ini.text());
}

void TestIniFile::languageFileKeepsPresentEntries() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Lang/Turkish.lng"));
    QDir().mkpath(dir.filePath(QStringLiteral("Lang")));
    // The first call creates the file and writes both entries.
    QVERIFY(LanguageFile::addMissing(path, {{"EDIT_ADI", "Adı"}, {"TKIMLIKADI", "ADI"}}));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite | QIODevice::Append));
    // This appends an entry by hand, as a user edit would.
    f.write("SBTara=Scan\r\n");
    f.close();
    // EDIT_ADI and SBTara are already present and keep "Adı" and "Scan"; only LBAktar is added, at
    // the end.
    QVERIFY(LanguageFile::addMissing(
        path, {{"EDIT_ADI", "Ad"}, {"SBTara", "&Tara"}, {"LBAktar", "Aktar"}}));
    const QList<QPair<QString, QString>> expected{
        {"EDIT_ADI", "Adı"}, {"TKIMLIKADI", "ADI"}, {"SBTara", "Scan"}, {"LBAktar", "Aktar"}};
    QCOMPARE(LanguageFile::read(path), expected);
    // Reading a file that does not exist gives an empty list.
    QVERIFY(LanguageFile::read(dir.filePath(QStringLiteral("yok.lng"))).isEmpty());
}

// The generated main runs every slot declared in the class, including failedWriteKeepsTheOldFile,
// which is defined below.
QTEST_GUILESS_MAIN(TestIniFile)
// A write that failed only when the file was closed (a full disk) went
// unnoticed and an empty or cut file replaced the old one.
void TestIniFile::failedWriteKeepsTheOldFile() {
#ifndef Q_OS_UNIX
    QSKIP("the file size limit that stands in for a full disk is POSIX");
#else
    QTemporaryDir dir;
    const QString path = dir.filePath("Zenotra.Ini");
    // These 10 bytes fit under the 16-byte limit set below, while the 200-character value does
    // not.
    const QByteArray old("[A]\r\nb=1\r\n");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // QFile closes at the end of this scope, so the old content is on disk before the limit is
        // set.
        f.write(old);
    }
    IniFile ini = IniFile::fromBytes(old);
    ini.setValue("A", "c", QString(200, u'x'));
    // Writes beyond 16 bytes fail as on a full disk (EFBIG instead of ENOSPC).
    rlimit before{};
    QVERIFY(::getrlimit(RLIMIT_FSIZE, &before) == 0);
    // Going past RLIMIT_FSIZE raises SIGXFSZ, whose default ends the process; ignoring it makes
    // the write fail with EFBIG instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    // Only the soft limit is lowered, so the process can raise it back.
    small.rlim_cur = 16;
    QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
    QString error;
    const bool saved = ini.save(path, &error);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    QVERIFY(!saved);
    QVERIFY(!error.isEmpty());
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), old);
    // Only the target file may remain, with no temporary or partial file left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Zenotra.Ini"});
#endif
}

#include "tst_inifile.moc"
