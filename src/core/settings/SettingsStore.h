#pragma once

#include "platform/FileSystem.h"

#include "settings/IniFile.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

#include <functional>

namespace zenotra {

class Interaction;

// Reads and writes single values of the settings file and the definition files.
// Every read names a default; an absent key is written back with that default.
// While defaults are deferred (at start-up, where a first start finds every key
// missing) the absent keys are gathered and each file is written once at the
// end with all of them, instead of once per key.
// A file is parsed once and parsed again only when it changed on disk (its size,
// modification time or identity differ), so that a hand edit takes effect at the
// next read while a large file is not read a hundred times at start-up.
// A failure to read or write a file is shown once; the same failure is not
// shown again until a write to that file has succeeded.
class SettingsStore {
public:
    // The value that stands for "absent": a key holding exactly this text is
    // treated as missing and its default overwrites it.
    static QString sentinel() { return QStringLiteral("xyz123"); }

    SettingsStore(QString programFolder, Interaction* interaction);

    const QString& programFolder() const { return m_programFolder; }
    // "Zenotra.Ini" in the program folder.
    QString settingsFile() const;
    // A name without a folder part means program folder + name + ".Ini"; a path
    // with a folder part is used unchanged.
    QString resolveFile(const QString& file) const;

    QString ReadSetting(const QString& file, const QString& section, const QString& key,
                        const QString& defaultValue) const;
    // Writes and flushes at once (at the end while deferred, see
    // DeferredDefaults); errors are logged, not raised.
    void WriteSetting(const QString& file, const QString& section, const QString& key,
                      const QString& value) const;

    // Settings-file shortcuts and the kinds of values.
    QString text(const QString& section, const QString& key, const QString& defaultValue) const;
    // On exactly when the value is "1".
    bool flag(const QString& section, const QString& key, bool defaultOn) const;
    // A value that is not an integer counts as the default.
    int integer(const QString& section, const QString& key, int defaultValue) const;
    void write(const QString& section, const QString& key, const QString& value) const;

    // Runs on every write of the settings file just before it is written, so
    // that the file never holds a secret in plain form once the system wrote it.
    using Sealer = std::function<void(IniFile&)>;
    void setSealer(Sealer sealer) { m_sealer = std::move(sealer); }
    // Puts `settings` into the form it is stored in (the settings editor writes
    // the whole file itself).
    void seal(IniFile& settings) const {
        if (m_sealer)
            m_sealer(settings);
    }

    // Gathers the defaults of absent keys and the values of WriteSetting
    // instead of writing each at once; every read and whole-file read in the
    // meantime sees them as if written. When the last guard ends, each file
    // they change is written once (atomically, as every write). An
    // updateFile in the meantime writes at once and takes them along.
    class DeferredDefaults {
    public:
        explicit DeferredDefaults(const SettingsStore& store);
        ~DeferredDefaults();
        DeferredDefaults(const DeferredDefaults&) = delete;
        DeferredDefaults& operator=(const DeferredDefaults&) = delete;

    private:
        const SettingsStore& m_store;
    };
    // How many times this store has written `file` (for checking that a
    // start-up writes a file once).
    int writeCount(const QString& file) const;

    // Whole-file read for the callers that read whole sections; a missing or
    // unreadable file gives an empty document.
    IniFile readFile(const QString& file) const;
    // Reads `file` once, lets `change` read and amend it, and writes it once
    // when `change` says it changed something. An unreadable file is reported
    // and left alone: `change` then sees an empty document and nothing is
    // written. False when the file could not be read or written.
    bool updateFile(const QString& file, const std::function<bool(IniFile&)>& change) const;

private:
    using Stamp = FileSystem::FileStamp;
    struct Cached {
        Stamp stamp;
        IniFile ini;
        // File times are coarse (a few milliseconds): a file changed again within
        // that time keeps its stamp. While the stamp is that recent the bytes are
        // kept and compared instead.
        QByteArray recentBytes;
    };
    void remember(const QString& path, const Stamp& stamp, const IniFile& ini,
                  const QByteArray& bytes) const;
    static Stamp stampOf(const QString& path);
    // The parsed file, from the cache when unchanged on disk, with the
    // deferred defaults of absent keys added.
    bool load(const QString& path, IniFile& ini, QString* error) const;
    bool loadLocked(const QString& path, IniFile& ini, QString* error) const;
    // Adds the deferred defaults `ini` lacks; true when it added some.
    bool addDeferred(const QString& path, IniFile& ini) const;
    void beginDeferring() const;
    void writeDeferred() const;
    bool save(const QString& path, const IniFile& ini, QString* error) const;
    void report(const QString& path, const QString& error) const;
    void forgetFailure(const QString& path) const;

    QString m_programFolder;
    Interaction* m_interaction;
    Sealer m_sealer;
    // A read on its worker and the window both read settings: the cache and the
    // failures shown are kept under this lock (never held while the clerk is told).
    mutable QMutex m_lock;
    mutable QHash<QString, Cached> m_cache;
    mutable QHash<QString, QString> m_shownFailure; // path -> failure last shown
    struct Default {
        QString section;
        QString key;
        QString value;
        bool written = false; // WriteSetting's value, not a default
    };
    mutable int m_deferring = 0;
    mutable QHash<QString, QList<Default>> m_deferred; // path -> defaults not yet written
    mutable QHash<QString, int> m_writes;              // path -> files written
};

} // namespace zenotra
