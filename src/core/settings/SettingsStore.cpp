/*
 * Caches parsed settings and definition files by path and writes back defaults for absent keys.
 * Every public read resolves the file name and loads through loadLocked, which trusts the cache
 * when the file's stamp matches and compares bytes while that stamp is recent. Under a
 * DeferredDefaults guard, absent defaults and WriteSetting values are queued in m_deferred and
 * merged into every load; the last guard's destructor saves each affected file once. The shared
 * maps are kept under m_lock, which report releases before showing a message.
 */
#include "settings/SettingsStore.h"

#include "logging/LogCategories.h"
#include "settings/IniFile.h"
#include "workspace/Interaction.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zenotra {

SettingsStore::SettingsStore(QString programFolder, Interaction* interaction)
    : m_programFolder(std::move(programFolder)), m_interaction(interaction) {}

QString SettingsStore::settingsFile() const {
    return resolveFile(QStringLiteral("Zenotra"));
}

QString SettingsStore::resolveFile(const QString& file) const {
    // Paths written by the Windows program use backslashes.
    QString path = file;
    // "C:\Data\x.ini" becomes "C:/Data/x.ini" and is used as is, while "Zenotra" becomes program
    // folder + "Zenotra.Ini".
    path.replace(u'\\', u'/');
    if (path.contains(u'/'))
        return path;
    return m_programFolder + path + QStringLiteral(".Ini");
}

SettingsStore::Stamp SettingsStore::stampOf(const QString& path) {
    return FileSystem::stamp(path);
}

namespace {

bool isRecent(qint64 modifiedNs) {
    // Both sides are in nanoseconds. A file modified 1.5 s ago is recent and one modified 3 s ago
    // is not; a stamp in the future gives a negative difference and also counts as recent.
    const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1000000;
    return now - modifiedNs < 2000LL * 1000000; // also covers clocks a little apart
}

} // namespace

void SettingsStore::remember(const QString& path, const Stamp& stamp, const IniFile& ini,
                             const QByteArray& bytes) const {
    ini.prepareLookups();
    // Bytes are kept only while the stamp is recent; after that the stamp alone decides whether
    // the file changed.
    m_cache.insert(path, Cached{stamp, ini, isRecent(stamp.modifiedNs) ? bytes : QByteArray()});
}

bool SettingsStore::load(const QString& path, IniFile& ini, QString* error) const {
    const QMutexLocker lock(&m_lock);
    if (!loadLocked(path, ini, error))
        return false;
    addDeferred(path, ini);
    return true;
}

bool SettingsStore::addDeferred(const QString& path, IniFile& ini) const {
    const auto pending = m_deferred.constFind(path);
    if (pending == m_deferred.constEnd())
        return false;
    bool added = false;
    for (const Default& d : *pending) {
        const QString now = ini.value(d.section, d.key).value_or(sentinel());
        // A written value is applied again whenever the file holds anything else, but a default
        // only when the key is absent or holds the sentinel. So a queued default "0" leaves a
        // stored "1" alone, while WriteSetting's "0" replaces it.
        if (d.written ? now == d.value : now != sentinel())
            continue;
        ini.setValue(d.section, d.key, d.value);
        added = true;
    }
    return added;
}

