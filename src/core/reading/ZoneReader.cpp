#include "reading/ZoneReader.h"

#include "reading/ChipCardReader.h"
#include "reading/IcaoZone.h"
#include "reading/ReadPage.h"
#include "reading/ReaderContext.h"
#include "reading/TextRoutines.h"
#include "reading/ZoneTypeNames.h"
#include "settings/SettingKeys.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "workspace/DocumentTypeNames.h"
#include "workspace/DocumentWorkspace.h"
#include "workspace/EException.h"
#include "workspace/FieldBoxNames.h"

#include <algorithm>
#include <cstdlib>

namespace zenotra {

namespace {

const QString kFieldKeySuffix = QStringLiteral(" SatirNo,Baslangic,Bitis");
const QString kDefaultDefinition = QStringLiteral("1,10,20");
const QString kNationalityTable = QStringLiteral("EDIT_PASS_UYRUK Aktariminda Degistir");

// Copy semantics of a zone position: count = end - start + 1 from start, a start
// below 1 moved to 1 with the count kept.
QString slice(const QString& line, int start, int end) {
    const long long count = static_cast<long long>(end) - start + 1;
    if (count <= 0)
        return QString();
    const qsizetype from = start < 1 ? 0 : start - 1;
    return line.mid(from, count);
}

QString withoutLeadingUnderscores(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == u'_')
        ++i;
    return text.mid(i);
}

int numberOr0(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// The nationality replacement table of the transfer: the value for `nationality`,
// which is added with itself as value when met for the first time.
QString nationalityReplacement(const SettingsStore& store, const QString& nationality) {
    // A text that cannot be a key of the file is used as it stands.
    if (nationality.isEmpty() || nationality.contains(u'=') || nationality.contains(u'\n') ||
        nationality.contains(u'\r') || nationality.startsWith(u'['))
        return nationality;
    return store.text(kNationalityTable, nationality, nationality);
}

void fillBirthplace(ReaderContext& services) {
    if (!services.settings.uyrukDogumYerine)
        return;
    FieldPanel& panel = services.workspace.panel();
    panel.setText(Box::EDIT_DOGUMYERI,
                  nationalityReplacement(services.store, panel.text(Box::EDIT_PASS_UYRUK)));
}

void writeNames(FieldPanel& panel, const QString& nameField) {
    const MrzName name = SplitMrzName(nameField);
    panel.setText(Box::EDIT_SOYADI, name.surname);
    panel.setText(Box::EDIT_ADI, name.givenNames);
}

} // namespace

QString ZoneSlice(const QString& line, int start, int end) {
    QString text = slice(line, start, end);
    text.remove(u'<');
    return withoutLeadingUnderscores(text);
}

QString ReadZoneField(const SettingsStore& store, const QString& zoneFile, const QString& typeName,
                      const ZoneLines& lines, const QString& field) {
    QString definition = store.ReadSetting(zoneFile, typeName + QStringLiteral(" Alan Tanimlari"),
                                           field + kFieldKeySuffix, kDefaultDefinition);

    int lineNumber = 1;
    if (!definition.isEmpty() && definition.at(0) >= u'0' && definition.at(0) <= u'9')
        lineNumber = definition.at(0).digitValue();
    // Each step removes up to and including the next comma; without one, nothing.
    definition.remove(0, definition.indexOf(u',') + 1);
    const qsizetype comma = definition.indexOf(u',');
    const int start = numberOr0(comma < 0 ? definition : definition.left(comma));
    definition.remove(0, comma + 1);
    const int end = numberOr0(definition);

    QString text;
    if (lineNumber >= 1 && lineNumber <= int(lines.size()))
        text = slice(lines[lineNumber - 1], start, end);

    if (field == QStringLiteral("SOYADAD")) {
        if (text.startsWith(QStringLiteral("P<")))
            text.remove(0, 5);
    } else if (field != QStringLiteral("DOGUMTARIHI")) {
        text.remove(u'<');
    }
    return withoutLeadingUnderscores(text);
}

bool ReadPassportZone(ReaderContext& services) {
    DocumentWorkspace& ws = services.workspace;
    const QList<SWord>& words = ws.recognition().SWords;

    qsizetype found = -1;
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (words.at(i).text.contains(QStringLiteral("<<<<<"))) {
            found = i;
            break;
        }
    }
    if (found < 0 || !words.at(found).text.startsWith(u'P'))
        return false;
    QString line1 = words.at(found).text;
    QString line2 = found + 1 < words.size() ? words.at(found + 1).text : QString();

    ws.setDocumentTypeName(QStringLiteral("PASAPORT"));
    ShowReadPage(services);

    line1.remove(u' ');
    line2.remove(u' ');

    FieldPanel& panel = ws.panel();
    QString names = line1.mid(5, 44);
    if (names.startsWith(QStringLiteral("P<")))
        names.remove(0, 5);
    writeNames(panel, names);

