/*
 * Turns a key-notation string into a list of KeyStroke values, and escapes plain text so that it
 * is typed as written. An anonymous Parser reads the string once as UCS-4 code points and keeps
 * two kinds of modifier state. One is the set that applies to the next key only (m_pending). The
 * other is a stack of sets opened by "(" groups. Each stroke it emits takes the innermost group's
 * set united with the pending one, and then clears the pending set. Brace content becomes either
 * one literal character or a key from the case-insensitive name table behind namedKey. Problems go
 * to an optional Interaction as captioned messages, and parsing goes on after every problem except
 * a missing closing brace.
 */
#include "transfer/KeyNotation.h"

#include "workspace/Interaction.h"

#include <QHash>

namespace zenotra {

namespace {

// Built once on first use and shared by every lookup. The keys are in capitals, which is why
// namedKey upper-cases its argument. Several spellings can lead to the same key, e.g. "BS", "BKSP"
// and "BACKSPACE" all give Backspace.
const QHash<QString, NamedKey>& keyNames() {
    static const QHash<QString, NamedKey> names = {
        {QStringLiteral("BKSP"), NamedKey::Backspace},
        {QStringLiteral("BS"), NamedKey::Backspace},
        {QStringLiteral("BACKSPACE"), NamedKey::Backspace},
        {QStringLiteral("BREAK"), NamedKey::Break},
        {QStringLiteral("CAPSLOCK"), NamedKey::CapsLock},
        {QStringLiteral("CLEAR"), NamedKey::Clear},
        {QStringLiteral("DEL"), NamedKey::Delete},
        {QStringLiteral("DELETE"), NamedKey::Delete},
        {QStringLiteral("DOWN"), NamedKey::Down},
        {QStringLiteral("END"), NamedKey::End},
        {QStringLiteral("ENTER"), NamedKey::Enter},
        {QStringLiteral("ESC"), NamedKey::Escape},
        {QStringLiteral("ESCAPE"), NamedKey::Escape},
        {QStringLiteral("F1"), NamedKey::F1},
        {QStringLiteral("F2"), NamedKey::F2},
        {QStringLiteral("F3"), NamedKey::F3},
        {QStringLiteral("F4"), NamedKey::F4},
        {QStringLiteral("F5"), NamedKey::F5},
        {QStringLiteral("F6"), NamedKey::F6},
        {QStringLiteral("F7"), NamedKey::F7},
        {QStringLiteral("F8"), NamedKey::F8},
        {QStringLiteral("F9"), NamedKey::F9},
        {QStringLiteral("F10"), NamedKey::F10},
        {QStringLiteral("F11"), NamedKey::F11},
        {QStringLiteral("F12"), NamedKey::F12},
        {QStringLiteral("F13"), NamedKey::F13},
        {QStringLiteral("F14"), NamedKey::F14},
        {QStringLiteral("F15"), NamedKey::F15},
        {QStringLiteral("F16"), NamedKey::F16},
        {QStringLiteral("HELP"), NamedKey::Help},
        {QStringLiteral("HOME"), NamedKey::Home},
        {QStringLiteral("INS"), NamedKey::Insert},
        {QStringLiteral("LEFT"), NamedKey::Left},
        {QStringLiteral("NUMLOCK"), NamedKey::NumLock},
        {QStringLiteral("PGDN"), NamedKey::PageDown},
        {QStringLiteral("PGUP"), NamedKey::PageUp},
        {QStringLiteral("PRTSC"), NamedKey::PrintScreen},
        {QStringLiteral("RIGHT"), NamedKey::Right},
        {QStringLiteral("SCROLLLOCK"), NamedKey::ScrollLock},
        {QStringLiteral("TAB"), NamedKey::Tab},
        {QStringLiteral("UP"), NamedKey::Up},
    };
    return names;
}

// A set of Shift, Ctrl and Alt flags. operator| unites two sets, so a group's flags and the
// pending ones both reach a stroke: a group opened with Ctrl plus a pending Shift gives
// Ctrl+Shift.
struct Modifiers {
    bool shift = false;
    bool control = false;
    bool alt = false;
    Modifiers operator|(const Modifiers& o) const {
        return {shift || o.shift, control || o.control, alt || o.alt};
    }
};

// Single use: it is built on one string and run once. m_pos only moves forward, and run returns
// whatever strokes have been collected so far.
class Parser {
public:
    Parser(const QString& keys, Interaction* report) : m_text(keys.toUcs4()), m_report(report) {}

