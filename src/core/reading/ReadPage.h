#pragma once

namespace zenotra {

struct ReaderContext;

// Whether a front placement may clear the panel first.
enum class FrontPanel {
    AsSet, // as [Otomatik] "Onyuz ise Once Temizle" says
    Keep,  // never: the panel holds the other side of the same card
};

// The step every reader begins with: puts the page being read (the untouched
// scan when [Common] "Orjinal Resmi Goster" is on, else the recognised working
// image) and the current archive file into the view and path box of the active
// side. A type known beforehand that is no back side's goes to the front even
// when the back page is open. On the front side the panel is first cleared
// when [Otomatik] "Onyuz ise Once Temizle" is "1", unless the type box reads
// "Sadece Kaydet !" or the reader keeps the panel.
void ShowReadPage(ReaderContext& services, FrontPanel front = FrontPanel::AsSet);

// Clears the panel for a new record: the record store's ClearPanel when one is
// plugged in (which makes the front page active), else the workspace part.
void ClearReadPanel(ReaderContext& services);

} // namespace zenotra
