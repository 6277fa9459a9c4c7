#include "TesseractEngine.h"

#include "logging/LogCategories.h"
#include "ocr/PageAssembly.h"
#include "ocr/TextLineAxis.h"
#include "ocr/ZoneLineReader.h"
#include "workspace/EException.h"
#include "workspace/Resolution.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <future>
#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

namespace zenotra {

namespace {

// What one configuration of the engine runs as.
struct Config {
    tesseract::PageSegMode psm = tesseract::PSM_SPARSE_TEXT;
    int maxDpi = 300;             // larger pages are scaled down to this
    int minDpi = 150;             // smaller pages are scaled up to this
    bool alwaysVerify180 = false; // recognise both 0 and 180 degrees every time
    const char* label = "";
};

// Fewer pixels of the working copy than this across or down hold no
// character; the engine's orientation step asserts on pages of a pixel or
// none, so such pages are not given to it.
constexpr int kSmallestText = 6;

Config configFor(const OcrRequest& r) {
    switch (r.profile) {
    case EngineProfile::Hizli:
        return {tesseract::PSM_SPARSE_TEXT, 200, 150, false, "seyrek metin, en çok 200 dpi"};
    case EngineProfile::Hassas:
        return {tesseract::PSM_SPARSE_TEXT, 400, 300, true,
                "seyrek metin, en az 300 dpi, 0/180 derece her zaman denenir"};
    case EngineProfile::Yok:
        break;
    }
    if (r.fastMode)
        return {tesseract::PSM_SPARSE_TEXT, 300, 150, false, "seyrek metin, en çok 300 dpi"};
    return {tesseract::PSM_SPARSE_TEXT, 600, 300, true,
            "seyrek metin, özgün çözünürlük, 0/180 derece her zaman denenir"};
}

// A character of a word as read, with the digit the model held next likeliest
// for it (none when no digit was among its choices).
struct Glyph {
    QChar read;
    QChar digit;
    float digitConfidence = 0;
};

// A line as the engine read it, with what the second looks need per word.
struct Line : PageLine {
    QList<QList<Glyph>> glyphs; // per word; empty where not collected
    QList<QRect> readBoxes;     // per word, in pixels of the image read
    QList<float> confidences;   // per word, the engine's 0..100
};

struct PageRead {
    QList<Line> lines;
    double score = 0; // how well the text recognised: confident letters
};

// The confident letters' share of all letters read.
double quality(const PageRead& r) {
    int letters = 0;
    for (const Line& l : r.lines)
        for (const OcrWord& w : l.words)
            letters += int(w.text.size());
    return letters == 0 ? 0.0 : r.score / letters;
}

// The page to recognise: grey at the resolution given, and the working copy
// at the resolution the configuration reads at. A photo whose print is larger
// than the resolution given says is reduced first: `grey` is then that copy,
// `sourceDpi` the resolution its print stands for, and `toImage` takes its
// pixels back to the given image's.
struct WorkPage {
    QImage grey;
    QImage work;
    int sourceDpi = 150;
    int dpi = 150;
    double toSource = 1; // from pixels of the working copy to grey's
    double toImage = 1;  // from pixels of grey to the given image's
};

// Pages of fewer pixels are scans or small pictures, read as given.
constexpr double kLargePage = 4e6;
// The typical character size (the larger side of a character's blob) of
// identity documents scanned at 300 dpi, in pixels: 18 to 25 on the passports
// and cards the engine reads, their values in capitals of about 1.7 mm.
constexpr double kCharacterSizeAt300 = 20;

// The resolution a scan showing the print of a large page at its size would
// have, when that is well above the resolution given (a phone photo of a
// document is taken at several times the detail the text needs); 0 otherwise.
double printDpiOfLargePage(const QImage& grey, int sourceDpi) {
    if (double(grey.width()) * grey.height() <= kLargePage)
        return 0;
    const double size = textCharacterSize(grey);
    const double printDpi = 300.0 * size / kCharacterSizeAt300;
    // Small differences are not worth the resampling.
    return printDpi >= 1.25 * sourceDpi ? printDpi : 0;
}

WorkPage workPageFor(const QImage& image, double resolution, const Config& cfg) {
    WorkPage page;
    // The engine takes whole dots per inch.
    page.sourceDpi = int(std::lround(Dpi::effective(resolution)));
    page.grey = image.convertToFormat(QImage::Format_Grayscale8);
    // Print larger than the resolution says is brought down to the resolution
    // the configuration reads at, or the one given when that is higher; the
    // reduced page counts as a scan at it. A measure far beyond any print is
    // taken as a texture's and not followed all the way.
    if (const double printDpi = printDpiOfLargePage(page.grey, page.sourceDpi); printDpi > 0) {
        const int readDpi = std::clamp(int(std::lround(printDpi)), cfg.minDpi, cfg.maxDpi);
        const int greyDpi = std::max(page.sourceDpi, readDpi);
        const double reduce = std::max(0.3, greyDpi / printDpi);
        if (reduce < 1) {
            page.grey = page.grey.scaled(int(std::lround(page.grey.width() * reduce)),
                                         int(std::lround(page.grey.height() * reduce)),
                                         Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            page.toImage = double(image.width()) / page.grey.width();
            page.sourceDpi = greyDpi;
        }
    }
    page.dpi = std::clamp(page.sourceDpi, cfg.minDpi, cfg.maxDpi);
    const double scale = double(page.dpi) / page.sourceDpi;
    page.work = scale == 1.0 ? page.grey
                             : page.grey.scaled(int(std::lround(page.grey.width() * scale)),
                                                int(std::lround(page.grey.height() * scale)),
                                                Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    page.toSource = 1.0 / scale;
    return page;
}

// A box in pixels of one copy of a page as the box it covers on a copy
// `factor` times its size.
QRect scaledBox(const QRect& box, double factor) {
    if (factor == 1.0)
        return box;
    return QRect(QPoint(int(std::floor(box.left() * factor)), int(std::floor(box.top() * factor))),
                 QPoint(int(std::ceil((box.right() + 1) * factor)) - 1,
                        int(std::ceil((box.bottom() + 1) * factor)) - 1));
}

// Paints the rows of zone lines (boxes in pixels of the upright grey page)
// over with the ground of each row on its working copy, `scale` of its pixels
// per grey page pixel; a little beyond each box takes the glyphs' soft edges.
void blankRows(QImage& work, const QList<ZoneLine>& zone, double scale) {
    for (const ZoneLine& z : zone) {
        const QRect r = scaledBox(z.box, scale).adjusted(-3, -2, 3, 2).intersected(work.rect());
        if (r.isEmpty())
            continue;
        // The ground is the lighter part of the row: the glyphs cover less
        // than half of it.
        std::array<int, 256> histogram{};
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const uchar* line = work.constScanLine(y);
            for (int x = r.left(); x <= r.right(); ++x)
                ++histogram[line[x]];
        }
        const long long wanted = (long long)r.width() * r.height() * 8 / 10;
        long long seen = 0;
        int ground = 0;
        while (ground < 255 && (seen += histogram[size_t(ground)]) < wanted)
            ++ground;
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::memset(work.scanLine(y) + r.left(), ground, size_t(r.width()));
    }
}

// What a recognition has settled on so far.
struct Reading {
    PageRead page;
    int turn = -1;  // counter-clockwise degrees that set the page upright
    QImage upright; // the grey page so turned, at the given resolution
    QList<ZoneLine> zone;
};

QImage turned(const QImage& image, int degreesCounterClockwise) {
    if (degreesCounterClockwise % 360 == 0)
        return image;
    return image.transformed(QTransform().rotate(-degreesCounterClockwise));
}

bool isCapitalOrDigit(QChar c) {
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c.isDigit();
}

// Short codes of capitals and digits are where the Turkish model's prior for
// words misleads it: a digit that looks like a letter is read as the letter.
bool isShortCode(const QString& word) {
    return !word.isEmpty() && word.size() <= 4 &&
           std::all_of(word.begin(), word.end(), isCapitalOrDigit);
}

// Capitals that the Turkish model gives for the digits they resemble.
bool looksLikeDigit(QChar c) {
    return QStringLiteral("BDGIOQSZ").contains(c);
}

// A code whose characters after the first capital are all digits or letters
// that resemble digits ("NOG", "SO5"), or a lone "O" before an Rh sign: the
// page read may have taken digits for letters, so it is looked at again alone.
bool deservesSecondLook(const QList<OcrWord>& line, qsizetype w) {
    const QString& word = line[w].text;
    if (word == QStringLiteral("O"))
        return w + 1 < line.size() && line[w + 1].text.startsWith(QStringLiteral("RH"));
    if (word.size() < 2 || !isShortCode(word) || !word.front().isLetter())
        return false;
    bool letter = false;
    for (qsizetype i = 1; i < word.size(); ++i) {
        if (!word[i].isDigit() && !looksLikeDigit(word[i]))
            return false;
        letter = letter || word[i].isLetter();
    }
    return letter;
}

// The characters of the word under the iterator with their digit choices;
// empty when they do not spell the word's text.
QList<Glyph> glyphsOf(const tesseract::ResultIterator& word) {
    std::unique_ptr<char[]> whole(word.GetUTF8Text(tesseract::RIL_WORD));
    const QString text = QString::fromUtf8(whole.get()).trimmed();
    QList<Glyph> out;
    tesseract::ResultIterator it(word);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i > 0 && (!it.Next(tesseract::RIL_SYMBOL) || it.IsAtBeginningOf(tesseract::RIL_WORD)))
            return {};
        std::unique_ptr<char[]> symbol(it.GetUTF8Text(tesseract::RIL_SYMBOL));
        if (QString::fromUtf8(symbol.get()) != text.at(i))
            return {};
        Glyph g{text.at(i), QChar(), 0};
        tesseract::ChoiceIterator choice(it);
        do {
            const char* alt = choice.GetUTF8Text();
            const QString a = QString::fromUtf8(alt ? alt : "");
            if (a.size() == 1 && a.front().isDigit() && choice.Confidence() > g.digitConfidence) {
                g.digit = a.front();
                g.digitConfidence = choice.Confidence();
            }
        } while (choice.Next());
        out << g;
    }
    return out;
}

// Takes a digit the model also saw where the word's shape calls for digits:
// - a code of a capital and digits ("N06" read "NOG", "S05" read "SO5"): the
//   letters of a run at the end that ends in digits or strongly doubted letters
//   and holds at least two characters, the leading capital kept;
// - a blood group of the zero group ("0 RH-" read "O RH-").
// Only a digit among the model's own choices is ever taken.
void preferDigits(Line& line) {
    constexpr float strongDoubt = 15;
    for (qsizetype w = 0; w < line.words.size() && w < line.glyphs.size(); ++w) {
        const QList<Glyph>& glyphs = line.glyphs[w];
        QString& text = line.words[w].text;
        if (glyphs.size() != text.size() || glyphs.isEmpty())
            continue;
        if (glyphs.size() == 1) {
            const bool bloodGroupFollows = w + 1 < line.words.size() &&
                                           line.words[w + 1].text.startsWith(QStringLiteral("RH"));
            if (text == QStringLiteral("O") && glyphs[0].digit == QLatin1Char('0') &&
                bloodGroupFollows)
                text = QStringLiteral("0");
            continue;
        }
        if (!glyphs[0].read.isLetter())
            continue;
        qsizetype start = glyphs.size();
        while (start > 1 && (glyphs[start - 1].read.isDigit() ||
                             (!glyphs[start - 1].digit.isNull() &&
                              glyphs[start - 1].digitConfidence >= strongDoubt)))
            --start;
        if (glyphs.size() - start < 2)
            continue;
        QString changed = text;
        for (qsizetype i = start; i < glyphs.size(); ++i)
            if (!glyphs[i].read.isDigit())
                changed[i] = glyphs[i].digit;
        text = changed;
    }
}

// Recognises a box of the image on its own, with `margin` pixels of
// background around it (within the image); the result's iterator, null when
// the engine failed. The engine keeps its own copy of the pixels.
std::unique_ptr<tesseract::ResultIterator>
recognizeAlone(tesseract::TessBaseAPI& api, const QImage& grey, int dpi, const QRect& box,
               int margin, tesseract::PageSegMode mode, QRect* cropped = nullptr) {
    const QRect crop = box.adjusted(-margin, -margin, margin, margin).intersected(grey.rect());
    if (cropped)
        *cropped = crop;
    const QImage part = grey.copy(crop);
    api.SetPageSegMode(mode);
    api.SetImage(part.constBits(), part.width(), part.height(), 1,
                 static_cast<int>(part.bytesPerLine()));
    api.SetSourceResolution(dpi);
    if (api.Recognize(nullptr) != 0)
        return nullptr;
    return std::unique_ptr<tesseract::ResultIterator>(api.GetIterator());
}

} // namespace

