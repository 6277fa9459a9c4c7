/*
 * Tests the language files and the colour themes of the main window. Here Desk owns its own
 * temporary folder, runs an optional callback on it before the session starts, shows the window at
 * 1366x768, and on destruction closes it while clicking Yes on any question. The language tests
 * that only read files share one first start kept in m_first; the other tests build a fresh Desk
 * each. choose selects a combo entry as a user would, and setting reads stored values back from
 * the Zenotra file, with "(yok)" meaning no value. The theme test runs every theme and checks
 * contrast ratios of at least 4.5 on fields, search row, list and coloured rows.
 */
#include "ContrastRatio.h"
#include "window/FieldPanelView.h"
#include "window/RecordGrid.h"
#include "window/WindowSession.h"
#include "window/ZenotraRibbon.h"

#include "records/RecordListModel.h"
#include "records/RecordSchema.h"
#include "records/RecordTable.h"
#include "settings/LanguageFile.h"
#include "settings/SettingsStore.h"
#include "settings/Themes.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <memory>

using namespace zenotra;

namespace {

// The test data folder comes from the compile-time ZENOTRA_TEST_DATA string, joined to "/lang/" as
// adjacent literals.
const QString kLangData = QStringLiteral(ZENOTRA_TEST_DATA "/lang/");

// A desk started in a fresh program folder; `before` prepares the folder.
struct Desk {
    // dir is declared first, so it is created before home reads its path and destroyed last, after
    // the session is gone.
    QTemporaryDir dir;
    QString home;
    std::unique_ptr<WindowSession> session;
    TFKimlikTara3* window = nullptr;

    // before runs after the config folder is redirected but before the session exists, so files it
    // writes are there when the program starts.
    explicit Desk(const std::function<void(const QString& home)>& before = {}) {
        home = dir.path() + u'/';
        qputenv("XDG_CONFIG_HOME", (home + "xdg").toUtf8());
        if (before)
            before(home);
        session = std::make_unique<WindowSession>(home);
        window = &session->window();
        session->show(QSize(1366, 768));
        settle();
    }
    ~Desk() {
        // Yes to the closing question while it shows.
        QTimer yes;
        yes.setInterval(20);
        QObject::connect(&yes, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->button(QMessageBox::Yes)->click();
        });
        yes.start();
        window->close();
    }
    QComboBox* combo(const QString& name) const { return window->findChild<QComboBox*>(name); }
    // Lists every entry in order, the empty one included.
    QStringList items(const QString& name) const {
        QStringList result;
        for (int i = 0; i < combo(name)->count(); ++i)
            result << combo(name)->itemText(i);
        return result;
    }
    // The clerk picks `text` from the combo box `name`.
    void choose(const QString& name, const QString& text) {
        // findText needs an exact match; a missing entry fails and returns from this helper
        // without changing anything.
        QComboBox* c = combo(name);
        const int i = c->findText(text);
        QVERIFY2(i >= 0, qPrintable(text));
        // setCurrentIndex alone does not emit activated, which Qt sends only for user interaction,
        // so it is emitted by hand to reach the window's handlers.
        c->setCurrentIndex(i);
        emit c->activated(i);
        settle();
    }
    // Widgets take a new palette from the events it sends.
    static void settle() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    QString setting(const QString& section, const QString& key) const {
        // Reads the key from the store's "Zenotra" file; "(yok)" stands for a missing key so tests
        // can tell it apart from an empty value.
        return session->app().store().readFile("Zenotra").value(section, key).value_or("(yok)");
    }
    // The heading the list's model gives for the column at the schema's index.
    QString heading(const QString& column) const {
        return window->recordGrid()
            ->table()
            ->model()
            ->headerData(RecordSchema::indexOf(column), Qt::Horizontal)
            .toString();
    }
};

