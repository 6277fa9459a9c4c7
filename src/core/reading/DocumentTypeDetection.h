#pragma once

#include "workspace/RecognitionResult.h"

#include <QString>
#include <QStringList>

#include <optional>

#include "workspace/DocumentWorkspace.h"

namespace zenotra {

class IniFile;
class Interaction;
struct Settings;

// The driver's decisions after recognition: which document type a page is.
namespace DocumentTypeDetection {

QString frontCardType(); // "TC Nüfus Cüzdanı-Ön Yüz"
QString backCardType();  // "TC Nüfus Cüzdanı-Arka Yüz"
QString passportType();  // "PASAPORT"
// The chip card's front; its back is read by its zone.
QString chipCardFrontType(); // "TC Kimlik Kartı-Ön Yüz"
QString frontSideLabel();    // "NUFUSON"
QString backSideLabel();     // "NUFUSARKA"

struct ReferenceMatch {
    QString typeName;
    QString referenceText;
    std::optional<int> referencePosition; // page pixels
};

// Walks section "Kimlik Ref Alanlari" of `source` in file order; the last line whose
// reference text occurs in the plain text wins. `resolution` converts the word's
// top edge from 150-dpi units to page pixels.
std::optional<ReferenceMatch> findReference(const IniFile& source, const RecognitionResult& page,
                                            double resolution);

// DetectByReference on the workspace: sets the current type, reference text and
// position; shows the debug message when the debug page is shown.
bool DetectByReference(const IniFile& source, DocumentWorkspace& workspace,
                       Interaction& interaction);

struct CardDecision {
    bool isCard = false;
    QString side; // frontSideLabel(), backSideLabel() or empty
    double score = 0;
};

// The side decision from the two template scores, the marking words in their bands
// and the passport penalties.
CardDecision DetectTurkishCard(double frontScore, double backScore, const RecognitionResult& page,
                               const Settings& settings);

// The entries the type chooser offers.
QStringList chooserEntries(const IniFile& layoutDefinitions);

// The caption of a side page of the main window.
QString pageCaption(SidePage page);

// The type chooser. When the clerk confirms, the current document-type name becomes
// the entry with the active side's caption appended when it names no side, and the
// entry itself is returned (the driver chooses the reader by it); nullopt when
// cancelled.
std::optional<QString> ChooseDocumentType(DocumentWorkspace& workspace,
                                          const IniFile& layoutDefinitions,
                                          Interaction& interaction);

} // namespace DocumentTypeDetection

} // namespace zenotra
