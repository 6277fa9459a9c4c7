#include "ReadCommand.h"

#include "AppContext.h"
#include "CommandLine.h"

#include "reading/ReadRunner.h"
#include "workspace/DocumentWorkspace.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace {

// Boxes worth printing: every non-empty one but the hidden placeholder.
QList<const FieldBox*> filledBoxes(const FieldPanel& panel) {
    QList<const FieldBox*> boxes;
    for (const FieldBox& box : panel.boxes()) {
        if (!box.text.isEmpty() && box.name != QStringLiteral("EDIT_NULL"))
            boxes << &box;
    }
    return boxes;
}

void printSide(QTextStream& out, const DocumentWorkspace& ws, bool json) {
    const FieldPanel& panel = ws.panel();
    if (json) {
        QJsonObject fields;
        for (const FieldBox* box : filledBoxes(panel))
            fields.insert(box->name, box->text);
        const QJsonObject side{{QStringLiteral("fields"), fields},
                               {QStringLiteral("status"), ws.status()}};
        out << QJsonDocument(side).toJson(QJsonDocument::Compact) << Qt::endl;
        return;
    }
    out << "Belge türü: " << panel.text(QStringLiteral("EDIT_BELGETIPI")) << Qt::endl
        << "Kayıt no: " << panel.text(QStringLiteral("EDIT_KIMLIKID")) << Qt::endl
        << "Ön yüz arşivi: " << panel.text(QStringLiteral("EDIT_ONYUZ")) << Qt::endl
        << "Arka yüz arşivi: " << panel.text(QStringLiteral("EDIT_ARKAYUZ")) << Qt::endl;
    for (const FieldBox* box : filledBoxes(panel))
        out << box->name << ": " << box->text << Qt::endl;
    out << "Durum: " << ws.status() << Qt::endl;
}

} // namespace

int runReadCommand(AppContext& app, const CommandLine& line) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (line.arguments.size() > 1) {
        err << "Tek bir resim verilebilir; arka yüz için --back kullanın." << Qt::endl;
        return 2;
    }
    const QString front = line.arguments.value(0);
    for (const QString& path : {front, line.back}) {
        if (!path.isEmpty() && !QFileInfo(path).isFile()) {
            err << "Resim bulunamadı: " << path << Qt::endl;
            return 1;
        }
    }
    if (!line.back.isEmpty() && front.isEmpty()) {
        err << "Arka yüz yalnız ön yüz resmiyle birlikte okunabilir." << Qt::endl;
        return 2;
    }
    if (!app.start())
        return 1;

    DocumentWorkspace& ws = app.workspace();
    ws.toggles().sadeceKaydet = line.saveOnly;
    ws.setActivePage(SidePage::Front);
    // The same path as the window: the read runs on its own thread.
    ReadRunner& reader = app.reader();
    if (!reader.startRead(front) || !reader.waitForFinished()) {
        err << "Okuma tamamlanamadı." << Qt::endl;
        return 1;
    }
    printSide(out, ws, line.json);
    if (line.back.isEmpty())
        return 0;
    ws.setActivePage(SidePage::Back);
    if (!reader.startRead(line.back) || !reader.waitForFinished()) {
        err << "Arka yüz okunamadı." << Qt::endl;
        return 1;
    }
    printSide(out, ws, line.json);
    return 0;
}