struct TesseractEngine::Impl {
    std::unique_ptr<tesseract::TessBaseAPI> page;
    std::unique_ptr<tesseract::TessBaseAPI> second;
    std::unique_ptr<tesseract::TessBaseAPI> osd;
    std::unique_ptr<tesseract::TessBaseAPI> english; // loaded on first use
    ZoneLineReader zones;
    QString dataPath;
    QString logFile;

    // The engine's log: what each recognition did, appended block by block.
    // Tesseract's own messages are warnings about odd images and stay quiet.
    void log(const QString& text) const {
        if (logFile.isEmpty())
            return;
        QFile f(logFile);
        if (!f.open(QIODevice::Append | QIODevice::Text))
            return;
        f.write(QDateTime::currentDateTime()
                    .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz "))
                    .toUtf8() +
                text.toUtf8() + "\n");
    }

    // Debian's Turkish model has no "+" and reads it as "*" (the blood group
    // "0 RH+" comes out as "ORH*"). A line with a "*" is read again with the
    // English model, which knows the sign, and taken when that reads a "+".
    void rereadPlusSigns(const QImage& upright, int dpi, QList<Line>& lines) {
        for (Line& line : lines) {
            if (!line.text().contains(QLatin1Char('*')))
                continue;
            if (!english) {
                english = std::make_unique<tesseract::TessBaseAPI>();
                english->SetVariable("debug_file", "/dev/null");
                if (english->Init(QFile::encodeName(dataPath).constData(), "eng",
                                  tesseract::OEM_LSTM_ONLY) != 0) {
                    english.reset();
                    return;
                }
            }
            QRect crop;
            std::unique_ptr<tesseract::ResultIterator> it =
                recognizeAlone(*english, upright, dpi, line.box, std::max(4, line.box.height() / 3),
                               tesseract::PSM_SINGLE_LINE, &crop);
            if (!it)
                continue;
            Line again;
            do {
                if (it->Empty(tesseract::RIL_WORD))
                    continue;
                std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_WORD));
                const QString word = QString::fromUtf8(text.get()).trimmed();
                int l = 0, t = 0, r = 0, b = 0;
                it->BoundingBox(tesseract::RIL_WORD, &l, &t, &r, &b);
                if (word.isEmpty())
                    continue;
                const QRect box(QPoint(crop.left() + l, crop.top() + t),
                                QPoint(crop.left() + r - 1, crop.top() + b - 1));
                again.words.append(OcrWord{word, box});
                again.box = again.box.isNull() ? box : again.box.united(box);
            } while (it->Next(tesseract::RIL_WORD));
            if (again.text().contains(QLatin1Char('+')))
                line = again;
        }
    }

    PageRead read(tesseract::TessBaseAPI& api, const QImage& grey, int dpi, const Config& cfg,
                  double toSource) {
        api.SetPageSegMode(cfg.psm);
        api.SetImage(grey.constBits(), grey.width(), grey.height(), 1,
                     static_cast<int>(grey.bytesPerLine()));
        api.SetSourceResolution(dpi);
        if (api.Recognize(nullptr) != 0)
            RaiseUserError(QStringLiteral("OCR motoru sayfayı tanıyamadı."));
        PageRead out;
        std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
        if (!it)
            return out;
        Line current;
        auto flush = [&] {
            if (!current.words.isEmpty())
                out.lines.append(current);
            current = Line();
        };
        do {
            if (it->Empty(tesseract::RIL_WORD))
                continue;
            if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE))
                flush();
            std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_WORD));
            const QString word = QString::fromUtf8(text.get()).trimmed();
            if (word.isEmpty())
                continue;
            int l = 0, t = 0, r = 0, b = 0;
            it->BoundingBox(tesseract::RIL_WORD, &l, &t, &r, &b);
            // Right and bottom as the last covered pixel, in pixels of the source.
            const QRect box(
                QPoint(int(std::floor(l * toSource)), int(std::floor(t * toSource))),
                QPoint(int(std::ceil(r * toSource)) - 1, int(std::ceil(b * toSource)) - 1));
            current.words.append(OcrWord{word, box});
            current.glyphs.append(QList<Glyph>());
            current.readBoxes.append(QRect(QPoint(l, t), QPoint(r - 1, b - 1)));
            current.box = current.box.isNull() ? box : current.box.united(box);
            const float conf = it->Confidence(tesseract::RIL_WORD);
            current.confidences.append(conf);
            int letters = 0;
            for (QChar c : word)
                letters += c.isLetterOrNumber() ? 1 : 0;
            if (conf >= 60)
                out.score += letters * conf / 100.0;
        } while (it->Next(tesseract::RIL_WORD));
        flush();
        it.reset();
        // Choices are kept for the second looks alone: on the whole page they
        // cost time for nothing.
        api.SetVariable("lstm_choice_mode", "2");
        for (Line& line : out.lines) {
            for (qsizetype w = 0; w < line.words.size(); ++w)
                if (deservesSecondLook(line.words, w))
                    line.glyphs[w] =
                        secondLook(api, grey, dpi, line.readBoxes[w], line.words[w].text);
            preferDigits(line);
        }
        api.SetVariable("lstm_choice_mode", "0");
        return out;
    }

    // Doubtful words of the reading chosen, on the image it was read from.
    // A document has a handful; a photo with a busy background can have
    // dozens of doubtful scraps, so only the surest of them get the look.
    static void lookAgainAtDoubtful(tesseract::TessBaseAPI& api, const QImage& grey, int dpi,
                                    PageRead& page) {
        constexpr qsizetype most = 6;
        QList<std::pair<Line*, qsizetype>> doubtful;
        for (Line& line : page.lines)
            for (qsizetype w = 0; w < line.words.size(); ++w)
                if (line.glyphs[w].isEmpty() && isDoubtful(line, w, dpi))
                    doubtful.append({&line, w});
        std::stable_sort(doubtful.begin(), doubtful.end(), [](const auto& a, const auto& b) {
            return a.first->confidences[a.second] > b.first->confidences[b.second];
        });
        for (qsizetype i = 0; i < doubtful.size() && i < most; ++i)
            lookAgainAlone(api, grey, dpi, *doubtful[i].first, doubtful[i].second);
    }

    // A short value the page read doubts: amid its neighbours the model can
    // merge a lone letter with the next one's shadow ("P" read "Pp") or take a
    // bold code for a word it knows ("V/F" read "WE", "V80" read "V8BO").
    // Values are printed in capitals and digits, so words in lower case
    // (labels) are left alone, and so are lone signs (alone, "/" reads as
    // "j"), zone fragments, which the zone reader replaces, and the tall boxes
    // of noise that photos and patterns yield. Longer words gain nothing: the
    // model reads them better among their neighbours than alone.
    static bool isDoubtful(const Line& line, qsizetype w, int dpi) {
        constexpr float doubt = 80;
        const QString& text = line.words[w].text;
        if (line.confidences[w] >= doubt || text.size() > 4 || text.contains(QLatin1Char('<')) ||
            line.readBoxes[w].height() > dpi / 5 || !hasLetterOrDigit(text))
            return false;
        return lowerCaseLetters(text) <= 1;
    }

    static bool hasLetterOrDigit(const QString& text) {
        return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
    }
    static qsizetype lowerCaseLetters(const QString& text) {
        return std::count_if(text.begin(), text.end(), [](QChar c) { return c.isLower(); });
    }
    static qsizetype digits(const QString& text) {
        return std::count_if(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    }

    // Reads the word again on its own, in a few frames, and takes the most confident reading that
    // is itself confident, more so than the page's, and keeps every digit the page read (alone,
    // "T11" can come out "Tıı"). A sure reading ends the search.
    static void lookAgainAlone(tesseract::TessBaseAPI& api, const QImage& grey, int dpi, Line& line,
                               qsizetype w) {
        constexpr float margin = 5;
        constexpr float confident = 80;
        constexpr float sure = 90;
        const QString& page = line.words[w].text;
        const QRect box = line.readBoxes[w];
        QString best;
        float bestConf = std::max(line.confidences[w] + margin, confident);
        // Frames by the share of the word's height taken as margin; how much
        // background a look takes sways how the model segments the word.
        const std::pair<int, tesseract::PageSegMode> looks[] = {{2, tesseract::PSM_SINGLE_WORD},
                                                                {3, tesseract::PSM_SINGLE_WORD},
                                                                {4, tesseract::PSM_SINGLE_WORD},
                                                                {3, tesseract::PSM_SINGLE_LINE}};
        for (const auto& [share, mode] : looks) {
            if (!best.isEmpty() && bestConf >= sure)
                break;
            std::unique_ptr<tesseract::ResultIterator> it =
                recognizeAlone(api, grey, dpi, box, std::max(3, box.height() / share), mode);
            if (!it || it->Empty(tesseract::RIL_WORD))
                continue;
            std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_WORD));
            QString word = QString::fromUtf8(text.get()).trimmed();
            const float conf = it->Confidence(tesseract::RIL_WORD);
            if (word.isEmpty() || it->Next(tesseract::RIL_WORD) || conf < bestConf ||
                !hasLetterOrDigit(word) || digits(word) < digits(page) ||
                lowerCaseLetters(word) > 1)
                continue;
            // A code or a lone letter stays in capitals: alone, the model may
            // give the lower-case form of a letter ("v80", "p"). A reading
            // that differs from the page's only in case is no news (the label
            // "No" is no "NO").
            if (word.size() == 1 || digits(word) > 0)
                word = word.toUpper();
            if (word.compare(page, Qt::CaseInsensitive) == 0)
                continue;
            best = word;
            bestConf = conf;
        }
        if (best.isEmpty())
            return;
        line.words[w].text = best;
        line.confidences[w] = bestConf;
    }

    // Reads a short code again alone, where the model weighs its characters
    // without the words around it and gives digits their due; the digit
    // choices of both reads count, the stronger one per character.
    static QList<Glyph> secondLook(tesseract::TessBaseAPI& api, const QImage& grey, int dpi,
                                   const QRect& box, const QString& read) {
        // How much background the look takes sways the model's segmentation;
        // a narrower frame is tried where the wider one splits a character.
        for (int share : {2, 3}) {
            QList<Glyph> glyphs = lookAlone(api, grey, dpi, box, read, share);
            if (!glyphs.isEmpty())
                return glyphs;
        }
        return {};
    }

    static QList<Glyph> lookAlone(tesseract::TessBaseAPI& api, const QImage& grey, int dpi,
                                  const QRect& box, const QString& read, int marginShare) {
        std::unique_ptr<tesseract::ResultIterator> it =
            recognizeAlone(api, grey, dpi, box, std::max(4, box.height() / marginShare),
                           tesseract::PSM_SINGLE_LINE);
        if (!it || it->Empty(tesseract::RIL_WORD))
            return {};
        QList<Glyph> again = glyphsOf(*it);
        if (again.size() != read.size() || it->Next(tesseract::RIL_WORD))
            return {};
        // Each character as the page read it: the look alone may only add a
        // digit, read outright or among the choices.
        for (qsizetype i = 0; i < again.size(); ++i) {
            Glyph& g = again[i];
            if (g.read.isDigit() && g.read != read[i]) {
                g.digit = g.read;
                g.digitConfidence = 100;
            } else if (g.read.toUpper() != read[i]) {
                return {};
            }
            g.read = read[i];
        }
        return again;
    }

    // Counter-clockwise degrees that the orientation detector proposes, with
    // its confidence; 0 and no confidence without the detector.
    std::pair<int, float> detect(const QImage& grey, int dpi) {
        if (!osd)
            return {0, 0.f};
        osd->SetImage(grey.constBits(), grey.width(), grey.height(), 1,
                      static_cast<int>(grey.bytesPerLine()));
        osd->SetSourceResolution(dpi);
        int deg = 0;
        float conf = 0;
        const char* script = nullptr;
        float sconf = 0;
        if (!osd->DetectOrientationScript(&deg, &conf, &script, &sconf))
            return {0, 0.f};
        // The detector reports the clockwise turn the page shows; undoing it is
        // the same angle counter-clockwise.
        return {deg, conf};
    }

    // The axis the text lines run along, in degrees (0 or 90): from the layout
    // of the characters, or the orientation detector's when that does not tell.
    int lineAxis(const WorkPage& page) {
        const int axis = textLineAxis(page.work);
        if (axis >= 0)
            return axis;
        const QImage forDetector =
            page.dpi > 200 ? page.work.scaled(page.work.width() / 2, page.work.height() / 2,
                                              Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           : page.work;
        const auto [osdDeg, osdConf] =
            detect(forDetector, page.dpi > 200 ? page.dpi / 2 : page.dpi);
        return (osdDeg == 90 || osdDeg == 270) && osdConf >= 1.0f ? 90 : 0;
    }

    // The zone lines on the grey page turned by `turn`, looked for once per
    // turn of a recognition (`looked` marks the turns by quarters).
    QList<ZoneLine> zoneAt(const WorkPage& page, int turn, std::array<bool, 4>& looked,
                           QImage* upright) {
        bool& done = looked[size_t((turn % 360) / 90)];
        if (done)
            return {};
        done = true;
        *upright = turned(page.grey, turn % 360);
        return zones.read(*upright);
    }

    // A zone read with the page turned by `turn` settles which way is up. The
    // engine then reads the page that way with the zone's rows blanked: the
    // zone reader's lines take their place, and the engine spends a good
    // share of a page's time on the zone's long lines.
    bool settleByZone(const WorkPage& page, const Config& cfg, int turn,
                      std::array<bool, 4>& looked, Reading& chosen) {
        QImage upright;
        QList<ZoneLine> found = zoneAt(page, turn, looked, &upright);
        if (found.isEmpty())
            return false;
        chosen.turn = turn % 360;
        chosen.upright = std::move(upright);
        chosen.zone = std::move(found);
        QImage work = turned(page.work, chosen.turn);
        blankRows(work, chosen.zone, 1.0 / page.toSource);
        chosen.page = read(*this->page, work, page.dpi, cfg, page.toSource);
        log(QStringLiteral("  %1 derece: zon bulundu; %2 satır, güven %3")
                .arg(chosen.turn)
                .arg(chosen.page.lines.size())
                .arg(quality(chosen.page), 0, 'f', 2));
        return true;
    }

    // Which way round the page reads best along and, when it reads poorly,
    // across the axis; the better read is kept. A zone settles it first where
    // one is found: where the lines run, or where the first read is poor.
    Reading readBestTurn(const WorkPage& page, const Config& cfg, int axis,
                         std::array<bool, 4>& looked) {
        Reading chosen;
        auto consider = [&](PageRead&& r, int t) {
            log(QStringLiteral("  %1 derece: %2 satır, güven %3")
                    .arg(t)
                    .arg(r.lines.size())
                    .arg(quality(r), 0, 'f', 2));
            if (chosen.turn < 0 || r.score > chosen.page.score) {
                chosen.page = std::move(r);
                chosen.turn = t;
            }
        };
        auto readPair = [&](int first, int other) {
            const QImage a = turned(page.work, first);
            const QImage b = turned(page.work, other);
            auto otherRead = std::async(
                std::launch::async, [&] { return read(*second, b, page.dpi, cfg, page.toSource); });
            PageRead ra = read(*this->page, a, page.dpi, cfg, page.toSource);
            PageRead rb = otherRead.get();
            consider(std::move(ra), first);
            consider(std::move(rb), other);
        };
        // The profiles that always read both ways round keep doing so.
        auto settled = [&](std::initializer_list<int> turns) {
            if (cfg.alwaysVerify180)
                return false;
            for (int t : turns)
                if (settleByZone(page, cfg, t, looked, chosen))
                    return true;
            return false;
        };

        if (cfg.alwaysVerify180 || axis == 90) {
            if (settled({axis, axis + 180}))
                return chosen;
            readPair(axis, axis + 180);
        } else {
            // Most pages lie upright: one read, and the other way round only
            // when the text reads poorly.
            if (settled({0}))
                return chosen;
            consider(read(*this->page, page.work, page.dpi, cfg, page.toSource), 0);
            if (quality(chosen.page) < 0.55) {
                if (settled({180, 90, 270}))
                    return chosen;
                consider(read(*this->page, turned(page.work, 180), page.dpi, cfg, page.toSource),
                         180);
            }
        }
        // A page that reads poorly both ways may lie on the other axis.
        if (quality(chosen.page) < 0.45) {
            if (settled({axis + 90, axis + 270}))
                return chosen;
            readPair((axis + 90) % 360, (axis + 270) % 360);
        }

        // Nothing read with confidence: no way is known to be up, so none is
        // turned.
        if (chosen.page.score <= 0 && chosen.turn != 0) {
            chosen.page = read(*this->page, page.work, page.dpi, cfg, page.toSource);
            chosen.turn = 0;
        }
        return chosen;
    }

    // Zone lines are read on the upright page at the given resolution, unless
    // a zone settled the turn already or that turn was looked at. A page that
    // reads poorly may have been turned wrong (a photo of an open passport
    // whose other page lies the other way round): a zone found in another
    // turn settles which way is up, and the page is read that way.
    void readZoneLines(const WorkPage& page, const Config& cfg, std::array<bool, 4>& looked,
                       Reading& chosen) {
        if (!chosen.zone.isEmpty())
            return;
        QImage upright;
        chosen.zone = zoneAt(page, chosen.turn, looked, &upright);
        chosen.upright = upright.isNull() ? turned(page.grey, chosen.turn) : std::move(upright);
        if (!chosen.zone.isEmpty() || quality(chosen.page) >= 0.7)
            return;
        for (int other : {chosen.turn + 180, chosen.turn + 90, chosen.turn + 270})
            if (settleByZone(page, cfg, other, looked, chosen))
                return;
    }
};

