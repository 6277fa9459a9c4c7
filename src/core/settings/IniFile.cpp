#include "settings/IniFile.h"

#include "settings/Windows1254.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace zenotra {

namespace {

QString folded(const QString& name) {
    return name.toCaseFolded();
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

const QByteArray kUtf8Mark("\xEF\xBB\xBF");

bool isAscii(QByteArrayView bytes) {
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// The text of a file that load() takes for UTF-8; nullopt for Windows-1254.
std::optional<QString> asUtf8(const QByteArray& bytes) {
    const bool marked = bytes.startsWith(kUtf8Mark);
    const QByteArrayView body = QByteArrayView(bytes).sliced(marked ? kUtf8Mark.size() : 0);
    if (!marked && isAscii(body))
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(body);
    if (utf8.hasError())
        return std::nullopt;
    return text;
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
    const QByteArray bytes = file.readAll();
    if (const QString problem = encodingProblem(bytes); !problem.isEmpty()) {
        if (error)
            *error = problem;
        return false;
    }
    *this = fromBytes(bytes);
    return true;
}

namespace {

// The text of a file an editor saved as UTF-16 with its byte-order mark.
std::optional<QString> asUtf16(const QByteArray& bytes) {
    const bool little = bytes.startsWith("\xFF\xFE");
    if (!little && !bytes.startsWith("\xFE\xFF"))
        return std::nullopt;
    QStringDecoder utf16(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                         QStringDecoder::Flag::Stateless);
    const QString text = utf16.decode(QByteArrayView(bytes).sliced(2));
    if (utf16.hasError() || bytes.size() % 2 != 0)
        return std::nullopt;
    return text;
}

} // namespace

QString IniFile::encodingProblem(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return asUtf16(bytes) ? QString() : QStringLiteral("bozuk UTF-16");
    // No text of Windows-1254 or UTF-8 holds a NUL: UTF-16 without its mark,
    // UTF-32 or no text at all.
    if (bytes.contains('\0'))
        return QStringLiteral("kodlaması anlaşılamıyor (işaretsiz UTF-16 ya da metin değil)");
    return QString();
}

IniFile IniFile::fromBytes(const QByteArray& bytes) {
    if (const auto text = asUtf16(bytes))
        return fromText(*text);
    if (const auto text = asUtf8(bytes))
        return fromText(*text);
    // A marked file that is not UTF-8 after all loses only its mark.
    const bool marked = bytes.startsWith(kUtf8Mark);
    return fromText(Windows1254::decode(marked ? bytes.mid(kUtf8Mark.size()) : bytes));
}

bool IniFile::save(const QString& path, QString* error, QByteArray* written) const {
    const QString all = text();
    // A file holding a NUL could not be read back (its encoding cannot be told).
    for (const QString& line : m_lines) {
        if (!line.contains(QChar(0)))
            continue;
        if (error)
            *error = QStringLiteral("%1 kaydedilmedi: \"%2\" satırında boş (NUL) karakter var. "
                                    "Bu karakteri değerden silin.")
                         .arg(path, QString(line).replace(QChar(0), u' '));
        return false;
    }
    if (!Windows1254::missingCharacters(all).isEmpty()) {
        for (const QString& line : m_lines) {
            const QString missing = Windows1254::missingCharacters(line);
            if (missing.isEmpty())
                continue;
            if (error)
                *error = QStringLiteral("%1 kaydedilmedi: \"%2\" satırındaki %3 karakterleri "
                                        "Windows-1254 kod sayfasında yok. Bu değeri yalnız "
                                        "Türkçe ve Latin harflerle yazın.")
                             .arg(path, line, missing);
            return false;
        }
    }
    const QByteArray bytes = Windows1254::encode(all);
    // Windows-1254 bytes that happen to make valid UTF-8 ("Ã¼" is "ü") or
    // start with its mark ("ï»¿") or UTF-16's ("ÿþ") would be read back as
    // other text; such a file is refused like a missing character, naming the
    // first line that is not plain ASCII.
    if (bytes.startsWith(kUtf8Mark) || bytes.startsWith("\xFF\xFE") ||
        bytes.startsWith("\xFE\xFF") || asUtf8(bytes)) {
        for (const QString& line : m_lines) {
            if (isAscii(Windows1254::encode(line)))
                continue;
            if (error)
                *error = QStringLiteral("%1 kaydedilmedi: \"%2\" satırı Windows-1254 olarak "
                                        "yazılınca dosya başka harflerle okunur. Bu satırdaki "
                                        "özel işaretleri kaldırın ya da değeri yalnız Türkçe ve "
                                        "Latin harflerle yazın.")
                             .arg(path, line);
            return false;
        }
    }
    // A link is written through: its target is replaced, the link stays. The
    // replacement is the user's alone whatever mode the target had (it holds
    // the sealed database password and the desk's set-up).
    // Unbuffered: a buffered write that fails only when the file is closed (a
    // full disk) goes unnoticed by commit(), which then puts an empty file in
    // place of the old one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (written)
        *written = bytes;
    return true;
}

const IniFile::Index& IniFile::index() const {
    if (m_index.valid)
        return m_index;
    m_index = Index();
    SectionIndex* current = nullptr;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const QString& line = m_lines.at(i);
        if (const auto name = sectionOf(line)) {
            const QString key = folded(*name);
            // The first section of that name wins; later ones are not looked at.
            if (m_index.sections.contains(key)) {
                current = nullptr;
            } else {
                current = &m_index.sections[key];
                current->header = i;
                current->lastLine = i;
            }
            continue;
        }
        if (!current)
            continue;
        if (!line.trimmed().isEmpty())
            current->lastLine = i;
        if (const auto k = keyOf(line)) {
            const QString name = folded(*k);
            if (!current->keys.contains(name))
                current->keys.insert(name, i);
        }
    }
    m_index.valid = true;
    return m_index;
}

IniFile::Located IniFile::locate(const QString& section, const QString& key) const {
    Located found;
    const Index& idx = index();
    const auto s = idx.sections.constFind(folded(section));
    if (s == idx.sections.constEnd())
        return found;
    found.sectionLine = s->header;
    found.lastLine = s->lastLine;
    if (!key.isNull())
        found.keyLine = s->keys.value(folded(key), -1);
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
    m_index.valid = false;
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
    // The index knows the lines of the first section of that name; only they
    // are read.
    const Located at = locate(section, QString());
    if (at.sectionLine < 0)
        return result;
    for (qsizetype i = at.sectionLine + 1; i <= at.lastLine; ++i) {
        if (const auto k = keyOf(m_lines.at(i)))
            result << *k;
    }
    return result;
}

bool IniFile::hasSection(const QString& section) const {
    return locate(section, QString()).sectionLine >= 0;
}

} // namespace zenotra
