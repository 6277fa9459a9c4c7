#pragma once

#include "settings/Theme.h"

#include <QDate>
#include <QList>

namespace zenotra {

class SettingsStore;

// The window's looks: the named themes in their list order, the theme of the
// day and the [Gorunum] settings that choose the look at start.
namespace Themes {

const QList<Theme>& all();
// "Caramel", the look of a first start.
QString defaultName();
// Position of the theme called `name` (letter case ignored), -1 when none is.
int indexOf(const QString& name);
// The theme of `day`: its day number counted from 30 December 1899, modulo the
// number of themes, so that the look changes every day.
int ofTheDay(const QDate& day);

struct StartLook {
    int theme = 0;      // position in all()
    bool daily = false; // "Her Gün Yeni Bir Tema" is down
};
// The look at start: the theme of `today` when [Gorunum] "Hergun farkli Tema"
// is on, else the theme [Gorunum] "Tema" names (the default when it names none).
StartLook atStart(const SettingsStore& store, const QDate& today);
// The clerk chose `theme`: stored as [Gorunum] "Tema".
void storeChoice(const SettingsStore& store, int theme);
// "Her Gün Yeni Bir Tema" was clicked; it takes effect at the next start.
void storeDaily(const SettingsStore& store, bool daily);

} // namespace Themes

} // namespace zenotra
