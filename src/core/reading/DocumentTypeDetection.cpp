/*
 * Decides a page's document type in two ways. findReference looks for a custom type's reference
 * text from section "Kimlik Ref Alanlari" in the recognised text, and converts the top of the
 * matching word from 150-dpi units to page pixels. DetectTurkishCard adds marking-word and
 * passport evidence to two template scores to pick a card side. DetectByReference and
 * ChooseDocumentType store their result in the workspace as the current type name, and the fixed
 * type names also head the chooser's list.
 */
#include "reading/DocumentTypeDetection.h"

#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "workspace/DocumentWorkspace.h"
#include "workspace/Interaction.h"
#include "workspace/Resolution.h"

#include <cmath>

namespace zenotra {

namespace DocumentTypeDetection {

QString frontCardType() {
    return QStringLiteral("TC Nüfus Cüzdanı-Ön Yüz");
}
QString backCardType() {
    return QStringLiteral("TC Nüfus Cüzdanı-Arka Yüz");
}
QString passportType() {
    return QStringLiteral("PASAPORT");
}
QString chipCardFrontType() {
    return QStringLiteral("TC Kimlik Kartı-Ön Yüz");
}
QString frontSideLabel() {
    return QStringLiteral("NUFUSON");
}
QString backSideLabel() {
    return QStringLiteral("NUFUSARKA");
}

namespace {

const QString kRefSection = QStringLiteral("Kimlik Ref Alanlari");

// Scales by the effective dpi over 150: a top of 100 units gives 200 pixels when Dpi::effective
// returns 300.
int toPagePixels(int y150, double resolution) {
    // Halves go to the even neighbour.
    return static_cast<int>(std::nearbyint(double(y150) * Dpi::effective(resolution) / 150.0));
}

} // namespace

std::optional<ReferenceMatch> findReference(const IniFile& source, const RecognitionResult& page,
                                            double resolution) {
    std::optional<ReferenceMatch> found;
    // Every key is tried, so when several references occur in the text, the last key in file order
    // overrides the earlier matches.
    for (const QString& type : source.keys(kRefSection)) {
        const QString reference = source.value(kRefSection, type).value_or(QString());
        if (reference.isEmpty() || !page.plainText.contains(reference))
            continue;
        ReferenceMatch match{type, reference, std::nullopt};
        // The last word containing the whole reference sets the position; a reference split over
        // several words leaves it nullopt even though the plain text matched.
        for (const SWord& word : page.SWords) {
            if (word.text.contains(reference))
                match.referencePosition = toPagePixels(word.y1, resolution);
        }
        found = match;
    }
    return found;
}

bool DetectByReference(const IniFile& source, DocumentWorkspace& workspace,
                       Interaction& interaction) {
    // Back to page pixels with the resolution the word boxes were scaled with.
    const auto match = findReference(source, workspace.recognition(), workspace.scanResolution());
    // Without a match the workspace's type name, reference text and position stay as they were.
    if (!match)
        return false;
    workspace.setDocumentTypeName(match->typeName);
    workspace.setReferenceText(match->referenceText);
    workspace.setReferencePosition(match->referencePosition);
    if (workspace.debugPageVisible())
        interaction.showMessage(QStringLiteral("Bulunan OzelKimlik : ") + match->typeName +
                                QStringLiteral(" Ref Alanı:") + match->referenceText);
    return true;
}

CardDecision DetectTurkishCard(double frontScore, double backScore, const RecognitionResult& page,
                               const Settings& settings) {
    double front = frontScore;
    double back = backScore;
    // Both bounds are strict: a word whose top equals the band's minimum does not count.
    for (const SWord& word : page.SWords) {
        if (!settings.onRefWord.isEmpty() && word.text.contains(settings.onRefWord) &&
            word.y1 > settings.onRefYMin && word.y2 < settings.onRefYMax)
            front += 1;
        if (!settings.arkaRefWord.isEmpty() && word.text.contains(settings.arkaRefWord) &&
            word.y1 > settings.arkaRefYMin && word.y2 < settings.arkaRefYMax)
            back += 1;
    }
    // Each passport sign lowers both sides by one, so a page with both signs loses two on each
    // side.
    if (page.plainText.contains(QStringLiteral("PASSPORT"))) {
        front -= 1;
        back -= 1;
    }
    if (page.plainText.contains(QStringLiteral("<<<<<"))) {
        front -= 1;
        back -= 1;
    }
    // The decision starts at score 0 with no side. A side wins only above zero, and back must beat
    // front strictly, so a tie goes to front. Example: scores 0.4 and 0.3, one front word and
    // "PASSPORT" give front 0.4 and back -0.7, so the decision is NUFUSON at 0.4.
    CardDecision decision;
    if (front > decision.score) {
        decision.score = front;
        decision.side = frontSideLabel();
    }
    if (back > decision.score) {
        decision.score = back;
        decision.side = backSideLabel();
    }
    // When neither side rises above zero, the score compared is 0 and the side stays empty.
    decision.isCard = decision.score > settings.minScore;
    return decision;
}

QStringList chooserEntries(const IniFile& layoutDefinitions) {
    // Section names are appended without removing any that repeat a fixed entry.
    return QStringList{frontCardType(), backCardType(), chipCardFrontType(), passportType()} +
           layoutDefinitions.sectionNames();
}

QString pageCaption(SidePage page) {
    switch (page) {
    case SidePage::Front:
        return QStringLiteral("Ön Yüz");
    case SidePage::Back:
        return QStringLiteral("Arka Yüz");
    case SidePage::Debug:
        return QStringLiteral("Debug");
    case SidePage::Original:
        return QStringLiteral("TabOrj");
    }
    // An enum value not listed above yields an empty caption.
    return QString();
}

std::optional<QString> ChooseDocumentType(DocumentWorkspace& workspace,
                                          const IniFile& layoutDefinitions,
                                          Interaction& interaction) {
    // Cleared first, so a cancelled chooser leaves no type name behind.
    workspace.setDocumentTypeName(QString());
    auto chosen =
        interaction.chooseItem(QStringLiteral("Kimlik Seçimi"), chooserEntries(layoutDefinitions));
    if (!chosen)
        return std::nullopt;
    QString type = *chosen;
    // An entry naming neither side gets the active page's caption: "PASAPORT" with the front page
    // active becomes "PASAPORT-Ön Yüz", and with the debug page active it becomes
    // "PASAPORT-Debug".
    if (!type.contains(pageCaption(SidePage::Front)) && !type.contains(pageCaption(SidePage::Back)))
        type += u'-' + pageCaption(workspace.activePage());
    workspace.setDocumentTypeName(type);
    // The entry is returned without the suffix, not the name just stored.
    return chosen;
}

} // namespace DocumentTypeDetection

} // namespace zenotra