    // "+", "^" and "%" only mark the next key. "(" pushes held() united with the pending set as a
    // new group, and ")" pops one; both clear the pending set. So "+(ab)c" gives Shift+a, Shift+b
    // and then a plain c. An unmatched ")" only clears the pending set.
    QList<KeyStroke> run() {
        while (m_pos < m_text.size()) {
            const char32_t c = m_text.at(m_pos++);
            switch (c) {
            case U'+':
                m_pending.shift = true;
                break;
            case U'^':
                m_pending.control = true;
                break;
            case U'%':
                m_pending.alt = true;
                break;
            case U'(':
                // The group holds the modifiers given before it for every key inside.
                m_groups.append(held() | m_pending);
                m_pending = {};
                break;
            case U')':
                if (!m_groups.isEmpty())
                    m_groups.removeLast();
                m_pending = {};
                break;
            case U'~':
                pressNamed(NamedKey::Enter, 1);
                break;
            case U'{':
                // An unclosed brace ends the parse early. Strokes collected before the "{" are
                // returned, and nothing after it is typed.
                if (!braces())
                    return m_keys;
                break;
            default:
                pressCharacter(c, 1);
                break;
            }
        }
        return m_keys;
    }

private:
    // The modifiers of the innermost open group, or none outside any group. A group's entry
    // already includes its enclosing groups' flags, because "(" stores held() united with the
    // pending set.
    Modifiers held() const { return m_groups.isEmpty() ? Modifiers{} : m_groups.last(); }

    // After "{": a single character, or a name with an optional count. False when
    // there is no closing brace.
    bool braces() {
        // "{}}" types "}": a closing brace right after the opening one is the
        // content when another one follows; "{}" alone is an empty name.
        const bool braceFirst = m_pos < m_text.size() && m_text.at(m_pos) == U'}';
        // When "}" follows the opening brace directly and no later "}" exists, close falls back to
        // m_pos. This gives empty content, which no name matches, so "{}" alone reports "Invalid
        // Key Name".
        qsizetype close = closingBrace(braceFirst ? m_pos + 1 : m_pos);
        if (close < 0 && braceFirst)
            close = m_pos;
        if (close < 0) {
            tell(QStringLiteral("No Close"));
            return false;
        }
        // m_text holds code points as uint, which are reinterpreted as char32_t to rebuild the
        // content. m_pos then moves past the closing brace, so reading resumes after it.
        const QString content = QString::fromUcs4(
            reinterpret_cast<const char32_t*>(m_text.constData()) + m_pos, close - m_pos);
        m_pos = close + 1;

        QString name = content;
        int count = 1;
        // Only the last blank can start a count, and only when it is not the first character and
        // the rest parses as an int. "{LEFT 3}" gives LEFT three times. "{LEFT x}" keeps "LEFT x"
        // whole as the name, which the table lacks, so it is reported.
        const qsizetype blank = content.lastIndexOf(u' ');
        if (blank > 0) {
            bool ok = false;
            const int n = content.mid(blank + 1).trimmed().toInt(&ok);
            if (ok) {
                // A count no template needs would keep the desk typing for hours.
                if (n > KeyNotation::maxPresses) {
                    tell(QStringLiteral("Invalid Key Name"));
                    m_pending = {};
                    return true;
                }
                name = content.left(blank);
                // Negative counts become 0, so "{a -2}" types nothing and reports nothing. It
                // still uses up the pending modifiers, through strokeWithModifiers.
                count = qMax(0, n);
            }
        }
        const QList<uint> single = name.toUcs4();
        // A name of one code point is typed as that character, and the count applies to it too. So
        // "{+}" types a plus, and "{a 5}" types five a's.
        if (single.size() == 1) {
            pressCharacter(char32_t(single.first()), count);
            return true;
        }
        const std::optional<NamedKey> key = KeyNotation::namedKey(name);
        if (!key) {
            tell(QStringLiteral("Invalid Key Name"));
            m_pending = {};
            return true;
        }
        pressNamed(*key, count);
        return true;
    }

