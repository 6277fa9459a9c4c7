/*
 * Sends the record shown in the field panel to a target: either a desktop window found by class
 * and caption, or the hotel database through the guest list. transfer() clears the last problem,
 * calls run(), and turns an EException into the last problem plus an error dialog. plan() calls
 * the same run() with m_plan set, so each step appends a TransferPlan item instead of touching the
 * desktop, and the first stop reason becomes the plan's problem. run() finds the target, loads
 * that form's mapping, and hands off to web-form, key-template or mapped-control delivery. These
 * call ensureTarget before sending keys. The mapping and the last problem are each guarded by
 * their own mutex, because other threads read them.
 */
#include "transfer/TransferDriver.h"

#include "hotel/ProfileTransfer.h"
#include "logging/LogCategories.h"
#include "records/RecordSchema.h"
#include "records/TransferRecord.h"
#include "settings/SettingKeys.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "settings/ShortDate.h"
#include "transfer/BrowserSession.h"
#include "transfer/Clipboard.h"
#include "transfer/KeyNotation.h"
#include "transfer/KeyTemplate.h"
#include "transfer/PageScripting.h"
#include "transfer/TransferBoxes.h"
#include "transfer/TransferValues.h"
#include "transfer/WebFormScript.h"
#include "workspace/DocumentWorkspace.h"
#include "workspace/EException.h"
#include "workspace/Interaction.h"
#include "workspace/OwnerThread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>

#include <optional>
#include <utility>

