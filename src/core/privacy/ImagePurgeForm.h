#pragma once

#include "privacy/ImagePurge.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

namespace zenotra {

class PrivacyGuard;
class WorkerThread;

// The model of "Resim İmhası": the clerk ticks document types (the no-archive
// types at first) and, if wished, a day before which the guests left; the form
// counts what that takes, and once the clerk confirms, destroys it and names
// the destruction record. Counting and destroying run on a thread of their
// own over a connection of their own, so the window keeps painting however
// large the archive; one of them at a time, and nothing changes before purge().
class ImagePurgeForm : public QObject {
    Q_OBJECT
public:
    struct Type {
        QString name;
        bool chosen = false;
        ImagePurge::Tally tally; // by the last count
    };
    enum class State { Idle, Counting, Purging, Done };

    // `recordConnection`: the record database's connection, cloned for the work.
    ImagePurgeForm(PrivacyGuard& guard, QString recordConnection, QObject* parent = nullptr);
    ~ImagePurgeForm() override; // waits for work that runs

    State state() const { return m_state; }
    // The no-archive types first, then every other type with archived images.
    const QList<Type>& types() const { return m_types; }
    void setChosen(int type, bool chosen);
    QStringList chosenTypes() const;
    QDate before() const { return m_before; }
    // Counts again; an invalid day takes every day.
    void setBefore(const QDate& before);

    // Counts in the background; counted() when done.
    void recount();
    bool isCounted() const { return m_counted; }
    // What the choice takes by the last count: image files of the chosen
    // types' records, their records, and the archived images no record names
    // (which every destruction takes).
    qint64 imagesToRemove() const;
    qint64 recordsToClear() const;
    qint64 orphans() const { return m_orphans; }
    bool canPurge() const;
    // The choice in words, for the confirmation and the destruction record.
    QString rule() const;
    // "Silinecek: ..." for the clerk.
    QString summary() const;

    // Destroys in the background: progress() after each batch, purged() at the end.
    void purge();
    // The destruction record's text file and PDF; empty when nothing went.
    QString recordFile() const { return m_recordFile; }
    QString recordPdf() const;
    const ImagePurge::Outcome& outcome() const { return m_outcome; }
    QString error() const { return m_error; }

signals:
    void counted();
    void progress(qint64 done, qint64 total);
    void purged();
    void failed(const QString& message);

private:
    ImagePurge::Selection selection() const;
    void startWork(State state, std::function<void()> work);
    void finishWork();

    PrivacyGuard& m_guard;
    QString m_recordConnection;
    QList<Type> m_types;
    QDate m_before;
    qint64 m_orphans = 0;
    bool m_counted = false;
    bool m_recountAfter = false;
    State m_state = State::Idle;
    std::unique_ptr<WorkerThread> m_thread; // from the first work on
    std::atomic_bool m_stopping = false;
    // Written by the work, read once it ended.
    QMap<QString, ImagePurge::Tally> m_tallies;
    qint64 m_countedOrphans = 0;
    ImagePurge::Outcome m_outcome;
    QString m_recordFile;
    QString m_error;
};

} // namespace zenotra