    qsizetype closingBrace(qsizetype from) const {
        for (qsizetype i = from; i < m_text.size(); ++i) {
            if (m_text.at(i) == U'}')
                return i;
        }
        return -1;
    }

    // The modifiers are taken once for all repeats, so in "+{TAB 3}" every Tab carries Shift.
    void pressNamed(NamedKey key, int count) {
        KeyStroke stroke = strokeWithModifiers();
        stroke.key = key;
        for (int i = 0; i < count; ++i)
            m_keys.append(stroke);
    }

    void pressCharacter(char32_t c, int count) {
        // No key produces a control character; line breaks in a template are
        // written as "~" or "{ENTER}".
        if (c < 0x20 || c == 0x7F) {
            tell(QStringLiteral("Invalid KeyName"));
            // The pending modifiers are dropped with the skipped character, so they do not carry
            // over to the next key.
            m_pending = {};
            return;
        }
        KeyStroke stroke = strokeWithModifiers();
        stroke.character = c;
        for (int i = 0; i < count; ++i)
            m_keys.append(stroke);
    }

    // Clears the pending modifiers on every call, so a "+" affects exactly one stroke. Before "("
    // it affects the whole group instead.
    KeyStroke strokeWithModifiers() {
        const Modifiers m = held() | m_pending;
        m_pending = {};
        KeyStroke stroke;
        stroke.shift = m.shift;
        stroke.control = m.control;
        stroke.alt = m.alt;
        return stroke;
    }

    // Without an Interaction the problem is passed over silently, and parsing continues the same
    // way either way.
    void tell(const QString& text) {
        if (m_report)
            m_report->showCaptionedMessage(KeyNotation::caption(), text);
    }

    // Code points rather than UTF-16 units, so a character outside the Basic Multilingual Plane
    // counts as one key.
    QList<uint> m_text;
    qsizetype m_pos = 0;
    Interaction* m_report;
    Modifiers m_pending;
    // Stack of open groups, innermost last.
    QList<Modifiers> m_groups;
    QList<KeyStroke> m_keys;
};

} // namespace

namespace KeyNotation {

QString caption() {
    return QStringLiteral("SendKeys");
}

// A fresh Parser for each call, so no modifier or group state carries from one parse to the next.
QList<KeyStroke> parse(const QString& keys, Interaction* report) {
    return Parser(keys, report).run();
}

// Wraps each special character in braces, e.g. "a+b(1)" becomes "a{+}b{(}1{)}". parse reads each
// of these back as a one-character name. Going through UTF-16 units is enough here, since every
// special character is ASCII.
QString escape(const QString& text) {
    static const QString special = QStringLiteral("+^%~(){}");
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (special.contains(c)) {
            out += u'{';
            out += c;
            out += u'}';
        } else {
            out += c;
        }
    }
    return out;
}

// Upper-cases the name so that "esc" and "Esc" both give Escape. The name is matched whole without
// trimming, so a stray blank inside the braces makes it unknown.
std::optional<NamedKey> namedKey(const QString& name) {
    const auto it = keyNames().constFind(name.toUpper());
    if (it == keyNames().constEnd())
        return std::nullopt;
    return *it;
}

} // namespace KeyNotation

} // namespace zenotra
