/*
 * Turns the argument words, without the program name, into a CommandLine in one pass. Options may
 * appear anywhere and take their value inline or from the next word. A word from kCommands becomes
 * the command only while no command or argument has been seen; every other plain word is an
 * argument. Parsing stops at the first error and leaves its Turkish text in the result, with the
 * fields filled so far.
 */
#include "CommandLine.h"

#include <optional>

namespace zenotra {

namespace {

// The words that may become the command; "help" can also come from -h or --help.
const QStringList kCommands = {
    QStringLiteral("check"),    QStringLiteral("read"),         QStringLiteral("ocr"),
    QStringLiteral("types"),    QStringLiteral("password"),     QStringLiteral("card"),
    QStringLiteral("transfer"), QStringLiteral("purge-images"), QStringLiteral("privacy-report"),
    QStringLiteral("help")};

} // namespace

CommandLine CommandLine::parse(const QStringList& args) {
    CommandLine line;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& word = args.at(i);
        if (optionsEnded) {
            line.arguments << word;
            continue;
        }
        // After "--", even a word starting with a dash, such as "-scan.jpg", is kept as an
        // argument.
        if (word == QStringLiteral("--")) {
            optionsEnded = true;
            continue;
        }
        // Parsing goes on after -h or --help, and the command is overwritten: "read -h" ends with
        // the command "help". Because the command is then set, a later command word becomes an
        // argument.
        if (word == QStringLiteral("-h") || word == QStringLiteral("--help")) {
            line.command = QStringLiteral("help");
            continue;
        }
        QString name = word;
        std::optional<QString> inlineValue;
        // Only a word starting with "--" is split, at its first '=': "--pdf=a=b.pdf" gives the
        // name "--pdf" and the value "a=b.pdf". A single-dash word containing '=' stays whole and
        // is reported as unknown.
        if (word.startsWith(QStringLiteral("--")) && word.contains(u'=')) {
            name = word.left(word.indexOf(u'='));
            inlineValue = word.mid(word.indexOf(u'=') + 1);
        }
        // Without an inline value, the next word is consumed even if it looks like an option.
        // "--pdf --yes" sets pdf to "--yes", and i advances past it. An empty value, as in
        // "--pdf=", is an error like a missing one at the end.
        auto valueOf = [&](QString& target) {
            if (inlineValue) {
                target = *inlineValue;
            } else if (i + 1 < args.size()) {
                target = args.at(++i);
            } else {
                line.error = QStringLiteral("%1 için bir değer gerekli").arg(name);
                return;
            }
            if (target.isEmpty())
                line.error = QStringLiteral("%1 için bir değer gerekli").arg(name);
        };
        // A flag given a value, such as "--yes=1", is an error, although the flag is still set
        // before the loop stops.
        auto flag = [&](bool& target) {
            if (inlineValue)
                line.error = QStringLiteral("%1 bir değer almaz").arg(name);
            target = true;
        };
        // An unknown-option message quotes the whole word, so "--x=1" is reported with its value;
        // a lone "-" is not an option and falls through to the command and argument cases.
        // "img.jpg check" makes "check" an argument, because an argument came first.
        if (name == QStringLiteral("--home"))
            valueOf(line.home);
        else if (name == QStringLiteral("--type"))
            valueOf(line.type);
        else if (name == QStringLiteral("--back"))
            valueOf(line.back);
        else if (name == QStringLiteral("--record"))
            valueOf(line.record);
        else if (name == QStringLiteral("--pdf"))
            valueOf(line.pdf);
        else if (name == QStringLiteral("--types"))
            valueOf(line.types);
        else if (name == QStringLiteral("--before"))
            valueOf(line.before);
        else if (name == QStringLiteral("--yes"))
            flag(line.yes);
        else if (name == QStringLiteral("--json"))
            flag(line.json);
        else if (name == QStringLiteral("--save-only"))
            flag(line.saveOnly);
        else if (name == QStringLiteral("--dry-run"))
            flag(line.dryRun);
        else if (word.startsWith(u'-') && word.size() > 1)
            line.error = QStringLiteral("Bilinmeyen seçenek: %1").arg(word);
        else if (line.command.isEmpty() && line.arguments.isEmpty() && kCommands.contains(word))
            line.command = word;
        else
            line.arguments << word;
        // Stops at the first error, so later words are never looked at and the caller sees only
        // that one message.
        if (!line.error.isEmpty())
            break;
    }
    return line;
}