    panel.setText(Box::EDIT_PASS_NO, ZoneSlice(line2, 1, 9));
    QString nationality = ZoneSlice(line2, 11, 13);
    if (nationality.isEmpty())
        nationality = ZoneSlice(line1, 3, 5);
    panel.setText(Box::EDIT_PASS_UYRUK, nationality);

    const QString& separator = services.settings.dateSeparator;
    const QDate today = services.currentDate();
    // A date slice that is not six digits is no date: its box stays empty.
    auto dateText = [&](int start, MrzDateKind kind) {
        const QString slice = ZoneSlice(line2, start, start + 5);
        const bool sixDigits = slice.size() == 6 && IsAllDigits(slice);
        return sixDigits ? MrzDateToText(slice, separator, kind, today) : QString();
    };
    panel.setText(Box::EDIT_DOGUMTARIHI, dateText(14, MrzDateKind::Birth));
    panel.setText(Box::EDIT_PASS_EXPIRE, dateText(22, MrzDateKind::Expiry));

    // The sex letter is looked for one place either side of its position too.
    QString sex;
    if (line2.size() > 21) {
        for (int position : {21, 20, 22}) {
            const QChar c = line2.at(position - 1);
            if (c == u'M' || c == u'F') {
                sex = c;
                break;
            }
        }
    }
    panel.setText(Box::EDIT_PASS_CINSIYET, sex);
    panel.setText(Box::EDIT_PASS_IDNO, ZoneSlice(line2, 29, 42));
    panel.setText(Box::EDIT_BELGETIPI, QStringLiteral("PASAPORT"));
    panel.setText(Box::EDIT_PASS_LINE1, line1);
    panel.setText(Box::EDIT_PASS_LINE2, line2);
    fillBirthplace(services);
    if (const std::optional<IcaoZone> zone = IcaoZone::parse({line1, line2}))
        markZoneDigits(services, *zone);
    return true;
}

namespace {

// A word after the first zone line belongs to the zone when it holds the filler,
// or when it is a whole zone line without any: a Belgian card's second line is
// often filled to the last position with digits.
bool continuesZone(const QString& word, const QString& firstLine) {
    if (word.contains(u'<'))
        return true;
    if (word.size() != firstLine.size())
        return false;
    return std::all_of(word.begin(), word.end(), [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    });
}

// The shape of a collected zone, as "3x30": its count of lines and their
// length, a length within two of a zone length taken as that length (a line
// may come out a character short or long). Empty when no line was collected.
QString zoneShape(const ZoneLines& lines) {
    qsizetype count = 0;
    while (count < qsizetype(lines.size()) && !lines[size_t(count)].isEmpty())
        ++count;
    if (count == 0)
        return QString();
    qsizetype length = lines[0].size();
    for (qsizetype zoneLength : {30, 36, 44})
        if (std::abs(length - zoneLength) <= 2)
            length = zoneLength;
    return QString::number(count) + u'x' + QString::number(length);
}

// Whose definitions place the fields of a zone of `type`: a type whose documents
// come in more than one zone shape (the German card: two lines of 36 before
// 2010, three of 30 since) describes another shape in a section of its own,
// type + " " + shape + " Alan Tanimlari"; without one the type's section serves.
QString definitionsFor(const SettingsStore& store, const QString& zoneFile, const QString& type,
                       const ZoneLines& lines) {
    const QString shape = zoneShape(lines);
    if (shape.isEmpty())
        return type;
    const QString shaped = type + u' ' + shape;
    return store.readFile(zoneFile).hasSection(shaped + QStringLiteral(" Alan Tanimlari")) ? shaped
                                                                                           : type;
}

} // namespace

