#pragma once

namespace zenotra {

struct ReaderContext;

// The step every reader begins with: puts the page being read (the untouched
// scan when [Common] "Orjinal Resmi Goster" is on, else the recognised working
// image) and the current archive file into the view and path box of the active
// side. On the front side the panel is first cleared when [Otomatik] "Onyuz ise
// Once Temizle" is "1", unless the type box reads "Sadece Kaydet !".
void ShowReadPage(ReaderContext& services);

} // namespace zenotra