void writeSettings(const QString& home, const QByteArray& text) {
    QFile f(home + "Zenotra.Ini");
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

class TestWindowLooks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // Resetting m_first closes the shared window while the application still exists.
    void cleanupTestCase() { m_first.reset(); }
    void firstStartWritesTheFiveLanguageFiles();
    void languageFileHoldsTheCaptionOf_data();
    void languageFileHoldsTheCaptionOf();
    void languageFileChangesCaptionsAndHeadings();
    void existingLangFolderIsOnlyListed();
    void storedThemeIsAppliedAtStart_data();
    void storedThemeIsAppliedAtStart();
    void chosenThemeAndDailyToggleAreStored();
    void everyThemeKeepsTheWindowReadable();

private:
    // One first start, shared by the language tests that only read its files.
    std::unique_ptr<Desk> m_first;
};

void TestWindowLooks::initTestCase() {
    QApplication::setQuitOnLastWindowClosed(false);
    // Started once, before any test, so the Lang folder it writes is there for every test that
    // reads it.
    m_first = std::make_unique<Desk>();
}

void TestWindowLooks::firstStartWritesTheFiveLanguageFiles() {
    // A first start in an empty folder must write exactly these five files, each byte for byte the
    // same as Turkish.lng.
    const QDir lang(m_first->home + "Lang");
    const QStringList files = lang.entryList(QDir::Files, QDir::Name);
    QCOMPARE(files, (QStringList{"Arabic.lng", "English.lng", "German.lng", "Russian.lng",
                                 "Turkish.lng"}));
    QFile turkish(lang.filePath("Turkish.lng"));
    QVERIFY(turkish.open(QIODevice::ReadOnly));
    const QByteArray text = turkish.readAll();
    for (const QString& file : files) {
        QFile f(lang.filePath(file));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), text);
    }
    // The language combo starts with an empty entry, then lists the file names without extension
    // in name order.
    QCOMPARE(m_first->items("mnuLang"),
             (QStringList{"", "Arabic", "English", "German", "Russian", "Turkish"}));
}

void TestWindowLooks::languageFileHoldsTheCaptionOf_data() {
    // The row's data tag is the component name looked up in Turkish.lng. EDIT_NULL and TabOrj
    // expect their own names as captions.
    QTest::addColumn<QString>("caption"); // empty: the component has no entry
    // Every command, toggle and combo box of the ribbon by its own name.
    const QList<QPair<const char*, const char*>> ribbon = {
        {"SBTara", "&Tara"},
        {"SBKaydet", "Kaydet"},
        {"LBAktar", "Aktar"},
        {"SBAra", "Yazdır"},
        {"LBTemizle", "Temizle"},
        {"SBSadeceOCR", "Tekrar &Oku"},
        {"SBZoom", "Ekrana Sığdır"},
        {"SBRotate", "Resmi Döndür"},
        {"sbCrop", "Resmi Kırp"},
        {"LBKapat", "Kapat"},
        {"SBAyar", "Genel Ayarlar"},
        {"SBYazdirDesign", "Çıktı Dizaynı"},
        {"sbOtelBaglanti", "Otel DB Bağlantısı"},
        {"sbGonderilecekForm", "Gönderilecek Form"},
        {"mnuSkins", "Tema"},
        {"cbTema", "Her Gün Yeni Bir Tema"},
        // Values are trimmed on reading, as the Windows program's were.
        {"mnuLang", "Lang"},
        {"bbKlavuz", "Kullanma Klavuzu"},
        {"bbEgitimFilmi", "Eğitim Filmi"},
        {"bbSonGuncelleme", "Son Güncellemeler"},
        {"bbDestek", "Destek Telefonları"},
        {"bbOnline", "Online Destek Hattı"},
        {"bbEmail", "Görüşlerinizi İletin"},
        {"BBDosyadanSec", "&Dosyadan Seç"},
        {"bbSadeceKaydet", "Sadece Kaydet"},
        {"bbototani", "Otomatik Tanı"},
        {"cbHizli", "Hızlı Mod Aktif"},
        {"bbTanit", "Form Tanıt Aktif"},
        {"bbSadeceAktarilacaklar", "Sadece Aktarılacaklar"},
        {"bbAktarRenkli", "Aktarılacaklar Renkli"},
        {"bbSilinenler", "Silinenler Görünsün"},
        {"cbMod", "Profil"},
        {"RibbonTabIslemler", "İşlemler"},
        {"RibbonTabTanimlamalar", "Tanımlamalar"},
        {"RibbonTabYardim", "Yardım"}};
    for (const auto& [name, caption] : ribbon)
        QTest::newRow(name) << QString::fromUtf8(caption);
    // Field boxes by their labels, hidden ones too; boxes without a label
    // have no entry.
    QTest::newRow("EDIT_ADI") << "Adı";
    QTest::newRow("EDIT_SERINO") << "Nüfus Seri No";
    QTest::newRow("EDIT_SERI") << "Nüfus Seri";
    QTest::newRow("EDIT_NKO_MAHALLEKOY") << "Mah";
    QTest::newRow("EDIT_PASS_EXPIRE") << ".";
    QTest::newRow("EDIT_NULL") << "EDIT_NULL";
    QTest::newRow("EDIT_ONYUZ") << "";
    // Other controls with a caption.
    QTest::newRow("GroupBox1") << "Kimlik Belgesinin";
    QTest::newRow("GroupBox2") << "Nüfusa Kayıtlı Olduğu";
    QTest::newRow("TabOn") << "Ön Yüz";
    QTest::newRow("TabOrj") << "TabOrj";
    QTest::newRow("StatusPanel1") << "";
    // Record columns by label, or by name where they have none.
    QTest::newRow("TKIMLIKADI") << RecordSchema::find("ADI")->displayLabel();
    QTest::newRow("TKIMLIKKIMLIKID") << RecordSchema::find("KIMLIKID")->displayLabel();
    QTest::newRow("TKIMLIKAKTARILDI") << RecordSchema::find("AKTARILDI")->displayLabel();
}