bool ReadZoneByDefinition(ReaderContext& services) {
    DocumentWorkspace& ws = services.workspace;
    const QString type = ws.documentTypeName();
    if (type.isEmpty())
        RaiseUserError(QStringLiteral("Kimlik Adı Belirlenmemiş !"));

    ws.ShowStatus(type + QStringLiteral(" Göre Yerleştiriliyor..."));
    ShowReadPage(services);

    if (!ws.recognition().plainText.contains(QStringLiteral("<<<")))
        return false;

    // Line 1 is a word holding the reference text, lines 2 to 4 the words right
    // after it that hold "<" (or are whole zone lines without filler). A short collection ends the
    // walk; a full one lets a later reference word start again.
    ZoneLines lines;
    const QList<SWord>& words = ws.recognition().SWords;
    const QString& reference = ws.referenceText();
    for (qsizetype i = 0; i < words.size() && !reference.isEmpty(); ++i) {
        if (!words.at(i).text.contains(reference))
            continue;
        lines[0] = words.at(i).text;
        qsizetype next = 1;
        for (; next < qsizetype(lines.size()); ++next) {
            if (i + next >= words.size() || !continuesZone(words.at(i + next).text, lines[0]))
                break;
            lines[next] = words.at(i + next).text;
        }
        if (next < qsizetype(lines.size()))
            break;
    }

    const SettingsStore& store = services.store;
    const QString& zoneFile = services.settings.barkodluKimlikTanimFile;
    const QString definitions = definitionsFor(store, zoneFile, type, lines);
    auto field = [&](const char* name) {
        return ReadZoneField(store, zoneFile, definitions, lines, QString::fromLatin1(name));
    };
    FieldPanel& panel = ws.panel();
    writeNames(panel, field("SOYADAD"));

    const QString& separator = services.settings.dateSeparator;
    const QDate today = services.currentDate();
    panel.setText(Box::EDIT_PASS_NO, field("NO"));
    panel.setText(Box::EDIT_PASS_UYRUK, field("UYRUK"));
    panel.setText(Box::EDIT_DOGUMTARIHI,
                  MrzDateToText(field("DOGUMTARIHI"), separator, MrzDateKind::Birth, today));
    panel.setText(Box::EDIT_PASS_CINSIYET, field("CINSIYET"));
    panel.setText(Box::EDIT_PASS_EXPIRE,
                  MrzDateToText(field("SONGECERLILIK"), separator, MrzDateKind::Expiry, today));

    const QString defaults = type + QStringLiteral(" DEFAULTS");
    panel.setText(Box::EDIT_BELGETIPI,
                  store.ReadSetting(zoneFile, defaults, QStringLiteral("BELGE TIPI"),
                                    QStringLiteral("PASAPORT")));
    if (panel.text(Box::EDIT_PASS_UYRUK).isEmpty())
        panel.setText(Box::EDIT_PASS_UYRUK,
                      store.ReadSetting(zoneFile, defaults, QStringLiteral("UYRUK"), QString()));
    fillBirthplace(services);
    return true;
}

void markZoneDigits(ReaderContext& services, const IcaoZone& zone) {
    FieldPanel& panel = services.workspace.panel();
    // A box keeps its colour from an earlier read unless told otherwise.
    for (const ZoneDigit& digit : zone.digits)
        if (!digit.box.isEmpty())
            panel.setColour(digit.box,
                            digit.holds ? FieldPanel::normalColour() : FieldPanel::warningColour());
    const QStringList failed = zone.failedDigitNames();
    services.workspace.setReadNote(failed.isEmpty() ? QString()
                                                    : QStringLiteral("Kontrol hanesi tutmuyor: ") +
                                                          failed.join(QStringLiteral(", ")));
}

bool ReadIcaoZone(ReaderContext& services) {
    DocumentWorkspace& ws = services.workspace;
    const std::optional<IcaoZone> found = IcaoZone::find(ws.recognition().SWords);
    if (!found)
        return false;
    const IcaoZone& zone = *found;
    const QString type =
        zoneTypeName(services.store, services.settings.barkodluKimlikTanimFile, zone);
    ws.setDocumentTypeName(type);
    const bool chipCard = type == DocumentTypeNames::chipCard();
    // The chip card's back joins a front of the same card read before it.
    std::optional<ChipFrontValues> front;
    if (chipCard)
        front = BeginChipCardBack(services, zone);
    ShowReadPage(services);

    FieldPanel& panel = ws.panel();
    // The type first: the identity-number box is checked only under a Turkish type.
    panel.setText(Box::EDIT_BELGETIPI, type);
    writeNames(panel, zone.nameField);
    panel.setText(Box::EDIT_PASS_NO, zone.documentNumber);
    panel.setText(Box::EDIT_PASS_UYRUK, zone.nationality);
    const QString& separator = services.settings.dateSeparator;
    const QDate today = services.currentDate();
    auto dateText = [&](const QString& yymmdd, MrzDateKind kind) {
        return yymmdd.isEmpty() ? QString() : MrzDateToText(yymmdd, separator, kind, today);
    };
    panel.setText(Box::EDIT_DOGUMTARIHI, dateText(zone.birthDate, MrzDateKind::Birth));
    panel.setText(Box::EDIT_PASS_CINSIYET, zone.sex);
    panel.setText(Box::EDIT_PASS_EXPIRE, dateText(zone.expiryDate, MrzDateKind::Expiry));
    panel.setText(Box::EDIT_PASS_IDNO, zone.personalNumber);
    if (chipCard)
        panel.setText(Box::EDIT_TCNO, zone.personalNumber);
    const QLatin1String lineBoxes[] = {Box::EDIT_PASS_LINE1, Box::EDIT_PASS_LINE2,
                                       Box::EDIT_PASS_LINE3};
    for (qsizetype i = 0; i < 3; ++i)
        panel.setText(lineBoxes[i], zone.lines.value(i));
    fillBirthplace(services);
    markZoneDigits(services, zone);
    if (front)
        JoinChipCardSides(services, *front, zone);
    return true;
}

} // namespace zenotra