namespace zenotra {

namespace {

// A setting missing from the store counts as on only when its default text is exactly "1".
bool readFlag(const SettingsStore& store, const SettingKey& key) {
    return store.flag(key.sectionName(), key.keyName(), key.defaultText() == u"1");
}

KeyStroke named(NamedKey key) {
    KeyStroke stroke;
    stroke.key = key;
    return stroke;
}

// The steps recorded at pairing against the control found now: the same kind
// at every level, and the same name where one was recorded.
bool sameLayout(const QList<ControlStep>& recorded, const DesktopControl& found) {
    // A control at a different depth fails even when the last names agree. A recorded step with an
    // empty name matches any name: [Pane "Main", Edit ""] matches [Pane "Main", Edit "Name"].
    if (recorded.size() != found.steps.size())
        return false;
    for (qsizetype i = 0; i < recorded.size(); ++i) {
        const ControlStep& r = recorded.at(i);
        const ControlStep& f = found.steps.at(i);
        if (r.kind != f.kind || (!r.name.isEmpty() && r.name != f.name))
            return false;
    }
    return true;
}

} // namespace

TransferDriver::TransferDriver(DocumentWorkspace& workspace, const SettingsStore& store,
                               const Settings& settings, Desktop& desktop, TransferRecord& record,
                               Interaction& interaction, QObject* parent)
    : QObject(parent), m_workspace(workspace), m_store(store), m_settings(settings),
      m_desktop(desktop), m_record(record), m_interaction(interaction) {}

QString TransferDriver::noTargetText() {
    return QStringLiteral("Aktarılamadı ; Form veya Veritabanı Tanımlanmamış !");
}

QString TransferDriver::notRunningText(const QString& lookedFor) {
    return QStringLiteral("Ön büro programı bulunamadı; programı açıp tekrar deneyiniz. "
                          "Aranan pencere: ") +
           lookedFor;
}

QString TransferDriver::guestListOnlyText() {
    return QStringLiteral("Aktarılamadı ; otel veritabanına aktarım yalnız Zenotra penceresindeki "
                          "misafir listesinden yapılabilir.");
}

QString TransferDriver::noAddressBarText() {
    return QStringLiteral("Aktarılamadı ; web formu için ADI satırına tarayıcının adres "
                          "çubuğu eşleştirilmemiş.");
}

QString TransferDriver::unreachedAddressBarText() {
    return QStringLiteral("Aktarılamadı ; tarayıcının adres çubuğuna ulaşılamadı.");
}

QString TransferDriver::nothingToSendText() {
    return QStringLiteral("Aktarılamadı ; alanlarda gösterilen bir kimlik kaydı yok.");
}

bool TransferDriver::panelShowsNothing() const {
    const FieldPanel& panel = m_workspace.panel();
    // Runs in the panel's owner thread. The EDIT_NULL box is ignored, and the result is true only
    // when every other box is empty.
    return callInOwnerThread(&panel, [&panel] {
        for (const FieldBox& box : panel.boxes()) {
            if (box.name != Box::EDIT_NULL && !box.text.isEmpty())
                return false;
        }
        return true;
    });
}

MappingTable TransferDriver::mapping() const {
    // Hands out a copy under the lock, so a caller on another thread keeps a stable table even if
    // a reload replaces m_mapping meanwhile.
    QMutexLocker lock(&m_mappingLock);
    return m_mapping;
}

void TransferDriver::reloadMapping(const QString& path) {
    try {
        // Here a bad file is only logged and the old mapping stays; run uses loadMappingOrRaise
        // directly, so there a bad file stops the transfer.
        loadMappingOrRaise(path);
    } catch (const EException& e) {
        qCWarning(lcTransfer) << "Mapping file not loaded:" << e.message();
    }
}

void TransferDriver::loadMappingOrRaise(const QString& path) {
    // A missing file keeps the current mapping and emits nothing; only a successful load replaces
    // it and emits mappingChanged.
    if (!QFileInfo::exists(path))
        return;
    MappingTable table;
    QString error;
    if (!table.load(path, &error))
        RaiseUserError(QStringLiteral("Eşleştirme dosyası okunamadı: ") + path +
                       QStringLiteral(" (") + error + u')');
    {
        QMutexLocker lock(&m_mappingLock);
        m_mapping = table;
    }
    emit mappingChanged();
}

bool TransferDriver::transfer() {
    {
        QMutexLocker lock(&m_problemLock);
        m_lastProblem.clear();
    }
    try {
        // Returns true only when run reports a completed transfer; every stop or error path gives
        // false.
        return run();
    } catch (const EException& e) {
        qCInfo(lcTransfer) << "Transfer ended:" << e.what();
        {
            QMutexLocker lock(&m_problemLock);
            m_lastProblem = e.message();
        }
        m_interaction.showError(e.message());
    }
    return false;
}

QString TransferDriver::lastProblem() const {
    QMutexLocker lock(&m_problemLock);
    return m_lastProblem;
}

TransferPlan TransferDriver::plan() {
    TransferPlan plan;
    // m_plan points at this local plan only while run executes. The guard clears it, and the
    // planned birthplace, on every way out, including exceptions other than EException.
    m_plan = &plan;
    const auto done = qScopeGuard([this] {
        m_plan = nullptr;
        m_plannedBirthplace.reset();
    });
    try {
        run();
    } catch (const EException& e) {
        // What the real transfer would have shown the clerk as its error.
        plan.problem = e.message();
    }
    return plan;
}

void TransferDriver::planItem(const QString& field, const QString& target, const QString& value) {
    m_plan->items.append({field, target, value});
}

void TransferDriver::stopWith(const QString& status) {
    // In a dry run only the first reason is kept and nothing is shown. Callers then check m_plan
    // to decide whether to go on.
    if (m_plan) {
        // The first reason is the one the real transfer would stop with.
        if (m_plan->problem.isEmpty())
            m_plan->problem = status;
        return;
    }
    {
        QMutexLocker lock(&m_problemLock);
        m_lastProblem = status;
    }
    m_workspace.ShowStatus(status);
}

TransferDriver::Target TransferDriver::findTarget(const QString& caption,
                                                  const QString& className) const {
    // Without a class there is no target, even if a caption is set.
    if (className.isEmpty())
        return {};
    const QList<DesktopWindow> windows = m_desktop.topLevelWindows();
    // Topmost first, as a search of the desktop's windows meets them.
    for (qsizetype i = windows.size() - 1; i >= 0; --i) {
        const DesktopWindow& w = windows.at(i);
        // The first pass needs both the class and a matching caption (case-insensitive), with an
        // empty caption matching any. The second pass takes the class alone. Example: looking for
        // caption "Kayit" with class TForm1 and only ("Other", TForm1) open, the first pass fails
        // and the second returns that window labelled "TForm1".
        if (w.hasClass(className) &&
            (caption.isEmpty() || w.caption.compare(caption, Qt::CaseInsensitive) == 0))
            return {w.id, w.caption + u':' + w.className, w.caption};
    }
    for (qsizetype i = windows.size() - 1; i >= 0; --i) {
        const DesktopWindow& w = windows.at(i);
        if (w.hasClass(className))
            return {w.id, w.className, w.caption};
    }
    return {};
}

QString TransferDriver::lookedFor() const {
    const Settings& s = m_settings;
    QStringList windows;
    for (const auto& [caption, className] :
         {std::pair(s.formAdi, s.formClass), std::pair(s.form2Adi, s.form2Class)}) {
        if (className.isEmpty())
            continue;
        // Produces e.g. "\"Caption\" (Class) veya Class2" for the not-running message and the log.
        windows << (caption.isEmpty() ? className
                                      : u'"' + caption + QStringLiteral("\" (") + className + u')');
    }
    return windows.join(QStringLiteral(" veya "));
}

bool TransferDriver::needsControls() const {
    // Web mode needs desktop controls only when it must fall back to the address bar. This test
    // has to agree with byPort in webFormTransfer.
    if (m_settings.webSayfasinaAktarim) {
        const SettingKey& portKey = Keys::TarayiciPortu;
        const int port = m_store.integer(portKey.sectionName(), portKey.keyName(), 0);
        return !(m_pages && port > 0 && port <= 0xFFFF);
    }
    // The key template only types keys, so it needs no control access; mapped mode always does.
    return !m_settings.tusDizinineGoreGonder;
}

bool TransferDriver::run() {
    using namespace Keys;
    const Settings& s = m_settings;
    const bool configured = !s.formClass.isEmpty() || !s.form2Class.isEmpty();
    bool searchable = true;
    if (configured) {
        const QString reason = m_desktop.unavailableReason();
        // An unavailable desktop stops a real transfer. A dry run goes on without searching, so it
        // still lists what would be sent.
        if (!reason.isEmpty()) {
            stopWith(reason);
            if (!m_plan)
                return false;
            searchable = false;
        }
    }
    // Form 1 is tried before form 2, and the mapping loaded is always the one belonging to the
    // form that was found.
    Target target = searchable ? findTarget(s.formAdi, s.formClass) : Target{};
    if (target.window)
        loadMappingOrRaise(s.postInfoFile);
    else {
        target = searchable ? findTarget(s.form2Adi, s.form2Class) : Target{};
        if (target.window)
            loadMappingOrRaise(s.kimlikAktarFile);
    }
    // The hotel database is used only when no configured window is open.
    const bool toHotel = !target.window && !s.hotelConnectionStr.isEmpty();
    if (!target.window && !toHotel) {
        if (!configured) {
            stopWith(noTargetText());
            return false;
        }
        // Defined, just not running: the clerk can do something about that.
        qCInfo(lcTransfer) << "No open window of" << lookedFor();
        stopWith(notRunningText(lookedFor()));
        if (!m_plan)
            return false;
        // The dry run goes on: what the window would get once it is open.
        target.label = lookedFor();
    }
    if (m_plan)
        m_plan->target = target.label;
    // Control access is checked only for a real transfer that has a window.
    if (target.window && needsControls() && !m_plan) {
        const QString reason = m_desktop.controlsUnavailableReason();
        if (!reason.isEmpty()) {
            stopWith(reason);
            return false;
        }
    }

    Flags flags;
    flags.comboSiraNo = readFlag(m_store, ComboSiraNo);
    flags.siraNoTab = readFlag(m_store, SiraNoTab);
    flags.siraNoEnter = readFlag(m_store, SiraNoEnter);
    flags.fold = readFlag(m_store, TurkceHarfDegistir);

    FieldPanel& panel = m_workspace.panel();
    if (s.uyrukDogumYerine) {
        const QString uyruk = panel.text(Box::EDIT_PASS_UYRUK);
        // Only an empty birthplace is filled from the nationality's replacement. A dry run keeps
        // the value in m_plannedBirthplace, so the panel is left unchanged and panelTexts shows
        // the value instead.
        if (!uyruk.isEmpty() && panel.text(Box::EDIT_DOGUMYERI).isEmpty()) {
            const QString birthplace =
                TransferValues(m_store).replacement(Box::EDIT_PASS_UYRUK, uyruk);
            if (m_plan)
                m_plannedBirthplace = birthplace;
            else
                panel.setText(Box::EDIT_DOGUMYERI, birthplace);
        }
    }

    if (toHotel) {
        if (m_plan) {
            planGuestProfile();
            return true;
        }
        // Returns false even when the guest list opens: the guest list does its own counting, so
        // the driver reports no completed transfer.
        openGuestList();
        return false;
    }
    // Checked after the hotel branch, so a hotel transfer is not refused because of an empty
    // panel.
    if (panelShowsNothing()) {
        stopWith(nothingToSendText());
        return false;
    }

    if (!m_plan)
        m_desktop.activate(target.window);
    if (s.webSayfasinaAktarim) {
        if (m_plan)
            m_plan->mode = QStringLiteral("Web formu");
        webFormTransfer(target);
    } else if (s.tusDizinineGoreGonder) {
        if (m_plan)
            m_plan->mode = QStringLiteral("Tuş dizini");
        keyTemplateTransfer(target, flags);
    } else {
        if (m_plan)
            m_plan->mode = QStringLiteral("Eşleştirilmiş kontroller (") +
                           (s.keyStrokeGonder     ? QStringLiteral("tuş vuruşlarıyla")
                            : s.sendKeysIleGonder ? QStringLiteral("tuş dizileriyle")
                                                  : QStringLiteral("metin yazarak")) +
                           u')';
        if (!mappedTransfer(target, flags))
            return false;
    }
    if (m_plan)
        return true;

    // Only a real transfer that got through delivery reaches this status line and the counter.
    m_workspace.ShowStatus(panel.text(Box::EDIT_ADI) + u' ' + panel.text(Box::EDIT_SOYADI) +
                           QStringLiteral(" a ait kayıt ") + target.label +
                           QStringLiteral(" formuna  gönderildi."));
    m_record.countTransfer();
    return true;
}

QHash<QString, QString> TransferDriver::panelTexts() const {
    const FieldPanel& panel = m_workspace.panel();
    const bool special = m_settings.keepSpecialCategory;
    QHash<QString, QString> texts = callInOwnerThread(&panel, [&panel, special] {
        QHash<QString, QString> t;
        for (const FieldBox& b : panel.boxes()) {
            // Shown to the clerk, never handed on unless kept.
            if (special || !RecordSchema::isSpecialCategory(RecordSchema::columnForBox(b.name)))
                t.insert(b.name, b.text);
        }
        return t;
    });
    // The planned birthplace replaces the text only when the panel has a birthplace box.
    if (m_plannedBirthplace && texts.contains(Box::EDIT_DOGUMYERI))
        texts.insert(Box::EDIT_DOGUMYERI, *m_plannedBirthplace);
    return texts;
}

void TransferDriver::planGuestProfile() {
    // The guest list writes the profile of the reservation the clerk picks
    // there; a new profile gets every column below, an existing one only the
    // columns this record has a value for.
    m_plan->mode = QStringLiteral("Otel veritabanı (misafir listesinden)");
    m_plan->target = QStringLiteral("MISAFIR");
    const QList<QPair<QString, QVariant>> columns = ProfileTransfer::profileColumns(
        m_record.storedValues(), {}, ProfileTransfer::readOptions(m_store));
    for (const auto& [column, value] : columns) {
        // Date-time values are shown as short dates with the configured separator; every other
        // value uses its string form.
        const QString text =
            value.typeId() == QMetaType::QDateTime
                ? ShortDate::text(value.toDateTime().date(), m_settings.dateSeparator)
                : value.toString();
        planItem(column, QString(), text);
    }
}

void TransferDriver::webFormTransfer(const Target& target) {
    const FieldPanel& panel = m_workspace.panel();
    // The box list is read in the panel's owner thread; a name with no text in texts is sent as an
    // empty string.
    const QStringList names =
        callInOwnerThread(&panel, [&panel] { return MappingTable::mappedBoxes(panel); });
    const QHash<QString, QString> texts = panelTexts();
    QList<WebFormScript::BoxText> boxes;
    for (const QString& name : names)
        boxes << WebFormScript::BoxText{name, texts.value(name)};
    const WebFormScript::Built built = WebFormScript::build(
        m_store, m_settings.webAktarimFile, boxes,
        readFlag(m_store, Keys::WebBosAlanlariAtla) ? WebFormScript::EmptyBoxes::Skip
                                                    : WebFormScript::EmptyBoxes::Clear);
    // By-name mode with no assignment is refused; other modes go on even when nothing is assigned.
    if (built.mode == WebFormScript::Mode::ByName && built.assignments == 0)
        RaiseUserError(WebFormScript::undefinedNamesText());

    const SettingKey& portKey = Keys::TarayiciPortu;
    const int configured = m_store.integer(portKey.sectionName(), portKey.keyName(), 0);
    const bool byPort = m_pages && configured > 0 && configured <= 0xFFFF;
    if (m_plan) {
        m_plan->target +=
            byPort ? QStringLiteral(" (tarayıcının hata ayıklama portu %1)").arg(configured)
                   : QStringLiteral(" (adres çubuğu)");
        for (const WebFormScript::Built::Field& field : built.fields)
            planItem(field.box, field.element, field.value);
        return;
    }
    if (byPort) {
        ensureTarget(target, false);
        QString problem;
        // An existing browser session chooses the port; without one, only the configured port is
        // checked.
        const quint16 port = m_browser ? m_browser->transferPort(quint16(configured), &problem)
                                       : BrowserSession::checkedPort(quint16(configured), &problem);
        if (port == 0)
            RaiseUserError(problem);
        const PageScripting::Page page{m_store.text(Keys::TarayiciAdresi.sectionName(),
                                                    Keys::TarayiciAdresi.keyName(),
                                                    Keys::TarayiciAdresi.defaultText()),
                                       target.caption};
        problem = m_pages->runScript(port, page, built.script);
        if (!problem.isEmpty())
            RaiseUserError(problem);
        return;
    }

    // The address bar is the control the row "ADI" is paired with.
    // The table is a copy: the row is read while the copy lives.
    const MappingTable table = mapping();
    const MappingRow* adiRow = table.row(MappingTable::rowName(Box::EDIT_ADI));
    const QString barPath = adiRow ? MappingTable::pathOfCell(adiRow->cell) : QString();
    if (barPath.isEmpty())
        RaiseUserError(noAddressBarText());
    const ControlPath bar = ControlPath::parse(barPath);
    // The clipboard is saved and then set to the script. The guard restores it on every way out,
    // including a raised error.
    std::optional<Clipboard::Content> saved;
    if (m_clipboard) {
        saved = m_clipboard->content();
        m_clipboard->setText(built.script);
    }
    const auto restore = qScopeGuard([this, &saved] {
        if (saved)
            m_clipboard->setContent(*saved);
    });
    ensureTarget(target, false);
    // Setting the text through the control comes first. If that fails but the bar can take focus,
    // the script is typed over the old text instead. reached stays false when the bar can be
    // neither set nor focused, or when it is set but cannot then be focused.
    bool reached = m_desktop.setText(target.window, bar, built.script);
    if (reached) {
        ensureTarget(target, true);
        reached = m_desktop.focus(target.window, bar);
    } else if (m_desktop.focus(target.window, bar)) {
        // An address bar that takes no text through its interface gets it
        // typed over whatever it showed.
        ensureTarget(target, true);
        KeyStroke selectAll;
        selectAll.character = U'a';
        selectAll.control = true;
        QList<KeyStroke> keys{selectAll, named(NamedKey::Delete)};
        for (const uint c : built.script.toUcs4()) {
            KeyStroke stroke;
            stroke.character = c;
            keys << stroke;
        }
        press(keys);
        reached = true;
    }
    if (!reached) {
        // Reported, never counted: nothing reached the form.
        qCDebug(lcTransfer) << "No address bar at" << bar.toString();
        RaiseUserError(unreachedAddressBarText());
    }
    ensureTarget(target, true);
    // Enter is pressed only after checking that the window is still open and active.
    press({named(NamedKey::Enter)});
}

void TransferDriver::openGuestList() {
    // The guest list writes its own marks (the profile and the record's
    // counter); the driver's status line and counter stay as they are.
    if (m_openGuestList)
        m_openGuestList();
    else
        stopWith(guestListOnlyText());
}

void TransferDriver::keyTemplateTransfer(const Target& target, const Flags& flags) {
    // The template sends the stored record: the clerk's unsaved corrections are
    // saved first so that what is sent is what the panel shows.
    if (!m_plan)
        m_record.saveUnsavedPanel();
    const TransferValues values(m_store);
    QList<KeyTemplate::ColumnText> columns = m_record.storedColumns();
    if (m_plan) {
        // What saving the panel first would store: a column under a box with a
        // text takes that text.
        const QHash<QString, QString> texts = panelTexts();
        for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
            const QString column = RecordSchema::columnForBox(it.key());
            if (it.value().isEmpty() || column == RecordSchema::idColumn())
                continue;
            // Every stored column with the box's column name takes the panel text. The id column
            // and empty texts are left as stored.
            for (KeyTemplate::ColumnText& stored : columns) {
                if (stored.first == column)
                    stored.second = it.value();
            }
        }
    }
    QString keys = KeyTemplate::expand(m_settings.tusDizini, columns, values,
                                       m_settings.dogumTarihiAyiracGonderme);
    // Folding is applied to the whole expanded template after expansion.
    if (flags.fold)
        keys = TransferValues::fold(keys);
    if (m_plan) {
        // Each placeholder the template fills, as the expansion fills it.
        for (const KeyTemplate::ColumnText& column : columns) {
            const QString placeholder = u'[' + column.first + u']';
            if (!m_settings.tusDizini.contains(placeholder))
                continue;
            QString text = KeyTemplate::expand(placeholder, columns, values,
                                               m_settings.dogumTarihiAyiracGonderme);
            if (flags.fold)
                text = TransferValues::fold(text);
            planItem(placeholder, QString(), text);
        }
        planItem(QStringLiteral("Tuş Dizini"), QString(), keys);
        return;
    }
    // On the Debug page, the expanded keys are shown to the clerk before anything is typed.
    if (m_workspace.activePage() == SidePage::Debug)
        m_interaction.showMessage(keys);
    const QList<KeyStroke> strokes = KeyNotation::parse(keys, &m_interaction);
    // Typed a field at a time: the target is checked again after every Tab and
    // Enter, so that nothing goes to another window that took the focus.
    QList<KeyStroke> chunk;
    // Example: the strokes a, Tab, b, Enter, c are pressed as three groups: [a, Tab], [b, Enter],
    // then the leftover [c].
    for (const KeyStroke& stroke : strokes) {
        chunk << stroke;
        if (stroke.key == NamedKey::Tab || stroke.key == NamedKey::Enter) {
            ensureTarget(target, true);
            press(chunk);
            chunk.clear();
        }
    }
    if (!chunk.isEmpty()) {
        ensureTarget(target, true);
        press(chunk);
    }
}