void TestWindowLooks::languageFileHoldsTheCaptionOf() {
    QFETCH(QString, caption);
    // The data tag doubles as the name, which is why rows are named after components.
    const QString name = QString::fromUtf8(QTest::currentDataTag());
    const auto entries = LanguageFile::read(m_first->home + "Lang/Turkish.lng");
    // Takes the first entry with that name, searching in file order.
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [&name](const auto& e) { return e.first == name; });
    if (caption.isEmpty()) {
        // The message reads it->second only when an entry was found, so end() is never
        // dereferenced.
        QVERIFY2(it == entries.end(), it == entries.end() ? "" : qPrintable(it->second));
        return;
    }
    QVERIFY(it != entries.end());
    QCOMPARE(it->second, caption);
}

void TestWindowLooks::languageFileChangesCaptionsAndHeadings() {
    Desk desk;
    TFKimlikTara3& w = *desk.window;
    const QString lang = desk.home + "Lang/";
    QFile::remove(lang + "English.lng");
    // The test data's English.lng replaces the one written at start, so the English captions
    // checked below come from it.
    QVERIFY(QFile::copy(kLangData + "English.lng", lang + "English.lng"));
    // A file where the folder and the name run together is no language file.
    QFile decoy(desk.home + "LangEnglish.lng");
    QVERIFY(decoy.open(QIODevice::WriteOnly));
    decoy.write("[Dictionary]\r\nSBTara=Decoy\r\nTKIMLIKADI=Decoy\r\n");
    decoy.close();
    const QString surname = w.fieldView(0)->label("EDIT_SOYADI")->text();

    desk.choose("mnuLang", "English");

    QCOMPARE(w.fieldView(0)->label("EDIT_ADI")->text(), QStringLiteral("Given names"));
    // The label keeps its Turkish text because the English entry for it is empty.
    QCOMPARE(w.fieldView(0)->label("EDIT_SOYADI")->text(), surname); // empty value
    QCOMPARE(w.action("SBTara")->text(), QStringLiteral("&Scan"));
    QCOMPARE(w.findChild<QToolButton*>("bbSilinenler")->text(), QStringLiteral("Show deleted"));
    QCOMPARE(w.ribbon()->tabCaption(0), QStringLiteral("Operations"));
    QCOMPARE(w.findChild<QGroupBox*>("GroupBox2")->title(),
             QStringLiteral("Registered at (Nüfus)"));
    auto* pages = w.findChild<QTabWidget*>("PC_Tarananlar");
    QCOMPARE(pages->tabText(0), QStringLiteral("Front"));
    QLabel* profile = nullptr;
    // The profile combo's label has no name to find, so it is found as the QLabel whose buddy is
    // cbMod.
    for (QLabel* l : w.findChildren<QLabel*>())
        if (l->buddy() == desk.combo("cbMod"))
            profile = l;
    QVERIFY(profile);
    QCOMPARE(profile->text(), QStringLiteral("Profile"));
    QCOMPARE(desk.heading("ADI"), QStringLiteral("First name"));
    // SOYADI keeps the schema's label, so a heading without an entry stays as it was.
    QCOMPARE(desk.heading("SOYADI"), RecordSchema::find("SOYADI")->displayLabel());
    // The choice is not stored.
    QCOMPARE(desk.setting("Gorunum", "Lang"), QStringLiteral("(yok)"));
}

