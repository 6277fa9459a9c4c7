#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// One INI-format text file held as its lines, so that changing a value leaves
// every other line (comments, odd lines, blank lines, letter case) as it was.
// Section and key names match without regard to letter case; a value is the text
// after the first "=" of its line, trimmed. The first of duplicate sections or
// keys wins.
class IniFile {
public:
    IniFile() = default;

    // Reads `path` (Windows-1254). A missing file gives an empty document and
    // returns true; an unreadable one returns false and leaves `error` set.
    bool load(const QString& path, QString* error = nullptr);
    // Writes atomically, so a failed write never leaves a half-written file.
    bool save(const QString& path, QString* error = nullptr) const;

    static IniFile fromText(const QString& text);
    QString text() const;

    std::optional<QString> value(const QString& section, const QString& key) const;
    void setValue(const QString& section, const QString& key, const QString& value);

    QStringList sectionNames() const;
    // Key names of the section in file order (first section of that name).
    QStringList keys(const QString& section) const;
    bool hasSection(const QString& section) const;

private:
    struct Located {
        qsizetype sectionLine = -1; // line of the section header, -1 when absent
        qsizetype keyLine = -1;     // line of the key, -1 when absent
        qsizetype lastLine = -1;    // last non-blank line of the section
    };
    Located locate(const QString& section, const QString& key) const;

    QStringList m_lines;
    QString m_lineEnd = QStringLiteral("\r\n");
    bool m_endsWithNewline = true;
};
