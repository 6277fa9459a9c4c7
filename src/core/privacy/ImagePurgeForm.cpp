/*
 * Backs the clerk's image destruction form: it holds the listed document types with their chosen
 * flags and counts, the cut-off date, and a state of Idle, Counting, Purging or Done. recount and
 * purge each run one job on a worker thread through startWork, which opens a clone of the record
 * connection there. finishWork runs back on the object's thread through a queued call, turns the
 * job's results into the shown lists, and emits counted, purged or failed. A date change during a
 * count sets m_recountAfter, so the count repeats once the running one ends.
 */
#include "privacy/ImagePurgeForm.h"

#include "logging/LogCategories.h"
#include "privacy/PrivacyGuard.h"
#include "workspace/WorkerThread.h"
#include "workspace/EException.h"

#include <QFileInfo>
#include <QSqlDatabase>

namespace zenotra {

namespace {

// One fixed connection name is used for the worker's clone, and startWork removes it after each
// job so the next job can create it again.
const QString kConnection = QStringLiteral("zenotra_purge_form");

} // namespace

ImagePurgeForm::ImagePurgeForm(PrivacyGuard& guard, QString recordConnection, QObject* parent)
    : QObject(parent), m_guard(guard), m_recordConnection(std::move(recordConnection)) {
    // The no-archive types start listed and chosen, with no count until the first recount.
    for (const QString& type : m_guard.noArchiveTypes())
        m_types << Type{type, true, {}};
}

ImagePurgeForm::~ImagePurgeForm() {
    // Set before the worker is released, so a count in progress stops at its next page check.
    m_stopping = true;
    m_thread.reset();
}

void ImagePurgeForm::setChosen(int type, bool chosen) {
    // An index outside the list is ignored.
    if (type >= 0 && type < m_types.size())
        m_types[type].chosen = chosen;
}

QStringList ImagePurgeForm::chosenTypes() const {
    QStringList chosen;
    for (const Type& type : m_types) {
        if (type.chosen)
            chosen << type.name;
    }
    return chosen;
}

void ImagePurgeForm::setBefore(const QDate& before) {
    if (before == m_before)
        return;
    m_before = before;
    recount();
}

qint64 ImagePurgeForm::imagesToRemove() const {
    // Orphan files count in every choice, on top of the images of the chosen types.
    qint64 images = m_orphans;
    for (const Type& type : m_types) {
        if (type.chosen)
            images += type.tally.images;
    }
    return images;
}

qint64 ImagePurgeForm::recordsToClear() const {
    qint64 records = 0;
    for (const Type& type : m_types) {
        if (type.chosen)
            records += type.tally.records;
    }
    return records;
}

bool ImagePurgeForm::canPurge() const {
    // No type chosen would read as "the no-archive types" further down.
    return m_state == State::Idle && m_counted && !chosenTypes().isEmpty() && imagesToRemove() > 0;
}

ImagePurge::Selection ImagePurgeForm::selection() const {
    return m_guard.commandSelection(chosenTypes(), m_before);
}

QString ImagePurgeForm::rule() const {
    return PrivacyGuard::describe(selection());
}

QString ImagePurgeForm::summary() const {
    if (m_state == State::Counting || !m_counted)
        return QStringLiteral("Resimler sayılıyor…");
    if (imagesToRemove() == 0)
        return QStringLiteral("Bu seçime uyan arşiv resmi yok.");
    // The images owned by records are the total less the orphans: 12 records, 20 images and 3
    // orphans give imagesToRemove 23 and read "12 kaydın 20 resmi ve hiçbir kayda ait olmayan 3
    // resim".
    QString text = QStringLiteral("%1 kaydın %2 resmi")
                       .arg(recordsToClear())
                       .arg(imagesToRemove() - m_orphans);
    if (m_orphans > 0)
        text += QStringLiteral(" ve hiçbir kayda ait olmayan %1 resim").arg(m_orphans);
    return text + QStringLiteral(" imha edilecek.");
}

QString ImagePurgeForm::recordPdf() const {
    if (m_recordFile.isEmpty())
        return QString();
    QString pdf = m_recordFile;
    // Replaces the last four characters, the ".txt" of the record file, with ".pdf"; when no PDF
    // was written, an empty string comes back.
    pdf.replace(pdf.size() - 4, 4, QStringLiteral(".pdf"));
    return QFileInfo::exists(pdf) ? pdf : QString();
}

void ImagePurgeForm::recount() {
    // Only a request made during a count is queued, while one made during a purge is dropped
    // because finishWork does not recount after a purge.
    if (m_state == State::Counting || m_state == State::Purging) {
        m_recountAfter = m_state == State::Counting;
        return;
    }
    // The date and the cut-off are copied on this thread, so the job does not read fields the form
    // may change meanwhile.
    const QDate before = m_before;
    const QDateTime cutoff = m_guard.orphanCutoff(selection());
    startWork(State::Counting, [this, before, cutoff] {
        ImagePurge reader(kConnection, m_guard.journalFile());
        reader.setKeepGoing([this] { return !m_stopping; });
        // m_tallies and m_countedOrphans are written on the worker and read in finishWork only
        // after the queued call.
        m_tallies = reader.imagesByType(before);
        m_countedOrphans = m_guard.orphanedImages(kConnection, cutoff).size();
    });
}

void ImagePurgeForm::purge() {
    if (!canPurge())
        return;
    const ImagePurge::Selection chosen = selection();
    const qint64 total = imagesToRemove();
    // Progress starts at zero of the counted total, and later values are capped at that total
    // because the purge may find more images than were counted.
    emit progress(0, total);
    startWork(State::Purging, [this, chosen, total] {
        const PrivacyGuard::Result result =
            m_guard.purge(chosen, kConnection,
                          [this, total](qint64 done) { emit progress(qMin(done, total), total); });
        m_outcome = result.outcome;
        m_recordFile = result.recordFile;
    });
}

void ImagePurgeForm::startWork(State state, std::function<void()> work) {
    m_state = state;
    m_error.clear();
    if (!m_thread)
        m_thread = std::make_unique<WorkerThread>(QStringLiteral("ResimImhasi"));
    // The clone is opened and closed inside the inner block, so no QSqlDatabase handle is alive
    // when removeDatabase drops the connection.
    m_thread->post([this, work = std::move(work)] {
        {
            QSqlDatabase db = QSqlDatabase::cloneDatabase(m_recordConnection, kConnection);
            if (!db.open()) {
                m_error = QStringLiteral("Kayıt veritabanı açılamadı.");
            } else {
                try {
                    work();
                } catch (const EException& e) {
                    // Errors are stored in m_error and reported from finishWork rather than thrown
                    // across the thread.
                    m_error = e.message();
                } catch (const std::exception& e) {
                    qCWarning(lcPrivacy) << "image destruction failed:" << e.what();
                    m_error = QString::fromUtf8(e.what());
                }
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(kConnection);
        QMetaObject::invokeMethod(this, &ImagePurgeForm::finishWork, Qt::QueuedConnection);
    });
}

void ImagePurgeForm::finishWork() {
    // The state returns to Idle before any signal is emitted, so a slot may start new work at
    // once; after a purge it then becomes Done.
    const State was = std::exchange(m_state, State::Idle);
    if (!m_error.isEmpty()) {
        emit failed(m_error);
        return;
    }
    if (was == State::Purging) {
        m_state = State::Done;
        // The final progress shows what was actually deleted, record images plus orphans, which
        // may differ from the counted total.
        const qint64 total = m_outcome.images + m_outcome.orphans;
        emit progress(total, total);
        emit purged();
        return;
    }
    // The no-archive types stay listed, chosen or not; other types appear as
    // their records have images.
    QList<Type> types;
    for (const Type& kept : std::as_const(m_types)) {
        if (m_guard.noArchiveTypes().contains(kept.name, Qt::CaseInsensitive))
            types << Type{kept.name, kept.chosen, {}};
    }
    for (auto it = m_tallies.cbegin(); it != m_tallies.cend(); ++it) {
        auto same = [&it](const Type& t) {
            return t.name.compare(it.key(), Qt::CaseInsensitive) == 0;
        };
        auto found = std::find_if(types.begin(), types.end(), same);
        if (found == types.end()) {
            const auto before = std::find_if(m_types.cbegin(), m_types.cend(), same);
            // A type new to this list keeps the chosen flag it had when it was listed before,
            // compared without case; otherwise it starts unchosen.
            types << Type{it.key(), before != m_types.cend() && before->chosen, {}};
            found = types.end() - 1;
        }
        // Adding rather than assigning merges tally keys that differ only in case into one entry.
        found->tally.records += it.value().records;
        found->tally.images += it.value().images;
    }
    m_types = types;
    m_orphans = m_countedOrphans;
    m_counted = true;
    // A queued recount runs before counted is emitted, so listeners only see the count for the
    // latest date.
    if (std::exchange(m_recountAfter, false)) {
        recount();
        return;
    }
    emit counted();
}

} // namespace zenotra