bool TransferDriver::mappedTransfer(const Target& target, const Flags& flags) {
    // A dry run skips the controls test, since it touches no window.
    if (!m_plan && !m_desktop.hasControls(target.window)) {
        stopWith(QStringLiteral("Aktarılamadı ; ") + target.label +
                 QStringLiteral(" penceresi kontrollerini göstermiyor."));
        return false;
    }
    const MappingTable table = mapping();
    const FieldPanel& panel = m_workspace.panel();

    // Every pairing is checked before anything is sent: a form whose layout
    // changed since it was paired gets nothing rather than values in the wrong
    // boxes.
    struct Item {
        QString box;
        ControlPath path;
    };
    QList<Item> items;
    for (const MappingRow& row : table.rows()) {
        const QString pathText = MappingTable::pathOfCell(row.cell);
        if (pathText.isEmpty())
            continue;
        const FieldBox* box = panel.box(TransferBoxes::prefix() + row.name);
        // A row with no control path, or with no box named prefix plus row name, is skipped
        // without a message.
        if (!box)
            continue;
        const ControlPath path = ControlPath::parse(pathText);
        // The layout is verified only for rows with recorded steps and only in a real transfer.
        // One mismatch raises an error before any value is sent.
        if (!row.steps.isEmpty() && !m_plan) {
            const std::optional<DesktopControl> found = m_desktop.control(target.window, path);
            if (!found || !sameLayout(row.steps, *found))
                RaiseUserError(QStringLiteral("Aktarım yapılmadı: ") + target.label +
                               QStringLiteral(" penceresinin düzeni değişmiş; ") + row.name +
                               QStringLiteral(" alanının eşleştiği kontrol bulunamadı. Formu "
                                              "\"Gönderilecek Form\" ile yeniden eşleştiriniz."));
        }
        items << Item{box->name, path};
    }

    const MappingRow* adiRow = table.row(MappingTable::rowName(Box::EDIT_ADI));
    const MappingRow* soyadiRow = table.row(MappingTable::rowName(Box::EDIT_SOYADI));
    // When ADI and SOYADI are paired with the same control, ADI carries both names and SOYADI is
    // left empty: "Ali" and "Can" become "Ali Can".
    const bool mergeNames = adiRow && soyadiRow && adiRow->cell == soyadiRow->cell;
    const TransferValues values(m_store);
    const QHash<QString, QString> texts = panelTexts();

    for (const Item& item : std::as_const(items)) {
        QString text = texts.value(item.box);
        if (mergeNames && item.box == Box::EDIT_ADI)
            text = texts.value(Box::EDIT_ADI) + u' ' + texts.value(Box::EDIT_SOYADI);
        else if (mergeNames && item.box == Box::EDIT_SOYADI)
            text.clear();
        if (item.box == Box::EDIT_DOGUMTARIHI && m_settings.dogumTarihiAyiracGonderme)
            text = TransferValues::cleanBirthDate(text);
        // Empty texts are skipped, so a control keeps whatever it showed. The birth date is
        // cleaned before this test, so a date that cleans to nothing is skipped as well.
        if (text.isEmpty())
            continue;
        if (flags.fold)
            text = TransferValues::fold(text);
        // List boxes get their replacement after folding. With comboSiraNo set, the value is sent
        // as a list position instead of through deliver.
        if (TransferBoxes::isListBox(item.box)) {
            text = values.replacement(item.box, text);
            if (flags.comboSiraNo) {
                deliverListPosition(target, item.path, item.box, text, flags);
                continue;
            }
        }
        if (m_plan)
            planItem(item.box, item.path.toString(), text);
        else
            deliver(target, item.path, text);
    }
    return true;
}

