/*
 * Drives the mapping editor for one form at a time. selectForm loads that form's table file and
 * its caption and class settings, then adds a row for each mapped panel box the table lacks. A
 * drag goes through the ControlPicker: dragStart, then dragMove, then dragRelease. A release on an
 * accepted window stores the picked control in the selected row and moves the selection on. save
 * and clear both ask first; save writes the caption and class settings before the table file. Each
 * change to what is shown ends with the changed signal.
 */
#include "transfer/MappingEditor.h"

#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"
#include "workspace/FieldPanel.h"
#include "workspace/Interaction.h"

#include <QFileInfo>

namespace zenotra {

namespace {

// Form 2 has caption and class settings of its own. Any other number uses form 1's, in line with
// the clamp in selectForm.
const SettingKey& captionKey(int form) {
    return form == 2 ? Keys::Form2Adi : Keys::FormAdi;
}

const SettingKey& classKey(int form) {
    return form == 2 ? Keys::Form2Class : Keys::FormClass;
}

// Reads a setting's text, passing the key's own default.
QString read(const SettingsStore& store, const SettingKey& key) {
    return store.text(key.sectionName(), key.keyName(), key.defaultText());
}

} // namespace

MappingEditor::MappingEditor(const SettingsStore& store, QString configFolder,
                             const FieldPanel& panel, Desktop& desktop, Interaction& interaction,
                             QObject* parent)
    : QObject(parent), m_store(store), m_configFolder(std::move(configFolder)), m_panel(panel),
      m_desktop(desktop), m_interaction(interaction), m_picker(desktop) {}

QString MappingEditor::startMessage() {
    return QStringLiteral("Listeden Alanı Seçip Eşleştirmek İstediğiniz Alana Hedefi Sürükleyiniz");
}

QString MappingEditor::webHint() {
    // The hint's two sentences stand on lines of their own.
    return QStringLiteral("Web Sayfasına Aktarım Yapmak İçin Sadece Adı Alanını Adres Bara "
                          "Tanıtmanız Yeterlidir.\n"
                          "Web formdaki alan adı eşlemelerini lütfen ayarlar kısmından ayrıca "
                          "yapınız");
}

// The folder and the file name are joined as they are, so m_configFolder has to end with a
// separator already.
QString MappingEditor::filePath(int form) const {
    return m_configFolder + MappingTable::fileName(form);
}

// Resets any drag, then loads form 1. The web flag is read with the default false and passed
// through setWebMode, which writes it back and shows the hint when it is on.
void MappingEditor::start() {
    m_picker.reset();
    selectForm(1);
    const SettingKey& web = Keys::WebSayfasinaAktarim;
    setWebMode(m_store.flag(web.sectionName(), web.keyName(), false));
}

void MappingEditor::selectForm(int form) {
    // Any value other than 2 selects form 1.
    m_form = form == 2 ? 2 : 1;
    m_table.clear();
    QString error;
    // A failed load is reported, but the editor carries on. load leaves the table as it was, which
    // clear has just emptied, so the rows then come only from addMissingRows.
    if (!m_table.load(filePath(m_form), &error))
        m_interaction.showError(QStringLiteral("Eşleştirme dosyası okunamadı: ") +
                                filePath(m_form) + QStringLiteral(" (") + error + u')');
    // Reloading from the settings drops any caption and class taken by a drop but not yet saved.
    m_caption = read(m_store, captionKey(m_form));
    m_class = read(m_store, classKey(m_form));
    addMissingRows();
    // With no row selected, the next drop goes to row 0.
    m_selected = -1;
    m_message = startMessage();
    emit changed();
}

void MappingEditor::addMissingRows() {
    m_table.addMissingRows(m_panel);
}

// Rows out of range are ignored, and the selection and the message stay as they were.
void MappingEditor::selectRow(int row) {
    if (row < 0 || row >= m_table.rows().size())
        return;
    m_selected = row;
    m_message = m_table.rows().at(row).name +
                QStringLiteral(" Eşleştirmek için hedefi sürükleyip bırakınız");
    emit changed();
}

QString MappingEditor::nothingPickedText() {
    return QStringLiteral("Bırakılan yerde seçilebilecek bir kontrol bulunamadı; hiçbir şey "
                          "eşleştirilmedi. Programın erişilebilirlik desteği kapalı olabilir "
                          "(Chromium için --force-renderer-accessibility).");
}

void MappingEditor::dragStart() {
    m_picker.start();
}

void MappingEditor::dragMove(QPoint screenPoint) {
    m_picker.move(screenPoint);
}

// Drops on no window, on the editor's own window or on the active window are ignored. While the
// class is empty, the first accepted drop sets the caption and class, each cut to 255 characters.
// After that, a drop must land in a window of that class.
void MappingEditor::dragRelease(QPoint screenPoint) {
    if (!m_picker.active())
        return;
    const std::optional<PickedControl> picked = m_picker.release(screenPoint);
    if (!picked)
        return;
    const WindowId root = picked->window.id;
    if (root == 0 || root == m_ownWindow || root == m_desktop.activeWindow())
        return;
    if (!m_class.isEmpty() && !picked->window.hasClass(m_class)) {
        m_interaction.showError(QStringLiteral("Farklı pencere seçtiniz."));
        return;
    }
    if (m_class.isEmpty()) {
        m_caption = picked->window.caption.left(255);
        m_class = picked->window.className.left(255);
    }
    // A drop on the window itself, off every control, pairs nothing. The
    // clerk is told: a program whose accessibility is off (a browser started
    // without it) shows no controls at all.
    if (picked->path.steps.isEmpty() || m_table.isEmpty()) {
        // Still signalled, since the caption and class may have just been taken from this window.
        emit changed();
        if (picked->path.steps.isEmpty())
            m_interaction.showMessage(nothingPickedText());
        return;
    }
    // With nothing selected, the first row gets the pairing. The selection then wraps to row 0
    // after the last row, so that drops fill the rows in order. With 5 rows and row 4 selected,
    // the drop pairs row 4 and selects row 0.
    const int row = m_selected < 0 ? 0 : m_selected;
    m_table.setCell(row, MappingTable::cellText(picked->control.kind().left(255), picked->path),
                    picked->control.steps);
    selectRow(row + 1 < m_table.rows().size() ? row + 1 : 0);
}

// The settings are written even when writing the table file then fails. In that case the error is
// shown and the success message is skipped.
void MappingEditor::save() {
    if (!m_interaction.ShowQuestion(QStringLiteral("Ayarları Kaydetmek İstiyor musunuz ?")))
        return;
    const SettingKey& caption = captionKey(m_form);
    const SettingKey& cls = classKey(m_form);
    m_store.write(caption.sectionName(), caption.keyName(), m_caption);
    m_store.write(cls.sectionName(), cls.keyName(), m_class);
    QString error;
    if (!m_table.save(filePath(m_form), &error)) {
        m_interaction.showError(QStringLiteral("Eşleştirme dosyası yazılamadı: ") +
                                filePath(m_form) + QStringLiteral(" (") + error + u')');
        return;
    }
    m_interaction.showMessage(QStringLiteral("Ayarlar Kaydedildi"));
}

// Empties only the editor's state. Nothing is written to the settings or the file until save.
void MappingEditor::clear() {
    if (!m_interaction.ShowQuestion(
            QStringLiteral("Gönderilecek Form Tanımlarınız Silinecektir ; Emin misiniz ?")))
        return;
    m_caption.clear();
    m_class.clear();
    m_table.clear();
    addMissingRows();
    m_selected = -1;
    m_message = startMessage();
    emit changed();
}

// Writes the flag at once as "1" or "0", without the question that save asks.
void MappingEditor::setWebMode(bool on) {
    m_webMode = on;
    const SettingKey& web = Keys::WebSayfasinaAktarim;
    m_store.write(web.sectionName(), web.keyName(), on ? QStringLiteral("1") : QStringLiteral("0"));
    emit changed();
    if (on)
        m_interaction.showMessage(webHint());
}

} // namespace zenotra