TesseractEngine::TesseractEngine() : d(std::make_unique<Impl>()) {}
TesseractEngine::~TesseractEngine() {
    try {
        unload();
    } catch (...) {
    }
}

void TesseractEngine::limitThreads(int argc, char** argv) {
    if (qEnvironmentVariableIsSet("OMP_THREAD_LIMIT"))
        return;
    qputenv("OMP_THREAD_LIMIT", "1");
#ifdef Q_OS_LINUX
    // The distribution's engine brings libgomp, which reads the limit once, when it is
    // loaded before main(): only a new start of the program sees it. When the program
    // cannot start again it runs on with the runtime's default.
    if (argc > 0 && argv)
        ::execv("/proc/self/exe", argv);
#else
    // The Windows engine is built without OpenMP; the variable is set for a runtime
    // loaded later.
    Q_UNUSED(argc);
    Q_UNUSED(argv);
#endif
}

QString TesseractEngine::name() const {
    return QStringLiteral("Tesseract OCR Engine");
}

QString TesseractEngine::load(const QString& dataPath) {
    if (isLoaded())
        return {};
    if (!qEnvironmentVariableIsSet("OMP_THREAD_LIMIT"))
        qputenv("OMP_THREAD_LIMIT", "1");
    // Leptonica's complaints about odd boxes would land on the terminal.
    setMsgSeverity(L_SEVERITY_NONE);
    const QDir dir(dataPath);
    if (!dir.exists(QStringLiteral("tur.traineddata")))
        return QStringLiteral("Can't load ") + dataPath + QStringLiteral(" (tur.traineddata yok)");
    const QByteArray path = QFile::encodeName(dir.absolutePath());
    auto makeApi = [&](const char* lang,
                       tesseract::OcrEngineMode mode) -> std::unique_ptr<tesseract::TessBaseAPI> {
        auto api = std::make_unique<tesseract::TessBaseAPI>();
        // Silence start-up chatter unless a log is kept.
        api->SetVariable("debug_file", "/dev/null");
        if (api->Init(path.constData(), lang, mode) != 0)
            return nullptr;
        // Documents carry no white-on-black text worth a second pass per line.
        api->SetVariable("tessedit_do_invert", "0");
        return api;
    };
    d->page = makeApi("tur", tesseract::OEM_LSTM_ONLY);
    d->second = makeApi("tur", tesseract::OEM_LSTM_ONLY);
    if (!d->page || !d->second) {
        d->page.reset();
        d->second.reset();
        return QStringLiteral("Can't obtain Engine object (") + dataPath + QStringLiteral(")");
    }
    // Without the orientation data pages are taken as upright.
    if (dir.exists(QStringLiteral("osd.traineddata")))
        d->osd = makeApi("osd", tesseract::OEM_TESSERACT_ONLY);
    if (d->osd)
        d->osd->SetPageSegMode(tesseract::PSM_OSD_ONLY);
    d->dataPath = dataPath;
    return {};
}

