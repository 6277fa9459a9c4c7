/*
 * Converts a mapping table between memory and its file, and builds rows from the field panel.
 * toBytes writes every row as "name=cell". When any paired row has steps, it then adds the steps
 * section with those rows' steps percent-encoded, and encodes the whole text as Windows-1254.
 * fromBytes reads this back line by line: it takes rows until a section header, then attaches
 * steps to existing rows by case-insensitive name. load and save wrap these two around QFile and
 * QSaveFile.
 */
#include "transfer/MappingTable.h"

#include "settings/Windows1254.h"
#include "workspace/FieldPanel.h"

#include <QFile>
#include <QSaveFile>
#include <QUrl>

namespace zenotra {

namespace {

// The section of ours after the rows: each paired row's steps as
// "kind,name;kind,name;...", both parts percent-encoded so that the file stays
// plain ASCII whatever the controls are called.
const QString kStepsSection = QStringLiteral("[Kontrol Adimlari]");

// Percent-encoding escapes "," and ";" and every non-ASCII character, so the separators split
// without doubt. Kind "edit" with name "Ad, Soyad" gives "edit,Ad%2C%20Soyad".
QString encodeSteps(const QList<ControlStep>& steps) {
    QStringList parts;
    for (const ControlStep& step : steps)
        parts << QString::fromLatin1(QUrl::toPercentEncoding(step.kind)) + u',' +
                     QString::fromLatin1(QUrl::toPercentEncoding(step.name));
    return parts.join(u';');
}

// Blank text gives no steps. A part without a comma becomes a step with a kind only, and an empty
// part a step with both empty, so "a,b;;c" gives three steps.
QList<ControlStep> decodeSteps(const QString& text) {
    QList<ControlStep> steps;
    if (text.trimmed().isEmpty())
        return steps;
    for (const QString& part : text.split(u';')) {
        const qsizetype comma = part.indexOf(u',');
        ControlStep step;
        step.kind =
            QUrl::fromPercentEncoding(part.left(comma < 0 ? part.size() : comma).toLatin1());
        if (comma >= 0)
            step.name = QUrl::fromPercentEncoding(part.mid(comma + 1).toLatin1());
        steps << step;
    }
    return steps;
}

} // namespace

QString MappingTable::fileName(int form) {
    return form == 2 ? QStringLiteral("KimlikAktar2.cfg") : QStringLiteral("PostInfo2.cfg");
}

// Only the first "_" counts, so "EDIT_DOGUM_TARIHI" gives "DOGUM_TARIHI".
QString MappingTable::rowName(const QString& boxName) {
    const qsizetype underscore = boxName.indexOf(u'_');
    return underscore < 0 ? boxName : boxName.mid(underscore + 1);
}

QString MappingTable::cellText(const QString& kind, const ControlPath& path) {
    QString k = kind.trimmed();
    k.replace(u' ', u'_');
    return k + u' ' + path.toString();
}

QString MappingTable::pathOfCell(const QString& cell) {
    const qsizetype blank = cell.indexOf(u' ');
    return blank < 0 ? cell : cell.mid(blank + 1);
}

QStringList MappingTable::mappedBoxes(const FieldPanel& panel) {
    QStringList names;
    for (const FieldBox& box : panel.boxes()) {
        if (!box.label.isEmpty() && box.page != FieldPage::Debug)
            names << box.name;
    }
    return names;
}

qsizetype MappingTable::indexOf(const QString& name) const {
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const MappingRow* MappingTable::row(const QString& name) const {
    const qsizetype i = indexOf(name);
    return i < 0 ? nullptr : &m_rows.at(i);
}

// An index out of range is ignored without any report.
void MappingTable::setCell(qsizetype index, const QString& cell, const QList<ControlStep>& steps) {
    if (index < 0 || index >= m_rows.size())
        return;
    m_rows[index].cell = cell;
    m_rows[index].steps = steps;
}

// Matches by rowName case-insensitively, so a file row "adi" covers the box EDIT_ADI. Existing
// rows keep their places, and new ones are added at the end in panel order.
void MappingTable::addMissingRows(const FieldPanel& panel) {
    for (const QString& box : mappedBoxes(panel)) {
        const QString name = rowName(box);
        if (indexOf(name) < 0)
            m_rows.append(MappingRow{name, QString(), {}});
    }
}

// Steps are written only for rows that have both a cell and steps. The section header appears only
// when at least one such row exists, so a table without steps gives only "name=cell" lines.
QByteArray MappingTable::toBytes() const {
    QString text;
    for (const MappingRow& r : m_rows)
        text += r.name + u'=' + r.cell + QStringLiteral("\r\n");
    QString steps;
    for (const MappingRow& r : m_rows) {
        if (!r.cell.isEmpty() && !r.steps.isEmpty())
            steps += r.name + u'=' + encodeSteps(r.steps) + QStringLiteral("\r\n");
    }
    if (!steps.isEmpty())
        text += kStepsSection + QStringLiteral("\r\n") + steps;
    return Windows1254::encode(text);
}

// Splits on LF and removes a trailing CR, so files with CR LF and with bare LF both read.
MappingTable MappingTable::fromBytes(const QByteArray& bytes) {
    MappingTable table;
    bool inSteps = false;
    const QStringList lines = Windows1254::decode(bytes).split(u'\n');
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        // Any section other than the steps section ends the table.
        if (line.trimmed().startsWith(u'[')) {
            inSteps = line.trimmed().compare(kStepsSection, Qt::CaseInsensitive) == 0;
            if (!inSteps)
                break; // nothing of a table follows a section of someone else's
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // A line without "=" becomes a row named by the whole line, with an empty cell.
        const QString name = eq < 0 ? line : line.left(eq);
        const QString value = eq < 0 ? QString() : line.mid(eq + 1);
        if (!inSteps) {
            table.m_rows.append(MappingRow{name, value, {}});
            continue;
        }
        // Steps for a name with no row are dropped. With duplicate names, the first row of that
        // name gets the steps.
        const qsizetype i = table.indexOf(name);
        if (i >= 0)
            table.m_rows[i].steps = decodeSteps(value);
    }
    return table;
}

bool MappingTable::load(const QString& path, QString* error) {
    QFile file(path);
    if (!file.exists()) {
        m_rows.clear();
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    *this = fromBytes(file.readAll());
    return true;
}

// QSaveFile replaces the target only on commit, so a failed write leaves the old file in place.
bool MappingTable::save(const QString& path, QString* error) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(toBytes()) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace zenotra