void TransferDriver::deliver(const Target& target, const ControlPath& path, const QString& text) {
    const Settings& s = m_settings;
    // Three delivery modes, in this order of priority: keystrokes, key sequences, then setting the
    // text through the control.
    if (s.keyStrokeGonder) {
        ensureTarget(target, true);
        m_desktop.focus(target.window, path);
        // Focus alone selects nothing here, so the old text is selected
        // before Delete, as moving the focus into a box does on Windows.
        KeyStroke selectAll;
        selectAll.character = U'a';
        selectAll.control = true;
        QList<KeyStroke> keys{selectAll, named(NamedKey::Delete)};
        for (const uint c : text.toUcs4()) {
            KeyStroke stroke;
            // Only ASCII a–z are upper-cased: with buyukHarfeCevir set, "çay" is typed as "çAY".
            stroke.character = (s.buyukHarfeCevir && c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
            keys << stroke;
        }
        press(keys);
        return;
    }
    if (s.sendKeysIleGonder) {
        ensureTarget(target, false);
        m_desktop.activate(target.window);
        ensureTarget(target, true);
        m_desktop.focus(target.window, path);
        // The text is escaped before parsing, and the configured before- and after-sequences are
        // typed around it. The pause follows each field.
        press(KeyNotation::parse(s.sendKeysOnce, &m_interaction));
        ensureTarget(target, true);
        press(KeyNotation::parse(KeyNotation::escape(text), &m_interaction));
        press(KeyNotation::parse(s.sendKeysSonra, &m_interaction));
        pause(s.sendKeysBekleme);
        return;
    }
    ensureTarget(target, false);
    // A control that refuses the text is only logged; the remaining fields are still sent.
    if (!m_desktop.setText(target.window, path, text))
        qCDebug(lcTransfer) << "Control" << path.toString() << "did not take its text";
}

void TransferDriver::deliverListPosition(const Target& target, const ControlPath& path,
                                         const QString& box, const QString& text,
                                         const Flags& flags) {
    const int position = TransferValues(m_store).listPosition(box, text);
    // A text not found in the list sends nothing for that box and raises no error.
    if (position < 0)
        return;
    if (m_plan) {
        planItem(box, path.toString(),
                 QStringLiteral("liste sırası %1 (%2)").arg(position).arg(text));
        return;
    }
    ensureTarget(target, true);
    m_desktop.focus(target.window, path);
    // Home first: a drop-down list that shows an entry keeps it on Delete, so
    // the Downs would count from wherever it stood instead of its first entry.
    QList<KeyStroke> keys{named(NamedKey::Home), named(NamedKey::Delete)};
    // Example: position 3 gives Home, Delete, Down, Down, Down, followed by Tab and Enter when
    // their flags are set.
    for (int i = 0; i < position; ++i)
        keys << named(NamedKey::Down);
    if (flags.siraNoTab)
        keys << named(NamedKey::Tab);
    if (flags.siraNoEnter)
        keys << named(NamedKey::Enter);
    press(keys);
}

void TransferDriver::ensureTarget(const Target& target, bool typing) {
    if (!m_desktop.windowExists(target.window))
        RaiseUserError(QStringLiteral("Aktarım durduruldu: ") + target.label +
                       QStringLiteral(" penceresi artık açık değil."));
    // Only key presses need the window to be the active one; setting text through a control only
    // needs the window to still exist.
    if (typing && m_desktop.activeWindow() != target.window)
        RaiseUserError(QStringLiteral("Aktarım durduruldu: ") + target.label +
                       QStringLiteral(" penceresi artık etkin değil; başka bir pencereye "
                                      "yazılmadı."));
}

void TransferDriver::press(const QList<KeyStroke>& keys) {
    if (keys.isEmpty())
        return;
    // An empty list returns early; a refused press raises an error, which stops the transfer.
    if (!m_desktop.pressKeys(keys))
        RaiseUserError(QStringLiteral("Aktarım durduruldu: klavye kullanılamıyor."));
}

void TransferDriver::pause(int ms) {
    if (ms <= 0)
        return;
    // An installed pause hook replaces all waiting.
    if (m_pause) {
        m_pause(ms);
        return;
    }
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        // On the window's thread the wait keeps the window's events going.
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        // User input is held back during the wait, so the clerk cannot act while the transfer is
        // paused.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        return;
    }
    // Off the window's thread, the wait blocks the calling thread.
    QThread::msleep(ulong(ms));
}

} // namespace zenotra
