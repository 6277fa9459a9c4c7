/*
 * Reads the two sides of the identity card into the field panel. Each reader picks its side,
 * places the page and lets that side's `CardTemplates` entries fill the boxes from the recognised
 * words. It then rewrites single boxes through `repair`, using OCR digit fixes, the series
 * alignment and the value sets of `CardValueSets`. `build` fills the templates once; the readers
 * only read them. On the front the sex is guessed last, from the given names just filled.
 */
#include "reading/CardReader.h"

#include "reading/Aligner.h"
#include "reading/CardValueSets.h"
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

const QString kCardType = DocumentTypeNames::paperCard();

// Test order matters: a name holding a male entry anywhere is male.
const QStringList& maleNames() {
    static const QStringList names = {
        QStringLiteral("KEMAL"),  QStringLiteral("ALİ"),    QStringLiteral("MERT"),
        QStringLiteral("OSMAN"),  QStringLiteral("MEHMET"), QStringLiteral("KADİR"),
        QStringLiteral("HAKAN"),  QStringLiteral("AHMET"),  QStringLiteral("VELİ"),
        QStringLiteral("HASAN"),  QStringLiteral("ATAKAN"), QStringLiteral("ŞABAN"),
        QStringLiteral("ABDUL"),  QStringLiteral("CEM"),    QStringLiteral("MUSTA"),
        QStringLiteral("BAR"),    QStringLiteral("ER"),     QStringLiteral("CÜNEYT"),
        QStringLiteral("LEVENT"), QStringLiteral("FARUK"),  QStringLiteral("FATİH"),
        QStringLiteral("HALİL"),  QStringLiteral("KAZ"),    QStringLiteral("METE"),
        QStringLiteral("MURAT"),  QStringLiteral("NİHAT"),  QStringLiteral("AYKUT"),
        QStringLiteral("ONUR"),
    };
    return names;
}

const QStringList& femaleNames() {
    static const QStringList names = {
        QStringLiteral("AYŞE"),   QStringLiteral("CANAN"),  QStringLiteral("BERNA"),
        QStringLiteral("DENİZ"),  QStringLiteral("HATİCE"), QStringLiteral("SERAP"),
        QStringLiteral("ZEYNEP"), QStringLiteral("SULTAN"), QStringLiteral("HÜLYA"),
        QStringLiteral("DİLEK"),  QStringLiteral("ELİF"),   QStringLiteral("YASEMİN"),
        QStringLiteral("İREM"),   QStringLiteral("FİLİZ"),  QStringLiteral("ESRA"),
        QStringLiteral("YAĞMUR"), QStringLiteral("RAHİME"), QStringLiteral("EMİNE"),
        QStringLiteral("ÖZLEM"),
    };
    return names;
}

bool containsAny(const QString& text, const QStringList& entries) {
    for (const QString& entry : entries) {
        if (text.contains(entry, Qt::CaseSensitive))
            return true;
    }
    return false;
}

// `fix` may be a plain function such as `FixOcrDigits` or a lambda; it gets the box's current
// text, and its result replaces that text.
template <typename Repair> void repair(FieldPanel& panel, const QString& box, Repair fix) {
    panel.setText(box, fix(panel.text(box)));
}

} // namespace

