#include "transfer/WebFormScript.h"

#include "settings/SettingsStore.h"
#include "workspace/FieldBoxNames.h"

namespace zenotra {

namespace {

// Stored values that stand for "not there": an entry holding one is written
// anew with its real default.
const QString kModeMarker = QStringLiteral("-1");
const QString kTableMarker = QStringLiteral("Test");
const QString kNameMarker = QStringLiteral("Tanimsiz");
const QString kPositionMarker = QStringLiteral("-1");

const QString kByName = QStringLiteral("0");
const QString kDefaultTable = QStringLiteral("ms-formtable");

// Sets one element's value the way typing would leave it: through the value
// setter of the element's own kind (a page that wraps the element's setter
// would otherwise not notice), then tells the page with "input" and "change".
// A missing element is passed over, so the other values still arrive.
const QString kSetter =
    QStringLiteral("var f=function(e,v){if(!e)return;"
                   "var d=Object.getOwnPropertyDescriptor(Object.getPrototypeOf(e),\"value\");"
                   "if(d&&d.set)d.set.call(e,v);else e.value=v;"
                   "e.dispatchEvent(new Event(\"input\",{bubbles:true}));"
                   "e.dispatchEvent(new Event(\"change\",{bubbles:true}));};");

// The file's entries as one document: an entry that is missing or holds its
// marker is given its real default, and the file is written once at the end
// when anything was added.
class Entries {
public:
    explicit Entries(IniFile& ini) : m_ini(ini) {}
    QString value(const QString& section, const QString& key, const QString& marker,
                  const QString& fallback) {
        const std::optional<QString> stored = m_ini.value(section, key);
        if (stored && *stored != marker && *stored != SettingsStore::sentinel())
            return *stored;
        m_ini.setValue(section, key, fallback);
        m_changed = true;
        return fallback;
    }
    bool changed() const { return m_changed; }

private:
    IniFile& m_ini;
    bool m_changed = false;
};

QString hex4(char16_t unit) {
    return QStringLiteral("\\u") + QString::number(unit, 16).toUpper().rightJustified(4, u'0');
}

// A position is a plain non-negative number or no position at all: it is the
// one thing placed into the script outside a string literal.
bool isPosition(const QString& text) {
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return text.size() <= 6;
}

} // namespace

QString WebFormScript::modeSection() {
    return QStringLiteral("Weba Aktarim Sekli");
}
QString WebFormScript::modeKey() {
    return QStringLiteral("Adı:0 SiraNo:1");
}
QString WebFormScript::tableSection() {
    return QStringLiteral("Sirano Aktarimi Parametreleri");
}
QString WebFormScript::tableKey() {
    return QStringLiteral("Web Form veya Table Adi");
}
QString WebFormScript::namesSection() {
    return QStringLiteral("Web Formundaki Editlerin Adlari");
}
QString WebFormScript::positionsSection() {
    return QStringLiteral("Web Formundaki Editlerin Siralari");
}

QString WebFormScript::undefinedNamesText() {
    return QStringLiteral("Aktarım Yapılacak Web Sayfası Form Alan Adlari Tanimsiz Lütfen "
                          "Tanimlayınız");
}

QString WebFormScript::literal(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'"':
            out += QStringLiteral("\\\"");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        case u'%':
        case u'#':
        case u'<':
            out += hex4(u);
            break;
        default:
            if (u < 0x20 || u >= 0x7F)
                out += hex4(u);
            else
                out += c;
        }
    }
    return out;
}

namespace {

WebFormScript::Built fill(Entries& entries, const IniFile& current,
                          const QList<WebFormScript::BoxText>& boxes,
                          WebFormScript::EmptyBoxes empty) {
    using Mode = WebFormScript::Mode;
    WebFormScript::Built built;
    built.mode = entries.value(WebFormScript::modeSection(), WebFormScript::modeKey(), kModeMarker,
                               kByName) == kByName
                     ? Mode::ByName
                     : Mode::ByPosition;
    const QString table = entries.value(WebFormScript::tableSection(), WebFormScript::tableKey(),
                                        kTableMarker, kDefaultTable);

    // Name and surname paired with the same element (or both with none) get
    // the full name each.
    const QString mergeSection = built.mode == Mode::ByName ? WebFormScript::namesSection()
                                                            : WebFormScript::positionsSection();
    const bool mergeNames = current.value(mergeSection, Box::EDIT_ADI).value_or(QString()) ==
                            current.value(mergeSection, Box::EDIT_SOYADI).value_or(QString());
    QString fullName;
    if (mergeNames) {
        QString adi;
        QString soyadi;
        for (const auto& [name, text] : boxes) {
            if (name == Box::EDIT_ADI)
                adi = text;
            else if (name == Box::EDIT_SOYADI)
                soyadi = text;
        }
        if (!adi.isEmpty() || !soyadi.isEmpty())
            fullName = adi + u' ' + soyadi;
    }

    QString byName;
    QString byPosition;
    QList<WebFormScript::Built::Field> namedFields;
    QList<WebFormScript::Built::Field> positionFields;
    for (const auto& [box, text] : boxes) {
        const bool merged = mergeNames && (box == Box::EDIT_ADI || box == Box::EDIT_SOYADI);
        const QString value = merged ? fullName : text;
        const QString element =
            entries.value(WebFormScript::namesSection(), box, kNameMarker, QString());
        const QString position =
            entries.value(WebFormScript::positionsSection(), box, kPositionMarker, QString())
                .trimmed();
        if (value.isEmpty() && empty == WebFormScript::EmptyBoxes::Skip)
            continue;
        const QString quotedValue = u'"' + WebFormScript::literal(value) + u'"';
        if (!element.isEmpty()) {
            byName += QStringLiteral("f(document.getElementsByName(\"") +
                      WebFormScript::literal(element) + QStringLiteral("\")[0],") + quotedValue +
                      QStringLiteral(");");
            namedFields.append({box, element, value});
        }
        if (isPosition(position)) {
            byPosition += QStringLiteral("f(inputs[") + position + QStringLiteral("],") +
                          quotedValue + QStringLiteral(");");
            positionFields.append({box, QStringLiteral("inputs[") + position + u']', value});
        }
    }

    QString body;
    if (built.mode == Mode::ByName) {
        body = byName;
        built.fields = namedFields;
    } else {
        body = QStringLiteral("var t=document.getElementsByClassName(\"") +
               WebFormScript::literal(table) +
               QStringLiteral("\")[0];if(!t)return;"
                              "var inputs=t.getElementsByTagName(\"input\");") +
               byPosition;
        built.fields = positionFields;
    }
    built.assignments = int(built.fields.size());
    built.script = QStringLiteral("javascript: (function(){") + kSetter + body +
                   QStringLiteral("})();void(0);");
    return built;
}

} // namespace

WebFormScript::Built WebFormScript::build(const SettingsStore& store, const QString& file,
                                          const QList<BoxText>& boxes, EmptyBoxes empty) {
    Built built;
    store.updateFile(file, [&built, &boxes, empty](IniFile& ini) {
        // The merge looks at the pairs as the clerk left them, before defaults.
        const IniFile current = ini;
        Entries entries(ini);
        built = fill(entries, current, boxes, empty);
        return entries.changed();
    });
    return built;
}

} // namespace zenotra
