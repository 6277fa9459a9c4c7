#include "settings/IniFile.h"

#include "settings/Windows1254.h"

#include <QFile>
#include <QSaveFile>

namespace {

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A section header "[name]" (blanks around allowed); returns the name.
std::optional<QString> sectionOf(const QString& line) {
    const QString t = line.trimmed();
    if (!t.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = t.indexOf(u']');
    if (close < 0)
        return std::nullopt;
    return t.mid(1, close - 1).trimmed();
}

bool isComment(const QString& line) {
    const QString t = line.trimmed();
    return t.startsWith(u';') || t.startsWith(u'#');
}

std::optional<QString> keyOf(const QString& line) {
    if (isComment(line))
        return std::nullopt;
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return std::nullopt;
    return line.left(eq).trimmed();
}

} // namespace

IniFile IniFile::fromText(const QString& text) {
    IniFile ini;
    if (text.isEmpty())
        return ini;
    ini.m_lineEnd =
        text.contains(QStringLiteral("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString body = text;
    ini.m_endsWithNewline = body.endsWith(u'\n');
    if (ini.m_endsWithNewline)
        body.chop(body.endsWith(QStringLiteral("\r\n")) ? 2 : 1);
    ini.m_lines = body.split(u'\n');
    for (QString& line : ini.m_lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return ini;
}

QString IniFile::text() const {
    if (m_lines.isEmpty())
        return {};
    QString out = m_lines.join(m_lineEnd);
    if (m_endsWithNewline)
        out += m_lineEnd;
    return out;
}

bool IniFile::load(const QString& path, QString* error) {
    QFile file(path);
    if (!file.exists()) {
        *this = IniFile();
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    *this = fromText(Windows1254::decode(file.readAll()));
    return true;
}

bool IniFile::save(const QString& path, QString* error) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.write(Windows1254::encode(text()));
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

IniFile::Located IniFile::locate(const QString& section, const QString& key) const {
    Located found;
    bool inside = false;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const QString& line = m_lines.at(i);
        if (const auto name = sectionOf(line)) {
            if (inside)
                break; // the first section of that name wins
            if (sameName(*name, section)) {
                inside = true;
                found.sectionLine = i;
                found.lastLine = i;
            }
            continue;
        }
        if (!inside)
            continue;
        if (!line.trimmed().isEmpty())
            found.lastLine = i;
        if (found.keyLine < 0 && !key.isNull()) {
            const auto k = keyOf(line);
            if (k && sameName(*k, key))
                found.keyLine = i;
        }
    }
    return found;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
    const Located at = locate(section, key);
    if (at.keyLine < 0)
        return std::nullopt;
    const QString& line = m_lines.at(at.keyLine);
    return line.mid(line.indexOf(u'=') + 1).trimmed();
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value) {
    const Located at = locate(section, key);
    if (at.keyLine >= 0) {
        const QString& line = m_lines.at(at.keyLine);
        m_lines[at.keyLine] = line.left(line.indexOf(u'=')).trimmed() + u'=' + value;
        return;
    }
    const QString entry = key + u'=' + value;
    if (at.sectionLine >= 0) {
        m_lines.insert(at.lastLine + 1, entry);
        return;
    }
    m_lines << u'[' + section + u']' << entry;
    m_endsWithNewline = true;
}

QStringList IniFile::sectionNames() const {
    QStringList names;
    for (const QString& line : m_lines) {
        if (const auto name = sectionOf(line))
            names << *name;
    }
    return names;
}

QStringList IniFile::keys(const QString& section) const {
    QStringList result;
    bool inside = false;
    for (const QString& line : m_lines) {
        if (const auto name = sectionOf(line)) {
            if (inside)
                break;
            inside = sameName(*name, section);
            continue;
        }
        if (inside) {
            if (const auto k = keyOf(line))
                result << *k;
        }
    }
    return result;
}

bool IniFile::hasSection(const QString& section) const {
    return locate(section, QString()).sectionLine >= 0;
}
