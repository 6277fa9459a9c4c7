/*
 * Wraps the GUI application's clipboard as a list of format and byte pairs. Each call passes its
 * work to onClipboard, which runs it through callInOwnerThread on the application object and does
 * nothing when the process has no QGuiApplication.
 */
#include "QtClipboard.h"

#include "workspace/OwnerThread.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace zenotra {

namespace {

template <typename Work> void onClipboard(Work work) {
    // qobject_cast yields null for a plain QCoreApplication, so command-line runs never touch
    // QGuiApplication::clipboard().
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    // The work is captured by reference, so it must finish before this call returns.
    callInOwnerThread(app, [&work] { work(*QGuiApplication::clipboard()); });
}

} // namespace

Clipboard::Content QtClipboard::content() {
    Content content;
    onClipboard([&content](QClipboard& clipboard) {
        const QMimeData* data = clipboard.mimeData();
        if (!data)
            return;
        // Every format the clipboard offers is copied as its raw bytes, in the order formats()
        // lists them.
        for (const QString& format : data->formats())
            content.append({format, data->data(format)});
    });
    return content;
}

void QtClipboard::setContent(const Content& content) {
    onClipboard([&content](QClipboard& clipboard) {
        // Empty content clears the clipboard instead of setting mime data with no formats.
        if (content.isEmpty()) {
            clipboard.clear();
            return;
        }
        auto* data = new QMimeData;
        for (const auto& [format, bytes] : content)
            data->setData(format, bytes);
        clipboard.setMimeData(data); // the clipboard owns it
    });
}

void QtClipboard::setText(const QString& text) {
    onClipboard([&text](QClipboard& clipboard) { clipboard.setText(text); });
}

} // namespace zenotra
