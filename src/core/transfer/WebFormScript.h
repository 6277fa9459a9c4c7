#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace zenotra {

class SettingsStore;

// The "javascript: " address that fills the front-office program's web form
// with the field panel's boxes, as "WebAktarim.cfg" pairs them with the page's
// elements: by element name, or by position among the input elements of the
// form table (the first element of a configured CSS class).
//
// Names, the class and the values reach the page only inside script string
// literals, never as script text of their own, so no configured name or guest
// value can change what the script does. After each value the element gets an
// "input" and a "change" event, so that the page's own code sees the change.
class WebFormScript {
public:
    enum class Mode { ByName, ByPosition };

    // A box of the main window: its component name and its text as shown.
    using BoxText = std::pair<QString, QString>;

    struct Built {
        QString script;
        Mode mode = Mode::ByName;
        int assignments = 0; // values the script sets, "" for an empty box included
        // What the script sets, in its order: the box, the page element
        // (its name, or "inputs[N]" by position) and the value.
        struct Field {
            QString box;
            QString element;
            QString value;
        };
        QList<Field> fields;
    };

    // What a paired element gets when its box is empty: "" (so that nothing
    // of the guest before stays in the form), or nothing at all.
    enum class EmptyBoxes { Clear, Skip };

    // Reads "WebAktarim.cfg" at `file` key by key and writes the entries it
    // misses (every box gets an entry in both per-box sections); `boxes` are
    // the labelled boxes of the main window in its component order.
    static Built build(const SettingsStore& store, const QString& file, const QList<BoxText>& boxes,
                       EmptyBoxes empty = EmptyBoxes::Clear);

    // `text` as the content of a script string literal between double quotes.
    // Besides the backslash, the quote and control characters, every character
    // outside printable ASCII is written as a \uXXXX escape (an address bar
    // does not keep typed letters outside its keyboard's reach, and U+2028 and
    // U+2029 end a line in older script engines), and so are "%" (an address
    // bar decodes %XX before running the script), "#" and "<" (no "</script>"
    // or "<!--" ever appears in the script text).
    static QString literal(const QString& text);

    // The error of a name-mode transfer that sets nothing.
    static QString undefinedNamesText();

    static QString modeSection();
    static QString modeKey();
    static QString tableSection();
    static QString tableKey();
    static QString namesSection();
    static QString positionsSection();
};

} // namespace zenotra