void TestWindowLooks::existingLangFolderIsOnlyListed() {
    // A Lang folder that exists already, holding one file, must not be filled with the five
    // default files.
    Desk desk([](const QString& home) {
        QVERIFY(QDir().mkpath(home + "Lang"));
        QVERIFY(QFile::copy(kLangData + "English.lng", home + "Lang/İngilizce.lng"));
    });
    QCOMPARE(QDir(desk.home + "Lang").entryList(QDir::Files), QStringList{"İngilizce.lng"});
    QCOMPARE(desk.items("mnuLang"), (QStringList{"", "İngilizce"}));
    desk.choose("mnuLang", "İngilizce");
    QCOMPARE(desk.window->action("SBTara")->text(), QStringLiteral("&Scan"));
}

void TestWindowLooks::storedThemeIsAppliedAtStart_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("theme"); // empty: the theme of today
    QTest::addColumn<bool>("daily");
    // The first row switches the daily theme off and expects Marine; the second has no daily key
    // and expects the daily toggle on and today's theme.
    QTest::newRow("stored theme") << QByteArray(
                                         "[Gorunum]\r\nHergun farkli Tema=0\r\nTema=Marine\r\n")
                                  << "Marine" << false;
    QTest::newRow("theme of the day") << QByteArray("[Gorunum]\r\nTema=Marine\r\n") << "" << true;
}

void TestWindowLooks::storedThemeIsAppliedAtStart() {
    QFETCH(QByteArray, settings);
    QFETCH(QString, theme);
    QFETCH(bool, daily);
    // With no theme named, the expected one is today's pick from the full list.
    if (theme.isEmpty())
        theme = Themes::all().at(Themes::ofTheDay(QDate::currentDate())).name;
    Desk desk([&settings](const QString& home) { writeSettings(home, settings); });
    const Theme& expected = Themes::all().at(Themes::indexOf(theme));
    QCOMPARE(desk.combo("mnuSkins")->currentText(), theme);
    QCOMPARE(desk.window->ribbon()->colourScheme(), theme);
    // The theme must reach both the application palette and the ADI field's own palette.
    QCOMPARE(QApplication::palette().color(QPalette::Window), expected.window);
    QCOMPARE(desk.window->findChild<QLineEdit*>("EDIT_ADI")->palette().color(QPalette::Window),
             expected.window);
    QCOMPARE(desk.window->action("cbTema")->isChecked(), daily);
    QCOMPARE(desk.items("mnuSkins").size(), Themes::all().size());
}

