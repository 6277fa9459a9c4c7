/*
 * Checks LanguageFolder, which sets up the Lang subfolder of a program folder and lists the
 * languages found there. prepare writes one .lng file per language from a single list of key/text
 * pairs, but only when Lang does not exist yet, and returns false with an optional message when
 * the folder cannot be made. names gives the base names of the .lng files found in Lang.
 */
#include "FileBytes.h"
#include "settings/LanguageFile.h"
#include "settings/LanguageFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zenotra;

class TestLanguageFolder : public QObject {
    Q_OBJECT
private slots:
    void missingFolderGetsTheFiveFiles();
    void existingFolderIsLeftAlone();
    void namesAreTheLngFiles();
    void unwritableFolderIsReported();
};

void TestLanguageFolder::missingFolderGetsTheFiveFiles() {
    QTemporaryDir dir;
    const QString home = dir.path() + u'/';
    // The same two entries go into every language file, so each file's bytes can be compared with
    // one expected value.
    QVERIFY(LanguageFolder::prepare(home, {{"EDIT_ADI", "Adı"}, {"SBTara", "&Tara"}}));
    const QStringList files = QDir(home + "Lang").entryList(QDir::Files, QDir::Name);
    QCOMPARE(files, (QStringList{"Arabic.lng", "English.lng", "German.lng", "Russian.lng",
                                 "Turkish.lng"}));
    // Windows-1254 text, entries in the order given.
    for (const QString& file : files)
        QCOMPARE(readBytes(home + "Lang/" + file),
                 QByteArray("[Dictionary]\r\nEDIT_ADI=Ad\xFD\r\nSBTara=&Tara\r\n"));
}

void TestLanguageFolder::existingFolderIsLeftAlone() {
    QTemporaryDir dir;
    const QString home = dir.path() + u'/';
    // Lang already exists and holds one file under another name, so prepare must neither add files
    // nor overwrite that one.
    QVERIFY(QDir().mkpath(home + "Lang"));
    writeBytes(home + "Lang/Deutsch.lng", "[Dictionary]\r\nEDIT_ADI=Vorname\r\n");
    QVERIFY(LanguageFolder::prepare(home, {{"EDIT_ADI", "Adı"}, {"SBTara", "&Tara"}}));
    QCOMPARE(QDir(home + "Lang").entryList(QDir::Files), QStringList{"Deutsch.lng"});
    QCOMPARE(LanguageFile::read(LanguageFolder::fileOf(home, "Deutsch")),
             (QList<QPair<QString, QString>>{{"EDIT_ADI", "Vorname"}}));
}

void TestLanguageFolder::namesAreTheLngFiles() {
    QTemporaryDir dir;
    const QString home = dir.path() + u'/';
    // Only plain files ending exactly in .lng count: the folder named like one, the .txt file and
    // the .bak file are all left out of names.
    QVERIFY(QDir().mkpath(home + "Lang/Eski.lng")); // a folder, not a file
    for (const char* name : {"Türkçe.lng", "English.lng", "notlar.txt", "German.lng.bak"})
        writeBytes(home + "Lang/" + QString::fromUtf8(name), "[Dictionary]\r\n");
    QCOMPARE(LanguageFolder::names(home), (QStringList{"English", "Türkçe"}));
    // A program folder without a Lang folder gives an empty list rather than an error.
    QVERIFY(LanguageFolder::names(home + "yok/").isEmpty());
}

void TestLanguageFolder::unwritableFolderIsReported() {
    QTemporaryDir dir;
    const QString home = dir.path() + u'/';
    writeBytes(home + "Lang", "a file where the folder would go");
    QString error;
    // Passing home plus Lang/ as the program folder puts the wanted Lang folder beneath a plain
    // file, so making it fails and the error string gets filled.
    QVERIFY(!LanguageFolder::prepare(home + "Lang/", {{"EDIT_ADI", "Adı"}}, &error));
    QVERIFY(!error.isEmpty());
}

QTEST_GUILESS_MAIN(TestLanguageFolder)
#include "tst_languagefolder.moc"