void CardTemplates::build() {
    // Returns before any `AddScanInfo` call once built, so repeated start-up calls add nothing.
    if (m_built)
        return;
    // Front: origin at the centre of the identity number.
    AddScanInfo(m_front, 0, 0, TcNoPattern, Box::EDIT_TCNO);
    AddScanInfo(m_front, 6, 42, NamePattern, Box::EDIT_SOYADI);
    AddScanInfo(m_front, 6, 82, NamePattern, Box::EDIT_ADI);
    AddScanInfo(m_front, 6, 122, NamePattern, Box::EDIT_BABAADI);
    AddScanInfo(m_front, 6, 164, NamePattern, Box::EDIT_ANAADI);
    AddScanInfo(m_front, -90, 203, NamePattern, Box::EDIT_DOGUMYERI);
    AddScanInfo(m_front, 102, 203, DatePattern, Box::EDIT_DOGUMTARIHI);
    AddScanInfo(m_front, -33, -39, SeriesPattern, Box::EDIT_SERI);
    AddScanInfo(m_front, 130, -39, FiveDigitPattern, Box::EDIT_SERINO);

    // Back: origin close to the family number. Printed captions without a field
    // of their own go to the hidden EDIT_NULL and only help the placement.
    AddScanInfo(m_back, -5, 5, FiveDigitPattern, Box::EDIT_NKO_AILESIRANO);
    AddScanInfo(m_back, -97, -96, NamePattern, Box::EDIT_NKO_IL);
    AddScanInfo(m_back, 86, -94, NamePattern, Box::EDIT_NKO_ILCE);
    AddScanInfo(m_back, -3, -48, NamePattern, Box::EDIT_NKO_MAHALLEKOY);
    AddScanInfo(m_back, -129, 1, FourDigitPattern, Box::EDIT_NKO_CILTNO);
    AddScanInfo(m_back, 120, 0, FourDigitPattern, Box::EDIT_NKO_SIRANO);
    AddScanInfo(m_back, -142, -146, NamePattern, Box::EDIT_MEDENIHALI);
    AddScanInfo(m_back, -11, -148, NamePattern, Box::EDIT_NULL);
    AddScanInfo(m_back, 120, -147, BloodGroupPattern, Box::EDIT_KANGRUBU);
    AddScanInfo(m_back, -96, 45, NamePattern, Box::EDIT_NULL);
    AddScanInfo(m_back, 87, 49, NamePattern, Box::EDIT_NULL);
    AddScanInfo(m_back, -97, 96, DigitsPattern, Box::EDIT_NULL);
    m_built = true;
}

void ReadCardFront(ReaderContext& services, const CardTemplates& templates) {
    DocumentWorkspace& ws = services.workspace;
    ws.setActivePage(SidePage::Front);
    ShowReadPage(services);

    FieldPanel& panel = ws.panel();
    ReadByTemplate(templates.front(), ws.recognition().SWords, panel);

    const QString separator = services.settings.dateSeparator;
    repair(panel, Box::EDIT_DOGUMTARIHI,
           [&](const QString& t) { return NormaliseDate(FixOcrDigits(t), separator); });
    repair(panel, Box::EDIT_TCNO, TcNoFromWord);
    // A series read as "W12" aligns to "W12" and, since W is not among the series letters, is
    // settled to "V12". A leading "_", left where the alignment found no letter, is kept as it is.
    repair(panel, Box::EDIT_SERI,
           [](const QString& t) { return CardValueSets::settleSeries(AlignSeries(t)); });
    repair(panel, Box::EDIT_SERINO, OcrDigitsOnly);
    // Set outright rather than read, because the front template has no entry for this box.
    panel.setText(Box::EDIT_PASS_UYRUK, QStringLiteral("TC"));
    // Runs after the template read and the repairs, so the guess uses the given names just placed
    // in `EDIT_ADI`.
    InferSexFromName(panel);
    panel.setText(Box::EDIT_BELGETIPI, kCardType);
}

void ReadCardBack(ReaderContext& services, const CardTemplates& templates) {
    DocumentWorkspace& ws = services.workspace;
    ws.setActivePage(SidePage::Back);
    ShowReadPage(services);

    FieldPanel& panel = ws.panel();
    ReadByTemplate(templates.back(), ws.recognition().SWords, panel);

    repair(panel, Box::EDIT_NKO_CILTNO, FixOcrDigits);
    repair(panel, Box::EDIT_NKO_AILESIRANO, FixOcrDigits);
    repair(panel, Box::EDIT_NKO_SIRANO, FixOcrDigits);
    // For example, "ARH+" equals "A RH+" apart from the blanks and comes back as "A RH+". "ORH+"
    // is 0.5 from "0 RH+", since O and 0 look alike, and at least 1 from every other group, so it
    // becomes "0 RH+".
    repair(panel, Box::EDIT_KANGRUBU, CardValueSets::settleBloodGroup);
    panel.setText(Box::EDIT_BELGETIPI, kCardType);
}

void InferSexFromName(FieldPanel& panel) {
    const QString given = panel.text(Box::EDIT_ADI);
    // Male entries are tested first, so given names holding one of each, such as "ALİ CANAN", give
    // "M".
    if (containsAny(given, maleNames()))
        panel.setText(Box::EDIT_PASS_CINSIYET, QStringLiteral("M"));
    else if (containsAny(given, femaleNames()))
        panel.setText(Box::EDIT_PASS_CINSIYET, QStringLiteral("F"));
}

} // namespace zenotra