void TestWindowLooks::chosenThemeAndDailyToggleAreStored() {
    Desk desk;
    // The daily toggle starts on when nothing is stored.
    QVERIFY(desk.window->action("cbTema")->isChecked());
    desk.choose("mnuSkins", "Teal");
    QCOMPARE(desk.window->ribbon()->colourScheme(), QStringLiteral("Teal"));
    QCOMPARE(QApplication::palette().color(QPalette::Highlight),
             Themes::all().at(Themes::indexOf("Teal")).highlight);
    QCOMPARE(desk.setting("Gorunum", "Tema"), QStringLiteral("Teal"));

    // Shows the ribbon tab that holds cbTema, so the clicks go to a visible button.
    desk.window->ribbon()->setCurrentTab(1);
    auto* daily = desk.window->findChild<QToolButton*>("cbTema");
    // Each click flips the stored "Hergun farkli Tema" value, first to 0, then back to 1.
    QTest::mouseClick(daily, Qt::LeftButton);
    QCOMPARE(desk.setting("Gorunum", "Hergun farkli Tema"), QStringLiteral("0"));
    QTest::mouseClick(daily, Qt::LeftButton);
    QCOMPARE(desk.setting("Gorunum", "Hergun farkli Tema"), QStringLiteral("1"));
    // Not until the next start.
    QCOMPARE(desk.window->ribbon()->colourScheme(), QStringLiteral("Teal"));
}

void TestWindowLooks::everyThemeKeepsTheWindowReadable() {
    Desk desk;
    TFKimlikTara3& w = *desk.window;
    RecordTable& records = desk.session->app().records();
    // One deleted record and one never sent; with both toggles on, the list shows them as rows 0
    // and 1 with their own colours.
    const qint64 deleted = records.insert({"ADI", "SOYADI"}, {"GÜLŞEN", "YILDIRIM"});
    records.setDeleted(deleted, true);
    records.insert({"ADI", "SOYADI"}, {"ŞÜKRÜ", "IŞIK"}); // never sent: yellow
    for (const char* toggle : {"bbSilinenler", "bbAktarRenkli"})
        w.action(toggle)->setChecked(true);
    QTableView* grid = w.recordGrid()->table();
    QAbstractItemModel* list = grid->model();
    QCOMPARE(list->rowCount(), 2);
    QLineEdit* field = w.findChild<QLineEdit*>("EDIT_ADI");
    QLineEdit* search = w.recordGrid()->searchRow();

    // Every theme is applied in turn on the same window, so a palette left over from an earlier
    // theme would also show up here.
    for (int i = 0; i < Themes::all().size(); ++i) {
        const QString theme = Themes::all().at(i).name;
        desk.choose("mnuSkins", theme);
        // Fails with the theme, the place, both colours and the ratio to two decimals, e.g. "Teal,
        // field: … is 3.10".
        auto readable = [&theme](const char* where, const QColor& fg, const QColor& bg) {
            const double ratio = contrast(fg, bg);
            QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1, %2: %3 on %4 is %5")
                                                  .arg(theme, where, fg.name(), bg.name())
                                                  .arg(ratio, 0, 'f', 2)));
        };
        readable("field", field->palette().color(QPalette::Text),
                 field->palette().color(QPalette::Base));
        readable("search row", search->palette().color(QPalette::Text),
                 search->palette().color(QPalette::Base));
        readable("search hint", search->palette().color(QPalette::PlaceholderText),
                 search->palette().color(QPalette::Base));
        readable("list", grid->palette().color(QPalette::Text),
                 grid->palette().color(QPalette::Base));
        readable("selected row", grid->palette().color(QPalette::HighlightedText),
                 grid->palette().color(QPalette::Highlight));
        for (int row = 0; row < 2; ++row) {
            const QModelIndex cell = list->index(row, RecordSchema::indexOf("ADI"));
            // The foreground and background roles of the ADI cell carry each row's status colours.
            readable(row == 0 ? "deleted row" : "row to send",
                     cell.data(Qt::ForegroundRole).value<QColor>(),
                     cell.data(Qt::BackgroundRole).value<QColor>());
        }
    }
}

// QTEST_MAIN builds the QApplication and runs the tests; unlike the fit test, this file sets no
// platform or screens.
QTEST_MAIN(TestWindowLooks)
#include "tst_windowlooks.moc"