void TesseractEngine::unload() {
    for (auto* api : {&d->page, &d->second, &d->osd, &d->english}) {
        if (*api) {
            (*api)->End();
            api->reset();
        }
    }
}

bool TesseractEngine::isLoaded() const {
    return d->page != nullptr;
}

void TesseractEngine::setLogFile(const QString& file) {
    d->logFile = file;
    d->log(QStringLiteral("Günlük başladı: ") + name() + QStringLiteral(", veri ") + d->dataPath);
}

QString TesseractEngine::describe(const OcrRequest& request) const {
    const Config cfg = configFor(request);
    QString name;
    switch (request.profile) {
    case EngineProfile::Hizli:
        name = QStringLiteral("Hızlı (") + request.hizliProfileName + QStringLiteral(")");
        break;
    case EngineProfile::Hassas:
        name = QStringLiteral("Hassas (") + request.hassasProfileName + QStringLiteral(")");
        break;
    case EngineProfile::Yok:
        name = request.fastMode ? QStringLiteral("Yok, hızlı mod") : QStringLiteral("Yok");
        break;
    }
    return name + QStringLiteral(": Türkçe LSTM, ") + QString::fromUtf8(cfg.label);
}

OcrPage TesseractEngine::recognize(const QImage& image, const OcrRequest& request) {
    if (!isLoaded())
        RaiseUserError(QStringLiteral("OCR motoru yüklü değil; tanıma yapılamıyor."));
    if (image.isNull())
        RaiseUserError(QStringLiteral("Tanınacak resim boş."));
    const Config cfg = configFor(request);
    const WorkPage page = workPageFor(image, request.resolution, cfg);
    if (std::min(page.work.width(), page.work.height()) < kSmallestText) {
        d->log(QStringLiteral("Tanıma: %1x%2 piksel, %3 dpi; metin için çok küçük")
                   .arg(image.width())
                   .arg(image.height())
                   .arg(page.sourceDpi));
        return OcrPage();
    }

    QElapsedTimer clock;
    clock.start();
    // The axis of the text lines comes from the layout of the characters;
    // which way round is settled by which turn reads better.
    const int axis = d->lineAxis(page);
    std::array<bool, 4> zoneLooked{};
    Reading chosen = d->readBestTurn(page, cfg, axis, zoneLooked);
    d->readZoneLines(page, cfg, zoneLooked, chosen);
    Impl::lookAgainAtDoubtful(*d->page, turned(page.work, chosen.turn), page.dpi, chosen.page);
    d->rereadPlusSigns(chosen.upright, page.sourceDpi, chosen.page.lines);

    OcrPage out = assemblePage(QList<PageLine>(chosen.page.lines.begin(), chosen.page.lines.end()),
                               chosen.zone);
    out.orientation = orientationForTurn(chosen.turn);
    for (OcrWord& w : out.words)
        w.box = scaledBox(w.box, page.toImage);
    // Zone lines are a guest's data: the engine log holds them only when the
    // program's log is at debug level.
    if (lcOcr().isDebugEnabled()) {
        for (const ZoneLine& z : chosen.zone)
            d->log(QStringLiteral("  zon satırı: ") + z.text);
    }
    d->log(QStringLiteral("Tanıma: %1x%2 piksel (%3x%4 okundu), %5 dpi, %6; eksen %7, yön kodu "
                          "%8, %9 ms")
               .arg(image.width())
               .arg(image.height())
               .arg(page.grey.width())
               .arg(page.grey.height())
               .arg(page.sourceDpi)
               .arg(describe(request))
               .arg(axis)
               .arg(orientationCode(out.orientation))
               .arg(clock.elapsed()));
    return out;
}

} // namespace zenotra
