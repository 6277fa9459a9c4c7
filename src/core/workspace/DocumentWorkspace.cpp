#include "workspace/DocumentWorkspace.h"

#include "workspace/OwnerThread.h"

DocumentWorkspace::DocumentWorkspace(QObject* parent) : QObject(parent), m_panel(this) {}

const QImage& DocumentWorkspace::image(ImageHolder holder) const {
    return m_images[static_cast<int>(holder)];
}

void DocumentWorkspace::setImage(ImageHolder holder, const QImage& image) {
    if (!inOwnerThread(this))
        return callInOwnerThread(this, [&] { setImage(holder, image); });
    m_images[static_cast<int>(holder)] = image;
    emit imageChanged(holder);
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
