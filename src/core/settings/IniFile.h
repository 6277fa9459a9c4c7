#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace zenotra {

// One INI-format text file held as its lines, so that changing a value leaves
// every other line (comments, odd lines, blank lines, letter case) as it was.
// Section and key names match without regard to letter case; a value is the text
// after the first "=" of its line, trimmed. The first of duplicate sections or
// keys wins.
class IniFile {
public:
    IniFile() = default;

    // Reads `path`. A missing file gives an empty document and returns true; an
    // unreadable one returns false and leaves `error` set. The text is
    // Windows-1254, except that a file which is valid UTF-8 and either starts
    // with a byte-order mark or holds non-ASCII text is read as UTF-8 (a file
    // saved by a UTF-8 editor), and one that starts with a UTF-16 mark as
    // UTF-16 (Notepad's "Unicode"); save() writes it back as Windows-1254. A
    // file whose encoding cannot be told (encodingProblem) is unreadable.
    bool load(const QString& path, QString* error = nullptr);
    // Writes atomically as Windows-1254, so a failed write never leaves a
    // half-written file. The file written is readable and writable by its
    // owner alone; a symbolic link is kept and its target written so. Text the code page cannot
    // hold is refused (nothing is written and `error` names the line) rather than written as "?".
    // `written`, when given, receives the bytes now in the file.
    bool save(const QString& path, QString* error = nullptr, QByteArray* written = nullptr) const;
    // The document of a file's bytes, decoded as load() decodes them.
    static IniFile fromBytes(const QByteArray& bytes);
    // Why the bytes are no text load() can read (in Turkish); empty when they are.
    static QString encodingProblem(const QByteArray& bytes);

    static IniFile fromText(const QString& text);
    QString text() const;

    std::optional<QString> value(const QString& section, const QString& key) const;
    void setValue(const QString& section, const QString& key, const QString& value);

    QStringList sectionNames() const;
    // Key names of the section in file order (first section of that name).
    QStringList keys(const QString& section) const;
    bool hasSection(const QString& section) const;

    // Builds the look-up index now, so that copies made afterwards share it
    // instead of each building its own.
    void prepareLookups() const { index(); }

private:
    struct Located {
        qsizetype sectionLine = -1; // line of the section header, -1 when absent
        qsizetype keyLine = -1;     // line of the key, -1 when absent
        qsizetype lastLine = -1;    // last non-blank line of the section
    };
    Located locate(const QString& section, const QString& key) const;

    // Where each section and key stands, built on first lookup and dropped when
    // lines move, so that many lookups in a large file stay cheap.
    struct SectionIndex {
        qsizetype header = -1;
        qsizetype lastLine = -1;
        QHash<QString, qsizetype> keys; // case-folded name -> first line
    };
    struct Index {
        bool valid = false;
        QHash<QString, SectionIndex> sections; // case-folded name -> first section
    };
    const Index& index() const;

    QStringList m_lines;
    mutable Index m_index;
    QString m_lineEnd = QStringLiteral("\r\n");
    bool m_endsWithNewline = true;
};

} // namespace zenotra
