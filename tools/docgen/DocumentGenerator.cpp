/*
 * Renders one synthetic identity document from a DocumentSpec and saves it with its ground truth.
 * render checks fonts, resolution and rotation, makes a fake person and draws the card through the
 * renderer for the kind. It then lays the card on a white page with skew, blurs, adds noise, turns
 * and encodes it as JPEG or PNG. The renderers fill the GeneratedDocument's zone lines, boxes,
 * fields and placed values, which are gathered into a JSON object. save writes the encoded bytes
 * and that JSON side by side.
 */
#include "DocumentGenerator.h"

#include "DocgenFonts.h"
#include "IcaoCardRenderer.h"
#include "IdentityFaker.h"
#include "ImageDegrader.h"
#include "PassportRenderer.h"
#include "SeededRandom.h"
#include "TurkishCardRenderer.h"
#include "ZoneCardRenderer.h"

#include "ocr/OcrEngine.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QSaveFile>

#include <cmath>

namespace zenotra {

namespace {

QJsonArray toArray(const QStringList& list) {
    return QJsonArray::fromStringList(list);
}

// Turkish card kinds record the register fields, and every other kind records the travel-document
// fields. Dates are written in ISO form.
QJsonObject personJson(const Identity& p, DocumentKind kind) {
    QJsonObject o;
    o.insert(QStringLiteral("surname"), p.surname);
    o.insert(QStringLiteral("givenNames"), p.givenNames);
    o.insert(QStringLiteral("sex"), p.sex);
    o.insert(QStringLiteral("birthDate"), p.birthDate.toString(Qt::ISODate));
    o.insert(QStringLiteral("birthPlace"), p.birthPlace);
    o.insert(QStringLiteral("issueDate"), p.issueDate.toString(Qt::ISODate));
    o.insert(QStringLiteral("expiryDate"), p.expiryDate.toString(Qt::ISODate));
    if (kind == DocumentKind::TurkishIdFront || kind == DocumentKind::TurkishIdBack ||
        kind == DocumentKind::TurkishChipFront || kind == DocumentKind::TurkishChipBack) {
        o.insert(QStringLiteral("tcNo"), p.tcNo);
        o.insert(QStringLiteral("series"), p.series);
        o.insert(QStringLiteral("serialNo"), p.serialNo);
        o.insert(QStringLiteral("fatherName"), p.fatherName);
        o.insert(QStringLiteral("motherName"), p.motherName);
        o.insert(QStringLiteral("province"), p.province);
        o.insert(QStringLiteral("district"), p.district);
        o.insert(QStringLiteral("quarter"), p.quarter);
    } else {
        o.insert(QStringLiteral("issuingState"), p.issuingState);
        o.insert(QStringLiteral("nationality"), p.nationality);
        o.insert(QStringLiteral("documentNumber"), p.documentNumber);
        o.insert(QStringLiteral("personalNumber"), p.personalNumber);
    }
    return o;
}

// The margin surrounds the card on all sides. A 1011 px card with a 5 mm margin at 300 dpi gives a
// 1129 px wide page, with the card's left edge at 59 px.
QImage layOnGlass(const QImage& card, const DocumentSpec& spec, QRectF* cardRect) {
    const double margin = spec.marginMm * spec.dpi / 25.4;
    QImage page(int(std::lround(card.width() + 2 * margin)),
                int(std::lround(card.height() + 2 * margin)), QImage::Format_RGB32);
    page.fill(Qt::white);
    *cardRect = QRectF((page.width() - card.width()) / 2.0, (page.height() - card.height()) / 2.0,
                       card.width(), card.height());
    QPainter painter(&page);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    // The turn is about the page centre, so the skewed card stays centred. cardRect remains the
    // unrotated rectangle.
    painter.translate(page.width() / 2.0, page.height() / 2.0);
    painter.rotate(-spec.degradation.skewDegrees); // counter-clockwise as seen
    painter.drawImage(QPointF(-card.width() / 2.0, -card.height() / 2.0), card);
    painter.end();
    return page;
}

} // namespace

// Records the orientation code for a turn in degrees, via orientationForTurn.
int DocumentGenerator::orientationCodeFor(int rotation) {
    return orientationCode(orientationForTurn(rotation));
}

// Each failure returns early with doc.error set and no image or file data.
GeneratedDocument DocumentGenerator::render(const DocumentSpec& spec) {
    GeneratedDocument doc;
    doc.spec = spec;
    // load's reason goes straight into doc.error.
    if (!DocgenFonts::load(&doc.error))
        return doc;
    if (spec.dpi < 150 || spec.dpi > 600) {
        doc.error = QStringLiteral("resolution must be 150..600 dpi");
        return doc;
    }
    const Degradation& d = spec.degradation;
    // Only multiples of 90 pass this check.
    if (d.rotation % 90 != 0) {
        doc.error = QStringLiteral("rotation must be 0, 90, 180 or 270");
        return doc;
    }

    // Separate streams for the person and for the damage, so that degrading a page
    // never changes who is on it.
    // Both sides of a chip card of one seed carry the same person, as one card does.
    const DocumentKind personKind =
        spec.kind == DocumentKind::TurkishChipBack ? DocumentKind::TurkishChipFront : spec.kind;
    // The seed is the spec seed times 8 plus the kind's number, so seed 5 of kind 2 gives 42. Two
    // different pairs can only share a value if a kind's number reaches 8.
    SeededRandom random(spec.seed * 8 + std::uint64_t(personKind));
    // Adding a fixed offset gives the damage stream a different seed from the person stream for
    // the same spec.
    SeededRandom damage(spec.seed * 8 + std::uint64_t(spec.kind) + 0x9E3779B97F4A7C15ULL);
    IdentityFaker faker(random);
    Identity person;
    QImage card;
    // Each case makes the person before the card from the same stream, so the renderer's draws
    // follow the person's.
    switch (spec.kind) {
    case DocumentKind::Passport:
        person = faker.passportHolder();
        card = PassportRenderer::render(person, spec.dpi, random, doc);
        break;
    case DocumentKind::GermanId:
        person = faker.germanCitizen();
        card = ZoneCardRenderer::renderGerman(person, spec.dpi, random, doc);
        break;
    case DocumentKind::BelgianId:
        person = faker.belgianCitizen();
        card = ZoneCardRenderer::renderBelgian(person, spec.dpi, random, doc);
        break;
    case DocumentKind::TurkishIdFront:
        person = faker.turkishCitizen();
        card = TurkishCardRenderer::renderFront(person, spec.dpi, random, doc);
        break;
    case DocumentKind::TurkishIdBack:
        person = faker.turkishCitizen();
        card = TurkishCardRenderer::renderBack(person, spec.dpi, random, doc);
        break;
    // All other kinds go through IcaoCardRenderer, which also chooses the person.
    default:
        person = IcaoCardRenderer::personFor(spec.kind, faker, random);
        card = IcaoCardRenderer::render(spec.kind, person, spec.dpi, random, doc);
        break;
    }

    QImage page = layOnGlass(card, spec, &doc.cardRectPx);
    // The blur radius scales with resolution: 2 at 600 dpi becomes 4. A blur of 0 skips this step.
    if (d.blur > 0)
        page = ImageDegrader::blur(page, d.blur * spec.dpi / 300.0);
    ImageDegrader::addNoise(page, d.noise, damage);
    // The turn comes after the noise. cardRectPx stays in the coordinates of the page before the
    // turn.
    page = ImageDegrader::rotateClockwise(page, d.rotation);
    page = page.convertToFormat(QImage::Format_RGB888);
    // 300 dpi gives 11811 dots per metre.
    const int dotsPerMeter = int(std::lround(spec.dpi / 0.0254));
    page.setDotsPerMeterX(dotsPerMeter);
    page.setDotsPerMeterY(dotsPerMeter);

    // The encoder writes straight into doc.fileData.
    QBuffer buffer(&doc.fileData);
    buffer.open(QIODevice::WriteOnly);
    // A positive quality selects JPEG, clamped to 1..100, so 150 becomes 100. Zero or less selects
    // lossless PNG.
    if (d.jpegQuality > 0) {
        doc.fileExtension = QStringLiteral("jpg");
        page.save(&buffer, "JPEG", std::clamp(d.jpegQuality, 1, 100));
        // Decoding the file's own bytes gives doc.image the same compression loss as the file. The
        // resolution is set again on the decoded copy.
        doc.image.loadFromData(doc.fileData, "JPEG");
        doc.image.setDotsPerMeterX(dotsPerMeter);
        doc.image.setDotsPerMeterY(dotsPerMeter);
    } else {
        doc.fileExtension = QStringLiteral("png");
        page.save(&buffer, "PNG");
        doc.image = page;
    }

    QJsonObject truth;
    truth.insert(QStringLiteral("kind"), documentKindName(spec.kind));
    // A 64-bit seed can exceed what a JSON double holds exactly, so it is written as text.
    truth.insert(QStringLiteral("seed"), QString::number(spec.seed));
    truth.insert(QStringLiteral("dpi"), spec.dpi);
    // The size is taken from the final image, after any turn.
    truth.insert(QStringLiteral("width"), doc.image.width());
    truth.insert(QStringLiteral("height"), doc.image.height());
    truth.insert(QStringLiteral("rotation"), d.rotation);
    truth.insert(QStringLiteral("orientationCode"), orientationCodeFor(d.rotation));
    truth.insert(QStringLiteral("skew"), d.skewDegrees);
    truth.insert(QStringLiteral("marginMm"), spec.marginMm);
    truth.insert(QStringLiteral("degradation"),
                 QJsonObject{{QStringLiteral("noise"), d.noise},
                             {QStringLiteral("blur"), d.blur},
                             {QStringLiteral("jpegQuality"), d.jpegQuality}});
    // Card size in millimetres comes back from pixels: 1011 px at 300 dpi is 85.6 mm.
    truth.insert(QStringLiteral("card"),
                 QJsonObject{{QStringLiteral("widthMm"), card.width() * 25.4 / spec.dpi},
                             {QStringLiteral("heightMm"), card.height() * 25.4 / spec.dpi},
                             {QStringLiteral("x"), doc.cardRectPx.x()},
                             {QStringLiteral("y"), doc.cardRectPx.y()},
                             {QStringLiteral("width"), doc.cardRectPx.width()},
                             {QStringLiteral("height"), doc.cardRectPx.height()}});
    truth.insert(QStringLiteral("zone"), toArray(doc.zoneLines));
    // zoneBoxes, placed and marking appear only when the renderer filled them, so the keys are
    // absent rather than empty.
    if (!doc.zoneBoxes.isEmpty()) {
        QJsonArray boxes;
        for (const QRectF& box : doc.zoneBoxes)
            boxes.append(QJsonObject{{QStringLiteral("x1"), box.left()},
                                     {QStringLiteral("y1"), box.top()},
                                     {QStringLiteral("x2"), box.right()},
                                     {QStringLiteral("y2"), box.bottom()}});
        truth.insert(QStringLiteral("zoneBoxes"), boxes);
    }
    QJsonObject fields;
    for (auto it = doc.fields.cbegin(); it != doc.fields.cend(); ++it)
        fields.insert(it.key(), it.value());
    truth.insert(QStringLiteral("fields"), fields);
    truth.insert(QStringLiteral("cardValues"), toArray(doc.cardValues));
    if (!doc.placed.isEmpty()) {
        QJsonArray placed;
        for (const PlacedValue& value : doc.placed)
            placed.append(QJsonObject{{QStringLiteral("box"), value.box},
                                      {QStringLiteral("text"), value.text},
                                      {QStringLiteral("x"), value.x},
                                      {QStringLiteral("y"), value.y}});
        truth.insert(QStringLiteral("placed"), placed);
    }
    if (!doc.markingWord.isEmpty())
        truth.insert(QStringLiteral("marking"),
                     QJsonObject{{QStringLiteral("text"), doc.markingWord},
                                 {QStringLiteral("x1"), doc.markingBox.left()},
                                 {QStringLiteral("y1"), doc.markingBox.top()},
                                 {QStringLiteral("x2"), doc.markingBox.right()},
                                 {QStringLiteral("y2"), doc.markingBox.bottom()}});
    truth.insert(QStringLiteral("person"), personJson(person, spec.kind));
    doc.groundTruth = truth;
    return doc;
}

// Writes the image as baseName plus its extension and the ground truth as baseName.json in folder,
// creating the folder first.
bool DocumentGenerator::save(const GeneratedDocument& document, const QString& folder,
                             const QString& baseName, QString* error) {
    // A failed render writes no files and passes its reason on.
    if (!document.error.isEmpty()) {
        *error = document.error;
        return false;
    }
    QDir().mkpath(folder);
    const QString imageName = baseName + u'.' + document.fileExtension;
    QJsonObject truth = document.groundTruth;
    // The image's file name is added to the ground truth only here.
    truth.insert(QStringLiteral("image"), imageName);
    const QByteArray json = QJsonDocument(truth).toJson(QJsonDocument::Indented);
    // The image is written before the JSON, so a failure on the JSON leaves the image file in
    // place.
    for (const auto& [name, bytes] : {std::pair{imageName, document.fileData},
                                      std::pair{baseName + QStringLiteral(".json"), json}}) {
        QSaveFile file(QDir(folder).filePath(name));
        // A short write counts as failure. QSaveFile replaces the target only on commit, so a
        // failed file is left as it was.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
            !file.commit()) {
            *error = file.fileName() + QStringLiteral(": ") + file.errorString();
            return false;
        }
    }
    return true;
}

} // namespace zenotra