bool SettingsStore::loadLocked(const QString& path, IniFile& ini, QString* error) const {
    // Stamp before reading: a change made while reading shows as a new stamp next time.
    const Stamp stamp = stampOf(path);
    auto hit = m_cache.find(path);
    const bool sameStamp = hit != m_cache.end() && hit->stamp == stamp;
    // A matching stamp is trusted unless bytes were kept, because a recent stamp cannot prove the
    // file is unchanged; in that case the file is read again and its bytes are compared below.
    if (sameStamp && (!stamp.exists || hit->recentBytes.isNull())) {
        ini = hit->ini;
        return true;
    }
    // A missing file is cached as an empty document, so reads give their defaults and the next
    // save creates the file.
    if (!stamp.exists) {
        ini = IniFile();
        remember(path, stamp, ini, QByteArray());
        return true;
    }
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        // A failure drops the cache entry, so the next read tries the file again.
        m_cache.remove(path);
        if (error)
            *error = QFileInfo(path).isDir()
                         ? QStringLiteral("Ayar dosyası okunamadı: %1 bir klasör.").arg(path)
                         : QStringLiteral("Ayar dosyası okunamadı: %1 (%2)")
                               .arg(path, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    // Read as something else, its keys would seem missing and defaults (another
    // database among them) would be used and written back over it.
    if (const QString problem = IniFile::encodingProblem(bytes); !problem.isEmpty()) {
        m_cache.remove(path);
        if (error)
            *error = QStringLiteral("Ayar dosyası okunamadı: %1 (%2). Dosyayı bir metin "
                                    "düzenleyicide Windows-1254 (Türkçe) ya da UTF-8 olarak "
                                    "kaydedin.")
                         .arg(QDir::toNativeSeparators(path), problem);
        return false;
    }
    if (sameStamp && bytes == hit->recentBytes) {
        // Same bytes as before: the cached parse is reused, and once the stamp is no longer recent
        // the kept bytes are dropped so later hits need no read.
        if (!isRecent(stamp.modifiedNs))
            hit->recentBytes = QByteArray();
        ini = hit->ini;
        return true;
    }
    ini = IniFile::fromBytes(bytes);
    remember(path, stamp, ini, bytes);
    return true;
}

bool SettingsStore::save(const QString& path, const IniFile& changed, QString* error) const {
    const QMutexLocker lock(&m_lock);
    IniFile ini = changed;
    if (m_sealer && path == settingsFile())
        m_sealer(ini);
    QString why;
    QByteArray written;
    if (!ini.save(path, &why, &written)) {
        m_cache.remove(path);
        if (error)
            *error =
                why.startsWith(path)
                    ? why
                    : QStringLiteral("Ayar dosyasına yazılamadı: %1 (%2)")
                          .arg(path, FileSystem::writeFailure(QFileInfo(path).absolutePath(), why));
        return false;
    }
    // The cache entry takes the stamp taken after the write, so the next read of an unchanged file
    // needs no parse.
    remember(path, stampOf(path), ini, written);
    // What was saved was loaded with the deferred defaults added.
    m_deferred.remove(path);
    ++m_writes[path];
    return true;
}

int SettingsStore::writeCount(const QString& file) const {
    const QMutexLocker lock(&m_lock);
    return m_writes.value(resolveFile(file));
}

SettingsStore::DeferredDefaults::DeferredDefaults(const SettingsStore& store) : m_store(store) {
    m_store.beginDeferring();
}

SettingsStore::DeferredDefaults::~DeferredDefaults() {
    m_store.writeDeferred();
}

void SettingsStore::beginDeferring() const {
    const QMutexLocker lock(&m_lock);
    ++m_deferring;
}

void SettingsStore::writeDeferred() const {
    QStringList paths;
    {
        const QMutexLocker lock(&m_lock);
        // With nested guards, only the outermost guard's end writes.
        if (--m_deferring > 0)
            return;
        paths = m_deferred.keys();
    }
    paths.sort(); // the same order at every start
    for (const QString& path : paths) {
        IniFile ini;
        QString error;
        bool changed = false;
        bool ok = false;
        {
            // save takes m_lock itself and QMutex is not recursive, so the lock covers only the
            // load and the merge. The queue entry is removed even when the load fails, so each
            // file is tried once.
            const QMutexLocker lock(&m_lock);
            ok = loadLocked(path, ini, &error);
            if (ok)
                changed = addDeferred(path, ini);
            m_deferred.remove(path);
        }
        if (!ok) {
            report(path, error);
            continue;
        }
        // Nothing was absent or different, so the file is not written and its write count stays
        // the same.
        if (!changed)
            continue;
        if (save(path, ini, &error))
            forgetFailure(path);
        else
            report(path, error);
    }
}

void SettingsStore::forgetFailure(const QString& path) const {
    const QMutexLocker lock(&m_lock);
    m_shownFailure.remove(path);
}

void SettingsStore::report(const QString& path, const QString& error) const {
    {
        const QMutexLocker lock(&m_lock);
        // The same text for the same path is shown once; a different text, or any text after
        // forgetFailure, is shown again.
        if (m_shownFailure.value(path) == error)
            return;
        m_shownFailure.insert(path, error);
    }
    qCWarning(lcSettings) << "settings file problem (shown to the clerk):" << path;
    if (m_interaction)
        m_interaction->showMessage(error);
}

QString SettingsStore::ReadSetting(const QString& file, const QString& section, const QString& key,
                                   const QString& defaultValue) const {
    const QString path = resolveFile(file);
    IniFile ini;
    QString error;
    if (!load(path, ini, &error)) {
        report(path, error);
        return defaultValue;
    }
    // A stored sentinel counts as absent, so its default is written over it.
    QString value = ini.value(section, key).value_or(sentinel());
    if (value != sentinel())
        return value;
    {
        const QMutexLocker lock(&m_lock);
        // While deferring, the default is queued and returned. Later loads merge it, and a
        // repeated read queues a copy that addDeferred skips once the key is set.
        if (m_deferring > 0) {
            m_deferred[path].append(Default{section, key, defaultValue});
            return defaultValue;
        }
    }
    // Outside deferring, each absent key costs a save of the whole file.
    ini.setValue(section, key, defaultValue);
    if (!save(path, ini, &error))
        report(path, error);
    else
        forgetFailure(path);
    return defaultValue;
}

void SettingsStore::WriteSetting(const QString& file, const QString& section, const QString& key,
                                 const QString& value) const {
    const QString path = resolveFile(file);
    {
        const QMutexLocker lock(&m_lock);
        if (m_deferring > 0) {
            // Marked written so addDeferred applies it even over a value that is already present.
            m_deferred[path].append(Default{section, key, value, true});
            return;
        }
    }
    IniFile ini;
    QString error;
    if (load(path, ini, &error)) {
        ini.setValue(section, key, value);
        if (save(path, ini, &error))
            return;
    }
    // Load and save failures are only logged here, never shown to the clerk or raised.
    qCWarning(lcSettings) << "cannot write" << section << key << "to" << path << ":" << error;
}

QString SettingsStore::text(const QString& section, const QString& key,
                            const QString& defaultValue) const {
    return ReadSetting(settingsFile(), section, key, defaultValue);
}

bool SettingsStore::flag(const QString& section, const QString& key, bool defaultOn) const {
    // A stored "true" or "yes" reads as off.
    return text(section, key, defaultOn ? QStringLiteral("1") : QStringLiteral("0")) ==
           QStringLiteral("1");
}

int SettingsStore::integer(const QString& section, const QString& key, int defaultValue) const {
    bool ok = false;
    // A stored "12x" fails toInt and gives the default, but the key is left as it is.
    const int value = text(section, key, QString::number(defaultValue)).toInt(&ok);
    return ok ? value : defaultValue;
}

void SettingsStore::write(const QString& section, const QString& key, const QString& value) const {
    WriteSetting(settingsFile(), section, key, value);
}

IniFile SettingsStore::readFile(const QString& file) const {
    IniFile ini;
    QString error;
    if (!load(resolveFile(file), ini, &error)) {
        qCWarning(lcSettings) << "cannot read" << resolveFile(file) << ":" << error;
        return IniFile();
    }
    return ini;
}

bool SettingsStore::updateFile(const QString& file,
                               const std::function<bool(IniFile&)>& change) const {
    const QString path = resolveFile(file);
    IniFile ini;
    QString error;
    if (!load(path, ini, &error)) {
        report(path, error);
        // change still runs on an empty document, and its result is discarded.
        IniFile empty;
        change(empty);
        return false;
    }
    // When change returns false nothing is written, and the call still succeeds.
    if (!change(ini))
        return true;
    if (!save(path, ini, &error)) {
        report(path, error);
        return false;
    }
    forgetFailure(path);
    return true;
}

} // namespace zenotra
