/*
 * Holds the fixed list of named themes and picks the one shown at start, either from the settings
 * store or from the date. atStart reads the daily flag first and reads the stored name only when
 * that flag is off; storeChoice and storeDaily write the same two keys back. Themes are stored by
 * name but handed out by position in all(). A reordered list therefore keeps a stored choice but
 * changes the theme each date gets.
 */
#include "settings/Themes.h"

#include "settings/SettingKeys.h"
#include "settings/SettingsStore.h"

namespace zenotra {

namespace {

// A QColor built from a QRgb ignores the alpha byte, so the six-digit literals below give opaque
// colours.
QColor c(QRgb rgb) {
    return QColor(rgb);
}

// The day the day numbers count from (day 0), as the Windows program counted.
const QDate kDayZero(1899, 12, 30);

} // namespace

namespace Themes {

// The list is built once, on the first call, and the reference stays valid for the whole run;
// positions in it are what StartLook and storeChoice use.
const QList<Theme>& all() {
    // Light, quiet surfaces for long shifts at a desk; each look differs in its
    // ribbon and its accent. Text stays dark on every field and list row.
    static const QList<Theme> themes = {
        Theme{.name = QStringLiteral("Caramel"),
              .window = c(0xF3EBDD),
              .windowText = c(0x2B1D0E),
              .base = c(0xFFFDF8),
              .alternateBase = c(0xF7EEDF),
              .text = c(0x2B1D0E),
              .placeholderText = c(0x6E5A44),
              .button = c(0xE9DCC6),
              .buttonText = c(0x2B1D0E),
              .highlight = c(0x8A5A2B),
              .highlightedText = c(0xFFFFFF),
              .ribbonTop = c(0xF8EBD5),
              .ribbonBottom = c(0xE8D2AC),
              .ribbonText = c(0x3A2410),
              .ribbonCaption = c(0x5C3D1E),
              .ribbonTabRow = c(0x7B4F26),
              .ribbonTabText = c(0xFFF6E8),
              .ribbonChecked = c(0xD3A872),
              .ribbonCheckedText = c(0x2B1D0E),
              .ribbonBorder = c(0xB08A5C)},
        Theme{.name = QStringLiteral("Marine"),
              .window = c(0xEAF0F6),
              .windowText = c(0x14273D),
              .base = c(0xFFFFFF),
              .alternateBase = c(0xEEF3F9),
              .text = c(0x14273D),
              .placeholderText = c(0x52657A),
              .button = c(0xDCE5EF),
              .buttonText = c(0x14273D),
              .highlight = c(0x1F4E79),
              .highlightedText = c(0xFFFFFF),
              .ribbonTop = c(0xF2F6FB),
              .ribbonBottom = c(0xD5E2F0),
              .ribbonText = c(0x13304F),
              .ribbonCaption = c(0x2D4A6B),
              .ribbonTabRow = c(0x1F3F66),
              .ribbonTabText = c(0xFFFFFF),
              .ribbonChecked = c(0xA9C4E2),
              .ribbonCheckedText = c(0x0F2238),
              .ribbonBorder = c(0x8FA9C6)},
        Theme{.name = QStringLiteral("Olive"),
              .window = c(0xEEF0E4),
              .windowText = c(0x222A12),
              .base = c(0xFFFFFB),
              .alternateBase = c(0xF2F4E8),
              .text = c(0x222A12),
              .placeholderText = c(0x5B6447),
              .button = c(0xE0E4CE),
              .buttonText = c(0x222A12),
              .highlight = c(0x55642A),
              .highlightedText = c(0xFFFFFF),
              .ribbonTop = c(0xF4F6EA),
              .ribbonBottom = c(0xDCE2C4),
              .ribbonText = c(0x2A3315),
              .ribbonCaption = c(0x46522A),
              .ribbonTabRow = c(0x4E5B26),
              .ribbonTabText = c(0xFFFFFF),
              .ribbonChecked = c(0xBFCB94),
              .ribbonCheckedText = c(0x1D240C),
              .ribbonBorder = c(0xA3AE7E)},
        Theme{.name = QStringLiteral("Lavender"),
              .window = c(0xF1EEF6),
              .windowText = c(0x2A2238),
              .base = c(0xFFFFFF),
              .alternateBase = c(0xF4F1F9),
              .text = c(0x2A2238),
              .placeholderText = c(0x625877),
              .button = c(0xE4DEEE),
              .buttonText = c(0x2A2238),
              .highlight = c(0x5B4A86),
              .highlightedText = c(0xFFFFFF),
              .ribbonTop = c(0xF7F4FB),
              .ribbonBottom = c(0xE0D8EE),
              .ribbonText = c(0x2F2542),
              .ribbonCaption = c(0x4B3D68),
              .ribbonTabRow = c(0x4F3F77),
              .ribbonTabText = c(0xFFFFFF),
              .ribbonChecked = c(0xC7BAE0),
              .ribbonCheckedText = c(0x231B33),
              .ribbonBorder = c(0xA99CC6)},
        Theme{.name = QStringLiteral("Slate"),
              .window = c(0xECEEF0),
              .windowText = c(0x1E2226),
              .base = c(0xFFFFFF),
              .alternateBase = c(0xF1F3F5),
              .text = c(0x1E2226),
              .placeholderText = c(0x596068),
              .button = c(0xDEE2E6),
              .buttonText = c(0x1E2226),
              .highlight = c(0x3D4B5C),
              .highlightedText = c(0xFFFFFF),
              .ribbonTop = c(0xF5F6F8),
              .ribbonBottom = c(0xD9DEE3),
              .ribbonText = c(0x1F262E),
              .ribbonCaption = c(0x3C4652),
              .ribbonTabRow = c(0x36404B),
              .ribbonTabText = c(0xFFFFFF),
              .ribbonChecked = c(0xB4BFCB),
              .ribbonCheckedText = c(0x161B21),
              .ribbonBorder = c(0x9AA5B1)},
        Theme{.name = QStringLiteral("Burgundy"),
              .window = c(0xF5EDEE),
              .windowText = c(0x2E1418),
              .base = c(0xFFFFFF),
              .alternateBase = c(0xF8F0F1),
              .text = c(0x2E1418),
              .placeholderText = c(0x6B4F54),
              .button = c(0xEADCDE),
              .buttonText = c(0x2E1418),
              .highlight = c(0x7A2633),
              .highlightedText = c(0xFFFFFF),
              .ribbonTop = c(0xFAF3F4),
              .ribbonBottom = c(0xEBD3D6),
              .ribbonText = c(0x3D1820),
              .ribbonCaption = c(0x5E2A33),
              .ribbonTabRow = c(0x6B1F2B),
              .ribbonTabText = c(0xFFFFFF),
              .ribbonChecked = c(0xD9A9B0),
              .ribbonCheckedText = c(0x2A0E13),
              .ribbonBorder = c(0xBE929A)},
        Theme{.name = QStringLiteral("Teal"),
              .window = c(0xE8F2F1),
              .windowText = c(0x112B29),
              .base = c(0xFFFFFF),
              .alternateBase = c(0xEDF6F5),
              .text = c(0x112B29),
              .placeholderText = c(0x4D6664),
              .button = c(0xD7E8E6),
              .buttonText = c(0x112B29),
              .highlight = c(0x1B6B66),
              .highlightedText = c(0xFFFFFF),
              .ribbonTop = c(0xF1F8F7),
              .ribbonBottom = c(0xCFE5E2),
              .ribbonText = c(0x0F3330),
              .ribbonCaption = c(0x22504C),
              .ribbonTabRow = c(0x175C57),
              .ribbonTabText = c(0xFFFFFF),
              .ribbonChecked = c(0x9FCFCA),
              .ribbonCheckedText = c(0x0B2523),
              .ribbonBorder = c(0x86B5B0)},
        Theme{.name = QStringLiteral("Graphite"),
              .window = c(0xEBECEE),
              .windowText = c(0x1C1F23),
              .base = c(0xFFFFFF),
              .alternateBase = c(0xF0F1F3),
              .text = c(0x1C1F23),
              .placeholderText = c(0x595E66),
              .button = c(0xDDDFE3),
              .buttonText = c(0x1C1F23),
              .highlight = c(0x2F5F93),
              .highlightedText = c(0xFFFFFF),
              .ribbonTop = c(0xF4F5F7),
              .ribbonBottom = c(0xD5D9DF),
              .ribbonText = c(0x1C1F23),
              .ribbonCaption = c(0x3D434B),
              .ribbonTabRow = c(0x24272B),
              .ribbonTabText = c(0xFFFFFF),
              .ribbonChecked = c(0x2F6FB0),
              .ribbonCheckedText = c(0xFFFFFF),
              .ribbonBorder = c(0x9BA2AB)},
    };
    return themes;
}

// Must stay the name of a theme in all(), because atStart falls back to its position and would
// otherwise hand out -1.
QString defaultName() {
    return QStringLiteral("Caramel");
}

// A linear search with letter case ignored, so "caramel" finds Caramel; with two equal names the
// first wins, and an unknown or empty name gives -1.
int indexOf(const QString& name) {
    const QList<Theme>& themes = all();
    for (qsizetype i = 0; i < themes.size(); ++i) {
        if (themes.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

// Day numbers are counted from day zero and taken modulo the theme count, so each theme comes once
// in every run of that many days.
int ofTheDay(const QDate& day) {
    // The count is widened to qint64 to match the result of daysTo, so the modulo runs in 64 bits
    // before the narrowing to int.
    const qint64 count = all().size();
    // QDate::daysTo gives 0 for an invalid date, so such a day gets theme 0; days before day zero
    // give negative numbers.
    const qint64 number = kDayZero.daysTo(day);
    // C++ % keeps the sign of the dividend, so count is added and the remainder taken again. With
    // 8 themes, day number -1 gives (-1 + 8) % 8 = 7, and day number 17 gives 1.
    return int(((number % count) + count) % count);
}

// The daily flag decides alone: when it is on, the stored theme name is not read at all.
StartLook atStart(const SettingsStore& store, const QDate& today) {
    StartLook look;
    // A missing key counts as on, so a first start shows the theme of the day.
    look.daily =
        store.flag(Keys::HergunFarkliTema.sectionName(), Keys::HergunFarkliTema.keyName(), true);
    if (look.daily) {
        // The date comes from the caller rather than from the clock here, and every call with the
        // same day gives the same theme.
        look.theme = ofTheDay(today);
        return look;
    }
    // A missing Tema key reads as the default name.
    const QString name = store.text(Keys::Tema.sectionName(), Keys::Tema.keyName(), defaultName());
    // A name edited by hand that no theme carries falls back to the default.
    look.theme = indexOf(name);
    // Only a result of -1 triggers the fallback; a name that differs just in letter case is kept.
    if (look.theme < 0)
        look.theme = indexOf(defaultName());
    return look;
}

// Stores the theme's name rather than its position, so the choice survives a reordered list; a
// position outside all() writes nothing.
void storeChoice(const SettingsStore& store, int theme) {
    if (theme >= 0 && theme < all().size())
        store.write(Keys::Tema.sectionName(), Keys::Tema.keyName(), all().at(theme).name);
}

// Written as "1" or "0" under the same key atStart reads; the current look is left as it is.
void storeDaily(const SettingsStore& store, bool daily) {
    store.write(Keys::HergunFarkliTema.sectionName(), Keys::HergunFarkliTema.keyName(),
                daily ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace Themes

} // namespace zenotra
