/*
 * Joins the two sides of the chip identity card in the field panel. The front's values come from
 * ChipCardFront::read. zoneValues turns the back's zone into panel-form values, each marked with
 * whether the zone vouches for it: names and sex always, the identity number when it is valid, and
 * the rest when their check digit holds. Before either side is written, sameCard decides whether
 * the panel already holds this card. ReadChipCardFront parses the zone lines kept in the panel,
 * and BeginChipCardBack takes the front values kept there. A mismatch drops them; otherwise
 * JoinChipCardSides merges both. The panel is the only state shared between the two reads.
 */
#include "reading/ChipCardReader.h"

#include "reading/IcaoZone.h"
#include "reading/ReadPage.h"
#include "reading/ReaderContext.h"
#include "reading/TextRoutines.h"
#include "settings/Settings.h"
#include "workspace/DocumentTypeNames.h"
#include "workspace/DocumentWorkspace.h"
#include "workspace/FieldBoxNames.h"

#include <QStringList>

namespace zenotra {

namespace {

// The zone's values in the field panel's form, each with whether the zone
// vouches for it.
struct ZoneValue {
    QString text;
    bool vouched = false;
};

struct ZoneValues {
    ZoneValue tcNo, surname, givenNames, birthDate, sex, documentNumber, expiryDate;
};

// A box with no check digit in the zone counts as not holding, so its value is not vouched for.
bool digitHolds(const IcaoZone& zone, QLatin1String box) {
    for (const ZoneDigit& d : zone.digits) {
        if (d.box == box)
            return d.holds;
    }
    return false;
}

// Dates go from the zone's yymmdd to the panel's separator form, with the date kind and the
// context's current date passed along. An empty zone date stays empty instead of being converted.
ZoneValues zoneValues(const ReaderContext& services, const IcaoZone& zone) {
    const QString& separator = services.settings.dateSeparator;
    const QDate today = services.currentDate();
    auto date = [&](const QString& yymmdd, MrzDateKind kind) {
        return yymmdd.isEmpty() ? QString() : MrzDateToText(yymmdd, separator, kind, today);
    };
    // Splits the zone's single name field into surname and given names.
    const MrzName name = SplitMrzName(zone.nameField);
    ZoneValues z;
    // Names and sex have no check digit, but the zone prints them for machines.
    z.surname = {name.surname, true};
    z.givenNames = {name.givenNames, true};
    z.sex = {zone.sex, true};
    z.tcNo = {zone.personalNumber, IsValidTcNo(zone.personalNumber)};
    z.documentNumber = {zone.documentNumber, digitHolds(zone, Box::EDIT_PASS_NO)};
    z.birthDate = {date(zone.birthDate, MrzDateKind::Birth),
                   digitHolds(zone, Box::EDIT_DOGUMTARIHI)};
    z.expiryDate = {date(zone.expiryDate, MrzDateKind::Expiry),
                    digitHolds(zone, Box::EDIT_PASS_EXPIRE)};
    return z;
}

// Two sides of one card share its number, its document number, or the birth
// date with the surname.
bool sameCard(const ChipFrontValues& f, const ZoneValues& z) {
    // An empty value never matches, so two sides that both lack a field are not counted as the
    // same card.
    auto same = [](const QString& a, const QString& b) { return !a.isEmpty() && a == b; };
    // The birth date alone is not enough and needs the surname too, compared in the zone's
    // spelling. For example, front "ŞAHİN" becomes "SAHIN" and matches a zone surname "SAHIN".
    return same(f.tcNo, z.tcNo.text) || same(f.documentNumber, z.documentNumber.text) ||
           (same(f.birthDate, z.birthDate.text) &&
            same(ChipCardFront::zoneSpelling(f.surname), z.surname.text));
}

// Reads back what an earlier front read wrote, from the same boxes writeFront uses, plus
// nationality.
ChipFrontValues valuesInPanel(const FieldPanel& panel) {
    ChipFrontValues v;
    v.tcNo = panel.text(Box::EDIT_TCNO);
    v.surname = panel.text(Box::EDIT_SOYADI);
    v.givenNames = panel.text(Box::EDIT_ADI);
    v.birthDate = panel.text(Box::EDIT_DOGUMTARIHI);
    v.sex = panel.text(Box::EDIT_PASS_CINSIYET);
    v.documentNumber = panel.text(Box::EDIT_PASS_NO);
    v.expiryDate = panel.text(Box::EDIT_PASS_EXPIRE);
    v.nationality = panel.text(Box::EDIT_PASS_UYRUK);
    return v;
}

// The zone of a chip card's back read earlier into the panel.
std::optional<IcaoZone> zoneInPanel(const FieldPanel& panel) {
    // Only a panel whose type box holds the chip card's name can hold this card's back. Empty line
    // boxes are skipped, so the parse sees only the lines present.
    if (panel.text(Box::EDIT_BELGETIPI) != DocumentTypeNames::chipCard())
        return std::nullopt;
    QStringList lines;
    for (QLatin1String box : {Box::EDIT_PASS_LINE1, Box::EDIT_PASS_LINE2, Box::EDIT_PASS_LINE3}) {
        if (!panel.text(box).isEmpty())
            lines << panel.text(box);
    }
    return IcaoZone::parse(lines);
}

// Nationality is not written here; ReadChipCardFront writes "TUR" itself.
void writeFront(FieldPanel& panel, const ChipFrontValues& f) {
    panel.setText(Box::EDIT_TCNO, f.tcNo);
    panel.setText(Box::EDIT_SOYADI, f.surname);
    panel.setText(Box::EDIT_ADI, f.givenNames);
    panel.setText(Box::EDIT_DOGUMTARIHI, f.birthDate);
    panel.setText(Box::EDIT_PASS_CINSIYET, f.sex);
    panel.setText(Box::EDIT_PASS_NO, f.documentNumber);
    panel.setText(Box::EDIT_PASS_EXPIRE, f.expiryDate);
}

// Notes accumulate, joined by "; ", so an earlier note on the same record is kept.
void appendNote(DocumentWorkspace& ws, const QString& note) {
    const QString before = ws.readNote();
    ws.setReadNote(before.isEmpty() ? note : before + QStringLiteral("; ") + note);
}

} // namespace

bool IsChipCardFront(const QList<SWord>& words) {
    return ChipCardFront::labelCount(words) >= ChipCardFront::kLabelsOfFront;
}

void ReadChipCardFront(ReaderContext& services) {
    DocumentWorkspace& ws = services.workspace;
    FieldPanel& panel = ws.panel();
    const ChipFrontValues front =
        ChipCardFront::read(ws.recognition().SWords, services.settings.dateSeparator);
    std::optional<IcaoZone> back = zoneInPanel(panel);
    // A back that shares no key with this front belongs to another card and is dropped, so the
    // front is written alone.
    if (back && !sameCard(front, zoneValues(services, *back)))
        back.reset();

    const QString type = DocumentTypeNames::chipCard();
    ws.setDocumentTypeName(type);
    ws.setActivePage(SidePage::Front);
    // Per the header, a kept back stays in the panel for the join; otherwise the record is cleared
    // as for any front read.
    ShowReadPage(services, back ? FrontPanel::Keep : FrontPanel::AsSet);
    // The type first: the identity-number box is checked only under a Turkish type.
    panel.setText(Box::EDIT_BELGETIPI, type);
    panel.setText(Box::EDIT_PASS_UYRUK, QStringLiteral("TUR"));
    if (back)
        JoinChipCardSides(services, front, *back);
    else
        writeFront(panel, front);
}

std::optional<ChipFrontValues> BeginChipCardBack(ReaderContext& services, const IcaoZone& zone) {
    DocumentWorkspace& ws = services.workspace;
    const FieldPanel& panel = ws.panel();
    std::optional<ChipFrontValues> front;
    if (panel.text(Box::EDIT_BELGETIPI) == DocumentTypeNames::chipCard())
        front = valuesInPanel(panel);
    // The same check as for the front, the other way round: front values of another card are
    // dropped.
    if (front && !sameCard(*front, zoneValues(services, zone)))
        front.reset();
    // The panel is cleared only when it holds nothing of this same card.
    if (!front)
        ClearReadPanel(services);
    ws.setActivePage(SidePage::Back);
    return front;
}

void JoinChipCardSides(ReaderContext& services, const ChipFrontValues& front,
                       const IcaoZone& zone) {
    FieldPanel& panel = services.workspace.panel();
    const ZoneValues z = zoneValues(services, zone);
    struct Shared {
        QLatin1String box;
        const char* caption;
        QString printed;
        ZoneValue machine;
        bool name;
    };
    const Shared shared[] = {
        {Box::EDIT_TCNO, "TC No", front.tcNo, z.tcNo, false},
        {Box::EDIT_SOYADI, "Soyadı", front.surname, z.surname, true},
        {Box::EDIT_ADI, "Adı", front.givenNames, z.givenNames, true},
        {Box::EDIT_DOGUMTARIHI, "Doğum Tarihi", front.birthDate, z.birthDate, false},
        {Box::EDIT_PASS_CINSIYET, "Cinsiyet", front.sex, z.sex, false},
        {Box::EDIT_PASS_NO, "Belge No", front.documentNumber, z.documentNumber, false},
        {Box::EDIT_PASS_EXPIRE, "Son Geçerlilik", front.expiryDate, z.expiryDate, false},
    };
    QStringList differing;
    QList<QLatin1String> marked;
    // A side with an empty value takes the other side's value. Equal values keep one. For example,
    // printed "A12B34567" against zone "A12B34568" with its check digit holding gives the zone's
    // value, is marked, and adds "Belge No" to the note.
    for (const Shared& s : shared) {
        const QString& machine = s.machine.text;
        QString value;
        if (s.printed.isEmpty()) {
            value = machine;
        } else if (machine.isEmpty()) {
            value = s.printed;
        } else if ((s.name ? ChipCardFront::zoneSpelling(s.printed) : s.printed) == machine) {
            // A name keeps the letters the zone cannot spell.
            value = s.name ? s.printed : machine;
        } else {
            // The zone wins where it vouches for its value; else the print does.
            value = s.machine.vouched ? machine : s.printed;
            differing << QString::fromUtf8(s.caption);
            marked << s.box;
        }
        panel.setText(s.box, value);
    }
    for (QLatin1String box : marked)
        panel.setColour(box, FieldPanel::warningColour());
    // Captions follow the table's order, e.g. "Ön ve arka yüz farklı: Belge No, Son Geçerlilik".
    if (!differing.isEmpty())
        appendNote(services.workspace, QStringLiteral("Ön ve arka yüz farklı: ") +
                                           differing.join(QStringLiteral(", ")));
}

} // namespace zenotra
