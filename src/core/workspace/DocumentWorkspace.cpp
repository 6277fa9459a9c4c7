/*
 * Implements the workspace's setters so that each one, when called from another thread, runs
 * itself again in the workspace's own thread and only there changes members and emits. Most
 * setters emit only when the value really changes; the change template does this for the setters
 * whose signals carry no argument. Each image holder keeps a frame beside its image, which a plain
 * setImage resets and the three-argument setImage builds on.
 */
#include "workspace/DocumentWorkspace.h"

#include "workspace/OwnerThread.h"

namespace zenotra {

// The panel gets the workspace as its Qt parent, so both live in the same thread.
DocumentWorkspace::DocumentWorkspace(QObject* parent) : QObject(parent), m_panel(this) {}

const QImage& DocumentWorkspace::image(ImageHolder holder) const {
    return m_images[static_cast<int>(holder)];
}

void DocumentWorkspace::setImage(ImageHolder holder, const QImage& image) {
    // The lambda captures the arguments by reference, which holds only because the calling thread
    // waits until the call in the owner thread has run; every setter below does the same.
    if (!inOwnerThread(this))
        return callInOwnerThread(this, [&] { setImage(holder, image); });
    m_images[static_cast<int>(holder)] = image;
    // A plain image is its own page again, so its frame becomes the identity.
    m_frames[static_cast<int>(holder)] = QTransform();
    emit imageChanged(holder);
}

void DocumentWorkspace::setImage(ImageHolder holder, const QImage& image,
                                 const QTransform& toPage) {
    if (!inOwnerThread(this))
        return callInOwnerThread(this, [&] { setImage(holder, image, toPage); });
    // The old frame is read before it is overwritten. Qt composes left to right, so a new pixel
    // goes through toPage first, then the old frame. Example: a crop at (10,20) on an identity
    // frame gives translate(10,20), and a second crop at (5,5) gives translate(15,25).
    const QTransform frame = toPage * m_frames[static_cast<int>(holder)];
    m_images[static_cast<int>(holder)] = image;
    m_frames[static_cast<int>(holder)] = frame;
    emit imageChanged(holder);
}

QTransform DocumentWorkspace::pageFrame(ImageHolder holder) const {
    return m_frames[static_cast<int>(holder)];
}

void DocumentWorkspace::setActivePage(SidePage page) {
    if (!inOwnerThread(this))
        return callInOwnerThread(this, [&] { setActivePage(page); });
    if (m_activePage == page)
        return;
    m_activePage = page;
    emit activePageChanged(page);
}

void DocumentWorkspace::ShowStatus(const QString& text) {
    // Emits even when the text equals the current status, so a repeated message still signals.
    if (!inOwnerThread(this))
        return callInOwnerThread(this, [&] { ShowStatus(text); });
    m_status = text;
    emit statusChanged(text);
}

void DocumentWorkspace::setWindowSize(QSize size) {
    if (!inOwnerThread(this))
        return callInOwnerThread(this, [&] { setWindowSize(size); });
    if (m_windowSize == size)
        return;
    m_windowSize = size;
    emit windowSizeChanged(size);
}

template <typename T, typename Signal>
void DocumentWorkspace::change(T& member, const T& value, Signal signal) {
    if (!inOwnerThread(this))
        return callInOwnerThread(this, [&] { change(member, value, signal); });
    if (member == value)
        return;
    member = value;
    emit(this->*signal)();
}

void DocumentWorkspace::setDocumentTypeName(const QString& name) {
    change(m_documentTypeName, name, &DocumentWorkspace::documentTypeNameChanged);
}

void DocumentWorkspace::setReferenceText(const QString& text) {
    change(m_referenceText, text, &DocumentWorkspace::referenceChanged);
}

void DocumentWorkspace::setReferencePosition(std::optional<int> top) {
    // Shares referenceChanged with setReferenceText, so setting both can emit twice; a listener
    // reads both values.
    change(m_referencePosition, top, &DocumentWorkspace::referenceChanged);
}

void DocumentWorkspace::setReadNote(const QString& note) {
    change(m_readNote, note, &DocumentWorkspace::readNoteChanged);
}

void DocumentWorkspace::setCurrentArchiveFile(const QString& file) {
    change(m_currentArchiveFile, file, &DocumentWorkspace::currentArchiveFileChanged);
}

void DocumentWorkspace::setRecognition(const RecognitionResult& result) {
    if (!inOwnerThread(this))
        return callInOwnerThread(this, [&] { setRecognition(result); });
    // No equality check: every call replaces the whole result and emits.
    m_recognition = result;
    emit recognitionChanged();
}

void DocumentWorkspace::clearRecognizedWords() {
    if (!inOwnerThread(this))
        return callInOwnerThread(this, [&] { clearRecognizedWords(); });
    // Only the words are cleared and the rest of the result stays; nothing is emitted when there
    // were no words.
    if (m_recognition.SWords.isEmpty())
        return;
    m_recognition.SWords.clear();
    emit recognitionChanged();
}

void DocumentWorkspace::setImageNote(const QString& note) {
    change(m_imageNote, note, &DocumentWorkspace::imageNoteChanged);
}

void DocumentWorkspace::setFrontSelection(const QRect& area) {
    // Front and back share selectionChanged, so a listener reads both rectangles.
    change(m_frontSelection, area, &DocumentWorkspace::selectionChanged);
}

void DocumentWorkspace::setBackSelection(const QRect& area) {
    change(m_backSelection, area, &DocumentWorkspace::selectionChanged);
}

void DocumentWorkspace::setScanResolution(double dpi) {
    if (!inOwnerThread(this))
        return callInOwnerThread(this, [&] { setScanResolution(dpi); });
    if (m_scanResolution == dpi)
        return;
    m_scanResolution = dpi;
    emit scanResolutionChanged(dpi);
}

} // namespace zenotra
