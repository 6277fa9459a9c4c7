/*
 * Runs the read command. It checks the image paths, starts the application, then reads the front
 * and, optionally, the back on the reader thread. After each side it prints the field panel as
 * text or as compact JSON. The exit code combines the recognition of both sides with any
 * automatic-transfer problem the application collected during each read.
 */
#include "ReadCommand.h"

#include "AppContext.h"
#include "CommandLine.h"

#include "reading/ReadRunner.h"
#include "reading/ReadingDriver.h"
#include "workspace/DocumentWorkspace.h"
#include "workspace/FieldBoxNames.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace zenotra {

namespace {

// Boxes worth printing: every non-empty one but the hidden placeholder.
QList<const FieldBox*> filledBoxes(const FieldPanel& panel) {
    QList<const FieldBox*> boxes;
    for (const FieldBox& box : panel.boxes()) {
        if (!box.text.isEmpty() && box.name != Box::EDIT_NULL)
            boxes << &box;
    }
    return boxes;
}

// Prints the workspace's current panel. JSON carries only the filled boxes plus the status. Text
// always prints the four headed boxes, even when they are empty, and then every other filled box.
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
    const QStringList headed{Box::EDIT_BELGETIPI, Box::EDIT_KIMLIKID, Box::EDIT_ONYUZ,
                             Box::EDIT_ARKAYUZ};
    out << "Belge türü: " << panel.text(headed.at(0)) << Qt::endl
        << "Kayıt no: " << panel.text(headed.at(1)) << Qt::endl
        << "Ön yüz arşivi: " << panel.text(headed.at(2)) << Qt::endl
        << "Arka yüz arşivi: " << panel.text(headed.at(3)) << Qt::endl;
    // The clerk's names for the boxes; a box without a label keeps its name.
    for (const FieldBox* box : filledBoxes(panel)) {
        if (!headed.contains(box->name))
            out << (box->label.isEmpty() ? box->name : box->label) << ": " << box->text << Qt::endl;
    }
    out << "Durum: " << ws.status() << Qt::endl;
}

// The exit code of a side read with `code`: an automatic transfer that failed
// during it is told on standard error and turns a success into its own code.
int withTransfer(AppContext& app, QTextStream& err, int code) {
    const QString problem = app.takeAutoTransferProblem();
    if (problem.isEmpty())
        return code;
    err << "Otomatik aktarım yapılamadı: " << problem << Qt::endl;
    // A transfer problem only replaces success; a NotRecognised code is kept, so recognition
    // outweighs the transfer.
    return code == ExitCode::Ok ? ExitCode::TransferFailed : code;
}

} // namespace

int runReadCommand(AppContext& app, const CommandLine& line) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (line.arguments.size() > 1) {
        err << "Tek bir resim verilebilir; arka yüz için --back kullanın." << Qt::endl;
        return ExitCode::Usage;
    }
    const QString front = line.arguments.value(0);
    // Both paths are checked before start-up, so a missing file fails fast; an empty path means
    // the image was not given.
    for (const QString& path : {front, line.back}) {
        if (!path.isEmpty() && !QFileInfo(path).isFile()) {
            err << "Resim bulunamadı: " << path << Qt::endl;
            return ExitCode::Failed;
        }
    }
    if (!line.back.isEmpty() && front.isEmpty()) {
        err << "Arka yüz yalnız ön yüz resmiyle birlikte okunabilir." << Qt::endl;
        return ExitCode::Usage;
    }
    if (!app.start())
        return ExitCode::Failed;
    // An empty front path is accepted only when a scanner is available.
    if (front.isEmpty() && !app.scannerAvailable()) {
        err << "Okunacak resim verilmedi ve bağlı tarayıcı yok. Resmin yolunu verin:" << Qt::endl
            << "  zenotra read RESİM                (örnek: zenotra read ~/kimlik-on.jpg)"
            << Qt::endl
            << "  zenotra read RESİM --back RESİM   (kimliğin ön ve arka yüzü)" << Qt::endl;
        return ExitCode::Usage;
    }

    DocumentWorkspace& ws = app.workspace();
    ws.toggles().sadeceKaydet = line.saveOnly;
    ws.setActivePage(SidePage::Front);
    // The same path as the window: the read runs on its own thread.
    ReadRunner& reader = app.reader();
    // A read that fails to start or to finish lands here; only a cancelled type choice still
    // prints the panel.
    if (!reader.startRead(front) || !reader.waitForFinished()) {
        // No type chosen: nothing was read or saved, and the status says so.
        if (app.readingDriver().typeChoiceCancelled()) {
            printSide(out, ws, line.json);
            return ExitCode::NotRecognised;
        }
        err << "Okuma tamamlanamadı." << Qt::endl;
        return ExitCode::Failed;
    }
    printSide(out, ws, line.json);
    bool recognised = app.readingDriver().documentRecognized();
    if (line.back.isEmpty())
        return withTransfer(app, err, recognised ? ExitCode::Ok : ExitCode::NotRecognised);
    // The front's transfer problem is taken before the back is read, so each side's problem is
    // reported once, right after that side.
    const int frontCode = withTransfer(app, err, ExitCode::Ok);
    ws.setActivePage(SidePage::Back);
    if (!reader.startRead(line.back) || !reader.waitForFinished()) {
        err << "Arka yüz okunamadı." << Qt::endl;
        return ExitCode::Failed;
    }
    printSide(out, ws, line.json);
    // Recognition must hold for both sides: a recognised front with an unrecognised back gives
    // NotRecognised.
    recognised = recognised && app.readingDriver().documentRecognized();
    const int code = withTransfer(app, err, recognised ? ExitCode::Ok : ExitCode::NotRecognised);
    // A failure code from the back wins; otherwise the front's code is returned, so a front
    // transfer failure still ends as TransferFailed.
    return code == ExitCode::Ok ? frontCode : code;
}

} // namespace zenotra