// The option names listed here are the ones parse accepts; an option added there needs its own
// line here as well.
QString CommandLine::usage() {
    return QStringLiteral(
        "Kullanım: zenotra [--home KLASÖR] [RESİM]\n"
        "         zenotra [--home KLASÖR] check\n"
        "         zenotra [--home KLASÖR] read [--type TÜR] [--save-only] [--yes] [--json]"
        " RESİM [--back RESİM]\n"
        "         zenotra [--home KLASÖR] ocr [--json] RESİM\n"
        "         zenotra [--home KLASÖR] types\n"
        "         zenotra [--home KLASÖR] password\n"
        "         zenotra [--home KLASÖR] card --record NO --pdf DOSYA\n"
        "         zenotra [--home KLASÖR] transfer --record NO [--dry-run]\n"
        "         zenotra [--home KLASÖR] purge-images [--types TÜR1,TÜR2] [--before TARİH]\n"
        "         zenotra [--home KLASÖR] privacy-report\n"
        "         zenotra help | --help | -h\n"
        "\n"
        "Komutlar:\n"
        "  (komutsuz)  program penceresi; RESİM verilirse pencere açılınca okunur\n"
        "  check       program klasörünü, ayarları, kimlik veritabanını ve OCR motorunu\n"
        "              denetler; her sorunu bir kez yazar, sorun varsa 0 dışı kodla biter\n"
        "  read        belgeyi pencere gibi okur, kaydeder ve alanları yazar\n"
        "  ocr         OCR motorunun resimde gördüğü metni ve kelimeleri yazar\n"
        "  types       --type için geçerli belge türlerini listeler\n"
        "  password    yetkili şifresini ([Common] \"Admin Sifre\") ayarlar; şifre iki kez\n"
        "              standart girdiden okunur, boş şifre kilidi kaldırır\n"
        "  card        NO numaralı kaydın kayıt kartını Forms/RegCard.frx dizaynıyla PDF\n"
        "              dosyasına yazar (dizayn yoksa yerleşik dizayn yazılır)\n"
        "  transfer    NO numaralı kaydı ayarlardaki aktarım şekliyle ön büro programına\n"
        "              gönderir; --dry-run ile hiçbir şeye dokunmadan gönderilecek alanları\n"
        "              ve değerlerini tek tek yazar\n"
        "  purge-images  seçilen arşiv resimlerini imha eder, kayıtlardaki yollarını siler ve\n"
        "              Config/ içine imha tutanağı (PDF ve metin) yazar; --types verilmezse\n"
        "              [Gizlilik] \"Arsivlenmeyecek Belge Turleri\" seçilir\n"
        "  privacy-report  kayıtları ve resimleri yaşa ve türe göre sayar, en eskilerini ve\n"
        "              saklama sürelerinin sıradaki temizlikte sileceklerini yazar\n"
        "\n"
        "Seçenekler (--ad DEĞER ya da --ad=DEĞER):\n"
        "  --home KLASÖR  program klasörü (ayarlar, Config/, Archive/, db/)\n"
        "  --type TÜR     belge türü sorulursa verilecek cevap (bkz. zenotra types)\n"
        "  --back RESİM   aynı kaydın arka yüzü\n"
        "  --record NO    kayıt numarası (KIMLIKID)\n"
        "  --pdf DOSYA    yazılacak PDF dosyası\n"
        "  --types TÜRLER virgülle ayrılmış belge türleri (purge-images)\n"
        "  --before TARİH bu günden (GG.AA.YYYY) önce çıkan misafirler (purge-images)\n"
        "  --save-only    okumadan sonra aktarmadan yalnız kaydet\n"
        "  --dry-run      aktarmadan, gönderilecek alanları yaz (transfer)\n"
        "  --yes          her soruya Evet de\n"
        "  --json         çıktıyı JSON olarak yaz\n"
        "  --             sonrası seçenek değil, dosya adıdır\n");
}

} // namespace zenotra
