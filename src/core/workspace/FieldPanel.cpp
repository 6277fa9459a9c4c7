/*
 * Keeps the field boxes as three parallel lists built from one static table: the boxes, the texts
 * at the last markUnedited, and one change handler per box. Names are found by indexOf, exact
 * first and then without regard to case; the program's own names go through knownIndex, which
 * reports a miss, while box and contains stay silent. Every setter runs in the panel's thread and
 * does nothing when the value is unchanged; setText also runs the box's handler, and clearAll and
 * markUnedited set the baseline that editedBoxes compares against.
 */
#include "workspace/FieldPanel.h"

#include "logging/LogCategories.h"
#include "workspace/OwnerThread.h"

#include <atomic>

namespace zenotra {

namespace {

// The starting state of one box; page and visible are only initial values, which setVisible may
// change later.
struct BoxSpec {
    const char* name;
    const char* label;
    FieldPage page;
    bool visible;
};

// The boxes in the window's order, with their captions.
const BoxSpec kBoxes[] = {
    {"EDIT_BELGETIPI", "Türü", FieldPage::Front, true},
    {"EDIT_KIMLIKID", ".", FieldPage::Front, true},
    {"EDIT_PASS_NO", "Pass No/Tarih ", FieldPage::Front, true},
    {"EDIT_PASS_EXPIRE", ".", FieldPage::Front, true},
    {"EDIT_TCNO", "TC Kimlik No", FieldPage::Front, true},
    {"EDIT_SOYADI", "Soyadı", FieldPage::Front, true},
    {"EDIT_ADI", "Adı", FieldPage::Front, true},
    {"EDIT_DOGUMTARIHI", "Doğum Tarihi", FieldPage::Front, true},
    {"EDIT_PASS_CINSIYET", "Cinsiyet", FieldPage::Front, true},
    {"EDIT_PASS_UYRUK", "Uyruk", FieldPage::Front, true},
    {"EDIT_SERINO", " Nüfus Seri No", FieldPage::Front, true},
    {"EDIT_SERI", "Nüfus Seri", FieldPage::Front, false},
    {"EDIT_DOGUMYERI", "Doğum Yeri", FieldPage::Front, true},
    {"EDIT_BABAADI", "Baba Adı", FieldPage::Front, true},
    {"EDIT_ANAADI", "Ana Adı", FieldPage::Front, true},
    {"ERef", "Ref Alanı", FieldPage::Front, false},
    {"EDIT_PASS_LINE1", ".", FieldPage::Front, false},
    {"EDIT_PASS_LINE2", ".", FieldPage::Front, false},
    {"EDIT_PASS_LINE3", ".", FieldPage::Front, false},
    {"EDIT_ONYUZ", "", FieldPage::Front, true},
    {"EDIT_NKO_IL", "İl", FieldPage::Back, true},
    {"EDIT_NKO_ILCE", "İlçe", FieldPage::Back, true},
    {"EDIT_NKO_MAHALLEKOY", "Mah", FieldPage::Back, true},
    {"EDIT_NKO_CILTNO", "Cilt No", FieldPage::Back, true},
    {"EDIT_NKO_AILESIRANO", "Aile Sıra No", FieldPage::Back, true},
    {"EDIT_NKO_SIRANO", "Sıra", FieldPage::Back, true},
    {"EDIT_MEDENIHALI", "M. Hali", FieldPage::Back, true},
    {"EDIT_KANGRUBU", "Kan", FieldPage::Back, true},
    {"EDIT_CITARIHI", "Geliş - Ayrılış", FieldPage::Back, true},
    {"EDIT_COUTTARIHI", "- ", FieldPage::Back, true},
    {"Edit_ODANO", "Oda No", FieldPage::Back, true},
    {"EDIT_TELEFON", "Tel", FieldPage::Back, true},
    {"EDIT_EMAIL", "EMail", FieldPage::Back, true},
    {"EDIT_ADRES", "Adres", FieldPage::Back, true},
    {"EDIT_PASS_IDNO", "Pasaport IDNo", FieldPage::Back, true},
    {"EDIT_C_VERILISTARIHI", "Ver Tarih", FieldPage::Back, false},
    {"EDIT_ARKAYUZ", "", FieldPage::Back, false},
    {"EDIT_NULL", "EDIT_NULL", FieldPage::Debug, false},
};

// The one box that clearAll skips; it starts with kNullText instead of an empty text.
const QString kNullBox = QStringLiteral("EDIT_NULL");
const QString kNullText = QStringLiteral("Silmeyin!");

// A function-local static, so the environment variable is read once, on first use; it is atomic so
// that reads and setStrictNames from different threads do not race.
std::atomic<bool>& strictFlag() {
    static std::atomic<bool> flag(qEnvironmentVariableIsSet("ZENOTRA_STRICT_FIELD_NAMES"));
    return flag;
}

} // namespace

QColor FieldPanel::normalColour() {
    return QColor(Qt::white);
}

QColor FieldPanel::warningColour() {
    return QColor(0xFF, 0xAA, 0xAA);
}

// The three lists grow together, one entry per table row, so index i means the same box in each;
// setText, setChangeHandler and editedBoxes rely on this.
FieldPanel::FieldPanel(QObject* parent) : QObject(parent) {
    for (const BoxSpec& spec : kBoxes) {
        FieldBox b;
        b.name = QString::fromUtf8(spec.name);
        b.label = QString::fromUtf8(spec.label);
        b.page = spec.page;
        b.visible = spec.visible;
        b.colour = normalColour();
        if (b.name == kNullBox)
            b.text = kNullText;
        m_boxes << b;
        // The starting texts become the first baseline, so an untouched panel, EDIT_NULL's
        // placeholder included, reports no edited boxes.
        m_unedited << b.text;
        m_handlers << ChangeHandler();
    }
}

// Two passes, so an exact name wins over one that differs only in case; for example "edit_odano"
// misses the first pass and finds "Edit_ODANO" in the second. Returns -1 when neither pass
// matches.
qsizetype FieldPanel::indexOf(const QString& name) const {
    for (qsizetype i = 0; i < m_boxes.size(); ++i) {
        if (m_boxes.at(i).name == name)
            return i;
    }
    for (qsizetype i = 0; i < m_boxes.size(); ++i) {
        if (m_boxes.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Returns -1 after the warning unless strict names stop the process; Q_ASSERT_X aborts only in
// debug builds, and callers treat -1 as a no-op.
qsizetype FieldPanel::knownIndex(const QString& name) const {
    const qsizetype i = indexOf(name);
    if (i < 0) {
        qCWarning(lcWorkspace) << "no field box is named" << name;
        Q_ASSERT_X(false, "FieldPanel", "no field box of that name");
        if (strictNames())
            qFatal("no field box is named %s", qPrintable(name));
    }
    return i;
}

bool FieldPanel::strictNames() {
    return strictFlag().load();
}

void FieldPanel::setStrictNames(bool on) {
    strictFlag().store(on);
}

const FieldBox* FieldPanel::box(const QString& name) const {
    const qsizetype i = indexOf(name);
    // Uses indexOf, not knownIndex, so an unknown name gives nullptr without a warning.
    return i < 0 ? nullptr : &m_boxes.at(i);
}

QString FieldPanel::text(const QString& name) const {
    const qsizetype i = knownIndex(name);
    // An unknown name reads as an empty QString, the same as an empty box.
    return i < 0 ? QString() : m_boxes.at(i).text;
}

void FieldPanel::setText(const QString& name, const QString& text) {
    if (!inOwnerThread(this))
        return callInOwnerThread(this, [&] { setText(name, text); });
    const qsizetype i = knownIndex(name);
    // An unchanged text emits nothing and runs no handler.
    if (i < 0 || m_boxes.at(i).text == text)
        return;
    m_boxes[i].text = text;
    // The signal and the handler get the stored name, not the argument, so a name that differs
    // only in case still reports the box's own spelling; the handler runs after the text is stored
    // and may change the panel itself.
    emit textChanged(m_boxes.at(i).name);
    if (m_handlers.at(i))
        m_handlers.at(i)(*this, m_boxes.at(i).name);
}

void FieldPanel::setTextIfPresent(const QString& name, const QString& text) {
    // contains matches without regard to case too, so the later knownIndex in setText finds the
    // same box and stays silent.
    if (contains(name))
        setText(name, text);
}

void FieldPanel::setColour(const QString& name, const QColor& colour) {
    if (!inOwnerThread(this))
        return callInOwnerThread(this, [&] { setColour(name, colour); });
    const qsizetype i = knownIndex(name);
    if (i < 0 || m_boxes.at(i).colour == colour)
        return;
    m_boxes[i].colour = colour;
    emit colourChanged(m_boxes.at(i).name);
}

void FieldPanel::setVisible(const QString& name, bool visible) {
    if (!inOwnerThread(this))
        return callInOwnerThread(this, [&] { setVisible(name, visible); });
    const qsizetype i = knownIndex(name);
    if (i < 0 || m_boxes.at(i).visible == visible)
        return;
    m_boxes[i].visible = visible;
    emit visibilityChanged(m_boxes.at(i).name);
}

void FieldPanel::setLabel(const QString& name, const QString& label) {
    if (!inOwnerThread(this))
        return callInOwnerThread(this, [&] { setLabel(name, label); });
    const qsizetype i = knownIndex(name);
    if (i < 0 || m_boxes.at(i).label == label)
        return;
    m_boxes[i].label = label;
    emit labelChanged(m_boxes.at(i).name);
}

void FieldPanel::setChangeHandler(const QString& name, ChangeHandler handler) {
    // Not redirected to the owner thread; it replaces any earlier handler, so each box has at most
    // one.
    const qsizetype i = knownIndex(name);
    if (i >= 0)
        m_handlers[i] = std::move(handler);
}

void FieldPanel::clearAll() {
    if (!inOwnerThread(this))
        return callInOwnerThread(this, [&] { clearAll(); });
    // The whole loop runs in the owner thread, so setText does not redirect each box again; it
    // runs handlers only for boxes that were not already empty.
    for (qsizetype i = 0; i < m_boxes.size(); ++i) {
        if (m_boxes.at(i).name != kNullBox)
            setText(m_boxes.at(i).name, QString());
    }
    // The empty panel then becomes the baseline.
    markUnedited();
}

void FieldPanel::markUnedited() {
    if (!inOwnerThread(this))
        return callInOwnerThread(this, [&] { markUnedited(); });
    // Snapshots every box, EDIT_NULL included.
    for (qsizetype i = 0; i < m_boxes.size(); ++i)
        m_unedited[i] = m_boxes.at(i).text;
}

// Compares each text with its snapshot, in panel order. Example: after markUnedited with EDIT_ADI
// "ALI", typing "VELI" lists the box, and typing "ALI" again removes it from the list.
QStringList FieldPanel::editedBoxes() const {
    QStringList edited;
    for (qsizetype i = 0; i < m_boxes.size(); ++i) {
        if (m_boxes.at(i).text != m_unedited.at(i))
            edited << m_boxes.at(i).name;
    }
    return edited;
}

} // namespace zenotra
